// The identifier list: well-known values, version 5 values for the rest, and a list that the
// generator refuses with its file and line.
#include "support.hpp"

#include <platform/com/ole.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

using namespace platform::com;

namespace {

std::u16string Text(const GUID& guid) {
  OLECHAR text[40];
  // The returned length includes the NUL: 38 characters and 1.
  EXPECT_EQ(StringFromGUID2(guid, text, 40), 39);
  return text;
}

TEST(Identifiers, WellKnownAndDerivedValues) {
  EXPECT_EQ(Text(IID_IUnknown), u"{00000000-0000-0000-C000-000000000046}");
  EXPECT_EQ(Text(IID_IClassFactory), u"{00000001-0000-0000-C000-000000000046}");
  EXPECT_EQ(Text(IID_IDispatch), u"{00020400-0000-0000-C000-000000000046}");
  for (const GUID* derived : {&CLSID_TestDual, &IID_ITestInner, &LIBID_VendleLib}) {
    // The top four bits of data3 hold the version, and the top two bits of data4[0] are binary 10,
    // that is 2, for this variant.
    EXPECT_EQ(derived->data3 >> 12, 5) << "version 5";
    EXPECT_EQ(derived->data4[0] >> 6, 2) << "RFC 4122 variant";
  }
  const GUID* all[] = {&IID_IUnknown, &IID_IClassFactory, &IID_IDispatch, &CLSID_TestDual, &CLSID_TestInner,
                       &IID_ITestDual, &IID_ITestInner, &LIBID_XmiTestLib, &CLSID_XMLDOMNode, &IID_IXMLDOMNode};
  std::set<std::u16string> texts;
  for (const GUID* guid : all) texts.insert(Text(*guid));
  // A set drops repeated texts, so two constants with the same value would leave fewer than the
  // ten listed.
  EXPECT_EQ(texts.size(), std::size(all));
}

TEST(Identifiers, TextForm) {
  CLSID parsed{};
  ASSERT_EQ(CLSIDFromString(Text(CLSID_TestDual).c_str(), &parsed), S_OK);
  EXPECT_EQ(parsed, CLSID_TestDual);
  // Hexadecimal digits are read in either case and written back in upper case.
  ASSERT_EQ(CLSIDFromString(u"{6b0f0000-AAAA-bbbb-CCCC-0123456789ab}", &parsed), S_OK);
  EXPECT_EQ(Text(parsed), u"{6B0F0000-AAAA-BBBB-CCCC-0123456789AB}");
  // The bad forms are, in order: empty text, no braces, a digit too few, a digit too many, a
  // missing hyphen and a letter that is not hexadecimal.
  for (const char16_t* bad : {u"", u"6B0F0000-AAAA-BBBB-CCCC-0123456789AB", u"{6B0F0000-AAAA-BBBB-CCCC-0123456789A}",
                              u"{6B0F0000-AAAA-BBBB-CCCC-0123456789ABC}", u"{6B0F0000AAAA-BBBB-CCCC-0123456789AB}",
                              u"{6B0F0000-AAAA-BBBB-CCCC-0123456789AG}"}) {
    EXPECT_EQ(CLSIDFromString(bad, &parsed), CO_E_CLASSSTRING) << com_test::Utf8(bad);
  }
  // One element short: the 38 characters would fit but not the NUL, so 0 is returned.
  OLECHAR small[38];
  EXPECT_EQ(StringFromGUID2(IID_IUnknown, small, 38), 0);
}

TEST(Identifiers, TheGeneratorRefusesABadList) {
  com_test::TempDir dir;
  const struct {
    const char* what;
    const char* list;
    // The number is the line in the list, with comments and blank lines counted, hence 3 for the
    // bad name. In the duplicate constant case the full names differ, but both would produce
    // IID_Same.
    const char* message;
  } cases[] = {
      {"bad kind", "A.CLSID.Good\nA.CLASS.Bad\n", ":2: bad identifier name"},
      {"bad name", "# comment\n\nA.IID.has-dash\n", ":3: bad identifier name"},
      {"duplicate name", "A.IID.Same\nA.IID.Same\n", ":2: duplicate name"},
      {"duplicate constant", "A.IID.Same\nB.IID.Same\n", ":2: duplicate constant IID_Same"},
      {"duplicate value", "A.IID.X = {00000000-0000-0000-C000-000000000046}\n"
                          "A.IID.Y = {00000000-0000-0000-C000-000000000046}\n", ":2: duplicate value"},
      {"bad value", "A.IID.X = {0000}\n", ":1: bad fixed value"},
  };
  for (const auto& c : cases) {
    const std::string list = dir.File("ids.txt");
    // The stream is a temporary that closes at the end of this statement, so the generator reads
    // the full text. Each case overwrites the file of the one before.
    std::ofstream(list) << c.list;
    const com_test::CommandResult result =
        com_test::RunCommand("'" XMI_PYTHON "' '" XMI_IDS_TOOL "' '" + list + "' '" + dir.File("out.h") + "'");
    EXPECT_EQ(result.status, 1) << c.what;
    // A Python script that crashes also ends with status 1, so the message is needed to tell a
    // refusal from a crash.
    EXPECT_NE(result.output.find(list + c.message), std::string::npos) << c.what << ": " << result.output;
  }
  const com_test::CommandResult real =
      com_test::RunCommand("'" XMI_PYTHON "' '" XMI_IDS_TOOL "' '" XMI_IDS_LIST "' '" + dir.File("real.h") + "'");
  // The project's own list must pass, which shows that the tool does not simply refuse everything.
  EXPECT_EQ(real.status, 0) << real.output;
}

}  // namespace
