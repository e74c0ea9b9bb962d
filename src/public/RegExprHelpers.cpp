/*
 * Compiles a pattern for a single search, and reports a pattern that does not compile like a text
 * without a match.
 */
#include "public/RegExprHelpers.h"

#include "platform/net/Regex.h"

bool RegExprMatches(std::string_view Pattern, std::string_view Text) {
  Regex re;
  return re.Compile(Pattern) && re.Find(Text).has_value();
}

std::string RegExprGetMatch(std::string_view Pattern, std::string_view Text) {
  Regex re;
  if (!re.Compile(Pattern)) return {};
  const auto m = re.Find(Text);
  // A group can exist without a value.
  if (!m || m->groups.size() < 2 || !m->groups[1]) return {};
  return *m->groups[1];
}

bool IsValidEmail(std::string_view Text) {
  return RegExprMatches(".*@.*(\\.+)", Text);
}
