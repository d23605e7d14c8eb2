// Reading XMI documents: models the library wrote read back to the same bytes, the reading rules
// of each feature kind, the header, the content cursor, the extension filter and the import
// functions' own rules; and every document of the corpus of other tools' files.
#include "support/import_support.hpp"

#include "../support/shared_data.hpp"

#include <xmi/xml_text.hpp>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

using namespace kestrom_test;

namespace {

class ReaderTest : public KestromTest {
 protected:
  void SetUp() override {
    // The base class is set up before the first library call. A test that pops all tables must not
    // go on using this one and makes its own, as RoundTrip does.
    KestromTest::SetUp();
    table = CreateRefTable("X", "");
  }

  // The object of the first content item of a document made around element.
  Owned readOne(const std::string& element) {
    // Each call overwrites the same file, so a test may call this repeatedly and gets a separate
    // object each time.
    writeFile(scratch.path("case.xml"), xmiDocument(element));
    Reader reader = openImport(scratch.path("case.xml"));
    EXPECT_EQ(importParseOK(reader.get()), -1) << element;
    return Owned(importContentItem(reader.get(), 0, table));
  }

  // Reads element into an object that already holds values, so that "leaves it as it was" shows.
  void readInto(KestromObject* target, const std::string& element) {
    writeFile(scratch.path("into.xml"), xmiDocument(element));
    // The import functions make a new object for an item, so this goes below them: it parses with
    // the reader class and hands the element to internalize on the given object.
    kestrom::XmiImportReader reader(false);
    // A failed ASSERT leaves only this function. The calling test goes on with its target unread.
    ASSERT_TRUE(reader.parse(scratch.path("into.xml").c_str()));
    object(target)->internalize(reader.contentItem(0).element, reader.fileName());
  }

  ScratchDir scratch;
  KestromRefTable* table = nullptr;
};

// A null name leaves the name unset, which is how nameless elements such as association ends are
// made. The object belongs to the caller until it is added to a collection.
KestromObject* named(const char* className, const char* id, const char* name) {
  KestromObject* o = UMLCreate(className);
  setXid(o, id);
  if (name != nullptr) setName(o, name);
  return o;
}

KestromObject* attribute(const char* id, const char* name, const char* type, std::int32_t lower,
                         std::int32_t upper, const char* initial) {
  KestromObject* a = named("Attribute", id, name);
  setType_ref(a, type);
  KestromObject* multiplicity = getMultiplicity_StructuralFeature(a);
  // Ids are derived from the attribute's own, so a1 gives a1m, a1r and a1v. They are set because
  // an element read without an id gets a generated one, and the model would then not be written
  // back with the same bytes.
  setXid(multiplicity, (std::string(id) + "m").c_str());
  KestromObject* range = UMLCreate("MultiplicityRange");
  setXid(range, (std::string(id) + "r").c_str());
  setLower(range, lower);
  setUpper(range, upper);
  // The multiplicity comes with the attribute and is only filled in, while the range is created
  // separately and has to be added.
  Add_Object(getRange(multiplicity), range);
  // Null means that the initial value is not touched at all, so the model holds attributes both
  // with and without one.
  if (initial != nullptr) {
    KestromObject* value = getInitialValue(a);
    setXid(value, (std::string(id) + "v").c_str());
    setLanguage(value, "Java");
    setBody(value, initial);
  }
  return a;
}

KestromObject* end(const char* id, const char* type, std::int32_t aggregation) {
  // The end gets no name, and its multiplicity gets an id but no range, unlike that of an
  // attribute.
  KestromObject* e = named("AssociationEnd", id, nullptr);
  setType_AssociationEnd_ref(e, type);
  setAggregation(e, aggregation);
  setIsNavigable(e, 1);
  setXid(getMultiplicity_AssociationEnd(e), (std::string(id) + "m").c_str());
  return e;
}

// A model with one of each thing the writer knows, every text awkward in its own way.
KestromObject* buildModel() {
  KestromObject* model = named("Model", "m1", "Shop");
  setUuid(model, "DCE:0001");
  setExtensionID(model, "EXT-1");
  KestromObject* package = named("Package", "p1", "Orders");
  setQualifiedName(package, "Shop::Orders--draft");
  KestromObject* text = named("DataType", "t1", "String");
  KestromObject* customer = named("Class", "c1", "Customer");
  setUuid(customer, "DCE:0002");
  setQualifiedName(customer, "Shop::Orders::Customer");
  setIsAbstract(customer, 1);
  // Blanks at both ends, a tab, a bare line feed and a carriage return pair are what an XML parser
  // would normalise if they were written plainly, so this name comes back unchanged only if the
  // writer escapes what needs it.
  KestromObject* order = named("Class", "c2", "  Order\twith tab\nand two lines\r\n ");
  setExtensionID(order, "EXT-2");

  Add_Object(getFeature(customer), attribute("a1", "name", "t1", 1, 1, "\"nobody\""));
  // The byte e9 is a single Latin-1 character, and the markup characters and both kinds of quote
  // follow it in one name. The upper bound of -1 takes a negative number through the round trip.
  Add_Object(getFeature(customer), attribute("a2", "caf\xe9 <&> 'q' \"dq\"", "t1", 0, -1, nullptr));
  KestromObject* place = named("Operation", "o1", "place");
  setIsQuery(place, 1);
  setConcurrency(place, 2);
  KestromObject* argument = named("Parameter", "o1p1", "order");
  // References are given as id text, not as pointers, so they can be set in any order and before
  // the package holds the objects.
  setType_Parameter_ref(argument, "c2");
  setKind(argument, 1);
  KestromObject* result = named("Parameter", "o1p2", nullptr);
  setKind(result, 3);
  Add_Object(getParameter(place), argument);
  Add_Object(getParameter(place), result);
  Add_Object(getFeature(customer), place);

  KestromObject* inheritance = named("Generalization", "g1", nullptr);
  setDiscriminator(inheritance, "kind");
  setChild_ref(inheritance, "c2");
  setParent_ref(inheritance, "c1");
  // Both sides of the relation are set by hand: the generalization names its two ends, and each
  // class refers back to g1.
  AddRefTo(getGeneralization(order), "g1");
  AddRefTo(getSpecialization(customer), "g1");

  KestromObject* association = named("Association", "as1", "places");
  Add_Object(getConnection(association), end("e1", "c1", 0));
  Add_Object(getConnection(association), end("e2", "c2", 2));
  AddRefTo(getParticipant(customer), "e1");

  KestromObject* dependency = named("Dependency", "d1", nullptr);
  AddRefTo(getClient(dependency), "c1");
  AddRefTo(getSupplier(dependency), "c2");
  AddRefTo(getClientDependency(customer), "d1");
  KestromObject* comment = named("Comment", "cm1", "checked by hand");
  AddRefTo(getAnnotatedElement(comment), "c1");
  // The same class is named once by id and once by uuid, so one list carries both forms of
  // reference.
  AddRefTo(getAnnotatedElement(comment), "uuid=DCE:0002");
  AddRefTo(getComment(customer), "cm1");
  KestromObject* constraint = named("Constraint", "k1", "positive");
  KestromObject* body = getBody_Constraint(constraint);
  setXid(body, "k1b");
  setLanguage(body, "OCL");
  setBody(body, "self.total > 0");
  AddRefTo(getConstrainedElement(constraint), "c2");
  AddRefTo(getConstraint(order), "k1");

  // Everything goes into the package in this order, which is also the order of the collection.
  // After the last two adds, the model alone is left for the caller to own.
  for (KestromObject* member : {text, customer, order, inheritance, association, dependency, comment, constraint}) {
    Add_Object(getOwnedElement(package), member);
  }
  Add_Object(getOwnedElement(model), package);
  return model;
}

}  // namespace

