// The table of TypeCodes of every kind, alone and nested, with the text each prints. The text
// tests print them; the XMI tests write them and read them back.
#pragma once

#include "support.hpp"

#include <functional>
#include <vector>

namespace tylbur_test {

struct TypeCodeCase {
  const char* what;
  std::function<TylburTypeCode*()> build;
  const char* text;  // null: the TypeCode has no text
  // False where the XMI form cannot carry the TypeCode (a part of a class its reader refuses).
  bool readsBack = true;
};

const std::vector<TypeCodeCase>& typeCodeCases();

}  // namespace tylbur_test
