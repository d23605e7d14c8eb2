// Data types, extension mechanisms, model management and diagrams: a whole model through
// both naming styles, the held data values, and the cases where their reading and writing
// go beyond the common pattern.
#include "support/model_builder.hpp"

#include <climits>

namespace kestrom_test {
namespace {

class ManagementModel : public StyleTest {};

TEST_P(ManagementModel, WritesReadsAndWritesTheSameBytes) {
  const std::string document = expectStableRoundTrip(buildManagementModel, GetParam());
  EXPECT_EQ(classesWritten(document).size(), 30u);
  EXPECT_NE(
      document.find(GetParam() > 0 ? "<UML:ModelElement.taggedValue>" : "<Foundation.Core.ModelElement.taggedValue>"),
      std::string::npos);
  expectEveryRoleElement(
      document, GetParam(),
      {"Foundation.Data_Types", "Foundation.Extension_Mechanisms", "Model_Management", "Diagramming"});
}

TEST_P(ManagementModel, ReadsBackWhatWasBuilt) {
  const ScratchDir dir;
  const std::string document = roundTrip(buildManagementModel, GetParam()).written;
  KestromObject* model = readText(dir, document);
  ASSERT_NE(model, nullptr);
  EXPECT_STREQ(getUuid(model), "DCE:mm-0001");
  EXPECT_STREQ(getExtensionID(model), "mm.extension");

  KestromObjectColl* ranges = getRange(getMultiplicity_StructuralFeature(findById("mm.c1.a1")));
  ASSERT_EQ(Count_Object(ranges), 3);
  const Bounds bounds[] = {{0, 1}, {3, 5}, {7, -1}};
  for (std::int32_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(getLower(Item_Object_inx(ranges, i)), bounds[i - 1].lower);
    EXPECT_EQ(getUpper(Item_Object_inx(ranges, i)), bounds[i - 1].upper);
  }
  KestromObject* extreme = Item_Object_inx(getRange(getMultiplicity_AssociationEnd(findById("mm.as1.e2"))), 2);
  EXPECT_EQ(getLower(extreme), INT32_MAX);
  EXPECT_EQ(getUpper(extreme), INT32_MIN);
  EXPECT_STREQ(getBody(getBody_Method(findById("mm.c1.m1"))), "orders.add(count);\nreturn true;");
  EXPECT_STREQ(getBody(getMapping(findById("mm.ab1"))), "Order\t->\tCustomer");
  EXPECT_STREQ(getBody(getInitialValue(findById("mm.c1.a1"))), "\"anonymous\"");

  EXPECT_EQ(isInstantiable(findById("mm.s1")), 1);
  EXPECT_EQ(Count_Object(getFeature(findById("mm.s1"))), 1);
  KestromObjectColl* imports = getElementImport(findById("mm.p1"));
  ASSERT_EQ(Count_Object(imports), 2);
  EXPECT_EQ(getVisibility_ElementImport(Item_Object_inx(imports, 2)), 2);
  EXPECT_STREQ(getAlias(Item_Object_inx(imports, 2)), "two\nlines");
  EXPECT_EQ(getPackage(Item_Object_inx(imports, 1)), findById("mm.p1"));
  EXPECT_EQ(getModelElement_ElementImport(Item_Object_inx(imports, 1)), findById("mm.s1.c1"));
  EXPECT_EQ(getPackage(Item_Object_inx(getElementImport(model), 1)), model);

  KestromObject* stereotype = findById("mm.st1");
  EXPECT_EQ(Count_Reference(getExtendedElement(stereotype)), 2);
  ASSERT_EQ(Count_Object(getRequiredTag(stereotype)), 2);
  KestromObject* tag = Item_Object_inx(getRequiredTag(stereotype), 1);
  EXPECT_STREQ(getValue(tag), "table 'orders'");
  EXPECT_EQ(getStereotype(tag), stereotype);
  EXPECT_EQ(getModelElement_TaggedValue(tag), findById("mm.c1"));
  ASSERT_EQ(Count_Object(getTaggedValue(findById("mm.c1"))), 1);
  EXPECT_STREQ(getValue(Item_Object_inx(getTaggedValue(findById("mm.c1")), 1)), "Ann");
  ASSERT_EQ(Count_Object(getOwnedDiagram(findById("mm.p1"))), 1);
  EXPECT_EQ(getOwner_Diagram(findById("mm.p1.d1")), findById("mm.p1"));
  EXPECT_EQ(Count_Object(getElement(findById("mm.p1.d1"))), 1);

  KestromObject* diagram = findById("mm.d1");
  EXPECT_STREQ(getStyle(diagram), "grid=10\nzoom=100");
  EXPECT_EQ(getOwner_Diagram(diagram), model);
  ASSERT_EQ(Count_Object(getElement(diagram)), 3);
  EXPECT_STREQ(getGeometry(Item_Object_inx(getElement(diagram), 2)), "10,120,110,180");
  EXPECT_EQ(getDiagram(Item_Object_inx(getElement(diagram), 2)), diagram);
  EXPECT_EQ(getDiagram_ref(Item_Object_inx(getElement(diagram), 3)), nullptr);

  for (const char* kind :
       {"Expression", "ActionExpression", "ArgListsExpression", "BooleanExpression", "IterationExpression",
        "MappingExpression", "ObjectSetExpression", "ProcedureExpression", "TimeExpression", "TypeExpression"}) {
    KestromObject* value = findById((std::string("mm.p2.") + kind).c_str());
    ASSERT_NE(value, nullptr) << kind;
    EXPECT_STREQ(getClassType(value), kind);
    EXPECT_STREQ(getLanguage(value), kind);
    EXPECT_STREQ(getBody(value), "a < b");
  }
  EXPECT_EQ(getMultiplicity(findById("mm.p2.r")), findById("mm.p2.m"));
  EXPECT_EQ(UMLDestroy(model), 1);
}

INSTANTIATE_TEST_SUITE_P(Styles, ManagementModel, ::testing::Values(1, 0));

// Tagged values and diagrams hang off model elements; reading points each back at its owner,
// whatever reference its own element carried.
TEST_F(KestromTest, TaggedValuesAndDiagramsOfAModelElementPointBackAtIt) {
  const ScratchDir dir;
  KestromObject* owner = readText(dir, documentWith("<UML:Class xmi.id = 'c'><UML:ModelElement.taggedValue>"
                                                    "<UML:TaggedValue xmi.id = 't' tag = 'a' modelElement = 'other'/>"
                                                    "<UML:Package xmi.id = 'p'/>"
                                                    "</UML:ModelElement.taggedValue><UML:ModelElement.ownedDiagram>"
                                                    "<UML:Diagram xmi.id = 'd'><UML:Diagram.owner>"
                                                    "<UML:ModelElement xmi.idref = 'other'/></UML:Diagram.owner>"
                                                    "</UML:Diagram></UML:ModelElement.ownedDiagram></UML:Class>"));
  ASSERT_NE(owner, nullptr);
  ASSERT_EQ(Count_Object(getTaggedValue(owner)), 2);
  EXPECT_STREQ(getModelElement_TaggedValue_ref(findById("t")), "anid=c");
  EXPECT_EQ(getModelElement_TaggedValue(findById("t")), owner);
  EXPECT_STREQ(getClassType(Item_Object_inx(getTaggedValue(owner), 2)), "Package");
  ASSERT_EQ(Count_Object(getOwnedDiagram(owner)), 1);
  EXPECT_EQ(getOwner_Diagram(findById("d")), owner);
  for (const std::int32_t style : {1, 0}) {
    const std::string document = writeDocument(dir.path("again.xmi"), owner, style);
    EXPECT_EQ(occurrences(document, "ModelElement.taggedValue>"), 2u);
    EXPECT_EQ(occurrences(document, "ModelElement.ownedDiagram>"), 2u);
  }
  UMLDestroy(owner);
}

// ---- expressions ------------------------------------------------------------------------------

struct TextCase {
  const char* what;
  const char* text;
  std::int32_t style;
  const char* written;   // a piece of the document
  const char* readBack;  // null: reads back null
};

const TextCase textCases[] = {
    {"markup, attribute", "a<b & 'c' > d", 1, "body = 'a&lt;b &amp; &apos;c&apos; &gt; d' ", "a<b & 'c' > d"},
    {"markup, content", "a<b & 'c' > d", 0,
     "<Foundation.Data_Types.Expression.body>a&lt;b &amp; 'c' &gt; d</Foundation.Data_Types.Expression.body>",
     "a<b & 'c' > d"},
    {"tab leaves the attribute list", "x\ty", 1, "<UML:Expression.body>x&#x0009;y</UML:Expression.body>", "x\ty"},
    {"line feed leaves the attribute list", "x\ny", 1, "<UML:Expression.body>x\ny</UML:Expression.body>", "x\ny"},
    {"carriage return", "x\r\ny", 0, ">x&#x000d;\ny</", "x\r\ny"},
    {"blanks, attribute", "  x  ", 1, "body = '  x  ' ", "  x  "},
    {"blanks, content", "  x  ", 0, ">  x  </Foundation.Data_Types.Expression.body>", "  x  "},
    {"null, attribute", nullptr, 1, "body = '' ", nullptr},
    {"empty, attribute", "", 1, "body = '' ", nullptr},
    {"null, content", nullptr, 0, "<Foundation.Data_Types.Expression.body></Foundation.Data_Types.Expression.body>",
     ""},
    {"control byte", "a\x01z", 1, "body = 'a?z' ", "a?z"},
    {"latin-1", "caf\xE9", 1, "body = 'caf&#x00e9;' ", "caf\xE9"},
};

class ExpressionText : public KestromTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ExpressionText, IsWrittenAndReadBack) {
  const TextCase& c = GetParam();
  const ScratchDir dir;
  KestromObject* value = expression(UMLCreate("BooleanExpression"), "e", "OCL", c.text);
  const std::string document = writeDocument(dir.path("e.xmi"), value, c.style);
  EXPECT_NE(document.find(c.written), std::string::npos) << document;
  KestromObject* read = readText(dir, document);
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(getClassType(read), "BooleanExpression");
  if (c.readBack == nullptr) {
    EXPECT_EQ(getBody(read), nullptr);
  } else {
    EXPECT_STREQ(getBody(read), c.readBack);
  }
  EXPECT_STREQ(getLanguage(read), "OCL");
  UMLDestroy(value);
  UMLDestroy(read);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExpressionText, ::testing::ValuesIn(textCases));

TEST_F(KestromTest, AFittingExpressionIsOneEmptyElement) {
  const ScratchDir dir;
  KestromObject* value = expression(UMLCreate("TimeExpression"), "e", "text", "now");
  EXPECT_NE(writeDocument(dir.path("e.xmi"), value, 1)
                .find("<UML:TimeExpression xmi.id = 'e' \n  language = 'text' body = 'now' />\n"),
            std::string::npos);
  EXPECT_NE(
      writeDocument(dir.path("e.xmi"), value, 0)
          .find("<Foundation.Data_Types.TimeExpression xmi.id = 'e' >\n"
                "  <Foundation.Data_Types.Expression.language>text</Foundation.Data_Types.Expression.language>\n"),
      std::string::npos);
  UMLDestroy(value);
}

TEST_F(KestromTest, EveryExpressionKindIsAnExpressionByItsExactName) {
  for (const char* kind :
       {"Expression", "ActionExpression", "ArgListsExpression", "BooleanExpression", "IterationExpression",
        "MappingExpression", "ObjectSetExpression", "ProcedureExpression", "TimeExpression", "TypeExpression"}) {
    SCOPED_TRACE(kind);
    KestromObject* value = UMLCreate(kind);
    EXPECT_EQ(isA(value, kind), 1);
    EXPECT_EQ(isA(value, "Expression"), 1);
    EXPECT_EQ(isA(value, "RefBaseObj"), 1);
    EXPECT_EQ(isA(value, "UML:Expression"), 0);
    EXPECT_EQ(isA(value, "expression"), 0);
    EXPECT_EQ(isA(value, "Multiplicity"), 0);
    setBody(value, "x");
    EXPECT_STREQ(getBody(value), "x");
    EXPECT_EQ(getRange(value), nullptr);
    UMLDestroy(value);
  }
}

// ---- held data values -------------------------------------------------------------------------

struct HeldValue {
  const char* holder;
  KestromObject* (*get)(KestromObject*);
  const char* heldClass;
};

const HeldValue heldValues[] = {
    {"Action", getRecurrence, "IterationExpression"},
    {"Action", getTarget_Action, "ObjectSetExpression"},
    {"Action", getScript, "ActionExpression"},
    {"SendAction", getScript, "ActionExpression"},
    {"Argument", getValue_Argument, "Expression"},
    {"Attribute", getInitialValue, "Expression"},
    {"Attribute", getMultiplicity_StructuralFeature, "Multiplicity"},
    {"Parameter", getDefaultValue, "Expression"},
    {"Constraint", getBody_Constraint, "BooleanExpression"},
    {"Abstraction", getMapping, "MappingExpression"},
    {"Method", getBody_Method, "ProcedureExpression"},
    {"AssociationEnd", getMultiplicity_AssociationEnd, "Multiplicity"},
    {"Extend", getCondition, "BooleanExpression"},
    {"Guard", getExpression, "BooleanExpression"},
    {"ChangeEvent", getChangeExpression, "BooleanExpression"},
    {"TimeEvent", getWhen, "TimeExpression"},
    {"ActionState", getDynamicArguments_ActionState, "ArgListsExpression"},
    {"ActionState", getDynamicMultiplicity_ActionState, "Multiplicity"},
    {"CallState", getDynamicMultiplicity_ActionState, "Multiplicity"},
    {"SubactivityState", getDynamicArguments, "ArgListsExpression"},
    {"SubactivityState", getDynamicMultiplicity, "Multiplicity"},
    {"ClassifierRole", getMultiplicity_ClassifierRole, "Multiplicity"},
    {"AssociationRole", getMultiplicity_AssociationRole, "Multiplicity"},
    {"AssociationEndRole", getCollaborationMultiplicity, "Multiplicity"},
    {"AssociationEndRole", getMultiplicity_AssociationEnd, "Multiplicity"},
};

class HeldData : public KestromTest, public ::testing::WithParamInterface<HeldValue> {};

TEST_P(HeldData, IsAlwaysThereAndNeverGivenAway) {
  const HeldValue& c = GetParam();
  KestromObject* holder = make(c.holder, "holder");
  KestromObject* held = c.get(holder);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(c.get(holder), held);
  EXPECT_STREQ(getClassType(held), c.heldClass);

  EXPECT_EQ(UMLDestroy(held), 0);
  KestromObject* package = UMLCreate("Package");
  EXPECT_EQ(Add_Object(getOwnedElement(package), held), 0);
  EXPECT_EQ(Count_Object(getOwnedElement(package)), 0);
  KestromObject* other = UMLCreate("Multiplicity");
  EXPECT_EQ(Add_Object(getRange(other), held), 0);
  if (KestromObjectColl* ranges = getRange(held)) {
    EXPECT_EQ(Add_Object(ranges, held), 0);
    EXPECT_EQ(Add_Object(ranges, holder), 0);
  }

  // The holder's table is not passed on: the value is in no index.
  setXid(held, "held");
  setRefTable(holder, CreateRefTable(nullptr, ""));
  EXPECT_EQ(findById("holder"), holder);
  EXPECT_EQ(findById("held"), nullptr);

  const ScratchDir dir;
  KestromObject* read = readText(dir, writeDocument(dir.path("held.xmi"), holder, 1));
  ASSERT_NE(read, nullptr);
  KestromObject* readValue = c.get(read);
  ASSERT_NE(readValue, nullptr);
  EXPECT_STREQ(getXid(readValue), "held");
  EXPECT_STREQ(getClassType(readValue), c.heldClass);
  EXPECT_EQ(UMLDestroy(readValue), 0);
  EXPECT_EQ(UMLDestroy(read), 1);
  EXPECT_EQ(UMLDestroy(holder), 1);
  UMLDestroy(package);
  UMLDestroy(other);
}

INSTANTIATE_TEST_SUITE_P(Holders, HeldData, ::testing::ValuesIn(heldValues));

// Each role element is read into the one held value: its first child element only, text
// before it skipped; a role element without an element child changes nothing.
TEST_F(KestromTest, EveryRoleElementOfAHeldValueReadsIntoTheSameValue) {
  const ScratchDir dir;
  KestromObject* role = readText(
      dir,
      documentWith("<UML:ClassifierRole xmi.id = 'r'>"
                   "<UML:ClassifierRole.multiplicity>text<UML:Multiplicity xmi.id = 'm1'><UML:Multiplicity.range>"
                   "<UML:MultiplicityRange xmi.id = 'r1' lower = '1'/></UML:Multiplicity.range></UML:Multiplicity>"
                   "<UML:Multiplicity xmi.id = 'ignored'/></UML:ClassifierRole.multiplicity>"
                   "<UML:ClassifierRole.multiplicity>only text</UML:ClassifierRole.multiplicity>"
                   "<Behavioral_Elements.Collaborations.ClassifierRole.multiplicity><UML:Multiplicity xmi.id = 'm2'>"
                   "<UML:Multiplicity.range><UML:MultiplicityRange xmi.id = 'r2' lower = '2'/>"
                   "</UML:Multiplicity.range></UML:Multiplicity>"
                   "</Behavioral_Elements.Collaborations.ClassifierRole.multiplicity></UML:ClassifierRole>"));
  ASSERT_NE(role, nullptr);
  KestromObject* held = getMultiplicity_ClassifierRole(role);
  EXPECT_STREQ(getXid(held), "m2");
  ASSERT_EQ(Count_Object(getRange(held)), 2);
  EXPECT_EQ(getLower(Item_Object_inx(getRange(held), 1)), 1);
  EXPECT_EQ(getLower(Item_Object_inx(getRange(held), 2)), 2);
  UMLDestroy(role);
}

TEST_F(KestromTest, AHeldValueKeepsItsClassAndGetsAnIdWhenReadWithoutOne) {
  const ScratchDir dir;
  KestromObject* read = readText(dir, documentWith("<UML:Constraint xmi.id = 'k'><UML:Constraint.body>"
                                                   "<UML:Expression language = 'OCL' body = 'x &gt; 0'/>"
                                                   "<UML:Expression body = 'ignored'/>"
                                                   "</UML:Constraint.body></UML:Constraint>"));
  ASSERT_NE(read, nullptr);
  KestromObject* body = getBody_Constraint(read);
  EXPECT_STREQ(getClassType(body), "BooleanExpression");
  EXPECT_STREQ(getBody(body), "x > 0");
  EXPECT_EQ(std::string(getXid(body)).rfind("X..", 0), 0u) << getXid(body);
  EXPECT_EQ(findById(getXid(body)), nullptr);
  EXPECT_NE(writeDocument(dir.path("again.xmi"), read, 1).find(std::string("xmi.id = '") + getXid(body) + "'"),
            std::string::npos);
  UMLDestroy(read);
}

// ---- multiplicities ---------------------------------------------------------------------------

struct BoundCase {
  const char* text;
  std::int32_t value;
};

// Read as a C long would be, saturated to 32 bits instead of overflowing.
const BoundCase boundCases[] = {
    {"42", 42},
    {"-1", -1},
    {" \t7", 7},
    {"+8", 8},
    {"12abc", 12},
    {"abc", 0},
    {"-", 0},
    {"*", -1},  // another tool's unlimited bound
    {" *", -1},
    {"*2", 0},
    {"2147483647", INT32_MAX},
    {"2147483648", INT32_MAX},
    {"99999999999999999999999", INT32_MAX},
    {"-2147483648", INT32_MIN},
    {"-2147483649", INT32_MIN},
    {"-99999999999999999999999", INT32_MIN},
};

class BoundText : public KestromTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(BoundText, ReadsAsADecimalNumber) {
  const BoundCase& c = GetParam();
  const ScratchDir dir;
  KestromObject* fromAttributes =
      readText(dir, documentWith(std::string("<UML:MultiplicityRange xmi.id = 'r' lower = '") + c.text + "' upper = '" +
                                 c.text + "'/>"));
  ASSERT_NE(fromAttributes, nullptr);
  EXPECT_EQ(getLower(fromAttributes), c.value);
  EXPECT_EQ(getUpper(fromAttributes), c.value);
  KestromObject* fromContent =
      readText(dir, documentWith(std::string("<Foundation.Data_Types.MultiplicityRange xmi.id = 'r'>") +
                                 "<Foundation.Data_Types.MultiplicityRange.lower>" + c.text +
                                 "</Foundation.Data_Types.MultiplicityRange.lower><UML:MultiplicityRange.upper>" +
                                 c.text + "</UML:MultiplicityRange.upper></Foundation.Data_Types.MultiplicityRange>"));
  ASSERT_NE(fromContent, nullptr);
  EXPECT_EQ(getLower(fromContent), c.value);
  EXPECT_EQ(getUpper(fromContent), c.value);
  UMLDestroy(fromAttributes);
  UMLDestroy(fromContent);
}

INSTANTIATE_TEST_SUITE_P(Texts, BoundText, ::testing::ValuesIn(boundCases));

TEST_F(KestromTest, AnEmptyBoundAttributeLeavesTheBoundAndAnEmptyElementClearsIt) {
  const ScratchDir dir;
  KestromObject* range = readText(dir, documentWith("<UML:MultiplicityRange xmi.id = 'r' lower = '' upper = '5'>"
                                                    "<UML:MultiplicityRange.upper></UML:MultiplicityRange.upper>"
                                                    "</UML:MultiplicityRange>"));
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(getLower(range), 0);
  EXPECT_EQ(getUpper(range), 0);
  UMLDestroy(range);
}

TEST_F(KestromTest, BoundsAreWrittenInBothStylesAlsoWhenZero) {
  const ScratchDir dir;
  KestromObject* range = make("MultiplicityRange", "r");
  setUpper(range, -1);
  EXPECT_NE(writeDocument(dir.path("r.xmi"), range, 1).find("\n  lower = '0' upper = '-1' />\n"), std::string::npos);
  const std::string qualified = writeDocument(dir.path("r.xmi"), range, 0);
  EXPECT_NE(qualified.find("<Foundation.Data_Types.MultiplicityRange.lower>0</"), std::string::npos);
  EXPECT_NE(qualified.find("<Foundation.Data_Types.MultiplicityRange.upper>-1</"), std::string::npos);
  UMLDestroy(range);
}

TEST_F(KestromTest, AMultiplicityWithoutRangesIsEmptyInTheShortStyleOnly) {
  const ScratchDir dir;
  KestromObject* empty = UMLCreate("Multiplicity");
  EXPECT_NE(writeDocument(dir.path("m.xmi"), empty, 1).find("<XMI.content>\n<UML:Multiplicity />\n</XMI.content>"),
            std::string::npos);
  EXPECT_NE(writeDocument(dir.path("m.xmi"), empty, 0)
                .find("<XMI.content>\n<Foundation.Data_Types.Multiplicity >\n</Foundation.Data_Types.Multiplicity>\n"),
            std::string::npos);
  UMLDestroy(empty);
}

TEST_F(KestromTest, RangesAreCreatedFromEveryNameOfAClassAndUnknownNamesAreSkipped) {
  const ScratchDir dir;
  KestromObject* read =
      readText(dir, documentWith("<UML:Multiplicity xmi.id = 'm'><UML:Multiplicity.range>"
                                 "<MultiplicityRange xmi.id = 'r1' lower = '1'/>"
                                 "<UML:NoSuchClass xmi.id = 'r0' lower = '9'/>"
                                 "<UML:MultiplicityRange xmi.id = 'r2' lower = '2'/>"
                                 "<Foundation.Data_Types.MultiplicityRange xmi.id = 'r3' lower = '3'/>"
                                 "</UML:Multiplicity.range></UML:Multiplicity>"));
  ASSERT_NE(read, nullptr);
  KestromObjectColl* ranges = getRange(read);
  ASSERT_EQ(Count_Object(ranges), 3);
  for (std::int32_t i = 1; i <= 3; ++i) EXPECT_EQ(getLower(Item_Object_inx(ranges, i)), i);
  EXPECT_EQ(findById("r2"), Item_Object_inx(ranges, 2));
  EXPECT_EQ(getMultiplicity_ref(Item_Object_inx(ranges, 1)), nullptr);
  UMLDestroy(read);
}

TEST_F(KestromTest, OnlyAStandAloneMultiplicityIndexesItsRanges) {
  KestromObject* attribute = make("Attribute", "a");
  multiplicity(getMultiplicity_StructuralFeature(attribute), "a.m", {{0, 1}});
  KestromObject* alone = multiplicity(make("Multiplicity", "m"), "m", {{1, 1}});
  KestromRefTable* table = CreateRefTable(nullptr, "");
  setRefTable(attribute, table);
  setRefTable(alone, table);
  add(getRange(alone), "MultiplicityRange", "m.2");
  EXPECT_EQ(findById("a.m.1"), nullptr);
  EXPECT_NE(findById("m.1"), nullptr);
  EXPECT_EQ(findById("m.2"), Item_Object_inx(getRange(alone), 2));
  UMLDestroy(attribute);
  UMLDestroy(alone);
  EXPECT_EQ(findById("m.1"), nullptr);
}

// ---- references -------------------------------------------------------------------------------

struct ReferenceCase {
  const char* what;
  const char* element;  // a MultiplicityRange
  const char* stored;
};

const ReferenceCase referenceCases[] = {
    {"an attribute keeps its first id", "<UML:MultiplicityRange xmi.id = 'r' multiplicity = ' m1 m2'/>", "anid=m1"},
    {"a role element keeps its last reference",
     "<UML:MultiplicityRange xmi.id = 'r'><UML:MultiplicityRange.multiplicity><UML:Multiplicity xmi.idref = 'm1'/>"
     "<UML:Multiplicity xmi.idref = 'm2'/></UML:MultiplicityRange.multiplicity></UML:MultiplicityRange>",
     "anid=m2"},
    {"the role element beats the attribute",
     "<UML:MultiplicityRange xmi.id = 'r' multiplicity = 'm1'><Foundation.Data_Types.MultiplicityRange.multiplicity>"
     "<Foundation.Data_Types.Multiplicity xmi.idref = 'm2'/></Foundation.Data_Types.MultiplicityRange.multiplicity>"
     "</UML:MultiplicityRange>",
     "anid=m2"},
    {"by uuid",
     "<UML:MultiplicityRange xmi.id = 'r'><UML:MultiplicityRange.multiplicity><UML:Multiplicity xmi.uuid = 'u1'/>"
     "</UML:MultiplicityRange.multiplicity></UML:MultiplicityRange>",
     "uuid=u1"},
    {"by link",
     "<UML:MultiplicityRange xmi.id = 'r'><UML:MultiplicityRange.multiplicity>"
     "<UML:Multiplicity xml:link = 'simple' href = 'other.xml|m3'/></UML:MultiplicityRange.multiplicity>"
     "</UML:MultiplicityRange>",
     "href=other.xml|m3"},
    {"a child without a reference attribute",
     "<UML:MultiplicityRange xmi.id = 'r' multiplicity = 'm1'><UML:MultiplicityRange.multiplicity><UML:Multiplicity/>"
     "</UML:MultiplicityRange.multiplicity></UML:MultiplicityRange>",
     ""},
    {"an empty role element is not read",
     "<UML:MultiplicityRange xmi.id = 'r' multiplicity = 'm1'><UML:MultiplicityRange.multiplicity>"
     "</UML:MultiplicityRange.multiplicity></UML:MultiplicityRange>",
     "anid=m1"},
    {"a role element holding only a comment",
     "<UML:MultiplicityRange xmi.id = 'r' multiplicity = 'm1'><UML:MultiplicityRange.multiplicity><!-- none -->"
     "</UML:MultiplicityRange.multiplicity></UML:MultiplicityRange>",
     "anid=m1"},
    {"a blank attribute", "<UML:MultiplicityRange xmi.id = 'r' multiplicity = '   '/>", nullptr},
};

class ReadReference : public KestromTest, public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(ReadReference, StoresTheReferenceString) {
  const ScratchDir dir;
  KestromObject* range = readText(dir, documentWith(GetParam().element));
  ASSERT_NE(range, nullptr);
  if (GetParam().stored == nullptr) {
    EXPECT_EQ(getMultiplicity_ref(range), nullptr);
  } else {
    EXPECT_STREQ(getMultiplicity_ref(range), GetParam().stored);
  }
  EXPECT_EQ(getMultiplicity(range), nullptr);
  // Whatever was stored is written back without harm: an unknown target as a comment.
  writeDocument(dir.path("again.xmi"), range, 1);
  UMLDestroy(range);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadReference, ::testing::ValuesIn(referenceCases));

TEST_F(KestromTest, AnEmptyReferenceIsWrittenAsTheNoReferenceComment) {
  const ScratchDir dir;
  KestromObject* imported =
      readText(dir, documentWith("<UML:ElementImport xmi.id = 'i'><UML:ElementImport.package>"
                                 "<UML:Package/></UML:ElementImport.package></UML:ElementImport>"));
  ASSERT_NE(imported, nullptr);
  EXPECT_STREQ(getPackage_ref(imported), "");
  EXPECT_EQ(getPackage(imported), nullptr);
  EXPECT_NE(writeDocument(dir.path("again.xmi"), imported, 1)
                .find("  <UML:ElementImport.package>\n    <!-- No ref to: UML:Package -->\n"),
            std::string::npos);
  UMLDestroy(imported);
}

// A list of local ids fits the start tag, with a line break before every twentieth; one id
// that is not local sends the whole list into the role element.
TEST_F(KestromTest, ALongListOfLocalIdsIsBrokenIntoLinesInTheStartTag) {
  const ScratchDir dir;
  for (const bool withUuid : {false, true}) {
    SCOPED_TRACE(withUuid ? "with a uuid reference" : "all local");
    KestromObject* package = make("Package", "p", "P");
    KestromObject* stereotype = add(getOwnedElement(package), "Stereotype", "s", "many");
    std::string ids;
    for (int i = 1; i <= 45; ++i) {
      const std::string id = "c" + std::to_string(i);
      KestromObject* extended = make("Class", id.c_str(), id.c_str());
      setUuid(extended, ("u" + id).c_str());
      add(getOwnedElement(package), extended);
      AddRefTo(getExtendedElement(stereotype), (withUuid && i == 45 ? "uuid=u" + id : id).c_str());
      ids += (i == 1 ? "" : i % 20 == 0 ? "\n" : " ") + id;
    }
    setRefTable(package, CreateRefTable(nullptr, ""));
    const std::string document = writeDocument(dir.path("s.xmi"), package, 1);
    if (withUuid) {
      EXPECT_EQ(document.find("extendedElement = '"), std::string::npos);
      EXPECT_EQ(occurrences(document, "<UML:ModelElement xmi.idref = 'c"), 44u);
      EXPECT_NE(document.find("<UML:ModelElement xmi.idref = 'c44'/>\n"
                              "        <UML:ModelElement xmi.uuid = 'uc45'/>\n"
                              "      </UML:Stereotype.extendedElement>"),
                std::string::npos);
    } else {
      EXPECT_NE(document.find("extendedElement = '" + ids + "' "), std::string::npos);
    }
    UMLDestroy(package);
    popAllTables();
    KestromObject* read = readText(dir, document);
    ASSERT_NE(read, nullptr);
    KestromReferenceColl* extended = getExtendedElement(findById("s"));
    ASSERT_EQ(Count_Reference(extended), 45);
    EXPECT_STREQ(ItemRef(extended, 20), "anid=c20");
    EXPECT_STREQ(ItemRef(extended, 45), withUuid ? "uuid=uc45" : "anid=c45");
    EXPECT_EQ(ReferencedItem(extended, 40), findById("c40"));
    EXPECT_EQ(ReferencedItem(extended, 45), findById("c45"));
    UMLDestroy(read);
    popAllTables();
  }
}

// A reference into another document that is not loaded stays a link.
TEST_F(KestromTest, ALinkReferenceIsWrittenBackAsALink) {
  const ScratchDir dir;
  KestromObject* read = readText(dir, documentWith("<UML:Stereotype xmi.id = 's'><UML:Stereotype.extendedElement>"
                                                   "<UML:ModelElement xml:link = 'simple' href = 'other.xml|c9'/>"
                                                   "</UML:Stereotype.extendedElement></UML:Stereotype>"));
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(ItemRef(getExtendedElement(read), 1), "href=other.xml|c9");
  const std::string document = writeDocument(dir.path("again.xmi"), read, 1);
  UMLDestroy(read);
  EXPECT_NE(document.find("<UML:ModelElement xml:link = 'simple' href = 'other.xml|c9'/>"), std::string::npos);
}

// ---- packages, subsystems and element imports -------------------------------------------------

struct InstantiableCase {
  const char* what;
  const char* content;  // inside the subsystem element, after its start tag's attributes
  std::int16_t value;
};

const InstantiableCase instantiableCases[] = {
    {"attribute true", " isInstantiable = 'true'>", 1},
    {"only lower-case true", " isInstantiable = 'TRUE'>", 0},
    {"empty attribute leaves it", " isInstantiable = ''>", 0},
    {"content wins", " isInstantiable = 'false'><Model_Management.Subsystem.isInstantiable xmi.value = 'true'/>", 1},
    {"content without a value", " isInstantiable = 'true'><UML:Subsystem.isInstantiable/>", 0},
};

class SubsystemInstantiable : public KestromTest, public ::testing::WithParamInterface<InstantiableCase> {};

TEST_P(SubsystemInstantiable, IsRead) {
  const ScratchDir dir;
  KestromObject* subsystem =
      readText(dir, documentWith(std::string("<UML:Subsystem xmi.id = 's'") + GetParam().content + "</UML:Subsystem>"));
  ASSERT_NE(subsystem, nullptr);
  EXPECT_EQ(isInstantiable(subsystem), GetParam().value);
  UMLDestroy(subsystem);
}

INSTANTIATE_TEST_SUITE_P(Cases, SubsystemInstantiable, ::testing::ValuesIn(instantiableCases));

TEST_F(KestromTest, ASubsystemWritesItsFlagAfterEveryFeatureOfItsBases) {
  const ScratchDir dir;
  KestromObject* subsystem = make("Subsystem", "s", "S");
  setIsInstantiable(subsystem, 2);
  EXPECT_EQ(isInstantiable(subsystem), 1);
  add(getFeature(subsystem), "Operation", "s.o", "run");
  const std::string qualified = writeDocument(dir.path("s.xmi"), subsystem, 0);
  const std::size_t flag = qualified.find("<Model_Management.Subsystem.isInstantiable xmi.value = \"true\"/>");
  ASSERT_NE(flag, std::string::npos);
  EXPECT_LT(qualified.find("<Foundation.Core.GeneralizableElement.isAbstract"), flag);
  EXPECT_LT(flag, qualified.find("<Foundation.Core.Classifier.feature>"));
  EXPECT_EQ(occurrences(qualified, "<Foundation.Core.ModelElement.name>S<"), 1u);
  EXPECT_EQ(occurrences(qualified, "<Foundation.Core.Namespace.ownedElement>"), 0u);
  const std::string shortForm = writeDocument(dir.path("s.xmi"), subsystem, 1);
  EXPECT_NE(shortForm.find("\n  isInstantiable = 'true' >\n"), std::string::npos);
  EXPECT_EQ(shortForm.find("UML:Subsystem.isInstantiable"), std::string::npos);
  UMLDestroy(subsystem);
}

TEST_F(KestromTest, APackageWithNothingToHoldIsOneEmptyElement) {
  const ScratchDir dir;
  KestromObject* package = make("Package", "p", "P");
  std::string document = writeDocument(dir.path("p.xmi"), package, 1);
  EXPECT_NE(document.find("isAbstract = 'false' />\n</XMI.content>"), std::string::npos);
  EXPECT_EQ(document.find("elementImport"), std::string::npos);
  add(getElementImport(package), "ElementImport", "p.i");
  document = writeDocument(dir.path("p.xmi"), package, 1);
  EXPECT_NE(
      document.find("isAbstract = 'false' >\n  <UML:Package.elementImport>\n    <UML:ElementImport xmi.id = 'p.i' "
                    "\n      visibility = 'public' alias = '' />\n"),
      std::string::npos);
  UMLDestroy(package);
}

TEST_F(KestromTest, AnElementImportCompositionTakesAnyClass) {
  const ScratchDir dir;
  KestromObject* package = readText(dir, documentWith("<UML:Package xmi.id = 'p'><UML:Package.elementImport>"
                                                      "<UML:Package xmi.id = 'q'/><UML:Nothing/>"
                                                      "<Model_Management.ElementImport xmi.id = 'i' alias = 'a'/>"
                                                      "</UML:Package.elementImport></UML:Package>"));
  ASSERT_NE(package, nullptr);
  KestromObjectColl* imports = getElementImport(package);
  ASSERT_EQ(Count_Object(imports), 2);
  EXPECT_STREQ(getClassType(Item_Object_inx(imports, 1)), "Package");
  EXPECT_STREQ(getAlias(Item_Object_inx(imports, 2)), "a");
  UMLDestroy(package);
}

class VisibilityOutOfRange : public KestromTest, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(VisibilityOutOfRange, IsWrittenWithoutALiteralAndReadsBackAsPublic) {
  expectWrittenWithoutALiteral({"ElementImport", setVisibility_ElementImport, getVisibility_ElementImport,
                                "visibility = '' alias = '' />", "<Model_Management.ElementImport.visibility/>"},
                               GetParam());
}

INSTANTIATE_TEST_SUITE_P(Values, VisibilityOutOfRange, ::testing::Values(3, 5, -1, INT32_MAX, INT32_MIN));

// ---- diagrams ---------------------------------------------------------------------------------

TEST_F(KestromTest, ADiagramWritesItsStyleTextNotTheNamingStyle) {
  const ScratchDir dir;
  KestromObject* diagram = make("Diagram", "d");
  setStyle(diagram, "plain");
  KestromObject* shown = add(getElement(diagram), "DiagramElement", "d.e");
  setStyle_DiagramElement(shown, "bold");
  const std::string shortForm = writeDocument(dir.path("d.xmi"), diagram, 1);
  EXPECT_NE(shortForm.find("diagramType = '' style = 'plain' >"), std::string::npos);
  EXPECT_NE(shortForm.find("geometry = '' style = 'bold' />"), std::string::npos);
  const std::string qualified = writeDocument(dir.path("d.xmi"), diagram, 0);
  EXPECT_NE(qualified.find("<Diagramming.Diagram.style>plain</Diagramming.Diagram.style>"), std::string::npos);
  EXPECT_NE(qualified.find("<Diagramming.DiagramElement.style>bold</Diagramming.DiagramElement.style>"),
            std::string::npos);
  UMLDestroy(diagram);
}

const FlatCase flatCases[] = {
    {"a diagram's name is not a model element's",
     [] {
       const Fresh diagram("Diagram");
       setName_Diagram(diagram, "D");
       setName(diagram, "other");
       return getName(diagram) == nullptr && std::string(getName_Diagram(diagram)) == "D";
     }},
    {"a diagram element's style has its own functions",
     [] {
       const Fresh shown("DiagramElement");
       setStyle(shown, "x");
       return getStyle_DiagramElement(shown) == nullptr && getStyle(shown) == nullptr && getElement(shown) == nullptr;
     }},
    {"a tagged value has no icon",
     [] {
       const Fresh tag("TaggedValue");
       setIcon(tag, "x");
       return getIcon(tag) == nullptr && getRequiredTag(tag) == nullptr;
     }},
    {"a multiplicity has no body",
     [] {
       const Fresh value("Multiplicity");
       setBody(value, "x");
       return getBody(value) == nullptr && getLower(value) == 0;
     }},
    {"element imports belong to packages, models and subsystems",
     [] {
       const Fresh model("Model");
       const Fresh subsystem("Subsystem");
       const Fresh imported("ElementImport");
       return getElementImport(model) != nullptr && getElementImport(subsystem) != nullptr &&
              getElementImport(imported) == nullptr && isInstantiable(model) == 0;
     }},
    {"a null handle",
     [] {
       setLower(nullptr, 1);
       setBody(nullptr, "x");
       return getRange(nullptr) == nullptr && getBody(nullptr) == nullptr && getOwner_Diagram(nullptr) == nullptr;
     }},
    {"a text set to its own value",
     [] {
       const Fresh imported("ElementImport");
       setAlias(imported, "same alias");
       setAlias(imported, getAlias(imported));
       const Fresh value("TypeExpression");
       setBody(value, "same body");
       setBody(value, getBody(value));
       return std::string(getAlias(imported)) == "same alias" && std::string(getBody(value)) == "same body";
     }},
    {"a short buffer is filled without a terminator",
     [] {
       const Fresh tag("TaggedValue");
       setTag(tag, "sixsix");
       char buffer[6] = {'-', '-', '-', '-', '-', '-'};
       return VBgetTag(tag, buffer, 4) == 6 && std::string(buffer, 6) == "sixs--" && VBgetTag(tag, nullptr, 4) == 6 &&
              VBgetIcon(tag, buffer, 4) == 0;
     }},
};

TEST_P(FlatFunctions, ServeTheirOwnClass) { EXPECT_TRUE(GetParam().holds()) << GetParam().what; }

INSTANTIATE_TEST_SUITE_P(Cases, FlatFunctions, ::testing::ValuesIn(flatCases));

}  // namespace
}  // namespace kestrom_test
