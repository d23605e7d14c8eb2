/*
 * Builds a Package holding one Class and checks name, class and count in one && chain, so a null
 * handle ends it before strcmp is reached.
 */
#include "parts.h"

#include <ferrand/ferrand.h>

#include <string.h>

int UseFerrand(void) {
  FerrandObject* package = MOFCreate("Package");
  FerrandObject* type = MOFCreate("Class");
  setName(type, "Account");
  const int reached = package != NULL && type != NULL && strcmp(getName(type), "Account") == 0 &&
                      isA(type, "Classifier") == 1 && Add_Object(getContents(package), type) == 1 &&
                      Count_Object(getContents(package)) == 1;
  MOFDestroy(package);
  return reached ? 0 : 1;
}
