#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/text/Font.h"

enum TQuorUITextQuality { aqHighest, aqHigh, aqNormal, aqLow, aqNone };
// 0 (no blur) to 100 (every pixel becomes its 5 x 5 average).
using TQuorUIBlurStrength = int;

// An 8-bit grey bitmap: 0 = no ink, 255 = full ink.
class TByteMap {
 public:
  TByteMap() = default;
  TByteMap(int width, int height) { SetSize(width, height); }
  // New sizes start cleared to 0; negative sizes make the map empty.
  void SetSize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  uint8_t* ScanLine(int y) { return bits_.data() + size_t(y) * width_; }
  const uint8_t* ScanLine(int y) const { return bits_.data() + size_t(y) * width_; }
  // 0 outside the map.
  uint8_t Value(int x, int y) const;
  void SetValue(int x, int y, uint8_t v);
  void Clear(uint8_t v = 0);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> bits_;
};

// A supersampled text mask and its outline mask, for the text-effect
// renderer: the text is rendered Scale times larger and averaged down, which
// gives smoother edges than direct output at small sizes.
class TMaskFont {
 public:
  // The font is read at each DrawMask; it is not copied or owned.
  explicit TMaskFont(const TFont& AOwner) : AAFont(AOwner) {}

  TQuorUITextQuality Quality() const { return FQuality; }
  void SetQuality(TQuorUITextQuality Value) { FQuality = Value; }
  // The supersampling factor: aqHighest 5, aqHigh 4, aqNormal 3, aqLow 2, aqNone 1.
  int Scale() const;

  // Renders Text into MaskBmp (fill) and MaskPathBmp (outline W supersampled
  // pixels wide), each the text's extent plus Left columns and Top rows; the
  // text takes the top-left part.
  void DrawMask(int Left, int Top, int W, std::string_view Text);

  // Blurs Mask in place, row by row, each pixel moving toward the average of
  // the 5 x 5 block around it (edge pixels repeat) by Blur percent; samples of
  // pixels already done are their new values.
  static void Blur(TByteMap& Mask, TQuorUIBlurStrength Blur);

  const TByteMap& MaskBmp() const { return FMaskBmp; }
  TByteMap& MaskBmp() { return FMaskBmp; }
  const TByteMap& MaskPathBmp() const { return FMaskPathBmp; }
  TByteMap& MaskPathBmp() { return FMaskPathBmp; }

 private:
  const TFont& AAFont;
  TQuorUITextQuality FQuality = aqNormal;
  TByteMap FMaskBmp;
  TByteMap FMaskPathBmp;
};
