// The symbol pass: the first pass of an export, which walks the run's Rose model (roseModel) and
// gives every item that becomes a UML element its symbol and id. Failures are reported per
// procedure and skipped; the pass never fails as a whole.
#pragma once

namespace dovrett {

struct ModuleData;

// Fills data.symbols anew from data.roseModel.
void BuildSymbolTable(ModuleData& data);

}  // namespace dovrett
