/* Kestrom, the UML 1.3 repository library: its flat C interface.
   Handles are opaque; every function takes the handle it works on first. A null handle, or an
   object of the wrong class, makes a function do nothing and answer 0. Strings handed out stay
   owned by the library. */
#ifndef KESTROM_H
#define KESTROM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KestromObject KestromObject;               /* any metaclass object */
typedef struct KestromObjectColl KestromObjectColl;       /* a composition */
typedef struct KestromReferenceColl KestromReferenceColl; /* a list of reference strings */
typedef struct KestromRefTable KestromRefTable;           /* one document's reference table */
typedef struct KestromHeader KestromHeader;               /* XMI header values */
typedef struct KestromStream KestromStream;               /* an open export */
typedef struct KestromReader KestromReader;               /* a parsed import */

#ifndef REPO_C_TYPE
#define KESTROM_H_C_MACROS
#define REPO_C_TYPE(name) Kestrom##name
#define REPO_C_API __attribute__((visibility("default")))
#endif

#include <repository/flat_framework.h>

/* A new object of the class named "X", "UML:X" or "Package.Path.X"; null for other names. */
REPO_C_API KestromObject* UMLCreate(const char* className);
/* Destroys an object nobody owns with all it owns; 0 when refused (null, owned or held). */
REPO_C_API int16_t UMLDestroy(KestromObject* object);

#include <kestrom/generated/flat_classes.h>

#ifdef KESTROM_H_C_MACROS
#undef KESTROM_H_C_MACROS
#undef REPO_C_TYPE
#undef REPO_C_API
#endif

#ifdef __cplusplus
}
#endif

#endif
