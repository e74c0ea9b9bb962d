#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/MainControllerHarness.h"
#include "app/MenuLayoutCheck.h"
#include "app/QuestionShot.h"
#include "app/dialogs/NoticeForm.h"
#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/MainMessageBox.h"
#include "platform/runtime/EventLoop.h"
#include "platform/ui/Application.h"
#include "platform/window/headless/HeadlessWindowSystem.h"
#include "quorui/combos/QuorCboxItem.h"
#include "quorui/combos/QuorComboBox.h"
#include "quorui/combos/QuorComboList.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorCheckBox.h"
#include "quorui/controls/QuorLabel.h"
#include "quorui/controls/QuorMenuButton.h"
#include "quorui/controls/QuorPanel.h"
#include "quorui/dates/QuorCalendar.h"
#include "quorui/dates/QuorDateTimePicker.h"
#include "quorui/draw/QuorUIText.h"

// Every window of the program in every language file it ships, at 100, 150
// and 200 %: no caption is cut by its control (measured with the control's
// own font and margins), and no two visible controls of one parent overlap.
namespace {

std::string ProgramFolder() {
  return std::string(SLUMBRA_FIXTURES) + "/../../resources/";
}

std::vector<std::string> LanguageNames() {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(ProgramFolder() + "Languages"))
    if (e.path().extension() == ".ini") out.push_back(e.path().stem().string());
  return out;
}

// The size a control's caption needs, as the control itself measures it
// (its auto-fit), the control left as it was; {0, 0} when it cannot tell
// (no caption, words broken over lines).
template <class C>
TSize Needed(C* c) {
  TSize need{0, 0};
  if (c->Caption().empty()) return need;
  auto kept = c->OnAutoFit;
  const bool was = c->AutoFit();
  c->OnAutoFit = [&need, c](TObject*, int& W, int& H) {
    need = {W, H};
    W = c->Width();
    H = c->Height();
  };
  c->SetAutoFit(true);
  c->DoAutoFit();
  c->SetAutoFit(was);
  c->OnAutoFit = kept;
  return need;
}

TSize NeededOf(TControl* c) {
  if (auto* x = dynamic_cast<TQuorCheckBox*>(c)) return Needed(x);
  if (auto* l = dynamic_cast<TQuorLabel*>(c)) return Needed(l);
  // A button that picks its font while it draws (the round info buttons'
  // small bold "?") cannot be measured from outside.
  if (auto* b = dynamic_cast<TQuorButton*>(c); b && !b->OnFontSelect) return Needed(b);
  return {0, 0};
}

// Two panels whose boxes the window's layout lets meet (the actions and the
// triggers panel share ten pixels): only what they hold must not meet, and
// that is checked inside each.
bool Containers(const TControl* a, const TControl* b) {
  return dynamic_cast<const TQuorPanel*>(a) && dynamic_cast<const TQuorPanel*>(b);
}

std::string Describe(const TControl* c) {
  std::ostringstream s;
  const TRect r = c->BoundsRect();
  s << (c->Name().empty() ? "(unnamed)" : c->Name()) << " [" << r.Left << "," << r.Top << " " << r.Width()
    << "x" << r.Height() << "]";
  return s.str();
}

