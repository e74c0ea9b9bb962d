#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

// One running process as the /proc snapshot sees it.
struct ProcessEntry {
  pid_t pid = 0;
  std::string imagePath;    // the target of /proc/<pid>/exe
  std::string displayName;  // the executable's file name
};

// All processes of one executable, in pid order.
struct ProcessGroup {
  std::string displayName;
  std::vector<pid_t> pids;
};

// A snapshot of the running processes whose executable can be read (kernel
// threads and processes of other users usually cannot). One entry per pid, in
// pid order; an unreadable /proc gives an empty snapshot.
class ProcessSnapshot {
 public:
  static ProcessSnapshot Take();
  // Reads a /proc-like tree (tests point it at a fixture tree).
  static ProcessSnapshot TakeFrom(const std::string& procRoot);

  const std::vector<ProcessEntry>& Entries() const { return entries_; }
  // The processes grouped by image path (exact, case-sensitive), so a caller
  // that lists programs shows each path once and can still reach every pid.
  std::map<std::string, ProcessGroup> ByImagePath() const;
  // Every pid running the given image path.
  std::vector<pid_t> PidsOf(const std::string& imagePath) const;
  bool Contains(const std::string& imagePath) const;

 private:
  std::vector<ProcessEntry> entries_;
};

// The image path of one process, empty when it cannot be read.
std::string ProcessImagePath(pid_t pid);

// The init process and this process itself: never offered nor closed.
bool IsProtectedProcess(pid_t pid);
