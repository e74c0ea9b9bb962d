/*
 * Chooses, creates and checks the program's private folder. The checks run on every call, also
 * right after creation, and the path is returned only when all of them pass.
 */
#include "platform/system/instance/InstanceFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/base/ProgramIdentity.h"

std::optional<std::string> InstanceFolder(std::string* error) {
  auto fail = [&](const std::string& text) -> std::optional<std::string> {
    if (error != nullptr) *error = text;
    return std::nullopt;
  };
  const std::string& name = Program().command;
  // A name of its own only: an empty one would share the runtime folder itself.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
    return fail("the program has no name for its instance folder");
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  std::string folder = runtime != nullptr && runtime[0] == '/'
                           ? std::string(runtime) + "/" + name
                           : "/tmp/" + name + "-" + std::to_string(getuid());
  // An existing folder is the normal case after the first run; the checks below decide whether it
  // is acceptable.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return fail("cannot create " + folder + ": " + strerror(errno));
  struct stat info {};
  // lstat looks at a symbolic link itself rather than its target, so a link fails the folder test.
  if (lstat(folder.c_str(), &info) != 0) return fail("cannot read " + folder + ": " + strerror(errno));
  if (!S_ISDIR(info.st_mode)) return fail(folder + " is not a folder");
  if (info.st_uid != getuid()) return fail(folder + " belongs to another user");
  // The mask covers the group and other bits: 0700 leaves 0 and passes, 0750 leaves 0050 and is
  // refused.
  if ((info.st_mode & 0077) != 0) return fail(folder + " is open to other users");
  return folder;
}
