/* The flat interface of the TypeCode library, usable from C and C++.

   A TypeCode handle comes from VESKCreate and belongs to the caller until it is added to a
   collection. A collection handle is a part of its TypeCode (from getAliased, getMembers, ...)
   and lives as long as that TypeCode. A null handle, or a TypeCode of another class than a
   per-kind function names, makes a function do nothing and answer 0 or null.
   Texts that a function answers are the TypeCode's own, except that of toString, which the
   caller releases with free(). Positions in collections count from 1. */
#ifndef TYLBUR_TYLBUR_H
#define TYLBUR_TYLBUR_H

#include <stdint.h>

#include "tylbur/export.h"

#ifdef __cplusplus
#include <iosfwd>
namespace tylbur {
class VeskBase;
class VeskColl;
}  // namespace tylbur
typedef tylbur::VeskBase TylburTypeCode;
typedef tylbur::VeskColl TylburCollection;
typedef std::ostream TylburStream;
extern "C" {
#else
typedef struct TylburTypeCode TylburTypeCode;
typedef struct TylburCollection TylburCollection;
typedef struct TylburStream TylburStream;
#endif

/* ---- every TypeCode ---- */
TYLBUR_EXPORT void setTk_value(TylburTypeCode* tc, int32_t kind);
TYLBUR_EXPORT int32_t getTk_value(const TylburTypeCode* tc);
TYLBUR_EXPORT void setTcName(TylburTypeCode* tc, const char* name);
TYLBUR_EXPORT const char* getTcName(const TylburTypeCode* tc);
TYLBUR_EXPORT void setTcId(TylburTypeCode* tc, const char* id);
TYLBUR_EXPORT const char* getTcId(const TylburTypeCode* tc);
TYLBUR_EXPORT const char* getClassType(const TylburTypeCode* tc);
TYLBUR_EXPORT void setToolObjectTC(TylburTypeCode* tc, int32_t value);
TYLBUR_EXPORT int32_t getToolObjectTC(const TylburTypeCode* tc);
TYLBUR_EXPORT uint8_t isA(const TylburTypeCode* tc, const char* name);
/* The IDL-like text in a new string that the caller frees with free(). */
TYLBUR_EXPORT char* toString(const TylburTypeCode* tc);
/* The buffer forms copy at most size bytes (zero-filled after a shorter text, unterminated when
   the text fills the buffer) and answer the text's full length. */
TYLBUR_EXPORT int32_t VBgetTcName(const TylburTypeCode* tc, char* buffer, int32_t size);
TYLBUR_EXPORT int32_t VBgetTcId(const TylburTypeCode* tc, char* buffer, int32_t size);
TYLBUR_EXPORT int32_t VBgetClassType(const TylburTypeCode* tc, char* buffer, int32_t size);
TYLBUR_EXPORT int32_t VBtoString(const TylburTypeCode* tc, char* buffer, int32_t size);

/* ---- factory and writer ---- */
/* By class name ("VeskAlias") or element name ("XMI.VeskAlias"); null for any other name. */
TYLBUR_EXPORT TylburTypeCode* VESKCreate(const char* name);
/* Destroys the TypeCode with everything it holds; refused for a TypeCode that has an owner. */
TYLBUR_EXPORT void VESKDestroy(TylburTypeCode* tc);
/* Writes the TypeCode's XMI element to a C++ output stream at indentation 0. */
#ifdef __cplusplus
TYLBUR_EXPORT void tylburExport(TylburStream* out, const TylburTypeCode* tc) __asm__("export");
#else
TYLBUR_EXPORT void export(TylburStream* out, const TylburTypeCode* tc);
#endif

/* ---- collections ---- */
/* Takes the TypeCode over; refused for a TypeCode that has an owner and for the collection's own
   TypeCode or one that contains it. */
TYLBUR_EXPORT void Add_Object(TylburCollection* coll, TylburTypeCode* tc);
TYLBUR_EXPORT int32_t Count_Object(const TylburCollection* coll);
TYLBUR_EXPORT TylburTypeCode* Item_Object_inx(const TylburCollection* coll, int32_t index);
/* By the id the TypeCode had when it was added. */
TYLBUR_EXPORT TylburTypeCode* Item_Object_pKey(const TylburCollection* coll, const char* id);
/* The Remove functions destroy the TypeCode they remove. */
TYLBUR_EXPORT void Remove_Object_inx(TylburCollection* coll, int32_t index);
TYLBUR_EXPORT void Remove_Object_pKey(TylburCollection* coll, const char* id);

/* ---- alias, array, sequence, strings ---- */
TYLBUR_EXPORT TylburCollection* getAliased(TylburTypeCode* alias);
TYLBUR_EXPORT void setTcLength_VeskArray(TylburTypeCode* array, int32_t length);
TYLBUR_EXPORT int32_t getTcLength_VeskArray(const TylburTypeCode* array);
TYLBUR_EXPORT TylburCollection* getArrayType(TylburTypeCode* array);
TYLBUR_EXPORT void setTcLength_VeskSequence(TylburTypeCode* sequence, int32_t length);
TYLBUR_EXPORT int32_t getTcLength_VeskSequence(const TylburTypeCode* sequence);
TYLBUR_EXPORT TylburCollection* getItemType(TylburTypeCode* sequence);
TYLBUR_EXPORT void setTcLength(TylburTypeCode* string, int32_t length);
TYLBUR_EXPORT int32_t getTcLength(const TylburTypeCode* string);
TYLBUR_EXPORT void setTcLength_VeskWstring(TylburTypeCode* wstring, int32_t length);
TYLBUR_EXPORT int32_t getTcLength_VeskWstring(const TylburTypeCode* wstring);

/* ---- enumerations, structures, exceptions, unions ---- */
TYLBUR_EXPORT TylburCollection* getLabels(TylburTypeCode* enumeration);
TYLBUR_EXPORT void setUnPrefix(TylburTypeCode* enumeration, const char* prefix);
TYLBUR_EXPORT const char* getUnPrefix(const TylburTypeCode* enumeration);
TYLBUR_EXPORT int32_t VBgetUnPrefix(const TylburTypeCode* enumeration, char* buffer, int32_t size);
TYLBUR_EXPORT void setMember_count(TylburTypeCode* structure, int32_t count);
TYLBUR_EXPORT int32_t getMember_count(const TylburTypeCode* structure);
TYLBUR_EXPORT TylburCollection* getMembers(TylburTypeCode* structure);
TYLBUR_EXPORT TylburCollection* getFieldType(TylburTypeCode* field);
TYLBUR_EXPORT void setMember_count_VeskExcept(TylburTypeCode* exception, int32_t count);
TYLBUR_EXPORT int32_t getMember_count_VeskExcept(const TylburTypeCode* exception);
/* The exception's own member field (a VeskField), never destroyed on its own. */
TYLBUR_EXPORT TylburTypeCode* getMembers_VeskExcept(TylburTypeCode* exception);
TYLBUR_EXPORT TylburCollection* getDiscriminator(TylburTypeCode* unionType);
TYLBUR_EXPORT TylburCollection* getMembers2(TylburTypeCode* unionType);
TYLBUR_EXPORT TylburCollection* getUnionType(TylburTypeCode* unionMember);

#ifdef __cplusplus
}
#endif

/* The names this library shares with another library of the toolkit reach this one. */
#include <tylbur/shared_names.h>

#endif
