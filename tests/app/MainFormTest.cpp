#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/MainFormFixture.h"
#include "app/mainwindow/MainFormColors.h"
#include "app/mainwindow/MainSkin.h"
#include "platform/window/KeySyms.h"
#include "quorui/combos/QuorCboxItem.h"
#include "quorui/combos/QuorComboBox.h"
#include "quorui/combos/QuorComboList.h"
#include "quorui/controls/QuorAdvLabel.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorCheckBox.h"
#include "quorui/controls/QuorLabel.h"
#include "quorui/controls/QuorPanel.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/edits/QuorEdit.h"
#include "quorui/edits/QuorUpDown.h"
#include "quorui/forms/QuorCaptionBtn.h"
#include "quorui/forms/QuorDDForm.h"
#include "quorui/menus/QuorPopupMenu.h"
#include "quorui/pages/QuorContentPage.h"
#include "quorui/pages/QuorPageControl.h"

namespace {

// Every colour of the manager that the window's sets touch, in a fixed order.
std::vector<TColor> Colours(const TQuorColorManager& m) {
  std::vector<TColor> c;
  const auto* f = m.Form();
  c.insert(c.end(), {f->GetDrop(), f->GetHint(), f->GetMain(), f->GetMenu(), f->GetMsg()});
  c.insert(c.end(), {m.Border()->GetActive(), m.Border()->GetDisable(), m.Border()->GetNormal()});
  const auto* b = m.Btn();
  c.insert(c.end(), {b->GetNormal(), b->GetOver(), b->GetDown(), b->GetDisable()});
  const auto* i = m.Item();
  c.insert(c.end(),
           {i->GetNormal(), i->GetOver(), i->GetDown(), i->GetDisable(), i->GetSelect(), i->GetFocus()});
  const auto* t = m.Triangle();
  c.insert(c.end(), {t->GetNormal(), t->GetOver(), t->GetDown(), t->GetDisable()});
  const auto* k = m.Check();
  c.insert(c.end(), {k->GetNormal(), k->GetOver(), k->GetDown()});
  c.insert(c.end(), {m.MenuBar()->GetDown(), m.MenuBar()->GetOver(), m.MenuBar()->GetSelect()});
  c.insert(c.end(), {m.Caption()->GetActive(), m.Caption()->GetNormal()});
  const TQuorFontColor& fc = *m.Font();
  c.insert(c.end(), {fc.Btn()->GetDisable(), fc.Btn()->GetDown(), fc.Btn()->GetFocus(), fc.Btn()->GetNormal(),
                     fc.Btn()->GetSelect(), fc.Btn()->GetOver()});
  c.insert(c.end(), {fc.Common()->GetDisable(), fc.Common()->GetDown(), fc.Common()->GetNormal(),
                     fc.Common()->GetOver()});
  c.insert(c.end(), {fc.Edit()->GetDisable(), fc.Edit()->GetPass(), fc.Edit()->GetDown(),
                     fc.Edit()->GetLink(), fc.Edit()->GetOver(), fc.Edit()->GetSelect()});
  c.insert(c.end(), {fc.Item()->GetDisable(), fc.Item()->GetDown(), fc.Item()->GetFocus(),
                     fc.Item()->GetNormal(), fc.Item()->GetOver(), fc.Item()->GetSelect()});
  c.insert(c.end(), {fc.Menu()->GetDisable(), fc.Menu()->GetDown(), fc.Menu()->GetNormal(),
                     fc.Menu()->GetOver(), fc.Menu()->GetSelect()});
  c.insert(c.end(), {fc.Caption()->GetActive(), fc.Caption()->GetNormal()});
  c.insert(c.end(),
           {m.Select()->GetEdit(), m.Select()->GetListBox(), m.Line()->GetInput(), m.Line()->GetMenuSplit()});
  return c;
}

TEST(MainFormColours, DarkThenLightThenDarkRestoresEveryValue) {
  TQuorColorManager m;
  const std::vector<TColor> untouched = Colours(m);
  ApplyMainColorSet(m, false);
  const std::vector<TColor> light = Colours(m);
  ApplyMainColorSet(m, true);
  const std::vector<TColor> dark = Colours(m);
  ApplyMainColorSet(m, false);
  EXPECT_EQ(Colours(m), light);
  ApplyMainColorSet(m, true);
  EXPECT_EQ(Colours(m), dark);
  EXPECT_NE(light, untouched);
  // Both sets set every colour listed: none keeps the manager's own value
  // unless both sets agree with it.
  int differ = 0;
  for (size_t i = 0; i < light.size(); ++i) differ += light[i] != dark[i];
  EXPECT_GE(differ, int(light.size()) - 3);  // Btn.Disable, Font.Edit.Select agree

  // The light set paints no item or check background of its own.
  ApplyMainColorSet(m, false);
  EXPECT_EQ(m.Item()->GetNormal(), clNone);
  EXPECT_EQ(m.Triangle()->GetNormal(), clNone);
  EXPECT_EQ(m.Check()->GetNormal(), clNone);
  EXPECT_EQ(m.Form()->GetMain(), TColor(0xFFFFFF));
  ApplyMainColorSet(m, true);
  EXPECT_EQ(m.Item()->GetNormal(), TColor(0x30231F));
  EXPECT_EQ(m.Check()->GetNormal(), TColor(0x3C2C27));
  EXPECT_EQ(m.Form()->GetMain(), TColor(0x30231F));
}

TEST(MainFormColours, BadgeBoxSitsInTheButtonsTopRightCorner) {
  const struct {
    TRect button;
    double factor;
    TRect badge;
  } cases[] = {
      {{664, 12, 688, 36}, 1.0, {679, 16, 687, 24}},
      {{996, 18, 1032, 54}, 1.5, {1018, 24, 1030, 36}},
      {{1328, 24, 1376, 72}, 2.0, {1358, 32, 1374, 48}},
  };
  for (const auto& c : cases) EXPECT_EQ(BadgeBox(c.button, c.factor), c.badge) << c.factor;
}

// What a menu shows, item by item, sub-items indented.
std::vector<std::string> Describe(const TQuorMenuItems* Items, const std::string& Indent = "") {
  std::vector<std::string> out;
  for (int i = 0; i < Items->Count(); ++i) {
    const TQuorMenuItem* item = Items->GetItem(i);
    out.push_back(Indent + item->Name + "|" + item->Caption() + (item->Checked() ? "|x" : "") +
                  (item->RadioItem ? "|o" : "") + (item->OnClick ? "|click" : ""));
    for (const std::string& sub : Describe(item->MenuChilds(), Indent + "  ")) out.push_back(sub);
  }
  return out;
}

TQuorMenuItem* Find(TQuorPopupMenu* Menu, const std::string& Name) {
  std::function<TQuorMenuItem*(const TQuorMenuItems*)> walk =
      [&](const TQuorMenuItems* items) -> TQuorMenuItem* {
    for (int i = 0; i < items->Count(); ++i) {
      TQuorMenuItem* item = items->GetItem(i);
      if (item->Name == Name) return item;
      if (TQuorMenuItem* sub = walk(item->MenuChilds())) return sub;
    }
    return nullptr;
  };
  return walk(Menu->MenuItems());
}

// A click on a menu item as the menu does it: the check mark first.
void ClickItem(TQuorMenuItem* Item) {
  ASSERT_NE(Item, nullptr);
  if (Item->AutoCheck) Item->SetChecked(!Item->Checked());
  ASSERT_TRUE(Item->OnClick);
  Item->OnClick(Item);
}

TEST(MainFormMenus, BuildingTwiceGivesTheSameItems) {
  MainFormFixture f;
  const auto sys = Describe(f.form->pmsys->MenuItems());
  const auto tray = Describe(f.form->pmtray->MenuItems());
  f.form->BuildMenus();
  EXPECT_EQ(Describe(f.form->pmsys->MenuItems()), sys);
  EXPECT_EQ(Describe(f.form->pmtray->MenuItems()), tray);
  EXPECT_EQ(f.form->pmsys->Count(), 10);
  EXPECT_EQ(tray, (std::vector<std::string>{
                      "pmShow|Show main window|click", "|-", "pmReStart|Restart computer now|click",
                      "pmShutdown|Shut down computer now|click", "|-", "pmExit|Exit|click"}));
  // The language items: one per file, the current one checked, then the translation link.
  const TQuorMenuItem* lang = Find(f.form->pmsys, "pmLang");
  ASSERT_NE(lang, nullptr);
  ASSERT_EQ(lang->Count(), 3);
  EXPECT_EQ(lang->GetItem(0)->Caption(), "English");
  EXPECT_TRUE(lang->GetItem(0)->Checked());
  EXPECT_EQ(lang->GetItem(1)->Caption(), "Pirate");
  EXPECT_FALSE(lang->GetItem(1)->Checked());
  EXPECT_EQ(Find(f.form->pmsys, "pmAutoRun")->Caption().empty(), false);
}

TEST(MainFormMenus, EveryItemReachesTheProgram) {
  MainFormFixture f;
  for (const char* name : {"pmHelp", "pmHome", "pmContact", "pmTranslate", "pmAbout"})
    ClickItem(Find(f.form->pmsys, name));
  for (const char* name : {"pmShow", "pmReStart", "pmShutdown", "pmExit"})
    ClickItem(Find(f.form->pmtray, name));
  ClickItem(Find(f.form->pmsys, "pmAutoRun"));
  ClickItem(Find(f.form->pmsys, "pmAutoRun"));
  EXPECT_EQ(f.calls, (std::vector<std::string>{"open " + std::string(HelpUrl), "open " + std::string(HomeUrl),
                                               "open " + std::string(ContactUrl),
                                               "open " + std::string(TranslateUrl), "about", "show",
                                               "restart", "shutdown", "exit", "logon on", "logon off"}));

  f.h.config.AutoUpdate = true;
  f.form->BuildMenus();
  ClickItem(Find(f.form->pmsys, "pmCheckNew"));
  EXPECT_FALSE(f.h.config.AutoUpdate);

  // Dark mode switches the colour table live, and back.
  const TColor light = f.form->ColorManager()->Form()->GetMain();
  ClickItem(Find(f.form->pmsys, "pmDarkmode"));
  EXPECT_TRUE(f.h.config.dakmod);
  EXPECT_EQ(f.form->ColorManager()->Form()->GetMain(), TColor(0x30231F));
  ClickItem(Find(f.form->pmsys, "pmDarkmode"));
  EXPECT_FALSE(f.h.config.dakmod);
  EXPECT_EQ(f.form->ColorManager()->Form()->GetMain(), light);
}

TEST(MainFormMenus, CaptionMenuShowsTheLogonStartAsItIsNow) {
  MainFormFixture f;
  EXPECT_FALSE(Find(f.form->pmsys, "pmAutoRun")->Checked());
  f.h.config.AutoRun = true;  // registered since, by Start
  ASSERT_TRUE(f.form->DDForm()->OnBtnMenuClick);
  f.form->DDForm()->OnBtnMenuClick(f.form->DDForm());
  EXPECT_TRUE(Find(f.form->pmsys, "pmAutoRun")->Checked());
}

TEST(MainFormLanguage, SwitchRebuildsEveryTextLive) {
  MainFormFixture f;
  f.h.Choose(csShutdown, stDaily);
  EXPECT_EQ(f.form->btnstart->Caption(), "Start Task");
  EXPECT_EQ(f.form->RbShutdown->Caption(), "Shut down");
  const std::string englishWeekly = f.form->ckweekly->Caption();
  ASSERT_FALSE(f.form->lblShutinfo->Count() == 0);
  EXPECT_EQ(f.form->lblShutinfo->Items(0)->Text, "Your PC will ");

  ClickItem(Find(f.form->pmsys, "pmLangPirate"));
  EXPECT_EQ(f.h.config.Language, "Pirate");
  EXPECT_EQ(f.calls.back(), "language Pirate");
  EXPECT_EQ(f.form->btnstart->Caption(), "Hoist sail");
  EXPECT_EQ(f.form->RbShutdown->Caption(), "Scuttle");
  EXPECT_EQ(f.form->ckweekly->Caption(), "Every week, arr");
  EXPECT_EQ(Find(f.form->pmsys, "pmHelp")->Caption(), "Parley");
  EXPECT_EQ(Find(f.form->pmtray, "pmExit")->Caption(), "Abandon ship");
  EXPECT_TRUE(Find(f.form->pmsys, "pmLangPirate")->Checked());
  // The summary follows its sentence's order: the time first now.
  ASSERT_GE(f.form->lblShutinfo->Count(), 2);
  EXPECT_EQ(f.form->lblShutinfo->Items(0)->Text, "At ");
  EXPECT_EQ(f.form->lblShutinfo->Items(1)->StyleIndex, 1);
  // Monthly keeps 30 pixels after the longer Weekly.
  EXPECT_EQ(f.form->ckmonthly->Left(), f.form->ckweekly->Left() + f.form->ckweekly->Width() + 30);

  ClickItem(Find(f.form->pmsys, "pmLangEnglish"));
  EXPECT_EQ(f.form->btnstart->Caption(), "Start Task");
  EXPECT_EQ(f.form->RbShutdown->Caption(), "Shut down");
  EXPECT_EQ(f.form->ckweekly->Caption(), englishWeekly);
  EXPECT_EQ(Find(f.form->pmsys, "pmHelp")->Caption(), "Help Online");
  EXPECT_EQ(f.form->lblShutinfo->Items(0)->Text, "Your PC will ");
}

TEST(MainFormBinding, ControlsTakeTheControllersState) {
  MainFormFixture f;
  f.Show();
  f.Click(f.form->ckweekly);
  EXPECT_EQ(f.h.controller->View().Trigger, stWeekly);
  EXPECT_TRUE(f.form->ckweekly->Checked());
  EXPECT_FALSE(f.form->ckdaily->Checked());
  EXPECT_TRUE(f.form->cbbweekly->Visible());
  EXPECT_EQ(f.form->cbbweekly->Count(), 7);
  EXPECT_EQ(f.form->cbbweekly->Left(), 137);  // right of the daily picker on a 24-hour clock
  EXPECT_TRUE(f.form->pnlDaily->Enabled());
  EXPECT_FALSE(f.form->pnlSpecial->Enabled());

  // Closing applications turns to its page and hides Weekly and Monthly.
  f.Click(f.form->rbKill);
  EXPECT_EQ(f.h.controller->TaskInfo().Action, csKill);
  EXPECT_EQ(f.form->pcTask->ActivePage(), f.form->tsKill);
  EXPECT_FALSE(f.form->ckweekly->Visible());
  EXPECT_TRUE(f.form->ckspecial->Checked());
  EXPECT_FALSE(f.form->cbbweekly->Visible());

  // Start refused: the controller's message box says why, the task is not armed.
  f.Click(f.form->ckfromnow);
  f.Click(f.form->btnstart);
  ASSERT_EQ(f.h.box.shown.size(), 1u);
  EXPECT_EQ(f.h.box.shown[0].msg, "Please select a process.");
  EXPECT_FALSE(f.h.armed());
  EXPECT_EQ(f.form->btnstart->Caption(), "Start Task");
}

// The day list keeps its distance from whatever ends the daily row: the AM/PM
// list on a 12-hour clock, the daily picker otherwise.
TEST(MainFormBinding, DayListStandsRightOfTheDailyRow) {
  const struct {
    const char* locale;
    int left;
  } cases[] = {{"en_US.utf8", 137 + 79 + 6}, {"fr_FR.utf8", 13 + 118 + 6}};
  for (const auto& c : cases) {
    MainFormFixture f(96, c.locale);
    f.Show();
    f.Click(f.form->ckmonthly);
    ASSERT_TRUE(f.form->cbbweekly->Visible()) << c.locale;
    EXPECT_EQ(f.form->cbbweekly->Left(), c.left) << c.locale;
    EXPECT_EQ(f.form->cbbtime1->Visible(), c.left > 137) << c.locale;
  }
}

// A day of the weekly list ticked by its square, by its text or by Space on
// the row the keys are on is a day of the task: the box, the summary and the
// days built all follow; the last day cannot be unticked by any of them.
// What the untouched controls show is what the task holds: a Start that
// changed nothing saves what the controls promised.
TEST(MainFormBinding, TheTaskStartsWithWhatTheControlsShow) {
  MainFormFixture f;
  f.Show();
  const TShutDownTask& task = f.h.controller->TaskInfo();
  EXPECT_EQ(f.form->ckPostpone->Checked(), task.skipAct == 1);
  EXPECT_EQ(f.form->ckSkip->Checked(), task.skipAct == 0);
  EXPECT_EQ(f.form->QuorUpDown1->Position(), task.skipTime);
  EXPECT_EQ(f.form->QuorUpDown1->Text(), std::to_string(task.skipTime));
  EXPECT_EQ(f.form->QuorUpDown1->Min(), MinSkipMinutes);
  EXPECT_EQ(f.form->QuorUpDown1->Max(), MaxSkipMinutes);
  EXPECT_EQ(f.form->ckRules->Checked(), task.enableSkip);
  EXPECT_EQ(f.form->edtTime->Text(), std::to_string(f.h.config.RemberTime));
  // The reminder edit holds as many digits as the longest warning.
  EXPECT_EQ(f.form->edtTime->MaxLength(), int(std::to_string(MaxRemindMinutes).size()));
}

TEST(MainFormBinding, EveryWayToTickADayChangesTheTask) {
  MainFormFixture f;
  f.Show();
  f.Click(f.form->ckweekly);
  TQuorComboBox* days = f.form->cbbweekly;
  f.Click(days);
  ASSERT_TRUE(days->FormShowing());
  const TRect list = days->ListForm()->PlatformWindow()->Bounds();
  const auto click = [&](int index, bool square) {
    const TQuorCboxItem* item = days->Items().GetItem(index);
    const TRect r = square ? item->CheckRect : item->ItemRect;
    // The text: the row's right end, away from the square.
    const TPoint p = square ? TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}
                            : TPoint{r.Right - 8, (r.Top + r.Bottom) / 2};
    f.ws.AdvanceTime(1000);
    f.ws.ClickAt({list.Left + p.X, list.Top + p.Y});
    f.Pump();
  };
  const auto key = [&](uint32_t sym) {
    f.ws.TapKey(sym);
    f.Pump();
  };
  const auto task = [&] {
    f.Pump();
    return f.h.controller->TaskInfo().weekly;
  };
  const auto summary = [&] {
    std::string text;
    for (int i = 0; i < f.form->lblShutinfo->Count(); ++i) text += f.form->lblShutinfo->Items(i)->Text;
    return text;
  };
  const auto tick = [](std::initializer_list<int> days) {
    TDaySet bits = 0;
    for (int d : days) bits |= TDaySet{1} << (d + 1);
    return bits;
  };
  // The box names the days chosen, in the locale's short names.
  const auto names = [&](std::initializer_list<int> chosen) {
    std::string text;
    for (int d : chosen) text += (text.empty() ? "" : ";") + days->Items().GetItem(d)->Caption();
    return text;
  };
  ASSERT_EQ(task(), tick({0}));  // Sunday when none was chosen

