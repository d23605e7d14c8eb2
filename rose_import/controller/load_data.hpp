// The second pass: the Rose items of every element of the content, then the relationship,
// activity-model and diagram steps over the whole model.
#pragma once

#include <platform/com/ole.h>
#include <platform/com/ptr.hpp>
#include <vendle/xmldom.hpp>

#include <cstdint>

namespace palmund {

// 0 when an XMI.content was processed, -110 when the document has none.
std::int16_t LoadData();
void ProcessData(vendle::IXMLDOMElement& content);

}  // namespace palmund
