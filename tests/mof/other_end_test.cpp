// otherEnd: the opposite end through the References of the classes at both ends, also for a
// self-association and for two associations between the same classes.
#include "support/ferrand_support.hpp"

#include <map>
#include <string>
#include <vector>

namespace {

using namespace ferrand_test;

struct End {
  const char* id;    // "" for an end without xmi.id
  const char* type;  // the class at the end
};
struct Association {
  const char* id;
  std::vector<End> ends;
};
struct Reference {
  const char* holder;  // the class whose contents hold it
  const char* end;     // its referencedEnd
};
struct Model {
  std::vector<const char*> classes;
  std::vector<Association> associations;
  std::vector<Reference> references;
};

class OtherEndTest : public FerrandTest {
 protected:
  // The classes and associations in one package; each class's contents begin with an
  // attribute and an operation, which the search must pass over.
  void build(const Model& model) {
    classes_.clear();
    ends_.clear();
    FerrandObject* package = make("Package", "pkg");
    setRefTable(package, CreateRefTable("Model1", scratch_.path("").c_str()));
    FerrandObjectColl* contents = getContents(package);
    for (const char* name : model.classes) {
      FerrandObject* type = add(contents, "Class", name, name);
      add(getContents(type), "Attribute", (std::string(name) + ".attr").c_str());
      add(getContents(type), "Operation", (std::string(name) + ".op").c_str());
      classes_[name] = type;
    }
    for (const Association& association : model.associations) {
      FerrandObject* holder = add(contents, "Association", association.id);
      for (const End& end : association.ends) {
        FerrandObject* made = add(getContents(holder), "AssociationEnd", end.id);
        setType_ref(made, end.type);
        ends_.emplace_back(made);
      }
    }
    int number = 0;
    for (const Reference& reference : model.references) {
      const std::string id = "ref" + std::to_string(++number);
      setReferencedEnd_ref(add(getContents(classes_.at(reference.holder)), "Reference", id.c_str()), reference.end);
    }
  }
  // The id of every end's opposite end, in end order; "-" for none.
  std::vector<std::string> opposites() {
    std::vector<std::string> found;
    for (FerrandObject* end : ends_) {
      FerrandObject* other = otherEnd(end);
      found.emplace_back(other ? getXid(other) : "-");
    }
    return found;
  }

 private:
  std::map<std::string, FerrandObject*> classes_;
  std::vector<FerrandObject*> ends_;
};

TEST_F(OtherEndTest, OppositeEnds) {
  struct Case {
    const char* what;
    Model model;
    std::vector<std::string> expected;  // per end, in the order the associations list them
  };
  const std::vector<Case> cases = {
      {"navigable both ways",
       {{"A", "B"}, {{"S", {{"eA", "A"}, {"eB", "B"}}}}, {{"A", "eB"}, {"B", "eA"}}},
       {"eB", "eA"}},
      {"navigable one way",
       {{"A", "B"}, {{"S", {{"eA", "A"}, {"eB", "B"}}}}, {{"A", "eB"}}},
       {"-", "-"}},
      {"two associations between the same classes",
       {{"A", "B"},
        {{"S1", {{"a1", "A"}, {"b1", "B"}}}, {"S2", {{"a2", "A"}, {"b2", "B"}}}},
        {{"A", "b1"}, {"A", "b2"}, {"B", "a1"}, {"B", "a2"}}},
       {"b1", "a1", "b2", "a2"}},
      {"self-association",
       {{"A"}, {{"S", {{"e1", "A"}, {"e2", "A"}}}}, {{"A", "e1"}, {"A", "e2"}}},
       {"e2", "e1"}},
      {"self-association beside an association to another class",
       {{"A", "B"},
        {{"S", {{"e1", "A"}, {"e2", "A"}}}, {"T", {{"tA", "A"}, {"tB", "B"}}}},
        {{"A", "e1"}, {"A", "tB"}, {"A", "e2"}, {"B", "tA"}}},
       {"e2", "e1", "tB", "tA"}},
      {"an end without id",
       {{"A", "B"}, {{"S", {{"", "A"}, {"eB", "B"}}}}, {{"A", "eB"}, {"B", ""}}},
       {"-", "-"}},
      {"a reference to nothing",
       {{"A", "B"}, {{"S", {{"eA", "A"}, {"eB", "B"}}}}, {{"A", "missing"}, {"A", "eB"}, {"B", "eA"}}},
       {"eB", "eA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    build(c.model);
    EXPECT_EQ(opposites(), c.expected);
  }
}

TEST_F(OtherEndTest, AnEndWhoseTypeIsNoClassifierHasNone) {
  build({{"A", "B"}, {{"S", {{"eA", "A"}, {"eB", "B"}}}}, {{"A", "eB"}, {"B", "eA"}}});
  FerrandObject* end = findById("eA");
  setType_ref(end, "A.attr");
  EXPECT_EQ(otherEnd(end), nullptr);
  setType_ref(end, nullptr);
  EXPECT_EQ(otherEnd(end), nullptr);
  EXPECT_EQ(otherEnd(findById("A")), nullptr);
  EXPECT_EQ(otherEnd(nullptr), nullptr);
}

}  // namespace
