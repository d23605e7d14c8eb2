// The diagram pass: the Rose diagrams of every package, subsystem and the model become
// extension elements (YelModelElement) with diagrams (YelDiagram) holding one presentation per
// item view, in yelNamespace.
#pragma once

#include <lissow/interfaces.hpp>

namespace dovrett {

// Walks the package's sub-packages first, then makes the package's diagrams; null starts at
// umlModel, whose call also makes the model-level diagrams.
void CreatePackageDiagrams(lissow::IUMLPackage* package);

}  // namespace dovrett
