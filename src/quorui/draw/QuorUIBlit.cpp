/*
 * Draws skin pictures by cutting a source and a destination into matching cells and stretching
 * each source cell onto its partner. The public functions check their input, pick the source frame
 * and hand over to a shared helper, which works out the edges in 64 bits; every piece then passes
 * through Blit, where the edges are clamped. Cuts come in two forms: a split holds positions
 * counted from the frame's top-left corner, while margins are widths measured inwards from each
 * side. DrawRoundClipped32 adds a step in front, masking a private copy before it is sliced.
 */
#include "quorui/draw/QuorUIBlit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "platform/base/Rounding.h"
#include "platform/gfx/Blend.h"
#include "quorui/draw/QuorUIShapes.h"

namespace {

// Edges are computed in 64 bits and kept within +-2^30, so no sum below and no
// width the bitmap computes from them can overflow, whatever a skin or a
// layout passes in. Such far edges lie outside any bitmap and are clipped.
constexpr int64_t kEdgeLimit = (int64_t(1) << 30) - 1;

// The widest span between two clamped edges is 2 x (2^30 - 1) = 2^31 - 2, which still fits an int.
int ClampEdge(int64_t v) {
  return int(std::clamp<int64_t>(v, -kEdgeLimit, kEdgeLimit));
}

TRect EdgeRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return {ClampEdge(left), ClampEdge(top), ClampEdge(right), ClampEdge(bottom)};
}

// Trunc(v x Factor), kept within the edge limit (a NaN factor counts as 0).
int64_t ScaleTrunc(int64_t v, double Factor) {
  const double p = double(v) * Factor;
  // NaN has to be caught before the clamp: its comparisons are all false, so it would pass through
  // and reach the conversion to an integer.
  if (std::isnan(p)) return 0;
  // A margin of 5 at factor 1.5 is 7.5 and becomes 7.
  return Trunc(std::clamp(p, -double(kEdgeLimit), double(kEdgeLimit)));
}

TRect Tame(const TRect& r) {
  return EdgeRect(r.Left, r.Top, r.Right, r.Bottom);
}

void Blit(TBitmap32& Dst, const TBitmap32& Src, const TRect& DstRect, const TRect& SrcRect) {
  // Taming happens here as well because several callers pass skin and layout rectangles straight
  // through.
  Src.DrawTo(Dst, Tame(DstRect), Tame(SrcRect));
}

// The source rectangle is not looked at; functions that cannot work with an empty one test it
// themselves.
bool CanDraw(const TBitmap32& Dst, const TBitmap32& Src, const TRect& DstRect) {
  return !Dst.Empty() && !Src.Empty() && !DstRect.IsEmpty();
}

// The four column edges and four row edges of a nine-slice, in one bitmap.
struct TSliceGrid {
  int64_t x[4];
  int64_t y[4];
  // col and row run from 0 to 2, since the edge after each is read too.
  TRect Cell(int col, int row) const { return EdgeRect(x[col], y[row], x[col + 1], y[row + 1]); }
};

// One piece per (column, row) pair, in the order given: where the pieces
// overlap (a destination smaller than the borders) the order decides what shows.
using TPieceOrder = std::initializer_list<std::pair<int, int>>;

// Top-left, top, top-right, left, bottom-left, bottom, bottom-right, right, centre.
constexpr TPieceOrder kNineOrder = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {1, 1}};
// The same without the centre.
constexpr TPieceOrder kBorderOrder = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}};
// Top-left, top, top-right, left, bottom-left, bottom, right, bottom-right, centre.
constexpr TPieceOrder kExOrder = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 1}, {2, 2}, {1, 1}};

void DrawPieces(TBitmap32& Dst, const TBitmap32& Src, const TSliceGrid& dst, const TSliceGrid& src,
                TPieceOrder order) {
  // Later pieces paint over earlier ones. The same cell is taken from both grids, so a piece keeps
  // its size wherever the two grids have equal spacing.
  for (auto [col, row] : order) Blit(Dst, Src, dst.Cell(col, row), src.Cell(col, row));
}

// The source rectangle of frame Index of a strip lying in SrcRect.
TRect FrameOf(const TRect& SrcRect, int64_t FrameWidth, int64_t Index) {
  // With frames 20 wide and a strip starting at 100, index 2 gives columns 140 to 160. The index
  // is not checked against the length of the strip.
  const int64_t c = SrcRect.Left + FrameWidth * Index;
  return EdgeRect(c, SrcRect.Top, c + FrameWidth, SrcRect.Bottom);
}

