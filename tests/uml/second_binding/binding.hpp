// A second library's binding of the repository core, shaped like the MOF library's: its own
// namespace, root class, export mark and handle types; the fully qualified name in place of the
// qualified name; no tool data.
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
#define REPO_C_TYPE(name) Ferrand##name
#define REPO_C_API FERRAND_EXPORT
#define REPO_SET_QUALIFIED_NAME setFQN
#define REPO_GET_QUALIFIED_NAME getFQN
#define REPO_VB_GET_QUALIFIED_NAME VBgetFQN
#define REPO_TOOL_DATA 0
#define REPO_ROOT_FEATURES 0
