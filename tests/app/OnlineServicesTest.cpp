/*
 * Runs the online services against a LoopbackService, with the message box and the link opener
 * replaced by recorders, so a test can see what the user would have been asked and which addresses
 * would have been opened. The offer is first tested alone as a plain function; the fixture tests
 * then drive whole requests through TOnlineServices. Requests finish on the event loop, so these
 * tests start something, run the loop until a counter or state changes, and only then look at the
 * recorders. TConfig carries the install report's state from one TOnlineServices to the next.
 */
#include "app/online/OnlineServices.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "QuestionShot.h"
#include "platform/net/ServiceClient.h"
#include "platform/runtime/LoopHelpers.h"
#include "public/LoopbackService.h"
#include "public/OpenLink.h"

namespace {

using namespace std::chrono_literals;

// Gives the preset answer to each question at once and keeps what was asked. The default 6 is the
// Yes answer: in the offer table it is the one that leads to an opened link, while 7 and 8 open
// nothing.
struct RecordingBox : IMessageBox {
  struct Shown {
    std::string title, msg;
    TMsgDlgType type;
    TMsgDlgButtons buttons;
  };
  std::vector<Shown> shown;
  int answer = 6;
  int MsgDlg(const std::string& Title, const std::string& Msg, TMsgDlgType DlgType,
             TMsgDlgButtons Buttons) override {
    shown.push_back({Title, Msg, DlgType, Buttons});
    return answer;
  }
};

struct Opened {
  std::vector<std::string> urls;
  // The returned function holds a pointer to this object, so an Opened must outlive every opener
  // taken from it. It reports success each time.
  TLinkOpener Opener() {
    return [this](const std::string& u) {
      urls.push_back(u);
      return true;
    };
  }
};

// Creates the folder on each call, so the returned path can be written to at once. The file itself
// may be absent.
std::string StoreFile() {
  const std::string folder = std::string(SLUMBRA_BINARY_DIR) + "/tmp/online-app";
  std::filesystem::create_directories(folder);
  return folder + "/keystore.ini";
}

}  // namespace

TEST(OfferNewVersionTest, OnlyANewerBuildWithAWebAddressIsOffered) {
  // The installed build is 108 throughout, so 107 and 108 ask nothing and 109 may ask. Spaces
  // around a link are trimmed before it is opened, but a space inside it rules the link out.
  const struct {
    int build;
    int answer;
    const char* link;
    bool asked;
    const char* opened;
  } cases[] = {
      {108, 6, "https://dl.example/s.tar.gz", false, nullptr},
      {107, 6, "https://dl.example/s.tar.gz", false, nullptr},
      {109, 6, "https://dl.example/s.tar.gz", true, "https://dl.example/s.tar.gz"},
      {109, 6, " http://dl.example/s.tar.gz ", true, "http://dl.example/s.tar.gz"},
      {109, 7, "https://dl.example/s.tar.gz", true, nullptr},  // No
      {109, 8, "https://dl.example/s.tar.gz", true, nullptr},  // the close box
      {109, 6, "HTTPS://dl.example/s.tar.gz", true, "HTTPS://dl.example/s.tar.gz"},
      // Nothing a browser could open: no question, since Yes would do nothing.
      {109, 6, "javascript:alert(1)", false, nullptr},
      {109, 6, "file:///etc/passwd", false, nullptr},
      {109, 6, "mailto:a@example.org", false, nullptr},
      {109, 6, "https://", false, nullptr},
      {109, 6, "https:///path", false, nullptr},
      {109, 6, "https://dl.example/new version.tar.gz", false, nullptr},
      {109, 6, "dl.example/s.tar.gz", false, nullptr},
      {109, 6, "", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.build) + " " + c.link);
    RecordingBox box;
    box.answer = c.answer;
    TBuiltInLangTexts lang;
    Opened opened;
    EXPECT_EQ(OfferNewVersion(108, c.build, c.link, box, lang, opened.Opener()), c.asked);
    // Must stop the test on a mismatch, because shown[0] is read right after it.
    ASSERT_EQ(box.shown.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(box.shown[0].title, "Confirmation");
      EXPECT_EQ(box.shown[0].msg, "A new version is available. Do you want to upgrade now?");
      EXPECT_EQ(box.shown[0].type, TMsgDlgType::Confirmation);
      EXPECT_EQ(box.shown[0].buttons, TMsgDlgButtons::YesNo);
    }
    EXPECT_EQ(opened.urls, c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
  }
  // Whatever reaches the desktop's handler passes OpenLink's own test too.
  EXPECT_FALSE(IsOpenableLink("javascript:alert(1)"));
  EXPECT_FALSE(IsOpenableLink("file:///etc/passwd"));
}

