/*
 * Writes repository objects as XMI elements in two styles. With a style above 0, writeElement
 * first has the attribute list put into the start tag what fits there; the string and reference
 * functions return 1 for a feature they leave out, and the matching content functions write it as
 * a child element. With other styles the start tag holds only the ids, and the features go into
 * the content. Objects and references that belong to another document come out as links in the
 * form that SimpleXLink::set reads. Nesting that is too deep fails the whole output.
 */
#include "repository/ref_table.hpp"
#include "repository/xmi_features.hpp"

#include <xmi/xml_input.hpp>
#include <xmi/xml_text.hpp>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace REPO_NAMESPACE {
namespace {
bool isEmpty(const char* text) { return text == nullptr || *text == '\0'; }

// Whether an element at this indentation of a section's content (the XMI element and the
// section above it) would nest deeper than a reader accepts; the output then fails.
bool nestsTooDeep(XmiOutput& out, int indent) {
  // An element at indent 0 already stands at level 3, so the deepest indent allowed is
  // xmi::maxElementNesting - 3.
  if (indent + 3 <= xmi::maxElementNesting) return false;
  out.fail();
  return true;
}

// The indentation of a start tag, which fails the output when the element nests too deep.
void indentStartTag(XmiOutput& out, int indent) {
  nestsTooDeep(out, indent);
  out.indent(indent);
}

void attributeStart(XmiOutput& out, const Role& role) { out << role.attribute << " = '"; }

// The rest of an element that stands for an object of another document, after "<name ".
void writeLink(XmiOutput& out, const char* href) {
  out << "xml:link = 'simple' href = '";
  out.escaped(href, '\'');
  out << "'/>";
  out.endLine();
}

// The xpointer of a link: the target's uuid when it has one (even an empty one), else its id.
void appendXPointer(std::string& href, const char* uuid, const char* id) {
  // A uuid gives ".//[@xmi.uuid=U1]" and an id just "A7", two of the forms parseXpointer takes
  // apart. With a uuid the id is not looked at and may be null.
  if (uuid != nullptr) {
    href += ".//[@xmi.uuid=";
    href += uuid;
    href += ']';
  } else {
    href += id;
  }
}
}  // namespace

void openRole(XmiOutput& out, const char* element, int indent) {
  indentStartTag(out, indent);
  out << '<' << element << '>';
  out.endLine();
}

void closeRole(XmiOutput& out, const char* element, int indent) {
  out.indent(indent);
  out << "</" << element << '>';
  out.endLine();
}

namespace {

// ---- locality of references ------------------------------------------------------------------

// In the short style the attribute list and the content both ask whether a reference may stand
// in the start tag, each answer an index lookup. The answers are kept while their object is
// written; the frame of an object ends with its element, and its children keep frames of their own.
class LocalityMemo {
 public:
  // Remembers how many answers there were on entry and cuts back to that number on destruction, so
  // frames must end in reverse order. Without the cut, a later object at the same address could
  // get an old answer.
  class Frame {
   public:
    explicit Frame(LocalityMemo& memo) : memo_(memo), start_(memo.answers_.size()) {}
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    ~Frame() { memo_.answers_.resize(start_); }

   private:
    LocalityMemo& memo_;
    std::size_t start_;
  };

  template <typename Decide>
  bool answer(const void* feature, Decide decide) {
    for (auto known = answers_.rbegin(); known != answers_.rend(); ++known) {
      if (known->first == feature) return known->second;
    }
    const bool local = decide();
    answers_.emplace_back(feature, local);
    return local;
  }

 private:
  std::vector<std::pair<const void*, bool>> answers_;
};

LocalityMemo& localityMemo() {
  thread_local LocalityMemo memo;
  return memo;
}

// The reader splits an id list at blanks, so an id with a blank stands in an element of its own.
bool fitsStartTag(const char* reference) {
  return isLocalReference(reference) && std::strchr(stripIdPrefix(reference), ' ') == nullptr;
}

bool isLocal(const Text& reference) {
  // The key is the address of the Text, not its content, so a reference must not change while its
  // object is being written.
  return localityMemo().answer(&reference, [&] { return fitsStartTag(reference.get()); });
}

bool allLocal(const ReferenceCollection& references) {
  return localityMemo().answer(&references, [&] {
    // Items count from 1. A single one that does not fit decides for the whole collection, which
    // is not split between start tag and content.
    for (std::int32_t i = 1; i <= references.Count(); ++i) {
      if (!fitsStartTag(references.ItemRef(i))) return false;
    }
    return true;
  });
}

}  // namespace

// ---- the element of one object ----------------------------------------------------------------