// The three horizontal parts of Frame (w wide) by Split.Left/Right; the
// right part's destination starts at DstRect.Right + Split.Right - w.
void HSplitIn(TBitmap32& Dst, const TBitmap32& Src, int64_t splitLeft, int64_t splitRight,
              const TRect& DstRect, const TRect& Frame, int64_t w) {
  // Without a middle part there is nothing to stretch separately, so the frame is drawn in one
  // piece.
  if (splitLeft >= splitRight) {
    Blit(Dst, Src, DstRect, Frame);
    return;
  }
  // For a frame 30 wide split at 10 and 20, drawn to 0..100, the destination edges are 0, 10, 90
  // and 100. The outer parts keep their 10 pixels and the middle grows from 10 to 80.
  const int64_t dx[4] = {DstRect.Left, DstRect.Left + splitLeft, DstRect.Right + splitRight - w,
                         DstRect.Right};
  const int64_t sx[4] = {Frame.Left, Frame.Left + splitLeft, Frame.Left + splitRight, Frame.Left + w};
  for (int i = 0; i < 3; ++i) {
    Blit(Dst, Src, EdgeRect(dx[i], DstRect.Top, dx[i + 1], DstRect.Bottom),
         EdgeRect(sx[i], Frame.Top, sx[i + 1], Frame.Bottom));
  }
}

// The three vertical parts of Frame (h high) by the marks top/bottom, without
// testing their order.
void VSplitIn(TBitmap32& Dst, const TBitmap32& Src, int64_t top, int64_t bottom, const TRect& DstRect,
              const TRect& Frame, int64_t h) {
  // DrawStateVSplit32 tests the order of its marks before it comes here; the two plain vertical
  // functions pass theirs on as they are.
  const int64_t dy[4] = {DstRect.Top, DstRect.Top + top, DstRect.Bottom + bottom - h, DstRect.Bottom};
  const int64_t sy[4] = {Frame.Top, Frame.Top + top, Frame.Top + bottom, Frame.Top + h};
  for (int i = 0; i < 3; ++i) {
    Blit(Dst, Src, EdgeRect(DstRect.Left, dy[i], DstRect.Right, dy[i + 1]),
         EdgeRect(Frame.Left, sy[i], Frame.Right, sy[i + 1]));
  }
}

// Nine pieces of Frame (sw x sh) by a position split; the caller has checked the split.
void NineSplitIn(TBitmap32& Dst, const TBitmap32& Src, const TRect& Split, const TRect& DstRect,
                 const TRect& Frame, int64_t sw, int64_t sh) {
  // The right and bottom borders are placed from the far side. With sw 40, a split of 12 to 28 and
  // DstRect.Right 200, the right column starts at 200 + 28 - 40 = 188 and is 12 wide, as in the
  // source. The casts widen the values before the sums, which could overflow an int.
  const TSliceGrid dst{{DstRect.Left, int64_t(DstRect.Left) + Split.Left,
                        int64_t(DstRect.Right) + Split.Right - sw, DstRect.Right},
                       {DstRect.Top, int64_t(DstRect.Top) + Split.Top,
                        int64_t(DstRect.Bottom) + Split.Bottom - sh, DstRect.Bottom}};
  const TSliceGrid src{
      {Frame.Left, int64_t(Frame.Left) + Split.Left, int64_t(Frame.Left) + Split.Right, Frame.Left + sw},
      {Frame.Top, int64_t(Frame.Top) + Split.Top, int64_t(Frame.Top) + Split.Bottom, Frame.Top + sh}};
  DrawPieces(Dst, Src, dst, src, kNineOrder);
}

void StateNineSplit(TBitmap32& Dst, const TBitmap32& Src, const TRect& Split, const TRect& DstRect,
                    const TRect& SrcRect, int StateCount, int Index) {
  // A state count of 0 comes only from a broken skin; there is no frame to draw.
  if (StateCount < 1) return;
  if (!CanDraw(Dst, Src, DstRect) || SrcRect.IsEmpty()) return;
  if (Split.Left >= Split.Right || Split.Top >= Split.Bottom) return;
  // The division drops a remainder: a strip 100 wide with 3 states has frames of 33, and its last
  // column is not used. The split counts from the corner of the frame, not of the strip.
  const int64_t fw = (int64_t(SrcRect.Right) - SrcRect.Left) / StateCount;
  const TRect frame = FrameOf(SrcRect, fw, Index);
  NineSplitIn(Dst, Src, Split, DstRect, frame, fw, int64_t(SrcRect.Bottom) - SrcRect.Top);
}

