#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/mainwindow/MainControllerPorts.h"
#include "app/mainwindow/MainMessageBox.h"
#include "app/mainwindow/MainTraySide.h"
#include "app/online/OnlineServices.h"
#include "app/task/Config.h"
#include "app/task/LangFiles.h"

class TApplication;
class TFrmSlumbraMain;
class TFrmBrennSupport;
class TFrmFeedback;
class TNewsFeed;
class TFrmNotice;
class TNoticeWarning;
class TMainController;
class WindowSystem;
class IProcessTable;
struct TDialogContext;

// What the windows ask of the program around them.
struct TProgramWindowPorts {
  // The tray menu's commands and the close query go to the tray side, which
  // is made after the windows.
  std::function<TMainTraySide*()> TraySide;
  std::function<void(bool On)> SetLogonStart;
  IProcessTable* Processes = nullptr;
  // Opens an address in the user's browser.
  TLinkOpener OpenLink;
  // The web services (the feedback form posts to its service); may be null.
  TOnlineServices* Services = nullptr;
  // Each time the main window shows; the program acts on the first.
  std::function<void()> Shown;
};

// The program's windows on a display: the application object, the main
// window on the controller, its skinned message box, and the dialogs the
// controller and the tray side open (password prompt, background notice,
// about). The main window as the tray side moves it.
class TProgramWindows final : public IMainWindow, public IPasswordPrompt, public IBackgroundNotice {
 public:
  TProgramWindows(WindowSystem& Display, TMainController& Controller, TConfig& Config, TLangFiles& Langs,
                  TProgramWindowPorts Ports);
  ~TProgramWindows() override;
  TProgramWindows(const TProgramWindows&) = delete;
  TProgramWindows& operator=(const TProgramWindows&) = delete;

  TFrmSlumbraMain& Form() { return *form_; }
  IMessageBox& MessageBox() { return box_; }
  // The warning window the scheduler opens before a warned action.
  IWarningWindow& Warning();

  // IMainWindow.
  void ShowMainWindow() override;
  void HideMainWindow() override;
  void MinimiseMainWindow() override;
  bool MainWindowShowing() const override;
  std::string MainWindowCaption() const override;
  void PopupTrayMenu(int X, int Y) override;

  // IPasswordPrompt: a fresh prompt owned by the main window each time (by
  // the warning when the warning asks).
  bool ShowModal(const std::string& Hint) override;
  // IBackgroundNotice.
  bool ShowModal() override;

  // The feedback form, made once and kept; shown modally.
  void ShowFeedbackForm();
  // Whether there is a feedback service to send the form to.
  bool FeedbackAvailable() const;
  TFrmFeedback* FeedbackForm() { return feedback_.get(); }
  // The support centre's client, made with the main window.
  TFrmBrennSupport* Support() { return support_.get(); }

  // Fetches the news list for the news button; false while a fetch runs.
  bool FetchNews();
  TNewsFeed& News() { return *news_; }

 private:
  TDialogContext Context();
  bool AskPassword(TComponent* Owner, const std::string& Hint);
  void MakeNewsFeed();
  void StartSupport();
  std::string FeedbackAddress() const;

  TConfig& config_;
  TLangFiles& langs_;
  TProgramWindowPorts ports_;
  std::unique_ptr<TApplication> app_;
  TMainMessageBox box_;
  TFrmSlumbraMain* form_ = nullptr;  // owned by the application
  TFrmNotice* notice_ = nullptr;     // owned by the application, made on first use
  std::unique_ptr<TNoticeWarning> warning_;
  std::unique_ptr<TFrmFeedback> feedback_;
  std::unique_ptr<TNewsFeed> news_;
  std::unique_ptr<TFrmBrennSupport> support_;
};
