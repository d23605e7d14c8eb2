// The generated metaclass pattern: each feature kind through its flat functions, the class test
// of every flat function, held data values, isA, setRefTable and countCompositions across the
// AssociationClass diamond.
#include "support/test_support.hpp"

#include <array>
#include <climits>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using kestrom_test::create;
using kestrom_test::object;

// Compile-time checks: the build stops if one of these classes gains a copy constructor or copy
// assignment. A flat handle is the address of the object itself, so a copy would be a different
// object to callers. The three cover a value with a collection, an expression value and the class
// at the foot of the diamond.
static_assert(!std::is_copy_constructible_v<kestrom::Multiplicity> &&
              !std::is_copy_assignable_v<kestrom::Multiplicity>);
static_assert(!std::is_copy_constructible_v<kestrom::BooleanExpression> &&
              !std::is_copy_assignable_v<kestrom::BooleanExpression>);
static_assert(!std::is_copy_constructible_v<kestrom::AssociationClass> &&
              !std::is_copy_assignable_v<kestrom::AssociationClass>);

// An object made by the factory, destroyed with the test.
class Made {
 public:
  explicit Made(const char* cls) : handle_(create(cls)) {}
  // Copying is deleted because two holders of one handle would each call UMLDestroy on it.
  Made(const Made&) = delete;
  Made& operator=(const Made&) = delete;
  // Destroys the handle unconditionally, so an object that a collection or another holder is to
  // own must not be wrapped here; the tests pass such members straight from create().
  ~Made() { UMLDestroy(handle_); }
  // Implicit, so a Made can be passed directly to the flat functions; where a common type must be
  // deduced, as in an initializer list, it needs an explicit cast.
  operator KestromObject*() const { return handle_; }
  // The C++ view of the same object, which the tests dynamic_cast to reach the typed members
  // behind a flat call.
  kestrom::RefBaseObj& operator*() const { return *object(handle_); }

 private:
  KestromObject* handle_;
};

class MetaclassTest : public kestrom_test::KestromTest {};

// ---- kinds through the flat functions ----------------------------------------------------------

TEST_F(MetaclassTest, ANewAssociationEndHoldsTheInitialValueOfEveryKind) {
  // Numbers and enumerations start at 0, strings and references at null. Collections and the
  // multiplicity differ: they exist from the start and are merely empty, so callers get a non-null
  // handle to fill.
  Made end("AssociationEnd");
  EXPECT_EQ(isNavigable(end), 0);
  EXPECT_EQ(getOrdering(end), 0);
  EXPECT_EQ(getAggregation(end), 0);
  EXPECT_EQ(getTargetScope_AssociationEnd(end), 0);
  EXPECT_EQ(getChangeability_AssociationEnd(end), 0);
  EXPECT_EQ(getAssociation_ref(end), nullptr);
  EXPECT_EQ(getAssociation(end), nullptr);
  EXPECT_EQ(getType_AssociationEnd_ref(end), nullptr);
  EXPECT_EQ(getName(end), nullptr);
  ASSERT_NE(getQualifier(end), nullptr);
  EXPECT_EQ(Count_Object(getQualifier(end)), 0);
  ASSERT_NE(getSpecification(end), nullptr);
  EXPECT_EQ(Count_Reference(getSpecification(end)), 0);
  KestromObject* multiplicity = getMultiplicity_AssociationEnd(end);
  ASSERT_NE(multiplicity, nullptr);
  EXPECT_STREQ(getClassType(multiplicity), "Multiplicity");
  EXPECT_EQ(Count_Object(getRange(multiplicity)), 0);
}

// The getter answers exactly 1 for a true value, never the number given. INT16_MIN is the sharpest
// case: its low byte is zero, so a setter that narrowed to eight bits before testing would store
// false.
TEST_F(MetaclassTest, ABooleanTakesAnyNonZeroNumberAsTrue) {
  Made end("AssociationEnd");
  for (const auto& [given, answered] : std::vector<std::pair<int16_t, int16_t>>{
           {2, 1}, {-1, 1}, {1, 1}, {INT16_MIN, 1}, {0, 0}}) {
    setIsNavigable(end, given);
    EXPECT_EQ(isNavigable(end), answered) << given;
    EXPECT_EQ(dynamic_cast<kestrom::AssociationEnd&>(*end).isNavigable(), answered == 1);
  }
}

