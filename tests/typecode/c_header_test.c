/* The flat interface used from C: builds an alias of a sequence, prints it and destroys it.
   Answers 0 when every step gave what it should. */
#include <tylbur/tylbur.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int failures = 0;

static void expect(int condition, const char* what) {
  if (!condition) {
    fprintf(stderr, "failed: %s\n", what);
    ++failures;
  }
}

int main(void) {
  TylburTypeCode* alias = VESKCreate("VeskAlias");
  TylburTypeCode* sequence = VESKCreate("XMI.VeskSequence");
  char buffer[64];
  char* text;

  expect(alias != NULL && sequence != NULL, "the factory creates by class and element name");
  setTcName(alias, "LongSeq");
  setTcLength_VeskSequence(sequence, 10);
  Add_Object(getItemType(sequence), VESKCreate("VeskLong"));
  Add_Object(getAliased(alias), sequence);
  expect(Count_Object(getAliased(alias)) == 1, "the alias holds the sequence");
  expect(Item_Object_inx(getAliased(alias), 1) == sequence, "the first item is the sequence");
  expect(isA(sequence, "VeskSequence") == 1 && isA(sequence, "VeskAlias") == 0, "isA");

  text = toString(alias);
  expect(text != NULL && strcmp(text, "typedef sequence <long, 10>  LongSeq") == 0, "toString");
  free(text);
  expect(VBtoString(alias, buffer, (int32_t)sizeof buffer) == 36 && strcmp(buffer, "typedef sequence <long, 10>  LongSeq") == 0,
         "VBtoString");
  expect(getTcLength(alias) == 0, "a per-kind function of another class answers 0");

  VESKDestroy(sequence); /* refused: the alias owns it */
  expect(Count_Object(getAliased(alias)) == 1, "a held TypeCode is not destroyed");
  export(NULL, alias); /* nothing to write to */
  VESKDestroy(alias);
  return failures == 0 ? 0 : 1;
}