  click(1, true);  // Monday's square
  EXPECT_EQ(task(), tick({0, 1}));
  EXPECT_EQ(days->Text(), names({0, 1}));
  EXPECT_NE(summary().find(names({0, 1})), std::string::npos) << summary();
  EXPECT_TRUE(days->Items().GetItem(1)->Checked());

  click(3, false);  // Wednesday's text
  EXPECT_EQ(task(), tick({0, 1, 3}));
  EXPECT_EQ(days->Text(), names({0, 1, 3}));

  // The keys move on from the row chosen; the box keeps naming the days.
  key(keysym::Down);
  EXPECT_EQ(days->Text(), names({0, 1, 3}));
  key(' ');
  EXPECT_EQ(task(), tick({0, 1, 3, 4}));
  EXPECT_EQ(days->Text(), names({0, 1, 3, 4}));
  EXPECT_NE(summary().find(names({0, 1, 3, 4})), std::string::npos) << summary();
  key(' ');
  EXPECT_EQ(task(), tick({0, 1, 3}));

  // Unticked again, each way, down to the last day, which stays.
  click(0, true);
  click(1, false);
  EXPECT_EQ(task(), tick({3}));
  click(3, true);
  EXPECT_EQ(task(), tick({3}));
  EXPECT_TRUE(days->Items().GetItem(3)->Checked());
  EXPECT_EQ(days->Text(), names({3}));
  key(keysym::Down);  // from Monday, the row last chosen, to Wednesday
  key(keysym::Down);
  key(' ');
  EXPECT_EQ(task(), tick({3}));
  EXPECT_TRUE(days->Items().GetItem(3)->Checked());
  EXPECT_TRUE(days->FormShowing());
  key(keysym::Escape);
  EXPECT_FALSE(days->FormShowing());
}

