#pragma once

#include <functional>
#include <string>

#include "app/mainwindow/MainControllerPorts.h"
#include "app/mainwindow/MainTraySide.h"
#include "app/mainwindow/MainView.h"
#include "app/task/Config.h"
#include "app/task/LogLine.h"
#include "app/task/SchedulerPorts.h"
#include "platform/base/DateTime.h"

// Stand-ins for the main window's pieces while the program runs without
// windows: what a window would show goes to the log (the task controls
// themselves are THeadlessTaskControls).

// The summary is only drawn by the window; nothing to do without one.
class THeadlessSummary final : public ITaskSummary {
 public:
  void RefreshTaskSummary() override {}
};

// Without a window nobody can answer the warning: it is logged and answered
// "I know", so the action still happens at its moment.
class THeadlessWarning final : public IWarningWindow {
 public:
  explicit THeadlessWarning(TLogLine Log) : log_(std::move(Log)) {}
  TWarningAnswer ShowModal(const TWarningSetup& Setup) override;
  void Dismiss() override {}  // answered at once, never open

 private:
  TLogLine log_;
};

// Message boxes go to the log; a question is answered No, the answer that
// changes nothing.
class THeadlessMessageBox final : public IMessageBox {
 public:
  explicit THeadlessMessageBox(TLogLine Log) : log_(std::move(Log)) {}
  int MsgDlg(const std::string& Title, const std::string& Msg, TMsgDlgType DlgType,
             TMsgDlgButtons Buttons) override;

 private:
  TLogLine log_;
};

// Without a window there is nothing to copy the controls' state onto.
class TNullMainView final : public IMainView {
 public:
  void ViewChanged(const TMainViewState&) override {}
};

// Nobody can type the password without a window: the prompt is logged and
// refused, so a protected task is never ended unasked.
class THeadlessPasswordPrompt final : public IPasswordPrompt {
 public:
  explicit THeadlessPasswordPrompt(TLogLine Log) : log_(std::move(Log)) {}
  bool ShowModal(const std::string& Hint) override;

 private:
  TLogLine log_;
};

// The background notice is logged; its box stays unticked, so a window shows
// it again later.
class THeadlessNotice final : public IBackgroundNotice {
 public:
  explicit THeadlessNotice(TLogLine Log) : log_(std::move(Log)) {}
  bool ShowModal() override;

 private:
  TLogLine log_;
};

// The main window's moves, logged; it counts as showing until hidden.
class THeadlessMainWindow final : public IMainWindow {
 public:
  explicit THeadlessMainWindow(TLogLine Log) : log_(std::move(Log)) {}
  void ShowMainWindow() override;
  void HideMainWindow() override;
  void MinimiseMainWindow() override;
  bool MainWindowShowing() const override { return showing_; }
  std::string MainWindowCaption() const override { return "Slumbra"; }
  void PopupTrayMenu(int X, int Y) override;
  // Called each time the window is shown.
  std::function<void()> OnShown;

 private:
  void Log(const std::string& Line) {
    if (log_) log_(Line);
  }
  TLogLine log_;
  bool showing_ = false;
};
