/*
 * Compares the upper-case hex MD5 digest of each text in a table with its known value.
 */
#include "platform/svg/Md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The test suite of RFC 1321, plus lengths around the padding's block edges.
TEST(Md5, KnownDigests) {
  struct Case {
    // A std::string rather than a literal, so that long inputs can be built by repeating a
    // character. Padding adds at least 9 bytes: 55 bytes just fill one 64-byte block, 56 spill
    // into a second, and 64 need a further block for padding alone.
    std::string text;
    const char* hex;
  } cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
      {std::string(55, 'a'), "EF1772B6DFF9A122358552954AD0DF65"},
      {std::string(56, 'a'), "3B0C8AC703F828B04C6C197006D17218"},
      {std::string(64, 'a'), "014842D480B571495A4A0363793F7367"},
      {std::string(1000000, 'a'), "7707D6AE4E027C70EEA2A935C2296F21"},
      {"<svg/>\r\n", "76257B2FC6BEB40F21A8D034078A4747"},  // a skin text's line ends kept
  };
  // A failure names the length, as one text is a million bytes long.
  for (const Case& c : cases) EXPECT_EQ(Md5::HexUpper(c.text), c.hex) << c.text.size() << " bytes";
}

}  // namespace
