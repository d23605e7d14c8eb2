// The end opposite an association end, found through the References of the classes at both ends.
#include "ferrand/generated/internal.hpp"

#include <string_view>
#include <vector>

namespace ferrand {
namespace {

// The ends that the References among a classifier's contents point to, in contents order.
std::vector<AssociationEnd*> referencedEnds(Classifier& classifier) {
  std::vector<AssociationEnd*> ends;
  ObjectCollection& contents = classifier.getContents();
  const std::int32_t count = contents.Count();
  for (std::int32_t position = 1; position <= count; ++position) {
    if (const auto* reference = dynamic_cast<const Reference*>(contents.Item(position))) {
      if (auto* end = dynamic_cast<AssociationEnd*>(reference->getReferencedEnd())) ends.push_back(end);
    }
  }
  return ends;
}

Classifier* typeOf(const TypedElement& element) { return dynamic_cast<Classifier*>(element.getType()); }

const Association* holdingAssociation(const AssociationEnd& end) {
  return dynamic_cast<const Association*>(end.getParent());
}

}  // namespace

// A candidate is an end that a Reference of this end's type points to; it is the opposite end
// when its own type holds a Reference back to an end of this end's xmi.id. The end itself is
// no candidate, nor is an end of another association than the one holding this end: otherwise
// a self-association, or two associations between the same classes, would match the wrong end.
AssociationEnd* AssociationEnd::otherEnd() {
  const char* id = getXid();
  Classifier* type = typeOf(*this);
  if (id == nullptr || *id == '\0' || type == nullptr) return nullptr;
  const Association* association = holdingAssociation(*this);
  for (AssociationEnd* candidate : referencedEnds(*type)) {
    if (candidate == this) continue;
    const Association* candidateAssociation = holdingAssociation(*candidate);
    if (association != nullptr && candidateAssociation != nullptr && candidateAssociation != association) continue;
    Classifier* candidateType = typeOf(*candidate);
    if (candidateType == nullptr) continue;
    for (const AssociationEnd* back : referencedEnds(*candidateType)) {
      if (back->getXid() != nullptr && std::string_view(id) == back->getXid()) return candidate;
    }
  }
  return nullptr;
}

}  // namespace ferrand

using namespace ferrand;

extern "C" {

FERRAND_EXPORT FerrandObject* otherEnd(FerrandObject* end) {
  auto* o = as<AssociationEnd>(end);
  return o ? shielded([&] { return handle(o->otherEnd()); }) : nullptr;
}

}  // extern "C"
