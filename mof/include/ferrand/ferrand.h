/* Ferrand, the MOF 1.3 repository library: its flat C interface.
   Handles are opaque; every function takes the handle it works on first. A null handle, or an
   object of the wrong class, makes a function do nothing and answer 0. Strings and lists handed
   out stay owned by the library. */
#ifndef FERRAND_H
#define FERRAND_H

#include <stdint.h>

#include <ferrand/export.h>

#ifdef __cplusplus
extern "C" {
#endif

#include <ferrand/repository/flat_framework.h>

/* A new object of the class named "X", "Model:X" or "Model.X"; null for other names. */
FERRAND_EXPORT FerrandObject* MOFCreate(const char* className);
/* Destroys an object nobody owns with all it owns; 0 when refused (null or owned). */
FERRAND_EXPORT int16_t MOFDestroy(FerrandObject* object);

#include <ferrand/generated/flat_classes.h>

/* The supertypes of a generalizable element, direct and indirect, each reference string once,
   depth first. The list is the library's own, replaced by the next call; null for a handle that
   is not a generalizable element. */
FERRAND_EXPORT FerrandReferenceColl* allSupertypes(FerrandObject* element);
/* The end opposite an association end: the end a Reference of its type points to whose own type
   holds a Reference back to it; null when there is none. */
FERRAND_EXPORT FerrandObject* otherEnd(FerrandObject* end);

#ifdef __cplusplus
}
#endif

#endif
