/* The export mark of the TypeCode library: what it carries is in libTylbur.so's dynamic symbol
   table; everything else stays hidden. Usable from C and C++. */
#ifndef TYLBUR_EXPORT_H
#define TYLBUR_EXPORT_H

#define TYLBUR_EXPORT __attribute__((visibility("default")))

#endif
