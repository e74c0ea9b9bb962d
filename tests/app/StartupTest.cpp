#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/AwaitSnapshot.h"
#include "app/HostTray.h"
#include "app/PowerFakes.h"
#include "app/TempFolder.h"
#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/MainSkin.h"
#include "app/online/FeedbackForm.h"
#include "app/online/NewsFeed.h"
#include "app/program/SlumbraProgram.h"
#include "app/task/ConfigFile.h"
#include "app/task/SavedTaskCheck.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/LoopHelpers.h"
#include "platform/runtime/TestClock.h"
#include "platform/system/info/EnvGuard.h"
#include "platform/system/instance/InstanceLock.h"
#include "platform/system/power/FakeLogind.h"
#include "platform/system/power/LogindPowerBackend.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/window/KeySyms.h"
#include "platform/window/headless/HeadlessWindow.h"
#include "platform/window/headless/HeadlessWindowSystem.h"
#include "public/LoopbackService.h"
#include "public/SupportPages.h"
#include "quorui/ShotUtil.h"
#include "quorui/controls/QuorButton.h"

namespace fs = std::filesystem;

namespace {

// A program in a folder of its own: the executable's folder holds the
// language file and "config.ini"; the runtime and config folders are private.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "bin" / "Languages");
    fs::create_directories(root_ / "run");
    chmod((root_ / "run").c_str(), 0700);
    std::ofstream(root_ / "bin" / "Languages" / "English.ini") << "[Translation]\nInformation=Information\n";
    env_.Set("XDG_RUNTIME_DIR", (root_ / "run").c_str());
    env_.Set("XDG_CONFIG_HOME", (root_ / "cfg").c_str());
    EventLoop::Main().ClearQuit();
  }
  void TearDown() override {
    program_.reset();
    EventLoop::Main().ClearQuit();
  }

  fs::path ConfigFile() const { return root_ / "bin" / "config.ini"; }
  void WriteConfig(const std::string& settings) {
    std::ofstream(ConfigFile()) << "[Settings]\nLanguage=English\n" << settings;
  }

  // Makes the program, on a recording power backend unless given another;
  // Start is left to the test.
  TSlumbraProgram& Make(std::vector<std::string> args, std::unique_ptr<PowerBackend> other = nullptr,
                        std::function<std::unique_ptr<WindowSystem>()> openDisplay = nullptr) {
    program_.reset();
    langs_ = std::make_unique<TLangFiles>();
    auto power = std::make_unique<FakePowerBackend>();
    power_ = power.get();
    TProgramEnvironment env;
    env.ExeFileName = (root_ / "bin" / "slumbra").string();
    env.Args = std::move(args);
    env.Power = other ? std::move(other) : std::move(power);
    env.Processes = [this] { return processes_; };
    env.AutostartFolder = (root_ / "autostart").string();
    env.Langs = langs_.get();
    env.Log = [this](const std::string& line) { log_.push_back(line); };
    // Never the session's own display, notification area or system bus.
    env.OpenDisplay = openDisplay ? std::move(openDisplay) : [] { return std::unique_ptr<WindowSystem>(); };
    env.OpenTray = [this]() -> std::unique_ptr<TrayBackend> {
      if (!withTray_) return nullptr;
      auto tray = std::make_unique<HostTray>();
      tray_ = tray.get();
      return tray;
    };
    env.OpenShutdownDelay = [] { return std::unique_ptr<ShutdownDelay>(); };
    // No web service but the test's own, and no browser.
    env.Services = services_;
    env.OpenLink = [this](const std::string& url) {
      opened_.push_back(url);
      return true;
    };
    program_ = std::make_unique<TSlumbraProgram>(std::move(env));
    return *program_;
  }

  bool Logged(const std::string& text) const {
    return std::any_of(log_.begin(), log_.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }
  int Count(const std::string& call) const {
    return static_cast<int>(std::count(power_->calls.begin(), power_->calls.end(), call));
  }

  TempFolder folder_;
  const fs::path root_{folder_.Path()};
  EnvGuard env_;
  std::unique_ptr<TLangFiles> langs_;
  std::unique_ptr<TSlumbraProgram> program_;
  FakePowerBackend* power_ = nullptr;
  std::vector<ProcessEntry> processes_;
  std::vector<std::string> log_;
  bool withTray_ = false;
  HostTray* tray_ = nullptr;
  TServiceBases services_;
  std::vector<std::string> opened_;
};

TEST_F(StartupTest, OnlyALogonStartArmsASavedRecurringTaskAgain) {
  TestClock clock(EncodeDateTime(2026, 3, 2, 7, 0, 0, 0));
  struct Case {
    int timeCase;
    bool redo;
    bool minusA;
    bool armed;
  };
  const Case cases[] = {
      {3, false, true, true},    // Daily
      {5, false, true, true},    // Weekly
      {6, false, true, true},    // Monthly
      {7, false, true, true},    // Execute at set intervals
      {4, true, true, true},     // On idle, repeating
      {4, false, true, false},   // On idle, once
      {1, false, true, false},   // Special Time
      {2, false, true, false},   // From now
      {3, false, false, false},  // a start without "-a" never re-arms
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "TimeCase " << c.timeCase << " redo " << c.redo << " -a " << c.minusA);
    WriteConfig("TimeCase=" + std::to_string(c.timeCase) + "\nbRedo=" + (c.redo ? "1" : "0") +
                "\nAction=5\nstarted=1\nDialyTime=08:00:00\nSpecialTime=2026-03-02 09:00:00\n"
                "FromTime=00:30:00\nIdleTime=00:15:00\nPeriodW=4\nPeriodM=8\n");
    TSlumbraProgram& program = Make(c.minusA ? std::vector<std::string>{"-a"} : std::vector<std::string>{});
    ASSERT_EQ(program.Start(), std::nullopt);
    EXPECT_EQ(program.NeedHide(), c.minusA);
    EXPECT_EQ(program.Config().started, c.armed);
    EXPECT_EQ(program.Scheduler().State(), c.armed ? TSchedulerState::Armed : TSchedulerState::Idle);
    EXPECT_EQ(program.Controller().View().ActionsEnabled, !c.armed);
  }
}

