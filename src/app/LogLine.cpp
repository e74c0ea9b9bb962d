#include "app/LogLine.h"

#include <unistd.h>

TLogLine StderrLog() {
  return [](const std::string& line) {
    const std::string text = "slumbra: " + line + "\n";
    // One write per line, so lines of a child and its parent never mix.
    (void)!write(STDERR_FILENO, text.data(), text.size());
  };
}
