// A model with an object of every class and every feature set, references by id, by uuid and
// into another document, written and read back: the second write gives the same bytes.
#include "support/ferrand_support.hpp"

#include <dlfcn.h>

#include <string>

namespace {

using namespace ferrand_test;

// A TypeCode from the library loaded with this one; only the factory is reached by its name.
TylburTypeCode* newTypeCode(const char* name) {
  using Create = TylburTypeCode* (*)(const char*);
  // RTLD_DEFAULT searches the libraries already loaded. If the symbol is missing the result is
  // null, the data type gets no type code, and the last check of the test reports it.
  const auto create = reinterpret_cast<Create>(dlsym(RTLD_DEFAULT, "VESKCreate"));
  return create ? create(name) : nullptr;
}

// Builds two packages with a table each: a small one for types and the model that refers to it.
// The types must be built first and stay alive while the model is written, because references to
// "tc" and "t1" are turned into links through the objects found under those ids.
class RoundTripTest : public FerrandTest {
 protected:
  // The document the types package lives in, a folder beside the model's.
  void buildTypes() {
    FerrandObject* types = make("Package", "t1", "Types");
    setUuid(types, "u-t1");
    // The table's name and folder supply the types/Types.xml part of the links. No such file is
    // written in this test.
    setRefTable(types, CreateRefTable("Types", scratch_.path("types").c_str()));
    FerrandObject* type = MOFCreate("Class");
    setXid(type, "tc");
    // Links into another document carry the uuid of the target, so both objects here need one.
    setUuid(type, "u-tc");
    ASSERT_EQ(Add_Object(getContents(types), type), 1);
  }

  // A composition indexes its members by the ids they have when added.
  static FerrandObject* addWithUuid(FerrandObjectColl* members, const char* className, const char* id, const char* uuid) {
    FerrandObject* object = MOFCreate(className);
    setXid(object, id);
    setUuid(object, uuid);
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(Add_Object(members, object), 1);
    return object;
  }

