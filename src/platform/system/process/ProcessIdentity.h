#pragma once

#include <optional>
#include <string>
#include <vector>

// What the system tells of one running process.
struct ProcessFacts {
  std::string imagePath;          // the executable (/proc/<pid>/exe)
  std::vector<std::string> args;  // its command line, program name first
  std::string cwd;                // its working folder, for a script named relative to it
  std::string comm;               // the short name the process gave itself
};

// A running program as the user knows it. For most programs that is the
// executable; for an interpreter (Python, Java, GJS, a shell...) it is the
// script, archive, module or class it runs, so two scripts of one
// interpreter are two programs.
struct ProcessIdentity {
  // What a saved choice names, and what closing compares:
  // - a plain program: its executable's path (as older settings hold it);
  // - a script or archive run by an interpreter: the file's full path;
  // - a module, a class, or a name the process gave itself instead of a
  //   script: the interpreter's path, a blank, and that name;
  // - an interpreter running no file (typed or passed code): its own path.
  std::string key;
  std::string name;  // what a list shows: "foo.py", "x.jar", "gnome-weather"
};

ProcessIdentity IdentifyProcess(const ProcessFacts& Facts);

// The executable's file from the text of an exe link: the link as it stands,
// or the path without " (deleted)" when a file lies at that path again (the
// program was updated while it ran). Nothing for a program without a file:
// one run from memory (memfd) or whose file is gone.
std::optional<std::string> ExecutableFile(const std::string& LinkText);

// The arguments of a command line as /proc gives it: NUL-separated, the
// last one with or without its NUL.
std::vector<std::string> SplitNulSeparated(const std::string& Raw);
