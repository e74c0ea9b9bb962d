#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/MainFormFixture.h"
#include "app/QuestionShot.h"
#include "app/mainwindow/MainSkin.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/HintWindow.h"
#include "quorui/ShotUtil.h"
#include "quorui/combos/QuorComboBox.h"
#include "quorui/combos/QuorComboList.h"
#include "quorui/controls/QuorAdvLabel.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/dates/QuorCalendar.h"
#include "quorui/dates/QuorDateTimePicker.h"
#include "quorui/edits/QuorEdit.h"
#include "quorui/edits/QuorUpDown.h"
#include "quorui/forms/QuorCaptionBtn.h"
#include "quorui/forms/QuorDDForm.h"
#include "quorui/menus/QuorPopupMenu.h"

// The main window as a person sees it at 100, 150 and 200 %, in both colour
// sets: what scales, what reads as disabled, what stands out from its ground.
namespace {

double Channel(uint32_t c8) {
  const double c = c8 / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance of an ARGB pixel.
double Luminance(uint32_t argb) {
  return 0.2126 * Channel((argb >> 16) & 0xFF) + 0.7152 * Channel((argb >> 8) & 0xFF) +
         0.0722 * Channel(argb & 0xFF);
}

double Contrast(uint32_t a, uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

uint32_t Argb(TColor c) {
  return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

// The pixel of R that stands out most from Ground, and by how much.
struct Ink {
  uint32_t pixel = 0;
  double contrast = 1;
};
Ink MostContrast(const TBitmap32& B, const TRect& R, uint32_t Ground) {
  Ink best;
  for (int y = std::max(R.Top, 0); y < std::min(R.Bottom, B.Height()); ++y)
    for (int x = std::max(R.Left, 0); x < std::min(R.Right, B.Width()); ++x) {
      const double c = Contrast(B.Pixel(x, y), Ground);
      if (c > best.contrast) best = {B.Pixel(x, y), c};
    }
  return best;
}

// A control's rectangle in the window's picture.
TRect InWindow(TFrmSlumbraMain* Form, TControl* C) {
  const TPoint o = C->ClientToScreen({0, 0});
  return {o.X - Form->Left(), o.Y - Form->Top(), o.X - Form->Left() + C->Width(),
          o.Y - Form->Top() + C->Height()};
}

std::string Percent(int Dpi) {
  return std::to_string(Dpi * 100 / 96);
}

// The window's picture over a plain desktop, written to build/screenshots.
void ShotOf(const TBitmap32& Picture, const std::string& Name) {
  TBitmap32 shot(Picture.Width() + 20, Picture.Height() + 20);
  shot.Clear(0xFF5A6F86u);
  OverOpaque(shot, Picture, 10, 10);
  SaveShot(shot, Name);
}

TEST(MainFormScale, CaptionTitleScalesOnceWithTheWindow) {
  int width[3] = {};
  int i = 0;
  for (int dpi : {96, 144, 192}) {
    MainFormFixture f(dpi);
    f.Show();
    width[i++] = f.form->DDForm()->TitleRect().Width();
  }
  ASSERT_GT(width[0], 20);
  EXPECT_NEAR(width[1], 1.5 * width[0], 4) << width[0] << " " << width[1];
  EXPECT_NEAR(width[2], 2.0 * width[0], 5) << width[0] << " " << width[2];
}

TEST(MainFormScale, CaptionMenuAndMessageBoxTextsGrowWithTheirBoxes) {
  struct Seen {
    TSize menuText, menuItem;
    int boxText = 0, boxButton = 0;
  } seen[2];
  for (int i = 0; i < 2; ++i) {
    const int dpi = i == 0 ? 96 : 144;
    MainFormFixture f(dpi);
    f.Show();
    TQuorPopupMenu* menu = f.form->pmsys;
    menu->Popup(f.form->Left() + 40, f.form->Top() + 40, false);
    f.Pump();
    ASSERT_NE(menu->LevelForm(0), nullptr);
    const TQuorMenuItem* help = menu->MenuItems()->GetItem(0);
    ASSERT_EQ(help->Name, "pmHelp");
    seen[i].menuText = {help->CaptionRect.Width(), help->CaptionRect.Height()};
    seen[i].menuItem = {help->ItemRect.Width(), help->ItemRect.Height()};
    if (dpi == 144) {
      // Its languages open beside it: a level of its own, drawn at the same scale.
      ShotOf(static_cast<HeadlessWindow*>(menu->LevelForm(0)->PlatformWindow())->Pixels(),
             "looks-caption-menu-" + Percent(dpi));
    }
    menu->CloseMenu(true);
    f.Pump();

    const QuestionPicture box =
        PaintQuestion(*f.form->MsgBox(), "Confirm", "Are you sure you want to cancel the current task?");
    seen[i].boxText = box.textHeight;
    seen[i].boxButton = box.buttonHeight;
  }
  // The menu's rows and its box are scaled; so must its text be.
  EXPECT_NEAR(seen[1].menuItem.cy, 1.5 * seen[0].menuItem.cy, 2);
  EXPECT_GE(seen[1].menuText.cx, 1.4 * seen[0].menuText.cx) << seen[0].menuText.cx;
  EXPECT_GE(seen[1].menuText.cy, 1.35 * seen[0].menuText.cy) << seen[0].menuText.cy;
  EXPECT_NEAR(seen[1].boxButton, 1.5 * seen[0].boxButton, 1);
  EXPECT_GE(seen[1].boxText, 1.35 * seen[0].boxText) << seen[0].boxText;
}

// The box's title stands out from its coloured caption band in both sets,
// light on it as on every window's caption, and so does its close glyph.
TEST(MainFormMessageBox, CaptionTitleAndCloseGlyphStandOutInBothSets) {
  for (int dpi : {96, 144, 192})
    for (bool dark : {false, true}) {
      SCOPED_TRACE(std::to_string(dpi) + (dark ? " dark" : " light"));
      MainFormFixture f(dpi);
      f.h.config.dakmod = dark;
      f.form->ApplyDarkMode(dark);
      const QuestionPicture box =
          PaintQuestion(*f.form->MsgBox(), "Confirm", "Are you sure you want to cancel the current task?");
      const TBitmap32& b = box.bmp;
      const uint32_t band = Argb(f.form->ColorManager()->Caption()->GetNormal());
      ASSERT_EQ(b.Pixel(box.caption.Left + 1, box.caption.Top + 1) | 0xFF000000u, band);
      const Ink title =
          MostContrast(b, {box.caption.Left, box.caption.Top, box.close.Left, box.caption.Bottom}, band);
      // Its colour reaches 4.5 : 1; drawn, the smoothed strokes come close.
      EXPECT_GE(Contrast(Argb(box.captionText), band), 4.5);
      EXPECT_GE(title.contrast, 4.0);
      EXPECT_GT(Luminance(title.pixel), Luminance(band));
      EXPECT_GE(MostContrast(b, box.close, band).contrast, 3.0);
      ShotOf(b, "looks-message-box-" + Percent(dpi) + (dark ? "-dark" : "-light"));
    }
}

// Every text the window colours itself stands out from what it is drawn on,
// in both sets. (Colours a control's own table gives are listed apart.)
TEST(MainFormColours, OwnTextColoursReachFourAndAHalfToOne) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    MainFormFixture f;
    f.form->ApplyDarkMode(dark);
    const TQuorColorManager& c = *f.form->ColorManager();
    const TQuorFontColor& font = *c.Font();
    // Light disabled buttons keep their table's grey on grey.
    const struct {
      const char* what;
      TColor text, ground;
      bool light = true;
    } pairs[] = {
        {"disabled text", font.Common()->GetDisable(), c.Form()->GetMain()},
        {"disabled edit text", font.Edit()->GetDisable(), c.Form()->GetMain()},
        {"disabled menu item", font.Menu()->GetDisable(), c.Form()->GetMenu()},
        {"disabled button", font.Btn()->GetDisable(), c.Btn()->GetDisable(), false},
        {"text", font.Common()->GetNormal(), c.Form()->GetMain()},
        {"menu item", font.Menu()->GetNormal(), c.Form()->GetMenu()},
        {"hovered menu item", font.Menu()->GetOver(), c.MenuBar()->GetOver()},
        {"message box button", font.Btn()->GetNormal(), c.Btn()->GetOver()},
    };
    for (const auto& p : pairs) {
      if (dark || p.light) {
        EXPECT_GE(Contrast(Argb(p.text), Argb(p.ground)), 4.5) << p.what;
      }
    }
  }
}

// The running task's button stays legible on each of its fills.
TEST(MainFormColours, CancelTaskCaptionReadsOnEveryFill) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    MainFormFixture f;
    f.h.config.dakmod = dark;
    f.form->ApplyDarkMode(dark);
    f.h.config.started = true;
    TQuorButton* b = f.form->btnstart;
    for (TQuorUIBtnStatus state : {bsNormal, bsOver, bsDown}) {
      b->SetBtnStatus(state);
      TColor fill = clNone;
      TFont font = b->Font();
      b->OnColorSelect(b, fill);
      b->OnFontSelect(b, font);
      EXPECT_GE(Contrast(Argb(font.Color), Argb(fill)), 4.5) << int(state);
    }
  }
}

