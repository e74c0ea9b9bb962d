#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/UiTypes.h"
#include "public/ServiceWorker.h"

// The silent update check: asks the update service once whether a newer build
// exists and reports what it said on the main loop.

// The update service's product id.
constexpr int UpdateProductId = 11;

struct TFeatureInfo {
  std::string FeatureID, FeatureURL, FeatureThURL, PrviewFile, SkinFile;
};
using PFeatureInfo = TFeatureInfo*;

// Sender is the check; FeatureInfo is always null here.
using TFindNewVerEvent =
    std::function<void(TObject* Sender, const std::string& InfoFile, const std::vector<std::string>& VerInfo,
                       const std::string& DownLink, int Build, const std::string& BlogURL, bool forceupdate,
                       PFeatureInfo FeatureInfo)>;

// What a reply says. Build stays the caller's own unless the reply names one.
struct TUpdateReply {
  int Build = 0;
  bool ForceUpdate = false;
  std::string BlogUrl;
  std::string DownLoadUrl;
  std::vector<std::string> VerInfo;
};

// Reads the update service's JSON reply for a program of build CurBuild. Only
// an object with "stopped" counts; "build" is taken when "stopped" is 0 (a
// missing "build" ends the reading there); then "forceupdate" (1 = true),
// and "blog_url", "url", "update_info" in that order, the reading ending at
// the first of these three that is missing. A value of the wrong kind counts
// as missing. Anything else leaves the defaults.
TUpdateReply ReadUpdateReply(std::string_view Reply, int CurBuild);

// The update service's address from its base; empty: off.
std::string UpdateCheckUrl(std::string_view UpdateBase);

class TCheckUpdate : public TObject {
 public:
  TCheckUpdate(int BuildNumber, std::string URL);
  ~TCheckUpdate() override;  // cancels a running check and waits for it

  // Starts the check; false when one runs already. With an empty address
  // nothing is asked and OnFinish is not called: the service is off.
  bool Start();
  void Resume() { Start(); }
  bool Busy() const { return worker_.Running(); }

  TNotifyEvent OnBegin;       // on the main loop, before the request
  TFindNewVerEvent OnFinish;  // on the main loop, after it, whatever its outcome

 private:
  int FCurBuild;
  std::string FCheckURL;
  ServiceWorker worker_;
};
