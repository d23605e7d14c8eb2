// The walk of a first-pass collection that the second pass and the diagram import share: its
// members by 1-based position, the count read once, each read a statement of the procedure.
#pragma once

#include "rose_import/support/guard.hpp"
#include "rose_import/support/uml.hpp"

#include <cstdint>

namespace palmund {

// Calls visit(member) for each position of the collection; a count that cannot be read visits
// nothing, a member that cannot be read is reported under the procedure's name and visited as
// none.
template <class Collection, class Visit>
void ForEachMemberOf(const Procedure& procedure, Collection* collection, Visit&& visit) {
  std::int32_t count = 0;
  Guarded(procedure, [&] { count = uml::Count(collection); });
  for (std::int32_t position = 1; position <= count; ++position) {
    decltype(uml::Member(collection, position)) member;
    Guarded(procedure, [&] { member = uml::Member(collection, position); });
    visit(member.Get());
  }
}

}  // namespace palmund
