// The factory: every class under exactly its three names, the root under its two, nothing
// else; and destroying what nobody owns with everything it owns.
#include "support/test_support.hpp"

#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using kestrom_test::create;
using kestrom_test::object;

// The path is the prefix of a class in its qualified form, such as Foundation.Core in
// Foundation.Core.Class, while the classes are bare names. Both point at string literals, so the
// pointers stay valid for the whole run.
struct Package {
  const char* path;
  std::vector<const char*> classes;
};

// The expected names stand here as literals instead of being asked of the library, so a class that
// the factory loses makes a test fail. The list is one static object, and callers get references
// to the same elements each time, which neighbours() needs when it compares addresses.
const std::vector<Package>& packages() {
  static const std::vector<Package> all = {
      {"Foundation.Core",
       {"Abstraction", "Association", "AssociationClass", "AssociationEnd", "Attribute", "BehavioralFeature",
        "Binding", "Class", "Classifier", "Comment", "Component", "Constraint", "DataType", "Dependency",
        "Element", "ElementResidence", "Feature", "Flow", "GeneralizableElement", "Generalization",
        "Interface", "Method", "ModelElement", "Namespace", "Node", "Operation", "Parameter", "Permission",
        "PresentationElement", "Relationship", "StructuralFeature", "TemplateParameter", "Usage"}},
      {"Foundation.Data_Types",
       {"ActionExpression", "ArgListsExpression", "BooleanExpression", "Expression", "IterationExpression",
        "MappingExpression", "Multiplicity", "MultiplicityRange", "ObjectSetExpression", "ProcedureExpression",
        "TimeExpression", "TypeExpression"}},
      {"Foundation.Extension_Mechanisms", {"Stereotype", "TaggedValue"}},
      {"Model_Management", {"ElementImport", "Model", "Package", "Subsystem"}},
      {"Diagramming", {"Diagram", "DiagramElement"}},
      {"Behavioral_Elements.Common_Behavior",
       {"Action", "ActionSequence", "Argument", "AttributeLink", "CallAction", "ComponentInstance",
        "CreateAction", "DataValue", "DestroyAction", "Exception", "Instance", "Link", "LinkEnd", "LinkObject",
        "NodeInstance", "Object", "Reception", "ReturnAction", "SendAction", "Signal", "Stimulus",
        "TerminateAction", "UninterpretedAction"}},
      {"Behavioral_Elements.Collaborations",
       {"AssociationEndRole", "AssociationRole", "ClassifierRole", "Collaboration", "Interaction", "Message"}},
      {"Behavioral_Elements.Use_Cases",
       {"Actor", "Extend", "ExtensionPoint", "Include", "UseCase", "UseCaseInstance"}},
      {"Behavioral_Elements.State_Machines",
       {"CallEvent", "ChangeEvent", "CompositeState", "Event", "FinalState", "Guard", "Pseudostate",
        "SignalEvent", "SimpleState", "State", "StateMachine", "StateVertex", "StubState", "SubmachineState",
        "SynchState", "TimeEvent", "Transition"}},
      {"Behavioral_Elements.Activity_Graphs",
       {"ActionState", "ActivityGraph", "CallState", "ClassifierInState", "ObjectFlowState", "Partition",
        "SubactivityState"}},
  };
  return all;
}

// For the package Foundation.Core and the class Class this gives Class, UML:Class and
// Foundation.Core.Class. The bare name must be among them, because the creation test compares each
// name with it.
std::vector<std::string> acceptedNames(const Package& package, const std::string& cls) {
  return {cls, "UML:" + cls, std::string(package.path) + "." + cls};
}

// The cast to unsigned char is needed because the C case functions have undefined behaviour for
// negative values other than EOF, which a plain char can hold. The text is taken by value, so the
// caller's string keeps its case.
std::string withCase(std::string text, int (*change)(int)) {
  for (char& c : text) c = static_cast<char>(change(static_cast<unsigned char>(c)));
  return text;
}

