#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// One running process as the /proc snapshot sees it.
struct ProcessEntry {
  ProcessEntry() = default;
  // Lists of a few fields (tests', fakes') leave the rest empty.
  ProcessEntry(pid_t Pid, std::string ImagePath, std::string DisplayName, std::string Identity = {},
               pid_t ParentPid = 0)
      : pid(Pid),
        imagePath(std::move(ImagePath)),
        displayName(std::move(DisplayName)),
        identity(std::move(Identity)),
        parentPid(ParentPid) {}

  pid_t pid = 0;
  std::string imagePath;    // the executable's file (see ExecutableFile)
  std::string displayName;  // the program as the user knows it (ProcessIdentity::name)
  // What a saved choice names (ProcessIdentity::key); empty: the image path,
  // as for any program that is no interpreter.
  std::string identity;
  pid_t parentPid = 0;

  const std::string& Identity() const { return identity.empty() ? imagePath : identity; }
};

// All processes of one program, in pid order.
struct ProcessGroup {
  std::string displayName;
  std::vector<pid_t> pids;
};

// A snapshot of the running processes whose executable can be read (kernel
// threads and processes of other users usually cannot) and still has a file
// (not one run from memory, nor one whose file was deleted). One entry per
// pid, in pid order; an unreadable /proc gives an empty snapshot.
class ProcessSnapshot {
 public:
  static ProcessSnapshot Take();
  // Reads a /proc-like tree (tests point it at a fixture tree).
  static ProcessSnapshot TakeFrom(const std::string& procRoot);

  const std::vector<ProcessEntry>& Entries() const { return entries_; }
  // The processes grouped by identity, so a caller that lists programs shows
  // each once and can still reach every pid.
  std::map<std::string, ProcessGroup> ByIdentity() const;
  // Every pid of the program with that identity.
  std::vector<pid_t> PidsOf(const std::string& identity) const;
  bool Contains(const std::string& identity) const;

 private:
  std::vector<ProcessEntry> entries_;
};

// One process read from a /proc-like tree; false when it has no executable
// file to name it by.
bool ReadProcessEntry(const std::string& procRoot, pid_t pid, ProcessEntry& entry);

// The image path of one process, empty when it cannot be read.
std::string ProcessImagePath(pid_t pid);
// The identity of one process (ProcessEntry::Identity), empty when it cannot be read.
std::string ProcessIdentityOf(pid_t pid);

// The init process and this process itself: never offered nor closed.
bool IsProtectedProcess(pid_t pid);

// The entries without the program's own processes: self, every process of
// ownExecutables (other copies of the program, its helper programs) and the
// processes those started, at any depth. What self started otherwise (a
// browser it opened) stays: that is the user's program.
std::vector<ProcessEntry> WithoutOwnProcesses(std::vector<ProcessEntry> entries, pid_t self,
                                              const std::vector<std::string>& ownExecutables);