// Values such as 7 and -1 pass through with no range check. INT32_MIN must stay last in the list,
// because the final check expects it still in the ordering after the aggregation has been set.
TEST_F(MetaclassTest, EnumerationsAndIntegersStoreAnyNumberUnchanged) {
  Made end("AssociationEnd");
  Made range("MultiplicityRange");
  for (const int32_t value : {1, 2, 7, -1, INT32_MAX, INT32_MIN}) {
    setOrdering(end, value);
    EXPECT_EQ(getOrdering(end), value);
    setLower(range, value);
    EXPECT_EQ(getLower(range), value);
  }
  setAggregation(end, 2);
  // The number 2 given through the flat setter reads back as the named enumerator in the typed
  // getter.
  EXPECT_EQ(dynamic_cast<kestrom::AssociationEnd&>(*end).getAggregation(), kestrom::AggregationKind_composite);
  EXPECT_EQ(getOrdering(end), INT32_MIN);  // each feature has its own slot
}

TEST_F(MetaclassTest, AStringIsCopiedInAndHandedOutAsTheObjectsOwn) {
  Made end("AssociationEnd");
  std::string name = "end";
  setName(end, name.c_str());
  // Alters the caller's buffer after the call; the stored text must still read "end", which shows
  // that the setter took a copy.
  name[0] = 'x';
  EXPECT_STREQ(getName(end), "end");
  // The argument points into the storage being replaced, so the setter has to take the new text
  // before it releases the old.
  setName(end, getName(end));  // its own current text
  EXPECT_STREQ(getName(end), "end");
  // Compares addresses, not text: with no set in between, two calls hand out the same pointer.
  EXPECT_EQ(getName(end), getName(end));
  // Empty and null are separate states: "" is kept as an empty string, while null clears the
  // feature and the getter answers null again.
  setName(end, "");
  EXPECT_STREQ(getName(end), "");
  setName(end, nullptr);
  EXPECT_EQ(getName(end), nullptr);
}

TEST_F(MetaclassTest, AReferenceIsStoredInItsReferenceForm) {
  struct Case {
    const char* given;
    const char* stored;
  };
  Made end("AssociationEnd");
  // Text that already starts with anid=, uuid= or href= is kept as given; other text gets "anid="
  // in front. So "A7" becomes "anid=A7", and the empty string becomes a bare "anid=" and not null.
  for (const Case& c : {Case{"A7", "anid=A7"}, Case{"anid=A7", "anid=A7"}, Case{"uuid=U-1", "uuid=U-1"},
                        Case{"href=other.xml|a1", "href=other.xml|a1"}, Case{"", "anid="}}) {
    setAssociation_ref(end, c.given);
    EXPECT_STREQ(getAssociation_ref(end), c.stored) << c.given;
  }
  setAssociation_ref(end, "A7");
  // A null buffer of size 0 asks for the length alone: "anid=A7" has 7 characters, counted with
  // the prefix and without a terminator.
  EXPECT_EQ(VBgetAssociation_ref(end, nullptr, 0), 7);
  // Feeds the stored form back in: it must survive pointing at its own storage and must not gain a
  // second prefix.
  setAssociation_ref(end, getAssociation_ref(end));
  EXPECT_STREQ(getAssociation_ref(end), "anid=A7");
  setAssociation_ref(end, nullptr);
  EXPECT_EQ(getAssociation_ref(end), nullptr);
  EXPECT_EQ(VBgetAssociation_ref(end, nullptr, 0), 0);
}

TEST_F(MetaclassTest, AReferenceIsResolvedAtEveryCall) {
  Made end("AssociationEnd");
  setAssociation_ref(end, "A7");
  // The reference text is set, but no object with that id is in a table yet, so the lookup finds
  // nothing.
  EXPECT_EQ(getAssociation(end), nullptr);

  KestromRefTable* table = CreateRefTable("model", "");
  KestromObject* association = create("Association");
  setXid(association, "A7");
  // Giving the association its table is what makes A7 findable. The id is set first, and the end
  // itself is never given a table, yet its next lookup succeeds.
  setRefTable(association, table);
  EXPECT_EQ(getAssociation(end), association);

  UMLDestroy(association);
  // The end holds only text, not a pointer, so destroying the target leaves nothing dangling: the
  // lookup answers null and the reference text stays.
  EXPECT_EQ(getAssociation(end), nullptr);
  EXPECT_STREQ(getAssociation_ref(end), "anid=A7");
}

