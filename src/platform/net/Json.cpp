/*
 * Parses replies and reads single members leniently. ParseJson scans the raw text for nesting
 * depth before the recursive parser sees it. JsonInteger and JsonText then look up one key in an
 * object and convert by the stored kind, giving nullopt for what they cannot use.
 */
#include "platform/net/Json.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// The parser recurses once per level: a reply of a million "[" must not take the stack.
bool WithinDepth(std::string_view text) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    // Brackets inside strings are text and do not count; escaped keeps a \" from ending the string
    // early.
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // Depth 64 passes and a bracket opening level 65 fails. Mismatched brackets are left to the
      // parser.
      if (++depth > MaxJsonDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

}  // namespace

std::optional<Json> ParseJson(std::string_view text) {
  if (!WithinDepth(text)) return std::nullopt;
  Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::optional<long long> JsonInteger(const Json& object, const std::string& key) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<long long>();
  if (it->is_number_unsigned()) {
    const auto u = it->get<unsigned long long>();
    if (u > static_cast<unsigned long long>(INT64_MAX)) return std::nullopt;
    return static_cast<long long>(u);
  }
  if (it->is_number_float()) {
    const double d = it->get<double>();
    // 9e18 lies just under 2^63 (about 9.22e18), so the cast cannot overflow: 12.0 gives 12, 12.5
    // gives nothing.
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9e18) return std::nullopt;
    return static_cast<long long>(d);
  }
  if (it->is_string()) {
    const std::string& s = it->get_ref<const std::string&>();
    long long v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be one number in range: "-12" gives -12, while "12a", " 12" and "+12"
    // give nothing.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
  }
  return std::nullopt;
}

std::optional<std::string> JsonText(const Json& object, const std::string& key) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number() || it->is_boolean()) return it->dump();
  // A null reads as an empty text, unlike a missing key.
  if (it->is_null()) return std::string();
  return std::nullopt;
}
