// Use cases and collaborations: both models through both naming styles, and the roles that
// these classes keep apart although they share names.
#include "support/model_builder.hpp"

namespace kestrom_test {
namespace {

// The parameter is the naming style: 1 writes short names such as UML:UseCase, 0 the fully
// qualified names under Behavioral_Elements.Use_Cases.
class UseCaseModel : public StyleTest {};

TEST_P(UseCaseModel, WritesReadsAndWritesTheSameBytes) {
  expectPackageRoundTrip(buildUseCaseModel, GetParam(), "Behavioral_Elements.Use_Cases", 6);
}

TEST_P(UseCaseModel, ReadsBackWhatWasBuilt) {
  const ScratchDir dir;
  // The written text is read back first, and the objects are then looked up by id. The handles
  // found here are used before UMLDestroy(package) at the end.
  KestromObject* package = readText(dir, roundTrip(buildUseCaseModel, GetParam()).written);
  ASSERT_NE(package, nullptr);
  KestromObject* buy = findById("uc.buy");
  KestromObject* point = findById("uc.buy.ep1");
  // The location spans two lines, so this fails if reading or writing drops or joins the line
  // break.
  EXPECT_STREQ(getLocation(point), "step 3\nafter the basket");
  EXPECT_EQ(getUseCase(point), buy);
  KestromObject* extend = findById("uc.x1");
  EXPECT_STREQ(getBody(getCondition(extend)), "basket.isGift");
  // An extend has two ends that must not be swapped: the base is the use case being extended
  // (uc.buy), the extension is the one that adds behaviour (uc.gift).
  EXPECT_EQ(getBase(extend), buy);
  EXPECT_EQ(getExtension(extend), findById("uc.gift"));
  EXPECT_EQ(ReferencedItem(getExtensionPoint_Extend(extend), 2), findById("uc.buy.ep2"));
  KestromObject* include = findById("uc.i1");
  EXPECT_EQ(getAddition(include), findById("uc.pay"));
  EXPECT_EQ(getBase_Include(include), buy);
  // The same extend seen from its two use cases. The base lists it under extend2 and the extension
  // under extend, so uc.buy has it in getExtend2 while its getExtend stays empty. List indexes
  // start at 1.
  EXPECT_EQ(ReferencedItem(getExtend2(buy), 1), extend);
  EXPECT_EQ(Count_Reference(getExtend(buy)), 0);
  EXPECT_EQ(ReferencedItem(getExtend(findById("uc.gift")), 1), extend);
  // The include is likewise found from its addition, uc.pay, through include2.
  EXPECT_EQ(ReferencedItem(getInclude2(findById("uc.pay")), 1), include);
  EXPECT_EQ(Count_Reference(getExtensionPoint(buy)), 2);
  EXPECT_EQ(ReferencedItem(getClassifier(findById("uc.ui1")), 1), buy);
  UMLDestroy(package);
}

INSTANTIATE_TEST_SUITE_P(Styles, UseCaseModel, ::testing::Values(1, 0));

class CollaborationModel : public StyleTest {};

TEST_P(CollaborationModel, WritesReadsAndWritesTheSameBytes) {
  expectPackageRoundTrip(buildCollaborationModel, GetParam(), "Behavioral_Elements.Collaborations", 6);
}

// Covers the references that tie a collaboration together: what it represents, its interaction
// with two messages, and the roles that stand for a classifier, an association and an association
// end.
TEST_P(CollaborationModel, ReadsBackWhatWasBuilt) {
  const ScratchDir dir;
  KestromObject* package = readText(dir, roundTrip(buildCollaborationModel, GetParam()).written);
  ASSERT_NE(package, nullptr);
  KestromObject* collaboration = findById("co.col");
  EXPECT_EQ(getRepresentedClassifier(collaboration), findById("co.c1"));
  EXPECT_EQ(getRepresentedOperation(collaboration), findById("co.c1.o1"));
  EXPECT_EQ(Count_Object(getOwnedElement(collaboration)), 3);
  // ASSERT rather than EXPECT, because the next line takes item 1 and the following checks work on
  // it. The same holds for the two messages below.
  ASSERT_EQ(Count_Object(getInteraction(collaboration)), 1);
  KestromObject* interaction = Item_Object_inx(getInteraction(collaboration), 1);
  EXPECT_EQ(getContext_Interaction(interaction), collaboration);
  ASSERT_EQ(Count_Object(getMessage_Interaction(interaction)), 2);
  KestromObject* second = Item_Object_inx(getMessage_Interaction(interaction), 2);
  // The second message has co.m1 both as its activator and as its predecessor. These are separate
  // roles, one a single reference and the other a list, so both are checked.
  EXPECT_EQ(getActivator(second), findById("co.m1"));
  EXPECT_EQ(getSender_Message(second), findById("co.r2"));
  EXPECT_EQ(getReceiver_Message(second), findById("co.r1"));
  EXPECT_EQ(getCommunicationConnection(second), findById("co.ar"));
  EXPECT_EQ(getAction_Message(second), findById("co.act"));
  EXPECT_EQ(getInteraction_Message(second), interaction);
  EXPECT_EQ(ReferencedItem(getPredecessor(second), 1), findById("co.m1"));

  KestromObject* role = findById("co.r1");
  EXPECT_EQ(Count_Object(getRange(getMultiplicity_ClassifierRole(role))), 1);
  EXPECT_EQ(ReferencedItem(getBase_ClassifierRole(role), 1), findById("co.c1"));
  // The two directions have their own lists. co.r1, the receiver of the second message, has two
  // entries in message2 and none in message1, while co.r2, its sender, has two in message1.
  EXPECT_EQ(Count_Reference(getMessage2(role)), 2);
  EXPECT_EQ(Count_Reference(getMessage1(role)), 0);
  EXPECT_EQ(Count_Reference(getMessage1(findById("co.r2"))), 2);
  KestromObject* end = findById("co.ar.e1");
  // An association end role carries two multiplicities: the one of AssociationEnd and its own
  // collaborationMultiplicity. They must be distinct objects, and their different range counts, 1
  // and 2, show a reader that puts a range under the wrong one.
  EXPECT_NE(getMultiplicity_AssociationEnd(end), getCollaborationMultiplicity(end));
  EXPECT_EQ(Count_Object(getRange(getMultiplicity_AssociationEnd(end))), 1);
  EXPECT_EQ(Count_Object(getRange(getCollaborationMultiplicity(end))), 2);
  EXPECT_EQ(getBase_AssociationEndRole(end), findById("co.as.e1"));
  EXPECT_EQ(getType_AssociationEnd(end), role);
  EXPECT_EQ(getBase_AssociationRole(findById("co.ar")), findById("co.as"));
  UMLDestroy(package);
}

INSTANTIATE_TEST_SUITE_P(Styles, CollaborationModel, ::testing::Values(1, 0));

// ---- use cases --------------------------------------------------------------------------------

struct UseCaseRole {
  const char* element;
  // Returns the use case's list for this role. The pointer lets one test body run over all five
  // lists.
  KestromReferenceColl* (*get)(KestromObject*);
};

// The entries stand in the order in which the lists are written; the order test below relies on
// this when it fills them from the last index to the first. Short and qualified names are mixed,
// so the reader must take either form inside a UML:UseCase element.
const UseCaseRole useCaseRoles[] = {
    {"UML:UseCase.extend2", getExtend2},
    {"Behavioral_Elements.Use_Cases.UseCase.extend", getExtend},
    {"UML:UseCase.include", getInclude},
    {"UML:UseCase.include2", getInclude2},
    {"Behavioral_Elements.Use_Cases.UseCase.extensionPoint", getExtensionPoint},
};

class UseCaseLists : public KestromTest, public ::testing::WithParamInterface<UseCaseRole> {};

// Puts one Extend reference under the role being tested and then counts all five lists: the role's
// own must hold 1, the other four 0. This catches a reader that confuses similar names such as
// extend and extend2.
TEST_P(UseCaseLists, AreReadOnlyFromTheirOwnRoleElement) {
  const ScratchDir dir;
  const std::string role = GetParam().element;
  KestromObject* useCase = readText(dir, documentWith("<UML:UseCase xmi.id = 'u'><" + role +
                                                      "><UML:Extend xmi.idref = 'x'/></" + role + "></UML:UseCase>"));
  ASSERT_NE(useCase, nullptr);
  for (const UseCaseRole& other : useCaseRoles) {
    // Compares the pointers, not the text. That is enough because the parameter is a copy of a
    // table entry and so points to the same literal.
    EXPECT_EQ(Count_Reference(other.get(useCase)), other.element == GetParam().element ? 1 : 0) << other.element;
  }
  // The document has x only as an idref, so the check is on the stored reference, which comes back
  // with the prefix "anid=".
  EXPECT_STREQ(ItemRef(GetParam().get(useCase), 1), "anid=x");
  UMLDestroy(useCase);
}

INSTANTIATE_TEST_SUITE_P(Roles, UseCaseLists, ::testing::ValuesIn(useCaseRoles));

TEST_F(KestromTest, UseCaseListsAreWrittenInTheirOwnOrder) {
  const ScratchDir dir;
  KestromObject* useCase = make("UseCase", "u", "U");
  // Filled from extensionPoint back to extend2, the reverse of the expected output. A writer that
  // followed the order of the calls would fail.
  for (const UseCaseRole& role :
       {useCaseRoles[4], useCaseRoles[3], useCaseRoles[2], useCaseRoles[1], useCaseRoles[0]}) {
    AddRefTo(role.get(useCase), "x");
  }
  setRefTable(useCase, CreateRefTable(nullptr, ""));
  const std::string document = writeDocument(dir.path("u.xmi"), useCase, 0);
  std::size_t previous = 0;
  // The closing bracket is part of the search text. Without it, "extend" would match the earlier
  // extend2 element again, at the same position as before, and the comparison with previous would
  // fail.
  for (const char* role : {"extend2>", "extend>", "include>", "include2>", "extensionPoint>"}) {
    const std::size_t at = document.find(std::string("<Behavioral_Elements.Use_Cases.UseCase.") + role);
    ASSERT_NE(at, std::string::npos) << role;
    EXPECT_GT(at, previous) << role;
    previous = at;
  }
  UMLDestroy(useCase);
}

TEST_F(KestromTest, ActorsAndUseCaseInstancesHaveNothingOfTheirOwn) {
  const ScratchDir dir;
  KestromObject* actor = UMLCreate("Actor");
  // The actor has no id and no content, so no xmi.id is written and the element closes itself.
  EXPECT_NE(writeDocument(dir.path("a.xmi"), actor, 1)
                .find("<XMI.content>\n<UML:Actor \n  name = '' visibility = 'public' isSpecification = 'false' \n"
                      "  isRoot = 'false' isLeaf = 'false' isAbstract = 'false' />\n</XMI.content>"),
            std::string::npos);
  KestromObject* instance = make("UseCaseInstance", "ui");
  add(getSlot(instance), "AttributeLink", "ui.s");
  const std::string document = writeDocument(dir.path("ui.xmi"), instance, 1);
  EXPECT_NE(document.find("<UML:UseCaseInstance xmi.id = 'ui' "), std::string::npos);
  // The slot is written under Instance, the class that declares it, and not under UseCaseInstance.
  EXPECT_NE(document.find("<UML:Instance.slot>"), std::string::npos);
  EXPECT_EQ(isA(instance, "Instance"), 1);
  EXPECT_EQ(isA(instance, "UseCase"), 0);
  EXPECT_EQ(isA(actor, "Classifier"), 1);
  UMLDestroy(actor);
  UMLDestroy(instance);
}

TEST_F(KestromTest, AnExtendAlwaysWritesItsCondition) {
  const ScratchDir dir;
  KestromObject* extend = UMLCreate("Extend");
  const std::string document = writeDocument(dir.path("x.xmi"), extend, 1);
  // Nothing was set on the extend, yet the condition appears with an empty BooleanExpression.
  EXPECT_NE(document.find("  <UML:Extend.condition>\n    <UML:BooleanExpression \n      language = '' body = '' />\n"
                          "  </UML:Extend.condition>\n</UML:Extend>"),
            std::string::npos)
      << document;
  KestromObject* point = UMLCreate("ExtensionPoint");
  setLocation(point, "one\ntwo");
  // The location is element text, where a line break stays as it is. In an attribute, an XML
  // parser would turn it into a space.
  EXPECT_NE(writeDocument(dir.path("p.xmi"), point, 1)
                .find("<UML:ExtensionPoint.location>one\ntwo</UML:ExtensionPoint.location>"),
            std::string::npos);
  UMLDestroy(extend);
  UMLDestroy(point);
}

// ---- collaborations ---------------------------------------------------------------------------

TEST_F(KestromTest, ACollaborationIsANamespaceButNoClassifier) {
  const ScratchDir dir;
  KestromObject* collaboration = make("Collaboration", "col", "C");
  EXPECT_EQ(isA(collaboration, "Namespace"), 1);
  EXPECT_EQ(isA(collaboration, "GeneralizableElement"), 1);
  EXPECT_EQ(isA(collaboration, "Classifier"), 0);
  add(getOwnedElement(collaboration), "ClassifierRole", "col.r", "R");
  add(getInteraction(collaboration), "Interaction", "col.i", "I");
  const std::string shortForm = writeDocument(dir.path("c.xmi"), collaboration, 1);
  EXPECT_NE(shortForm.find("<UML:Collaboration xmi.id = 'col' \n  name = 'C' visibility = 'public' "
                           "isSpecification = 'false' \n  isRoot = 'false' isLeaf = 'false' isAbstract = 'false' >\n"
                           "  <UML:Namespace.ownedElement>\n"),
            std::string::npos)
      << shortForm;
  EXPECT_LT(shortForm.find("<UML:Namespace.ownedElement>"), shortForm.find("<UML:Collaboration.interaction>"));
  // Overwrites the file of the short form, whose text is already held in shortForm and is read
  // back further down.
  const std::string qualified = writeDocument(dir.path("c.xmi"), collaboration, 0);
  // The collaboration is both a Namespace and a GeneralizableElement, and its name must still be
  // written once. The role and the interaction are named R and I, so they do not add to the count.
  EXPECT_EQ(occurrences(qualified, "<Foundation.Core.ModelElement.name>C<"), 1u);
  EXPECT_EQ(occurrences(qualified, "<Foundation.Core.GeneralizableElement.isRoot "), 2u);  // and the role's

  KestromObject* read = readText(dir, shortForm);
  ASSERT_NE(read, nullptr);
  KestromObject* interaction = Item_Object_inx(getInteraction(read), 1);
  EXPECT_STREQ(getClassType(interaction), "Interaction");
  // Being held by the collaboration does not by itself give the interaction a context reference
  // after reading.
  EXPECT_EQ(getContext_Interaction_ref(interaction), nullptr);
  UMLDestroy(read);
  UMLDestroy(collaboration);
}

TEST_F(KestromTest, AMessageWritesItsReferencesInItsOwnOrder) {
  const ScratchDir dir;
  KestromObject* message = UMLCreate("Message");
  // With no reference set, the message closes itself: unused roles leave no empty elements behind.
  EXPECT_NE(writeDocument(dir.path("m.xmi"), message, 1)
                .find("<UML:Message \n  name = '' visibility = 'public' isSpecification = 'false' />\n"),
            std::string::npos);
  // The references are set in the reverse of the order expected below, from action to interaction,
  // so the order of the calls cannot produce the right result. They all name x, which leaves the
  // role element as the one thing to tell them apart.
  setAction_Message_ref(message, "x");
  setCommunicationConnection_ref(message, "x");
  AddRefTo(getPredecessor(message), "x");
  AddRefTo(getMessage3(message), "x");
  setReceiver_Message_ref(message, "x");
  setSender_Message_ref(message, "x");
  AddRefTo(getMessage4(message), "x");
  setActivator_ref(message, "x");
  setInteraction_Message_ref(message, "x");
  setRefTable(message, CreateRefTable(nullptr, ""));
  const std::string document = writeDocument(dir.path("m.xmi"), message, 0);
  std::size_t previous = 0;
  for (const char* role : {"interaction", "activator", "message4", "sender", "receiver", "message3", "predecessor",
                           "communicationConnection", "action"}) {
    const std::size_t at = document.find(std::string("<Behavioral_Elements.Collaborations.Message.") + role + ">");
    ASSERT_NE(at, std::string::npos) << role;
    EXPECT_GT(at, previous) << role;
    previous = at;
  }
  UMLDestroy(message);
}

TEST_F(KestromTest, ARoleAlwaysWritesItsMultiplicity) {
  const ScratchDir dir;
  for (const char* className : {"ClassifierRole", "AssociationRole", "AssociationEndRole"}) {
    SCOPED_TRACE(className);
    KestromObject* role = UMLCreate(className);
    const std::string document = writeDocument(dir.path("r.xmi"), role, 1);
    // An element that closed itself right before the end of the content would have no multiplicity
    // inside. The next line then looks for the empty Multiplicity element.
    EXPECT_EQ(document.find("/>\n</XMI.content>"), std::string::npos);
    EXPECT_NE(document.find("Multiplicity />"), std::string::npos);
    UMLDestroy(role);
  }
  KestromObject* end = UMLCreate("AssociationEndRole");
  const std::string qualified = writeDocument(dir.path("e.xmi"), end, 0);
  // The multiplicity inherited from AssociationEnd comes before the role's own.
  EXPECT_LT(qualified.find("<Foundation.Core.AssociationEnd.multiplicity>"),
            qualified.find("<Behavioral_Elements.Collaborations.AssociationEndRole.collaborationMultiplicity>"));
  UMLDestroy(end);
}

// Each case returns true when the flat functions answer for the class they belong to and give null
// for another one. A list getter that returns non-null shows that the class has the list, even
// while it is empty.
const FlatCase flatCases[] = {
    {"an include's base is its own",
     [] {
       const Fresh include("Include");
       const Fresh extend("Extend");
       // Include and Extend both have a base, reached through different functions. Setting u on
       // one and v on the other shows that neither getter reads the other class's value:
       // getBase_ref(include) stays null although the include has a base.
       setBase_Include_ref(include, "u");
       setBase_ref(extend, "v");
       return getBase_ref(include) == nullptr && std::string(getBase_Include_ref(include)) == "anid=u" &&
              getBase_Include_ref(extend) == nullptr && std::string(getBase_ref(extend)) == "anid=v";
     }},
    {"extend lists are the use case's and the extension point's",
     [] {
       const Fresh point("ExtensionPoint");
       const Fresh useCase("UseCase");
       // The plain getExtend refuses an extension point, which has its own getter, and that getter
       // in turn refuses a use case.
       return getExtend(point) == nullptr && getExtend_ExtensionPoint(point) != nullptr &&
              getExtend_ExtensionPoint(useCase) == nullptr && getExtensionPoint_Extend(useCase) == nullptr;
     }},
    {"a classifier role's base is a list",
     [] {
       const Fresh role("ClassifierRole");
       const Fresh association("AssociationRole");
       // An association role has a multiplicity, but neither the classifier role's getter nor the
       // plain getMultiplicity returns it. The plain getMessage does serve the association role.
       return getBase_ClassifierRole(role) != nullptr && getBase_ClassifierRole(association) == nullptr &&
              getMultiplicity_ClassifierRole(association) == nullptr && getMultiplicity(association) == nullptr &&
              getMessage(association) != nullptr;
     }},
    {"interactions and collaborations keep their own roles",
     [] {
       const Fresh interaction("Interaction");
       const Fresh collaboration("Collaboration");
       return getInteraction(interaction) == nullptr && getInteraction(collaboration) != nullptr &&
              getMessage_Interaction(collaboration) == nullptr && getMessage_Interaction(interaction) != nullptr;
     }},
};

TEST_P(FlatFunctions, ServeTheirOwnClass) { EXPECT_TRUE(GetParam().holds()) << GetParam().what; }

INSTANTIATE_TEST_SUITE_P(Cases, FlatFunctions, ::testing::ValuesIn(flatCases));

}  // namespace
}  // namespace kestrom_test
