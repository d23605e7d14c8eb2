/* The export mark of Ferrand: what it carries is in libFerrand.so's dynamic symbol table;
   everything else stays hidden. Usable from C and C++. */
#ifndef FERRAND_EXPORT_H
#define FERRAND_EXPORT_H

#define FERRAND_EXPORT __attribute__((visibility("default")))

#endif
