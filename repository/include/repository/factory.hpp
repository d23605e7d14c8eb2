// The library's class factory, which the framework calls to create the objects it reads.
// Each model library defines it from its own class list.
#pragma once

#include "repository/config.hpp"

namespace REPO_NAMESPACE {

// A new object of the class named by its plain, short ("UML:X") or package-qualified name;
// null for any other name.
REPO_EXPORT RootObject* createObject(const char* name);

}  // namespace REPO_NAMESPACE
