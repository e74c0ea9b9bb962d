#include "public/VersionInfo.h"

#include <sys/stat.h>

#include <cstring>

#include "public/ProductInfo.h"

bool IsOwnExecutable(std::string_view FileName) {
  if (FileName.empty()) return false;
  struct stat own {
  }, other{};
  if (stat("/proc/self/exe", &own) != 0 || stat(std::string(FileName).c_str(), &other) != 0) return false;
  return own.st_dev == other.st_dev && own.st_ino == other.st_ino;
}

void GetFileFixedInfo(std::string_view FileName, TFixedFileInfo& Info) {
  if (!IsOwnExecutable(FileName)) return;
  const TProductVersion v = BuildVersion();
  const uint32_t versionMS = (v.Major << 16) | (v.Minor & 0xFFFF);
  const uint32_t versionLS = (v.Release << 16) | (v.Build & 0xFFFF);
  // The version block as its thirteen numbers: signature, structure version,
  // file version (2), product version (2), flags mask, flags, OS, type,
  // subtype, date (2). The record takes the first 44 bytes of it.
  const uint32_t block[13] = {0xFEEF04BD, 0x00010000, versionMS, versionLS, versionMS,
                              versionLS,  0x3F,       0,         0,         1 /* an application */,
                              0,          0,          0};
  static_assert(sizeof block >= sizeof(TFixedFileInfo));
  std::memcpy(&Info, block, sizeof(TFixedFileInfo));
}

void GetExeVersionData(std::string_view FileName, TEXEVersionData& Data) {
  Data = TEXEVersionData{};
  if (!IsOwnExecutable(FileName)) return;
  Data.CompanyName = ProductCompany;
  Data.FileDescription = ProductName;
  Data.FileVersion = BuildVersionText();
  Data.InternalName = ProductName;
  Data.OriginalFileName = ProductExeName;
  Data.ProductName = ProductName;
  Data.ProductVersion = BuildVersionText();
}
