#pragma once

#include <string>
#include <string_view>

// Conversions between the UTF-8 used everywhere and the UTF-16 units the
// system counts in some places. Malformed input never throws: each bad
// sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// Appends the UTF-8 form of one code point (U+FFFD for surrogates and values past U+10FFFF).
void AppendUtf8(std::string& out, char32_t codePoint);
bool IsValidUtf8(std::string_view text);
// Windows-1252 bytes to UTF-8 (undefined bytes map to the C1 controls of the same value).
std::string Windows1252ToUtf8(std::string_view bytes);

// Text file bytes to UTF-8: a UTF-16 LE/BE or UTF-8 byte-order mark is honoured
// and dropped. Otherwise, and after a UTF-8 mark, well-formed UTF-8 stays as it
// is and each byte outside a well-formed sequence is read as Windows-1252, so
// nothing is lost; text without a mark that holds such a byte is reported as
// Windows1252.
enum class TextEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1252 };
std::string DecodeText(std::string_view bytes, TextEncoding* detected = nullptr);
