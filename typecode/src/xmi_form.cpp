/*
 * Writes TypeCodes as indented XMI elements and reads them back from a DOM tree. Writing recurses
 * from writeElement through the TypeCode's externalize hooks to the elements of its parts. Reading
 * goes from readTypeCode, which makes the object by its tag name, to that object's internalize and
 * on to readContent, which hands over the child elements one by one; nested types lead back to
 * readTypeCode. A nesting count bounds the recursion of reading, and elements without an id get
 * one from a shared counter.
 */
#include "xmi_form.hpp"

#include "factory.hpp"
#include "vesk_coll.hpp"

#include <xmi/flat_text.hpp>
#include <xmi/id_counter.hpp>
#include <xmi/xml_text.hpp>

#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/util/XMLString.hpp>

#include <limits>

namespace tylbur::form {

using xercesc::DOMNode;

namespace {

// TypeCodes with content nested deeper than this are refused: the readers and writers recurse.
constexpr int maxNesting = 128;

// One read from its outermost TypeCode with content down: how deep it is, and whether it went
// past the limit (then every level of it fails, not only the one that was too deep).
struct NestingState {
  int depth = 0;
  bool tooDeep = false;
};
// One per thread, so that reads running in parallel do not add to each other's depth.
thread_local NestingState nesting;

class NestingGuard {
 public:
  NestingGuard() noexcept {
    // Depth 0 marks a new outermost read, which must not inherit a refusal from the one before.
    // With a limit of 128, the 129th nested level sets the flag, and it stays set while the outer
    // levels unwind.
    if (nesting.depth++ == 0) nesting.tooDeep = false;
    if (nesting.depth > maxNesting) nesting.tooDeep = true;
  }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  ~NestingGuard() { --nesting.depth; }
};

// The id counter of the library's readers: starts at 1 when the library loads, never reset.
xmi::IdCounter xmiIds;

std::string tagText(std::string_view name) {
  std::string tag;
  tag.reserve(name.size() + 2);
  tag += '<';
  tag += name;
  tag += '>';
  return tag;
}

std::string endTagText(std::string_view name) {
  std::string tag = "</";
  tag += name;
  tag += '>';
  return tag;
}

// Null and "" both count as no text, so nameIfAny and idIfAny leave out an attribute that is
// merely empty.
bool hasText(const char* text) noexcept { return text != nullptr && *text != '\0'; }

// The attribute's value as text of the library; "" when absent.
std::string attribute(const DOMElement* element, const char16_t* name) {
  // Needs a non-null element; readId rules out null before it gets here.
  return xmi::toLatin1(xmi::attributeValue(*element, name));
}

}  // namespace

// ---- writing ----------------------------------------------------------------------------------

void writeLine(std::ostream& out, int level, std::string_view text) {
  for (int i = 0; i < level; ++i) out << "  ";
  out << text << std::endl;
}

// The leading blank lets the result follow a class name or another attribute directly. Name
// xmi.tcLength, value 5 and a double quote give xmi.tcLength = "5" after that blank. The value is
// escaped for the same quote that encloses it.
std::string attributeText(std::string_view name, std::string_view value, char quote) {
  std::string text = " ";
  text += name;
  text += " = ";
  text += quote;
  xmi::appendEscaped(text, value, quote);
  text += quote;
  return text;
}

// Without a name this still gives the attribute, with an empty value; nameIfAny omits it then.
std::string nameAttribute(const VeskBase& typeCode) {
  const char* name = typeCode.getTcName();
  return attributeText("xmi.tcName", name ? name : "");
}

std::string nameIfAny(const VeskBase& typeCode) {
  return hasText(typeCode.getTcName()) ? nameAttribute(typeCode) : std::string();
}

std::string idIfAny(const VeskBase& typeCode, std::string_view name, char quote) {
  const char* id = typeCode.getTcId();
  return hasText(id) ? attributeText(name, id, quote) : std::string();
}

void writeEmptyElement(std::ostream& out, int level, std::string_view className, std::string_view attributes) {
  std::string tag = "<XMI.";
  tag += className;
  tag += attributes;
  tag += "/>";
  writeLine(out, level, tag);
}

void writeElement(std::ostream& out, int level, const VeskBase& typeCode, std::string_view attributes) {
  const std::string name = std::string("XMI.") + typeCode.getClassType();
  std::string startTag = "<" + name;
  startTag += attributes;
  startTag += '>';
  writeLine(out, level, startTag);
  // Each pass starts with a fresh path, so a class entered in one pass does not count as already
  // entered in the next.
  std::string path = "/";
  typeCode.externalizeAttributes(out, path, level);
  path = "/";
  typeCode.externalizeAssociations(out, path, level);
  path = "/";
  typeCode.externalizeCompositions(out, path, level);
  writeLine(out, level, endTagText(name));
}

// Answers true only the first time a class asks on this path, and records it: "/" becomes
// "/VeskStruct/", where a second call finds it. The slashes on both sides keep VeskEnum from
// matching inside VeskEnumLabel.
bool enterPath(std::string& path, std::string_view className) {
  std::string step = "/";
  step += className;
  step += '/';
  if (path.find(step) != std::string::npos) return false;
  // Leaves out the step's first slash, since the path already ends in one.
  path.append(step, 1);
  return true;
}

void writeWrapped(std::ostream& out, int level, std::string_view wrapper, const VeskColl& typeCodes) {
  if (typeCodes.count() == 0) return;
  writeLine(out, level, tagText(wrapper));
  writeEach(out, level + 1, typeCodes);
  writeLine(out, level, endTagText(wrapper));
}

void writeEach(std::ostream& out, int level, const VeskColl& typeCodes) {
  for (std::int32_t i = 1; i <= typeCodes.count(); ++i) typeCodes.item(i)->externalize(out, level);
}

// ---- reading ----------------------------------------------------------------------------------

bool isNamed(const DOMElement* element, const char16_t* name) noexcept {
  return element != nullptr && xercesc::XMLString::equals(element->getTagName(), name);
}

bool isElementOf(const DOMElement* element, std::string_view className) noexcept {
  constexpr std::u16string_view prefix = u"XMI.";
  if (element == nullptr) return false;
  const std::u16string_view tag = element->getTagName();
  // Comparing the lengths first keeps the index below inside the tag and rejects names that merely
  // start alike, such as VeskEnumLabel for VeskEnum.
  if (tag.size() != prefix.size() + className.size() || !tag.starts_with(prefix)) return false;
  for (std::size_t i = 0; i < className.size(); ++i) {
    if (tag[prefix.size() + i] != static_cast<unsigned char>(className[i])) return false;
  }
  return true;
}

bool readId(VeskBase& typeCode, const DOMElement* element, const char16_t* name) {
  if (element == nullptr) return false;
  const std::string id = attribute(element, name);
  // The temporary id string lives until the call ends, and setTcId stores its own copy.
  typeCode.setTcId(id.empty() ? newXmiId().c_str() : id.c_str());
  return true;
}

bool readNamed(VeskBase& typeCode, const DOMElement* element) {
  if (!readId(typeCode, element)) return false;
  const std::string name = attribute(element, u"xmi.tcName");
  // An absent or empty name keeps the one the TypeCode already has, whereas the id is replaced in
  // any case.
  if (!name.empty()) typeCode.setTcName(name.c_str());
  return true;
}

std::optional<std::int32_t> numberAttribute(const DOMElement* element, const char16_t* name) {
  const std::string value = attribute(element, name);
  // Absent and empty both give nothing rather than 0, so callers can choose: the sequence takes 0,
  // the bounded string keeps its length.
  if (value.empty()) return std::nullopt;
  return xmi::parseDecimal(value);
}

std::int32_t elementNumber(const DOMElement* element) {
  return xmi::parseDecimal(xmi::elementText(element));
}

const DOMElement* firstChildElement(const DOMElement* element) noexcept {
  // Steps over text and comments, so line breaks and indentation between elements do not matter.
  return element ? element->getFirstElementChild() : nullptr;
}

const DOMElement* nextSiblingElement(const DOMElement* element) noexcept {
  return element ? element->getNextElementSibling() : nullptr;
}

bool readContent(VeskBase& typeCode, const DOMElement* element) {
  const NestingGuard guard;
  // Any child node will do, even white space, but an element without one fails. The element must
  // not be null, which the callers' id read has already checked.
  if (nesting.tooDeep || !element->hasChildNodes()) return false;
  for (const DOMElement* child = firstChildElement(element); child; child = nextSiblingElement(child)) {
    // The flag is tested again because readTypeWrapper and readEachInto drop a TypeCode that fails
    // and still answer true; without the test a part nested too deeply would vanish while the
    // outer read succeeded.
    if (!typeCode.internalizeContent(child) || nesting.tooDeep) return false;
  }
  return true;
}

std::unique_ptr<VeskBase> readTypeCode(const DOMElement* element) {
  std::unique_ptr<VeskBase> typeCode = createTypeCode(xmi::toLatin1(element->getTagName()));
  // The caller gets null both for a tag that makes no TypeCode and for one whose read failed; the
  // half-read object is destroyed here.
  if (typeCode && !typeCode->internalize(element)) typeCode.reset();
  return typeCode;
}

bool readTypeWrapper(const DOMElement* child, VeskColl& types) {
  if (!isNamed(child, u"XMI.CorbaTypeCode") || !child->hasChildNodes()) return false;
  // Only the first child element is read. True says that the child was the wrapper, not that a
  // type was added: one that cannot be read, or that the collection refuses, is dropped.
  if (const DOMElement* first = firstChildElement(child)) {
    if (std::unique_ptr<VeskBase> typeCode = readTypeCode(first)) types.add(std::move(typeCode));
  }
  return true;
}

bool readEachInto(const DOMElement* child, const char16_t* wrapper, VeskColl& typeCodes) {
  if (!isNamed(child, wrapper) || !child->hasChildNodes()) return false;
  // Here all child elements are tried, in document order; one that cannot be read is skipped and
  // the rest still follow.
  for (const DOMElement* element = firstChildElement(child); element; element = nextSiblingElement(element)) {
    if (std::unique_ptr<VeskBase> typeCode = readTypeCode(element)) typeCodes.add(std::move(typeCode));
  }
  return true;
}

std::string newXmiId() { return xmiIds.next(); }

}  // namespace tylbur::form
