/*
 * Checks by table how locale names become hexadecimal language ids, and which environment variable
 * supplies the locale for messages.
 */
#include "platform/system/info/LocaleIds.h"

#include <gtest/gtest.h>

#include "platform/system/info/EnvGuard.h"

namespace {

// An encoding leaves the id alone, but a script modifier can change it: sr_RS gives 281A and
// sr_RS@latin 241A. An unknown country falls back to the language, so es_XX gives the same 0C0A as
// es; an unknown language gives an empty id.
TEST(LocaleIdsTest, LocaleNamesMapToWindowsLanguageIds) {
  const struct {
    const char* locale;
    const char* id;
  } cases[] = {
      {"es_ES", "0C0A"}, {"es_ES.UTF-8", "0C0A"}, {"es_ES.UTF-8@euro", "0C0A"},
      {"es-ES", "0C0A"}, {"es_AR.UTF-8", "2C0A"}, {"es_XX", "0C0A"},
      {"es", "0C0A"},    {"zh_TW.UTF-8", "0404"}, {"zh_CN.GB18030", "0804"},
      {"pt", "0416"},    {"pt_PT", "0816"},       {"en_GB", "0809"},
      {"de_AT", "0C07"}, {"sr_RS@latin", "241A"}, {"sr_RS", "281A"},
      {"C", ""},         {"C.UTF-8", ""},         {"POSIX", ""},
      {"", ""},          {"xx_YY", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LocaleToLangId(c.locale), c.id) << c.locale;
}

// An empty variable does not win: the second case passes over LC_ALL to LC_MESSAGES.
TEST(LocaleIdsTest, MessagesLocaleComesFromLcAllThenLcMessagesThenLang) {
  const struct {
    const char *all, *messages, *lang, *expected;
  } cases[] = {
      {"fr_FR.UTF-8", "de_DE", "es_ES", "fr_FR.UTF-8"},
      {"", "de_DE", "es_ES", "de_DE"},
      {nullptr, nullptr, "es_ES.UTF-8", "es_ES.UTF-8"},
      {nullptr, nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    EnvGuard env;
    env.Set("LC_ALL", c.all);
    env.Set("LC_MESSAGES", c.messages);
    env.Set("LANG", c.lang);
    EXPECT_EQ(UserMessagesLocale(), c.expected);
  }
}

}  // namespace
