/*
 * Decodes a single shell-style value in one pass, clearing the output first; after a false result
 * it may hold part of the text.
 */
#include "platform/system/info/TextLines.h"

#include "platform/base/StringUtils.h"

bool UnquoteShellValue(std::string_view raw, std::string* out) {
  out->clear();
  raw = TrimView(raw);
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
    // Before any other character the backslash itself is kept: "a\n" stays three characters long.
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
  if (i >= raw.size()) return false;           // no closing quote
  return TrimView(raw.substr(i + 1)).empty();  // nothing may follow it
}
