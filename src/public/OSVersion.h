#pragma once

#include <cstdint>
#include <string>

// Version facts of the running system. The program's version tests were
// written against Windows releases; here they answer as a current system
// would (see WindowsLevel), while the version record and its text describe
// the real kernel and distribution.

struct TOSVersionInfoEx {
  uint32_t dwOSVersionInfoSize = 284;
  uint32_t dwMajorVersion = 0;  // kernel major
  uint32_t dwMinorVersion = 0;  // kernel minor
  uint32_t dwBuildNumber = 0;   // kernel patch level
  uint32_t dwPlatformId = 0;
  std::string szCSDVersion;  // the distribution's name, "Debian GNU/Linux 12 (bookworm)"
};

// The Windows release the version tests compare against: 10.0.26100.
struct TWindowsLevel {
  uint32_t major, minor, build;
};
constexpr TWindowsLevel WindowsLevel{10, 0, 26100};

// Fills Info from uname and os-release; false when uname gives no version.
bool RtlGetOSVersion(TOSVersionInfoEx& Info);
// True when WindowsLevel is at least Major.Minor.Build (in that order).
bool CheckOSVersion(uint32_t Major, uint32_t Minor, uint32_t Build);
bool IsWin10Build(uint32_t Build);
bool IsVistaOrLater();
bool IsWin7OrLater();
// "6.1.0": the kernel's major, minor and patch numbers; empty when unknown.
std::string GetOSVersionText();
// A 32-bit build of the program running on a 64-bit kernel (the case the
// program's 64-bit tests are about); false for a native build.
bool IsWin64();
// IsWin64 on one of the old releases that had their own registry views; never here.
bool IsWin64Legacy();
