/*
 * Works out the program's own paths once, then returns a lister that takes a new process snapshot
 * on each call and filters those paths out.
 */
#include "app/power/ProcessLister.h"

#include <unistd.h>

#include <filesystem>
#include <utility>

#include "app/task/InstanceNames.h"
#include "public/FileHelpers.h"

TProcessLister SystemProcessLister(std::string ExeFileName) {
  if (ExeFileName.empty()) ExeFileName = GetExeFileName();
  std::vector<std::string> own;
  if (!ExeFileName.empty()) {
    own.push_back(ExeFileName);
    own.push_back((std::filesystem::path(ExeFileName).parent_path() / WebHelperFileName).string());
  }
  // The lambda owns the paths, so it stays valid after this function returns.
  return [own = std::move(own)] {
    return WithoutOwnProcesses(ProcessSnapshot::Take().Entries(), getpid(), own);
  };
}