// The faults of the visible controls under Parent, one line each.
void CheckChildren(const TWinControl* Parent, std::vector<std::string>& Faults) {
  std::vector<TControl*> shown;
  for (int i = 0; i < Parent->ControlCount(); ++i)
    if (TControl* c = Parent->Controls(i); c->Visible() && c->Width() > 0 && c->Height() > 0)
      shown.push_back(c);
  for (size_t i = 0; i < shown.size(); ++i) {
    TControl* c = shown[i];
    const TSize need = NeededOf(c);
    if (need.cx > c->Width() || need.cy > c->Height())
      Faults.push_back("\"" + c->Caption() + "\" needs " + std::to_string(need.cx) + "x" +
                       std::to_string(need.cy) + " in " + Describe(c));
    if (auto* m = dynamic_cast<TQuorMenuButton*>(c); m && m->CaptionCut())
      Faults.push_back("\"" + c->Caption() + "\" is cut in " + Describe(c));
    const TRect inside = Parent->ClientRect();
    const TRect r = c->BoundsRect();
    if (r.Left < inside.Left || r.Top < inside.Top || r.Right > inside.Right || r.Bottom > inside.Bottom)
      Faults.push_back(Describe(c) + " reaches out of " + Describe(Parent));
    for (size_t j = i + 1; j < shown.size(); ++j) {
      TRect both;
      if (!Containers(c, shown[j]) && IntersectRect(both, r, shown[j]->BoundsRect()))
        Faults.push_back(Describe(c) + " overlaps " + Describe(shown[j]));
    }
    if (auto* w = dynamic_cast<TWinControl*>(c)) CheckChildren(w, Faults);
  }
}

TFont LanguageFont(TLangFiles& Langs) {
  TFont f;
  f.Name = Langs.GetLangFontName();
  f.Charset = uint8_t(Langs.GetLangCharset());
  f.SetSize(Langs.GetLangFontSize());
  return f;
}

// One 1920 x 1080 monitor at the given DPI, its work area ending at 1040.
void Desktop(HeadlessWindowSystem& Ws, int Dpi) {
  Ws.SetDpi(Dpi);
  Ws.SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
}

class LayoutFit : public ::testing::TestWithParam<int> {
 protected:
  ~LayoutFit() override { EventLoop::Main().ClearQuit(); }
  void Pump() {
    EventLoop::Main().ClearQuit();
    for (int i = 0; i < 50 && EventLoop::Main().HasPosted(); ++i) EventLoop::Main().ProcessEvents(0);
  }
  // The main window shown in each language file, on a desktop of its own, handed to Check.
  using MainCheck = std::function<void(TFrmSlumbraMain* Form, HeadlessWindowSystem& Ws, ControllerHarness& H,
                                       TLangFiles& Langs)>;
  // Each language file loaded on a desktop of its own, handed to Check.
  using LanguageCheck =
      std::function<void(HeadlessWindowSystem& Ws, TLangFiles& Langs, const std::string& Lang)>;
  void ForEachLanguageFile(const LanguageCheck& Check) {
    const int dpi = GetParam();
    for (const std::string& lang : LanguageNames()) {
      SCOPED_TRACE(lang + " at " + std::to_string(dpi) + " DPI");
      HeadlessWindowSystem ws;
      Desktop(ws, dpi);
      TLangFiles langs(ProgramFolder());
      langs.ListLanguages();
      Check(ws, langs, lang);
      Pump();
    }
  }
  void ForEachLanguage(const MainCheck& Check) {
    ForEachLanguageFile([&](HeadlessWindowSystem& ws, TLangFiles& langs, const std::string& lang) {
      ControllerHarness h("en_US.utf8", &langs);
      ASSERT_TRUE(langs.LoadLanguage(lang, h.config));
      TMainMessageBox box;
      TMainFormPorts ports;
      ports.MessageBox = &box;
      TApplication app(ws);
      TFrmSlumbraMain* form = app.CreateForm<TFrmSlumbraMain>(*h.controller, h.config, langs, ports);
      form->Show();
      Pump();
      Check(form, ws, h, langs);
    });
  }
};

// The main window on each page a task can show: the first page with the
// weekly day list, then the applications page with the password edit.
TEST_P(LayoutFit, MainWindowInEveryLanguage) {
  ForEachLanguage([this](TFrmSlumbraMain* form, HeadlessWindowSystem&, ControllerHarness& h, TLangFiles&) {
    h.Choose(csShutdown, stWeekly);
    Pump();
    std::vector<std::string> faults;
    CheckChildren(form, faults);
    EXPECT_TRUE(faults.empty()) << "the first page:" << Join(faults);

    h.controller->RbShutdownClick(csKill);
    h.controller->PasswordBoxChanged(true);
    Pump();
    faults.clear();
    CheckChildren(form, faults);
    EXPECT_TRUE(faults.empty()) << "the applications page:" << Join(faults);
  });
}

