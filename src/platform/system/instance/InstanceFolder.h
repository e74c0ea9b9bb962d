#pragma once

#include <optional>
#include <string>

// The private folder that holds the instance lock and the window-class
// sockets: $XDG_RUNTIME_DIR/<command>, or /tmp/<command>-<uid> without it
// (the program's command name, see ProgramIdentity; none without one).
// Created with mode 0700; refused (nothing, with error) when it exists but is
// not a folder of ours that only we can enter, since peers trust what is in it.
std::optional<std::string> InstanceFolder(std::string* error = nullptr);
