#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ComboFixture.h"
#include "platform/gfx/ImageFiles.h"
#include "quorui/ShotUtil.h"
#include "quorui/core/QuorColorManager.h"

// The combo box closed, open with its scroll bar, as a check list, and the
// stand-alone scroll bars, at 100, 150 and 200 %, as a person would see them
// over a white window. The pictures go to build/screenshots/.
namespace {

class ComboShots : public ComboTest, public ::testing::WithParamInterface<double> {};

TEST_P(ComboShots, ClosedOpenCheckListAndScrollBars) {
  const double f = GetParam();
  const std::string pct = std::to_string(int(f * 100));
  auto S = [f](int v) { return int(v * f + 0.5); };
  TQuorColorManager colours(nullptr);
  window->SetColorManaer(&colours);
  window->Dfactor = f;
  form->SetBounds(100, 100, S(400), S(300));
  combo->SetDfactor(f);
  combo->SetBounds(S(10), S(10), S(170), S(26));
  TFont font = combo->Font();
  font.Height = -S(12);
  combo->SetFont(font);
  for (const char* d : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday",
                        "Every day", "Weekdays", "Weekend"})
    combo->Items().Add(d);
  combo->SetItemIndex(2);
  ShowForm();

  const int bw = combo->Width(), bh = combo->Height();
  TBitmap32 closed(bw + S(20), bh + S(20));
  closed.Clear(0xFFFFFFFF);
  const TRect at{S(10), S(10), S(10) + bw, S(10) + bh};
  combo->DrawDirectControl(closed, at, at);
  SaveShot(closed, "combo-closed-" + pct);
  // The text and the drop button are drawn inside the box.
  EXPECT_TRUE(combo->BtnRect().Right <= at.Right && combo->BtnRect().Left > at.Left + S(100));

  combo->DropDown();
  ASSERT_TRUE(combo->FormShowing());
  const TBitmap32& list = combo->ListBuffer();
  TBitmap32 open(std::max(bw, list.Width()) + S(20), bh + list.Height() + S(20));
  open.Clear(0xFFFFFFFF);
  combo->DrawDirectControl(open, at, at);
  OverOpaque(open, list, S(10) - combo->ListShadow().Left, S(10) + bh);
  SaveShot(open, "combo-open-" + pct);
  ASSERT_TRUE(combo->ListScroll() && combo->ListScroll()->Visible());
  EXPECT_EQ(combo->ListScroll()->Width(), S(6));
  combo->CloseUp();
  Pump();

  // The check list of applications, two of them checked.
  combo->Items().Clear();
  combo->Setting().SetShowCheckBox(true);
  for (const char* a : {"Text editor", "Web browser", "Mail", "Music player"}) combo->Items().Add(a);
  combo->Items().GetItem(0)->SetChecked(true);
  combo->Items().GetItem(2)->SetChecked(true);
  combo->DropDown();
  ASSERT_TRUE(combo->FormShowing());
  TBitmap32 checks(list.Width() + S(20), list.Height() + S(20));
  checks.Clear(0xFFFFFFFF);
  OverOpaque(checks, combo->ListBuffer(), S(10), S(10));
  SaveShot(checks, "combo-checklist-" + pct);
  // Each check box lies inside its row.
  for (int i = 0; i < combo->Count(); ++i) {
    const TQuorCboxItem* it = combo->Items().GetItem(i);
    EXPECT_GE(it->CheckRect.Top, it->ItemRect.Top);
    EXPECT_LE(it->CheckRect.Bottom, it->ItemRect.Bottom);
    EXPECT_LE(it->CaptionRect.Right, it->ItemRect.Right);
  }
  combo->CloseUp();
  Pump();

  // The editable style: typed text, the proposed rest of "Notepad", the caret.
  combo->Setting().SetShowCheckBox(false);
  combo->Items().Clear();
  for (const char* a : {"Notepad", "Paint"}) combo->Items().Add(a);
  combo->SetStyle(CbsDropDown);
  combo->AutoComplete = true;
  combo->SetFocus();
  ws.Type(U"Note");
  Pump();
  EXPECT_EQ(combo->FitContent(), "pad");
  TBitmap32 editable(bw + S(20), bh + S(20));
  editable.Clear(0xFFFFFFFF);
  combo->DrawDirectControl(editable, at, at);
  SaveShot(editable, "combo-editable-" + pct);

  // Stand-alone scroll bars: vertical with arrows and grip, horizontal, and a skinless rounded slider.
  TBitmap32 bars(S(200), S(220));
  bars.Clear(0xFFFFFFFF);
  auto bar = [&](TQuorUIScrollkind kind, TRect r, bool buttons, double round) {
    auto* b = new TQuorScrollBar(form);
    b->SetParent(form);
    b->SetDDForm(window);
    b->SetKind(kind);
    b->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    b->SetColor(TColor(0xF0F0F0));
    b->SetMax(99);
    b->SetPageSize(20);
    b->SetPosition(30);
    b->Setting().SetShowButton(buttons);
    b->Setting().SetShowCenter(true);
    b->Setting().SetSliderRound(round);
    b->DrawControlRect(bars, r, 255);
    return b;
  };
  bar(skVer, {S(10), S(10), S(10) + S(15), S(210)}, true, 0);
  bar(skVer, {S(40), S(10), S(40) + S(8), S(210)}, false, 4);
  TQuorScrollBar* h = bar(skHor, {S(60), S(10), S(190), S(10) + S(15)}, true, 0);
  EXPECT_EQ(h->BtnRBRect().Right, S(190));
  SaveShot(bars, "combo-scrollbars-" + pct);
}

INSTANTIATE_TEST_SUITE_P(Scales, ComboShots, ::testing::Values(1.0, 1.5, 2.0));

}  // namespace