// The warning window for a protected daily task (both boxes and the password edit).
TEST_P(LayoutFit, WarningInEveryLanguage) {
  ForEachLanguageFile([this](HeadlessWindowSystem& ws, TLangFiles& langs, const std::string& lang) {
    TConfig config;
    ASSERT_TRUE(langs.LoadLanguage(lang, config));
    config.enabPsw = true;
    config.Psw = "pw";
    {
      TApplication app(ws);
      TNoticeDeps deps;
      deps.Config = &config;
      deps.Lang = &langs;
      deps.LangFont = [&langs] { return LanguageFont(langs); };
      TFrmNotice* notice = app.CreateForm<TFrmNotice>(deps);
      TNoticeSetup setup;
      setup.Seconds = 300;
      setup.Action = csShutdown;
      setup.ShowCancelDaily = true;
      setup.ShowPasswordControls = true;
      std::vector<std::string> faults;
      PostToMain([&] {
        for (int i = 0; i < 100 && !notice->Visible(); ++i) EventLoop::Main().ProcessEvents(5);
        notice->ckbAll->SetChecked(true);
        Pump();
        CheckChildren(notice, faults);
        notice->SetModalResult(mrOk);
      });
      notice->Ask(setup);
      EXPECT_TRUE(faults.empty()) << Join(faults);
      delete notice;
    }
  });
}

// The faults of a menu opened at Where: its first level and each level
// below it, opened as the pointer resting on its item opens it.
void CheckMenu(TQuorPopupMenu* Menu, TPoint Where, HeadlessWindowSystem& Ws, ControllerHarness& H,
               std::vector<std::string>& Faults) {
  const TRect work{0, 0, 1920, 1040};
  Menu->Popup(Where.X, Where.Y, false);
  H.clock.Advance(0);
  if (!Menu->LevelForm(0)) {
    Faults.push_back("the menu did not open");
    return;
  }
  CheckLevel(Menu, 0, Menu->MenuItems(), work, Faults);
  for (int i = 0; i < Menu->MenuItems()->Count(); ++i) {
    TQuorMenuItem* it = Menu->MenuItems()->GetItem(i);
    if (!it->Visible || !it->Enabled || it->MenuChilds()->Count() == 0) continue;
    TQuorMenuForm* l0 = Menu->LevelForm(0);
    Ws.MoveMouse({l0->Left() + (it->ItemRect.Left + it->ItemRect.Right) / 2,
                  l0->Top() + (it->ItemRect.Top + it->ItemRect.Bottom) / 2});
    for (int t = 0; t < 20 && !(Menu->LevelForm(1) && Menu->LevelForm(1)->Visible()); ++t)
      H.clock.Advance(50);
    if (!(Menu->LevelForm(1) && Menu->LevelForm(1)->Visible()))
      Faults.push_back("\"" + it->Caption() + "\" did not open");
    else
      CheckLevel(Menu, 1, it->MenuChilds(), work, Faults);
  }
  Menu->CloseMenu(false);
  H.clock.Advance(0);
}

// The faults of a calendar's day view: a week-day name that does not keep
// a gap to its neighbours, a header that runs into the step buttons.
void CheckCalendar(TQuorCalendar& Cal, std::vector<std::string>& Faults) {
  const CalendarLayout& l = Cal.Layout();
  const TFont& font = Cal.Font();
  const int gap = std::max(4, l.CellW / 8);
  for (int i = 0; i < 7; ++i) {
    const std::string name = Cal.WeekDayName(i);
    const int w = TextWidth32(&font, name);
    if (w > l.CellW - gap)
      Faults.push_back("\"" + name + "\" needs " + std::to_string(w) + " of a column " +
                       std::to_string(l.CellW));
  }
  if (l.BtnLeft.Right > 0 && (l.Header.Left < l.BtnLeft.Right || l.Header.Right > l.BtnRight.Left))
    Faults.push_back("the header " + Str(l.Header) + " meets the step buttons");
}