// The members outlive the TOnlineServices objects made inside the test bodies, which keeps the
// pointer inside the opener valid for as long as a service can call it.
class OnlineServicesApp : public testing::Test {
 protected:
  void SetUp() override {
    ResetLoop();
    // The limits are set through a free function and so outlast the fixture; TearDown passes a
    // default set to keep these values out of later tests.
    SetServiceLimits({2000, 1000, 5000});
    std::filesystem::remove(StoreFile());
  }
  void TearDown() override { SetServiceLimits({}); }
  LoopbackService service;
  RecordingBox box;
  TBuiltInLangTexts lang;
  Opened opened;
};

TEST_F(OnlineServicesApp, UpdateReplyTable) {
  // An offer needs "stopped" present and 0, a "build" above 108 and a link that can be opened. A
  // reply that lacks "stopped" or "build" counts as no offer, even when the rest would do.
  const struct {
    const char* reply;
    bool asked;
  } cases[] = {
      {R"({"stopped":0,"build":108,"blog_url":"","url":"https://dl.example/a","update_info":""})", false},
      {R"({"stopped":0,"build":109,"blog_url":"","url":"https://dl.example/a","update_info":""})", true},
      {R"({"stopped":1,"build":109,"blog_url":"","url":"https://dl.example/a","update_info":""})", false},
      {R"({"build":109,"url":"https://dl.example/a"})", false},
      {R"({"stopped":0,"url":"https://dl.example/a"})", false},
      // A newer build with nothing a browser can open is not offered.
      {R"({"stopped":0,"build":109})", false},
      {R"({"stopped":0,"build":109,"blog_url":"","url":"file:///etc/passwd","update_info":""})", false},
      {R"j({"stopped":0,"build":109,"blog_url":"","url":"javascript:alert(1)","update_info":""})j", false},
      {R"({"stopped":0,"build":109,"blog_url":"","url":"see our web site","update_info":""})", false},
  };
  // The service lives through all rows, so its request count keeps growing. Adding exactly one per
  // row also proves that the check without a base and the refused second start sent nothing.
  size_t requests = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    service.SetUpdateReply(c.reply);
    box.shown.clear();
    opened.urls.clear();
    TOnlineServices services({"", "", "", "", ""}, box, lang, opened.Opener(), StoreFile());
    TServiceBases bases;
    bases.Update = service.Base();
    TOnlineServices online(bases, box, lang, opened.Opener(), StoreFile());
    EXPECT_FALSE(services.StartUpdateCheck(108));  // no base: off
    int after = 0;
    // The callback runs whether or not the reply leads to an offer, which gives the wait below an
    // end in the silent rows too.
    ASSERT_TRUE(online.StartUpdateCheck(108, [&] { ++after; }));
    // The loop has not run since the first start, so that check is still pending here.
    EXPECT_FALSE(online.StartUpdateCheck(108));  // one at a time
    ASSERT_TRUE(RunUntil([&] { return after > 0; }));
    EXPECT_FALSE(online.UpdateCheckRunning());
    EXPECT_EQ(box.shown.size(), c.asked ? 1u : 0u);
    EXPECT_EQ(opened.urls.size(), c.asked ? 1u : 0u);
    ++requests;
    ASSERT_EQ(service.RequestCount(), requests);
    EXPECT_EQ(service.Requests().back().method + " " + service.Requests().back().target,
              "GET /software_update/getinfo.php?p_id=11");
  }
  box.shown.clear();
  SaveQuestionShot(
      lang.ReadLangText("Translation", "Confirm", "Confirmation"),
      lang.ReadLangText("Message", "NewVer", "A new version is available. Do you want to upgrade now?"),
      "update-question");
}

TEST_F(OnlineServicesApp, UpdateFailuresStaySilent) {
  for (auto mode :
       {LoopbackService::Mode::Status, LoopbackService::Mode::Wrong, LoopbackService::Mode::Silent}) {
    service.SetMode(mode, 500);
    TServiceBases bases;
    bases.Update = service.Base();
    TOnlineServices online(bases, box, lang, opened.Opener(), StoreFile());
    int after = 0;
    ASSERT_TRUE(online.StartUpdateCheck(108, [&] { ++after; }));
    // A silent service lets the check end only through the limits from SetUp, hence the long wait.
    // The callback must still come, though nothing is shown.
    ASSERT_TRUE(RunUntil([&] { return after > 0; }, 30s));
    EXPECT_TRUE(box.shown.empty());
    EXPECT_TRUE(opened.urls.empty());
  }
}

// One TConfig passes through three blocks, each with its own TOnlineServices, as settings would
// pass through three program starts.
TEST_F(OnlineServicesApp, InstallReportPostsOnceAndKeepsTheVersionOnlyWhenTaken) {
  TServiceBases bases;
  bases.Statistics = service.Base();
  TConfig config;
  // These three fields make the reported version: 2, then 6 padded to two digits, then 108, giving
  // "2.06.108".
  config.AppInfo.wFileVersionLS = 2;
  config.AppInfo.wProductVersionLS = 6;
  config.AppInfo.wProductVersionMS = 108;
  {
    // The service fails: the record is tried again at the next start.
    service.SetMode(LoopbackService::Mode::Status, 500);
    TOnlineServices online(bases, box, lang, opened.Opener(), StoreFile());
    ReportInstall(config, online.InstallHooks());
    // Proves that the request reached the service, so the empty Setupver below comes from the
    // failed reply and not from a report that was never sent.
    ASSERT_TRUE(service.WaitForRequests(1));
    ASSERT_TRUE(RunUntil([&] { return !online.InstallRecordRunning(); }));
    EXPECT_EQ(config.Setupver, "");
    EXPECT_TRUE(IsInstallGuid(config.SetupGUID));
  }
  // Kept for comparison: the retry must report the same GUID that the failed first try created.
  const std::string guid = config.SetupGUID;
  {
    service.SetMode(LoopbackService::Mode::Normal);
    TOnlineServices online(bases, box, lang, opened.Opener(), StoreFile());
    ReportInstall(config, online.InstallHooks());
    ASSERT_TRUE(service.WaitForRequests(2));
    // Setupver is filled only after the service has taken the report, so waiting for it is waiting
    // for success.
    ASSERT_TRUE(RunUntil([&] { return config.Setupver == "2.06.108"; }));
    EXPECT_EQ(config.SetupGUID, guid);
    EXPECT_EQ(service.Requests()[1].body,
              "version=2.06.108&pid=12&guid=" + EncodeFormComponent(guid) + "&first=1");
    ReportInstall(config, online.InstallHooks());  // the same version again: nothing
    // There is no event to wait for when nothing should happen, so the loop gets 20 short rounds
    // in which a wrong request could show up.
    for (int i = 0; i < 20; ++i) EventLoop::Main().ProcessEvents(5);
    EXPECT_EQ(service.RequestCount(), 2u);
  }
  {
    // No statistics base: no request, and nothing kept as reported.
    TOnlineServices off({}, box, lang, opened.Opener(), StoreFile());
    // A new version makes a report due again. With 108 still set, the unchanged version alone
    // would explain why no request is sent.
    config.AppInfo.wProductVersionMS = 109;
    ReportInstall(config, off.InstallHooks());
    for (int i = 0; i < 20; ++i) EventLoop::Main().ProcessEvents(5);
    EXPECT_EQ(service.RequestCount(), 2u);
    EXPECT_EQ(config.Setupver, "2.06.108");
  }
}

TEST_F(OnlineServicesApp, GoingAwayWhileACheckRunsDropsItsResult) {
  service.SetMode(LoopbackService::Mode::Silent);
  TServiceBases bases;
  bases.Update = service.Base();
  // Declared outside the block so that a callback arriving after the services are gone would still
  // count into a live variable.
  int after = 0;
  {
    TOnlineServices online(bases, box, lang, opened.Opener(), StoreFile());
    ASSERT_TRUE(online.StartUpdateCheck(108, [&] { ++after; }));
    // Makes sure the request is under way before the block ends and destroys the services in the
    // middle of it.
    ASSERT_TRUE(service.WaitForRequests(1));
  }
  // Gives a late result the chance to arrive after the destruction; neither the callback nor the
  // box may hear of it.
  for (int i = 0; i < 20; ++i) EventLoop::Main().ProcessEvents(5);
  EXPECT_EQ(after, 0);
  EXPECT_TRUE(box.shown.empty());
}
