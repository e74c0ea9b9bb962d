/*
 * Tests the workers that talk to the online services: the install record, the update check, the
 * feedback post and the file upload, along with the addresses, ids and replies they depend on. A
 * worker is given its address and callbacks, started, and then the main loop is turned with
 * RunUntil() until a callback has counted its outcome. The LoopbackService in the fixture plays
 * the far end, both well-behaved and failing, and its request record shows what was really sent.
 * Reading and encoding rules that need no connection are checked in tables of cases.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>

#include "LoopbackService.h"
#include "platform/base/IniFile.h"
#include "platform/net/ServiceClient.h"
#include "platform/runtime/LoopHelpers.h"
#include "platform/runtime/Timer.h"
#include "public/CheckUpdate.h"
#include "public/FeedbackThread.h"
#include "public/InstallStats.h"
#include "public/ProductInfo.h"
#include "public/ServiceBases.h"
#include "public/UploadThread.h"

namespace {

using namespace std::chrono_literals;

// Short limits keep the failure cases quick; the stall test sets its own.
class Services : public testing::Test {
 protected:
  void SetUp() override {
    ResetLoop();
    SetServiceLimits({2000, 1000, 5000});
  }
  void TearDown() override { SetServiceLimits({}); }

  // A port where nobody listens, so a connection is refused at once instead of waiting for a
  // time-out.
  std::string Unreachable() const {
    return "http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort());
  }

  LoopbackService service;
};

// The folder lies in the build tree and is not emptied between runs, so a test that needs a file
// to be absent has to remove it first.
std::string TempPath(const std::string& name) {
  const std::string folder = std::string(SLUMBRA_BINARY_DIR) + "/tmp/services";
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The stream is a temporary, closed at the end of this statement, so the file is complete when
  // the function returns. Binary mode keeps the bytes as given, and an older file of that name is
  // replaced.
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST(ServiceBasesTest, AnAddressNeedsAnHttpBase) {
  // Blanks around the base are trimmed and a slash at its end is not doubled. A base with another
  // scheme, a query of its own or a blank inside gives an empty address, the same result as no
  // base at all.
  const struct {
    const char* base;
    const char* address;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {"https://stats.example", "https://stats.example/index.php?to=add"},
      {"https://stats.example/", "https://stats.example/index.php?to=add"},
      {" http://127.0.0.1:8080/svc ", "http://127.0.0.1:8080/svc/index.php?to=add"},
      {"ftp://stats.example", ""},
      {"file:///etc", ""},
      {"javascript:alert(1)", ""},
      {"https://a.example/?x=1", ""},
      {"https://a example", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ServiceAddress(c.base, "/index.php?to=add"), c.address) << c.base;
}

TEST(ServiceBasesTest, TheBuildHasNoServicesAndConfigIniOverridesEach) {
  const TServiceBases built = BuildServiceBases();
  EXPECT_EQ(built.Update, "");
  EXPECT_EQ(built.Statistics, "");
  EXPECT_EQ(built.Feedback, "");
  EXPECT_EQ(built.Support, "");
  EXPECT_EQ(built.News, "");

  const TMemIniFile ini("config.ini",
                        "[Settings]\nLanguage=English\n[Services]\nUpdate=https://u.example\n"
                        "Feedback=\nNews=https://n.example\n");
  // Feedback has a built-in address here, so the empty line in the file can be told apart from a
  // missing one: empty replaces the address, missing keeps it, as for Statistics.
  const TServiceBases read = ReadServiceBases(ini, {"", "https://s.example", "https://f.example", "", ""});
  EXPECT_EQ(read.Update, "https://u.example");
  EXPECT_EQ(read.Statistics, "https://s.example");  // not in the file: the build's
  EXPECT_EQ(read.Feedback, "");                     // an empty value turns it off
  EXPECT_EQ(read.News, "https://n.example");
  // With no file to read, the bases handed in come back as they were.
  EXPECT_EQ(LoadServiceBases(TempPath("no-such-config.ini"), read).Update, "https://u.example");
}

TEST(InstallGuidTest, MadeOnceKeptAndFallsBackToTheSettingsFile) {
  const std::regex braced("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}");
  const std::string store = TempPath("keystore.ini");
  // A store left by an earlier run would hand back its old id, and the making of a new one would
  // go untested.
  std::filesystem::remove(store);
  const std::string key = "{5E17A0C2-7B3D-4F19-9A62-D08C4E3B71A5}";

  const std::string id = GetInstallGuid(key, "", store);
  EXPECT_TRUE(std::regex_match(id, braced)) << id;
  EXPECT_TRUE(IsInstallGuid(id));
  EXPECT_EQ(KeyStore(store).ReadValue("HKEY_CURRENT_USER\\SOFTWARE\\Kelvo\\" + key, "guid")->Text(), id);
  EXPECT_EQ(GetInstallGuid(key, "", store), id);
  // The third id is well formed, so it loses only because the store already holds one.
  EXPECT_EQ(GetInstallGuid(key, "{00000000-0000-0000-0000-000000000001}", store), id);  // the store wins
  EXPECT_NE(NewInstallGuid(), NewInstallGuid());

  // A store that cannot be written: a folder stands where its file would be created.
  const std::string blocked = TempPath("blocked") + "/file/keystore.ini";
  // The path needs "blocked/file" to be a folder, but a plain file is put there, so the store
  // cannot be created whatever rights the test runs with. Clearing the folder first removes what
  // an earlier run left.
  std::filesystem::remove_all(TempPath("blocked"));
  std::filesystem::create_directories(TempPath("blocked"));
  WriteBytes(TempPath("blocked") + "/file", "not a folder");
  const std::string loose = GetInstallGuid(key, "", blocked);
  EXPECT_TRUE(std::regex_match(loose, braced)) << loose;
  // The next start hands in the id "config.ini" kept, and keeps it.
  EXPECT_EQ(GetInstallGuid(key, loose, blocked), loose);
  // A damaged id in the settings file is not taken over.
  EXPECT_TRUE(IsInstallGuid(GetInstallGuid(key, "{not-an-id}", blocked)));
  // Nothing can be stored here, so this call makes yet another id; only its difference from the
  // damaged one is checked.
  EXPECT_NE(GetInstallGuid(key, "{not-an-id}", blocked), "{not-an-id}");
  // In turn: empty, small letters, no braces, no closing brace, and a "+" where the first dash
  // belongs.
  for (const char* bad :
       {"", "{5e17a0c2-7b3d-4f19-9a62-d08c4e3b71a5}", "5E17A0C2-7B3D-4F19-9A62-D08C4E3B71A5",
        "{5E17A0C2-7B3D-4F19-9A62-D08C4E3B71A5", "{5E17A0C2+7B3D-4F19-9A62-D08C4E3B71A5}"})
    EXPECT_FALSE(IsInstallGuid(bad)) << bad;
}

TEST_F(Services, InstallRecordGoesOutInOrderAndReportsItsOutcome) {
  const std::string guid = "{5E17A0C2-7B3D-4F19-9A62-D08C4E3B71A5}";
  int posted = 0, failed = 0;
  // The last argument marks a first installation and goes out as first=1.
  TSetupPostThread post(InstallRecordUrl(service.Base()), "12", "2.06.108", guid, true);
  post.OnPosted = [&] { ++posted; };
  post.OnFailed = [&] { ++failed; };
  ASSERT_TRUE(post.Start());
  EXPECT_FALSE(post.Start());  // one at a time
  // Waiting for either outcome lets a wrong one end the wait at once, so that the counts below
  // report it.
  ASSERT_TRUE(RunUntil([&] { return posted + failed > 0; }));
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(failed, 0);
  ASSERT_EQ(service.RequestCount(), 1u);
  const auto r = service.Requests()[0];
  EXPECT_EQ(r.method + " " + r.target, "POST /index.php?r=install-record/add-record");
  EXPECT_EQ(r.body, "version=2.06.108&pid=12&guid=%7B5E17A0C2-7B3D-4F19-9A62-D08C4E3B71A5%7D&first=1");
  EXPECT_EQ(r.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(r.Header("User-Agent"), "Slumbra/" + BuildVersionText());
}

// Puts four workers through the same failure side by side and checks that each still reports its
// end exactly once. A form or window waiting for that callback would otherwise stay open for ever.
TEST_F(Services, EveryFailureEndsInTheFailurePath) {
  struct Case {
    const char* name;
    LoopbackService::Mode mode;
    int param;
    bool reachable;
  } cases[] = {
      {"unreachable", LoopbackService::Mode::Normal, 0, false},
      {"500", LoopbackService::Mode::Status, 500, true},
      {"404", LoopbackService::Mode::Status, 404, true},
      {"silent past the read time-out", LoopbackService::Mode::Silent, 0, true},
      {"slow past the read time-out", LoopbackService::Mode::Slow, 4000, true},
      {"hangs up", LoopbackService::Mode::Hangup, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the workers start, because the service takes the mode at the moment it has read a
    // request.
    service.SetMode(c.mode, c.param);
    const std::string base = c.reachable ? service.Base() : Unreachable();

    // The counters stand before the worker that writes to them, here and below, so the worker is
    // destroyed first and its callbacks never refer to variables that are gone.
    int posted = 0, failed = 0;
    TSetupPostThread post(InstallRecordUrl(base), "12", "2.06.108", "{X}", false);
    post.OnPosted = [&] { ++posted; };
    post.OnFailed = [&] { ++failed; };
    ASSERT_TRUE(post.Start());

    int finished = 0, build = 0;
    // Starts with a text of its own, so the empty link expected below must have been written by
    // the callback.
    std::string link = "unset";
    TCheckUpdate check(108, UpdateCheckUrl(base));
    check.OnFinish = [&](TObject*, const std::string&, const std::vector<std::string>&, const std::string& l,
                         int b, const std::string&, bool, PFeatureInfo) {
      ++finished;
      build = b;
      link = l;
    };
    ASSERT_TRUE(check.Start());

    int fbDone = 0;
    TFeedbackThread feedback(FeedbackUrl(base), {{"pid", "14"}});
    feedback.OnFinish = [&](TObject*) { ++fbDone; };
    ASSERT_TRUE(feedback.Start());

    const std::string file = TempPath("shot.png");
    WriteBytes(file, "PNG");
    int ended = 0, errors = 0;
    TUploadThread upload;
    // A failed upload makes two calls, UploadError and then the general EndUpload, so the wait
    // below needs to watch only the latter.
    upload.UploadError = [&](TObject*) { ++errors; };
    upload.EndUpload = [&](TObject*) { ++ended; };
    upload.AddFile("file", file);
    ASSERT_TRUE(upload.UpLoad(ServiceAddress(base, "/index.php?to=upload-file")));

    // The wait covers all four workers, as they give up at different moments; the half minute
    // leaves room for the time-outs.
    ASSERT_TRUE(RunUntil([&] { return posted + failed > 0 && finished && fbDone && ended; }, 30s));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(posted, 0);
    EXPECT_TRUE(post.IsError());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(build, 108);  // the own build: no question
    EXPECT_EQ(link, "");
    EXPECT_EQ(fbDone, 1);
    EXPECT_FALSE(feedback.Posted());
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(upload.GetResult(), "");
  }
}

// An empty base switches a service off, and the workers differ in what they do then. The install
// record and the update check refuse to start and call nothing, while feedback and upload accept
// the call and report their end, because a caller is waiting for it.
TEST_F(Services, AnEmptyBaseMakesNoRequest) {
  EXPECT_EQ(InstallRecordUrl(""), "");
  EXPECT_EQ(UpdateCheckUrl(""), "");
  EXPECT_EQ(FeedbackUrl(""), "");

  TSetupPostThread post(InstallRecordUrl(""), "12", "2.06.108", "{X}", true);
  int outcomes = 0;
  post.OnPosted = post.OnFailed = [&] { ++outcomes; };
  EXPECT_FALSE(post.Start());

  TCheckUpdate check(108, UpdateCheckUrl(""));
  int finished = 0;
  // Takes whatever arguments the callback has, since only the number of calls matters.
  check.OnFinish = [&](auto&&...) { ++finished; };
  EXPECT_FALSE(check.Start());

  int fbDone = 0;
  TFeedbackThread feedback(FeedbackUrl(""), {{"pid", "14"}});
  feedback.OnFinish = [&](TObject*) { ++fbDone; };
  EXPECT_TRUE(feedback.Start());  // the form still thanks and closes

  int ended = 0, errors = 0;
  TUploadThread upload;
  upload.UploadError = [&](TObject*) { ++errors; };
  upload.EndUpload = [&](TObject*) { ++ended; };
  EXPECT_TRUE(upload.UpLoad(ServiceAddress("", "/index.php?to=upload-file")));

  ASSERT_TRUE(RunUntil([&] { return fbDone && ended; }));
  // Further turns of the loop, so that an outcome arriving late would still be counted before the
  // checks for zero.
  for (int i = 0; i < 20; ++i) EventLoop::Main().ProcessEvents(5);
  EXPECT_EQ(outcomes, 0);
  EXPECT_EQ(finished, 0);
  EXPECT_FALSE(feedback.Posted());
  EXPECT_EQ(errors, 0);  // off is no error
  EXPECT_EQ(service.RequestCount(), 0u);
}

TEST_F(Services, UpdateCheckAsksOnceAndHandsOnTheReply) {
  // The \r\n stands in a raw string, so it reaches the reader as a JSON escape and splits the text
  // into the two notes expected below.
  service.SetUpdateReply(R"({"stopped":0,"build":109,"forceupdate":1,"blog_url":"https://blog.example/",)"
                         R"("url":"https://dl.example/slumbra.tar.gz","update_info":"Faster\r\nSmaller"})");
  int begun = 0, finished = 0, build = 0;
  bool force = false;
  std::string link, blog;
  std::vector<std::string> notes;
  TCheckUpdate check(108, UpdateCheckUrl(service.Base()));
  check.OnBegin = [&](TObject*) { ++begun; };
  check.OnFinish = [&](TObject*, const std::string&, const std::vector<std::string>& v, const std::string& l,
                       int b, const std::string& bl, bool f, PFeatureInfo info) {
    ++finished;
    build = b;
    link = l;
    blog = bl;
    force = f;
    notes = v;
    EXPECT_EQ(info, nullptr);
  };
  ASSERT_TRUE(check.Start());
  EXPECT_TRUE(check.Busy());
  // A second start while one is running is refused without OnBegin, so one begin and one request
  // are counted at the end.
  EXPECT_FALSE(check.Start());
  ASSERT_TRUE(RunUntil([&] { return finished > 0; }));
  EXPECT_FALSE(check.Busy());
  EXPECT_EQ(begun, 1);
  EXPECT_EQ(build, 109);
  EXPECT_TRUE(force);
  EXPECT_EQ(link, "https://dl.example/slumbra.tar.gz");
  EXPECT_EQ(blog, "https://blog.example/");
  EXPECT_EQ(notes, (std::vector<std::string>{"Faster", "Smaller"}));
  ASSERT_EQ(service.RequestCount(), 1u);
  EXPECT_EQ(service.Requests()[0].method + " " + service.Requests()[0].target,
            "GET /software_update/getinfo.php?p_id=11");
  EXPECT_EQ(service.Requests()[0].Header("User-Agent"), "Slumbra/" + BuildVersionText());
}

TEST(UpdateReplyTest, KeysAreTakenUpToTheFirstMissingOne) {
  // The keys are read in the order stopped, build, blog_url, url, update_info, and the first
  // missing one ends the reading with what was taken so far: without blog_url the url stays empty
  // although it was sent. The key forceupdate may be missing and counts only when it is 1. With
  // stopped set to 1 the texts are still taken, but the build stays at our own. Numbers may come
  // as strings, while 1e400 and 99999999999 do not fit and leave 108.
  const struct {
    const char* reply;
    int build;
    bool force;
    const char *blog, *url;
    size_t notes;
  } cases[] = {
      {R"({"stopped":0,"build":108})", 108, false, "", "", 0},
      {R"({"stopped":0,"build":109,"blog_url":"b","url":"u","update_info":"x"})", 109, false, "b", "u", 1},
      {R"({"stopped":1,"build":999,"blog_url":"b","url":"u","update_info":"x"})", 108, false, "b", "u", 1},
      {R"({"build":999,"url":"u"})", 108, false, "", "", 0},                 // no "stopped": nothing taken
      {R"({"stopped":0,"url":"u","blog_url":"b"})", 108, false, "", "", 0},  // no "build": stops there
      {R"({"stopped":0,"build":110,"forceupdate":1,"url":"u"})", 110, true, "", "", 0},  // no blog_url
      {R"({"stopped":0,"build":110,"forceupdate":2,"blog_url":"b","update_info":"x"})", 110, false, "b", "",
       0},
      {R"({"stopped":"0","build":"111","blog_url":"b","url":"u"})", 111, false, "b", "u", 0},
      {R"({"stopped":0,"build":"soon"})", 108, false, "", "", 0},
      {R"({"stopped":0,"build":1e400})", 108, false, "", "", 0},
      {R"({"stopped":0,"build":99999999999})", 108, false, "", "", 0},
      {R"({"stopped":0,"build":109,"blog_url":["b"],"url":"u"})", 109, false, "", "", 0},
      {R"([{"stopped":0,"build":109}])", 108, false, "", "", 0},
      {"<html>Welcome to nginx!</html>", 108, false, "", "", 0},
      {"", 108, false, "", "", 0},
      {"{\"stopped\":0,\"build\":109", 108, false, "", "", 0},
  };
  for (const auto& c : cases) {
    // 108 is the program's own build, given back when the reply offers no usable one, so the
    // caller sees nothing newer.
    const TUpdateReply r = ReadUpdateReply(c.reply, 108);
    EXPECT_EQ(r.Build, c.build) << c.reply;
    EXPECT_EQ(r.ForceUpdate, c.force) << c.reply;
    EXPECT_EQ(r.BlogUrl, c.blog) << c.reply;
    EXPECT_EQ(r.DownLoadUrl, c.url) << c.reply;
    EXPECT_EQ(r.VerInfo.size(), c.notes) << c.reply;
  }
  // Deeply nested text is refused before the parser recurses through it.
  EXPECT_EQ(ReadUpdateReply(std::string(100000, '[') + std::string(100000, ']'), 108).Build, 108);
}

TEST_F(Services, UploadSendsTheFileAsRead) {
  std::string bytes;
  // One of each byte value, among them zero, CR and LF, so treating the file as text anywhere on
  // the way would show in the body.
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  const std::string file = TempPath("Screen Shot.PNG");
  WriteBytes(file, bytes);
  TUploadThread upload;
  upload.AddFile("file", file);
  std::filesystem::remove(file);  // what was read is what goes out
  int begun = 0, ended = 0, errors = 0;
  upload.BeginUpload = [&](TObject*) { ++begun; };
  upload.UploadError = [&](TObject*) { ++errors; };
  upload.EndUpload = [&](TObject*) { ++ended; };
  ASSERT_TRUE(upload.UpLoad(ServiceAddress(service.Base(), "/index.php?to=upload-file")));
  ASSERT_TRUE(RunUntil([&] { return ended > 0; }));
  EXPECT_EQ(begun, 1);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(upload.GetResult(), R"({"url":"https://files.example/1.png"})");
  ASSERT_EQ(service.RequestCount(), 1u);
  const auto r = service.Requests()[0];
  EXPECT_EQ(r.method + " " + r.target, "POST /index.php?to=upload-file");
  // Only the start is compared, as the boundary after it is the worker's choice.
  EXPECT_EQ(r.Header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
  // The part carries the bare file name without its folder, and the capital ".PNG" is still
  // recognised as an image.
  EXPECT_NE(r.body.find("Content-Disposition: form-data; name=\"file\"; filename=\"Screen Shot.PNG\"\r\n"
                        "Content-Type: image/png\r\n\r\n" +
                        bytes + "\r\n"),
            std::string::npos);
}

TEST(UploadContentTypeTest, ByExtension) {
  // Letter case is ignored, and an unknown or missing extension falls back to plain bytes. The
  // point in "dir.png/file" belongs to the folder, so that file has no extension.
  const std::pair<const char*, const char*> cases[] = {
      {"a.png", "image/png"},
      {"a.JPG", "image/jpeg"},
      {"a.jpeg", "image/jpeg"},
      {"a.gif", "image/gif"},
      {"a.zip", "application/zip"},
      {"a.rar", "application/vnd.rar"},
      {"a.7z", "application/x-7z-compressed"},
      {"a", "application/octet-stream"},
      {"a.exe", "application/octet-stream"},
      {"dir.png/file", "application/octet-stream"},
  };
  for (const auto& [name, type] : cases) EXPECT_EQ(UploadContentType(name), type) << name;
}

TEST_F(Services, UploadSizeLimitAndVanishedFiles) {
  // The limit itself is still accepted and one byte more is refused. An empty file is a valid
  // upload; a missing one is refused with a different message and without the too-large mark.
  const struct {
    size_t size;
    bool exists;
    bool accepted;
    bool tooLarge;
  } cases[] = {
      {MaxUploadFileBytes, true, true, false},
      {MaxUploadFileBytes + 1, true, false, true},
      {3 * MaxUploadFileBytes, true, false, true},
      {0, true, true, false},
      {10, false, false, false},
  };
  size_t expectedRequests = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string file = TempPath("upload.zip");
    // The turns share one file name, so the file of the turn before must go, or the missing-file
    // case would find it.
    std::filesystem::remove(file);
    if (c.exists) WriteBytes(file, std::string(c.size, 'z'));
    TUploadThread upload;
    int ended = 0;
    upload.EndUpload = [&](TObject*) { ++ended; };
    bool threw = false, tooLarge = false;
    std::string message;
    try {
      // The file is read and measured here, not in UpLoad(), so a refusal reaches the caller as an
      // exception before anything is sent.
      upload.AddFile("file", file);
    } catch (const EUploadFileError& e) {
      threw = true;
      tooLarge = e.TooLarge;
      message = e.what();
    }
    EXPECT_EQ(!threw, c.accepted);
    EXPECT_EQ(tooLarge, c.tooLarge);
    if (c.tooLarge) {
      EXPECT_EQ(message, "The file can't be larger than 5M");
    } else if (threw) {
      EXPECT_EQ(message, file + " can't be load");
    }
    if (!c.accepted) continue;  // the caller shows the message and sends nothing
    ASSERT_TRUE(upload.UpLoad(ServiceAddress(service.Base(), "/index.php?to=upload-file")));
    ASSERT_TRUE(RunUntil([&] { return ended > 0; }, 30s));
    ++expectedRequests;
    // The service lives through the whole loop and its count goes on. Just the first and the
    // fourth case are sent, which gives the 2 at the end.
    ASSERT_EQ(service.RequestCount(), expectedRequests);
    EXPECT_NE(service.Requests().back().body.find(std::string(c.size, 'z')), std::string::npos);
  }
  EXPECT_EQ(service.RequestCount(), 2u);
}

TEST_F(Services, FeedbackFieldsGoOutInOrder) {
  TFeedbackAnswers a;
  a.Uid = "{5E17A0C2-7B3D-4F19-9A62-D08C4E3B71A5}";
  // Seven half stars are three and a half, rounded up to 4, so the body carries rate=4.
  a.Rate = FeedbackRate(7);
  a.Version = "2.0.6.108";
  a.Good = "the timer";
  // An empty answer is sent all the same, as "bad=" with nothing after it.
  a.Bad = "";
  a.Want = "more & better";
  a.Email = "ann@example.org";
  int done = 0;
  TFeedbackThread feedback(FeedbackUrl(service.Base()), FeedbackFields(FeedbackProductId, a));
  feedback.OnFinish = [&](TObject*) { ++done; };
  ASSERT_TRUE(feedback.Start());
  ASSERT_TRUE(RunUntil([&] { return done > 0; }));
  EXPECT_TRUE(feedback.Posted());
  ASSERT_EQ(service.RequestCount(), 1u);
  EXPECT_EQ(service.Requests()[0].target, "/index.php?to=add");
  EXPECT_EQ(
      service.Requests()[0].body,
      "pid=14&uid=%7B5E17A0C2-7B3D-4F19-9A62-D08C4E3B71A5%7D&rate=4&version=2.0.6.108&good=the+timer&bad="
      "&want=more+%26+better&email=ann%40example.org");
}

TEST(FeedbackRateTest, HalfStarsRoundUpAndNoRatingIsNotFiveStars) {
  // Half stars as the star rater counts them: 0 none, 1..10, 11 no stars shown.
  const std::pair<int, int> cases[] = {
      {0, 0}, {11, 0}, {1, 1}, {2, 1},  {3, 2},  {4, 2},  {5, 3},   {6, 3},
      {7, 4}, {8, 4},  {9, 5}, {10, 5}, {-1, 0}, {12, 0}, {255, 0},
  };
  for (const auto& [halfStars, sent] : cases) EXPECT_EQ(FeedbackRate(halfStars), sent) << halfStars;
}

TEST_F(Services, AWorkerGoneBeforeItsResultDropsTheResult) {
  service.SetMode(LoopbackService::Mode::Silent);
  int finished = 0;
  // Held by pointer so that the test can destroy the worker at a chosen moment.
  auto check = std::make_unique<TCheckUpdate>(108, UpdateCheckUrl(service.Base()));
  check->OnFinish = [&](auto&&...) { ++finished; };
  ASSERT_TRUE(check->Start());
  // Once the service has read the request, the worker is certain to be waiting for an answer that
  // does not come.
  ASSERT_TRUE(service.WaitForRequests(1));
  // The owner goes while the request hangs: the request is cancelled and the thread joined.
  const auto before = std::chrono::steady_clock::now();
  // Returns only after the worker's thread has ended, so the time measured next includes
  // cancelling the request.
  check.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 20s);
  // A result still queued for the main loop would be delivered in these turns and counted.
  for (int i = 0; i < 20; ++i) EventLoop::Main().ProcessEvents(5);
  EXPECT_EQ(finished, 0);
}

// A service that stalls for 30 seconds: the request gives up at its read
// time-out on its own thread while the main loop's 1-second tick keeps going.
TEST_F(Services, AStalledServiceLeavesTheMainLoopResponsive) {
  // Replaces the short limits from SetUp(), so the request waits long enough for several ticks;
  // TearDown() puts the defaults back.
  SetServiceLimits({10000, 3000, 60000});
  service.SetMode(LoopbackService::Mode::Slow, 30000);
  int finished = 0;
  TCheckUpdate check(108, UpdateCheckUrl(service.Base()));
  check.OnFinish = [&](auto&&...) { ++finished; };

  std::vector<std::chrono::steady_clock::time_point> ticks;
  TTimer tick;
  tick.SetInterval(1000);
  tick.OnTimer = [&] { ticks.push_back(std::chrono::steady_clock::now()); };
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(check.Start());
  // The 40 s exceed the service's own delay of 30 s, so a request that failed to give up would
  // still finish here and be caught by the check of the time it took.
  ASSERT_TRUE(RunUntil([&] { return finished > 0; }, 40s));
  const auto took = std::chrono::steady_clock::now() - start;
  // Stops the timer first, so that the list of ticks no longer changes while it is checked.
  tick.SetEnabled(false);
  EXPECT_LT(took, 25s);  // ended by the read time-out, not by the service
  // The tick ran all the while: never a gap near the time the request waited.
  ASSERT_GE(ticks.size(), 2u);
  // Ticks are due every 1000 ms, and the bound leaves 1.5 s for a busy machine. A main loop
  // blocked by the request would show one gap about as long as the whole wait.
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_LT(ticks[i] - ticks[i - 1], 2500ms) << i;
}