TEST(MainFormBinding, StartAndCancelFollowTheTask) {
  MainFormFixture f;
  f.Show();
  f.Click(f.form->rblock);
  f.Click(f.form->ckfromnow);
  f.h.Length("0", "10");
  f.h.Settle();
  f.Click(f.form->btnstart);
  ASSERT_TRUE(f.h.armed());
  EXPECT_EQ(f.h.tray.hides, 1);
  EXPECT_EQ(f.form->btnstart->Caption(), "Cancel Task");
  EXPECT_EQ(f.form->btnstart->SkinSet()->Graph(), MainSkin::CancelGlyph);
  EXPECT_FALSE(f.form->RbShutdown->Enabled());
  EXPECT_FALSE(f.form->ckspecial->Enabled());
  EXPECT_FALSE(f.form->edtfrmh->Enabled());
  EXPECT_TRUE(f.form->btnstart->Enabled());

  f.h.box.answer = mrYes;
  f.Click(f.form->btnstart);
  EXPECT_FALSE(f.h.armed());
  ASSERT_EQ(f.h.box.shown.size(), 1u);
  EXPECT_EQ(f.h.box.shown[0].msg, "Are you sure you want to cancel the current task?");
  EXPECT_EQ(f.form->btnstart->Caption(), "Start Task");
  EXPECT_EQ(f.form->btnstart->SkinSet()->Graph(), MainSkin::StartGlyph);
  EXPECT_TRUE(f.form->RbShutdown->Enabled());
}

