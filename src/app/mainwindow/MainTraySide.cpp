#include "app/mainwindow/MainTraySide.h"

#include <stdexcept>

#include "app/mainwindow/MainController.h"
#include "app/task/ActionWord.h"
#include "platform/base/DateTime.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "platform/runtime/Clock.h"
#include "platform/system/power/PowerControl.h"
#include "platform/ui/Messages.h"

namespace {

constexpr const char* HintDefault = "Your PC will %s after %1d hour(s) and %2d minute(s).";

std::string JoinRuns(const std::vector<TSummaryRun>& Runs) {
  std::string text;
  for (const TSummaryRun& run : Runs) text += run.Text;
  return text;
}

}  // namespace

TMainTraySide::TMainTraySide(TConfig& Config, const TMainTraySidePorts& Ports)
    : config_(Config), ports_(Ports) {
  if (!ports_.Window || !ports_.Controller || !ports_.MessageBox || !ports_.PasswordPrompt ||
      !ports_.Settings || !ports_.Power || !ports_.Lang || !ports_.EndProcess)
    throw std::invalid_argument("TMainTraySide: a port is missing");
  trycn1_ = std::make_unique<TBrennTrayIcon>(nullptr, ports_.Tray);
  trycn1_->OnClick = [this](TObject*) { trycn1Click(); };
  trycn1_->OnMouseMove = [this](TObject*, TShiftState, int, int) { trycn1MouseMove(); };
  trycn1_->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    trycn1MouseUp(Button, X, Y);
  };
  trycn1_->OnHostChange = [this](TObject*) { HostChanged(); };
  if (ports_.Delay) ports_.Delay->OnShuttingDown = [this] { ShuttingDown(); };
  timer1_.SetInterval(1000);
  timer1_.SetKeepsStep(true);  // wakes the program with the task's check, not on its own
  timer1_.SetOnTheSecond(true);
  timer1_.OnTimer = [this] { Timer1Timer(); };
}

TMainTraySide::~TMainTraySide() {
  timer1_.OnTimer = nullptr;
  if (ports_.Delay) {
    ports_.Delay->OnShuttingDown = nullptr;
    ports_.Delay->Release();
  }
}

std::string TMainTraySide::Lang(const std::string& Section, const std::string& Key,
                                const std::string& Default) {
  return ports_.Lang->ReadLangText(Section, Key, Default);
}

void TMainTraySide::Log(const std::string& Line) {
  if (ports_.Log) ports_.Log(Line);
}

// A task counts as running from Start until it ends, also while a repeating
// task waits for the next unlock with its timer stopped: quitting then still
// ends a task the user set up, protected or not.
bool TMainTraySide::TaskRunning() const {
  return config_.started;
}

void TMainTraySide::HideToTray() {
  trycn1_->SetIcon(TBitmap32());
  if (trycn1_->HostPresent() && !trycn1_->Visible()) trycn1_->SetVisible(true);
  if (!trycn1_->Visible()) {
    // Hidden with no icon there would be no way back to the window.
    if (!saidNoTray_) {
      saidNoTray_ = true;
      Log("no notification area: the window is minimised instead, until one appears");
    }
    WaitForTray();
    return;
  }
  waitingForTray_ = false;
  inTray_ = true;
  SyncTip();
  ports_.Window->HideMainWindow();
}

void TMainTraySide::WaitForTray() {
  waitingForTray_ = true;
  inTray_ = false;
  ports_.Window->MinimiseMainWindow();
}

void TMainTraySide::ShowMainForm() {
  waitingForTray_ = false;
  inTray_ = false;
  ports_.Window->ShowMainWindow();
}

void TMainTraySide::FirstShow() {
  if (trycn1_->HostPresent() && !trycn1_->Visible()) trycn1_->SetVisible(true);
  SyncTip();
}

void TMainTraySide::HostChanged() {
  if (!trycn1_->HostPresent()) {
    // The icon went with its host: a window hidden behind it would be out of
    // reach, so it waits minimised as after a start without a tray.
    if (inTray_ && !ports_.Window->MainWindowShowing()) {
      Log("the notification area went away: the window is minimised until one appears");
      WaitForTray();
    }
    return;
  }
  if (waitingForTray_) {
    Dock();
  } else if (ports_.Window->MainWindowShowing() && !trycn1_->Visible()) {
    // The window was shown before any notification area was there.
    trycn1_->SetVisible(true);
  }
  SyncTip();
}

// A notification area appeared while the window waited minimised for one.
void TMainTraySide::Dock() {
  trycn1_->SetVisible(true);
  if (!trycn1_->Visible()) return;  // the host refused the icon: stay minimised
  waitingForTray_ = false;
  inTray_ = true;
  Log("a notification area appeared: the window goes to the tray");
  ports_.Window->HideMainWindow();
}

void TMainTraySide::trycn1Click() {
  ShowMainForm();
}

void TMainTraySide::trycn1MouseMove() {
  trycn1_->SetHint(TaskRunning() ? GetTrayHintText() : ports_.Window->MainWindowCaption());
}

// Hosts that never report the pointer (StatusNotifierItem) show the tip they
// were last given, so it is kept current while the icon is up; only a changed
// text reaches the host.
void TMainTraySide::SyncTip() {
  if (!trycn1_->Visible()) return;
  trycn1MouseMove();
  timer1_.SetEnabled(true);
}

