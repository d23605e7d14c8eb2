// The second pass over first-pass objects built directly and documents with the same ids: the
// Rose items of the element walk, their properties, and the relationship steps.
#include "import_support.hpp"

#include "rose_import/controller/load_data.hpp"
#include "rose_import/pass2/builders.hpp"
#include "rose_import/pass2/relationship_steps.hpp"
#include "rose_import/pass2/walk.hpp"
#include "rose_import/support/dom.hpp"
#include "rose_import/support/import_state.hpp"

#include <tuple>

namespace palmund_test {
namespace {

using platform::com::Bstr;
using platform::com::ToUtf16;

// The walk reaches the members of a package, subsystem or model through this element, so every
// nested document in the tests is built with it by way of Owned.
constexpr const char* kOwned = "Foundation.Core.Namespace.ownedElement";

// An element with an id and the given children.
std::string Element(const std::string& tag, const std::string& id, const std::string& children = {}) {
  // The id has to equal the one given to the first-pass object, because the pass pairs an element
  // with its object by id. Element("A", "x") gives <A xmi.id='x'></A>. Nothing is escaped, so tags
  // and ids must be plain XML text, while children is markup that is already finished.
  return "<" + tag + " xmi.id='" + id + "'>" + children + "</" + tag + ">";
}
// Wraps the siblings in one ownedElement. Element and Owned alternate to build depth:
// Element(package, "p1", Owned(Element(class, "c1"))) puts class c1 inside package p1.
std::string Owned(const std::string& children) { return std::string("<") + kOwned + ">" + children + "</" + kOwned + ">"; }

// Fixture for tests that follow one sequence: StartSecondPass, build first-pass objects under
// Model(), Process a document whose ids match them, run the relationship steps with Steps, then
// compare trace, message boxes and dump. The walk has to come before the steps, since the steps
// link Rose items that the walk made.
class SecondPassTest : public ImportTest {
 protected:
  // Runs ProcessData over the document's content with the trace file open; gives the trace.
  std::string Process(const std::string& content) {
    // The wrapper leaves no white space between XMI and XMI.content, so the content element is
    // child 0 of the root. A document that does not load gives an empty trace instead of going on
    // with a null pointer.
    const ComPtr<vendle::IXMLDOMDocument> document = Load("<XMI><XMI.content>" + content + "</XMI.content></XMI>");
    if (!document) return {};
    const ComPtr<vendle::IXMLDOMElement> root = palmund::dom::DocumentElement(*document);
    // Index 0 holds only because of the wrapper text above; a line break after the XMI tag could
    // become a text node in that place.
    const ComPtr<vendle::IXMLDOMElement> contentElement =
        palmund::dom::AsElement(*palmund::dom::Item(*palmund::dom::ChildNodes(*root), 0));
    // The content element goes straight to ProcessData, so LoadData and its search for the content
    // are left out here; they have a test of their own.
    return Traced([&] { palmund::ProcessData(palmund::State(), *contentElement); });
  }
  lissow::IUMLNamespace* Namespace() {
    // Drops the reference of an earlier call before the member is filled again, as Steps asks for
    // the namespace once per step.
    namespace_.Reset();
    EXPECT_EQ(ComPtr<IUMLModelElement>(Model()).As(namespace_), platform::com::S_OK);
    // The pointer is borrowed: the member keeps the reference, so the caller must not release it,
    // and it may go stale after the next call.
    return namespace_.Get();
  }
  // Runs one relationship step over the whole model and returns only the trace of that step. The
  // step finds its work through the first-pass model, not through the document, so objects that no
  // element mentions take part as well.
  std::string Steps(void (*step)(lissow::IUMLNamespace*)) {
    return Traced([&] { step(Namespace()); });
  }
  // The model as the stand-in dumps it, without its first line.
  std::string Dump() const {
    // The text starts after the first line break. Should there be none, npos + 1 wraps to 0 and
    // the whole dump is returned, so the call cannot throw.
    const std::string dump = rose_->dump();
    return dump.substr(dump.find('\n') + 1);
  }

