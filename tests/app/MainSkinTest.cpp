#include "app/MainSkin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Rounding.h"
#include "quorui/ShotUtil.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"

namespace {

// What the controls read from each item: the frames they pick by state.
struct TExpectedItem {
  int Index;
  const char* Role;
  int Width, Height;  // one frame, at 96 DPI
  int Frames;         // states x images
  bool OnBand;        // drawn on the caption band's colour
};

const TExpectedItem kItems[] = {
    {MainSkin::Close, "close", 30, 24, 4, true},
    {MainSkin::Menu, "menu", 30, 24, 4, true},
    {MainSkin::News, "news", 24, 24, 4, true},
    {MainSkin::Support, "support", 24, 24, 4, true},
    {MainSkin::CheckCell, "check cell", 14, 14, 8, false},
    {MainSkin::RadioCell, "radio cell", 14, 14, 8, false},
    {MainSkin::Minimise, "minimise", 30, 24, 4, true},
    {MainSkin::StartGlyph, "start glyph", 16, 16, 1, false},
    {MainSkin::Logo, "logo", 24, 24, 1, true},
    {MainSkin::CancelGlyph, "cancel glyph", 16, 16, 1, false},
    {MainSkin::Box, "box", 20, 24, 4, false},
    {MainSkin::EyeShown, "eye shown", 16, 16, 4, false},
    {MainSkin::EyeMasked, "eye masked", 16, 16, 4, false},
};

bool IsPictureIndex(int index) {
  for (const TExpectedItem& e : kItems)
    if (e.Index == index) return true;
  return false;
}

// Pixels of frame i (of n) of a strip that show (a disabled glyph is faint, not gone).
int SolidPixels(const TBitmap32& strip, int frame, int frames) {
  const int w = strip.Width() / frames;
  int n = 0;
  for (int y = 0; y < strip.Height(); ++y)
    for (int x = frame * w; x < (frame + 1) * w; ++x)
      if ((strip.Pixel(x, y) >> 24) >= 32) ++n;
  return n;
}

bool FramesEqual(const TBitmap32& strip, int a, int b, int frames) {
  const int w = strip.Width() / frames;
  for (int y = 0; y < strip.Height(); ++y)
    for (int x = 0; x < w; ++x)
      if (strip.Pixel(a * w + x, y) != strip.Pixel(b * w + x, y)) return false;
  return true;
}

struct TLook {
  bool Dark;
  const char* Name;
  TColor32 Band;  // caption band
  TColor32 Body;  // window body
};
const TLook kLooks[] = {{false, "light", 0xFF447BA7, 0xFFFFFFFF}, {true, "dark", 0xFF242E3D, 0xFF1F2330}};
const double kFactors[] = {1.0, 1.5, 2.0};

TEST(MainSkin, EveryItemRendersEachOfItsFramesInBothLooksAtEachScale) {
  for (const TLook& look : kLooks)
    for (double f : kFactors) {
      SCOPED_TRACE(std::string(look.Name) + " at " + std::to_string(f));
      TQuorSkinManager mgr;
      mgr.SetDfactor(f);
      LoadMainSkin(mgr, look.Dark);
      ASSERT_EQ(mgr.Skins()->Count(), MainSkin::Count);
      for (const TExpectedItem& e : kItems) {
        SCOPED_TRACE(e.Role);
        TQuorSkinItem* item = mgr.Skins()->GetItem(e.Index);
        ASSERT_TRUE(item->IsSvg());
        EXPECT_EQ(item->DefWidth, unsigned(e.Width));
        EXPECT_EQ(item->DefHeight, unsigned(e.Height));
        EXPECT_EQ(item->StateCount * item->ImgCount, e.Frames);
        const TBitmap32& bmp = *item->GetBmp();
        const int fw = int(Round(e.Width * f)), fh = int(Round(e.Height * f));
        ASSERT_EQ(bmp.Width(), fw * e.Frames);
        ASSERT_EQ(bmp.Height(), fh);
        // Every frame draws something (a thin glyph covers a percent of its cell at least),
        // and no state looks like the normal one: a frame out of place would.
        for (int i = 0; i < e.Frames; ++i) {
          EXPECT_GT(SolidPixels(bmp, i, e.Frames), fw * fh / 100) << "frame " << i;
          if (i > 0) {
            EXPECT_FALSE(FramesEqual(bmp, 0, i, e.Frames)) << "frame " << i;
          }
        }
      }
      for (int index = 0; index < MainSkin::Count; ++index) {
        if (!IsPictureIndex(index)) {
          EXPECT_FALSE(mgr.Skins()->GetItem(index)->IsSvg()) << index;
        }
      }
    }
}

TEST(MainSkin, LoadingAgainSwitchesTheLookInPlace) {
  TQuorSkinManager mgr;
  LoadMainSkin(mgr, false);
  const TBitmap32 lightClose = *mgr.Skins()->GetItem(MainSkin::Close)->GetBmp();
  const TBitmap32 lightBox = *mgr.Skins()->GetItem(MainSkin::Box)->GetBmp();
  LoadMainSkin(mgr, true);
  ASSERT_EQ(mgr.Skins()->Count(), MainSkin::Count);
  EXPECT_NE(mgr.Skins()->GetItem(MainSkin::Close)->GetBmp()->Pixel(15, 12), lightClose.Pixel(15, 12));
  EXPECT_NE(mgr.Skins()->GetItem(MainSkin::Box)->GetBmp()->Pixel(10, 12), lightBox.Pixel(10, 12));
  LoadMainSkin(mgr, false);
  EXPECT_EQ(mgr.Skins()->GetItem(MainSkin::Box)->GetBmp()->Pixel(10, 12), lightBox.Pixel(10, 12));
}

// The whole set on the colours it is drawn on, one row per scale.
TEST(MainSkin, ContactSheet) {
  for (const TLook& look : kLooks) {
    const int gap = 12;
    std::vector<std::unique_ptr<TQuorSkinManager>> rows;
    int width = gap, height = gap;
    std::vector<int> rowHeights;
    for (double f : kFactors) {
      auto& mgr = rows.emplace_back(std::make_unique<TQuorSkinManager>());
      mgr->SetDfactor(f);
      LoadMainSkin(*mgr, look.Dark);
      int w = gap, h = 0;
      for (const TExpectedItem& e : kItems) {
        const TBitmap32& bmp = *mgr->Skins()->GetItem(e.Index)->GetBmp();
        w += bmp.Width() + 2 * gap;
        h = std::max(h, bmp.Height());
      }
      width = std::max(width, w);
      rowHeights.push_back(h + 2 * gap);
      height += h + 3 * gap;
    }
    TBitmap32 sheet(width, height);
    sheet.Clear(look.Body);
    int y = gap;
    for (size_t r = 0; r < rows.size(); ++r) {
      int x = gap;
      for (const TExpectedItem& e : kItems) {
        const TBitmap32& bmp = *rows[r]->Skins()->GetItem(e.Index)->GetBmp();
        const TColor32 back = e.OnBand ? look.Band : look.Body;
        sheet.FillRect(x, y, x + bmp.Width() + 2 * gap, y + rowHeights[r], back);
        sheet.Draw(TRect{x + gap, y + gap, x + gap + bmp.Width(), y + gap + bmp.Height()}, bmp.BoundsRect(),
                   bmp);
        x += bmp.Width() + 2 * gap;
      }
      y += rowHeights[r] + gap;
    }
    SaveShot(sheet, std::string("skins-") + look.Name);
  }
}

}  // namespace