void TMainTraySide::trycn1MouseUp(TMouseButton Button, int X, int Y) {
  if (Button == mbRight) ports_.Window->PopupTrayMenu(X, Y);
}

std::string TMainTraySide::GetTrayHintText() {
  TMainController& controller = *ports_.Controller;
  const TShutDownTask& task = controller.TaskInfo();
  const std::string action = ActionWord(task.Action, *ports_.Lang);
  int64_t seconds = 0;
  switch (task.IsAt) {
    case stNone:
      return JoinRuns(controller.View().Summary);
    case stFromnow:
    case stRepeat:
    case stOnidle:
      seconds = task.AfterTime;
      break;
    default:
      seconds = static_cast<int64_t>((task.at - Now()) * 86400.0);
      break;
  }
  // A moment just passed (the tick acts within two seconds of it) reads as
  // nothing left, not as minus some minutes.
  if (seconds < 0) seconds = 0;
  const int64_t hours = seconds / 3600;
  const int64_t minutes = seconds % 3600 / 60;
  try {
    return Format(Lang("Slumbra", "Hintfromnow", HintDefault), {action, hours, minutes});
  } catch (const Exception&) {
    return Format(HintDefault, {action, hours, minutes});
  }
}

void TMainTraySide::pmReStartClick() {
  if (ports_.MessageBox->MsgDlg(Lang("Translation", "Warning", "Warning"),
                                Lang("Slumbra", "ReStartNow", "Are you sure you want to restart now?"),
                                TMsgDlgType::Warning, TMsgDlgButtons::YesNo) != mrYes)
    return;
  // The system may refuse; the menu says nothing then.
  if (!ports_.Power->Reboot()) Log("restart refused: " + ports_.Power->LastError());
}

void TMainTraySide::pmShutdownClick() {
  if (ports_.MessageBox->MsgDlg(Lang("Translation", "Warning", "Warning"),
                                Lang("Slumbra", "ShutdownNow", "Are you sure you want to shut down now?"),
                                TMsgDlgType::Warning, TMsgDlgButtons::YesNo) != mrYes)
    return;
  if (!ports_.Power->PowerOff()) Log("shut down refused: " + ports_.Power->LastError());
}

void TMainTraySide::ExitApplication() {
  if (TaskRunning()) {
    if (config_.enabPsw && !config_.Psw.empty()) {
      if (!ports_.PasswordPrompt->ShowModal(
              Lang("Message", "ShutAppPsw",
                   "The task is running, please enter the password to exit the program.")))
        return;
    } else if (ports_.MessageBox->MsgDlg(
                   Lang("Translation", "Confirm", "Confirm"),
                   Lang("Slumbra", "TaskRunning", "The task is running, do you want to exit now?"),
                   TMsgDlgType::Confirmation, TMsgDlgButtons::YesNo) != mrYes) {
      return;
    }
  }
  ports_.Settings->SaveSettings();
  trycn1_->SetVisible(false);
  EndProcess(0);
}

void TMainTraySide::EndProcess(int Code) {
  if (ports_.Delay) ports_.Delay->Release();
  ports_.EndProcess(Code);
}

bool TMainTraySide::FormCloseQuery() {
  if (!TaskRunning()) return true;
  HideToTray();
  return false;
}

void TMainTraySide::Timer1Timer() {
  if (needHide_) {
    needHide_ = false;
    HideToTray();
  }
  SyncShutdownDelay();
  if (trycn1_->Visible()) trycn1MouseMove();
  // With nothing left to watch the clock stops, so a waiting program is not
  // woken for nothing.
  if (!needHide_ && !ports_.Delay && !trycn1_->Visible()) timer1_.SetEnabled(false);
}

void TMainTraySide::SetNeedHide(bool Value) {
  needHide_ = Value;
  if (Value) timer1_.SetEnabled(true);
}

// The delay is held exactly while a task is armed, so a shut-down that someone
// else asked for saves the armed task first and then goes ahead.
void TMainTraySide::SyncShutdownDelay() {
  ShutdownDelay* delay = ports_.Delay;
  if (!delay) return;
  if (TaskRunning() && !delay->Held())
    delay->Take();
  else if (!TaskRunning() && delay->Held())
    delay->Release();
}

void TMainTraySide::ShuttingDown() {
  Log("the system is shutting down: saving the settings");
  ports_.Settings->SaveSettings();
  ports_.Delay->Release();
}

bool TMainTraySide::HandleMessage(uint32_t Msg) {
  switch (Msg) {
    case WM_ACTIVATE_INSTANCE:
    case WM_BRING_TO_FRONT:
      ShowMainForm();
      return true;
    case WM_TERMINATE_APP:
      // Only the user's own processes reach this (the instance channel refuses
      // others); what the user set up is kept, as at every other end.
      Log("asked to end by another program of this user");
      ports_.Settings->SaveSettings();
      trycn1_->SetVisible(false);
      EndProcess(0);
      return true;
    case WM_NEWS_FETCHED:
    case WM_SUPPORT_UNREAD:
      if (OnCaptionRepaint) OnCaptionRepaint();
      return true;
    default:
      return false;
  }
}
