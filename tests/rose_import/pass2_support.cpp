/*
 * Opens the collections of first-pass objects, makes expressions and tagged values through COM,
 * and sets the Rose version a second-pass case runs under. That version is kept in two places, the
 * shared import state and the fixture, and Version writes both so that they agree. SetUp puts them
 * at 70 once the base class is ready, and a case may call Version again before it imports.
 */
#include "pass2_support.hpp"

#include <platform/rose/automation.hpp>

#include <sstream>

namespace palmund_test {
ComPtr<lissow::IUMLObjectCollection> Owned(lissow::IUMLNamespace& ns) {
  ComPtr<lissow::IUMLObjectCollection> owned;
  EXPECT_EQ(ns.get_ownedElements(owned.Out()), platform::com::S_OK);
  return owned;
}

ComPtr<lissow::IUMLObjectCollection> SubStates(lissow::IUMLCompositeState& state) {
  ComPtr<lissow::IUMLObjectCollection> subStates;
  EXPECT_EQ(state.get_subStates(subStates.Out()), platform::com::S_OK);
  return subStates;
}

ComPtr<lissow::IUMLExpression> Expression(std::u16string_view body) {
  ComPtr<lissow::IUMLExpression> expression;
  EXPECT_EQ(platform::com::CreateByProgId(u"Lissow.UMLExpression", expression), platform::com::S_OK);
  EXPECT_EQ(expression->put_body(Bstr(body).Get()), platform::com::S_OK);
  return expression;
}

void Tag(lissow::IUMLModelElement& element, std::u16string_view tag, std::u16string_view value) {
  ComPtr<lissow::IUMLTaggedValue> tagged;
  EXPECT_EQ(platform::com::CreateByProgId(u"Lissow.UMLTaggedValue", tagged), platform::com::S_OK);
  EXPECT_EQ(tagged->put_tag(Bstr(tag).Get()), platform::com::S_OK);
  EXPECT_EQ(tagged->put_value(Bstr(value).Get()), platform::com::S_OK);
  ComPtr<lissow::IUMLSimpleCollection> values;
  EXPECT_EQ(element.get_taggedValues(values.Out()), platform::com::S_OK);
  EXPECT_EQ(values->Add(tagged.Get()), platform::com::S_OK);
}

void RoseImportTest::SetUp() {
  Pass1Test::SetUp();
  Version(70);
}

void RoseImportTest::TearDown() { Pass1Test::TearDown(); }

void RoseImportTest::Version(int number) {
  palmund::State().roseVersion = static_cast<std::int16_t>(number);
  fixture_.version(std::to_string(number / 10) + "." + std::to_string(number % 10) + ".0.0");
}

std::vector<std::string> RoseImportTest::Messages() {
  std::vector<std::string> messages;
  for (const auto& text : BoxTexts()) {
    const std::string utf8 = platform::com::ToUtf8(text);
    // Cuts at the blank line before the question, so a message of several lines stays whole,
    // unlike in ImportTest::Boxes, which stops at the first break.
    messages.push_back(utf8.substr(0, utf8.find("\r\n\r\n")));
  }
  return messages;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  // A final newline adds no empty entry: "a\nb\n" gives two lines, and empty text gives none.
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

}  // namespace palmund_test
