// A program installed without its Languages folder, started on a desktop:
// the person sees why it does not start (a message box that needs no
// language), and the program ends once it is answered, with status 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramOnX11.h"

namespace {

using namespace std::chrono_literals;

using NoLanguageEndToEnd = ProgramOnX11;

TEST_F(NoLanguageEndToEnd, AMissingLanguagesFolderIsShownInABoxAndTheProgramEnds) {
  namespace fs = std::filesystem;
  // A copy of the program in a folder without "Languages".
  const fs::path copy = home_ / "bin" / "slumbra";
  fs::create_directories(copy.parent_path());
  fs::copy_file(e2e::kProgram, copy);
  std::ofstream(ConfigFile()) << "[Settings]\nLanguage=English\n";
  const std::string before = TempFolder::Read(ConfigFile());

  const pid_t pid = Start({}, "stderr.txt", copy.string(), server->Name());
  ASSERT_GT(pid, 0);
  const XWindowId box = WaitForDialog({});
  ASSERT_NE(box, 0u) << Output("stderr.txt");
  EXPECT_EQ(Title(box), "Slumbra");
  // The box stays until it is answered: the program waits for the person.
  EXPECT_EQ(WaitExit(pid, 500ms), -1);
  // Whole on the screen, in its middle.
  const TRect bounds = BoundsOf(box);
  const int width = DisplayWidth(X(), DefaultScreen(X())), height = DisplayHeight(X(), DefaultScreen(X()));
  EXPECT_GT(bounds.Right - bounds.Left, 200);
  EXPECT_GE(bounds.Left, 0);
  EXPECT_GE(bounds.Top, 0);
  EXPECT_LE(bounds.Right, width);
  EXPECT_LE(bounds.Bottom, height);
  EXPECT_NEAR((bounds.Left + bounds.Right) / 2, width / 2, 40);
  Shot("no-language-file");

  Tap(XK_Return);
  EXPECT_EQ(WaitExit(pid, 20s), 0) << Output("stderr.txt");
  EXPECT_NE(Output("stderr.txt")
                .find("Can not load language file, please re-install the program to fix the issue."),
            std::string::npos)
      << Output("stderr.txt");
  // Nothing was armed, and the settings were left alone.
  EXPECT_EQ(Power(), "");
  EXPECT_EQ(TempFolder::Read(ConfigFile()), before);
  EXPECT_TRUE(Clients("Slumbra").empty());
}

}  // namespace
