/*
 * Turns text into byte masks, one for the glyph areas and one for a stroke along their outlines,
 * and blurs such masks. DrawMask renders the outlines enlarged by Scale() and Average shrinks the
 * result back, which gives the soft edges. Blur is a separate step that overwrites the mask it
 * gets, so a sharp mask must be used first.
 */
#include "quorui/draw/QuorUITextMaskFont.h"

#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/gfx/Polygons.h"
#include "platform/text/TextLayout.h"

void TByteMap::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    width = 0;
    height = 0;
  }
  width_ = width;
  height_ = height;
  bits_.assign(size_t(width) * size_t(height), 0);
}

uint8_t TByteMap::Value(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return bits_[size_t(y) * width_ + x];
}

void TByteMap::SetValue(int x, int y, uint8_t v) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  bits_[size_t(y) * width_ + x] = v;
}

void TByteMap::Clear(uint8_t v) {
  std::fill(bits_.begin(), bits_.end(), v);
}

int TMaskFont::Scale() const {
  static constexpr int kScales[] = {5, 4, 3, 2, 1};
  // The quality is the index into kScales, so the table has to follow the order of the enum; a
  // value outside it gives 1.
  return (FQuality >= aqHighest && FQuality <= aqNone) ? kScales[FQuality] : 1;
}

namespace {

// Each mask pixel is the integer average of its Scale x Scale block.
void Average(const AlphaMask& gray, int scale, TByteMap& mask) {
  const int w = std::min(gray.Width / scale, mask.Width());
  const int h = std::min(gray.Height / scale, mask.Height());
  const int area = scale * scale;
  for (int y = 0; y < h; ++y) {
    uint8_t* row = mask.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      int sum = 0;
      for (int dy = 0; dy < scale; ++dy) {
        const uint8_t* src = gray.Coverage.data() + size_t(y * scale + dy) * gray.Width + size_t(x) * scale;
        for (int dx = 0; dx < scale; ++dx) sum += src[dx];
      }
      // At scale 4, 8 of 16 samples at 255 sum to 2040 and give 127.
      row[x] = static_cast<uint8_t>(sum / area);
    }
  }
}

}  // namespace

void TMaskFont::DrawMask(int Left, int Top, int W, std::string_view Text) {
  const TSize size = TextExtent(AAFont, Text);
  const int scale = Scale();
  const int grayW = size.cx * scale, grayH = size.cy * scale;
  // Left and Top only add columns and rows: the outline starts at 0, 0, so the extra ones lie on
  // the right and at the bottom. A 40 x 12 text with 1, 1 gives 41 x 13.
  FMaskBmp.SetSize(size.cx + Left, size.cy + Top);
  FMaskPathBmp.SetSize(size.cx + Left, size.cy + Top);
  if (size.cx <= 0 || size.cy <= 0) return;

  const TArrayOfArrayOfFloatPoint contours = TextOutline(AAFont, Text, 0, 0, scale);
  Average(PolygonMask(grayW, grayH, contours, pfWinding), scale, FMaskBmp);
  // W counts enlarged pixels, so 2 at scale 4 is half a mask pixel; at 0 the path mask stays all
  // 0.
  if (W > 0) {
    Average(PolylineMask(grayW, grayH, contours, true, W, jsRound, esRound, 4.0), scale, FMaskPathBmp);
  }
}

namespace {

// Offsets of the five samples along one axis: near an edge they repeat the
// pixels inside instead of reaching past it.
void EdgeOffsets(int index, int size, int out[5]) {
  static constexpr int kFirst[5] = {0, 0, 0, 1, 2};
  static constexpr int kSecond[5] = {-1, -1, 0, 1, 2};
  static constexpr int kBeforeLast[5] = {-2, -1, 0, 1, 1};
  static constexpr int kLast[5] = {-2, -1, 0, 0, 0};
  static constexpr int kInside[5] = {-2, -1, 0, 1, 2};
  // Index 1 of size 3 takes kSecond: positions 0, 0, 1, 2, 3, the last clamped to 2, so the
  // offsets are -1, -1, 0, 1, 1.
  const int* table = kInside;
  if (index == 0) {
    table = kFirst;
  } else if (index == 1) {
    table = kSecond;
  } else if (index == size - 2) {
    table = kBeforeLast;
  } else if (index == size - 1) {
    table = kLast;
  }
  // On maps under 4 pixels the tables overlap; clamping keeps every sample inside.
  for (int i = 0; i < 5; ++i) out[i] = std::clamp(index + table[i], 0, size - 1) - index;
}

}  // namespace

void TMaskFont::Blur(TByteMap& Mask, TQuorUIBlurStrength Blur) {
  if (Mask.Empty()) return;
  const int amount = static_cast<int>(Round(std::clamp(Blur, 0, 100) * 255 / 100.0));
  if (amount == 0) return;
  const int w = Mask.Width(), h = Mask.Height();
  for (int y = 0; y < h; ++y) {
    int rows[5];
    EdgeOffsets(y, h, rows);
    for (int x = 0; x < w; ++x) {
      int cols[5];
      EdgeOffsets(x, w, cols);
      // Pixels above and to the left are already blurred when they are read, so the scan order is
      // part of the result.
      int sum = 0;
      for (int r : rows) {
        const uint8_t* line = Mask.ScanLine(y + r);
        for (int c : cols) sum += line[x + c];
      }
      const int average = static_cast<int>(Round(sum / 25.0));
      uint8_t& pixel = Mask.ScanLine(y)[x];
      // The shift divides by 256, so 255 could stop just short of the average and is handled
      // apart. Strength 50 gives 128: a pixel of 0 with average 100 becomes 50.
      if (amount == 255) {
        pixel = static_cast<uint8_t>(average);
      } else {
        pixel = static_cast<uint8_t>(pixel + (((average - pixel) * amount) >> 8));
      }
    }
  }
}
