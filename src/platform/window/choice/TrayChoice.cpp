/*
 * Presents several tray back ends as one, with the icon in at most one of them, the holder. Apply
 * gives a new icon to the first back end that accepts it and sends later messages there. When
 * hosts come or go, the holder is released and an event is raised; this code keeps no icon record,
 * so the icon has to be added again from outside.
 */
#include "platform/window/choice/TrayChoice.h"

#include <cstdio>
#include <cstring>

#include "platform/base/ProgramIdentity.h"
#include "platform/system/tray/DesktopNotifications.h"
#include "platform/system/tray/SessionBus.h"
#include "platform/system/tray/StatusNotifierTray.h"
#include "platform/window/x11/X11Tray.h"

ChosenTray::ChosenTray() = default;

ChosenTray::~ChosenTray() {
  ClearBackends();
}

void ChosenTray::AddBackend(std::unique_ptr<TrayBackend> backend) {
  TrayBackend* b = backend.get();
  b->OnInput = [this](const TrayInput& input) { Raise(input); };
  b->OnHostStarted = [this, b] { HostStartedIn(b); };
  b->OnHostLost = [this, b] { HostLostIn(b); };
  b->OnAddFailed = [this, b] {
    if (holder_ != b) return;
    // Cleared before the event, so that a handler adding the icon again is not turned away by
    // Apply.
    holder_ = nullptr;
    LogPick();
    RaiseAddFailed();
  };
  backends_.push_back(std::move(backend));
}

void ChosenTray::ClearBackends() {
  // holder_ points into backends_, so it is reset before they are destroyed.
  holder_ = nullptr;
  backends_.clear();
}

TrayBackend* ChosenTray::Pick() const {
  // The order of the AddBackend calls is the order of preference.
  for (const auto& backend : backends_)
    if (backend->HostPresent()) return backend.get();
  return nullptr;
}

const char* ChosenTray::Name() const {
  if (holder_ != nullptr) return holder_->Name();
  TrayBackend* pick = Pick();
  return pick != nullptr ? pick->Name() : "none";
}

void ChosenTray::LogPick() {
  const char* name = Name();
  if (logged_ != nullptr && strcmp(logged_, name) == 0) return;
  logged_ = name;
  std::fprintf(stderr, "%snotification area: %s\n", LogPrefix().c_str(), name);
}

bool ChosenTray::Apply(TrayMessage message, const TrayIconRecord& record) {
  bool ok = false;
  if (message == TrayMessage::NIM_ADD) {
    if (holder_ != nullptr) return false;
    // A host that refuses leaves the icon to the next one there.
    for (const auto& backend : backends_)
      if (backend->HostPresent() && backend->Notify(message, record)) {
        holder_ = backend.get();
        ok = true;
        break;
      }
  } else if (holder_ != nullptr) {
    ok = holder_->Notify(message, record);
    // The holder is given up even if the back end reports failure, so a later add is possible.
    if (message == TrayMessage::NIM_DELETE) holder_ = nullptr;
  }
  LogPick();
  return ok;
}

// A host appeared: a better one than the holder's takes the icon.
void ChosenTray::HostStartedIn(TrayBackend* backend) {
  // If the second back end holds the icon and the first one's host starts, Pick returns the first
  // and the icon is taken out of the second.
  if (holder_ != nullptr && holder_ != backend && Pick() != backend) return;  // a later one: the icon stays
  if (holder_ != nullptr && holder_ != backend) {
    holder_->Notify(TrayMessage::NIM_DELETE, TrayIconRecord());
    holder_ = nullptr;
  }
  LogPick();
  RaiseHostStarted();
}

void ChosenTray::HostLostIn(TrayBackend* backend) {
  // Losing a host that does not hold the icon changes nothing for the icon.
  if (holder_ != nullptr && holder_ != backend) return;
  // Whatever the back end still keeps of the icon goes, so that the next add starts afresh.
  if (holder_ != nullptr) holder_->Notify(TrayMessage::NIM_DELETE, TrayIconRecord());
  holder_ = nullptr;
  LogPick();
  // Another host may be there to take the icon.
  if (Pick() != nullptr)
    RaiseHostStarted();
  else
    RaiseHostLost();
}

namespace {

class DesktopTray final : public ChosenTray {
 public:
  DesktopTray() : balloons_(bus_) {
    AddBackend(std::make_unique<StatusNotifierTray>(bus_));
    AddBackend(std::make_unique<X11Tray>());
    SetBalloons(&balloons_);
    LogPick();
  }
  ~DesktopTray() override {
    // The back ends live in the base class, which is destroyed after bus_ and balloons_, so both
    // are let go here while those members still exist.
    SetBalloons(nullptr);
    ClearBackends();
  }

 private:
  // Declared before balloons_, which is constructed from it.
  SessionBus bus_;
  DesktopNotifications balloons_;
};

}  // namespace

std::unique_ptr<TrayBackend> OpenDesktopTray() {
  return std::make_unique<DesktopTray>();
}
