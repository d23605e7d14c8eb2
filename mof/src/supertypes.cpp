// The direct and indirect supertypes of a generalizable element.
#include "ferrand/generated/internal.hpp"

#include <string_view>
#include <unordered_set>
#include <vector>

namespace ferrand {
namespace {

// The library's one result list: it lives as long as the library, and each call replaces it.
ReferenceCollection supertypesResult;

}  // namespace

// Depth first, pre-order: each supertype is followed at once by its own supertypes not yet
// listed. A reference string already listed is neither listed nor followed again, so a cycle
// ends. The walk keeps its own stack, as a chain read from a document may be very long.
ReferenceCollection* GeneralizableElement::allSupertypes() {
  ReferenceCollection& result = supertypesResult;
  result.clear();
  struct Level {
    const ReferenceCollection* supertypes;
    std::int32_t next;
  };
  std::vector<Level> levels{{&getSupertypes(), 1}};
  std::unordered_set<std::string_view> listed;  // views of the result's own strings
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next > level.supertypes->Count()) {
      levels.pop_back();
      continue;
    }
    const std::int32_t position = level.next++;
    const ReferenceCollection& supertypes = *level.supertypes;
    if (listed.contains(supertypes.ItemRef(position))) continue;
    result.AddRefTo(supertypes.ItemRef(position));
    listed.insert(result.ItemRef(result.Count()));
    if (auto* supertype = dynamic_cast<GeneralizableElement*>(supertypes.ReferencedItem(position))) {
      levels.push_back({&supertype->getSupertypes(), 1});
    }
  }
  return &result;
}

}  // namespace ferrand

using namespace ferrand;

extern "C" {

FERRAND_EXPORT FerrandReferenceColl* allSupertypes(FerrandObject* element) {
  auto* o = as<GeneralizableElement>(element);
  return o ? shielded([&] { return reinterpret_cast<FerrandReferenceColl*>(o->allSupertypes()); }) : nullptr;
}

}  // extern "C"
