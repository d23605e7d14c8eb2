#include "rose_import/pass1/element_readers.hpp"

#include "rose_import/pass1/readers.hpp"
#include "rose_import/support/import_state.hpp"

namespace palmund {

void ModelPass1(vendle::IXMLDOMElement& element, lissow::IUMLNamespace& parent, std::u16string_view defaultCategory) {
  pass1::Construct(pass1::ModelPass1, element, parent, defaultCategory);
}

bool OwnedElementComposition(vendle::IXMLDOMElement& element, lissow::IUMLModel& owner) {
  return pass1::ReadContainment(pass1::OwnedElementComposition, element, owner);
}

std::u16string RefusedPseudostateKind(lissow::IUMLModelElement& vertex) {
  const auto& refused = State().refusedPseudostateKinds;
  const auto kept = refused.find(pass1::Get(vertex, &lissow::IUMLModelElement::get_xid));
  return kept == refused.end() ? std::u16string() : kept->second;
}

}  // namespace palmund
