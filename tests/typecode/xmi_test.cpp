// The XMI element of every kind: what is written, what is read, and write-then-read.

#include "cases.hpp"
#include "support.hpp"

#include <functional>
#include <vector>

namespace tylbur_test {
namespace {

using TylburXmi = TypeCodeTest;

// One expected output. The TypeCode is made by a function, not stored in the table, so it exists
// only while its case runs and the registry is empty again when TearDown looks at it.
struct WriteCase {
  const char* what;
  std::function<TylburTypeCode*()> build;
  std::string expected;
};

// What an exception without member count and field type writes after its start tag.
constexpr std::string_view emptyExceptionContent =
    "<XMI.VeskExcept.member_count>0</XMI.VeskExcept.member_count>\n"
    "<XMI.VeskExcept.members>\n"
    "  <XMI.VeskField>\n"
    "  </XMI.VeskField>\n"
    "</XMI.VeskExcept.members>\n"
    "</XMI.VeskExcept>\n";

// Expected texts are whole documents at level 0, line ends included. Labels and fields stand at
// the level of their enumeration or structure, while the types in a wrapper and the members of
// exceptions and unions go one level, two blanks, deeper: in the alias of a sequence, the long has
// four. Escaping depends on the quote around the value: an apostrophe is escaped in a
// single-quoted name but kept in the exception's double-quoted id, and the double quote the other
// way round.
std::vector<WriteCase> writeCases() {
  return {
      {"primitive with name and id", [] { return create("VeskLong", "n", "IDL:L:1.0"); }, "<XMI.VeskLong/>\n"},
      {"object reference", [] { return create("VeskObjRef", "Thing", "IDL:acme/Thing:1.0"); },
       "<XMI.VeskObjRef xmi.tcName = 'Thing' xmi.tcId = 'IDL:acme/Thing:1.0'>\n</XMI.VeskObjRef>\n"},
      {"object reference without name and id", [] { return create("VeskObjRef", "", ""); },
       "<XMI.VeskObjRef>\n</XMI.VeskObjRef>\n"},
      {"string", [] { return string(10); }, "<XMI.VeskString xmi.tcLength = '10'/>\n"},
      {"wide string", [] { return wstring(0); }, "<XMI.VeskWstring  xmi.tcLength = '0'/>\n"},
      {"alias of a bounded sequence of long", [] { return alias("LongSeq", sequence(create("VeskLong"), 10)); },
       "<XMI.VeskAlias xmi.tcName = 'LongSeq'>\n"
       "<XMI.CorbaTypeCode>\n"
       "  <XMI.VeskSequence xmi.tcLength = '10'>\n"
       "  <XMI.CorbaTypeCode>\n"
       "    <XMI.VeskLong/>\n"
       "  </XMI.CorbaTypeCode>\n"
       "  </XMI.VeskSequence>\n"
       "</XMI.CorbaTypeCode>\n"
       "</XMI.VeskAlias>\n"},
      {"sequence keeps no name or id", [] {
         // Name and id are set on purpose: only their absence from the expected text shows that a
         // sequence drops them. With no item type, the type wrapper is left out too, not written
         // empty.
         TylburTypeCode* tc = sequence(nullptr, 3);
         setTcName(tc, "S");
         setTcId(tc, "IDL:S:1.0");
         return tc;
       }, "<XMI.VeskSequence xmi.tcLength = '3'>\n</XMI.VeskSequence>\n"},
      {"array keeps no length", [] {
         // The length 5 appears nowhere in the expected element, so an array that is read back
         // cannot know it. Name and id, unlike those of a sequence, are written.
         TylburTypeCode* tc = array(create("VeskChar"), 5);
         setTcName(tc, "A");
         setTcId(tc, "IDL:A:1.0");
         return tc;
       },
       "<XMI.VeskArray xmi.tcName = 'A' xmi.tcId = 'IDL:A:1.0'>\n"
       "<XMI.CorbaTypeCode>\n"
       "  <XMI.VeskChar/>\n"
       "</XMI.CorbaTypeCode>\n"
       "</XMI.VeskArray>\n"},
      {"every type of a type wrapper", [] {
         TylburTypeCode* tc = alias("Two", create("VeskShort"));
         // The builder has already put the short into the collection; this second type follows it.
         // The writer puts out both in that order, although the reader keeps only the first.
         addTo(getAliased(tc), create("VeskLong"));
         return tc;
       },
       "<XMI.VeskAlias xmi.tcName = 'Two'>\n"
       "<XMI.CorbaTypeCode>\n"
       "  <XMI.VeskShort/>\n"
       "  <XMI.VeskLong/>\n"
       "</XMI.CorbaTypeCode>\n"
       "</XMI.VeskAlias>\n"},
      {"enumeration", [] {
         TylburTypeCode* tc = enumeration("E", {"A", "B"});
         // Positions in a collection count from 1. The id given to this label must not show up,
         // since labels write their name alone.
         setTcId(Item_Object_inx(getLabels(tc), 1), "IDL:not-written:1.0");
         return tc;
       },
       "<XMI.VeskEnum xmi.tcName = 'E'>\n"
       "<XMI.VeskEnumLabel xmi.tcName = 'A'/>\n"
       "<XMI.VeskEnumLabel xmi.tcName = 'B'/>\n"
       "</XMI.VeskEnum>\n"},
      {"structure without name", [] { return structure(nullptr, {}); },
       "<XMI.VeskStruct xmi.tcName = ''>\n</XMI.VeskStruct>\n"},
      {"structure", [] {
         // The field's own id is dropped, while the structure's id below is written. Once handed
         // to the builder, the field belongs to the structure and must not be destroyed
         // separately.
         TylburTypeCode* x = field("x", create("VeskLong"));
         setTcId(x, "IDL:not-written:1.0");
         TylburTypeCode* tc = structure("S", {x});
         setTcId(tc, "IDL:S:1.0");
         // The count 4 disagrees with the single field, and neither number reaches the element.
         setMember_count(tc, 4);
         return tc;
       },
       "<XMI.VeskStruct xmi.tcName = 'S' xmi.tcId = 'IDL:S:1.0'>\n"
       "<XMI.VeskField xmi.tcName = 'x'>\n"
       "<XMI.CorbaTypeCode>\n"
       "  <XMI.VeskLong/>\n"
       "</XMI.CorbaTypeCode>\n"
       "</XMI.VeskField>\n"
       "</XMI.VeskStruct>\n"},
      {"exception without id", [] { return create("VeskExcept"); },
       "<XMI.VeskExcept>\n" + std::string(emptyExceptionContent)},
      {"exception", [] {
         TylburTypeCode* tc = exception("IDL:E:1.0", "f", create("VeskLong"));
         // The count is written as set, 2, although the exception holds one field; the writer does
         // not derive it. The id goes into xmi.id, and the name set next is left out.
         setMember_count_VeskExcept(tc, 2);
         setTcName(tc, "not written");
         return tc;
       },
       "<XMI.VeskExcept xmi.id = \"IDL:E:1.0\">\n"
       "<XMI.VeskExcept.member_count>2</XMI.VeskExcept.member_count>\n"
       "<XMI.VeskExcept.members>\n"
       "  <XMI.VeskField xmi.tcName = 'f'>\n"
       "  <XMI.CorbaTypeCode>\n"
       "    <XMI.VeskLong/>\n"
       "  </XMI.CorbaTypeCode>\n"
       "  </XMI.VeskField>\n"
       "</XMI.VeskExcept.members>\n"
       "</XMI.VeskExcept>\n"},
      {"union without discriminator", [] { return unionOf("U", nullptr, {member("a", create("VeskShort"))}); },
       "<XMI.VeskUnion xmi.tcName = 'U'>\n"
       "<XMI.VeskUnion.members>\n"
       "  <XMI.VeskUnionMbr xmi.tcName = 'a'>\n"
       "  <XMI.CorbaTypeCode>\n"
       "    <XMI.VeskShort/>\n"
       "  </XMI.CorbaTypeCode>\n"
       "  </XMI.VeskUnionMbr>\n"
       "</XMI.VeskUnion.members>\n"
       "</XMI.VeskUnion>\n"},
      {"union", [] {
         // With a discriminator, its type is wrapped in an element of its own, which the case
         // before lacks altogether. The member has no type, so it gets no type wrapper but still
         // keeps its start and end tags.
         TylburTypeCode* tc = unionOf("U", create("VeskLong"), {member("a", nullptr)});
         setTcId(tc, "IDL:U:1.0");
         // Unlike fields and labels, a union member does write its id.
         setTcId(Item_Object_inx(getMembers2(tc), 1), "IDL:U/a:1.0");
         return tc;
       },
       "<XMI.VeskUnion xmi.tcName = 'U' xmi.tcId = 'IDL:U:1.0'>\n"
       "<XMI.VeskUnion.discriminator>\n"
       "  <XMI.VeskLong/>\n"
       "</XMI.VeskUnion.discriminator>\n"
       "<XMI.VeskUnion.members>\n"
       "  <XMI.VeskUnionMbr xmi.tcName = 'a' xmi.tcId = 'IDL:U/a:1.0'>\n"
       "  </XMI.VeskUnionMbr>\n"
       "</XMI.VeskUnion.members>\n"
       "</XMI.VeskUnion>\n"},
      {"markup in values", [] { return create("VeskObjRef", "it's <a&b>", "say \"x\""); },
       "<XMI.VeskObjRef xmi.tcName = 'it&apos;s &lt;a&amp;b&gt;' xmi.tcId = 'say \"x\"'>\n</XMI.VeskObjRef>\n"},
      {"markup in the exception's id", [] { return create("VeskExcept", nullptr, "a\"b'c"); },
       "<XMI.VeskExcept xmi.id = \"a&quot;b'c\">\n" + std::string(emptyExceptionContent)},
      {"control bytes, white space and Latin-1 in values", [] { return create("VeskEnumLabel", "a\x01" "b\tc\n\xe9"); },
       "<XMI.VeskEnumLabel xmi.tcName = 'a?b&#x0009;c&#x000a;&#x00e9;'/>\n"},
  };
}

TEST_F(TylburXmi, EveryKindWritesItsElement) {
  for (const WriteCase& c : writeCases()) {
    SCOPED_TRACE(c.what);
    // Owned per iteration, so each TypeCode is destroyed before the next case builds its own.
    const TypeCodePtr tc(c.build());
    EXPECT_EQ(xmi(tc.get()), c.expected);
  }
}

// Each level adds two blanks to every line, not only to the first. Labels stay at the level of the
// enumeration's own tags.
TEST_F(TylburXmi, ContentLinesFollowTheCallersLevel) {
  const TypeCodePtr tc(enumeration("E", {"A", "B"}));
  EXPECT_EQ(xmiAt(tc.get(), 1),
            "  <XMI.VeskEnum xmi.tcName = 'E'>\n"
            "  <XMI.VeskEnumLabel xmi.tcName = 'A'/>\n"
            "  <XMI.VeskEnumLabel xmi.tcName = 'B'/>\n"
            "  </XMI.VeskEnum>\n");
  const TypeCodePtr seq(sequence(create("VeskLong")));
  // Level 2 gives four blanks to the sequence and its wrapper, and six to the long, because only
  // the content of the wrapper goes one level deeper.
  EXPECT_EQ(xmiAt(seq.get(), 2),
            "    <XMI.VeskSequence xmi.tcLength = '0'>\n"
            "    <XMI.CorbaTypeCode>\n"
            "      <XMI.VeskLong/>\n"
            "    </XMI.CorbaTypeCode>\n"
            "    </XMI.VeskSequence>\n");
}

// ---- reading ----------------------------------------------------------------------------------

struct ReadCase {
  // Shown with a failed expectation, so it should tell the case apart from the others.
  const char* what;
  const char* document;
  // False does not mean that nothing was read: an enumeration that fails on a foreign child still
  // has the labels before it, and text is compared in both outcomes.
  bool ok;
  const char* text;  // null: no text expected
  // Runs after the answer and the text were compared, on a TypeCode that stays the test's. The
  // default does nothing, so an entry may leave it out.
  std::function<void(TylburTypeCode*)> check = [](TylburTypeCode*) {};
};

// Null is tested first because a string_view must not be made from a null pointer.
bool isGeneratedId(const char* id) { return id != nullptr && std::string_view(id).starts_with("X.."); }

// Two rules run through the table. A class with content, or a wrapper, fails without any child
// node, yet a lone line end is a text node and suffices. A foreign element directly under an
// enumeration, structure or array fails the read, but among wrapped types, exception members or
// union members it is skipped. Element names must match in full and in case. Bounds are read up to
// the first character that is no digit, as 12 from 12abc, and 99999999999 is held at 2147483647.
std::vector<ReadCase> readCases() {
  return {
      {"primitive reads only its id", "<XMI.VeskLong xmi.tcName = 'n' xmi.tcId = 'IDL:L:1.0'/>", true, "long",
       [](TylburTypeCode* tc) {
         // The document does carry a name; null shows that the reader passed over it.
         EXPECT_EQ(getTcName(tc), nullptr);
         EXPECT_STREQ(getTcId(tc), "IDL:L:1.0");
       }},
      {"a missing id is generated", "<XMI.VeskLong/>", true, "long",
       [](TylburTypeCode* tc) { EXPECT_TRUE(isGeneratedId(getTcId(tc))); }},
      {"an empty id is generated", "<XMI.VeskObjRef xmi.tcId = '' xmi.tcName = 'R'/>", true, "R",
       [](TylburTypeCode* tc) { EXPECT_TRUE(isGeneratedId(getTcId(tc))); }},
      {"object reference by its MOF id", "<XMI.VeskObjRef xmi.tcId = 'IDL:org.omg.mof/Model/Tag:1.3'/>", true,
       "Model::Tag"},
      {"blanks around an id are kept", "<XMI.VeskObjRef xmi.tcId = ' IDL:x:1.0 '/>", true, "unknown",
       [](TylburTypeCode* tc) { EXPECT_STREQ(getTcId(tc), " IDL:x:1.0 "); }},
      {"content class without any child node", "<XMI.VeskAlias xmi.tcName = 'A'></XMI.VeskAlias>", false, "unknown",
       [](TylburTypeCode* tc) {
         // The attributes are read before the content, so name and generated id are in place
         // although the read answers false.
         EXPECT_STREQ(getTcName(tc), "A");
         EXPECT_TRUE(isGeneratedId(getTcId(tc)));
       }},
      {"content class with a line end only", "<XMI.VeskAlias xmi.tcName = 'A'>\n</XMI.VeskAlias>", true, "unknown"},
      {"unknown type in a wrapper", "<XMI.VeskAlias xmi.tcName='A'><XMI.CorbaTypeCode><XMI.VeskBogus/>"
                                    "</XMI.CorbaTypeCode></XMI.VeskAlias>",
       true, "unknown", [](TylburTypeCode* tc) { EXPECT_EQ(Count_Object(getAliased(tc)), 0); }},
      {"a wrapper keeps its first type", "<XMI.VeskAlias xmi.tcName='A'><XMI.CorbaTypeCode><XMI.VeskShort/>"
                                         "<XMI.VeskLong/></XMI.CorbaTypeCode></XMI.VeskAlias>",
       true, "typedef short A", [](TylburTypeCode* tc) { EXPECT_EQ(Count_Object(getAliased(tc)), 1); }},
      {"a wrapper without types", "<XMI.VeskAlias><XMI.CorbaTypeCode>\n</XMI.CorbaTypeCode></XMI.VeskAlias>", true,
       "unknown"},
      {"a wrapper without child nodes", "<XMI.VeskAlias><XMI.CorbaTypeCode/></XMI.VeskAlias>", false, "unknown"},
      {"an unknown child", "<XMI.VeskArray><XMI.Other>x</XMI.Other></XMI.VeskArray>", false, "array"},
      {"comments and text are skipped", "<XMI.VeskAlias xmi.tcName='A'><!-- c -->text<XMI.CorbaTypeCode>"
                                        "<XMI.VeskLong/></XMI.CorbaTypeCode></XMI.VeskAlias>",
       true, "typedef long A"},
      {"a nested type whose read fails is dropped", "<XMI.VeskAlias xmi.tcName='A'><XMI.CorbaTypeCode>"
                                                   "<XMI.VeskSequence/></XMI.CorbaTypeCode></XMI.VeskAlias>",
       true, "unknown"},
      {"string bound as atol reads it", "<XMI.VeskString xmi.tcLength = ' 12abc'/>", true, "string<12>"},
      {"string with an empty bound", "<XMI.VeskWstring xmi.tcLength = ''/>", true, "wstring"},
      {"string bound beyond 32 bits", "<XMI.VeskString xmi.tcLength = '99999999999'/>", true, "string<2147483647>"},
      {"sequence without a bound", "<XMI.VeskSequence xmi.tcName = 'no'><XMI.CorbaTypeCode><XMI.VeskChar/>"
                                   "</XMI.CorbaTypeCode></XMI.VeskSequence>",
       true, "sequence <char> ", [](TylburTypeCode* tc) { EXPECT_EQ(getTcName(tc), nullptr); }},
      {"enumeration", "<XMI.VeskEnum xmi.tcName = 'E'><XMI.VeskEnumLabel xmi.tcName = 'A'/>"
                      "<XMI.VeskEnumLabel xmi.tcName = 'B'/></XMI.VeskEnum>",
       true, "enum E{A, B};"},
      {"enumeration with another child", "<XMI.VeskEnum xmi.tcName = 'E'><XMI.VeskEnumLabel xmi.tcName = 'A'/>"
                                         "<XMI.VeskField/></XMI.VeskEnum>",
       false, "enum E{A};"},
      {"structure with another child", "<XMI.VeskStruct xmi.tcName = 'S'><XMI.VeskEnumLabel/></XMI.VeskStruct>",
       false, "struct S{}"},
      {"a child named like a label but longer", "<XMI.VeskEnum xmi.tcName = 'E'><XMI.VeskEnumLabels xmi.tcName = 'A'/>"
                                                "</XMI.VeskEnum>",
       false, "enum E{};"},
      {"a child named like a field in other case", "<XMI.VeskStruct xmi.tcName = 'S'><xmi.VeskField xmi.tcName = 'f'/>"
                                                   "</XMI.VeskStruct>",
       false, "struct S{}"},
      {"exception: count, id and the last field", "<XMI.VeskExcept xmi.id = 'IDL:E:1.0'>"
                                                  "<XMI.VeskExcept.member_count> 3 </XMI.VeskExcept.member_count>"
                                                  "<XMI.VeskExcept.members>"
                                                  "<XMI.VeskField xmi.tcName = 'first'>\n</XMI.VeskField>"
                                                  "<XMI.VeskLong/>"
                                                  "<XMI.VeskField xmi.tcName = 'last' xmi.tcId = 'IDL:F:1.0'>"
                                                  "<XMI.CorbaTypeCode><XMI.VeskChar/></XMI.CorbaTypeCode>"
                                                  "</XMI.VeskField>"
                                                  "</XMI.VeskExcept.members></XMI.VeskExcept>",
       true, "exception", [](TylburTypeCode* tc) {
         EXPECT_STREQ(getTcId(tc), "IDL:E:1.0");
         // The blanks around the 3 in the element's text do no harm.
         EXPECT_EQ(getMember_count_VeskExcept(tc), 3);
         // An exception holds one field, not a collection. Of the two fields in the document the
         // later one replaces the first, and the long between them is skipped. The handle is
         // borrowed, so it is not put into a TypeCodePtr.
         TylburTypeCode* f = getMembers_VeskExcept(tc);
         EXPECT_EQ(text(f), "char last;");
         EXPECT_STREQ(getTcId(f), "IDL:F:1.0");
         EXPECT_STREQ(getClassType(f), "VeskField");
         VESKDestroy(f);  // still refused: the field stays the exception's
         EXPECT_EQ(text(f), "char last;");
       }},
      {"exception with an empty members wrapper", "<XMI.VeskExcept><XMI.VeskExcept.members/></XMI.VeskExcept>", false,
       "exception"},
      {"union members of unknown classes are skipped", "<XMI.VeskUnion xmi.tcName = 'U'><XMI.VeskUnion.members>"
                                                      "<XMI.Nothing/><XMI.VeskUnionMbr xmi.tcName = 'm'>"
                                                      "<XMI.CorbaTypeCode><XMI.VeskLong/></XMI.CorbaTypeCode>"
                                                      "</XMI.VeskUnionMbr></XMI.VeskUnion.members></XMI.VeskUnion>",
       true, "union U switch() {case 1:long m; }"},
      {"lines ending with CR LF", "<XMI.VeskEnum xmi.tcName = 'E'>\r\n<XMI.VeskEnumLabel xmi.tcName = 'A'/>\r\n"
                                  "</XMI.VeskEnum>\r\n",
       true, "enum E{A};"},
      {"character references in values", "<XMI.VeskEnumLabel xmi.tcName = 'a&#x0009;b&#x00e9;&apos;'/>", true,
       "a\tb\xe9'"},
      {"characters beyond Latin-1", "<XMI.VeskEnumLabel xmi.tcName = 'a&#x20AC;b&#x1F600;c'/>", true, "a?b?c"},
  };
}

TEST_F(TylburXmi, ReadersFollowTheirElements) {
  for (const ReadCase& c : readCases()) {
    SCOPED_TRACE(c.what);
    const ReadResult read = readTypeCode(c.document);
    // Null means the factory did not know the root's name. The check has to stop the test here,
    // since the lines below use the TypeCode.
    ASSERT_NE(read.typeCode, nullptr);
    EXPECT_EQ(read.ok, c.ok);
    // A null text is turned into an empty optional by hand, because a std::string must not be
    // built from a null pointer.
    EXPECT_EQ(text(read.typeCode.get()), c.text ? std::optional<std::string>(c.text) : std::nullopt);
    c.check(read.typeCode.get());
  }
}

// Neither document has an id, so both reads generate one.
TEST_F(TylburXmi, GeneratedIdsCountUp) {
  const ReadResult first = readTypeCode("<XMI.VeskShort/>");
  const ReadResult second = readTypeCode("<XMI.VeskShort/>");
  const std::string a = getTcId(first.typeCode.get());
  const std::string b = getTcId(second.typeCode.get());
  // The number starts after the three characters of the prefix. Only the difference is compared,
  // X..8 after X..7 for instance, so it does not matter how many ids were generated before.
  EXPECT_EQ(std::stol(b.substr(3)), std::stol(a.substr(3)) + 1);
}

// All three reading steps are called directly on each kind, since each has to refuse null by
// itself and not rely on internalize having done so.
TEST_F(TylburXmi, ANullElementIsRefused) {
  for (const TypeCodeCase& c : typeCodeCases()) {
    const TypeCodePtr tc(c.build());
    EXPECT_FALSE(tc->internalize(nullptr)) << c.what;
    EXPECT_FALSE(tc->internalizeContent(nullptr)) << c.what;
    EXPECT_FALSE(tc->internalizeCompositions(nullptr)) << c.what;
  }
}

// ---- write, then read ---------------------------------------------------------------------------

TEST_F(TylburXmi, EveryCaseReadsBackToItsText) {
  for (const TypeCodeCase& c : typeCodeCases()) {
    // Some cases cannot make the round trip, because the element does not carry everything: an
    // array's length, for one, is never written.
    if (!c.readsBack) continue;
    SCOPED_TRACE(c.what);
    const TypeCodePtr written(c.build());
    const std::string document = xmi(written.get());
    const ReadResult read = readTypeCode(document);
    ASSERT_NE(read.typeCode, nullptr) << document;
    EXPECT_TRUE(read.ok) << document;
    // The text alone would not tell the classes apart: an alias of nothing and an object reference
    // without a usable name both print as unknown.
    EXPECT_STREQ(getClassType(read.typeCode.get()), getClassType(written.get()));
    // Both sides are optionals, so a kind without text passes when neither TypeCode has one.
    EXPECT_EQ(text(read.typeCode.get()), text(written.get())) << document;
  }
}

// A parser turns a literal tab or line end in an attribute into a blank, and a carriage return
// into a line end even before that. These values survive only if they are written as character
// references.
TEST_F(TylburXmi, NamesAndIdsReadBackByteForByte) {
  for (const char* value : {"it's & <that> \"quoted\"", " blanks around ", "tab\there", "line\nend", "cr\rhere",
                            "latin \xe0\xe9\xff", "-- comment-like --"}) {
    SCOPED_TRACE(value);
    const TypeCodePtr written(create("VeskObjRef", value, value));
    const ReadResult read = readTypeCode(xmi(written.get()));
    EXPECT_TRUE(read.ok);
    EXPECT_STREQ(getTcName(read.typeCode.get()), value);
    EXPECT_STREQ(getTcId(read.typeCode.get()), value);
    // The exception's id takes a path of its own, a double-quoted attribute with different
    // escaping, so it is tried with every value again.
    const TypeCodePtr except(create("VeskExcept", nullptr, value));
    // The TypeCode read here is a temporary that lives until the end of the whole expression, just
    // long enough for the compared pointer to stay valid.
    EXPECT_STREQ(getTcId(readTypeCode(xmi(except.get())).typeCode.get()), value);
  }
  // A control byte that XML cannot carry comes back as '?'.
  const TypeCodePtr written(create("VeskEnumLabel", "bell\x07"));
  EXPECT_STREQ(getTcName(readTypeCode(xmi(written.get())).typeCode.get()), "bell?");
}

TEST_F(TylburXmi, BoundsOfStringsAndSequencesReadBack) {
  // The negative bound checks that a sign is written and read unchanged, neither refused nor set
  // to 0.
  const TypeCodePtr written(structure("S", {field("s", string(16)), field("w", wstring(-2)),
                                            field("q", sequence(wstring(3), 7))}));
  const ReadResult read = readTypeCode(xmi(written.get()));
  EXPECT_TRUE(read.ok);
  // The collection and the items taken from it are borrowed from the TypeCode that was read, which
  // must outlive them.
  TylburCollection* fields = getMembers(read.typeCode.get());
  // Counting from 1, this goes to field s, then to the first entry of its type collection, the
  // string itself. Each class with a bound has its own getter, so the right one must be used for
  // each field.
  EXPECT_EQ(getTcLength(Item_Object_inx(getFieldType(Item_Object_inx(fields, 1)), 1)), 16);
  EXPECT_EQ(getTcLength_VeskWstring(Item_Object_inx(getFieldType(Item_Object_inx(fields, 2)), 1)), -2);
  // The third field nests two bounds, 7 on the sequence and 3 on its items; reading both shows
  // that neither overwrites the other.
  TylburTypeCode* seq = Item_Object_inx(getFieldType(Item_Object_inx(fields, 3)), 1);
  EXPECT_EQ(getTcLength_VeskSequence(seq), 7);
  EXPECT_EQ(getTcLength_VeskWstring(Item_Object_inx(getItemType(seq), 1)), 3);
}

// ---- nesting ----------------------------------------------------------------------------------

// Aliases nested depth deep around a long.
std::string nestedAliases(int depth) {
  std::string document;
  // Every level opens an alias and a type wrapper, so a depth of 2 gives four opening tags, the
  // long, and four closing tags in reverse order.
  for (int i = 0; i < depth; ++i) document += "<XMI.VeskAlias><XMI.CorbaTypeCode>";
  document += "<XMI.VeskLong/>";
  for (int i = 0; i < depth; ++i) document += "</XMI.CorbaTypeCode></XMI.VeskAlias>";
  return document;
}

// The limit lies between 128 aliases, which are still read, and 129, which are refused; 5000 is
// far beyond it.
TEST_F(TylburXmi, NestingIsBounded) {
  const ReadResult shallow = readTypeCode(nestedAliases(100));
  EXPECT_TRUE(shallow.ok);
  // A hundred aliases print a single typedef, since each names the type at the bottom. The outer
  // alias has no name, which leaves the blank at the end.
  EXPECT_EQ(text(shallow.typeCode.get()), "typedef long ");

  // Past the limit the whole read fails, not only its innermost level, and nothing overflows.
  for (int depth : {129, 5000}) {
    const ReadResult deep = readTypeCode(nestedAliases(depth));
    // Other failures of a nested type only drop that type while the outer read still succeeds.
    // Exceeding the depth must therefore be carried outward through every level, or the caller
    // would get a truncated type with a good answer.
    EXPECT_FALSE(deep.ok) << depth;
  }
  // The limit holds for each read, not for the process.
  EXPECT_TRUE(readTypeCode(nestedAliases(128)).ok);
}

}  // namespace
}  // namespace tylbur_test
