// Following links between documents: proxies replaced on first read by the objects their
// documents hold, relative paths in both separator forms, links that fail, and cycles.
#include "support/import_support.hpp"

#include <sys/stat.h>

#include <string>

using namespace kestrom_test;

namespace {

// The trailing slash lets fixture names be appended as they are, and linksData itself is joined
// into the paths the SimpleXLink tests expect.
const std::string linksData = std::string(KESTROM_TEST_DATA_DIR) + "/links/";

// Searching resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class LinksTest : public KestromTest {
 protected:
  // The first content item of a fixture, read into a table of its own.
  Owned importFixture(const std::string& name, bool withTable = true) {
    // The reader is local to this call, so a proxy in the returned object is followed after the
    // import that made it has ended.
    Reader reader = openImport(linksData + name);
    // Parse success is reported as -1. EXPECT is needed here because a gtest ASSERT can't be used
    // in a function that returns a value.
    EXPECT_EQ(importParseOK(reader.get()), -1) << name;
    return Owned(importContentItem(reader.get(), 0, withTable ? CreateRefTable("X", "") : nullptr));
  }

  ScratchDir scratch;
};

}  // namespace

TEST_F(LinksTest, ProxyIsReplacedOnItemByAnObjectOfTheTargetsClass) {
  Owned master = importFixture("two/master/Model1.xml");
  ASSERT_NE(master, nullptr);
  KestromObjectColl* owned = getOwnedElement(master.get());
  ASSERT_EQ(Count_Object(owned), 3);
  // Positions start at 1. The presence, URL and transparent reads must come before the first
  // Item_Object_inx on this position, since that call replaces the proxy and they would then
  // describe the target.
  EXPECT_EQ(IsPresent_Object_inx(owned, 1), 0);
  EXPECT_STREQ(Item_URL_inx(owned, 1), "../types/Types.xml");
  EXPECT_STREQ(getUuid(ItemTransparent_Object_inx(owned, 1)), "U7");

  // This read follows the link. The proxy element was a Class, as
  // ProxyHeldByTheCallerOutlivesItsResolution shows, and the object that takes its place is a
  // DataType, so the class comes from the target and not from the link.
  KestromObject* seven = Item_Object_inx(owned, 1);
  ASSERT_NE(seven, nullptr);
  EXPECT_STREQ(getClassType(seven), "DataType");
  EXPECT_STREQ(getName(seven), "Seven");
  EXPECT_STREQ(getXid(seven), "t7");
  EXPECT_EQ(Count_Object(owned), 3);
  EXPECT_EQ(IsPresent_Object_inx(owned, 1), 1);
  EXPECT_EQ(ItemTransparent_Object_inx(owned, 1), seven);
  EXPECT_EQ(Item_Object_inx(owned, 1), seven);
  // The target is indexed under its own document's table, named Types after Types.xml, and
  // findById still reaches it from there.
  EXPECT_STREQ(object(seven)->getRefTable()->getName(), "Types");
  EXPECT_EQ(findById("t7"), seven);

  // The same folder reached with backslashes and a bare-id xpointer.
  KestromObject* eight = Item_Object_inx(owned, 2);
  ASSERT_NE(eight, nullptr);
  EXPECT_STREQ(getClassType(eight), "Interface");
  EXPECT_STREQ(getName(eight), "Eight");
}

