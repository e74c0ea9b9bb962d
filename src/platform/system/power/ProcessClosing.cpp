/*
 * Closes the processes one by one through CloseProcess, carrying on after a failure; an empty list
 * counts as ended.
 */
#include "platform/system/power/ProcessClosing.h"

#include <utility>

CloseResult ProcessClosing::CloseProcesses(const std::vector<pid_t>& pids, const std::string& imagePath) {
  CloseResult all;
  all.ended = true;
  for (pid_t pid : pids) {
    CloseResult one = CloseProcess(pid, imagePath);
    // Only the first failure is kept; later ones find all.ended already false.
    if (!one.ended && all.ended) all = std::move(one);
  }
  return all;
}