// ---- round trip -------------------------------------------------------------------------------

class RoundTrip : public ReaderTest, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(RoundTrip, ModelReadBackWritesTheSameBytes) {
  const std::int32_t style = GetParam();
  std::string first;
  {
    Owned model(buildModel());
    setRefTable(model.get(), table);
    first = exportText(scratch.path("Shop.xml"), {model.get()}, style);
  }
  ASSERT_FALSE(first.empty());
  popAllTables();

  KestromRefTable* again = CreateRefTable("Again", "");
  Reader reader = openImport(scratch.path("Shop.xml"));
  ASSERT_EQ(importParseOK(reader.get()), -1);
  ASSERT_EQ(countImportableContents(reader.get()), 1);
  Owned model(importContentItem(reader.get(), 0, again));
  ASSERT_NE(model, nullptr);

  // These lookups go through the table given to the import and so also show that nested objects
  // were indexed, not just the top one.
  KestromObject* order = findById("c2");
  ASSERT_NE(order, nullptr);
  EXPECT_STREQ(getName(order), "  Order\twith tab\nand two lines\r\n ");
  EXPECT_STREQ(getName(findById("a2")), "caf\xe9 <&> 'q' \"dq\"");
  EXPECT_STREQ(getQualifiedName(findById("p1")), "Shop::Orders--draft");
  EXPECT_STREQ(getExtensionID(order), "EXT-2");
  EXPECT_STREQ(getUuid(model.get()), "DCE:0001");

  // The second file has another name, so equal bytes also show that the name of the output file
  // does not get into the document.
  EXPECT_EQ(exportText(scratch.path("Again.xml"), {model.get()}, style), first);
}

// gtest takes only letters, digits and underscores in these names, so the styles get words without
// blanks or hyphens.
INSTANTIATE_TEST_SUITE_P(BothStyles, RoundTrip, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param > 0 ? "Short" : "PackageQualified"; });

TEST_F(ReaderTest, TopLevelObjectsAreIndexedInTheCallersTable) {
  Owned first = readOne("<UML:Class xmi.id='top1' name='A'/>");
  EXPECT_EQ(findById("top1"), first.get());
}

TEST_F(ReaderTest, TextKeepsBlanksTabsAndLineEndsAndOnlyWideCharactersBecomeQuestionMarks) {
  // The carriage return is given as a character reference because a parser turns a literal CR LF
  // into a line feed. Of the two characters beyond one byte, the second takes two UTF-16 units,
  // yet each becomes one question mark.
  Owned c = readOne(
      "<UML:Class xmi.id='c'><UML:ModelElement.name>\n  a\tb&#x0d;\n\xe9&#x100;&#x1D11E;z  </UML:ModelElement.name>"
      "</UML:Class>");
  EXPECT_STREQ(getName(c.get()), "\n  a\tb\r\n\xe9??z  ");
}

// ---- the reading rules, one case a line ---------------------------------------------------------

struct ReadCase {
  const char* what;
  std::string element;
  // Checks run inside a lambda, so a failed ASSERT there ends just that check, and the loop goes
  // on to the next case.
  std::function<void(KestromObject*)> check;
};

