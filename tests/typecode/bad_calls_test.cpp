// Calls that must do nothing and answer 0: a null handle, or a TypeCode of another class than a
// per-kind function names. Under the sanitizers a write into the wrong object fails the run.

#include "support.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <sstream>
#include <vector>

namespace tylbur_test {
namespace {

constexpr std::array<const char*, 30> everyClass{
    "VeskNull",     "VeskVoid",      "VeskShort",      "VeskLong",      "VeskUshort", "VeskUlong",
    "VeskFloat",    "VeskDouble",    "VeskBoolean",    "VeskChar",      "VeskOctet",  "VeskAny",
    "VeskTypeCode", "VeskLongLong",  "VeskUlongLong",  "VeskLongDouble", "VeskWchar", "VeskObjRef",
    "VeskString",   "VeskWstring",   "VeskSequence",   "VeskArray",     "VeskAlias",  "VeskEnum",
    "VeskEnumLabel", "VeskStruct",   "VeskField",      "VeskExcept",    "VeskUnion",  "VeskUnionMbr"};

template <class T>
intptr_t answer(T* pointer) {
  return reinterpret_cast<intptr_t>(pointer);
}

struct KindCall {
  const char* function;
  const char* ownClass;
  // Sets, where the function is a setter, and answers what the matching getter gives.
  std::function<intptr_t(TylburTypeCode*)> call;
};

std::vector<KindCall> kindCalls() {
  return {
      {"getAliased", "VeskAlias", [](TylburTypeCode* tc) { return answer(getAliased(tc)); }},
      {"setTcLength_VeskArray", "VeskArray",
       [](TylburTypeCode* tc) {
         setTcLength_VeskArray(tc, 9);
         return intptr_t{getTcLength_VeskArray(tc)};
       }},
      {"getArrayType", "VeskArray", [](TylburTypeCode* tc) { return answer(getArrayType(tc)); }},
      {"setTcLength_VeskSequence", "VeskSequence",
       [](TylburTypeCode* tc) {
         setTcLength_VeskSequence(tc, 9);
         return intptr_t{getTcLength_VeskSequence(tc)};
       }},
      {"getItemType", "VeskSequence", [](TylburTypeCode* tc) { return answer(getItemType(tc)); }},
      {"setTcLength", "VeskString",
       [](TylburTypeCode* tc) {
         setTcLength(tc, 9);
         return intptr_t{getTcLength(tc)};
       }},
      {"setTcLength_VeskWstring", "VeskWstring",
       [](TylburTypeCode* tc) {
         setTcLength_VeskWstring(tc, 9);
         return intptr_t{getTcLength_VeskWstring(tc)};
       }},
      {"getLabels", "VeskEnum", [](TylburTypeCode* tc) { return answer(getLabels(tc)); }},
      {"setUnPrefix", "VeskEnum",
       [](TylburTypeCode* tc) {
         setUnPrefix(tc, "pre");
         return answer(getUnPrefix(tc));
       }},
      {"VBgetUnPrefix", "VeskEnum",
       [](TylburTypeCode* tc) {
         setUnPrefix(tc, "pre");
         char buffer[4] = {'#', '#', '#', '#'};
         const int32_t length = VBgetUnPrefix(tc, buffer, sizeof buffer);
         EXPECT_EQ(buffer[0], length ? 'p' : '#');
         return intptr_t{length};
       }},
      {"setMember_count", "VeskStruct",
       [](TylburTypeCode* tc) {
         setMember_count(tc, 9);
         return intptr_t{getMember_count(tc)};
       }},
      {"getMembers", "VeskStruct", [](TylburTypeCode* tc) { return answer(getMembers(tc)); }},
      {"getFieldType", "VeskField", [](TylburTypeCode* tc) { return answer(getFieldType(tc)); }},
      {"setMember_count_VeskExcept", "VeskExcept",
       [](TylburTypeCode* tc) {
         setMember_count_VeskExcept(tc, 9);
         return intptr_t{getMember_count_VeskExcept(tc)};
       }},
      {"getMembers_VeskExcept", "VeskExcept", [](TylburTypeCode* tc) { return answer(getMembers_VeskExcept(tc)); }},
      {"getDiscriminator", "VeskUnion", [](TylburTypeCode* tc) { return answer(getDiscriminator(tc)); }},
      {"getMembers2", "VeskUnion", [](TylburTypeCode* tc) { return answer(getMembers2(tc)); }},
      {"getUnionType", "VeskUnionMbr", [](TylburTypeCode* tc) { return answer(getUnionType(tc)); }},
  };
}

using TylburBadCalls = TypeCodeTest;

TEST_F(TylburBadCalls, PerKindFunctionsAnswerZeroForAnotherClassAndChangeNothing) {
  for (const KindCall& c : kindCalls()) {
    for (const char* className : everyClass) {
      SCOPED_TRACE(std::string(c.function) + " on " + className);
      const TypeCodePtr tc(create(className, "n", "IDL:n:1.0"));
      const std::string before = xmi(tc.get());
      const intptr_t result = c.call(tc.get());
      if (std::string_view(className) == c.ownClass) {
        EXPECT_NE(result, 0);
      } else {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(xmi(tc.get()), before);
      }
    }
  }
}

TEST_F(TylburBadCalls, PerKindFunctionsAnswerZeroForANullHandle) {
  for (const KindCall& c : kindCalls()) EXPECT_EQ(c.call(nullptr), 0) << c.function;
}

TEST_F(TylburBadCalls, CommonFunctionsAnswerZeroForANullHandle) {
  char buffer[4] = {'#', '#', '#', '#'};
  setTk_value(nullptr, 3);
  setTcName(nullptr, "x");
  setTcId(nullptr, "x");
  setToolObjectTC(nullptr, 3);
  EXPECT_EQ(getTk_value(nullptr), 0);
  EXPECT_EQ(getTcName(nullptr), nullptr);
  EXPECT_EQ(getTcId(nullptr), nullptr);
  EXPECT_EQ(getClassType(nullptr), nullptr);
  EXPECT_EQ(getToolObjectTC(nullptr), 0);
  EXPECT_EQ(isA(nullptr, "VeskBase"), 0);
  EXPECT_EQ(toString(nullptr), nullptr);
  EXPECT_EQ(VBgetTcName(nullptr, buffer, 4), 0);
  EXPECT_EQ(VBgetTcId(nullptr, buffer, 4), 0);
  EXPECT_EQ(VBgetClassType(nullptr, buffer, 4), 0);
  EXPECT_EQ(VBtoString(nullptr, buffer, 4), 0);
  EXPECT_EQ(std::string(buffer, 4), "####");
  VESKDestroy(nullptr);
  std::ostringstream out;
  tylburExport(&out, nullptr);
  EXPECT_EQ(out.str(), "");
}

TEST_F(TylburBadCalls, CollectionFunctionsAnswerZeroForANullHandle) {
  const TypeCodePtr tc(VESKCreate("VeskLong"));
  Add_Object(nullptr, tc.get());
  EXPECT_EQ(Count_Object(nullptr), 0);
  EXPECT_EQ(Item_Object_inx(nullptr, 1), nullptr);
  EXPECT_EQ(Item_Object_pKey(nullptr, ""), nullptr);
  Remove_Object_inx(nullptr, 1);
  Remove_Object_pKey(nullptr, "");
  EXPECT_FALSE(tc->hasOwner());
}

}  // namespace
}  // namespace tylbur_test
