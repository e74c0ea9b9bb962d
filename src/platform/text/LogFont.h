#pragma once

#include <cstdint>
#include <string>

// The fields of a LOGFONT that a font description can fill (for input-method
// composition windows and the like). Zero means "the default" as in LOGFONT.
struct TLogFont {
  int lfHeight = 0;
  int lfWidth = 0;
  int lfEscapement = 0;
  int lfOrientation = 0;
  int lfWeight = 0;
  uint8_t lfItalic = 0;
  uint8_t lfUnderline = 0;
  uint8_t lfStrikeOut = 0;
  uint8_t lfCharSet = 0;
  uint8_t lfOutPrecision = 0;
  uint8_t lfClipPrecision = 0;
  uint8_t lfQuality = 0;
  uint8_t lfPitchAndFamily = 0;
  std::string lfFaceName;  // at most kFaceNameMax - 1 bytes, as LF_FACESIZE allows
  friend bool operator==(const TLogFont&, const TLogFont&) = default;
};

constexpr int kFaceNameMax = 32;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