TEST(MainFormBinding, TypedLengthsAndPasswordReachTheController) {
  MainFormFixture f;
  f.Show();
  f.Click(f.form->ckfromnow);
  f.form->edtfrmh->SetText("2");
  f.form->edtfrmm->SetText("15");
  EXPECT_EQ(f.h.controller->View().FromHour, "2");
  EXPECT_EQ(f.h.controller->View().FromMinute, "15");
  f.Click(f.form->ckPsw);
  EXPECT_TRUE(f.h.config.enabPsw);
  EXPECT_TRUE(f.form->edtPsw->Visible());
  EXPECT_EQ(f.form->edtPsw->Left(), f.form->ckPsw->Left() + f.form->ckPsw->Width() + 2);
  f.form->edtPsw->SetText("s3cret");
  EXPECT_EQ(f.h.config.Psw, "s3cret");
  // The eye button shows whether the password is masked.
  EXPECT_EQ(f.form->edtPsw->SkinSet()->ExtraBtn(), MainSkin::EyeMasked);
  f.h.controller->PasswordShowHideClick();
  EXPECT_EQ(f.form->edtPsw->SkinSet()->ExtraBtn(), MainSkin::EyeShown);
  f.h.controller->PasswordShowHideClick();
  EXPECT_EQ(f.form->edtPsw->SkinSet()->ExtraBtn(), MainSkin::EyeMasked);
  f.Click(f.form->ckPsw);
  EXPECT_FALSE(f.form->edtPsw->Visible());
}

