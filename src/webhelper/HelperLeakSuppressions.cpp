// Linked into the web helper in sanitizer builds. GTK's accessibility bridge,
// WebKit's JavaScript engine, D-Bus and fontconfig keep what they set up for
// the life of the process and never free it at exit; the helper's stacks
// through them end in those libraries (they have no frame pointers), so the
// leak checker skips leaks found there. None reaches the helper's own code.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libjavascriptcoregtk-4.1.so\n"
         "leak:libglib-2.0.so\nleak:atk_bridge_adaptor_init\n";
}
