// INI and language files come from the user's disk: parsing any bytes must
// not crash, and the text written back must read back to the same contents.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "platform/base/IniFile.h"
#include "platform/base/Utf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TMemIniFile ini;
  ini.LoadFromBytes(bytes);

  for (const std::string& section : ini.ReadSections()) {
    for (const std::string& key : ini.ReadSection(section)) {
      const std::string value = ini.ReadString(section, key, "");
      ini.ReadInteger(section, key, 0);
      ini.ReadBool(section, key, false);
      ini.ReadFloat(section, key, 0);
      const TDateTime when = ini.ReadDateTime(section, key, 0);
      ini.WriteDateTime("Check", "When", when);
      // Language texts are used as formats: bad ones must raise, never misbehave.
      try {
        Format(value, {"a", 1, 2.5});
      } catch (const EConvertError&) {
      }
    }
  }
  ini.EraseSection("Check");

  const std::string text = ini.ToText();
  if (!IsValidUtf8(text)) std::abort();
  TMemIniFile again;
  again.LoadFromBytes(text);
  if (again.ToText() != text) std::abort();
  return 0;
}
