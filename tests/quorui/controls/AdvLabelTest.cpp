#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlTestUtil.h"
#include "platform/text/TextLayout.h"
#include "quorui/controls/QuorAdvLabel.h"
#include "quorui/draw/QuorUIText.h"

// The rich label drawn headless in DejaVu Sans Mono at 12 pixels: every
// character advances 7 pixels and a line is 14 high, so a run's cells can be
// worked out by hand. Margins are the defaults (2), padding and border 0.
namespace {

TFont Mono(TColor colour = clBlack) {
  TFont f;
  f.Name = "DejaVu Sans Mono";
  f.Height = -12;
  f.Color = colour;
  return f;
}

struct AdvLabelTest : ::testing::Test {
  TestSkins skins;
  TestWindow win{skins.Manager()};
  TQuorAdvLabel label{nullptr};
  void SetUp() override {
    label.SetDDForm(&win.form);
    label.SetFont(Mono());
  }
  TQuorTxtStyle* AddStyle(TColor colour, TColor back = clNone, int spacing = 0, bool canClick = false) {
    TQuorTxtStyle* s = label.Styles()->Add();
    s->SetFont(Mono(colour));
    s->BackColor = back;
    s->Spacing = spacing;
    s->CanClick = canClick;
    return s;
  }
  // The label painted as a window paints it: its body, then the runs.
  TBitmap32 Paint() {
    TBitmap32 b = Canvas(label.Width(), label.Height());
    label.DrawDirectControl(b, b.BoundsRect(), b.BoundsRect());
    return b;
  }
  std::vector<TRect> RectsOf(int i) { return label.Items(i)->Rects; }
};

bool HasPixel(const TBitmap32& b, const TRect& r, TColor32 c) {
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (b.Pixel(x, y) == c) return true;
  return false;
}

bool SameArea(const TBitmap32& a, const TBitmap32& b, const TRect& r) {
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

}  // namespace

// The main window's summary: Clear, then runs in styles 0, 1, 0, 2, 0. One
// row, each run 2 pixels after the previous one, each in its style's colour;
// style 2's spacing widens its own run only.
TEST_F(AdvLabelTest, StylesOnOneRowTwoPixelsApart) {
  AddStyle(clBlack);
  AddStyle(clRed);
  AddStyle(clBlue, clNone, 1);
  label.SetBounds(0, 0, 200, 30);
  label.AddText("old", "", 1, -1, false, false);
  label.Clear();
  EXPECT_EQ(label.Count(), 0);
  const int styles[] = {0, 1, 0, 2, 0};
  const char* texts[] = {"HH", "II", "LL", "HH", "TT"};
  for (int i = 0; i < 5; ++i) label.AddText(texts[i], "", styles[i], -1, false, false);
  const TBitmap32 b = Paint();
  const TRect want[] = {{2, 0, 16, 14}, {18, 0, 32, 14}, {34, 0, 48, 14}, {50, 0, 65, 14}, {68, 0, 82, 14}};
  const TColor32 ink[] = {0xFF000000, 0xFFFF0000, 0xFF000000, 0xFF0000FF, 0xFF000000};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(RectsOf(i).size(), 1u);
    EXPECT_EQ(RectsOf(i)[0], want[i]);
    EXPECT_TRUE(HasPixel(b, want[i], ink[i])) << "not drawn in its style";
  }
  EXPECT_EQ(label.Text(), "HHIILLHHTT");
}

// A run of spaces draws nothing, records nothing and does not move the pen.
TEST_F(AdvLabelTest, BlankRunLeavesThePenWhereItWas) {
  label.AddText("ab", "", -1, -1, false, false);
  label.AddText("   ", "", -1, -1, false, false);
  label.AddText("cd", "", -1, -1, false, false);
  Paint();
  EXPECT_TRUE(RectsOf(1).empty());
  EXPECT_EQ(RectsOf(2), (std::vector<TRect>{{18, 0, 32, 14}}));
}

