// The root object through the flat interface: identity texts and their buffer copies, isA,
// and the tool data a caller attaches (reference-counted tool object, owned tool pointer).
#include "support/test_support.hpp"

#include <platform/com/unknown.hpp>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

namespace {

using namespace kestrom_test;
namespace com = platform::com;

// Neither type may gain a copy constructor or copy assignment. The build stops here if one does,
// before the tests below that count releases and deletions can run.
static_assert(!std::is_copy_constructible_v<kestrom::RefBaseObj> && !std::is_copy_assignable_v<kestrom::RefBaseObj>);
static_assert(!std::is_copy_constructible_v<kestrom::ToolBase> && !std::is_copy_assignable_v<kestrom::ToolBase>);

// One owned identity text of the root and its three flat functions.
struct TextField {
  const char* name;
  void (*set)(KestromObject*, const char*);
  const char* (*get)(const KestromObject*);
  int32_t (*copy)(const KestromObject*, char*, int32_t);
};

// The loops below run once for each row, so a test written once covers all the texts. A new
// identity text needs a row here to get the same checks. The name is used just for the failure
// trace.
const std::array<TextField, 4> textFields{{
    {"xmi.id", setXid, getXid, VBgetXid},
    {"extension id", setExtensionID, getExtensionID, VBgetExtensionID},
    {"qualified name", setQualifiedName, getQualifiedName, VBgetQualifiedName},
    {"xmi.uuid", setUuid, getUuid, VBgetUuid},
}};

// Destroys a test's object unless the test handed it on.
struct Destroy {
  // unique_ptr calls this for a non-null pointer only, so an empty Owned never reaches UMLDestroy.
  void operator()(KestromObject* h) const { UMLDestroy(h); }
};
using Owned = std::unique_ptr<KestromObject, Destroy>;

// A failed create is recorded but does not stop the test: the empty Owned is returned and the test
// goes on with a null handle.
Owned make(const char* className) {
  Owned h(create(className));
  EXPECT_NE(h, nullptr) << className;
  return h;
}

class RootObjectTest : public KestromTest {};

TEST_F(RootObjectTest, NewObjectHasOnlyItsClassName) {
  const Owned h = make("UML:Class");
  // create takes the prefixed name while the object answers the bare one, so "UML:Class" comes
  // back as "Class".
  EXPECT_STREQ(getClassType(h.get()), "Class");
  for (const TextField& field : textFields) {
    SCOPED_TRACE(field.name);
    // A text that was never set reads as null, not as "".
    EXPECT_EQ(field.get(h.get()), nullptr);
  }
  EXPECT_EQ(getToolIndex(h.get()), 0);
  EXPECT_EQ(getToolObject(h.get()), nullptr);
  EXPECT_EQ(getToolPointer(h.get()), nullptr);
  EXPECT_EQ(object(h.get())->getXLink().getState(), kestrom::linkUnset);
  EXPECT_EQ(object(h.get())->getRefTable(), nullptr);
}

TEST_F(RootObjectTest, TextFieldsKeepTheirOwnCopies) {
  const Owned h = make("Class");
  for (const TextField& field : textFields) {
    SCOPED_TRACE(field.name);
    std::string given = "abc";
    field.set(h.get(), given.c_str());
    // The caller's string changes after the call. A setter that had kept the pointer instead of
    // the characters would now answer "xyz".
    given = "xyz";
    EXPECT_STREQ(field.get(h.get()), "abc");

    // Setting the field to its own current text keeps it.
    field.set(h.get(), field.get(h.get()));
    // The argument pointed into the field's own storage, so a setter that frees the old text
    // before copying the new one would have read freed memory.
    EXPECT_STREQ(field.get(h.get()), "abc");

    // Empty and null are different values: "" is stored and read back as "", while null removes
    // the text.
    field.set(h.get(), "");
    ASSERT_NE(field.get(h.get()), nullptr);
    EXPECT_STREQ(field.get(h.get()), "");

    field.set(h.get(), nullptr);
    EXPECT_EQ(field.get(h.get()), nullptr);
  }
  // The fields are distinct.
  setXid(h.get(), "id");
  setUuid(h.get(), "uuid");
  setExtensionID(h.get(), "ext");
  setQualifiedName(h.get(), "P::Class");
  EXPECT_STREQ(getXid(h.get()), "id");
  EXPECT_STREQ(getUuid(h.get()), "uuid");
  EXPECT_STREQ(getExtensionID(h.get()), "ext");
  EXPECT_STREQ(getQualifiedName(h.get()), "P::Class");
}

// A 12-byte buffer filled with '#' shows exactly which bytes a copy wrote.
struct BufferCase {
  const char* name;
  bool passBuffer;
  int32_t size;
  // A std::string, because one expected result contains zero bytes. Its explicit length of 12
  // keeps them, where a C string would end after "abcdef".
  std::string expected;
};

// The text under test is "abcdef". With size 10 its six characters are copied, bytes 6 to 9 become
// zero and the last two '#' stay. With size 4 or 6 there is no room for a terminator, so a caller
// must go by the returned length.
const BufferCase bufferCases[] = {
    {"shorter buffer: no terminator", true, 4, std::string("abcd########")},
    {"exact fit: no terminator", true, 6, std::string("abcdef######")},
    {"longer buffer: zero-filled to size", true, 10, std::string("abcdef\0\0\0\0##", 12)},
    {"size 0: nothing written", true, 0, std::string("############")},
    {"negative size: nothing written", true, -1, std::string("############")},
    {"null buffer", false, 10, std::string("############")},
};

TEST_F(RootObjectTest, BufferCopiesAreBoundedAndAnswerTheFullLength) {
  const Owned h = make("Class");
  for (const TextField& field : textFields) {
    field.set(h.get(), "abcdef");
    for (const BufferCase& c : bufferCases) {
      SCOPED_TRACE(std::string(field.name) + ": " + c.name);
      std::string buffer(12, '#');
      // The answer is the full length 6 whatever the size and even for a null buffer, so a caller
      // can ask for the length first and then provide the room.
      EXPECT_EQ(field.copy(h.get(), c.passBuffer ? buffer.data() : nullptr, c.size), 6);
      EXPECT_EQ(buffer, c.expected);
    }
  }
}

TEST_F(RootObjectTest, BufferCopyOfAMissingTextAnswers0AndWritesNothing) {
  const Owned h = make("Class");
  for (const TextField& field : textFields) {
    SCOPED_TRACE(field.name);
    // The text is set before it is removed, so a copy that still found the old characters would
    // show up.
    field.set(h.get(), "abcdef");
    field.set(h.get(), nullptr);
    std::string buffer(12, '#');
    EXPECT_EQ(field.copy(h.get(), buffer.data(), 10), 0);
    EXPECT_EQ(buffer, std::string(12, '#'));
  }
}

TEST_F(RootObjectTest, BufferCopyOfTheClassName) {
  const Owned h = make("Foundation.Core.Class");
  std::string buffer(12, '#');
  EXPECT_EQ(VBgetClassType(h.get(), buffer.data(), 3), 5);
  EXPECT_EQ(buffer, "Cla#########");
  // The same buffer is used again: five letters go in and the other seven bytes up to size 12
  // become zero, which also wipes the '#' left by the first call.
  EXPECT_EQ(VBgetClassType(h.get(), buffer.data(), 12), 5);
  EXPECT_EQ(buffer, std::string("Class\0\0\0\0\0\0\0", 12));
}

TEST_F(RootObjectTest, IsAAnswersForTheClassAndEveryAncestor) {
  struct Case {
    const char* className;
    const char* asked;
    int8_t expected;
  };
  // Names are compared exactly, case included. The prefixed "UML:Class" answers 0 here although
  // create accepts it, and so do an empty and a null name.
  const Case cases[] = {
      {"Class", "Class", 1},
      {"Class", "Classifier", 1},
      {"Class", "GeneralizableElement", 1},
      {"Class", "Namespace", 1},
      {"Class", "ModelElement", 1},
      {"Class", "Element", 1},
      {"Class", "RefBaseObj", 1},
      {"Class", "Package", 0},
      {"Class", "Attribute", 0},
      {"Class", "class", 0},
      {"Class", "refbaseobj", 0},
      {"Class", "UML:Class", 0},
      {"Class", "", 0},
      {"Class", nullptr, 0},
      {"Package", "Namespace", 1},
      {"Package", "Classifier", 0},
      {"RefBaseObj", "RefBaseObj", 1},
      {"RefBaseObj", "Element", 0},
      {"RefBaseObj", "REFBASEOBJ", 0},
  };
  for (const Case& c : cases) {
    // The null name needs its own text, since appending a null pointer to a std::string is
    // undefined.
    SCOPED_TRACE(std::string(c.className) + " isA " + (c.asked ? c.asked : "(null)"));
    const Owned h = make(c.className);
    EXPECT_EQ(isA(h.get(), c.asked), c.expected);
  }
}

TEST_F(RootObjectTest, ToolIndexIsAPlainValue) {
  const Owned h = make("Class");
  setToolIndex(h.get(), 42);
  EXPECT_EQ(getToolIndex(h.get()), 42);
  setToolIndex(h.get(), -7);
  EXPECT_EQ(getToolIndex(h.get()), -7);
}

// A tool object that counts its references; it starts with the test's own one.
class CountedUnknown final : public com::IUnknown {
 public:
  com::HRESULT QueryInterface(const com::GUID&, void** object) override {
    *object = nullptr;
    // The COM contract asks for a null result pointer together with the failure code.
    return com::E_NOINTERFACE;
  }
  com::ULONG AddRef() override { return ++references; }
  // Reaching zero deletes nothing, because the tests keep these objects on the stack and just read
  // the count.
  com::ULONG Release() override { return --references; }

