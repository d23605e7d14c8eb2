/*
 * Empties the reference table stack by popping until PopRefTable returns null.
 */
#include "support/test_support.hpp"

namespace kestrom_test {

void popAllTables() {
  while (PopRefTable() != nullptr) {
  }
}

}  // namespace kestrom_test
