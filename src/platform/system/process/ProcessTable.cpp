/*
 * Turns a tree laid out like /proc into a list of entries sorted by pid and answers questions
 * about it by program identity. TakeFrom walks the numbered folders and lets ReadProcessEntry
 * gather the facts of each, which IdentifyProcess turns into a name and a key. Lookups on a
 * snapshot show the moment of the scan, while ProcessIdentityOf reads /proc afresh. A process may
 * end between two reads: without its exe link it gets no entry, while other unreadable files just
 * leave their facts empty.
 */
#include "platform/system/process/ProcessTable.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>

#include "platform/system/process/ProcessIdentity.h"

namespace {

// Takes digits only, so "self" and "12a" fail, and "0" is refused at the end. The limit is tested
// after each digit: "99999999999" stops at its tenth. pid is written only on success.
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
    // readlink cuts a long target without saying so, so only a result shorter than the buffer is
    // known to be whole. Otherwise the buffer doubles from 256 up to 65536 bytes, and a target
    // that fills even that gives an empty string.
    if (static_cast<size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<size_t>(n));
      return buffer;
    }
    if (buffer.size() >= 65536) return {};
    buffer.resize(buffer.size() * 2);
  }
}

// At most this much of a file of /proc is read: a command line names its
// script near the start, and a long one must not cost a long read.
constexpr size_t MaxProcFileBytes = 64 * 1024;

std::string ReadSmallFile(const std::string& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return text;
  char buffer[4096];
  while (text.size() < MaxProcFileBytes) {
    // The request shrinks near the limit: with 65000 bytes held, at most 536 more are asked for,
    // so the text never passes 65536.
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, MaxProcFileBytes - text.size()));
    if (n < 0 && errno == EINTR) continue;
    // End of file and a read error both end here, keeping what was read so far.
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

// The short name and the parent from /proc/<pid>/stat: "pid (comm) state ppid ...",
// where comm may hold blanks and parentheses of its own.
void ReadStat(const std::string& text, std::string& comm, pid_t& parent) {
  // The first "(" and the last ")" enclose the name: "7 (a) b) S 1" gives comm "a) b" and parent
  // 1.
  const size_t open = text.find('(');
  const size_t close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return;
  comm = text.substr(open + 1, close - open - 1);
  char state = 0;
  long ppid = 0;
  if (std::sscanf(text.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 && ppid > 0 && ppid <= 0x7fffffff)
    parent = static_cast<pid_t>(ppid);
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
    ProcessEntry entry;
    if (ReadProcessEntry(procRoot, pid, entry)) snapshot.entries_.push_back(std::move(entry));
  }
  // readdir promises no order; ByIdentity and PidsOf pass on the order made here.
  std::sort(snapshot.entries_.begin(), snapshot.entries_.end(),
            [](const ProcessEntry& a, const ProcessEntry& b) { return a.pid < b.pid; });
  return snapshot;
}

bool ReadProcessEntry(const std::string& procRoot, pid_t pid, ProcessEntry& entry) {
  const std::string folder = procRoot + "/" + std::to_string(pid);
  const std::optional<std::string> image = ExecutableFile(ReadLink(folder + "/exe"));
  if (!image) return false;
  ProcessFacts facts;
  facts.imagePath = *image;
  facts.args = SplitNulSeparated(ReadSmallFile(folder + "/cmdline"));
  facts.cwd = ReadLink(folder + "/cwd");
  // Clears what a reused entry held. This must come before ReadStat, which writes the parent
  // straight into the entry.
  entry = ProcessEntry{};
  ReadStat(ReadSmallFile(folder + "/stat"), facts.comm, entry.parentPid);
  const ProcessIdentity identity = IdentifyProcess(facts);
  entry.pid = pid;
  entry.imagePath = *image;
  entry.displayName = identity.name;
  // Stored only when it differs from the path; Identity() falls back to imagePath when this is
  // empty.
  if (identity.key != *image) entry.identity = identity.key;
  return true;
}

std::map<std::string, ProcessGroup> ProcessSnapshot::ByIdentity() const {
  std::map<std::string, ProcessGroup> groups;
  for (const ProcessEntry& entry : entries_) {
    ProcessGroup& group = groups[entry.Identity()];
    // No pids yet means operator[] has just made the group, so the lowest pid gives the display
    // name.
    if (group.pids.empty()) group.displayName = entry.displayName;
    group.pids.push_back(entry.pid);
  }
  return groups;
}

std::vector<pid_t> ProcessSnapshot::PidsOf(const std::string& identity) const {
  std::vector<pid_t> pids;
  for (const ProcessEntry& entry : entries_)
    if (entry.Identity() == identity) pids.push_back(entry.pid);
  return pids;
}

bool ProcessSnapshot::Contains(const std::string& identity) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const ProcessEntry& entry) { return entry.Identity() == identity; });
}

// Gives the link text as it stands, so unlike an entry's imagePath it may end in " (deleted)".
std::string ProcessImagePath(pid_t pid) {
  if (pid <= 0) return {};
  return ReadLink("/proc/" + std::to_string(pid) + "/exe");
}

// CloseProcesses compares this with the identity it expects; the empty answer for an unreadable
// process never equals a non-empty one.
std::string ProcessIdentityOf(pid_t pid) {
  ProcessEntry entry;
  if (pid <= 0 || !ReadProcessEntry("/proc", pid, entry)) return {};
  return entry.Identity();
}

bool IsProtectedProcess(pid_t pid) {
  return pid <= 1 || pid == getpid();
}

std::vector<ProcessEntry> WithoutOwnProcesses(std::vector<ProcessEntry> entries, pid_t self,
                                              const std::vector<std::string>& ownExecutables) {
  std::set<pid_t> own;
  // Self is kept out of this starting set, because the loop below would otherwise take in the
  // children it started.
  for (const ProcessEntry& entry : entries)
    if (entry.pid != self &&
        std::find(ownExecutables.begin(), ownExecutables.end(), entry.imagePath) != ownExecutables.end())
      own.insert(entry.pid);
  // A helper's children, and theirs: repeat until no process joins (the
  // entries need not come parents first).
  for (bool grew = true; grew;) {
    // With 12 (parent 11) listed before 11 (parent 10) and 10 a helper, the first pass adds 11,
    // the second 12, and the third adds nothing and ends the loop.
    grew = false;
    for (const ProcessEntry& entry : entries)
      if (own.count(entry.parentPid) != 0 && own.insert(entry.pid).second) grew = true;
  }
  std::erase_if(entries,
                [&](const ProcessEntry& entry) { return entry.pid == self || own.count(entry.pid) != 0; });
  return entries;
}
