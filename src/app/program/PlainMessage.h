#pragma once

#include <string>

class WindowSystem;

// A message the person must see before the program ends, shown when nothing
// of the program's own can be counted on (no language file, no settings, no
// main window): the framework's message box in its built-in look, with an OK
// button captioned in English. Returns once it is answered (or the display
// went away).
void ShowPlainMessage(WindowSystem& Display, const std::string& Title, const std::string& Text);
