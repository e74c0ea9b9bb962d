#pragma once

#include <string>

#include "platform/system/tray/TrayBackend.h"

// A notification area that answers as told and plays the host's part.
class HostTray final : public TrayBackend {
 public:
  bool HostPresent() const override { return host; }
  const char* Name() const override { return "test"; }
  void Input(TrayInput::Kind kind, TrayButton button, int x = 5, int y = 7) {
    TrayInput input;
    input.kind = kind;
    input.button = button;
    input.x = x;
    input.y = y;
    Raise(input);
  }
  void Appear() {
    host = true;
    RaiseHostStarted();
  }
  // The host quits or is killed: the icon goes with it.
  void Disappear() {
    host = false;
    shown = false;
    RaiseHostLost();
  }
  bool host = true;
  int adds = 0;
  bool shown = false;
  std::string tip;
  TBitmap32 icon;  // the picture of the last message

 protected:
  bool Apply(TrayMessage message, const TrayIconRecord& record) override {
    if (message == TrayMessage::NIM_ADD && host) ++adds;
    if (host) shown = message != TrayMessage::NIM_DELETE;
    tip = record.tip;
    icon = record.icon;
    return host;
  }
};
