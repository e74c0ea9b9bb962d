/*
 * Holds the product's fixed names and addresses, and turns the version numbers set by the build
 * into a record and a dotted text.
 */
#include "public/ProductInfo.h"

// ServiceUserAgent puts this name before the version, so a change here also changes how the
// program names itself to web services.
const char* const ProductName = "Slumbra";
const char* const ProductCompany = "Kelvo";
const char* const ProductExeName = "slumbra";

const char* const MakerWebSite = "https://www.kelvo.com/slumbra/";
const char* const MakerSupportEmail = "support@kelvo.com";
const char* const MakerEulaPage = "https://www.kelvo.com/slumbra/eula.html";
const char* const MakerPrivacyPage = "https://www.kelvo.com/privacy.html";
const char* const MakerUninstallPage = "https://www.kelvo.com/slumbra/uninstall.html";

TProductVersion BuildVersion() {
  return {SLUMBRA_VERSION_MAJOR, SLUMBRA_VERSION_MINOR, SLUMBRA_VERSION_RELEASE, SLUMBRA_VERSION_BUILD};
}

std::string BuildVersionText() {
  const TProductVersion v = BuildVersion();
  return std::to_string(v.Major) + "." + std::to_string(v.Minor) + "." + std::to_string(v.Release) + "." +
         std::to_string(v.Build);
}
