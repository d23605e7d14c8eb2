/*
 * Reads one XMI document into the run's ImportState in a single walk over the root's children.
 * LoadSymbols first makes the empty namespaces and the model and collects the document's ids, then
 * hands header, content and extension blocks to their readers in document order. The header
 * readers answer with a signed code: a negative one ends the walk and becomes the result. The
 * content reader answers whether a model was read. Results are preset before guarded steps, so a
 * step that fails leaves a defined value behind.
 */
#include "rose_import/pass1/load_symbols.hpp"

#include "rose_common/results/results.hpp"
#include "rose_import/pass1/element_readers.hpp"
#include "rose_import/pass1/readers.hpp"
#include "rose_import/pass1/steps.hpp"
#include "rose_import/support/dom.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/utilities.hpp"

#include <platform/com/activation.hpp>
#include <platform/win/text.hpp>
#include <xmi/uml_tags.hpp>

#include <algorithm>
#include <array>
#include <functional>
#include <unordered_set>
#include <vector>

namespace palmund::pass1 {

using namespace rose_common::results;

using namespace xmi::uml_tags;

namespace {

// The only element tags accepted under XMI.documentation; any other makes XMI_Documentation refuse
// the header. Apart from the exporter, their presence is traced but their content is not read.
constexpr std::array<std::u16string_view, 8> kDocumentationTags = {
    frame::XMI_owner,    frame::XMI_contact,         frame::XMI_longDescription, frame::XMI_shortDescription,
    frame::XMI_exporter, frame::XMI_exporterVersion, frame::XMI_exporterID,      frame::XMI_notice,
};

void SetUpFirstPass(ImportState& state, const std::vector<std::u16string>& extenderIds) {
  // Each object is made under a guard of its own, so one class that cannot be created does not
  // keep the others from being tried. Later readers test the two namespaces for null.
  Guarded(Pass1Procedure(u"LoadSymbols"),
          [&] { state.umlNamespace = NewObject<lissow::IUMLNamespace>(lissow::CLSID_UMLNamespace); });
  Guarded(Pass1Procedure(u"LoadSymbols"),
          [&] { state.umlModel = NewObject<lissow::IUMLModel>(lissow::CLSID_UMLModel); });
  Guarded(Pass1Procedure(u"LoadSymbols"),
          [&] { state.yelNamespace = NewObject<sarnec::_YelNamespace>(com::CLSID_YelNamespace); });
  state.openDelim = u"{";
  state.closeDelim = u"}";
  // The counter and the id collections start afresh, so that nothing from an earlier run on the
  // same state affects the ids made in this one.
  state.idCounter = 1;
  state.extenders = extenderIds;
  state.refusedPseudostateKinds.clear();
  state.heldIds.clear();
  state.documentIds.clear();
}

// Every xmi.id of the document: the ids the first pass makes (extension points, presentations
// without an id) pass them over, so that no look-up by id finds a made element for a read one.
void CollectDocumentIds(vendle::IXMLDOMElement& root, std::unordered_set<std::u16string>& ids) {
  // An explicit stack takes the place of recursion, so deep nesting does not use up the call
  // stack. It visits the last child first, which is harmless because the result is a set.
  std::vector<com::ComPtr<vendle::IXMLDOMElement>> pending{com::ComPtr<vendle::IXMLDOMElement>(&root)};
  while (!pending.empty()) {
    // The reference is moved out before the slot is popped; the pushes below may reuse or
    // reallocate that storage while the element is still needed.
    const com::ComPtr<vendle::IXMLDOMElement> element = std::move(pending.back());
    pending.pop_back();
    std::u16string id = dom::Attribute(*element, u"xmi.id");
    if (!id.empty()) ids.insert(std::move(id));
    const com::ComPtr<vendle::IXMLDOMNodeList> children = dom::ChildNodes(*element);
    if (!children) continue;
    const std::int32_t length = dom::Length(*children);
    for (std::int32_t position = 0; position < length; ++position)
      if (com::ComPtr<vendle::IXMLDOMElement> child = dom::AsElement(*dom::Item(*children, position)))
        pending.push_back(std::move(child));
  }
}

}  // namespace

std::int16_t LoadSymbols(ImportState& state, vendle::IXMLDOMDocument& document,
                         const std::vector<std::u16string>& extenderIds, std::u16string_view defaultCategory) {
  constexpr Procedure procedure = Pass1Procedure(u"LoadSymbols");
  com::ComPtr<vendle::IXMLDOMElement> root;
  Guarded(procedure, [&] { root = dom::DocumentElement(document); });
  // Runs before the root is tested, so even a document without a root element leaves a reset
  // state.
  SetUpFirstPass(state, extenderIds);
  // A document without a root, or a root without a child list, answers kImportDone rather than
  // kNoContentRead, which is set only once there are children to walk.
  if (!root) return kImportDone;
  // Must come before the walk: an id made for an early element has to avoid ids that stand further
  // down in the document.
  Guarded(procedure, [&] { CollectDocumentIds(*root, state.documentIds); });
  com::ComPtr<vendle::IXMLDOMNodeList> children = ChildrenOf(procedure, *root);
  if (!children) return kImportDone;
  std::int16_t result = kNoContentRead;
  bool contentRead = false;
  bool refused = false;
  ForEachChild(procedure, *children, [&](vendle::IXMLDOMNode& node) {
    com::ComPtr<vendle::IXMLDOMElement> element = dom::AsElement(node);
    if (!element) return true;
    const std::u16string tag = dom::TagName(*element);
    if (tag == frame::XMI_content) {
      contentRead = XMI_Content(state, *element, defaultCategory);
    } else if (tag == frame::XMI_extensions) {
      XMI_Extensions(*element);
    } else if (tag == frame::XMI_header) {
      const std::int16_t code = XMI_Header(*element);
      if (code < 0) {
        result = code;
        refused = true;
        // Stops the walk, so blocks after a refused header are not read. Objects from blocks
        // before it stay in the state.
        return false;
      }
    }
    return true;
  });
  // Frees both sets once the walk is over; code that makes ids after this point no longer has them
  // to compare with.
  state.heldIds.clear();
  state.documentIds.clear();
  // A refused header stands, also after a content block read before it.
  if (contentRead && !refused) result = kImportDone;
  return result;
}

// Each known child overwrites the result, but the loop stops at the first negative code, so a
// later good child cannot hide an earlier refusal. Children with other tags are skipped.
std::int16_t XMI_Header(vendle::IXMLDOMElement& header) {
  constexpr Procedure procedure = Pass1Procedure(u"XMI_Header");
  com::ComPtr<vendle::IXMLDOMNodeList> children = ChildrenOf(procedure, header);
  if (!children) return kHeaderUnreadable;
  std::int16_t result = kImportDone;
  ForEachChild(procedure, *children, [&](vendle::IXMLDOMNode& node) {
    com::ComPtr<vendle::IXMLDOMElement> element = dom::AsElement(node);
    if (!element) return true;
    const std::u16string tag = dom::TagName(*element);
    if (tag == frame::XMI_documentation) {
      result = XMI_Documentation(*element);
    } else if (tag == frame::XMI_metamodel) {
      result = XMI_Metamodel(*element);
    }
    return result >= 0;
  });
  return result;
}

std::int16_t XMI_Documentation(vendle::IXMLDOMElement& documentation) {
  constexpr Procedure procedure = Pass1Procedure(u"XMI_Documentation");
  com::ComPtr<vendle::IXMLDOMNodeList> children = ChildrenOf(procedure, documentation);
  if (!children) return kImportDone;
  std::int16_t result = kImportDone;
  ForEachChild(procedure, *children, [&](vendle::IXMLDOMNode& node) {
    // Text is taken before the element test because AsElement gives null for it. Nodes that are
    // neither text nor element, such as comments, are passed over.
    const std::int32_t type = dom::NodeType(node);
    if (type == vendle::NODE_TEXT) {
      const std::u16string text = TrimString(dom::Text(node));
      if (!text.empty()) Trace(u"XMI.Documentation: " + text);
      return true;
    }
    com::ComPtr<vendle::IXMLDOMElement> element = dom::AsElement(node);
    if (!element) return true;
    const std::u16string tag = dom::TagName(*element);
    if (std::find(kDocumentationTags.begin(), kDocumentationTags.end(), tag) == kDocumentationTags.end()) {
      result = kUnknownDocumentation;
      return false;
    }
    Trace(tag + u" present");
    if (tag == frame::XMI_exporter) XMI_Importer(*element);
    return true;
  });
  return result;
}

// Traces the text directly under the exporter element and stores nothing; text inside nested
// elements is not reached.
void XMI_Importer(vendle::IXMLDOMElement& exporter) {
  constexpr Procedure procedure = Pass1Procedure(u"XMI_Importer");
  com::ComPtr<vendle::IXMLDOMNodeList> children = ChildrenOf(procedure, exporter);
  if (!children) return;
  ForEachChild(procedure, *children, [&](vendle::IXMLDOMNode& node) {
    if (dom::NodeType(node) != vendle::NODE_TEXT) return true;
    const std::u16string text = TrimString(dom::Text(node));
    if (!text.empty()) Trace(u"Exporter information: " + text);
    return true;
  });
}

std::int16_t XMI_Metamodel(vendle::IXMLDOMElement& metamodel) {
  constexpr Procedure procedure = Pass1Procedure(u"XMI_Metamodel");
  std::u16string name;
  Guarded(procedure, [&] { name = dom::Attribute(metamodel, u"xmi.name"); });
  Trace(u"Metamodel Name: " + name);
  // Case does not matter, so "UML" and "uml" both pass, while a missing name is refused. The
  // version must be exactly "1.1": "1.10" or " 1.1" is refused. The name is checked first and so
  // decides the code when both are wrong.
  if (platform::win::LCase(name) != u"uml") return kNotUml;
  std::u16string version;
  Guarded(procedure, [&] { version = dom::Attribute(metamodel, u"xmi.version"); });
  Trace(u"Metamodel Version: " + version);
  if (platform::win::LCase(version) != u"1.1") return kNotUml11;
  std::u16string href;
  Guarded(procedure, [&] { href = dom::Attribute(metamodel, u"href"); });
  if (!href.empty()) Trace(u"Metamodel href: " + href);
  com::ComPtr<vendle::IXMLDOMNodeList> children = ChildrenOf(procedure, metamodel);
  if (children) {
    ForEachChild(procedure, *children, [&](vendle::IXMLDOMNode& node) {
      if (com::ComPtr<vendle::IXMLDOMElement> element = dom::AsElement(node)) {
        Trace(u"XMI.metamodel element present: " + dom::TagName(*element));
      }
      return true;
    });
  }
  return kImportDone;
}

bool XMI_Content(ImportState& state, vendle::IXMLDOMElement& content, std::u16string_view defaultCategory) {
  constexpr Procedure procedure = Pass1Procedure(u"XMI_Content");
  com::ComPtr<vendle::IXMLDOMNodeList> children = ChildrenOf(procedure, content);
  if (!children) return false;
  bool modelFound = false;
  bool otherFound = false;
  ForEachChild(procedure, *children, [&](vendle::IXMLDOMNode& node) {
    com::ComPtr<vendle::IXMLDOMElement> element = dom::AsElement(node);
    if (!element) return true;
    const std::u16string tag = dom::TagName(*element);
    if (modelFound) {
      // Only the first top model is read: what follows it is lost, and said so.
      Errors().ReportError(kInformationLost, kImportTitle,
                           u"The element " + tag + u" after the first top model is not imported.");
    } else if (tag == model_management::Model) {
      // Set before the model is built, so true means that a top model element was met; with no UML
      // namespace to build into, the answer is the same.
      modelFound = true;
      if (state.umlNamespace) Construct(ModelPass1, *element, *state.umlNamespace, defaultCategory);
    } else {
      otherFound = true;
    }
    return true;
  });
  // Only content with elements but no top model goes on. With just a package and a class inside,
  // modelFound is false and otherFound true: a dummy model is made and the content element itself
  // is read as that model's owned elements.
  if (modelFound || !otherFound) return modelFound;
  Guarded(procedure, [&] {
    MakeDummyModel();
    if (ReadContainment(OwnedElementComposition, content, *state.umlModel)) {
      modelFound = true;
    } else {
      Errors().ReportError(kPartialElementUnhandled, kImportTitle, dom::TagName(content));
    }
  });
  return modelFound;
}

std::u16string XMI_Reference(vendle::IXMLDOMElement& element) {
  constexpr Procedure procedure = Pass1Procedure(u"XMI_Reference");
  com::ComPtr<vendle::IXMLDOMNodeList> children = ChildrenOf(procedure, element);
  if (!children) return {};
  // The preset stands for a child list without a reference. The first reference ends the search,
  // and its xmi.idref is returned even when it is empty.
  std::u16string id = u"0";
  ForEachChild(procedure, *children, [&](vendle::IXMLDOMNode& node) {
    com::ComPtr<vendle::IXMLDOMElement> child = dom::AsElement(node);
    if (!child || dom::TagName(*child) != frame::XMI_reference) return true;
    id = dom::Attribute(*child, u"xmi.idref");
    return false;
  });
  return id;
}

}  // namespace palmund::pass1
