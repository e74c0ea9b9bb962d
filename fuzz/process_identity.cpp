// What another process's command line says of the program it runs: any
// bytes as the executable's name, the command line and the working folder
// give a key and a name, and the key of a plain program is its path.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/system/process/ProcessIdentity.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // The first line names the executable, the second the working folder, the
  // rest is the NUL-separated command line.
  const size_t first = bytes.find('\n');
  if (first == 0 || bytes.empty()) return 0;  // an executable has a name
  const size_t second = first == std::string::npos ? std::string::npos : bytes.find('\n', first + 1);
  ProcessFacts facts;
  facts.imagePath = "/usr/bin/" + bytes.substr(0, first);
  if (first != std::string::npos) facts.cwd = bytes.substr(first + 1, second - first - 1);
  if (second != std::string::npos) facts.args = SplitNulSeparated(bytes.substr(second + 1));
  facts.comm = facts.args.empty() ? std::string() : facts.args[0].substr(0, 15);
  const ProcessIdentity identity = IdentifyProcess(facts);
  if (identity.key.empty() || identity.name.empty()) abort();
  // Without a command line to read, the program is its executable.
  ProcessFacts bare{facts.imagePath, {}, facts.cwd, ""};
  if (IdentifyProcess(bare).key != facts.imagePath) abort();
  return 0;
}
