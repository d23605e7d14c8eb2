/* The flat interface used from C: create, identify, compose, find. */
#include <kestrom/kestrom.h>

#include <stdio.h>
#include <string.h>

/* A failed check returns 1 from the enclosing function, so the macro fits only where an int is
   returned; in main this becomes the exit code. The do-while makes it a single statement. */
#define CHECK(condition)                                          \
  do {                                                            \
    if (!(condition)) {                                           \
      fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition); \
      return 1;                                                   \
    }                                                             \
  } while (0)

int main(void) {
  KestromRefTable* table = CreateRefTable(NULL, "");
  KestromObject* package = UMLCreate("UML:Package");
  KestromObject* type = UMLCreate("Foundation.Core.Class");
  char buffer[8];

  CHECK(package != NULL && type != NULL);
  CHECK(UMLCreate("uml:package") == NULL);
  setXid(type, "c1");
  setName(type, "Customer");
  CHECK(strcmp(getName(type), "Customer") == 0);
  /* The result is the length without the terminator: c1 gives 2, and 3 of the 8 bytes are used. */
  CHECK(VBgetXid(type, buffer, sizeof buffer) == 2 && strcmp(buffer, "c1") == 0);
  CHECK(isA(type, "Classifier") == 1 && isA(type, "Package") == 0);

  /* Only the package is given the table. The class becomes findable by being added to it, with its
     id already set. */
  setRefTable(package, table);
  CHECK(Add_Object(getOwnedElement(package), type) == 1);
  CHECK(Add_Object(getOwnedElement(package), type) == 0); /* already owned */
  CHECK(findById("c1") == type);
  CHECK(UMLDestroy(type) == 0);                          /* owned: refused */
  CHECK(getName(NULL) == NULL && Count_Object(NULL) == 0);

  CHECK(UMLDestroy(package) == 1);
  /* Destroying the owner also takes the class out of the table, so the lookup cannot return a
     dangling pointer. */
  CHECK(findById("c1") == NULL);
  CHECK(PopRefTable() == NULL);
  puts("flat C interface: 1 passed, 0 failed");
  return 0;
}
