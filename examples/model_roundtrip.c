/* Builds a small UML model through Kestrom's flat interface, writes it as an XMI document,
   reads the document back into a fresh table and prints what it finds. */
#include <kestrom/kestrom.h>

#include <stdio.h>
#include <string.h>

/* Name may be NULL, as for the generalization. Nothing here frees the element: it is hung into the
   tree with Add_Object, and main destroys only the root. */
static KestromObject* named(const char* className, const char* id, const char* name) {
  KestromObject* object = UMLCreate(className);
  setXid(object, id);
  setName(object, name);
  return object;
}

/* The type is given by id rather than by pointer, so the caller needs only the string that was
   passed to setXid for the type, such as "t1". */
static KestromObject* attribute(const char* id, const char* name, const char* typeId) {
  KestromObject* feature = named("Attribute", id, name);
  KestromObject* range = UMLCreate("MultiplicityRange");
  setType_ref(feature, typeId);
  setLower(range, 1);
  setUpper(range, 1);
  /* The multiplicity is fetched from the attribute, not created here; only its range is new, and
     with both bounds at 1 it reads 1..1. */
  Add_Object(getRange(getMultiplicity_StructuralFeature(feature)), range);
  return feature;
}

/* Two kinds of link are made here. Add_Object nests an element in its owner, while the _ref
   setters and AddRefTo take only an id, so each id string has to match one given to named(); the
   compiler will not notice a mistyped one. */
static void buildModel(KestromObject* model) {
  KestromObject* package = named("Package", "p1", "Shop");
  KestromObject* text = named("DataType", "t1", "String");
  KestromObject* customer = named("Class", "c1", "Customer");
  KestromObject* member = named("Class", "c2", "Member");
  KestromObject* order = named("Class", "c3", "Order");
  KestromObject* place = named("Operation", "o1", "placeOrder");
  KestromObject* argument = named("Parameter", "o1p1", "order");
  KestromObject* inheritance = named("Generalization", "g1", NULL);

  setQualifiedName(customer, "Shop::Customer");
  Add_Object(getFeature(customer), attribute("c1a1", "name", "t1"));
  setType_Parameter_ref(argument, "c3");
  Add_Object(getParameter(place), argument);
  Add_Object(getFeature(customer), place);

  /* The inheritance is recorded from both sides: g1 names its child and parent, and each class
     refers back to g1. The lookup at the end of main goes from c2 to g1 and on to the parent, so
     it depends on both the reference in member and the parent set here. */
  setChild_ref(inheritance, "c2");
  setParent_ref(inheritance, "c1");
  AddRefTo(getGeneralization(member), "g1");
  AddRefTo(getSpecialization(customer), "g1");

  Add_Object(getOwnedElement(package), text);
  Add_Object(getOwnedElement(package), customer);
  Add_Object(getOwnedElement(package), member);
  Add_Object(getOwnedElement(package), order);
  Add_Object(getOwnedElement(package), inheritance);
  Add_Object(getOwnedElement(model), package);
}

/* Returns nonzero on success. The content calls have to sit between initializeExport and
   finalizeExport, and the result of the latter decides whether the write counts as done. */
static int writeModel(const char* path, KestromObject* model) {
  KestromStream* out = initializeExport(path, "UML13.dtd", "model_roundtrip", "UML", "1.3", "1.0", 0);
  if (out == NULL) {
    fprintf(stderr, "cannot create %s\n", path);
    return 0;
  }
  initializeContent(out);
  export(out, model, 1);
  finalizeContent(out);
  return finalizeExport(out) != 0;
}

/* Features are printed but not descended into, so the parameter of placeOrder does not appear.
   Only owned elements recurse, each one level deeper. */
static void printTree(KestromObject* element, int depth) {
  KestromObjectColl* owned = getOwnedElement(element);
  KestromObjectColl* features = getFeature(element);
  /* The width applies to an empty string, which yields pure indentation: Customer, at depth 2
     under model and package, gets 4 spaces and its features get 6. */
  printf("%*s%s %s (%s)\n", depth * 2, "", getClassType(element), getName(element) ? getName(element) : "",
         getXid(element));
  for (int32_t i = 1; i <= Count_Object(features); ++i) {
    KestromObject* feature = Item_Object_inx(features, i);
    KestromObject* type = getType(feature);
    /* Without a type, both the separator and the type name become empty strings, so getName is not
       called on NULL. */
    printf("%*s- %s %s%s%s\n", depth * 2 + 2, "", getClassType(feature), getName(feature),
           type ? " : " : "", type ? getName(type) : "");
  }
  for (int32_t i = 1; i <= Count_Object(owned); ++i) printTree(Item_Object_inx(owned, i), depth + 1);
}

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "example-model.xmi";

  KestromRefTable* table = CreateRefTable(NULL, "");
  KestromObject* model = named("Model", "m1", "Example");
  setRefTable(model, table);
  buildModel(model);
  if (!writeModel(path, model)) return 1;
  printf("wrote %s\n", path);
  /* The built tree and its table are dropped before the import, so what is printed afterwards
     comes from the file. */
  UMLDestroy(model);
  PopRefTable();

  KestromReader* reader = initializeImport(path, NULL, 0);
  if (importParseOK(reader) == 0) {
    char message[256];
    /* Passed by address, so it has to hold the buffer size before the call. The one variable
       ignored takes the outputs this program does not use. */
    int32_t messageLength = sizeof message;
    int32_t ignored = 0;
    int32_t line = 0;
    getImportErrorInfo(reader, NULL, &ignored, message, &messageLength, &ignored, &line, &ignored);
    fprintf(stderr, "%s:%d: %s\n", path, line, message);
    finalizeImport(reader);
    return 1;
  }
  char exporter[64];
  int32_t exporterLength = sizeof exporter;
  getExporter(reader, exporter, &exporterLength);
  printf("read %s, exported by %s\n", path, exporter);

  table = CreateRefTable(NULL, "");
  /* Importable contents are counted from 0, whereas the object collections in printTree are
     counted from 1. */
  for (int32_t i = 0; i < countImportableContents(reader); ++i) {
    KestromObject* item = importContentItem(reader, i, table);
    printTree(item, 0);
    /* The lookup has to come before UMLDestroy, because the member and its parent belong to the
       tree that item heads. */
    KestromObject* member = findById("c2");
    KestromObject* parent = member ? getParent(ReferencedItem(getGeneralization(member), 1)) : NULL;
    if (parent != NULL) printf("Member specialises %s\n", getName(parent));
    UMLDestroy(item);
  }
  finalizeImport(reader);
  PopRefTable();
  return 0;
}
