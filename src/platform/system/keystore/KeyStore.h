#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/IniFile.h"

// Value types, numbered as the registry numbers them, since callers and
// stored data use these numbers.
enum : uint32_t {
  REG_NONE = 0,
  REG_SZ = 1,
  REG_EXPAND_SZ = 2,
  REG_BINARY = 3,
  REG_DWORD = 4,
  REG_DWORD_BIG_ENDIAN = 5,
  REG_LINK = 6,
  REG_MULTI_SZ = 7,
  REG_QWORD = 11,
};

// One stored value: its type and its bytes as the registry would hand them
// out (texts as UTF-16LE with a terminating zero, numbers little-endian).
struct KeyValue {
  uint32_t type = REG_NONE;
  std::vector<uint8_t> data;

  static KeyValue String(std::string_view utf8, uint32_t type = REG_SZ);
  static KeyValue Dword(uint32_t value);
  static KeyValue Qword(uint64_t value);
  static KeyValue Binary(std::vector<uint8_t> bytes, uint32_t type = REG_BINARY);
  // The text of a REG_SZ/REG_EXPAND_SZ value (up to its first zero), UTF-8.
  std::string Text() const;
  // The first bytes (up to 8) as a little-endian number; missing bytes count as 0.
  uint64_t Number(size_t bytes) const;
  // The bytes as upper-case hex pairs joined by ",": "01,AB".
  std::string HexList() const;
  // "hex(" + the type in lower-case hex + "):" + HexList(), the form any value can take.
  std::string HexForm() const;
  // "dword:" + the first four bytes as a number in eight upper-case hex digits.
  std::string DwordForm() const;
};

// The per-user key store that stands in for the registry: an INI file with
// one section per key ("HKEY_CURRENT_USER\SOFTWARE\Vendor\Product") and one
// entry per value. Key paths and value names are matched without regard to
// case. Changes reach the disk only through Save, which replaces the file
// atomically.
class KeyStore {
 public:
  // $XDG_CONFIG_HOME/<configFolder>/keystore.ini (see ProgramIdentity); empty
  // while the program has no folder, so nothing is read or saved.
  static std::string DefaultFileName();

  explicit KeyStore(std::string fileName = DefaultFileName());
  // Bound to fileName, holding bytes read as that file's contents.
  KeyStore(std::string fileName, std::string_view bytes);

  const std::string& FileName() const { return ini_.FileName(); }

  // "\A\\B\" and "a\b" name the same key; an empty path names none.
  static std::string NormalizeKeyPath(std::string_view path);

  // A key exists when it holds a value or has a sub-key that does.
  bool KeyExists(std::string_view keyPath) const;
  // The names of the values of a key, in stored order ("" is the default value).
  std::vector<std::string> ValueNames(std::string_view keyPath) const;
  std::optional<KeyValue> ReadValue(std::string_view keyPath, std::string_view valueName) const;

  void WriteValue(std::string_view keyPath, std::string_view valueName, const KeyValue& value);
  void DeleteValue(std::string_view keyPath, std::string_view valueName);

  // Creates the folder when needed and writes the file; false with error set
  // on failure, leaving the old file as it was.
  bool Save(std::string* error = nullptr) const;

  // The stored form of a value and back; exposed for the fuzz target and tests.
  static std::string EncodeValue(const KeyValue& value);
  static std::optional<KeyValue> DecodeValue(std::string_view text);

 private:
  static std::string EncodeName(std::string_view valueName);
  static std::string DecodeName(std::string_view stored);

  TMemIniFile ini_;
};
