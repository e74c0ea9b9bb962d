#include "platform/runtime/LocalZoneWatch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "LoopHelpers.h"

namespace fs = std::filesystem;

namespace {

// A system folder with "localtime" linking to a zone file in a second folder,
// as on a desktop; the watch is made with TZ unset.
class LocalZoneWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
    unsetenv("TZ");
    root_ = fs::path(testing::TempDir()) / ("slumbra-zone-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "etc");
    fs::create_directories(root_ / "zoneinfo" / "Europe");
    Write(root_ / "zoneinfo" / "Europe" / "Berlin", "rules 1");
    Write(root_ / "zoneinfo" / "Europe" / "Paris", "rules 2");
    fs::create_symlink(root_ / "zoneinfo" / "Europe" / "Berlin", link());
    ResetLoop();
  }
  void TearDown() override {
    if (savedTz_) setenv("TZ", savedTz_->c_str(), 1);
    fs::remove_all(root_);
  }

  fs::path link() const { return root_ / "etc" / "localtime"; }
  static void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
  // Replaces a file as package managers and zone tools do: a new one renamed over it.
  static void ReplaceBy(const fs::path& file, const std::function<void(const fs::path&)>& make) {
    const fs::path fresh = file.string() + ".new";
    make(fresh);
    fs::rename(fresh, file);
  }
  // Lets what the kernel queued reach the watch.
  static void Settle() {
    for (int i = 0; i < 20; ++i) EventLoop::Main().ProcessEvents(10);
  }

  fs::path root_;
  std::optional<std::string> savedTz_;
};

TEST_F(LocalZoneWatchTest, ANewZoneOrNewRulesAreToldAndOtherFilesAreNot) {
  int told = 0;
  LocalZoneWatch watch([&] { ++told; }, link().string());
  ASSERT_TRUE(watch.Watching());

  // Another file in the system folder, and another zone's file.
  Write(root_ / "etc" / "hostname", "box");
  Write(root_ / "zoneinfo" / "Europe" / "Paris", "rules 3");
  Settle();
  EXPECT_EQ(told, 0);

  // The zone is set: the link is replaced.
  ReplaceBy(link(), [&](const fs::path& fresh) {
    fs::create_symlink(root_ / "zoneinfo" / "Europe" / "Paris", fresh);
  });
  EXPECT_TRUE(RunUntil([&] { return told >= 1; }));
  Settle();
  const int afterZone = told;

  // New rules for the zone first linked (the watch follows the link it was made with).
  ReplaceBy(root_ / "zoneinfo" / "Europe" / "Berlin", [](const fs::path& fresh) { Write(fresh, "rules 4"); });
  EXPECT_TRUE(RunUntil([&] { return told > afterZone; }));
}

TEST_F(LocalZoneWatchTest, AZoneNamedByTheEnvironmentIsNotWatched) {
  setenv("TZ", "Europe/Berlin", 1);
  int told = 0;
  LocalZoneWatch watch([&] { ++told; }, link().string());
  EXPECT_FALSE(watch.Watching());
  ReplaceBy(link(), [&](const fs::path& fresh) {
    fs::create_symlink(root_ / "zoneinfo" / "Europe" / "Paris", fresh);
  });
  Settle();
  EXPECT_EQ(told, 0);
}

TEST_F(LocalZoneWatchTest, NoFolderToWatchMeansNoWatch) {
  LocalZoneWatch watch([] {}, (root_ / "missing" / "localtime").string());
  EXPECT_FALSE(watch.Watching());
}

}  // namespace
