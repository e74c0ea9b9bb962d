#include "platform/system/process/ProcessTable.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

namespace {

bool ParsePid(const char* name, pid_t& pid) {
  if (*name == '\0') return false;
  long value = 0;
  for (const char* p = name; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + (*p - '0');
    if (value > 0x7fffffff) return false;
  }
  if (value <= 0) return false;
  pid = static_cast<pid_t>(value);
  return true;
}

std::string ReadLink(const std::string& path) {
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<size_t>(n));
      return buffer;
    }
    if (buffer.size() >= 65536) return {};
    buffer.resize(buffer.size() * 2);
  }
}

std::string FileNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ProcessSnapshot ProcessSnapshot::Take() {
  return TakeFrom("/proc");
}

ProcessSnapshot ProcessSnapshot::TakeFrom(const std::string& procRoot) {
  ProcessSnapshot snapshot;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(procRoot.c_str()), closedir);
  if (!dir) return snapshot;
  while (dirent* item = readdir(dir.get())) {
    pid_t pid = 0;
    if (!ParsePid(item->d_name, pid)) continue;
    std::string image = ReadLink(procRoot + "/" + item->d_name + "/exe");
    if (image.empty()) continue;
    snapshot.entries_.push_back({pid, image, FileNameOf(image)});
  }
  std::sort(snapshot.entries_.begin(), snapshot.entries_.end(),
            [](const ProcessEntry& a, const ProcessEntry& b) { return a.pid < b.pid; });
  return snapshot;
}

std::map<std::string, ProcessGroup> ProcessSnapshot::ByImagePath() const {
  std::map<std::string, ProcessGroup> groups;
  for (const ProcessEntry& entry : entries_) {
    ProcessGroup& group = groups[entry.imagePath];
    if (group.pids.empty()) group.displayName = entry.displayName;
    group.pids.push_back(entry.pid);
  }
  return groups;
}

std::vector<pid_t> ProcessSnapshot::PidsOf(const std::string& imagePath) const {
  std::vector<pid_t> pids;
  for (const ProcessEntry& entry : entries_)
    if (entry.imagePath == imagePath) pids.push_back(entry.pid);
  return pids;
}

bool ProcessSnapshot::Contains(const std::string& imagePath) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const ProcessEntry& entry) { return entry.imagePath == imagePath; });
}

std::string ProcessImagePath(pid_t pid) {
  if (pid <= 0) return {};
  return ReadLink("/proc/" + std::to_string(pid) + "/exe");
}

bool IsProtectedProcess(pid_t pid) {
  return pid <= 1 || pid == getpid();
}