void REPO_ROOT_CLASS::writeElement(XmiOutput& out, const ElementName& name, int indent, std::int32_t style,
                                   RefTablePtr* ownerTable) {
  // Below the nesting limit nothing more is written: the export has failed.
  if (!out.good() || nestsTooDeep(out, indent)) return;
  const char* element = name.forStyle(style);
  // The frame opens before the attribute list and lasts to the end of the content, so both get the
  // same answers and no reference is written twice or dropped between them.
  const LocalityMemo::Frame answers(localityMemo());
  writeBanner(out, indent, className_, REPO_GET_QUALIFIED_NAME());
  out.indent(indent);
  out << '<' << element << ' ';

  // A cleared link has no href and falls through to be written as an ordinary object; a resolved
  // one still has its href and is written as a link.
  if (link_.getState() != linkUnset && link_.getHref() != nullptr) {
    writeLink(out, link_.getHref());
    return;
  }
  const char* id = getXid();
  // An object whose table differs from its owner's is written as a link, provided a document name
  // is found for its id.
  if (!isEmpty(id) && ownerTable != nullptr && ownerTable != table_) {
    const char* document = findRefTableName(id, false);
    if (!isEmpty(document)) {
      std::string href = relativePath(ownerTable->getFolder(), table_ ? table_->getFolder() : nullptr);
      // With "sub/" as the relative path, "shapes" as the document and no uuid, an object A7 gets
      // the href "sub/shapes.xml|A7", which set later splits at the bar.
      href += document;
      href += ".xml|";
      appendXPointer(href, getUuid(), id);
      writeLink(out, href.c_str());
      return;
    }
  }
  if (!isEmpty(id)) {
    out << "xmi.id = '";
    out.escaped(id, '\'');
    out << "' ";
  }
  if (!isEmpty(getUuid())) {
    out << "xmi.uuid = '";
    out.escaped(getUuid(), '\'');
    out << "' ";
  }
  if (style > 0) {
    VisitedClasses attributes;
    VisitedClasses references;
    std::int32_t pending = externalizeAttListAttributes(out, attributes, indent + 1) +
                           externalizeAttListAssociations(out, references, indent + 1);
    // The compositions are counted only when nothing else is pending, since one remaining piece is
    // enough to need an end tag.
    if (pending == 0) {
      VisitedClasses counted;
      pending = (isEmpty(getExtensionID()) ? 0 : 1) + countCompositions(counted);
    }
    if (pending == 0) {
      out << "/>";
      out.endLine();
      return;
    }
  }
  out << '>';
  out.endLine();
  {
    VisitedClasses visited;
    externalizeAttributes(out, visited, indent + 1, style);
  }
  // XMI.reference is the deepest element here, two levels below this one, so its indent is the one
  // tested.
  if (!isEmpty(getExtensionID()) && !nestsTooDeep(out, indent + 2)) {
    out << "<XMI.extension xmi.extender = 'Corvan.Kez.1' xmi.extenderID = 'corvan'>";
    out.endLine();
    out << "<XMI.reference xmi.idref = '";
    out.escaped(getExtensionID(), '\'');
    out << "'/>";
    out.endLine();
    out << "</XMI.extension>";
    out.endLine();
  }
  {
    VisitedClasses visited;
    externalizeAssociations(out, visited, indent + 1, style);
  }
  {
    VisitedClasses visited;
    externalizeCompositions(out, visited, indent + 1, style);
  }
  out.indent(indent);
  out << "</" << element << '>';
  out.endLine();
}

void REPO_ROOT_CLASS::externalizeReferenceTo(XmiOutput& out, int indent, const char* reference,
                                              const char* targetElement, RefTablePtr* table) const {
  writeReference(out, indent, reference, targetElement, table);
}

