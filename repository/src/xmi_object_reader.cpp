/*
 * Fills repository objects from the elements of an XMI document. readElement reads one object: it
 * either takes the element as a link to another document and stops, or reads the ids, the start
 * tag through internalizeAttList, and then the child elements through internalizeContent. The
 * functions for single features come in two families: those for attributes leave the target alone
 * when nothing is there, and those for elements return whether the element was theirs, so a class
 * can try its roles in turn. Compositions create their members and call internalize on them, which
 * starts the same path again.
 */
#include "repository/factory.hpp"
#include "repository/ref_table.hpp"
#include "repository/xmi_features.hpp"
#include "repository/xmi_reader.hpp"

#include <xmi/flat_text.hpp>
#include <xmi/xml_text.hpp>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>
#include <string>
#include <string_view>

namespace REPO_NAMESPACE {

using xercesc::DOMNode;
using xercesc::XMLString;

namespace {
bool isEmpty(const XMLCh* text) { return text == nullptr || *text == 0; }
// The text, or null when it is absent or empty.
const XMLCh* nonEmpty(const XMLCh* text) { return isEmpty(text) ? nullptr : text; }

// The attributes of the element being read, taken from the tree once: every class of an object
// asks for its own roles, most of which the element does not have, and the tree's lookup by name
// is a scan with casts per attribute. A mask of the names' lengths and first letters answers
// most absent names at once.
class AttributeSnapshot {
 public:
  // Forgets the last element, whose document may be gone.
  void reset() noexcept { element_ = nullptr; }

  const XMLCh* value(const DomElement* element, const XMLCh* name) {
    // Elements are told apart by address alone, so a new element at a freed address would be
    // answered from old data; the reset in readElement prevents that.
    if (element != element_) take(element);
    const std::u16string_view wanted(name);
    // A clear bit proves the name absent, while a set bit may come from another name, so the list
    // is still searched.
    if ((present_ & signature(wanted)) == 0) return nullptr;
    for (const Attribute& attribute : attributes_) {
      if (attribute.name == wanted) return xmi::attributeValue(*attribute.node);
    }
    return nullptr;
  }

 private:
  // The value is read when asked for.
  struct Attribute {
    // The name is a view into the tree's own text and the node a plain pointer, so a snapshot is
    // usable only while the document lives.
    std::u16string_view name;
    const xercesc::DOMAttr* node;
  };

  // For "name" the first letter is 110, so 110 * 7 + 4 = 774, and 774 % 64 = 6 gives bit 6. take
  // and value must use the same function, or names that are present would be missed.
  static std::uint64_t signature(std::u16string_view name) noexcept {
    constexpr unsigned bits = 64;
    const unsigned first = name.empty() ? 0u : static_cast<unsigned>(name.front());
    return std::uint64_t{1} << ((first * 7u + static_cast<unsigned>(name.size())) % bits);
  }

  void take(const DomElement* element) {
    element_ = element;
    attributes_.clear();
    present_ = 0;
    const xercesc::DOMNamedNodeMap* attributes = element->getAttributes();
    for (XMLSize_t i = 0, n = attributes ? attributes->getLength() : 0; i < n; ++i) {
      const auto* attribute = static_cast<const xercesc::DOMAttr*>(attributes->item(i));
      attributes_.push_back({attribute->getName(), attribute});
      present_ |= signature(attributes_.back().name);
    }
  }