// The list is built at the first call and kept, so the reference stays valid for the rest of the
// run.
const std::vector<ReadCase>& readCases() {
  static const std::vector<ReadCase> cases = {
      {"short element name and attribute list", "<UML:Class xmi.id='c' name='N' isActive='true'/>",
       [](KestromObject* o) {
         EXPECT_STREQ(getName(o), "N");
         EXPECT_EQ(isActive(o), 1);
       }},
      {"package-qualified names and role elements",
       "<Foundation.Core.Class xmi.id='c'><Foundation.Core.ModelElement.name>N</Foundation.Core.ModelElement.name>"
       "<Foundation.Core.Class.isActive xmi.value='true'/></Foundation.Core.Class>",
       [](KestromObject* o) {
         // The class is the last part of the dotted name: Foundation.Core.Class gives Class, the
         // same as UML:Class.
         EXPECT_STREQ(getClassType(o), "Class");
         EXPECT_STREQ(getName(o), "N");
         EXPECT_EQ(isActive(o), 1);
       }},
      {"the two forms mixed", "<UML:Class xmi.id='c'><Foundation.Core.ModelElement.name>N</Foundation.Core.ModelElement.name></UML:Class>",
       [](KestromObject* o) { EXPECT_STREQ(getName(o), "N"); }},
      {"role element read after the attribute list",
       "<UML:Class xmi.id='c' visibility='private'><UML:ModelElement.visibility xmi.value='protected'/></UML:Class>",
       [](KestromObject* o) { EXPECT_EQ(getVisibility(o), 1); }},
      {"role element with no literal keeps the attribute",
       "<UML:Class xmi.id='c' visibility='private'><UML:ModelElement.visibility xmi.value='Protected'/></UML:Class>",
       [](KestromObject* o) { EXPECT_EQ(getVisibility(o), 2); }},
      {"literal compared over the whole value", "<UML:Parameter xmi.id='p' kind='inout'/>",
       [](KestromObject* o) { EXPECT_EQ(getKind(o), 1); }},
      {"last literal", "<UML:Parameter xmi.id='p' kind='return'/>", [](KestromObject* o) { EXPECT_EQ(getKind(o), 3); }},
      {"literal with a blank matches nothing", "<UML:Class xmi.id='c' visibility=' private'/>",
       [](KestromObject* o) { EXPECT_EQ(getVisibility(o), 0); }},
      {"number is no literal", "<UML:Class xmi.id='c' visibility='2'/>",
       [](KestromObject* o) { EXPECT_EQ(getVisibility(o), 0); }},
      {"boolean element other than true", "<UML:Class xmi.id='c' isAbstract='true'><UML:GeneralizableElement.isAbstract xmi.value='TRUE'/></UML:Class>",
       [](KestromObject* o) { EXPECT_EQ(isAbstract(o), 0); }},
      {"boolean element without value", "<UML:Class xmi.id='c' isRoot='true'><UML:GeneralizableElement.isRoot/></UML:Class>",
       [](KestromObject* o) { EXPECT_EQ(isRoot(o), 0); }},
      {"boolean attribute other than true", "<UML:Class xmi.id='c' isLeaf='yes'/>", [](KestromObject* o) { EXPECT_EQ(isLeaf(o), 0); }},
      {"integer with sign and blanks", "<UML:MultiplicityRange xmi.id='r' lower=' -12' upper='+7'/>",
       [](KestromObject* o) {
         // Leading blanks are skipped and a plus sign is accepted, so ' -12' gives -12 and '+7'
         // gives 7.
         EXPECT_EQ(getLower(o), -12);
         EXPECT_EQ(getUpper(o), 7);
       }},
      {"integer followed by junk, junk alone", "<UML:MultiplicityRange xmi.id='r' lower='42abc' upper='abc'/>",
       [](KestromObject* o) {
         // Reading stops at the first character that is no digit. '42abc' therefore gives 42, and
         // 'abc', where no digit comes first, gives 0.
         EXPECT_EQ(getLower(o), 42);
         EXPECT_EQ(getUpper(o), 0);
       }},
      {"integer element with line end and blanks",
       "<UML:MultiplicityRange xmi.id='r'><UML:MultiplicityRange.lower>\n   9 </UML:MultiplicityRange.lower>"
       "<UML:MultiplicityRange.upper/></UML:MultiplicityRange>",
       [](KestromObject* o) {
         EXPECT_EQ(getLower(o), 9);
         // An element without text reads as 0. An empty attribute is different and leaves the
         // value alone, as EmptyOrAbsentAttributesLeaveValuesAsTheyWere shows.
         EXPECT_EQ(getUpper(o), 0);
       }},
      {"integer too large saturates", "<UML:MultiplicityRange xmi.id='r' lower='99999999999' upper='-99999999999'/>",
       [](KestromObject* o) {
         EXPECT_EQ(getLower(o), 2147483647);
         // The smallest 32-bit number is written as a subtraction because 2147483648 does not fit
         // an int, so its negation would have a wider type.
         EXPECT_EQ(getUpper(o), -2147483647 - 1);
       }},
      {"id list with blanks and line feeds", "<UML:Class xmi.id='c' clientDependency='  d1   d2\n      d3 '/>",
       [](KestromObject* o) {
         KestromReferenceColl* list = getClientDependency(o);
         // The count is asserted first so that the items are not compared when some are lacking.
         // Runs of blanks and the line feed separate ids without making empty entries, and each id
         // is stored with the prefix anid=.
         ASSERT_EQ(Count_Reference(list), 3);
         EXPECT_STREQ(ItemRef(list, 1), "anid=d1");
         EXPECT_STREQ(ItemRef(list, 2), "anid=d2");
         EXPECT_STREQ(ItemRef(list, 3), "anid=d3");
       }},
      {"single reference takes the first id", "<UML:Attribute xmi.id='a' type='t1 t2'/>",
       [](KestromObject* o) { EXPECT_STREQ(getType_ref(o), "anid=t1"); }},
      {"reference elements in every form",
       "<UML:Class xmi.id='c'><UML:ModelElement.clientDependency>"
       "<UML:Dependency xmi.idref='d1'/><UML:Dependency xmi.uuidref='U2'/><UML:Dependency xmi.uuid='U3' xmi.idref='no'/>"
       "<UML:Dependency xml:link='simple' href='Other.xml|d4'/><UML:Dependency/>"
       "</UML:ModelElement.clientDependency></UML:Class>",
       [](KestromObject* o) {
         KestromReferenceColl* list = getClientDependency(o);
         // Five elements give five entries, since even the one without any identity is kept, as a
         // bare "anid=". The third has both a uuid and an idref, and the uuid is the one taken.
         ASSERT_EQ(Count_Reference(list), 5);
         EXPECT_STREQ(ItemRef(list, 1), "anid=d1");
         EXPECT_STREQ(ItemRef(list, 2), "uuid=U2");
         EXPECT_STREQ(ItemRef(list, 3), "uuid=U3");
         EXPECT_STREQ(ItemRef(list, 4), "href=Other.xml|d4");
         EXPECT_STREQ(ItemRef(list, 5), "anid=");
       }},
      {"single reference element: the last one wins",
       "<UML:Attribute xmi.id='a'><UML:StructuralFeature.type><UML:Classifier xmi.idref='t1'/>"
       "<UML:Classifier xmi.uuidref='U9'/></UML:StructuralFeature.type></UML:Attribute>",
       [](KestromObject* o) { EXPECT_STREQ(getType_ref(o), "uuid=U9"); }},
      {"values with character references, as attributes and as role elements",
       "<UML:Class xmi.id='c' name='a&amp;b&#x43;&lt;' visibility='&#112;rivate' isLeaf='tr&#117;e'>"
       "<UML:Class.isActive xmi.value='&#116;rue'/><UML:ModelElement.clientDependency>"
       "<UML:Dependency xmi.idref='d&#49;'/></UML:ModelElement.clientDependency></UML:Class>",
       [](KestromObject* o) {
         // References are expanded before the value is used: &#x43; is C, so the name becomes
         // a&bC<. In the same way &#112; completes "private", &#117; and &#116; complete "true",
         // and &#49; makes the id d1.
         EXPECT_STREQ(getName(o), "a&bC<");
         EXPECT_EQ(getVisibility(o), 2);
         EXPECT_EQ(isLeaf(o), 1);
         EXPECT_EQ(isActive(o), 1);
         ASSERT_EQ(Count_Reference(getClientDependency(o)), 1);
         EXPECT_STREQ(ItemRef(getClientDependency(o), 1), "anid=d1");
       }},
      {"empty values", "<UML:Class xmi.id='c' name='' visibility='private'><UML:ModelElement.visibility xmi.value=''/>"
       "<UML:Class.isActive xmi.value=''/></UML:Class>",
       [](KestromObject* o) {
         // An empty value means something different for each kind. The empty name attribute leaves
         // the name unset, the empty visibility element keeps the private read before it, and the
         // empty boolean element reads as false.
         EXPECT_EQ(getName(o), nullptr);
         EXPECT_EQ(getVisibility(o), 2);
         EXPECT_EQ(isActive(o), 0);
       }},
      {"extension block", "<UML:Class xmi.id='c'><XMI.extension><XMI.reference xmi.idref='E7'/></XMI.extension></UML:Class>",
       [](KestromObject* o) { EXPECT_STREQ(getExtensionID(o), "E7"); }},
      {"extension block without a reference", "<UML:Class xmi.id='c'><XMI.extension>text</XMI.extension></UML:Class>",
       [](KestromObject* o) { EXPECT_EQ(getExtensionID(o), nullptr); }},
      {"uuid read", "<UML:Class xmi.id='c' xmi.uuid='U1'/>", [](KestromObject* o) { EXPECT_STREQ(getUuid(o), "U1"); }},
      {"owned children of unknown classes skipped",
       "<UML:Package xmi.id='p'><UML:Namespace.ownedElement><UML:Class xmi.id='k1'/>text<Vendor:Thing/>"
       "<Foundation.Core.Interface xmi.id='k2'/><DataType xmi.id='k3'/></UML:Namespace.ownedElement></UML:Package>",
       [](KestromObject* o) {
         KestromObjectColl* owned = getOwnedElement(o);
         // The text and the Vendor:Thing element are passed over without leaving a gap in the
         // positions. The three that remain use the three spellings: prefixed, dotted and bare.
         ASSERT_EQ(Count_Object(owned), 3);
         EXPECT_STREQ(getClassType(Item_Object_inx(owned, 1)), "Class");
         EXPECT_STREQ(getClassType(Item_Object_inx(owned, 2)), "Interface");
         EXPECT_STREQ(getClassType(Item_Object_inx(owned, 3)), "DataType");
       }},
      {"tagged values and diagrams point back at their owner",
       "<UML:Class xmi.id='c9'><UML:ModelElement.taggedValue><UML:TaggedValue xmi.id='tv1' tag='a'/>"
       "<UML:TaggedValue xmi.id='tv2' modelElement='other'/></UML:ModelElement.taggedValue>"
       "<UML:ModelElement.ownedDiagram><UML:Diagram xmi.id='dg1' owner='other'/></UML:ModelElement.ownedDiagram>"
       "</UML:Class>",
       [](KestromObject* o) {
         KestromObjectColl* values = getTaggedValue(o);
         ASSERT_EQ(Count_Object(values), 2);
         EXPECT_STREQ(getModelElement_TaggedValue_ref(Item_Object_inx(values, 1)), "anid=c9");
         // The element names another owner in its modelElement attribute, but the object that
         // holds it wins. The same goes for the owner attribute of the diagram below.
         EXPECT_STREQ(getModelElement_TaggedValue_ref(Item_Object_inx(values, 2)), "anid=c9");
         ASSERT_EQ(Count_Object(getOwnedDiagram(o)), 1);
         EXPECT_STREQ(getOwner_Diagram_ref(Item_Object_inx(getOwnedDiagram(o), 1)), "anid=c9");
       }},
      {"proxy element", "<UML:Class xml:link='simple' href='Model2.xml|.//[@xmi.uuid=U5]' name='ignored'/>",
       [](KestromObject* o) {
         // An element with a link is read for the link alone: the uuid is taken from the xpointer
         // and the name attribute is dropped. The state is still pending, so reading the proxy
         // doesn't open Model2.xml.
         EXPECT_STREQ(getUuid(o), "U5");
         EXPECT_EQ(getXid(o), nullptr);
         EXPECT_EQ(getName(o), nullptr);
         EXPECT_EQ(object(o)->getXLink().getState(), kestrom::linkPending);
       }},
  };
  return cases;
}