// The eight border pieces of a margin split: the margins are measured inside
// srcFrame, their destination widths scaled into dstFrame.
void ScaledBorders(TBitmap32& Dst, const TBitmap32& Src, const TQuorUIRect& Margins, const TRect& srcFrame,
                   const TRect& dstFrame, double Factor) {
  // The source margins stay unscaled; the factor acts on the destination widths alone. The centre
  // cell is not drawn, so what Dst holds there remains.
  const TSliceGrid src{{srcFrame.Left, int64_t(srcFrame.Left) + Margins.Left,
                        int64_t(srcFrame.Right) - Margins.Right, srcFrame.Right},
                       {srcFrame.Top, int64_t(srcFrame.Top) + Margins.Top,
                        int64_t(srcFrame.Bottom) - Margins.Bottom, srcFrame.Bottom}};
  const TSliceGrid dst{{dstFrame.Left, dstFrame.Left + ScaleTrunc(Margins.Left, Factor),
                        dstFrame.Right - ScaleTrunc(Margins.Right, Factor), dstFrame.Right},
                       {dstFrame.Top, dstFrame.Top + ScaleTrunc(Margins.Top, Factor),
                        dstFrame.Bottom - ScaleTrunc(Margins.Bottom, Factor), dstFrame.Bottom}};
  DrawPieces(Dst, Src, dst, src, kBorderOrder);
}

// SrcRect of Src copied into a bitmap of its own, as drawing it onto a
// transparent bitmap with merge would: the source's master alpha and colour
// key are applied. The copy then draws like a skin bitmap (blend, merge) with
// the source's resampler.
bool CopyForMask(const TBitmap32& Src, const TRect& SrcRect, TBitmap32& out) {
  const int64_t w = int64_t(SrcRect.Right) - SrcRect.Left;
  const int64_t h = int64_t(SrcRect.Bottom) - SrcRect.Top;
  // Tested in 64 bits before the sizes are narrowed to int. On false the caller draws nothing.
  if (w > TBitmap32::kMaxDimension || h > TBitmap32::kMaxDimension) return false;
  if (!out.SetSize(int(w), int(h))) return false;
  // Pixels the copy does not reach have to be transparent.
  out.Clear(0);
  out.CopyRect(0, 0, Src, SrcRect);
  if (Src.DrawMode == dmBlend && Src.MasterAlpha != 255) {
    for (int y = 0; y < out.Height(); ++y) {
      TColor32* row = out.ScanLine(y);
      for (int x = 0; x < out.Width(); ++x) {
        // Alpha 200 under a master alpha of 128 becomes 100. The colour channels are left alone,
        // and a pixel whose alpha falls to 0 is cleared whole so that no colour stays behind in
        // it.
        const uint32_t a = MulDiv255(row[x] >> 24, Src.MasterAlpha);
        row[x] = a ? (row[x] & 0x00FFFFFFu) | (a << 24) : 0;
      }
    }
  } else if (Src.DrawMode == dmTransparent) {
    // The key is compared as a full 32-bit value, so a pixel with the same colour but another
    // alpha is kept.
    for (int y = 0; y < out.Height(); ++y) {
      TColor32* row = out.ScanLine(y);
      for (int x = 0; x < out.Width(); ++x)
        if (row[x] == Src.OuterColor) row[x] = 0;
    }
  }
  // Master alpha is not handed on with the resampler: it is already in the pixels and would count
  // twice.
  out.DrawMode = dmBlend;
  out.CombineMode = cmMerge;
  out.SetResampler(Src.Resampler());
  return true;
}

}  // namespace

// --- Rectangles ---------------------------------------------------------------

int StateFrameIndex(bool Disabled, bool Pressed, bool Hovered, int Frames) {
  // The disabled frame exists only in strips of exactly four. With three frames, disabled and
  // pressed together give 2, and disabled alone gives 0. A pressed control with two frames shows
  // frame 1 only while it is hovered.
  if (Disabled && Frames == 4) return 3;
  if (Pressed && Frames > 2) return 2;
  if (Hovered && Frames > 1) return 1;
  return 0;
}

