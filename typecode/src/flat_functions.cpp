// The flat interface. No exception leaves it: a failure answers the function's 0 or null.

#include <tylbur/tylbur.h>

#include "factory.hpp"
#include "member_types.hpp"
#include "vesk_coll.hpp"
#include "wrapping_types.hpp"

#include <xmi/flat_text.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>

using tylbur::VeskBase;
using xmi::copyToBuffer;
using tylbur::VeskColl;

namespace {

// Runs the body and turns an exception into the value-initialized Result: 0 for a number, null for
// a pointer, nothing for void. Calls that allocate memory or write to a stream go through here,
// because an exception must not travel into a C caller. The exception is dropped, so after a void
// function the caller gets no sign that the work failed.
template <class Result = void, class Body>
Result guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return Result();
  }
}

// The shapes of the per-kind functions. Each reaches a member of a TypeCode of class TypeCode; for
// a TypeCode of another class, or null, nothing happens and the answer is 0 or null.
// A value, through its getter.
template <class TypeCode, class Class, class Value>
Value valueOf(const VeskBase* typeCode, Value (Class::*get)() const noexcept) noexcept {
  // Class is deduced apart from TypeCode because a getter inherited from a base has a pointer type
  // that names the base. The cast is still made to TypeCode, so sharing a base does not let one
  // kind pass for another. A null typeCode gives a null cast and so ends in Value() as well.
  const auto* of = dynamic_cast<const TypeCode*>(typeCode);
  return of ? (of->*get)() : Value();
}
// The address of a part (a collection, the exception's member field), through its accessor.
template <class TypeCode, class Class, class Part>
Part* partOf(VeskBase* typeCode, Part& (Class::*part)() noexcept) noexcept {
  // The parameter type takes only an accessor that is not const, which picks the right overload
  // where a class has both forms, as with VeskStruct::members. The address points into the
  // TypeCode itself, so it must not be used after the TypeCode is destroyed, and the caller never
  // deletes it.
  auto* of = dynamic_cast<TypeCode*>(typeCode);
  return of ? &(of->*part)() : nullptr;
}
// Stores a value through its setter.
template <class TypeCode, class Setter, class Value>
void setOn(VeskBase* typeCode, Setter set, Value value) noexcept {
  // The cast comes first, so the setter runs only on a matching class. The call is guarded because
  // a setter that copies a text, such as setUnPrefix, can run out of memory.
  if (auto* of = dynamic_cast<TypeCode*>(typeCode)) guarded([&] { (of->*set)(value); });
}


