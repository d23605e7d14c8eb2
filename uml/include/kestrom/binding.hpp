// The binding under which the repository core is compiled into Kestrom.
#pragma once

#define KESTROM_EXPORT __attribute__((visibility("default")))

#define REPO_NAMESPACE kestrom
#define REPO_ROOT_CLASS RefBaseObj
#define REPO_ROOT_NAME "RefBaseObj"
#define REPO_ROOT_SHORT_NAME "UML:RefBaseObj"
#define REPO_ROOT_LONG_NAME "RefBaseObj"
#define REPO_EXPORT KESTROM_EXPORT
#define REPO_C_HEADER <kestrom/kestrom.h>

// The handle types and export attribute of the flat interface.
#define REPO_C_TYPE(name) Kestrom##name
#define REPO_C_API KESTROM_EXPORT
