#include "pass1/element_readers.hpp"

#include "pass1/readers.hpp"

namespace palmund {

void ModelPass1(vendle::IXMLDOMElement& element, lissow::IUMLNamespace& parent, std::u16string_view defaultCategory) {
  pass1::Construct(pass1::ModelPass1, element, parent, defaultCategory);
}

bool OwnedElementComposition(vendle::IXMLDOMElement& element, lissow::IUMLModel& owner) {
  return pass1::ReadContainment(pass1::OwnedElementComposition, element, owner);
}

}  // namespace palmund
