#pragma once

#include <vector>

#include "platform/system/tray/TrayBackend.h"

// A notification area that records every call and the record it was given;
// the test says whether a host is there and plays the host's part.
class FakeTray final : public TrayBackend {
 public:
  struct Call {
    TrayMessage message;
    TrayIconRecord record;
  };
  explicit FakeTray(const char* name = "fake") : name_(name) {}
  bool HostPresent() const override { return host; }
  const char* Name() const override { return name_; }
  void Send(TrayInput::Kind kind, TrayButton button = TrayButton::Left, int x = 10, int y = 20) {
    TrayInput input;
    input.kind = kind;
    input.button = button;
    input.x = x;
    input.y = y;
    Raise(input);
  }
  void Start() {
    host = true;
    RaiseHostStarted();
  }
  void Stop() {
    host = false;
    RaiseHostLost();
  }
  // The host refuses, after the add returned, the icon it took.
  void RefuseAdded() { RaiseAddFailed(); }
  int Count(TrayMessage message) const {
    int n = 0;
    for (const Call& call : calls)
      if (call.message == message) ++n;
    return n;
  }

  bool host = true;
  bool refuse = false;
  std::vector<Call> calls;

 protected:
  bool Apply(TrayMessage message, const TrayIconRecord& record) override {
    calls.push_back({message, record});
    return host && !refuse;
  }

 private:
  const char* name_;
};
