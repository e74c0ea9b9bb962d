#include "app/program/ProgramWindows.h"

#include "app/dialogs/FrmInputPsw.h"
#include "app/dialogs/FrmShowFuture.h"
#include "app/dialogs/FrmSlumbraAbout.h"
#include "app/dialogs/NoticeForm.h"
#include "app/dialogs/NoticeFormWarning.h"
#include "app/mainwindow/MainController.h"
#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/MainTraySide.h"
#include "app/online/FeedbackForm.h"
#include "app/online/NewsFeed.h"
#include "app/online/Newsletter.h"
#include "app/online/SupportClient.h"
#include "app/program/ProgramIcon.h"
#include "app/task/ConfigFile.h"
#include "app/task/InstanceNames.h"
#include "platform/ui/Application.h"
#include "platform/web/HelperWebView.h"
#include "platform/window/Window.h"
#include "public/OpenLink.h"
#include "quorui/menus/QuorPopupMenu.h"

TProgramWindows::TProgramWindows(WindowSystem& Display, TMainController& Controller, TConfig& Config,
                                 TLangFiles& Langs, TProgramWindowPorts Ports)
    : config_(Config), langs_(Langs), ports_(std::move(Ports)) {
  app_ = std::make_unique<TApplication>(Display);
  // Task bars and window switchers show the program's picture for each window.
  Display.SetProgramIcon(ProgramIconSizes());
  app_->Title = "Slumbra";
  TMainFormPorts ports;
  ports.OpenLink = [this](const std::string& Url) {
    if (ports_.OpenLink)
      ports_.OpenLink(Url);
    else
      OpenLink(0, Url);
  };
  ports.ShowFeedback = [this] { ShowFeedbackForm(); };
  ports.ShowNews = [this] { news_->Open(); };
  ports.ShowSupport = [this] {
    if (support_) support_->ShowForm();
  };
  ports.ShowAbout = [this] { ShowAboutWindow(form_, Context()); };
  ports.SetLogonStart = ports_.SetLogonStart;
  ports.TrayShow = [this] { ports_.TraySide()->pmShowClick(); };
  ports.TrayRestart = [this] { ports_.TraySide()->pmReStartClick(); };
  ports.TrayShutdown = [this] { ports_.TraySide()->pmShutdownClick(); };
  ports.TrayExit = [this] { ports_.TraySide()->ExitApplication(); };
  ports.MessageBox = &box_;
  ports.Processes = ports_.Processes;
  form_ = app_->CreateForm<TFrmSlumbraMain>(Controller, Config, Langs, ports);
  MakeNewsFeed();
  // Closing the window while a task runs only hides it.
  form_->OnCloseQuery = [this](TObject*, bool& CanClose) { CanClose = ports_.TraySide()->FormCloseQuery(); };
  // After the first run the user is asked how they liked it, once, as the
  // window closes; not without a service to send the answers to.
  form_->OnClose = [this](TObject*, TCloseAction&) {
    if (config_.FirstRun && FeedbackAvailable()) ShowFeedbackForm();
  };
  form_->OnShow = [this](TObject*) {
    if (ports_.Shown) ports_.Shown();
  };
  StartSupport();
}

TProgramWindows::~TProgramWindows() {
  news_.reset();      // a fetch still running is cancelled
  support_.reset();   // its window and poll before the application
  feedback_.reset();  // its form before the application that holds it
  app_.reset();       // the forms go with it
}

TDialogContext TProgramWindows::Context() {
  TDialogContext context;
  context.Config = &config_;
  context.Lang = &langs_;
  context.Skins = form_->SkinManager();
  context.Colours = form_->ColorManager();
  context.MessageBox = &box_;
  return context;
}

void TProgramWindows::ShowMainWindow() {
  if (form_->WindowState() == wsMinimized) form_->SetWindowState(wsNormal);
  form_->Show();
  // The user asked for the window from outside it: it comes to the front
  // even when another program has the focus.
  if (Window* window = form_->PlatformWindow()) window->BringToFront();
}

void TProgramWindows::HideMainWindow() {
  form_->Hide();
}

void TProgramWindows::MinimiseMainWindow() {
  if (!form_->Visible()) form_->Show();
  form_->SetWindowState(wsMinimized);
}

bool TProgramWindows::MainWindowShowing() const {
  return form_->Visible() && form_->WindowState() != wsMinimized;
}

