// What the diagram creators read of an extension diagram and its presentations, and how they
// find a Rose diagram or item by name in a Rose collection.
#pragma once

#include "rose_import/support/guard.hpp"

#include <lissow/interfaces.hpp>
#include <platform/com/ole.h>
#include <platform/com/ptr.hpp>
#include <sarnec/interfaces.hpp>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace palmund {

std::u16string DiagramName(sarnec::_YelDiagram* diagram);
// Calls visit for the presentations 1..count, the count read once (a failed read is reported
// under the routine's name and counts 0); a presentation that cannot be taken is none.
void ForEachPresentation(const Procedure& routine, sarnec::_YelDiagram* diagram,
                         const std::function<void(lissow::IUMLPresentation*)>& visit);
// The element the presentation shows: none without a model id; a model id that names no element
// is reported under the routine's name and also gives none.
platform::com::ComPtr<lissow::IUMLModelElement> ModelOf(const Procedure& routine,
                                                        lissow::IUMLPresentation* presentation);
// The presentation's xid for trace lines ("" when it cannot be read).
std::u16string PresentationId(const Procedure& routine, lissow::IUMLPresentation* presentation);

struct ShownElement {
  platform::com::ComPtr<lissow::IUMLModelElement> element;
  std::u16string type;  // its class name
};
// The element the presentation shows with its class name; without one the trace line
// `skipped` followed by the presentation's xid is written and the element is none.
ShownElement ShownBy(const Procedure& routine, lissow::IUMLPresentation* presentation, std::u16string_view skipped);

// Writes "Start Processing <kind>: <name>", runs the steps, then "Finish Processing <kind>: <name>".
void Processing(std::u16string_view kind, const std::u16string& name, const std::function<void()>& steps);
// Processing of the kind and name around the passes, each a ForEachPresentation of the routine,
// in order.
void ProcessingInPasses(std::u16string_view kind, const std::u16string& name, const Procedure& routine,
                        sarnec::_YelDiagram* diagram,
                        std::initializer_list<std::function<void(lissow::IUMLPresentation*)>> passes);

// The item's view on the diagram (207), none when it has none; a statement of the routine.
platform::com::ComPtr<platform::com::IDispatch> ViewOf(const Procedure& routine, platform::com::IDispatch* diagram,
                                                       platform::com::IDispatch* item);

// The 1-based index of the member the text names (205), 0 when none.
std::int16_t IndexOf(platform::com::IDispatch* collection, std::u16string_view text);
// The collection (a property of the owner) holds a member the text names.
bool Holds(platform::com::IDispatch* owner, platform::com::DISPID collection, std::u16string_view text);
// The diagram named so in the owner's collection, else the one `add` makes; each step a
// statement of the routine.
platform::com::ComPtr<platform::com::IDispatch> FindOrAdd(
    const Procedure& routine, platform::com::IDispatch* owner, platform::com::DISPID collection,
    std::u16string_view name, const std::function<platform::com::ComPtr<platform::com::IDispatch>()>& add);

}  // namespace palmund
