#include "quorui/draw/QuorUIBlitPixels.h"

#include <algorithm>

namespace {

TAlphaTable InitAlphaTable() {
  TAlphaTable table{};
  // The product is symmetric, so each pair is computed once.
  for (int a = 0; a < 256; ++a) {
    for (int c = a; c < 256; ++c) {
      const auto v = static_cast<uint8_t>(a * c / 255);
      table[a][c] = v;
      table[c][a] = v;
    }
  }
  return table;
}

// Rect cut to the bitmap's bounds; false when nothing is left.
bool ClipToBounds(const TBitmap32& Bmp, const TRect& Rect, TRect& out) {
  if (Bmp.Empty()) return false;
  return IntersectRect(out, Rect, Bmp.BoundsRect());
}

}  // namespace

const TAlphaTable& AlphaTable() {
  static const TAlphaTable table = InitAlphaTable();
  return table;
}

void FadeBitmapRect(TBitmap32& Bmp, const TRect& Rect, uint8_t Alpha) {
  TRect r;
  if (!ClipToBounds(Bmp, Rect, r)) return;
  // Alpha * c / 255 never falls on a half (255 is odd), so adding 127 before
  // the division rounds exactly.
  std::array<uint8_t, 256> colour{};
  std::array<uint8_t, 256> alpha{};
  for (uint32_t v = 0; v < 256; ++v) {
    colour[v] = static_cast<uint8_t>((Alpha * v + 127) / 255);
    alpha[v] = static_cast<uint8_t>(Alpha * v / 255);
  }
  for (int y = r.Top; y < r.Bottom; ++y) {
    TColor32* row = Bmp.ScanLine(y);
    for (int x = r.Left; x < r.Right; ++x) {
      const TColor32 p = row[x];
      row[x] = (TColor32(alpha[p >> 24]) << 24) | (TColor32(colour[(p >> 16) & 0xFF]) << 16) |
               (TColor32(colour[(p >> 8) & 0xFF]) << 8) | colour[p & 0xFF];
    }
  }
}

void PremultiplyBitmap32(TBitmap32& Bmp) {
  if (Bmp.Empty()) return;
  const TAlphaTable& table = AlphaTable();
  for (int y = 0; y < Bmp.Height(); ++y) {
    TColor32* row = Bmp.ScanLine(y);
    for (int x = 0; x < Bmp.Width(); ++x) {
      const TColor32 p = row[x];
      const auto& t = table[p >> 24];
      row[x] = (p & 0xFF000000u) | (TColor32(t[(p >> 16) & 0xFF]) << 16) |
               (TColor32(t[(p >> 8) & 0xFF]) << 8) | t[p & 0xFF];
    }
  }
}

void CopyAlphaRect32(TBitmap32& Dst, const TBitmap32& Src, const TRect& DstRect, const TRect& SrcRect) {
  if (int64_t(DstRect.Right) - DstRect.Left != int64_t(SrcRect.Right) - SrcRect.Left ||
      int64_t(DstRect.Bottom) - DstRect.Top != int64_t(SrcRect.Bottom) - SrcRect.Top)
    return;
  if (Dst.Empty() || Src.Empty() || DstRect.IsEmpty()) return;
  if (&Dst == &Src) {
    // Rows of one bitmap may overlap: read from a snapshot.
    const TBitmap32 snapshot(Src);
    CopyAlphaRect32(Dst, snapshot, DstRect, SrcRect);
    return;
  }
  // Cut both rectangles by the same amounts, so pixel pairs stay aligned.
  const int64_t dx = int64_t(SrcRect.Left) - DstRect.Left;
  const int64_t dy = int64_t(SrcRect.Top) - DstRect.Top;
  const int64_t left = std::max<int64_t>({DstRect.Left, 0, -dx});
  const int64_t top = std::max<int64_t>({DstRect.Top, 0, -dy});
  const int64_t right = std::min<int64_t>({DstRect.Right, Dst.Width(), Src.Width() - dx});
  const int64_t bottom = std::min<int64_t>({DstRect.Bottom, Dst.Height(), Src.Height() - dy});
  if (left >= right || top >= bottom) return;
  const int64_t n = right - left;
  for (int64_t y = top; y < bottom; ++y) {
    const TColor32* s = Src.ScanLine(int(y + dy)) + (left + dx);
    TColor32* d = Dst.ScanLine(int(y)) + left;
    for (int64_t i = 0; i < n; ++i) d[i] = (d[i] & 0x00FFFFFFu) | (s[i] & 0xFF000000u);
  }
}

