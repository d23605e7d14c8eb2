// The second pass: the Rose items of every element of the content, then the relationship,
// activity-model and diagram steps over the whole model.
#pragma once

#include <platform/com/ole.h>
#include <platform/com/ptr.hpp>
#include <vendle/xmldom.hpp>

#include <cstdint>

namespace palmund {

struct ImportState;

// Over the run's document and Rose model: 0 when an XMI.content was processed, -110 when the
// document has none.
std::int16_t LoadData(ImportState& state);
// The second pass over one XMI.content; the state's child categories are known only while it runs.
void ProcessData(ImportState& state, vendle::IXMLDOMElement& content);

}  // namespace palmund
