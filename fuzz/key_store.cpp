// The key store file lives in the user's folder and may be edited by hand:
// any bytes must open, list and read through the registry reader without a
// crash, and a value that reads must keep its type and bytes when read as text.
// The bytes are handed over in memory: writing and reading a file for every
// input took most of each run, and the file reading itself is covered elsewhere.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/IniFile.h"
#include "platform/system/keystore/KeyStore.h"
#include "public/BrennRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string file = "keystore.ini";
  const TMemIniFile ini(file, bytes);
  const KeyStore store(file, bytes);
  TBrennRegistry reg{KeyStore(file, bytes)};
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
