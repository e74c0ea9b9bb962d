#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/task/ConfigFile.h"
#include "app/task/LangTexts.h"
#include "app/task/SchedulerPorts.h"
#include "platform/system/keystore/KeyStore.h"
#include "public/CheckUpdate.h"
#include "public/InstallStats.h"
#include "public/ServiceBases.h"

// Opens an address from a web service with the desktop's handler (OpenLink).
using TLinkOpener = std::function<bool(const std::string& Url)>;

// The main window's answer to a finished update check: when the service named
// a build above OwnBuild with a download address that can be opened (http or
// https with a host, one word), asks whether to get it and, on Yes, opens
// DownLink. Anything else a service sends as the address (a "javascript:" or
// "file:" address, text that is no address) is not offered, since Yes could
// do nothing. True when it asked.
bool OfferNewVersion(int OwnBuild, int Build, const std::string& DownLink, IMessageBox& MessageBox,
                     ILangTexts& Lang, const TLinkOpener& Open);

// The online services as the main window uses them. It owns their workers:
// destroying it cancels what still runs and waits for it, and drops results
// that had not come back yet. Create it before and destroy it before the
// settings (TConfig) the install report writes into. Main thread only.
class TOnlineServices {
 public:
  TOnlineServices(TServiceBases Bases, IMessageBox& MessageBox, ILangTexts& Lang, TLinkOpener Open,
                  std::string KeyStoreFile = KeyStore::DefaultFileName());
  ~TOnlineServices();

  const TServiceBases& Bases() const { return bases_; }

  // For TConfigLoadOptions::Install: the install id from the key store (or
  // the settings file) and the install record, posted to the statistics
  // service (nothing when its base is empty).
  TInstallReportHooks InstallHooks();

  // The silent update check with the program's own build (nothing when the
  // service is off or a check runs). When it ends, AfterFinish runs (the news
  // fetch), then the question of OfferNewVersion when a newer build exists.
  bool StartUpdateCheck(int OwnBuild, std::function<void()> AfterFinish = {});
  bool UpdateCheckRunning() const { return check_ != nullptr; }

  // Whether the last install record went out (for tests).
  bool InstallRecordRunning() const { return setupPost_ && setupPost_->Running(); }

 private:
  TServiceBases bases_;
  IMessageBox& messageBox_;
  ILangTexts& lang_;
  TLinkOpener open_;
  std::string keyStoreFile_;
  std::unique_ptr<TSetupPostThread> setupPost_;
  std::unique_ptr<TCheckUpdate> check_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
