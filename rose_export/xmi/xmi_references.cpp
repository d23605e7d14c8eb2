// References, expressions and brace spans of the XMI writer.
#include "rose_export/support/guard.hpp"
#include "rose_export/support/output_files.hpp"
#include "rose_export/support/text_helpers.hpp"
#include "rose_export/support/uml_reads.hpp"
#include "rose_export/xmi/xmi_writer.hpp"

#include "rose_common/text/strip_spans.hpp"

#include <xmi/uml_tags.hpp>

#include <unordered_map>

namespace dovrett {
namespace {

using namespace xmi::uml_tags;

// One row of the table below: a tag prefix and the type names that take it. The views point at
// string literals and constants, so a row owns no text.
struct TagPrefix {
  std::u16string_view prefix;
  std::initializer_list<std::u16string_view> types;
};

// Built at the first call and only read afterwards. The keys are views into string literals, which
// live as long as the program; a key made from a temporary string would dangle here.
const std::unordered_map<std::u16string_view, std::u16string>& ReferenceTags() {
  static const std::unordered_map<std::u16string_view, std::u16string> tags = [] {
    const TagPrefix prefixes[] = {
        {core::kPrefix,
         {u"UMLAssociationClass", u"UMLAssociation", u"UMLAssociationEnd", u"UMLAttribute", u"UMLClass",
          u"UMLConstraint", u"UMLDataType", u"UMLDependency", u"UMLGeneralization", u"UMLInterface", u"UMLOperation",
          u"UMLMethod", u"UMLParameter"}},
        {auxiliary_elements::kPrefix, {u"UMLComponent", u"UMLBinding", u"UMLComment", u"UMLNode"}},
        {data_types::kPrefix, {u"UMLEnumeration"}},
        {extension_mechanisms::kPrefix, {u"UMLStereotype", u"UMLTaggedValue"}},
        {model_management::kPrefix, {u"UMLModel", u"UMLPackage", u"UMLSubsystem"}},
        {use_cases::kPrefix, {u"UMLActor", u"UMLUseCase"}},
        {collaborations::kPrefix,
         {u"UMLAssociationEndRole", u"UMLClassifierRole", u"UMLAssociationRole", u"UMLMessage"}},
        {common_behavior::kPrefix,
         {u"UMLAction", u"UMLCallAction", u"UMLUninterpretedAction", u"UMLSignal", u"UMLException", u"UMLReception"}},
        {state_machines::kPrefix,
         {u"UMLTransition", u"UMLStateVertex", u"UMLPseudoState", u"UMLState", u"UMLCompositeState", u"UMLSimpleState",
          u"UMLSubmachineState", u"UMLActivityState", u"UMLActionState", u"UMLObjectFlowState", u"UMLEvent",
          u"UMLSignalEvent", u"UMLCallEvent", u"UMLTimeEvent", u"UMLChangeEvent", u"UMLActivityModel",
          u"UMLStateMachine", u"UMLClassifierInState"}},
    };
    std::unordered_map<std::u16string_view, std::u16string> result;
    for (const TagPrefix& row : prefixes) {
      // Dropping the three letters "UML" leaves the element's own name, so "UMLClass" in the first
      // row becomes core::kPrefix followed by "Class". emplace keeps the first entry, so a type
      // listed twice would stay with its earlier prefix.
      for (std::u16string_view type : row.types)
        result.emplace(type, std::u16string(row.prefix) + std::u16string(type.substr(3)));
    }
    // Added by hand because its tag is not its own name behind a prefix: a partition is referred
    // to as a plain model element.
    result.emplace(u"UMLPartition", core::ModelElement);
    return result;
  }();
  return tags;
}

// Runs one read of a reference; a failure keeps the value it would have replaced.
template <class Read>
void Keep(std::u16string& value, Read&& read) {
  Guarded(kSkipFailures, [&] { value = read(); });
}

}  // namespace

// A type outside the table still gives a tag that shows its name: "UMLFoo" becomes
// "UNKNOWN.UML.TYPE.UMLFoo".
std::u16string ReferenceTag(std::u16string_view typeName) {
  const auto& tags = ReferenceTags();
  const auto found = tags.find(typeName);
  if (found == tags.end()) return u"UNKNOWN.UML.TYPE." + std::u16string(typeName);
  return found->second;
}

// Name, id and type are read under separate guards, so one failed read does not cost the others,
// and the line is written in any case with the starting values in the gaps.
void WriteReference(lissow::IUMLModelElement* target, std::int16_t indent) {
  std::u16string comment;
  std::u16string id;
  std::u16string type = u"EMPTYREFERENCE";
  Keep(comment, [&] { return XmlEscapeComment(NameOf(target)); });
  Keep(id, [&] { return XidOf(target); });
  Keep(type, [&] { return TypeUMLOf(target); });
  // Must follow the reads of both type and id, since it tests the one and replaces the name with
  // the other.
  if (type == u"UMLComment") comment = u"Comment @ " + id;
  // This call leaves the line open; the next one adds the comment with no indent and ends it.
  WriteXmlText(EmptyTag(ReferenceTag(type), u"xmi.idref = '" + id + u"'"), indent);
  WriteXmlLine(u" <!-- " + comment + u" -->", 0);
}

void WriteExpression(lissow::IUMLExpression* expression, std::u16string_view kind, std::int16_t indent) {
  std::u16string body;
  std::u16string language;
  if (expression != nullptr) {
    // Both texts are read before the start tag is written, so a failure here cannot leave the
    // element open. A null expression skips the reads and gives the same four lines with empty
    // texts.
    body = Read<&lissow::IUMLExpression::get_body>(expression);
    language = Read<&lissow::IUMLExpression::get_language>(expression);
  }
  // The closing ">" is part of the string, which then serves both tags: the kind "Boolean" gives
  // the prefix followed by "BooleanExpression>".
  const std::u16string element = data_types::kPrefix + std::u16string(kind) + u"Expression>";
  const auto inner = static_cast<std::int16_t>(indent + 2);
  WriteXmlLine(u" <" + element, indent);
  WriteTextElement(data_types::Expression_language, language, inner);
  WriteTextElement(data_types::Expression_body, body, inner);
  WriteXmlLine(u" </" + element, indent);
}

// Only the text is escaped; the element name must already be a valid tag name. Both tags share the
// text's line, so no line break or indent gets into the value.
void WriteTextElement(std::u16string_view element, std::u16string_view text, std::int16_t indent) {
  WriteXmlLine(StartTag(element) + XmlEscape(text) + EndTag(element), indent);
}

std::u16string StripBraces(std::u16string_view text) { return rose_common::text::StripSpans(text, u"{", u"}"); }

}  // namespace dovrett