TEST_F(StartupTest, SavedActionAndTriggerOutsideTheirRangeFallBack) {
  TestClock clock(EncodeDateTime(2026, 3, 2, 7, 0, 0, 0));
  const std::tuple<int, int, TShutAction, TShutTime> cases[] = {
      {7, 0, csShutdown, stSpacial},
      {-1, 9, csShutdown, stSpacial},
      {6, 7, csKill, stRepeat},
      {1, 2, csReboot, stFromnow},
  };
  for (const auto& [action, timeCase, wantAction, wantTrigger] : cases) {
    WriteConfig("Action=" + std::to_string(action) + "\nTimeCase=" + std::to_string(timeCase) + "\n");
    TSlumbraProgram& program = Make({});
    ASSERT_EQ(program.Start(), std::nullopt);
    EXPECT_EQ(program.TaskInfo().Action, wantAction);
    EXPECT_EQ(program.TaskInfo().IsAt, wantTrigger);
  }
}

TEST_F(StartupTest, ALogonStartRefusesASavedTaskStartWouldRefuseAndKeepsTheFile) {
  TestClock clock(EncodeDateTime(2026, 3, 2, 7, 0, 0, 0));
  // The first of two equal keys counts, so each row names each key once.
  const std::string timed = "started=1\nDialyTime=08:00:00\n";
  const std::string daily = timed + "TimeCase=3\n";
  const std::string interval = "started=1\nTimeCase=7\n";
  const struct {
    const char* name;
    std::string settings;
    const char* why;  // part of the logged reason
  } cases[] = {
      {"0-minute interval with shut down", interval + "Action=0\nFromTime=00:00:00\n", "at least one minute"},
      {"20-second interval rounds to 0 minutes", interval + "Action=5\nFromTime=00:00:20\n",
       "at least one minute"},
      {"4-minute interval with shut down", interval + "Action=0\nFromTime=00:04:00\n", "at least 5 minutes"},
      {"negative interval", interval + "Action=5\nFromTime=-00:05:00\n", "\"FromTime\" is not a time"},
      {"negative warning minutes", daily + "Action=5\nRemberTime=-5\n", "\"RemberTime\" is -5"},
      {"negative postponement", daily + "Action=5\nenableSkip=1\nskipAct=1\nskipTime=-10\n",
       "\"skipTime\" is -10"},
      {"unknown action", daily + "Action=9\n", "\"Action\" is 9"},
      {"action that is no number", daily + "Action=halt\n", "\"Action\" is not a whole number"},
      {"no action", daily, "\"Action\" is missing"},
      {"unknown trigger", "started=1\nTimeCase=9\nAction=5\n", "\"TimeCase\" is 9"},
      {"bad time", "started=1\nTimeCase=3\nAction=5\nDialyTime=25:00:00\n", "\"DialyTime\" is not a time"},
      {"weekly without a day", timed + "Action=5\nTimeCase=5\nPeriodW=0\n", "\"PeriodW\" is not a set"},
      {"weekly with the no-day bit only", timed + "Action=5\nTimeCase=5\nPeriodW=1\n",
       "\"PeriodW\" is not a set"},
      {"weekly with day 8", timed + "Action=5\nTimeCase=5\nPeriodW=256\n", "\"PeriodW\" is not a set"},
      {"monthly day set that is no number", timed + "Action=5\nTimeCase=6\nPeriodM=x\n",
       "\"PeriodM\" is not a whole number"},
      {"close applications without one", interval + "Action=6\nFromTime=00:10:00\n",
       "Please select a process."},
      {"exclusion rules without a program", daily + "Action=5\nenableSkip=1\n",
       "Please select the programs to skip"},
      {"password ticked without text", daily + "Action=5\nenabPsw=1\nPsw=\n", "not set a password"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    WriteConfig(c.settings);
    const std::string saved = TempFolder::Read(ConfigFile().string());
    TSlumbraProgram& program = Make({"-a"});
    ASSERT_EQ(program.Start(), std::nullopt);
    EXPECT_EQ(program.Scheduler().State(), TSchedulerState::Idle);
    EXPECT_FALSE(program.Config().started);
    EXPECT_TRUE(program.Controller().View().ActionsEnabled);
    EXPECT_TRUE(Logged("the saved task is not armed again: "));
    EXPECT_TRUE(Logged(c.why));
    clock.Advance(2 * 3600 * 1000);
    EXPECT_TRUE(power_->calls.empty());
    program.Finish();
    EXPECT_EQ(TempFolder::Read(ConfigFile().string()), saved);
  }
}

TEST_F(StartupTest, ARearmedDailyTaskActsOnceAtItsMoment) {
  TestClock clock(EncodeDateTime(2026, 3, 2, 7, 59, 0, 0));
  WriteConfig("TimeCase=3\nAction=5\nstarted=1\nDialyTime=08:00:00\nRemberTime=5\n");
  TSlumbraProgram& program = Make({"-a"});
  ASSERT_EQ(program.Start(), std::nullopt);
  clock.Advance(57000);
  EXPECT_EQ(Count("lock"), 0);
  // Nobody can answer the warning without a window: it is logged and the run goes on.
  EXPECT_TRUE(Logged("lock in "));
  clock.Advance(2000);  // 07:59:59: never before the moment
  EXPECT_EQ(Count("lock"), 0);
  clock.Advance(1000);
  EXPECT_EQ(Count("lock"), 1);
  clock.Advance(120000);
  EXPECT_EQ(Count("lock"), 1);
  EXPECT_EQ(Count("monitor-off"), 1);
  EXPECT_DOUBLE_EQ(program.TaskInfo().at, EncodeDateTime(2026, 3, 3, 8, 0, 0, 0));
  EXPECT_TRUE(program.Config().started);
}

TEST_F(StartupTest, ARearmedTaskKeepsItsApplicationsAndItsExclusionRule) {
  TestClock clock(EncodeDateTime(2026, 3, 2, 7, 59, 50, 0));
  processes_ = {
      {12, "/usr/bin/editor", "editor"}, {40, "/usr/bin/editor", "editor"}, {30, "/opt/player", "player"}};

  // Closing applications every minute: the saved list is closed.
  WriteConfig(
      "TimeCase=7\nAction=6\nstarted=1\nFromTime=00:01:00\nCloseProcessCount=1\n"
      "CloseProcess1=/usr/bin/editor\n");
  Make({"-a"}).Start();
  clock.Advance(60000);
  EXPECT_EQ(power_->calls,
            (std::vector<std::string>{"close 12 /usr/bin/editor", "close 40 /usr/bin/editor"}));

  // A daily lock skipped while the player runs: the run moves to tomorrow.
  WriteConfig(
      "TimeCase=3\nAction=5\nstarted=1\nDialyTime=08:00:00\nenableSkip=1\nskipAct=0\nskipTime=10\n"
      "SkipProcessCount=1\nSkipProcess1=/opt/player\n");
  TSlumbraProgram& program = Make({"-a"});
  ASSERT_EQ(program.Start(), std::nullopt);
  EXPECT_TRUE(program.TaskInfo().enableSkip);
  AdvanceAwaitingSnapshots(clock, program.Scheduler(), 15000);
  EXPECT_EQ(Count("lock"), 0);
  EXPECT_DOUBLE_EQ(program.TaskInfo().at, EncodeDateTime(2026, 3, 3, 8, 0, 0, 0));
}

// Every recurring task started from the controls as a first start shows them
// (only the action, the trigger and "Repeat this task" chosen) is saved so
// that the logon start checks it, arms it again and performs it.
TEST_F(StartupTest, EveryRecurringTaskStartedFromTheControlsIsArmedAgainAtLogon) {
  TestClock clock(EncodeDateTime(2026, 3, 2, 7, 0, 0, 0));  // a Monday
  for (const TShutTime trigger : {stDaily, stWeekly, stMonthly, stRepeat, stOnidle}) {
    SCOPED_TRACE(::testing::Message() << "trigger " << trigger);
    fs::remove(ConfigFile());
    WriteConfig("ShowFuture=0\n");
    TSlumbraProgram& program = Make({});
    ASSERT_EQ(program.Start(), std::nullopt);
    TMainController& controller = program.Controller();
    controller.RbShutdownClick(csLock);
    controller.ckspecialClick(trigger);
    if (trigger == stOnidle) controller.RedoChanged(true);
    clock.Advance(0);
    controller.btnstartClick();
    ASSERT_EQ(program.Scheduler().State(), TSchedulerState::Armed);
    program.Finish();
    const TMemIniFile saved(ConfigFile().string());
    EXPECT_EQ(SavedTaskProblem(saved), "");
    // What the untouched exclusion controls show: postpone by 10 minutes.
    EXPECT_EQ(saved.ReadInteger("Settings", "skipAct", -1), 1);
    EXPECT_EQ(saved.ReadInteger("Settings", "skipTime", -1), 10);

    log_.clear();
    TSlumbraProgram& again = Make({"-a"});
    ASSERT_EQ(again.Start(), std::nullopt);
    EXPECT_FALSE(Logged("not armed again"));
    ASSERT_EQ(again.Scheduler().State(), TSchedulerState::Armed);
    EXPECT_EQ(again.TaskInfo().IsAt, trigger);
    EXPECT_EQ(again.TaskInfo().Action, csLock);
  }
}

// A plain start drops a task saved as running: the button then offers Start
// (a click arms the task, so it must not say Cancel), as the window shows.
TEST_F(StartupTest, APlainStartDropsTheSavedTaskAndTheWindowOffersStart) {
  TestClock clock(EncodeDateTime(2026, 3, 2, 7, 0, 0, 0));
  for (const bool logon : {false, true}) {
    SCOPED_TRACE(logon ? "-a" : "plain");
    WriteConfig("ShowFuture=0\nTimeCase=3\nAction=5\nstarted=1\nDialyTime=08:00:00\n");
    TSlumbraProgram& program =
        Make(logon ? std::vector<std::string>{"-a"} : std::vector<std::string>{}, nullptr,
             [] { return std::unique_ptr<WindowSystem>(std::make_unique<HeadlessWindowSystem>()); });
    ASSERT_EQ(program.Start(), std::nullopt);
    ASSERT_NE(program.Windows(), nullptr);
    EXPECT_EQ(program.Config().started, logon);
    EXPECT_EQ(program.Scheduler().State(), logon ? TSchedulerState::Armed : TSchedulerState::Idle);
    const TMainViewState& view = program.Controller().View();
    EXPECT_EQ(view.StartCaption, logon ? "Cancel Task" : "Start Task");
    EXPECT_EQ(program.Windows()->Form().btnstart->Caption(), logon ? "Cancel Task" : "Start Task");
    EXPECT_EQ(view.Started, logon);
    EXPECT_EQ(program.Windows()->Form().btnstart->SkinSet()->Graph(),
              logon ? MainSkin::CancelGlyph : MainSkin::StartGlyph);
    EXPECT_EQ(view.ActionsEnabled, !logon);
    program.Finish();
    ResetLoop();
  }
}

TEST_F(StartupTest, AnOrdinaryEndSavesTheTaskAndAnEndingActionSavesNothing) {
  TestClock clock(EncodeDateTime(2026, 3, 2, 7, 59, 50, 0));
  WriteConfig(
      "TimeCase=3\nAction=0\nstarted=1\nDialyTime=08:00:00\nenableSkip=1\nskipAct=1\nskipTime=20\n"
      "SkipProcessCount=1\nSkipProcess1=/opt/player\nCloseProcessCount=0\n");
  TSlumbraProgram& program = Make({"-a"});
  ASSERT_EQ(program.Start(), std::nullopt);
  program.Finish();
  {
    TMemIniFile ini(ConfigFile().string());
    EXPECT_TRUE(ini.ReadBool("Settings", "started", false));
    EXPECT_EQ(ini.ReadInteger("Settings", "TimeCase", 0), 3);
    EXPECT_EQ(ini.ReadString("Settings", "DialyTime", ""), "08:00:00");
    EXPECT_EQ(ini.ReadInteger("Settings", "skipTime", 0), 20);
    EXPECT_EQ(ini.ReadInteger("Settings", "skipAct", 0), 1);
    EXPECT_EQ(ini.ReadString("Settings", "SkipProcess1", ""), "/opt/player");
  }

  // The shut down is accepted: the program ends at once, and the file keeps
  // the running task for the next logon start.
  TSlumbraProgram& again = Make({"-a"});
  ASSERT_EQ(again.Start(), std::nullopt);
  const std::string before = TempFolder::Read(ConfigFile());
  AdvanceAwaitingSnapshots(clock, again.Scheduler(), 12000);
  EXPECT_EQ(Count("poweroff"), 1);
  EXPECT_TRUE(again.EndedAtOnce());
  EXPECT_TRUE(EventLoop::Main().QuitRequested());
  again.Finish();
  EXPECT_EQ(TempFolder::Read(ConfigFile()), before);
  EventLoop::Main().ClearQuit();

  // Refused: the program runs on with its task, and says why.
  TSlumbraProgram& refused = Make({"-a"});
  power_->refuse = {"poweroff"};
  ASSERT_EQ(refused.Start(), std::nullopt);
  AdvanceAwaitingSnapshots(clock, refused.Scheduler(), 24 * 3600 * 1000);
  EXPECT_EQ(Count("poweroff"), 1);
  EXPECT_FALSE(refused.EndedAtOnce());
  EXPECT_FALSE(EventLoop::Main().QuitRequested());
  EXPECT_TRUE(Logged("could not shut down: poweroff refused"));
  EXPECT_EQ(refused.Scheduler().State(), TSchedulerState::Armed);
}

// A start that arms nothing never read the saved lists and rule, so its end
// must not write them over: every one of their lines comes back as it was.
TEST_F(StartupTest, APlainStartAndEndKeepEverySavedListAndRule) {
  TestClock clock(EncodeDateTime(2026, 3, 2, 7, 0, 0, 0));
  const std::string lists =
      "enableSkip=1\nskipAct=0\nskipTime=25\nSkipProcessCount=2\nSkipProcess1=/opt/player\n"
      "SkipProcess2=/opt/My Games/game.bin\nCloseProcessCount=3\nCloseProcess1=/usr/bin/editor\n"
      "CloseProcess2=/usr/lib/firefox/firefox\nCloseProcess3=/opt/app\n";
  const auto listLines = [this] {
    std::vector<std::string> lines;
    std::ifstream in(ConfigFile());
    for (std::string line; std::getline(in, line);)
      for (const char* key : {"enableSkip=", "skipAct=", "skipTime=", "SkipProcess", "CloseProcess"})
        if (line.rfind(key, 0) == 0) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
  };
  // A plain start of a running daily task, and a logon start of a task that
  // is not armed again (a one-time moment).
  const std::pair<std::vector<std::string>, std::string> starts[] = {
      {{}, "TimeCase=3\nAction=5\nstarted=1\nDialyTime=08:00:00\n"},
      {{"-a"}, "TimeCase=1\nAction=5\nstarted=1\nSpecialTime=2026-03-02 09:00:00\n"},
  };
  for (const auto& [args, task] : starts) {
    SCOPED_TRACE(task);
    WriteConfig(task + lists);
    const std::vector<std::string> before = listLines();
    ASSERT_EQ(before.size(), 10u);
    TSlumbraProgram& program = Make(args);
    ASSERT_EQ(program.Start(), std::nullopt);
    EXPECT_EQ(program.Scheduler().State(), TSchedulerState::Idle);
    program.Finish();
    EXPECT_FALSE(TMemIniFile(ConfigFile().string()).ReadBool("Settings", "started", true));
    EXPECT_EQ(listLines(), before);
  }
  EXPECT_TRUE(Logged("running; settings in " + ConfigFile().string()));
}

// Without the single-instance lock a logon start could arm the saved task a
// second time beside a running copy: it refuses, and says why. A plain start
// runs, with a warning.
TEST_F(StartupTest, WithoutTheInstanceLockOnlyAPlainStartRuns) {
  TestClock clock(EncodeDateTime(2026, 3, 2, 7, 0, 0, 0));
  std::ofstream(root_ / "run" / "slumbra") << "not a folder";
  WriteConfig("TimeCase=3\nAction=5\nstarted=1\nDialyTime=08:00:00\n");
  const std::string before = TempFolder::Read(ConfigFile());
  EXPECT_EQ(Make({"-a"}).Start(), 1);
  EXPECT_TRUE(Logged("not started: no single-instance lock"));
  EXPECT_EQ(Count("lock"), 0);
  EXPECT_EQ(TempFolder::Read(ConfigFile()), before);

  log_.clear();
  TSlumbraProgram& plain = Make({});
  EXPECT_EQ(plain.Start(), std::nullopt);
  EXPECT_TRUE(Logged("no single-instance lock"));
  EXPECT_EQ(plain.Scheduler().State(), TSchedulerState::Idle);
}

// logind's signals, from a fake on a private bus, reach the evaluation through
// the main loop: an unlock restarts a repeating task's count, a resume
// restarts the idle count.
TEST_F(StartupTest, ResumeAndUnlockFromLogindReachTheArmedTask) {
  PrivateBus bus;
  ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
  FakeLogind fake(bus.Address());
  env_.Set("DISPLAY", nullptr);
  env_.Set("XDG_SESSION_ID", FakeLogind::kSessionId);
  TestClock clock(EncodeDateTime(2026, 3, 2, 8, 0, 0, 0));
  auto pumpUntil = [](const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) EventLoop::Main().ProcessEvents(20);
    return done();
  };
  auto logind = [&] {
    auto backend = std::make_unique<LogindPowerBackend>(bus.Address());
    EXPECT_TRUE(backend->WatchSignals()) << backend->LastError();
    return backend;
  };

  // Locking every minute: after the lock the task waits for the unlock.
  WriteConfig("TimeCase=7\nAction=5\nstarted=1\nFromTime=00:01:00\n");
  TSlumbraProgram& interval = Make({"-a"}, logind());
  ASSERT_EQ(interval.Start(), std::nullopt);
  clock.Advance(61000);
  const std::vector<std::string> calls = fake.Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "LockSession(c7)"), calls.end());
  ASSERT_EQ(interval.Scheduler().State(), TSchedulerState::WaitingForUnlock);
  fake.EmitUnlock();
  EXPECT_TRUE(pumpUntil([&] { return interval.Scheduler().State() == TSchedulerState::Armed; }));

  // On idle (logind says nobody is idle): a resume counts the idle time anew.
  WriteConfig("TimeCase=4\nbRedo=1\nAction=5\nstarted=1\nIdleTime=00:15:00\n");
  TSlumbraProgram& idle = Make({"-a"}, logind());
  ASSERT_EQ(idle.Start(), std::nullopt);
  clock.Advance(5000);
  ASSERT_NE(idle.Scheduler().IdleAnchorTick(), GetTickCount64());
  fake.EmitPrepareForSleep(false);
  EXPECT_TRUE(pumpUntil([&] { return idle.Scheduler().IdleAnchorTick() == GetTickCount64(); }));
  EXPECT_EQ(idle.Scheduler().State(), TSchedulerState::Armed);
}

