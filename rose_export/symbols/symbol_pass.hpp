// The symbol pass: the first pass of an export, which walks the Rose model in roseModel and
// gives every item that becomes a UML element its symbol and id. Failures are reported per
// procedure and skipped; the pass never fails as a whole.
#pragma once

namespace dovrett {

void BuildSymbolTable();

}  // namespace dovrett
