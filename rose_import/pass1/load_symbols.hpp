// The first pass: the document's header checks, its content read into objects of the UML
// object model server and its extension block into extension objects. No Rose call.
#pragma once

#include <vendle/xmldom.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace palmund {
struct ImportState;
}

namespace palmund::pass1 {

// Reads the document into the run's state. 0 when a content block was read; -100 when none was;
// -101 to -104 for a refused header.
std::int16_t LoadSymbols(ImportState& state, vendle::IXMLDOMDocument& document,
                         const std::vector<std::u16string>& extenderIds, std::u16string_view defaultCategory);

std::int16_t XMI_Header(vendle::IXMLDOMElement& header);
std::int16_t XMI_Documentation(vendle::IXMLDOMElement& documentation);
void XMI_Importer(vendle::IXMLDOMElement& exporter);
std::int16_t XMI_Metamodel(vendle::IXMLDOMElement& metamodel);
bool XMI_Content(ImportState& state, vendle::IXMLDOMElement& content, std::u16string_view defaultCategory);
// The "xmi.idref" of the element's first XMI.reference child; "0" without one, "" when the
// element gives no child list.
std::u16string XMI_Reference(vendle::IXMLDOMElement& element);

}  // namespace palmund::pass1