// `table` is the referencing object's own table.
void writeReference(XmiOutput& out, int indent, const char* reference, const char* targetElement,
                    RefTablePtr* table) {
  if (isEmpty(reference) || table == nullptr) {
    out.indent(indent);
    out << "<!-- No ref to: " << targetElement << " -->";
    out.endLine();
    return;
  }
  // Without either prefix the reference is used whole as the id, so "anid=A7" and "A7" look up the
  // same object.
  const bool byId = std::strncmp(reference, "anid=", 5) == 0;
  const bool byUuid = std::strncmp(reference, "uuid=", 5) == 0;
  const char* id = byId || byUuid ? reference + 5 : reference;
  // findByUUID takes no table, so its target may belong to another one; that is why the target's
  // table is compared below.
  const RootObject* target = byUuid ? findByUUID(id) : table->index().find(id);

  if (target != nullptr && target->getRefTable() == table) {
    indentStartTag(out, indent);
    out << '<' << targetElement << (byUuid ? " xmi.uuid = '" : " xmi.idref = '");
    out.escaped(id, '\'');
    out << "'/>";
    if (const char* qualifiedName = target->REPO_GET_QUALIFIED_NAME()) {
      out << "  <!-- ";
      out.commentSafe(qualifiedName);
      out << " -->";
    }
    out.endLine();
    return;
  }
  const char* document = findRefTableName(id, false);
  if (!isEmpty(document)) {
    std::string href;
    // A document whose table is found is addressed by relative path, and its target's uuid is
    // preferred. Otherwise the bare name is used: "shapes" and "A7" give "shapes.xml|A7".
    if (RefTablePtr* other = findRefTableByName(document)) {
      href = relativePath(table->getFolder(), other->getFolder()) + document + ".xml|";
      const RootObject* linked = other->index().find(id);
      if (linked == nullptr) {
        // The id may be missing from the index of the table that the document name led to, so the
        // table named by the call with true is tried next.
        if (RefTablePtr* holder = findRefTableByName(findRefTableName(id, true))) linked = holder->index().find(id);
      }
      // Without a target found the id still names it, so the link is not lost.
      appendXPointer(href, linked != nullptr ? linked->getUuid() : nullptr, id);
    } else {
      href = std::string(document) + ".xml|" + id;
    }
    indentStartTag(out, indent);
    out << '<' << targetElement << ' ';
    writeLink(out, href.c_str());
    return;
  }
  // A target found by uuid in another document is linked there by its uuid.
  if (byUuid && target != nullptr) {
    if (RefTablePtr* holder = findRefTableByUUID(id)) {
      // An override for the target's id takes precedence over the table's own name; with neither
      // name the reference goes on to the cases below.
      const char* overridden = target->getXid() ? holder->overrideFor(target->getXid()) : nullptr;
      const char* holderName = overridden ? overridden : holder->getName();
      if (!isEmpty(holderName)) {
        std::string href = relativePath(table->getFolder(), holder->getFolder()) + holderName + ".xml|";
        appendXPointer(href, id, nullptr);
        indentStartTag(out, indent);
        out << '<' << targetElement << ' ';
        writeLink(out, href.c_str());
        return;
      }
    }
  }
  // A link read from another document names its target itself: it is written back as read.
  if (std::strncmp(reference, "href=", 5) == 0) {
    indentStartTag(out, indent);
    out << '<' << targetElement << ' ';
    writeLink(out, reference + 5);
    return;
  }
  // The last resort is a comment, which shows the reference in the output without writing an
  // element for it.
  out.indent(indent);
  out << "<!-- Unavailable " << targetElement << ": ";
  out.commentSafe(reference);
  out << " -->";
  out.endLine();
}

// ---- attribute list ---------------------------------------------------------------------------

void beginAttributeLine(XmiOutput& out, int indent) {
  out.endLine();
  out.indent(indent);
}

std::int32_t attListString(XmiOutput& out, const Role& role, const Text& value) {
  // The value is left to contentString, which applies the same test. The two must stay alike, or a
  // value is written twice or not at all.
  if (!xmi::fitsAttributeValue(value.get())) return 1;
  attributeStart(out, role);
  out.escaped(value.get(), '\'');
  out << "' ";
  return 0;
}

// Booleans, enumerations and integers go into the start tag without a test, so there is no count
// to return, and their content functions do nothing in the short style.
void attListBoolean(XmiOutput& out, const Role& role, bool value) {
  attributeStart(out, role);
  out << (value ? "true" : "false") << "' ";
}

void attListEnumeration(XmiOutput& out, const Role& role, std::int32_t value, const EnumLiterals& literals) {
  attributeStart(out, role);
  out << literals.literal(value) << "' ";
}

void attListInteger(XmiOutput& out, const Role& role, std::int32_t value) {
  attributeStart(out, role);
  out << value << "' ";
}

namespace {
void openReferenceLine(XmiOutput& out, int indent, bool& lineOpen) {
  // The flag belongs to the caller and outlasts this call, so the line break comes only before the
  // first reference that is written.
  if (lineOpen) return;
  beginAttributeLine(out, indent);
  lineOpen = true;
}
}  // namespace

std::int32_t attListReference(XmiOutput& out, const Role& role, const Text& reference, int indent, bool& lineOpen) {
  // Null is nothing to write, so it adds 0, and contentReference skips it as well. The 1 below
  // means that the content must carry the reference.
  if (reference.isNull()) return 0;
  if (!isLocal(reference)) return 1;
  openReferenceLine(out, indent, lineOpen);
  attributeStart(out, role);
  out.escaped(stripIdPrefix(reference.get()), '\'');
  out << "' ";
  return 0;
}


