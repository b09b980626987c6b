// Linked into the test programs of a sanitizer build: fontconfig keeps a few
// allocations for the life of the process, which are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
