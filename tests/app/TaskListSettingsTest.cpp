/*
 * Checks that a task's skip rule and its two path lists survive the trip through an in-memory ini.
 * WriteTaskLists fills the ini and ReadTaskLists loads it into a task; the second test feeds the
 * reader an empty ini and then a damaged one. Both tests reuse their objects between steps, so
 * leftovers from an earlier write or read would show up as failures.
 */
#include <gtest/gtest.h>

#include "app/task/TaskListSettings.h"

namespace {

TEST(TaskListSettings, ListsAndRuleSurviveAWriteAndARead) {
  TShutDownTask task;
  task.enableSkip = true;
  task.skipAct = 0;
  task.skipTime = 25;
  // The second path holds "=" and ";", which ini syntax can treat specially, so the comparison
  // after reading proves the value comes back whole.
  task.skipProcess = std::vector<std::string>{"/opt/player", "/usr/bin/with = sign;and;semicolons"};
  task.closeProcess = std::vector<std::string>{"/usr/bin/editor", "/bad/new\nline", " /leading space"};
  TMemIniFile ini;
  WriteTaskLists(ini, task);

  TShutDownTask back;
  ReadTaskLists(ini, back);
  EXPECT_TRUE(back.enableSkip);
  EXPECT_EQ(back.skipAct, 0);
  EXPECT_EQ(back.skipTime, 25);
  EXPECT_EQ(back.skipProcess, task.skipProcess);
  // Paths that cannot stand on one line are left out rather than saved broken.
  EXPECT_EQ(back.closeProcess, (std::vector<std::string>{"/usr/bin/editor"}));

  // A shorter list leaves no stale entries behind.
  task.skipProcess = std::vector<std::string>{"/only"};
  // No list is different from an empty one. The first read left a list in back, so the last check
  // proves that reading also clears it.
  task.closeProcess.reset();
  WriteTaskLists(ini, task);
  EXPECT_FALSE(ini.ValueExists("Settings", "SkipProcess2"));
  EXPECT_FALSE(ini.ValueExists("Settings", "CloseProcess1"));
  ReadTaskLists(ini, back);
  EXPECT_EQ(back.skipProcess, (std::vector<std::string>{"/only"}));
  EXPECT_FALSE(back.closeProcess.has_value());
}

TEST(TaskListSettings, OldOrDamagedFilesGiveSafeValues) {
  TMemIniFile ini;
  TShutDownTask task;
  ReadTaskLists(ini, task);  // a file from before these keys
  EXPECT_FALSE(task.enableSkip);
  EXPECT_FALSE(task.skipProcess.has_value());
  EXPECT_FALSE(task.closeProcess.has_value());
  EXPECT_EQ(task.skipTime, 10);

  ini.LoadFromBytes(
      "[Settings]\nenableSkip=1\nskipAct=7\nskipTime=-5\nSkipProcessCount=99999999999\nSkipProcess1=/a\n"
      "SkipProcess300=/far\nCloseProcessCount=-3\n");
  ReadTaskLists(ini, task);
  EXPECT_EQ(task.skipAct, 1);
  EXPECT_EQ(task.skipTime, 10);
  EXPECT_EQ(task.skipProcess, (std::vector<std::string>{"/a"}));
  // A count of -3 gives a list that is present but empty, whereas the missing key above gave no
  // list.
  EXPECT_EQ(task.closeProcess, std::vector<std::string>{});
}

}  // namespace