TEST_F(ReaderTest, ReadCases) {
  for (const ReadCase& c : readCases()) {
    // The trace adds the case's description to each failure, including those raised inside its
    // check, which would otherwise all point at the same loop.
    SCOPED_TRACE(c.what);
    // The object is destroyed at the end of its pass, before the next case is read with the same
    // table.
    Owned o = readOne(c.element);
    ASSERT_NE(o, nullptr);
    c.check(o.get());
  }
}

TEST_F(ReaderTest, EmptyOrAbsentAttributesLeaveValuesAsTheyWere) {
  Owned range(UMLCreate("MultiplicityRange"));
  setLower(range.get(), 5);
  // An empty number is treated as absent and leaves 5 in place, whereas text without digits would
  // set 0.
  readInto(range.get(), "<UML:MultiplicityRange xmi.id='r' lower=''/>");
  EXPECT_EQ(getLower(range.get()), 5);

  Owned c(UMLCreate("Class"));
  setIsAbstract(c.get(), 1);
  setName(c.get(), "kept");
  setVisibility(c.get(), 2);
  // The object starts with values other than those of a new one, so a feature that was reset
  // instead of skipped would show. An unknown literal counts as no value, just like the two empty
  // attributes.
  readInto(c.get(), "<UML:Class xmi.id='c' isAbstract='' name='' visibility='nonsense'/>");
  EXPECT_EQ(isAbstract(c.get()), 1);
  EXPECT_STREQ(getName(c.get()), "kept");
  EXPECT_EQ(getVisibility(c.get()), 2);

  // The element form behaves differently from the attribute: an empty name element does set the
  // name, to an empty string.
  readInto(c.get(), "<UML:Class xmi.id='c'><UML:ModelElement.name/></UML:Class>");
  EXPECT_STREQ(getName(c.get()), "");
}

