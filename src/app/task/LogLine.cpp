/*
 * Supplies a log callback that writes prefixed, newline-ended lines to stderr.
 */
#include "app/task/LogLine.h"

#include "platform/base/FileIO.h"

TLogLine StderrLog() {
  return [](const std::string& line) { WriteToStderr("slumbra: " + line + "\n"); };
}
