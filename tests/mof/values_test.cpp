// The plain values objects hold: tagged values, multiplicities, TypeCodes and value lists, their
// written forms, their readers and who owns them.
#include "support/ferrand_support.hpp"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ferrand_test;

// The TypeCode library, reached by its handle: several of its names are Ferrand's too.
class TypeCodes {
 public:
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so the tests use the
  // same copy as Ferrand and never load one themselves. The handle still counts as a reference and
  // needs its dlclose.
  TypeCodes() : library_(dlopen("libTylbur.so.1", RTLD_NOW | RTLD_NOLOAD)) {
    create_ = reinterpret_cast<Create>(symbol("VESKCreate"));
    destroy_ = reinterpret_cast<Destroy>(symbol("VESKDestroy"));
    className_ = reinterpret_cast<ClassName>(symbol("getClassType"));
    text_ = reinterpret_cast<Text>(symbol("toString"));
  }
  TypeCodes(const TypeCodes&) = delete;
  TypeCodes& operator=(const TypeCodes&) = delete;
  ~TypeCodes() {
    if (library_ != nullptr) dlclose(library_);
  }
  // The caller owns the new TypeCode until setTC hands it to a holder.
  TylburTypeCode* create(const char* name) const { return create_(name); }
  void destroy(TylburTypeCode* typeCode) const { destroy_(typeCode); }
  std::string className(const TylburTypeCode* typeCode) const {
    // No TypeCode gives an empty text, so a test can compare an empty holder with "" and needs no
    // null check of its own.
    const char* name = typeCode ? className_(typeCode) : nullptr;
    return name ? name : "";
  }
  // The IDL-like text; empty when there is none.
  std::string text(const TylburTypeCode* typeCode) const {
    // The library hands out a buffer that the caller must release with free. The text is copied
    // out before that happens.
    const std::unique_ptr<char, decltype(&std::free)> text(text_(typeCode), &std::free);
    return text ? text.get() : "";
  }

 private:
  using Create = TylburTypeCode* (*)(const char*);
  using Destroy = void (*)(TylburTypeCode*);
  using ClassName = const char* (*)(const TylburTypeCode*);
  using Text = char* (*)(const TylburTypeCode*);
  void* symbol(const char* name) const {
    void* found = library_ ? dlsym(library_, name) : nullptr;
    // A missing function is recorded here by name, but the constructor goes on and leaves the
    // pointer null.
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  void* library_;
  Create create_ = nullptr;
  Destroy destroy_ = nullptr;
  ClassName className_ = nullptr;
  Text text_ = nullptr;
};

// Copies up to the terminating zero. Null and an empty text both give an empty result, so a test
// that must tell them apart checks the pointer as well.
std::u16string units(const uint16_t* text) {
  std::u16string result;
  for (const uint16_t* p = text; p && *p; ++p) result += static_cast<char16_t>(*p);
  return result;
}
// Adds the terminating zero that the setters need to find the end. Calls such as wide(w).data()
// pass a buffer that dies with the statement, which works because the setters copy the text.
std::vector<uint16_t> wide(const std::u16string& text) {
  std::vector<uint16_t> result(text.begin(), text.end());
  result.push_back(0);
  return result;
}

// Expects the answer 1, so wrapping a value in OwnedAny also checks that nothing else owns it: a
// value still held by an object is refused with 0 and fails the test.
struct AnyDestroy {
  void operator()(FerrandAny* value) const { EXPECT_EQ(DestroyCORBA_Any(value), 1); }
};
using OwnedAny = std::unique_ptr<FerrandAny, AnyDestroy>;

// Adds comparison with golden files, reading and round trips to the base fixture. Objects that
// were read are kept apart from those made with make() and are destroyed with the fixture itself,
// after TearDown has emptied the table stack.
class ValuesTest : public FerrandTest {
 protected:
  void expectContent(const std::string& goldenName, std::initializer_list<FerrandObject*> objects, std::int32_t style) {
    SCOPED_TRACE(goldenName);
    // Only the part between the content tags is compared, so the golden files do not depend on the
    // header.
    EXPECT_EQ(contentOf(writeDocument(scratch_.path("out.xml"), objects, style)), golden("values/" + goldenName));
  }
  // Every object of a document with the given content, owned by the test.
  std::vector<FerrandObject*> read(const std::string& content) {
    writeFile(scratch_.path("in.xml"), documentWith(content));
    return keep(readAll(scratch_.path("in.xml"), nullptr));
  }
  // Takes over the ownership and hands the same pointers back, so a test can use them to its end
  // without destroying them.
  std::vector<FerrandObject*> keep(std::vector<FerrandObject*> objects) {
    for (FerrandObject* object : objects) read_.emplace_back(object);
    return objects;
  }
  FerrandObject* readOne(const std::string& content) {
    const auto objects = read(content);
    // A wrong count is recorded without ending the test. The first object is still returned, or
    // null when there is none.
    EXPECT_EQ(objects.size(), 1u);
    return objects.empty() ? nullptr : objects[0];
  }
  // Writes and reads back the objects, then writes again: the same bytes.
  std::vector<FerrandObject*> roundTrip(std::initializer_list<FerrandObject*> objects, std::int32_t style) {
    const std::string first = writeDocument(scratch_.path("first.xml"), objects, style);
    const auto back = keep(readAll(scratch_.path("first.xml"), CreateRefTable("", nullptr)));
    // Equal bytes show that everything the writer puts out was read back in a form that writes the
    // same. They do not show that the values are right, which the callers check on the returned
    // objects.
    EXPECT_EQ(writeDocument(scratch_.path("second.xml"), back, style), first);
    return back;
  }

