// One model that uses every metaclass: it survives a round trip in both naming styles, and a
// document of either style reads back into the model that the other style writes.
#include "support/model_builder.hpp"

#include "../support/shared_data.hpp"

#include <algorithm>
#include <filesystem>
#include <map>

namespace kestrom_test {
namespace {

// The Foundation Core classes that the package samples do not use.
KestromObject* buildCoreExtras() {
  KestromObject* package = make("Package", "fc", "Core");
  KestromObjectColl* owned = getOwnedElement(package);
  add(owned, "Element", "fc.element");
  add(owned, "ModelElement", "fc.any", "anything");
  add(owned, "Namespace", "fc.space", "space");
  add(owned, "Classifier", "fc.kind", "kind");
  add(owned, "Relationship", "fc.related", "related");
  // References are given as ids, so they may name objects that are added later: fc.circle does not
  // exist yet at this point. A misspelt id is therefore not caught by the compiler.
  addRefs(getSubject(add(owned, "PresentationElement", "fc.shown")), {"fc.circle"});
  add(owned, "DataType", "fc.real", "Real");

  KestromObject* shape = add(owned, "GeneralizableElement", "fc.shape", "Shape");
  // The same generalization is named from both sides. The shape lists fc.g as a specialization and
  // the circle lists it as a generalization, while fc.g itself names the circle as child and the
  // shape as parent. Keep the four ids in step when changing one.
  addRefs(getSpecialization(shape), {"fc.g"});
  add(owned, "Interface", "fc.drawable", "Drawable");
  KestromObject* circle = add(owned, "Class", "fc.circle", "Circle");
  addRefs(getGeneralization(circle), {"fc.g"});
  KestromObject* generalization = add(owned, "Generalization", "fc.g", nullptr);
  setDiscriminator(generalization, "form");
  setChild_ref(generalization, "fc.circle");
  setParent_ref(generalization, "fc.shape");
  setPowertype_ref(generalization, "fc.kind");
  add(getFeature(circle), "Feature", "fc.circle.f", "feature");
  KestromObject* radius = add(getFeature(circle), "StructuralFeature", "fc.circle.r", "radius");
  multiplicity(getMultiplicity_StructuralFeature(radius), "fc.circle.r.m", {{1, 1}});
  setType_ref(radius, "fc.real");
  add(getFeature(circle), "BehavioralFeature", "fc.circle.b", "draw");
  KestromObject* parameter = add(getTemplateParameter(circle), "TemplateParameter", "fc.circle.t");
  setDefaultElement_ref(parameter, "fc.real");
  setModelElement_ref(parameter, "fc.circle");
  setModelElement2_ref(parameter, "fc.real");

  // The class name serves as the name and as the id's suffix, so Usage becomes fc.Usage. All four
  // kinds get the same client and supplier.
  for (const char* className : {"Dependency", "Usage", "Permission", "Binding"}) {
    const std::string id = std::string("fc.") + className;
    KestromObject* dependency = add(owned, className, id.c_str(), className);
    addRefs(getClient(dependency), {"fc.circle"});
    addRefs(getSupplier(dependency), {"fc.drawable"});
    addRefs(getArgument(dependency), {"fc.real"});  // a binding's only
  }
  KestromObject* flow = add(owned, "Flow", "fc.flow", "moves");
  addRefs(getSource(flow), {"fc.circle"});
  addRefs(getTarget(flow), {"fc.shape"});
  addRefs(getAnnotatedElement(add(owned, "Comment", "fc.note", "round")), {"fc.circle"});

  KestromObject* component = add(owned, "Component", "fc.lib", "geometry.so");
  // Deployment is recorded in both directions: the component names fc.host here, and the node
  // names fc.lib as its resident below. The residence element in between ties the circle to the
  // component.
  addRefs(getDeploymentLocation(component), {"fc.host"});
  KestromObject* residence = add(getResidentElement(component), "ElementResidence", "fc.lib.r");
  setVisibility_ElementResidence(residence, 2);
  setResident_ElementResidence_ref(residence, "fc.circle");
  setImplementationLocation_ref(residence, "fc.lib");
  addRefs(getResident(add(owned, "Node", "fc.host", "host")), {"fc.lib"});

  // An association class is both things at once, so it gets a class property as well as two
  // association ends. Each end derives the id of its multiplicity from its own: fc.placed.e1 gives
  // fc.placed.e1.m.
  KestromObject* placement = add(owned, "AssociationClass", "fc.placed", "Placement");
  setIsActive(placement, 1);
  for (const char* end : {"fc.placed.e1", "fc.placed.e2"}) {
    KestromObject* made = add(getConnection(placement), "AssociationEnd", end, nullptr);
    multiplicity(getMultiplicity_AssociationEnd(made), (std::string(end) + ".m").c_str(), {{0, -1}});
    setType_AssociationEnd_ref(made, "fc.circle");
  }
  return package;
}

KestromObject* buildFullModel() {
  KestromObject* model = make("Model", "full", "Everything");
  // Each builder returns a package without an owner, which the model then takes over, so
  // destroying the model releases the whole tree. Wrapping the functions in Builder gives the list
  // a single element type, and its order is the order in which the packages are added.
  for (const Builder& build : {Builder(buildCoreExtras), Builder(buildManagementModel), Builder(buildBehaviorModel),
                               Builder(buildUseCaseModel), Builder(buildCollaborationModel),
                               Builder(buildStateMachineModel), Builder(buildActivityModel)}) {
    add(getOwnedElement(model), build());
  }
  return model;
}

std::vector<std::string> allClassNames() {
  std::vector<std::string> names;
  for (const MetaClass& metaclass : metaclasses()) names.push_back(metaclass.name);
  // Sorted because the result is compared element by element with the classes found in a document,
  // so both lists must be in the same order.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(KestromTest, TheFactoryMakesEveryClassByEachOfItsNames) {
  // Checked first, since an empty or shortened table would let the loop below pass without trying
  // the missing classes.
  ASSERT_EQ(metaclasses().size(), 112u);
  for (const MetaClass& metaclass : metaclasses()) {
    for (const std::string& name :
         {metaclass.name, "UML:" + metaclass.name, metaclass.package + "." + metaclass.name}) {
      KestromObject* made = UMLCreate(name.c_str());
      ASSERT_NE(made, nullptr) << name;
      EXPECT_EQ(getClassType(made), metaclass.name);
      EXPECT_EQ(isA(made, metaclass.name.c_str()), 1);
      EXPECT_EQ(UMLDestroy(made), 1);
    }
  }
}

class FullModel : public StyleTest {};

TEST_P(FullModel, UsesEveryClassAndWritesReadsAndWritesTheSameBytes) {
  const std::string document = expectStableRoundTrip(buildFullModel, GetParam());
  // A class added to the metaclass table makes this fail until one of the builders puts an object
  // of it into the model.
  EXPECT_EQ(classesWritten(document), allClassNames());
}

// Style 1 writes names with the UML: prefix, style 0 writes them with their package path.
INSTANTIATE_TEST_SUITE_P(Styles, FullModel, ::testing::Values(1, 0));

// Each line inside a reference's role element that is no element of the declared target class
// (in the target's own package), whatever the class of the object referred to.
std::vector<std::string> misnamedTargets(const std::string& document, std::int32_t style, std::size_t& checked) {
  // A feature gives its target as a bare class name, and that class may live in another package
  // than the feature's owner. This map supplies the path for the qualified style; at() throws if a
  // target is not in the metaclass table.
  std::map<std::string, std::string> packages;
  for (const MetaClass& metaclass : metaclasses()) packages[metaclass.name] = metaclass.package;
  std::vector<std::string> wrong;
  for (const MetaClass& metaclass : metaclasses()) {
    for (const MetaFeature& feature : metaclass.features) {
      // Features without a target class or marked read-only are passed over.
      if (feature.type.empty() || feature.readOnly) continue;
      const std::string role = (style > 0 ? "UML:" : metaclass.package + ".") + metaclass.name + "." + feature.role;
      // For a target Classifier the text is UML:Classifier in style 1 and
      // Foundation.Core.Classifier in style 0, after the opening bracket. The blank at the end
      // matters: without it, a target Class would also accept an element named Classifier.
      const std::string target = "<" + (style > 0 ? "UML:" : packages.at(feature.type) + ".") + feature.type + " ";
      const std::string open = "<" + role + ">\n";
      for (std::size_t at = document.find(open); at != std::string::npos; at = document.find(open, at + 1)) {
        const std::size_t close = document.find("</" + role + ">", at);
        // Walks the lines between the opening and the closing tag. An indented closing tag starts
        // its line with blanks, before the position in close, so that line is visited as well; the
        // test for a leading slash below lets it through. It still counts in checked, which is a
        // number of lines, not of references.
        for (std::size_t line = at + open.size(); line < close;) {
          const std::size_t end = document.find('\n', line);
          const std::string text = document.substr(line, end - line);
          const std::size_t first = text.find_first_not_of(' ');
          // A blank line has no first character, and substr would throw for npos. The text is kept
          // as it is and ends up among the wrong ones.
          const std::string element = first == std::string::npos ? text : text.substr(first);
          if (element.rfind("</", 0) != 0 && element.rfind(target, 0) != 0) wrong.push_back(role + ": " + element);
          ++checked;
          line = end + 1;
        }
      }
    }
  }
  return wrong;
}

class ReferenceTargets : public StyleTest {};

TEST_P(ReferenceTargets, NameTheDeclaredClassInItsOwnPackage) {
  std::size_t checked = 0;
  EXPECT_EQ(misnamedTargets(roundTrip(buildFullModel, GetParam()).written, GetParam(), checked),
            std::vector<std::string>{});
  // With no role elements found, the list of wrong targets would be empty too. The lower bound
  // proves that there was something to compare.
  EXPECT_GT(checked, 300u);
}

INSTANTIATE_TEST_SUITE_P(Styles, ReferenceTargets, ::testing::Values(1, 0));

TEST_F(KestromTest, ANegativeStyleWritesWhatStyleZeroWritesForEveryClass) {
  const ScratchDir dir;
  KestromObject* model = buildFullModel();
  setRefTable(model, CreateRefTable(nullptr, ""));
  const std::string qualified = writeDocument(dir.path("zero.xmi"), model, 0);
  // Makes sure that the text used for comparison really is in the qualified form before the
  // negative styles are measured against it.
  EXPECT_EQ(qualified.find("UML:"), std::string::npos);
  for (const std::int32_t style : {-1, -1000}) {
    EXPECT_EQ(firstDifference(qualified, writeDocument(dir.path("negative.xmi"), model, style)), "") << style;
  }
  UMLDestroy(model);
}

// What one style wrote reads back into the model that the other style writes.
TEST_F(KestromTest, EitherStyleReadsBackIntoTheOther) {
  const std::string shortForm = roundTrip(buildFullModel, 1).written;
  const std::string qualified = roundTrip(buildFullModel, 0).written;
  const ScratchDir dir;
  // The entries refer to the two strings above without copying them. The first reads the short
  // form and must write exactly what the qualified round trip wrote; the second goes the other
  // way.
  const struct {
    const std::string& from;
    const std::string& expected;
    std::int32_t style;
  } crossings[] = {{shortForm, qualified, 0}, {qualified, shortForm, 1}};
  for (const auto& crossing : crossings) {
    KestromRefTable* table = CreateRefTable(nullptr, "");
    const std::string path = dir.path("model.xmi");
    writeFile(path, crossing.from);
    KestromObject* model = readFirst(path, table);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(firstDifference(crossing.expected, writeDocument(dir.path("other.xmi"), model, crossing.style)), "")
        << "written in style " << crossing.style;
    UMLDestroy(model);
    // Both documents contain the same ids, so each crossing starts with a new table and clears it
    // away before the next one.
    popAllTables();
  }
}

// ---- documents of other tools ----------------------------------------------------------------

// The ids the reader made up for objects read without one.
std::string withoutGeneratedIds(std::string document) {
  static const std::string marker = " xmi.id = 'X..";
  for (std::size_t at = document.find(marker); at != std::string::npos; at = document.find(marker, at)) {
    // Removes the whole attribute, from the blank before it to the closing quote. With X..7 as the
    // id, the marker covers 14 characters, the quote is found at offset 15 and 16 characters go.
    // The next search starts at the same position because the rest has moved up.
    document.erase(at, document.find('\'', at + marker.size()) + 1 - at);
  }
  return document;
}

class OtherToolsModel : public KestromTest, public ::testing::WithParamInterface<const char*> {};

// Every object of these packages that another tool wrote comes back, and what this library
// writes of it reads back to the same bytes, but for the ids that objects written without one
// get when they are read.
TEST_P(OtherToolsModel, KeepsEveryObjectOfThesePackages) {
  XMI_SKIP_WITHOUT(xmi_test::Corpus());
  const std::string path = (xmi_test::Corpus().path / GetParam()).string();
  const std::string source = readFile(path);
  ASSERT_FALSE(source.empty());
  const ScratchDir dir;
  std::vector<std::string> documents;
  // The first pass reads the foreign file and writes 1.xmi, the second reads that and writes
  // 2.xmi, the third reads 2.xmi and writes 3.xmi. Each pass has its own table, so later passes
  // depend only on what was written to disk.
  for (int generation = 0; generation < 3; ++generation) {
    KestromObject* model =
        readFirst(generation == 0 ? path : dir.path(std::to_string(generation) + ".xmi"), CreateRefTable(nullptr, ""));
    ASSERT_NE(model, nullptr);
    documents.push_back(writeDocument(dir.path(std::to_string(generation + 1) + ".xmi"), model, 0));
    UMLDestroy(model);
    popAllTables();
  }
  for (const MetaClass& metaclass : metaclasses()) {
    if (metaclass.package == "Foundation.Core") continue;
    const std::string element = "<" + metaclass.package + "." + metaclass.name + " xmi.id";
    // The source is searched with double quotes and no blanks around the equals sign, the
    // library's output with blanks and single quotes. Including the equals sign keeps xmi.idref
    // references out of the count, and the blank after the class name keeps State from matching
    // StateMachine.
    const std::size_t read = occurrences(source, element + "=\"");
    // Held values are written whether the document had them or not.
    if (metaclass.package == "Foundation.Data_Types") {
      EXPECT_GE(occurrences(documents[0], element), read) << metaclass.name;
    } else {
      EXPECT_EQ(occurrences(documents[0], element + " = '"), read) << metaclass.name;
    }
  }
  // Ids made up while reading can first appear in the second document, so they are removed for
  // this comparison. After that they are in the file and must be kept, which is why the second and
  // third documents are compared unchanged.
  EXPECT_EQ(firstDifference(withoutGeneratedIds(documents[0]), withoutGeneratedIds(documents[1])), "");
  EXPECT_EQ(firstDifference(documents[1], documents[2]), "");
}

INSTANTIATE_TEST_SUITE_P(Corpus, OtherToolsModel,
                         ::testing::Values("argouml-nsuml-alittlebitofeverything.xmi", "argouml-nsuml-diagrams.xmi",
                                           "argouml-nsuml-guitest-propertypanels.xmi",
                                           "argouml-nsuml-requirements-tutorial.xmi"));

}  // namespace
}  // namespace kestrom_test
