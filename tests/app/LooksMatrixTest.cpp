#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainFormFixture.h"
#include "app/MenuLayoutCheck.h"
#include "app/dialogs/NoticeForm.h"
#include "app/QuestionShot.h"
#include "quorui/ShotUtil.h"
#include "quorui/combos/QuorComboBox.h"
#include "quorui/combos/QuorComboList.h"
#include "quorui/controls/QuorMenuButton.h"
#include "quorui/dates/QuorCalendar.h"
#include "quorui/dates/QuorDateTimePicker.h"
#include "quorui/dates/QuorPickerDropForm.h"
#include "quorui/menus/QuorPopupMenu.h"

// The windows a user meets, in English, German and Chinese, at 100, 150 and
// 200 %, light and dark, written to build/screenshots as looks-<kind>-
// <language>-<percent>-<set>.png; the menus' own layout is checked on the way.
namespace {

struct Language {
  const char* file;  // its name in resources/Languages
  const char* tag;   // its name in the screenshot files
};
const Language kLanguages[] = {{"English", "en"}, {"Deutsch", "de"}, {"简体中文", "zh"}};

std::string Tag(const Language& L, int Dpi, bool Dark) {
  return std::string(L.tag) + "-" + std::to_string(Dpi * 100 / 96) + (Dark ? "-dark" : "-light");
}

// The picture over a plain desktop, as the other looks shots show it.
void ShotOver(const TBitmap32& Picture, const std::string& Name) {
  TBitmap32 shot(Picture.Width() + 20, Picture.Height() + 20);
  shot.Clear(0xFF5A6F86u);
  OverOpaque(shot, Picture, 10, 10);
  SaveShot(shot, Name);
}

HeadlessWindow* Win(TCustomForm* Form) {
  return static_cast<HeadlessWindow*>(Form->PlatformWindow());
}

// Windows that show together (a window and its open menu levels), laid at
// their places over a plain desktop, with a margin round them all.
TBitmap32 Together(std::initializer_list<TCustomForm*> Windows) {
  TRect all{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (TCustomForm* w : Windows) {
    all.Left = std::min(all.Left, w->Left());
    all.Top = std::min(all.Top, w->Top());
    all.Right = std::max(all.Right, w->Left() + w->Width());
    all.Bottom = std::max(all.Bottom, w->Top() + w->Height());
  }
  TBitmap32 shot(all.Width() + 20, all.Height() + 20);
  shot.Clear(0xFF5A6F86u);
  for (TCustomForm* w : Windows)
    OverOpaque(shot, Win(w)->Pixels(), w->Left() - all.Left + 10, w->Top() - all.Top + 10);
  return shot;
}

TPoint Middle(TCustomForm* Level, const TRect& Item) {
  return {Level->Left() + (Item.Left + Item.Right) / 2, Level->Top() + (Item.Top + Item.Bottom) / 2};
}

// Time passes on the harness's clock, which runs the menus' pause timers.
void Wait(MainFormFixture& F, int Ms) {
  for (int t = 0; t < Ms; t += 50) {
    F.h.clock.Advance(50);
    F.Pump();
  }
}

// Every picture of one language, scale and colour set; tag ends their names.
void ShootAll(int Dpi, const Language& lang, bool dark, bool Compositor, const std::string& tag) {
  SCOPED_TRACE(tag);
  const TRect work{0, 0, 1920, 1040};
  MainFormFixture f(Dpi, "en_US.utf8", Compositor);
  const std::string file = std::string("Languages/") + lang.file + ".ini";
  f.folder.Write(file, TempFolder::Read(std::string(SLUMBRA_FIXTURES) + "/../../resources/" + file));
  f.langs->ListLanguages();
  f.form->LoadLanguage(lang.file);
  f.h.config.dakmod = dark;
  f.form->ApplyDarkMode(dark);
  f.h.Choose(csShutdown, stWeekly);
  f.Show();
  ShotOver(Win(f.form)->Pixels(), "looks-main-" + tag);

  // The caption menu with its languages open beside it, as the pointer
  // resting on "Languages" opens them.
  TQuorPopupMenu* menu = f.form->pmsys;
  menu->Popup(f.form->Left() + 40, f.form->Top() + 40, false);
  f.Pump();
  ASSERT_NE(menu->LevelForm(0), nullptr);
  TQuorMenuItem* langItem = menu->MenuItems()->GetItemByName("pmLang");
  ASSERT_NE(langItem, nullptr);
  f.ws.MoveMouse(Middle(menu->LevelForm(0), langItem->ItemRect));
  Wait(f, 400);
  ASSERT_TRUE(menu->LevelForm(1) && menu->LevelForm(1)->Visible()) << "the languages did not open";
  std::vector<std::string> faults;
  CheckLevel(menu, 0, menu->MenuItems(), work, faults);
  CheckLevel(menu, 1, langItem->MenuChilds(), work, faults);
  EXPECT_TRUE(faults.empty()) << "the caption menu:" << Join(faults);
  SaveShot(Together({menu->LevelForm(0), menu->LevelForm(1)}), "looks-caption-submenu-" + tag);
  menu->CloseMenu(true);
  f.Pump();

  const QuestionPicture box =
      PaintQuestion(*f.form->MsgBox(), "Slumbra",
                    f.langs->ReadLangText("Slumbra", "CancelTask", "Cancel the current task?"));
  ShotOver(box.bmp, "looks-message-box-" + tag);

  // The weekday list dropped under its box.
  f.form->cbbweekly->DropDown();
  f.Pump();
  ASSERT_TRUE(f.form->cbbweekly->ListForm() && f.form->cbbweekly->ListForm()->Visible());
  SaveShot(Together({f.form, f.form->cbbweekly->ListForm()}), "looks-day-list-" + tag);
  f.form->cbbweekly->CloseUp();
  f.Pump();

  f.h.controller->ckspecialClick(stSpacial);
  f.Pump();
  f.form->pkspecialdata->DropDown();
  f.Pump();
  ASSERT_NE(f.form->pkspecialdata->Calendar(), nullptr);
  ASSERT_NE(f.form->pkspecialdata->DropForm(), nullptr);
  ShotOver(Win(f.form->pkspecialdata->DropForm())->Pixels(), "looks-calendar-" + tag);
  f.form->pkspecialdata->CloseDropDown();
  f.Pump();

  // The warning with its delay menu open, over the main window's colours.
  TNoticeDeps deps;
  deps.Config = &f.h.config;
  deps.Lang = f.langs.get();
  deps.Skins = f.form->SkinManager();
  deps.Colours = f.form->ColorManager();
  TFrmNotice* notice = f.app.CreateForm<TFrmNotice>(deps);
  TNoticeSetup setup;
  setup.Seconds = 300;
  setup.Action = csShutdown;
  setup.ShowCancelDaily = true;
  PostToMain([&] {
    for (int i = 0; i < 100 && !notice->Visible(); ++i) Wait(f, 50);
    const TRect left = notice->btnlater->LeftBtnRect();
    f.ws.ClickAt(
        notice->btnlater->ClientToScreen({(left.Left + left.Right) / 2, notice->btnlater->Height() / 2}));
    Wait(f, 100);
    TQuorMenuForm* level = notice->pmDelay->LevelForm(0);
    if (level && level->Visible()) {
      std::vector<std::string> delayFaults;
      CheckLevel(notice->pmDelay, 0, notice->pmDelay->MenuItems(), work, delayFaults);
      EXPECT_TRUE(delayFaults.empty()) << "the delay menu:" << Join(delayFaults);
      SaveShot(Together({notice, level}), "looks-warning-delay-" + tag);
      notice->pmDelay->CloseMenu(true);
    } else {
      ADD_FAILURE() << "the delay menu did not open";
    }
    notice->SetModalResult(mrOk);
  });
  notice->Ask(setup);
  delete notice;
  f.Pump();
}

class LooksMatrix : public ::testing::TestWithParam<int> {};

TEST_P(LooksMatrix, MenusMessageBoxWarningCalendarAndDayListInEveryLanguageAndSet) {
  for (const Language& lang : kLanguages)
    for (bool dark : {false, true}) ShootAll(GetParam(), lang, dark, true, Tag(lang, GetParam(), dark));
}

// Once on a desktop without a compositor, where no window may draw what only alpha would hide.
TEST(LooksMatrixWithoutCompositor, MenusMessageBoxWarningCalendarAndDayList) {
  ShootAll(96, kLanguages[0], false, false, Tag(kLanguages[0], 96, false) + "-no-compositor");
}

INSTANTIATE_TEST_SUITE_P(Scales, LooksMatrix, ::testing::Values(96, 144, 192),
                         [](const auto& info) { return std::to_string(info.param) + "dpi"; });

}  // namespace