TEST_F(StartupTest, LosingTheDisplayEndsTheLoopSoTheProgramSavesAndReleases) {
  TestClock clock(EncodeDateTime(2026, 3, 2, 7, 0, 0, 0));
  WriteConfig("TimeCase=3\nAction=5\nstarted=1\nDialyTime=08:00:00\n");
  HeadlessWindowSystem* display = nullptr;
  TSlumbraProgram& program = Make({"-a"}, nullptr, [&] {
    auto opened = std::make_unique<HeadlessWindowSystem>();
    display = opened.get();
    return opened;
  });
  ASSERT_EQ(program.Start(), std::nullopt);
  ASSERT_NE(display, nullptr);
  ASSERT_EQ(program.Scheduler().State(), TSchedulerState::Armed);
  power_->keepAwake = true;

  EXPECT_FALSE(EventLoop::Main().QuitRequested());
  display->LoseDisplay("the X server ended");
  EXPECT_TRUE(Logged("ending: the X server ended"));
  EXPECT_EQ(EventLoop::Main().Run(), DisplayLostExitCode);
  program.Finish();
  // The armed task is saved running, for the next logon start; nothing acted.
  const std::string config = TempFolder::Read(ConfigFile());
  EXPECT_NE(config.find("started=1"), std::string::npos) << config;
  EXPECT_EQ(power_->calls, std::vector<std::string>{"keep-awake off"});
}