TEST_F(LinksTest, MissingDocumentGivesTheProxyWrittenBackAsItsLink) {
  for (const bool withTable : {true, false}) {
    SCOPED_TRACE(withTable ? "with a table" : "without a table");
    Owned master = importFixture("two/master/Model1.xml", withTable);
    KestromObjectColl* owned = getOwnedElement(master.get());
    KestromObject* proxy = ItemTransparent_Object_inx(owned, 3);
    // A link that can't be followed leaves its proxy in place, but the position now counts as
    // present and has no URL. The second read therefore gives the same proxy again.
    EXPECT_EQ(Item_Object_inx(owned, 3), proxy);
    EXPECT_EQ(IsPresent_Object_inx(owned, 3), 1);
    EXPECT_EQ(Item_URL_inx(owned, 3), nullptr);
    EXPECT_EQ(Item_Object_inx(owned, 3), proxy);
    EXPECT_EQ(Count_Object(owned), 3);

    // The resolved objects are written in full, or, kept in their own document's table, as links to it.
    for (const std::int32_t style : {0, 1}) {
      // No link but the third was read before this, so the first export also resolves positions 1
      // and 2 and the second one works on the resolved members.
      const std::string text = exportText(scratch.path("out.xml"), {master.get()}, style);
      EXPECT_NE(text.find("xml:link = 'simple' href = 'nowhere/Missing.xml|x1'/>"), std::string::npos) << text;
      EXPECT_NE(text.find(withTable ? "href = '../types/Types.xml|.//[@xmi.uuid=U7]'/>" : "Seven"), std::string::npos)
          << text;
    }
  }
}

// Resolving a link keeps the proxy a caller took from the collection: it lives, still a member's,
// as long as its position does.
TEST_F(LinksTest, ProxyHeldByTheCallerOutlivesItsResolution) {
  Owned master = importFixture("two/master/Model1.xml");
  KestromObjectColl* owned = getOwnedElement(master.get());
  KestromObject* proxy = ItemTransparent_Object_inx(owned, 1);
  ASSERT_NE(proxy, nullptr);
  // Position 1 is resolved by the export here, not by Item_Object_inx, so the transparent read
  // that follows already gives the target.
  EXPECT_NE(exportText(scratch.path("out.xml"), {master.get()}, 1).find("href = '../types/Types.xml|.//[@xmi.uuid=U7]'"),
            std::string::npos);
  KestromObject* seven = ItemTransparent_Object_inx(owned, 1);
  EXPECT_NE(seven, proxy);
  EXPECT_STREQ(getName(seven), "Seven");
  EXPECT_STREQ(getUuid(proxy), "U7");
  // The replaced proxy keeps the class of the link element, while the object now in its position
  // is a DataType.
  EXPECT_STREQ(getClassType(proxy), "Class");
  EXPECT_EQ(object(proxy)->getXLink().getState(), kestrom::linkResolved);
  UMLDestroy(proxy);  // refused: the collection owns it
  EXPECT_STREQ(getUuid(proxy), "U7");
  // Deleting the position ends the promise that the proxy lives, so it isn't touched afterwards.
  // The count goes from 3 to 2 because resolving put the target in the proxy's position instead of
  // adding a member.
  Delete_Object_inx(owned, 1);
  EXPECT_EQ(Count_Object(owned), 2);
}