TEST_F(ReaderTest, ElementsWithoutIdsGetConsecutiveGeneratedIds) {
  Owned c = readOne(
      "<UML:Attribute><UML:StructuralFeature.multiplicity><UML:Multiplicity/></UML:StructuralFeature.multiplicity>"
      "</UML:Attribute>");
  const std::string first = getXid(c.get());
  ASSERT_EQ(first.rfind("X..", 0), 0u);
  // Only the distance from the first number is checked, because earlier imports may have drawn
  // from the same count. The digits start after the three characters "X..".
  const int n = std::atoi(first.c_str() + 3);
  // The attribute draws n and its multiplicity n + 1, so an element gets its id before its
  // children are read. The class from the next document then continues with n + 2.
  EXPECT_EQ(std::string(getXid(getMultiplicity_StructuralFeature(c.get()))), "X.." + std::to_string(n + 1));
  Owned next = readOne("<UML:Class/>");
  EXPECT_EQ(std::string(getXid(next.get())), "X.." + std::to_string(n + 2));

  Owned owner = readOne("<UML:Class><UML:ModelElement.taggedValue><UML:TaggedValue/></UML:ModelElement.taggedValue></UML:Class>");
  // The tagged value can refer to its owner's generated id only because that id is drawn before
  // the children are read.
  EXPECT_EQ(std::string(getModelElement_TaggedValue_ref(Item_Object_inx(getTaggedValue(owner.get()), 1))),
            std::string("anid=") + getXid(owner.get()));
}

// ---- document level ---------------------------------------------------------------------------

TEST_F(ReaderTest, HeaderValuesAndDocumentationText) {
  writeFile(scratch.path("h.xml"),
            "<XMI xmi.version='1.2' timestamp='T1' verified='false'><XMI.header><XMI.documentation>"
            "  loose\ttext <XMI.exporter>Tool2</XMI.exporter><XMI.exporterVersion>2.5</XMI.exporterVersion>"
            "<XMI.owner>me</XMI.owner><XMI.contact>c@x</XMI.contact><XMI.longDescription>long\n text</XMI.longDescription>"
            "<XMI.shortDescription>short</XMI.shortDescription><XMI.exporterID>id7</XMI.exporterID>"
            "<XMI.notice>(c)</XMI.notice> more </XMI.documentation>"
            "<XMI.model xmi.name='M' xmi.version='1' href='m.xml'/><XMI.metamodel xmi.name='UML' xmi.version='1.3'/>"
            "<XMI.metametamodel xmi.name='MOF' xmi.version='1.1' href='mof'/><XMI.import xmi.name='I' xmi.version='9'/>"
            "</XMI.header><XMI.content/></XMI>");
  Reader reader = openImport(scratch.path("h.xml"));
  ASSERT_EQ(importParseOK(reader.get()), -1);
  KestromHeader* header = getImportHeader(reader.get());
  // Documentation is the text directly under its element, with the children's text left out: "
  // loose\ttext " and " more " join into one value with two blanks in the middle. A missing href,
  // as for the metamodel and the import, reads as an empty string and not as null.
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"xmi.version", "1.2"}, {"timestamp", "T1"}, {"verified", "false"}, {"exporter", "Tool2"},
      {"exporterversion", "2.5"}, {"owner", "me"}, {"contact", "c@x"}, {"longdescription", "long\n text"},
      {"shortdescription", "short"}, {"exporterid", "id7"}, {"notice", "(c)"},
      {"documentation", "  loose\ttext  more "}, {"model", "M"}, {"modelversion", "1"}, {"modelhref", "m.xml"},
      {"metamodel", "UML"}, {"metamodelversion", "1.3"}, {"metamodelhref", ""}, {"metametamodel", "MOF"},
      {"metametamodelversion", "1.1"}, {"metametamodelhref", "mof"}, {"import", "I"}, {"importversion", "9"},
      {"importhref", ""}};
  for (const auto& [key, value] : expected) EXPECT_STREQ(getImportHeaderItem(header, key), value) << key;
  EXPECT_EQ(countImportableContents(reader.get()), 0);

  // The header is the reader's: destroying it as an export header is refused, it stays readable.
  destroyExportHeader(header);
  // The header is fetched again and a value read from it, so a destroyed header would be noticed
  // here.
  EXPECT_STREQ(getImportHeaderItem(getImportHeader(reader.get()), "exporter"), "Tool2");
}