TEST_F(MetaclassTest, BufferCopiesAreBoundedAndAnswerTheFullLength) {
  Made end("AssociationEnd");
  setName(end, "abcdef");
  // Both texts are 6 characters long, so one set of expected numbers serves both cases; "uuid=x"
  // already has its prefix and is not lengthened.
  setType_AssociationEnd_ref(end, "uuid=x");

  struct Case {
    const char* kind;
    std::function<int32_t(char*, int32_t)> copy;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"string", [&](char* buffer, int32_t size) { return VBgetName(end, buffer, size); }, "abcdef"},
      {"reference", [&](char* buffer, int32_t size) { return VBgetType_AssociationEnd_ref(end, buffer, size); },
       "uuid=x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::array<char, 12> buffer;
    buffer.fill('#');
    // Size 4 is less than 6: four characters are copied, the fifth byte keeps its '#', and the
    // answer 6 tells the caller how large a buffer is needed.
    EXPECT_EQ(c.copy(buffer.data(), 4), 6);  // filled, no terminator
    EXPECT_EQ(std::string(buffer.data(), 5), c.text.substr(0, 4) + "#");
    buffer.fill('#');
    // Size 10 is more than 6: six characters, then four zero bytes at positions 6 to 9. Position
    // 10 keeps its '#', so nothing is written beyond the size.
    EXPECT_EQ(c.copy(buffer.data(), 10), 6);  // zero bytes up to the size
    EXPECT_EQ(std::string(buffer.data(), 11), c.text + std::string(4, '\0') + "#");
    buffer.fill('#');
    // A zero size or a null buffer writes nothing but still answers the full length.
    EXPECT_EQ(c.copy(buffer.data(), 0), 6);
    EXPECT_EQ(c.copy(nullptr, 10), 6);
    EXPECT_EQ(buffer[0], '#');
  }
  setName(end, nullptr);
  std::array<char, 4> untouched{'#', '#', '#', '#'};
  // An unset string answers 0 and leaves the buffer alone; unlike short text, it does not cause
  // zero filling.
  EXPECT_EQ(VBgetName(end, untouched.data(), 4), 0);
  EXPECT_EQ(untouched[0], '#');
}

// Repeated calls give the same address, so a caller may add through the handle and the typed
// getters see the change. ItemRef counts from 1, and AddRefTo stores the same prefixed form as a
// single reference: "C1" reads back as "anid=C1".
TEST_F(MetaclassTest, CollectionGettersHandOutTheObjectsOwnCollections) {
  Made end("AssociationEnd");
  EXPECT_EQ(getQualifier(end), getQualifier(end));
  ASSERT_EQ(Add_Object(getQualifier(end), create("Attribute")), 1);
  AddRefTo(getSpecification(end), "C1");
  auto& typed = dynamic_cast<kestrom::AssociationEnd&>(*end);
  EXPECT_EQ(typed.getQualifier().Count(), 1);
  EXPECT_STREQ(typed.getSpecification().ItemRef(1), "anid=C1");
}

// ---- the class test of the flat functions -----------------------------------------------------

TEST_F(MetaclassTest, AFlatFunctionAnswersForItsClassAndEverySubclass) {
  Made end("AssociationEnd");
  setName(end, "end");
  EXPECT_STREQ(getName(end), "end");

  Made attribute("Attribute");  // a StructuralFeature, not an AssociationEnd
  setType_ref(attribute, "C1");
  // Attribute has a type feature of its own, but the suffix names the one of AssociationEnd. The
  // call must be ignored and not redirected, so the first type stays "anid=C1".
  setType_AssociationEnd_ref(attribute, "C2");
  EXPECT_STREQ(getType_ref(attribute), "anid=C1");
  EXPECT_EQ(getType_AssociationEnd_ref(attribute), nullptr);
}

