// The factory: each of the 23 classes under its three names, with the class name and class
// chain it must have; nothing for names next to them; destroying only what nobody owns.
#include "support/ferrand_support.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace ferrand_test;

// The expected answers for one class. Ancestors from several bases are listed flat, as with
// Operation, which is both a Feature and a Namespace.
struct ClassCase {
  const char* name;
  std::vector<const char*> ancestors;  // every class isA answers true for, the class itself first
};

const std::vector<ClassCase>& classes() {
  static const std::vector<ClassCase> all = {
      {"ModelElement", {"ModelElement"}},
      {"Namespace", {"Namespace", "ModelElement"}},
      {"GeneralizableElement", {"GeneralizableElement", "Namespace", "ModelElement"}},
      {"Classifier", {"Classifier", "GeneralizableElement", "Namespace", "ModelElement"}},
      {"Class", {"Class", "Classifier", "GeneralizableElement", "Namespace", "ModelElement"}},
      {"DataType", {"DataType", "Classifier", "GeneralizableElement", "Namespace", "ModelElement"}},
      {"Association", {"Association", "Classifier", "GeneralizableElement", "Namespace", "ModelElement"}},
      {"Package", {"Package", "GeneralizableElement", "Namespace", "ModelElement"}},
      {"Import", {"Import", "ModelElement"}},
      {"TypedElement", {"TypedElement", "ModelElement"}},
      {"AssociationEnd", {"AssociationEnd", "TypedElement", "ModelElement"}},
      {"Feature", {"Feature", "ModelElement"}},
      {"StructuralFeature", {"StructuralFeature", "Feature", "TypedElement", "ModelElement"}},
      {"Attribute", {"Attribute", "StructuralFeature", "Feature", "TypedElement", "ModelElement"}},
      {"Reference", {"Reference", "StructuralFeature", "Feature", "TypedElement", "ModelElement"}},
      {"BehavioralFeature", {"BehavioralFeature", "Feature", "Namespace", "ModelElement"}},
      {"Operation", {"Operation", "BehavioralFeature", "Feature", "Namespace", "ModelElement"}},
      {"Exception", {"Exception", "BehavioralFeature", "Feature", "Namespace", "ModelElement"}},
      {"Parameter", {"Parameter", "TypedElement", "ModelElement"}},
      {"Constant", {"Constant", "TypedElement", "ModelElement"}},
      {"TypeAlias", {"TypeAlias", "TypedElement", "ModelElement"}},
      {"Constraint", {"Constraint", "ModelElement"}},
      {"Tag", {"Tag", "ModelElement"}},
  };
  return all;
}

// Taken from the table, so a class added there is at once checked as a possible ancestor of all
// the others.
const std::vector<std::string>& allClassNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const ClassCase& c : classes()) all.emplace_back(c.name);
    return all;
  }();
  return names;
}

using FactoryTest = FerrandTest;

// 23 classes under 3 names give 69 objects, and each is asked about all 23 class names. This
// checks the false answers of isA as well as the true ones.
TEST_F(FactoryTest, EveryClassUnderEachOfItsThreeNamesWithItsClassChain) {
  ASSERT_EQ(classes().size(), 23u);
  int created = 0;
  for (const ClassCase& c : classes()) {
    for (const std::string& name : {std::string(c.name), "Model." + std::string(c.name), "Model:" + std::string(c.name)}) {
      SCOPED_TRACE(name);
      const Owned object(MOFCreate(name.c_str()));
      ASSERT_NE(object, nullptr);
      ++created;
      EXPECT_STREQ(getClassType(object.get()), c.name);
      for (const std::string& other : allClassNames()) {
        // other is a std::string, so this compares the text and not the pointers.
        const bool ancestor = std::find_if(c.ancestors.begin(), c.ancestors.end(), [&](const char* a) {
                                return other == a;
                              }) != c.ancestors.end();
        EXPECT_EQ(isA(object.get(), other.c_str()), ancestor ? 1 : 0) << other;
      }
      // A new object has no id and no name at all: null, which callers must tell apart from an
      // empty string.
      EXPECT_EQ(getXid(object.get()), nullptr);
      EXPECT_EQ(getName(object.get()), nullptr);
    }
  }
  EXPECT_EQ(created, 69);
}

TEST_F(FactoryTest, NamesNextToAcceptedOnesGiveNothing) {
  // Each name is one step from an accepted one. The prefix is exactly "Model:" or "Model." and is
  // taken off only once, so "Model.Model.Class" fails, and a prefix alone names nothing. Case and
  // surrounding spaces count too.
  for (const char* name : {"constant", "UML:Class", "Model:", "Model.", "", "Model:constant", "Model::Class",
                           "Model.Model.Class", "model:Class", " Class", "Class ", "RefBaseObj", "Foundation.Core.Class",
                           "ModelElements", "Mode:Class", "@Class", "Model-Class"}) {
    EXPECT_EQ(MOFCreate(name), nullptr) << '"' << name << '"';
  }
  EXPECT_EQ(MOFCreate(nullptr), nullptr);
}

TEST_F(FactoryTest, DestroyingAPackageDestroysWhatItHolds) {
  FerrandRefTable* table = CreateRefTable("Model1", scratch_.path("").c_str());
  FerrandObject* package = MOFCreate("Package");
  setXid(package, "p1");
  // The test gives the table to the package alone, yet c1 and a1 are both found by id later.
  setRefTable(package, table);
  FerrandObject* type = add(getContents(package), "Class", "c1");
  add(getContents(type), "Attribute", "a1");
  // Shows that a1 can be found while the package lives; otherwise the null at the end would prove
  // nothing. Item_Object_inx counts from 1.
  ASSERT_EQ(findById("a1"), Item_Object_inx(getContents(type), 1));

  // A refused call must change nothing, so the next check finds the class still registered under
  // its id.
  EXPECT_EQ(MOFDestroy(type), 0) << "owned by the package";
  EXPECT_EQ(findById("c1"), type);
  // Destruction goes down through the class to its attribute. Both package and type dangle from
  // here on, so the checks below ask by id and do not touch the pointers.
  EXPECT_EQ(MOFDestroy(package), 1);
  EXPECT_EQ(findById("p1"), nullptr);
  EXPECT_EQ(findById("c1"), nullptr);
  EXPECT_EQ(findById("a1"), nullptr);
  EXPECT_EQ(MOFDestroy(nullptr), 0);
}

TEST_F(FactoryTest, TheDependencyKindsHoldTheirTexts) {
  using ferrand::ModelElement;
  // Each pair holds the library's constant first and the expected text second. Some texts contain
  // a space, such as "constrained elements", so they cannot be derived from the constant names.
  const std::vector<std::pair<const char*, const char*>> kinds = {
      {ModelElement::ContainerDep, "container"},
      {ModelElement::ContentsDep, "contents"},
      {ModelElement::SignatureDep, "signature"},
      {ModelElement::ConstraintDep, "constraint"},
      {ModelElement::ConstrainedElementsDep, "constrained elements"},
      {ModelElement::SpecializationDep, "specialization"},
      {ModelElement::ImportDep, "import"},
      {ModelElement::TypeDefinitionDep, "type definition"},
      {ModelElement::ReferencedEndsDep, "referenced ends"},
      {ModelElement::TaggedElementsDep, "tagged elements"},
      {ModelElement::IndirectDep, "indirect"},
      {ModelElement::AllDep, "all"},
  };
  // EXPECT_STREQ compares characters; comparing the pointers could fail even for equal texts.
  for (const auto& [constant, text] : kinds) EXPECT_STREQ(constant, text);
}

}  // namespace
