/*
 * Finds or creates the id of an installation and posts a record carrying it. GetInstallGuid
 * prefers the id in the key store, then a well-formed KnownGuid, then a new random one.
 * TSetupPostThread sends the record from a worker and reports through callbacks on the main loop.
 */
#include "public/InstallStats.h"

#include <uuid/uuid.h>

#include <cctype>

#include "public/ServiceBases.h"

namespace {

std::string InstallKeyPath(std::string_view ProductKey) {
  return "HKEY_CURRENT_USER\\SOFTWARE\\Kelvo\\" + std::string(ProductKey);
}

}  // namespace

bool IsInstallGuid(std::string_view Text) {
  // 38 is the 36 characters of a UUID plus two braces.
  if (Text.size() != 38 || Text.front() != '{' || Text.back() != '}') return false;
  for (size_t i = 1; i < 37; ++i) {
    const char c = Text[i];
    // The opening brace shifts the dashes by one: the first group fills 1 to 8, so its dash is at
    // 9. Lower-case digits are refused.
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      if (c != '-') return false;
    } else if (!std::isdigit(static_cast<unsigned char>(c)) && !(c >= 'A' && c <= 'F')) {
      return false;
    }
  }
  return true;
}

std::string NewInstallGuid() {
  uuid_t id;
  uuid_generate_random(id);
  // 36 characters and the terminating zero that uuid_unparse_upper writes.
  char text[37];
  uuid_unparse_upper(id, text);
  return "{" + std::string(text) + "}";
}

std::string GetInstallGuid(std::string_view ProductKey, std::string_view KnownGuid,
                           const std::string& StoreFile) {
  const std::string key = InstallKeyPath(ProductKey);
  KeyStore store(StoreFile);
  if (const auto value = store.ReadValue(key, "guid")) {
    // A stored text wins over KnownGuid and is returned as it stands, without the IsInstallGuid
    // test. An empty text or another value type counts as none.
    if ((value->type == REG_SZ || value->type == REG_EXPAND_SZ) && !value->Text().empty())
      return value->Text();
  }
  const std::string id = IsInstallGuid(KnownGuid) ? std::string(KnownGuid) : NewInstallGuid();
  // With an empty file name the id is returned without being written.
  if (!StoreFile.empty()) {
    store.WriteValue(key, "guid", KeyValue::String(id));
    store.Save();  // when it fails, the settings file still carries the id
  }
  return id;
}

std::string InstallRecordUrl(std::string_view StatisticsBase) {
  return ServiceAddress(StatisticsBase, "/index.php?r=install-record/add-record");
}

HttpFields InstallRecordFields(const std::string& ProductId, const std::string& Version,
                               const std::string& Guid, bool IsNew) {
  return {{"version", Version}, {"pid", ProductId}, {"guid", Guid}, {"first", IsNew ? "1" : "0"}};
}

TSetupPostThread::TSetupPostThread(std::string Url, std::string ASoftName, std::string ASoftVer,
                                   std::string AUserGuid, bool IsNew)
    : FUrl(std::move(Url)),
      FSoftName(std::move(ASoftName)),
      FSoftVer(std::move(ASoftVer)),
      FUserGuid(std::move(AUserGuid)),
      fIsNewUser(IsNew) {}

bool TSetupPostThread::Start() {
  if (FUrl.empty()) return false;
  // The worker reads only its own copies.
  HttpFields fields = InstallRecordFields(FSoftName, FSoftVer, FUserGuid, fIsNewUser);
  return worker_.Start(
      [this, url = FUrl, fields = std::move(fields)](ServiceWorker& self) -> ServiceWorker::Done {
        const HttpResult r = self.Client().PostForm(url, fields);
        return [this, ok = r.ok] {
          // Set before the callbacks, so a handler that asks IsError sees this post's outcome.
          FIsError = !ok;
          if (ok && OnPosted) OnPosted();
          if (!ok && OnFailed) OnFailed();
        };
      });
}