// Every shape of flat function, given an object of another class or no object at all.
TEST_F(MetaclassTest, AWrongClassOrNullHandleGetsNothingAndChangesNothing) {
  Made type("Class");
  setName(type, "Customer");
  setIsActive(type, 1);
  Add_Object(getOwnedElement(type), create("Attribute"));
  Made range("MultiplicityRange");  // not even a model element
  // A value other than the initial 0, so that a stray write through a wrong handle would show in
  // the checks after the loop.
  setLower(range, 5);

  using Getter = std::function<const void*(KestromObject*)>;
  // The getters return different pointer types; wrapping each as const void* lets a single loop
  // compare them with null.
  const std::vector<std::pair<const char*, Getter>> pointers = {
      {"getQualifier", [](KestromObject* h) -> const void* { return getQualifier(h); }},
      {"getSpecification", [](KestromObject* h) -> const void* { return getSpecification(h); }},
      {"getMultiplicity_AssociationEnd", [](KestromObject* h) -> const void* { return getMultiplicity_AssociationEnd(h); }},
      {"getAssociation", [](KestromObject* h) -> const void* { return getAssociation(h); }},
      {"getAssociation_ref", [](KestromObject* h) -> const void* { return getAssociation_ref(h); }},
      {"getType_AssociationEnd", [](KestromObject* h) -> const void* { return getType_AssociationEnd(h); }},
      {"getDefaultValue", [](KestromObject* h) -> const void* { return getDefaultValue(h); }},
      {"getBody", [](KestromObject* h) -> const void* { return getBody(h); }},
  };
  using Number = std::function<int32_t(KestromObject*)>;
  // Same wrapping for numbers: the 16-bit answer of isNavigable is widened so that it fits beside
  // the 32-bit getters.
  const std::vector<std::pair<const char*, Number>> numbers = {
      {"isNavigable", [](KestromObject* h) -> int32_t { return isNavigable(h); }},
      {"getOrdering", [](KestromObject* h) { return getOrdering(h); }},
      {"getKind", [](KestromObject* h) { return getKind(h); }},
      {"getAggregation", [](KestromObject* h) { return getAggregation(h); }},
  };
  // The casts give the list one element type, with the null handle as third case. A wrong class
  // and a missing object must be told apart by no caller: pointers come back null, numbers 0.
  for (KestromObject* wrong : {static_cast<KestromObject*>(type), static_cast<KestromObject*>(range),
                               static_cast<KestromObject*>(nullptr)}) {
    const char* cls = wrong ? getClassType(wrong) : "null";
    for (const auto& [name, call] : pointers) EXPECT_EQ(call(wrong), nullptr) << name << " on " << cls;
    for (const auto& [name, call] : numbers) EXPECT_EQ(call(wrong), 0) << name << " on " << cls;
    char buffer[4] = {'#', '#', '#', '#'};
    // The class test comes before any copying, so the buffer is not even zero filled.
    EXPECT_EQ(VBgetAssociation_ref(wrong, buffer, 4), 0);
    EXPECT_EQ(VBgetLanguage(wrong, buffer, 4), 0);
    EXPECT_EQ(buffer[0], '#');

    // These setters return nothing to check. Their lack of effect shows after the loop, where the
    // name, active flag, owned element and lower bound set at the start must be unchanged.
    setIsNavigable(wrong, 1);
    setOrdering(wrong, 2);
    setType_AssociationEnd_ref(wrong, "T1");
    setLanguage(wrong, "OCL");
    setKind(wrong, 3);
  }
  EXPECT_STREQ(getName(type), "Customer");
  EXPECT_EQ(isActive(type), 1);
  EXPECT_EQ(Count_Object(getOwnedElement(type)), 1);
  EXPECT_EQ(getLower(range), 5);
  EXPECT_EQ(getUpper(range), 0);
}

