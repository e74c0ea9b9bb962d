#pragma once

#include <functional>
#include <string>

// Where the program writes what it did and what went wrong, one line at a time.
using TLogLine = std::function<void(const std::string& Line)>;

// Writes "slumbra: <line>" to stderr.
TLogLine StderrLog();