// Without a language file the program says why and ends (status 0, the
// person was told): on stderr without a display, and in a message box of its
// own that needs no language when there is one.
TEST_F(StartupTest, StartFailsClearlyWithoutLanguageFileOrWithABadPowerBackend) {
  fs::remove(root_ / "bin" / "Languages" / "English.ini");
  EXPECT_EQ(Make({}).Start(), 0);
  EXPECT_TRUE(Logged(NoLanguageFileMessage));
  EXPECT_TRUE(Logged("(looked in " + (root_ / "bin" / "Languages").string() + "/)"));
  EXPECT_EQ(program_->Windows(), nullptr);

  fs::remove_all(root_ / "bin" / "Languages");
  program_.reset();
  log_.clear();
  HeadlessWindowSystem* ws = nullptr;
  TSlumbraProgram& shown = Make({}, nullptr, [&] {
    auto display = std::make_unique<HeadlessWindowSystem>();
    ws = display.get();
    return std::unique_ptr<WindowSystem>(std::move(display));
  });
  int boxes = 0;
  std::function<void()> answer = [&] {
    TCustomForm* box = Application ? Application->ModalForm() : nullptr;
    auto* window = box ? dynamic_cast<HeadlessWindow*>(box->PlatformWindow()) : nullptr;
    if (!window || !box->Visible() || window->PresentedPixels() == 0) {
      PostToMain([&] { answer(); });
      return;
    }
    ++boxes;
    SaveShot(window->Pixels(), "no-language-file");
    ws->TapKey(keysym::Return);
  };
  PostToMain([&] { answer(); });
  EXPECT_EQ(shown.Start(), 0);
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(Logged(NoLanguageFileMessage));
  EXPECT_EQ(shown.Windows(), nullptr);
  answer = nullptr;
  ResetLoop();
  fs::create_directories(root_ / "bin" / "Languages");

  std::ofstream(root_ / "bin" / "Languages" / "English.ini") << "[Translation]\n";
  program_.reset();  // it holds the instance lock
  TProgramEnvironment env;
  env.ExeFileName = (root_ / "bin" / "slumbra").string();
  env.Log = [this](const std::string& line) { log_.push_back(line); };
  TLangFiles langs;
  env.Langs = &langs;
  env_.Set("SLUMBRA_POWER_BACKEND", "bogus");
  TSlumbraProgram program(std::move(env));
  EXPECT_EQ(program.Start(), 1);
  EXPECT_TRUE(Logged("unknown power backend"));
}

