// TypeCodes of every kind, alone and nested, each with its text.

#include "cases.hpp"

namespace tylbur_test {
namespace {

// Either argument may be null, and create then leaves that string unset. The rows use this to tell
// a missing name from a missing id: with a foreign id the name is printed, and without a name the
// text is "unknown".
TylburTypeCode* objRef(const char* name, const char* id) { return create("VeskObjRef", name, id); }
// Leaves name and id unset, so the text of the basic kinds can come only from the class itself.
TylburTypeCode* make(const char* className) { return create(className); }

}  // namespace

// A row holds a function and not a TypeCode, so the table owns none: each call of build makes a
// new tree that belongs to the caller. A null text means that toString answers null, which is not
// the same as the empty text of the row "MOF prefix alone". readsBack is false in one row only,
// the structure that holds an enumeration label among its members.
const std::vector<TypeCodeCase>& typeCodeCases() {
  // Being a local static, the table is built at the first call and not during start-up, and the
  // reference handed out stays valid while the tests run.
  static const std::vector<TypeCodeCase> cases{
      {"null", [] { return make("VeskNull"); }, "null"},
      {"void", [] { return make("VeskVoid"); }, "void"},
      {"short", [] { return make("VeskShort"); }, "short"},
      {"long", [] { return make("VeskLong"); }, "long"},
      {"unsigned short", [] { return make("VeskUshort"); }, "unsigned short"},
      {"unsigned long", [] { return make("VeskUlong"); }, "unsigned long"},
      {"float", [] { return make("VeskFloat"); }, "float"},
      {"double", [] { return make("VeskDouble"); }, "double"},
      {"boolean", [] { return make("VeskBoolean"); }, "boolean"},
      {"char", [] { return make("VeskChar"); }, "char"},
      {"octet", [] { return make("VeskOctet"); }, "octet"},
      {"any", [] { return make("VeskAny"); }, "any"},
      {"TypeCode", [] { return make("VeskTypeCode"); }, "CORBA::TypeCode"},
      {"long long", [] { return make("VeskLongLong"); }, "long long"},
      {"unsigned long long", [] { return make("VeskUlongLong"); }, "unsigned long long"},
      {"long double", [] { return make("VeskLongDouble"); }, "long double"},
      {"wchar", [] { return make("VeskWchar"); }, "wchar"},

      {"MOF object reference", [] { return objRef("Class", "IDL:org.omg.mof/Model/Class:1.3"); }, "Model::Class"},
      {"MOF prefix in other case", [] { return objRef(nullptr, "idl:ORG.OMG.MOF/Model/Class:1.3"); }, "Model::Class"},
      {"MOF id without version", [] { return objRef(nullptr, "IDL:org.omg.mof/Model/Class"); }, "Model"},
      {"MOF prefix alone", [] { return objRef("Named", "IDL:org.omg.mof/"); }, ""},
      {"other id prints the name", [] { return objRef("Thing", "IDL:acme/Thing:1.0"); }, "Thing"},
      {"other id without name", [] { return objRef(nullptr, "IDL:acme/Thing:1.0"); }, "unknown"},
      {"reference without id", [] { return objRef(nullptr, nullptr); }, "unknown"},

      {"alias", [] { return alias("Temp", make("VeskLong")); }, "typedef long Temp"},
      {"alias without name", [] { return alias(nullptr, make("VeskLong")); }, "typedef long "},
      {"alias of an alias", [] { return alias("A", alias("B", make("VeskLong"))); }, "typedef long A"},
      {"alias of nothing", [] { return alias("A", nullptr); }, "unknown"},
      {"unbounded sequence", [] { return sequence(make("VeskLong")); }, "sequence <long> "},
      {"bounded sequence", [] { return sequence(make("VeskLong"), 10); }, "sequence <long, 10> "},
      {"sequence of a sequence", [] { return sequence(sequence(make("VeskLong"), 10)); },
       "sequence <sequence <long, 10> > "},
      {"sequence of nothing", [] { return sequence(nullptr, 5); }, "unknown"},
      {"sequence of an alias", [] { return sequence(alias("A", make("VeskChar"))); }, "sequence <char> "},
      {"unbounded string", [] { return string(0); }, "string"},
      {"negative bound", [] { return string(-3); }, "string"},
      {"bounded string", [] { return string(16); }, "string<16>"},
      {"unbounded wide string", [] { return wstring(0); }, "wstring"},
      {"bounded wide string", [] { return wstring(8); }, "wstring<8>"},
      {"array", [] { return array(sequence(make("VeskLong")), 4); }, "array"},
      {"array of nothing", [] { return array(nullptr); }, "array"},

      {"enumeration", [] { return enumeration("Color", {"red", "green", "blue"}); }, "enum Color{red, green, blue};"},
      {"enumeration without labels", [] { return enumeration("Color", {}); }, "enum Color{};"},
      {"last label without name", [] { return enumeration("E", {"a", "b", nullptr}); }, "enum E{a, b, };"},
      {"enumeration without name", [] { return enumeration(nullptr, {"x"}); }, "enum {x};"},
      {"label", [] { return create("VeskEnumLabel", "red"); }, "red"},
      {"label without name", [] { return make("VeskEnumLabel"); }, nullptr},
      {"structure", [] {
         // The two spaces before y are right: the sequence prints "sequence <long> " with a space
         // at its end, and the field puts another between type and name. For x, "long" has no such
         // space and gives "long x;".
         return structure("S", {field("x", make("VeskLong")), field("y", sequence(make("VeskLong")))});
       }, "struct S{long x;sequence <long>  y;}"},
      {"empty structure", [] { return structure(nullptr, {}); }, "struct {}"},
      {"field without type", [] { return field("x", nullptr); }, "unknown"},
      {"field without name", [] { return field(nullptr, make("VeskLong")); }, "long ;"},
      {"union", [] {
         // Case numbers are the positions of the members, counted from 1, and each case ends with
         // a space. Member b has no type, so its whole text is "unknown", without name or
         // semicolon, which gives "case 2:unknown " before the brace.
         return unionOf("U", make("VeskLong"), {member("a", make("VeskShort")), member("b", nullptr)});
       }, "union U switch(long) {case 1:short a; case 2:unknown }"},
      {"union without discriminator", [] { return unionOf("U", nullptr, {}); }, "union U switch() {}"},
      {"union member", [] { return member("m", make("VeskOctet")); }, "octet m;"},
      {"exception", [] { return exception("IDL:E:1.0", "f", make("VeskLong")); }, "exception"},

      // Parts without text join as empty text; a union skips them.
      {"structure of a label without name", [] { return structure("S", {make("VeskEnumLabel")}); }, "struct S{}",
       false},
      {"alias of a label without name", [] { return alias("A", make("VeskEnumLabel")); }, "typedef  A"},
      {"sequence of a label without name", [] { return sequence(make("VeskEnumLabel")); }, "sequence <> "},
      {"union of a label without name", [] {
         // The nameless label has no text. As discriminator it leaves the parentheses empty; as
         // first member it is left out but keeps its position, so m is printed as case 2 and not
         // as case 1.
         return unionOf("U", make("VeskEnumLabel"), {make("VeskEnumLabel"), member("m", make("VeskLong"))});
       }, "union U switch() {case 2:long m; }"},

      {"structure of a sequence of an alias of an enumeration", [] {
         // Inside another type an alias prints what it stands for, so the name A does not appear.
         // The enumeration brings its own semicolon, and the bound 3 follows it, hence "};, 3>".
         // The sequence's closing space and the field's own make two before f.
         return structure("S", {field("f", sequence(alias("A", enumeration("E", {"x", "y"})), 3))});
       }, "struct S{sequence <enum E{x, y};, 3>  f;}"},
      {"union of structures and enumerations", [] {
         // The discriminator prints as a full enumeration, semicolon included, inside the
         // parentheses. A structure's text ends at its brace without a space, so only the member's
         // single space stands before s, unlike after a sequence.
         return unionOf("V", enumeration("Sel", {"one", "two"}),
                        {member("s", structure("P", {field("q", make("VeskDouble"))})), member("t", string(4))});
       }, "union V switch(enum Sel{one, two};) {case 1:struct P{double q;} s; case 2:string<4> t; }"},
  };
  return cases;
}

}  // namespace tylbur_test
