/*
 * Plays the screenshot portal on a D-Bus connection of its own, served by one thread. The
 * constructor connects, registers the Screenshot method and claims the portal's name, then Run()
 * dispatches calls until the destructor sets stop_. A well-formed call is recorded with the handle
 * it gets, then answered by a reply and, unless silent, a Response signal, in the order the atomic
 * settings ask for. The test's thread shares the recorded requests and the next answer with the
 * handler under mutex_.
 */
#include "FakeScreenshotPortal.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <cstring>

namespace {

constexpr const char* kRequest = "org.freedesktop.portal.Request";

int EmitResponse(sd_bus* bus, const std::string& path, uint32_t response, const std::string& uri) {
  // The number before the entries is the length of the a{sv} array: 0 sends an empty dictionary, 1
  // is followed by one key, the variant's type and its value.
  if (uri.empty()) return sd_bus_emit_signal(bus, path.c_str(), kRequest, "Response", "ua{sv}", response, 0);
  return sd_bus_emit_signal(bus, path.c_str(), kRequest, "Response", "ua{sv}", response, 1, "uri", "s",
                            uri.c_str());
}

}  // namespace

struct FakePortalAccess {
  static int Screenshot(sd_bus_message* m, void* data, sd_bus_error*) {
    auto* fake = static_cast<FakeScreenshotPortal*>(data);
    FakeScreenshotPortal::Request request;
    const char* parent = nullptr;
    int r = sd_bus_message_read(m, "s", &parent);
    if (r < 0) return r;
    request.parentWindow = parent;
    if ((r = sd_bus_message_enter_container(m, 'a', "{sv}")) < 0) return r;
    // Returns above 0 for an entry, 0 at the end of the array and below 0 on an error, which the
    // check after the loop passes on.
    while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
      const char* key = nullptr;
      if ((r = sd_bus_message_read(m, "s", &key)) < 0) return r;
      if (strcmp(key, "handle_token") == 0) {
        const char* token = nullptr;
        if ((r = sd_bus_message_read(m, "v", "s", &token)) < 0) return r;
        request.handleToken = token;
      } else if (strcmp(key, "interactive") == 0) {
        int on = 0;
        if ((r = sd_bus_message_read(m, "v", "b", &on)) < 0) return r;
        request.interactiveGiven = true;
        request.interactive = on != 0;
      } else if ((r = sd_bus_message_skip(m, "v")) < 0) {
        return r;
      }
      if ((r = sd_bus_message_exit_container(m)) < 0) return r;
    }
    if (r < 0) return r;

    // Unique names start with a colon, which + 1 drops; dots are not allowed in an object path, so
    // a caller :1.42 with token abc gets /org/freedesktop/portal/desktop/request/1_42/abc.
    std::string sender = sd_bus_message_get_sender(m) + 1;
    for (char& c : sender)
      if (c == '.') c = '_';
    const std::string base = "/org/freedesktop/portal/desktop/request/" + sender + "/";
    request.handle = fake->ownPath ? "/org/freedesktop/portal/desktop/request/own/1"
                                   : base + (request.handleToken.empty() ? "t" : request.handleToken);
    uint32_t response;
    std::string uri;
    {
      // Stores the request and copies the answer in one locked step, before anything is sent, so a
      // client that has its answer is sure to be in Requests().
      std::lock_guard<std::mutex> hold(fake->mutex_);
      fake->requests_.push_back(request);
      response = fake->response_;
      uri = fake->uri_;
    }
    if (fake->strayFirst) EmitResponse(fake->bus_, base + "someoneelse", 0, "file:///nowhere/else.png");
    if (fake->answerFirst && !fake->silent) EmitResponse(fake->bus_, request.handle, response, uri);
    r = sd_bus_reply_method_return(m, "o", request.handle.c_str());
    if (!fake->answerFirst && !fake->silent) EmitResponse(fake->bus_, request.handle, response, uri);
    return r;
  }
};

namespace {

const sd_bus_vtable kScreenshotVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Screenshot", "sa{sv}", "o", FakePortalAccess::Screenshot, 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

FakeScreenshotPortal::FakeScreenshotPortal(const std::string& address) {
  int r = sd_bus_new(&bus_);
  if (r >= 0) r = sd_bus_set_address(bus_, address.c_str());
  if (r >= 0) r = sd_bus_set_bus_client(bus_, 1);
  if (r >= 0) r = sd_bus_start(bus_);
  if (r >= 0)
    r = sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/portal/desktop",
                                 "org.freedesktop.portal.Screenshot", kScreenshotVtable, this);
  if (r >= 0) r = sd_bus_request_name(bus_, "org.freedesktop.portal.Desktop", 0);
  EXPECT_GE(r, 0) << "fake portal: " << strerror(-r);
  thread_ = std::thread([this] { Run(); });
}

FakeScreenshotPortal::~FakeScreenshotPortal() {
  stop_ = true;
  thread_.join();
  sd_bus_flush_close_unref(bus_);
}

std::vector<FakeScreenshotPortal::Request> FakeScreenshotPortal::Requests() {
  std::lock_guard<std::mutex> hold(mutex_);
  return requests_;
}

void FakeScreenshotPortal::Answer(uint32_t response, const std::string& uri) {
  std::lock_guard<std::mutex> hold(mutex_);
  response_ = response;
  uri_ = uri;
}

void FakeScreenshotPortal::Run() {
  while (!stop_) {
    int r = sd_bus_process(bus_, nullptr);
    if (r < 0) break;
    // Waits at most 20 ms (the value is in microseconds), so stop_ is noticed soon on an idle bus.
    if (r == 0) sd_bus_wait(bus_, 20'000);
  }
}
