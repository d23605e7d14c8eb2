// The repository core is compiled into each model library under that library's binding:
// its namespace, its root class name and its export macro. A library's binding header
// defines these macros before it includes any core header.
#pragma once

#if !defined(REPO_NAMESPACE) || !defined(REPO_ROOT_CLASS) || !defined(REPO_EXPORT)
#error "include the binding header of a model library (kestrom/binding.hpp) before the core"
#endif

#include <cstdint>

namespace REPO_NAMESPACE {

class REPO_ROOT_CLASS;
using RootObject = REPO_ROOT_CLASS;

class ObjectCollection;
class ReferenceCollection;
class RefTablePtr;
class VisitedClasses;
class XmiOutput;

}  // namespace REPO_NAMESPACE
