// The import's text rules: brace segments, multiplicity texts, Rose version numbers, and the
// files an XMI file name gives.
#include "import_support.hpp"

#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_import/controller/controller.hpp"
#include "rose_import/pass2/relationship_steps.hpp"

#include <platform/com/errors.hpp>
#include <platform/win/text.hpp>

namespace palmund_test {
namespace {

using platform::com::ToUtf16;

TEST_F(ImportTest, StripBracesRemovesOneSegmentAtATime) {
  StartSecondPass();
  // A segment runs from an opening brace to the first closing brace after it, without regard to
  // nesting: "x{a{b}c}y" loses "{a{b}" and keeps "xc}y". "a}b{c}" stays whole because its first
  // closing brace stands before the opening one.
  const struct {
    const char* text;
    const char* stripped;
  } cases[] = {
      {"a{b}c{d}e", "ace"}, {"a}b{c}", "a}b{c}"}, {"x{a{b}c}y", "xc}y"}, {"", ""},
      {"/total {ordered}", "/total "}, {"{x}", ""}, {"no braces", "no braces"}, {"{open", "{open"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8(palmund::StripBraces(ToUtf16(c.text))), c.stripped) << c.text;
  }
}

TEST_F(ImportTest, MultiplicityTexts) {
  // -1 stands for unlimited. As the lower bound it gives "*" whatever the upper bound is; as the
  // upper bound alone it gives "0..*". Equal bounds are still written as a range.
  const struct {
    std::int32_t lower, upper;
    const char* text;
  } cases[] = {{-1, 5, "*"}, {0, -1, "0..*"}, {1, 1, "1..1"}, {2, 5, "2..5"}, {-1, -1, "*"}};
  for (const auto& c : cases) {
    const ComPtr<IUMLModelElement> end = Uml::Make("UMLAssociationEnd", "e");
    Uml::Multiplicity(end.Get(), c.lower, c.upper);
    ComPtr<lissow::IUMLMultiplicity> multiplicity;
    ASSERT_EQ(Uml::As<lissow::IUMLAssociationEnd>(end)->GetMultiplicity(multiplicity.Out()), platform::com::S_OK);
    EXPECT_EQ(Utf8(palmund::MultiplicityText(*multiplicity)), c.text);
  }
}

TEST(RoseVersion, TenTimesTheFirstFieldPlusTheSecond) {
  // "6.5.9232.10" gives 6 * 10 + 5 = 65, and later fields do not count. Blanks around a field and
  // letters after its digits are ignored, and a field without digits counts as 0.
  const struct {
    const char16_t* text;
    std::int16_t number;
  } cases[] = {{u"6.5.9232.10", 65}, {u"7.0.9420.17", 70}, {u"6.6.1.1", 66}, {u"4.0.109", 40},
               {u"7.0", 70},         {u"7.1", 71},         {u" 6 . 5x.1", 65}, {u"a.b.c", 0}};
  for (const auto& c : cases) EXPECT_EQ(rose_common::rose_automation::VersionNumber(c.text), c.number);
  // The first two have no second field. The others overflow 16 bits: 4000 gives 40000, and 3276.8
  // gives 32768, one above the largest value.
  for (const char16_t* refused : {u"7", u"", u"4000.0.1", u"3276.8.0"}) {
    EXPECT_THROW(rose_common::rose_automation::VersionNumber(refused), platform::com::RuntimeError) << Utf8(refused);
  }
}

TEST(ImportFiles, DotXmlInTheLastComponentOnly) {
  // The base keeps the dot, ready for another extension, and drops whatever follows it, even
  // ".bak". Both slashes end a folder, and letter case does not matter.
  const struct {
    const char16_t* name;
    bool accepted;
    const char16_t* base;
    const char16_t* folder;
  } cases[] = {
      {u"C:\\m\\a.xml", true, u"C:\\m\\a.", u"C:\\m\\"},
      {u"M.XML", true, u"M.", u""},
      {u"a.xmlx", true, u"a.", u""},
      {u"/tmp/d.xml/m.xml", true, u"/tmp/d.xml/m.", u"/tmp/d.xml/"},
      {u"/tmp/d.xml/model", false, u"", u""},
      {u"model.txt", false, u"", u""},
      {u"dir\\sub/x.Xml.bak", true, u"dir\\sub/x.", u"dir\\sub/"},
  };
  for (const auto& c : cases) {
    palmund::ImportFiles files;
    EXPECT_EQ(palmund::DeriveFiles(c.name, files), c.accepted) << Utf8(c.name);
    // For a refused name the contents of files are left unchecked.
    if (!c.accepted) continue;
    EXPECT_EQ(files.base, c.base);
    EXPECT_EQ(files.folder, c.folder);
  }
}

TEST(ImportFiles, ModelFileNamesStayInTheFolder) {
  // The clock is fixed because an empty name, "." and ".." are replaced by a time stamp, which
  // must equal the one computed here.
  platform::win::testing::SetClock([] { return platform::win::Clock::time_point{}; });
  const std::u16string stamp = platform::win::FormatStamp(platform::win::Clock::time_point{});
  EXPECT_EQ(palmund::ModelFileName(u"Sales"), u"Sales");
  EXPECT_EQ(palmund::ModelFileName(u"a/b\\c:d\ne"), u"a_b_c_d_e");
  for (const char16_t* name : {u"", u".", u".."}) EXPECT_EQ(palmund::ModelFileName(name), stamp);
  EXPECT_EQ(palmund::ModelFileName(u"..."), u"...");
  // An empty function takes the fixed clock away again for later cases.
  platform::win::testing::SetClock({});
  // A long name is cut to 251 bytes of UTF-8, so that with ".mdl" it makes a file name, never
  // inside a character: "é" takes two bytes, "😀" (a surrogate pair) four.
  const struct {
    std::u16string name, file;
  } longNames[] = {
      {std::u16string(300, u'M'), std::u16string(251, u'M')},
      {std::u16string(251, u'M'), std::u16string(251, u'M')},
      {std::u16string(250, u'M') + u"\u00e9", std::u16string(250, u'M')},
      {std::u16string(249, u'M') + u"\u00e9x", std::u16string(249, u'M') + u"\u00e9"},
      {std::u16string(248, u'M') + u"\U0001F600", std::u16string(248, u'M')},
      {std::u16string(247, u'M') + u"\U0001F600", std::u16string(247, u'M') + u"\U0001F600"},
  };
  // 250 letters and "é" make 252 bytes, so the "é" goes and 250 remain; 249 and "é" make exactly
  // 251, so just the "x" goes. 248 and the emoji make 252 and lose it whole, while 247 and the
  // emoji fit.
  for (const auto& c : longNames) EXPECT_EQ(palmund::ModelFileName(c.name), c.file) << c.name.size();
}

}  // namespace
}  // namespace palmund_test
