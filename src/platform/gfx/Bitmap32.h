#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Color.h"
#include "platform/base/Exception.h"
#include "platform/base/Geometry.h"
#include "platform/base/PixelAllocator.h"

// How a bitmap is drawn onto another (the source's setting applies):
//   dmOpaque      pixels are copied as they are (master alpha ignored);
//   dmBlend       pixels are combined by CombineMode, scaled by MasterAlpha;
//   dmTransparent pixels equal to OuterColor are skipped, the others copied.
enum TDrawMode { dmOpaque, dmBlend, dmTransparent };

// How a translucent pixel is combined with the one under it: see Blend.h.
enum TCombineMode { cmBlend, cmMerge };

// The resampler used when a draw stretches: nearest neighbour or a fast linear
// (bilinear, alpha-weighted) one. Chosen by class name, as skins store it.
enum class ResamplerKind { Nearest, Draft };
inline constexpr std::string_view kNearestResamplerName = "TNearestResampler";
inline constexpr std::string_view kDraftResamplerName = "TDraftResampler";

// Errors from the graphics layer: bad image files, corrupt compressed data.
class EGraphicError : public Exception {
 public:
  using Exception::Exception;
};

// A 32-bit bitmap of straight ARGB pixels (TColor32, $AARRGGBB), rows top-down.
//
// Sizes: SetSize with a width or height of 0 or less makes the bitmap empty.
// Sizes above kMaxDimension on a side or kMaxPixels in all are refused: the
// bitmap is left empty and SetSize returns false (nothing throws), so a bad
// size from a skin or a layout never crashes a paint.
//
// Writes: the "S" variants clip to ClipRect; the plain variants clip to the
// bitmap's bounds, so no call writes outside the pixel buffer. Pixel reads
// outside the bounds give 0 (transparent black).
class TBitmap32 {
 public:
  static constexpr int kMaxDimension = 32768;
  static constexpr int64_t kMaxPixels = int64_t(1) << 26;  // 256 MiB of pixels

  TBitmap32() = default;
  TBitmap32(int width, int height) { SetSize(width, height); }
  TBitmap32(const TBitmap32&) = default;
  TBitmap32& operator=(const TBitmap32&) = default;
  // A moved-from bitmap is left empty (never with a size but no pixels).
  TBitmap32(TBitmap32&& other) noexcept { *this = std::move(other); }
  TBitmap32& operator=(TBitmap32&& other) noexcept;

  // Copies size, pixels and every drawing setting (draw/combine mode, master
  // alpha, outer colour, resampler, clip, SVG source, frame count).
  void Assign(const TBitmap32& source) { *this = source; }

  // --- Size ---------------------------------------------------------------
  // New pixels are 0. Returns false when the size was refused (see above).
  // The clip rectangle is reset to the new bounds.
  bool SetSize(int width, int height);
  void Delete() { SetSize(0, 0); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  TRect BoundsRect() const { return {0, 0, width_, height_}; }

  // --- Pixels ---------------------------------------------------------------
  TColor32* Bits() { return pixels_.data(); }
  const TColor32* Bits() const { return pixels_.data(); }
  // Row y; nullptr when y is outside the bitmap.
  TColor32* ScanLine(int y);
  const TColor32* ScanLine(int y) const;
  // Pixel (x, y); nullptr outside the bitmap.
  TColor32* PixelPtr(int x, int y);
  const TColor32* PixelPtr(int x, int y) const;

  // Plain access: bounds-checked (a read outside gives 0, a write is dropped).
  TColor32 Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor32 color);
  // Clipped to ClipRect.
  void SetPixelS(int x, int y, TColor32 color);
  // Blended by CombineMode (colour alpha, MasterAlpha not applied); T = translucent.
  void SetPixelT(int x, int y, TColor32 color);
  void SetPixelTS(int x, int y, TColor32 color);

  // --- Drawing settings -------------------------------------------------------
  TDrawMode DrawMode = dmOpaque;
  TCombineMode CombineMode = cmBlend;
  uint8_t MasterAlpha = 255;
  // The colour key of dmTransparent. (Draws and transformations leave destination
  // pixels that map outside the source untouched rather than painting a colour.)
  TColor32 OuterColor = 0;

  ResamplerKind Resampler() const { return resampler_; }
  void SetResampler(ResamplerKind kind) { resampler_ = kind; }
  // "TNearestResampler" or "TDraftResampler"; any other name selects nearest.
  std::string_view ResamplerClassName() const;
  void SetResamplerClassName(std::string_view name);

  // The rectangle the "S" routines, the draws into this bitmap and the polygon
  // renderer respect. Always inside the bounds (setting clamps it).
  TRect ClipRect() const { return clip_; }
  void SetClipRect(const TRect& rect);
  void ResetClipRect() { clip_ = BoundsRect(); }

  // The SVG text this picture was drawn from (empty for plain bitmaps) and the
  // number of frames it holds; carried along by copies.
  std::string SvgSource;
  int FrameCount = 1;
  bool IsSvgDrawn() const { return !SvgSource.empty(); }

