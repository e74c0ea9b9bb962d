#pragma once

#include <map>
#include <string>
#include <string_view>

// What the running system says about itself: the kernel (uname) and the
// distribution (/etc/os-release).
struct KernelVersion {
  bool valid = false;
  unsigned major = 0, minor = 0, patch = 0;
  std::string release;  // uname's release text, "6.1.0-13-amd64"
  std::string machine;  // "x86_64"
};

// Reads uname once per call.
KernelVersion ReadKernelVersion();
// "6.1.0-13-amd64" -> 6, 1, 0; missing parts are 0; valid when a major number leads.
KernelVersion ParseKernelRelease(std::string_view release);

// os-release fields (NAME, VERSION_ID, PRETTY_NAME, ID ...), unquoted and unescaped.
using OsRelease = std::map<std::string, std::string>;
// Parses os-release text: KEY=value lines, values optionally in single or
// double quotes with backslash escapes in double quotes; comments, blank and
// malformed lines are skipped.
OsRelease ParseOsRelease(std::string_view text);
// /etc/os-release, else /usr/lib/os-release; empty when neither can be read.
OsRelease ReadOsRelease();
// PRETTY_NAME, else NAME + " " + VERSION_ID, else "Linux".
std::string OsDisplayName(const OsRelease& info);