// Every link into one document is followed in one reading of it while tables live; a file
// changed since is read again, and so is every file once the last table is gone.
TEST_F(LinksTest, LinkedDocumentIsReadOncePerChange) {
  // Both elements carry the same name, so the name seen through either link tells which version of
  // the file was read.
  const auto types = [](const char* name) {
    return xmiDocument(std::string("<UML:DataType xmi.id='t1' name='") + name + "'/><UML:DataType xmi.id='t2' name='" +
                       name + "'/>");
  };
  const std::string typesPath = scratch.path("Types.xml");
  writeFile(typesPath, types("Old"));
  writeFile(scratch.path("M.xml"), xmiDocument("<UML:Package xmi.id='m'><UML:Namespace.ownedElement>"
                                               "<UML:DataType xml:link='simple' href='Types.xml|t1'/>"
                                               "<UML:DataType xml:link='simple' href='Types.xml|t2'/>"
                                               "<UML:DataType xml:link='simple' href='Types.xml|t1'/>"
                                               "</UML:Namespace.ownedElement></UML:Package>"));
  const auto nameAt = [&](KestromObject* master, std::int32_t position) {
    KestromObject* resolved = Item_Object_inx(getOwnedElement(master), position);
    // The placeholder makes a failed link show up as a text mismatch, where building a string from
    // a null name would be undefined.
    return std::string(resolved ? getName(resolved) : "<none>");
  };
  const auto importMaster = [&] {
    Reader reader = openImport(scratch.path("M.xml"));
    return Owned(importContentItem(reader.get(), 0, CreateRefTable("M", "")));
  };
  Owned master = importMaster();
  EXPECT_EQ(nameAt(master.get(), 1), "Old");
  // The same bytes count and time: taken for the document already read.
  const auto written = std::filesystem::last_write_time(typesPath);
  // "New" is as long as "Old", so the size stays the same, and the next line puts the old time
  // back. Position 2 has not been followed yet, so "Old" there shows the earlier reading being
  // used.
  writeFile(typesPath, types("New"));
  std::filesystem::last_write_time(typesPath, written);
  EXPECT_EQ(nameAt(master.get(), 2), "Old");
  // Two more letters in each of two names make the file four bytes longer, so the change shows
  // even if the clock gives the same time.
  writeFile(typesPath, types("Newer"));
  EXPECT_EQ(nameAt(master.get(), 3), "Newer");

  // "Other" has the five letters of "Newer" and the time is restored, so size and time match once
  // more. Only the loss of the tables can then explain that the file is read again.
  const auto rewritten = std::filesystem::last_write_time(typesPath);
  writeFile(typesPath, types("Other"));
  std::filesystem::last_write_time(typesPath, rewritten);
  master.reset();
  popAllTables();
  master = importMaster();
  EXPECT_EQ(nameAt(master.get(), 1), "Other");
}

TEST_F(LinksTest, ThreeDocumentsAcrossFolders) {
  Owned first = importFixture("three/a/A.xml");
  KestromObject* second = Item_Object_inx(getOwnedElement(first.get()), 1);
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(getName(second), "Second");
  // The second hop starts from the object the first one gave, so this follows a link held by a
  // document that was itself reached through a link.
  KestromObject* third = Item_Object_inx(getOwnedElement(second), 1);
  ASSERT_NE(third, nullptr);
  EXPECT_STREQ(getClassType(third), "Class");
  EXPECT_STREQ(getName(third), "Target");
  EXPECT_STREQ(getXid(third), "c2");
}

TEST_F(LinksTest, CycleOfDocumentsIsWrittenOnceAndEnds) {
  for (const bool withTable : {true, false}) {
    SCOPED_TRACE(withTable ? "with a table" : "without a table");
    Owned alpha = importFixture("cycle/A.xml", withTable);
    const std::string text = exportText(scratch.path("cycle.xml"), {alpha.get()}, 1);
    EXPECT_EQ(occurrences(text, "name = 'Alpha'"), 1u) << text;
    if (withTable) {
      // With tables, Beta is kept in the table of B.xml and is written as a link to it, so the
      // export does not go round the cycle.
      EXPECT_NE(text.find("xml:link = 'simple' href = 'B.xml|b1'/>"), std::string::npos) << text;
    } else {
      // Without tables Beta is written in full inside Alpha, and its link back to Alpha is the one
      // that closes the cycle.
      EXPECT_EQ(occurrences(text, "name = 'Beta'"), 1u) << text;
      // The link that closes the cycle was given up; from now on it is written as the link it was.
      const std::string again = exportText(scratch.path("cycle.xml"), {alpha.get()}, 1);
      EXPECT_EQ(occurrences(again, "name = 'Beta'"), 1u) << again;
      EXPECT_NE(again.find("xml:link = 'simple' href = 'A.xml|a1'/>"), std::string::npos) << again;
    }
  }
}