  // --- Fills and lines ------------------------------------------------------
  // Every pixel := color (ignores ClipRect).
  void Clear(TColor32 color = 0);
  // Every pixel's alpha := alpha.
  void ResetAlpha(uint8_t alpha = 255);
  // Rectangles are [Left, Right) x [Top, Bottom); empty or inverted ones draw nothing.
  void FillRect(int x1, int y1, int x2, int y2, TColor32 color);   // bounds-clipped
  void FillRectS(int x1, int y1, int x2, int y2, TColor32 color);  // ClipRect-clipped
  void FillRectS(const TRect& r, TColor32 color) { FillRectS(r.Left, r.Top, r.Right, r.Bottom, color); }
  void FillRectT(int x1, int y1, int x2, int y2, TColor32 color);   // blended, bounds-clipped
  void FillRectTS(int x1, int y1, int x2, int y2, TColor32 color);  // blended, ClipRect-clipped
  void FillRectTS(const TRect& r, TColor32 color) { FillRectTS(r.Left, r.Top, r.Right, r.Bottom, color); }
  // One-pixel frame on the rectangle's outermost pixels, clipped, not blended.
  void FrameRectS(int x1, int y1, int x2, int y2, TColor32 color);
  void FrameRectS(const TRect& r, TColor32 color) { FrameRectS(r.Left, r.Top, r.Right, r.Bottom, color); }
  // The same, blended.
  void FrameRectTS(int x1, int y1, int x2, int y2, TColor32 color);
  void FrameRectTS(const TRect& r, TColor32 color) { FrameRectTS(r.Left, r.Top, r.Right, r.Bottom, color); }

  // Horizontal [x1, x2] and vertical [y1, y2] runs, both ends included, clipped.
  void HorzLineS(int x1, int y, int x2, TColor32 color);
  void HorzLineTS(int x1, int y, int x2, TColor32 color);
  void VertLineS(int x, int y1, int y2, TColor32 color);
  void VertLineTS(int x, int y1, int y2, TColor32 color);
  // Bresenham lines from (x1, y1) to (x2, y2); the last point is drawn only
  // when drawLast. S = set, TS = blended; both clipped.
  void LineS(int x1, int y1, int x2, int y2, TColor32 color, bool drawLast = false);
  void LineTS(int x1, int y1, int x2, int y2, TColor32 color, bool drawLast = false);
  // Anti-aliased one-pixel line between float points (Wu), blended, clipped.
  void LineFS(double x1, double y1, double x2, double y2, TColor32 color, bool drawLast = false);

  // --- Drawing between bitmaps ----------------------------------------------
  // Draw src onto this bitmap; src's DrawMode, CombineMode, MasterAlpha,
  // OuterColor and resampler apply, and this bitmap's ClipRect limits the
  // writes. Source rectangles are cut to src's bounds (the destination shrinks
  // in proportion); empty rectangles draw nothing.
  void Draw(int dstX, int dstY, const TBitmap32& src);
  void Draw(int dstX, int dstY, const TRect& srcRect, const TBitmap32& src);
  // Stretched from srcRect of src onto dstRect through src's resampler.
  void Draw(const TRect& dstRect, const TRect& srcRect, const TBitmap32& src);
  // The same, called on the source.
  void DrawTo(TBitmap32& dst) const { dst.Draw(0, 0, *this); }
  void DrawTo(TBitmap32& dst, int dstX, int dstY) const { dst.Draw(dstX, dstY, *this); }
  void DrawTo(TBitmap32& dst, int dstX, int dstY, const TRect& srcRect) const {
    dst.Draw(dstX, dstY, srcRect, *this);
  }
  void DrawTo(TBitmap32& dst, const TRect& dstRect) const { dst.Draw(dstRect, BoundsRect(), *this); }
  void DrawTo(TBitmap32& dst, const TRect& dstRect, const TRect& srcRect) const {
    dst.Draw(dstRect, srcRect, *this);
  }

  // Copies srcRect of src to (dstX, dstY) as it is (no blending, no settings),
  // clipped to this bitmap's ClipRect. src may be this bitmap (overlap is safe).
  void CopyRect(int dstX, int dstY, const TBitmap32& src, const TRect& srcRect);

  // --- Whole-bitmap operations ---------------------------------------------
  void FlipHorz();
  void FlipVert();
  void Rotate180();

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<TColor32, PixelAllocator<TColor32>> pixels_;
  TRect clip_;
  ResamplerKind resampler_ = ResamplerKind::Nearest;
};

// Puts a bitmap's ClipRect back as it was when the guard was made, however the
// scope is left.
class ClipRectGuard {
 public:
  explicit ClipRectGuard(TBitmap32& bmp) : bmp_(bmp), saved_(bmp.ClipRect()) {}
  ~ClipRectGuard() { bmp_.SetClipRect(saved_); }
  ClipRectGuard(const ClipRectGuard&) = delete;
  ClipRectGuard& operator=(const ClipRectGuard&) = delete;
  TRect Saved() const { return saved_; }

 private:
  TBitmap32& bmp_;
  TRect saved_;
};
