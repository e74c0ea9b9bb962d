#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/TempFolder.h"
#include "app/program/LogonStart.h"

namespace fs = std::filesystem;

namespace {

struct RecordingMessageBox : IMessageBox {
  std::vector<std::pair<std::string, std::string>> shown;
  std::vector<TMsgDlgType> types;
  int MsgDlg(const std::string& Title, const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons) override {
    shown.emplace_back(Title, Msg);
    types.push_back(DlgType);
    return mrOk;
  }
};

// Answers "<section>.<key>" so the test sees which text was looked up.
struct KeyLang : ILangTexts {
  std::string ReadLangText(const std::string& Section, const std::string& Key, const std::string&) override {
    return Section + "." + Key;
  }
};

class LogonStartTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  const fs::path dir_{folder_.Path()};
  TConfig config_;
  RecordingMessageBox box_;
  KeyLang lang_;
};

TEST_F(LogonStartTest, RegistersOnceFollowsAMovedProgramAndUnregisters) {
  AutostartEntry entry((dir_ / "autostart").string());
  TLogonStart logon(config_, entry, "/opt/slumbra/slumbra", box_, lang_);

  EXPECT_TRUE(logon.Register());
  EXPECT_TRUE(config_.AutoRun);
  EXPECT_TRUE(entry.Find("/opt/slumbra/slumbra"));
  const std::string first = TempFolder::Read(entry.FilePath());
  EXPECT_NE(first.find("-a"), std::string::npos);

  // A second recurring task leaves the entry as it is.
  EXPECT_TRUE(logon.Register());
  EXPECT_EQ(TempFolder::Read(entry.FilePath()), first);

  // An entry for another copy of the program now starts this one.
  TLogonStart moved(config_, entry, "/home/u/slumbra/slumbra", box_, lang_);
  EXPECT_TRUE(moved.Register());
  EXPECT_TRUE(entry.Find("/home/u/slumbra/slumbra"));
  EXPECT_FALSE(entry.Find("/opt/slumbra/slumbra"));

  EXPECT_TRUE(moved.Unregister());
  EXPECT_FALSE(config_.AutoRun);
  EXPECT_FALSE(fs::exists(entry.FilePath()));
  // Removing what is not there is fine.
  EXPECT_TRUE(moved.Unregister());
  EXPECT_TRUE(box_.shown.empty());
}

TEST_F(LogonStartTest, AFolderThatCannotBeWrittenShowsCannotCrTask) {
  // A file where the folder should be: nothing can be created below it.
  std::ofstream(dir_ / "blocked") << "x";
  AutostartEntry entry((dir_ / "blocked" / "autostart").string());
  TLogonStart logon(config_, entry, "/opt/slumbra/slumbra", box_, lang_);

  EXPECT_FALSE(logon.Register());
  ASSERT_EQ(box_.shown.size(), 1u);
  EXPECT_EQ(box_.shown[0].first, "Translation.Information");
  EXPECT_EQ(box_.shown[0].second, "Slumbra.CannotCrTask");
  EXPECT_EQ(box_.types[0], TMsgDlgType::Error);
  // The setting follows the request all the same.
  EXPECT_TRUE(config_.AutoRun);

  // Failing to remove is silent.
  logon.Unregister();
  EXPECT_EQ(box_.shown.size(), 1u);
  EXPECT_FALSE(config_.AutoRun);
}

}  // namespace