TEST_F(StartupTest, ASecondStartEndsAtOnceAndInstanceMessagesAreHandled) {
  WriteConfig("TimeCase=3\nAction=5\nstarted=1\n");
  const std::string before = TempFolder::Read(ConfigFile());
  {
    InstanceLock first(InstanceMutexName);
    ASSERT_EQ(first.Acquire(), InstanceLock::State::Acquired);
    TSlumbraProgram& second = Make({"-a"});
    EXPECT_EQ(second.Start(), 0);
    second.Finish();
    EXPECT_EQ(TempFolder::Read(ConfigFile()), before);
  }

  TSlumbraProgram& program = Make({});
  ASSERT_EQ(program.Start(), std::nullopt);
  TMessage activate{WM_ACTIVATE_INSTANCE, 0, 0, 0};
  program.WndProc(activate);
  EXPECT_TRUE(Logged("WM_ACTIVATE_INSTANCE"));
  EXPECT_FALSE(EventLoop::Main().QuitRequested());
  TMessage terminate{WM_TERMINATE_APP, 0, 0, 0};
  program.WndProc(terminate);
  EXPECT_TRUE(program.EndedAtOnce());
  EXPECT_TRUE(EventLoop::Main().QuitRequested());
}

// The program's own road through the main window's logic: a plain start shows
// the window and its icon; Start arms, hides, saves and keeps the system awake
// exactly while the task runs.
TEST_F(StartupTest, StartHidesToTheTrayAndKeepsTheSystemAwakeOnlyWhileTheTaskRuns) {
  TestClock clock(EncodeDateTime(2026, 3, 2, 7, 0, 0, 0));
  WriteConfig("ShowFuture=0\n");
  withTray_ = true;
  TSlumbraProgram& program = Make({});
  ASSERT_EQ(program.Start(), std::nullopt);
  EXPECT_TRUE(Logged("show the main window"));
  ASSERT_NE(tray_, nullptr);
  EXPECT_TRUE(tray_->shown);

  TMainController& controller = program.Controller();
  const auto arm = [&] {
    controller.RbShutdownClick(csLock);
    controller.ckspecialClick(stFromnow);
    controller.LengthBoxChanged(TLengthBox::FromHour, "0");
    controller.LengthBoxChanged(TLengthBox::FromMinute, "1");
    clock.Advance(0);
    log_.clear();
    controller.btnstartClick();
    ASSERT_EQ(program.Scheduler().State(), TSchedulerState::Armed);
  };
  arm();
  EXPECT_TRUE(Logged("hide the main window"));
  EXPECT_EQ(power_->calls, std::vector<std::string>{"keep-awake on"});
  EXPECT_NE(TempFolder::Read(ConfigFile()).find("started=1"), std::string::npos);
  clock.Advance(61000);
  EXPECT_EQ(Count("lock"), 1);
  EXPECT_EQ(Count("keep-awake off"), 1);
  EXPECT_FALSE(power_->keepAwake);
  EXPECT_EQ(program.Scheduler().State(), TSchedulerState::Idle);

  // Cancelled: the request ends with the task.
  power_->calls.clear();
  arm();
  program.Scheduler().CancelTask(true);
  EXPECT_EQ(power_->calls, (std::vector<std::string>{"keep-awake on", "keep-awake off"}));
  clock.Advance(120000);
  EXPECT_EQ(Count("lock"), 0);
}