int RectWidth(const TRect& R) {
  // The difference of two ints may not fit an int, so it is taken in 64 bits first.
  return SaturatedInt(int64_t(R.Right) - R.Left);
}
int RectHeight(const TRect& R) {
  return SaturatedInt(int64_t(R.Bottom) - R.Top);
}

bool RectsIntersect(const TRect& R1, const TRect& R2) {
  TRect r;
  return IntersectRect(r, R1, R2);
}

bool RectsOverlapHalf(const TRect& R1, const TRect& R2) {
  TRect r;
  if (!IntersectRect(r, R1, R2)) return false;
  auto area = [](const TRect& x) {
    // The areas are doubles because a product of two 32-bit spans can exceed 64-bit integers.
    return double(int64_t(x.Right) - x.Left) * double(int64_t(x.Bottom) - x.Top);
  };
  const double shared = area(r);
  // Sharing more than half of either rectangle is enough: a 10 x 10 box inside a 100 x 100 one
  // passes with 100 / 100, though it covers 1% of the larger. Exactly half fails. Neither area can
  // be 0 here, since the rectangles intersect.
  return shared / area(R1) > 0.5 || shared / area(R2) > 0.5;
}

bool RectHasValue(const TRect& R) {
  // One positive side is enough; a rectangle with only zero or negative sides counts as having no
  // value.
  return R.Left > 0 || R.Top > 0 || R.Right > 0 || R.Bottom > 0;
}

bool UIRectHasValue(const TQuorUIRect& UIRect) {
  return RectHasValue(UIRect);
}

// --- State-strip frames -------------------------------------------------------

void DrawStateFrame32(TBitmap32& Dst, const TBitmap32& Src, int FrameWidth, const TRect& DstRect, int Index) {
  if (!CanDraw(Dst, Src, DstRect)) return;
  // The whole bitmap serves as the strip here, so frame 0 starts at its left edge.
  Blit(Dst, Src, DstRect, FrameOf(Src.BoundsRect(), FrameWidth, Index));
}

void DrawStateFrameRect32(TBitmap32& Dst, const TBitmap32& Src, int FrameWidth, const TRect& DstRect,
                          const TRect& SrcRect, int Index) {
  if (!CanDraw(Dst, Src, DstRect)) return;
  Blit(Dst, Src, DstRect, FrameOf(SrcRect, FrameWidth, Index));
}

// --- Three-slice ------------------------------------------------------------------

void DrawHSplit32(TBitmap32& Dst, const TBitmap32& Src, const TRect& Split, const TRect& DstRect,
                  const TRect& SrcRect) {
  if (!CanDraw(Dst, Src, DstRect)) return;
  // SrcRect is a single frame here, and its own width places the right part.
  HSplitIn(Dst, Src, Split.Left, Split.Right, DstRect, SrcRect, int64_t(SrcRect.Right) - SrcRect.Left);
}

void DrawStateHSplit32(TBitmap32& Dst, const TBitmap32& Src, int FrameWidth, const TQuorUIRect& Split,
                       const TRect& DstRect, const TRect& SrcRect, int Index) {
  if (!CanDraw(Dst, Src, DstRect)) return;
  // The split counts from the left of the chosen frame, so one split serves all states.
  HSplitIn(Dst, Src, Split.Left, Split.Right, DstRect, FrameOf(SrcRect, FrameWidth, Index), FrameWidth);
}

void DrawStateHSplitRect32(TBitmap32& Dst, const TBitmap32& Src, int FrameWidth, const TRect& Split,
                           const TRect& DstRect, const TRect& SrcRect, int Index) {
  if (!CanDraw(Dst, Src, DstRect) || SrcRect.IsEmpty()) return;
  HSplitIn(Dst, Src, Split.Left, Split.Right, DstRect, FrameOf(SrcRect, FrameWidth, Index), FrameWidth);
}

void DrawVSplit32(TBitmap32& Dst, const TBitmap32& Src, const TQuorVerSplit& Split, const TRect& DstRect) {
  if (!CanDraw(Dst, Src, DstRect)) return;
  // The whole bitmap is the frame, so its height places the bottom part.
  VSplitIn(Dst, Src, Split.GetY1(), Split.GetY2(), DstRect, Src.BoundsRect(), Src.Height());
}

