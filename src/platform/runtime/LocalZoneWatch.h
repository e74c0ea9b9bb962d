#pragma once

#include <functional>
#include <string>
#include <vector>

// Tells, through the main loop, when the system's zone file (/etc/localtime,
// or the zone file it links to) is replaced or rewritten: a change of the
// system's zone or new zone rules. The zone then needs re-reading only when
// this fires, not on every tick. Nothing is watched when TZ names the zone
// (the environment fixes it for the life of the process) or when the kernel
// gives no watch; Watching() then says false and the owner re-reads as before.
class LocalZoneWatch {
 public:
  explicit LocalZoneWatch(std::function<void()> changed, std::string zoneFile = "/etc/localtime");
  ~LocalZoneWatch();
  LocalZoneWatch(const LocalZoneWatch&) = delete;
  LocalZoneWatch& operator=(const LocalZoneWatch&) = delete;

  bool Watching() const { return fd_ >= 0; }

 private:
  void Drain();
  void Watch(const std::string& file);

  std::function<void()> changed_;
  int fd_ = -1;
  int source_ = 0;
  // Each watched folder's watch and the name in it that matters.
  struct Folder {
    int watch;
    std::string name;
  };
  std::vector<Folder> folders_;
};
