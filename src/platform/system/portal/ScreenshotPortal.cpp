/*
 * Asks the desktop portal on the session bus for a screenshot and loads the file it names into a
 * bitmap. Take subscribes to the Response signal, makes the call, then runs the bus until
 * OnResponse has filled the Answer or the deadline passes. The method's reply names just the
 * request object; the outcome and the file's URI come in the signal. PathOfFileUri turns that URI
 * into a path that can be loaded.
 */
#include "platform/system/portal/ScreenshotPortal.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <exception>
#include <utility>

#include "platform/gfx/ImageFiles.h"
#include "platform/system/bus/BusConnection.h"

namespace {

constexpr const char* kService = "org.freedesktop.portal.Desktop";
constexpr const char* kObject = "/org/freedesktop/portal/desktop";
constexpr const char* kScreenshot = "org.freedesktop.portal.Screenshot";
constexpr const char* kRequest = "org.freedesktop.portal.Request";

// The request's Response signal, once it came.
struct Answer {
  std::string path;  // the request object whose answer counts
  bool received = false;
  bool readable = false;
  // Starts as a failure code, so an answer that was not read cannot pass for success, which is 0.
  uint32_t response = 2;
  std::string uri;
};

// The "uri" entry of the results (a{sv}); other entries are skipped.
int ReadUri(sd_bus_message* m, std::string& uri) {
  int r = sd_bus_message_enter_container(m, 'a', "{sv}");
  if (r < 0) return r;
  // Positive means an entry was entered, 0 the end of the array and negative an error, so r is
  // checked again after the loop. An entry must be read to its end before it is left, hence the
  // skip of unwanted values.
  while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
    const char* key = nullptr;
    if ((r = sd_bus_message_read(m, "s", &key)) < 0) return r;
    char type = 0;
    const char* contents = nullptr;
    if ((r = sd_bus_message_peek_type(m, &type, &contents)) < 0) return r;
    if (strcmp(key, "uri") == 0 && contents != nullptr && strcmp(contents, "s") == 0) {
      const char* value = nullptr;
      if ((r = sd_bus_message_read(m, "v", "s", &value)) < 0) return r;
      // Copied, as value points into the message.
      uri = value;
    } else if ((r = sd_bus_message_skip(m, "v")) < 0) {
      return r;
    }
    if ((r = sd_bus_message_exit_container(m)) < 0) return r;
  }
  if (r < 0) return r;
  return sd_bus_message_exit_container(m);
}

int OnResponse(sd_bus_message* m, void* data, sd_bus_error*) {
  auto* answer = static_cast<Answer*>(data);
  const char* path = sd_bus_message_get_path(m);
  // The match covers all request objects under the portal's path, so signals for other requests
  // are ignored here, as are further ones after the first that fits.
  if (answer->received || path == nullptr || answer->path != path) return 0;
  answer->received = true;
  uint32_t response = 2;
  answer->readable = sd_bus_message_read(m, "u", &response) >= 0 && ReadUri(m, answer->uri) >= 0;
  answer->response = response;
  return 0;
}

// Where the portal puts the request it makes for this call: the caller's
// unique name without its colon and with '_' for '.', then the token.
std::string RequestPath(sd_bus* bus, const std::string& token) {
  const char* unique = nullptr;
  if (sd_bus_get_unique_name(bus, &unique) < 0 || unique == nullptr) return {};
  // A unique name of ":1.42" gives "1_42" in the path.
  std::string sender = unique[0] == ':' ? unique + 1 : unique;
  for (char& c : sender)
    if (c == '.') c = '_';
  return std::string(kObject) + "/request/" + sender + "/" + token;
}