  // Members are destroyed in reverse order of declaration. Standing before read_, the library
  // handle is released only after the objects that may hold TypeCodes are gone.
  TypeCodes typeCodes_;

 private:
  std::vector<Owned> read_;
};

// ---- CORBA_Any -----------------------------------------------------------------------------------

TEST_F(ValuesTest, AnyValueSettersAndGetters) {
  const std::u16string letters = u"Wide";
  struct Case {
    const char* what;
    // A plain function pointer takes only lambdas without captures, so the wide text is passed as
    // an argument.
    void (*set)(FerrandAny*, const std::u16string&);
    int32_t kind;
    int32_t number;
    const char* text;
    bool wideText;
  };
  // The kind follows the last setter: 108 after a long, 115 after a text, 119 after a wide text
  // and 0 for a value that holds nothing. The getters of the other kinds then answer 0 or null.
  const Case cases[] = {
      {"new", [](FerrandAny*, const std::u16string&) {}, 0, 0, nullptr, false},
      {"long", [](FerrandAny* v, const std::u16string&) { setLong4CORBA_Any(v, -5); }, 108, -5, nullptr, false},
      {"text", [](FerrandAny* v, const std::u16string&) { setString4CORBA_Any(v, "a<&"); }, 115, 0, "a<&", false},
      {"wide text", [](FerrandAny* v, const std::u16string& w) { setWString4CORBA_Any(v, wide(w).data()); }, 119, 0,
       nullptr, true},
      {"null text after a long",
       [](FerrandAny* v, const std::u16string&) {
         setLong4CORBA_Any(v, 7);
         // A null text does not give an empty text but clears the whole value, so the 7 set before
         // is gone and the kind is 0 again.
         setString4CORBA_Any(v, nullptr);
       },
       0, 0, nullptr, false},
      {"null wide text after a text",
       [](FerrandAny* v, const std::u16string&) {
         setString4CORBA_Any(v, "x");
         setWString4CORBA_Any(v, nullptr);
       },
       0, 0, nullptr, false},
      {"a text after a wide text",
       [](FerrandAny* v, const std::u16string& w) {
         setWString4CORBA_Any(v, wide(w).data());
         // A value holds one thing at a time: after the narrow text is set, the wide getter must
         // answer null.
         setString4CORBA_Any(v, "n");
       },
       115, 0, "n", false},
      {"wide to narrow on a long",
       [](FerrandAny* v, const std::u16string&) {
         setLong4CORBA_Any(v, 3);
         // The conversion concerns wide texts only and leaves the long with its kind and number.
         WStringToStringCORBA_Any(v);
       },
       108, 3, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OwnedAny value(CreateCORBA_Any());
    c.set(value.get(), letters);
    EXPECT_EQ(getTp4CORBA_Any(value.get()), c.kind);
    EXPECT_EQ(getLong4CORBA_Any(value.get()), c.number);
    if (c.text) {
      EXPECT_STREQ(getString4CORBA_Any(value.get()), c.text);
    } else {
      EXPECT_EQ(getString4CORBA_Any(value.get()), nullptr);
    }
    EXPECT_EQ(units(getWString4CORBA_Any(value.get())), c.wideText ? letters : u"");
    // Checked apart from the units, because a null pointer and an empty wide text look the same
    // there.
    EXPECT_EQ(getWString4CORBA_Any(value.get()) != nullptr, c.wideText);
  }
  // Null handles.
  setLong4CORBA_Any(nullptr, 1);
  setString4CORBA_Any(nullptr, "x");
  WStringToStringCORBA_Any(nullptr);
  EXPECT_EQ(getTp4CORBA_Any(nullptr), 0);
  EXPECT_EQ(getString4CORBA_Any(nullptr), nullptr);
  EXPECT_EQ(DestroyCORBA_Any(nullptr), 0);
}

// Units above 0xFF cannot be narrow text: each character becomes one '?', in a new buffer.
TEST_F(ValuesTest, WideTextsOfTwoThousandUnitsBecomeNarrow) {
  std::u16string text;
  std::string expected;
  // Each round adds five units, three single ones and a surrogate pair, and expects four bytes:
  // 'a', the Latin-1 byte E9, one '?' for the CJK letter and one for the whole pair. After 500
  // rounds that makes 2500 units and 2000 bytes.
  for (int i = 0; i < 500; ++i) {
    text += u"a\u00e9\u4e2d";
    text += char16_t{0xD83D};
    text += char16_t{0xDE00};
    expected += "a\xe9??";
  }
  ASSERT_EQ(text.size(), 2500u);
  const OwnedAny value(CreateCORBA_Any());
  setWString4CORBA_Any(value.get(), wide(text).data());
  WStringToStringCORBA_Any(value.get());
  EXPECT_EQ(getTp4CORBA_Any(value.get()), 115);
  EXPECT_EQ(getString4CORBA_Any(value.get()), expected);
  // The conversion changes the value in place, so the wide text is no longer there afterwards.
  EXPECT_EQ(getWString4CORBA_Any(value.get()), nullptr);
}

// The worked examples: a long, markup, wide letters and an empty value, each a new Constant.
TEST_F(ValuesTest, ConstantsOfEveryKindWriteTheirValues) {
  FerrandObject* number = make("Constant", "k-long");
  setLong4CORBA_Any(getValue(number), -5);
  FerrandObject* text = make("Constant", "k-text");
  setString4CORBA_Any(getValue(text), "a<&");
  FerrandObject* letters = make("Constant", "k-wide");
  setWString4CORBA_Any(getValue(letters), wide(u"Letters").data());
  // Nothing is set here: the constant is made with a value of kind 0, and it comes back with kind
  // 0 below.
  FerrandObject* empty = make("Constant", "k-empty");
  expectContent("constants_style0.xmi", {number, text, letters, empty}, 0);
  expectContent("constants_style1.xmi", {number, text, letters, empty}, 1);

  // Objects come back in the order they were written, so back[0] is the long and back[3] the empty
  // value.
  const auto back = roundTrip({number, text, letters, empty}, 0);
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(getTp4CORBA_Any(getValue(back[0])), 108);
  EXPECT_EQ(getLong4CORBA_Any(getValue(back[0])), -5);
  EXPECT_STREQ(getString4CORBA_Any(getValue(back[1])), "a<&");
  EXPECT_EQ(getTp4CORBA_Any(getValue(back[2])), 119);
  EXPECT_EQ(units(getWString4CORBA_Any(getValue(back[2]))), u"Letters");
  EXPECT_EQ(getTp4CORBA_Any(getValue(back[3])), 0);
}

// Latin-1 as the document's text, other characters as references: every unit comes back.
TEST_F(ValuesTest, WideTextsRoundTripWhateverTheirCharacters) {
  std::u16string text = u"tab\tline\nLatin \u00e9\u00ff, CJK \u4e2d\u6587, emoji ";
  text += char16_t{0xD83D};
  text += char16_t{0xDE00};
  text += u" <&>'\"";
  while (text.size() < 2000) text += u"\u0100z";
  FerrandObject* constant = make("Constant", "k1");
  setWString4CORBA_Any(getValue(constant), wide(text).data());
  for (const std::int32_t style : {0, 1}) {
    SCOPED_TRACE(style);
    const auto back = roundTrip({constant}, style);
    ASSERT_EQ(back.size(), 1u);
    // Compared unit by unit, since the byte comparison in roundTrip would also pass if both writes
    // lost the same characters.
    EXPECT_EQ(units(getWString4CORBA_Any(getValue(back[0]))), text);
  }
  const std::string written = writeDocument(scratch_.path("w.xml"), {constant}, 0);
  // The surrogate pair goes out as one reference to the character: D83D and DE00 give 0x10000 +
  // 0x3D * 0x400 + 0x200 = 0x1F600.
  EXPECT_NE(written.find("&#x1f600;"), std::string::npos);
  // In a wide value é and ÿ go out as references as well, padded to four digits, while the plain
  // letters and commas stay as they are.
  EXPECT_NE(written.find("Latin &#x00e9;&#x00ff;, CJK &#x4e2d;&#x6587;"), std::string::npos);

  // A lone surrogate has no reference: it is written as '?'.
  setWString4CORBA_Any(getValue(constant), wide(std::u16string(u"a") + char16_t{0xDC00} + u"b").data());
  // This loss passes the byte comparison in roundTrip, because the first document already holds
  // the '?' that is read and written again. Only the units show it.
  const auto back = roundTrip({constant}, 0);
  EXPECT_EQ(units(getWString4CORBA_Any(getValue(back[0]))), u"a?b");
}

// Puts the content into the value role of a Constant, in the spelling with dots, so that a case
// gives only what stands inside the role.
std::string constantWith(const std::string& valueContent) {
  return "<Model.Constant xmi.id = 'k'><Model.Constant.value>" + valueContent + "</Model.Constant.value></Model.Constant>";
}

TEST_F(ValuesTest, TheAnyReaderTakesTheFirstElementOfItsRole) {
  struct Case {
    const char* what;
    std::string content;
    int32_t kind;
    int32_t number;
    const char* text;
  };
  // Numbers skip leading blanks, take a sign and stop at the first other character, so " +42abc"
  // gives 42 and "abc" gives 0, still of kind 108. Numbers too large for 32 bits end at the
  // nearest limit. Only the first element counts: after an XMI.field, a good XMI.any is not looked
  // for and the value stays empty.
  const Case cases[] = {
      {"long", "<XMI.any xmi.type = 'long' xmi.name = ''>-5</XMI.any>", 108, -5, nullptr},
      {"uLong", "<XMI.any xmi.type='uLong'>12</XMI.any>", 108, 12, nullptr},
      {"25 digits", "<XMI.any xmi.type='long'>1234567890123456789012345</XMI.any>", 108, INT32_MAX, nullptr},
      {"25 digits below zero", "<XMI.any xmi.type='long'>-1234567890123456789012345</XMI.any>", 108, INT32_MIN,
       nullptr},
      {"leading digits", "<XMI.any xmi.type='long'> +42abc</XMI.any>", 108, 42, nullptr},
      {"no digits", "<XMI.any xmi.type='long'>abc</XMI.any>", 108, 0, nullptr},
      {"text", "<XMI.any xmi.type='string'>a&lt;&amp;</XMI.any>", 115, 0, "a<&"},
      {"empty text", "<XMI.any xmi.type='string'></XMI.any>", 115, 0, ""},
      {"blank and comment before", " <!-- c --> <XMI.any xmi.type='long'>3</XMI.any>", 108, 3, nullptr},
      {"the first of two", "<XMI.any xmi.type='long'>1</XMI.any><XMI.any xmi.type='long'>2</XMI.any>", 108, 1,
       nullptr},
      {"unknown type", "<XMI.any xmi.type='double'>1.5</XMI.any>", 0, 0, nullptr},
      {"no type", "<XMI.any>1</XMI.any>", 0, 0, nullptr},
      {"another element first", "<XMI.field>1</XMI.field><XMI.any xmi.type='long'>2</XMI.any>", 0, 0, nullptr},
      {"text only", "7", 0, 0, nullptr},
      {"empty role", "", 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FerrandObject* constant = readOne(constantWith(c.content));
    FerrandAny* value = getValue(constant);
    // A Constant has a value even when the document gave it nothing, so null would be an error in
    // each case.
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(getTp4CORBA_Any(value), c.kind);
    EXPECT_EQ(getLong4CORBA_Any(value), c.number);
    // Only cases with a text check it; a null in the table asks for nothing here.
    if (c.text) {
      EXPECT_STREQ(getString4CORBA_Any(value), c.text);
    }
  }
  // Reading twice into one value keeps only the second text, in the same value.
  FerrandObject* twice = readOne(
      "<Model.Constant><Model.Constant.value><XMI.any xmi.type='string'>one</XMI.any></Model.Constant.value>"
      "<Model.Constant.value><XMI.any xmi.type='string'>two</XMI.any></Model.Constant.value></Model.Constant>");
  EXPECT_STREQ(getString4CORBA_Any(getValue(twice)), "two");
  // Wide text read from a reference above Latin-1.
  FerrandObject* wideText = readOne(constantWith("<XMI.any xmi.type='wstring'>a&#x4e2d;&#x1F600;</XMI.any>"));
  // The reference 1F600 lies beyond 16 bits and is stored as two units, so three characters make
  // no more than four units in all.
  EXPECT_EQ(units(getWString4CORBA_Any(getValue(wideText))), std::u16string(u"a\u4e2d") + char16_t{0xD83D} + char16_t{0xDE00});
}

// ---- ownership -----------------------------------------------------------------------------------

TEST_F(ValuesTest, AValueHasOneOwner) {
  FerrandObject* constant = make("Constant", "k1");
  FerrandObject* other = make("Constant", "k2");
  FerrandObject* constraint = make("Constraint", "c1");
  FerrandObject* tag = make("Tag", "t1");
  FerrandAny* held = getValue(constant);
  ASSERT_NE(held, nullptr);

  // Owned values can be neither destroyed nor held twice.
  EXPECT_EQ(DestroyCORBA_Any(held), 0);
  // setValue reports nothing, so the refusal shows only in the other constant still having a value
  // of its own.
  setValue(other, held);
  EXPECT_NE(getValue(other), held);
  setExpression(constraint, held);
  EXPECT_NE(getExpression(constraint), held);
  EXPECT_EQ(Add_Simple(getValues(tag), held), 0);
  EXPECT_EQ(Count_Simple(getValues(tag)), 0);

  // The held value again changes nothing.
  setValue(constant, held);
  // Setting the value that is already held must not release it, or the constant would keep a
  // pointer it no longer owns.
  EXPECT_EQ(getValue(constant), held);

  // A new value is taken over; the old one is the caller's again.
  FerrandAny* fresh = CreateCORBA_Any();
  setLong4CORBA_Any(fresh, 9);
  setValue(constant, fresh);
  EXPECT_EQ(getValue(constant), fresh);
  // From the exchange on the caller has to destroy the old value. The deleter expects 1, so the
  // test fails at its end if the constant still held it.
  const OwnedAny released(held);
  setLong4CORBA_Any(released.get(), 1);
  EXPECT_EQ(DestroyCORBA_Any(fresh), 0);

  // Null puts a new empty value in; the constant is never without one.
  setValue(constant, nullptr);
  ASSERT_NE(getValue(constant), nullptr);
  EXPECT_NE(getValue(constant), fresh);
  EXPECT_EQ(getTp4CORBA_Any(getValue(constant)), 0);
  // May be wrapped only now: before the null was set, the constant still owned this value and
  // destroying it was refused.
  const OwnedAny releasedFresh(fresh);

  // A listed value is the list's.
  FerrandAny* listed = CreateCORBA_Any();
  EXPECT_EQ(Add_Simple(getValues(tag), listed), 1);
  EXPECT_EQ(DestroyCORBA_Any(listed), 0);
  // Belonging to a list counts like belonging to an object, so the constraint keeps its own
  // expression.
  setExpression(constraint, listed);
  EXPECT_NE(getExpression(constraint), listed);

  // Wrong and null handles.
  EXPECT_EQ(getValue(constraint), nullptr);
  EXPECT_EQ(getExpression(constant), nullptr);
  EXPECT_EQ(getValues(constant), nullptr);
  EXPECT_EQ(getValue(nullptr), nullptr);
  setValue(nullptr, nullptr);
  setExpression(tag, nullptr);
  EXPECT_EQ(Add_Simple(nullptr, listed), 0);
}

// An expression changed through its getter is what the next write puts out.
TEST_F(ValuesTest, NewConstraintsAndTagsInBothStyles) {
  // Left untouched, to show how a constraint with an empty expression is written and that it reads
  // back with kind 0.
  FerrandObject* fresh = make("Constraint", "c0");
  FerrandObject* constraint = make("Constraint", "c1");
  FerrandAny* expression = getExpression(constraint);
  setLong4CORBA_Any(expression, 5);
  FerrandObject* tag = make("Tag", "t1");
  setTagId(tag, "t");
  FerrandAny* number = CreateCORBA_Any();
  setLong4CORBA_Any(number, 1);
  FerrandAny* text = CreateCORBA_Any();
  setString4CORBA_Any(text, "two");
  // Once added, both values belong to the tag's list, so the test must not destroy them.
  EXPECT_EQ(Add_Simple(getValues(tag), number), 1);
  EXPECT_EQ(Add_Simple(getValues(tag), text), 1);
  addRefs(getElements(tag), {"c0", "c1"});
  FerrandRefTable* table = CreateRefTable("", nullptr);
  for (FerrandObject* object : {fresh, constraint, tag}) setRefTable(object, table);
  expectContent("constraint_tag_style0.xmi", {fresh, constraint, tag}, 0);
  expectContent("constraint_tag_style1.xmi", {fresh, constraint, tag}, 1);
  for (const std::int32_t style : {0, 1}) {
    SCOPED_TRACE(style);
    const auto back = roundTrip({fresh, constraint, tag}, style);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(getTp4CORBA_Any(getExpression(back[0])), 0);
    EXPECT_EQ(getLong4CORBA_Any(getExpression(back[1])), 5);
    EXPECT_STREQ(getTagId(back[2]), "t");
    FerrandSimpleColl* values = getValues(back[2]);
    ASSERT_EQ(Count_Simple(values), 2);
    // The list hands out untyped pointers. The cast holds because a tag's list contains only
    // values of this type.
    EXPECT_EQ(getLong4CORBA_Any(static_cast<FerrandAny*>(Item_Simple(values, 1))), 1);
    EXPECT_STREQ(getString4CORBA_Any(static_cast<FerrandAny*>(Item_Simple(values, 2))), "two");
    EXPECT_EQ(refs(getElements(back[2])), (std::vector<std::string>{"anid=c0", "anid=c1"}));
  }
  char buffer[4] = {};
  // Copies the text into the caller's buffer, whose size is passed along; four bytes are enough
  // for "t" and its terminating zero.
  EXPECT_EQ(VBgetTagId(tag, buffer, 4), 1);
  EXPECT_STREQ(buffer, "t");
  EXPECT_EQ(getTagId(fresh), nullptr);
  EXPECT_EQ(getElements(fresh), nullptr);
}

// Reading keeps the held value: a long read into a constraint lands in the value it had.
TEST_F(ValuesTest, ReadingKeepsTheHeldValueAndAddsListValues) {
  FerrandObject* constraint = readOne(
      "<Model.Constraint><Model.Constraint.expression><XMI.any xmi.type='long'>4</XMI.any>"
      "</Model.Constraint.expression></Model.Constraint>");
  EXPECT_EQ(getLong4CORBA_Any(getExpression(constraint)), 4);
  // Each role element adds at most one value, from its first element, and both spellings of the
  // name work. The first role gives 1 and ignores the 2, the text-only and the empty role give
  // nothing, the unknown element gives a value of kind 0, and the last role gives "s": three
  // values in all.
  FerrandObject* tag = readOne(
      "<Model:Tag tagId='x'>"
      "<Model:Tag.values><XMI.any xmi.type='long'>1</XMI.any><XMI.any xmi.type='long'>2</XMI.any></Model:Tag.values>"
      "<Model.Tag.values>text only</Model.Tag.values>"
      "<Model.Tag.values><Other/></Model.Tag.values>"
      "<Model.Tag.values></Model.Tag.values>"
      "<Model:Tag.values><XMI.any xmi.type='string'>s</XMI.any></Model:Tag.values>"
      "</Model:Tag>");
  FerrandSimpleColl* values = getValues(tag);
  ASSERT_EQ(Count_Simple(values), 3);
  EXPECT_EQ(getLong4CORBA_Any(static_cast<FerrandAny*>(Item_Simple(values, 1))), 1);
  EXPECT_EQ(getTp4CORBA_Any(static_cast<FerrandAny*>(Item_Simple(values, 2))), 0);
  EXPECT_STREQ(getString4CORBA_Any(static_cast<FerrandAny*>(Item_Simple(values, 3))), "s");
  EXPECT_STREQ(getTagId(tag), "x");
}

// ---- the simple list -----------------------------------------------------------------------------

TEST_F(ValuesTest, SimpleListsCountFromOne) {
  FerrandObject* tag = make("Tag", "t1");
  FerrandSimpleColl* values = getValues(tag);
  std::vector<FerrandAny*> added;
  for (int32_t i = 1; i <= 3; ++i) {
    added.push_back(CreateCORBA_Any());
    setLong4CORBA_Any(added.back(), i);
    EXPECT_EQ(Add_Simple(values, added.back()), 1);
  }
  // A null value is refused and leaves no gap in the list.
  EXPECT_EQ(Add_Simple(values, nullptr), 0);
  EXPECT_EQ(Count_Simple(values), 3);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(Item_Simple(values, i), added[static_cast<std::size_t>(i - 1)]);
  // An index below 1 is taken as 1, so 0 and -3 both give the first value, while one above the
  // count gives null.
  EXPECT_EQ(Item_Simple(values, 0), added[0]);
  EXPECT_EQ(Item_Simple(values, -3), added[0]);
  EXPECT_EQ(Item_Simple(values, 4), nullptr);
  // Removing beyond the end does nothing, so the count stays at 3.
  Remove_Simple(values, 4);
  EXPECT_EQ(Count_Simple(values), 3);
  // The later values move up: the third value is now found at index 2.
  Remove_Simple(values, 2);
  ASSERT_EQ(Count_Simple(values), 2);
  EXPECT_EQ(Item_Simple(values, 2), added[2]);
  // Index 0 means the first value here too. Of the three values only the third is left, at index
  // 1.
  Remove_Simple(values, 0);
  ASSERT_EQ(Count_Simple(values), 1);
  EXPECT_EQ(Item_Simple(values, 1), added[2]);
  EXPECT_EQ(Count_Simple(nullptr), 0);
  EXPECT_EQ(Item_Simple(nullptr, 1), nullptr);
  Remove_Simple(nullptr, 1);
}

TEST_F(ValuesTest, ListsOfTextsCopyAndListsOfPointersOnlyStore) {
  ferrand::MOF_SimpleColl texts;
  // The type has to be set before the first text is added, since it decides whether an item is
  // copied or only its pointer stored.
  texts.SetTrueType(ferrand::MOF_SimpleColl::texts);
  std::string text = "kept";
  EXPECT_TRUE(texts.Add(text.data()));
  text = "changed";
  // The caller's buffer has changed since, so "kept" can only come from a copy made by Add.
  EXPECT_STREQ(static_cast<const char*>(texts.Item(1)), "kept");
  texts.Remove(1);
  EXPECT_EQ(texts.Count(), 0);

  int item = 0;
  ferrand::MOF_SimpleColl pointers;
  EXPECT_TRUE(pointers.Add(&item));
  // The type applies to the items added from here on; the pointer stored before keeps its own
  // treatment. That matters for Remove(1) below, which must forget the address of a local variable
  // and not free it.
  pointers.SetTrueType(ferrand::MOF_SimpleColl::anyValues);
  // The test gives up the value with release(), so the list is its owner from here on.
  EXPECT_TRUE(pointers.Add(std::make_unique<ferrand::CORBA_Any>().release()));
  EXPECT_EQ(pointers.Item(1), &item);
  EXPECT_EQ(pointers.Count(), 2);
  pointers.Remove(1);
  EXPECT_EQ(pointers.Count(), 1);
}

// ---- multiplicities ------------------------------------------------------------------------------

// The diamond writes the root's features, then Feature's, TypedElement's and its own.
TEST_F(ValuesTest, FeaturesWithMultiplicitiesInBothStyles) {
  FerrandObject* feature = make("StructuralFeature", "sf", "count");
  FerrandMultiplicity* multiplicity = getMultiplicity(feature);
  set_lower_MultiplicityType(multiplicity, 1);
  set_upper_MultiplicityType(multiplicity, -1);
  // Any value other than 0 counts as set, and the getter answers 1 for it further down.
  set_is_ordered_MultiplicityType(multiplicity, 2);
  // The feature names itself as its type, which gives a reference to an element of the same
  // document without needing another object.
  setType_ref(feature, "sf");
  FerrandObject* end = make("AssociationEnd", "ae", "end");
  FerrandObject* attribute = make("Attribute", "at", "size");
  FerrandObject* parameter = make("Parameter", "pa", "arg");
  set_is_unique_MultiplicityType(getMultiplicity_Parameter(parameter), 1);
  FerrandRefTable* table = CreateRefTable("", nullptr);
  for (FerrandObject* object : {feature, end, attribute, parameter}) setRefTable(object, table);
  expectContent("features_style0.xmi", {feature, end, attribute, parameter}, 0);
  expectContent("features_style1.xmi", {feature, end, attribute, parameter}, 1);
  EXPECT_EQ(get_is_ordered_MultiplicityType(multiplicity), 1);
  EXPECT_EQ(getMultiplicity(feature), multiplicity);
  // getMultiplicity serves StructuralFeature and Attribute. AssociationEnd and Parameter have
  // getters of their own, and each answers null for an object of another class.
  EXPECT_EQ(getMultiplicity(end), nullptr);
  EXPECT_NE(getMultiplicity_AssociationEnd(end), nullptr);
  EXPECT_EQ(getMultiplicity_Parameter(attribute), nullptr);
  EXPECT_NE(getMultiplicity(attribute), nullptr);
  EXPECT_EQ(get_lower_MultiplicityType(nullptr), 0);
  set_lower_MultiplicityType(nullptr, 1);

  for (const std::int32_t style : {0, 1}) {
    SCOPED_TRACE(style);
    const auto back = roundTrip({feature, parameter}, style);
    ASSERT_EQ(back.size(), 2u);
    FerrandMultiplicity* read = getMultiplicity(back[0]);
    EXPECT_EQ(get_lower_MultiplicityType(read), 1);
    EXPECT_EQ(get_upper_MultiplicityType(read), -1);
    EXPECT_EQ(get_is_ordered_MultiplicityType(read), 1);
    EXPECT_EQ(get_is_unique_MultiplicityType(read), 0);
    EXPECT_EQ(get_is_unique_MultiplicityType(getMultiplicity_Parameter(back[1])), 1);
  }
}

TEST_F(ValuesTest, TheMultiplicityReaderTakesEveryForm) {
  struct Case {
    const char* what;
    std::string content;
    int32_t lower, upper;
    int16_t ordered, unique;
  };
  // Unnamed fields fill lower, upper, ordered and unique in turn; a fifth and later ones are
  // ignored, and an empty field takes no place, so the 6 after it becomes lower. A comment ends a
  // field's text, so "7<!-- c -->8" gives 7 and not 78. Missing parts leave what the attributes
  // set. A flag is set only by the exact text "true", so "yes" and "TRUE" count as unset.
  const Case cases[] = {
      {"attributes", "<Model:MultiplicityType lower='1' upper='-1' is_ordered='true' is_unique='false'/>", 1, -1, 1, 0},
      {"attributes with character references",
       "<Model:MultiplicityType lower='&#52;' upper='-&#x31;' is_ordered='tr&#117;e' is_unique=''/>", 4, -1, 1, 0},
      {"four fields",
       "<XMI.field>2</XMI.field><XMI.field>5</XMI.field><XMI.field>false</XMI.field><XMI.field>true</XMI.field>", 2, 5, 0,
       1},
      {"two fields after the flags", "<Model:MultiplicityType is_ordered='true'/><XMI.field>3</XMI.field>"
                                     "<XMI.field>4</XMI.field>", 3, 4, 1, 0},
      {"ten fields", "<XMI.field>1</XMI.field><XMI.field>2</XMI.field><XMI.field>true</XMI.field>"
                     "<XMI.field>true</XMI.field><XMI.field>9</XMI.field><XMI.field>9</XMI.field><XMI.field>9</XMI.field>"
                     "<XMI.field>9</XMI.field><XMI.field>9</XMI.field><XMI.field>9</XMI.field>", 1, 2, 1, 1},
      {"a field split by a comment", "<XMI.field>7<!-- c -->8</XMI.field><XMI.field>9</XMI.field>", 7, 9, 0, 0},
      {"an empty field", "<XMI.field></XMI.field><XMI.field>6</XMI.field>", 6, 0, 0, 0},
      {"one named field",
       "<Model:MultiplicityType><Model:MultiplicityType.is_unique>true</Model:MultiplicityType.is_unique>"
       "</Model:MultiplicityType>", 0, 0, 0, 1},
      {"named fields in any order",
       "<Model:MultiplicityType>\n  <Model:MultiplicityType.upper>8</Model:MultiplicityType.upper>\n"
       "  <Model:MultiplicityType.lower>2</Model:MultiplicityType.lower>\n</Model:MultiplicityType>", 2, 8, 0, 0},
      {"25 digits", "<XMI.field>-1234567890123456789012345</XMI.field><XMI.field>1234567890123456789012345</XMI.field>",
       INT32_MIN, INT32_MAX, 0, 0},
      {"an unknown flag text", "<Model:MultiplicityType is_ordered='yes' is_unique='TRUE'/>", 0, 0, 0, 0},
      {"empty role", "", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The multiplicity belongs to StructuralFeature, so the role carries that class's name even
    // inside an Attribute.
    FerrandObject* attribute = readOne("<Model.Attribute xmi.id = 'a'><Model.StructuralFeature.multiplicity>" +
                                       c.content + "</Model.StructuralFeature.multiplicity></Model.Attribute>");
    FerrandMultiplicity* value = getMultiplicity(attribute);
    EXPECT_EQ(get_lower_MultiplicityType(value), c.lower);
    EXPECT_EQ(get_upper_MultiplicityType(value), c.upper);
    EXPECT_EQ(get_is_ordered_MultiplicityType(value), c.ordered);
    EXPECT_EQ(get_is_unique_MultiplicityType(value), c.unique);
  }
}

// ---- TypeCodes -----------------------------------------------------------------------------------

TEST_F(ValuesTest, DataTypesWithAndWithoutTypeCode) {
  FerrandObject* typed = make("DataType", "d1", "Count");
  FerrandTypeCodeHolder* holder = getTypeCode(typed);
  ASSERT_NE(holder, nullptr);
  TylburTypeCode* number = typeCodes_.create("VeskLong");
  // The holder takes the TypeCode over without copying it, so the getter answers the same pointer
  // and the test must not destroy it.
  setTC(holder, number);
  EXPECT_EQ(getTC(holder), number);
  FerrandObject* untyped = make("DataType", "d2", "Nothing");
  expectContent("data_types_style0.xmi", {typed, untyped}, 0);
  expectContent("data_types_style1.xmi", {typed, untyped}, 1);
  for (const std::int32_t style : {0, 1}) {
    SCOPED_TRACE(style);
    const auto back = roundTrip({typed, untyped}, style);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(typeCodes_.className(getTC(getTypeCode(back[0]))), "VeskLong");
    // The data type still has its holder; only the TypeCode in it is missing. An object of another
    // class has no holder at all.
    EXPECT_EQ(getTC(getTypeCode(back[1])), nullptr);
  }
  EXPECT_EQ(getTypeCode(make("Class")), nullptr);
  EXPECT_EQ(getTC(nullptr), nullptr);
  setTC(nullptr, nullptr);
}

TEST_F(ValuesTest, AHolderOwnsItsTypeCode) {
  FerrandTypeCodeHolder* first = getTypeCode(make("DataType", "d1"));
  FerrandTypeCodeHolder* second = getTypeCode(make("DataType", "d2"));
  TylburTypeCode* number = typeCodes_.create("VeskLong");
  setTC(first, number);
  // Setting the same TypeCode again must not destroy it as if it were being replaced.
  setTC(first, number);
  EXPECT_EQ(getTC(first), number);
  // Held elsewhere: refused.
  setTC(second, number);
  EXPECT_EQ(getTC(second), nullptr);
  // Another TypeCode replaces (and destroys) the first; null empties the holder.
  TylburTypeCode* text = typeCodes_.create("VeskString");
  setTC(first, text);
  EXPECT_EQ(getTC(first), text);
  // The refusal above left this holder empty but usable, so it takes a TypeCode of its own before
  // null empties it.
  setTC(second, typeCodes_.create("VeskShort"));
  setTC(second, nullptr);
  EXPECT_EQ(getTC(second), nullptr);
}

// Puts the content into the typeCode role of a DataType, in the spelling with a colon. The wrapper
// element is left to the cases, because some of them test its absence.
std::string dataTypeWith(const std::string& roleContent) {
  return "<Model:DataType xmi.id = 'd'><Model:DataType.typeCode>" + roleContent +
         "</Model:DataType.typeCode></Model:DataType>";
}

TEST_F(ValuesTest, TheTypeCodeReaderKeepsTheLastGoodTypeCode) {
  struct Case {
    const char* what;
    std::string content;
    const char* held;  // class of the held TypeCode; empty when none
  };
  // Within one wrapper the last element decides, even a bad one: VeskLong followed by an unknown
  // element leaves nothing. A later wrapper replaces the result of an earlier one only if it has
  // something to give, so an empty wrapper leaves VeskLong in place. Without a wrapper nothing is
  // read.
  const Case cases[] = {
      {"one", "<XMI.CorbaTypeCode><XMI.VeskLong/></XMI.CorbaTypeCode>", "VeskLong"},
      {"two in one wrapper", "<XMI.CorbaTypeCode><XMI.VeskLong/><XMI.VeskString xmi.tcLength='3'/></XMI.CorbaTypeCode>",
       "VeskString"},
      {"two wrappers", "<XMI.CorbaTypeCode><XMI.VeskLong/></XMI.CorbaTypeCode>"
                       "<XMI.CorbaTypeCode><XMI.VeskShort/></XMI.CorbaTypeCode>", "VeskShort"},
      {"the null comment", "<XMI.CorbaTypeCode>\n<!-- Null CORBA type -->  </XMI.CorbaTypeCode>", ""},
      {"an unknown element", "<XMI.CorbaTypeCode><XMI.VeskNothing/></XMI.CorbaTypeCode>", ""},
      {"an unknown element after a good one", "<XMI.CorbaTypeCode><XMI.VeskLong/><Vesk/></XMI.CorbaTypeCode>", ""},
      {"an empty wrapper after a good one", "<XMI.CorbaTypeCode><XMI.VeskLong/></XMI.CorbaTypeCode><XMI.CorbaTypeCode/>",
       "VeskLong"},
      {"no wrapper", "<XMI.VeskLong/>", ""},
      {"empty role", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FerrandObject* dataType = readOne(dataTypeWith(c.content));
    EXPECT_EQ(typeCodes_.className(getTC(getTypeCode(dataType))), c.held);
  }
}

// Every kind of TypeCode in both styles: read, written, read and written again to the same bytes,
// each with the text it was read with.
TEST_F(ValuesTest, TypeCodesOfEveryKindSurviveRoundTrips) {
  // The texts stand in the order of the package's contents, so the comparison also notices a type
  // that changed its place.
  const std::vector<std::string> texts = {
      "long", "double", "Thing", "typedef sequence <long, 10>  LongSeq", "string<10>", "wstring<20>", "array",
      "enum E{A, B};", "struct S{long x;}", "union U switch(long) {case 1:short a; }", "exception", "boolean"};
  const auto read = keep(readAll(std::string(FERRAND_TEST_DATA_DIR) + "/values/type_codes.xmi", nullptr));
  ASSERT_EQ(read.size(), 1u);
  const auto textsOf = [&](FerrandObject* package) {
    std::vector<std::string> found;
    FerrandObjectColl* contents = getContents(package);
    for (int32_t i = 1; i <= Count_Object(contents); ++i) {
      // The contents count from 1. A data type without a TypeCode would be asked for the text of a
      // null pointer, so each member of this file is expected to have one.
      found.push_back(typeCodes_.text(getTC(getTypeCode(Item_Object_inx(contents, i)))));
    }
    return found;
  };
  // Checked before any writing, so that a reading error shows here and not as a fault of the round
  // trips.
  EXPECT_EQ(textsOf(read[0]), texts);
  for (const std::int32_t style : {0, 1}) {
    SCOPED_TRACE(style);
    // Each style starts again from the objects read first, so an error in one style does not carry
    // over to the other.
    const auto back = roundTrip({read[0]}, style);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(textsOf(back[0]), texts);
  }
}

}  // namespace