void DrawVSplitRect32(TBitmap32& Dst, const TBitmap32& Src, const TRect& Split, const TRect& DstRect,
                      const TRect& SrcRect) {
  if (!CanDraw(Dst, Src, DstRect)) return;
  VSplitIn(Dst, Src, Split.Top, Split.Bottom, DstRect, SrcRect, int64_t(SrcRect.Bottom) - SrcRect.Top);
}

void DrawStateVSplit32(TBitmap32& Dst, const TBitmap32& Src, int FrameWidth, const TQuorUIRect& Split,
                       const TRect& DstRect, const TRect& SrcRect, int Index) {
  if (!CanDraw(Dst, Src, DstRect)) return;
  const TRect frame = FrameOf(SrcRect, FrameWidth, Index);
  if (Split.Top >= Split.Bottom) {
    Blit(Dst, Src, DstRect, frame);
    return;
  }
  const int64_t h = int64_t(SrcRect.Bottom) - SrcRect.Top;
  // Slicing is used only when the destination is taller than the frame.
  if (h < int64_t(DstRect.Bottom) - DstRect.Top) {
    VSplitIn(Dst, Src, Split.Top, Split.Bottom, DstRect, frame, h);
  } else {
    // The frame keeps its full height and is aligned at the bottom, while its width is still
    // stretched. With h 30 and a destination from 10 to 30 it is drawn from 0 to 30, so it begins
    // above DstRect.Top.
    Blit(Dst, Src, EdgeRect(DstRect.Left, DstRect.Bottom - h, DstRect.Right, DstRect.Bottom), frame);
  }
}

// --- Nine-slice ---------------------------------------------------------------------

bool DrawNineSplit32(TBitmap32& Dst, const TBitmap32& Src, const TRect& Split, const TRect& DstRect,
                     const TRect& SrcRect) {
  // False tells the caller that nothing was drawn. True means that the pieces were sent, even if
  // all of them were clipped away.
  if (Split.Left >= Split.Right || Split.Top >= Split.Bottom) return false;
  if (!CanDraw(Dst, Src, DstRect)) return false;
  NineSplitIn(Dst, Src, Split, DstRect, SrcRect, int64_t(SrcRect.Right) - SrcRect.Left,
              int64_t(SrcRect.Bottom) - SrcRect.Top);
  return true;
}

void DrawStateNineSplit32(TBitmap32& Dst, const TBitmap32& Src, const TQuorUIRect& Split,
                          const TRect& DstRect, const TRect& SrcRect, int StateCount, int Index) {
  StateNineSplit(Dst, Src, Split.GetRect(), DstRect, SrcRect, StateCount, Index);
}

void DrawStateNineSplitRect32(TBitmap32& Dst, const TBitmap32& Src, const TRect& Split, const TRect& DstRect,
                              const TRect& SrcRect, int StateCount, int Index) {
  StateNineSplit(Dst, Src, Split, DstRect, SrcRect, StateCount, Index);
}

// --- Nine-slice scaled ----------------------------------------------------------------

void DrawNineSplitScaled32(TBitmap32& Dst, const TBitmap32& Src, const TQuorUIRect& Margins, double Factor) {
  if (Dst.Empty() || Src.Empty()) return;
  // The borders run along the edges of the whole destination, and the middle is left for the
  // caller to fill, as DrawDropBox does.
  ScaledBorders(Dst, Src, Margins, Src.BoundsRect(), Dst.BoundsRect(), Factor);
}

void DrawNineSplitScaledRect32(TBitmap32& Dst, const TBitmap32& Src, const TQuorUIRect& Margins,
                               const TRect& SrcRect, const TRect& DstRect, double Factor) {
  if (!CanDraw(Dst, Src, DstRect)) return;
  const TRect srcFrame = EdgeRect(SrcRect.Left, SrcRect.Top, int64_t(SrcRect.Left) + Src.Width(),
                                  int64_t(SrcRect.Top) + Src.Height());
  ScaledBorders(Dst, Src, Margins, srcFrame, DstRect, Factor);
}

void DrawNineSplitScaledSrc32(TBitmap32& Dst, const TBitmap32& Src, const TQuorUIRect& Margins,
                              const TRect& SrcRect, double Factor) {
  if (Dst.Empty() || Src.Empty() || SrcRect.IsEmpty()) return;
  ScaledBorders(Dst, Src, Margins, SrcRect, Dst.BoundsRect(), Factor);
}

