#pragma once

#include <fstream>
#include <iterator>
#include <string>

// The bytes of tests/fixtures/system/<name>; empty when it cannot be read.
inline std::string ReadSystemFixture(const std::string& name) {
  std::ifstream in(std::string(SLUMBRA_FIXTURES) + "/system/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