// The process id and the counter keep tokens apart between processes and between calls: the first
// in process 4321 is "slumbra4321_1".
std::string NewToken() {
  static std::atomic<unsigned> counter{0};
  return "slumbra" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

std::string BusErrorText(const sd_bus_error& error, int r) {
  if (error.message != nullptr) return error.message;
  if (error.name != nullptr) return error.name;
  return strerror(-r);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Frees the connection and the matches, whatever way Take leaves.
struct Connection {
  sd_bus* bus = nullptr;
  sd_bus_slot* slot = nullptr;
  // The slot is released while its bus is still there. Closing flushes first, so a Close call that
  // Take has just queued still goes out.
  ~Connection() {
    sd_bus_slot_unref(slot);
    sd_bus_flush_close_unref(bus);
  }
};

}  // namespace

std::string PathOfFileUri(const std::string& uri) {
  constexpr const char* kScheme = "file://";
  if (strncasecmp(uri.c_str(), kScheme, strlen(kScheme)) != 0) return {};
  std::string rest = uri.substr(strlen(kScheme));
  // Only this machine's files: no host, or localhost.
  if (rest.rfind("localhost/", 0) == 0) rest.erase(0, strlen("localhost"));
  if (rest.empty() || rest[0] != '/') return {};
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    // Unescaped, these begin a query or a fragment; within a file name they come as %3F and %23.
    if (rest[i] == '?' || rest[i] == '#') return {};
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    const int high = i + 2 < rest.size() ? HexDigit(rest[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(rest[i + 2]) : -1;
    // "%00" is refused along with bad digits, as a zero byte would end the path early wherever it
    // is used as a C string.
    if (low < 0 || (high == 0 && low == 0)) return {};
    path += char(high * 16 + low);
    i += 2;
  }
  return path;
}

ScreenshotPortal::ScreenshotPortal(std::string address, int timeoutMs)
    : address_(std::move(address)), timeoutMs_(timeoutMs) {}

bool ScreenshotPortal::Take(TBitmap32& screen, std::string& error) {
  Connection c;
  int r = OpenSessionBus(address_, &c.bus);
  if (r < 0) {
    error = std::string("no session bus for the screenshot: ") + strerror(-r);
    return false;
  }
  // The answer may come before the call returns, so it is listened for first;
  // on every request object, as an older portal says where its request is
  // only in the reply, when its answer may already be on the way.
  const std::string token = NewToken();
  Answer answer;
  answer.path = RequestPath(c.bus, token);
  const std::string rule = std::string("type='signal',interface='") + kRequest +
                           "',member='Response',path_namespace='" + kObject + "/request'";
  if (answer.path.empty() || sd_bus_add_match(c.bus, &c.slot, rule.c_str(), OnResponse, &answer) < 0) {
    error = "the session bus refused to pass on the screenshot's answer";
    return false;
  }

  // Set before the call, so the time the call takes counts against the same limit as the wait for
  // the signal.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_);
  sd_bus_message* call = nullptr;
  sd_bus_message* reply = nullptr;
  sd_bus_error busError = SD_BUS_ERROR_NULL;
  r = sd_bus_message_new_method_call(c.bus, &call, kService, kObject, kScreenshot, "Screenshot");
  // handle_token makes the portal name its request as RequestPath foretold. The 2 is the number of
  // dictionary entries that follow.
  if (r >= 0)
    r = sd_bus_message_append(call, "sa{sv}", "", 2, "handle_token", "s", token.c_str(), "interactive", "b",
                              0);
  // sd-bus counts in microseconds; widening before the multiplication keeps a large timeout from
  // overflowing int.
  if (r >= 0) r = sd_bus_call(c.bus, call, uint64_t(timeoutMs_) * 1000, &busError, &reply);
  const char* handle = nullptr;
  if (r >= 0) r = sd_bus_message_read(reply, "o", &handle);
  // The bus error's text and the handle point into busError and reply, so both are copied before
  // these are freed.
  if (r < 0) error = "no screenshot from the desktop portal: " + BusErrorText(busError, r);
  // An older portal makes its request somewhere else and says where. Answers
  // that came meanwhile wait unread until the loop below.
  if (r >= 0 && !answer.received) answer.path = handle;
  sd_bus_error_free(&busError);
  sd_bus_message_unref(reply);
  sd_bus_message_unref(call);
  if (r < 0) return false;

  while (!answer.received) {
    r = sd_bus_process(c.bus, nullptr);
    if (r < 0) {
      error = std::string("the session bus failed while waiting for the screenshot: ") + strerror(-r);
      return false;
    }
    // Something was handled and more may be queued, so waiting starts once sd_bus_process returns
    // 0.
    if (r > 0) continue;
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      // The desktop may still be asking the user: the request is withdrawn.
      sd_bus_message* close = nullptr;
      if (sd_bus_message_new_method_call(c.bus, &close, kService, answer.path.c_str(), kRequest, "Close") >=
          0) {
        // Take returns right after this, so no reply is asked for.
        sd_bus_message_set_expect_reply(close, 0);
        sd_bus_send(c.bus, close, nullptr);
      }
      sd_bus_message_unref(close);
      error = "the desktop portal did not answer the screenshot request within " +
              std::to_string(timeoutMs_) + " ms";
      return false;
    }
    // However the wait ends, the loop processes the bus and checks the deadline again.
    sd_bus_wait(c.bus, uint64_t(left.count()));
  }

  // Checked first, as the response code and the URI mean nothing when reading them failed.
  if (!answer.readable) {
    error = "the desktop portal's answer to the screenshot could not be read";
    return false;
  }
  if (answer.response == 1) {
    error = "the screenshot was cancelled";
    return false;
  }
  if (answer.response != 0) {
    error =
        "the desktop portal could not take the screenshot (response " + std::to_string(answer.response) + ")";
    return false;
  }
  if (answer.uri.empty()) {
    error = "the desktop portal took the screenshot but gave no file";
    return false;
  }
  const std::string path = PathOfFileUri(answer.uri);
  if (path.empty()) {
    error = "the screenshot is not a local file: " + answer.uri;
    return false;
  }
  try {
    // Loaded into a bitmap of its own, so an exception halfway leaves the caller's screen as it
    // was.
    TBitmap32 picture;
    LoadImageFromFile(picture, path);
    screen = std::move(picture);
  } catch (const std::exception& e) {
    error = "the screenshot " + path + " could not be read: " + e.what();
    return false;
  }
  return true;
}