// Controls that cannot be used are dimmer than those that can, in both sets:
// the step arrows of an up-down and the text of an edit.
TEST(MainFormColours, DisabledControlsAreDimmerThanEnabledOnes) {
  for (int dpi : {96, 144})
    for (bool dark : {false, true}) {
      SCOPED_TRACE(std::to_string(dpi) + (dark ? " dark" : " light"));
      MainFormFixture f(dpi);
      f.h.config.dakmod = dark;
      f.form->ApplyDarkMode(dark);
      f.h.controller->RbShutdownClick(csShutdown);
      f.h.controller->ckspecialClick(stFromnow);
      f.Show();
      ASSERT_TRUE(f.form->edtfrmh->Enabled());
      ASSERT_FALSE(f.form->edtidleh->Enabled());
      const uint32_t ground = Argb(f.form->ColorManager()->Form()->GetMain());
      auto arrows = [&](TQuorUpDown* u) {
        const TRect at = InWindow(f.form, u);
        const TRect up = u->BtnUpRect();
        return MostContrast(f.Win()->Pixels(), Shifted(up, at.Left, at.Top), ground).contrast;
      };
      EXPECT_LT(arrows(f.form->edtidleh), arrows(f.form->edtfrmh));
      const TBitmap32 enabled = f.Win()->Pixels();
      const TRect edit = InWindow(f.form, f.form->edtTime);
      const double enabledText = MostContrast(enabled, edit, ground).contrast;
      // On idle never warns: the reminder's edit is disabled.
      f.h.controller->ckspecialClick(stOnidle);
      f.Pump();
      ASSERT_FALSE(f.form->edtTime->Enabled());
      EXPECT_LT(MostContrast(f.Win()->Pixels(), edit, ground).contrast, enabledText);
      ShotOf(f.Win()->Pixels(), "looks-main-idle-" + Percent(dpi) + (dark ? "-dark" : "-light"));
    }
}