// ActivityGraph's partition composition hides ModelElement's read-only partition list in C++;
// each flat function still reaches its own feature.
TEST_F(MetaclassTest, ASubclassMemberOfTheSameNameLeavesTheBaseFeatureReachable) {
  Made graph("ActivityGraph");
  Made machine("StateMachine");
  KestromObjectColl* partitions = getPartition(graph);
  KestromReferenceColl* partitionList = getPartition_ModelElement(graph);
  ASSERT_NE(partitions, nullptr);
  ASSERT_NE(partitionList, nullptr);
  // A StateMachine is not an ActivityGraph, so the partition collection is null there, while the
  // ModelElement list still answers.
  EXPECT_EQ(getPartition(machine), nullptr);
  EXPECT_NE(getPartition_ModelElement(machine), nullptr);

  // Goes into the reference list only; the composition of the same name must stay at 0.
  AddRefTo(partitionList, "P1");
  EXPECT_EQ(Count_Object(partitions), 0);
  auto& typed = dynamic_cast<kestrom::ActivityGraph&>(*graph);
  EXPECT_EQ(&typed.getPartition(), reinterpret_cast<kestrom::ObjectCollection*>(partitions));
  // The cast to ModelElement is needed because the subclass member hides the base one; without it
  // the call would pick the composition.
  EXPECT_EQ(static_cast<kestrom::ModelElement&>(typed).getPartition().Count(), 1);
}

// ---- held data values ---------------------------------------------------------------------------

struct Held {
  // One row of the table below: a class to create, the flat getter to call on it and the class
  // name expected of the value it hands out.
  const char* holder;
  KestromObject* (*get)(KestromObject*);
  const char* valueClass;
};

// Built at the first call and kept. Some rows create a subclass of the class that declares the
// getter, such as CallAction with getTarget_Action, to show that inherited values are reached too.
// A new held value needs a row here to be covered by the ownership test.
const std::vector<Held>& heldValues() {
  static const std::vector<Held> all = {
      {"Abstraction", getMapping, "MappingExpression"},
      {"AssociationEnd", getMultiplicity_AssociationEnd, "Multiplicity"},
      {"Attribute", getMultiplicity_StructuralFeature, "Multiplicity"},
      {"Attribute", getInitialValue, "Expression"},
      {"Constraint", getBody_Constraint, "BooleanExpression"},
      {"Method", getBody_Method, "ProcedureExpression"},
      {"Parameter", getDefaultValue, "Expression"},
      {"Action", getRecurrence, "IterationExpression"},
      {"CallAction", getTarget_Action, "ObjectSetExpression"},
      {"Action", getScript, "ActionExpression"},
      {"Argument", getValue_Argument, "Expression"},
      {"AssociationEndRole", getCollaborationMultiplicity, "Multiplicity"},
      {"AssociationEndRole", getMultiplicity_AssociationEnd, "Multiplicity"},
      {"AssociationRole", getMultiplicity_AssociationRole, "Multiplicity"},
      {"ClassifierRole", getMultiplicity_ClassifierRole, "Multiplicity"},
      {"Extend", getCondition, "BooleanExpression"},
      {"Guard", getExpression, "BooleanExpression"},
      {"ChangeEvent", getChangeExpression, "BooleanExpression"},
      {"TimeEvent", getWhen, "TimeExpression"},
      {"ActionState", getDynamicArguments_ActionState, "ArgListsExpression"},
      {"CallState", getDynamicMultiplicity_ActionState, "Multiplicity"},
      {"SubactivityState", getDynamicArguments, "ArgListsExpression"},
      {"SubactivityState", getDynamicMultiplicity, "Multiplicity"},
  };
  return all;
}

TEST_F(MetaclassTest, AHeldValueBelongsToItsHolderAlone) {
  KestromRefTable* table = CreateRefTable("model", "");
  for (const Held& held : heldValues()) {
    SCOPED_TRACE(std::string(held.holder) + " " + held.valueClass);
    KestromObject* holder = create(held.holder);
    KestromObject* value = held.get(holder);
    ASSERT_NE(value, nullptr);
    // The same address at each call: the getter hands out the holder's own value, not a fresh one.
    EXPECT_EQ(held.get(holder), value);
    EXPECT_STREQ(getClassType(value), held.valueClass);
    EXPECT_NE(value, holder);

    Made package("Package");
    // A held value already has an owner, so adding it elsewhere is refused with 0 and the package
    // stays empty. Destroying it directly is refused likewise; it goes with its holder.
    EXPECT_EQ(Add_Object(getOwnedElement(package), value), 0);
    EXPECT_EQ(Count_Object(getOwnedElement(package)), 0);
    EXPECT_EQ(UMLDestroy(value), 0);
    // Null for a value that has no range, such as an expression, so this block runs for the
    // Multiplicity rows.
    if (KestromObjectColl* ranges = getRange(value)) {
      EXPECT_EQ(Add_Object(ranges, holder), 0);  // the holder would own itself
      // A value inside its own range would be an ownership cycle as well. The add that follows
      // shows that the collection does accept a proper member.
      EXPECT_EQ(Add_Object(ranges, value), 0);
      EXPECT_EQ(Add_Object(ranges, create("MultiplicityRange")), 1);
    }

    // The table stops at the holder: neither the value nor the range collection inside it takes it
    // over.
    setRefTable(holder, table);
    EXPECT_EQ(object(value)->getRefTable(), nullptr);
    if (KestromObjectColl* ranges = getRange(value)) {
      EXPECT_EQ(reinterpret_cast<kestrom::ObjectCollection*>(ranges)->getRefTable(), nullptr);
    }
    // The holder is a raw handle, not a Made, so that the answer 1 can be checked; the earlier
    // refusals must not have blocked this.
    EXPECT_EQ(UMLDestroy(holder), 1);
  }
}

