/*
 * Runs blocking GET and form requests and returns the reply as valid UTF-8 text, or empty text on
 * failure. Each call makes its own client with the time-out current at that moment.
 */
#include "public/HttpText.h"

#include <atomic>

#include "platform/base/Utf.h"
#include "public/DebugLog.h"

namespace {

// Atomic because worker threads read it while another thread may set it.
std::atomic<long> timeoutMs{HttpClient::DefaultTimeoutMs};

HttpClient MakeClient() {
  HttpClient client;
  client.SetTimeoutMs(timeoutMs.load());
  return client;
}

std::string ReplyText(const HttpResult& r) {
  if (!r.ok) {
    DebugLog("HTTP request failed: %s", {r.error});
    return {};
  }
  // Only malformed text takes the detour through UTF-16, which replaces the bad bytes.
  return IsValidUtf8(r.body) ? r.body : Utf16ToUtf8(Utf8ToUtf16(r.body));
}

}  // namespace

void SetHttpTimeoutMs(long ms) {
  timeoutMs = ms;
}
long HttpTimeoutMs() {
  return timeoutMs.load();
}

// Both run on worker threads: nothing may escape them, not even an allocation failure.
std::string HttpGetText(std::string_view URL) {
  try {
    return ReplyText(MakeClient().Get(std::string(URL)));
  } catch (...) {
    return {};
  }
}

std::string HttpPostForm(std::string_view URL, const HttpFields& Fields) {
  try {
    return ReplyText(MakeClient().PostForm(std::string(URL), Fields));
  } catch (...) {
    return {};
  }
}