// Texts one step away from an accepted name of the class.
std::vector<std::string> neighbours(const Package& package, const std::string& cls) {
  const std::string qualified = std::string(package.path) + "." + cls;
  // These break an accepted name by letter case, a lower-case prefix, a prefix in front of the
  // package path, stray blanks, a leading dot or a doubled prefix. None may equal an accepted
  // name, or the test that expects null for them would fail.
  std::vector<std::string> texts = {
      withCase(cls, tolower), withCase(cls, toupper), "uml:" + cls, "UML:" + qualified,
      withCase(qualified, tolower), cls + " ", " " + cls, "UML:" + cls + " ", qualified + " ",
      "UML: " + cls, "." + cls, "UML:UML:" + cls,
  };
  // Only a dotted path can be cut into halves, so Model_Management and Diagramming add nothing
  // here.
  if (const std::string path = package.path; path.find('.') != std::string::npos) {
    texts.push_back(path.substr(path.rfind('.') + 1) + "." + cls);  // Core.Association
    texts.push_back(path.substr(0, path.find('.')) + "." + cls);    // Foundation.Association
  }
  for (const Package& other : packages()) {
    // Packages are told apart by address, so the argument has to be an element of packages()
    // itself. With a copy, the class's own qualified name would land among the names to be
    // refused.
    if (&other != &package) texts.push_back(std::string(other.path) + "." + cls);
  }
  return texts;
}

class FactoryTest : public kestrom_test::KestromTest {};

TEST_F(FactoryTest, TheClassTableHoldsTheLibrarysClasses) {
  std::set<std::string> distinct;
  // The set counts a repeated name once. Together with the 336 creations expected below, three for
  // each entry, 112 distinct names mean that no bare name is listed twice, not even in two
  // packages.
  for (const Package& package : packages()) distinct.insert(package.classes.begin(), package.classes.end());
  EXPECT_EQ(distinct.size(), 112u);
}

TEST_F(FactoryTest, EveryClassIsCreatedEmptyUnderEachOfItsThreeNames) {
  int accepted = 0;
  for (const Package& package : packages()) {
    for (const std::string cls : package.classes) {
      for (const std::string& name : acceptedNames(package, cls)) {
        SCOPED_TRACE(name);
        KestromObject* made = create(name.c_str());
        // A null result ends the test here, since the checks that follow need a real object.
        ASSERT_NE(made, nullptr);
        ++accepted;
        EXPECT_STREQ(getClassType(made), cls.c_str());
        EXPECT_EQ(isA(made, cls.c_str()), 1);
        EXPECT_EQ(isA(made, "RefBaseObj"), 1);
        // isA knows a class by its bare name only: an object made as UML:Class answers 1 for Class
        // but 0 for UML:Class.
        EXPECT_EQ(isA(made, name.c_str()), name == cls ? 1 : 0);
        // A new object carries no identifiers or qualified name, belongs to no reference table,
        // and its link is in state 0.
        EXPECT_EQ(getXid(made), nullptr);
        EXPECT_EQ(getUuid(made), nullptr);
        EXPECT_EQ(getExtensionID(made), nullptr);
        EXPECT_EQ(getQualifiedName(made), nullptr);
        EXPECT_EQ(object(made)->getRefTable(), nullptr);
        EXPECT_EQ(object(made)->getXLink().getState(), 0);
        EXPECT_EQ(UMLDestroy(made), 1);
      }
    }
  }
  // 112 classes times 3 names. The total also fails if the loops visit fewer entries than
  // expected.
  EXPECT_EQ(accepted, 336);
}

TEST_F(FactoryTest, TheRootIsCreatedUnderItsTwoNames) {
  for (const char* name : {"RefBaseObj", "UML:RefBaseObj"}) {
    SCOPED_TRACE(name);
    KestromObject* root = create(name);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(getClassType(root), "RefBaseObj");
    EXPECT_EQ(isA(root, "RefBaseObj"), 1);
    // The root is above Element, so it is not one itself, and the class name is compared with
    // regard to case.
    EXPECT_EQ(isA(root, "Element"), 0);
    EXPECT_EQ(isA(root, "refbaseobj"), 0);
    EXPECT_EQ(UMLDestroy(root), 1);
  }
}

