// allSupertypes: depth first, each reference string once, in the library's one result list;
// cycles end, and a chain of 100 000 read from a document neither overflows nor crawls.
#include "support/ferrand_support.hpp"

#include <map>
#include <string>
#include <vector>

namespace {

using namespace ferrand_test;

using Graph = std::vector<std::pair<const char*, std::vector<const char*>>>;

// Turns a list of ids with their supertype ids into live objects, so that each case is plain data.
// The start of a search is then found again by its id.
class SupertypesTest : public FerrandTest {
 protected:
  // Classes with the given supertype ids, all top-level objects of one table.
  void build(const Graph& graph, const char* className = "Class") {
    // One new table takes the whole graph. supertypesOf finds its start through findById, so the
    // elements have to be registered in a table first.
    FerrandRefTable* table = CreateRefTable("Model1", scratch_.path("").c_str());
    for (const auto& [id, supertypes] : graph) {
      FerrandObject* element = make(className, id, id);
      setRefTable(element, table);
      // The reference is added by id alone, so it may name an element made later in the loop or
      // none at all: for {"A", {"missing", "B"}} both are added before B exists.
      for (const char* supertype : supertypes) AddRefTo(getSupertypes(element), supertype);
    }
  }
  std::vector<std::string> supertypesOf(const char* id) { return refs(allSupertypes(findById(id))); }
};

// References added with a bare id come back with the prefix "anid=", so the expected lists are
// written with it.
std::vector<std::string> anids(std::initializer_list<const char*> ids) {
  std::vector<std::string> all;
  for (const char* id : ids) all.push_back(std::string("anid=") + id);
  return all;
}

TEST_F(SupertypesTest, DepthFirstEachOnceWhereFirstReached) {
  struct Case {
    const char* what;
    Graph graph;
    const char* start;
    std::vector<std::string> expected;
  };
  // In "deep first", A lists B, then B's C, then C's D, and only then E, whose D is already
  // listed: B, C, D, E. Breadth first would give B, E, C, D. The start is not marked as seen
  // beforehand, which is why a cycle lists it.
  const std::vector<Case> cases = {
      {"diamond below", {{"A", {"B", "C"}}, {"B", {"D"}}, {"C", {"D", "E"}}, {"D", {}}, {"E", {}}}, "A",
       anids({"B", "D", "C", "E"})},
      {"no supertypes", {{"A", {}}}, "A", {}},
      {"two-cycle lists the start", {{"A", {"B"}}, {"B", {"A"}}}, "A", anids({"B", "A"})},
      {"self-cycle", {{"A", {"A"}}}, "A", anids({"A"})},
      {"a listed twice in one list", {{"A", {"B", "B"}}, {"B", {}}}, "A", anids({"B"})},
      {"unresolved is listed, not followed", {{"A", {"missing", "B"}}, {"B", {"C"}}, {"C", {}}}, "A",
       anids({"missing", "B", "C"})},
      {"deep first", {{"A", {"B", "E"}}, {"B", {"C"}}, {"C", {"D"}}, {"D", {}}, {"E", {"D"}}}, "A",
       anids({"B", "C", "D", "E"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases use the same ids, and the objects of earlier cases live until TearDown. Without
    // their tables gone, findById could answer an earlier "A".
    popAllTables();
    build(c.graph);
    EXPECT_EQ(supertypesOf(c.start), c.expected);
  }
}

TEST_F(SupertypesTest, OneObjectByIdAndByUuidIsListedTwice) {
  build({{"A", {"B"}}, {"B", {}}});
  setUuid(findById("B"), "u-B");
  // Duplicates are judged by the reference string, not by the object it leads to, so this second
  // way of naming B gets its own entry.
  AddRefTo(getSupertypes(findById("A")), "uuid=u-B");
  EXPECT_EQ(supertypesOf("A"), (std::vector<std::string>{"anid=B", "uuid=u-B"}));
}

TEST_F(SupertypesTest, AReferenceToAnObjectOfAnotherClassIsListed) {
  build({{"A", {"attr", "B"}}, {"B", {}}});
  FerrandObject* attribute = make("Attribute", "attr");
  // The attribute lives in a second table and is made after the reference to it was stored. It is
  // listed all the same, and the search goes on with B.
  setRefTable(attribute, CreateRefTable("Model2", scratch_.path("").c_str()));
  EXPECT_EQ(supertypesOf("A"), anids({"attr", "B"}));
}

TEST_F(SupertypesTest, EachCallReplacesTheOneResultList) {
  build({{"A", {"B"}}, {"B", {}}, {"C", {}}});
  FerrandReferenceColl* first = allSupertypes(findById("A"));
  ASSERT_EQ(Count_Reference(first), 1);
  FerrandReferenceColl* second = allSupertypes(findById("C"));
  // The list is shared by all calls, so whoever needs a result after the next call has to copy it
  // first, as refs does.
  EXPECT_EQ(second, first);
  EXPECT_EQ(Count_Reference(second), 0);
}

TEST_F(SupertypesTest, EveryGeneralizableElementAndNothingElse) {
  for (const char* name : {"GeneralizableElement", "Classifier", "Class", "Association", "Package", "DataType"}) {
    FerrandObject* element = make(name);
    // No object has the id "x". An unresolved reference still counts, so one entry is enough to
    // show that the class is supported.
    AddRefTo(getSupertypes(element), "x");
    EXPECT_EQ(Count_Reference(allSupertypes(element)), 1) << name;
  }
  for (const char* name : {"ModelElement", "Namespace", "Attribute", "Tag", "Operation"}) {
    // Null means that the element can have no supertypes by its class, whereas a class that merely
    // has none gets an empty list.
    EXPECT_EQ(allSupertypes(make(name)), nullptr) << name;
  }
  EXPECT_EQ(allSupertypes(nullptr), nullptr);
}

// A chain read from a document is as deep as the document says.
TEST_F(SupertypesTest, AChainOfAHundredThousandFromADocument) {
  constexpr int length = 100'000;
  std::string content;
  for (int i = 0; i < length; ++i) {
    content += "<Model:Class xmi.id='c" + std::to_string(i) + "'";
    // The last element gets no attribute, so c99999 ends the chain.
    if (i + 1 < length) content += " supertypes='c" + std::to_string(i + 1) + "'";
    content += "/>";
  }
  const std::string path = scratch_.path("chain.xml");
  writeFile(path, documentWith(content));
  FerrandRefTable* table = CreateRefTable("chain", scratch_.path("").c_str());
  std::vector<Owned> read;
  // readAll hands over plain pointers that the caller must destroy.
  for (FerrandObject* object : readAll(path, table)) read.emplace_back(object);
  ASSERT_EQ(read.size(), static_cast<std::size_t>(length));

  FerrandReferenceColl* all = allSupertypes(read.front().get());
  // The start itself is not listed, so 100 000 classes give 99 999 entries, c1 at index 1 and
  // c99999 at index 99 999.
  ASSERT_EQ(Count_Reference(all), length - 1);
  EXPECT_STREQ(ItemRef(all, 1), "anid=c1");
  EXPECT_STREQ(ItemRef(all, length - 1), ("anid=c" + std::to_string(length - 1)).c_str());

  // Closing the chain into a cycle lists the start last.
  AddRefTo(getSupertypes(read.back().get()), "c0");
  // The earlier result does not follow changes, so the search has to run again. It now has 100 000
  // entries.
  all = allSupertypes(read.front().get());
  ASSERT_EQ(Count_Reference(all), length);
  EXPECT_STREQ(ItemRef(all, length), "anid=c0");
}

}  // namespace
