#pragma once

#include <memory>
#include <string>

#include "platform/ui/Form.h"

class TFrmBrennSupport;
class TFrmCatch;
class TQuorPanel;
class TQuorSkinManager;
class TQuorStdForm;
class TUploadThread;
class WebView;

// The Support Center window: a native-frame form whose client area holds the
// support service's pages. The pages ask for screenshots and files through
// pseudo-links; the files go up on a worker, and the page is told by script
// calls. Made by the client on first use, hidden (not freed) when closed.
class TBrennSupportForm : public TForm {
 public:
  TBrennSupportForm(TComponent* AOwner, TFrmBrennSupport& info);
  ~TBrennSupportForm() override;

  // Shows the window; the first showing loads the start page for the
  // client's unread ids (or, when no web view can run here, opens it in the
  // user's browser and says so).
  void ShowSupport();
  // Asks the user for a file of the kind and uploads it.
  void AttachFile(bool Images);
  // Hides the window, runs the screen picker and uploads its picture; the
  // window comes back in every case.
  void TakeScreenshot();
  // Uploads one file unless an upload runs; false when none was started.
  bool UploadFile(const std::string& FileName);
  // Runs script in the page; failures are ignored.
  void ExecScript(const std::string& Code);

  bool Finit = false;
  std::string FOsVer;
  std::string FUploadFileName;  // the file going up; empty: none
  std::string FUploadResult;

  // The window's parts, for the program's look and for tests.
  TQuorStdForm* quorfrm = nullptr;
  TQuorSkinManager* quorskin1 = nullptr;
  TQuorPanel* pnlwork = nullptr;
  WebView* wb1() const { return wb1_.get(); }
  // The page shown now (the last one that finished loading).
  const std::string& CurrentPage() const { return currentPage_; }
  // Whether the pages went to the user's browser because no web view ran.
  bool WebFailed() const { return webFailed_; }
  // What the window told the user about that.
  const std::string& WebFailure() const { return webFailure_; }

 protected:
  void WndProc(TMessage& Message) override;

 private:
  void BeforeNavigate(const std::string& Url, bool& Cancel);
  void NavigateComplete(const std::string& Url);
  void Navigate(const std::string& Url);
  // Starts the page's engine unless it runs; false (remembered) when it cannot run here.
  bool StartWeb();
  // The web view cannot run: the address goes to the browser, and the user is told.
  void FallBackToBrowser(const std::string& Url, const std::string& Why);
  void UploadEnded(TUploadThread* Upload);
  void ShowError(const std::string& Text);
  // Centred on a small main window, the window may reach past the screen: moved back onto it.
  void KeepOnScreen();
  // Raises the window and asks for the focus.
  void ComeForward();
  void PlaceWeb();

  TFrmBrennSupport& info;
  std::unique_ptr<WebView> wb1_;
  std::unique_ptr<TUploadThread> upload_;
  TFrmCatch* frmcatch_ = nullptr;  // made once, owned by this window
  std::string currentPage_;
  bool uploading_ = false;  // from the upload's start until the page was told its end
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool webFailed_ = false;
  std::string webFailure_;
};
