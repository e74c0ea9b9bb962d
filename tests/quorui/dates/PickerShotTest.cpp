#include <gtest/gtest.h>

#include "PickerFixture.h"
#include "quorui/ShotUtil.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/dates/QuorCalendar.h"

// A date picker and a time picker on the 12-hour clock with a selected field,
// at 100, 150 and 200 %, as a person would see them over a white window. The
// pictures go to build/screenshots/.
namespace {

// The window at the test's scale with the colour manager's colours.
class PickerShots : public PickerTest, public ::testing::WithParamInterface<double> {
 protected:
  PickerShots() {
    window->SetColorManaer(&colours);
    window->Dfactor = f;
  }
  int S(int v) const { return int(v * f + 0.5); }
  // A picker at the scale, Width wide at 100 %, in a 12-pixel font.
  void Place(TQuorDateTimePicker* p, int Width) {
    p->SetDfactor(f);
    TFont font = p->Font();
    font.Height = -S(12);
    p->SetFont(font);
    p->SetBounds(S(10), S(10), S(Width), S(25));
  }
  const double f = GetParam();
  const std::string pct = std::to_string(int(f * 100));
  TQuorColorManager colours{nullptr};
};

TEST_P(PickerShots, DateAndTwelveHourTime) {
  Place(picker, 150);
  picker->SetDateTime(EncodeDate(2024, 2, 29));
  picker->SetShowCheckBox(true);
  picker->SetChecked(true);
  picker->SelectField(1);
  auto* time = Add(0, 0);
  Place(time, 150);
  time->SetKind(FtkTime);
  time->SetTimeFmt12(true);
  time->SetDateTime(EncodeDateTime(2024, 2, 29, 23, 45, 30, 0));
  time->SelectField(0);

  const int w = picker->Width(), h = picker->Height();
  TBitmap32 shot(w + S(20), 2 * h + S(30));
  shot.Clear(0xFFFFFFFF);
  const TRect at1{S(10), S(10), S(10) + w, S(10) + h};
  const TRect at2{S(10), S(20) + h, S(10) + w, S(20) + 2 * h};
  picker->DrawDirectControl(shot, at1, at1);
  time->DrawDirectControl(shot, at2, at2);
  SaveShot(shot, "calendar-picker-" + pct);

  // The text lies between the check box and the button, the selected field inside it.
  EXPECT_EQ(picker->Text(), "2024/02/29");
  EXPECT_EQ(time->Text(), "11:45:30");
  EXPECT_GT(picker->EditLeft(), picker->CheckRect().Right);
  const TRect month = picker->FieldRect(1);
  EXPECT_GE(month.Left, picker->EditLeft());
  EXPECT_LE(month.Right, picker->EditRight());
  EXPECT_LT(picker->EditRight(), picker->BtnRect().Left);
  EXPECT_LT(time->EditRight(), time->UpRect().Left);
  // The selected field is filled with the selection colour, somewhere in its span.
  const uint32_t sel = Color32(colours.Select()->GetEdit()) | 0xFF000000;
  bool filled = false;
  for (int x = at1.Left + month.Left; x < at1.Left + month.Right && !filled; ++x)
    filled = shot.Pixel(x, at1.Top + h / 2 - S(4)) == sel || shot.Pixel(x, at1.Top + h / 2 + S(4)) == sel;
  EXPECT_TRUE(filled);
}

TEST_P(PickerShots, OpenDropDown) {
  form->SetBounds(100, 100, S(400), S(300));
  Place(picker, 200);
  picker->SetDateTime(EncodeDate(2024, 2, 29));
  picker->DropDown();
  Pump();
  ASSERT_TRUE(picker->FormShowing());
  TQuorCalendar* cal = picker->Calendar();
  EXPECT_EQ(picker->DropForm()->Width(), S(200));
  EXPECT_EQ(picker->DropForm()->Height(), S(150));
  const int w = picker->Width(), h = picker->Height();
  TBitmap32 shot(w + S(20), h + cal->Height() + S(20));
  shot.Clear(0xFFFFFFFF);
  const TRect at{S(10), S(10), S(10) + w, S(10) + h};
  picker->DrawDirectControl(shot, at, at);
  const TRect calAt{S(10), at.Bottom, S(10) + cal->Width(), at.Bottom + cal->Height()};
  cal->DrawDirectControl(shot, calAt, calAt);
  SaveShot(shot, "calendar-picker-open-" + pct);
  // The calendar shows the picker's day selected under the picker, at the picker's scale.
  EXPECT_EQ(cal->Date(), EncodeDate(2024, 2, 29));
  EXPECT_EQ(cal->OwnDfactor(), f);
  EXPECT_EQ(cal->BtnLeft().Width(), S(14));
  picker->CloseDropDown();
}

INSTANTIATE_TEST_SUITE_P(Scales, PickerShots, ::testing::Values(1.0, 1.5, 2.0));

}  // namespace
