#include <gtest/gtest.h>

#include <vector>

#include "ControlTestUtil.h"
#include "quorui/controls/QuorRater.h"
#include "quorui/draw/QuorUIShapes.h"

namespace {

const TColor32 kLit = ShapeColor32(0x00BAFE, 255);
const TColor32 kUnlit = ShapeColor32(0xC0C0C0, 255);

TBitmap32 Drawn(TQuorRater& r) {
  TBitmap32 c = Canvas(r.Width(), r.Height());
  r.DrawControlRect(c, c.BoundsRect(), 255);
  return c;
}

TPoint Middle(const TRect& s) {
  return {(s.Left + s.Right) / 2, (s.Top + s.Bottom) / 2};
}

// The colour at the middle of each star's left and right quarter: "F" full,
// "H" half (lit left, unlit right), "-" unlit, "?" anything else.
std::string Stars(TQuorRater& r) {
  const TBitmap32 c = Drawn(r);
  std::string out;
  for (int i = 0; i < 5; ++i) {
    const TRect s = r.StarRect(i);
    const int y = (s.Top + s.Bottom) / 2;
    const TColor32 left = c.Pixel(s.Left + s.Width() * 2 / 5, y),
                   right = c.Pixel(s.Left + s.Width() * 3 / 5, y);
    out += left == kLit && right == kLit       ? 'F'
           : left == kLit && right == kUnlit   ? 'H'
           : left == kUnlit && right == kUnlit ? '-'
                                               : '?';
  }
  return out;
}

TEST(RaterCells, RateAtPosOn190By30) {
  TQuorRater r(nullptr);
  ASSERT_EQ(r.Width(), 190);
  ASSERT_EQ(r.Height(), 30);
  EXPECT_EQ(r.StarRect(0), (TRect{0, 0, 30, 30}));
  EXPECT_EQ(r.StarRect(1), (TRect{40, 0, 70, 30}));
  EXPECT_EQ(r.StarRect(4), (TRect{160, 0, 190, 30}));
  struct Case {
    int x, y;
    TQuorStarRate half, whole;
  } cases[] = {
      {0, 0, FsrHalf, FsrOne},       {14, 15, FsrHalf, FsrOne},       {15, 15, FsrOne, FsrOne},
      {35, 15, FsrOne, FsrOne},      {39, 29, FsrOne, FsrOne},        {40, 15, FsrOneHalf, FsrTwo},
      {100, 15, FsrThree, FsrThree}, {174, 15, FsrFourHalf, FsrFive}, {175, 15, FsrFive, FsrFive},
      {189, 15, FsrFive, FsrFive},   {190, 15, fsrNone, fsrNone},     {-1, 15, fsrNone, fsrNone},
      {50, 30, fsrNone, fsrNone},    {50, -1, fsrNone, fsrNone},
  };
  for (const Case& c : cases) {
    r.SetHalfStar(true);
    EXPECT_EQ(r.RateAtPos(c.x, c.y), c.half) << c.x << "," << c.y;
    r.SetHalfStar(false);
    EXPECT_EQ(r.RateAtPos(c.x, c.y), c.whole) << c.x << "," << c.y;
  }
}

// Each star's left-half cell starts exactly where the star is drawn, and the
// pixel before it (in the gap after the previous star) is that star's right
// half, whatever the parity of the star size and with or without a border.
TEST(RaterCells, HalfCellsFollowTheStarsForOddSizesAndBorders) {
  struct Case {
    int w, h;
    bool border;
    int size, gap;
  } cases[] = {{195, 31, false, 31, 10},
               {190, 30, false, 30, 10},
               {192, 32, true, 30, 10},
               {197, 33, true, 31, 10},
               {300, 29, false, 29, 38}};
  for (const Case& c : cases) {
    TQuorRater r(nullptr);
    r.SetBounds(0, 0, c.w, c.h);
    if (c.border) r.OnBorderSelect = [](TObject*, TColor& b) { b = clBlack; };
    const int b = c.border ? 1 : 0;
    for (int i = 0; i < 5; ++i) {
      const TRect s = r.StarRect(i);
      EXPECT_EQ(s.Left, b + i * (c.size + c.gap)) << c.w << "x" << c.h << " star " << i;
      EXPECT_EQ(s.Width(), c.size);
      EXPECT_EQ(r.RateAtPos(s.Left, c.h / 2), TQuorStarRate(2 * i + 1)) << c.w << "x" << c.h << " star " << i;
      EXPECT_EQ(r.RateAtPos(s.Left + c.size / 2 - 1, c.h / 2), TQuorStarRate(2 * i + 1));
      EXPECT_EQ(r.RateAtPos(s.Left + c.size / 2, c.h / 2), TQuorStarRate(2 * i + 2));
      if (i > 0) {
        EXPECT_EQ(r.RateAtPos(s.Left - 1, c.h / 2), TQuorStarRate(2 * i)) << c.w << "x" << c.h;
      }
    }
    if (c.border) {
      EXPECT_EQ(r.RateAtPos(0, c.h / 2), fsrNone);
      EXPECT_EQ(r.RateAtPos(5, 0), fsrNone);
      EXPECT_EQ(r.RateAtPos(5, c.h - 1), fsrNone);
    }
  }
}

// A row narrower than five star heights: the stars shrink so that they
// neither overlap nor leave the control, and each is hit where it is drawn.
TEST(RaterCells, ANarrowRowShrinksTheStarsInsteadOfOverlappingThem) {
  TQuorRater r(nullptr);
  r.SetBounds(0, 0, 100, 30);
  for (int i = 0; i < 5; ++i) {
    const TRect s = r.StarRect(i);
    EXPECT_EQ(s.Width(), 20);
    EXPECT_EQ(s.Height(), 20);
    EXPECT_EQ(s.Top, 5) << "centred in the height";
    if (i < 4) {
      EXPECT_LE(s.Right, r.StarRect(i + 1).Left);
    }
    EXPECT_LE(s.Right, 100);
    EXPECT_EQ(r.RateAtPos(Middle(s).X + 1, 15), TQuorStarRate(2 * i + 2));
    EXPECT_EQ(r.RateAtPos(s.Left + 1, 15), TQuorStarRate(2 * i + 1));
  }
  r.SetRate(FsrFive);
  EXPECT_EQ(Stars(r), "FFFFF");
  // Nothing is drawn outside the five stars' boxes (the rows above and below them stay clear).
  const TBitmap32 c = Drawn(r);
  EXPECT_FALSE(AnyInk(c, {0, 0, 100, 5}, kBg));
  EXPECT_FALSE(AnyInk(c, {0, 25, 100, 30}, kBg));
  // Too small for any star: nothing drawn, nothing hit.
  r.SetBounds(0, 0, 4, 30);
  EXPECT_EQ(r.RateAtPos(2, 15), fsrNone);
  EXPECT_FALSE(AnyInk(Drawn(r), {0, 0, 4, 30}, kBg));
}

TEST(RaterDraw, ShapesLightHalfStarsAndEmptyShowsNothing) {
  TQuorRater r(nullptr);
  struct Case {
    TQuorStarRate rate;
    const char* stars;
  } cases[] = {{fsrNone, "-----"},
               {FsrHalf, "H----"},
               {FsrThree, "FFF--"},
               {FsrThreeHalf, "FFFH-"},
               {FsrFive, "FFFFF"}};
  for (const Case& c : cases) {
    r.SetRate(c.rate);
    EXPECT_EQ(Stars(r), c.stars) << int(c.rate);
  }
  r.SetRate(fsrEmpty);
  EXPECT_FALSE(AnyInk(Drawn(r), {0, 0, 190, 30}, kBg)) << "no rating shows no stars, not five outlines";
  // The colour hooks see the defaults and decide.
  r.SetRate(FsrOne);
  std::vector<TColor> seen;
  r.OnStarFontColorSelect = [&](TObject*, TColor& c) {
    seen.push_back(c);
    c = 0x0000FF;
  };
  r.OnStarBackColorSelect = [&](TObject*, TColor& c) { seen.push_back(c); };
  const TBitmap32 c = Drawn(r);
  EXPECT_EQ(seen, (std::vector<TColor>{0x00BAFE, 0xC0C0C0}));
  EXPECT_EQ(c.Pixel(15, 15), ShapeColor32(0x0000FF, 255));
  EXPECT_EQ(c.Pixel(55, 15), kUnlit);
}

// The three-frame star skin: full, half and empty cells by the rating, as
// state frames or as images; anything else draws nothing, and no rating
// never comes out as five full stars.
TEST(RaterDraw, ThreeFrameSkinCells) {
  TestSkins skins;
  const int byState = skins.AddStrip(30, 30, 3, 1);
  const int byImage = skins.AddStrip(30, 30, 1, 3);
  const int twoStates = skins.AddStrip(30, 30, 2, 1);
  TestWindow w(skins.Manager());
  TQuorRater r(nullptr);
  r.SetDDForm(&w.form);
  auto cells = [&] {
    const TBitmap32 c = Drawn(r);
    std::vector<int> out;
    for (int i = 0; i < 5; ++i) {
      const TPoint m = Middle(r.StarRect(i));
      out.push_back(CellAt(c, m.X, m.Y));
    }
    return out;
  };
  for (int skin : {byState, byImage}) {
    r.SkinSet()->SetStar(skin);
    r.SetRate(FsrOneHalf);
    EXPECT_EQ(cells(), (std::vector<int>{2, 1, 0, 0, 0})) << skin;
    r.SetRate(FsrFive);
    EXPECT_EQ(cells(), (std::vector<int>{2, 2, 2, 2, 2})) << skin;
    r.SetRate(fsrNone);
    EXPECT_EQ(cells(), (std::vector<int>{0, 0, 0, 0, 0})) << skin;
    r.SetRate(fsrEmpty);
    EXPECT_FALSE(AnyInk(Drawn(r), {0, 0, 190, 30}, kBg)) << skin;
  }
  r.SkinSet()->SetStar(twoStates);
  r.SetRate(FsrThree);
  EXPECT_FALSE(AnyInk(Drawn(r), {0, 0, 190, 30}, kBg));
}

// Hovering previews, a press sets, leaving shows the rating again; the
// events count what changed.
TEST(RaterMouse, HoverPreviewsAndAPressSets) {
  TQuorRater r(nullptr);
  int changes = 0, repaints = 0;
  r.OnRateChange = [&](TObject*) { ++changes; };
  r.OnNeedPaint = [&](TObject*) { ++repaints; };
  r.SetRate(FsrOne);
  ASSERT_EQ(changes, 1);
  Enter(r);
  MoveTo(r, 100, 15);
  EXPECT_EQ(Stars(r), "FFF--") << "the preview";
  EXPECT_EQ(r.Rate(), FsrOne);
  const int before = repaints;
  MoveTo(r, 101, 16);
  EXPECT_EQ(repaints, before) << "the same rating under the pointer repaints nothing";
  MoveTo(r, 40, 15);
  EXPECT_EQ(repaints, before + 1);
  EXPECT_EQ(Stars(r), "FH---");
  Leave(r);
  EXPECT_EQ(Stars(r), "F----");

  Enter(r);
  ClickAt(r, 140, 15);  // no move before the press: the point pressed decides
  EXPECT_EQ(r.Rate(), FsrFour);
  EXPECT_EQ(changes, 2);
  ClickAt(r, 140, 15);
  EXPECT_EQ(changes, 2) << "the same rating again is no change";
  ClickAt(r, 140, 15, mbRight);
  Press(r, 10, 10, mbRight);
  EXPECT_EQ(r.Rate(), FsrFour) << "only the left button rates";

  r.SetCanEdit(false);
  ClickAt(r, 10, 10);
  EXPECT_EQ(r.Rate(), FsrFour);
  MoveTo(r, 10, 10);
  EXPECT_EQ(Stars(r), "FFFF-") << "no preview while not editable";
  r.SetCanEdit(true);

  // A press on the border lies in no cell and clears the rating.
  r.OnBorderSelect = [](TObject*, TColor& b) { b = clBlack; };
  ClickAt(r, 0, 15);
  EXPECT_EQ(r.Rate(), fsrNone);
  EXPECT_EQ(changes, 3);
}

TEST(RaterRate, ValuesOffTheScaleAreRefused) {
  TQuorRater r(nullptr);
  int changes = 0;
  r.OnRateChange = [&](TObject*) { ++changes; };
  r.SetRate(FsrTwo);
  for (int v : {-1, 12, 255}) r.SetRate(TQuorStarRate(v));
  EXPECT_EQ(r.Rate(), FsrTwo);
  EXPECT_EQ(changes, 1);
  r.SetRate(fsrEmpty);
  EXPECT_EQ(r.Rate(), fsrEmpty);
  EXPECT_EQ(changes, 2);
}

}  // namespace