TEST(MainFormLayout, ControlsStandWhereTheyBelongAtEveryScale) {
  for (int dpi : {96, 144, 192}) {
    MainFormFixture f(dpi);
    const double k = dpi / 96.0;
    const auto s = [k](int v) { return int(std::nearbyint(v * k)); };  // halves to even
    // A place at 96 DPI: each of left, top, width and height scaled.
    const auto at = [&s](int x, int y, int w, int h) { return TRect{s(x), s(y), s(x) + s(w), s(y) + s(h)}; };
    EXPECT_EQ(f.form->ClientWidth(), s(810)) << dpi;
    EXPECT_EQ(f.form->ClientHeight(), s(644)) << dpi;
    EXPECT_EQ(f.form->btnstart->BoundsRect(), at(605, 541, 150, 40)) << dpi;
    // The caption-area buttons stand in the caption band, clear of the caption buttons.
    f.Show();
    EXPECT_EQ(f.form->btnNews->Top(), s(12)) << dpi;
    EXPECT_EQ(f.form->btnNews->Width(), s(24)) << dpi;
    EXPECT_LT(f.form->btnNews->Left() + f.form->btnNews->Width(), f.form->btnsupports->Left()) << dpi;
    EXPECT_LE(f.form->btnsupports->Left() + f.form->btnsupports->Width(),
              f.form->DDForm()->CaptionButton(TQuorUIFormBtn::BbiMenu)->Left())
        << dpi;
    EXPECT_EQ(f.form->BrennPanel2->BoundsRect(), at(292, 90, 484, 438)) << dpi;
    EXPECT_EQ(f.form->pcTask->BoundsRect(), at(0, 230, 483, 208)) << dpi;
    // The info buttons stand beside their items, inside the actions panel.
    for (auto [item, info] :
         {std::pair{f.form->rbsleep, f.form->img1}, std::pair{f.form->rbHibernation, f.form->img2}}) {
      EXPECT_EQ(info->Left(), item->Left() + item->Width() + s(2)) << dpi;
      EXPECT_LE(info->Left() + info->Width(), f.form->BrennPanel1->Width()) << dpi;
    }
  }
}

