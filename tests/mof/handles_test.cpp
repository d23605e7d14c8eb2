// Every flat function on a null handle, and every class accessor on an object of another
// class (a Tag, which has none of them): setters do nothing, getters answer 0.
#include "support/ferrand_support.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace ferrand_test;

// Wraps functions of different signatures in one shape, so that a single loop can run them all and
// name the one that fails.
struct Call {
  const char* name;
  std::function<std::intptr_t(FerrandObject*)> call;  // its answer as a number; 0 for a setter
};

// Turns a pointer or an integer into one comparable number, with a null pointer becoming 0. The
// branch has to be chosen at compile time: reinterpret_cast does not convert between integer types
// of different size, and static_cast does not turn a pointer into an integer, so either branch
// would fail to compile for the other kind.
template <typename T>
std::intptr_t number(T value) {
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<std::intptr_t>(value);
  } else {
    return static_cast<std::intptr_t>(value);
  }
}

#define GETTER(f) Call{#f, [](FerrandObject* o) { return number(f(o)); }}
// The answer is a fixed 0, so for a setter the loop shows only that the call returns. Whether it
// stored something is seen through the getters.
#define SETTER(f, value) Call{#f, [](FerrandObject* o) { f(o, value); return std::intptr_t{0}; }}
// Adds 1 when the first byte of the buffer has changed. The sum is 0 only if the function reports
// length 0 and leaves the text alone; writing just an empty string would already give 1, since 'x'
// would be replaced by the terminator.
#define VB_GETTER(f) Call{#f, [](FerrandObject* o) { char buffer[4] = "xyz"; return number(f(o, buffer, 4)) + (buffer[0] != 'x'); }}

// The accessors of the classes below the root.
const std::vector<Call>& classAccessors() {
  // Each setter stands before its getter and passes a value that is not 0, so a value stored by
  // mistake shows up in the same pass. Only accessors that a Tag lacks belong here; one that a Tag
  // has would answer something other than 0 after its setter.
  static const std::vector<Call> calls = {
      GETTER(getContents), SETTER(setIsRoot, 1), GETTER(isRoot), SETTER(setIsLeaf, 1), GETTER(isLeaf),
      SETTER(setIsAbstract, 1), GETTER(isAbstract), SETTER(setVisibility, 2), GETTER(getVisibility),
      GETTER(getSupertypes), GETTER(allSupertypes), SETTER(setIsSingleton, 1), GETTER(isSingleton),
      SETTER(setVisibility_Import, 2), GETTER(getVisibility_Import), SETTER(setIsClustered, 1), GETTER(isClustered),
      SETTER(setImportedNamespace_ref, "x"), GETTER(getImportedNamespace_ref), GETTER(getImportedNamespace),
      VB_GETTER(VBgetImportedNamespace_ref), SETTER(setIsDerived_Association, 1), GETTER(isDerived_Association),
      SETTER(setType_ref, "x"), GETTER(getType), GETTER(getType_ref), VB_GETTER(VBgetType_ref),
      SETTER(setIsNavigable, 1), GETTER(isNavigable), SETTER(setAggregation, 2), GETTER(getAggregation),
      SETTER(setIsChangeable_AssociationEnd, 1), GETTER(isChangeable_AssociationEnd), GETTER(otherEnd),
      SETTER(setScope, 1), GETTER(getScope), SETTER(setVisibility_Feature, 2), GETTER(getVisibility_Feature),
      SETTER(setIsChangeable, 1), GETTER(isChangeable), SETTER(setIsDerived, 1), GETTER(isDerived),
      SETTER(setExposedEnd_ref, "x"), GETTER(getExposedEnd), GETTER(getExposedEnd_ref), VB_GETTER(VBgetExposedEnd_ref),
      SETTER(setReferencedEnd_ref, "x"), GETTER(getReferencedEnd), GETTER(getReferencedEnd_ref),
      VB_GETTER(VBgetReferencedEnd_ref), SETTER(setIsQuery, 1), GETTER(isQuery), GETTER(getExceptions),
      SETTER(setDirection, 3), GETTER(getDirection), SETTER(setLanguage, "x"), GETTER(getLanguage),
      VB_GETTER(VBgetLanguage), SETTER(setEvaluationPolicy, 1), GETTER(getEvaluationPolicy),
      GETTER(getConstrainedElements),
  };
  return calls;
}

