#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/MainControllerHarness.h"
#include "app/dialogs/NoticeForm.h"
#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/MainMessageBox.h"
#include "platform/runtime/EventLoop.h"
#include "platform/ui/Application.h"
#include "platform/window/headless/HeadlessWindowSystem.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorCheckBox.h"
#include "quorui/controls/QuorLabel.h"
#include "quorui/controls/QuorPanel.h"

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

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "\n  " + l;
  return out;
}

TFont LanguageFont(TLangFiles& Langs) {
  TFont f;
  f.Name = Langs.GetLangFontName();
  f.Charset = uint8_t(Langs.GetLangCharset());
  f.SetSize(Langs.GetLangFontSize());
  return f;
}

class LayoutFit : public ::testing::TestWithParam<int> {
 protected:
  ~LayoutFit() override { EventLoop::Main().ClearQuit(); }
  void Pump() {
    EventLoop::Main().ClearQuit();
    for (int i = 0; i < 50 && EventLoop::Main().HasPosted(); ++i) EventLoop::Main().ProcessEvents(0);
  }
};

// The main window on each page a task can show: the first page with the
// weekly day list, then the applications page with the password edit.
TEST_P(LayoutFit, MainWindowInEveryLanguage) {
  const int dpi = GetParam();
  for (const std::string& lang : LanguageNames()) {
    SCOPED_TRACE(lang + " at " + std::to_string(dpi) + " DPI");
    HeadlessWindowSystem ws;
    ws.SetDpi(dpi);
    ws.SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
    TLangFiles langs(ProgramFolder());
    langs.ListLanguages();
    ControllerHarness h("en_US.utf8", &langs);
    ASSERT_TRUE(langs.LoadLanguage(lang, h.config));
    TMainMessageBox box;
    TMainFormPorts ports;
    ports.MessageBox = &box;
    {
      TApplication app(ws);
      TFrmSlumbraMain* form = app.CreateForm<TFrmSlumbraMain>(*h.controller, h.config, langs, ports);
      form->Show();
      Pump();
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
    }
    Pump();
  }
}

// The warning window for a protected daily task (both boxes and the password edit).
TEST_P(LayoutFit, WarningInEveryLanguage) {
  const int dpi = GetParam();
  for (const std::string& lang : LanguageNames()) {
    SCOPED_TRACE(lang + " at " + std::to_string(dpi) + " DPI");
    HeadlessWindowSystem ws;
    ws.SetDpi(dpi);
    ws.SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
    TLangFiles langs(ProgramFolder());
    langs.ListLanguages();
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
    Pump();
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, LayoutFit, ::testing::Values(96, 144, 192),
                         [](const auto& info) { return std::to_string(info.param) + "dpi"; });

}  // namespace