// The check lists tick their rows with the window's own check boxes.
TEST(MainFormLists, CheckListsUseTheWindowsCheckBoxes) {
  MainFormFixture f;
  for (TQuorComboBox* list : {f.form->cbbweekly, f.form->cbbProcess, f.form->cbbProcessList})
    EXPECT_EQ(list->SkinSet().Check(), MainSkin::CheckCell) << list->Name();
  for (bool dark : {false, true}) {
    f.form->ApplyDarkMode(dark);
    f.h.controller->RbShutdownClick(csShutdown);
    f.h.controller->ckspecialClick(stWeekly);
    f.Show();
    f.form->cbbweekly->DropDown();
    f.Pump();
    TQuorComboListForm* list = f.form->cbbweekly->ListForm();
    ASSERT_NE(list, nullptr);
    ShotOf(static_cast<HeadlessWindow*>(list->PlatformWindow())->Pixels(),
           std::string("looks-day-list-") + (dark ? "dark" : "light"));
    f.form->cbbweekly->CloseUp();
    f.Pump();
  }
}

}  // namespace

namespace {

// The caption buttons' hint: text with room round it, at the window's scale,
// and there for as long as a person needs to read it.
TEST(MainFormHints, CaptionButtonHintHasRoomAndStays) {
  int inkHeight[2] = {};
  for (int i = 0; i < 2; ++i) {
    const int dpi = i == 0 ? 96 : 144;
    SCOPED_TRACE(dpi);
    MainFormFixture f(dpi);
    f.Show();
    TQuorCaptionBtn* btn = f.form->DDForm()->CaptionButton(TQuorUIFormBtn::BbiMinimize);
    ASSERT_NE(btn, nullptr);
    const TRect r = btn->BoundsRect();
    f.ws.MoveMouse({f.form->Left() + (r.Left + r.Right) / 2, f.form->Top() + (r.Top + r.Bottom) / 2});
    f.Pump();
    THintWindow& hint = Application->HintWindow();
    f.h.clock.Advance(499);
    EXPECT_FALSE(hint.Visible());
    f.h.clock.Advance(1);
    ASSERT_TRUE(hint.Visible());
    EXPECT_EQ(hint.Caption(), "Minimize");
    const TBitmap32& pic = static_cast<HeadlessWindow*>(hint.PlatformWindow())->Pixels();
    ShotOf(pic, "looks-hint-" + Percent(dpi));
    // The text's ink, inside the frame.
    TRect ink{pic.Width(), pic.Height(), 0, 0};
    for (int y = 1; y < pic.Height() - 1; ++y)
      for (int x = 1; x < pic.Width() - 1; ++x)
        if (Luminance(pic.Pixel(x, y)) < 0.3)
          ink = {std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x + 1),
                 std::max(ink.Bottom, y + 1)};
    ASSERT_LT(ink.Left, ink.Right);
    const int pad = f.form->Scaled(4);
    EXPECT_GE(ink.Left, pad);
    EXPECT_GE(pic.Width() - ink.Right, pad);
    EXPECT_GE(ink.Top, pad);
    EXPECT_GE(pic.Height() - ink.Bottom, pad - 1);
    inkHeight[i] = ink.Height();
    // It stays while the pointer rests on the button, for the hide pause.
    for (int ms = 0; ms < 2400; ms += 100) {
      f.h.clock.Advance(100);
      f.Pump();
      ASSERT_TRUE(hint.Visible()) << "gone after " << ms + 100 << " ms";
    }
    f.h.clock.Advance(200);
    EXPECT_FALSE(hint.Visible());
  }
  EXPECT_GE(inkHeight[1], 1.3 * inkHeight[0]);
}

}  // namespace