// The faults of a dropped check list's rows: a caption cut at the row's end,
// a check box running into its caption, a row outside the list or over the
// row before it.
void CheckListRows(TQuorComboBox& Box, std::vector<std::string>& Faults) {
  const int width = Box.ListForm()->Width();
  int rows = 0;
  const TQuorCboxItem* before = nullptr;
  for (int i = 0; i < Box.Count(); ++i) {
    const TQuorCboxItem* it = Box.Items().GetItem(i);
    if (it->ItemRect.Left < 0) continue;  // scrolled out of the list
    ++rows;
    const std::string name = "\"" + it->Caption() + "\"";
    if (!it->TrackHint.empty()) Faults.push_back(name + " is cut");
    if (it->CheckRect.Left >= 0 && it->CheckRect.Right > it->CaptionRect.Left)
      Faults.push_back(name + "'s check box " + Str(it->CheckRect) + " meets its caption " +
                       Str(it->CaptionRect));
    if (it->ItemRect.Left < 0 || it->ItemRect.Right > width)
      Faults.push_back(name + "'s row " + Str(it->ItemRect) + " leaves the list, " + std::to_string(width) +
                       " wide");
    if (before && it->ItemRect.Top < before->ItemRect.Bottom)
      Faults.push_back(name + "'s row " + Str(it->ItemRect) + " lies over the row before it");
    before = it;
  }
  if (rows == 0) Faults.push_back("no row was drawn");
}

// The caption menu with each of its levels, the tray menu, the main
// window's message box, the date picker's calendar and the weekday list.
TEST_P(LayoutFit, MenusMessageBoxCalendarAndDayListInEveryLanguage) {
  ForEachLanguage(
      [this](TFrmSlumbraMain* form, HeadlessWindowSystem& ws, ControllerHarness& h, TLangFiles& langs) {
        std::vector<std::string> faults;
        CheckMenu(form->pmsys, {form->Left() + 40, form->Top() + 40}, ws, h, faults);
        EXPECT_TRUE(faults.empty()) << "the caption menu:" << Join(faults);
        faults.clear();
        CheckMenu(form->pmtray, {1500, 600}, ws, h, faults);
        EXPECT_TRUE(faults.empty()) << "the tray menu:" << Join(faults);
        Pump();

        for (const char* key : {"CancelTask", "CancelTaskPsw"}) {
          faults = QuestionFaults(*form->MsgBox(), langs.ReadLangText("Slumbra", key, key));
          EXPECT_TRUE(faults.empty()) << "the message box (" << key << "):" << Join(faults);
        }

        h.controller->ckspecialClick(stSpacial);
        Pump();
        form->pkspecialdata->DropDown();
        Pump();
        ASSERT_NE(form->pkspecialdata->Calendar(), nullptr);
        faults.clear();
        CheckCalendar(*form->pkspecialdata->Calendar(), faults);
        EXPECT_TRUE(faults.empty()) << "the calendar:" << Join(faults);
        form->pkspecialdata->CloseDropDown();
        Pump();

        h.controller->ckspecialClick(stWeekly);
        Pump();
        form->cbbweekly->DropDown();
        Pump();
        ASSERT_TRUE(form->cbbweekly->ListForm() && form->cbbweekly->ListForm()->Visible());
        faults.clear();
        CheckListRows(*form->cbbweekly, faults);
        EXPECT_TRUE(faults.empty()) << "the weekday list:" << Join(faults);
        form->cbbweekly->CloseUp();
      });
}

INSTANTIATE_TEST_SUITE_P(Scales, LayoutFit, ::testing::Values(96, 144, 192),
                         [](const auto& info) { return std::to_string(info.param) + "dpi"; });

}  // namespace