void ClearBlackAlpha(TBitmap32& Bmp) {
  if (Bmp.Empty()) return;
  for (int y = 0; y < Bmp.Height(); ++y) {
    TColor32* row = Bmp.ScanLine(y);
    for (int x = 0; x < Bmp.Width(); ++x)
      if ((row[x] & 0x00FFFFFFu) == 0) row[x] = 0;
  }
}

uint8_t GrayPixel(TColor32 Color) {
  // In hundredths, so the halves are exact and round to even as Round does.
  const uint32_t v = 30 * RedComponent(Color) + 59 * GreenComponent(Color) + 11 * BlueComponent(Color);
  uint32_t q = v / 100;
  const uint32_t rest = v % 100;
  if (rest > 50 || (rest == 50 && (q & 1))) ++q;
  return static_cast<uint8_t>(q);
}

void GrayBitmap32(TBitmap32& Bmp) {
  if (Bmp.Empty()) return;
  for (int y = 0; y < Bmp.Height(); ++y) {
    TColor32* row = Bmp.ScanLine(y);
    for (int x = 0; x < Bmp.Width(); ++x) {
      const TColor32 p = row[x];
      if ((p >> 24) == 0) continue;
      const TColor32 g = GrayPixel(p);
      row[x] = (p & 0xFF000000u) | (g << 16) | (g << 8) | g;
    }
  }
}

void MakeReflection32(const TBitmap32& Src, TBitmap32& Dst, const TRect& Rect, int Fade) {
  const int64_t sw = Src.Width();
  const int64_t sh = Src.Height();
  if (sw <= 1 || sh <= 0) {
    Dst.SetSize(0, 0);
    return;
  }
  const int64_t w = std::min<int64_t>(sw - 1, int64_t(Rect.Right) - Rect.Left);
  // A Fade below 0 must not reach above the source's first row.
  const int64_t h = std::min<int64_t>({sh, sh - int64_t(Fade) * sh / 255, int64_t(Rect.Bottom) - Rect.Top});
  if (w <= 0 || h <= 0 || !Dst.SetSize(int(w), int(h))) {
    Dst.SetSize(0, 0);
    return;
  }
  Dst.Clear(0);

  // The lowest row among the last h that shows anything (the last column is
  // not looked at, as it is not copied either).
  const int64_t firstRow = sh - h;
  int64_t start = -1;
  for (int64_t y = sh - 1; y >= firstRow && start < 0; --y) {
    const TColor32* row = Src.ScanLine(int(y));
    for (int64_t x = 0; x < sw - 1; ++x) {
      if (row[x] >> 24) {
        start = y;
        break;
      }
    }
  }
  // Nothing visible: the reflection stays transparent.
  if (start < 0) return;

  for (int64_t k = 0; start - k >= firstRow; ++k) {
    const int64_t g = std::min<int64_t>(255, (sh - k) * 255 / sh - Fade);
    if (g <= 0) break;
    const TColor32* s = Src.ScanLine(int(start - k));
    TColor32* d = Dst.ScanLine(int(k));
    for (int64_t x = std::max<int64_t>(Rect.Left, 0); x <= w && x < sw; ++x) {
      const int64_t dx = x - Rect.Left;
      if (dx >= w) break;
      const TColor32 p = s[x];
      const uint32_t a = p >> 24;
      d[dx] = a ? (p & 0x00FFFFFFu) | (TColor32(a * g / 255) << 24) : p;
    }
  }
}
