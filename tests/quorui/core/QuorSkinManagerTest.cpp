#include "quorui/core/QuorSkinManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "SkinTestUtil.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinResources.h"

namespace {

using D = TQuorUIDPI;

TEST(QuorSkinManager, NewItemsAndIndexes) {
  TQuorSkinManager mgr;
  EXPECT_FALSE(mgr.ValidSkinIndex(0));
  TQuorSkinItem* item = mgr.Skins()->Add();
  EXPECT_EQ(item->Name, "SkinItem-1");
  EXPECT_EQ(mgr.Skins()->Add()->Name, "SkinItem-2");
  EXPECT_EQ(item->StateCount, 1);
  EXPECT_EQ(item->ImgCount, 1);
  EXPECT_EQ(item->Alpha(), 255);
  EXPECT_EQ(item->BmpStatus(), fbsEmpty);
  EXPECT_EQ(item->Manager(), &mgr);
  EXPECT_TRUE(mgr.ValidSkinIndex(1));
  EXPECT_FALSE(mgr.ValidSkinIndex(-1));
  EXPECT_FALSE(mgr.ValidSkinIndex(2));
  EXPECT_THROW(mgr.Skins()->GetItem(2), EListError);
  EXPECT_EQ(mgr.SkinInfo.Name, "Quor Skin");
  EXPECT_EQ(mgr.DPISet, TQuorUIDPIs{D::Fd100});
}

TEST(QuorSkinManager, FirstManagerIsTheDefaultUntilItGoes) {
  ASSERT_EQ(TQuorSkinManager::Default(), nullptr);
  auto first = std::make_unique<TQuorSkinManager>();
  auto second = std::make_unique<TQuorSkinManager>();
  EXPECT_EQ(TQuorSkinManager::Default(), first.get());
  second.reset();
  EXPECT_EQ(TQuorSkinManager::Default(), first.get());
  second = std::make_unique<TQuorSkinManager>();
  first.reset();
  EXPECT_EQ(TQuorSkinManager::Default(), nullptr);  // the second does not take its place
}

TEST(QuorSkinManager, UseDPIPicksTheBlock) {
  struct Case {
    TQuorUIDPIs set;
    double factor;
    D want;
  } cases[] = {
      {{D::Fd100, D::Fd150, D::Fd200}, 1.5, D::Fd150},
      {{D::Fd100, D::Fd150, D::Fd200}, 1.75, D::Fd200},
      {{D::Fd100, D::Fd150, D::Fd200}, 1.3, D::Fd150},
      {{D::Fd100, D::Fd150, D::Fd200}, 2.25, D::Fd200},
      {{D::Fd100, D::Fd150, D::Fd200}, 1.1, D::Fd100},
      {{D::Fd100, D::Fd150, D::Fd200}, 4.5, D::Fd200},
      {{D::Fd100, D::Fd150, D::Fd200}, 0.9, D::Fd100},
      {{D::Fd100, D::Fd400}, 4, D::Fd400},
      {{D::Fd150, D::Fd200}, 0.9, D::Fd150},  // below 1: the smallest member
      {{D::Fd200}, 2, D::Fd100},              // a single member: always Fd100
  };
  for (const Case& c : cases) {
    TQuorSkinManager mgr;
    mgr.DPISet = c.set;
    mgr.SetDfactor(c.factor);
    EXPECT_EQ(mgr.GetUseDPI(), c.want) << c.factor << " set " << c.set.Bits();
  }
}

TEST(QuorSkinManager, MultiDPIRectsUseOneRoundingRule) {
  TQuorSkinManager mgr;
  mgr.DPISet = {D::Fd100, D::Fd125, D::Fd150, D::Fd200};
  TQuorSkinItem* item = mgr.Skins()->Add();
  item->MultiDPI = true;
  item->DefWidth = 46;
  item->DefHeight = 30;
  item->StateCount = 3;
  item->Split = {10, 5, 36, 25};
  struct Case {
    double factor;
    TRect rect;
  } cases[] = {
      {1.0, {0, 0, 138, 30}},
      {1.25, {138, 0, 312, 38}},  // Round(57.5) = 58 per frame, 174 per block
      {1.5, {312, 0, 519, 45}},
      {2.0, {519, 0, 795, 60}},
  };
  for (const Case& c : cases) {
    mgr.SetDfactor(c.factor);
    EXPECT_EQ(item->GetDPIRect(), c.rect) << c.factor;
    EXPECT_EQ(item->GetCountDPIRect(0), c.rect) << c.factor;
  }
  EXPECT_EQ(item->DPIWidth(), 92);
  EXPECT_EQ(item->DPIHeight(), 60);
  EXPECT_EQ(item->DPISplit(), TQuorUIRect(20, 10, 72, 50));
  // The example set of three scales.
  mgr.DPISet = {D::Fd100, D::Fd150, D::Fd200};
  mgr.SetDfactor(1.5);
  EXPECT_EQ(item->GetDPIRect(), TRect(138, 0, 345, 45));
}

TEST(QuorSkinManager, CountRectsSplitTheImages) {
  TQuorSkinManager mgr;
  TQuorSkinItem* item = mgr.Skins()->Add();
  item->ImgCount = 3;
  item->SetBmp(TBitmap32(31, 8));
  EXPECT_EQ(item->GetCountDPIRect(2), TRect(20, 0, 30, 8));
  // A one-shot rectangle wins once.
  item->DrawRect = {1, 2, 3, 4};
  EXPECT_EQ(item->GetCountDPIRect(0), TRect(1, 2, 3, 4));
  EXPECT_EQ(item->GetDPIRect(), TRect(0, 0, 31, 8));
}

const std::string kStrip = SvgDoc(64, 16,
                                  "<rect width=\"16\" height=\"16\" fill=\"#FF0000\"/>"
                                  "<rect x=\"48\" width=\"16\" height=\"16\" fill=\"#0000FF\"/>");

TEST(QuorSkinManager, SvgItemRendersOncePerSize) {
  TQuorSkinManager mgr;
  TQuorSkinItem* item = mgr.Skins()->Add();
  item->DefWidth = 16;
  item->DefHeight = 16;
  item->StateCount = 4;
  item->ImgCount = 2;
  item->SvgData.AddSvg(kStrip);
  item->SvgData.AddSvg(kStrip);
  mgr.SetDfactor(1.25);
  EXPECT_EQ(item->GetBmp()->Width(), 160);
  EXPECT_EQ(item->GetBmp()->Height(), 20);
  EXPECT_EQ(item->RenderCount(), 1);
  EXPECT_EQ(item->GetBmp()->Pixel(2, 2), 0xFFFF0000u);
  EXPECT_EQ(item->GetBmp()->Pixel(80 + 2, 2), 0xFFFF0000u);  // the second document
  EXPECT_EQ(item->GetBmp()->Pixel(78, 2), 0xFF0000FFu);
  EXPECT_EQ(item->GetBmp()->ResamplerClassName(), "TNearestResampler");
  EXPECT_EQ(item->DPIWidth(), 20);
  mgr.SetDfactor(1);
  EXPECT_EQ(item->GetBmp()->Width(), 128);
  EXPECT_EQ(item->GetBmp()->Height(), 16);
  EXPECT_EQ(item->RenderCount(), 2);
  EXPECT_TRUE(item->GetBmp()->IsSvgDrawn());
}

// An SVG item without a design size takes its document's own size, once.
TEST(QuorSkinManager, SvgItemWithoutSizeRendersOnce) {
  TQuorSkinManager mgr;
  TQuorSkinItem* item = mgr.Skins()->Add();
  item->StateCount = 4;
  item->SvgData.AddSvg(kStrip);
  mgr.SetDfactor(1.5);
  EXPECT_EQ(item->GetBmp()->Width(), 96);
  EXPECT_EQ(item->GetBmp()->Height(), 24);
  item->GetBmp();
  EXPECT_EQ(item->RenderCount(), 1);

  // Text that does not parse: no picture, and no new try on every paint.
  TQuorSkinItem* broken = mgr.Skins()->Add();
  broken->DefWidth = broken->DefHeight = 8;
  broken->SvgData.AddSvg("<svg><rect</svg>");
  EXPECT_TRUE(broken->GetBmp()->Empty());
  broken->GetBmp();
  EXPECT_EQ(broken->RenderCount(), 1);
}

TEST(QuorSkinManager, EventsAndResamplers) {
  TQuorSkinManager mgr;
  TQuorSkinItem* item = mgr.Skins()->Add();
  item->SetBmp(TBitmap32(4, 4));
  int asked = 0;
  mgr.OnSkinAllowChangeAlpha = [&](TQuorSkinManager*, TQuorSkinItem*, bool& allow) {
    ++asked;
    allow = false;
  };
  item->SetAlpha(100);
  EXPECT_EQ(item->Alpha(), 255);
  item->SetAlpha(255);  // the same value asks nothing
  EXPECT_EQ(asked, 1);
  mgr.OnSkinAllowChangeAlpha = nullptr;
  item->SetAlpha(100);
  EXPECT_EQ(item->GetBmp()->MasterAlpha, 100);

  mgr.SetDfactor(1.5);
  EXPECT_EQ(item->GetBmp()->ResamplerClassName(), "TDraftResampler");
  mgr.SetDfactor(1);
  EXPECT_EQ(item->GetBmp()->ResamplerClassName(), "TNearestResampler");

  TBitmap32 other(2, 2);
  int raised = 0;
  mgr.OnGetSkinBmp = [&](TQuorSkinManager*, TQuorSkinItem* it, TBitmap32*& bmp) {
    ++raised;
    EXPECT_EQ(it, item);
    bmp = &other;
  };
  EXPECT_EQ(item->GetBmp(), &other);
  EXPECT_EQ(other.MasterAlpha, 100);
  EXPECT_EQ(raised, 1);

  // A handler that throws leaves no item stuck "getting".
  TQuorSkinItem* fresh = mgr.Skins()->Add();
  mgr.OnGetSkinBmp = [](TQuorSkinManager*, TQuorSkinItem*, TBitmap32*&) { throw std::runtime_error("x"); };
  EXPECT_THROW(fresh->GetBmp(), std::runtime_error);
  EXPECT_EQ(fresh->BmpStatus(), fbsEmpty);
}

TEST(QuorSkinManager, AssignCopiesThePictureOrTheStream) {
  TQuorSkinItem picture;
  picture.StateCount = 3;
  picture.SetBmp(TBitmap32(6, 2));
  TQuorSkinItem target;
  target.Assign(picture);
  EXPECT_EQ(target.StateCount, 3);
  EXPECT_EQ(target.GetBmp()->Width(), 6);
  EXPECT_EQ(target.BmpData.DataStream, picture.BmpData.DataStream);

  // From an item with no picture: the old picture goes, the source's stream comes.
  TQuorSkinItem empty;
  target.Assign(empty);
  EXPECT_TRUE(target.GetBmp()->Empty());
  EXPECT_TRUE(target.BmpData.Empty());
}

// A MultiDPI item of four 16 x 16 frames, in a manager with the scales 1, 1.5 and 2.
TQuorSkinItem* AddMultiDPIItem(TQuorSkinManager& mgr) {
  mgr.DPISet = {D::Fd100, D::Fd150, D::Fd200};
  TQuorSkinItem* item = mgr.Skins()->Add();
  item->MultiDPI = true;
  item->DefWidth = 16;
  item->DefHeight = 16;
  item->StateCount = 4;
  return item;
}

TEST(QuorSkinManager, LoadSvgTxtBuildsAMultiDPIStrip) {
  TQuorSkinManager mgr;
  TQuorSkinItem* item = AddMultiDPIItem(mgr);
  item->LoadSvgTxt(kStrip);
  EXPECT_EQ(item->SvgData.SvgCount(), 1);
  // Blocks of 64, 96 and 128 side by side.
  EXPECT_EQ(item->RawBmp().Width(), 288);
  EXPECT_EQ(item->RawBmp().Height(), 32);
  mgr.SetDfactor(1.5);
  EXPECT_EQ(item->GetDPIRect(), TRect(64, 0, 160, 24));
  const TBitmap32& bmp = *item->GetBmp();
  EXPECT_EQ(bmp.Width(), 288);  // not rendered over by the single-size path
  EXPECT_EQ(bmp.Pixel(64 + 2, 2), 0xFFFF0000u);
  EXPECT_EQ(bmp.Pixel(159, 2), 0xFF0000FFu);
  EXPECT_EQ(bmp.Pixel(100, 30), 0u);  // below the shorter block

  TQuorSkinItem* plain = mgr.Skins()->Add();
  plain->LoadSvgTxt(kStrip);
  EXPECT_EQ(plain->RawBmp().Width(), 64);
  plain->LoadSvgTxt("");
  EXPECT_EQ(plain->SvgData.SvgCount(), 1);
}

// A MultiDPI item whose SVG text is set as data (as a stored form or a skin
// file gives it) renders its strip of one block per scale on first use.
TEST(QuorSkinManager, AMultiDPIItemGivenAsDataRendersItsStrip) {
  TQuorSkinManager mgr;
  TQuorSkinItem* item = AddMultiDPIItem(mgr);
  item->SvgData.SetSvg(SplitLines(kStrip));
  mgr.SetDfactor(1.5);
  const TBitmap32& bmp = *item->GetBmp();
  EXPECT_EQ(bmp.Width(), 288);  // blocks of 64, 96 and 128
  EXPECT_EQ(bmp.Height(), 32);
  EXPECT_EQ(item->RenderCount(), 1);
  const TRect r = item->GetDPIRect();
  EXPECT_EQ(r, TRect(64, 0, 160, 24));
  EXPECT_EQ(bmp.Pixel(r.Left + 2, 2), 0xFFFF0000u);   // the 150 % block's first frame
  EXPECT_EQ(bmp.Pixel(r.Right - 1, 2), 0xFF0000FFu);  // and its last
  EXPECT_EQ(bmp.Pixel(2, 2), 0xFFFF0000u);            // the 100 % block
  EXPECT_EQ(bmp.Pixel(287, 30), 0xFF0000FFu);         // the 200 % block, full height
  EXPECT_EQ(bmp.Pixel(100, 30), 0u);                  // below the shorter block
  // Drawn once: a change of factor picks another block of the same strip.
  mgr.SetDfactor(2);
  item->GetBmp();
  EXPECT_EQ(item->GetDPIRect(), TRect(160, 0, 288, 32));
  EXPECT_EQ(item->RenderCount(), 1);
}

TEST(QuorSkinManager, EmbeddedTestSkinLoadsThroughTheSvgPath) {
  EXPECT_FALSE(EmbeddedSkinFile("test-button.svg").empty());
  EXPECT_TRUE(EmbeddedSkinFile("missing.svg").empty());
  TQuorSkinManager mgr;
  EXPECT_EQ(AddEmbeddedSvgItem(mgr, "missing.svg", 24, 24), nullptr);
  EXPECT_EQ(mgr.Skins()->Count(), 0);
  TQuorSkinItem* item = AddEmbeddedSvgItem(mgr, "test-button.svg", 24, 24, 3);
  ASSERT_NE(item, nullptr);
  mgr.SetDfactor(2);
  EXPECT_EQ(item->GetBmp()->Width(), 144);
  EXPECT_EQ(item->GetBmp()->Height(), 48);
  EXPECT_EQ(item->GetBmp()->Pixel(24, 24), 0xFFF0F0F0u);       // normal frame
  EXPECT_EQ(item->GetBmp()->Pixel(48 + 24, 24), 0xFFE5F1FBu);  // hot frame
}

}  // namespace
