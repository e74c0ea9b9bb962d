// Skin pictures come from a cache, so that a start does not load the SVG
// renderer (with its libraries about a quarter of the memory): the pictures
// shipped beside the program serve a first start; where they are missing,
// the first start draws and keeps them, and the next start draws from there.
// Every way draws the same pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramOnX11.h"

namespace {

using namespace std::chrono_literals;

using SkinCacheEndToEnd = ProgramOnX11;

std::string Maps(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(SkinCacheEndToEnd, AUsualStartDrawsTheSameWithoutTheSvgRenderer) {
  namespace fs = std::filesystem;
  ASSERT_TRUE(fs::is_directory(fs::path(e2e::kProgram).parent_path() / "SvgCache"))
      << "the build renders the shipped pictures beside the program";
  // The caption: skin pictures, and no time of day (the summary may name one).
  const auto header = [&] {
    const TRect window = BoundsOf(main_);
    return TRect{window.Left, window.Top, window.Right, At("summary-tl").Y};
  };
  const auto settled = [&](std::vector<uint32_t>& pixels) {
    pixels.clear();
    return Wait(
        [&] {
          const std::vector<uint32_t> now = Pixels(header());
          const bool same = !pixels.empty() && now == pixels;
          pixels = now;
          return same;
        },
        20s);
  };
  const fs::path cache = home_ / ".cache" / "slumbra" / "svg";

  // A first start in a new home, from the shipped pictures.
  ASSERT_TRUE(StartWithWindow("shipped.err"));
  ASSERT_GT(header().Bottom - header().Top, 20);
  std::vector<uint32_t> shipped;
  ASSERT_TRUE(settled(shipped));
  EXPECT_EQ(Maps(program_).find("librsvg"), std::string::npos) << Maps(program_);
  Shot("skin-cache-shipped-start");
  EXPECT_EQ(Terminate(program_), 0) << Output("shipped.err");

  // The same program without them, in a new home: it draws with the renderer
  // and keeps what it drew.
  const fs::path bin = home_ / "bin";
  fs::create_directories(bin);
  fs::copy_file(e2e::kProgram, bin / "slumbra");
  fs::copy(fs::path(e2e::kProgram).parent_path() / "Languages", bin / "Languages",
           fs::copy_options::recursive);
  fs::remove_all(home_ / "config" / "Slumbra");
  fs::create_directories(home_ / "config" / "Slumbra");
  program_ = Start({}, "first.err", (bin / "slumbra").string(), server->Name());
  ASSERT_GT(program_, 0);
  main_ = WaitForMainWindow("first.err");
  ASSERT_NE(main_, XWindowId(0)) << Output("first.err");
  std::vector<uint32_t> drawn;
  ASSERT_TRUE(settled(drawn));
  EXPECT_NE(Maps(program_).find("librsvg"), std::string::npos);
  EXPECT_TRUE(drawn == shipped) << "the shipped pictures differ from the renderer's";
  Shot("skin-cache-first-start");
  EXPECT_EQ(Terminate(program_), 0) << Output("first.err");
  ASSERT_TRUE(fs::is_directory(cache));
  EXPECT_FALSE(fs::is_empty(cache));

  // The usual start draws from the kept pictures.
  program_ = Start({}, "second.err", (bin / "slumbra").string(), server->Name());
  ASSERT_GT(program_, 0);
  main_ = WaitForMainWindow("second.err");
  ASSERT_NE(main_, XWindowId(0)) << Output("second.err");
  EXPECT_TRUE(Wait([&] { return Pixels(header()) == shipped; }, 20s)) << "the usual start draws otherwise";
  Shot("skin-cache-usual-start");
  EXPECT_EQ(Maps(program_).find("librsvg"), std::string::npos) << Maps(program_);
  EXPECT_EQ(Terminate(program_), 0) << Output("second.err");
}

// A logon start that arms the saved task keeps its window out of sight,
// hidden to the panel or, with no panel, minimised; the window still draws
// the stop picture on its button. That comes from the shipped pictures too.
TEST_F(SkinCacheEndToEnd, AnArmedLogonStartDrawsWithoutTheSvgRenderer) {
  for (const bool panel : {true, false}) {
    SCOPED_TRACE(panel ? "hidden to the panel" : "minimised, no panel");
    if (!panel) tray_.reset();
    const std::string err = panel ? "panel.err" : "minimised.err";
    std::filesystem::remove_all(home_ / ".cache");
    std::ofstream(ConfigFile(), std::ios::trunc)
        << "[Settings]\nLanguage=English\nShowFuture=0\nCheckNewVer=0\nNews=0\n"
           "TimeCase=3\nAction=5\nstarted=1\nDialyTime=04:00:00\nRemberTime=0\n";
    program_ = Start({"-a"}, err, e2e::kProgram, server->Name());
    ASSERT_GT(program_, 0);
    ASSERT_TRUE(Wait([&] { return Output(err).find("armed the saved task") != std::string::npos; }, 30s))
        << Output(err);
    if (panel) {
      ASSERT_TRUE(Wait([&] { return TrayIcon() != 0; }, 20s)) << "the icon never docked" << Describe();
    } else {
      // The window manager takes the window as a client once it is drawn.
      ASSERT_TRUE(Wait([&] { return !Clients("Slumbra").empty(); }, 20s)) << Output(err) << Describe();
    }
    // Out of sight once settled (a window minimised may be mapped for a moment first).
    const auto outOfSight = [&] {
      for (XWindowId w : Clients("Slumbra"))
        if (Viewable(w)) return false;
      return true;
    };
    EXPECT_TRUE(Wait(outOfSight, 20s)) << "the window shows" << Describe();
    EXPECT_EQ(Maps(program_).find("librsvg"), std::string::npos) << Maps(program_);
    EXPECT_EQ(Terminate(program_), 0) << Output(err);
  }
}

}  // namespace