  com::ULONG references = 1;
};

// The flat functions take void*, which forgets the type. Going through IUnknown* first gives one
// address for both setting and comparing.
void* asVoid(CountedUnknown& unknown) { return static_cast<com::IUnknown*>(&unknown); }

TEST_F(RootObjectTest, ToolObjectHoldsOneReferenceAndHandsOutOnePerGet) {
  // Declared before the handle and so destroyed after it: the object can still release its
  // reference when the test ends early.
  CountedUnknown tool;
  Owned h = make("Class");
  setToolObject(h.get(), asVoid(tool));
  EXPECT_EQ(tool.references, 2u);

  // Each get adds a reference for the caller: 2 + 1 + 1 = 4. The two releases after the check give
  // them back, as a caller must.
  EXPECT_EQ(getToolObject(h.get()), asVoid(tool));
  EXPECT_EQ(getToolObject(h.get()), asVoid(tool));
  EXPECT_EQ(tool.references, 4u);
  tool.Release();
  tool.Release();

  // The same object again: kept, and not released to death on the way.
  setToolObject(h.get(), asVoid(tool));
  EXPECT_EQ(tool.references, 2u);

  h.reset();
  EXPECT_EQ(tool.references, 1u);
}

TEST_F(RootObjectTest, ReplacingOrClearingTheToolObjectReleasesTheOldOneOnce) {
  CountedUnknown first;
  CountedUnknown second;
  Owned h = make("Class");
  setToolObject(h.get(), asVoid(first));
  setToolObject(h.get(), asVoid(second));
  EXPECT_EQ(first.references, 1u);
  EXPECT_EQ(second.references, 2u);

  setToolObject(h.get(), nullptr);
  EXPECT_EQ(second.references, 1u);
  EXPECT_EQ(getToolObject(h.get()), nullptr);

  h.reset();
  // Still 1: destroying the object must not release again what replacing and clearing released
  // already. A second release would show 0.
  EXPECT_EQ(first.references, 1u);
  EXPECT_EQ(second.references, 1u);
}

// Tool data that counts its deletions.
class WatchedTool final : public kestrom::ToolBase {
 public:
  // The counter is held by reference and must outlive the tool, since the destructor writes to it.
  explicit WatchedTool(int& deletions) : deletions_(deletions) {}
  ~WatchedTool() override { ++deletions_; }

