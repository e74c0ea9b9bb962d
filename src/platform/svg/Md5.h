#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// MD5 digests (RFC 1321). Used to name documents and cached pictures, not to
// guard anything: MD5 is no longer safe against someone choosing the input.
class Md5 {
 public:
  using Digest = std::array<uint8_t, 16>;

  static Digest Of(std::string_view bytes);
  // The digest as 32 hexadecimal digits, upper case.
  static std::string HexUpper(std::string_view bytes);
  static std::string Hex(const Digest& digest);
};
