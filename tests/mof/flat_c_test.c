/* The flat interface used from C: create, identify, compose, query, hold values, export. The
   TypeCode library is loaded with this one and shares some of its names: each call below reaches
   this library's function. */
#define _POSIX_C_SOURCE 200809L

#include <ferrand/ferrand.h>

#include <unistd.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* A failed check returns 1 from the enclosing function, so the macro fits only functions that
   return a number, and the first failure ends the program with a failing status. Many conditions
   below do the work themselves, such as adding or destroying an object, so the checks must not be
   compiled out the way assert can be. */
#define CHECK(condition)                                              \
  do {                                                                \
    if (!(condition)) {                                               \
      fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition); \
      return 1;                                                       \
    }                                                                 \
  } while (0)

int main(void) {
  FerrandRefTable* table = CreateRefTable(NULL, "");
  FerrandObject* package = MOFCreate("Model:Package");
  FerrandObject* type = MOFCreate("Model.Class");
  FerrandObject* super = MOFCreate("Class");
  char buffer[8];

  CHECK(package != NULL && type != NULL && super != NULL);
  /* Class names are matched case-sensitively: the same name with capitals was created above. */
  CHECK(MOFCreate("model:package") == NULL);
  setXid(type, "c1");
  setName(type, "Customer");
  setFQN(type, "P::Customer");
  CHECK(strcmp(getName(type), "Customer") == 0 && strcmp(getFQN(type), "P::Customer") == 0);
  /* The VB getters copy into the caller's buffer and answer the length without the terminator, 2
     for "c1". */
  CHECK(VBgetXid(type, buffer, sizeof buffer) == 2 && strcmp(buffer, "c1") == 0);
  CHECK(isA(type, "Classifier") == 1 && isA(type, "Package") == 0);
  /* A flag is stored as 0 or 1, so the 2 set here reads back as 1. */
  setIsSingleton(type, 2);
  CHECK(isSingleton(type) == 1 && isSingleton(package) == 0);

  setRefTable(package, table);
  CHECK(Add_Object(getContents(package), type) == 1);
  CHECK(Add_Object(getContents(package), type) == 0); /* already owned */
  /* The id has to be set before the object is added, because the lookup by "c2" further down uses
     the id known at that moment. */
  setXid(super, "c2");
  CHECK(Add_Object(getContents(package), super) == 1);
  /* The reference is only the text "c2"; allSupertypes resolves it to the object. Positions count
     from 1. */
  AddRefTo(getSupertypes(type), "c2");
  CHECK(Count_Reference(allSupertypes(type)) == 1 && ReferencedItem(allSupertypes(type), 1) == super);
  CHECK(findById("c1") == type);
  CHECK(MOFDestroy(type) == 0); /* owned: refused */
  CHECK(getName(NULL) == NULL && Count_Object(NULL) == 0 && otherEnd(type) == NULL);

  CHECK(strcmp(getClassType(type), "Class") == 0);
  CHECK(VBgetClassType(type, buffer, sizeof buffer) == 5 && strcmp(buffer, "Class") == 0);
  CHECK(Item_Object_inx(getContents(package), 1) == type && Item_Object_pKey(getContents(package), "c2") == super);

  {
    const uint16_t letters[] = {'w', 0x4e2d, 0};
    FerrandObject* constant = MOFCreate("Constant");
    FerrandObject* tag = MOFCreate("Model:Tag");
    FerrandObject* parameter = MOFCreate("Parameter");
    FerrandAny* value = CreateCORBA_Any();
    FerrandStream* stream;
    char path[] = "/tmp/ferrand-c-XXXXXX";
    /* mkstemp overwrites the X's in place, which is why path is a writable array. Only the name is
       needed, so the descriptor is closed at once. */
    const int file = mkstemp(path);
    CHECK(file >= 0);
    close(file);
    setXid(constant, "k1");
    setLong4CORBA_Any(getValue(constant), -5);
    CHECK(getTp4CORBA_Any(getValue(constant)) == 108 && getLong4CORBA_Any(getValue(constant)) == -5);
    setWString4CORBA_Any(value, letters);
    CHECK(getWString4CORBA_Any(value)[1] == 0x4e2d);
    /* Adding hands the value itself to the tag: destroying it is then refused, and item 1 is the
       same pointer. */
    CHECK(Add_Simple(getValues(tag), value) == 1 && Count_Simple(getValues(tag)) == 1);
    CHECK(DestroyCORBA_Any(value) == 0); /* the tag's */
    CHECK(Item_Simple(getValues(tag), 1) == value);
    set_upper_MultiplicityType(getMultiplicity_Parameter(parameter), -1);
    CHECK(get_upper_MultiplicityType(getMultiplicity_Parameter(parameter)) == -1);
    /* A Parameter has its own multiplicity accessor; the general one answers NULL for it. */
    CHECK(getMultiplicity(parameter) == NULL && getTypeCode(parameter) == NULL);
    CHECK(Add_Object(getContents(package), constant) == 1 && Add_Object(getContents(package), tag) == 1);
    CHECK(Add_Object(getContents(package), parameter) == 1);

    /* The export calls nest: content is opened and closed inside the stream. The function named
       export can be called like this from C, while in C++ that word is a keyword. */
    stream = initializeExport(path, "MOF13.dtd", "c test", "MOF", "1.3", "1", 0);
    initializeContent(stream);
    export(stream, package, 1);
    finalizeContent(stream);
    /* A completed export answers -1, not 1. */
    CHECK(finalizeExport(stream) == -1);
    remove(path);

    /* Removing hands an object back to the caller. */
    Remove_Object_pKey(getContents(package), "k1");
    CHECK(Item_Object_pKey(getContents(package), "k1") == NULL && MOFDestroy(constant) == 1);
    CHECK(findById("k1") == NULL);
    /* With the constant gone the contents are type, super, tag and parameter; taking out position
       1 releases type and leaves 3. */
    Remove_Object_inx(getContents(package), 1);
    CHECK(Count_Object(getContents(package)) == 3 && MOFDestroy(type) == 1);
  }

  /* Destroying the package takes its remaining members along, so "c2" can no longer be found. */
  CHECK(MOFDestroy(package) == 1);
  CHECK(findById("c2") == NULL);
  CHECK(PopRefTable() == NULL);
  puts("flat C interface: 1 passed, 0 failed");
  return 0;
}
