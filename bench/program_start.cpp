// The whole program as a person meets it, on a private Xvfb under openbox:
// - a cold start of `slumbra` to its main window mapped, with its memory then,
//   beside KShutdown started the same way (when it is installed), the two
//   alternating round by round: the first start in a new home, and a start
//   in a home the program has run in before (what every logon start is);
// - the cost of waiting: CPU time and wake-ups a second while the window is
//   hidden and a daily task is armed (nothing animates when nothing moves).
// Each program runs in a private home with the log power backend, so nothing
// here touches the session or the power state.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "XServer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kSlumbra = SLUMBRA_BINARY_DIR "/src/app/slumbra";

XServer& Server() {
  static XServer server;
  static const bool managed = server.Running() && server.StartWindowManager();
  (void)managed;
  return server;
}

// A home of its own for one run.
struct Home {
  Home() {
    char pattern[] = "/tmp/slumbra-bench-XXXXXX";
    path = mkdtemp(pattern);
    fs::create_directories(path / "config" / "Slumbra");
    fs::create_directories(path / "run");
    chmod((path / "run").c_str(), 0700);
  }
  ~Home() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  std::vector<std::string> Environment() const {
    std::vector<std::string> env = {
        "HOME=" + path.string(),
        "XDG_CONFIG_HOME=" + (path / "config").string(),
        "XDG_RUNTIME_DIR=" + (path / "run").string(),
        "DISPLAY=" + Server().Name(),
        "SLUMBRA_POWER_BACKEND=log:" + (path / "power.log").string(),
        "PATH=/usr/bin:/bin",
        "LANG=C.UTF-8",
        // No session bus: neither program reaches the user's desktop services.
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (path / "no-bus").string(),
    };
    return env;
  }
  fs::path path;
};

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// The window manager's client list: the normal windows mapped now.
int ManagedWindows() {
  Display* d = Server().display();
  Atom list = XInternAtom(d, "_NET_CLIENT_LIST", XFalse);
  Atom type;
  int format;
  unsigned long count = 0, rest = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, DefaultRootWindow(d), list, 0, 1024, XFalse, XA_WINDOW, &type, &format, &count,
                         &rest, &data) != Success)
    return 0;
  if (data) XFree(data);
  return int(count);
}

// Resident memory of the process and its threads, in KiB.
long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

bool Installed(const std::string& program) {
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
    if (access((dir + program).c_str(), X_OK) == 0) return true;
  return false;
}

// Starts the program and waits for its window; false when none comes within 30 s.
// Waits up to ms for the root window's properties to change (the window
// manager's client list among them), without asking the server anything
// meanwhile: a poll of the server competes with the program for it.
void WaitForRootChange(int ms) {
  Display* d = Server().display();
  static const bool watching = (XSelectInput(d, DefaultRootWindow(d), PropertyChangeMask), XFlush(d), true);
  (void)watching;
  if (XPending(d) == 0) {
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, ms);
  }
  while (XPending(d) > 0) {
    XEvent e;
    XNextEvent(d, &e);
  }
}

bool StartToWindow(const std::vector<std::string>& argv, const Home& home, pid_t& pid) {
  const auto start = Clock::now();
  WaitForRootChange(0);  // what came before the start is no news
  pid = Spawn(argv, home.Environment());
  while (pid > 0 && Clock::now() - start < std::chrono::seconds(30)) {
    if (ManagedWindows() > 0) return true;
    WaitForRootChange(100);
  }
  return false;
}

