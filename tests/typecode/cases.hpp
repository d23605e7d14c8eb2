// The tables the tests share: every class with its kind, and TypeCodes of every kind, alone and
// nested, with the text each prints (the text tests print them; the XMI tests write them and read
// them back).
#pragma once

#include "support.hpp"

#include <array>
#include <functional>
#include <vector>

namespace tylbur_test {

struct ClassCase {
  const char* className;
  int32_t kind;  // as the factory creates the class
};

inline constexpr std::array<ClassCase, 30> everyClass{{
    {"VeskNull", 0},        {"VeskVoid", 1},       {"VeskShort", 2},       {"VeskLong", 3},
    {"VeskUshort", 4},      {"VeskUlong", 5},      {"VeskFloat", 6},       {"VeskDouble", 7},
    {"VeskBoolean", 8},     {"VeskChar", 9},       {"VeskOctet", 10},      {"VeskAny", 11},
    {"VeskTypeCode", 12},   {"VeskObjRef", 14},    {"VeskStruct", 15},     {"VeskUnion", 16},
    {"VeskEnum", 17},       {"VeskString", 18},    {"VeskSequence", 19},   {"VeskArray", 20},
    {"VeskAlias", 21},      {"VeskExcept", 22},    {"VeskLongLong", 23},   {"VeskUlongLong", 24},
    {"VeskLongDouble", 25}, {"VeskWchar", 26},     {"VeskWstring", 27},    {"VeskEnumLabel", 33},
    {"VeskField", 33},      {"VeskUnionMbr", 33},
}};

struct TypeCodeCase {
  const char* what;
  std::function<TylburTypeCode*()> build;
  const char* text;  // null: the TypeCode has no text
  // False where the XMI form cannot carry the TypeCode (a part of a class its reader refuses).
  bool readsBack = true;
};

const std::vector<TypeCodeCase>& typeCodeCases();

}  // namespace tylbur_test
