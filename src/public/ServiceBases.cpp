/*
 * Settles which web service addresses the program uses and joins them with request paths.
 * BuildServiceBases supplies the build's values, LoadServiceBases lets the settings file replace
 * them one by one, and ServiceAddress checks a base only when a request address is made from it.
 */
#include "public/ServiceBases.h"

#include "platform/base/IniFile.h"
#include "platform/base/StringUtils.h"

#ifndef SLUMBRA_UPDATE_BASE
// Lets the file compile when the build sets no address; the service is then off unless the
// settings name one.
#define SLUMBRA_UPDATE_BASE ""
#endif
#ifndef SLUMBRA_STATISTICS_BASE
#define SLUMBRA_STATISTICS_BASE ""
#endif
#ifndef SLUMBRA_FEEDBACK_BASE
#define SLUMBRA_FEEDBACK_BASE ""
#endif
#ifndef SLUMBRA_SUPPORT_BASE
#define SLUMBRA_SUPPORT_BASE ""
#endif
#ifndef SLUMBRA_NEWS_BASE
#define SLUMBRA_NEWS_BASE ""
#endif

namespace {
// "config.ini" is a few kilobytes; the same bound as the settings reader.
constexpr size_t MaxSettingsBytes = 1 << 20;
}  // namespace

TServiceBases BuildServiceBases() {
  return {SLUMBRA_UPDATE_BASE, SLUMBRA_STATISTICS_BASE, SLUMBRA_FEEDBACK_BASE, SLUMBRA_SUPPORT_BASE,
          SLUMBRA_NEWS_BASE};
}

TServiceBases ReadServiceBases(const TMemIniFile& Ini, const TServiceBases& Defaults) {
  TServiceBases b;
  b.Update = std::string(TrimView(Ini.ReadString(ServicesSection, "Update", Defaults.Update)));
  b.Statistics = std::string(TrimView(Ini.ReadString(ServicesSection, "Statistics", Defaults.Statistics)));
  b.Feedback = std::string(TrimView(Ini.ReadString(ServicesSection, "Feedback", Defaults.Feedback)));
  b.Support = std::string(TrimView(Ini.ReadString(ServicesSection, "Support", Defaults.Support)));
  b.News = std::string(TrimView(Ini.ReadString(ServicesSection, "News", Defaults.News)));
  return b;
}

TServiceBases LoadServiceBases(const std::string& ConfigFile, const TServiceBases& Defaults) {
  try {
    const TMemIniFile ini(ConfigFile, MaxSettingsBytes);
    return ReadServiceBases(ini, Defaults);
  } catch (...) {
    // A failure at any point returns Defaults whole, not a mix with keys already read.
    return Defaults;
  }
}

std::string ServiceAddress(std::string_view Base, std::string_view PathAndQuery) {
  std::string base(TrimView(Base));
  if (base.empty()) return {};
  if (!StartsText("https://", base) && !StartsText("http://", base)) return {};
  // After a "?" or "#" in the base, the appended path would become part of the query or fragment.
  for (unsigned char c : base)
    if (c <= ' ' || c == 0x7F || c == '?' || c == '#') return {};
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + std::string(PathAndQuery);
}
