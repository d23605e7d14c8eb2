// The elements the writer puts out, byte for byte: the root, every form of a reference, a
// class with two bases over one root in both styles, an extension id, a long list of local
// supertypes, and a package with a class and an import in both styles.
#include "support/ferrand_support.hpp"

#include <string>

namespace {

using namespace ferrand_test;

class WriterTest : public FerrandTest {
 protected:
  // The content of a document holding the objects, against the golden file's.
  void expectContent(const std::string& goldenName, std::initializer_list<FerrandObject*> objects, std::int32_t style) {
    SCOPED_TRACE(goldenName);
    const std::string written = contentOf(writeDocument(scratch_.path("out.xml"), objects, style));
    EXPECT_EQ(written, golden("writer/" + goldenName));
  }
  // Folders are only named in links, so they need not exist.
  static FerrandRefTable* table(const char* name, const char* folder) { return CreateRefTable(name, folder); }
};

TEST_F(WriterTest, TheRootWithANameThatFits) {
  FerrandObject* root = make("ModelElement", nullptr, "Root");
  expectContent("root_style1.xmi", {root}, 1);
  expectContent("root_style0.xmi", {root}, 0);
}

// Every form a reference takes: an idref with the target's name in a comment, a uuid, a link
// into a document of another folder, and the comments for a target that no table holds and
// for an object without a table.
TEST_F(WriterTest, EveryFormOfAReference) {
  FerrandObject* types = make("Package", "t1", "Types");
  setUuid(types, "u-t1");
  setRefTable(types, table("Types", "types"));
  FerrandObject* package = make("Package", "p1", "P");
  setFQN(package, "P");
  setUuid(package, "u-p1");
  setRefTable(package, table("Model1", "master"));
  for (const auto& [id, container] : {std::pair{"byId", "p1"}, {"byUuid", "uuid=u-p1"}, {"linked", "t1"},
                                      {"missing", "nowhere"}}) {
    setContainer_ref(add(getContents(package), "Class", id, id), container);
  }
  FerrandObject* loose = make("ModelElement", "loose", "loose");
  setContainer_ref(loose, "p1");
  expectContent("references_style0.xmi", {package, loose}, 0);
  expectContent("references_style1.xmi", {package, loose}, 1);
}

// Feature's and Namespace's features, each once after the root's. References are local in a
// document without a name; one exception named by uuid sends the whole list to the content.
TEST_F(WriterTest, AnOperationOfTwoBasesInBothStyles) {
  FerrandObject* owner = make("Class", "c1", "Owner");
  setRefTable(owner, table("", nullptr));
  FerrandObject* fault = add(getContents(owner), "Exception", "ex1", "Fault");
  FerrandObject* other = MOFCreate("Exception");
  setXid(other, "ex2");
  setUuid(other, "u-ex2");
  setName(other, "Other");
  ASSERT_EQ(Add_Object(getContents(owner), other), 1);
  FerrandObject* operation = add(getContents(owner), "Operation", "op1", "run");
  setScope(operation, 1);
  setVisibility_Feature(operation, 2);
  setIsQuery(operation, 1);
  AddRefTo(getExceptions(operation), getXid(fault));
  AddRefTo(getConstraints(operation), "k1");
  add(getContents(owner), "Constraint", "k1", "pre");
  expectContent("operation_local_style1.xmi", {owner}, 1);
  AddRefTo(getExceptions(operation), "uuid=u-ex2");
  expectContent("operation_style1.xmi", {owner}, 1);
  expectContent("operation_style0.xmi", {owner}, 0);
}

TEST_F(WriterTest, AnExtensionIdAloneGivesContent) {
  FerrandObject* element = make("ModelElement", "e1", "e");
  setExtensionID(element, "ext-1");
  expectContent("extension_style1.xmi", {element}, 1);
}

TEST_F(WriterTest, FortyFiveLocalSupertypesBreakBeforeTheTwentiethAndFortieth) {
  FerrandRefTable* model = table("", nullptr);
  FerrandObject* package = make("Package", "p", "P");
  setRefTable(package, model);
  FerrandObject* derived = add(getContents(package), "Class", "derived", "Derived");
  for (int i = 1; i <= 45; ++i) {
    const std::string id = "s" + std::to_string(i);
    add(getContents(package), "Class", id.c_str());
    AddRefTo(getSupertypes(derived), id.c_str());
  }
  expectContent("supertypes_style1.xmi", {derived}, 1);
}

TEST_F(WriterTest, AClassAndAnImportInBothStyles) {
  FerrandObject* package = make("Package", "p1", "Shop");
  setFQN(package, "Shop");
  setRefTable(package, table("", nullptr));
  FerrandObject* base = add(getContents(package), "Class", "c0", "Base");
  setIsAbstract(base, 1);
  FerrandObject* type = add(getContents(package), "Class", "c1", "Customer");
  setFQN(type, "Shop::Customer");
  setAnnotation(type, "who buys\nand pays");
  setIsSingleton(type, 1);
  setVisibility(type, 1);
  AddRefTo(getSupertypes(type), "c0");
  FerrandObject* import = add(getContents(package), "Import", "i1", "types");
  setVisibility_Import(import, 1);
  setIsClustered(import, 1);
  setImportedNamespace_ref(import, "p1");
  expectContent("class_import_style1.xmi", {package}, 1);
  expectContent("class_import_style0.xmi", {package}, 0);
}

TEST_F(WriterTest, AWholeDocument) {
  FerrandObject* type = make("Class", "c1", "Customer");
  const std::string written = writeDocument(scratch_.path("whole.xml"), {type}, 1);
  EXPECT_EQ(written, golden("writer/document.xmi"));
}

}  // namespace