TEST(MainFormMarks, SeparatorLineFollowsTheColourSet) {
  MainFormFixture f;
  f.Show();
  const TBitmap32& bmp = f.form->DDForm()->FormBmp();
  const int y = f.form->Height() - 80, x = f.form->Width() / 2;
  EXPECT_EQ(bmp.Pixel(x, y) & 0xFFFFFF, 0xD9D9D9u);   // $00D9D9D9 is grey either way round
  EXPECT_EQ(bmp.Pixel(10, y) & 0xFFFFFF, 0xFFFFFFu);  // it starts 20 pixels in
  f.form->ApplyDarkMode(true);
  f.Pump();
  EXPECT_EQ(bmp.Pixel(x, y) & 0xFFFFFF, 0x3D4663u);  // $0063463D
}

TEST(MainFormMarks, ClockTicksEverySecondInTheLocalesLongTime) {
  const struct {
    const char* locale;
    const char* first;
    const char* second;
  } cases[] = {
      {"en_US.utf8", "07:00:00 AM", "07:00:01 AM"},
      {"fr_FR.utf8", "07:00:00", "07:00:01"},
  };
  for (const auto& c : cases) {
    MainFormFixture f(96, c.locale);
    f.Show();
    const auto ends = [&](const std::string& tail) {
      const std::string& text = f.form->lblcurtime->Caption();
      return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    };
    EXPECT_TRUE(ends(std::string(" ") + c.first)) << f.form->lblcurtime->Caption();
    f.h.clock.Advance(1000);
    EXPECT_TRUE(ends(std::string(" ") + c.second)) << f.form->lblcurtime->Caption();
  }
}

