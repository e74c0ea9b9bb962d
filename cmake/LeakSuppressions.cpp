// Linked into every test program and fuzz target, and in sanitizer builds into
// the program itself, whose exit code the end-to-end tests read. fontconfig
// keeps a few bytes from parsing its configuration unreachable for the life of
// the process, and librsvg's entity handling loses the value buffer libxml2
// read for each entity declaration (about a hundred bytes each, within the
// document's own size); those are the libraries', not ours, so the leak
// checker skips them. libXext makes some extensions' process-wide records on
// first use without a lock; when two threads first meet one at once (the
// desktop session's X connection opens on a thread beside the program's
// own), one record of 24 bytes and its display entry can be dropped.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:xmlParseEntityValue\nleak:XextCreateExtension\n";
}
