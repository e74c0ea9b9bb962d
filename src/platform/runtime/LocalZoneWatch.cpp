/*
 * Reports changes to a time zone file, and to the file its link resolves to, through inotify
 * watches on their folders. The constructor registers the descriptor with the main EventLoop,
 * whose poll pass runs Drain to match events and call back, so construction and destruction belong
 * on the main thread.
 */
#include "platform/runtime/LocalZoneWatch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/runtime/EventLoop.h"

namespace {

// The folder and the name of a file within it.
std::pair<std::string, std::string> Split(const std::string& file) {
  const std::filesystem::path path(file);
  return {path.parent_path().string(), path.filename().string()};
}

}  // namespace

LocalZoneWatch::LocalZoneWatch(std::function<void()> changed, std::string zoneFile)
    : changed_(std::move(changed)) {
  if (const char* tz = std::getenv("TZ"); tz != nullptr) return;
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return;
  // The link itself is replaced when the zone is set; the file it names is
  // replaced when the zone's rules are updated.
  Watch(zoneFile);
  std::error_code ec;
  const std::filesystem::path target = std::filesystem::canonical(zoneFile, ec);
  // A link /etc/localtime to /usr/share/zoneinfo/Europe/Paris adds a watch on the Europe folder
  // for the name Paris.
  if (!ec && target.string() != zoneFile) Watch(target.string());
  if (folders_.empty()) {
    close(fd_);
    fd_ = -1;
    return;
  }
  source_ = EventLoop::Main().AddFd(fd_, POLLIN, [this](short) { Drain(); });
}

LocalZoneWatch::~LocalZoneWatch() {
  if (source_ != 0) EventLoop::Main().RemoveFd(source_);
  if (fd_ >= 0) close(fd_);
}

void LocalZoneWatch::Watch(const std::string& file) {
  auto [folder, name] = Split(file);
  if (folder.empty() || name.empty()) return;
  // A watch on the file itself would stay with the old inode after a replacement. Adding the same
  // folder twice yields the same descriptor, so the name tells the entries apart.
  const int watch = inotify_add_watch(fd_, folder.c_str(),
                                      IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE | IN_ONLYDIR);
  if (watch >= 0) folders_.push_back({watch, std::move(name)});
}

void LocalZoneWatch::Drain() {
  alignas(inotify_event) char buffer[4096];
  bool relevant = false;
  for (;;) {
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += ssize_t(sizeof(inotify_event) + event->len);
      // Events were lost, perhaps a relevant one, so this counts as a change.
      if (event->mask & IN_Q_OVERFLOW) {
        relevant = true;
        continue;
      }
      const std::string name = event->len > 0 ? std::string(event->name) : std::string();
      for (const Folder& f : folders_)
        if (f.watch == event->wd && f.name == name) relevant = true;
    }
  }
  // A burst of events drained together gives one call.
  if (relevant && changed_) changed_();
}
