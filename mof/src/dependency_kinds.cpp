// The MOF dependency kinds, offered to callers as constants of the root.
#include "ferrand/generated/internal.hpp"

namespace ferrand {

// Defines the texts behind the root's dependency constants. Each is a constant pointer to a
// literal, so it is set before any dynamic initializer runs and is never freed. Compare them by
// content, as an equal literal elsewhere may have another address.
const char* const ModelElement::ContainerDep = "container";
const char* const ModelElement::ContentsDep = "contents";
const char* const ModelElement::SignatureDep = "signature";
const char* const ModelElement::ConstraintDep = "constraint";
const char* const ModelElement::ConstrainedElementsDep = "constrained elements";
const char* const ModelElement::SpecializationDep = "specialization";
const char* const ModelElement::ImportDep = "import";
const char* const ModelElement::TypeDefinitionDep = "type definition";
const char* const ModelElement::ReferencedEndsDep = "referenced ends";
const char* const ModelElement::TaggedElementsDep = "tagged elements";
const char* const ModelElement::IndirectDep = "indirect";
const char* const ModelElement::AllDep = "all";

}  // namespace ferrand
