#pragma once

#include <string>
#include <string_view>

// Small helpers shared by the readers of shell-style configuration files.

template <typename F>
void ForEachLine(std::string_view text, F&& f) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    f(line);
    if (end == text.size()) break;
    start = end + 1;
  }
}

// A value as a shell assignment writes it: "double quoted" with \" \\ \$ \`
// escapes, 'single quoted' as it stands, or bare. False for an unterminated
// quote or text after the closing quote.
bool UnquoteShellValue(std::string_view raw, std::string* out);
