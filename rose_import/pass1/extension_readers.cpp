// The diagram extension readers: the XMI.extensions block into extension elements under the
// extension namespace, each with its diagrams and their presentations. Texts and ids are
// copied as they stand; nothing is compared with the model here.
#include "rose_import/pass1/element_readers.hpp"
#include "rose_import/pass1/readers.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/utilities.hpp"

#include <platform/com/variant.hpp>
#include <xmi/uml_tags.hpp>

namespace palmund::pass1 {

using namespace xmi::uml_tags;

namespace {

// Reads a geometry or graphic-marker element into a new object of its class, attached to the
// presentation by the setter.
template <class Interface, const com::CLSID& clsid, const char16_t* bodyTag,
          lissow::HRESULT (lissow::IUMLPresentation::*attach)(Interface*)>
void BodyPass1(const Procedure& procedure, vendle::IXMLDOMElement& element, com::IUnknown& owner) {
  // An element that gives no child list adds nothing: no object is made and the presentation gets
  // no geometry or style from it.
  com::ComPtr<vendle::IXMLDOMNodeList> children = ChildrenOf(procedure, element);
  if (!children) return;
  Guarded(procedure, [&] {
    // The object is filled before it is attached, all in one guarded step, so a failure on the way
    // does not leave the presentation with a body that was half read.
    const com::ComPtr<Interface> body = NewObject<Interface>(clsid);
    Put(*body, &Interface::put_body, TrimString(GetString(children.Get(), bodyTag)));
    // The owner comes as plain IUnknown, the signature the containment rows take, so it is viewed
    // as a presentation before the setter is called through the member pointer.
    Check((View<lissow::IUMLPresentation>(owner).Get()->*attach)(body.Get()));
  });
}

void GeometryPass1(vendle::IXMLDOMElement& element, com::IUnknown& presentation) {
  BodyPass1<lissow::IUMLGeometry, lissow::CLSID_UMLGeometry, data_types::Geometry_body,
            &lissow::IUMLPresentation::SetGeometry>(Pass1Procedure(u"GeometryPass1"), element, presentation);
}

// A graphic marker goes in through SetStyle, so the style child and the geometry child fill
// separate places of the presentation.
void GraphicMarkerPass1(vendle::IXMLDOMElement& element, com::IUnknown& presentation) {
  BodyPass1<lissow::IUMLGraphicMarker, lissow::CLSID_UMLGraphicMarker, data_types::GraphicMarker_body,
            &lissow::IUMLPresentation::SetStyle>(Pass1Procedure(u"GraphicMarkerPass1"), element, presentation);
}

// Each table has a single row: geometry lists only Geometry and style only GraphicMarker. Another
// body kind needs a row here and a reader of the same signature.
constexpr ContainmentRow kGeometry[] = {{data_types::Geometry, GeometryPass1}};
constexpr ContainmentRow kStyle[] = {{data_types::GraphicMarker, GraphicMarkerPass1}};
const ContainmentReader ProcessGeometry{u"ProcessGeometry", u"geometry", kGeometry};
const ContainmentReader ProcessStyle{u"ProcessStyle", u"style", kStyle};

// Builds one presentation and hangs it on the diagram before its children are read, so a failure
// in model, geometry or style leaves the presentation in place with what was read so far.
void ProcessPresentationDetail(vendle::IXMLDOMElement& element, sarnec::_YelDiagram& diagram) {
  constexpr Procedure procedure = Pass1Procedure(u"ProcessPresentationDetail");
  com::ComPtr<lissow::IUMLPresentation> presentation;
  Guarded(procedure, [&] {
    presentation = NewObject<lissow::IUMLPresentation>(lissow::CLSID_UMLPresentation);
    Put(*presentation, &lissow::IUMLPresentation::put_xid, dom::Attribute(element, u"xmi.id"));
    // Tests the id the object really holds, not the attribute text; an element without an xmi.id
    // ends up with a made id instead of none.
    if (Get(*presentation, &lissow::IUMLPresentation::get_xid).empty()) {
      Put(*presentation, &lissow::IUMLPresentation::put_xid, NewId());
    }
  });
  // Only a missing object stops here. A failure in the id steps comes after the pointer was set,
  // so such a presentation is still added.
  if (!presentation) return;
  Guarded(procedure, [&] {
    // AddPresentation takes the address of an interface pointer, so a plain local one is lent to
    // it, while the ComPtr keeps its own reference for the child loop below.
    lissow::IUMLPresentation* added = presentation.Get();
    Check(diagram.AddPresentation(&added));
  });
  com::ComPtr<vendle::IXMLDOMNodeList> children = ChildrenOf(procedure, element);
  if (!children) return;
  // Children are told apart by tag, so their sequence does not matter; a tag outside these three
  // is passed over without a report.
  ForEachElement(procedure, *children, [&](vendle::IXMLDOMElement& child) {
    const std::u16string tag = dom::TagName(child);
    if (tag == auxiliary_elements::Presentation_model) {
      ReadReferences(ProcessPresentationAssn, child, *presentation);
    } else if (tag == auxiliary_elements::Presentation_geometry) {
      ReadContainment(ProcessGeometry, child, *presentation);
    } else if (tag == auxiliary_elements::Presentation_style) {
      ReadContainment(ProcessStyle, child, *presentation);
    }
    return true;
  });
}

void ProcessPresentation(vendle::IXMLDOMElement& element, sarnec::_YelDiagram& diagram) {
  constexpr Procedure procedure = Pass1Procedure(u"ProcessPresentation");
  com::ComPtr<vendle::IXMLDOMNodeList> children = ChildrenOf(procedure, element);
  if (!children) return;
  ForEachElement(procedure, *children, [&](vendle::IXMLDOMElement& child) {
    if (dom::TagName(child) == auxiliary_elements::Presentation) ProcessPresentationDetail(child, diagram);
    return true;
  });
}

// Answers whether the element is a diagram at all, which is what the caller needs to decide on
// adding the object. It stays true when the child list is absent.
bool ProcessYelDiagram(vendle::IXMLDOMElement& element, sarnec::_YelDiagram& diagram) {
  constexpr Procedure procedure = Pass1Procedure(u"ProcessYelDiagram");
  bool isDiagram = false;
  Guarded(procedure, [&] { isDiagram = dom::TagName(element) == diagram_extension::YelDiagram; });
  if (!isDiagram) return false;
  // The id has a guard of its own, so a failure to store it does not cost the diagram its name,
  // style or presentations.
  Guarded(procedure, [&] { Put(diagram, &sarnec::_YelDiagram::put_extId, dom::Attribute(element, u"xmi.id")); });
  com::ComPtr<vendle::IXMLDOMNodeList> children = ChildrenOf(procedure, element);
  if (!children) return true;
  ForEachElement(procedure, *children, [&](vendle::IXMLDOMElement& child) {
    const std::u16string tag = dom::TagName(child);
    if (tag == diagram_extension::yelDiagramName) {
      // Only the name passes through BoundedName; tool name and style are just trimmed. A repeated
      // tag stores its text again, while presentations add up.
      Put(diagram, &sarnec::_YelDiagram::put_diagramName, BoundedName(TrimString(dom::Text(child)), [] { return u"a diagram"; }));
    } else if (tag == diagram_extension::yelToolName) {
      Put(diagram, &sarnec::_YelDiagram::put_toolName, TrimString(dom::Text(child)));
    } else if (tag == diagram_extension::yelDiagramStyle) {
      Put(diagram, &sarnec::_YelDiagram::put_style, TrimString(dom::Text(child)));
    } else if (tag == diagram_extension::yelDiagramPresentation) {
      ProcessPresentation(child, diagram);
    }
    return true;
  });
  return true;
}

// Answers whether the tag is known here; on false, YelElementPass1 reports the child as unhandled.
// A tag that could not be read stays empty, matches neither case and counts as unknown.
bool ProcessYelModelElementSymbols(vendle::IXMLDOMElement& child, sarnec::_YelModelElement& element) {
  constexpr Procedure procedure = Pass1Procedure(u"ProcessYelModelElementSymbols");
  std::u16string tag;
  Guarded(procedure, [&] { tag = dom::TagName(child); });
  if (tag == diagram_extension::documentation) {
    // Documentation keeps its white space, unlike the trimmed texts of a diagram.
    Guarded(procedure, [&] { Put(element, &sarnec::_YelModelElement::put_documentation, dom::Text(child)); });
    return true;
  }
  if (tag != diagram_extension::yelOwnedDiagram) return false;
  com::ComPtr<vendle::IXMLDOMNodeList> diagrams = ChildrenOf(procedure, child);
  if (!diagrams) return true;
  ForEachElement(procedure, *diagrams, [&](vendle::IXMLDOMElement& diagramElement) {
    // An object is made for each child before its tag is tested; for a child that is no diagram it
    // is not attached, and its reference is dropped at the end of the turn.
    const com::ComPtr<sarnec::_YelDiagram> diagram = NewObject<sarnec::_YelDiagram>(com::CLSID_YelDiagram);
    if (ProcessYelDiagram(diagramElement, *diagram)) {
      sarnec::_YelDiagram* added = diagram.Get();
      Check(element.AddOwnedDiagram(&added));
    }
    return true;
  });
  return true;
}

// YelModelElementPass1 and YelPackagePass1.
template <class Interface>
void YelElementPass1(const Procedure& procedure, std::u16string_view kind, const com::CLSID& clsid,
                     vendle::IXMLDOMElement& element, sarnec::_YelNamespace& space) {
  // The children are fetched first, so an element without a child list puts no object in the
  // namespace and writes no trace line.
  com::ComPtr<vendle::IXMLDOMNodeList> children = ChildrenOf(procedure, element);
  if (!children) return;
  std::u16string id;
  Guarded(procedure, [&] { id = dom::Attribute(element, u"xmi.id"); });
  com::ComPtr<sarnec::_YelModelElement> extension;
  Guarded(procedure, [&] {
    // A package is created as _YelPackage but handled from here on as _YelModelElement, the
    // interface used for id, documentation and diagrams. A class that does not answer it leaves
    // the pointer null, and the element is given up after the trace line.
    extension = NewObject<Interface>(clsid).template As<sarnec::_YelModelElement>();
    if (!extension) throw com::AutomationError(com::E_NOINTERFACE);
    Put(*extension, &sarnec::_YelModelElement::put_extId, id);
  });
  Trace(u"Pass 1 Processing " + std::u16string(kind) + u": " + id);
  if (!extension) return;
  Guarded(procedure, [&] {
    // A second element under a held id would be refused and its diagrams lost: said so.
    com::Variant key(id);
    com::ComPtr<sarnec::_YelModelElement> held;
    Check(space.GetOwnedElement(&key, held.Out()));
    if (held) {
      Errors().ReportError(kInformationLost, kImportTitle,
                           u"The extension element " + id + u" is not imported: its id is already held.");
      // This leaves only the guarded step. The children are still read into the unattached object,
      // so unknown tags among them are still reported, and the object goes away when the function
      // ends.
      return;
    }
    sarnec::_YelModelElement* added = extension.Get();
    Check(space.AddOwnedElement(&added));
  });
  ForEachElement(procedure, *children, [&](vendle::IXMLDOMElement& child) {
    if (!ProcessYelModelElementSymbols(child, *extension)) {
      Errors().ReportError(kElementUnhandled, kImportTitle, std::u16string(kind), dom::TagName(child));
    }
    return true;
  });
}

}  // namespace

void XMI_Extensions(vendle::IXMLDOMElement& element) {
  constexpr Procedure procedure = Pass1Procedure(u"XMI_Extensions");
  com::ComPtr<vendle::IXMLDOMNodeList> children = ChildrenOf(procedure, element);
  // Null when SetUpFirstPass could not make the namespace; the whole block is then skipped. The
  // pointer is borrowed: the state holds the reference during the walk.
  sarnec::_YelNamespace* space = State().yelNamespace.Get();
  if (!children || space == nullptr) return;
  ForEachElement(procedure, *children, [&](vendle::IXMLDOMElement& child) {
    const std::u16string tag = dom::TagName(child);
    if (tag == diagram_extension::YelModelElement) {
      YelElementPass1<sarnec::_YelModelElement>(Pass1Procedure(u"YelModelElementPass1"),
                                                diagram_extension::YelModelElement,
                                                com::CLSID_YelModelElement, child, *space);
    } else if (tag == diagram_extension::YelPackage) {
      YelElementPass1<sarnec::_YelPackage>(Pass1Procedure(u"YelPackagePass1"), diagram_extension::YelPackage,
                                           com::CLSID_YelPackage, child, *space);
    }
    return true;
  });
}

}  // namespace palmund::pass1
