// slumbra-prerender: run at build time. Starts the program on a screen of its
// own (no display, bus or settings of the session) at the usual scales, so
// that the skin pictures its windows draw at start go into a folder shipped
// beside the executable. A first start at one of those scales then draws from
// that folder without loading the SVG library. Pictures a first start shows
// only in another state (the stop picture of an armed task, the other look)
// are drawn directly, since a window kept out of sight never paints.
//
// Usage: slumbra-prerender <slumbra executable> <folder>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/MainSkin.h"
#include "app/program/SlumbraProgram.h"
#include "platform/runtime/EventLoop.h"
#include "platform/system/power/LogPowerBackend.h"
#include "platform/window/headless/HeadlessWindowSystem.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"

namespace fs = std::filesystem;

namespace {

// 100, 125, 150 and 200 %.
constexpr int kScreenDpis[] = {96, 120, 144, 192};

// Every picture of the main window's skin, in both looks, at the factor the
// window drew with: an armed logon start shows the stop glyph on a window
// that stays hidden, and the dark look may be the user's.
void RenderEveryMainPicture(TSlumbraProgram& program) {
  if (!program.Windows()) return;
  const TQuorSkinManager* shown = program.Windows()->Form().SkinManager();
  if (!shown) return;
  TQuorSkinManager skins;
  skins.SetDfactor(shown->GetDfactor());
  for (bool dark : {false, true}) {
    LoadMainSkin(skins, dark);
    for (int i = 0; i < skins.Skins()->Count(); ++i) skins.Skins()->GetItem(i)->GetBmp();
  }
}

bool RenderAt(int dpi, const std::string& exe, const std::string& folder, const fs::path& home) {
  std::error_code ec;
  fs::remove_all(home / "config", ec);  // each run is a first start
  TProgramEnvironment env;
  env.ExeFileName = exe;
  env.SvgCacheFolder = folder;
  env.Power = std::make_unique<LogPowerBackend>("/dev/null");
  env.AutostartFolder = (home / "autostart").string();
  env.OpenDisplay = [dpi] {
    auto screen = std::make_unique<HeadlessWindowSystem>();
    screen->SetDpi(dpi);
    return std::unique_ptr<WindowSystem>(std::move(screen));
  };
  env.OpenTray = [] { return std::unique_ptr<TrayBackend>(); };
  env.OpenShutdownDelay = [] { return std::unique_ptr<ShutdownDelay>(); };
  env.Services = TServiceBases{};
  env.OpenLink = [](const std::string&) { return false; };
  // What the program says is shown only when it did not start.
  std::vector<std::string> said;
  env.Log = [&said](const std::string& line) { said.push_back(line); };
  EventLoop& loop = EventLoop::Main();
  loop.ClearQuit();
  TSlumbraProgram program(std::move(env));
  if (program.Start()) {
    for (const std::string& line : said) std::fprintf(stderr, "slumbra-prerender: %s\n", line.c_str());
    return false;
  }
  for (int i = 0; i < 20 && !loop.QuitRequested(); ++i) loop.ProcessEvents(0);
  RenderEveryMainPicture(program);
  program.Finish();
  loop.ClearQuit();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: slumbra-prerender <slumbra executable> <folder>\n");
    return 2;
  }
  const std::string exe = fs::absolute(argv[1]).string();
  const std::string folder = fs::absolute(argv[2]).string();
  char pattern[] = "/tmp/slumbra-prerender-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::perror("slumbra-prerender: a private folder");
    return 1;
  }
  const fs::path home = pattern;
  fs::create_directories(home / "run");
  chmod((home / "run").c_str(), 0700);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home / "no-bus").string()).c_str(), 1);
  setenv("LANG", "C.UTF-8", 1);
  unsetenv("LC_ALL");
  unsetenv("LANGUAGE");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");

  std::error_code ec;
  fs::remove_all(folder, ec);
  bool ok = true;
  for (int dpi : kScreenDpis) {
    if (!RenderAt(dpi, exe, folder, home)) {
      std::fprintf(stderr, "slumbra-prerender: the program did not start at %d DPI\n", dpi);
      ok = false;
      break;
    }
  }
  fs::remove_all(home, ec);
  if (!ok) fs::remove_all(folder, ec);
  return ok ? 0 : 1;
}