// The root's functions and the framework's that take an object.
const std::vector<Call>& rootFunctions() {
  // Kept apart from the list above because a Tag does have a name, an id and a class type, so
  // these are run on a null handle only. MOFDestroy is among them and would destroy a real object
  // in the middle of the loop.
  static const std::vector<Call> calls = {
      SETTER(setName, "x"), GETTER(getName), VB_GETTER(VBgetName), SETTER(setAnnotation, "x"), GETTER(getAnnotation),
      VB_GETTER(VBgetAnnotation), GETTER(getRequiredElements), GETTER(getConstraints), SETTER(setContainer_ref, "x"),
      GETTER(getContainer_ref), GETTER(getContainer), VB_GETTER(VBgetContainer_ref), SETTER(setXid, "x"),
      GETTER(getXid), VB_GETTER(VBgetXid), GETTER(getClassType), VB_GETTER(VBgetClassType),
      SETTER(setExtensionID, "x"), GETTER(getExtensionID), VB_GETTER(VBgetExtensionID), SETTER(setFQN, "x"),
      GETTER(getFQN), VB_GETTER(VBgetFQN), SETTER(setUuid, "x"), GETTER(getUuid), VB_GETTER(VBgetUuid),
      SETTER(setToolIndex, 7), GETTER(getToolIndex), Call{"isA", [](FerrandObject* o) { return number(isA(o, "ModelElement")); }},
      SETTER(setRefTable, nullptr), GETTER(MOFDestroy),
  };
  return calls;
}

// The framework's functions that take a collection, table, header, stream or reader.
TEST(Handles, FrameworkFunctionsOnNullHandles) {
  EXPECT_EQ(Add_Object(nullptr, nullptr), 0);
  EXPECT_EQ(Count_Object(nullptr), 0);
  EXPECT_EQ(Item_Object_inx(nullptr, 1), nullptr);
  EXPECT_EQ(ItemTransparent_Object_inx(nullptr, 1), nullptr);
  EXPECT_EQ(IsPresent_Object_inx(nullptr, 1), 0);
  EXPECT_EQ(Item_Object_pKey(nullptr, "x"), nullptr);
  EXPECT_EQ(Item_Object_pKey2(nullptr, "x"), nullptr);
  EXPECT_EQ(Item_URL_inx(nullptr, 1), nullptr);
  // Shared by the VB calls of this test; the last line checks that none of them wrote to it.
  char buffer[4] = "xyz";
  EXPECT_EQ(VBItem_URL_inx(nullptr, 1, buffer, 4), 0);
  // These functions return nothing, so getting past them is the whole check.
  Remove_Object_inx(nullptr, 1);
  Remove_Object_pKey(nullptr, "x");
  Delete_Object_inx(nullptr, 1);
  AddRefTo(nullptr, "x");
  RemoveRefTo(nullptr, "x");
  EXPECT_EQ(Count_Reference(nullptr), 0);
  EXPECT_EQ(ItemRef(nullptr, 1), nullptr);
  EXPECT_EQ(VBItemRef(nullptr, 1, buffer, 4), 0);
  EXPECT_EQ(ReferencedItem(nullptr, 1), nullptr);
  EXPECT_EQ(ReferenceIndex(nullptr, "x"), 0);
  OverrideRefTableName(nullptr, "x", "y");
  destroyExportHeader(nullptr);
  setExportHeader(nullptr, "exporter", "x");
  EXPECT_EQ(getExportHeader(nullptr, "exporter"), nullptr);
  initializeContent(nullptr);
  exportObject(nullptr, nullptr, 1);
  finalizeContent(nullptr);
  initializeExtension(nullptr, "x");
  exportExtension(nullptr, nullptr, 1);
  finalizeExtension(nullptr);
  // 0 here differs from the -1 that a finished export gives.
  EXPECT_EQ(finalizeExport(nullptr), 0);
  EXPECT_EQ(importParseOK(nullptr), 0);
  EXPECT_EQ(getImportHeader(nullptr), nullptr);
  EXPECT_EQ(getImportHeaderItem(nullptr, "x"), nullptr);
  EXPECT_EQ(countImportableContents(nullptr), 0);
  EXPECT_EQ(importContentItem(nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(countImportableExtensions(nullptr), 0);
  EXPECT_EQ(importExtensionItem(nullptr, 0), nullptr);
  finalizeImport(nullptr);
  // The null here is the id searched for, not a handle.
  EXPECT_EQ(findById(nullptr), nullptr);
  EXPECT_EQ(findByUUID(nullptr), nullptr);
  EXPECT_STREQ(buffer, "xyz");
}

TEST(Handles, EveryObjectFunctionOnANullHandle) {
  // The loop runs over pointers to the two lists, so neither list is copied.
  for (const auto* calls : {&classAccessors(), &rootFunctions()}) {
    for (const Call& c : *calls) EXPECT_EQ(c.call(nullptr), 0) << c.name;
  }
}

// The handle is valid but of the wrong class, so each accessor has to check the class of the
// object and not just whether the handle is null.
TEST(Handles, EveryClassAccessorOnAnObjectOfAnotherClass) {
  const Owned tag(MOFCreate("Model:Tag"));
  for (const Call& c : classAccessors()) EXPECT_EQ(c.call(tag.get()), 0) << c.name;
  // By the second pass every setter has run, so a getter also sees what a setter later in the list
  // may have changed: getContents, for example, comes first and would not notice it in the first
  // pass.
  for (const Call& c : classAccessors()) EXPECT_EQ(c.call(tag.get()), 0) << c.name << " after the setters";
}

}  // namespace
