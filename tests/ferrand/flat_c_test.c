/* The flat interface used from C: create, identify, compose, query. */
#include <ferrand/ferrand.h>

#include <stdio.h>
#include <string.h>

/* The do-while wrapper makes the macro one statement, so it fits after an if without braces. It
   returns 1 from the calling function, so the first failed check ends the program with a failing
   exit code. */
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
  /* The three calls above show the accepted spellings: colon prefix, dot prefix and bare name.
     Case matters. */
  CHECK(MOFCreate("model:package") == NULL);
  setXid(type, "c1");
  setName(type, "Customer");
  setFQN(type, "P::Customer");
  CHECK(strcmp(getName(type), "Customer") == 0 && strcmp(getFQN(type), "P::Customer") == 0);
  CHECK(VBgetXid(type, buffer, sizeof buffer) == 2 && strcmp(buffer, "c1") == 0);
  CHECK(isA(type, "Classifier") == 1 && isA(type, "Package") == 0);
  /* Any nonzero flag reads back as 1, so 2 is passed here. */
  setIsSingleton(type, 2);
  CHECK(isSingleton(type) == 1 && isSingleton(package) == 0);

  setRefTable(package, table);
  CHECK(Add_Object(getContents(package), type) == 1);
  CHECK(Add_Object(getContents(package), type) == 0); /* already owned */
  setXid(super, "c2");
  CHECK(Add_Object(getContents(package), super) == 1);
  /* The reference is made by id alone and must resolve to super. ReferencedItem counts from 1. */
  AddRefTo(getSupertypes(type), "c2");
  CHECK(Count_Reference(allSupertypes(type)) == 1 && ReferencedItem(allSupertypes(type), 1) == super);
  CHECK(findById("c1") == type);
  CHECK(MOFDestroy(type) == 0); /* owned: refused */
  CHECK(getName(NULL) == NULL && Count_Object(NULL) == 0 && otherEnd(type) == NULL);

  /* This also destroys type and super, which the package owns, so neither pointer may be used
     afterwards. */
  CHECK(MOFDestroy(package) == 1);
  CHECK(findById("c1") == NULL);
  CHECK(PopRefTable() == NULL);
  puts("flat C interface: 1 passed, 0 failed");
  return 0;
}
