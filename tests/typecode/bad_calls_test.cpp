// Calls that must do nothing and answer 0: a null handle, or a TypeCode of another class than a
// per-kind function names. Under the sanitizers a write into the wrong object fails the run.

#include "cases.hpp"
#include "support.hpp"

#include <cstdint>
#include <functional>
#include <sstream>
#include <vector>

namespace tylbur_test {
namespace {

// One row per function. The answer is widened to an integer, so that addresses and numbers go
// through one loop and are both compared with 0.
struct KindCall {
  const char* function;
  const char* ownClass;
  // Sets, where the function is a setter, and answers what the matching getter gives.
  std::function<intptr_t(TylburTypeCode*)> call;
};

// A function that answers a part of the TypeCode: the address it gives.
template <class Part>
KindCall partCall(const char* function, const char* ownClass, Part* (*get)(TylburTypeCode*)) {
  // The lambda captures get by value because the row outlives this call. A null part comes out as
  // 0, which is the answer a foreign class must give.
  return {function, ownClass, [get](TylburTypeCode* tc) { return reinterpret_cast<intptr_t>(get(tc)); }};
}

// A number setter: sets 9 and answers what its getter gives.
KindCall setterCall(const char* function, const char* ownClass, void (*set)(TylburTypeCode*, int32_t),
                    int32_t (*get)(const TylburTypeCode*)) {
  // 9 is not 0, so the own class is told apart from a refusal, even where a new TypeCode starts
  // with 0.
  return {function, ownClass, [set, get](TylburTypeCode* tc) {
            set(tc, 9);
            return intptr_t{get(tc)};
          }};
}

// ownClass has to be spelled as in everyClass. With a wrong name the function's real class would
// be held to the answer 0 and the test would fail.
std::vector<KindCall> kindCalls() {
  return {
      partCall("getAliased", "VeskAlias", getAliased),
      setterCall("setTcLength_VeskArray", "VeskArray", setTcLength_VeskArray, getTcLength_VeskArray),
      partCall("getArrayType", "VeskArray", getArrayType),
      setterCall("setTcLength_VeskSequence", "VeskSequence", setTcLength_VeskSequence, getTcLength_VeskSequence),
      partCall("getItemType", "VeskSequence", getItemType),
      setterCall("setTcLength", "VeskString", setTcLength, getTcLength),
      setterCall("setTcLength_VeskWstring", "VeskWstring", setTcLength_VeskWstring, getTcLength_VeskWstring),
      partCall("getLabels", "VeskEnum", getLabels),
      {"setUnPrefix", "VeskEnum",
       [](TylburTypeCode* tc) {
         // The prefix is set first so that the own class has a text whose address can be given.
         // With another class or a null handle both calls run against a handle they must refuse.
         setUnPrefix(tc, "pre");
         return reinterpret_cast<intptr_t>(getUnPrefix(tc));
       }},
      {"VBgetUnPrefix", "VeskEnum",
       [](TylburTypeCode* tc) {
         setUnPrefix(tc, "pre");
         // The marks show whether anything was written. A length other than 0 must come with 'p'
         // in the first byte, and a 0 with the '#' still there, so a function that writes and yet
         // answers 0 is caught.
         char buffer[4] = {'#', '#', '#', '#'};
         const int32_t length = VBgetUnPrefix(tc, buffer, sizeof buffer);
         EXPECT_EQ(buffer[0], length ? 'p' : '#');
         return intptr_t{length};
       }},
      setterCall("setMember_count", "VeskStruct", setMember_count, getMember_count),
      partCall("getMembers", "VeskStruct", getMembers),
      partCall("getFieldType", "VeskField", getFieldType),
      setterCall("setMember_count_VeskExcept", "VeskExcept", setMember_count_VeskExcept, getMember_count_VeskExcept),
      partCall("getMembers_VeskExcept", "VeskExcept", getMembers_VeskExcept),
      partCall("getDiscriminator", "VeskUnion", getDiscriminator),
      partCall("getMembers2", "VeskUnion", getMembers2),
      partCall("getUnionType", "VeskUnionMbr", getUnionType),
  };
}

using TylburBadCalls = TypeCodeTest;

// Tries all 18 functions on all 30 classes, which makes 540 pairs. In 18 of them the class is the
// function's own and the answer must not be 0.
TEST_F(TylburBadCalls, PerKindFunctionsAnswerZeroForAnotherClassAndChangeNothing) {
  for (const KindCall& c : kindCalls()) {
    for (const ClassCase& k : everyClass) {
      SCOPED_TRACE(std::string(c.function) + " on " + k.className);
      // Each pair gets a new TypeCode, so that what one setter changed cannot show up in the next
      // pair.
      const TypeCodePtr tc(create(k.className, "n", "IDL:n:1.0"));
      // The XMI text stands for the state of the TypeCode. A stray write is seen here only if it
      // reaches the export; others are left to the sanitizers.
      const std::string before = xmi(tc.get());
      const intptr_t result = c.call(tc.get());
      // Both names are C strings, so one side is made a string_view to compare the characters and
      // not the addresses.
      if (std::string_view(k.className) == c.ownClass) {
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
  // The setters answer nothing, so for them the test is that they return at all.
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
  // One check covers the four buffer calls above. The length is given because the four marks have
  // no terminating zero.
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
  // The refused add must not leave the TypeCode marked as held, since an owned TypeCode is one
  // that VESKDestroy refuses.
  EXPECT_FALSE(tc->hasOwner());
}

}  // namespace
}  // namespace tylbur_test
