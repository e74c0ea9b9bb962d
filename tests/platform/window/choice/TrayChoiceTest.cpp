// Which notification area takes the icon, with fake back ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/tray/FakeTray.h"
#include "platform/window/choice/TrayChoice.h"

namespace {

struct TrayChoiceTest : ::testing::Test {
  void SetUp() override {
    auto first = std::make_unique<FakeTray>("StatusNotifierItem");
    auto second = std::make_unique<FakeTray>("XEmbed");
    sni = first.get();
    xembed = second.get();
    sni->host = false;
    xembed->host = false;
    chosen.AddBackend(std::move(first));
    chosen.AddBackend(std::move(second));
    chosen.OnHostStarted = [this] {
      events.push_back("started");
      // As the component does for a shown icon.
      chosen.Notify(TrayMessage::NIM_DELETE, record);
      chosen.Notify(TrayMessage::NIM_ADD, record);
    };
    chosen.OnHostLost = [this] { events.push_back("lost"); };
    chosen.OnInput = [this](const TrayInput& input) {
      events.push_back("input" + std::to_string(input.kind));
    };
  }

  ChosenTray chosen;
  FakeTray* sni = nullptr;
  FakeTray* xembed = nullptr;
  TrayIconRecord record;
  std::vector<std::string> events;
};

}  // namespace

TEST_F(TrayChoiceTest, NoHostMeansNoTrayUntilOneAppears) {
  EXPECT_FALSE(chosen.HostPresent());
  EXPECT_STREQ(chosen.Name(), "none");
  EXPECT_FALSE(chosen.Notify(TrayMessage::NIM_ADD, record));
  EXPECT_TRUE(sni->calls.empty());
  EXPECT_TRUE(xembed->calls.empty());
  xembed->Start();
  EXPECT_EQ(events, (std::vector<std::string>{"started"}));
  EXPECT_EQ(xembed->Count(TrayMessage::NIM_ADD), 1);
  EXPECT_STREQ(chosen.Name(), "XEmbed");
}

TEST_F(TrayChoiceTest, AWatcherIsPreferredAndTakesTheIconWhenItAppears) {
  xembed->host = true;
  ASSERT_TRUE(chosen.Notify(TrayMessage::NIM_ADD, record));
  ASSERT_TRUE(chosen.Notify(TrayMessage::NIM_MODIFY, record));
  EXPECT_EQ(xembed->calls.size(), 2u);
  sni->Start();
  // Out of the XEmbed tray, into the watcher's.
  EXPECT_EQ(xembed->calls.back().message, TrayMessage::NIM_DELETE);
  EXPECT_EQ(sni->Count(TrayMessage::NIM_ADD), 1);
  EXPECT_STREQ(chosen.Name(), "StatusNotifierItem");
  // A later XEmbed restart leaves it where it is.
  events.clear();
  xembed->Start();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(sni->Count(TrayMessage::NIM_ADD), 1);
  sni->Send(TrayInput::ButtonDown);
  EXPECT_EQ(events, (std::vector<std::string>{"input1"}));
}

TEST_F(TrayChoiceTest, LosingTheHostFallsBackOrReportsNone) {
  sni->host = true;
  xembed->host = true;
  ASSERT_TRUE(chosen.Notify(TrayMessage::NIM_ADD, record));
  EXPECT_EQ(sni->Count(TrayMessage::NIM_ADD), 1);
  sni->Stop();
  EXPECT_EQ(events, (std::vector<std::string>{"started"}));
  EXPECT_EQ(xembed->Count(TrayMessage::NIM_ADD), 1);
  events.clear();
  xembed->Stop();
  EXPECT_EQ(events, (std::vector<std::string>{"lost"}));
  EXPECT_FALSE(chosen.HostPresent());
  EXPECT_FALSE(chosen.Notify(TrayMessage::NIM_MODIFY, record));
}

// A refusal after the add reaches the owner only from the back end holding
// the icon, and leaves the icon nowhere, so the next add picks afresh.
TEST_F(TrayChoiceTest, ALateRefusalFromTheHolderIsPassedOn) {
  int refusals = 0;
  chosen.OnAddFailed = [&] { ++refusals; };
  sni->host = true;
  xembed->host = true;
  ASSERT_TRUE(chosen.Notify(TrayMessage::NIM_ADD, record));
  xembed->RefuseAdded();  // not the holder
  EXPECT_EQ(refusals, 0);
  sni->RefuseAdded();
  EXPECT_EQ(refusals, 1);
  EXPECT_FALSE(chosen.Notify(TrayMessage::NIM_MODIFY, record));  // nobody holds it
  ASSERT_TRUE(chosen.Notify(TrayMessage::NIM_ADD, record));
  EXPECT_EQ(sni->Count(TrayMessage::NIM_ADD), 2);
}
