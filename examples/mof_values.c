/* Builds a small MOF model through Ferrand's flat interface: a class with a multiplied attribute,
   a constant, a constraint and a tag; writes it as an XMI document, reads it back into a fresh
   table and prints the values it finds. Usage: mof_values [file] */
#include <ferrand/ferrand.h>

#include <stdio.h>

static FerrandObject* named(const char* className, const char* id, const char* name) {
  FerrandObject* object = MOFCreate(className);
  setXid(object, id);
  setName(object, name);
  return object;
}

/* Builds the tree under package: the class holds the attribute, and the constant, constraint and
   tag are siblings of the class. They point to the class by its id "c1", so that string has to
   stay the same in all the places that use it. */
static void buildModel(FerrandObject* package) {
  FerrandObject* customer = named("Class", "c1", "Customer");
  FerrandObject* emails = named("Attribute", "a1", "emails");
  FerrandObject* limit = named("Constant", "k1", "limit");
  FerrandObject* rule = named("Constraint", "r1", "hasEmail");
  FerrandObject* tag = named("Tag", "t1", "owner");
  /* The multiplicity is reached through the attribute and changed in place; there is no call to
     put it back. */
  FerrandMultiplicity* many = getMultiplicity(emails);
  FerrandAny* owner = CreateCORBA_Any();

  set_lower_MultiplicityType(many, 1);
  set_upper_MultiplicityType(many, -1); /* unbounded */
  set_is_unique_MultiplicityType(many, 1);
  setContainer_ref(emails, "c1");
  Add_Object(getContents(customer), emails);

  setLong4CORBA_Any(getValue(limit), 10); /* the constant's own value */
  setLanguage(rule, "OCL");
  setString4CORBA_Any(getExpression(rule), "self.emails->notEmpty()");
  AddRefTo(getConstrainedElements(rule), "c1");

  setTagId(tag, "org.example.owner");
  /* This value is created on its own and has to be handed to the tag, unlike those of the constant
     and the constraint, which are filled in where getValue and getExpression find them. */
  setString4CORBA_Any(owner, "sales");
  Add_Simple(getValues(tag), owner); /* the tag owns the value now */
  AddRefTo(getElements(tag), "c1");

  Add_Object(getContents(package), customer);
  Add_Object(getContents(package), limit);
  Add_Object(getContents(package), rule);
  Add_Object(getContents(package), tag);
}

static int write(const char* path) {
  FerrandObject* package = named("Package", "p1", "Shop");
  FerrandStream* out;
  int written;
  setRefTable(package, CreateRefTable(NULL, ""));
  buildModel(package);
  out = initializeExport(path, "MOF13.dtd", "mof_values", "MOF", "1.3", "1.0", 0);
  initializeContent(out);
  export(out, package, 1);
  finalizeContent(out);
  /* The outcome is kept in a variable so that the package and its table can be released on success
     and failure alike before returning. */
  written = finalizeExport(out) != 0;
  MOFDestroy(package);
  PopRefTable();
  return written;
}

/* Chooses what to print by which getters return something, not by class name. For the model built
   above, the values print as "emails: 1..-1", "limit = 10", "hasEmail: OCL
   self.emails->notEmpty()" and "owner: org.example.owner = sales". */
static void show(FerrandObject* object) {
  FerrandObjectColl* contents = getContents(object);
  int32_t i;
  if (getMultiplicity(object) != NULL) {
    printf("%s: %d..%d\n", getName(object), get_lower_MultiplicityType(getMultiplicity(object)),
           get_upper_MultiplicityType(getMultiplicity(object)));
  }
  if (getValue(object) != NULL) printf("%s = %d\n", getName(object), getLong4CORBA_Any(getValue(object)));
  if (getExpression(object) != NULL) {
    printf("%s: %s %s\n", getName(object), getLanguage(object), getString4CORBA_Any(getExpression(object)));
  }
  /* The count is tested as well as the pointer, because item 1 is requested next and an empty
     collection has none. Further values of a tag are not printed. */
  if (getValues(object) != NULL && Count_Simple(getValues(object)) > 0) {
    printf("%s: %s = %s\n", getName(object), getTagId(object),
           getString4CORBA_Any((FerrandAny*)Item_Simple(getValues(object), 1)));
  }
  /* An object without a contents collection ends the recursion here. Positions start at 1, so the
     last one equals the count. */
  for (i = 1; contents != NULL && i <= Count_Object(contents); ++i) show(Item_Object_inx(contents, i));
}

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "shop.xmi";
  FerrandReader* in;
  FerrandRefTable* table;
  int32_t i;
  if (!write(path)) {
    fprintf(stderr, "%s: could not write\n", path);
    return 1;
  }
  in = initializeImport(path, NULL, 0);
  table = CreateRefTable(NULL, "");
  if (!importParseOK(in)) {
    fprintf(stderr, "%s: could not read\n", path);
    return 1;
  }
  /* This index starts at 0, unlike the collection positions in show. Each imported tree is printed
     and destroyed before the next is fetched. */
  for (i = 0; i < countImportableContents(in); ++i) {
    FerrandObject* object = importContentItem(in, i, table);
    show(object);
    MOFDestroy(object);
  }
  finalizeImport(in);
  PopRefTable();
  return 0;
}