 private:
  int& deletions_;
};

// Converted to ToolBase* before the type is lost in void*. release() gives up ownership, so the
// tool lives until the object that receives it deletes it.
void* newTool(int& deletions) {
  return static_cast<kestrom::ToolBase*>(std::make_unique<WatchedTool>(deletions).release());
}

TEST_F(RootObjectTest, ToolPointerIsOwnedAndDeletedOnce) {
  int firstDeleted = 0;
  int secondDeleted = 0;
  Owned h = make("Class");
  void* first = newTool(firstDeleted);
  setToolPointer(h.get(), first);
  EXPECT_EQ(getToolPointer(h.get()), first);

  // Setting the pointer already held must not delete it, or the object would keep a dangling
  // pointer.
  setToolPointer(h.get(), first);
  EXPECT_EQ(firstDeleted, 0);
  EXPECT_EQ(getToolPointer(h.get()), first);

  void* second = newTool(secondDeleted);
  setToolPointer(h.get(), second);
  EXPECT_EQ(firstDeleted, 1);
  EXPECT_EQ(getToolPointer(h.get()), second);

  // Destruction deletes the second tool only; the first went when it was replaced and stays at 1.
  h.reset();
  EXPECT_EQ(firstDeleted, 1);
  EXPECT_EQ(secondDeleted, 1);
}

TEST_F(RootObjectTest, ClearingTheToolPointerDeletesIt) {
  int deleted = 0;
  const Owned h = make("Class");
  setToolPointer(h.get(), newTool(deleted));
  setToolPointer(h.get(), nullptr);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(getToolPointer(h.get()), nullptr);
}

TEST_F(RootObjectTest, NullHandleDoesNothingAndAnswers0) {
  for (const TextField& field : textFields) {
    SCOPED_TRACE(field.name);
    field.set(nullptr, "abc");
    EXPECT_EQ(field.get(nullptr), nullptr);
    std::string buffer(12, '#');
    EXPECT_EQ(field.copy(nullptr, buffer.data(), 10), 0);
    EXPECT_EQ(buffer, std::string(12, '#'));
  }
  EXPECT_EQ(getClassType(nullptr), nullptr);
  EXPECT_EQ(VBgetClassType(nullptr, nullptr, 0), 0);
  setToolIndex(nullptr, 5);
  EXPECT_EQ(getToolIndex(nullptr), 0);
  EXPECT_EQ(isA(nullptr, "RefBaseObj"), 0);
  EXPECT_EQ(getToolObject(nullptr), nullptr);
  EXPECT_EQ(getToolPointer(nullptr), nullptr);
  // No check follows: the call passes if the null handle is simply ignored.
  setRefTable(nullptr, CreateRefTable("Doc", nullptr));

  // Nothing is taken from the caller.
  CountedUnknown tool;
  setToolObject(nullptr, asVoid(tool));
  EXPECT_EQ(tool.references, 1u);
  int deleted = 0;
  // This tool lives on the stack, so deleting it through the null handle's call would be
  // undefined. The count is read before the tool's own destructor raises it.
  WatchedTool data(deleted);
  setToolPointer(nullptr, static_cast<kestrom::ToolBase*>(&data));
  EXPECT_EQ(deleted, 0);
}

}  // namespace
