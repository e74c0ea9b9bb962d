#include "app/online/Newsletter.h"

#include <algorithm>

#include "platform/runtime/EventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "quorui/core/QuorSkinResources.h"
#include "quorui/forms/QuorStdForm.h"

namespace {

// The window's default client size, laid out at 216 pixels per inch.
constexpr int kDesignPpi = 216;
constexpr int kDefaultClientWidth = 1103;
constexpr int kDefaultClientHeight = 545;
constexpr int kCaptionHeight = 30;  // at 96 DPI; the frame scales it
constexpr TColor kCaptionColor = 0xD5822B;

}  // namespace

Tfrmupdate::Tfrmupdate(const TNewsWindowPorts& Ports) : TForm(Ports.Owner), ports_(Ports) {
  SetName("frmupdate");
  SetBorderStyle(bsNone);
  SetUserSizable(false);
  // Laid out for the screen now, so a size the item asks for is taken as it stands.
  const int ppi = Screen ? Screen->PixelsPerInch() : 96;
  SetPixelsPerInch(ppi);
  SetClientSize(MulDiv(kDefaultClientWidth, ppi, kDesignPpi), MulDiv(kDefaultClientHeight, ppi, kDesignPpi));

  AddEmbeddedSvgItem(quorskin1, "window-close.svg", 46, 30, 3);
  SetCaptionColor(0);
  colormanager.Font()->Caption()->SetNormal(clWhite);
  colormanager.Font()->Caption()->SetActive(clWhite);

  QuorStdForm1 = new TQuorStdForm(this);
  QuorStdForm1->SetSkinManager(&quorskin1);
  QuorStdForm1->SetColorManaer(&colormanager);
  QuorStdForm1->CaptionSet().SetHeight(kCaptionHeight);
  QuorStdForm1->CaptionSet().SetOffSetX(4);
  TFont caption = Font();
  caption.Name = "Tahoma";
  caption.Height = -13;
  caption.Color = clWhite;
  QuorStdForm1->CaptionSet().SetFont(caption);
  QuorStdForm1->SkinSet().SetBtnClose(0);
  QuorStdForm1->SetFormBtns({TQuorUIFormBtn::BbiClose});
  QuorStdForm1->SetSizeAble(false);
  QuorStdForm1->SetTopMost(true);
  QuorStdForm1->Loaded();

  OnShow = [this](TObject*) { FormShow(); };
  OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
}

Tfrmupdate::~Tfrmupdate() {
  *alive_ = false;
  if (wb1_) wb1_->Close();
}

TRect Tfrmupdate::WorkArea() const {
  if (!Screen) return BoundsRect();
  if (auto* owner = dynamic_cast<TCustomForm*>(ports_.Owner))
    return Screen->MonitorFromWindow(*owner).WorkareaRect();
  return Screen->WorkAreaRect();
}

void Tfrmupdate::SetNewsSize(int FormWidth, int FormHeight) {
  if (FormWidth <= 0 || FormHeight <= 0) return;
  // The size is the page's; the caption comes on top. The service may ask for
  // any size: the window stays within the work area of its monitor.
  const TRect work = WorkArea();
  const TRect page = QuorStdForm1->GetWorkRect();
  const int extraWidth = Width() - page.Width(), extraHeight = Height() - page.Height();
  SetBounds(Left(), Top(), std::min(FormWidth + extraWidth, work.Width()),
            std::min(FormHeight + extraHeight, work.Height()));
}

void Tfrmupdate::PlaceOnOwner() {
  // Centred on the main window, but never partly off the work area, where its
  // close button could not be reached.
  const TRect work = WorkArea();
  const auto* owner = dynamic_cast<TCustomForm*>(ports_.Owner);
  const TRect around = owner ? owner->BoundsRect() : work;
  const int left = around.Left + (around.Width() - Width()) / 2;
  const int top = around.Top + (around.Height() - Height()) / 2;
  SetPosition(poDesigned);
  SetBounds(std::max(work.Left, std::min(left, work.Right - Width())),
            std::max(work.Top, std::min(top, work.Bottom - Height())), Width(), Height());
}

void Tfrmupdate::SetCaptionColor(TColor CaptionColor) {
  const TColor c = CaptionColor > 0 ? CaptionColor : kCaptionColor;
  colormanager.Caption()->SetNormal(c);
  colormanager.Caption()->SetActive(c);
}

void Tfrmupdate::FormShow() {
  // The page comes once the window is on the screen, outside its showing.
  PostToMain([this, alive = alive_] {
    if (*alive && Visible()) LoadNews();
  });
}

void Tfrmupdate::LoadNews() {
  if (!wb1_ && ports_.MakeWebView) {
    wb1_ = ports_.MakeWebView();
    if (wb1_) {
      wb1_->OnNewWindow = [open = ports_.OpenLink](const std::string& Url) {
        // Only web pages: the address comes from the page.
        if (open && IsWebAddress(Url)) open(Url);
      };
    }
  }
  if (wb1_ && PlatformWindow()) {
    wb1_->Place(*PlatformWindow(), QuorStdForm1->GetWorkRect());
    if (wb1_->Start()) {
      wb1_->Navigate(Link);
      return;
    }
  }
  // No page here: the user's browser shows it (ShowNewsletter says so once
  // the window is gone).
  inBrowser_ = true;
  Close();
}

void Tfrmupdate::FormClose() {
  if (wb1_) {
    wb1_->StopLoading();
    wb1_->Close();
  }
}

void Tfrmupdate::ShowNewsletter(const TNewsWindowPorts& Ports, const std::string& Title,
                                const std::string& NewsURL, int /*MsgID*/, int FormWidth, int FormHeight,
                                TColor CaptionColor) {
  bool inBrowser = false;
  {
    Tfrmupdate news(Ports);
    news.Title = Title;
    news.QuorStdForm1->SetCaption(Title);
    news.SetCaption(Title);
    news.SetNewsSize(FormWidth, FormHeight);
    news.SetCaptionColor(CaptionColor);
    news.Link = NewsURL;
    news.PlaceOnOwner();
    news.ShowModal();
    inBrowser = news.OpenedInBrowser();
  }
  if (!inBrowser) return;
  if (Ports.OpenLink && IsWebAddress(NewsURL)) Ports.OpenLink(NewsURL);
  if (Ports.MessageBox) {
    TBuiltInLangTexts english;
    ILangTexts& lang = Ports.Lang ? *Ports.Lang : english;
    Ports.MessageBox->MsgDlg(
        lang.ReadLangText("Translation", "Information", "Information"),
        lang.ReadLangText("Message", "NewsInBrowser",
                          "The message cannot be shown here, so it was opened in your web browser."),
        TMsgDlgType::Information, TMsgDlgButtons::Ok);
  }
}
