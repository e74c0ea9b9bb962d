// A usual start (the same home, skins and scale as the start before) draws
// its skin pictures from the cache the first start left and never loads the
// SVG renderer, which with its libraries is about a quarter of the memory.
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
  ASSERT_TRUE(StartWithWindow("first.err"));
  // The caption: skin pictures, and no time of day (the summary may name one).
  const auto header = [&] {
    const TRect window = BoundsOf(main_);
    return TRect{window.Left, window.Top, window.Right, At("summary-tl").Y};
  };
  ASSERT_GT(header().Bottom - header().Top, 20);
  std::vector<uint32_t> first;
  ASSERT_TRUE(Wait(
      [&] {
        const std::vector<uint32_t> now = Pixels(header());
        const bool settled = !first.empty() && now == first;
        first = now;
        return settled;
      },
      20s));
  // The first start had nothing cached: it drew with the renderer.
  EXPECT_NE(Maps(program_).find("librsvg"), std::string::npos);
  Shot("skin-cache-first-start");
  EXPECT_EQ(Terminate(program_), 0) << Output("first.err");
  const std::filesystem::path cache = home_ / ".cache" / "slumbra" / "svg";
  ASSERT_TRUE(std::filesystem::is_directory(cache));
  EXPECT_FALSE(std::filesystem::is_empty(cache));

  program_ = StartProgram("second.err");
  ASSERT_GT(program_, 0);
  main_ = WaitForMainWindow("second.err");
  ASSERT_NE(main_, XWindowId(0)) << Output("second.err");
  EXPECT_TRUE(Wait([&] { return Pixels(header()) == first; }, 20s)) << "the usual start draws otherwise";
  Shot("skin-cache-usual-start");
  EXPECT_EQ(Maps(program_).find("librsvg"), std::string::npos) << Maps(program_);
  EXPECT_EQ(Terminate(program_), 0) << Output("second.err");
}

}  // namespace
