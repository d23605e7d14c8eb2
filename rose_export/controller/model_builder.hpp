// The second pass of the export: the UML model of the Rose model in the UML object server, with
// the ids of the symbol pass, and the empty extension root that the diagram pass fills.
#pragma once

namespace dovrett {

struct ModuleData;

// Makes the run's umlNamespace, umlModel and yelNamespace anew from its roseModel and symbols and
// runs the build steps in their order.
void CreateModel(ModuleData& data);

}  // namespace dovrett
