// The shared utilities: trimming, ids, multiplicity texts, tag tests and lookups, element texts,
// and the per-thread state with its trace file.
#include "support.hpp"

#include "rose_import/support/utilities.hpp"

#include <platform/com/activation.hpp>
#include <platform/com/bstr.hpp>
#include <platform/com/errors.hpp>

#include <thread>

namespace palmund_test {
namespace {

using platform::com::Bstr;
using platform::com::S_OK;

using UtilitiesTest = Pass1Test;

// Feeds the helpers small inputs and compares what they give back, from tables of cases or from
// model objects created by ProgId and filled through their setters. Bad input shows in two ways:
// ParseMultiplicity throws AutomationError, while GetStereotype returns an empty text and leaves a
// message box that BoxTexts reads. The id counter, model file name and started flag live in
// palmund::State(), so a test that depends on one sets it first.
TEST(TrimString, BlanksAndLineFeedsOnly) {
  // Trimming stops at the first character that is neither a space nor a line feed. In the first
  // case the last "\n" goes, but the "\r" before it stays and so protects the space after "Name".
  const struct {
    std::u16string text, trimmed;
  } cases[] = {
      {u"\n  Name \r\n", u"Name \r"},
      {u" \n \n", u""},
      {u"", u""},
      {u"\tName\t", u"\tName\t"},
      {u"  a b  ", u"a b"},
  };
  for (const auto& c : cases) EXPECT_EQ(palmund::TrimString(c.text), c.trimmed);
}

// The counter holds the number of the next id: from 1, two calls give X.1 and X.2 and leave 3.
TEST_F(UtilitiesTest, IdsCountFromTheCounter) {
  palmund::State().idCounter = 1;
  EXPECT_EQ(palmund::NewId(), u"X.1");
  EXPECT_EQ(palmund::NewId(), u"X.2");
  EXPECT_EQ(palmund::State().idCounter, 3);
}

TEST_F(UtilitiesTest, MultiplicityTexts) {
  // Preset into both bounds, so that a bound the parser leaves alone reads back as 7, a number
  // none of the texts contains.
  constexpr std::int32_t kBefore = 7;
  // An upper bound of -1 stands for "*". A lone "*" also sets the lower bound to 0, but "*..*"
  // leaves it untouched. Halves go to the even neighbour, so "2.5..3.5" gives 2 and 4. Empty text
  // changes nothing and is no error, whereas "1..n" is refused without storing its valid lower 1.
  const struct {
    std::u16string text;
    std::int32_t lower, upper;
    bool refused;
  } cases[] = {
      {u"0..*", 0, -1, false},   {u"1..5", 1, 5, false},       {u"*", 0, -1, false},
      {u"*..*", kBefore, -1, false}, {u"..5", 0, 5, false},    {u"2..", 2, -1, false},
      {u"1", 1, 1, false},       {u" 3 ", 3, 3, false},        {u"2.5..3.5", 2, 4, false},
      {u"", kBefore, kBefore, false}, {u"many", kBefore, kBefore, true},
      {u"1..n", kBefore, kBefore, true}, {u"x..2", kBefore, kBefore, true},
      {u"1..99999999999", kBefore, kBefore, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::com::ToUtf8(c.text));
    ComPtr<lissow::IUMLMultiplicity> multiplicity;
    ASSERT_EQ(platform::com::CreateByProgId(u"Lissow.UMLMultiplicity", multiplicity), S_OK);
    ASSERT_EQ(multiplicity->put_lower(kBefore), S_OK);
    ASSERT_EQ(multiplicity->put_upper(kBefore), S_OK);
    // The exception is only noted, so the bounds are still read back after a refusal and must both
    // be 7.
    bool refused = false;
    try {
      palmund::ParseMultiplicity(*multiplicity, c.text);
    } catch (const platform::com::AutomationError&) {
      refused = true;
    }
    EXPECT_EQ(refused, c.refused);
    platform::com::LONG lower = 0, upper = 0;
    ASSERT_EQ(multiplicity->get_lower(&lower), S_OK);
    ASSERT_EQ(multiplicity->get_upper(&upper), S_OK);
    EXPECT_EQ(lower, c.lower);
    EXPECT_EQ(upper, c.upper);
  }
}

ComPtr<lissow::IUMLTaggedValue> TaggedValue(std::u16string_view tag, std::u16string_view value) {
  ComPtr<lissow::IUMLTaggedValue> tagged;
  // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and
  // cannot stand in a function that returns one.
  EXPECT_EQ(platform::com::CreateByProgId(u"Lissow.UMLTaggedValue", tagged), S_OK);
  EXPECT_EQ(tagged->put_tag(Bstr(tag).Get()), S_OK);
  EXPECT_EQ(tagged->put_value(Bstr(value).Get()), S_OK);
  return tagged;
}

TEST_F(UtilitiesTest, ReservedTags) {
  // "RationalRose" counts as a prefix in either case, so "rationalrosex" is reserved and
  // "rationalros", one letter short, is not. "persistence" must be the whole tag, since
  // "Persistence2" is free.
  const struct {
    std::u16string tag;
    bool reserved;
  } cases[] = {
      {u"Documentation", true}, {u"RationalRose$Rose:X", true}, {u"rationalrosex", true},
      {u"persistence", true},   {u"DiagramType", true},         {u"Persistence2", false},
      {u"Rose", false},         {u"rationalros", false},        {u"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(palmund::IsReservedTag(*TaggedValue(c.tag, u"v")), c.reserved) << platform::com::ToUtf8(c.tag);
  }
}

TEST_F(UtilitiesTest, TaggedValueByExactTag) {
  ComPtr<lissow::IUMLModelElement> element;
  ASSERT_EQ(platform::com::CreateByProgId(u"Lissow.UMLClass", element), S_OK);
  ComPtr<lissow::IUMLSimpleCollection> values;
  ASSERT_EQ(element->get_taggedValues(values.Out()), S_OK);
  // Two values share one tag: the lookup must return the one added first.
  ASSERT_EQ(values->Add(TaggedValue(u"doc", u"first").Get()), S_OK);
  ASSERT_EQ(values->Add(TaggedValue(u"doc", u"second").Get()), S_OK);
  EXPECT_EQ(palmund::GetTaggedValue(*element, u"doc"), u"first");
  // Unlike the reserved tags, this comparison minds case, and a tag that is not found gives an
  // empty text.
  EXPECT_EQ(palmund::GetTaggedValue(*element, u"Doc"), u"");
}

TEST_F(UtilitiesTest, StereotypeNameOrReportedEmptyText) {
  ComPtr<lissow::IUMLModelElement> element;
  ASSERT_EQ(platform::com::CreateByProgId(u"Lissow.UMLClass", element), S_OK);
  EXPECT_EQ(palmund::GetStereotype(*element), u"");
  // Having no stereotype is an ordinary state: an empty text and no message.
  EXPECT_TRUE(BoxTexts().empty());

  ComPtr<lissow::IUMLModelElement> stereotype;
  ASSERT_EQ(platform::com::CreateByProgId(u"Lissow.UMLStereotype", stereotype), S_OK);
  ASSERT_EQ(stereotype->put_xid(Bstr(u"st.1").Get()), S_OK);
  ASSERT_EQ(stereotype->put_name(Bstr(u"boundary").Get()), S_OK);
  // Ids resolve once their objects are owned.
  ComPtr<lissow::IUMLNamespace> owner;
  ASSERT_EQ(platform::com::CreateByProgId(u"Lissow.UMLNamespace", owner), S_OK);
  ComPtr<lissow::IUMLObjectCollection> owned;
  ASSERT_EQ(owner->get_ownedElements(owned.Out()), S_OK);
  ASSERT_EQ(owned->Add(stereotype.Get()), S_OK);
  ComPtr<lissow::IUMLReferenceCollection> stereotypes;
  ASSERT_EQ(element->get_stereotypes(stereotypes.Out()), S_OK);
  // The class holds only the id, so GetStereotype has to resolve "st.1" to the object before it
  // can read the name "boundary".
  ASSERT_EQ(stereotypes->AddRefTo(Bstr(u"st.1").Get()), S_OK);
  EXPECT_EQ(palmund::GetStereotype(*element), u"boundary");

  ComPtr<lissow::IUMLModelElement> dangling;
  ASSERT_EQ(platform::com::CreateByProgId(u"Lissow.UMLClass", dangling), S_OK);
  ComPtr<lissow::IUMLReferenceCollection> missing;
  ASSERT_EQ(dangling->get_stereotypes(missing.Out()), S_OK);
  // No object carries this id, so the result is empty as for a class without stereotypes, and only
  // the message box tells the two apart.
  ASSERT_EQ(missing->AddRefTo(Bstr(u"st.absent").Get()), S_OK);
  EXPECT_EQ(palmund::GetStereotype(*dangling), u"");
  const std::vector<std::u16string> boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].starts_with(u"Error in second pass (GetStereotype): ")) << platform::com::ToUtf8(boxes[0]);
}

TEST_F(UtilitiesTest, ElementTextOfTheFirstMatchUntrimmed) {
  ComPtr<vendle::IXMLDOMDocument> document = Load(
      "<r><!--c-->text<a>first</a><a>second</a><b>\n  <c>inner</c>\n</b></r>");
  ComPtr<vendle::IXMLDOMElement> root;
  ASSERT_EQ(document->get_documentElement(root.Out()), S_OK);
  ComPtr<vendle::IXMLDOMNodeList> children;
  ASSERT_EQ(root->get_childNodes(children.Out()), S_OK);
  // The list starts with a comment and a text node, which the search has to pass over before it
  // reaches the first "a".
  EXPECT_EQ(palmund::GetString(children.Get(), u"a"), u"first");
  // The text takes in that of nested elements and keeps the line feeds and blanks around it;
  // callers that want it bare must trim it.
  EXPECT_EQ(palmund::GetString(children.Get(), u"b"), u"\n  inner\n");
  EXPECT_EQ(palmund::GetString(children.Get(), u"A"), u"");
  EXPECT_EQ(palmund::GetString(nullptr, u"a"), u"");
}

TEST_F(UtilitiesTest, StateIsPerThreadAndMainResetsTheController) {
  palmund::State().modelFileName = u"Sales";
  palmund::State().startedRose = true;
  // Starts as something other than the expected empty text, so the check fails if the thread never
  // assigns it.
  std::u16string seenElsewhere = u"unset";
  std::thread([&] { seenElsewhere = palmund::State().modelFileName; }).join();
  EXPECT_EQ(seenElsewhere, u"");
  EXPECT_EQ(palmund::State().modelFileName, u"Sales");
  palmund::Main();
  EXPECT_EQ(palmund::State().modelFileName, u"");
  EXPECT_FALSE(palmund::State().startedRose);
}

TEST_F(UtilitiesTest, TraceLinesInTheAnsiCodePage) {
  const std::string bytes = Traced([] {
    palmund::Trace(u"caf\u00e9");
    palmund::Trace(u"\u20ac1");
  });
  // The e-acute comes out as the single byte E9, the euro sign, which has no byte here, as "?",
  // and each call ends its line with a bare line feed.
  EXPECT_EQ(bytes, "caf\xe9\n?1\n");
  palmund::Trace(u"after close");  // no file: nothing happens
}

}  // namespace
}  // namespace palmund_test