TEST_F(LinksTest, CycleOfElementsWithoutIdentityEndsAtTheNestingLimit) {
  // Neither package has an id or uuid and the links select by name, so there is nothing to
  // recognise a package by when the cycle comes round to it again.
  writeFile(scratch.path("A.xml"), xmiDocument("<UML:Package name='Alpha'><UML:Namespace.ownedElement>"
                                               "<UML:Package xml:link='simple' href='B.xml|.//[@name=Beta]'/>"
                                               "</UML:Namespace.ownedElement></UML:Package>"));
  writeFile(scratch.path("B.xml"), xmiDocument("<UML:Package name='Beta'><UML:Namespace.ownedElement>"
                                               "<UML:Package xml:link='simple' href='A.xml|.//[@name=Alpha]'/>"
                                               "</UML:Namespace.ownedElement></UML:Package>"));
  Reader reader = openImport(scratch.path("A.xml"));
  Owned alpha(importContentItem(reader.get(), 0, nullptr));
  const std::string text = exportText(scratch.path("out.xml"), {alpha.get()}, 1);
  // How many rounds fit isn't pinned down, only that Beta appears at least once and no more often
  // than the nesting limit. The limit is converted to the type occurrences returns.
  EXPECT_GE(occurrences(text, "name = 'Beta'"), 1u);
  EXPECT_LE(occurrences(text, "name = 'Beta'"), std::size_t{kestrom::XmiImportReader::maxNesting});
  // Each package holds a single child, so the export is one chain, and the one link left in it is
  // the innermost, where following stopped.
  EXPECT_EQ(occurrences(exportText(scratch.path("out.xml"), {alpha.get()}, 1), "xml:link = 'simple'"), 1u);
}

TEST_F(LinksTest, TraverseLoadsOnlyPendingLinks) {
  const std::string master = linksData + "two/master/Model1.xml";
  kestrom::SimpleXLink link;
  bool found = true;
  // A url with no bar and xpointer names no element, so the link isn't pending. Setting found to
  // true beforehand shows that traverse writes false itself.
  link.set("../types/Types.xml", master.c_str());
  ASSERT_EQ(link.getState(), kestrom::linkCleared);
  EXPECT_FALSE(link.traverse(found));
  EXPECT_FALSE(found);
  EXPECT_EQ(link.getTraversalPath(), nullptr);

  link.set("../types/Types.xml|t8", master.c_str());
  ASSERT_EQ(link.getState(), kestrom::linkPending);
  const kestrom::HeldElement target = link.traverse(found);
  ASSERT_TRUE(found);
  EXPECT_TRUE(xercesc::XMLString::equals(target.element->getTagName(), u"UML:Interface"));
  EXPECT_EQ(link.getState(), kestrom::linkResolved);
  // The file name is dropped from the master path, then ".." removes "master", which leaves two/
  // followed by types/Types.xml.
  EXPECT_STREQ(link.getTraversalPath(), (linksData + "two/types/Types.xml").c_str());
  // A resolved link isn't followed twice: this call gives nothing and turns found from true to
  // false.
  EXPECT_FALSE(link.traverse(found));
  EXPECT_FALSE(found);
}

TEST_F(LinksTest, EmptyXpointerFindsTheFirstElementWithoutAnId) {
  kestrom::SimpleXLink link;
  // The bar alone makes the difference. With it the link is followed and the empty id matches an
  // element that has none, while the same kind of url without a bar is not followed at all.
  link.set("Types.xml|", (linksData + "two/types/Types.xml").c_str());
  bool found = false;
  const kestrom::HeldElement target = link.traverse(found);
  ASSERT_TRUE(found);
  EXPECT_TRUE(xercesc::XMLString::equals(target.element->getTagName(), u"UML:Namespace.ownedElement"));
}

