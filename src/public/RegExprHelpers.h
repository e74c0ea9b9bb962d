#pragma once

#include <string>
#include <string_view>

// Regular-expression helpers; each call compiles its own expression with
// case-insensitive, lazy matching. A bad pattern counts as no match.
bool RegExprMatches(std::string_view Pattern, std::string_view Text);
// The first parenthesised group of the first match; empty when none.
std::string RegExprGetMatch(std::string_view Pattern, std::string_view Text);
// An "@" followed somewhere by a point.
bool IsValidEmail(std::string_view Text);