TEST(MainFormMarks, TheClockSleepsWhileTheWindowIsOutOfSightAndIsRightAgainWhenItShows) {
  const struct {
    const char* how;
    std::function<void(MainFormFixture&)> away, back;
  } cases[] = {
      {"minimised by the program", [](MainFormFixture& f) { f.form->SetWindowState(wsMinimized); },
       [](MainFormFixture& f) { f.form->SetWindowState(wsNormal); }},
      {"minimised by the window manager", [](MainFormFixture& f) { f.Win()->Iconify(); },
       [](MainFormFixture& f) { f.Win()->Restore(); }},
      {"hidden", [](MainFormFixture& f) { f.form->Hide(); }, [](MainFormFixture& f) { f.form->Show(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    MainFormFixture f(96, "fr_FR.utf8");
    f.Show();
    const auto shows = [&](const char* time) {
      return f.form->lblcurtime->Caption().find(time) != std::string::npos;
    };
    f.h.clock.Advance(1000);
    ASSERT_TRUE(shows("07:00:01"));
    c.away(f);
    f.Pump();
    // Nothing wakes the program for it meanwhile.
    EXPECT_FALSE(f.form->Timer1().Enabled());
    f.h.clock.Advance(5000);
    EXPECT_TRUE(shows("07:00:01")) << f.form->lblcurtime->Caption();
    c.back(f);
    f.Pump();
    // Shown again, it reads the time at once and ticks on.
    EXPECT_TRUE(shows("07:00:06")) << f.form->lblcurtime->Caption();
    f.h.clock.Advance(1000);
    EXPECT_TRUE(shows("07:00:07")) << f.form->lblcurtime->Caption();
  }
}

TEST(MainFormPaint, AHoverPresentsOnlyTheControlsItRepaints) {
  MainFormFixture f(144);
  f.Show();
  const auto placeOf = [](TControl* c) {
    const TPoint at = c->OriginInForm();
    return TRect{at.X, at.Y, at.X + c->Width(), at.Y + c->Height()};
  };
  TQuorButton* start = f.form->btnstart;
  TControl* task = f.form->lbltask;  // top left; the button is at the bottom right
  const TRect button = placeOf(start), label = placeOf(task);
  f.ws.MoveMouse(task->ClientToScreen({2, 2}));
  f.Pump();
  const TBitmap32 before = f.Win()->Pixels();
  const long long sent = f.Win()->PresentedPixels();
  const int presents = f.Win()->PresentCount();
  // Off the label and onto the button: both repaint, in one present of their own pixels.
  f.ws.MoveMouse(start->ClientToScreen({start->Width() / 2, start->Height() / 2}));
  f.Pump();
  EXPECT_EQ(f.Win()->PresentCount(), presents + 1);
  EXPECT_EQ(f.Win()->PresentedPixels() - sent,
            (long long)button.Width() * button.Height() + (long long)label.Width() * label.Height());
  // The button lit up, and nothing changed outside the two.
  auto inside = [](const TRect& r, int x, int y) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
  };
  int lit = 0;
  for (int y = 0; y < before.Height(); ++y)
    for (int x = 0; x < before.Width(); ++x)
      if (before.Pixel(x, y) != f.Win()->Pixels().Pixel(x, y)) {
        lit += inside(button, x, y);
        ASSERT_TRUE(inside(button, x, y) || inside(label, x, y)) << x << "," << y;
      }
  EXPECT_GT(lit, 0);
}

TEST(MainFormBadges, TheRedDotShowsOnlyWhileSomethingIsUnread) {
  MainFormFixture f;
  f.Show();
  const TRect dot = BadgeBox(f.form->btnNews->BoundsRect(), 1.0);
  const TPoint centre{(dot.Left + dot.Right) / 2, (dot.Top + dot.Bottom) / 2};
  auto pixel = [&] { return f.form->DDForm()->FormBmp().Pixel(centre.X, centre.Y); };
  EXPECT_NE(pixel(), 0xFFFF0000u);
  f.form->SetNewsUnread(true);
  f.Pump();
  EXPECT_EQ(pixel(), 0xFFFF0000u);
  f.Click(f.form->btnNews);  // the unread item opens
  f.Click(f.form->btnsupports);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"news", "support"}));
  f.form->SetNewsUnread(false);
  f.Pump();
  EXPECT_NE(pixel(), 0xFFFF0000u);
  const TRect sdot = BadgeBox(f.form->btnsupports->BoundsRect(), 1.0);
  f.form->SetSupportUnread(2);
  f.Pump();
  EXPECT_EQ(f.form->DDForm()->FormBmp().Pixel((sdot.Left + sdot.Right) / 2, (sdot.Top + sdot.Bottom) / 2),
            0xFFFF0000u);
}

}  // namespace