TEST_F(ReaderTest, DocumentWithoutHeaderHasOnlyTheRootValues) {
  writeFile(scratch.path("h.xml"), "<XMI><XMI.content/></XMI>");
  Reader reader = openImport(scratch.path("h.xml"));
  KestromHeader* header = getImportHeader(reader.get());
  // The root was read, so its absent attributes give empty strings. The exporter would come from a
  // header section that isn't there, so it gives null.
  EXPECT_STREQ(getImportHeaderItem(header, "xmi.version"), "");
  EXPECT_STREQ(getImportHeaderItem(header, "timestamp"), "");
  EXPECT_EQ(getImportHeaderItem(header, "exporter"), nullptr);
}

TEST_F(ReaderTest, ContentCursorGivesTheSameElementsInAnyOrder) {
  // The comment and the text between the classes are not items, so the count is 3 and index 2 is
  // the last class.
  writeFile(scratch.path("c.xml"), xmiDocument("<UML:Class xmi.id='i0'/> <!-- x --> <UML:Class xmi.id='i1'/>text<UML:Class xmi.id='i2'/>"));
  kestrom::XmiImportReader inOrder(false);
  ASSERT_TRUE(inOrder.parse(scratch.path("c.xml").c_str()));
  ASSERT_EQ(inOrder.countContentItems(), 3);
  // The order goes forwards, then back by one, and at the end back to the start, so the cursor has
  // to cope with steps in both directions.
  for (const int index : {0, 1, 2, 1, 2, 0}) {
    // A new reader for each index has no earlier position, so its answer serves as the expected
    // one.
    kestrom::XmiImportReader alone(false);
    ASSERT_TRUE(alone.parse(scratch.path("c.xml").c_str()));
    const kestrom::HeldElement expected = alone.contentItem(index);
    const kestrom::HeldElement got = inOrder.contentItem(index);
    ASSERT_TRUE(got);
    EXPECT_TRUE(xercesc::XMLString::equals(got.element->getAttribute(u"xmi.id"), expected.element->getAttribute(u"xmi.id")))
        << index;
  }
  EXPECT_FALSE(inOrder.contentItem(3));
  EXPECT_FALSE(inOrder.contentItem(-1));
  // The two failed requests just before must not spoil the cursor: a valid index still works after
  // them.
  EXPECT_TRUE(inOrder.contentItem(2));
}

// A reader used again reads the second document alone: nothing of the first one is left, also
// when the second one fails.
TEST_F(ReaderTest, ASecondParseStartsFromNothing) {
  // The first document has two items and an exporter, the second has one item and no header, so an
  // item or header value that was left behind can be told from a new one.
  writeFile(scratch.path("first.xml"),
            xmiDocument("<UML:Class xmi.id='f0'/><UML:Class xmi.id='f1'/>",
                        "<XMI.header><XMI.documentation><XMI.exporter>First</XMI.exporter></XMI.documentation></XMI.header>"));
  writeFile(scratch.path("second.xml"), "<XMI><XMI.content><UML:Class xmi.id='s0'/></XMI.content>"
                                        "<XMI.extensions xmi.extender=''><UML:Class xmi.id='e0'/></XMI.extensions></XMI>");
  writeFile(scratch.path("broken.xml"), "<XMI><XMI.content>");
  kestrom::XmiImportReader reader(false);
  ASSERT_TRUE(reader.parse(scratch.path("first.xml").c_str()));
  ASSERT_TRUE(reader.contentItem(1));
  ASSERT_TRUE(reader.parse(scratch.path("second.xml").c_str()));
  EXPECT_EQ(reader.countContentItems(), 1);
  // Index 1 exists only in the first document, whose second item was the last one fetched from
  // this reader.
  EXPECT_FALSE(reader.contentItem(1));
  const kestrom::HeldElement item = reader.contentItem(0);
  ASSERT_TRUE(item);
  EXPECT_TRUE(xercesc::XMLString::equals(item.element->getAttribute(u"xmi.id"), u"s0"));
  EXPECT_EQ(reader.header().get("exporter"), nullptr);
  EXPECT_STREQ(reader.fileName(), scratch.path("second.xml").c_str());

  EXPECT_FALSE(reader.parse(scratch.path("broken.xml").c_str()));
  EXPECT_EQ(reader.countContentItems(), 0);
  // second.xml brings an extensions block and broken.xml has none, so anything counted here would
  // be left over from the parse before.
  EXPECT_EQ(reader.countExtensionItems(), 0);
  EXPECT_FALSE(reader.contentItem(0));
  EXPECT_EQ(reader.error().severity, 2);

  // A failed parse doesn't use up the reader. The next one clears the severity and the message and
  // fills the header anew.
  ASSERT_TRUE(reader.parse(scratch.path("first.xml").c_str()));
  EXPECT_EQ(reader.error().severity, 0);
  EXPECT_EQ(reader.error().message.get(), nullptr);
  EXPECT_STREQ(reader.header().get("exporter"), "First");
}

