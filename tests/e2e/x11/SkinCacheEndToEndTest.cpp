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

}  // namespace
