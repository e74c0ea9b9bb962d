/*
 * Maps Linux locale names to Windows language ids and to a short-date order, and picks the locale
 * name from the environment. Both mappings first send the name through SplitLocale, which brings
 * it to the spelling the table and the comparisons use. The id lookup then goes from the most
 * specific name to the bare language. The environment is read afresh on each call and nothing is
 * cached.
 */
#include "platform/system/info/LocaleIds.h"

#include <cstdlib>

#include "platform/base/StringUtils.h"

namespace {

// One table row; locale must be spelled as SplitLocale's parts join up, with a lower-case
// language, an underscore and an upper-case territory, or the lookup will not find it.
struct LocaleId {
  const char* locale;  // "ll_TT", "ll_TT@modifier" or "ll"
  const char* id;
};

// The common locales and the Windows UI language id each corresponds to. A
// language alone maps to the id Windows uses for its main country.
constexpr LocaleId LocaleIds[] = {
    {"af_ZA", "0436"},
    {"am_ET", "045E"},
    {"ar_AE", "3801"},
    {"ar_BH", "3C01"},
    {"ar_DZ", "1401"},
    {"ar_EG", "0C01"},
    {"ar_IQ", "0801"},
    {"ar_JO", "2C01"},
    {"ar_KW", "3401"},
    {"ar_LB", "3001"},
    {"ar_LY", "1001"},
    {"ar_MA", "1801"},
    {"ar_OM", "2001"},
    {"ar_QA", "4001"},
    {"ar_SA", "0401"},
    {"ar_SY", "2801"},
    {"ar_TN", "1C01"},
    {"ar_YE", "2401"},
    {"az_AZ", "042C"},
    {"be_BY", "0423"},
    {"bg_BG", "0402"},
    {"bn_BD", "0845"},
    {"bn_IN", "0445"},
    {"bs_BA", "141A"},
    {"ca_ES", "0403"},
    {"cs_CZ", "0405"},
    {"cy_GB", "0452"},
    {"da_DK", "0406"},
    {"de_AT", "0C07"},
    {"de_CH", "0807"},
    {"de_DE", "0407"},
    {"de_LI", "1407"},
    {"de_LU", "1007"},
    {"el_GR", "0408"},
    {"en_AU", "0C09"},
    {"en_BZ", "2809"},
    {"en_CA", "1009"},
    {"en_GB", "0809"},
    {"en_IE", "1809"},
    {"en_IN", "4009"},
    {"en_JM", "2009"},
    {"en_MY", "4409"},
    {"en_NZ", "1409"},
    {"en_PH", "3409"},
    {"en_SG", "4809"},
    {"en_TT", "2C09"},
    {"en_US", "0409"},
    {"en_ZA", "1C09"},
    {"en_ZW", "3009"},
    {"es_AR", "2C0A"},
    {"es_BO", "400A"},
    {"es_CL", "340A"},
    {"es_CO", "240A"},
    {"es_CR", "140A"},
    {"es_DO", "1C0A"},
    {"es_EC", "300A"},
    {"es_ES", "0C0A"},
    {"es_GT", "100A"},
    {"es_HN", "480A"},
    {"es_MX", "080A"},
    {"es_NI", "4C0A"},
    {"es_PA", "180A"},
    {"es_PE", "280A"},
    {"es_PR", "500A"},
    {"es_PY", "3C0A"},
    {"es_SV", "440A"},
    {"es_US", "540A"},
    {"es_UY", "380A"},
    {"es_VE", "200A"},
    {"et_EE", "0425"},
    {"eu_ES", "042D"},
    {"fa_IR", "0429"},
    {"fi_FI", "040B"},
    {"fil_PH", "0464"},
    {"fr_BE", "080C"},
    {"fr_CA", "0C0C"},
    {"fr_CH", "100C"},
    {"fr_FR", "040C"},
    {"fr_LU", "140C"},
    {"fr_MC", "180C"},
    {"ga_IE", "083C"},
    {"gl_ES", "0456"},
    {"gu_IN", "0447"},
    {"he_IL", "040D"},
    {"hi_IN", "0439"},
    {"hr_BA", "101A"},
    {"hr_HR", "041A"},
    {"hu_HU", "040E"},
    {"hy_AM", "042B"},
    {"id_ID", "0421"},
    {"is_IS", "040F"},
    {"it_CH", "0810"},
    {"it_IT", "0410"},
    {"ja_JP", "0411"},
    {"ka_GE", "0437"},
    {"kk_KZ", "043F"},
    {"km_KH", "0453"},
    {"kn_IN", "044B"},
    {"ko_KR", "0412"},
    {"lo_LA", "0454"},
    {"lt_LT", "0427"},
    {"lv_LV", "0426"},
    {"mk_MK", "042F"},
    {"ml_IN", "044C"},
    {"mn_MN", "0450"},
    {"mr_IN", "044E"},
    {"ms_BN", "083E"},
    {"ms_MY", "043E"},
    {"mt_MT", "043A"},
    {"nb_NO", "0414"},
    {"ne_NP", "0461"},
    {"nl_BE", "0813"},
    {"nl_NL", "0413"},
    {"nn_NO", "0814"},
    {"no_NO", "0414"},
    {"pa_IN", "0446"},
    {"pl_PL", "0415"},
    {"pt_BR", "0416"},
    {"pt_PT", "0816"},
    {"ro_RO", "0418"},
    {"ru_RU", "0419"},
    {"si_LK", "045B"},
    {"sk_SK", "041B"},
    {"sl_SI", "0424"},
    {"sq_AL", "041C"},
    {"sr_RS", "281A"},
    {"sr_RS@latin", "241A"},
    {"sv_FI", "081D"},
    {"sv_SE", "041D"},
    {"sw_KE", "0441"},
    {"ta_IN", "0449"},
    {"te_IN", "044A"},
    {"th_TH", "041E"},
    {"tr_TR", "041F"},
    {"uk_UA", "0422"},
    {"ur_PK", "0420"},
    {"uz_UZ", "0443"},
    {"vi_VN", "042A"},
    {"zh_CN", "0804"},
    {"zh_HK", "0C04"},
    {"zh_MO", "1404"},
    {"zh_SG", "1004"},
    {"zh_TW", "0404"},
    // Languages alone.
    {"af", "0436"},
    {"am", "045E"},
    {"ar", "0401"},
    {"az", "042C"},
    {"be", "0423"},
    {"bg", "0402"},
    {"bn", "0445"},
    {"bs", "141A"},
    {"ca", "0403"},
    {"cs", "0405"},
    {"cy", "0452"},
    {"da", "0406"},
    {"de", "0407"},
    {"el", "0408"},
    {"en", "0409"},
    {"es", "0C0A"},
    {"et", "0425"},
    {"eu", "042D"},
    {"fa", "0429"},
    {"fi", "040B"},
    {"fil", "0464"},
    {"fr", "040C"},
    {"ga", "083C"},
    {"gl", "0456"},
    {"gu", "0447"},
    {"he", "040D"},
    {"hi", "0439"},
    {"hr", "041A"},
    {"hu", "040E"},
    {"hy", "042B"},
    {"id", "0421"},
    {"is", "040F"},
    {"it", "0410"},
    {"ja", "0411"},
    {"ka", "0437"},
    {"kk", "043F"},
    {"km", "0453"},
    {"kn", "044B"},
    {"ko", "0412"},
    {"lo", "0454"},
    {"lt", "0427"},
    {"lv", "0426"},
    {"mk", "042F"},
    {"ml", "044C"},
    {"mn", "0450"},
    {"mr", "044E"},
    {"ms", "043E"},
    {"mt", "043A"},
    {"nb", "0414"},
    {"ne", "0461"},
    {"nl", "0413"},
    {"nn", "0814"},
    {"no", "0414"},
    {"pa", "0446"},
    {"pl", "0415"},
    {"pt", "0416"},
    {"ro", "0418"},
    {"ru", "0419"},
    {"si", "045B"},
    {"sk", "041B"},
    {"sl", "0424"},
    {"sq", "041C"},
    {"sr", "281A"},
    {"sv", "041D"},
    {"sw", "0441"},
    {"ta", "0449"},
    {"te", "044A"},
    {"th", "041E"},
    {"tr", "041F"},
    {"uk", "0422"},
    {"ur", "0420"},
    {"uz", "0443"},
    {"vi", "042A"},
    {"zh", "0804"},
};

// Compares exactly and case-sensitively from the top, so the first of two equal rows would win.
// Returns a pointer into the table, or null when no row matches.
const char* FindId(const std::string& key) {
  for (const LocaleId& entry : LocaleIds)
    if (key == entry.locale) return entry.id;
  return nullptr;
}

// The parts of "ll_TT.codeset@modifier" (also "ll-TT"), language lower-case
// and territory upper-case.
struct LocaleParts {
  // A part missing from the name is left empty. The modifier keeps its case, unlike the other two.
  std::string language, territory, modifier;
};

// Cuts from the right end inwards: "sr_RS.UTF-8@latin" first gives up the modifier "latin", then
// the codeset, and the remaining "sr_RS" splits into "sr" and "RS".
LocaleParts SplitLocale(std::string_view locale) {
  LocaleParts parts;
  const size_t at = locale.find('@');
  if (at != std::string_view::npos) parts.modifier = std::string(locale.substr(at + 1));
  // Without an '@', at is npos and substr takes the whole name; the codeset and language cuts
  // below rely on the same rule.
  std::string_view name = locale.substr(0, at);
  // The codeset has to go before the separator is looked for: "C.UTF-8" would otherwise split at
  // the hyphen of "UTF-8" and give the language "c.utf", which the callers' tests for "c" would
  // miss.
  name = name.substr(0, name.find('.'));
  const size_t sep = name.find_first_of("_-");
  parts.language = LowerCase(name.substr(0, sep));
  if (sep != std::string_view::npos) parts.territory = UpperCase(name.substr(sep + 1));
  return parts;
}

// The arguments are in order of precedence. A variable set to the empty string counts as unset, so
// the search moves on to the next one.
std::string FirstSetVariable(const char* first, const char* second, const char* third) {
  for (const char* name : {first, second, third}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "";
}

}  // namespace

// Tries up to three keys. "sr_RS@latin" hits its own row, 241A; "de_DE@euro" has none and falls
// back to "de_DE", 0407; "de_BE" has no row either and ends at "de", also 0407.
std::string LocaleToLangId(std::string_view Locale) {
  const LocaleParts parts = SplitLocale(Locale);
  // SplitLocale has lower-cased the language, so these tests also catch "C", "POSIX" and
  // "C.UTF-8".
  if (parts.language.empty() || parts.language == "c" || parts.language == "posix") return "";
  if (!parts.territory.empty()) {
    const std::string full = parts.language + "_" + parts.territory;
    // A modifier is looked up only together with a territory; "sr@latin" goes straight to the row
    // for "sr".
    if (!parts.modifier.empty())
      if (const char* id = FindId(full + "@" + parts.modifier)) return id;
    if (const char* id = FindId(full)) return id;
  }
  const char* id = FindId(parts.language);
  // The null result is turned into "" here, since a std::string must not be built from a null
  // pointer.
  return id ? id : "";
}

std::string UserMessagesLocale() {
  return FirstSetVariable("LC_ALL", "LC_MESSAGES", "LANG");
}

std::string GetUserDefaultUILanguageId() {
  // With none of the three variables set the locale is "", which LocaleToLangId answers with "".
  return LocaleToLangId(UserMessagesLocale());
}

// Decides in two steps: full names that put the month first, then languages that put the year
// first whatever the territory. Everything else is day first, including languages the id table
// does not know.
DateFieldOrder LocaleDateOrder(std::string_view Locale) {
  const LocaleParts parts = SplitLocale(Locale);
  const std::string& l = parts.language;
  if (l.empty() || l == "c" || l == "posix") return DateFieldOrder::MDY;
  // Without a territory this ends in the underscore, as in "en_", and equals none of the names
  // below, so "en" alone comes out day first while "en_US" is month first.
  const std::string full = l + "_" + parts.territory;
  if (full == "en_US" || full == "en_PH" || full == "es_US" || full == "fil_PH") return DateFieldOrder::MDY;
  // The territory plays no part here: "sv_FI" is year first just like "sv_SE".
  if (l == "zh" || l == "ja" || l == "ko" || l == "hu" || l == "lt" || l == "mn" || l == "sv")
    return DateFieldOrder::YMD;
  return DateFieldOrder::DMY;
}

// Differs from UserMessagesLocale in the middle variable: with LC_TIME=de_DE and LANG=en_US alone,
// dates follow de_DE while the messages follow en_US.
std::string UserTimeLocale() {
  return FirstSetVariable("LC_ALL", "LC_TIME", "LANG");
}
