// The flat interface. No exception leaves it: a failure answers the function's 0 or null.

#include <tylbur/tylbur.h>

#include "factory.hpp"
#include "member_types.hpp"
#include "simple_types.hpp"
#include "vesk_coll.hpp"
#include "wrapping_types.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>

using tylbur::VeskBase;
using tylbur::VeskColl;

namespace {

template <class Result = void, class Body>
Result guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return Result();
  }
}

// The TypeCode as the class a per-kind function needs; null for another class.
template <class TypeCode>
TypeCode* as(VeskBase* typeCode) noexcept {
  return dynamic_cast<TypeCode*>(typeCode);
}
template <class TypeCode>
const TypeCode* as(const VeskBase* typeCode) noexcept {
  return dynamic_cast<const TypeCode*>(typeCode);
}

// At most size bytes, zero-filled after a shorter text, unterminated when the text fills the
// buffer; the answer is the text's full length.
std::int32_t copyToBuffer(const char* text, char* buffer, std::int32_t size) noexcept {
  if (text == nullptr) return 0;
  const std::size_t length = std::strlen(text);
  if (buffer != nullptr && size > 0) {
    const std::size_t copied = std::min(length, static_cast<std::size_t>(size));
    std::memcpy(buffer, text, copied);
    std::memset(buffer + copied, 0, static_cast<std::size_t>(size) - copied);
  }
  return static_cast<std::int32_t>(std::min<std::size_t>(length, std::numeric_limits<std::int32_t>::max()));
}

