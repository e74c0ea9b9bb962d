// Language files and "config.ini" come from the user's disk: any bytes must
// load without a crash, every value read from them must stay in range, and no
// line longer than the language files' bound is kept.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/task/ConfigFile.h"
#include "app/task/LangFiles.h"
#include "app/task/SettingsTime.h"
#include "platform/base/IniFile.h"
#include "platform/base/TextToValue.h"
#include "platform/system/info/LocaleIds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TMemIniFile ini;
  LoadLangBytes(bytes, ini);

  // The bytes as a locale name from the environment: an id is 4 hex digits.
  const std::string id = LocaleToLangId(bytes);
  if (!id.empty() && (id.size() != 4 || id.find_first_not_of("0123456789ABCDEF") != std::string::npos))
    std::abort();
  (void)LocaleDateOrder(bytes);

  int charset = 0;
  IdentToCharset(ini.ReadString("Translation", "DefaultCharSet", ""), charset);
  for (const std::string& section : ini.ReadSections()) {
    // No line past the bound is kept: every text costs at most that much.
    if (section.size() > MaxLangLineBytes) std::abort();
    for (const std::string& key : ini.ReadSection(section)) {
      const std::string value = ini.ReadString(section, key, "");
      if (key.size() + value.size() > MaxLangLineBytes) std::abort();
      TDateTime when = 0;
      if (TryStrToTime(value, 9999, when) && !(when >= 0 && when < 10000.0 / 24)) std::abort();
      for (DateFieldOrder order : {DateFieldOrder::MDY, DateFieldOrder::DMY, DateFieldOrder::YMD})
        if (TryStrToDateTime(value, order, when) && !std::isfinite(when)) std::abort();
    }
  }

  // The same bytes as a settings file, without a language to load.
  TConfig config;
  TShutDownTask task;
  TConfigLoadOptions options;
  options.DateOrder = DateFieldOrder::DMY;
  ReadSettings(ini, config, task, options);
  if (!std::isfinite(config.DialyTime) || !std::isfinite(config.FromTime) ||
      !std::isfinite(config.IdleTime) || !std::isfinite(config.SpecialTime))
    std::abort();
  return 0;
}
