/*
 * Builds TypeCode trees through the flat functions, turns them into text or XMI, and reads XMI
 * back into TypeCodes. A builder makes the holder first and then moves the given parts into its
 * collections through addTo; from then on the holder owns them, and the caller destroys only the
 * outermost TypeCode. A null part leaves the collection empty. For reading, the document is
 * parsed, the root's tag name picks the class in the factory, and the new TypeCode fills itself
 * from that element.
 */
#include "support.hpp"

#include <xmi/xml_text.hpp>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdlib>
#include <sstream>

namespace tylbur_test {

TylburTypeCode* create(const char* className, const char* name, const char* id) {
  TylburTypeCode* tc = VESKCreate(className);
  // An ASSERT cannot be used in a function that returns a value, so a refused name is recorded as
  // a failure and the null handle goes on to the caller.
  EXPECT_NE(tc, nullptr) << className;
  if (name) setTcName(tc, name);
  if (id) setTcId(tc, id);
  return tc;
}

void addTo(TylburCollection* coll, TylburTypeCode* tc) {
  const int32_t before = Count_Object(coll);
  Add_Object(coll, tc);
  // Add_Object reports nothing when it refuses a TypeCode, for instance one that already has an
  // owner. Without this count a refused part would be missing from the tree and left without an
  // owner.
  EXPECT_EQ(Count_Object(coll), before + 1);
}

TylburTypeCode* alias(const char* name, TylburTypeCode* of) {
  TylburTypeCode* tc = create("VeskAlias", name);
  if (of) addTo(getAliased(tc), of);
  return tc;
}

TylburTypeCode* sequence(TylburTypeCode* of, int32_t bound) {
  TylburTypeCode* tc = create("VeskSequence");
  setTcLength_VeskSequence(tc, bound);
  if (of) addTo(getItemType(tc), of);
  return tc;
}

TylburTypeCode* array(TylburTypeCode* of, int32_t length) {
  TylburTypeCode* tc = create("VeskArray");
  setTcLength_VeskArray(tc, length);
  if (of) addTo(getArrayType(tc), of);
  return tc;
}

TylburTypeCode* string(int32_t bound) {
  TylburTypeCode* tc = create("VeskString");
  setTcLength(tc, bound);
  return tc;
}

TylburTypeCode* wstring(int32_t bound) {
  TylburTypeCode* tc = create("VeskWstring");
  setTcLength_VeskWstring(tc, bound);
  return tc;
}

TylburTypeCode* enumeration(const char* name, std::initializer_list<const char*> labels) {
  TylburTypeCode* tc = create("VeskEnum", name);
  // A null label gives a label without a name, not a missing one.
  for (const char* label : labels) addTo(getLabels(tc), create("VeskEnumLabel", label));
  return tc;
}

TylburTypeCode* field(const char* name, TylburTypeCode* type) {
  TylburTypeCode* tc = create("VeskField", name);
  if (type) addTo(getFieldType(tc), type);
  return tc;
}

TylburTypeCode* structure(const char* name, std::initializer_list<TylburTypeCode*> fields) {
  TylburTypeCode* tc = create("VeskStruct", name);
  for (TylburTypeCode* f : fields) addTo(getMembers(tc), f);
  return tc;
}

TylburTypeCode* member(const char* name, TylburTypeCode* type) {
  TylburTypeCode* tc = create("VeskUnionMbr", name);
  if (type) addTo(getUnionType(tc), type);
  return tc;
}

TylburTypeCode* unionOf(const char* name, TylburTypeCode* discriminator, std::initializer_list<TylburTypeCode*> members) {
  TylburTypeCode* tc = create("VeskUnion", name);
  if (discriminator) addTo(getDiscriminator(tc), discriminator);
  for (TylburTypeCode* m : members) addTo(getMembers2(tc), m);
  return tc;
}

TylburTypeCode* exception(const char* id, const char* fieldName, TylburTypeCode* type) {
  TylburTypeCode* tc = create("VeskExcept", nullptr, id);
  // The exception already owns its member field when it is created, so the field is filled in
  // place and not added.
  TylburTypeCode* f = getMembers_VeskExcept(tc);
  if (fieldName) setTcName(f, fieldName);
  if (type) addTo(getFieldType(f), type);
  return tc;
}

std::optional<std::string> text(const TylburTypeCode* tc) {
  char* raw = toString(tc);
  // Having no text stays distinct from having an empty one.
  if (raw == nullptr) return std::nullopt;
  std::string copy(raw);
  // The caller owns the text from toString and releases it with free, not delete, once it is
  // copied.
  std::free(raw);
  return copy;
}

std::string xmi(const TylburTypeCode* tc) {
  std::ostringstream out;
  tylburExport(&out, tc);
  return out.str();
}

std::string xmiAt(const TylburTypeCode* tc, int level) {
  std::ostringstream out;
  // Calls the member directly to pass the level, so tc must not be null here, whereas xmi accepts
  // null.
  tc->externalize(out, level);
  return out.str();
}

namespace {

// Initialised once and never terminated, as the libraries' own readers do.
void initialiseParser() {
  static const bool ready = [] {
    xercesc::XMLPlatformUtils::Initialize();
    return true;
  }();
  (void)ready;
}

}  // namespace

ParsedXml::ParsedXml(std::string_view xml) {
  // Xerces must be initialised before a parser is made. That is why parser_ is a pointer filled in
  // below: a parser held by value would be constructed before this body runs.
  initialiseParser();
  limits_.setEntityExpansionLimit(1000);
  parser_ = std::make_unique<xercesc::XercesDOMParser>();
  parser_->setValidationScheme(xercesc::XercesDOMParser::Val_Never);
  parser_->setLoadExternalDTD(false);
  parser_->setDisableDefaultEntityResolution(true);
  parser_->setDoNamespaces(false);
  // Entities are expanded into the text around them, so the readers meet no reference nodes.
  parser_->setCreateEntityReferenceNodes(false);
  // The parser keeps only the address, so limits_ has to live as long as the parser does.
  parser_->setSecurityManager(&limits_);
  // The source reads the caller's bytes in place. They are needed only until parse returns, as the
  // tree holds its own copies.
  const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "typecode-test");
  parser_->parse(source);
  EXPECT_EQ(parser_->getErrorCount(), 0u) << xml;
}

// The element belongs to the parser's document and is valid only while this ParsedXml lives.
const xercesc::DOMElement* ParsedXml::root() const {
  const xercesc::DOMDocument* document = parser_->getDocument();
  return document ? document->getDocumentElement() : nullptr;
}

ReadResult readTypeCode(std::string_view xml) {
  const ParsedXml parsed(xml);
  ReadResult result;
  if (parsed.root() == nullptr) return result;
  // The tag, such as XMI.VeskLong, is a name the factory takes as it is. Any other root gives a
  // null TypeCode and internalize is not called.
  result.typeCode.reset(VESKCreate(xmi::toLatin1(parsed.root()->getTagName()).c_str()));
  // When internalize fails, the TypeCode is still handed back with ok false, so callers have to
  // look at ok and not only at the pointer.
  if (result.typeCode) result.ok = result.typeCode->internalize(parsed.root());
  return result;
}

}  // namespace tylbur_test