namespace {

// Columns of Band holding ink darker than the ground, grouped where fewer
// than MinGap empty columns part them; returns the gaps between the groups.
std::vector<int> InkGaps(const TBitmap32& B, const TRect& Band, int MinGap) {
  std::vector<bool> ink;
  for (int x = Band.Left; x < Band.Right; ++x) {
    bool any = false;
    for (int y = Band.Top; y < Band.Bottom && !any; ++y) any = Luminance(B.Pixel(x, y)) < 0.6;
    ink.push_back(any);
  }
  std::vector<int> gaps;
  int last = -1;
  for (int i = 0; i < int(ink.size()); ++i) {
    if (!ink[size_t(i)]) continue;
    if (last >= 0 && i - last - 1 >= MinGap) gaps.push_back(i - last - 1);
    last = i;
  }
  return gaps;
}

// The drop-down calendar's week-day names stand apart at every scale.
TEST(MainFormCalendar, WeekDayNamesStandApart) {
  for (int dpi : {96, 144, 192}) {
    SCOPED_TRACE(dpi);
    MainFormFixture f(dpi, "en_US.utf8");
    f.h.controller->ckspecialClick(stSpacial);
    f.Show();
    f.form->pkspecialdata->DropDown();
    f.Pump();
    TQuorCalendar* cal = f.form->pkspecialdata->Calendar();
    ASSERT_NE(cal, nullptr);
    TBitmap32 bmp(cal->Width(), cal->Height());
    bmp.Clear(0xFFFFFFFF);
    cal->DrawDirectControl(bmp, bmp.BoundsRect(), bmp.BoundsRect());
    ShotOf(bmp, "looks-calendar-" + Percent(dpi));
    const CalendarLayout& L = cal->Layout();
    // Letters of one name lie closer than 3 pixels; names lie further apart.
    const std::vector<int> gaps = InkGaps(bmp, {0, L.WeekDayY, bmp.Width(), L.BevelTop - 1}, 3);
    ASSERT_EQ(gaps.size(), 6u) << "the seven names run together";
    for (int g : gaps) EXPECT_GE(g, f.form->Scaled(4));
  }
}

}  // namespace

