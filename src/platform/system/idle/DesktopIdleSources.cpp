#include "platform/system/idle/DesktopIdleSources.h"

#include <systemd/sd-bus.h>

#include <vector>

#include "platform/system/idle/DesktopBus.h"

namespace {

constexpr BusMethod kMutterIdletime{"org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core",
                                    "org.gnome.Mutter.IdleMonitor", "GetIdletime"};
constexpr BusMethod kSessionIdleTime{"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                     "org.freedesktop.ScreenSaver", "GetSessionIdleTime"};
constexpr BusMethod kGnomeSetActive{"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver",
                                    "org.gnome.ScreenSaver", "SetActive"};
constexpr BusMethod kFreedesktopSetActive{"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                          "org.freedesktop.ScreenSaver", "SetActive"};

// An idle time one method answers, as a 64-bit ('t') or 32-bit ('u') count of milliseconds.
class BusIdleTime final : public DesktopIdleSource {
 public:
  BusIdleTime(std::shared_ptr<DesktopBus> bus, const BusMethod& method, char type, const char* name)
      : bus_(std::move(bus)), method_(method), type_(type), name_(name) {}
  const char* Name() const override { return name_; }
  bool IdleMilliseconds(uint64_t& ms, std::string& error) override {
    uint64_t wide = 0;
    uint32_t narrow = 0;
    auto read = [&](sd_bus_message* m) {
      const char signature[2] = {type_, '\0'};
      return type_ == 't' ? sd_bus_message_read(m, signature, &wide)
                          : sd_bus_message_read(m, signature, &narrow);
    };
    if (!bus_->Call(method_, nullptr, read, error)) return false;
    ms = type_ == 't' ? wide : narrow;
    return true;
  }

 private:
  std::shared_ptr<DesktopBus> bus_;
  BusMethod method_;
  char type_;
  const char* name_;
};

class ScreenSaverBlank final : public DesktopBlanker {
 public:
  explicit ScreenSaverBlank(std::shared_ptr<DesktopBus> bus) : bus_(std::move(bus)) {}
  const char* Name() const override { return "the desktop's screen saver"; }
  bool Blank(std::string& error) override {
    std::string reasons;
    for (const BusMethod& method : {kGnomeSetActive, kFreedesktopSetActive}) {
      std::string why;
      int accepted = 0;
      bool called = bus_->Call(
          method, [](sd_bus_message* m) { return sd_bus_message_append(m, "b", 1); },
          [&](sd_bus_message* m) {
            // GNOME answers nothing, the freedesktop interface whether it took the request.
            if (sd_bus_message_is_empty(m)) {
              accepted = 1;
              return 0;
            }
            return sd_bus_message_read(m, "b", &accepted);
          },
          why);
      if (called && accepted) return true;
      if (called) why = std::string(method.service) + " refused to start";
      reasons += (reasons.empty() ? "" : "; ") + why;
    }
    error = reasons;
    return false;
  }

 private:
  std::shared_ptr<DesktopBus> bus_;
};

}  // namespace

std::unique_ptr<DesktopIdleSource> MutterIdleMonitor(std::shared_ptr<DesktopBus> bus) {
  return std::make_unique<BusIdleTime>(std::move(bus), kMutterIdletime, 't',
                                       "Mutter's idle monitor (org.gnome.Mutter.IdleMonitor)");
}

// Milliseconds, as KDE (the desktop that answers it) counts them.
std::unique_ptr<DesktopIdleSource> ScreenSaverIdleTime(std::shared_ptr<DesktopBus> bus) {
  return std::make_unique<BusIdleTime>(std::move(bus), kSessionIdleTime, 'u',
                                       "the desktop's screen saver (org.freedesktop.ScreenSaver)");
}

std::unique_ptr<DesktopBlanker> ScreenSaverBlanker(std::shared_ptr<DesktopBus> bus) {
  return std::make_unique<ScreenSaverBlank>(std::move(bus));
}
