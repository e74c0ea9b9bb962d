#include "app/online/SupportForm.h"

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "app/online/CatchForm.h"
#include "app/online/SupportClient.h"
#include "app/online/SupportFileDialog.h"
#include "app/online/SupportFrame.h"
#include "app/task/InstanceNames.h"
#include "app/task/SchedulerPorts.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/web/HelperWebView.h"
#include "public/FileHelpers.h"
#include "public/OSVersion.h"
#include "public/OpenLink.h"
#include "public/SupportPages.h"
#include "public/UploadThread.h"
#include "quorui/controls/QuorPanel.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"
#include "quorui/forms/QuorStdForm.h"

namespace {

// The client size at 96 DPI.
constexpr int ClientWidth96 = 679;
constexpr int ClientHeight96 = 450;

std::string DefaultHelperPath() {
  const std::string exe = GetExeFileName();
  if (exe.empty()) return {};
  return (std::filesystem::path(exe).parent_path() / WebHelperFileName).string();
}

std::string TempFolder() {
  const char* tmp = getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

}  // namespace

TBrennSupportForm::TBrennSupportForm(TComponent* AOwner, TFrmBrennSupport& info) : TForm(AOwner), info(info) {
  // Centred on the main window, or on the screen when the program started hidden.
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  SetPosition(main && main->Visible() ? poMainFormCenter : poScreenCenter);
  quorfrm = AddSupportFrame(*this, "Support Center");
  quorskin1 = quorfrm->GetSkinManager();

  pnlwork = new TQuorPanel(this);
  pnlwork->SetParent(this);
  pnlwork->SetAlign(alClient);
  pnlwork->SetBorders(
      {TQuorUIBorder::FbLeft, TQuorUIBorder::FbTop, TQuorUIBorder::FbRight, TQuorUIBorder::FbBottom});
  quorfrm->Loaded();
  // The pages' area at the screen's scale, with the caption and border around
  // it, but never larger than the work area. The window is made at the
  // screen's scale already, so showing it does not scale it again.
  const int dpi = Screen ? Screen->PixelsPerInch() : 96;
  const double factor = std::max(1.0, dpi / 96.0);
  const TRect work = quorfrm->GetWorkRect();
  int width = int(std::lround(ClientWidth96 * factor)) + Width() - work.Width();
  int height = int(std::lround(ClientHeight96 * factor)) + Height() - work.Height();
  if (Screen && !Screen->WorkAreaRect().IsEmpty()) {
    width = std::min(width, Screen->WorkAreaWidth());
    height = std::min(height, Screen->WorkAreaHeight());
  }
  SetBounds(Left(), Top(), width, height);
  SetPixelsPerInch(dpi);

  FOsVer = GetOSVersionText();
  TSupportWindowPorts& ports = info.Ports();
  wb1_ = ports.NewWebView ? ports.NewWebView() : std::make_unique<HelperWebView>(DefaultHelperPath());
  wb1_->OnBeforeNavigate = [this](const std::string& url, bool& cancel) { BeforeNavigate(url, cancel); };
  wb1_->OnNavigateComplete = [this](const std::string& url) { NavigateComplete(url); };
  // The page follows the window when it moves to a screen of another scale.
  quorfrm->OnDpiChange = [this](TObject*) {
    PostToMain([this, alive = alive_] {
      if (*alive && wb1_->Running()) PlaceWeb();
    });
  };
  wb1_->OnNewWindow = [this](const std::string& url) {
    TSupportWindowPorts& p = this->info.Ports();
    p.OpenLink ? p.OpenLink(url) : OpenLink(0, url);
  };
}

TBrennSupportForm::~TBrennSupportForm() {
  *alive_ = false;
  // The page goes before the window it is shown in.
  if (wb1_) wb1_->Close();
  wb1_.reset();
  upload_.reset();
}

void TBrennSupportForm::PlaceWeb() {
  if (!PlatformWindow()) WindowNeeded();
  TRect area = quorfrm->GetWorkRect();
  // Inside the panel's one-pixel border.
  area = TRect{area.Left + 1, area.Top + 1, std::max(area.Left + 1, area.Right - 1),
               std::max(area.Top + 1, area.Bottom - 1)};
  wb1_->Place(*PlatformWindow(), area);
}

bool TBrennSupportForm::StartWeb() {
  if (webFailed_) return false;
  if (wb1_->Running()) return true;
  PlaceWeb();
  std::string why;
  if (wb1_->Start(&why)) return true;
  webFailed_ = true;
  webFailure_ = why.empty() ? "the web view did not start" : why;
  return false;
}

void TBrennSupportForm::ShowSupport() {
  // The first showing loads the page for the unread replies; a page whose
  // engine has ended since starts again at home.
  std::string page;
  if (!Finit) {
    page = info.Pages().StartPage(info.MsgIds());
    Finit = true;
  } else if (!wb1_->Running()) {
    page = info.Pages().StartPage({});
  }
  if (!StartWeb()) {
    // No page can show here: it goes to the browser instead.
    Hide();
    FallBackToBrowser(page.empty() ? info.Pages().StartPage({}) : page, webFailure_);
    return;
  }
  Show();
  KeepOnScreen();
  Navigate(page);
  ComeForward();
}

void TBrennSupportForm::KeepOnScreen() {
  if (!Screen) return;
  const TRect wa = Screen->WorkAreaRect();
  if (wa.IsEmpty()) return;
  const int left = std::max(wa.Left, std::min(Left(), wa.Right - Width()));
  const int top = std::max(wa.Top, std::min(Top(), wa.Bottom - Height()));
  if (left != Left() || top != Top()) SetBounds(left, top, Width(), Height());
}

void TBrennSupportForm::ComeForward() {
  if (CanFocus()) SetFocus();
}

void TBrennSupportForm::Navigate(const std::string& Url) {
  if (Url.empty()) return;  // the service is off
  wb1_->Navigate(Url);
}

void TBrennSupportForm::FallBackToBrowser(const std::string& Url, const std::string& Why) {
  if (Url.empty()) return;
  std::string address = Url;
  if (info.Pages().BeforeNavigate(Url, {}) == TSupportNavigation::AddContext)
    address += TSupportPages::PageContext(info.Context());
  TSupportWindowPorts& p = info.Ports();
  p.OpenLink ? p.OpenLink(address) : OpenLink(0, address);
  if (p.MessageBox)
    p.MessageBox->MsgDlg("Support Center",
                         "The Support Center has opened in your web browser: it cannot be shown in its own "
                         "window here (" +
                             Why + ").",
                         TMsgDlgType::Information, TMsgDlgButtons::Ok);
}

void TBrennSupportForm::BeforeNavigate(const std::string& Url, bool& Cancel) {
  const TSupportNavigation action = info.Pages().BeforeNavigate(Url, currentPage_);
  if (action == TSupportNavigation::Proceed) return;
  Cancel = true;
  // What follows runs after the engine has had its answer, never inside its question.
  auto later = [this, alive = alive_](std::function<void()> fn) {
    PostToMain([alive, fn = std::move(fn)] {
      if (*alive) fn();
    });
  };
  switch (action) {
    case TSupportNavigation::AddContext:
      later([this, url = Url + TSupportPages::PageContext(info.Context())] { Navigate(url); });
      break;
    case TSupportNavigation::Screenshot:
      PostMessage(Handle(), WM_SUPPORT_UPLOAD, 2, 0);
      break;
    case TSupportNavigation::AddImage:
      later([this] { AttachFile(true); });
      break;
    case TSupportNavigation::AddFile:
      later([this] { AttachFile(false); });
      break;
    default:
      break;
  }
}

void TBrennSupportForm::NavigateComplete(const std::string& Url) {
  currentPage_ = Url;
  // A new page frees the marker an abandoned upload left, but never one that still runs.
  if (!uploading_) FUploadFileName.clear();
}

void TBrennSupportForm::AttachFile(bool Images) {
  const TSupportFileKind kind = Images ? TSupportFileKind::Image : TSupportFileKind::Archive;
  TSupportWindowPorts& p = info.Ports();
  const std::string name = p.ChooseFile ? p.ChooseFile(kind) : ChooseSupportFile(kind);
  if (!name.empty()) UploadFile(name);
}

void TBrennSupportForm::TakeScreenshot() {
  TSupportWindowPorts& p = info.Ports();
  Hide();
  // Give the screen time to lose the window before the picker freezes it.
  bool waited = false;
  TTimer wait;
  wait.SetInterval(uint32_t(std::max(1, p.HideDelayMs)));
  wait.OnTimer = [&] { waited = true; };
  wait.SetEnabled(true);
  EventLoop::Main().RunModal([&] { return waited; });
  wait.SetEnabled(false);

  std::optional<std::vector<uint8_t>> png;
  std::string screenError;
  if (p.PickScreenshot) {
    png = p.PickScreenshot();
  } else {
    if (!frmcatch_) frmcatch_ = new TFrmCatch(this);
    const int result = frmcatch_->ShowModal();
    if (result == mrOk) png = frmcatch_->NewPng;
    // No picker could open: the user is told why rather than left wondering.
    if (result == mrAbort) screenError = frmcatch_->ScreenError();
  }
  Show();
  ComeForward();
  if (!screenError.empty()) {
    ShowError("The screen can't be read: " + screenError);
    return;
  }
  if (!png || png->empty()) return;

  // Private screen content: readable by the user alone, and removed as soon
  // as the upload has read it.
  std::string path = (p.TempFolder.empty() ? TempFolder() : p.TempFolder) + "/breXXXXXX.png";
  const int fd = mkstemps(path.data(), 4);
  if (fd < 0) {
    ShowError("The screenshot can't be saved");
    return;
  }
  size_t done = 0;
  while (done < png->size()) {
    const ssize_t n = write(fd, png->data() + done, png->size() - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  close(fd);
  if (done != png->size()) {
    unlink(path.c_str());
    ShowError("The screenshot can't be saved");
    return;
  }
  UploadFile(path);
  unlink(path.c_str());
}

bool TBrennSupportForm::UploadFile(const std::string& FileName) {
  if (!FUploadFileName.empty()) return false;
  if (GetFileSizeByName(FileName) > int64_t(MaxUploadFileBytes)) {
    ShowError(UploadTooLargeText);
    return false;
  }
  auto upload = std::make_unique<TUploadThread>();
  const HWND self = Handle();
  upload->BeginUpload = [self](TObject*) { PostMessage(self, WM_SUPPORT_UPLOAD, 0, 0); };
  upload->EndUpload = [this](TObject* sender) { UploadEnded(static_cast<TUploadThread*>(sender)); };
  try {
    // AddFile reads the whole file now: what goes up is what was chosen.
    upload->AddFile("file", FileName);
  } catch (const EUploadFileError& e) {
    // Nothing goes up, so nothing may block the next upload.
    ShowError(e.TooLarge ? std::string(UploadTooLargeText) : FileName + " can't be load");
    return false;
  }
  FUploadFileName = FileName;
  uploading_ = true;
  // The last upload has ended (its marker was cleared), so its thread may go.
  upload_ = std::move(upload);
  upload_->UpLoad(info.Pages().Upload());
  return true;
}

void TBrennSupportForm::UploadEnded(TUploadThread* Upload) {
  FUploadResult = Upload->GetResult();
  if (FUploadResult.empty()) FUploadResult = UploadFailureReply;
  PostMessage(Handle(), WM_SUPPORT_UPLOAD, 1, 0);
}

void TBrennSupportForm::ExecScript(const std::string& Code) {
  if (wb1_ && wb1_->Running()) wb1_->RunScript(Code);
}

void TBrennSupportForm::ShowError(const std::string& Text) {
  if (IMessageBox* box = info.Ports().MessageBox)
    box->MsgDlg("", Text, TMsgDlgType::Error, TMsgDlgButtons::Ok);
}

void TBrennSupportForm::WndProc(TMessage& Message) {
  if (Message.Msg != WM_SUPPORT_UPLOAD) {
    TForm::WndProc(Message);
    return;
  }
  switch (Message.WParam) {
    case 0:
      if (!FUploadFileName.empty()) ExecScript(UploadBeginScript(FUploadFileName));
      break;
    case 1:
      uploading_ = false;
      if (!FUploadFileName.empty() && !FUploadResult.empty()) {
        const std::string script = UploadCallbackScript(FUploadFileName, FUploadResult);
        FUploadFileName.clear();
        ExecScript(script);
      }
      break;
    case 2:
      TakeScreenshot();
      break;
    default:
      break;
  }
}