// The notification area shows the program's own picture: the logo's blue
// badge with round corners, the crescent and the star; hidden to the tray
// (the icon's own picture cleared) it is still that picture.
TEST_F(StartupTest, TheTrayIconIsTheProgramsOwnPicture) {
  WriteConfig("ShowFuture=0\n");
  withTray_ = true;
  TSlumbraProgram& program = Make({});
  ASSERT_EQ(program.Start(), std::nullopt);
  ASSERT_NE(tray_, nullptr);
  ASSERT_TRUE(tray_->shown);
  const auto isTheLogo = [](const TBitmap32& icon) {
    if (icon.Width() != icon.Height() || icon.Width() < 24)
      return ::testing::AssertionFailure() << "no picture: " << icon.Width() << " x " << icon.Height();
    const int s = icon.Width();
    const struct {
      int x, y;
      uint32_t colour;
    } places[] = {{0, 0, 0x00000000},                     // a round corner, clear
                  {s / 2, s / 12, 0xFF3B5B85},            // the badge
                  {s * 7 / 24, s * 14 / 24, 0xFFEEF3FA},  // the crescent
                  {s * 33 / 48, s / 3, 0xFFF2B14B}};      // the star
    for (const auto& p : places) {
      const uint32_t got = *icon.PixelPtr(p.x, p.y);
      if ((p.colour >> 24) == 0 ? (got >> 24) != 0 : got != p.colour)
        return ::testing::AssertionFailure() << std::hex << got << " at " << std::dec << p.x << "," << p.y;
    }
    return ::testing::AssertionSuccess();
  };
  EXPECT_TRUE(isTheLogo(tray_->icon));
  program.TraySide().HideToTray();
  EXPECT_TRUE(isTheLogo(tray_->icon));
}

// A file the start could not read is not the program's to replace: neither
// the end nor a Start writes the defaults over it.
TEST_F(StartupTest, AFileThatCouldNotBeReadIsNeverWrittenOver) {
  TestClock clock(EncodeDateTime(2026, 3, 2, 7, 0, 0, 0));
  std::string big = "[Settings]\nLanguage=English\nAction=5\n";
  big += "; " + std::string(MaxConfigFileBytes, 'x') + "\n";
  std::ofstream(ConfigFile()) << big;
  TSlumbraProgram& program = Make({});
  ASSERT_EQ(program.Start(), std::nullopt);
  EXPECT_TRUE(program.Config().KeepConfigFile);
  TMainController& controller = program.Controller();
  controller.RbShutdownClick(csLock);
  controller.ckspecialClick(stFromnow);
  clock.Advance(0);
  controller.btnstartClick();
  ASSERT_EQ(program.Scheduler().State(), TSchedulerState::Armed);
  program.Finish();
  EXPECT_EQ(TempFolder::Read(ConfigFile()), big);
}

