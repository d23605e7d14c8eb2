// What the reader takes from each form of a feature, in both spellings, and what it leaves:
// unknown literals and tags, features kept in memory only, and the children of a proxy.
#include "support/ferrand_support.hpp"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace ferrand_test;

// Puts a fragment of content into a full document, reads it back and keeps the resulting objects,
// so a test can work with plain pointers.
class ReaderTest : public FerrandTest {
 protected:
  // The content items read from a document around the content, into one table.
  std::vector<FerrandObject*> read(const std::string& content) {
    // The same file is overwritten by each read. Ids such as 'c' and 'a' recur between cases while
    // the earlier objects are still held, so each read gets a table of its own, and findById is
    // expected to give the object read last.
    const std::string path = scratch_.path("in.xml");
    writeFile(path, documentWith(content));
    std::vector<FerrandObject*> items = readAll(path, CreateRefTable("in", scratch_.path("").c_str()));
    for (FerrandObject* item : items) held_.emplace_back(item);
    return items;
  }

 private:
  // Grows over all cases of a test. As a member of the fixture it is destroyed after TearDown has
  // run, but before the members of the base class.
  std::vector<Owned> held_;
};

// One fragment holding exactly one top-level element, and the check run on the object made from
// it. The check returns nothing because the ASSERT macros need that; a failed one leaves only its
// own case, and the loop goes on.
struct ReadCase {
  const char* what;
  const char* content;
  std::function<void(FerrandObject*)> check;
};

