#include "platform/gfx/RowSharedBitmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A window-like picture: a band of distinct rows at the top (a caption with
// a gradient), then one fill for the body, a border column and a distinct
// last row.
TBitmap32 WindowLike(int w, int h) {
  TBitmap32 bmp;
  bmp.SetSize(w, h);
  bmp.Clear(0xFFEEEEEE);
  for (int y = 0; y < h; ++y) {
    bmp.ScanLine(y)[0] = 0xFF000000;
    bmp.ScanLine(y)[w - 1] = 0xFF000000;
  }
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < w; ++x) bmp.ScanLine(y)[x] = 0xFF000000 | uint32_t(y * 40 + x);
  for (int x = 0; x < w; ++x) bmp.ScanLine(h - 1)[x] = 0x80000000 | uint32_t(x);
  return bmp;
}

std::vector<uint32_t> PixelsOf(const TBitmap32& bmp) {
  return {bmp.Bits(), bmp.Bits() + size_t(bmp.Width()) * bmp.Height()};
}

TEST(RowSharedBitmap, KeepsEqualRowsOnce) {
  RowSharedBitmap kept;
  kept.Take(WindowLike(40, 100));
  EXPECT_EQ(kept.Width(), 40);
  EXPECT_EQ(kept.Height(), 100);
  // Five caption rows, the body's row, the last row.
  EXPECT_EQ(kept.StoredRows(), 7);
  kept.Clear();
  EXPECT_TRUE(kept.Empty());
  EXPECT_EQ(kept.StoredRows(), 0);
}

// Copying back gives what the plain bitmap's CopyRect gives, cut the same way
// at the picture's edges and the destination's ClipRect.
TEST(RowSharedBitmap, CopiesBackAsTheBitmapWould) {
  const TBitmap32 source = WindowLike(40, 30);
  RowSharedBitmap kept;
  kept.Take(source);
  const struct {
    const char* name;
    int x, y;
    TRect src;
    TRect clip;
  } cases[] = {
      {"all of it", 0, 0, {0, 0, 40, 30}, {0, 0, 40, 30}},
      {"a part in place", 3, 2, {3, 2, 20, 12}, {0, 0, 40, 30}},
      {"a part elsewhere", 10, 20, {0, 0, 15, 9}, {0, 0, 40, 30}},
      {"cut by the clip", 0, 0, {0, 0, 40, 30}, {5, 4, 30, 25}},
      {"beyond the picture", -5, -3, {-5, -3, 60, 50}, {0, 0, 40, 30}},
      {"outside the clip", 0, 0, {0, 0, 10, 10}, {20, 20, 40, 30}},
      {"empty", 4, 4, {4, 4, 4, 9}, {0, 0, 40, 30}},
      {"far away", 0, 0, {1 << 30, 0, (1 << 30) + 5, 5}, {0, 0, 40, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap32 want, got;
    for (TBitmap32* b : {&want, &got}) {
      b->SetSize(40, 30);
      b->Clear(0xFF123456);
      b->SetClipRect(c.clip);
    }
    want.CopyRect(c.x, c.y, source, c.src);
    kept.CopyTo(got, c.x, c.y, c.src);
    EXPECT_EQ(PixelsOf(got), PixelsOf(want));
  }
}

TEST(RowSharedBitmap, AnEmptyPictureCopiesNothing) {
  RowSharedBitmap kept;
  kept.Take(TBitmap32());
  EXPECT_TRUE(kept.Empty());
  TBitmap32 dst;
  dst.SetSize(4, 4);
  dst.Clear(0xFF010203);
  kept.CopyTo(dst, 0, 0, {0, 0, 4, 4});
  EXPECT_EQ(PixelsOf(dst), std::vector<uint32_t>(16, 0xFF010203));
}

// A part of a picture is kept as a picture of the part's size, 0 where the
// part lies outside; it reads back pixel for pixel as a bitmap of that size
// with the part copied in, and expands to the same bitmap.
TEST(RowSharedBitmap, KeepsAPartWithZeroOutsideThePicture) {
  const TBitmap32 source = WindowLike(40, 30);
  const struct {
    const char* name;
    TRect area;
  } cases[] = {
      {"inside", {3, 2, 20, 12}},
      {"the whole", {0, 0, 40, 30}},
      {"over the left and top", {-4, -3, 10, 8}},
      {"over the right and bottom", {30, 25, 45, 36}},
      {"around it all", {-2, -2, 42, 32}},
      {"beside it", {50, 0, 60, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap32 want;
    want.SetSize(c.area.Width(), c.area.Height());
    want.Clear(0);
    TRect from;
    if (IntersectRect(from, c.area, source.BoundsRect()))
      want.CopyRect(from.Left - c.area.Left, from.Top - c.area.Top, source, from);
    RowSharedBitmap kept;
    kept.Take(source, c.area);
    ASSERT_EQ(kept.Width(), want.Width());
    ASSERT_EQ(kept.Height(), want.Height());
    for (int y = 0; y < want.Height(); ++y)
      for (int x = 0; x < want.Width(); ++x) ASSERT_EQ(kept.Pixel(x, y), want.Pixel(x, y)) << x << "," << y;
    TBitmap32 expanded;
    expanded.SetClipRect({0, 0, 1, 1});
    kept.ExpandTo(expanded);
    EXPECT_EQ(PixelsOf(expanded), PixelsOf(want));
  }
}

// Equal rows are found wherever they lie, not only next to each other, and
// an area no bitmap could hold is refused as a bitmap refuses it.
TEST(RowSharedBitmap, SharesEqualRowsApartAndRefusesAnAbsurdArea) {
  TBitmap32 source;
  source.SetSize(8, 6);
  const uint32_t rows[] = {1, 2, 1, 3, 2, 1};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) source.ScanLine(y)[x] = 0xFF000000u | rows[y] << 8 | uint32_t(x);
  RowSharedBitmap kept;
  kept.Take(source);
  EXPECT_EQ(kept.StoredRows(), 3);
  for (int y = 0; y < 6; ++y) EXPECT_EQ(kept.Pixel(5, y), source.Pixel(5, y)) << y;
  kept.Take(source, {0, 0, TBitmap32::kMaxDimension + 1, 2});
  EXPECT_TRUE(kept.Empty());
  kept.Take(source, {0, 0, 0, 6});
  EXPECT_TRUE(kept.Empty());
}

}  // namespace