  const DomElement* element_ = nullptr;
  std::vector<Attribute> attributes_;
  std::uint64_t present_ = 0;
};

AttributeSnapshot& attributeSnapshot() {
  thread_local AttributeSnapshot snapshot;
  return snapshot;
}

// The attribute's value, or null when it is absent or empty.
const XMLCh* presentAttribute(const DomElement* element, const XMLCh* name) {
  return nonEmpty(attributeSnapshot().value(element, name));
}

// The qualified name shown in the banner comment the writer puts in front of an element, or
// false when the nearest node before the element (blank text aside) is no banner of this class.
bool bannerName(const DomElement* element, const char* className, std::string& name) {
  const DOMNode* node = element->getPreviousSibling();
  while (node != nullptr && node->getNodeType() == DOMNode::TEXT_NODE &&
         xmi::isBlank(node->getNodeValue())) {
    node = node->getPreviousSibling();
  }
  if (node == nullptr || node->getNodeType() != DOMNode::COMMENT_NODE) return false;
  static constexpr std::string_view rule = " ==================== ";
  const std::string suffix = "    [" + std::string(className ? className : "") + "]" + std::string(rule);
  const std::string text = transcodeDOMString(node->getNodeValue());
  // The length test ensures that the opening rule and the suffix do not overlap, so the length
  // computed below cannot wrap round.
  if (text.size() < rule.size() + suffix.size() || !text.starts_with(rule) || !text.ends_with(suffix)) return false;
  // The writer breaks every pair of hyphens, which a comment cannot hold, with "&#45;".
  const std::string_view written = std::string_view(text).substr(rule.size(), text.size() - rule.size() - suffix.size());
  name.clear();
  for (std::size_t i = 0; i < written.size(); ++i) {
    // Only a code that follows a hyphen is undone, so "a-&#45;b" becomes "a--b" while a code
    // elsewhere stays as text. The loop's own step skips the fifth character.
    if (written.substr(i, 5) == "&#45;" && !name.empty() && name.back() == '-') {
      name += '-';
      i += 4;
    } else {
      name += written[i];
    }
  }
  return !name.empty();
}

// A value that matches no literal leaves the target as it was; a match stores the literal's
// position, counted from 0.
void readLiteral(const XMLCh* value, std::int32_t& target, const EnumLiterals& literals) {
  if (value == nullptr) return;
  for (std::int32_t i = 0; i < literals.count; ++i) {
    if (XMLString::equals(value, literals.xmlLiterals[i])) {
      target = i;
      return;
    }
  }
}
}  // namespace


// ---- the element of one object ----------------------------------------------------------------

bool REPO_ROOT_CLASS::readElement(const DomElement* element, const char* documentPath) {
  if (element == nullptr) return false;
  attributeSnapshot().reset();
  if (std::string qualifiedName; bannerName(element, getClassType(), qualifiedName)) {
    REPO_SET_QUALIFIED_NAME(qualifiedName.c_str());
  }
  AttributeSnapshot& attributes = attributeSnapshot();
  if (const XMLCh* link = attributes.value(element, u"xml:link"); link != nullptr && XMLString::equals(link, u"simple")) {
    link_.set(transcodeDOMString(attributes.value(element, u"href")).c_str(), documentPath);
    // The object's uuid is taken from the reference, and is the empty string when the link names
    // its target some other way. Neither an id nor content is read for a link.
    setUuid(link_.getReferenceUUID());
    return true;
  }
  const XMLCh* id = attributes.value(element, u"xmi.id");
  // The id is set before the content is read, because readCompositionElement hands the owner's id
  // to pointBack. An element without one gets a new id.
  setXid((isEmpty(id) ? newXmiId() : transcodeDOMString(id)).c_str());
  if (const XMLCh* uuid = presentAttribute(element, u"xmi.uuid")) setUuid(transcodeDOMString(uuid).c_str());
  {
    VisitedClasses visited;
    internalizeAttList(element, visited);
  }
  for (const DOMNode* node = element->getFirstChild(); node; node = node->getNextSibling()) {
    if (node->getNodeType() == DOMNode::ELEMENT_NODE) {
      // The result is not used, so an element that no class recognises is passed over.
      internalizeContent(static_cast<const DomElement*>(node), documentPath);
    }
  }
  return true;
}

// A false result leaves the child to other readers; an accepted block supplies the extension id
// from the xmi.idref of its first child element.
bool REPO_ROOT_CLASS::readExtensionBlock(const DomElement* child) {
  if (!XMLString::equals(child->getTagName(), u"XMI.extension")) return false;
  const DomElement* reference = getFirstChildElement(child);
  if (reference == nullptr || !XMLString::equals(reference->getTagName(), u"XMI.reference")) return false;
  setExtensionID(transcodeDOMString(xmi::attributeValue(*reference, u"xmi.idref")).c_str());
  return true;
}

// ---- attribute list ---------------------------------------------------------------------------

void readStringAttribute(const DomElement* element, const Role& role, Text& value) {
  // An empty attribute counts as absent and keeps the old value, whereas readStringElement assigns
  // whatever text its element has.
  if (const XMLCh* text = presentAttribute(element, role.xmlAttribute)) value.assign(transcodeDOMString(text));
}

void readBooleanAttribute(const DomElement* element, const Role& role, bool& value) {
  // A text other than "true" sets false; only a missing or empty attribute keeps the old value.
  if (const XMLCh* text = presentAttribute(element, role.xmlAttribute)) value = XMLString::equals(text, u"true");
}

void readEnumerationAttribute(const DomElement* element, const Role& role, std::int32_t& value,
                              const EnumLiterals& literals) {
  readLiteral(presentAttribute(element, role.xmlAttribute), value, literals);
}

void readIntegerAttribute(const DomElement* element, const Role& role, std::int32_t& value) {
  if (const XMLCh* text = presentAttribute(element, role.xmlAttribute)) {
    value = xmi::parseDecimal(transcodeDOMString(text), true);
  }
}

void readReferenceAttribute(const DomElement* element, const Role& role, Text& reference) {
  const XMLCh* value = presentAttribute(element, role.xmlAttribute);
  std::size_t position = 0;
  std::string first;
  if (value != nullptr && nextIdReference(value, position, first)) reference.assign(first);
}

bool hasAttribute(const DomElement* element, const Role& role) {
  return presentAttribute(element, role.xmlAttribute) != nullptr;
}

// nextIdReference moves position past the id it returns, and the loop ends when no id is left.
void readReferencesAttribute(const DomElement* element, const Role& role, ReferenceCollection& references) {
  const XMLCh* value = presentAttribute(element, role.xmlAttribute);
  std::size_t position = 0;
  std::string id;
  while (value != nullptr && nextIdReference(value, position, id)) references.AddRefTo(id.c_str());
}

// ---- child elements ---------------------------------------------------------------------------

bool readStringElement(const DomElement* child, const Role& role, Text& value) {
  if (!role.names(child->getTagName())) return false;
  value.assign(getElementText(child));
  return true;
}

bool readBooleanElement(const DomElement* child, const Role& role, bool& value) {
  if (!role.names(child->getTagName())) return false;
  value = XMLString::equals(xmi::attributeValue(*child, u"xmi.value"), u"true");
  return true;
}

bool readEnumerationElement(const DomElement* child, const Role& role, std::int32_t& value,
                            const EnumLiterals& literals) {
  if (!role.names(child->getTagName())) return false;
  readLiteral(nonEmpty(xmi::attributeValue(*child, u"xmi.value")), value, literals);
  return true;
}

bool readIntegerElement(const DomElement* child, const Role& role, std::int32_t& value) {
  if (!role.names(child->getTagName())) return false;
  value = xmi::parseDecimal(getElementText(child), true);
  return true;
}

// The child is a wrapper named after the role, and its first child element is the object. An empty
// wrapper is still accepted but changes nothing.
bool readEmbeddedElement(const DomElement* child, const Role& role, RootObject& value, const char* path) {
  if (!role.names(child->getTagName())) return false;
  if (const DomElement* first = getFirstChildElement(child)) value.internalize(first, path);
  return true;
}

bool readOptionalElement(const DomElement* child, const Role& role, RootObject& value, bool& present,
                         const char* path) {
  if (!role.names(child->getTagName())) return false;
  if (const DomElement* first = getFirstChildElement(child)) {
    value.internalize(first, path);
    // The flag is raised here but not lowered, so the caller must start it at false.
    present = true;
  }
  return true;
}

bool hasChildNodes(const DomElement* child) { return child->getFirstChild() != nullptr; }

namespace {
template <typename Each>
void forEachChildElement(const DomElement* parent, Each each) {
  for (const DOMNode* node = parent->getFirstChild(); node; node = node->getNextSibling()) {
    if (node->getNodeType() == DOMNode::ELEMENT_NODE) each(static_cast<const DomElement*>(node));
  }
}
}  // namespace

bool readReferenceElement(const DomElement* child, const Role& role, Text& reference) {
  if (!role.names(child->getTagName())) return false;
  // With several children the last one's reference stays, as each assignment replaces the one
  // before.
  forEachChildElement(child, [&](const DomElement* e) { reference.assign(getElementReference(e)); });
  return true;
}

bool readReferencesElement(const DomElement* child, const Role& role, ReferenceCollection& references) {
  if (!role.names(child->getTagName())) return false;
  forEachChildElement(child, [&](const DomElement* e) { references.AddRefTo(getElementReference(e).c_str()); });
  return true;
}

bool readCompositionElement(const DomElement* child, const Role& role, ObjectCollection& members,
                            RootObject& owner, const char* path, PointBack pointBack) {
  if (!role.names(child->getTagName())) return false;
  forEachChildElement(child, [&](const DomElement* e) {
    // An element name for which createObject returns null is skipped, and its siblings are still
    // read.
    std::unique_ptr<RootObject> object(createObject(transcodeDOMString(e->getTagName()).c_str()));
    if (!object) return;
    // The table is set before internalize, so that compositions nested in this object can pass it
    // on to their own members.
    object->setRefTable(owner.getRefTable());
    object->internalize(e, path);
    if (!members.Add(object.get())) return;
    // Ownership passes to the collection only once Add has accepted the object; a refused one is
    // deleted by its unique_ptr. pointBack then works on a member already in place.
    RootObject& added = *object.release();
    if (pointBack != nullptr) pointBack(added, owner.getXid());
  });
  return true;
}

}  // namespace REPO_NAMESPACE
