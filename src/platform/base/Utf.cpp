#include "platform/base/Utf.h"

#include <cstdint>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at pos and moves pos past it. A malformed sequence
// gives U+FFFD and skips its longest valid prefix (at least one byte), so one
// bad sequence becomes exactly one replacement character.
char32_t NextCodePoint(std::string_view text, size_t& pos, bool& ok) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(pos);
  ok = true;
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int length;
  char32_t cp;
  uint8_t low = 0x80, high = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    ++pos;
    ok = false;
    return kReplacement;
  }
  size_t i = pos + 1;
  for (int n = 1; n < length; ++n, ++i) {
    const uint8_t lo = n == 1 ? low : 0x80;
    const uint8_t hi = n == 1 ? high : 0xBF;
    if (i >= text.size() || byte(i) < lo || byte(i) > hi) {
      pos = i;
      ok = false;
      return kReplacement;
    }
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  pos = i;
  return cp;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

// Code points of 0x80..0x9F in Windows-1252; the five undefined bytes keep their C1 value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendWindows1252(std::string& out, uint8_t b) {
  if (b < 0x80)
    out.push_back(static_cast<char>(b));
  else
    AppendUtf8(out, b < 0xA0 ? kCp1252High[b - 0x80] : b);
}

// UTF-8 text in which a byte that does not belong to a well-formed sequence is
// read as Windows-1252, so a stray byte in a UTF-8 file (or a whole Windows-1252
// file) loses nothing and the valid text around it stays as it is.
std::string Utf8WithWindows1252Fallback(std::string_view text, bool& allValid) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  allValid = true;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    bool ok;
    NextCodePoint(text, pos, ok);
    if (ok) {
      out.append(text.substr(start, pos - start));
    } else {
      allValid = false;
      pos = start + 1;
      AppendWindows1252(out, static_cast<uint8_t>(text[start]));
    }
  }
  return out;
}

std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto b0 = static_cast<uint8_t>(bytes[i]);
    const auto b1 = static_cast<uint8_t>(bytes[i + 1]);
    units.push_back(static_cast<char16_t>(bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0)));
  }
  std::string out = Utf16ToUtf8(units);
  if (bytes.size() % 2 != 0) AppendUtf8(out, kReplacement);  // a cut-off last unit
  return out;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t codePoint) {
  if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) codePoint = kReplacement;
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    bool ok;
    AppendUtf16(out, NextCodePoint(text, pos, ok));
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 3 / 2);
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, u);  // a lone surrogate becomes U+FFFD there
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    bool ok;
    NextCodePoint(text, pos, ok);
    if (!ok) return false;
  }
  return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (const char c : bytes) AppendWindows1252(out, static_cast<uint8_t>(c));
  return out;
}

std::string DecodeText(std::string_view bytes, TextEncoding* detected) {
  const auto starts = [&](std::string_view bom) { return bytes.substr(0, bom.size()) == bom; };
  TextEncoding encoding;
  std::string out;
  bool allValid = true;
  if (starts("\xEF\xBB\xBF")) {
    encoding = TextEncoding::Utf8Bom;
    out = Utf8WithWindows1252Fallback(bytes.substr(3), allValid);
  } else if (starts("\xFF\xFE")) {
    encoding = TextEncoding::Utf16LE;
    out = Utf16BytesToUtf8(bytes.substr(2), false);
  } else if (starts("\xFE\xFF")) {
    encoding = TextEncoding::Utf16BE;
    out = Utf16BytesToUtf8(bytes.substr(2), true);
  } else {
    out = Utf8WithWindows1252Fallback(bytes, allValid);
    encoding = allValid ? TextEncoding::Utf8 : TextEncoding::Windows1252;
  }
  if (detected) *detected = encoding;
  return out;
}
