#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/net/HttpClient.h"
#include "platform/system/keystore/KeyStore.h"
#include "public/ServiceWorker.h"

// The install id and the install record sent to the maker's statistics service.

// "{5E17A0C2-7B3D-4F19-9A62-D08C4E3B71A5}": braces, upper-case hex digits in
// groups of 8, 4, 4, 4 and 12.
bool IsInstallGuid(std::string_view Text);
// A new random id in that form.
std::string NewInstallGuid();

// The install id kept in the key store as "guid" under
// "HKEY_CURRENT_USER\SOFTWARE\Kelvo\" + ProductKey. When none is kept, the id
// is KnownGuid when that is a well-formed id (the one "config.ini" keeps),
// else a new one, and it is written to the store. A store that cannot be
// written still gives the id, unsaved: the settings file keeps it, and the
// next start hands it back as KnownGuid, so the install keeps one id.
std::string GetInstallGuid(std::string_view ProductKey, std::string_view KnownGuid = {},
                           const std::string& StoreFile = KeyStore::DefaultFileName());

// The statistics service's address for the record, from its base; empty: off.
std::string InstallRecordUrl(std::string_view StatisticsBase);
// The record's fields in the order the service reads them.
HttpFields InstallRecordFields(const std::string& ProductId, const std::string& Version,
                               const std::string& Guid, bool IsNew);

// Posts one install record on a worker the caller owns. Its result comes
// back on the main loop: OnPosted when the service took the record, OnFailed
// when it did not (no connection, time-out, an error status).
class TSetupPostThread {
 public:
  TSetupPostThread(std::string Url, std::string ASoftName, std::string ASoftVer, std::string AUserGuid,
                   bool IsNew);

  // False, posting nothing, when the address is empty or a post still runs.
  bool Start();
  bool Running() const { return worker_.Running(); }
  bool IsError() const { return FIsError; }

  std::function<void()> OnPosted;
  std::function<void()> OnFailed;

 private:
  std::string FUrl;
  std::string FSoftName;
  std::string FSoftVer;
  std::string FUserGuid;
  bool FIsError = false;
  bool fIsNewUser = false;
  ServiceWorker worker_;
};
