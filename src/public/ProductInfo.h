#pragma once

#include <string>

// The product's name and the build version set once in the build system.
struct TProductVersion {
  unsigned Major = 0;
  unsigned Minor = 0;
  unsigned Release = 0;
  unsigned Build = 0;
};

extern const char* const ProductName;
// The maker, as its key-store folder and version block name it.
extern const char* const ProductCompany;
// The executable's file name.
extern const char* const ProductExeName;

// The maker's addresses the program links to.
extern const char* const MakerWebSite;
extern const char* const MakerSupportEmail;
extern const char* const MakerEulaPage;
extern const char* const MakerPrivacyPage;
extern const char* const MakerUninstallPage;

// The version this executable was built as (2.0.6.108 style).
TProductVersion BuildVersion();
// "2.0.6.108": the four parts joined by points.
std::string BuildVersionText();