TEST_F(FactoryTest, NamesNextToAcceptedOnesGiveNothing) {
  for (const Package& package : packages()) {
    for (const std::string cls : package.classes) {
      for (const std::string& name : neighbours(package, cls)) {
        KestromObject* made = create(name.c_str());
        EXPECT_EQ(made, nullptr) << '"' << name << '"';
        // The pointer is expected to be null, for which UMLDestroy just returns 0. Should a name
        // be accepted by mistake, the object is released and the loop still tries the remaining
        // names.
        UMLDestroy(made);
      }
    }
  }
  // The root belongs to no package, so its qualified forms are refused too. The last entry pairs
  // an existing class with the wrong sibling package: Pseudostate is listed under State_Machines.
  for (const char* name : {"", " ", "UML:", "Foundation.Core", "Foundation.Core.", "refBaseObj", "RefBaseObj ",
                           "Foundation.Core.RefBaseObj", "UML:Foundation.Core.RefBaseObj", "Diagramming.RefBaseObj",
                           "Core.Association", "Behavioral_Elements.Common_Behavior.Pseudostate"}) {
    EXPECT_EQ(create(name), nullptr) << '"' << name << '"';
  }
  EXPECT_EQ(create(nullptr), nullptr);
}

TEST_F(FactoryTest, TwoCallsGiveTwoObjects) {
  KestromObject* first = create("Diagramming.Diagram");
  KestromObject* second = create("Diagramming.Diagram");
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_STREQ(getClassType(second), "Diagram");
  UMLDestroy(first);
  UMLDestroy(second);
}

// Tool data dies with its object, so it counts destroyed objects.
class Tally : public kestrom::ToolBase {
 public:
  explicit Tally(int& destroyed) : destroyed_(destroyed) {}
  ~Tally() override { ++destroyed_; }

 private:
  // The counter is held by reference, so it must outlive each object that carries a tally. The
  // test below declares it before creating the first one.
  int& destroyed_;
};

KestromObject* counted(const char* cls, int& destroyed) {
  KestromObject* made = create(cls);
  kestrom::ToolBase* tally = std::make_unique<Tally>(destroyed).release();  // the object owns it
  setToolPointer(made, tally);
  return made;
}

TEST_F(FactoryTest, DestroyingATreeDeletesEveryObjectOnce) {
  int destroyed = 0;
  KestromObject* package = counted("Package", destroyed);
  std::vector<KestromObject*> members;
  for (int i = 0; i < 3; ++i) {
    KestromObject* type = counted("UML:Class", destroyed);
    // The attributes go in before the class itself is added to the package, so the tree is two
    // levels deep below its root.
    for (int j = 0; j < 2; ++j) ASSERT_EQ(Add_Object(getFeature(type), counted("Attribute", destroyed)), 1);
    ASSERT_EQ(Add_Object(getOwnedElement(package), type), 1);
    members.push_back(type);
  }

  EXPECT_EQ(UMLDestroy(members[1]), 0);  // owned by the package
  // Positions start at 1, so this is the first attribute of the first class. Ownership blocks
  // destruction at the lower level as well.
  EXPECT_EQ(UMLDestroy(Item_Object_inx(getFeature(members[0]), 1)), 0);
  // A refused call must leave the object intact, not merely return 0.
  EXPECT_EQ(destroyed, 0);

  EXPECT_EQ(UMLDestroy(package), 1);
  // One package, 3 classes and 3 times 2 attributes make 10. A lower count means that something in
  // the tree was left alive.
  EXPECT_EQ(destroyed, 10);
  EXPECT_EQ(UMLDestroy(nullptr), 0);
}

TEST_F(FactoryTest, AnObjectTakenOutOfItsCompositionCanBeDestroyed) {
  KestromObject* package = create("Package");
  KestromObject* type = create("Class");
  ASSERT_EQ(Add_Object(getOwnedElement(package), type), 1);
  // Removal only ends the ownership and does not delete the object. From here on the class and the
  // package each need their own UMLDestroy.
  Remove_Object_inx(getOwnedElement(package), 1);
  EXPECT_EQ(Count_Object(getOwnedElement(package)), 0);
  EXPECT_EQ(UMLDestroy(type), 1);
  EXPECT_EQ(UMLDestroy(package), 1);
}

}  // namespace
