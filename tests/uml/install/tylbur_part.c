/*
 * Adds a VeskSequence to a VeskAlias before any check, then expects isA to answer 1 for its own
 * class and 0 for the other.
 */
#include "parts.h"

#include <tylbur/tylbur.h>

#include <stddef.h>

int UseTylbur(void) {
  TylburTypeCode* alias = VESKCreate("VeskAlias");
  TylburTypeCode* sequence = VESKCreate("VeskSequence");
  Add_Object(getAliased(alias), sequence);
  const int reached = alias != NULL && sequence != NULL && Count_Object(getAliased(alias)) == 1 &&
                      isA(sequence, "VeskSequence") == 1 && isA(sequence, "VeskAlias") == 0;
  VESKDestroy(alias);
  return reached ? 0 : 1;
}
