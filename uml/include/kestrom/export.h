/* The export mark of Kestrom: what it carries is in libKestrom.so's dynamic symbol table;
   everything else stays hidden. Usable from C and C++. */
#ifndef KESTROM_EXPORT_H
#define KESTROM_EXPORT_H

#define KESTROM_EXPORT __attribute__((visibility("default")))

#endif
