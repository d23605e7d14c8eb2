/*
 * Creates UML objects through their COM interfaces, keeps a scratch folder per test, and checks
 * written documents against golden files and with the Xerces parser. AddTagged attaches its object
 * to the element, while Multiplicity and Expression return a new one for the caller to attach.
 * ParseErrors starts and ends Xerces itself, so it needs no set-up by the test.
 */
#include "uml_fixture.hpp"

#include "../support/golden.hpp"

#include <platform/com/bstr.hpp>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace dovrett_test {

void AddTagged(com::IUnknown* element, std::u16string_view tag, std::u16string_view value) {
  auto tagged = dovrett::NewUml<lissow::IUMLTaggedValue>(lissow::CLSID_UMLTaggedValue);
  dovrett::PutText(tagged.Get(), &lissow::IUMLTaggedValue::put_tag, tag);
  dovrett::PutText(tagged.Get(), &lissow::IUMLTaggedValue::put_value, value);
  ComPtr<lissow::IUMLSimpleCollection> values;
  // The value becomes part of the element by being added to the collection this getter hands out.
  dovrett::Check(dovrett::Face<lissow::IUMLModelElement>(element)->get_taggedValues(values.Out()));
  dovrett::Check(values->Add(tagged.Get()));
}

ComPtr<lissow::IUMLMultiplicity> Multiplicity(com::LONG lower, com::LONG upper) {
  auto multiplicity = dovrett::NewUml<lissow::IUMLMultiplicity>(lissow::CLSID_UMLMultiplicity);
  dovrett::Check(multiplicity->put_lower(lower));
  dovrett::Check(multiplicity->put_upper(upper));
  return multiplicity;
}

ComPtr<lissow::IUMLExpression> Expression(std::u16string_view language, std::u16string_view body) {
  auto expression = dovrett::NewUml<lissow::IUMLExpression>(lissow::CLSID_UMLExpression);
  dovrett::PutText(expression.Get(), &lissow::IUMLExpression::put_language, language);
  dovrett::PutText(expression.Get(), &lissow::IUMLExpression::put_body, body);
  return expression;
}

// Process id and test name keep parallel runs apart. There must be a running test, since
// current_test_info() is null outside one, and two folders with the same prefix in one test share
// a path.
ScratchFolder::ScratchFolder(const std::string& prefix)
    : path_(std::filesystem::temp_directory_path() /
            (prefix + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
  // Clears what an earlier run with the same process id may have left.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code error;
  // The overload with an error code does not throw when a file cannot be removed, which matters in
  // a destructor.
  std::filesystem::remove_all(path_, error);
}

// A file that cannot be opened gives "", the same as an empty one.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::u16string FromUnicode(const std::string& bytes) { return xmi_test::fromUnicode(bytes); }

void ExpectGolden(const std::string& bytes, const std::string& goldenName) {
  xmi_test::expectGolden(bytes, std::filesystem::path(__FILE__).parent_path() / "data" / goldenName);
}

namespace {

class Collect : public xercesc::HandlerBase {
 public:
  void error(const xercesc::SAXParseException& e) override { Add(e); }
  void fatalError(const xercesc::SAXParseException& e) override { Add(e); }
  std::string text;

 private:
  void Add(const xercesc::SAXParseException& e) {
    // Xerces allocates the transcoded text, so it has to be given back through XMLString::release.
    char* message = xercesc::XMLString::transcode(e.getMessage());
    text += "line " + std::to_string(e.getLineNumber()) + ": " + message + "\n";
    xercesc::XMLString::release(&message);
  }
};

}  // namespace

std::string ParseErrors(std::u16string_view document) {
  xercesc::XMLPlatformUtils::Initialize();
  // Declared outside the inner block, which destroys the parser and the input source before
  // Terminate runs.
  std::string errors;
  {
    // UTF-16LE with its byte-order mark, as the export writes it.
    std::string bytes = "\xFF\xFE";
    for (char16_t c : document) {
      // Low byte first: U+0041 becomes the bytes 41 00.
      bytes += static_cast<char>(c & 0xFF);
      bytes += static_cast<char>(c >> 8);
    }
    // The source reads from bytes without copying them, so the string must live until parsing
    // ends.
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), "document");
    xercesc::XercesDOMParser parser;
    parser.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
    parser.setLoadExternalDTD(false);
    parser.setDoNamespaces(false);
    Collect handler;
    parser.setErrorHandler(&handler);
    parser.parse(source);
    errors = handler.text;
  }
  xercesc::XMLPlatformUtils::Terminate();
  return errors;
}

}  // namespace dovrett_test