TEST_F(ReaderTest, EachFormOfAFeature) {
  const std::vector<ReadCase> cases = {
      {"attributes of the start tag",
       "<Model:Class xmi.id='c' name='N' annotation='A' isRoot='true' isLeaf='TRUE' visibility='private_vis' "
       "isSingleton='true' container='p q' supertypes='s1 s2  s3'/>",
       [](FerrandObject* o) {
         EXPECT_STREQ(getName(o), "N");
         EXPECT_STREQ(getAnnotation(o), "A");
         EXPECT_EQ(isRoot(o), 1);
         EXPECT_EQ(isLeaf(o), 0) << "compared case-sensitively";
         // The visibility literals map to numbers: protected_vis is 1 and private_vis is 2.
         EXPECT_EQ(getVisibility(o), 2);
         EXPECT_EQ(isSingleton(o), 1);
         EXPECT_STREQ(getContainer_ref(o), "anid=p") << "the first id only";
         // The double space in the attribute gives no empty entry between s2 and s3.
         EXPECT_EQ(refs(getSupertypes(o)), (std::vector<std::string>{"anid=s1", "anid=s2", "anid=s3"}));
       }},
      {"role elements of the long spelling",
       "<Model.Class xmi.id='c'><Model.ModelElement.name>N</Model.ModelElement.name>"
       "<Model.GeneralizableElement.isAbstract xmi.value='true'/>"
       "<Model.GeneralizableElement.visibility xmi.value='protected_vis'/>"
       "<Model.Class.isSingleton/>"
       "<Model.ModelElement.container><Model.Namespace xmi.idref='p1'/><Model.Namespace xmi.uuid='u2'/>"
       "</Model.ModelElement.container>"
       "<Model.GeneralizableElement.supertypes><Model.GeneralizableElement xmi.idref='s1'/>"
       "<Model.GeneralizableElement xml:link='simple' href='T.xml|s2'/></Model.GeneralizableElement.supertypes>"
       "</Model.Class>",
       [](FerrandObject* o) {
         // Strings come from the text of the role element, while flags and enumerations come from
         // its xmi.value attribute.
         EXPECT_STREQ(getName(o), "N");
         EXPECT_EQ(isAbstract(o), 1);
         EXPECT_EQ(getVisibility(o), 1);
         EXPECT_EQ(isSingleton(o), 0) << "no xmi.value";
         // Two references in role elements overwrite each other, unlike two ids in the attribute,
         // where the first one is kept.
         EXPECT_STREQ(getContainer_ref(o), "uuid=u2") << "the last reference wins";
         // The stored text keeps the kind of reference as a prefix: xmi.idref gives anid= and a
         // link gives href=, with the target left as written.
         EXPECT_EQ(refs(getSupertypes(o)), (std::vector<std::string>{"anid=s1", "href=T.xml|s2"}));
       }},
      {"values with character references, and empty role values",
       "<Model:Class xmi.id='c' name='a&amp;b&#x43;' visibility='&#112;rivate_vis' isAbstract='true'>"
       "<Model.GeneralizableElement.isAbstract xmi.value=''/><Model.GeneralizableElement.visibility xmi.value=''/>"
       "<Model.ModelElement.container><Model.Namespace xmi.idref='p&#49;'/></Model.ModelElement.container></Model:Class>",
       [](FerrandObject* o) {
         // &amp; becomes & and &#x43; is the letter C, so a&amp;b&#x43; reads as a&bC. The
         // visibility attribute starts with &#112;, the letter p, and must be decoded before it is
         // matched.
         EXPECT_STREQ(getName(o), "a&bC");
         // Role elements are read after the attributes of the start tag and override them: the
         // attribute said true, and the empty element turns it back to 0.
         EXPECT_EQ(isAbstract(o), 0) << "an empty value is not true";
         EXPECT_EQ(getVisibility(o), 2) << "an empty literal leaves the value";
         EXPECT_STREQ(getContainer_ref(o), "anid=p1");
       }},
      {"an unknown literal leaves the value",
       "<Model:Feature xmi.id='f' scope='classifier_level' visibility='secret'>"
       "<Model:Feature.visibility xmi.value='Private_vis'/></Model:Feature>",
       [](FerrandObject* o) {
         EXPECT_EQ(getScope(o), 1);
         // Both spellings fail to match, the attribute because the word is unknown and the element
         // because of its capital P, so the initial 0 stays.
         EXPECT_EQ(getVisibility_Feature(o), 0);
       }},
      {"the enumeration inside Constraint and a string with a line break",
       "<Model:Constraint xmi.id='k' evaluationPolicy='deferred'>"
       "<Model:Constraint.language>OCL\n2</Model:Constraint.language>"
       "<Model:Constraint.constrainedElements><Model:ModelElement xmi.idref='a'/></Model:Constraint.constrainedElements>"
       "</Model:Constraint>",
       [](FerrandObject* o) {
         EXPECT_EQ(getEvaluationPolicy(o), 1);
         // The line break in the element text must survive; in an attribute value an XML parser
         // would turn it into a space.
         EXPECT_STREQ(getLanguage(o), "OCL\n2");
         EXPECT_EQ(refs(getConstrainedElements(o)), (std::vector<std::string>{"anid=a"}));
       }},
      {"contents: any class by its tag, unknown tags skipped",
       "<Model:Package xmi.id='p'><Model:Namespace.contents><Model:Class xmi.id='c'/><Model.Import xmi.id='i'/>"
       "<Model:Nothing xmi.id='n'/><UML:Class xmi.id='u'/></Model:Namespace.contents></Model:Package>",
       [](FerrandObject* o) {
         // Four children are given and two are kept: Nothing is no class, and the UML prefix is
         // refused although Class is a known name. The count has to hold before the items are
         // fetched by position.
         ASSERT_EQ(Count_Object(getContents(o)), 2);
         EXPECT_STREQ(getClassType(Item_Object_inx(getContents(o), 1)), "Class");
         EXPECT_STREQ(getClassType(Item_Object_inx(getContents(o), 2)), "Import");
         // Nested objects are entered in the table by their ids too, not just the top-level one.
         EXPECT_EQ(findById("c"), Item_Object_inx(getContents(o), 1));
         EXPECT_EQ(findById("n"), nullptr);
       }},
      {"features kept in memory only are not read",
       "<Model:Reference xmi.id='r' exposedEnd='e1' referencedEnd='e2 e3' requiredElements='x'>"
       "<Model:Reference.exposedEnd><Model:AssociationEnd xmi.idref='e4'/></Model:Reference.exposedEnd>"
       "<Model:ModelElement.requiredElements><Model:ModelElement xmi.idref='y'/></Model:ModelElement.requiredElements>"
       "</Model:Reference>",
       [](FerrandObject* o) {
         // Both the attribute and the role element are ignored, so the reference stays unset.
         EXPECT_EQ(getExposedEnd_ref(o), nullptr);
         // The neighbouring feature is read, and as a single reference it takes e2 from 'e2 e3'.
         EXPECT_STREQ(getReferencedEnd_ref(o), "anid=e2");
         EXPECT_EQ(Count_Reference(getRequiredElements(o)), 0);
       }},
      {"an exception has no roles of an operation",
       "<Model.Exception xmi.id='x'><Model.Operation.isQuery xmi.value='true'/>"
       "<Model.Operation.exceptions><Model.Exception xmi.idref='y'/></Model.Operation.exceptions></Model.Exception>",
       [](FerrandObject* o) {
         EXPECT_EQ(isQuery(o), 0);
         // Null means that the class has no such collection; a class that has one would give an
         // empty collection instead.
         EXPECT_EQ(getExceptions(o), nullptr);
         EXPECT_STREQ(getClassType(o), "Exception");
       }},
      {"the diamond's levels each read their own roles",
       "<Model:Operation xmi.id='o' scope='classifier_level' isQuery='true'>"
       "<Model:Namespace.contents><Model:Parameter xmi.id='a' direction='return_dir'/></Model:Namespace.contents>"
       "<Model:Operation.exceptions><Model:Exception xmi.idref='x'/></Model:Operation.exceptions></Model:Operation>",
       [](FerrandObject* o) {
         // Scope, contents and the operation's own features are declared at different levels of
         // the class hierarchy. Contents must also be read just once, although Operation inherits
         // along two paths; a second pass would show in the count below.
         EXPECT_EQ(getScope(o), 1);
         EXPECT_EQ(isQuery(o), 1);
         ASSERT_EQ(Count_Object(getContents(o)), 1);
         EXPECT_EQ(getDirection(Item_Object_inx(getContents(o), 1)), 3);
         EXPECT_EQ(refs(getExceptions(o)), (std::vector<std::string>{"anid=x"}));
       }},
      {"an extension block gives the extension id",
       "<Model:ModelElement xmi.id='e'><XMI.extension xmi.extender='Corvan.Kez.1' xmi.extenderID='corvan'>"
       "<XMI.reference xmi.idref='ext-7'/></XMI.extension></Model:ModelElement>",
       [](FerrandObject* o) { EXPECT_STREQ(getExtensionID(o), "ext-7"); }},
      {"a proxy keeps only its link and uuid",
       "<Model:Class xml:link='simple' href='Other.xml|.//[@xmi.uuid=u-9]' xmi.id='c' name='N'>"
       "<Model:ModelElement.annotation>A</Model:ModelElement.annotation></Model:Class>",
       [](FerrandObject* o) {
         // The uuid is taken out of the link's .//[@xmi.uuid=u-9] part. The id and name on the
         // same tag are dropped, and so is the annotation element inside.
         EXPECT_STREQ(getUuid(o), "u-9");
         EXPECT_EQ(getXid(o), nullptr);
         EXPECT_EQ(getName(o), nullptr);
         EXPECT_EQ(getAnnotation(o), nullptr);
       }},
      {"an element without xmi.id gets a generated one",
       "<Model.Attribute isDerived='true'/>",
       [](FerrandObject* o) {
         // rfind with position 0 tests for a prefix. Only "X.." is fixed, the rest of the id is
         // generated.
         EXPECT_EQ(std::string(getXid(o)).rfind("X..", 0), 0u) << getXid(o);
         EXPECT_EQ(isDerived(o), 1);
       }},
      {"associations, ends, imports and typed elements",
       "<Model:Association xmi.id='s' isDerived='true'><Model:Namespace.contents>"
       "<Model:AssociationEnd xmi.id='e' isNavigable='true' aggregation='composite' isChangeable='true' type='t'/>"
       "<Model:Import xmi.id='i' visibility='protected_vis' isClustered='true' importedNamespace='n'/>"
       "<Model:TypeAlias xmi.id='a'><Model:TypedElement.type><Model:Classifier xmi.idref='t'/></Model:TypedElement.type>"
       "</Model:TypeAlias></Model:Namespace.contents></Model:Association>",
       [](FerrandObject* o) {
         EXPECT_EQ(isDerived_Association(o), 1);
         // The end, the import and the alias are nested in the association, so they are fetched by
         // id.
         FerrandObject* end = findById("e");
         EXPECT_EQ(isNavigable(end), 1);
         EXPECT_EQ(getAggregation(end), 2);
         EXPECT_EQ(isChangeable_AssociationEnd(end), 1);
         EXPECT_STREQ(getType_ref(end), "anid=t");
         FerrandObject* import = findById("i");
         EXPECT_EQ(getVisibility_Import(import), 1);
         EXPECT_EQ(isClustered(import), 1);
         EXPECT_STREQ(getImportedNamespace_ref(import), "anid=n");
         // The alias gives its type as a role element and the end above as an attribute; both lead
         // to the same stored text.
         EXPECT_STREQ(getType_ref(findById("a")), "anid=t");
       }},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<FerrandObject*> items = read(c.content);
    // These two end the whole test when they fail, since a check cannot run without its object.
    ASSERT_EQ(items.size(), 1u);
    ASSERT_NE(items[0], nullptr);
    c.check(items[0]);
  }
}

// An empty contents element must leave an empty collection and must not disturb the elements after
// it. The three tags that follow cover the colon, dot and bare spellings, and each must become an
// item of its own.
TEST_F(ReaderTest, AnEmptyContentsRoleIsNoRole) {
  const std::vector<FerrandObject*> items =
      read("<Model:Package xmi.id='p'><Model:Namespace.contents/></Model:Package><Model:Tag/><Model.Tag/><Tag/>");
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(Count_Object(getContents(items[0])), 0);
  EXPECT_STREQ(getClassType(items[1]), "Tag");
  EXPECT_STREQ(getClassType(items[2]), "Tag");
  EXPECT_STREQ(getClassType(items[3]), "Tag") << "the bare name creates a Tag too";
}

}  // namespace
