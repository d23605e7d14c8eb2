/* Kestrom, the UML 1.3 repository library: its flat C interface.
   Handles are opaque; every function takes the handle it works on first. A null handle, or an
   object of the wrong class, makes a function do nothing and answer 0. Strings handed out stay
   owned by the library. */
#ifndef KESTROM_H
#define KESTROM_H

#include <stdint.h>

#include <kestrom/export.h>

#ifdef __cplusplus
extern "C" {
#endif

#include <kestrom/repository/flat_framework.h>

/* A new object of the class named "X", "UML:X" or "Package.Path.X"; null for other names. */
KESTROM_EXPORT KestromObject* UMLCreate(const char* className);
/* Destroys an object nobody owns with all it owns; 0 when refused (null, owned or held). */
KESTROM_EXPORT int16_t UMLDestroy(KestromObject* object);

#include <kestrom/generated/flat_classes.h>

#ifdef __cplusplus
}
#endif

/* The names this library shares with another library of the toolkit reach this one. */
#include <kestrom/shared_names.h>

#endif
