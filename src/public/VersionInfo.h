#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The fixed version block of an executable, as the program reads it: the
// first 44 bytes of the block laid over this record. Because the four words
// overlay the two file-version numbers, they hold the minor version, the
// major version, the build and the release, in that order; the Cardinals
// after them hold the block's next seven numbers.
struct TFixedFileInfo {
  uint32_t dwSignature = 0;
  uint32_t dwStrucVersion = 0;
  uint16_t wFileVersionMS = 0;     // minor
  uint16_t wFileVersionLS = 0;     // major
  uint16_t wProductVersionMS = 0;  // build
  uint16_t wProductVersionLS = 0;  // release
  uint32_t dwFileFlagsMask = 0;
  uint32_t dwFileFlags = 0;
  uint32_t dwFileOS = 0;
  uint32_t dwFileType = 0;
  uint32_t dwFileSubtype = 0;
  uint32_t dwFileDateMS = 0;
  uint32_t dwFileDateLS = 0;
};
static_assert(sizeof(TFixedFileInfo) == 44);

struct TEXEVersionData {
  std::string CompanyName, FileDescription, FileVersion, InternalName, LegalCopyright, LegalTrademarks,
      OriginalFileName, ProductName, ProductVersion, Comments, PrivateBuild, SpecialBuild;
};

// Only the program's own executable carries a version block here (its build
// version); for any other file Info is left as it was.
void GetFileFixedInfo(std::string_view FileName, TFixedFileInfo& Info);
// Data cleared, then filled for the program's own executable.
void GetExeVersionData(std::string_view FileName, TEXEVersionData& Data);
// Whether FileName is the running program's executable (the same file).
bool IsOwnExecutable(std::string_view FileName);