TEST_F(LinksTest, ParentStepsClimbTheMasterPath) {
  kestrom::SimpleXLink link;
  const std::string types = linksData + "two/types/";
  // From two/master/Model1.xml the file name goes, then one step each for master and two, which
  // leaves the links folder. The rest of the url is appended with its backslashes kept, as the
  // traversal path below shows.
  link.set("..\\..\\two\\types\\Types.xml|t7", (linksData + "two/master/Model1.xml").c_str());
  bool found = false;
  ASSERT_TRUE(link.traverse(found));
  EXPECT_TRUE(found);
  EXPECT_STREQ(link.getTraversalPath(), (linksData + "two\\types\\Types.xml").c_str());

  link.set((types + "Types.xml|t7").c_str(), "/nowhere/at/all.xml");
  EXPECT_TRUE(link.traverse(found)) << "an absolute url names its document itself";
}

TEST_F(LinksTest, LinkToSomethingOtherThanAFileIsGivenUpWithoutReading) {
  // Opening a pipe for reading waits for a writer and none comes here, so a link that was opened
  // without a look at the file type would hang the test.
  ASSERT_EQ(mkfifo(scratch.path("pipe.xml").c_str(), 0600), 0);
  writeFile(scratch.path("M.xml"), xmiDocument("<UML:Package xmi.id='m'><UML:Namespace.ownedElement>"
                                               "<UML:Class xml:link='simple' href='pipe.xml|x'/>"
                                               "</UML:Namespace.ownedElement></UML:Package>"));
  Reader reader = openImport(scratch.path("M.xml"));
  Owned master(importContentItem(reader.get(), 0, nullptr));
  EXPECT_EQ(Item_Object_inx(getOwnedElement(master.get()), 1), ItemTransparent_Object_inx(getOwnedElement(master.get()), 1));
  EXPECT_EQ(IsPresent_Object_inx(getOwnedElement(master.get()), 1), 1);
}

// The links of a document reached through an absolute url are relative to that document's own
// folder, and a name that begins with two dots is no parent step.
TEST_F(LinksTest, LinkedDocumentsAreFoundWhereTheirUrlsPoint) {
  std::filesystem::create_directories(scratch.path("m"));
  std::filesystem::create_directories(scratch.path("far/deeper"));
  // An empty href makes a package without children, which ends the chain of links.
  const auto package = [](const char* id, const char* name, const std::string& href) {
    return xmiDocument(std::string("<UML:Package xmi.id='") + id + "' name='" + name + "'><UML:Namespace.ownedElement>" +
                       (href.empty() ? "" : "<UML:Package xml:link='simple' href='" + href + "'/>") +
                       "</UML:Namespace.ownedElement></UML:Package>");
  };
  // Master and target lie in separate folders, so deeper/B.xml is found only if it is taken
  // relative to far and not to m.
  writeFile(scratch.path("m/M.xml"), package("m1", "Master", scratch.path("far/A.xml") + "|a1"));
  writeFile(scratch.path("far/A.xml"), package("a1", "Absolute", "deeper/B.xml|b1"));
  // Taking the two dots for a parent step would leave far/deeper and miss the file, which lies
  // beside B.xml.
  writeFile(scratch.path("far/deeper/B.xml"), package("b1", "Relative", "..dots.xml|d1"));
  writeFile(scratch.path("far/deeper/..dots.xml"), package("d1", "Dots", ""));
  for (const bool withTable : {true, false}) {
    SCOPED_TRACE(withTable ? "with a table" : "without a table");
    Reader reader = openImport(scratch.path("m/M.xml"));
    Owned master(importContentItem(reader.get(), 0, withTable ? CreateRefTable("M", "") : nullptr));
    // Only master is owned here. Each linked object belongs to the collection it was read from, so
    // master must outlive the walk.
    KestromObject* linked = master.get();
    for (const char* name : {"Absolute", "Relative", "Dots"}) {
      linked = Item_Object_inx(getOwnedElement(linked), 1);
      ASSERT_NE(linked, nullptr) << name;
      EXPECT_STREQ(getName(linked), name);
    }
  }
}
