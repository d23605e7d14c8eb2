// The sanitizers' view of the system's Xerces-C parser, included once by each program that parses
// XML under a sanitizer (the fuzz targets, the parser's tests, the sanitizer build of xmi-rose).
// The parser leaks a few records of its own: the entity record of every external DTD it loads
// (about 130 bytes a validated document) and the content model of an element declaration whose
// children list it refuses. The leaks are the library's; a leak report names them by the parser's
// frames, which the sanitizer sees only when it unwinds allocations the slow way (the library keeps
// no frame pointers).
#pragma once

extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0";
}

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:xercesc_3_2::XMLScanner::scanProlog\n"
         "leak:xercesc_3_2::DTDScanner::scanChildren\n";
}
