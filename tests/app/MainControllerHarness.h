/*
 * Drives a real TMainController from tests, with fakes standing behind its ports. ControllerFakes
 * owns those fakes and hands their addresses out through Ports, and ControllerHarness derives from
 * it, so the fakes exist before the controller is built and are destroyed after it. A test picks
 * an action and a trigger with Choose, may type a length with Length, moves time with Settle or
 * Seconds, then reads what the fakes counted or recorded.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/SchedulerFakes.h"
#include "app/TaskMoments.h"
#include "app/mainwindow/MainController.h"
#include "platform/runtime/TestClock.h"

// The main window's controller with fakes for its window, dialogs and the
// system, on a test clock.

struct FakeView : IMainView {
  // Counts notifications only; the state passed in is dropped, so tests read it through
  // view_state().
  int changes = 0;
  void ViewChanged(const TMainViewState&) override { ++changes; }
};

struct FakeMessageBox : IMessageBox {
  struct TShown {
    std::string title, msg;
    TMsgDlgType type;
    TMsgDlgButtons buttons;
  };
  std::vector<TShown> shown;
  int answer = mrYes;  // for questions
  int MsgDlg(const std::string& Title, const std::string& Msg, TMsgDlgType DlgType,
             TMsgDlgButtons Buttons) override {
    shown.push_back({Title, Msg, DlgType, Buttons});
    // Only a box with exactly the Ok button returns mrOk; every other button set returns answer,
    // so a test sets answer beforehand to decline a question.
    return Buttons == TMsgDlgButtons::Ok ? mrOk : answer;
  }
};

struct FakePasswordPrompt : IPasswordPrompt {
  std::vector<std::string> hints;
  bool answer = true;
  bool ShowModal(const std::string& Hint) override {
    hints.push_back(Hint);
    return answer;
  }
};

struct FakeNotice : IBackgroundNotice {
  int shown = 0;
  bool doNotPrompt = true;
  bool ShowModal() override {
    ++shown;
    return doNotPrompt;
  }
};

struct FakeTray : ITray {
  int hides = 0;
  void HideToTray() override { ++hides; }
};

struct FakeSettings : ISettingsStore {
  int saves = 0;
  void SaveSettings() override { ++saves; }
};

struct FakeKeepAwake : KeepAwakeInhibitor {
  bool on = false;
  int requests = 0, releases = 0;
  bool SetKeepAwake(bool On) override {
    // The conditional picks which counter to raise. Repeated calls count too: two calls with true
    // give requests == 2 while on simply stays true.
    ++(On ? requests : releases);
    on = On;
    return true;
  }
  bool KeepAwake() const override { return on; }
};

// A language file holding only the texts given.
struct MapTexts : ILangTexts {
  std::map<std::string, std::string> texts;  // "Section/Key" -> text
  std::string ReadLangText(const std::string& Section, const std::string& Key,
                           const std::string& Default) override {
    const auto it = texts.find(Section + "/" + Key);
    // A text that is present but empty is returned as empty; Default serves only for a missing
    // key.
    return it == texts.end() ? Default : it->second;
  }
};

// The locale the test names; the C locale's when it is not installed.
inline DateTimeLocale TestLocale(const std::string& Name) {
  DateTimeLocale locale;
  if (!LoadDateTimeLocale(Name, locale)) LoadDateTimeLocale("C", locale);
  return locale;
}

inline const TDateTime kThursday7am = At(2026, 4, 30, 7, 0);  // 30 April 2026 is a Thursday

// The controller's fakes, and the ports that lead to them.
struct ControllerFakes {
  // Lang: where the controller reads its texts; none: the map below.
  TMainControllerPorts Ports(const std::string& Locale, ILangTexts* Lang) {
    // The ports hold plain pointers to this object's members, so it must stay in place and outlive
    // whatever uses them.
    TMainControllerPorts ports;
    ports.View = &view;
    ports.MessageBox = &box;
    ports.PasswordPrompt = &prompt;
    ports.BackgroundNotice = &notice;
    ports.Tray = &tray;
    ports.Settings = &settings;
    ports.KeepAwake = &keepAwake;
    ports.Scheduler.Warning = &warning;
    ports.Scheduler.Processes = &processes;
    ports.Scheduler.Idle = &idle;
    ports.Scheduler.Power = &power;
    ports.Scheduler.LogonStart = &logon;
    ports.Scheduler.Lang = Lang ? Lang : &lang;
    ports.Locale = TestLocale(Locale);
    return ports;
  }

  TConfig config;
  FakeView view;
  FakeMessageBox box;
  FakePasswordPrompt prompt;
  FakeNotice notice;
  FakeTray tray;
  FakeSettings settings;
  FakeKeepAwake keepAwake;
  FakeWarning warning;
  FakeProcesses processes;
  FakeIdle idle;
  FakePower power;
  FakeLogonStart logon;
  MapTexts lang;
};

struct ControllerHarness : ControllerFakes {
  explicit ControllerHarness(const std::string& Locale = "fr_FR.utf8", ILangTexts* Lang = nullptr)
      : clock(kThursday7am) {
    // Must precede the controller's construction, which receives config; 8:00 lies one hour after
    // the clock's 7:00 start.
    config.DialyTime = 8 * OneHour;
    controller = std::make_unique<TMainController>(config, Ports(Locale, Lang));
    controller->InitPickers();
  }
  // Chooses an action and a trigger as the user does.
  void Choose(TShutAction action, TShutTime trigger) {
    controller->RbShutdownClick(action);
    controller->ckspecialClick(trigger);
  }
  void Length(const char* hours, const char* minutes) {
    // Read once, before either box changes, so both values reach the same pair. Call Choose first:
    // with stOnidle, Length("0", "10") fills IdleHour and IdleMinute, with another trigger
    // FromHour and FromMinute.
    const bool idle = controller->View().Trigger == stOnidle;
    controller->LengthBoxChanged(idle ? TLengthBox::IdleHour : TLengthBox::FromHour, hours);
    controller->LengthBoxChanged(idle ? TLengthBox::IdleMinute : TLengthBox::FromMinute, minutes);
  }
  // Runs what the controls posted (the rebuilds).
  void Settle() { clock.Advance(0); }
  // Widened before multiplying, since 30 days are 2,592,000,000 ms, beyond a 32-bit int. n must
  // not be negative, or it wraps to a huge advance.
  void Seconds(int n) { clock.Advance(static_cast<uint64_t>(n) * 1000); }
  const TMainViewState& view_state() const { return controller->View(); }
  bool armed() { return controller->Scheduler().State() == TSchedulerState::Armed; }

  // Declared before controller, so it is built first and destroyed last.
  TestClock clock;
  std::unique_ptr<TMainController> controller;
};