void DrawNineSplitScaledEx32(TBitmap32& Dst, const TBitmap32& Src, const TQuorUIRect& Split,
                             const TQuorUIRect& Margins, const TRect& SrcRect, double Factor) {
  if (Dst.Empty() || Src.Empty() || SrcRect.IsEmpty()) return;
  const int64_t sw = int64_t(SrcRect.Right) - SrcRect.Left;
  const int64_t sh = int64_t(SrcRect.Bottom) - SrcRect.Top;
  const int64_t ox = SrcRect.Left;
  const int64_t oy = SrcRect.Top;
  // The grid's outer edges lie inside the margins, but the split still counts from the corner of
  // SrcRect. A picture 100 wide with margins of 8 and a split of 20 to 80 has the edges 8, 20, 80
  // and 92.
  const TSliceGrid src{{ox + Margins.Left, ox + Split.Left, ox + Split.Right, ox + sw - Margins.Right},
                       {oy + Margins.Top, oy + Split.Top, oy + Split.Bottom, oy + sh - Margins.Bottom}};
  const int64_t dw = Dst.Width();
  const int64_t dh = Dst.Height();
  auto t = [Factor](int64_t v) { return ScaleTrunc(v, Factor); };
  // For the same picture at factor 1.5 on a Dst 300 wide, the edges are 12, 30, 270 and 288. The
  // right-hand ones are scaled as distances from the right side. The outer edges use the same
  // truncation as ScaledBorders, so body and shadow band meet without a gap or an overlap.
  const TSliceGrid dst{{t(Margins.Left), t(Split.Left), dw - t(sw - Split.Right), dw - t(Margins.Right)},
                       {t(Margins.Top), t(Split.Top), dh - t(sh - Split.Bottom), dh - t(Margins.Bottom)}};
  DrawPieces(Dst, Src, dst, src, kExOrder);
}

// --- Rounded ------------------------------------------------------------------------

void DrawRoundClipped32(TBitmap32& Dst, const TBitmap32& Src, const TRect& Split, const TRect& DstRect,
                        const TRect& SrcRect, int Radius) {
  if (!CanDraw(Dst, Src, DstRect) || SrcRect.IsEmpty()) return;

  TBitmap32 rounded;
  const TBitmap32* from = &Src;
  TRect fromRect = SrcRect;
  if (Radius != 0) {
    // The mask changes pixels, so it needs a copy; with radius 0 the source is drawn directly and
    // the copy is saved.
    if (!CopyForMask(Src, SrcRect, rounded)) return;
    // Rounding is done at the source's own size, before any slicing. A stretch of the whole
    // picture therefore stretches the rounded corners with it.
    RoundMask32(rounded, clFuchsia, rounded.BoundsRect(), Radius);
    from = &rounded;
    // The copy starts at (0, 0). The split needs no shift, because it counts from the frame's
    // corner.
    fromRect = rounded.BoundsRect();
  }

  const int64_t sw = int64_t(fromRect.Right) - fromRect.Left;
  const int64_t sh = int64_t(fromRect.Bottom) - fromRect.Top;
  // An axis whose two marks are equal has no middle, which leaves a three-slice along the other
  // axis: Left 10, Right 20 and Top equal to Bottom go to DrawHSplit32. When both axes lack a
  // middle, the picture is stretched whole.
  if (Split.Top == Split.Bottom || Split.Left == Split.Right) {
    if (Split.Left != Split.Right) {
      DrawHSplit32(Dst, *from, Split, DstRect, fromRect);
    } else if (Split.Top == Split.Bottom) {
      Blit(Dst, *from, DstRect, fromRect);
    } else {
      DrawVSplitRect32(Dst, *from, Split, DstRect, fromRect);
    }
    return;
  }
  // Smaller than the fixed borders: slicing would fold the borders over each
  // other, so the whole picture is stretched instead.
  const bool tooLow = int64_t(DstRect.Bottom) - DstRect.Top < sh + Split.Top - Split.Bottom;
  // With sw 40 and a split of 12 to 28 the fixed borders take 40 + 12 - 28 = 24. A destination 23
  // wide is stretched whole; one of 24 is still sliced, with a middle of no width.
  const bool tooNarrow = int64_t(DstRect.Right) - DstRect.Left < sw + Split.Left - Split.Right;
  if (tooLow || tooNarrow) {
    Blit(Dst, *from, DstRect, fromRect);
  } else {
    DrawNineSplit32(Dst, *from, Split, DstRect, fromRect);
  }
}
