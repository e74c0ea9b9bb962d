/*
 * Reads the abbreviated day names through a locale object of its own, so the process's global
 * locale stays untouched.
 */
#include "platform/system/info/LocaleDayNames.h"

#include <langinfo.h>
#include <locale.h>

#include "platform/base/Utf.h"

bool UserShortDayNames(std::array<std::string, 7>& names) {
  static const nl_item kItems[7] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
  const locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  if (user == static_cast<locale_t>(nullptr)) return false;
  std::array<std::string, 7> found;
  bool usable = true;
  for (int i = 0; i < 7 && usable; ++i) {
    const char* name = nl_langinfo_l(kItems[i], user);
    usable = name != nullptr && *name != '\0' && IsValidUtf8(name);
    // Copied at once, since the text belongs to the locale object and need not outlive freelocale.
    if (usable) found[i] = name;
  }
  freelocale(user);
  if (usable) names = found;
  return usable;
}
