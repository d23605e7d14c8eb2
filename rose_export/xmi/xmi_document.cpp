/*
 * Writes an XMI file from top to bottom through the open stream: the header with its DOCTYPE, the
 * UML model, then the extension block that carries the diagrams. WriteXmiDocument drives the
 * order; WriteXmiHeader leaves the XMI and content elements open, and WriteXmiDocument closes them
 * later. The extension writers nest from namespace to element to diagram to presentation, each
 * passing a deeper indent down. The extension's items run under ExtensionStep one by one, so that
 * a failing item is reported and its siblings still go out.
 */
#include "rose_export/xmi/xmi_document.hpp"

#include "rose_common/error_reporting/description.hpp"
#include "rose_export/support/module_data.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/output_files.hpp"
#include "rose_export/support/registry_string.hpp"
#include "rose_export/support/text_helpers.hpp"
#include "rose_export/support/uml_reads.hpp"
#include "rose_export/xmi/xmi_writer.hpp"

#include <platform/com/variant.hpp>
#include <platform/win/code_page.hpp>
#include <xmi/uml_tags.hpp>

namespace dovrett {
namespace {

namespace win = platform::win;

using Indent = std::int16_t;
using namespace xmi::uml_tags;

// One level is two columns, so In(2, 2) gives 6. The sum is computed as int, hence the cast back
// to the 16-bit indent.
Indent In(Indent indent, int levels = 1) { return static_cast<Indent>(indent + 2 * levels); }

constexpr std::u16string_view kOutputExtensions = u"OutputExtensions";

// Runs one statement; a failure is reported as kExtensionOutputFailed naming the procedure.
template <class Statement>
void ExtensionStep(std::u16string_view procedure, Statement&& statement) {
  Guarded(Procedure{kExtensionOutputFailed, procedure}, std::forward<Statement>(statement));
}

// Strips u' ' alone; tabs stay. For u" 0409 " first is 1 and the last non-space is at 4, so 4 - 1
// + 1 = 4 characters are kept. The result is a view into the argument, so it must be copied before
// a temporary argument dies.
std::u16string_view Trimmed(std::u16string_view text) {
  const auto first = text.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

// The presentation's geometry or style element: the marker element and its body, with the held
// object's body text when it holds one.
template <auto Held, auto Body>
void PresentationPart(lissow::IUMLPresentation* presentation, std::u16string_view element, std::u16string_view marker,
                      std::u16string_view markerBody, Indent indent) {
  // The two inner elements are written even when nothing is held; the body is then left empty. The
  // held object's pointer lives in the outer lambda, so it stays valid while its body is read.
  WriteElementLines(element, indent, [&] {
    const auto held = Read<Held>(presentation);
    WriteElementLines(marker, In(indent), [&] {
      WriteElementLines(markerBody, In(indent, 2), [&] {
        if (held) WriteXmlLine(XmlEscape(Read<Body>(held.Get())), In(indent, 3));
      });
    });
  });
}

void OutputPresentationProps(lissow::IUMLPresentation* presentation, Indent indent) {
  PresentationPart<&lissow::IUMLPresentation::GetGeometry, &lissow::IUMLGeometry::get_body>(
      presentation, auxiliary_elements::Presentation_geometry, data_types::Geometry, data_types::Geometry_body, indent);
  PresentationPart<&lissow::IUMLPresentation::GetStyle, &lissow::IUMLGraphicMarker::get_body>(
      presentation, auxiliary_elements::Presentation_style, data_types::GraphicMarker, data_types::GraphicMarker_body,
      indent);
}

void OutputPresentationAssns(lissow::IUMLPresentation* presentation, Indent indent) {
  const auto model = Read<&lissow::IUMLPresentation::GetModel>(presentation);
  // A presentation without a model element gets no Presentation_model element at all, rather than
  // an empty reference.
  if (!model) return;
  WriteElementLines(auxiliary_elements::Presentation_model, indent, [&] { WriteReference(model.Get(), In(indent)); });
}

// The element's tag is the object's own TypeUML, read once so that the start and end tags match.
// The two reads before WriteEnclosed fail before any line is out, and the caller's ExtensionStep
// then moves on to the next element.
void OutputElement(sarnec::_YelModelElement* element, Indent indent) {
  const std::u16string id = Read<&sarnec::_YelModelElement::get_extId>(element);
  const std::u16string tag = Read<&sarnec::_YelModelElement::get_TypeUML>(element);
  WriteEnclosed(StartTag(tag, u"xmi.id = '" + id + u"'"), EndTag(tag), indent, [&] {
    com::VARIANT_BOOL isElement = 0;
    const com::Bstr type(u"YelModelElement");
    Check(element->IsUMLType(type.Get(), &isElement));
    // Leaves the lambda, not the function, so an object of another type is still written, with
    // nothing between its tags.
    if (isElement == 0) return;
    const com::LONG count = Read<&sarnec::_YelModelElement::CountOwneddiagrams>(element);
    if (count < 1) return;
    WriteElementLines(diagram_extension::yelOwnedDiagram, In(indent), [&] {
      // A diagram that fails is reported and the next one is written.
      for (com::LONG n = 1; n <= count; ++n) {
        ExtensionStep(kOutputExtensions, [&] {
          com::Variant index(n);
          com::ComPtr<sarnec::_YelDiagram> diagram;
          Check(element->GetOwnedDiagram(&index, diagram.Out()));
          OutputDiagram(diagram.Get(), In(indent, 2));
        });
      }
    });
  });
}

}  // namespace

void WriteXmiDocument(ModuleData& data, std::u16string_view exporter, std::u16string_view exporterVersion, bool unicode,
                      bool nt) {
  // Set before anything is written: the header prints both, and the model's extension links read
  // the exporter from the same data.
  data.exporter = exporter;
  data.exporterVersion = exporterVersion;
  WriteXmiHeader(data, unicode, nt);
  // The header has opened the content element, so a model that fails is reported here and the
  // closing tag below is still written.
  try {
    WriteModel(data.umlModel.Get(), 4);
  } catch (const std::exception& error) {
    ReportError(kUmlObjectWriteFailed, kExportTitle, std::u16string(u"Model"), error_reporting::DescriptionOf(error));
  }
  WriteXmlLine(EndTag(frame::XMI_content), 2);
  OutputExtensions(data.yelNamespace.Get(), exporter, 2);
  // Released after OutputExtensions, the last user of yelNamespace here; umlModel stays held in
  // data.
  data.umlNamespace.Reset();
  data.yelNamespace.Reset();
  WriteXmlLine(u"</XMI>", 0);
}

void WriteXmiHeader(ModuleData& data, bool unicode, bool nt) {
  const std::u16string locale(
      Trimmed(GetRegistryString(com::HKEY_CURRENT_USER, u"Control Panel\\International", u"Locale", nt)));
  if (unicode) {
    data.encoding = u"UTF-16";
  } else {
    // The code page the text is written in: the locale's, unless the platform's is set otherwise.
    data.encoding = win::EncodingNameOf(win::AnsiCodePage(locale));
  }
  WriteXmlLine(u"<?xml version = '1.0' encoding = '" + data.encoding + u"' ?>", 0);
  WriteXmlLine(u"<!DOCTYPE XMI SYSTEM 'uml.dtd' [", 0);
  OutputExtensionDtd();
  WriteXmlLine(u"<!ENTITY bs \"&#38;#08;\">", 0);
  WriteXmlLine(u"<!ENTITY vt \"&#38;#11;\">", 0);
  WriteXmlLine(u"<!ENTITY ff \"&#38;#12;\">", 0);
  WriteXmlLine(u"]>", 0);
  WriteXmlLine(u"<XMI xmi.version = '1.0'>", 0);
  WriteXmlLine(StartTag(frame::XMI_header), 2);
  WriteXmlLine(StartTag(frame::XMI_documentation), 4);
  WriteXmlLine(StartTag(frame::XMI_exporter) + data.exporter + EndTag(frame::XMI_exporter), 6);
  WriteXmlLine(StartTag(frame::XMI_exporterVersion) + data.exporterVersion + EndTag(frame::XMI_exporterVersion), 6);
  WriteXmlLine(EndTag(frame::XMI_documentation), 4);
  WriteXmlLine(EmptyTag(frame::XMI_metamodel, u"xmi.name = 'UML' xmi.version = '1.1'"), 4);
  WriteXmlLine(EndTag(frame::XMI_header), 2);
  WriteXmlLine(StartTag(frame::XMI_content), 2);
}

// Written inside the DOCTYPE's brackets, before the closing ]>. The YelDiagram declaration fixes
// the order name, tool name, style, presentations, which OutputDiagram has to follow; change the
// two together.
void OutputExtensionDtd() {
  for (std::u16string_view line : {
           u"<!ELEMENT yelToolName (#PCDATA)>",
           u"<!ELEMENT yelDiagramName (#PCDATA)>",
           u"<!ELEMENT yelDiagramStyle (#PCDATA)>",
           u"<!ELEMENT yelDiagramPresentation (Foundation.Auxiliary_Elements.Presentation*)>",
           u"<!ELEMENT YelDiagram (yelDiagramName, yelToolName, yelDiagramStyle, yelDiagramPresentation*)>",
           u"<!ATTLIST YelDiagram xmi.id ID #REQUIRED>",
           u"<!ELEMENT yelOwnedDiagram (YelDiagram*)>",
           u"<!ELEMENT YelModelElement (yelOwnedDiagram*)>",
           u"<!ATTLIST YelModelElement xmi.id ID #REQUIRED>",
       }) {
    WriteXmlLine(line, 0);
  }
}

void OutputExtensions(sarnec::_YelNamespace* root, std::u16string_view extender, std::int16_t indent) {
  com::LONG count = 0;
  // A count that cannot be read is reported and stays 0, so the extension block is left out as for
  // an empty namespace.
  ExtensionStep(kOutputExtensions, [&] { count = Read<&sarnec::_YelNamespace::CountOwnedElements>(root); });
  if (count < 1) return;
  WriteEnclosed(StartTag(frame::XMI_extensions, u"xmi.extender = '" + std::u16string(extender) + u"'"),
                EndTag(frame::XMI_extensions), indent, [&] {
                  for (com::LONG n = 1; n <= count; ++n) {
                    ExtensionStep(kOutputExtensions, [&] {
                      com::Variant index(n);
                      com::ComPtr<sarnec::_YelModelElement> element;
                      Check(root->GetOwnedElement(&index, element.Out()));
                      OutputElement(element.Get(), In(indent));
                    });
                  }
                });
}

// Id, name, tool name and style are read without a guard, so a failure there ends this diagram and
// reaches the ExtensionStep in OutputElement. The presentations have guards of their own.
void OutputDiagram(sarnec::_YelDiagram* diagram, std::int16_t indent) {
  const std::u16string id = Read<&sarnec::_YelDiagram::get_extId>(diagram);
  WriteEnclosed(StartTag(diagram_extension::YelDiagram, u"xmi.id = '" + id + u"'"),
                EndTag(diagram_extension::YelDiagram), indent, [&] {
                  WriteTextElement(diagram_extension::yelDiagramName,
                                   Read<&sarnec::_YelDiagram::get_diagramName>(diagram), In(indent));
                  WriteTextElement(diagram_extension::yelToolName, Read<&sarnec::_YelDiagram::get_toolName>(diagram),
                                   In(indent));
                  WriteTextElement(diagram_extension::yelDiagramStyle, Read<&sarnec::_YelDiagram::get_style>(diagram),
                                   In(indent));
                  // The outer step covers the count and the wrapper, the inner one a single
                  // presentation, so one bad presentation does not cost the others.
                  ExtensionStep(u"OutputDiagram", [&] {
                    const com::LONG count = Read<&sarnec::_YelDiagram::CountPresentations>(diagram);
                    if (count < 1) return;
                    WriteElementLines(diagram_extension::yelDiagramPresentation, In(indent), [&] {
                      for (com::LONG n = 1; n <= count; ++n) {
                        ExtensionStep(u"OutputDiagram", [&] {
                          com::Variant index(n);
                          com::ComPtr<lissow::IUMLPresentation> presentation;
                          Check(diagram->GetPresentation(&index, presentation.Out()));
                          OutputPresentation(presentation.Get(), In(indent, 2));
                        });
                      }
                    });
                  });
                });
}

void OutputPresentation(lissow::IUMLPresentation* presentation, std::int16_t indent) {
  // Read outside the steps: without an id the presentation fails as a whole, before its start tag
  // is out.
  const std::u16string id = XidOf(presentation);
  constexpr std::u16string_view kProcedure = u"OutputPresentation";
  ExtensionStep(kProcedure,
                [&] { WriteXmlLine(StartTag(auxiliary_elements::Presentation, u"xmi.id='" + id + u"'"), indent); });
  ExtensionStep(kProcedure, [&] { OutputPresentationProps(presentation, In(indent)); });
  ExtensionStep(kProcedure, [&] { OutputPresentationAssns(presentation, In(indent)); });
  // A step of its own, so the element is closed even when its properties or its model reference
  // failed.
  ExtensionStep(kProcedure, [&] { WriteXmlLine(EndTag(auxiliary_elements::Presentation), indent); });
}

}  // namespace dovrett
