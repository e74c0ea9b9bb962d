#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/base/Utf.h"

// A fresh folder for one test, removed with everything in it afterwards.
class TempFolder {
 public:
  TempFolder() {
    static int counter = 0;
    path_ = testing::TempDir() + "slumbra-test-" + std::to_string(getpid()) + "-" +
            std::to_string(++counter) + "/";
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // With a trailing '/'.
  const std::string& Path() const { return path_; }

  // Writes bytes to Path() + name, creating folders on the way.
  std::string Write(const std::string& name, std::string_view bytes) const {
    const std::string file = path_ + name;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }

  // Writes UTF-8 text as UTF-16 LE with a byte-order mark, as language files are saved.
  std::string WriteUtf16(const std::string& name, std::string_view utf8) const {
    std::string bytes("\xFF\xFE", 2);
    for (char16_t unit : Utf8ToUtf16(utf8)) {
      bytes.push_back(static_cast<char>(unit & 0xFF));
      bytes.push_back(static_cast<char>(unit >> 8));
    }
    return Write(name, bytes);
  }

  static std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
};
