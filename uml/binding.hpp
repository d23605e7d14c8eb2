// The binding under which the repository core is compiled into Kestrom. The core's sources are
// compiled with this header included first; the generator makes Kestrom's copy of the core
// headers (include/kestrom/repository/) from the same definitions, so no user of Kestrom ever
// sees these macros.
#pragma once

#include <kestrom/export.h>

#define REPO_NAMESPACE kestrom
#define REPO_ROOT_CLASS RefBaseObj
#define REPO_ROOT_NAME "RefBaseObj"
#define REPO_ROOT_SHORT_NAME "UML:RefBaseObj"
#define REPO_ROOT_LONG_NAME "RefBaseObj"
#define REPO_EXPORT KESTROM_EXPORT
#define REPO_EXPORT_HEADER <kestrom/export.h>
#define REPO_C_HEADER <kestrom/kestrom.h>

// The handle types and export attribute of the flat interface.
#define REPO_C_TYPE(name) Kestrom##name
#define REPO_C_API KESTROM_EXPORT

// The root's name for the text its banner and reference comments show.
#define REPO_SET_QUALIFIED_NAME setQualifiedName
#define REPO_GET_QUALIFIED_NAME getQualifiedName
#define REPO_VB_GET_QUALIFIED_NAME VBgetQualifiedName
// 1: the root carries a tool object and a tool pointer (ToolBase), with their flat functions.
#define REPO_TOOL_DATA 1
// 1: the root is described in the metamodel; its features come from REPO_ROOT_FEATURES_HEADER.
#define REPO_ROOT_FEATURES 0
