#include <gtest/gtest.h>

#include "CalendarFixture.h"
#include "quorui/FakeFormComponent.h"
#include "quorui/ShotUtil.h"
#include "quorui/core/QuorColorManager.h"

// The calendar's three views with week numbers, the today line and lunar day
// names, in English and Chinese, at 100, 150 and 200 %, over a white window.
// The pictures go to build/screenshots/.
namespace {

class CalendarShots : public CalendarTest, public ::testing::WithParamInterface<double> {};

TEST_P(CalendarShots, DaysMonthsAndYears) {
  const double f = GetParam();
  const std::string pct = std::to_string(int(f * 100));
  auto S = [f](int v) { return int(v * f + 0.5); };
  TQuorColorManager colours(nullptr);
  FakeFormComponent& window = *new FakeFormComponent(form);
  window.SetColorManaer(&colours);
  window.Dfactor = f;
  cal->SetDDForm(&window);
  cal->SetDfactor(f);
  form->SetBounds(100, 100, S(360), S(340));
  cal->SetBounds(S(10), S(10), S(300), S(280));
  // The program gives the calendar a font with Chinese glyphs for its lunar
  // names: the text layer does not look for another font per glyph.
  TFont font = cal->Font();
  font.Name = "WenQuanYi Micro Hei";
  font.Height = -S(12);
  cal->SetFont(font);
  cal->SetWeekNumbers(true);
  cal->SetShowToday(true);
  cal->SetShowLunar(true);
  SetDate(2024, 2, 10);
  Pump();

  auto shot = [&](const std::string& name) {
    TBitmap32 bmp(cal->Width() + S(20), cal->Height() + S(20));
    bmp.Clear(0xFFFFFFFF);
    const TRect at{S(10), S(10), S(10) + cal->Width(), S(10) + cal->Height()};
    cal->DrawDirectControl(bmp, at, at);
    SaveShot(bmp, "calendar-" + name + "-" + pct);
    return bmp;
  };
  // A hovered day shows its fill.
  ws.MoveMouse(OnCell(16 - cal->Layout().FirstCellDay));
  Pump();
  const TBitmap32 days = shot("days");
  // The selected day's fill is drawn where the layout puts its cell.
  const TRect sel = cal->Layout().Cell(10 - cal->Layout().FirstCellDay);
  EXPECT_EQ(days.Pixel(S(10) + sel.Left + 1, S(10) + sel.Bottom - 2) & 0xFFFFFF,
            Color32(clHighlight) & 0xFFFFFF);
  // The grid and the today line end inside the control.
  EXPECT_LE(cal->Layout().Cell(41).Bottom, cal->Layout().Work.Bottom);

  cal->SetLocale("zh_CN.UTF-8");
  cal->SetIsChina(true);
  cal->SetFirstDayOfWeek(TQuorDaysOfWeek::Mon);
  cal->SetBtnStyle(TQuorComBoxBtnStyle::FcsArrow);
  cal->UseSvgRes = false;
  shot("days-china");
  cal->SetMode(TQuorCalendarMode::FcmMonth);
  shot("months-china");

  cal->SetLocale("C.UTF-8");
  cal->UseSvgRes = true;
  cal->SetMode(TQuorCalendarMode::FcmMonth);
  ws.MoveMouse(OnCell(4));
  Pump();
  shot("months");
  cal->SetMode(TQuorCalendarMode::FcmYear);
  ws.MoveMouse(OnCell(9));
  Pump();
  shot("years");
  cal->SetDDForm(nullptr);
  window.SetColorManaer(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Scales, CalendarShots, ::testing::Values(1.0, 1.5, 2.0));

}  // namespace