// What an object writes in one naming style.
std::string written(kestrom::RefBaseObj& value, int32_t style) {
  kestrom_test::ScratchDir scratch;
  const std::string path = scratch.path("object.xml");
  kestrom::XmiOutput out;
  EXPECT_TRUE(out.open(path.c_str()));
  value.externalize(out, 0, style, nullptr);
  EXPECT_TRUE(out.close());
  return kestrom_test::readFile(path);
}

// An optional value is written once its getter has handed it out, changed or not.
TEST_F(MetaclassTest, TheGetterOfAnOptionalValueMarksItPresent) {
  struct Case {
    const char* holder;
    KestromObject* (*get)(KestromObject*);
    const char* shortRole;
    const char* longRole;
  };
  for (const Case& c : {Case{"Parameter", getDefaultValue, "UML:Parameter.defaultValue",
                             "Foundation.Core.Parameter.defaultValue"},
                        Case{"Attribute", getInitialValue, "UML:Attribute.initialValue",
                             "Foundation.Core.Attribute.initialValue"}}) {
    SCOPED_TRACE(c.holder);
    Made holder(c.holder);
    // Absence has to be checked before the getter runs, since the getter call alone changes what
    // is written. Writing itself must not mark the value, or the second of these two checks would
    // fail.
    EXPECT_EQ(written(*holder, 1).find(c.shortRole), std::string::npos);
    EXPECT_EQ(written(*holder, 0).find(c.longRole), std::string::npos);
    c.get(holder);
    EXPECT_NE(written(*holder, 1).find(c.shortRole), std::string::npos);
    EXPECT_NE(written(*holder, 0).find(c.longRole), std::string::npos);
    EXPECT_NE(written(*holder, 1).find("<UML:Expression"), std::string::npos);
  }

  kestrom::Parameter parameter;  // the member getter marks it too
  parameter.getDefaultValue();
  EXPECT_NE(written(parameter, 1).find("UML:Parameter.defaultValue"), std::string::npos);
}

TEST_F(MetaclassTest, ConstGettersReadWithoutMakingOrMarkingAnything) {
  // Being const, the object selects the const overloads. An unused reference list then answers
  // with one shared empty list, recognised by its address, instead of allocating.
  const kestrom::AssociationEnd end;
  EXPECT_EQ(&end.getSpecification(), &kestrom::noReferences());  // no list block made
  EXPECT_EQ(end.getQualifier().Count(), 0);
  // The multiplicity is not optional, so even the const getter finds it; the optional default
  // value below answers null until it is marked.
  EXPECT_NE(end.getMultiplicity(), nullptr);

  kestrom::Parameter parameter;
  EXPECT_EQ(std::as_const(parameter).getDefaultValue(), nullptr);  // absent, and still absent
  EXPECT_EQ(written(parameter, 1).find("UML:Parameter.defaultValue"), std::string::npos);
  // The non-const getter marks the value present; from here on the const getter sees it too.
  parameter.getDefaultValue();
  EXPECT_NE(std::as_const(parameter).getDefaultValue(), nullptr);
}

// ---- the AssociationClass diamond ---------------------------------------------------------------

