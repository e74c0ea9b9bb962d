#pragma once

#include <string>
#include <string_view>

#include "platform/base/TextToValue.h"

// The user's locale as the language files know it. Language files list the
// Windows UI language ids they serve ("0C0A" for Spanish in Spain), so the
// Linux locale name is mapped onto those ids.

// "es_ES.UTF-8@euro" -> "0C0A": the language with its territory first, then
// the language alone; "" for C, POSIX and locales not in the table.
std::string LocaleToLangId(std::string_view Locale);

// The locale that chooses the program's language: the first non-empty one of
// LC_ALL, LC_MESSAGES and LANG.
std::string UserMessagesLocale();

// The UI language id of the user, 4 upper-case hex digits; "" when unknown.
std::string GetUserDefaultUILanguageId();

// The usual short-date order of a locale ("en_US" month first, most others
// day first); month first for C, POSIX and the empty name.
DateFieldOrder LocaleDateOrder(std::string_view Locale);

// The locale that formats dates and times: the first non-empty one of LC_ALL,
// LC_TIME and LANG.
std::string UserTimeLocale();