void WaitForNoWindows() {
  while (ManagedWindows() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// A first start in home, ended once its window is up, so that the start
// measured next is a usual one (caches written, files in the page cache).
bool FirstStart(const std::vector<std::string>& argv, const Home& home) {
  pid_t first = -1;
  const bool shown = StartToWindow(argv, home, first);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Stop(first);
  WaitForNoWindows();
  return shown;
}

// Proportional memory of the process (shared pages split among their users), in KiB.
long ProportionalKiB(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  for (std::string line; std::getline(rollup, line);)
    if (line.rfind("Pss:", 0) == 0) return std::atol(line.c_str() + 4);
  return 0;
}

// One program's figures over the rounds of a comparison.
struct StartFigures {
  std::vector<double> ms, rssKiB, pssKiB;
  static double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
};

// One start to the mapped window, and the memory once it has settled; false
// when no window came.
bool MeasuredStart(const std::vector<std::string>& argv, bool usual, StartFigures& into) {
  Home home;
  WaitForNoWindows();
  if (usual && !FirstStart(argv, home)) return false;
  pid_t pid = -1;
  const auto start = Clock::now();
  const bool mapped = StartToWindow(argv, home, pid);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (!mapped) {
    Stop(pid);
    return false;
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  into.ms.push_back(ms);
  into.rssKiB.push_back(double(ResidentKiB(pid)));
  into.pssKiB.push_back(double(ProportionalKiB(pid)));
  Stop(pid);
  WaitForNoWindows();
  return true;
}

// slumbra beside KShutdown, started the same way (no session bus, a home of
// their own) and alternating round by round, so that a change in the
// machine's load reaches both alike; the order within a round alternates too.
// range(0): 0 = the first start in a new home, 1 = a start in a home the
// program has run in before (what every logon start is). The time reported
// is slumbra's median; the counters hold both and the shares.
void BM_StartBesideKShutdown(benchmark::State& state) {
  if (!Server().Running()) {
    state.SkipWithError("Xvfb or openbox is not available");
    return;
  }
  if (!Installed("kshutdown")) {
    state.SkipWithError("kshutdown is not installed (apt-get install kshutdown)");
    return;
  }
  const bool usual = state.range(0) == 1;
  const std::vector<std::string> ours{kSlumbra}, theirs{"kshutdown"};
  StartFigures a, b;
  int round = 0;
  for (auto _ : state) {
    const bool oursFirst = round++ % 2 == 0;
    bool shown = true;
    for (int i = 0; i < 2 && shown; ++i)
      shown = (i == 0) == oursFirst ? MeasuredStart(ours, usual, a) : MeasuredStart(theirs, usual, b);
    if (!shown) {
      state.SkipWithError("no window was mapped within 30 s");
      return;
    }
    state.SetIterationTime(a.ms.back() / 1000.0);
  }
  const double ms = StartFigures::Median(a.ms), theirMs = StartFigures::Median(b.ms);
  const double rss = StartFigures::Median(a.rssKiB), theirRss = StartFigures::Median(b.rssKiB);
  const double pss = StartFigures::Median(a.pssKiB), theirPss = StartFigures::Median(b.pssKiB);
  state.counters["slumbra_ms"] = ms;
  state.counters["kshutdown_ms"] = theirMs;
  state.counters["slumbra_RSS_MiB"] = rss / 1024.0;
  state.counters["kshutdown_RSS_MiB"] = theirRss / 1024.0;
  state.counters["slumbra_PSS_MiB"] = pss / 1024.0;
  state.counters["kshutdown_PSS_MiB"] = theirPss / 1024.0;
  if (theirMs > 0) state.counters["start_share"] = ms / theirMs;
  if (theirRss > 0) state.counters["RSS_share"] = rss / theirRss;
  if (theirPss > 0) state.counters["PSS_share"] = pss / theirPss;
  state.SetLabel(usual ? "usual start" : "first start");
}
BENCHMARK(BM_StartBesideKShutdown)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The screen's resolution as the desktop announces it ("Xft.dpi" among the
// root window's resources); 0 removes it.
void AnnounceDpi(int dpi) {
  Display* d = Server().display();
  if (dpi == 0) {
    XDeleteProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER);
  } else {
    const std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
    XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), int(resources.size()));
  }
  XSync(d, XFalse);
}

// range(0): the screen's DPI. A usual start (the pictures for the scale are
// at hand), to the window mapped, then its memory once settled.
void BM_UsualStartAtDpi(benchmark::State& state) {
  if (!Server().Running()) {
    state.SkipWithError("Xvfb or openbox is not available");
    return;
  }
  const int dpi = int(state.range(0));
  AnnounceDpi(dpi);
  long rss = 0, pss = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Home home;
    WaitForNoWindows();
    if (!FirstStart({kSlumbra}, home)) {
      state.SkipWithError("no window was mapped within 30 s");
      break;
    }
    state.ResumeTiming();
    pid_t pid = -1;
    const bool mapped = StartToWindow({kSlumbra}, home, pid);
    state.PauseTiming();
    if (!mapped) {
      Stop(pid);
      state.SkipWithError("no window was mapped within 30 s");
      break;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    rss = ResidentKiB(pid);
    pss = ProportionalKiB(pid);
    Stop(pid);
    state.ResumeTiming();
  }
  AnnounceDpi(0);
  state.counters["RSS_MiB"] = double(rss) / 1024.0;
  state.counters["PSS_MiB"] = double(pss) / 1024.0;
}
BENCHMARK(BM_UsualStartAtDpi)->Arg(96)->Arg(192)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The time all the process's threads spent on a processor (ns, from the
// scheduler's own accounting, finer than the tick counts), and their
// voluntary and involuntary context switches (each a wake-up or a preemption).
struct Usage {
  long long runNs = 0;
  long long switches = 0;
};

