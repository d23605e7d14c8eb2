// The parser library leaks the entity record of every external DTD it loads (about 130 bytes a
// validated document); the leak is the library's, not ours.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:xercesc_3_2::XMLScanner::scanProlog\n";
}