  // Returns a package that nobody owns yet, so the caller has to destroy it.
  FerrandObject* buildModel() {
    FerrandObject* model = MOFCreate("Model:Package");
    setXid(model, "p1");
    setUuid(model, "u-p1");
    setName(model, "Shop");
    setFQN(model, "Shop");
    // Quotes, an ampersand and angle brackets have to be escaped when written and restored when
    // read.
    setAnnotation(model, "all of it; 'quoted' & <marked>");
    setRefTable(model, CreateRefTable("Model1", scratch_.path("model").c_str()));
    FerrandObjectColl* contents = getContents(model);
    // These objects get only an id, a name and a container, so the round trip also covers features
    // left at their initial values.
    for (const char* name : {"ModelElement", "Namespace", "GeneralizableElement", "Classifier", "DataType", "Feature",
                             "StructuralFeature", "BehavioralFeature", "TypedElement", "Constant", "TypeAlias", "Tag"}) {
      FerrandObject* plain = add(contents, name, (std::string("plain-") + name).c_str(), name);
      setContainer_ref(plain, "p1");
    }
    FerrandObject* constraint = add(contents, "Constraint", "k1", "invariant");
    setLanguage(constraint, "OCL");
    setEvaluationPolicy(constraint, 1);
    // The three forms a reference can take: an id in this document, a uuid, and an object of the
    // types document. "c1" does not exist yet, which is allowed because the reference is kept as
    // text.
    addRefs(getConstrainedElements(constraint), {"c1", "uuid=u-p1", "tc"});
    setString4CORBA_Any(getExpression(constraint), "self.name <> ''");
    FerrandObject* constant = add(contents, "Constant", "k2", "limit");
    setLong4CORBA_Any(getValue(constant), -40);
    setType_ref(constant, "dt");
    FerrandObject* dataType = add(contents, "DataType", "dt", "Count");
    setTC(getTypeCode(dataType), newTypeCode("VeskUlong"));
    FerrandObject* tag = add(contents, "Tag", "tg", "owner");
    setTagId(tag, "org.example.owner");
    FerrandAny* number = CreateCORBA_Any();
    setLong4CORBA_Any(number, 3);
    FerrandAny* text = CreateCORBA_Any();
    // One plain letter, one above 0x7f and one above 0xff, ended by 0.
    const uint16_t letters[] = {'W', 0x00e9, 0x4e2d, 0};
    setWString4CORBA_Any(text, letters);
    Add_Simple(getValues(tag), number);
    Add_Simple(getValues(tag), text);
    addRefs(getElements(tag), {"c1", "uuid=u-c0", "tc"});

    FerrandObject* base = addWithUuid(contents, "Class", "c0", "u-c0");
    setName(base, "Base");
    setIsAbstract(base, 1);
    setIsLeaf(base, 1);
    AddRefTo(getSupertypes(base), "tc");  // into the types document
    FerrandObject* type = add(contents, "Class", "c1", "Customer");
    setFQN(type, "Shop::Customer");
    setIsRoot(type, 1);
    setIsSingleton(type, 1);
    setVisibility(type, 2);
    // The same class twice, once by id and once by uuid, so that both forms appear in the output.
    addRefs(getSupertypes(type), {"c0", "uuid=u-c0"});
    AddRefTo(getConstraints(type), "k1");
    // Kept in memory only. It is set here so that the test can show it is neither written nor
    // read.
    AddRefTo(getRequiredElements(type), "c0");

    FerrandObject* attribute = add(getContents(type), "Attribute", "a1", "name");
    setScope(attribute, 1);
    setVisibility_Feature(attribute, 1);
    setIsChangeable(attribute, 1);
    setIsDerived(attribute, 1);
    setType_ref(attribute, "tc");
    set_lower_MultiplicityType(getMultiplicity(attribute), 1);
    // -1 must come back as a signed value; it is checked after reading.
    set_upper_MultiplicityType(getMultiplicity(attribute), -1);
    set_is_ordered_MultiplicityType(getMultiplicity(attribute), 1);
    FerrandObject* operation = add(getContents(type), "Operation", "o1", "pay");
    setIsQuery(operation, 1);
    setName(addWithUuid(getContents(type), "Exception", "x1", "u-x1"), "Refused");
    addRefs(getExceptions(operation), {"x1", "uuid=u-x1"});
    // The deepest nesting in the model: package, class, operation, parameter.
    FerrandObject* parameter = add(getContents(operation), "Parameter", "o1.p", "amount");
    setDirection(parameter, 2);
    setType_ref(parameter, "c0");
    set_is_unique_MultiplicityType(getMultiplicity_Parameter(parameter), 1);

    FerrandObject* association = add(contents, "Association", "s1", "buys");
    setIsDerived_Association(association, 1);
    FerrandObject* end = add(getContents(association), "AssociationEnd", "s1.e", "buyer");
    setIsNavigable(end, 1);
    setAggregation(end, 1);
    setIsChangeable_AssociationEnd(end, 1);
    setType_ref(end, "c1");
    set_upper_MultiplicityType(getMultiplicity_AssociationEnd(end), 5);
    FerrandObject* reference = add(getContents(type), "Reference", "r1", "bought");
    setReferencedEnd_ref(reference, "s1.e");
    // Points to the same end as the line above, but only the referenced end is expected in the
    // file.
    setExposedEnd_ref(reference, "s1.e");

    FerrandObject* import = add(contents, "Import", "i1", "types");
    setVisibility_Import(import, 2);
    setIsClustered(import, 1);
    setImportedNamespace_ref(import, "t1");
    FerrandObject* extended = add(contents, "ModelElement", "e1", "extended");
    setExtensionID(extended, "ext-1");
    return model;
  }
};

TEST_F(RoundTripTest, EveryClassAndFeatureInBothStyles) {
  for (const std::int32_t style : {1, 0}) {
    SCOPED_TRACE(style);
    // Starts the second style with none of the first one's objects or tables. The calls stay
    // paired with those the test framework makes before and after the test.
    TearDown();
    SetUp();
    buildTypes();
    FerrandObject* model = buildModel();
    const std::string path = scratch_.path("model/Model1.xml");
    std::filesystem::create_directories(scratch_.path("model"));
    const std::string written = writeDocument(path, {model}, style);
    // The original has to go before reading, so that the findById calls below meet the objects
    // read from the file. The types package stays.
    ASSERT_EQ(MOFDestroy(model), 1);
    for (const char* form : {"xmi.idref = 'c0'", "xmi.uuid = 'u-c0'", "types/Types.xml|.//[@xmi.uuid=u-tc]'",
                             "types/Types.xml|.//[@xmi.uuid=u-t1]'"}) {
      EXPECT_NE(written.find(form), std::string::npos) << form;
    }
    EXPECT_EQ(written.find("Unavailable"), std::string::npos);
    // Both features were set in the model, so their absence shows that the writer left them out.
    EXPECT_EQ(written.find("requiredElements"), std::string::npos);
    EXPECT_EQ(written.find("exposedEnd"), std::string::npos);

    const std::vector<FerrandObject*> read = readAll(path, CreateRefTable(nullptr, scratch_.path("model").c_str()));
    ASSERT_EQ(read.size(), 1u);
    const Owned again(read[0]);
    // Writes over the first file, whose text is still held in written. Using the same folder keeps
    // the links to the types document the same.
    EXPECT_EQ(writeDocument(scratch_.path("model/Model1.xml"), {again.get()}, style), written);
    EXPECT_EQ(getExposedEnd_ref(findById("r1")), nullptr);
    EXPECT_STREQ(getReferencedEnd_ref(findById("r1")), "anid=s1.e");
    EXPECT_EQ(Count_Reference(getRequiredElements(findById("c1"))), 0);
    // Equal bytes would also result if both writes lost the same thing, so a few values are
    // checked on the objects themselves.
    EXPECT_EQ(get_upper_MultiplicityType(getMultiplicity(findById("a1"))), -1);
    EXPECT_EQ(Count_Simple(getValues(findById("tg"))), 2);
    EXPECT_NE(getTC(getTypeCode(findById("dt"))), nullptr);
  }
}

}  // namespace
