/*
 * Keeps registry-like keys and values in an INI file, with the key path as the section and each
 * value as typed text such as "dword:0000000A". Callers work with KeyValue, whose bytes are laid
 * out as in the registry; the store escapes paths and names and converts values on the way in and
 * out. Reads and writes share NormalizeKeyPath and EncodeName, so differently written paths reach
 * the same entry. Changes stay in the INI object in memory until Save.
 */
#include "platform/system/keystore/KeyStore.h"

#include <algorithm>

#include "platform/base/Exception.h"
#include "platform/base/ProgramIdentity.h"
#include "platform/base/StringUtils.h"
#include "platform/base/Utf.h"
#include "platform/system/info/XdgDirs.h"

namespace {

const char kHex[] = "0123456789ABCDEF";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Escapes what the INI form cannot hold as it stands: '%', blanks and
// control characters, plus any of `extra`.
std::string Escape(std::string_view text, std::string_view extra) {
  std::string out;
  // Being unsigned keeps UTF-8 bytes above 0x7F out of the c <= ' ' test, so they pass as they
  // are, while a blank becomes "%20".
  for (unsigned char c : text) {
    if (c == '%' || c <= ' ' || c == 0x7F || extra.find(static_cast<char>(c)) != std::string_view::npos) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// On false, out holds the part decoded so far, which callers must not use.
bool Unescape(std::string_view text, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      *out += text[i];
      continue;
    }
    // Both digits must be there: "%4" is refused, "%41" gives "A".
    if (i + 2 >= text.size()) return false;
    const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    *out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// The length must match exactly, so a number cut short is refused and not read as a smaller one.
// Callers ask for at most 16 digits, which fit in 64 bits.
bool ParseHexNumber(std::string_view text, size_t digits, uint64_t* out) {
  if (text.size() != digits) return false;
  uint64_t v = 0;
  for (char c : text) {
    const int d = HexDigit(c);
    if (d < 0) return false;
    v = v * 16 + static_cast<uint64_t>(d);
  }
  *out = v;
  return true;
}

// v's low `digits` hex digits, upper-case, zero-padded.
std::string HexDigits(uint64_t v, size_t digits) {
  std::string out(digits, '0');
  for (size_t i = 0; i < digits; ++i) out[digits - 1 - i] = kHex[(v >> (4 * i)) & 15];
  return out;
}

}  // namespace

KeyValue KeyValue::String(std::string_view utf8, uint32_t type) {
  KeyValue v;
  v.type = type;
  // "A" becomes 41 00 00 00: each unit low byte first, then the two-byte terminator that
  // EncodeValue looks for.
  const std::u16string units = Utf8ToUtf16(utf8);
  v.data.reserve(units.size() * 2 + 2);
  for (char16_t u : units) {
    v.data.push_back(static_cast<uint8_t>(u & 0xFF));
    v.data.push_back(static_cast<uint8_t>(u >> 8));
  }
  v.data.push_back(0);
  v.data.push_back(0);
  return v;
}

KeyValue KeyValue::Dword(uint32_t value) {
  KeyValue v;
  v.type = REG_DWORD;
  for (int i = 0; i < 4; ++i) v.data.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return v;
}

KeyValue KeyValue::Qword(uint64_t value) {
  KeyValue v;
  v.type = REG_QWORD;
  for (int i = 0; i < 8; ++i) v.data.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return v;
}

KeyValue KeyValue::Binary(std::vector<uint8_t> bytes, uint32_t type) {
  KeyValue v;
  v.type = type;
  v.data = std::move(bytes);
  return v;
}

std::string KeyValue::Text() const {
  std::u16string units;
  // A lone last byte is ignored, and text without a terminator ends with the data.
  for (size_t i = 0; i + 1 < data.size(); i += 2) {
    const char16_t u = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (u == 0) break;
    units += u;
  }
  return Utf16ToUtf8(units);
}

uint64_t KeyValue::Number(size_t bytes) const {
  uint64_t v = 0;
  for (size_t i = 0; i < bytes && i < 8 && i < data.size(); ++i)
    v |= static_cast<uint64_t>(data[i]) << (8 * i);
  return v;
}

std::string KeyValue::HexList() const {
  std::string out;
  for (size_t i = 0; i < data.size(); ++i) {
    if (i) out += ',';
    out += HexDigits(data[i], 2);
  }
  return out;
}

std::string KeyValue::HexForm() const {
  std::string typeText = LowerCase(HexDigits(type, 8));
  // At most seven zeros go, so type 0 still shows as "0", and type 11 as "b". Without the cap,
  // npos would erase the whole text for type 0.
  typeText.erase(0, std::min(typeText.find_first_not_of('0'), size_t{7}));  // no leading zeros
  return "hex(" + typeText + "):" + HexList();
}

std::string KeyValue::DwordForm() const {
  return "dword:" + HexDigits(Number(4), 8);
}

std::string KeyStore::DefaultFileName() {
  const std::string& folder = Program().configFolder;
  return folder.empty() ? std::string() : ConfigHomeDir() + "/" + folder + "/keystore.ini";
}

KeyStore::KeyStore(std::string fileName) : ini_(std::move(fileName)) {}

KeyStore::KeyStore(std::string fileName, std::string_view bytes) : ini_(std::move(fileName), bytes) {}

std::string KeyStore::NormalizeKeyPath(std::string_view path) {
  std::string out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    // Skipping empty parts drops leading, trailing and doubled backslashes. Brackets are escaped
    // because the result becomes an INI section name.
    if (!part.empty()) {
      if (!out.empty()) out += '\\';
      out += Escape(part, "[]");
    }
    start = end + 1;
  }
  return out;
}

bool KeyStore::KeyExists(std::string_view keyPath) const {
  const std::string key = NormalizeKeyPath(keyPath);
  if (key.empty()) return false;
  if (ini_.SectionExists(key)) return true;
  // A key may have sub-keys but no section of its own. The added backslash keeps "A\BC" from
  // counting as a sub-key of "A\B".
  const std::string prefix = LowerCase(key) + "\\";
  for (const auto& section : ini_.ReadSections())
    if (LowerCase(section).rfind(prefix, 0) == 0) return true;
  return false;
}

std::vector<std::string> KeyStore::ValueNames(std::string_view keyPath) const {
  std::vector<std::string> names;
  for (const auto& stored : ini_.ReadSection(NormalizeKeyPath(keyPath))) names.push_back(DecodeName(stored));
  return names;
}

// The result is empty both for a missing value and for one whose stored text does not decode.
std::optional<KeyValue> KeyStore::ReadValue(std::string_view keyPath, std::string_view valueName) const {
  const std::string key = NormalizeKeyPath(keyPath);
  const std::string name = EncodeName(valueName);
  if (key.empty() || !ini_.ValueExists(key, name)) return std::nullopt;
  return DecodeValue(ini_.ReadString(key, name, ""));
}

void KeyStore::WriteValue(std::string_view keyPath, std::string_view valueName, const KeyValue& value) {
  const std::string key = NormalizeKeyPath(keyPath);
  if (key.empty()) return;
  ini_.WriteString(key, EncodeName(valueName), EncodeValue(value));
}

void KeyStore::DeleteValue(std::string_view keyPath, std::string_view valueName) {
  ini_.DeleteKey(NormalizeKeyPath(keyPath), EncodeName(valueName));
}

bool KeyStore::Save(std::string* error) const {
  const std::string& file = ini_.FileName();
  if (file.empty()) {
    if (error) *error = "the key store has no file";
    return false;
  }
  const size_t slash = file.find_last_of('/');
  // A bare file name, or a file directly under the root, has no folder to create.
  if (slash != std::string::npos && slash > 0 && !ForceUserFolders(file.substr(0, slash), error))
    return false;
  try {
    ini_.UpdateFile();
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  return true;
}

std::string KeyStore::EncodeName(std::string_view valueName) {
  // The default value's empty name is stored as "@", so a value really named "@" has to become
  // "%40". Other names escape what has a meaning in an INI line: "a=b" becomes "a%3Db".
  if (valueName.empty()) return "@";
  if (valueName == "@") return "%40";
  return Escape(valueName, "=;[]#");
}

std::string KeyStore::DecodeName(std::string_view stored) {
  if (stored == "@") return "";
  std::string out;
  return Unescape(stored, &out) ? out : std::string(stored);
}

std::string KeyStore::EncodeValue(const KeyValue& value) {
  // The readable form is used when it gives back the very same bytes. Text stops at the first
  // zero, so a value with a zero inside differs once rebuilt and goes to the hex form, as does one
  // with an odd length or no terminator.
  if ((value.type == REG_SZ || value.type == REG_EXPAND_SZ) && value.data.size() % 2 == 0 &&
      value.data.size() >= 2 && value.data[value.data.size() - 1] == 0 &&
      value.data[value.data.size() - 2] == 0 &&
      KeyValue::String(value.Text(), value.type).data == value.data) {
    return (value.type == REG_SZ ? "sz:" : "expand_sz:") + Escape(value.Text(), "");
  }
  // A number of the wrong length, such as a REG_DWORD of two bytes, falls through to HexForm,
  // since padding it would change the data.
  if (value.type == REG_DWORD && value.data.size() == 4) return value.DwordForm();
  if (value.type == REG_QWORD && value.data.size() == 8) return "qword:" + HexDigits(value.Number(8), 16);
  return value.HexForm();
}

// Text without one of the prefixes EncodeValue writes gives nothing, and so does a known prefix
// with malformed contents.
std::optional<KeyValue> KeyStore::DecodeValue(std::string_view text) {
  auto startsWith = [&](std::string_view p) { return text.substr(0, p.size()) == p; };
  std::string s;
  if (startsWith("sz:")) {
    if (!Unescape(text.substr(3), &s)) return std::nullopt;
    return KeyValue::String(s, REG_SZ);
  }
  if (startsWith("expand_sz:")) {
    if (!Unescape(text.substr(10), &s)) return std::nullopt;
    return KeyValue::String(s, REG_EXPAND_SZ);
  }
  uint64_t v = 0;
  if (startsWith("dword:")) {
    if (!ParseHexNumber(text.substr(6), 8, &v)) return std::nullopt;
    return KeyValue::Dword(static_cast<uint32_t>(v));
  }
  if (startsWith("qword:")) {
    if (!ParseHexNumber(text.substr(6), 16, &v)) return std::nullopt;
    return KeyValue::Qword(v);
  }
  if (startsWith("hex(")) {
    const size_t close = text.find("):");
    // "hex(" is four characters, so a close of 4 means no type digits and 12 means eight. In
    // "hex(3):01,AB" close is 5, the type is 3 and rest is "01,AB".
    if (close == std::string_view::npos || close == 4 || close > 12) return std::nullopt;  // 1 to 8 digits
    uint64_t type = 0;
    if (!ParseHexNumber(text.substr(4, close - 4), close - 4, &type)) return std::nullopt;
    std::vector<uint8_t> bytes;
    std::string_view rest = text.substr(close + 2);
    // Each round takes a pair and then a comma that more must follow: "01," and "0102" are
    // refused, while an empty list gives a value without bytes.
    while (!rest.empty()) {
      uint64_t byte = 0;
      if (!ParseHexNumber(rest.substr(0, 2), 2, &byte)) return std::nullopt;
      bytes.push_back(static_cast<uint8_t>(byte));
      rest.remove_prefix(2);
      if (!rest.empty()) {
        if (rest[0] != ',' || rest.size() == 1) return std::nullopt;
        rest.remove_prefix(1);
      }
    }
    return KeyValue::Binary(std::move(bytes), static_cast<uint32_t>(type));
  }
  return std::nullopt;
}
