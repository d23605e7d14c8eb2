// Loops over Rose collections under a procedure's failure policy, and the small Rose tests that
// every pass shares.
#pragma once

#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_common/text/decimal_text.hpp"
#include "rose_export/support/guard.hpp"
#include "rose_export/support/namespaces.hpp"

#include <platform/com/ptr.hpp>

#include <cstdint>
#include <functional>
#include <string>

namespace dovrett {

using Disp = com::IDispatch;    // a Rose object
using Ptr = com::ComPtr<Disp>;  // a Rose object held
// The interface a Rose item is fetched as.
inline const com::IID& kItem = com::IID_IDispatch;

// Visits items 1..count of the collection `id` of `owner`, counting in 32 bits; a failing
// count read or item fetch is handled by the procedure's policy, and an item that could not
// be fetched is passed over. Item fetches follow `fetch` when given.
void ForEachOf(const Procedure& procedure, com::IDispatch* owner, com::DISPID id, const com::IID& kind,
               const std::function<void(com::IDispatch*, std::int32_t)>& visit, const Procedure* fetch = nullptr);
void ForEach(const Procedure& procedure, com::IDispatch* owner, com::DISPID id, const com::IID& kind,
             const std::function<void(com::IDispatch*)>& visit, const Procedure* fetch = nullptr);
// The same over a collection already read; none visits nothing.
void ForEachItem(const Procedure& procedure, com::IDispatch* collection, const com::IID& kind,
                 const std::function<void(com::IDispatch*, std::int32_t)>& visit, const Procedure* fetch = nullptr);

// True when `item`'s parent (`parentId`) is `owner` itself.
bool ParentIs(com::IDispatch* item, com::DISPID parentId, const com::IID& parentKind, com::IDispatch* owner);
// ForEach over the items whose parent is `owner` itself (ParentIs, a guarded statement).
void ForEachOwned(const Procedure& procedure, com::IDispatch* owner, com::DISPID id, const com::IID& kind,
                  com::DISPID parentId, const com::IID& parentKind, const std::function<void(com::IDispatch*)>& visit);
// Both presence flags (12606, 12607) of a relation are set.
bool HasBothEnds(com::IDispatch* relation);
// The text (203) of the named value that `id` of `item` gives.
std::u16string NamedValueText(com::IDispatch* item, com::DISPID id);

using rose_common::text::DecimalText;

}  // namespace dovrett
