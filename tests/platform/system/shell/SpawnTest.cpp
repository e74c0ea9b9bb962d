/*
 * Runs real child processes to check how program launching reports its outcome: exit codes,
 * signals, failed starts and time-outs, with arguments handed over unchanged. Command-line
 * splitting is checked from a table, and opening through the desktop against a fake opener on
 * PATH, whose log shows what arrived.
 */
#include "platform/system/shell/Spawn.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "platform/system/info/EnvGuard.h"
#include "platform/system/shell/FakeOpener.h"

TEST(RunProgramAndWait, ReportsExitCode) {
  for (int code : {0, 1, 7, 255}) {
    const RunResult r = RunProgramAndWait({"sh", "-c", "exit " + std::to_string(code)}, 5000);
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, code);
  }
  // The shell kills itself, and death by a signal is expected as 128 plus its number, so SIGTERM
  // gives 143.
  EXPECT_EQ(RunProgramAndWait({"sh", "-c", "kill -TERM $$"}, WaitForever).exitCode, 128 + 15);
}

TEST(RunProgramAndWait, ArgumentsAreNotInterpreted) {
  // A shell would expand these; they must arrive as written.
  const RunResult r =
      RunProgramAndWait({"sh", "-c", "test \"$1\" = '$(false); *'", "sh", "$(false); *"}, 5000);
  EXPECT_EQ(r.exitCode, 0);
}

TEST(RunProgramAndWait, MissingProgramIsNotStarted) {
  for (const auto& argv : std::vector<std::vector<std::string>>{
           {"slumbra-no-such-program-42"}, {"/no/such/dir/prog"}, {}, {""}}) {
    const RunResult r = RunProgramAndWait(argv, 1000);
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.error.empty());
  }
}

TEST(RunProgramAndWait, TimeOutKillsTheChildAndItsChildren) {
  const std::string marker = testing::TempDir() + "spawn-timeout-marker-" + std::to_string(getpid());
  std::remove(marker.c_str());
  // The grandchild would write the marker after a second unless it is killed too.
  const RunResult r = RunProgramAndWait({"sh", "-c", "(sleep 1; touch '" + marker + "') & sleep 30"}, 200);
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.timedOut);
  // The limit ends the run after 200 ms; another 1500 ms passes the one-second mark at which a
  // surviving grandchild would have written the marker.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_FALSE(std::ifstream(marker).good());
}

// Quoted text joins whatever touches it, so a"b c"d is one argument, and a bare "" still counts as
// an empty one.
TEST(SplitCommandLine, Table) {
  struct Case {
    std::string line;
    std::vector<std::string> args;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"prog", {"prog"}},
      {"  prog  a\tb ", {"prog", "a", "b"}},
      {"\"/opt/My App/run\" -x", {"/opt/My App/run", "-x"}},
      {"a \"\" b", {"a", "", "b"}},
      {"say \"he said \\\"hi\\\"\"", {"say", "he said \"hi\""}},
      {"a\"b c\"d", {"ab cd"}},
      {"back\\slash", {"back\\slash"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

TEST(OpenWithDesktop, PassesTargetAsOneArgument) {
  FakeOpener opener(testing::TempDir() + "fake-opener-" + std::to_string(getpid()));
  EXPECT_TRUE(OpenWithDesktop("https://example.org/a?b=1&c=$(x)"));
  // The log has one line per argument, so a single line shows the target was neither split nor
  // expanded.
  EXPECT_EQ(opener.Opened(), "https://example.org/a?b=1&c=$(x)\n");
}

TEST(OpenWithDesktop, MissingOpenerIsReported) {
  EnvGuard env;
  env.Set("PATH", "/nonexistent");
  std::string error;
  EXPECT_FALSE(OpenWithDesktop("https://example.org/", &error));
  EXPECT_FALSE(error.empty());
}