TEST_F(StartupTest, ExitFromTheTrayAsksWhileATaskRunsAndOtherwiseSavesAndEnds) {
  TestClock clock(EncodeDateTime(2026, 3, 2, 7, 0, 0, 0));
  // Protected: nobody can type the password without a window, so it stays.
  WriteConfig("TimeCase=3\nAction=5\nstarted=1\nDialyTime=08:00:00\nenabPsw=1\nPsw=x\n");
  TSlumbraProgram& program = Make({"-a"});
  ASSERT_EQ(program.Start(), std::nullopt);
  ASSERT_EQ(program.Scheduler().State(), TSchedulerState::Armed);
  program.TraySide().ExitApplication();
  EXPECT_TRUE(Logged("password asked"));
  EXPECT_FALSE(program.EndedAtOnce());

  // Not protected: the question is answered No without a window.
  WriteConfig("TimeCase=3\nAction=5\nstarted=1\nDialyTime=08:00:00\n");
  TSlumbraProgram& plain = Make({"-a"});
  ASSERT_EQ(plain.Start(), std::nullopt);
  plain.TraySide().ExitApplication();
  EXPECT_TRUE(Logged("The task is running, do you want to exit now?"));
  EXPECT_FALSE(plain.EndedAtOnce());
  EXPECT_EQ(plain.Scheduler().State(), TSchedulerState::Armed);

  // No task: saved, then the loop ends at once.
  WriteConfig("TimeCase=3\nAction=5\nRemberTime=7\n");
  TSlumbraProgram& idle = Make({});
  ASSERT_EQ(idle.Start(), std::nullopt);
  idle.Controller().RemindMinutesChanged("9");
  idle.TraySide().ExitApplication();
  EXPECT_TRUE(idle.EndedAtOnce());
  EXPECT_TRUE(EventLoop::Main().QuitRequested());
  EXPECT_NE(TempFolder::Read(ConfigFile()).find("RemberTime=9"), std::string::npos);
}

}  // namespace

// The program's side of the web services: the install is reported when the
// version is new to the settings, and the update check runs at the window's
// first showing, which after a logon start waits until the user opens it.
TEST_F(StartupTest, TheInstallIsReportedOncePerVersionAndUpdatesAreCheckedAtTheFirstShowing) {
  LoopbackService service;
  services_ = {service.Base(), service.Base(), service.Base(), service.Base(), ""};
  service.SetUpdateReply(
      R"({"stopped":0,"build":65000,"blog_url":"","url":"https://dl.example/new","update_info":""})");
  WriteConfig("CheckNewVer=1\n");

  TSlumbraProgram& first = Make({"-a"});
  ASSERT_EQ(first.Start(), std::nullopt);
  ASSERT_TRUE(service.WaitForRequests(1));
  ASSERT_TRUE(RunUntil([&] { return !first.Services()->InstallRecordRunning(); }));
  const std::string guid = first.Config().SetupGUID;
  ASSERT_EQ(service.RequestCount(), 1u);  // no update check while the window stays hidden
  const auto record = service.Requests()[0];
  EXPECT_EQ(record.method + " " + record.target, "POST /index.php?r=install-record/add-record");
  EXPECT_EQ(record.body, "version=" + SetupVersionText(first.Config().AppInfo) +
                             "&pid=12&guid=" + EncodeFormComponent(guid) + "&first=1");

  // Opened from the tray: one check, whose newer build is offered (the log's
  // box answers No, so nothing is opened).
  first.ShowMainForm();
  ASSERT_TRUE(service.WaitForRequests(2));
  ASSERT_TRUE(RunUntil([&] { return !first.Services()->UpdateCheckRunning(); }));
  EXPECT_EQ(service.Requests()[1].method + " " + service.Requests()[1].target,
            "GET /software_update/getinfo.php?p_id=11");
  EXPECT_TRUE(RunUntil([&] { return Logged("A new version is available."); }));
  EXPECT_TRUE(opened_.empty());
  first.ShowMainForm();
  for (int i = 0; i < 20; ++i) EventLoop::Main().ProcessEvents(5);
  EXPECT_EQ(service.RequestCount(), 2u);
  first.Finish();

  // The same version again, the check switched off: not a request, and the
  // same install id.
  std::string saved = TempFolder::Read(ConfigFile());
  const size_t at = saved.find("CheckNewVer=1");
  ASSERT_NE(at, std::string::npos);
  saved.replace(at, 13, "CheckNewVer=0");
  std::ofstream(ConfigFile()) << saved;
  TSlumbraProgram& second = Make({});
  ASSERT_EQ(second.Start(), std::nullopt);
  for (int i = 0; i < 20; ++i) EventLoop::Main().ProcessEvents(5);
  EXPECT_EQ(second.Config().SetupGUID, guid);
  EXPECT_EQ(service.RequestCount(), 2u);
}

// After the first run (no language stored yet) closing the window asks how the
// user liked it, before the program ends; later runs do not ask, nor does a
// program without a feedback service to send the answers to.
TEST_F(StartupTest, ClosingTheWindowAfterTheFirstRunAsksForFeedback) {
  LoopbackService service;
  const struct {
    bool firstRun;
    bool feedbackService;
    int shown;
  } cases[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.firstRun) + " " + std::to_string(c.feedbackService));
    services_ = TServiceBases{};
    if (c.feedbackService) services_.Feedback = service.Base();
    if (c.firstRun)
      std::ofstream(ConfigFile()) << "[Settings]\n";
    else
      WriteConfig("");
    TSlumbraProgram& program = Make(
        {}, nullptr, [] { return std::unique_ptr<WindowSystem>(std::make_unique<HeadlessWindowSystem>()); });
    ASSERT_EQ(program.Start(), std::nullopt);
    ASSERT_NE(program.Windows(), nullptr);
    EXPECT_EQ(program.Config().FirstRun, c.firstRun);
    EXPECT_EQ(program.Windows()->FeedbackAvailable(), c.feedbackService);
    int shown = 0;
    // Runs inside the feedback form's modal loop when there is one.
    PostToMain([&] {
      TFrmFeedback* feedback = program.Windows()->FeedbackForm();
      if (!feedback || !feedback->Form()->Visible()) return;
      ++shown;
      EXPECT_EQ(feedback->uid, program.Config().SetupGUID);
      feedback->btncancelClick();
    });
    program.Windows()->Form().Close();
    EXPECT_TRUE(EventLoop::Main().QuitRequested());
    EXPECT_EQ(shown, c.shown);
    program.Finish();
    ResetLoop();
  }
}

