/* Runs the parts it is built with (USE_KESTROM, USE_FERRAND, USE_TYLBUR), whatever libraries it
   is linked with and in whatever order: 0 when each part's calls reached its own library. */
#include "parts.h"

#include <stdio.h>

static int Reached(int (*part)(void), const char* library) {
  if (part() == 0) return 1;
  printf("%s's calls reached another library\n", library);
  return 0;
}

int main(void) {
  int reached = 1;
#ifdef USE_KESTROM
  reached &= Reached(UseKestrom, "Kestrom");
#endif
#ifdef USE_FERRAND
  reached &= Reached(UseFerrand, "Ferrand");
#endif
#ifdef USE_TYLBUR
  reached &= Reached(UseTylbur, "Tylbur");
#endif
  return reached ? 0 : 1;
}
