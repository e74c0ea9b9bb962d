#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/system/tray/SessionBus.h"
#include "platform/system/tray/TrayBackend.h"

struct sd_bus_slot;
struct sd_bus_message;

// The icon as a StatusNotifierItem: an object on the session bus under a name
// of its own, registered with org.kde.StatusNotifierWatcher. The watcher's
// arrival and every restart of it are seen on the bus (NameOwnerChanged), so
// waiting for a host costs nothing. Registering never waits for the watcher
// either: the add returns at once, and a watcher that refuses the item later
// is reported through OnAddFailed. Hosts give clicks as Activate and the
// right button as ContextMenu, each with the screen position to use; the
// menu is the owner's.
class StatusNotifierTray final : public TrayBackend {
 public:
  explicit StatusNotifierTray(SessionBus& bus);
  ~StatusNotifierTray() override;

  // A watcher that refused the item counts as no host until it restarts, so
  // that the owner does not offer it the icon again and again.
  bool HostPresent() const override { return watcherPresent_ && !refused_; }
  const char* Name() const override { return "StatusNotifierItem"; }
  // The bus name the item is registered under (empty while not added).
  const std::string& ServiceName() const { return serviceName_; }

  static constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
  static constexpr const char* kItemPath = "/StatusNotifierItem";
  static constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";

 protected:
  bool Apply(TrayMessage message, const TrayIconRecord& record) override;

 private:
  friend struct StatusNotifierAccess;
  bool Register();
  void Unregister();
  void Emit(const char* signal);
  void WatcherChanged(bool present);
  void Click(TrayButton button, int x, int y);
  void Later(std::function<void()> fn);
  // The name request or the registration was answered with an error.
  void RegistrationFailed();
  void DropPendingCalls();

  SessionBus& bus_;
  sd_bus_slot* objectSlot_ = nullptr;
  sd_bus_slot* watchSlot_ = nullptr;
  sd_bus_slot* nameSlot_ = nullptr;      // our name's request, until answered
  sd_bus_slot* registerSlot_ = nullptr;  // the registration, until answered
  bool watcherPresent_ = false;
  bool refused_ = false;
  bool added_ = false;
  std::string serviceName_;
  TrayIconRecord record_;
  std::shared_ptr<bool> alive_;
};
