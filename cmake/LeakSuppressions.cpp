// Linked into every test program and fuzz target. fontconfig keeps a few bytes from parsing its
// configuration unreachable for the life of the process; that is the
// library's, not ours, so the leak checker skips it.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
