/*
 * Reads the kernel's version from uname and the distribution's fields from os-release. For both, a
 * Parse function works on plain text and a Read function fetches that text from the system.
 * Failures surface as an invalid version or an empty map, for which OsDisplayName still has an
 * answer.
 */
#include "platform/system/info/OsInfo.h"

#include <sys/utsname.h>

#include <fstream>
#include <sstream>

#include "platform/base/StringUtils.h"
#include "platform/system/info/TextLines.h"

KernelVersion ParseKernelRelease(std::string_view release) {
  KernelVersion v;
  v.release = std::string(release);
  unsigned* parts[] = {&v.major, &v.minor, &v.patch};
  size_t i = 0;
  for (int p = 0; p < 3; ++p) {
    size_t start = i;
    unsigned long value = 0;
    // Nine digits at most keep the value within 999999999, which fits an unsigned; a tenth digit
    // is not a '.' and ends the parsing below.
    while (i < release.size() && release[i] >= '0' && release[i] <= '9' && i - start < 9) {
      value = value * 10 + static_cast<unsigned>(release[i] - '0');
      ++i;
    }
    // The parts not reached keep their 0: "6.1-rc2" stops at the '-' and gives 6, 1, 0.
    if (i == start) break;
    *parts[p] = static_cast<unsigned>(value);
    if (p == 0) v.valid = true;
    if (i >= release.size() || release[i] != '.') break;
    ++i;
  }
  return v;
}

KernelVersion ReadKernelVersion() {
  utsname u{};
  if (uname(&u) != 0) return {};
  KernelVersion v = ParseKernelRelease(u.release);
  v.machine = u.machine;
  return v;
}

OsRelease ParseOsRelease(std::string_view text) {
  OsRelease out;
  ForEachLine(text, [&](std::string_view line) {
    line = TrimView(line);
    if (line.empty() || line[0] == '#') return;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) return;
    const std::string_view key = line.substr(0, eq);
    // Also drops lines such as "export NAME=x" or "NAME =x", whose key would contain a space.
    for (char c : key)
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return;
    std::string value;
    if (!UnquoteShellValue(line.substr(eq + 1), &value)) return;
    // emplace keeps the first value when a key is repeated.
    out.emplace(std::string(key), std::move(value));
  });
  return out;
}

OsRelease ReadOsRelease() {
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(path, std::ios::binary);
    // Only a failed open leads to the second path; a file that opens decides the result, even an
    // empty one.
    if (!in) continue;
    std::ostringstream s;
    s << in.rdbuf();
    return ParseOsRelease(s.str());
  }
  return {};
}

std::string OsDisplayName(const OsRelease& info) {
  if (auto it = info.find("PRETTY_NAME"); it != info.end() && !it->second.empty()) return it->second;
  if (auto it = info.find("NAME"); it != info.end() && !it->second.empty()) {
    auto v = info.find("VERSION_ID");
    return v != info.end() && !v->second.empty() ? it->second + " " + v->second : it->second;
  }
  return "Linux";
}
