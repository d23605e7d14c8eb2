// The diagram pass: the Rose diagrams of every package, subsystem and the model become
// extension elements (YelModelElement) with diagrams (YelDiagram) holding one presentation per
// item view, in gYelNamespace.
#pragma once

#include <lissow/interfaces.hpp>
#include <platform/com/ptr.hpp>
#include <sarnec/interfaces.hpp>

namespace dovrett {

// Walks the package's sub-packages first, then makes the package's diagrams; null starts at
// gUMLModel, whose call also makes the model-level diagrams.
void CreatePackageDiagrams(lissow::IUMLPackage* package);

// The element's extension element, made and added to gYelNamespace when it has none; none for
// no element.
platform::com::ComPtr<sarnec::_YelModelElement> GetExtensionElement(lissow::IUMLModelElement* element);

}  // namespace dovrett
