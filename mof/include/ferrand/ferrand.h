/* Ferrand, the MOF 1.3 repository library: its flat C interface.
   Handles are opaque; every function takes the handle it works on first. A null handle, or an
   object of the wrong class, makes a function do nothing and answer 0. Strings and lists handed
   out stay owned by the library. */
#ifndef FERRAND_H
#define FERRAND_H

#include <stdint.h>

#include <ferrand/export.h>

/* A TypeCode of the TypeCode library, as its own header names it. */
#ifdef __cplusplus
namespace tylbur {
class VeskBase;
}  /* namespace tylbur */
typedef tylbur::VeskBase TylburTypeCode;
extern "C" {
#else
typedef struct TylburTypeCode TylburTypeCode;
#endif

#include <ferrand/repository/flat_framework.h>

/* The plain values that objects hold; the getters of their features hand them out. */
typedef struct FerrandAny FerrandAny;                       /* nothing, a long, a text or a wide text */
typedef struct FerrandMultiplicity FerrandMultiplicity;     /* bounds and ordering, uniqueness flags */
typedef struct FerrandTypeCodeHolder FerrandTypeCodeHolder; /* holds one TypeCode and owns it */
typedef struct FerrandSimpleColl FerrandSimpleColl;         /* a list of values, counted from 1 */

/* A value is owned by the object or list that holds it, or else by its creator. Kinds: 0 empty,
   108 long, 115 text, 119 wide text (16-bit units). The text getters answer the value's own
   text when it is of that kind, else null; getLong4CORBA_Any answers 0 for other kinds. */
FERRAND_EXPORT FerrandAny* CreateCORBA_Any(void);
/* 0 when refused: null, or a value that an object or a list holds. */
FERRAND_EXPORT int16_t DestroyCORBA_Any(FerrandAny* value);
FERRAND_EXPORT void setLong4CORBA_Any(FerrandAny* value, int32_t number);
/* The text setters copy; null leaves the value empty. */
FERRAND_EXPORT void setString4CORBA_Any(FerrandAny* value, const char* text);
FERRAND_EXPORT void setWString4CORBA_Any(FerrandAny* value, const uint16_t* text);
FERRAND_EXPORT int32_t getTp4CORBA_Any(const FerrandAny* value);
FERRAND_EXPORT int32_t getLong4CORBA_Any(const FerrandAny* value);
FERRAND_EXPORT const char* getString4CORBA_Any(const FerrandAny* value);
FERRAND_EXPORT const uint16_t* getWString4CORBA_Any(const FerrandAny* value);
/* A wide text becomes a text: units above 0xFF (a surrogate pair as one) become '?'. */
FERRAND_EXPORT void WStringToStringCORBA_Any(FerrandAny* value);

/* Multiplicity: flags are 1 or 0; a setter takes any nonzero flag as 1. */
FERRAND_EXPORT void set_lower_MultiplicityType(FerrandMultiplicity* value, int32_t lower);
FERRAND_EXPORT int32_t get_lower_MultiplicityType(const FerrandMultiplicity* value);
FERRAND_EXPORT void set_upper_MultiplicityType(FerrandMultiplicity* value, int32_t upper);
FERRAND_EXPORT int32_t get_upper_MultiplicityType(const FerrandMultiplicity* value);
FERRAND_EXPORT void set_is_ordered_MultiplicityType(FerrandMultiplicity* value, int16_t ordered);
FERRAND_EXPORT int16_t get_is_ordered_MultiplicityType(const FerrandMultiplicity* value);
FERRAND_EXPORT void set_is_unique_MultiplicityType(FerrandMultiplicity* value, int16_t unique);
FERRAND_EXPORT int16_t get_is_unique_MultiplicityType(const FerrandMultiplicity* value);

/* The holder takes the TypeCode over and destroys the one it held; the held one again keeps it,
   null empties the holder; a TypeCode that has an owner elsewhere is refused. */
FERRAND_EXPORT void setTC(FerrandTypeCodeHolder* holder, TylburTypeCode* typeCode);
FERRAND_EXPORT TylburTypeCode* getTC(FerrandTypeCodeHolder* holder);

/* A list's items are values it owns (the values of a Tag); Add refuses null and a value that
   another object or list holds (0). An index below 1 names the first item; Item answers null
   and Remove does nothing above the count. Remove destroys the value. */
FERRAND_EXPORT int16_t Add_Simple(FerrandSimpleColl* collection, void* item);
FERRAND_EXPORT int32_t Count_Simple(const FerrandSimpleColl* collection);
FERRAND_EXPORT void* Item_Simple(const FerrandSimpleColl* collection, int32_t index);
FERRAND_EXPORT void Remove_Simple(FerrandSimpleColl* collection, int32_t index);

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

/* The names this library shares with another library of the toolkit reach this one. */
#include <ferrand/shared_names.h>

#endif