TEST_F(ReaderTest, ExtenderFilter) {
  const std::string extensions = "<XMI.content/><XMI.extensions xmi.extender='A'><UML:Class xmi.id='x1'/>"
                                 "<UML:Class xmi.id='x2'/></XMI.extensions>";
  writeFile(scratch.path("a.xml"), "<XMI>" + extensions + "</XMI>");
  // The filter name may have up to 63 characters. With 64 no reader is made at all, instead of one
  // with a shortened name.
  const std::string name63(63, 'n');
  EXPECT_NE(openImport(scratch.path("a.xml"), name63.c_str()), nullptr);
  EXPECT_EQ(openImport(scratch.path("a.xml"), (name63 + "n").c_str()), nullptr);

  Reader withA = openImport(scratch.path("a.xml"), "A");
  ASSERT_EQ(countImportableExtensions(withA.get()), 2);
  // Item indexes start at 0, unlike collection positions, so 1 is the second class, and 2 is
  // already past the end and gives null.
  Owned second(importExtensionItem(withA.get(), 1));
  EXPECT_STREQ(getXid(second.get()), "x2");
  EXPECT_EQ(importExtensionItem(withA.get(), 2), nullptr);
  EXPECT_EQ(findById("x2"), nullptr) << "extension items get no table";

  Reader keepsFilter = openImport(scratch.path("a.xml"));
  EXPECT_EQ(countImportableExtensions(keepsFilter.get()), 2);
  // The document has two extension items, but both belong to extender A, so under this filter the
  // count is 0 and even index 0 gives null.
  Reader otherFilter = openImport(scratch.path("a.xml"), "B");
  EXPECT_EQ(countImportableExtensions(otherFilter.get()), 0);
  EXPECT_EQ(importExtensionItem(otherFilter.get(), 0), nullptr);
}

TEST_F(ReaderTest, ImportRenamesTheTableAfterTheFile) {
  writeFile(scratch.path("m/Model1.xml"), xmiDocument("<UML:Class xmi.id='a'/><UML:Class xmi.id='b'/>"));
  Reader reader = openImport(scratch.path("m/Model1.xml"));
  Owned first(importContentItem(reader.get(), 0, table));
  // The table's name is the file name without folder and extension: m/Model1.xml gives Model1.
  EXPECT_STREQ(reinterpret_cast<kestrom::RefTablePtr*>(table)->getName(), "Model1");
  // Giving the table another name in between shows that the second import from the same reader
  // renames it again.
  reinterpret_cast<kestrom::RefTablePtr*>(table)->setName("Y");
  Owned second(importContentItem(reader.get(), 1, table));
  EXPECT_STREQ(reinterpret_cast<kestrom::RefTablePtr*>(table)->getName(), "Model1");
}

TEST_F(ReaderTest, GetExporterCopiesIntoTheCallersBuffer) {
  writeFile(scratch.path("e.xml"), xmiDocument("", "<XMI.header><XMI.documentation><XMI.exporter>Tool2</XMI.exporter>"
                                                   "</XMI.documentation></XMI.header>"));
  Reader reader = openImport(scratch.path("e.xml"));
  // The buffer starts full of other characters, so a missing terminator would show as extra text
  // after the copy.
  char buffer[16] = "xxxxxxxxxxxxxxx";
  // The length goes in as the size of the buffer with the terminator counted, and comes back as
  // the number of characters copied. With 5 there is room for "Tool" and the terminator, so 4 is
  // returned.
  std::int32_t length = 5;
  getExporter(reader.get(), buffer, &length);
  EXPECT_STREQ(buffer, "Tool");
  EXPECT_EQ(length, 4);
  length = 0;
  getExporter(reader.get(), buffer, &length);
  EXPECT_EQ(length, 0);
  length = sizeof buffer;
  // A null reader still writes the buffer, replacing the "Tool" left from the first call with an
  // empty string.
  getExporter(nullptr, buffer, &length);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(length, 0);
  getExporter(reader.get(), nullptr, &length);
  EXPECT_EQ(length, 0);
  // Without a length there is no result to compare; the test just needs the call to return.
  getExporter(reader.get(), buffer, nullptr);
}

TEST_F(ReaderTest, ImportErrorInfo) {
  writeFile(scratch.path("good.xml"), xmiDocument(""));
  writeFile(scratch.path("root.xml"), "<Foo><XMI.content/></Foo>");
  writeFile(scratch.path("rootless.xml"), "<Foo/>");
  writeFile(scratch.path("nocontent.xml"), "<XMI><XMI.header/></XMI>");
  writeFile(scratch.path("broken.xml"), "<XMI>\n<XMI.content>\n</XMI>");
  struct Case {
    const char* file;
    std::int32_t parseOK;
    const char* message;  // null: the parser's own text
    std::int32_t severity;
  };
  // The first two failing files differ only in XMI.content. With it a wrong root is reported as
  // such, and without it the parse counts as failed, which is also what nocontent.xml gets despite
  // its correct root. Severity is 1 for these and 2 when the parser itself stops.
  for (const Case& c : {Case{"good.xml", -1, "", 0}, Case{"root.xml", 0, "XMI element not found", 1},
                        Case{"rootless.xml", 0, "Initial parse failed", 1},
                        Case{"nocontent.xml", 0, "Initial parse failed", 1}, Case{"broken.xml", 0, nullptr, 2}}) {
    SCOPED_TRACE(c.file);
    Reader reader = openImport(scratch.path(c.file));
    EXPECT_EQ(importParseOK(reader.get()), c.parseOK);
    const ErrorInfo info = errorInfo(reader.get());
    EXPECT_EQ(info.severity, c.severity);
    if (c.message != nullptr) {
      EXPECT_EQ(info.message, c.message);
      // Failures found after parsing have no place in the document, so they report "Unknown" and
      // zeros for line and column. Success reports an empty system id.
      EXPECT_EQ(info.systemId, c.parseOK ? "" : "Unknown");
      EXPECT_EQ(info.line, 0);
      EXPECT_EQ(info.column, 0);
    } else {
      EXPECT_FALSE(info.message.empty());
      EXPECT_NE(info.systemId.find("broken.xml"), std::string::npos) << info.systemId;
      // The closing tag that doesn't match stands on the third line of broken.xml.
      EXPECT_EQ(info.line, 3);
      EXPECT_GT(info.column, 0);
    }
    // This holds for the good document too, since its content is empty, so all five files can
    // share the check.
    EXPECT_EQ(countImportableContents(reader.get()), 0);
    EXPECT_EQ(importContentItem(reader.get(), 0, table), nullptr);
  }

  Reader reader = openImport(scratch.path("root.xml"));
  char small[4];
  std::int32_t smallLength = sizeof small;
  std::int32_t noLength = 0;
  // Null outputs are skipped, and each text is cut to its own buffer: four bytes hold "XMI" and
  // the terminator, and the length comes back as 3.
  getImportErrorInfo(reader.get(), nullptr, &noLength, small, &smallLength, nullptr, nullptr, nullptr);
  EXPECT_STREQ(small, "XMI");
  EXPECT_EQ(smallLength, 3);
  EXPECT_EQ(noLength, 0);
  const ErrorInfo none = errorInfo(nullptr);
  EXPECT_EQ(none.message, "");
  EXPECT_EQ(none.severity, 0);
}