namespace {

bool Highlighted(uint32_t p) {
  const uint32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
  return r > 200 && g > 140 && b < 110;
}
bool White(uint32_t p) {
  return (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) > 200 && (p & 0xFF) > 200;
}

// Which columns of the summary hold ink of the kind asked for.
std::vector<bool> Columns(const TBitmap32& B, const TRect& R, bool (*Kind)(uint32_t)) {
  std::vector<bool> c(size_t(R.Width()), false);
  for (int x = R.Left; x < R.Right; ++x)
    for (int y = R.Top; y < R.Bottom; ++y)
      if (Kind(B.Pixel(x, y))) c[size_t(x - R.Left)] = true;
  return c;
}

// The summary reads as running text: a full stop follows its value as in
// any sentence, and two values parted by a space stay a space apart.
TEST(MainFormSummary, ValuesSitInTheSentenceAsWordsDo) {
  for (int dpi : {96, 144, 192}) {
    SCOPED_TRACE(dpi);
    MainFormFixture f(dpi);
    f.h.controller->RbShutdownClick(csShutdown);
    f.h.controller->ckspecialClick(stWeekly);
    f.Show();
    ShotOf(f.Win()->Pixels(), "looks-summary-weekly-" + Percent(dpi));
    const TRect at = InWindow(f.form, f.form->lblShutinfo);
    const std::vector<bool> value = Columns(f.Win()->Pixels(), at, Highlighted);
    const std::vector<bool> white = Columns(f.Win()->Pixels(), at, White);
    int lastValue = -1;
    for (int x = 0; x < int(value.size()); ++x)
      if (value[size_t(x)]) lastValue = x;
    ASSERT_GE(lastValue, 0);
    int stop = lastValue + 1;
    while (stop < int(white.size()) && !white[size_t(stop)]) ++stop;
    ASSERT_LT(stop, int(white.size())) << "no full stop after the days";
    // No more than the letters' own side bearings.
    EXPECT_LE(stop - lastValue - 1, f.form->Scaled(3)) << "gap before the full stop";

    // German puts the time and the action side by side.
    f.folder.Write("Languages/Deutsch.ini", TempFolder::Read(std::string(SLUMBRA_FIXTURES) +
                                                             "/../../resources/Languages/Deutsch.ini"));
    f.langs->ListLanguages();
    f.form->LoadLanguage("Deutsch");
    f.h.controller->ckspecialClick(stDaily);
    f.Pump();
    ShotOf(f.Win()->Pixels(), "looks-summary-daily-de-" + Percent(dpi));
    const std::vector<bool> values = Columns(f.Win()->Pixels(), at, Highlighted);
    int first = -1, last = -1, widest = 0, run = 0;
    for (int x = 0; x < int(values.size()); ++x) {
      if (!values[size_t(x)]) {
        ++run;
        continue;
      }
      if (first >= 0) widest = std::max(widest, run);
      if (first < 0) first = x;
      last = x;
      run = 0;
    }
    ASSERT_LT(first, last);
    // The space between the two values is the widest opening in them.
    EXPECT_GE(widest, f.form->Scaled(5)) << "the two values run together";
  }
}

}  // namespace
