#include "app/online/OnlineServices.h"

#include "platform/base/StringUtils.h"
#include "platform/runtime/EventLoop.h"
#include "public/OpenLink.h"

namespace {

// An http or https address with a host, in one word: what a browser can
// open. Anything else a service sends ("file:", "javascript:", text that is
// no address) cannot be offered.
bool IsWebAddress(const std::string& Url) {
  const std::string_view t = TrimView(Url);
  if (!IsOpenableLink(t)) return false;
  for (std::string_view s : {"https://", "http://"})
    if (StartsText(s, t)) return t.size() > s.size() && t[s.size()] != '/';
  return false;
}

}  // namespace

bool OfferNewVersion(int OwnBuild, int Build, const std::string& DownLink, IMessageBox& MessageBox,
                     ILangTexts& Lang, const TLinkOpener& Open) {
  // A newer build is offered only with a download address that can be
  // opened: a Yes that does nothing would be a broken promise.
  if (OwnBuild >= Build || !IsWebAddress(DownLink)) return false;
  const int answer = MessageBox.MsgDlg(
      Lang.ReadLangText("Translation", "Confirm", "Confirmation"),
      Lang.ReadLangText("Message", "NewVer", "A new version is available. Do you want to upgrade now?"),
      TMsgDlgType::Confirmation, TMsgDlgButtons::YesNo);
  if (answer == 6 && Open) Open(std::string(TrimView(DownLink)));
  return true;
}

TOnlineServices::TOnlineServices(TServiceBases Bases, IMessageBox& MessageBox, ILangTexts& Lang,
                                 TLinkOpener Open, std::string KeyStoreFile)
    : bases_(std::move(Bases)),
      messageBox_(MessageBox),
      lang_(Lang),
      open_(std::move(Open)),
      keyStoreFile_(std::move(KeyStoreFile)) {}

TOnlineServices::~TOnlineServices() {
  *alive_ = false;
}

TInstallReportHooks TOnlineServices::InstallHooks() {
  TInstallReportHooks hooks;
  hooks.GetInstallGuid = [this](const std::string& ProductKey, const std::string& Known) {
    return GetInstallGuid(ProductKey, Known, keyStoreFile_);
  };
  hooks.PostSetupInfo = [this](int ProductId, const std::string& Version, const std::string& Guid, bool IsNew,
                               std::function<void()> Posted) {
    if (setupPost_ && setupPost_->Running()) return;  // one record per start
    setupPost_ = std::make_unique<TSetupPostThread>(InstallRecordUrl(bases_.Statistics),
                                                    std::to_string(ProductId), Version, Guid, IsNew);
    setupPost_->OnPosted = std::move(Posted);
    setupPost_->Start();
  };
  return hooks;
}

bool TOnlineServices::StartUpdateCheck(int OwnBuild, std::function<void()> AfterFinish) {
  if (check_) return false;
  auto check = std::make_unique<TCheckUpdate>(OwnBuild, UpdateCheckUrl(bases_.Update));
  check->OnFinish = [this, OwnBuild, after = std::move(AfterFinish)](
                        TObject*, const std::string&, const std::vector<std::string>&,
                        const std::string& DownLink, int Build, const std::string&, bool, PFeatureInfo) {
    // The rest runs as a call of its own: the question's modal loop must not run
    // inside the check, which is released there.
    PostToMain([this, alive = alive_, OwnBuild, after, DownLink, Build] {
      if (!*alive) return;
      check_.reset();  // a new check may start, even from the question's modal loop
      if (after) after();
      OfferNewVersion(OwnBuild, Build, DownLink, messageBox_, lang_, open_);
    });
  };
  if (!check->Start()) return false;
  check_ = std::move(check);
  return true;
}