std::int32_t attListReferences(XmiOutput& out, const Role& role, const ReferenceCollection& references,
                               int indent, bool& lineOpen) {
  if (references.Count() == 0) return 0;
  if (!allLocal(references)) return 1;
  openReferenceLine(out, indent, lineOpen);
  attributeStart(out, role);
  for (std::int32_t i = 1; i <= references.Count(); ++i) {
    // Ids 1 to 19 share the first line and each further full line holds 20. An XML parser turns a
    // line break in an attribute value into a blank, so the list still splits there.
    if (i > 1) out << (i % 20 == 0 ? '\n' : ' ');
    out.escaped(stripIdPrefix(references.ItemRef(i)), '\'');
  }
  out << "' ";
  return 0;
}

// ---- content ----------------------------------------------------------------------------------

void contentString(XmiOutput& out, const Role& role, const Text& value, int indent, std::int32_t style) {
  if (style > 0 && xmi::fitsAttributeValue(value.get())) return;
  const char* element = role.element(style);
  indentStartTag(out, indent);
  out << '<' << element << '>';
  out.escaped(value.get(), 0);
  out << "</" << element << '>';
  out.endLine();
}

void contentBoolean(XmiOutput& out, const Role& role, bool value, int indent, std::int32_t style) {
  if (style > 0) return;
  indentStartTag(out, indent);
  out << '<' << role.longElement << " xmi.value = \"" << (value ? "true" : "false") << "\"/>";
  out.endLine();
}

void contentEnumeration(XmiOutput& out, const Role& role, std::int32_t value, const EnumLiterals& literals,
                        int indent, std::int32_t style) {
  if (style > 0) return;
  indentStartTag(out, indent);
  out << '<' << role.longElement;
  // A value with no literal gives an element without xmi.value, for which readEnumerationElement
  // leaves its target as it is.
  if (const char* literal = literals.literal(value)) out << " xmi.value = \"" << literal << '"';
  out << "/>";
  out.endLine();
}

void contentInteger(XmiOutput& out, const Role& role, std::int32_t value, int indent, std::int32_t style) {
  if (style > 0) return;
  indentStartTag(out, indent);
  out << '<' << role.longElement << '>' << value << "</" << role.longElement << '>';
  out.endLine();
}

void contentEmbedded(XmiOutput& out, const Role& role, RootObject& value, int indent, std::int32_t style) {
  const char* element = role.element(style);
  openRole(out, element, indent);
  // The null owner table keeps writeElement from turning the embedded object into a link because
  // of its table.
  value.externalize(out, indent + 1, style, nullptr);
  closeRole(out, element, indent);
}

void contentReference(XmiOutput& out, const RootObject& self, const Role& role, const Text& reference,
                      const ElementName& target, int indent, std::int32_t style) {
  // In the short style the answer remembered from attListReference is used again, so only what it
  // left out is written here.
  if (reference.isNull() || (style > 0 && isLocal(reference))) return;
  const char* element = role.element(style);
  openRole(out, element, indent);
  writeReference(out, indent + 1, reference.get(), target.forStyle(style), self.getRefTable());
  closeRole(out, element, indent);
}

void contentReferences(XmiOutput& out, const RootObject& self, const Role& role,
                       const ReferenceCollection& references, const ElementName& target, int indent,
                       std::int32_t style) {
  if (references.Count() == 0 || (style > 0 && allLocal(references))) return;
  const char* element = role.element(style);
  openRole(out, element, indent);
  for (std::int32_t i = 1; i <= references.Count(); ++i) {
    writeReference(out, indent + 1, references.ItemRef(i), target.forStyle(style), self.getRefTable());
  }
  closeRole(out, element, indent);
}

void contentComposition(XmiOutput& out, const RootObject& self, const Role& role, ObjectCollection& members,
                        int indent, std::int32_t style) {
  if (members.Count() == 0) return;
  const char* element = role.element(style);
  openRole(out, element, indent);
  // Members count from 1, and a null Item is skipped. Each member gets this object's table as its
  // owner table, the one writeElement compares with the member's own.
  for (std::int32_t i = 1; i <= members.Count(); ++i) {
    // A link given up is written back as the link it was read as.
    if (RootObject* member = members.Item(i)) member->externalize(out, indent + 1, style, self.getRefTable());
  }
  closeRole(out, element, indent);
}

}  // namespace REPO_NAMESPACE
