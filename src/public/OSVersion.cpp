/*
 * Answers version questions from two sources. RtlGetOSVersion and GetOSVersionText read the
 * running kernel, while CheckOSVersion and the tests built on it compare with the constant
 * WindowsLevel, so the kernel has no effect on them.
 */
#include "public/OSVersion.h"

#include "platform/system/info/OsInfo.h"

bool RtlGetOSVersion(TOSVersionInfoEx& Info) {
  const KernelVersion k = ReadKernelVersion();
  if (!k.valid) return false;
  Info = TOSVersionInfoEx{};
  Info.dwMajorVersion = k.major;
  Info.dwMinorVersion = k.minor;
  Info.dwBuildNumber = k.patch;
  Info.szCSDVersion = OsDisplayName(ReadOsRelease());
  return true;
}

bool CheckOSVersion(uint32_t Major, uint32_t Minor, uint32_t Build) {
  const TWindowsLevel v = WindowsLevel;
  // The first part that differs decides: 6.1.0 passes because 10 > 6, whatever the rest, while
  // 10.0.30000 fails on the build, 26100.
  if (v.major != Major) return v.major > Major;
  if (v.minor != Minor) return v.minor > Minor;
  return v.build >= Build;
}

bool IsWin10Build(uint32_t Build) {
  return CheckOSVersion(10, 0, Build);
}
bool IsVistaOrLater() {
  return CheckOSVersion(6, 0, 0);
}
bool IsWin7OrLater() {
  return CheckOSVersion(6, 1, 0);
}

std::string GetOSVersionText() {
  TOSVersionInfoEx info;
  if (!RtlGetOSVersion(info)) return {};
  return std::to_string(info.dwMajorVersion) + "." + std::to_string(info.dwMinorVersion) + "." +
         std::to_string(info.dwBuildNumber);
}

bool IsWin64() {
  static const bool value = [] {
    // Eight-byte pointers mean a native 64-bit build, so the kernel's machine name matters only to
    // a 32-bit one.
    if (sizeof(void*) >= 8) return false;
    const std::string m = ReadKernelVersion().machine;
    return m == "x86_64" || m == "aarch64" || m == "ppc64le" || m == "s390x" || m == "riscv64";
  }();
  return value;
}

bool IsWin64Legacy() {
  return IsWin64() && !CheckOSVersion(6, 1, 0);
}
