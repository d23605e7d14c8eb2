// The binding under which the repository core is compiled into Ferrand. The core's sources are
// compiled with this header included first; the generator makes Ferrand's copy of the core
// headers (include/ferrand/repository/) from the same definitions, so no user of Ferrand ever
// sees these macros.
#pragma once

#include <ferrand/export.h>

#define REPO_NAMESPACE ferrand
#define REPO_ROOT_CLASS ModelElement
#define REPO_ROOT_NAME "ModelElement"
#define REPO_ROOT_SHORT_NAME "Model:ModelElement"
#define REPO_ROOT_LONG_NAME "Model.ModelElement"
#define REPO_EXPORT FERRAND_EXPORT
#define REPO_EXPORT_HEADER <ferrand/export.h>
#define REPO_C_HEADER <ferrand/ferrand.h>

// The handle types and export attribute of the flat interface.
#define REPO_C_TYPE(name) Ferrand##name
#define REPO_C_API FERRAND_EXPORT

// The root's name for the text its banner and reference comments show: the fully qualified name.
#define REPO_SET_QUALIFIED_NAME setFQN
#define REPO_GET_QUALIFIED_NAME getFQN
#define REPO_VB_GET_QUALIFIED_NAME VBgetFQN
// 0: the root carries neither tool object nor tool pointer.
#define REPO_TOOL_DATA 0
// 1: the root is described in the metamodel; its features and the library's own root members
// are included into the root class from this header.
#define REPO_ROOT_FEATURES 1
#define REPO_ROOT_FEATURES_HEADER <ferrand/root_members.hpp>