Usage UsageOf(pid_t pid) {
  Usage usage;
  const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  for (const auto& task : fs::directory_iterator(tasks, ec)) {
    std::ifstream schedstat(task.path() / "schedstat");
    long long ns = 0;
    if (schedstat >> ns) usage.runNs += ns;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        usage.switches += std::atoll(line.substr(line.find(':') + 1).c_str());
  }
  return usage;
}

// A daily task saved as running, armed again by a logon start ("-a"): the
// window never shows; the program only waits for the task's moment.
void BM_HiddenAndArmedFor10s(benchmark::State& state) {
  if (!Server().Running()) {
    state.SkipWithError("Xvfb or openbox is not available");
    return;
  }
  double cpuPercent = 0, wakeups = 0;
  for (auto _ : state) {
    Home home;
    std::time_t later = std::time(nullptr) + 6 * 3600;
    std::tm local{};
    localtime_r(&later, &local);
    char daily[16];
    std::strftime(daily, sizeof daily, "%H:%M:%S", &local);
    std::ofstream(home.path / "config" / "Slumbra" / "config.ini")
        << "[Settings]\nLanguage=English\nTimeCase=3\nAction=5\nstarted=1\nDialyTime=" << daily << "\n";
    const pid_t pid = Spawn({kSlumbra, "-a"}, home.Environment());
    // Settled: started, armed and hidden.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const Usage before = UsageOf(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const Usage after = UsageOf(pid);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    cpuPercent = 100.0 * double(after.runNs - before.runNs) / 1e9 / seconds;
    wakeups = double(after.switches - before.switches) / seconds;
    state.SetIterationTime(seconds);
    Stop(pid);
  }
  state.counters["cpu_percent"] = cpuPercent;
  state.counters["wakeups_per_s"] = wakeups;
}
BENCHMARK(BM_HiddenAndArmedFor10s)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Prints slumbra's start time and memory as a share of KShutdown's.
class ShareReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs) {
      if (r.error_occurred) continue;
      times_[r.benchmark_name()] = r.GetAdjustedRealTime();
      const auto rss = r.counters.find("RSS_MiB");
      if (rss != r.counters.end()) memory_[r.benchmark_name()] = rss->second;
      const auto pss = r.counters.find("PSS_MiB");
      if (pss != r.counters.end()) proportional_[r.benchmark_name()] = pss->second;
      const auto share = [&](const char* counter) {
        const auto c = r.counters.find(counter);
        return c == r.counters.end() ? 0.0 : double(c->second);
      };
      if (share("start_share") > 0)
        shares_[r.benchmark_name()] = {share("start_share"), share("RSS_share"), share("PSS_share")};
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* kind : {"0", "1"}) {
      const std::string name = std::string("BM_StartBesideKShutdown/") + kind + "/iterations:8/manual_time";
      const char* what = *kind == '0' ? "first start" : "usual start";
      const auto found = shares_.find(name);
      if (found != shares_.end()) {
        const auto& [start, rss, pss] = found->second;
        std::printf(
            "slumbra / KShutdown, %s, alternating rounds, no session bus: start %.2f, RSS %.2f, PSS %.2f "
            "(goal: 0.30 or less each)\n",
            what, start, rss, pss);
      } else {
        std::fprintf(stderr, "slumbra / KShutdown, %s: no figures for both programs\n", what);
        ++unmatched_;
      }
    }
    const std::string low = "BM_UsualStartAtDpi/96/iterations:5/real_time";
    const std::string high = "BM_UsualStartAtDpi/192/iterations:5/real_time";
    if (times_.count(low) && times_.count(high) && times_[low] > 0 && memory_[low] > 0 &&
        proportional_[low] > 0) {
      std::printf(
          "192 DPI / 96 DPI, usual start: start %.2f (goal: 1.5 or less), RSS %.2f, PSS %.2f "
          "(goal: 1.6 or less each)\n",
          times_[high] / times_[low], memory_[high] / memory_[low], proportional_[high] / proportional_[low]);
    } else {
      std::fprintf(stderr, "192 DPI / 96 DPI: no figures for both\n");
      ++unmatched_;
    }
  }
  int Unmatched() const { return unmatched_; }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> memory_;
  std::map<std::string, double> proportional_;
  std::map<std::string, std::tuple<double, double, double>> shares_;
  int unmatched_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  bool filtered = false;
  for (int i = 1; i < argc; ++i) filtered |= std::string(argv[i]).rfind("--benchmark_filter", 0) == 0;
  benchmark::Initialize(&argc, argv);
  ShareReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // A comparison that could not be made fails the run (unless only some ran on purpose).
  return reporter.Unmatched() && !filtered ? 1 : 0;
}