// A copy that a C caller releases with free().
char* mallocCopy(const std::string& text) noexcept {
  // The memory must come from malloc, since free() on memory from new is undefined. The extra byte
  // holds the terminating zero: "enum" has 4 characters and takes 5 bytes. When malloc fails, the
  // answer is null.
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

extern "C" {

// ---- every TypeCode ---------------------------------------------------------------------------

void setTk_value(TylburTypeCode* tc, int32_t kind) {
  if (tc) tc->setTk_value(kind);
}

// The 0 for a null handle looks the same as a kind that was set to 0. A TypeCode whose kind was
// never set answers 33, the noKind value, unless its class sets another.
int32_t getTk_value(const TylburTypeCode* tc) { return tc ? tc->getTk_value() : 0; }

void setTcName(TylburTypeCode* tc, const char* name) {
  // Copying the name may allocate, so this setter is guarded, while the setters of plain numbers
  // are not. A null name is passed on and clears the stored one.
  if (tc) guarded([&] { tc->setTcName(name); });
}

// The pointer leads into the TypeCode's own string. Setting the name again or destroying the
// TypeCode makes it invalid, so a caller that needs the text for longer must copy it.
const char* getTcName(const TylburTypeCode* tc) { return tc ? tc->getTcName() : nullptr; }

void setTcId(TylburTypeCode* tc, const char* id) {
  if (tc) guarded([&] { tc->setTcId(id); });
}

const char* getTcId(const TylburTypeCode* tc) { return tc ? tc->getTcId() : nullptr; }

// Unlike name and id, this text is no copy: it is the very pointer that setClassType stored, or
// the class constant of VeskBase where none was set.
const char* getClassType(const TylburTypeCode* tc) { return tc ? tc->getClassType() : nullptr; }

void setToolObjectTC(TylburTypeCode* tc, int32_t value) {
  if (tc) tc->setToolObjectTC(value);
}

int32_t getToolObjectTC(const TylburTypeCode* tc) { return tc ? tc->getToolObjectTC() : 0; }

// The && binds tighter than the ?:, so a null handle answers 0 without reaching the virtual call.
uint8_t isA(const TylburTypeCode* tc, const char* name) { return tc && tc->isA(name) ? 1 : 0; }

char* toString(const TylburTypeCode* tc) {
  if (!tc) return nullptr;
  return guarded<char*>([&]() -> char* {
    // An empty optional, as from an enumeration label without a name, becomes null. An empty text
    // would become a new string of length 0 that still has to be freed.
    const tylbur::TypeText text = tc->toString();
    return text ? mallocCopy(*text) : nullptr;
  });
}

int32_t VBgetTcName(const TylburTypeCode* tc, char* buffer, int32_t size) {
  return copyToBuffer(getTcName(tc), buffer, size);
}

int32_t VBgetTcId(const TylburTypeCode* tc, char* buffer, int32_t size) {
  return copyToBuffer(getTcId(tc), buffer, size);
}

int32_t VBgetClassType(const TylburTypeCode* tc, char* buffer, int32_t size) {
  return copyToBuffer(getClassType(tc), buffer, size);
}

int32_t VBtoString(const TylburTypeCode* tc, char* buffer, int32_t size) {
  if (!tc) return 0;
  return guarded<int32_t>([&]() -> int32_t {
    // The text is built anew on each call and lives only until the lambda returns, so it is copied
    // out before that. A TypeCode without a text answers 0 and leaves the buffer untouched.
    const tylbur::TypeText text = tc->toString();
    return text ? copyToBuffer(text->c_str(), buffer, size) : 0;
  });
}

// ---- factory and writer -----------------------------------------------------------------------

TylburTypeCode* VESKCreate(const char* name) {
  // The null check must come first, because building a string_view from a null pointer is
  // undefined.
  if (!name) return nullptr;
  // release() hands the object to the caller as a bare pointer. It stays the caller's until a
  // collection or another holder attaches itself as owner.
  return guarded<VeskBase*>([&] { return tylbur::createTypeCode(name).release(); });
}

void VESKDestroy(TylburTypeCode* tc) {
  // An owned TypeCode belongs to its collection, exception or holder, which destroys it.
  if (!tc || tc->hasOwner()) return;
  // The unique_ptr deletes the TypeCode at the end of the function, and the virtual destructor
  // runs the one of its real class.
  const std::unique_ptr<VeskBase> destroyed(tc);
}

// "export" is a reserved word in C++, so the function has another name here, and the header's
// assembler label gives it the symbol that C callers link to.
void tylburExport(TylburStream* out, const TylburTypeCode* tc) {
  if (out && tc) guarded([&] { tc->externalize(*out, 0); });
}

// ---- collections ------------------------------------------------------------------------------

void Add_Object(TylburCollection* coll, TylburTypeCode* tc) {
  // Only the collection is checked here; tc goes to add as it is, null included. Once a collection
  // has become its owner, VESKDestroy leaves the TypeCode alone.
  if (coll) guarded([&] { coll->add(tc); });
}

int32_t Count_Object(const TylburCollection* coll) { return coll ? coll->count() : 0; }

TylburTypeCode* Item_Object_inx(const TylburCollection* coll, int32_t index) {
  return coll ? coll->item(index) : nullptr;
}

TylburTypeCode* Item_Object_pKey(const TylburCollection* coll, const char* id) {
  return coll ? coll->item(id) : nullptr;
}

void Remove_Object_inx(TylburCollection* coll, int32_t index) {
  if (coll) coll->remove(index);
}

void Remove_Object_pKey(TylburCollection* coll, const char* id) {
  if (coll) coll->remove(id);
}

// ---- alias, array, sequence, strings ----------------------------------------------------------

using tylbur::VeskAlias;
using tylbur::VeskArray;
using tylbur::VeskSequence;
using tylbur::VeskString;
using tylbur::VeskWstring;

TylburCollection* getAliased(TylburTypeCode* alias) { return partOf<VeskAlias>(alias, &VeskAlias::aliased); }

void setTcLength_VeskArray(TylburTypeCode* array, int32_t length) {
  setOn<VeskArray>(array, &VeskArray::setLength, length);
}

int32_t getTcLength_VeskArray(const TylburTypeCode* array) { return valueOf<VeskArray>(array, &VeskArray::length); }

TylburCollection* getArrayType(TylburTypeCode* array) { return partOf<VeskArray>(array, &VeskArray::arrayType); }

void setTcLength_VeskSequence(TylburTypeCode* sequence, int32_t length) {
  setOn<VeskSequence>(sequence, &VeskSequence::setLength, length);
}

int32_t getTcLength_VeskSequence(const TylburTypeCode* sequence) {
  return valueOf<VeskSequence>(sequence, &VeskSequence::length);
}

TylburCollection* getItemType(TylburTypeCode* sequence) {
  return partOf<VeskSequence>(sequence, &VeskSequence::itemType);
}

void setTcLength(TylburTypeCode* string, int32_t length) { setOn<VeskString>(string, &VeskString::setLength, length); }

int32_t getTcLength(const TylburTypeCode* string) { return valueOf<VeskString>(string, &VeskString::length); }

void setTcLength_VeskWstring(TylburTypeCode* wstring, int32_t length) {
  setOn<VeskWstring>(wstring, &VeskWstring::setLength, length);
}

int32_t getTcLength_VeskWstring(const TylburTypeCode* wstring) {
  return valueOf<VeskWstring>(wstring, &VeskWstring::length);
}

// ---- enumerations, structures, exceptions, unions ---------------------------------------------

using tylbur::VeskEnum;
using tylbur::VeskExcept;
using tylbur::VeskField;
using tylbur::VeskStruct;
using tylbur::VeskUnion;
using tylbur::VeskUnionMbr;

TylburCollection* getLabels(TylburTypeCode* enumeration) { return partOf<VeskEnum>(enumeration, &VeskEnum::labels); }

void setUnPrefix(TylburTypeCode* enumeration, const char* prefix) {
  // The setter and getUnPrefix work on the enumeration's own text, so a pointer obtained earlier
  // must not be used after this call.
  setOn<VeskEnum>(enumeration, &VeskEnum::setUnPrefix, prefix);
}

const char* getUnPrefix(const TylburTypeCode* enumeration) {
  return valueOf<VeskEnum>(enumeration, &VeskEnum::unPrefix);
}

int32_t VBgetUnPrefix(const TylburTypeCode* enumeration, char* buffer, int32_t size) {
  return copyToBuffer(getUnPrefix(enumeration), buffer, size);
}

void setMember_count(TylburTypeCode* structure, int32_t count) {
  setOn<VeskStruct>(structure, &VeskStruct::setMemberCount, count);
}

int32_t getMember_count(const TylburTypeCode* structure) {
  return valueOf<VeskStruct>(structure, &VeskStruct::memberCount);
}

TylburCollection* getMembers(TylburTypeCode* structure) { return partOf<VeskStruct>(structure, &VeskStruct::members); }

TylburCollection* getFieldType(TylburTypeCode* field) { return partOf<VeskField>(field, &VeskField::fieldType); }

void setMember_count_VeskExcept(TylburTypeCode* exception, int32_t count) {
  setOn<VeskExcept>(exception, &VeskExcept::setMemberCount, count);
}

int32_t getMember_count_VeskExcept(const TylburTypeCode* exception) {
  return valueOf<VeskExcept>(exception, &VeskExcept::memberCount);
}

TylburTypeCode* getMembers_VeskExcept(TylburTypeCode* exception) {
  // The answer points to the field inside the exception, converted to VeskBase. It can be passed
  // to getFieldType to reach the collection of its type.
  return partOf<VeskExcept>(exception, &VeskExcept::member);
}

TylburCollection* getDiscriminator(TylburTypeCode* unionType) {
  return partOf<VeskUnion>(unionType, &VeskUnion::discriminator);
}

TylburCollection* getMembers2(TylburTypeCode* unionType) { return partOf<VeskUnion>(unionType, &VeskUnion::members); }

TylburCollection* getUnionType(TylburTypeCode* unionMember) {
  return partOf<VeskUnionMbr>(unionMember, &VeskUnionMbr::unionType);
}

}  // extern "C"