// The news is fetched at the window's first showing whatever the News setting
// (the button is always there), and once more after the update check only
// when News is on; the item found, unless read, puts the dot on the button.
TEST_F(StartupTest, NewsAtTheFirstShowingAndAfterTheUpdateCheckOnlyWhenWanted) {
  LoopbackService service;
  services_ = {service.Base(), service.Base(), service.Base(), service.Base(), service.Base()};
  service.SetUpdateReply(R"({"stopped":1})");  // nothing newer: no question
  service.SetNewsReply(R"({"servertime":"2026-01-05","news":[{"id":57,"expired":"2099-12-31","lang":"",)"
                       R"("type":1,"title":"New","url":"https://news.example/?id=57"}]})");
  const struct {
    const char* settings;
    size_t fetches;
    bool dot;
  } cases[] = {
      {"CheckNewVer=0\nNews=0\nMsgIDs=,12\n", 1, true},
      {"CheckNewVer=1\nNews=0\nMsgIDs=,12\n", 1, true},
      {"CheckNewVer=0\nNews=1\nMsgIDs=,12,57\n", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    WriteConfig(c.settings);
    const size_t before = service.RequestCount();
    TSlumbraProgram& program = Make(
        {}, nullptr, [] { return std::unique_ptr<WindowSystem>(std::make_unique<HeadlessWindowSystem>()); });
    ASSERT_EQ(program.Start(), std::nullopt);
    ASSERT_NE(program.Windows(), nullptr);
    auto newsAsked = [&] {
      size_t n = 0;
      const auto all = service.Requests();
      for (size_t i = before; i < all.size(); ++i) n += all[i].target.rfind("/messages/index.php?", 0) == 0;
      return n;
    };
    ASSERT_TRUE(RunUntil([&] {
      return newsAsked() >= 1 && !program.Windows()->News().Fetching() &&
             !program.Services()->UpdateCheckRunning();
    }));
    for (int i = 0; i < 20; ++i) EventLoop::Main().ProcessEvents(5);
    EXPECT_EQ(newsAsked(), c.fetches);
    EXPECT_EQ(program.Windows()->Form().NewsUnread(), c.dot);
    EXPECT_EQ(program.Windows()->News().News().id, c.dot ? 57 : -1);
    program.Finish();
  }
}

// The support client is made with the main window: its one poll gives the
// support button's dot, and the button opens the support centre on the page
// for the unread replies (in the browser here, where no web view runs, and
// the user is told so).
TEST_F(StartupTest, TheSupportButtonShowsUnreadRepliesAndOpensTheirPage) {
  LoopbackService service;
  services_.Support = service.Base();
  service.SetUnreadReply(R"([{"id":7},{"id":9}])");
  // The version last reported is an old one (no statistics service took the
  // new one): the pages hear of the version that runs.
  WriteConfig("setupver=1.00.1\n");
  HeadlessWindowSystem* ws = nullptr;
  TSlumbraProgram& program = Make({}, nullptr, [&] {
    auto display = std::make_unique<HeadlessWindowSystem>();
    ws = display.get();
    return std::unique_ptr<WindowSystem>(std::move(display));
  });
  ASSERT_EQ(program.Start(), std::nullopt);
  ASSERT_NE(program.Windows(), nullptr);
  TFrmSlumbraMain& form = program.Windows()->Form();
  ASSERT_TRUE(RunUntil([&] { return form.SupportUnread() == 2; }));
  ASSERT_EQ(service.RequestCount(), 1u);
  EXPECT_EQ(service.Requests()[0].target,
            "/index.php?to=fetch-unread-message&guid=" + UrlEncode(program.Config().SetupGUID));

  // The notice that the pages went to the browser is answered from inside its loop.
  int notices = 0;
  std::function<void()> answer = [&] {
    if (TCustomForm* box = Application->ModalForm()) {
      ++notices;
      box->SetModalResult(mrOk);
      return;
    }
    PostToMain([&] { answer(); });
  };
  PostToMain([&] { answer(); });
  ws->AdvanceTime(1000);
  ws->ClickAt(
      form.btnsupports->ClientToScreen({form.btnsupports->Width() / 2, form.btnsupports->Height() / 2}));
  ASSERT_TRUE(RunUntil([&] { return !opened_.empty(); }));
  EXPECT_EQ(notices, 1);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_TRUE(opened_[0].starts_with(service.Base() + "/index.php?to=my-feedback&guid=")) << opened_[0];
  EXPECT_NE(opened_[0].find("&product_id=12&"), std::string::npos) << opened_[0];
  EXPECT_EQ(program.Config().Setupver, "1.00.1");
  EXPECT_NE(opened_[0].find("&version=" + UrlEncode(SetupVersionText(program.Config().AppInfo)) + "&"),
            std::string::npos)
      << opened_[0];
  // The replies count as read: the dot goes.
  EXPECT_EQ(form.SupportUnread(), 0);
  answer = nullptr;
  program.Finish();
  ResetLoop();
}
