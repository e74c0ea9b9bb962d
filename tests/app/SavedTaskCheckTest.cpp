#include "app/task/SavedTaskCheck.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/FileIO.h"

namespace {

// The saved tasks under fixtures/savedtask (also the seeds of the saved_task
// fuzz target): one of each trigger that may be armed again, and one that may not.
TEST(SavedTaskCheckTest, FixtureTasks) {
  const struct {
    const char* name;
    const char* problem;
  } cases[] = {
      {"weekly-shutdown.ini", ""},
      {"monthly-31st-hibernate.ini", ""},
      {"repeat-longest-sleep.ini", ""},
      {"idle-lock.ini", ""},
      {"daily-close.ini", ""},
      {"once-reboot.ini", ""},
      {"out-of-range.ini", "\"Action\" is 9, not 0 to 6"},
  };
  for (const auto& c : cases) {
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(std::string(SLUMBRA_FIXTURES "/savedtask/") + c.name, bytes)) << c.name;
    TMemIniFile ini;
    ini.LoadFromBytes(bytes);
    EXPECT_EQ(SavedTaskProblem(ini), c.problem) << c.name;
  }
}

}  // namespace