// A copy that a C caller releases with free().
char* mallocCopy(const std::string& text) noexcept {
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

int32_t getTk_value(const TylburTypeCode* tc) { return tc ? tc->getTk_value() : 0; }

void setTcName(TylburTypeCode* tc, const char* name) {
  if (tc) guarded([&] { tc->setTcName(name); });
}

const char* getTcName(const TylburTypeCode* tc) { return tc ? tc->getTcName() : nullptr; }

void setTcId(TylburTypeCode* tc, const char* id) {
  if (tc) guarded([&] { tc->setTcId(id); });
}

const char* getTcId(const TylburTypeCode* tc) { return tc ? tc->getTcId() : nullptr; }

const char* getClassType(const TylburTypeCode* tc) { return tc ? tc->getClassType() : nullptr; }

void setToolObjectTC(TylburTypeCode* tc, int32_t value) {
  if (tc) tc->setToolObjectTC(value);
}

int32_t getToolObjectTC(const TylburTypeCode* tc) { return tc ? tc->getToolObjectTC() : 0; }

uint8_t isA(const TylburTypeCode* tc, const char* name) { return tc && tc->isA(name) ? 1 : 0; }

char* toString(const TylburTypeCode* tc) {
  if (!tc) return nullptr;
  return guarded<char*>([&]() -> char* {
    const tylbur::TypeText text = tc->toString();
    return text ? mallocCopy(*text) : nullptr;
  });
}

int32_t VBgetTcName(const TylburTypeCode* tc, char* buffer, int32_t size) {
  return tc ? copyToBuffer(tc->getTcName(), buffer, size) : 0;
}

int32_t VBgetTcId(const TylburTypeCode* tc, char* buffer, int32_t size) {
  return tc ? copyToBuffer(tc->getTcId(), buffer, size) : 0;
}

int32_t VBgetClassType(const TylburTypeCode* tc, char* buffer, int32_t size) {
  return tc ? copyToBuffer(tc->getClassType(), buffer, size) : 0;
}

int32_t VBtoString(const TylburTypeCode* tc, char* buffer, int32_t size) {
  if (!tc) return 0;
  return guarded<int32_t>([&]() -> int32_t {
    const tylbur::TypeText text = tc->toString();
    return text ? copyToBuffer(text->c_str(), buffer, size) : 0;
  });
}

// ---- factory and writer -----------------------------------------------------------------------

TylburTypeCode* VESKCreate(const char* name) {
  if (!name) return nullptr;
  return guarded<VeskBase*>([&] { return tylbur::createTypeCode(name).release(); });
}

void VESKDestroy(TylburTypeCode* tc) {
  // An owned TypeCode belongs to its collection, exception or holder, which destroys it.
  if (!tc || tc->hasOwner()) return;
  const std::unique_ptr<VeskBase> destroyed(tc);
}

void tylburExport(TylburStream* out, const TylburTypeCode* tc) {
  if (out && tc) guarded([&] { tc->externalize(*out, 0); });
}

// ---- collections ------------------------------------------------------------------------------

void Add_Object(TylburCollection* coll, TylburTypeCode* tc) {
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

TylburCollection* getAliased(TylburTypeCode* alias) {
  auto* typeCode = as<tylbur::VeskAlias>(alias);
  return typeCode ? &typeCode->aliased() : nullptr;
}

void setTcLength_VeskArray(TylburTypeCode* array, int32_t length) {
  if (auto* typeCode = as<tylbur::VeskArray>(array)) typeCode->setLength(length);
}

int32_t getTcLength_VeskArray(const TylburTypeCode* array) {
  const auto* typeCode = as<tylbur::VeskArray>(array);
  return typeCode ? typeCode->length() : 0;
}

TylburCollection* getArrayType(TylburTypeCode* array) {
  auto* typeCode = as<tylbur::VeskArray>(array);
  return typeCode ? &typeCode->arrayType() : nullptr;
}

void setTcLength_VeskSequence(TylburTypeCode* sequence, int32_t length) {
  if (auto* typeCode = as<tylbur::VeskSequence>(sequence)) typeCode->setLength(length);
}

int32_t getTcLength_VeskSequence(const TylburTypeCode* sequence) {
  const auto* typeCode = as<tylbur::VeskSequence>(sequence);
  return typeCode ? typeCode->length() : 0;
}

TylburCollection* getItemType(TylburTypeCode* sequence) {
  auto* typeCode = as<tylbur::VeskSequence>(sequence);
  return typeCode ? &typeCode->itemType() : nullptr;
}

void setTcLength(TylburTypeCode* string, int32_t length) {
  if (auto* typeCode = as<tylbur::VeskString>(string)) typeCode->setLength(length);
}

int32_t getTcLength(const TylburTypeCode* string) {
  const auto* typeCode = as<tylbur::VeskString>(string);
  return typeCode ? typeCode->length() : 0;
}

void setTcLength_VeskWstring(TylburTypeCode* wstring, int32_t length) {
  if (auto* typeCode = as<tylbur::VeskWstring>(wstring)) typeCode->setLength(length);
}

int32_t getTcLength_VeskWstring(const TylburTypeCode* wstring) {
  const auto* typeCode = as<tylbur::VeskWstring>(wstring);
  return typeCode ? typeCode->length() : 0;
}

// ---- enumerations, structures, exceptions, unions ---------------------------------------------

TylburCollection* getLabels(TylburTypeCode* enumeration) {
  auto* typeCode = as<tylbur::VeskEnum>(enumeration);
  return typeCode ? &typeCode->labels() : nullptr;
}

void setUnPrefix(TylburTypeCode* enumeration, const char* prefix) {
  if (auto* typeCode = as<tylbur::VeskEnum>(enumeration)) guarded([&] { typeCode->setUnPrefix(prefix); });
}

const char* getUnPrefix(const TylburTypeCode* enumeration) {
  const auto* typeCode = as<tylbur::VeskEnum>(enumeration);
  return typeCode ? typeCode->unPrefix() : nullptr;
}

int32_t VBgetUnPrefix(const TylburTypeCode* enumeration, char* buffer, int32_t size) {
  const auto* typeCode = as<tylbur::VeskEnum>(enumeration);
  return typeCode ? copyToBuffer(typeCode->unPrefix(), buffer, size) : 0;
}

void setMember_count(TylburTypeCode* structure, int32_t count) {
  if (auto* typeCode = as<tylbur::VeskStruct>(structure)) typeCode->setMemberCount(count);
}

int32_t getMember_count(const TylburTypeCode* structure) {
  const auto* typeCode = as<tylbur::VeskStruct>(structure);
  return typeCode ? typeCode->memberCount() : 0;
}

TylburCollection* getMembers(TylburTypeCode* structure) {
  auto* typeCode = as<tylbur::VeskStruct>(structure);
  return typeCode ? &typeCode->members() : nullptr;
}

TylburCollection* getFieldType(TylburTypeCode* field) {
  auto* typeCode = as<tylbur::VeskField>(field);
  return typeCode ? &typeCode->fieldType() : nullptr;
}

void setMember_count_VeskExcept(TylburTypeCode* exception, int32_t count) {
  if (auto* typeCode = as<tylbur::VeskExcept>(exception)) typeCode->setMemberCount(count);
}

int32_t getMember_count_VeskExcept(const TylburTypeCode* exception) {
  const auto* typeCode = as<tylbur::VeskExcept>(exception);
  return typeCode ? typeCode->memberCount() : 0;
}

TylburTypeCode* getMembers_VeskExcept(TylburTypeCode* exception) {
  auto* typeCode = as<tylbur::VeskExcept>(exception);
  return typeCode ? &typeCode->member() : nullptr;
}

TylburCollection* getDiscriminator(TylburTypeCode* unionType) {
  auto* typeCode = as<tylbur::VeskUnion>(unionType);
  return typeCode ? &typeCode->discriminator() : nullptr;
}

TylburCollection* getMembers2(TylburTypeCode* unionType) {
  auto* typeCode = as<tylbur::VeskUnion>(unionType);
  return typeCode ? &typeCode->members() : nullptr;
}

TylburCollection* getUnionType(TylburTypeCode* unionMember) {
  auto* typeCode = as<tylbur::VeskUnionMbr>(unionMember);
  return typeCode ? &typeCode->unionType() : nullptr;
}

}  // extern "C"
