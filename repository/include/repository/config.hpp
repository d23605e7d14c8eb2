// The repository core is written once and compiled into each model library under that
// library's binding: its namespace, its root class name and its export macro. A library
// installs its own copy of these headers, made from the binding; the core's sources are
// compiled with the binding's macros.
#pragma once

#include REPO_EXPORT_HEADER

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
