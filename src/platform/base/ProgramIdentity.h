#pragma once

#include <string>

// Who the program is, where the layer shows it to the system or the user:
// folder and file names, window classes, the name in log lines. The program
// sets it once at start-up, before anything reads it; until then every field
// is empty and what needs a name fails or goes without it.
struct ProgramIdentity {
  std::string name{};              // for people: the sleep inhibitor's owner, the autostart entry
  std::string command{};           // the executable's name: log lines, runtime folder, autostart file
  std::string configFolder{};      // under $XDG_CONFIG_HOME, for the key store
  std::string windowClass{};       // the X11 class of its windows (the instance name is `command`)
  std::string autostartComment{};  // the autostart entry's Comment line
};

void SetProgramIdentity(ProgramIdentity identity);
const ProgramIdentity& Program();

// "<command>: ", or "" before the program has said who it is: the start of
// every line the layer writes to stderr.
std::string LogPrefix();
