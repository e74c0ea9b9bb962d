/*
 * Fetches the update service's reply on a worker and turns its JSON into a TUpdateReply for
 * OnFinish. Start hands the worker copies of the address and build number; the worker downloads
 * and parses, and the closure it returns carries the result back to the main loop, where FCurBuild
 * is updated before OnFinish runs. Reading stops at the first missing field, so later fields keep
 * their defaults.
 */
#include "public/CheckUpdate.h"

#include <climits>

#include "platform/net/Json.h"
#include "public/ServiceBases.h"

namespace {

std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    // A "\r\n" pair counts as one break: "a\r\nb" gives two lines, while "a\n\nb" gives three with
    // an empty one between. A break at the very end adds no line.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

}  // namespace

TUpdateReply ReadUpdateReply(std::string_view Reply, int CurBuild) {
  TUpdateReply r;
  r.Build = CurBuild;
  const auto json = ParseJson(Reply);
  if (!json || !json->is_object()) return r;
  const auto stopped = JsonInteger(*json, "stopped");
  if (!stopped) return r;
  // With another "stopped" value the build stays CurBuild, but the fields below are still read.
  if (*stopped == 0) {
    const auto build = JsonInteger(*json, "build");
    if (!build || *build < INT_MIN || *build > INT_MAX) return r;
    r.Build = static_cast<int>(*build);
  }
  // A missing value compares unequal to 1, so it reads as false and does not end the reading.
  r.ForceUpdate = JsonInteger(*json, "forceupdate") == 1;
  const auto blog = JsonText(*json, "blog_url");
  if (!blog) return r;
  r.BlogUrl = *blog;
  const auto url = JsonText(*json, "url");
  if (!url) return r;
  r.DownLoadUrl = *url;
  const auto info = JsonText(*json, "update_info");
  if (!info) return r;
  r.VerInfo = TextLines(*info);
  return r;
}

std::string UpdateCheckUrl(std::string_view UpdateBase) {
  return ServiceAddress(UpdateBase, "/software_update/getinfo.php?p_id=" + std::to_string(UpdateProductId));
}

TCheckUpdate::TCheckUpdate(int BuildNumber, std::string URL)
    : FCurBuild(BuildNumber), FCheckURL(std::move(URL)) {}

TCheckUpdate::~TCheckUpdate() = default;

bool TCheckUpdate::Start() {
  if (FCheckURL.empty() || worker_.Running()) return false;
  const bool started =
      worker_.Start([this, url = FCheckURL, own = FCurBuild](ServiceWorker& self) -> ServiceWorker::Done {
        // The reply is only read, never kept in a file: nothing would read that file.
        const HttpResult r = self.Client().Get(url);
        // A failed request is parsed as empty text, which leaves the caller's own build and empty
        // fields.
        auto reply = std::make_shared<TUpdateReply>(ReadUpdateReply(r.ok ? r.body : std::string(), own));
        return [this, reply, text = r.ok ? r.body : std::string()] {
          FCurBuild = reply->Build;
          if (OnFinish)
            OnFinish(this, text, reply->VerInfo, reply->DownLoadUrl, reply->Build, reply->BlogUrl,
                     reply->ForceUpdate, nullptr);
        };
      });
  if (started && OnBegin) OnBegin(this);
  return started;
}
