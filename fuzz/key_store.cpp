// The key store file lives in the user's folder and may be edited by hand:
// any bytes must open, list and read through the registry reader without a
// crash, and a value that reads must keep its type and bytes when read as text.
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/IniFile.h"
#include "platform/system/keystore/KeyStore.h"
#include "public/BrennRegistry.h"

namespace {

// One private file in $TMPDIR per run, removed when the run ends.
std::string& StoreName() {
  static std::string name;
  return name;
}

void RemoveStoreFile() {
  if (!StoreName().empty()) unlink(StoreName().c_str());
}

const std::string& StoreFile() {
  if (StoreName().empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/slumbra-fuzz-keystore-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) std::abort();
    close(fd);
    StoreName() = pattern;
    std::atexit(RemoveStoreFile);
  }
  return StoreName();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& file = StoreFile();
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }

  TMemIniFile ini(file);
  const KeyStore store(file);
  TBrennRegistry reg(file);
  const std::string root = "HKEY_CURRENT_USER\\";
  for (const std::string& section : ini.ReadSections()) {
    for (const std::string& name : store.ValueNames(section)) {
      const auto value = store.ReadValue(section, name);
      if (value) {
        const auto again = KeyStore::DecodeValue(KeyStore::EncodeValue(*value));
        if (!again || again->type != value->type || again->data != value->data) __builtin_trap();
      }
    }
    if (section.size() <= root.size() || section.compare(0, root.size(), root) != 0) continue;
    if (!reg.OpenKeyReadOnly("\\" + section.substr(root.size()))) continue;
    for (const std::string& name : store.ValueNames(section)) {
      TRegDataInfoEx info;
      reg.GetDataInfo(name, info);
      reg.GetDataAsString(name, false);
      reg.GetDataAsString(name, true);
      int32_t number = 0;
      reg.ReadInteger(name, number);
      reg.ReadInteger64(name);
      std::vector<uint8_t> buffer(16);
      reg.ReadBinaryData(name, buffer.data(), static_cast<int>(buffer.size()));
      uint32_t type = 0;
      reg.GetData(name, buffer.data(), type, static_cast<int>(buffer.size()));
    }
    reg.CloseKey();
  }
  return 0;
}
