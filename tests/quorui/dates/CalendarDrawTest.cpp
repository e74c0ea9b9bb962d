#include <gtest/gtest.h>

#include "CalendarFixture.h"
#include "quorui/FakeFormComponent.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"
#include "quorui/draw/QuorUIText.h"

namespace {

// A calendar that counts its repaint requests.
class CountingCalendar : public TQuorCalendar {
 public:
  using TQuorCalendar::TQuorCalendar;
  int repaints = 0;
  void UpdateControlCanvas() override {
    ++repaints;
    TQuorCalendar::UpdateControlCanvas();
  }
};

constexpr TColor32 kWhite = 0xFFFFFFFF;

TColor32 Rgb(TColor c) {
  return Color32(c) | 0xFF000000;
}

// Paints the calendar over white and answers the picture.
TBitmap32 Paint(TQuorCalendar* cal) {
  TBitmap32 bmp(cal->Width(), cal->Height());
  bmp.Clear(kWhite);
  cal->DrawDirectControl(bmp, cal->ClientRect(), cal->ClientRect());
  return bmp;
}

TColor32 At(const TBitmap32& bmp, const TRect& r) {
  return bmp.Pixel((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2) | 0xFF000000;
}

TEST_F(CalendarTest, SettingsRepaintOnlyWhenTheyChange) {
  auto* c = new CountingCalendar(form);
  c->SetParent(form);
  struct Case {
    const char* what;
    std::function<void()> change;
    int repaints;
  } cases[] = {
      {"a new Sel colour", [&] { c->ColorSet().SetSel(clRed); }, 1},
      {"the same Sel colour", [&] { c->ColorSet().SetSel(clRed); }, 0},
      {"the Over colour, read at the next paint", [&] { c->ColorSet().Over = clRed; }, 0},
      {"a new margin", [&] { c->MarginSet().SetBtn(12); }, 1},
      {"the same margin", [&] { c->MarginSet().SetBtn(12); }, 0},
      {"a new back skin", [&] { c->SkinSet().SetBack(3); }, 1},
      {"the same back skin", [&] { c->SkinSet().SetBack(3); }, 0},
      {"week numbers", [&] { c->SetWeekNumbers(true); }, 1},
      {"week numbers again", [&] { c->SetWeekNumbers(true); }, 0},
      {"the first week day, even unchanged", [&] { c->SetFirstDayOfWeek(c->FirstDayOfWeek()); }, 1},
      {"the same view", [&] { c->SetMode(TQuorCalendarMode::FcmDate); }, 0},
  };
  for (const Case& k : cases) {
    c->repaints = 0;
    k.change();
    EXPECT_EQ(c->repaints, k.repaints) << k.what;
  }
  EXPECT_EQ(c->MarginSet().Btn(), 12);
  c->SetDfactor(1.5);
  EXPECT_EQ(c->MarginSet().Btn(), 18);
  EXPECT_EQ(c->MarginSet().Margin(), 6);
}

TEST_F(CalendarTest, PlainButtonsTakeTheTriangleColoursAndTheirEvents) {
  cal->UseSvgRes = false;
  cal->SetBtnStyle(TQuorComBoxBtnStyle::FcsRect);
  SetDate(2024, 5, 15);
  // Without a colour manager the buttons are black; the events may change or drop them.
  TBitmap32 bmp = Paint(cal);
  EXPECT_EQ(At(bmp, cal->BtnLeft()), Rgb(clBlack));
  EXPECT_EQ(At(bmp, cal->BtnRight()), Rgb(clBlack));
  cal->OnBtnLeftColorSelect = [](TObject*, TColor& c) { c = clRed; };
  cal->OnBtnRightColorSelect = [](TObject*, TColor& c) { c = clNone; };
  bmp = Paint(cal);
  EXPECT_EQ(At(bmp, cal->BtnLeft()), Rgb(clRed));
  EXPECT_EQ(At(bmp, cal->BtnRight()), kWhite);
  cal->OnBtnLeftColorSelect = cal->OnBtnRightColorSelect = nullptr;

  // With a colour manager: the hovered and the pressed button in their colours.
  TQuorColorManager colours(nullptr);
  FakeFormComponent& window = *new FakeFormComponent(form);
  window.SetColorManaer(&colours);
  cal->SetDDForm(&window);
  Press(Mid(cal->BtnRight()));
  ws.MoveMouse(Mid(cal->BtnLeft()));
  Pump();
  bmp = Paint(cal);
  EXPECT_EQ(At(bmp, cal->BtnLeft()), Rgb(colours.Triangle()->GetOver()));
  EXPECT_EQ(At(bmp, cal->BtnRight()), Rgb(colours.Triangle()->GetDown()));
  ws.ReleaseButton(MouseButton::Left);
  Pump();
  // The border comes from the manager's Border set; the click gave the calendar the focus.
  ASSERT_TRUE(cal->Focused());
  EXPECT_EQ(cal->GetBorderColor(), colours.Border()->GetActive());
  cal->SetEnabled(false);
  EXPECT_EQ(cal->GetBorderColor(), colours.Border()->GetDisable());
  bmp = Paint(cal);
  EXPECT_EQ(At(bmp, cal->BtnLeft()), Rgb(colours.Triangle()->GetDisable()));
  cal->SetEnabled(true);

  // An owner-drawn pair: drawn once a paint, with the painted rectangle, and nothing else.
  int drawn = 0;
  TRect where;
  cal->OnBtnOwnerDraw = [&](TObject*, TBitmap32*, const TRect& r) {
    ++drawn;
    where = r;
  };
  bmp = Paint(cal);
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(where, cal->ClientRect());
  EXPECT_EQ(At(bmp, cal->BtnLeft()), kWhite);
  // The form paints the calendar again as it goes: nothing may point into this test by then.
  cal->OnBtnOwnerDraw = nullptr;
  cal->SetDDForm(nullptr);
  window.SetColorManaer(nullptr);
}

TEST_F(CalendarTest, SkinItemsDrawTheButtonsAndTheBack) {
  TQuorSkinManager skins;
  // A strip of 3 states x 2 images of 12 x 12, each cell its own colour.
  auto cell = [](int k) { return TColor32(0xFF102030u + uint32_t(k) * 0x00200000u); };
  TQuorSkinItem* btn = skins.Skins()->Add();
  TBitmap32 strip(12 * 6, 12);
  for (int k = 0; k < 6; ++k) strip.FillRect(k * 12, 0, (k + 1) * 12, 12, cell(k));
  btn->StateCount = 3;
  btn->ImgCount = 2;
  btn->DefWidth = btn->DefHeight = 12;
  btn->SetBmp(strip);
  TQuorSkinItem* back = skins.Skins()->Add();
  TBitmap32 green(8, 8);
  green.Clear(0xFF00A000);
  back->SetBmp(green);
  FakeFormComponent& window = *new FakeFormComponent(form);
  window.SetSkinManager(&skins);
  cal->SetDDForm(&window);
  cal->SkinSet().SetBtn(0);
  cal->SkinSet().SetBack(1);
  SetDate(2024, 5, 15);
  EXPECT_EQ(cal->BtnLeft().Width(), 12);
  ws.MoveMouse(Mid(cal->BtnRight()));
  Pump();
  TBitmap32 bmp = Paint(cal);
  // Image 0 frame 0 on the left; image 1 frame 1 (hovered) on the right.
  EXPECT_EQ(At(bmp, cal->BtnLeft()), cell(0));
  EXPECT_EQ(At(bmp, cal->BtnRight()), cell(4));
  EXPECT_EQ(bmp.Pixel(1, cal->Height() - 2), 0xFF00A000u);
  cal->SetDDForm(nullptr);
  window.SetSkinManager(nullptr);
}

TEST_F(CalendarTest, SelectionAndHoverInTheMonthAndYearViews) {
  cal->ColorSet().Over = clRed;
  // The month view marks the date's month only in the current year (2026 on the test clock).
  cal->SetMode(TQuorCalendarMode::FcmMonth);
  SetDate(2026, 3, 15);
  ws.MoveMouse(OnCell(5));
  Pump();
  EXPECT_EQ(cal->MonthOver(), 6);
  TBitmap32 bmp = Paint(cal);
  const TRect sel = cal->Layout().Cell(2), over = cal->Layout().Cell(5);
  EXPECT_EQ(bmp.Pixel(sel.Left + 1, sel.Top + 1) | 0xFF000000, Rgb(clHighlight));
  // The hover is a frame three pixels wide around an unfilled cell.
  EXPECT_EQ(bmp.Pixel(over.Left + 1, over.Top + 1) | 0xFF000000, Rgb(clRed));
  EXPECT_EQ(bmp.Pixel(over.Left + 4, over.Top + 4) | 0xFF000000, kWhite);
  SetDate(2025, 3, 15);
  bmp = Paint(cal);
  EXPECT_EQ(bmp.Pixel(sel.Left + 1, sel.Top + 1) | 0xFF000000, kWhite);
  // The year view marks the current year of the decade shown.
  cal->SetMode(TQuorCalendarMode::FcmYear);
  bmp = Paint(cal);
  const TRect now = cal->Layout().Cell(2026 - 2017);
  EXPECT_EQ(bmp.Pixel(now.Left + 1, now.Top + 1) | 0xFF000000, Rgb(clHighlight));
  // Leaving clears every hover.
  ws.MoveMouse({5, 5});
  Pump();
  EXPECT_EQ(cal->YearOver(), -1);
  EXPECT_EQ(cal->MonthOver(), -1);
}

TEST_F(CalendarTest, DayCellsAreDrawnWithTheirEventsInOrder) {
  SetDate(2024, 5, 15);
  std::vector<std::string> calls;
  cal->OnDayBeforeDraw = [&](TObject*, TBitmap32*, const TRect&, int d, const TRect&) {
    if (d == 15 || d == 16 || d == 0) calls.push_back("before " + std::to_string(d));
  };
  cal->OnDayColorSelect = [&](TObject*, int d, TColor& c) {
    if (d == 15) calls.push_back(c == cal->ColorSet().Sel() ? "sel 15" : "other 15");
    if (d == 16) c = clRed;
  };
  cal->OnDayFontSelect = [&](TObject*, int d, TFont& f) {
    if (d == 15) calls.push_back(f.Bold() ? "bold 15" : "plain 15");
    if (d == 0) calls.push_back("font for a blank cell");
  };
  cal->OnDayAfterDraw = [&](TObject*, TBitmap32*, const TRect&, int d, const TRect&) {
    if (d == 15) calls.push_back("after 15");
  };
  const TBitmap32 bmp = Paint(cal);
  cal->OnDayBeforeDraw = cal->OnDayAfterDraw = nullptr;
  cal->OnDayColorSelect = nullptr;
  cal->OnDayFontSelect = nullptr;
  EXPECT_EQ(calls, (std::vector<std::string>{"before 0", "before 15", "sel 15", "bold 15", "after 15",
                                             "before 16"}));
  const TRect c16 = cal->Layout().Cell(16 - cal->Layout().FirstCellDay);
  EXPECT_EQ(bmp.Pixel(c16.Left + 1, c16.Top + 1) | 0xFF000000, Rgb(clRed));
}

}  // namespace

namespace {

// Lunar day names of three characters fit their cells with room on both
// sides, so neighbouring names never touch.
TEST_F(CalendarTest, LunarDayNamesStayInsideTheirCells) {
  TFont font = cal->Font();
  font.Name = "WenQuanYi Micro Hei";
  font.Height = -12;
  cal->SetFont(font);
  cal->SetShowLunar(true);
  SetDate(2024, 2, 10);
  const TBitmap32 bmp = Paint(cal);
  const CalendarLayout& L = cal->Layout();
  const int numberHeight = TextHeight32(&font, "10");
  int checked = 0;
  for (int i = 0; i < L.Cols * L.Rows; ++i) {
    const int d = L.FirstCellDay + i;
    if (d < 1 || d > L.DaysInMonth || d == 10) continue;
    const TRect cell = L.Cell(i);
    // No ink in the two columns along either side of the cell.
    int edgeInk = 0, inside = 0;
    for (int y = cell.Top + numberHeight; y < cell.Bottom; ++y)
      for (int x = cell.Left; x < cell.Right; ++x) {
        const bool ink = (bmp.Pixel(x, y) & 0xFF) < 0xA0;
        if (!ink) continue;
        if (x < cell.Left + 2 || x >= cell.Right - 2)
          ++edgeInk;
        else
          ++inside;
      }
    if (inside == 0) continue;
    ++checked;
    EXPECT_EQ(edgeInk, 0) << "day " << d;
  }
  EXPECT_GT(checked, 20);
}

}  // namespace