// A word that crosses the right limit moves to the next row with the
// separator in front of it, and what it left on the first row is wiped.
// The picture must equal the same text given as two runs, the second on a
// new row: no trace of the wiped part stays. The cells have a background
// colour so that a left-over space would show.
TEST_F(AdvLabelTest, WrappedWordMovesWithItsSeparator) {
  struct Case {
    const char* text;
    int width;
    const char* first;  // what stays on the first row
    const char* second;
    std::vector<TRect> rects;
  } cases[] = {
      // "w" crosses: the space alone was drawn ahead of it.
      {"hello world", 48, "hello", " world", {{2, 0, 37, 14}, {2, 16, 44, 30}}},
      // "r" crosses: " wo" was drawn and goes.
      {"hello world", 60, "hello", " world", {{2, 0, 37, 14}, {2, 16, 44, 30}}},
      // Digits move as a number does.
      {"at 2026", 40, "at", " 2026", {{2, 0, 16, 14}, {2, 16, 37, 30}}},
      // One word, no separator: split where it crosses.
      {"helloworld", 48, "hellow", "orld", {{2, 0, 44, 14}, {2, 16, 30, 30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
    TestWindow w;
    auto make = [&](TQuorAdvLabel& l) {
      l.SetDDForm(&w.form);
      l.SetFont(Mono());
      l.SetBounds(0, 0, c.width, 40);
      l.SetWordWrap(true);
      TQuorTxtStyle* s = l.Styles()->Add();
      s->SetFont(Mono());
      s->BackColor = clYellow;
    };
    TQuorAdvLabel wrapped(nullptr), reference(nullptr);
    make(wrapped);
    make(reference);
    wrapped.AddText(c.text, "", 0, -1, false, false);
    reference.AddText(c.first, "", 0, -1, false, false);
    reference.AddText(c.second, "", 0, -1, true, false);
    TBitmap32 a = Canvas(c.width, 40), b = Canvas(c.width, 40);
    wrapped.DrawDirectControl(a, a.BoundsRect(), a.BoundsRect());
    reference.DrawDirectControl(b, b.BoundsRect(), b.BoundsRect());
    EXPECT_EQ(wrapped.Items(0)->Rects, c.rects);
    EXPECT_TRUE(SameArea(a, b, a.BoundsRect())) << "the wrapped run differs from the two-row reference";
    // Right of the first row's text lies the label's background only.
    const int end = c.rects[0].Right;
    EXPECT_FALSE(AnyInk(a, {end, 0, c.width, 14}, kBg));
  }
}

// A word that with its separator is wider than a whole row moves once; on
// its own row it is split where it crosses, and the layout comes to an end
// with every character drawn once. The next run still follows it.
TEST_F(AdvLabelTest, WordWiderThanTheRowEndsTheLayout) {
  label.SetBounds(0, 0, 60, 80);
  label.SetWordWrap(true);
  label.AddText("ab abcdefghijkl", "", -1, -1, false, false);
  label.AddText("z", "", -1, -1, false, false);
  Paint();
  EXPECT_EQ(RectsOf(0), (std::vector<TRect>{{2, 0, 16, 14}, {2, 16, 58, 30}, {2, 32, 37, 46}}));
  EXPECT_EQ(RectsOf(1), (std::vector<TRect>{{39, 32, 46, 46}}));
}

// A word after a surrogate pair: the scan stops right before the crossing
// letter. Nothing is moved, but the rest of the run goes on on the next row.
TEST_F(AdvLabelTest, WordAfterASurrogatePairKeepsItsRest) {
  const std::string pair = "\xF0\x9D\x90\x80";  // U+1D400, two UTF-16 units
  const int pw = TextExtent(Mono(), pair).cx;
  label.SetBounds(0, 0, 2 + 14 + pw + 3, 40);
  label.SetWordWrap(true);
  label.AddText("ab" + pair + "xyz", "", -1, -1, false, false);
  Paint();
  EXPECT_EQ(RectsOf(0), (std::vector<TRect>{{2, 0, 16 + pw, 14}, {2, 16, 23, 30}}));
}

// Without WordWrap a run ends at the first cell past the right limit; a run
// on a new row starts again, and nothing is drawn past the limit.
TEST_F(AdvLabelTest, NoWrapStopsAtTheLimit) {
  label.SetBounds(0, 0, 30, 30);
  label.AddText("hello world", "", -1, -1, false, false);
  label.AddText("x", "", -1, -1, true, false);
  label.AddText("more", "", -1, -1, false, false);
  // A canvas wider than the label shows whatever would spill past it.
  TBitmap32 b = Canvas(60, 30);
  label.DrawDirectControl(b, {0, 0, 30, 30}, b.BoundsRect());
  EXPECT_EQ(RectsOf(0), (std::vector<TRect>{{2, 0, 30, 14}}));
  EXPECT_EQ(RectsOf(1), (std::vector<TRect>{{2, 16, 9, 30}}));
  EXPECT_EQ(RectsOf(2), (std::vector<TRect>{{11, 16, 25, 30}}));
  EXPECT_TRUE(AnyInk(b, {23, 0, 30, 14}, kBg));
  EXPECT_FALSE(AnyInk(b, {30, 0, 60, 30}, kBg));
}

// A surrogate pair and a letter with its mark are drawn whole: cell by cell
// the run looks as the same text drawn as one line.
TEST_F(AdvLabelTest, CellsKeepClustersWhole) {
  for (const std::string& text : {std::string("a\xF0\x9D\x90\x80z"), std::string("ae\xCC\x81z")}) {
    SCOPED_TRACE(text);
    TQuorAdvLabel l(nullptr);
    l.SetDDForm(&win.form);
    l.SetFont(Mono());
    l.AddText(text, "", -1, -1, false, false);
    TBitmap32 a = Canvas(200, 30), b = Canvas(200, 30);
    l.DrawDirectControl(a, a.BoundsRect(), a.BoundsRect());
    TRect r{2, 0, 200, 14};
    const TFont f = Mono();
    DrawText32(b, &f, r, text, DT_NOPREFIX | DT_SINGLELINE);
    EXPECT_EQ(l.Items(0)->Rects[0].Right, 2 + TextExtent(f, text).cx);
    EXPECT_TRUE(SameArea(a, b, a.BoundsRect()));
  }
}

// A right-to-left run among left-to-right ones: one piece in visual order
// (its first letter at the right end), and the next run after it.
TEST_F(AdvLabelTest, RightToLeftRunInALeftToRightLabel) {
  const std::string shin = "\xD7\xA9", lamed = "\xD7\x9C", vav = "\xD7\x95", mem = "\xD7\x9D";
  label.AddText("ab", "", -1, -1, false, false);
  label.AddText(shin + lamed + vav + mem, "", -1, -1, false, true);
  label.AddText("cd", "", -1, -1, false, false);
  const TBitmap32 b = Paint();
  // The mono font has no Hebrew: the letters come from another font, as wide as it makes them.
  const TFont f = Mono();
  const auto width = [&](const std::string& text) { return TextExtent(f, text).cx; };
  const int w = width(shin + lamed + vav + mem);
  EXPECT_EQ(RectsOf(1), (std::vector<TRect>{{18, 0, 18 + w, 14}}));
  EXPECT_EQ(RectsOf(2), (std::vector<TRect>{{20 + w, 0, 34 + w, 14}}));
  // The first letter, drawn alone, is what the rightmost cell shows; the last is at the left.
  auto alone = [&](const std::string& letter, int at) {
    TBitmap32 one = Canvas(label.Width(), label.Height());
    TRect r{at, 0, at + width(letter), 14};
    DrawText32(one, &f, r, letter, DT_NOPREFIX | DT_SINGLELINE);
    return SameArea(b, one, r);
  };
  EXPECT_TRUE(alone(shin, 18 + w - width(shin)));
  EXPECT_TRUE(alone(mem, 18));
}

// A right-to-left run wraps in pieces cut before a space; the row's leading
// space is skipped, and each piece is recorded where it was drawn.
TEST_F(AdvLabelTest, RightToLeftRunWrapsAtSpaces) {
  const std::string word = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";  // four letters
  label.SetBounds(0, 0, 50, 60);
  label.SetWordWrap(true);
  label.AddText(word + " " + word + " " + word, "", -1, -1, false, true);
  Paint();
  const int w = TextExtent(Mono(), word).cx;
  ASSERT_GT(w + TextExtent(Mono(), " ").cx + w, 48);  // two words never share a row
  EXPECT_EQ(RectsOf(0), (std::vector<TRect>{{2, 0, 2 + w, 14}, {2, 16, 2 + w, 30}, {2, 32, 2 + w, 46}}));
}

// Only a release on the run that was pressed, whose style can be clicked, reports.
TEST_F(AdvLabelTest, ClicksOnlyOnClickableRuns) {
  AddStyle(clBlack);
  AddStyle(clBlue, clNone, 0, true);
  label.SetBounds(0, 0, 200, 30);
  label.AddText("ab", "", 0, -1, false, false);  // 2..16
  label.AddText("cd", "", 1, -1, false, false);  // 18..32
  label.AddText("ef", "", 9, -1, false, false);  // 34..48, no such style
  label.AddText("gh", "", 1, -1, false, false);  // 50..64
  Paint();
  std::vector<std::string> clicks;
  label.OnTxtClick = [&](TObject* s, int index, const std::string& t) {
    EXPECT_EQ(s, &label);
    clicks.push_back(std::to_string(index) + " " + t);
  };
  struct Case {
    int down, up;
    std::vector<std::string> want;
  } cases[] = {
      {20, 25, {"1 cd"}}, {55, 55, {"3 gh"}}, {5, 5, {}},
      {40, 40, {}},       {20, 120, {}},  // let go over empty space
      {20, 55, {}},                       // let go over another clickable run
      {120, 20, {}},                      // pressed on empty space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.down) + " to " + std::to_string(c.up));
    clicks.clear();
    MoveTo(label, c.down, 7);
    Press(label, c.down, 7);
    Release(label, c.up, 7);
    EXPECT_EQ(clicks, c.want);
    EXPECT_EQ(label.DownItem(), nullptr);
  }
}

// A run's hint shows while the mouse is over it and goes when it leaves;
// with a virtual-hint handler the handler gets it instead, once.
TEST_F(AdvLabelTest, RunHints) {
  label.SetBounds(0, 0, 200, 30);
  label.AddText("ab", "first", -1, -1, false, false);
  label.AddText("cd", "", -1, -1, false, false);
  label.AddText("ef", "third", -1, -1, false, false);
  Paint();
  MoveTo(label, 5, 7);
  EXPECT_EQ(label.Hint(), "first");
  EXPECT_TRUE(label.ShowHint());
  MoveTo(label, 40, 7);
  EXPECT_EQ(label.Hint(), "third");
  MoveTo(label, 20, 7);  // a run without a hint
  EXPECT_EQ(label.Hint(), "");
  EXPECT_FALSE(label.ShowHint());
  MoveTo(label, 5, 7);
  MoveTo(label, 150, 7);
  EXPECT_EQ(label.Hint(), "");
  EXPECT_EQ(label.HoverItem(), nullptr);
  MoveTo(label, 5, 7);
  Leave(label);  // the run hint goes with the mouse
  EXPECT_EQ(label.Hint(), "");
  EXPECT_EQ(label.HoverItem(), nullptr);

  std::vector<std::string> shown;
  label.OnVirtualHint = [&](TObject*, const std::string& h) { shown.push_back(h); };
  MoveTo(label, 5, 7);
  MoveTo(label, 6, 8);
  MoveTo(label, 40, 7);
  EXPECT_EQ(shown, (std::vector<std::string>{"first", "third"}));
  EXPECT_EQ(label.Hint(), "");
}

// A style index with no style paints in the label's own font instead of
// failing the paint; a negative image index other than -1 draws no image
// and takes no room.
TEST_F(AdvLabelTest, BadIndexesPaintSafely) {
  const int strip = skins.AddStrip(16, 16, 1, 2);
  label.SkinSet()->SetImg(strip);
  label.SetBounds(0, 0, 200, 30);
  label.AddText("ab", "", 5, -2, false, false);
  label.AddText("cd", "", -7, -1, false, false);
  TBitmap32 b(1, 1);
  ASSERT_NO_THROW(b = Paint());
  EXPECT_EQ(RectsOf(0), (std::vector<TRect>{{2, 0, 16, 14}}));
  EXPECT_EQ(RectsOf(1), (std::vector<TRect>{{18, 0, 32, 14}}));
  EXPECT_TRUE(HasPixel(b, {2, 0, 16, 14}, 0xFF000000));
  for (int k = 0; k < 2; ++k) EXPECT_FALSE(HasPixel(b, b.BoundsRect(), CellColor(k)));
}

// Images: after the image margin, with the text after them; one that
// crosses the limit wraps to the row's start at the same limit as text,
// inside the border.
TEST_F(AdvLabelTest, ImagesAndTextShareTheLimits) {
  const int strip = skins.AddStrip(16, 16, 1, 2);
  label.SkinSet()->SetImg(strip);
  label.OnBorderSelect = [](TObject*, TColor& c) { c = clGray; };  // a 1-pixel border
  label.SetWordWrap(true);
  label.SetBounds(0, 0, 60, 60);
  label.AddText("abc", "", -1, 1, false, false);
  label.AddText("", "", -1, 0, false, false);
  const TBitmap32 b = Paint();
  // L = 1: image 1 at 3..19, text at 21..42; image 0 would end at 60, past
  // the limit 59, so it starts the next row at L, below the image's height.
  EXPECT_EQ(CellAt(b, 10, 8), 1);
  EXPECT_EQ(RectsOf(0), (std::vector<TRect>{{21, 1, 42, 15}}));
  EXPECT_EQ(CellAt(b, 1, 1 + 16 + 2), 0);
  EXPECT_EQ(CellAt(b, 16, 1 + 16 + 2 + 15), 0);
  EXPECT_EQ(CellAt(b, 50, 8), -1);
}

// SingleTxt stands instead of the runs; Clear empties both with one repaint.
TEST_F(AdvLabelTest, SingleTextAndClear) {
  label.SetBounds(0, 0, 200, 30);
  label.AddText("ab", "", -1, -1, false, false);
  label.SetSingleTxt("plain");
  const TBitmap32 b = Paint();
  EXPECT_EQ(label.Text(), "plain");
  EXPECT_TRUE(RectsOf(0).empty());
  EXPECT_TRUE(AnyInk(b, {0, 0, 200, 30}, kBg));
  label.Clear();
  EXPECT_EQ(label.Count(), 0);
  EXPECT_EQ(label.SingleTxt(), "");
  EXPECT_EQ(label.Text(), "");
}

// Setters that change the look ask for one repaint each; adding runs asks
// for none, and Clear for one however many runs it frees.
TEST_F(AdvLabelTest, RepaintRequests) {
  TestParent p;
  label.SetParent(&p.parent);
  int asked = 0;
  label.OnNeedPaint = [&](TObject*) { ++asked; };
  auto count = [&](const std::function<void()>& step) {
    asked = 0;
    step();
    return asked;
  };
  EXPECT_EQ(count([&] {
              for (int i = 0; i < 3; ++i) label.AddText("run", "", -1, -1, false, false);
            }),
            0);
  EXPECT_EQ(count([&] { label.Clear(); }), 1);
  EXPECT_EQ(count([&] { label.SetSingleTxt("x"); }), 1);
  EXPECT_EQ(count([&] { label.SetSingleTxt("x"); }), 0);
  EXPECT_EQ(count([&] { label.MarginSet()->SetRow(4); }), 1);
  EXPECT_EQ(count([&] { label.SkinSet()->SetImg(0); }), 1);
  EXPECT_EQ(count([&] { label.Styles()->SetActive(false); }), 1);
  EXPECT_EQ(count([&] { label.SetRowHeight(20); }), 1);
  EXPECT_EQ(label.Styles()->Owner(), &label);
  label.SetParent(nullptr);
}

// A fixed row height: cells as high as the row, images centred in it, and
// the next row that much lower.
TEST_F(AdvLabelTest, FixedRowHeight) {
  const int strip = skins.AddStrip(16, 16, 1, 1);
  label.SkinSet()->SetImg(strip);
  label.SetBounds(0, 0, 200, 60);
  label.SetRowHeight(24);
  label.AddText("ab", "", -1, 0, false, false);
  label.AddText("cd", "", -1, -1, true, false);
  const TBitmap32 b = Paint();
  // The image at 2..18, 4..20; the text after it.
  EXPECT_EQ(CellAt(b, 2, 4), 0);
  EXPECT_EQ(CellAt(b, 2, 3), -1);
  EXPECT_EQ(RectsOf(0), (std::vector<TRect>{{20, 0, 34, 24}}));
  EXPECT_EQ(RectsOf(1), (std::vector<TRect>{{2, 26, 16, 50}}));
  // Centred in the row: no ink in its top rows.
  EXPECT_FALSE(AnyInk(b, {20, 0, 34, 4}, kBg));
  EXPECT_TRUE(AnyInk(b, {20, 4, 34, 20}, kBg));
}

// At 150 %: margins, row height and spacing grow with the factor, rounded
// (halves to even).
TEST_F(AdvLabelTest, ScaledMarginsAndSpacing) {
  TestWindow big(skins.Manager(), nullptr, 1.5);
  label.SetDDForm(&big.form);
  label.SetDfactor(1.5);
  label.SetRowHeight(10);
  EXPECT_EQ(label.RowHeight(), 15);
  label.SetRowHeight(0);
  EXPECT_EQ(label.MarginSet()->Txt(), 3);
  AddStyle(clBlack, clNone, 3);  // 4.5 -> 4
  label.AddText("ab", "", 0, -1, false, false);
  label.AddText("cd", "", -1, -1, false, false);
  Paint();
  EXPECT_EQ(RectsOf(0), (std::vector<TRect>{{3, 0, 21, 14}}));
  EXPECT_EQ(RectsOf(1), (std::vector<TRect>{{28, 0, 42, 14}}));
  label.SetDDForm(&win.form);
}

// OnDrawOffSet moves the pen for the run and what follows; OnGetReadHabit
// turns a run right to left, so a leading mark lands at its right end.
TEST_F(AdvLabelTest, OffsetAndReadingHooks) {
  label.SetBounds(0, 0, 200, 40);
  label.AddText("!ab", "", -1, -1, false, false);
  label.AddText("cd", "", -1, -1, false, false);
  std::vector<int> asked;
  label.OnDrawOffSet = [&](TObject*, TQuorLblItem* item, int& x, int& y) {
    asked.push_back(item->Index);
    if (item->Index == 0) x = 5, y = 3;
  };
  label.OnGetReadHabit = [&](TObject*, TQuorLblItem* item, bool& rtl) { rtl = item->Index == 0; };
  const TBitmap32 b = Paint();
  EXPECT_EQ(asked, (std::vector<int>{0, 1}));
  EXPECT_EQ(RectsOf(0), (std::vector<TRect>{{7, 3, 28, 17}}));
  EXPECT_EQ(RectsOf(1), (std::vector<TRect>{{30, 3, 44, 17}}));
  TBitmap32 one = Canvas(200, 40);
  TRect r{21, 3, 28, 17};
  const TFont f = Mono();
  DrawText32(one, &f, r, "!", DT_NOPREFIX | DT_SINGLELINE);
  EXPECT_TRUE(SameArea(b, one, {21, 3, 28, 17}));
}

// Loading at a higher DPI scales the style fonts by the label font's
// pixels per inch, only when the control's factor is above 1 too.
TEST_F(AdvLabelTest, LoadedScalesStyleFonts) {
  struct Case {
    int ppi;
    double factor;
    int size;  // the style font's points after loading (9 before)
  } cases[] = {{144, 1.5, 14}, {96, 1.5, 9}, {144, 1.0, 9}, {192, 2.0, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ppi);
    TestWindow w(nullptr, nullptr, c.factor);
    TQuorAdvLabel l(nullptr);
    l.SetDDForm(&w.form);
    TFont f = Mono();
    f.PixelsPerInch = c.ppi;
    l.SetFont(f);
    TQuorTxtStyle* s = l.Styles()->Add();
    s->SetFont(Mono());
    ASSERT_EQ(s->Font().Size(), 9);
    l.Loaded();
    EXPECT_EQ(s->Font().Size(), c.size);
  }
}

// A Back skin item is the label's background.
TEST_F(AdvLabelTest, BackSkin) {
  const int back = skins.AddStrip(20, 20, 1, 1);
  label.SkinSet()->SetBack(back);
  label.AddText("ab", "", -1, -1, false, false);
  const TBitmap32 b = Paint();
  EXPECT_EQ(CellAt(b, 150, 25), 0);
}

// A row is as high as its tallest run, not its last one: a small run after a
// large one does not pull the next row up into the large run's cells.
TEST_F(AdvLabelTest, RowAsHighAsItsTallestRun) {
  TQuorTxtStyle* big = AddStyle(clBlack);
  TFont f = Mono();
  f.Height = -24;
  big->SetFont(f);
  const int bigLine = FontMetrics(f).Height;
  ASSERT_GT(bigLine, 14);
  label.SetBounds(0, 0, 200, 80);
  label.AddText("A", "", 0, -1, false, false);
  label.AddText("b", "", -1, -1, false, false);
  label.AddText("c", "", -1, -1, true, false);
  Paint();
  EXPECT_EQ(RectsOf(2)[0].Top, bigLine + 2);
}
