// The logon-start entry is a file the user (or another program) may have edited.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/system/autostart/AutostartEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (auto program = AutostartEntry::ProgramOfEntry(text)) {
    // Whatever was read back must be writable and read back the same.
    if (auto entry = AutostartEntry::EntryText(*program)) {
      auto again = AutostartEntry::ProgramOfEntry(*entry);
      if (!again || *again != *program) __builtin_trap();
    }
  }
  return 0;
}