std::string TProgramWindows::MainWindowCaption() const {
  return form_->Caption();
}

void TProgramWindows::PopupTrayMenu(int X, int Y) {
  if (form_->pmtray) form_->pmtray->Popup(X, Y, false);
}

IWarningWindow& TProgramWindows::Warning() {
  if (!warning_) {
    TNoticeDeps deps;
    deps.Config = &config_;
    deps.Lang = &langs_;
    // Asked from the warning, the prompt is the warning's own: a window kept
    // above the others would otherwise hide it.
    deps.PasswordPrompt = [this](const std::string& Hint) { return AskPassword(notice_, Hint); };
    deps.Skins = form_->SkinManager();
    deps.Colours = form_->ColorManager();
    notice_ = app_->CreateForm<TFrmNotice>(deps);
    warning_ = std::make_unique<TNoticeWarning>(*notice_);
  }
  return *warning_;
}

bool TProgramWindows::ShowModal(const std::string& Hint) {
  return AskPassword(form_, Hint);
}

bool TProgramWindows::AskPassword(TComponent* Owner, const std::string& Hint) {
  TfrmInputPsw prompt(Owner, Context());
  return prompt.ShowModal(Hint);
}

bool TProgramWindows::ShowModal() {
  TMainTraySide* tray = ports_.TraySide ? ports_.TraySide() : nullptr;
  BackgroundNotice notice(Context(), tray && tray->TrayIcon().HostPresent());
  return notice.ShowModal();
}

std::string TProgramWindows::FeedbackAddress() const {
  return FeedbackUrl(ports_.Services ? ports_.Services->Bases().Feedback : std::string());
}

bool TProgramWindows::FeedbackAvailable() const {
  return !FeedbackAddress().empty();
}

void TProgramWindows::ShowFeedbackForm() {
  if (!feedback_) {
    const std::string url = FeedbackAddress();
    TFeedbackFont font;
    font.Name = langs_.GetLangFontName();
    font.Charset = langs_.GetLangCharset();
    font.Size = langs_.GetLangFontSize();
    feedback_ = std::make_unique<TFrmFeedback>(*app_, box_, langs_, url, font);
    if (const std::string logo = form_->LogoSvg(); !logo.empty()) feedback_->SetLogoSvg(logo);
  }
  feedback_->pname = "Slumbra";
  feedback_->uid = config_.SetupGUID;
  feedback_->ver = FullVersionText(config_.AppInfo);
  feedback_->ShowModal();
}

void TProgramWindows::MakeNewsFeed() {
  TNewsFeed::Ports news;
  news.ShowUnread = [this](bool Unread) { form_->SetNewsUnread(Unread); };
  news.Factor = [this] { return form_->Factor(); };
  news.ShowItem = [this](const TNewsInfo& Item, const std::string& PageUrl) {
    TNewsWindowPorts window;
    window.Owner = form_;
    window.MakeWebView = [helper = config_.path + WebHelperFileName] {
      return std::make_unique<HelperWebView>(helper);
    };
    window.OpenLink = [this](const std::string& Url) {
      return ports_.OpenLink ? ports_.OpenLink(Url) : OpenLink(0, Url);
    };
    window.MessageBox = &box_;
    window.Lang = &langs_;
    Tfrmupdate::ShowNewsletter(window, Item.title, PageUrl, Item.id, Item.width, Item.height, Item.color);
  };
  const std::string base = ports_.Services ? ports_.Services->Bases().News : std::string();
  news_ = std::make_unique<TNewsFeed>(NewsCheckUrl(base), config_, langs_, std::move(news));
}

bool TProgramWindows::FetchNews() {
  return news_->Fetch();
}

void TProgramWindows::StartSupport() {
  TSupportWindowPorts ports;
  ports.OpenLink = ports_.OpenLink;
  ports.MessageBox = &box_;
  // One poll for unread replies; their count is the support button's dot.
  // The pages are told the version that runs: the one last reported in the
  // settings is empty or old until an install record has gone out.
  support_ = TFrmBrennSupport::InitBrennSupport(
      ports_.Services ? ports_.Services->Bases().Support : std::string(), config_.SetupGUID, SupportProductId,
      SetupVersionText(config_.AppInfo), false, [this](int Count) { form_->SetSupportUnread(Count); },
      std::move(ports));
}
