#pragma once

#include <string>
#include <string_view>

class TMemIniFile;

// The base address of each of the maker's web services ("https://host" or
// "https://host/folder"). The build sets them (CMake cache variables
// SLUMBRA_UPDATE_BASE, SLUMBRA_STATISTICS_BASE, SLUMBRA_FEEDBACK_BASE,
// SLUMBRA_SUPPORT_BASE, SLUMBRA_NEWS_BASE; empty unless given) and "config.ini" may override
// them in its section "Services". An empty base turns its service off: no
// request is made and nothing is reported.
struct TServiceBases {
  std::string Update;      // the update check
  std::string Statistics;  // the install record
  std::string Feedback;    // the feedback form's post
  std::string Support;     // the support centre and its uploads
  std::string News;        // the information service's news list
};

constexpr const char* ServicesSection = "Services";

// The bases this build was made with.
TServiceBases BuildServiceBases();
// Defaults overridden by the keys "Update", "Statistics", "Feedback",
// "Support" and "News" of section "Services" when present (an empty value turns the
// service off).
TServiceBases ReadServiceBases(const TMemIniFile& Ini, const TServiceBases& Defaults);
// The same, read from the settings file at ConfigFile (a missing or unreadable
// file keeps the defaults).
TServiceBases LoadServiceBases(const std::string& ConfigFile, const TServiceBases& Defaults);

// Base + PathAndQuery ("/index.php?to=add"); empty when the base is empty or
// is not an http or https address, so the service stays quiet.
std::string ServiceAddress(std::string_view Base, std::string_view PathAndQuery);