TEST_F(MetaclassTest, IsAAnswersForEveryAncestorOnce) {
  Made associationClass("AssociationClass");
  for (const char* name : {"AssociationClass", "Association", "Class", "Classifier", "Relationship",
                           "GeneralizableElement", "Namespace", "ModelElement", "Element", "RefBaseObj"}) {
    EXPECT_EQ(isA(associationClass, name), 1) << name;
  }
  // The match is exact: different case, a qualified prefix, a trailing space or an empty name all
  // answer 0, as do real classes that are not ancestors.
  for (const char* name : {"AssociationEnd", "associationClass", "UML:AssociationClass",
                           "Foundation.Core.AssociationClass", "Feature", "DataType", "", "AssociationClass "}) {
    EXPECT_EQ(isA(associationClass, name), 0) << name;
  }
  EXPECT_EQ(isA(associationClass, nullptr), 0);
  EXPECT_EQ(isA(nullptr, "RefBaseObj"), 0);
  EXPECT_STREQ(getClassType(associationClass), "AssociationClass");
}

// countCompositions is protected: reached from a derived class.
class CountedAssociationClass : public kestrom::AssociationClass {
 public:
  // Starts each count with an empty visited set. The set is passed along the base classes so that
  // an ancestor reached by several paths adds its compositions once; reusing it for a second count
  // would skip them.
  int32_t ownedObjects() {
    kestrom::VisitedClasses visited;
    return countCompositions(visited);
  }
  // Converts to the RefBaseObj base first, because a handle is the address of that base, which
  // under this inheritance need not be the address of the whole object. The object belongs to its
  // C++ scope, so the handle must not be passed to UMLDestroy.
  KestromObject* handle() { return reinterpret_cast<KestromObject*>(static_cast<kestrom::RefBaseObj*>(this)); }
};

TEST_F(MetaclassTest, CountCompositionsCountsEachCompositionOnceAcrossTheDiamond) {
  CountedAssociationClass counted;
  EXPECT_EQ(counted.ownedObjects(), 0);
  // The different amounts make a lost or doubled collection visible: 1 + 2 + 3 + 4 = 10, whereas
  // counting the template parameter along all three paths would give 12.
  const std::vector<std::pair<KestromObjectColl*, int>> fills = {
      {getTemplateParameter(counted.handle()), 1},  // ModelElement, reached along three paths
      {getOwnedElement(counted.handle()), 2},       // Namespace
      {getFeature(counted.handle()), 3},            // Classifier
      {getConnection(counted.handle()), 4},         // Association
  };
  for (const auto& [collection, count] : fills) {
    for (int i = 0; i < count; ++i) ASSERT_EQ(Add_Object(collection, create("Attribute")), 1);
  }
  EXPECT_EQ(counted.ownedObjects(), 10);

  // Nothing else owns tagged values and diagrams: they are written, so they count.
  ASSERT_EQ(Add_Object(getTaggedValue(counted.handle()), create("TaggedValue")), 1);
  // One tagged value and one diagram raise the count from 10 to 12.
  ASSERT_EQ(Add_Object(getOwnedDiagram(counted.handle()), create("Diagram")), 1);
  EXPECT_EQ(counted.ownedObjects(), 12);
}

TEST_F(MetaclassTest, SetRefTableReachesEveryCompositionButNoHeldValue) {
  KestromRefTable* table = CreateRefTable("model", "");
  Made associationClass("AssociationClass");
  setRefTable(associationClass, table);
  const auto* tableObject = reinterpret_cast<kestrom::RefTablePtr*>(table);
  EXPECT_EQ((*associationClass).getRefTable(), tableObject);
  // Six collections from different levels of the diamond; each must hold the table itself, so that
  // members added later can be given it.
  for (KestromObjectColl* collection :
       {getTemplateParameter(associationClass), getTaggedValue(associationClass), getOwnedDiagram(associationClass),
        getOwnedElement(associationClass), getFeature(associationClass), getConnection(associationClass)}) {
    EXPECT_EQ(reinterpret_cast<kestrom::ObjectCollection*>(collection)->getRefTable(), tableObject);
  }

  Made end("AssociationEnd");
  setRefTable(end, table);
  EXPECT_EQ(reinterpret_cast<kestrom::ObjectCollection*>(getQualifier(end))->getRefTable(), tableObject);
  // The same call that reached the qualifier collection leaves the multiplicity without a table.
  EXPECT_EQ(object(getMultiplicity_AssociationEnd(end))->getRefTable(), nullptr);
}

}  // namespace
