#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/task/LangTexts.h"
#include "app/task/SchedulerPorts.h"
#include "platform/base/Color.h"
#include "platform/ui/Form.h"
#include "platform/web/WebView.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"

class TQuorStdForm;

// What the news window needs from the program.
struct TNewsWindowPorts {
  TComponent* Owner = nullptr;  // the main window; the news window is centred on it
  // The page's engine; none: the page always opens in the user's browser.
  std::function<std::unique_ptr<WebView>()> MakeWebView;
  // Opens an address in the user's browser.
  std::function<bool(const std::string& Url)> OpenLink;
  IMessageBox* MessageBox = nullptr;  // tells the user when the page went to the browser
  ILangTexts* Lang = nullptr;
};

// The news window: one news item's page under a coloured caption with a close
// button, on top of the main window. A page that asks for a new window has
// that address opened in the user's browser instead.
class Tfrmupdate : public TForm {
 public:
  Tfrmupdate(const TNewsWindowPorts& Ports);
  ~Tfrmupdate() override;

  // Makes the window, shows the page at NewsURL modally and frees the window
  // once closed. FormWidth x FormHeight (both above 0) is the client size
  // wanted, kept within the work area; CaptionColor above 0 colours the
  // caption. When no page can be shown here the address opens in the user's
  // browser and the user is told. MsgID is not the window's business.
  static void ShowNewsletter(const TNewsWindowPorts& Ports, const std::string& Title,
                             const std::string& NewsURL, int MsgID, int FormWidth, int FormHeight,
                             TColor CaptionColor);

  // The client size wanted, within the work area of the window's monitor.
  void SetNewsSize(int FormWidth, int FormHeight);
  void SetCaptionColor(TColor CaptionColor);
  // Centred on the main window, within the work area.
  void PlaceOnOwner();

  void FormShow();
  void LoadNews();
  void FormClose();

  TQuorStdForm* QuorStdForm1 = nullptr;
  TQuorColorManager colormanager{nullptr};
  TQuorSkinManager quorskin1{nullptr};
  WebView* wb1() const { return wb1_.get(); }
  std::string Title, Link;
  // The page could not be shown here: it went to the browser.
  bool OpenedInBrowser() const { return inBrowser_; }

 private:
  TRect WorkArea() const;

  TNewsWindowPorts ports_;
  std::unique_ptr<WebView> wb1_;
  bool inBrowser_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
