#include "app/mainwindow/MainSkin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Rounding.h"
#include "quorui/ShotUtil.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"
#include "quorui/core/QuorSkinResources.h"

namespace {

// Where a picture is drawn: the caption band, the window body, the green Start
// button, or a colour of its own window (ARGB).
enum class TBack { Band, Body, Start, Own };

// What the controls read from each item: the frames they pick by state.
struct TExpectedItem {
  int Index;
  const char* Role;
  int Width, Height;  // one frame, at 96 DPI
  int Frames;         // states x images
  TBack Back;
};

const TExpectedItem kItems[] = {
    {MainSkin::Close, "close", 30, 24, 4, TBack::Band},
    {MainSkin::Menu, "menu", 30, 24, 4, TBack::Band},
    {MainSkin::News, "news", 24, 24, 4, TBack::Band},
    {MainSkin::Support, "support", 24, 24, 4, TBack::Band},
    {MainSkin::CheckCell, "check cell", 14, 14, 8, TBack::Body},
    {MainSkin::RadioCell, "radio cell", 14, 14, 8, TBack::Body},
    {MainSkin::Minimise, "minimise", 30, 24, 4, TBack::Band},
    {MainSkin::StartGlyph, "start glyph", 16, 16, 1, TBack::Start},
    {MainSkin::Logo, "logo", 24, 24, 1, TBack::Band},
    {MainSkin::CancelGlyph, "cancel glyph", 16, 16, 1, TBack::Body},
    {MainSkin::Box, "box", 20, 24, 4, TBack::Body},
    {MainSkin::EyeShown, "eye shown", 16, 16, 4, TBack::Body},
    {MainSkin::EyeMasked, "eye masked", 16, 16, 4, TBack::Body},
};

// The close buttons of the windows with one look of their own, added by file name.
struct TWindowPicture {
  const char* File;
  int Width, Height, Frames;
  TColor32 Back;
};
const TWindowPicture kWindowPictures[] = {
    {"feedback-close.svg", 32, 32, 3, 0xFFFFFFFF},  // the feedback form's white caption
    {"window-close.svg", 46, 30, 3, 0xFF2B82D5},    // the news window's blue caption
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
const TColor32 StartGreen = 0xFF359930;

// A strip of Frames frames of Width x Height at 96 DPI, rendered at f: the
// size the controls cut it by, something drawn in every frame (a thin glyph
// covers a percent of its cell at least), and no state like the normal one,
// as a frame out of place would be.
void ExpectStrip(const TBitmap32& bmp, int Width, int Height, int Frames, double f) {
  const int fw = int(Round(Width * f)), fh = int(Round(Height * f));
  ASSERT_EQ(bmp.Width(), fw * Frames);
  ASSERT_EQ(bmp.Height(), fh);
  for (int i = 0; i < Frames; ++i) {
    EXPECT_GT(SolidPixels(bmp, i, Frames), fw * fh / 100) << "frame " << i;
    if (i > 0) {
      EXPECT_FALSE(FramesEqual(bmp, 0, i, Frames)) << "frame " << i;
    }
  }
}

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
        ExpectStrip(*item->GetBmp(), e.Width, e.Height, e.Frames, f);
      }
      for (int index = 0; index < MainSkin::Count; ++index) {
        if (!IsPictureIndex(index)) {
          EXPECT_FALSE(mgr.Skins()->GetItem(index)->IsSvg()) << index;
        }
      }
    }
}

TEST(MainSkin, TheOtherWindowsCloseButtonsRenderAtEachScale) {
  for (double f : kFactors)
    for (const TWindowPicture& w : kWindowPictures) {
      SCOPED_TRACE(std::string(w.File) + " at " + std::to_string(f));
      TQuorSkinManager mgr;
      mgr.SetDfactor(f);
      TQuorSkinItem* item = AddEmbeddedSvgItem(mgr, w.File, w.Width, w.Height, w.Frames);
      ASSERT_NE(item, nullptr);
      ExpectStrip(*item->GetBmp(), w.Width, w.Height, w.Frames, f);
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

// Each picture of a row on the colour it is drawn on.
struct TSheetPicture {
  const TBitmap32* Bmp;
  TColor32 Back;
};

// The whole set, one row per scale, then the 100 % row enlarged four times,
// pixel for pixel, to judge how crisp it is. Rows wrap to keep the sheet
// narrow enough to view whole.
TEST(MainSkin, ContactSheet) {
  const int gap = 12, zoom = 4, maxWidth = 1400;
  for (const TLook& look : kLooks) {
    std::vector<std::unique_ptr<TQuorSkinManager>> managers;
    std::vector<std::vector<TSheetPicture>> rows;
    for (double f : kFactors) {
      TQuorSkinManager& mgr = *managers.emplace_back(std::make_unique<TQuorSkinManager>());
      mgr.SetDfactor(f);
      LoadMainSkin(mgr, look.Dark);
      std::vector<TSheetPicture>& row = rows.emplace_back();
      for (const TExpectedItem& e : kItems) {
        const TColor32 back = e.Back == TBack::Band    ? look.Band
                              : e.Back == TBack::Start ? StartGreen
                                                       : look.Body;
        row.push_back({mgr.Skins()->GetItem(e.Index)->GetBmp(), back});
      }
      for (const TWindowPicture& w : kWindowPictures)
        row.push_back({AddEmbeddedSvgItem(mgr, w.File, w.Width, w.Height, w.Frames)->GetBmp(), w.Back});
    }
    // Lays a row out from y (drawing it when Sheet is given); returns the y below it.
    auto layRow = [&](TBitmap32* Sheet, const std::vector<TSheetPicture>& row, int scale, int y) {
      int x = gap, lineHeight = 0;
      for (const TSheetPicture& p : row) {
        const int w = p.Bmp->Width() * scale + 2 * gap, h = p.Bmp->Height() * scale + 2 * gap;
        if (x + w > maxWidth && x > gap) {
          y += lineHeight + gap;
          x = gap;
          lineHeight = 0;
        }
        if (Sheet) {
          Sheet->FillRect(x, y, x + w, y + h, p.Back);
          TBitmap32 onBack(p.Bmp->Width(), p.Bmp->Height());
          onBack.Clear(p.Back);
          onBack.Draw(0, 0, *p.Bmp);
          for (int py = 0; py < h - 2 * gap; ++py)
            for (int px = 0; px < w - 2 * gap; ++px)
              Sheet->SetPixel(x + gap + px, y + gap + py, onBack.Pixel(px / scale, py / scale));
        }
        x += w;
        lineHeight = std::max(lineHeight, h);
      }
      return y + lineHeight + 2 * gap;
    };
    auto layAll = [&](TBitmap32* Sheet) {
      int y = gap;
      for (const auto& row : rows) y = layRow(Sheet, row, 1, y);
      return layRow(Sheet, rows[0], zoom, y);
    };
    TBitmap32 sheet(maxWidth, layAll(nullptr));
    sheet.Clear(look.Body);
    layAll(&sheet);
    SaveShot(sheet, std::string("skins-") + look.Name);
  }
}

}  // namespace
