#include "platform/system/info/TextLines.h"

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool UnquoteShellValue(std::string_view raw, std::string* out) {
  out->clear();
  raw = TrimBlanks(raw);
  if (raw.empty()) return true;
  const char q = raw.front();
  if (q != '"' && q != '\'') {
    out->assign(raw);
    return true;
  }
  size_t i = 1;
  for (; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == q) break;
    if (q == '"' && c == '\\' && i + 1 < raw.size()) {
      const char n = raw[i + 1];
      if (n == '"' || n == '\\' || n == '$' || n == '`') {
        *out += n;
        ++i;
        continue;
      }
    }
    *out += c;
  }
  if (i >= raw.size()) return false;             // no closing quote
  return TrimBlanks(raw.substr(i + 1)).empty();  // nothing may follow it
}
