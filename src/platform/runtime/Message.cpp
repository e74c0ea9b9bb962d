#include "platform/runtime/Message.h"

#include <limits>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "platform/runtime/EventLoop.h"

namespace {

// Live targets by handle. Handles count up and are never reused in a run, so a
// stale handle can never reach a newer target.
struct Registry {
  std::mutex mutex;
  std::unordered_map<HWND, MessageTarget*> targets;
  HWND last = 0;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry();  // outlives late destructors
  return *registry;
}

MessageTarget* Lookup(HWND wnd) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.targets.find(wnd);
  return it == r.targets.end() ? nullptr : it->second;
}

// Main thread: hands the message to the target if it is still there.
bool Deliver(HWND wnd, TMessage& message) {
  MessageTarget* target = Lookup(wnd);
  if (!target) return false;
  target->WndProc(message);
  return true;
}

}  // namespace

MessageTarget::MessageTarget() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  if (r.last == std::numeric_limits<HWND>::max()) throw std::runtime_error("out of window handles");
  handle_ = ++r.last;
  r.targets[handle_] = this;
}

MessageTarget::~MessageTarget() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.targets.erase(handle_);
}

bool IsWindow(HWND wnd) {
  return wnd != 0 && Lookup(wnd) != nullptr;
}

bool PostMessage(HWND wnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(wnd)) return false;
  PostToMain([wnd, msg, wParam, lParam] {
    TMessage message{msg, wParam, lParam, 0};
    Deliver(wnd, message);
  });
  return true;
}

LRESULT SendMessage(HWND wnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(wnd)) return 0;
  LRESULT result = 0;
  RunOnMain([&] {
    TMessage message{msg, wParam, lParam, 0};
    if (Deliver(wnd, message)) result = message.Result;
  });
  return result;
}