 private:
  // Owns the reference behind the raw pointer that Namespace returns, which keeps it valid while a
  // step runs.
  ComPtr<lissow::IUMLNamespace> namespace_;
};

// Containers and their contents: which view each kind lands in, what happens to two packages of
// one name, and which elements are reported as lost or passed over without a message.
TEST_F(SecondPassTest, PackagesSubsystemsComponentsNodesAndTheUseCaseView) {
  StartSecondPass();
  IUMLModelElement* model = Model();
  // p1 and p2 are different objects with the same name. The walk makes a category for p1 and uses
  // it again for p2, so the dump holds one "Sales".
  const auto sales = Uml::Owned(model, "UMLPackage", "p1", "Sales");
  Uml::Owned(sales.Get(), "UMLClass", "c1", "Account");
  // Rose categories take no subsystem, so this one produces a loss message and no item in the
  // dump.
  Uml::Owned(sales.Get(), "UMLSubsystem", "s2", "Lost");
  Uml::Owned(model, "UMLPackage", "p2", "Sales");
  const auto core = Uml::Owned(model, "UMLSubsystem", "s1", "Core");
  Uml::Owned(core.Get(), "UMLComponent", "k1", "core_main");
  const auto cases = Uml::Owned(model, "UMLModel", "uc", "Cases");
  // The stereotype is what sends the contents of this model to the Use Case View. "Withdraw" and
  // "Clerk" appear directly under that view, without a container named "Cases".
  Uml::Stereotype(model, cases.Get(), "useCaseModel");
  Uml::Owned(cases.Get(), "UMLUseCase", "u1", "Withdraw");
  Uml::Owned(cases.Get(), "UMLActor", "a1", "Clerk");
  // Several elements have no first-pass object on purpose. Class c9 is reported for its place in a
  // subsystem all the same, data type d9 passes without a message, and the state machine ends in
  // an error. The lower-case class tag matches no known element, so tag names are compared with
  // case. The XML comment and line breaks between the packages must be skipped too.
  const std::string trace = Process(Element(
      "Model_Management.Model", "model",
      Owned(Element("Model_Management.Package", "p1",
                    Owned(Element("Foundation.Core.Class", "c1") + Element("Model_Management.Subsystem", "s2"))) +
            "\n  <!-- a comment -->\n" + Element("Model_Management.Package", "p2") +
            Element("Model_Management.Subsystem", "s1",
                    Owned(Element("Foundation.Core.Class", "c9") +
                          Element("Foundation.Auxiliary_Elements.Component", "k1") +
                          Element("Foundation.Core.DataType", "d9"))) +
            Element("Model_Management.Model", "uc",
                    Owned(Element("Behavioral_Elements.Use_Cases.UseCase", "u1") +
                          Element("Behavioral_Elements.Use_Cases.Actor", "a1"))) +
            Element("foundation.core.class", "wrong-case") +
            Element("Behavioral_Elements.State_Machines.StateMachine", "sm"))));
  // Only the two packages write to the trace; classes, subsystems, components and the use case
  // model add nothing to it.
  EXPECT_EQ(trace, "Pass 2 Adding Rose Category: Sales\nPass 2 Uses Existing Rose Category: Sales\n");
  // The messages follow document order: s2 inside p1, then c9 inside s1, then the state machine at
  // the end. None of them stops the walk, as k1 after c9 still becomes a module.
  EXPECT_EQ(Boxes(),
            "Warning: Loss of information.  A <Subsystem> element appears in a <Package> element and cannot be further "
            "processed.\n"
            "Warning: Loss of information.  A <Class> element appears in a <Subsystem> element and cannot be further "
            "processed.\n"
            // The state machine element has no first-pass object here.
            "Error in second pass (StateMachinePass2): Object variable or With block variable not set.  Contact "
            "support.\n");
  // The whole dump is compared, so an extra item would show as well as a missing one. The actor is
  // stored as a class with the stereotype "Actor", since the dump has no actor kind of its own.
  EXPECT_EQ(Dump(),
            "Model \"Imported\"\n"
            "  Category \"Logical View\"\n"
            "    Category \"Sales\"\n"
            "      Class \"Account\"\n"
            "        access = PrivateAccess\n"
            "  Category \"Use Case View\"\n"
            "    UseCase \"Withdraw\"\n"
            "    Class \"Clerk\"\n"
            "      stereotype = \"Actor\"\n"
            "      access = PrivateAccess\n"
            "  Subsystem \"Component View\"\n"
            "    Subsystem \"Core\"\n"
            "      Module \"core_main\"\n"
            "  DeploymentDiagram \"Deployment View\"\n"
            "  DefaultProperties\n");
}

// The stereotype of a node chooses between the three Rose kinds: "Device" gives a device,
// "process" a process inside its processor, and none a processor.
TEST_F(SecondPassTest, NodesBecomeDevicesProcessorsAndProcesses) {
  StartSecondPass();
  IUMLModelElement* model = Model();
  const auto printer = Uml::Owned(model, "UMLNode", "n1", "Printer");
  Uml::Stereotype(model, printer.Get(), "Device");
  const auto host = Uml::Owned(model, "UMLNode", "n2", "Host");
  // The worker belongs to the host in the first-pass model and has no element in the document
  // below. It is still dumped as a process, so nested nodes are reached through the first-pass
  // object of their owner.
  const auto worker = Uml::Owned(host.Get(), "UMLNode", "n3", "worker");
  Uml::Stereotype(model, worker.Get(), "process");
  Process(Element("Model_Management.Model", "model",
                  Owned(Element("Foundation.Auxiliary_Elements.Node", "n1") +
                        Element("Foundation.Auxiliary_Elements.Node", "n2"))));
  EXPECT_EQ(Boxes(), "");
  // Devices and processors belong to the model; a node without stereotype is a processor.
  const std::string dump = Dump();
  // "  Device" cannot match the earlier "  DeploymentDiagram" line, as the two differ at the third
  // letter. Everything from the match to the end is compared, which also rules out further nodes.
  // Without a match substr would throw and fail the test.
  EXPECT_EQ(dump.substr(dump.find("  Device")), "  Device \"Printer\"\n  Processor \"Host\"\n    Process \"worker\"\n");
}

// One class with most kinds of content: visibility, tagged values, an attribute, an operation with
// parameters and a nested interface, followed by data types and an enumeration whose object is of
// another type.
TEST_F(SecondPassTest, ClassesFeaturesAndTaggedValues) {
  StartSecondPass();
  IUMLModelElement* model = Model();
  const auto account = Uml::Owned(model, "UMLClass", "c1", "Account");
  // For classes "package" becomes ImplementationAccess. The nested interface, given no visibility
  // by the test, comes out as PrivateAccess.
  Uml::Visibility(account.Get(), "package");
  // -1 is the COM value for true.
  ASSERT_EQ(Uml::As<lissow::IUMLClass>(account)->put_isAbstract(-1), platform::com::S_OK);
  // The tags cover each route. "documentation" and "persistence" fill properties of the class.
  // "RationalRose$cg:Gen:Flag" splits at the first colon after the dollar sign into tool "cg" and
  // name "Gen:Flag". "mine" has no prefix and goes to the tool "TaggedValues". The two spellings
  // with other case, and the tag with no colon, leave nothing in the dump. The first entry names
  // the pair type for the braces after it.
  for (const auto& [tag, value] : {std::pair{"documentation", "Doc"}, {"RationalRose$cg:Gen:Flag", "on"}, {"mine", "x"},
                                   {"Documentation", "dropped"}, {"rationalrose$x:y", "dropped"},
                                   {"persistence", "persistent"}, {"RationalRose$NoColon", "ignored"}}) {
    Uml::Tag(account.Get(), tag, value);
  }
  Uml::Owned(model, "UMLDataType", "t1", "Money");
  Uml::Owned(model, "UMLDataType", "t2", "Boolean");
  // The leading slash marks a derived attribute: it is taken off the name, giving "balance", and
  // sets derived to true.
  const auto balance = Uml::Feature(account.Get(), "UMLAttribute", "a1", "/balance");
  Uml::Visibility(balance.Get(), "public");
  // The type is given by id and comes out by name, so "t1" is dumped as "Money". The data type
  // must therefore be among the first-pass objects.
  ASSERT_EQ(Uml::As<lissow::IUMLAttribute>(balance)->SetTypeRef(platform::com::Bstr(u"t1").Get()), platform::com::S_OK);
  ASSERT_EQ(Uml::As<lissow::IUMLAttribute>(balance)->SetInitialValue(Uml::Expression("", "0").Get()),
            platform::com::S_OK);
  const auto deposit = Uml::Feature(account.Get(), "UMLOperation", "o1", "deposit");
  // An empty visibility is treated like "package" here and gives ImplementationAccess, unlike a
  // visibility that is not set by the test.
  Uml::Visibility(deposit.Get(), "");
  // This tag uses a colon after the prefix where the tool tags use a dollar sign. It fills the
  // precondition of the operation and makes no property override.
  Uml::Tag(deposit.Get(), "RationalRose:Preconditions", "amount > 0");
  // The three parameters differ in kind. "in" is dumped with in = true, "return" becomes the
  // return type "Boolean" and no parameter, and "out" stays a parameter without the in line. The
  // empty type id of the last leaves its type out.
  Uml::Parameter(deposit.Get(), "o1.1", "amount", "in", "t1");
  Uml::Parameter(deposit.Get(), "o1.2", "ok", "return", "t2");
  Uml::Parameter(deposit.Get(), "o1.3", "receipt", "out", "");
  // The interface is nested in the class and missing from the document, yet it is dumped inside
  // "Account": nested classifiers come from the first-pass object of the class, as nested nodes
  // do.
  Uml::Owned(account.Get(), "UMLInterface", "i1", "IAudit");
  // The last element is an enumeration with the id of data type t1, so the lookup succeeds but the
  // object does not have the interface that an enumeration needs.
  const std::string trace = Process(Element(
      "Model_Management.Model", "model",
      Owned(Element("Foundation.Core.Class", "c1") + Element("Foundation.Core.DataType", "t1") +
            Element("Foundation.Core.DataType", "t2") + Element("Foundation.Data_Types.Enumeration", "t1"))));
  EXPECT_EQ(trace, "");
  // All four messages come from that one element: the refused interface, then three errors on an
  // object that is not set. The two data types before it are accepted without a message and
  // without an item.
  EXPECT_EQ(Boxes(),
            "Error in second pass (EnumerationPass2): No such interface supported.  Contact support.\n"
            "Error in second pass (Enumeration2): Object variable or With block variable not set.  Contact support.\n"
            "Error in second pass (Enumeration2): Object variable or With block variable not set.  Contact support.\n"
            "Error in second pass (Enumeration2): Object variable or With block variable not set.  Contact support.\n");
  // Each overridden property also needs a definition in the default set for classes, so "Gen:Flag"
  // and "mine" appear twice: as overrides on the class and as definitions under DefaultProperties.
  // Documentation and persistence need no such pair.
  EXPECT_EQ(Dump(),
            "Model \"Imported\"\n"
            "  Category \"Logical View\"\n"
            "    Class \"Account\"\n"
            "      documentation = \"Doc\"\n"
            "      abstract = true\n"
            "      persistent = true\n"
            "      access = ImplementationAccess\n"
            "      PropertyOverride tool=\"cg\" name=\"Gen:Flag\" value=\"on\"\n"
            "      PropertyOverride tool=\"TaggedValues\" name=\"mine\" value=\"x\"\n"
            "      Attribute \"balance\"\n"
            "        type = \"Money\"\n"
            "        initial = \"0\"\n"
            "        access = PublicAccess\n"
            "        derived = true\n"
            "      Operation \"deposit\"\n"
            "        returnType = \"Boolean\"\n"
            "        access = ImplementationAccess\n"
            "        precondition = \"amount > 0\"\n"
            "        Parameter \"amount\"\n"
            "          in = true\n"
            "          type = \"Money\"\n"
            "        Parameter \"receipt\"\n"
            "      Class \"IAudit\"\n"
            "        stereotype = \"Interface\"\n"
            "        access = PrivateAccess\n"
            "  Category \"Use Case View\"\n"
            "  Subsystem \"Component View\"\n"
            "  DeploymentDiagram \"Deployment View\"\n"
            "  DefaultProperties\n"
            "    PropertyDefinition class=\"Class\" tool=\"cg\" set=\"default\" name=\"Gen:Flag\" type=\"String\"\n"
            "    PropertyDefinition class=\"Class\" tool=\"TaggedValues\" set=\"default\" name=\"mine\" type=\"String\"\n");
}

// Generalizations and associations, each with a case that works and one that does not: a package
// with a parent, an association to a data type, and one with three ends.
TEST_F(SecondPassTest, InheritanceAndAssociations) {
  StartSecondPass();
  IUMLModelElement* model = Model();
  Uml::Owned(model, "UMLClass", "ca", "A");
  const auto b = Uml::Owned(model, "UMLClass", "cb", "B");
  Uml::Owned(model, "UMLDataType", "dd", "D");
  const auto pkg = Uml::Owned(model, "UMLPackage", "pk", "P");
  const auto g = Uml::Owned(model, "UMLGeneralization", "g1", "g");
  Uml::Visibility(g.Get(), "public");
  ASSERT_EQ(Uml::As<lissow::IUMLGeneralization>(g)->SetSupertypeRef(platform::com::Bstr(u"ca").Get()), platform::com::S_OK);
  // The child lists the generalization and the generalization names the parent, so both references
  // are needed before B can be linked to A.
  Uml::Refer(b.Get(), &lissow::IUMLGeneralizableElement::get_generalizations, "g1");
  // The package points to the same generalization. No relation, trace line or message comes of it,
  // so the step leaves packages out.
  Uml::Refer(pkg.Get(), &lissow::IUMLGeneralizableElement::get_generalizations, "g1");
  // The name carries two marks. The slash sets derived and is removed, and the part in braces is
  // cut off. The space before the brace stays, hence "total " in the dump, while the trace prints
  // the name as it was.
  const auto total = Uml::Owned(model, "UMLAssociation", "as1", "/total {ordered}");
  // A name that is only a brace part becomes an empty role name. That is why the trace has a line
  // for role 2 and none for role 1.
  const auto e1 = Uml::End(total.Get(), "e1", "{x}", "ca");
  // "composite" acts on both roles: the role of this end gets aggregate = true, and the opposite
  // role gets containment = ByValue.
  ASSERT_EQ(Uml::As<lissow::IUMLAssociationEnd>(e1)->put_aggregation(platform::com::Bstr(u"composite").Get()),
            platform::com::S_OK);
  // A target scope of "classifier" is dumped as static = true on the role.
  ASSERT_EQ(Uml::As<lissow::IUMLAssociationEnd>(e1)->put_targetScope(platform::com::Bstr(u"classifier").Get()),
            platform::com::S_OK);
  // An upper bound of -1 means unlimited, so 0 and -1 give "0..*", while 1 and 1 on the other end
  // give "1..1".
  Uml::Multiplicity(e1.Get(), 0, -1);
  const auto e2 = Uml::End(total.Get(), "e2", "items", "cb");
  Uml::Visibility(e2.Get(), "public");
  Uml::Multiplicity(e2.Get(), 1, 1);
  const auto loss = Uml::Owned(model, "UMLAssociation", "as2", "typed");
  // One end is a data type, which Rose cannot associate. The trace still names the ends, because
  // it is written before the types are refused, but no association is made.
  Uml::End(loss.Get(), "e3", "", "dd");
  Uml::End(loss.Get(), "e4", "", "ca");
  const auto three = Uml::Owned(model, "UMLAssociation", "as3", "three");
  // Three ends are refused before the ends are traced, so as3 appears in a message and not in the
  // trace.
  for (const char* id : {"e5", "e6", "e7"}) Uml::End(three.Get(), id, "", "ca");
  // The data type, the generalization and the associations are left out of the document. The steps
  // find them in the first-pass model, and only A, B and P need Rose items.
  Process(Element("Model_Management.Model", "model",
                  Owned(Element("Foundation.Core.Class", "ca") + Element("Foundation.Core.Class", "cb") +
                        Element("Model_Management.Package", "pk"))));
  EXPECT_EQ(Steps(palmund::AddInheritance) + Steps(palmund::AddAssociations),
            "Setting parent of class B to Logical View::A\n"
            "For Association as1, the ends are: e1(UMLClass:A), e2(UMLClass:B)\n"
            "Association: '/total {ordered}' added to class A\n"
            "    Role 2 set to items\n"
            "For Association as2, the ends are: e3(UMLDataType:D), e4(UMLClass:A)\n");
  // Both refusals are warnings about lost information, not errors, and the association as1 is
  // complete in spite of them.
  EXPECT_EQ(Boxes(),
            "Warning: Loss of information: Could not associate class of type \"UMLDataType\" with class of type \"UMLClass\"\n"
            "Warning: Loss of information.  The association as3 does not have exactly two ends\n");
  // The relation is stored with the child: it sits under B with B as client and A as supplier. The
  // association stands beside the classes in the logical view, with full paths in its roles.
  EXPECT_EQ(Dump(),
            "Model \"Imported\"\n"
            "  Category \"Logical View\"\n"
            "    Class \"A\"\n"
            "      access = PrivateAccess\n"
            "    Class \"B\"\n"
            "      access = PrivateAccess\n"
            "      InheritRelation \"g\"\n"
            "        client = @\"Logical View::B\"\n"
            "        supplier = @\"Logical View::A\"\n"
            "    Category \"P\"\n"
            "    Association \"total \"\n"
            "      derived = true\n"
            "      Role \"\"\n"
            "        item = @\"Logical View::A\"\n"
            "        aggregate = true\n"
            "        static = true\n"
            "        multiplicity = \"0..*\"\n"
            "        access = PrivateAccess\n"
            "      Role \"items\"\n"
            "        item = @\"Logical View::B\"\n"
            "        multiplicity = \"1..1\"\n"
            "        containment = ByValue\n"
            "  Category \"Use Case View\"\n"
            "  Subsystem \"Component View\"\n"
            "  DeploymentDiagram \"Deployment View\"\n"
            "  DefaultProperties\n");
}

// From version 71 on, the role names change sides. With the version used in the test before, each
// role keeps the class of its own end.
TEST_F(SecondPassTest, RolesFollowTheVersionFromSevenOne) {
  StartSecondPass(71);
  IUMLModelElement* model = Model();
  Uml::Owned(model, "UMLClass", "ca", "A");
  Uml::Owned(model, "UMLClass", "cb", "B");
  const auto association = Uml::Owned(model, "UMLAssociation", "as1", "r");
  Uml::End(association.Get(), "e1", "first", "ca");
  Uml::End(association.Get(), "e2", "second", "cb");
  Process(Element("Model_Management.Model", "model",
                  Owned(Element("Foundation.Core.Class", "ca") + Element("Foundation.Core.Class", "cb"))));
  // The trace numbers the roles by their ends whatever the version, so the swap cannot be seen
  // here and has to be checked in the dump.
  EXPECT_EQ(Steps(palmund::AddAssociations),
            "For Association as1, the ends are: e1(UMLClass:A), e2(UMLClass:B)\n"
            "Association: 'r' added to class A\n"
            "    Role 1 set to first\n"
            "    Role 2 set to second\n");
  const std::string dump = Dump();
  // Each pattern joins a role name to the line after it. End e1 is "first" on class A, but the
  // role "first" holds B and "second" holds A.
  EXPECT_NE(dump.find("Role \"second\"\n        item = @\"Logical View::A\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("Role \"first\"\n        item = @\"Logical View::B\""), std::string::npos) << dump;
}

// Five steps over one model. Each relationship has a full case, and some lead to an object that
// has no Rose item or is of a kind the step does not take.
TEST_F(SecondPassTest, DependenciesRealizationsMethodsExceptionsAndClassParameters) {
  StartSecondPass();
  IUMLModelElement* model = Model();
  const auto a = Uml::Owned(model, "UMLClass", "ca", "A");
  Uml::Owned(model, "UMLClass", "cb", "B");
  // "Ghost" exists only as a first-pass object. With no element in the document it gets no Rose
  // item, so a dependency on it cannot be made.
  Uml::Owned(model, "UMLClass", "cg", "Ghost");
  const auto audit = Uml::Owned(model, "UMLInterface", "ia", "IAudit");
  // The brace part is cut from dependency names as well, and "uses{x}" is set as "uses".
  const auto uses = Uml::Owned(model, "UMLDependency", "d1", "uses{x}");
  Uml::Refer(uses.Get(), &lissow::IUMLDependency::get_suppliers, "cb");
  const auto ghost = Uml::Owned(model, "UMLDependency", "d2", "haunts");
  Uml::Refer(ghost.Get(), &lissow::IUMLDependency::get_suppliers, "cg");
  Uml::Refer(a.Get(), &IUMLModelElement::get_requirements, "d1");
  Uml::Refer(a.Get(), &IUMLModelElement::get_requirements, "d2");
  // The reference is held by the interface and names the class that realizes it. The Rose relation
  // runs the other way: it is stored under A, with A as client and IAudit as supplier.
  Uml::Refer(audit.Get(), &lissow::IUMLClassifier::get_realizations, "ca");
  const auto run = Uml::Feature(a.Get(), "UMLOperation", "op", "run");
  // The method has no item of its own. Its specification leads to the operation "run", where
  // language and body are stored as overrides of the tool "UML".
  const auto method = Uml::Owned(a.Get(), "UMLMethod", "me", "");
  ASSERT_EQ(Uml::As<lissow::IUMLMethod>(method)->SetSpecificationRef(platform::com::Bstr(u"op").Get()),
            platform::com::S_OK);
  // The language is trimmed, so "  SQL " is stored as "SQL". The body is stored as "return x;".
  ASSERT_EQ(Uml::As<lissow::IUMLMethod>(method)->SetBody(Uml::Expression("  SQL ", "return x;").Get()),
            platform::com::S_OK);
  // Both exceptions name the operation as their context, and their names are joined with a comma
  // into "Failed,Late".
  for (const char* name : {"Failed", "Late"}) {
    const auto exception = Uml::Owned(model, "UMLException", std::string("x.") + name, name);
    Uml::Refer(exception.Get(), &lissow::IUMLException::get_contexts, "op");
  }
  const auto pkg = Uml::Owned(model, "UMLPackage", "pk", "P");
  // T has no default value and N has "10", so only N gets a default line. Having template
  // parameters makes IAudit a ParameterizedClass.
  const auto t = Uml::Owned(model, "UMLParameter", "tp", "T");
  ASSERT_EQ(Uml::As<lissow::IUMLParameter>(t)->SetTypeRef(platform::com::Bstr(u"cb").Get()), platform::com::S_OK);
  const auto n = Uml::Owned(model, "UMLParameter", "np", "N");
  ASSERT_EQ(Uml::As<lissow::IUMLParameter>(n)->SetTypeRef(platform::com::Bstr(u"cb").Get()), platform::com::S_OK);
  ASSERT_EQ(Uml::As<lissow::IUMLParameter>(n)->SetDefaultValue(Uml::Expression("", "10").Get()), platform::com::S_OK);
  Uml::Refer(audit.Get(), &IUMLModelElement::get_templateParameters, "tp");
  Uml::Refer(audit.Get(), &IUMLModelElement::get_templateParameters, "np");
  // A package cannot take template parameters. The step writes a trace line with the type name and
  // goes on, without a message box.
  Uml::Refer(pkg.Get(), &IUMLModelElement::get_templateParameters, "tp");
  Process(Element("Model_Management.Model", "model",
                  Owned(Element("Foundation.Core.Class", "ca") + Element("Foundation.Core.Class", "cb") +
                        Element("Foundation.Core.Interface", "ia") + Element("Model_Management.Package", "pk"))));
  // Added after the walk, so this class has no Rose item even though the steps will meet it.
  // Together with "Ghost" it accounts for the two errors of the realization step.
  Uml::Owned(model, "UMLClass", "late", "NotInTheDocument");
  const std::string trace = Steps(palmund::AddClassParameters) + Steps(palmund::AddDependencies) +
                            Steps(palmund::AddRealizations) + Steps(palmund::AddMethods) +
                            Steps(palmund::AddExceptionLinks);
  // The line for "haunts" is written before Rose is asked, so it appears although no dependency
  // comes of it. The trace tells what was tried, and the dump tells what was made.
  EXPECT_EQ(trace,
            "Parameter: T added to class: IAudit\n"
            "Parameter: N added to class: IAudit\n"
            "****Template parameters found for unexpect type: UMLPackage\n"
            "Setting class A to be dependent on B with name 'uses'\n"
            "Setting class A to be dependent on Ghost with name 'haunts'\n"
            "Class A realizes Logical View::IAudit\n");
  // The classes without a Rose item fail the realization step; the unresolved supplier is reported.
  EXPECT_EQ(Boxes(),
            "Error in second pass (AddRealizations): Object variable or With block variable not set.  Contact support.\n"
            "Error in second pass (AddRealizations): Object variable or With block variable not set.  Contact support.\n"
            "Error in second pass (AddDependencies): Rose made no dependency of A on Ghost.  Contact support.\n");
  // Neither "Ghost" nor the late class appears, so a step does not create a missing item. The two
  // method properties also get definitions in the default set for operations.
  EXPECT_EQ(Dump(),
            "Model \"Imported\"\n"
            "  Category \"Logical View\"\n"
            "    Class \"A\"\n"
            "      access = PrivateAccess\n"
            "      Operation \"run\"\n"
            "        access = PrivateAccess\n"
            "        exceptions = \"Failed,Late\"\n"
            "        PropertyOverride tool=\"UML\" name=\"MethodLanguage\" value=\"SQL\"\n"
            "        PropertyOverride tool=\"UML\" name=\"MethodBody\" value=\"return x;\"\n"
            "      RealizeRelation \"\"\n"
            "        client = @\"Logical View::A\"\n"
            "        supplier = @\"Logical View::IAudit\"\n"
            "      ClassDependency \"uses\"\n"
            "        client = @\"Logical View::A\"\n"
            "        supplier = @\"Logical View::B\"\n"
            "    Class \"B\"\n"
            "      access = PrivateAccess\n"
            "    Class \"IAudit\"\n"
            "      stereotype = \"Interface\"\n"
            "      access = PrivateAccess\n"
            "      classKind = ParameterizedClass\n"
            "      Parameter \"T\"\n"
            "        type = \"B\"\n"
            "      Parameter \"N\"\n"
            "        type = \"B\"\n"
            "        default = \"10\"\n"
            "    Category \"P\"\n"
            "  Category \"Use Case View\"\n"
            "  Subsystem \"Component View\"\n"
            "  DeploymentDiagram \"Deployment View\"\n"
            "  DefaultProperties\n"
            "    PropertyDefinition class=\"Operation\" tool=\"UML\" set=\"default\" name=\"MethodBody\" type=\"String\"\n"
            "    PropertyDefinition class=\"Operation\" tool=\"UML\" set=\"default\" name=\"MethodLanguage\" type=\"String\"\n");
}

// LoadData as a whole: it finds the content, walks it and runs the steps. Each case checks the
// return code, the logical view, the messages and what is left in the state.
TEST_F(SecondPassTest, LoadDataFindsTheContentOrGivesMinus110AndReleasesTheRoots) {
  // A row without boxes expects no message. The dump texts reach into the line after the last
  // expected one where a further item must be ruled out: "Logical View" followed at once by a line
  // with two spaces means an empty view.
  const struct {
    const char* what;
    std::string document;
    std::int16_t code;
    const char* dump;  // what the logical view holds afterwards
    const char* boxes = "";
  } cases[] = {
      {"no content: the steps still run and meet the class without a Rose item", "<XMI><XMI.header/></XMI>", -110,
       "  Category \"Logical View\"\n  Category",
       "Error in second pass (AddImplementations): Object variable or With block variable not set.  Contact support.\n"
       "Error in second pass (AddRealizations): Object variable or With block variable not set.  Contact support.\n"},
      {"a partial model", "<XMI><XMI.content>" + Element("Foundation.Core.Class", "c1") + "</XMI.content></XMI>", 0,
       "  Category \"Logical View\"\n    Class \"Loose\""},
      {"two top models: the first only",
       "<XMI><XMI.content>" + Element("Model_Management.Model", "m1", Owned(Element("Foundation.Core.Class", "c1"))) +
           Element("Model_Management.Model", "m2", Owned(Element("Foundation.Core.Class", "c1"))) +
           "</XMI.content><XMI.content/></XMI>",
       0, "  Category \"Logical View\"\n    Class \"Loose\"\n      access = PrivateAccess\n  Category"},
  };
  // All cases use the same first-pass class "Loose" with id c1, so only the document decides what
  // is made from it. In the last case c1 stands under both models, and the dump has room for one
  // class only: the second model and the second content are not walked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture is rebuilt by hand, because the framework does it once per test and not once per
    // row. Items and messages of one row would otherwise show up in the next.
    TearDown();
    SetUp();
    StartSecondPass();
    Uml::Owned(Model(), "UMLClass", "c1", "Loose");
    palmund::ImportState& state = palmund::State();
    state.xmlDoc = Load(c.document);
    // The roots are cleared so that LoadData has to get them for itself. The classes that the
    // later rows find in the logical view show that it does.
    state.roseUseCaseRoot.Reset();
    state.roseLogicalRoot.Reset();
    state.roseComponentRoot.Reset();
    // Starts at 1, which no row expects, so a result that was never assigned cannot pass for
    // success.
    std::int16_t code = 1;
    Traced([&] { code = palmund::LoadData(palmund::State()); });
    EXPECT_EQ(code, c.code);
    EXPECT_NE(Dump().find(c.dump), std::string::npos) << Dump();
    // After a load the Rose roots and the namespace must be empty again, also when it ends with
    // -110, while the first-pass model stays available.
    EXPECT_FALSE(palmund::RoseComponentRoot());
    EXPECT_FALSE(state.roseLogicalRoot);
    EXPECT_FALSE(state.umlNamespace);
    EXPECT_TRUE(state.umlModel);
    EXPECT_EQ(Boxes(), c.boxes);
  }
}

// Dependencies outside the class level: between modules and subsystems, through a binding, and
// from attribute to attribute. Implementations, which link classes to modules, come with them.
TEST_F(SecondPassTest, ModuleBindingAndAttributeDependenciesAndImplementations) {
  StartSecondPass();
  IUMLModelElement* model = Model();
  const auto core = Uml::Owned(model, "UMLSubsystem", "s1", "Core");
  const auto main = Uml::Owned(core.Get(), "UMLComponent", "k1", "main");
  Uml::Owned(core.Get(), "UMLComponent", "k2", "util");
  const auto lib = Uml::Owned(model, "UMLSubsystem", "s2", "Lib");
  const auto a = Uml::Owned(model, "UMLClass", "ca", "A");
  const auto list = Uml::Owned(model, "UMLClass", "cl", "List");
  const auto ints = Uml::Owned(model, "UMLClass", "ci", "IntList");
  // Here the brace part stands in front, and "{a}links" becomes "links". The stereotype "import"
  // is carried over to every relation made from this dependency.
  const auto moduleUses = Uml::Owned(model, "UMLDependency", "d1", "{a}links");
  Uml::Stereotype(model, moduleUses.Get(), "import");
  // One dependency with three suppliers gives one relation per supplier it can serve. The module
  // and the subsystem are accepted. The class is refused with two messages, after its trace line
  // has been written.
  for (const char* supplier : {"k2", "s2", "ca"}) Uml::Refer(moduleUses.Get(), &lissow::IUMLDependency::get_suppliers, supplier);
  Uml::Refer(main.Get(), &IUMLModelElement::get_requirements, "d1");
  const auto layered = Uml::Owned(model, "UMLDependency", "d2", "layers");
  Uml::Refer(layered.Get(), &lissow::IUMLDependency::get_suppliers, "s1");
  Uml::Refer(lib.Get(), &IUMLModelElement::get_requirements, "d2");
  // The binding has an empty name and makes IntList an instance of List. It is dumped as an
  // InstantiateRelation and an InstantiatedClass, and its arguments become the parameters of
  // IntList.
  const auto binding = Uml::Owned(model, "UMLBinding", "b1", "");
  Uml::Refer(binding.Get(), &lissow::IUMLDependency::get_suppliers, "cl");
  // The value " int " is trimmed to "int" on its way to Rose. The first entry spells out the tuple
  // type, which the braces after it take on.
  for (const auto& [id, name, value] : {std::tuple{"ba1", "T", " int "}, {"ba2", "N", ""}}) {
    const auto argument = Uml::Make("UMLParameter", id, name);
    ASSERT_EQ(Uml::As<lissow::IUMLParameter>(argument)->SetTypeRef(Bstr(u"ca").Get()), platform::com::S_OK);
    // An empty value means that no default is set at all, so the parameter "N" has a type and no
    // default line.
    if (*value) {
      ASSERT_EQ(Uml::As<lissow::IUMLParameter>(argument)->SetDefaultValue(Uml::Expression("", value).Get()),
                platform::com::S_OK);
    }
    ComPtr<lissow::IUMLObjectCollection> arguments;
    ASSERT_EQ(Uml::As<lissow::IUMLBinding>(binding)->get_arguments(arguments.Out()), platform::com::S_OK);
    ASSERT_EQ(arguments->Add(argument.Get()), platform::com::S_OK);
  }
  Uml::Refer(ints.Get(), &IUMLModelElement::get_requirements, "b1");
  const auto x = Uml::Feature(a.Get(), "UMLAttribute", "ax", "x");
  const auto y = Uml::Feature(list.Get(), "UMLAttribute", "ly", "y");
  // The qualified name is set by hand because the step stores it as the text of the property
  // DependencySupplier. An attribute supplier is recorded by its path, not by a Rose relation.
  ASSERT_EQ(y->put_qualifiedName(Bstr(u"Logical View::List::y").Get()), platform::com::S_OK);
  const auto derive = Uml::Owned(model, "UMLDependency", "d3", "uses");
  Uml::Stereotype(model, derive.Get(), "derive");
  // Tagged values of the dependency travel along as "DependencyTag:" and the tag, and " x " is
  // trimmed to "x".
  Uml::Tag(derive.Get(), "note", " x ");
  Uml::Refer(derive.Get(), &lissow::IUMLDependency::get_suppliers, "ly");
  Uml::Refer(x.Get(), &IUMLModelElement::get_requirements, "d3");
  // The class names two components, which become its list of modules. The trace gives the count
  // for each class, 0 included, so classes without implementations are visited as well.
  Uml::Refer(a.Get(), &IUMLModelElement::get_implementations, "k1");
  Uml::Refer(a.Get(), &IUMLModelElement::get_implementations, "k2");
  // Components are listed inside their subsystem, since modules must have their Rose items before
  // classes and dependencies can point to them. Attributes x and y need no elements, as they come
  // with their classes.
  Process(Element("Model_Management.Model", "model",
                  Owned(Element("Model_Management.Subsystem", "s1",
                                Owned(Element("Foundation.Auxiliary_Elements.Component", "k1") +
                                      Element("Foundation.Auxiliary_Elements.Component", "k2"))) +
                        Element("Model_Management.Subsystem", "s2") + Element("Foundation.Core.Class", "ca") +
                        Element("Foundation.Core.Class", "cl") + Element("Foundation.Core.Class", "ci"))));
  const std::string trace = Steps(palmund::AddDependencies) + Steps(palmund::AddImplementations);
  // For the attribute the definitions are added before any override is set. The overrides then
  // come in another order, with the stereotype ahead of the supplier.
  EXPECT_EQ(trace,
            "Setting module main to be dependent on util with name 'links'\n"
            "Setting module main to be dependent on Lib with name 'links'\n"
            "Setting module main to be dependent on A with name 'links'\n"
            "Setting subsystem Lib to be dependent on Core with name 'layers'\n"
            "Add Attribute dependencies for attribute: x\n"
            "Added attribute default property: DependencyName\n"
            "Added attribute default property: DependencySupplier\n"
            "Added attribute default property: DependencyStereotype\n"
            "Added attribute default property: DependencyTag:note\n"
            "Overrode property: DependencyName: uses\n"
            "Overrode property: DependencyStereotype: derive\n"
            "Overrode property: DependencySupplier: Logical View::List::y\n"
            "Overrode property: DependencyTag:note: x\n"
            "class/interface Aimplementation Count =  2\n"
            "class/interface Listimplementation Count =  0\n"
            "class/interface IntListimplementation Count =  0\n");
  EXPECT_EQ(Boxes(),
            "Error: Unexpected type for Module Dependency Assignment: UMLClass\n"
            "Warning: Loss of information.  Inter-subsystem dependencies (main --> A) are not supported by Rose.\n");
  // The module "main" holds two relations of the same name, told apart by their suppliers. The
  // dependency of the attribute appears only as four overrides under "x", with matching
  // definitions in the default set for attributes.
  EXPECT_EQ(Dump(),
            "Model \"Imported\"\n"
            "  Category \"Logical View\"\n"
            "    Class \"A\"\n"
            "      access = PrivateAccess\n"
            "      modules = @\"Component View::Core::main\",@\"Component View::Core::util\"\n"
            "      Attribute \"x\"\n"
            "        PropertyOverride tool=\"UML\" name=\"DependencyName\" value=\"uses\"\n"
            "        PropertyOverride tool=\"UML\" name=\"DependencyStereotype\" value=\"derive\"\n"
            "        PropertyOverride tool=\"UML\" name=\"DependencySupplier\" value=\"Logical View::List::y\"\n"
            "        PropertyOverride tool=\"UML\" name=\"DependencyTag:note\" value=\"x\"\n"
            "    Class \"List\"\n"
            "      access = PrivateAccess\n"
            "      Attribute \"y\"\n"
            "    Class \"IntList\"\n"
            "      access = PrivateAccess\n"
            "      classKind = InstantiatedClass\n"
            "      Parameter \"T\"\n"
            "        type = \"A\"\n"
            "        default = \"int\"\n"
            "      Parameter \"N\"\n"
            "        type = \"A\"\n"
            "      InstantiateRelation \"\"\n"
            "        client = @\"Logical View::IntList\"\n"
            "        supplier = @\"Logical View::List\"\n"
            "  Category \"Use Case View\"\n"
            "  Subsystem \"Component View\"\n"
            "    Subsystem \"Core\"\n"
            "      Module \"main\"\n"
            "        ModuleVisibilityRelationship \"links\"\n"
            "          stereotype = \"import\"\n"
            "          client = @\"Component View::Core::main\"\n"
            "          supplier = @\"Component View::Core::util\"\n"
            "        ModuleVisibilityRelationship \"links\"\n"
            "          stereotype = \"import\"\n"
            "          client = @\"Component View::Core::main\"\n"
            "          supplier = @\"Component View::Lib\"\n"
            "      Module \"util\"\n"
            "    Subsystem \"Lib\"\n"
            "      ModuleVisibilityRelationship \"layers\"\n"
            "        client = @\"Component View::Lib\"\n"
            "        supplier = @\"Component View::Core\"\n"
            "  DeploymentDiagram \"Deployment View\"\n"
            "  DefaultProperties\n"
            "    PropertyDefinition class=\"Attribute\" tool=\"UML\" set=\"default\" name=\"DependencyName\" type=\"String\"\n"
            "    PropertyDefinition class=\"Attribute\" tool=\"UML\" set=\"default\" name=\"DependencySupplier\" type=\"String\"\n"
            "    PropertyDefinition class=\"Attribute\" tool=\"UML\" set=\"default\" name=\"DependencyStereotype\" type=\"String\"\n"
            "    PropertyDefinition class=\"Attribute\" tool=\"UML\" set=\"default\" name=\"DependencyTag:note\" type=\"String\"\n");
}

// Dependencies between two of the three-tier packages depend on the Rose version, and a process
// directly under the model has no processor to belong to.
TEST_F(SecondPassTest, ThreeTierPackagesBeforeSixAndAProcessWithoutProcessor) {
  // The versions lie on both sides of the limit: 55 is below 60 and blocks the dependency, while
  // 60 itself already allows it.
  for (const std::int16_t version : {55, 60}) {
    SCOPED_TRACE(version);
    TearDown();
    SetUp();
    StartSecondPass(version);
    IUMLModelElement* model = Model();
    const auto business = Uml::Owned(model, "UMLPackage", "pb", "Business Services");
    Uml::Owned(model, "UMLPackage", "pd", "Data Services");
    const auto user = Uml::Owned(model, "UMLPackage", "pu", "User Services");
    Uml::Owned(model, "UMLPackage", "po", "Other");
    const auto tiers = Uml::Owned(model, "UMLDependency", "d1", "tiers");
    Uml::Refer(tiers.Get(), &lissow::IUMLDependency::get_suppliers, "pd");
    Uml::Refer(business.Get(), &IUMLModelElement::get_requirements, "d1");
    // "User Services" is a tier package and "Other" is not, so this dependency is made in both
    // versions. The block needs a tier name at both ends.
    const auto other = Uml::Owned(model, "UMLDependency", "d2", "");
    Uml::Refer(other.Get(), &lissow::IUMLDependency::get_suppliers, "po");
    Uml::Refer(user.Get(), &IUMLModelElement::get_requirements, "d2");
    ASSERT_EQ(business->put_qualifiedName(Bstr(u"Logical View::Business Services").Get()), platform::com::S_OK);
    Process(Element("Model_Management.Model", "model",
                    Owned(Element("Model_Management.Package", "pb") + Element("Model_Management.Package", "pd") +
                          Element("Model_Management.Package", "pu") + Element("Model_Management.Package", "po"))));
    const std::string trace = Steps(palmund::AddDependencies);
    const std::string blocked = "*** Dependency between 3-tier packages NOT SET: Business Services and Data Services\n";
    const std::string made = "Setting category Business Services to be dependent on Data Services with name 'tiers'\n";
    EXPECT_EQ(trace, (version < 60 ? blocked : made) +
                         "Setting category User Services to be dependent on Other with name ''\n");
    // Checks the dump against the trace: the relation exists exactly when the version is 60 or
    // more.
    EXPECT_EQ(Dump().find("CategoryDependency \"tiers\"") != std::string::npos, version >= 60);
  }
  TearDown();
  SetUp();
  StartSecondPass();
  // The capital in "Process" makes no difference to the kind. The node lies directly under the
  // model, so there is no processor that could take it.
  const auto worker = Uml::Owned(Model(), "UMLNode", "n1", "worker");
  Uml::Stereotype(Model(), worker.Get(), "Process");
  Process(Element("Model_Management.Model", "model", Owned(Element("Foundation.Auxiliary_Elements.Node", "n1"))));
  // The message has to be the first one, at position 0. Only its beginning is compared, which
  // leaves the error text after it open.
  EXPECT_EQ(Boxes().find("Error in second pass (Node2): "), 0u) << Boxes();
  EXPECT_EQ(Dump().find("worker"), std::string::npos);
}

// Tags with the prefix "RationalRose:" set properties of the item itself, and which property they
// can set depends on the kind of item.
TEST_F(SecondPassTest, KindSettingsFromTaggedValues) {
  StartSecondPass();
  IUMLModelElement* model = Model();
  // This tag sits on the model and leaves no trace in the dump: no override and no definition.
  Uml::Tag(model, "RationalRose:Tool#1", "cg");
  const auto pkg = Uml::Owned(model, "UMLPackage", "p1", "Shared");
  Uml::Tag(pkg.Get(), "RationalRose:Global", "TRUE");
  const auto local = Uml::Owned(model, "UMLPackage", "p2", "Local");
  // The value decides here: "yes" does not count as true, so "Local" gets no global line.
  Uml::Tag(local.Get(), "rationalrose:global", "yes");
  const auto printer = Uml::Owned(model, "UMLNode", "n1", "Printer");
  Uml::Stereotype(model, printer.Get(), "device");
  Uml::Tag(printer.Get(), "RationalRose:Characteristics", "laser");
  const auto host = Uml::Owned(model, "UMLNode", "n2", "Host");
  // Tag and prefix are in lower case and still set the characteristics, so this colon form ignores
  // case. The dollar form in the class test does not: "rationalrose$x:y" was dropped there.
  Uml::Tag(host.Get(), "rationalrose:characteristics", "x86");
  const auto core = Uml::Owned(model, "UMLSubsystem", "s1", "Core");
  const auto module = Uml::Owned(core.Get(), "UMLComponent", "k1", "main");
  // The assigned language becomes a property of the module and is stored as it is given.
  Uml::Tag(module.Get(), "RationalRose:AssignedLanguage", "C++");
  Uml::Stereotype(model, module.Get(), "exe");
  Process(Element("Model_Management.Model", "model",
                  Owned(Element("Model_Management.Package", "p1") + Element("Model_Management.Package", "p2") +
                        Element("Foundation.Auxiliary_Elements.Node", "n1") +
                        Element("Foundation.Auxiliary_Elements.Node", "n2") +
                        Element("Model_Management.Subsystem", "s1",
                                Owned(Element("Foundation.Auxiliary_Elements.Component", "k1"))))));
  EXPECT_EQ(Boxes(), "");
  // Global only for "true" in any case; node stereotypes are not copied; a module gets its own.
  EXPECT_EQ(Dump(),
            "Model \"Imported\"\n"
            "  Category \"Logical View\"\n"
            "    Category \"Shared\"\n"
            "      global = true\n"
            "    Category \"Local\"\n"
            "  Category \"Use Case View\"\n"
            "  Subsystem \"Component View\"\n"
            "    Subsystem \"Core\"\n"
            "      Module \"main\"\n"
            "        stereotype = \"exe\"\n"
            "        language = \"C++\"\n"
            "  DeploymentDiagram \"Deployment View\"\n"
            "  DefaultProperties\n"
            "  Device \"Printer\"\n"
            "    characteristics = \"laser\"\n"
            "  Processor \"Host\"\n"
            "    characteristics = \"x86\"\n");
}

// The settings that a role takes from its end, an association of a use case with an actor, and a
// parent that Rose does not accept.
TEST_F(SecondPassTest, RoleSettingsAndUseCaseAssociations) {
  StartSecondPass();
  IUMLModelElement* model = Model();
  Uml::Owned(model, "UMLClass", "ca", "Account");
  Uml::Owned(model, "UMLClass", "ck", "Key");
  const auto withdraw = Uml::Owned(model, "UMLUseCase", "uw", "Withdraw");
  Uml::Owned(model, "UMLActor", "ac", "Clerk");
  const auto keyed = Uml::Owned(model, "UMLAssociation", "as1", "keyed");
  // The brace part in front is removed, so the role is named "owner".
  const auto e1 = Uml::End(keyed.Get(), "e1", "{one}owner", "ca");
  ASSERT_EQ(Uml::As<lissow::IUMLAssociationEnd>(e1)->put_isNavigable(-1), platform::com::S_OK);
  // "shared" also makes this role an aggregate, but the opposite role gets ByReference where
  // "composite" gives ByValue.
  ASSERT_EQ(Uml::As<lissow::IUMLAssociationEnd>(e1)->put_aggregation(Bstr(u"shared").Get()), platform::com::S_OK);
  Uml::Visibility(e1.Get(), "package");  // roles map any other visibility to "ProtectedAccess"
  // The qualifier is not owned by the model; it is added to the collection of the end. In Rose it
  // becomes an attribute of the role, with its type given by name: id "ck" becomes "Key".
  const auto qualifier = Uml::Make("UMLAttribute", "q1", "id");
  ASSERT_EQ(Uml::As<lissow::IUMLAttribute>(qualifier)->SetTypeRef(Bstr(u"ck").Get()), platform::com::S_OK);
  ComPtr<lissow::IUMLObjectCollection> qualifiers;
  ASSERT_EQ(Uml::As<lissow::IUMLAssociationEnd>(e1)->get_qualifiers(qualifiers.Out()), platform::com::S_OK);
  ASSERT_EQ(qualifiers->Add(qualifier.Get()), platform::com::S_OK);
  const auto e2 = Uml::End(keyed.Get(), "e2", "", "ck");
  // The three bodies are joined with commas in the order in which they were added. The empty one
  // keeps its place, which gives "a,,b".
  for (const auto& [id, body] : {std::pair{"k.a", "a"}, {"k.empty", ""}, {"k.b", "b"}}) {
    const auto constraint = Uml::Owned(model, "UMLConstraint", id, "");
    ASSERT_EQ(Uml::As<lissow::IUMLConstraint>(constraint)->SetBody(Uml::Expression("", body).Get()), platform::com::S_OK);
    Uml::Refer(e2.Get(), &IUMLModelElement::get_constraints, id);
  }
  const auto uses = Uml::Owned(model, "UMLAssociation", "as2", "uses");
  Uml::End(uses.Get(), "e3", "", "uw");
  Uml::End(uses.Get(), "e4", "", "ac");
  Uml::Owned(model, "UMLPackage", "pk", "P");
  const auto refused = Uml::Owned(model, "UMLGeneralization", "g1", "");
  // The parent is a package although the child is a use case. The trace line is written before the
  // attempt, the refusal gives an error, and no relation appears in the dump.
  ASSERT_EQ(Uml::As<lissow::IUMLGeneralization>(refused)->SetSupertypeRef(Bstr(u"pk").Get()), platform::com::S_OK);
  Uml::Refer(withdraw.Get(), &lissow::IUMLGeneralizableElement::get_generalizations, "g1");
  Process(Element("Model_Management.Model", "model",
                  Owned(Element("Foundation.Core.Class", "ca") + Element("Foundation.Core.Class", "ck") +
                        Element("Behavioral_Elements.Use_Cases.UseCase", "uw") +
                        Element("Behavioral_Elements.Use_Cases.Actor", "ac") + Element("Model_Management.Package", "pk"))));
  // The association of the use case is traced without quotes around its name, unlike that of a
  // class. Its ends have no names, so no role lines follow.
  EXPECT_EQ(Steps(palmund::AddInheritance) + Steps(palmund::AddAssociations),
            "Setting parent of use case Withdraw to Logical View::P\n"
            "For Association as1, the ends are: e1(UMLClass:Account), e2(UMLClass:Key)\n"
            "Association: 'keyed' added to class Account\n"
            "    Role 1 set to owner\n"
            "        Setting qualifier to id\n"
            "For Association as2, the ends are: e3(UMLUseCase:Withdraw), e4(UMLActor:Clerk)\n"
            "Association: uses added to use case Withdraw\n");
  // Rose refuses a category as the parent of a use case: 107, which says "class".
  EXPECT_EQ(Boxes(),
            "Error: Could not set Rose parent (Logical View::P) of class Withdraw\n");
  // The associations stand in the logical view next to the classes, also the one of the use case.
  // Roles whose end was given no visibility come out as PrivateAccess.
  EXPECT_EQ(Dump(),
            "Model \"Imported\"\n"
            "  Category \"Logical View\"\n"
            "    Class \"Account\"\n"
            "      access = PrivateAccess\n"
            "    Class \"Key\"\n"
            "      access = PrivateAccess\n"
            "    UseCase \"Withdraw\"\n"
            "    Class \"Clerk\"\n"
            "      stereotype = \"Actor\"\n"
            "      access = PrivateAccess\n"
            "    Category \"P\"\n"
            "    Association \"keyed\"\n"
            "      Role \"owner\"\n"
            "        item = @\"Logical View::Account\"\n"
            "        aggregate = true\n"
            "        navigable = true\n"
            "        access = ProtectedAccess\n"
            "        Attribute \"id\"\n"
            "          type = \"Key\"\n"
            "      Role \"\"\n"
            "        item = @\"Logical View::Key\"\n"
            "        constraints = \"a,,b\"\n"
            "        access = PrivateAccess\n"
            "        containment = ByReference\n"
            "    Association \"uses\"\n"
            "      Role \"\"\n"
            "        item = @\"Logical View::Withdraw\"\n"
            "        access = PrivateAccess\n"
            "      Role \"\"\n"
            "        item = @\"Logical View::Clerk\"\n"
            "        access = PrivateAccess\n"
            "  Category \"Use Case View\"\n"
            "  Subsystem \"Component View\"\n"
            "  DeploymentDiagram \"Deployment View\"\n"
            "  DefaultProperties\n");
}

// The second pass walks every child of an element, also past the 16-bit range.
TEST_F(SecondPassTest, ElementChildrenPastSixteenBitsAreAllWalked) {
  // 40000 is above 32767, the largest signed 16-bit value. A counter of that width would turn it
  // into -25536 and end the walk early or never start it.
  constexpr int kChildren = 40000;
  std::string children;
  // The elements need no ids, because nothing here looks up a first-pass object.
  for (int index = 0; index < kChildren; ++index) children += "<c/>";
  const ComPtr<vendle::IXMLDOMDocument> document = Load("<r>" + children + "</r>");
  ASSERT_TRUE(document);
  const ComPtr<vendle::IXMLDOMElement> root = palmund::dom::DocumentElement(*document);
  int visited = 0;
  // Calls the walk directly with a callback that only counts, so the result depends on the loop
  // and not on any builder.
  palmund::ForEachElementChild(palmund::Pass2Procedure(u"Test"), root.Get(), [&](vendle::IXMLDOMElement&, const std::u16string&) { ++visited; });
  EXPECT_EQ(visited, kChildren);
}

}  // namespace
}  // namespace palmund_test