// ---- the corpus of other tools' documents ------------------------------------------------------

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(ReaderTest, CorpusReadsWithoutCrashing) {
  XMI_SKIP_WITHOUT(xmi_test::Corpus());
  const std::filesystem::path corpus = xmi_test::Corpus().path;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.path().extension() == ".xmi") files.push_back(entry.path());
  }
  // Directory order isn't defined, so sorting keeps the report and the order of the imports the
  // same from run to run.
  std::sort(files.begin(), files.end());
  // Without this an empty folder would pass with nothing read.
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    KestromRefTable* documentTable = CreateRefTable("corpus", "");
    Reader reader = openImport(file.string());
    ASSERT_NE(reader, nullptr);
    // A document that failed to parse still has a reader, with no items to import. Such a file is
    // reported as failed below but does not fail the test.
    const std::int32_t items = countImportableContents(reader.get());
    std::int32_t made = 0;
    std::vector<Owned> objects;
    for (std::int32_t i = 0; i < items; ++i) {
      // An item for which no object can be made gives null and is left out, so made may be lower
      // than items.
      if (KestromObject* o = importContentItem(reader.get(), i, documentTable)) {
        objects.emplace_back(o);
        ++made;
      }
    }
    // Writing them walks every composition, so any link proxy is followed too.
    KestromStream* out = initializeExport(scratch.path("corpus-out.xml").c_str(), nullptr, "t", "UML", "1.3", "1", 0);
    initializeContent(out);
    for (const Owned& o : objects) exportObject(out, o.get(), 1);
    finalizeContent(out);
    // The file is read back only after this call, since the export has to be finished before its
    // text is complete.
    EXPECT_EQ(finalizeExport(out), -1);
    const std::string source = readFile(file.string());
    const std::string written = readFile(scratch.path("corpus-out.xml"));
    // This is a report for the reader of the log, and nothing in it is asserted. For the source,
    // the idref matches are subtracted from those of "xmi.id". In the written text the blank after
    // "xmi.id" already keeps the references out.
    std::cout << file.filename().string() << ": parse " << (importParseOK(reader.get()) ? "ok" : "failed") << ", "
              << items << " content items, " << made << " objects; xmi.ids " << count(source, "xmi.id") - count(source, "xmi.idref")
              << " in, " << count(written, "xmi.id = '") << " written back\n";
    // The objects are destroyed while the table they were imported with still exists, and only
    // then is the table popped, which leaves nothing over for the next file.
    objects.clear();
    PopRefTable();
  }
}

// A value the parser makes is one text child; one of several children, as a program may build
// it, reads whole through the tree, and an attribute that is absent reads as none.
TEST(AttributeValue, ReadsAValueOfSeveralChildrenWholeAndNoneForNoAttribute) {
  // This test has no fixture, so it starts Xerces itself. The inner block makes sure the document
  // is released before Terminate, after which no DOM object may be used.
  xercesc::XMLPlatformUtils::Initialize();
  {
    xercesc::DOMImplementation* dom = xercesc::DOMImplementationRegistry::getDOMImplementation(u"Core");
    const std::unique_ptr<xercesc::DOMDocument, void (*)(xercesc::DOMDocument*)> document(
        dom->createDocument(nullptr, u"XMI", nullptr), [](xercesc::DOMDocument* d) { d->release(); });
    xercesc::DOMElement* element = document->getDocumentElement();
    element->setAttribute(u"one", u"parsed");
    xercesc::DOMAttr* built = document->createAttribute(u"built");
    // Two text nodes under one attribute are something the parser does not make. Reading only the
    // first child would give "first ".
    built->appendChild(document->createTextNode(u"first "));
    built->appendChild(document->createTextNode(u"second"));
    element->setAttributeNode(built);
    EXPECT_EQ(std::u16string(xmi::attributeValue(*element, u"one")), u"parsed");
    EXPECT_EQ(std::u16string(xmi::attributeValue(*element, u"built")), u"first second");
    // Absence is checked on the pointer, because a string can't be built from null. It also
    // differs from the DOM's own getAttribute, which gives an empty string for a missing
    // attribute.
    EXPECT_EQ(xmi::attributeValue(*element, u"absent"), nullptr);
  }
  xercesc::XMLPlatformUtils::Terminate();
}