// Without a compositor the window leaves its shadow band out and its body
// reaches the window's edges: what is placed on the window itself (the news
// and support buttons, the separator line) keeps its distance to the caption
// buttons and the controls, as with one.
TEST(MainFormWithoutCompositor, CaptionAreaButtonsAndLineKeepTheirDistances) {
  for (int dpi : {96, 144, 192}) {
    struct Places {
      int newsAboveMenu, supportBeforeMenu, newsBeforeSupport, lineAboveStart;
      bool operator==(const Places&) const = default;
    };
    auto measure = [dpi](bool compositor) {
      MainFormFixture f(dpi, "fr_FR.utf8", compositor);
      f.Show();
      EXPECT_EQ(f.form->DDForm()->Shadow() == TRect{}, !compositor);
      const TControl* menu = f.form->DDForm()->CaptionButton(TQuorUIFormBtn::BbiMenu);
      const TBitmap32& bmp = f.form->DDForm()->FormBmp();
      // The line: the first row above the Start button whose middle pixel is its grey.
      const TPoint start = f.form->btnstart->OriginInForm();
      int line = -1;
      for (int y = start.Y; y > 0 && line < 0; --y)
        if ((bmp.Pixel(f.form->Width() / 2, y) & 0xFFFFFF) == 0xD9D9D9u) line = y;
      return Places{menu->Top() - f.form->btnNews->Top(), menu->Left() - f.form->btnsupports->Left(),
                    f.form->btnsupports->Left() - f.form->btnNews->Left(), start.Y - line};
    };
    const Places with = measure(true), without = measure(false);
    EXPECT_GT(with.lineAboveStart, 0) << dpi;
    EXPECT_EQ(without.newsAboveMenu, with.newsAboveMenu) << dpi;
    EXPECT_EQ(without.supportBeforeMenu, with.supportBeforeMenu) << dpi;
    EXPECT_EQ(without.newsBeforeSupport, with.newsBeforeSupport) << dpi;
    EXPECT_EQ(without.lineAboveStart, with.lineAboveStart) << dpi;
  }
}

// At 192 DPI on a 1600 x 1000 screen the window is larger than the screen: it
// starts with its caption, and the menu and close buttons on it, in view.
TEST(MainFormPlace, AWindowLargerThanTheScreenStartsWithItsCaptionInView) {
  MainFormFixture f(192);
  f.ws.SetMonitors({{{0, 0, 1600, 1000}, {0, 0, 1600, 1000}, true}});
  f.Show();
  const TRect window = f.Win()->Bounds();
  ASSERT_GT(window.Height(), 1000);
  const TRect caption = f.form->DDForm()->GetCaptionRect();
  ASSERT_FALSE(caption.IsEmpty());
  EXPECT_GE(window.Left + caption.Left, 0) << window.Left;
  EXPECT_GE(window.Top + caption.Top, 0) << window.Top;
  EXPECT_LE(window.Left + caption.Right, 1600) << window.Left;
}
