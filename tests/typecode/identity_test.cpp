// Identity of every TypeCode, the common flat functions and the factory.

#include "cases.hpp"
#include "support.hpp"

#include <cstring>
#include <sstream>

namespace tylbur_test {
namespace {

using TylburIdentity = TypeCodeTest;

TEST_F(TylburIdentity, EveryClassIsCreatedByClassAndElementNameWithItsKindAndNoIdentity) {
  for (const ClassCase& c : everyClass) {
    // Both spellings must lead to the same class, which makes 60 creations for the 30 classes. The
    // list keeps its strings alive for the whole loop.
    for (const std::string& name : {std::string(c.className), "XMI." + std::string(c.className)}) {
      SCOPED_TRACE(name);
      const TypeCodePtr tc(VESKCreate(name.c_str()));
      // Stops the test here, since the checks below say nothing about a null handle.
      ASSERT_NE(tc, nullptr);
      EXPECT_STREQ(getClassType(tc.get()), c.className);
      EXPECT_EQ(getTk_value(tc.get()), c.kind);
      EXPECT_EQ(getTcName(tc.get()), nullptr);
      EXPECT_EQ(getTcId(tc.get()), nullptr);
      EXPECT_EQ(VBgetTcName(tc.get(), nullptr, 0), 0);
      EXPECT_EQ(getToolObjectTC(tc.get()), 0);
      EXPECT_EQ(isA(tc.get(), c.className), 1);
      EXPECT_EQ(isA(tc.get(), "VeskBase"), 1);
    }
  }
}

TEST_F(TylburIdentity, FactoryRefusesEveryOtherName) {
  // Near misses: the root class, other case, spaces at either end, the prefix twice or alone, and
  // a longer name. The factory must compare whole names exactly.
  for (const char* name : {"VeskBase", "XMI.VeskBase", "vesklong", "VESKLONG", " VeskLong", "VeskLong ",
                           "XMI.XMI.VeskLong", "xmi.VeskLong", "XMI.", "", "XMI.CorbaTypeCode", "VeskLongX"}) {
    EXPECT_EQ(VESKCreate(name), nullptr) << '"' << name << '"';
  }
  EXPECT_EQ(VESKCreate(nullptr), nullptr);
}

TEST_F(TylburIdentity, IsAAnswersForTheOwnClassAndTheRootOnly) {
  const TypeCodePtr alias(VESKCreate("VeskAlias"));
  const TypeCodePtr longType(VESKCreate("VeskLong"));
  EXPECT_EQ(isA(alias.get(), "VeskAlias"), 1);
  EXPECT_EQ(isA(longType.get(), "VeskAlias"), 0);
  // The comparison takes case and trailing spaces into account, for the root's name as well.
  EXPECT_EQ(isA(alias.get(), "veskalias"), 0);
  EXPECT_EQ(isA(alias.get(), "veskbase"), 0);
  EXPECT_EQ(isA(alias.get(), "VeskAlias "), 0);
  EXPECT_EQ(isA(alias.get(), nullptr), 0);
}

TEST_F(TylburIdentity, StringSettersCopyAndNullClears) {
  const TypeCodePtr tc(VESKCreate("VeskObjRef"));
  std::string name = "Thing";
  setTcName(tc.get(), name.c_str());
  // Changing the caller's string afterwards shows that the setter took a copy.
  name[0] = 'X';
  EXPECT_STREQ(getTcName(tc.get()), "Thing");
  // The argument points into the text that is being replaced. A setter that released the old text
  // before copying would read freed memory.
  setTcName(tc.get(), getTcName(tc.get()));  // the TypeCode's own text
  EXPECT_STREQ(getTcName(tc.get()), "Thing");
  setTcName(tc.get(), nullptr);
  EXPECT_EQ(getTcName(tc.get()), nullptr);
  EXPECT_EQ(VBgetTcName(tc.get(), nullptr, 0), 0);

  setTcId(tc.get(), "IDL:x:1.0");
  EXPECT_STREQ(getTcId(tc.get()), "IDL:x:1.0");
  // An empty id is a value of its own: the getter gives "", and null only after clearing.
  setTcId(tc.get(), "");
  EXPECT_STREQ(getTcId(tc.get()), "");
  setTcId(tc.get(), nullptr);
  EXPECT_EQ(getTcId(tc.get()), nullptr);
}

TEST_F(TylburIdentity, KindAndToolValueAreStoredAsGiven) {
  const TypeCodePtr tc(VESKCreate("VeskField"));
  // Neither value is checked against the class: a field, created with kind 33, takes -7.
  setTk_value(tc.get(), -7);
  setToolObjectTC(tc.get(), 123456);
  EXPECT_EQ(getTk_value(tc.get()), -7);
  EXPECT_EQ(getToolObjectTC(tc.get()), 123456);
}

TEST_F(TylburIdentity, BufferFunctionsCopyLikeStrncpyAndAnswerTheFullLength) {
  const TypeCodePtr tc(VESKCreate("VeskBoolean"));
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  // "boolean" has 7 characters. Only 3 are copied and the fourth byte keeps its mark, but the
  // answer is 7, from which a caller can tell that the text was cut.
  EXPECT_EQ(VBtoString(tc.get(), buffer, 3), 7);
  EXPECT_EQ(std::string(buffer, 4), "boo#");  // cut, no terminating zero
  // A null buffer or a size of 0 still gives the length, so a caller can ask for it before making
  // room.
  EXPECT_EQ(VBtoString(tc.get(), nullptr, 3), 7);
  EXPECT_EQ(VBtoString(tc.get(), buffer, 0), 7);

  std::memset(buffer, '#', sizeof buffer);
  // "VeskBoolean" has 11 characters and fills all 8 bytes, so the buffer holds no terminating zero
  // and must be compared by length.
  EXPECT_EQ(VBgetClassType(tc.get(), buffer, 8), 11);
  EXPECT_EQ(std::string(buffer, 8), "VeskBool");

  setTcName(tc.get(), "ab");
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(VBgetTcName(tc.get(), buffer, 6), 2);
  // The two letters are followed by four zeros up to size 6, and the seventh byte is untouched.
  // The length 7 is needed because the literal would otherwise end at its first zero.
  EXPECT_EQ(std::string(buffer, 7), std::string("ab\0\0\0\0#", 7));  // zero-filled to size

  setTcId(tc.get(), "id");
  EXPECT_EQ(VBgetTcId(tc.get(), buffer, 8), 2);
  EXPECT_STREQ(buffer, "id");
}

TEST_F(TylburIdentity, ToStringHandsOutANewTextAndNullForALabelWithoutName) {
  const TypeCodePtr label(VESKCreate("VeskEnumLabel"));
  EXPECT_EQ(toString(label.get()), nullptr);
  EXPECT_EQ(VBtoString(label.get(), nullptr, 0), 0);
  setTcName(label.get(), "red");
  EXPECT_EQ(text(label.get()), "red");
}

TEST_F(TylburIdentity, RootOperationsOfVeskBase) {
  // Made directly, because the factory refuses this name. Its kind 33 is also that of labels,
  // fields and union members.
  tylbur::VeskBase root;
  EXPECT_STREQ(root.getClassType(), "VeskBase");
  EXPECT_EQ(root.getTk_value(), 33);
  EXPECT_EQ(root.toString(), "?TcBase?");
  EXPECT_EQ(root.toTypeString(), "?TcBase?");
  EXPECT_TRUE(root.isA("VeskBase"));
  EXPECT_FALSE(root.isA("VeskLong"));
  EXPECT_FALSE(root.internalize(nullptr));
  std::ostringstream out;
  root.externalize(out, 3);
  EXPECT_EQ(out.str(), "");
}

TEST_F(TylburIdentity, DestroyTakesEverythingTheTypeCodeHolds) {
  // Under the sanitizers a leak or a second free of any part fails the run.
  VESKDestroy(alias("LongSeq", sequence(create("VeskLong"), 10)));
  // One call has to free ten TypeCodes here, among them the member field that the exception makes
  // for itself.
  VESKDestroy(structure("S", {field("a", unionOf("U", create("VeskLong"), {member("m", create("VeskShort"))})),
                              field("b", exception("IDL:E:1.0", "f", create("VeskChar")))}));
  VESKDestroy(nullptr);
}

TEST_F(TylburIdentity, ExportWritesNothingWithoutStreamOrTypeCode) {
  const TypeCodePtr tc(VESKCreate("VeskLong"));
  std::ostringstream out;
  tylburExport(nullptr, tc.get());
  tylburExport(&out, nullptr);
  EXPECT_EQ(out.str(), "");
  // The same stream does receive text once both arguments are there, so the silence above came
  // from the nulls.
  tylburExport(&out, tc.get());
  EXPECT_EQ(out.str(), "<XMI.VeskLong/>\n");
}

}  // namespace
}  // namespace tylbur_test
