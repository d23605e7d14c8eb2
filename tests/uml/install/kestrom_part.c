/*
 * Fills a Package's owned elements with one Class through the C calls; Add_Object stands before
 * Count_Object in the && chain, so the count must be 1.
 */
#include "parts.h"

#include <kestrom/kestrom.h>

#include <string.h>

int UseKestrom(void) {
  KestromObject* package = UMLCreate("UML:Package");
  KestromObject* type = UMLCreate("UML:Class");
  setName(type, "Customer");
  const int reached = package != NULL && type != NULL && strcmp(getName(type), "Customer") == 0 &&
                      isA(type, "Classifier") == 1 && Add_Object(getOwnedElement(package), type) == 1 &&
                      Count_Object(getOwnedElement(package)) == 1;
  UMLDestroy(package);
  return reached ? 0 : 1;
}
