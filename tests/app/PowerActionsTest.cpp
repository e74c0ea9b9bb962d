/*
 * Checks how TPowerActions turns a chosen action into backend calls, an outcome and callbacks,
 * mostly against a FakePowerBackend that records calls and can refuse them by name. Further tests
 * use a fake logind on a private bus, real child processes, and finally the scheduler with the
 * actions plugged in. A process lister can be passed in, which keeps the closing tests on invented
 * pids; without one, the running processes are used. Tests that depend on time hold a TestClock
 * and move it by hand. Process listing and closing are tested together because both must agree on
 * which program a process belongs to.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/PowerFakes.h"
#include "app/SchedulerFakes.h"
#include "app/TempFolder.h"
#include "app/power/HibernateOffer.h"
#include "app/power/PowerActions.h"
#include "app/power/SystemIdleInput.h"
#include "app/power/SystemProcessTable.h"
#include "app/task/SlumbraScheduler.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/TestClock.h"
#include "platform/system/power/FakeLogind.h"
#include "platform/system/power/LogindPowerBackend.h"
#include "platform/system/process/ProcessCloser.h"
#include "platform/system/process/ProcessTable.h"

namespace fs = std::filesystem;

namespace {

// The editor appears twice with the higher pid first, so tests can tell list order from pid order.
// The entry without a path stands for a kernel thread, which must not be listed.
std::vector<ProcessEntry> SomeProcesses() {
  return {
      {40, "/usr/bin/editor", "editor"},
      {12, "/usr/bin/editor", "editor"},
      {30, "/opt/player", "player"},
      {50, "/usr/bin/shell", "shell"},
      {70, "", "kthread"},
  };
}

TEST(PowerActions, EachActionCallsTheBackendAndReportsItsOutcome) {
  EventLoop::Main();
  // The three actions that end the session return EndsProcess and fire OnEndProcess once; the
  // others return Performed and leave the program running.
  struct Case {
    TShutAction action;
    std::vector<std::string> calls;
    TActionOutcome outcome;
    bool endsProgram;
  };
  const Case cases[] = {
      {csShutdown, {"poweroff"}, TActionOutcome::EndsProcess, true},
      {csReboot, {"reboot"}, TActionOutcome::EndsProcess, true},
      {csLoginoff, {"logoff"}, TActionOutcome::EndsProcess, true},
      // The keep-awake request would block the hibernation.
      {csHibernation, {"keep-awake off", "hibernate"}, TActionOutcome::Performed, false},
      // Sleep keeps the keep-awake request.
      {cssleep, {"suspend"}, TActionOutcome::Performed, false},
      {csLock, {"lock"}, TActionOutcome::Performed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    FakePowerBackend backend;
    TPowerActions actions(backend, SomeProcesses);
    int ends = 0, failures = 0;
    actions.OnEndProcess = [&] { ++ends; };
    actions.OnActionFailed = [&](TShutAction, const std::string&) { ++failures; };
    EXPECT_EQ(actions.PerformAction(c.action, TShutDownTask{}), c.outcome);
    // The lock row expects only "lock", since the monitor is switched off a second later and this
    // test does not wait for it.
    EXPECT_EQ(backend.calls, c.calls);
    EXPECT_EQ(ends, c.endsProgram ? 1 : 0);
    EXPECT_EQ(failures, 0);
  }
}

TEST(PowerActions, RefusedRequestsFailAndNeverEndTheProgram) {
  EventLoop::Main();
  const std::pair<TShutAction, std::string> cases[] = {
      {csShutdown, "poweroff"},     {csReboot, "reboot"}, {csLoginoff, "logoff"},
      {csHibernation, "hibernate"}, {cssleep, "suspend"}, {csLock, "lock"},
  };
  for (const auto& [action, call] : cases) {
    SCOPED_TRACE(call);
    FakePowerBackend backend;
    // Only the named call is refused. For hibernation, letting go of the keep-awake request still
    // succeeds, and the failure comes from "hibernate" itself.
    backend.refuse = {call};
    TPowerActions actions(backend, SomeProcesses);
    int ends = 0;
    std::string error;
    actions.OnEndProcess = [&] { ++ends; };
    // A plain copy, because lambdas cannot capture a structured binding before C++20.
    const TShutAction want = action;
    actions.OnActionFailed = [&](TShutAction failed, const std::string& text) {
      EXPECT_EQ(failed, want);
      error = text;
    };
    EXPECT_EQ(actions.PerformAction(action, TShutDownTask{}), TActionOutcome::Failed);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(error, call + " refused");
  }
}

// On logind: the keep-awake inhibitor that Start takes is let go before the
// hibernation is asked for, and kept through a sleep.
TEST(PowerActions, HibernateReleasesTheInhibitorOnLogindAndSleepKeepsIt) {
  EventLoop::Main();
  PrivateBus bus;
  ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
  unsetenv("DISPLAY");
  const std::pair<TShutAction, std::vector<std::string>> cases[] = {
      {csHibernation, {"Inhibit(sleep:idle,Slumbra,block)", "inhibitor released", "Hibernate(false)"}},
      {cssleep, {"Inhibit(sleep:idle,Slumbra,block)", "inhibitor held", "Suspend(false)"}},
  };
  FakeLogind fake(bus.Address());
  for (const auto& [action, calls] : cases) {
    SCOPED_TRACE(action);
    // The fake's call list grows over both rows, so each row compares only what was added after
    // this point.
    const size_t before = fake.Calls().size();
    LogindPowerBackend backend(bus.Address());
    // Takes the inhibitor first; without it there would be nothing to release or to keep.
    ASSERT_TRUE(backend.SetKeepAwake(true)) << backend.LastError();
    TPowerActions actions(backend, SomeProcesses);
    EXPECT_EQ(actions.PerformAction(action, TShutDownTask{}), TActionOutcome::Performed);
    const std::vector<std::string> all = fake.Calls();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), calls);
    // The backend's own view must match the bus: no longer held after hibernating, still held
    // after a sleep.
    EXPECT_EQ(backend.KeepAwake(), action == cssleep);
  }
}

TEST(PowerActions, OfferToEnableHibernation) {
  // The message box answers Yes or No and records what it showed.
  struct Box : IMessageBox {
    int answer = 0;
    std::vector<std::string> shown;
    int MsgDlg(const std::string& Title, const std::string& Msg, TMsgDlgType,
               TMsgDlgButtons Buttons) override {
      shown.push_back(Title + ": " + Msg);
      // Only a Yes/No question gets the preset answer; the notices that follow it are simply
      // acknowledged.
      return Buttons == TMsgDlgButtons::YesNo ? answer : mrOk;
    }
  };
  const std::string offer =
      "Information: Hibernation is disabled. Slumbra was unable to set up this task. Do you want to enable "
      "hibernation?";
  // canHibernate lists the backend's successive answers: in the last row hibernation is off when
  // first asked and on after the user says Yes. Only a Yes that fails to enable it clears
  // AllowCheck and sets DisableItem; declining leaves the item usable, so the offer can come
  // again.
  struct Case {
    const char* name;
    std::vector<bool> canHibernate;
    int answer;
    bool allow, disable;
    std::vector<std::string> shown;
  } cases[] = {
      {"available", {true}, 0, true, false, {}},
      {"declined", {false}, 7, true, false, {offer}},
      {"cannot be enabled",
       {false},
       mrYes,
       false,
       true,
       {offer, "Information: Failed to enable hibernation. Please contact your administrator."}},
      {"enabled meanwhile",
       {false, true},
       mrYes,
       true,
       false,
       {offer, "Information: Hibernation is enabled. You can set Sleep and Hibernate tasks."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePowerBackend backend;
    backend.canHibernate = c.canHibernate;
    Box box;
    box.answer = c.answer;
    TBuiltInLangTexts lang;
    const THibernateOffer result = OfferToEnableHibernation(backend, box, lang);
    EXPECT_EQ(result.AllowCheck, c.allow);
    EXPECT_EQ(result.DisableItem, c.disable);
    EXPECT_EQ(box.shown, c.shown);
  }
}

TEST(PowerActions, LockSwitchesTheMonitorOffASecondLaterOrAtOnceWhenRefused) {
  // Time moves only through Advance, so the delay can be checked to the millisecond: nothing after
  // 999 ms, the monitor off at 1000 ms.
  TestClock clock(EncodeDateTime(2026, 3, 2, 8, 0, 0, 0));
  FakePowerBackend backend;
  TPowerActions actions(backend, SomeProcesses);
  ASSERT_EQ(actions.PerformAction(csLock, TShutDownTask{}), TActionOutcome::Performed);
  clock.Advance(999);
  EXPECT_EQ(backend.calls, std::vector<std::string>{"lock"});
  clock.Advance(1);
  EXPECT_EQ(backend.calls, (std::vector<std::string>{"lock", "monitor-off"}));
  clock.Advance(5000);  // once only
  EXPECT_EQ(backend.calls.size(), 2u);

  FakePowerBackend refusing;
  refusing.refuse = {"lock"};
  TPowerActions refused(refusing, SomeProcesses);
  // With the lock refused, the monitor goes off inside PerformAction itself, without any Advance,
  // and no delayed switch may stay pending to repeat it.
  EXPECT_EQ(refused.PerformAction(csLock, TShutDownTask{}), TActionOutcome::Failed);
  EXPECT_EQ(refusing.calls, (std::vector<std::string>{"lock", "monitor-off"}));
  EXPECT_FALSE(refused.MonitorOffPending());
}

// A monitor that stays on is told as the monitor's failure, never as a lock
// that failed; a refused lock is told as the lock's.
TEST(PowerActions, AMonitorThatStaysOnIsNotAFailedLock) {
  // Each row names the refused calls and which callback should hear of them. When both calls are
  // refused, each failure goes to its own callback. Without a monitor callback the monitor's
  // failure goes to OnActionFailed instead, still with csLock as the action.
  struct Case {
    std::vector<std::string> refuse;
    bool hook;
    std::vector<std::string> failed;   // what OnActionFailed heard
    std::vector<std::string> monitor;  // what OnMonitorOffFailed heard
  };
  const Case cases[] = {
      {{"monitor-off"}, true, {}, {"monitor-off refused"}},
      {{"lock", "monitor-off"}, true, {"lock refused"}, {"monitor-off refused"}},
      {{"lock"}, true, {"lock refused"}, {}},
      {{}, true, {}, {}},
      // Nobody listens for the monitor: the failure is not lost.
      {{"monitor-off"}, false, {"monitor-off refused"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.refuse) + (c.hook ? " hooked" : ""));
    TestClock clock(EncodeDateTime(2026, 3, 2, 8, 0, 0, 0));
    FakePowerBackend backend;
    backend.refuse = c.refuse;
    TPowerActions actions(backend, SomeProcesses);
    std::vector<std::string> failed, monitor;
    actions.OnActionFailed = [&](TShutAction action, const std::string& text) {
      EXPECT_EQ(action, csLock);
      failed.push_back(text);
    };
    if (c.hook) actions.OnMonitorOffFailed = [&](const std::string& text) { monitor.push_back(text); };
    actions.PerformAction(csLock, TShutDownTask{});
    // Two seconds cover both paths, the immediate switch after a refused lock and the one delayed
    // by a second, so the expected calls are the same in every row.
    clock.Advance(2000);
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"lock", "monitor-off"}));
    EXPECT_EQ(failed, c.failed);
    EXPECT_EQ(monitor, c.monitor);
  }
}

TEST(PowerActions, ClosingApplicationsClosesEveryProcessOfEachChosenPath) {
  EventLoop::Main();
  FakePowerBackend backend;
  TPowerActions actions(backend, SomeProcesses);
  TShutDownTask task;
  // A path listed twice is closed once; paths that do not run are passed over.
  task.closeProcess = std::vector<std::string>{"/opt/player", "/usr/bin/editor", "/opt/player", "/gone"};
  EXPECT_EQ(actions.PerformAction(csKill, task), TActionOutcome::Performed);
  // The order follows the chosen paths, and within one path the order of the process list: player
  // 30 first, then editor 40 before editor 12.
  EXPECT_EQ(backend.calls, (std::vector<std::string>{"close 30 /opt/player", "close 40 /usr/bin/editor",
                                                     "close 12 /usr/bin/editor"}));

  // One process that stays: the action fails, and the others are still closed.
  FakePowerBackend stubborn;
  // Pid 40 refuses to end. It is the first of the two editors, so the count of three calls below
  // shows that pid 12 was still tried after the failure.
  stubborn.stubborn = {40};
  TPowerActions failing(stubborn, SomeProcesses);
  std::string error;
  failing.OnActionFailed = [&](TShutAction, const std::string& text) { error = text; };
  EXPECT_EQ(failing.PerformAction(csKill, task), TActionOutcome::Failed);
  EXPECT_EQ(stubborn.calls.size(), 3u);
  // The message names the program as well as the reason, so the user can tell which one stayed
  // open.
  EXPECT_NE(error.find("/usr/bin/editor: still running"), std::string::npos) << error;

  // Nothing chosen, or nothing of it running: nothing to do, nothing failed.
  FakePowerBackend idle;
  TPowerActions none(idle, SomeProcesses);
  EXPECT_EQ(none.PerformAction(csKill, TShutDownTask{}), TActionOutcome::Performed);
  task.closeProcess = std::vector<std::string>{"/gone"};
  EXPECT_EQ(none.PerformAction(csKill, task), TActionOutcome::Performed);
  EXPECT_TRUE(idle.calls.empty());
}

// Slumbra's own process and pid 1 are neither offered nor closed, even when
// they run a chosen program.
TEST(PowerActions, OwnProcessAndInitAreNeverOfferedNorClosed) {
  EventLoop::Main();
  const pid_t self = getpid();
  // Pid self + 1 is only a number in this list and need not exist. Nothing is signalled, because
  // the closing below goes to a fake backend.
  const TProcessLister lister = [self] {
    return std::vector<ProcessEntry>{{1, "/sbin/init", "init"},
                                     {self, "/usr/bin/slumbra", "slumbra"},
                                     {self + 1, "/usr/bin/slumbra", "slumbra"}};
  };
  TSystemProcessTable processes(lister);
  const TProcessTable table = processes.GetProcessTable();
  EXPECT_EQ(table.count("/sbin/init"), 0u);
  // Must hold before the at() call below, which throws for a missing key.
  ASSERT_EQ(table.count("/usr/bin/slumbra"), 1u);
  EXPECT_EQ(table.at("/usr/bin/slumbra").id, static_cast<uint32_t>(self + 1));  // another copy may be closed

  FakePowerBackend backend;
  TPowerActions actions(backend, lister);
  // Passing over a protected process is not a failure, so the result is true although init was
  // chosen and not closed.
  EXPECT_TRUE(actions.CloseApplications({"/sbin/init", "/usr/bin/slumbra"}));
  EXPECT_EQ(backend.calls,
            (std::vector<std::string>{"close " + std::to_string(self + 1) + " /usr/bin/slumbra"}));
}

// The real closing against real children: two copies of one program, both end.
struct ClosingBackend : FakePowerBackend {
  CloseResult CloseProcesses(const std::vector<pid_t>& pids, const std::string& imagePath) override {
    // The leading :: selects the free function; without it the name would find this member.
    return ::CloseProcesses(pids, imagePath, CloseTimings{200, 1000, 1000});
  }
};

// Starts a program with the argument "30", which for a copy of sleep means it ends by itself after
// 30 seconds if closing fails. Returns -1 when fork fails, which callers check for.
pid_t StartChild(const std::string& program) {
  const pid_t pid = fork();
  if (pid == 0) {
    execl(program.c_str(), program.c_str(), "30", static_cast<char*>(nullptr));
    // Reached only when exec fails. _exit leaves at once, without running the exit handlers
    // inherited from the test program.
    _exit(127);
  }
  return pid;
}

TEST(PowerActions, ClosingEndsEveryRunningCopyOfAProgram) {
  EventLoop::Main();
  unsetenv("DISPLAY");  // never the windows of the real session
  TempFolder dir;
  const std::string program = dir.Path() + "sleepy";
  // A private copy has a path that no other process uses, so closing by path cannot reach a sleep
  // that belongs to something else on the machine.
  fs::copy_file("/bin/sleep", program, fs::copy_options::overwrite_existing);
  const pid_t a = StartChild(program), b = StartChild(program);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  // Wait until both run the copy (exec has happened).
  for (int i = 0; i < 2000 && (ProcessImagePath(a) != program || ProcessImagePath(b) != program); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));

  ClosingBackend backend;
  // No lister is passed, so the running processes are looked up for real and both children must be
  // found by their path.
  TPowerActions actions(backend);
  EXPECT_EQ(actions.CloseApplications({program}), true);
  int status = 0;
  // Both were signalled; reap them (they are our children, so they linger as zombies until then).
  EXPECT_EQ(waitpid(a, &status, 0), a);
  // Tells a child ended by a signal from one whose sleep simply ran out, which would be a normal
  // exit.
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(waitpid(b, &status, 0), b);
  EXPECT_TRUE(WIFSIGNALED(status));
}

// A process of the chosen program's interpreter, reading its standard input
// from a pipe the test holds, so it runs until it is closed.
pid_t StartReading(const std::vector<std::string>& args, int input) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Puts the read end of the pipe in place of the child's standard input.
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  std::vector<char*> argv;
  // The array only points into args, which stays alive until the spawn has returned. posix_spawn
  // wants non-const pointers, hence the cast, and a null pointer to end the list.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int r = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // A failed spawn becomes -1, so callers can test for a pid above 0 as they do after fork.
  return r == 0 ? pid : -1;
}

// Works for the caller's own children only. With WNOHANG, waitpid returns 0 while the child runs;
// if it has ended, this call reaps it and returns its pid, so a later waitpid for the same child
// would fail.
bool StillRuns(pid_t pid) {
  return waitpid(pid, nullptr, WNOHANG) == 0;
}

// The program itself is never offered, not even another copy of it (here a
// forked copy of this test program).
TEST(PowerActions, TheProgramItselfIsNeverOffered) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  // A fork without exec keeps running the same executable, so the child has another pid but the
  // same image path as this test.
  const pid_t copy = fork();
  if (copy == 0) {
    // pause returns after a handled signal, so the loop keeps the copy alive until it is killed.
    for (;;) pause();
  }
  ASSERT_GT(copy, 0);
  ASSERT_EQ(ProcessImagePath(copy), self);
  TSystemProcessTable table;
  // The copy's pid differs from our own, so leaving out only our pid would still list the program;
  // it has to be recognised by what it runs.
  EXPECT_EQ(table.GetProcessTable().count(self), 0u);
  kill(copy, SIGKILL);
  waitpid(copy, nullptr, 0);
}

// Two scripts of one interpreter are two programs: closing one leaves the
// other and the interpreter running typed commands alone; closing the bare
// interpreter (as settings of older versions name it) leaves both scripts.
TEST(PowerActions, ClosingAScriptLeavesTheInterpretersOtherProgramsRunning) {
  EventLoop::Main();
  unsetenv("DISPLAY");  // never the windows of the real session
  TempFolder dir;
  // A private copy of the shell, so only this test's processes run it.
  const std::string shell = dir.Path() + "sh";
  // /bin/sh is often a symbolic link, so it is resolved first and the real file is copied.
  fs::copy_file(fs::canonical("/bin/sh"), shell, fs::copy_options::overwrite_existing);
  const std::string a = dir.Path() + "a.sh", b = dir.Path() + "b.sh";
  // Each script waits in read for a line that is never written, which keeps its shell running.
  for (const std::string& script : {a, b}) std::ofstream(script) << "read line\n";
  // All three shells share the read end. The test keeps the write end open and writes nothing, so
  // none of them gets input or sees the end of it.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t first = StartReading({shell, a}, pipeFds[0]);
  const pid_t second = StartReading({shell, b}, pipeFds[0]);
  const pid_t bare = StartReading({shell}, pipeFds[0]);
  // The children have their own copies on standard input, so the test no longer needs this one.
  close(pipeFds[0]);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  ASSERT_GT(bare, 0);
  // A shell running a script is identified by the script's path, a bare shell by its own
  // executable.
  const auto named = [&] {
    return ProcessIdentityOf(first) == a && ProcessIdentityOf(second) == b &&
           ProcessIdentityOf(bare) == shell;
  };
  // Allows up to 2000 waits of 10 ms, about 20 seconds, for all three to be running under their
  // expected names. Closing before that could miss one of them.
  for (int i = 0; i < 2000 && !named(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(named()) << ProcessIdentityOf(first) << " " << ProcessIdentityOf(second) << " "
                       << ProcessIdentityOf(bare);
  TSystemProcessTable table;
  const TProcessTable programs = table.GetProcessTable();
  ASSERT_EQ(programs.count(a), 1u);
  EXPECT_EQ(programs.at(a).dispname, "a.sh");
  EXPECT_EQ(programs.at(shell).dispname, "sh");

  ClosingBackend backend;
  TPowerActions actions(backend);
  EXPECT_TRUE(actions.CloseApplications({a}));
  int status = 0;
  // Blocks until the closed shell is reaped. The two checks that follow must not block, since
  // those shells are expected to be running.
  EXPECT_EQ(waitpid(first, &status, 0), first);
  EXPECT_TRUE(StillRuns(second));
  EXPECT_TRUE(StillRuns(bare));

  // The second script runs the same executable, yet the shell's path matches only the bare shell,
  // because a script is matched by its own path.
  EXPECT_TRUE(actions.CloseApplications({shell}));
  EXPECT_EQ(waitpid(bare, &status, 0), bare);
  EXPECT_TRUE(StillRuns(second));

  // Nothing above closes the second script's shell, so it is ended and reaped here to leave no
  // child behind.
  kill(second, SIGKILL);
  waitpid(second, nullptr, 0);
  close(pipeFds[1]);
}

TEST(PowerActions, ProcessTableKeepsTheLowestPidOfEachPathAndLeavesOutKernelThreads) {
  TSystemProcessTable processes(SomeProcesses);
  const TProcessTable table = processes.GetProcessTable();
  // Five entries become three: the two editors share one, and the entry without a path is dropped.
  // The editor keeps pid 12 although 40 comes first in the list.
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table.at("/usr/bin/editor").id, 12u);
  EXPECT_EQ(table.at("/usr/bin/editor").dispname, "editor");
  EXPECT_EQ(table.at("/opt/player").id, 30u);
  EXPECT_EQ(table.count(""), 0u);
}

// Programs an interpreter runs are listed by what they run, each once, and
// closing one closes only its processes.
TEST(PowerActions, ProgramsOfOneInterpreterAreListedAndClosedApart) {
  EventLoop::Main();
  // The fourth field names the script an interpreter runs and, when given, serves as the key in
  // place of the executable. Pids 60 and 62 therefore form one program, while pid 63, without a
  // script, is listed under the interpreter's path.
  const TProcessLister lister = [] {
    return std::vector<ProcessEntry>{{60, "/usr/bin/python3.11", "foo.py", "/home/ann/foo.py"},
                                     {61, "/usr/bin/python3.11", "bar.py", "/home/ann/bar.py"},
                                     {62, "/usr/bin/python3.11", "foo.py", "/home/ann/foo.py"},
                                     {63, "/usr/bin/python3.11", "python3.11"}};
  };
  TSystemProcessTable processes(lister);
  std::vector<std::string> listed;
  for (const auto& [key, process] : processes.GetProcessTable())
    listed.push_back(key + " = " + process.dispname + " " + std::to_string(process.id));
  // The table is walked in key order, not pid order, so bar.py with pid 61 comes before foo.py
  // with pid 60.
  EXPECT_EQ(listed, (std::vector<std::string>{"/home/ann/bar.py = bar.py 61", "/home/ann/foo.py = foo.py 60",
                                              "/usr/bin/python3.11 = python3.11 63"}));
  FakePowerBackend backend;
  TPowerActions actions(backend, lister);
  EXPECT_TRUE(actions.CloseApplications({"/home/ann/foo.py"}));
  // Both processes of foo.py are closed although the table shows only pid 60, so closing goes back
  // to the full process list. The backend is given the script's path, not the interpreter's.
  EXPECT_EQ(backend.calls,
            (std::vector<std::string>{"close 60 /home/ann/foo.py", "close 62 /home/ann/foo.py"}));
}

TEST(PowerActions, IdleInputComesFromTheBackendOrCountsAsInputNow) {
  TestClock clock(EncodeDateTime(2026, 3, 2, 8, 0, 0, 0));
  FakePowerBackend backend;
  TSystemIdleInput idle(backend);
  backend.idleMs = 5000;
  // The clock stands still between the two readings, so the ticks can be compared exactly: 5000 ms
  // of idle time is an input 5000 ticks ago.
  EXPECT_EQ(idle.GetLastInputTick(), GetTickCount() - 5000);
  // When the idle time is unknown, the last input counts as just now, so the computer does not
  // appear idle.
  backend.idleKnown = false;
  EXPECT_EQ(idle.GetLastInputTick(), GetTickCount());
}

// Through the scheduler: a refused shut down keeps the program and its task.
TEST(PowerActions, RefusedShutDownKeepsADailyTaskForTomorrow) {
  // Ten seconds before the daily time. Advancing 12 seconds goes just past 8:00, far enough for
  // the task to fire once.
  TestClock clock(EncodeDateTime(2026, 3, 2, 7, 59, 50, 0));
  FakePowerBackend backend;
  backend.refuse = {"poweroff"};
  TPowerActions actions(backend, SomeProcesses);
  int ends = 0, failures = 0;
  actions.OnEndProcess = [&] { ++ends; };
  actions.OnActionFailed = [&](TShutAction, const std::string&) { ++failures; };
  FakeControls controls;
  controls.dailyTime = EncodeTime(8, 0, 0, 0);
  FakeSummary summary;
  FakeWarning warning;
  FakeProcesses processes;
  FakeIdle idle;
  FakeLogonStart logon;
  TConfig config;
  // The ports are plain pointers to the objects above. Those are declared before the scheduler and
  // so are destroyed after it.
  TSchedulerPorts ports{&controls, &summary, &warning, &processes, &idle, &actions, &logon, nullptr, {}};
  TSlumbraScheduler scheduler(config, ports);
  scheduler.TaskInfo().IsAt = stDaily;
  scheduler.TaskInfo().Action = csShutdown;
  ASSERT_TRUE(scheduler.ArmTask());
  clock.Advance(12000);
  // Exactly one attempt is made; the refusal is not followed by a second try within the same run.
  EXPECT_EQ(backend.calls, std::vector<std::string>{"poweroff"});
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(failures, 1);
  // The task stays started and armed, and its time moves from 2 March 8:00 to 3 March 8:00, so a
  // refused shut down costs one day and not the whole schedule.
  EXPECT_TRUE(config.started);
  EXPECT_EQ(scheduler.State(), TSchedulerState::Armed);
  EXPECT_DOUBLE_EQ(scheduler.TaskInfo().at, EncodeDateTime(2026, 3, 3, 8, 0, 0, 0));
}

}  // namespace
