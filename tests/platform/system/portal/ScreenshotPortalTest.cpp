#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "FakeScreenshotPortal.h"
#include "TempFolderTest.h"
#include "platform/gfx/ImageFiles.h"
#include "platform/system/portal/ScreenshotPortal.h"
#include "power/FakeLogind.h"

namespace {

// A small picture whose every pixel differs, so a shifted or mirrored read shows.
TBitmap32 Pattern() {
  TBitmap32 picture(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      picture.ScanLine(y)[x] = 0xFF000000u | uint32_t(x * 50) << 16 | uint32_t(y * 90);
  return picture;
}

bool SamePixels(const TBitmap32& a, const TBitmap32& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.ScanLine(y)[x] != b.ScanLine(y)[x]) return false;
  return true;
}

class ScreenshotPortalTest : public TempFolderTest {
 protected:
  PrivateBus bus;
};

}  // namespace

// However the portal answers (before its reply, at a path of its own, after
// another program's answer), the picture in the file it names is the one read.
TEST_F(ScreenshotPortalTest, ThePictureInTheFileTheAnswerNamesIsReadBack) {
  struct Case {
    const char* name;
    bool answerFirst, ownPath, strayFirst;
    const char* file;
    const char* uriName;  // as the URI spells the file
  };
  const Case cases[] = {
      {"after the reply", false, false, false, "shot.png", "shot.png"},
      {"before the reply", true, false, false, "shot.png", "shot.png"},
      {"at the portal's own path", false, true, false, "shot.png", "shot.png"},
      {"after another program's answer", false, false, true, "shot.png", "shot.png"},
      {"a name with a space and a percent", false, false, false, "Screenshot 100%.png",
       "Screenshot%20100%25.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScreenshotPortal portal(bus.Address());
    portal.answerFirst = c.answerFirst;
    portal.ownPath = c.ownPath;
    portal.strayFirst = c.strayFirst;
    SavePngToFile(Pattern(), dir_ + "/" + c.file);
    portal.Answer(0, "file://" + dir_ + "/" + c.uriName);

    TBitmap32 screen;
    std::string error;
    ASSERT_TRUE(ScreenshotPortal(bus.Address(), 10000).Take(screen, error)) << error;
    EXPECT_TRUE(SamePixels(screen, Pattern()));
    // One request, for the whole screen without asking, named by a token of ours.
    const auto requests = portal.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].parentWindow, "");
    EXPECT_TRUE(requests[0].interactiveGiven);
    EXPECT_FALSE(requests[0].interactive);
    EXPECT_FALSE(requests[0].handleToken.empty());
    EXPECT_EQ(requests[0].handleToken.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_"),
              std::string::npos);
  }
}

// Every answer without a usable picture is a failure that says why, and the
// screen held before is left as it was.
TEST_F(ScreenshotPortalTest, AnAnswerWithoutAUsablePictureFailsWithTheReason) {
  SavePngToFile(Pattern(), dir_ + "/shot.png");
  const std::string notPng = folder_.Write("notes.png", "these are not pixels");
  struct Case {
    uint32_t response;
    std::string uri;
    const char* says;
  };
  const Case cases[] = {
      {1, "file://" + dir_ + "/shot.png", "cancelled"},
      {2, "file://" + dir_ + "/shot.png", "could not take the screenshot"},
      {0, "", "gave no file"},
      {0, "https://example.invalid/shot.png", "not a local file"},
      {0, "file://otherhost" + dir_ + "/shot.png", "not a local file"},
      {0, "file://" + dir_ + "/gone.png", dir_.c_str()},
      {0, "file://" + notPng, "could not be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri + " response " + std::to_string(c.response));
    FakeScreenshotPortal portal(bus.Address());
    portal.Answer(c.response, c.uri);
    TBitmap32 screen(2, 2);
    screen.Clear(0xFF112233);
    std::string error;
    EXPECT_FALSE(ScreenshotPortal(bus.Address(), 10000).Take(screen, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(screen.Width(), 2);
    EXPECT_EQ(screen.ScanLine(1)[1], 0xFF112233u);
  }
}

// Without a portal the call fails at once; a portal that never answers is
// given up after the time allowed, not waited for forever.
TEST_F(ScreenshotPortalTest, NoPortalOrOneThatNeverAnswersFails) {
  TBitmap32 screen;
  std::string error;
  EXPECT_FALSE(ScreenshotPortal(bus.Address(), 10000).Take(screen, error));
  EXPECT_NE(error.find("no screenshot from the desktop portal"), std::string::npos) << error;

  FakeScreenshotPortal portal(bus.Address());
  portal.silent = true;
  error.clear();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(ScreenshotPortal(bus.Address(), 200).Take(screen, error));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_NE(error.find("did not answer"), std::string::npos) << error;
  EXPECT_EQ(portal.Requests().size(), 1u);

  error.clear();
  EXPECT_FALSE(ScreenshotPortal("unix:path=/nonexistent/slumbra-bus", 1000).Take(screen, error));
  EXPECT_NE(error.find("no session bus"), std::string::npos) << error;
}

TEST(FileUri, OnlyThisMachinesFilesHaveAPath) {
  const std::pair<const char*, const char*> cases[] = {
      {"file:///tmp/a.png", "/tmp/a.png"},
      {"file://localhost/tmp/a.png", "/tmp/a.png"},
      {"FILE:///tmp/a%20b%2Fc.png", "/tmp/a b/c.png"},
      {"file:///tmp/%e4%b8%ad.png", "/tmp/\xe4\xb8\xad.png"},
      {"file://host/tmp/a.png", ""},
      {"file:tmp/a.png", ""},
      {"http:///tmp/a.png", ""},
      {"file:///tmp/a%2", ""},
      {"file:///tmp/a%zz.png", ""},
      {"file:///tmp/a%00.png", ""},
      {"file:///tmp/a.png?x=1", ""},
      {"", ""},
  };
  for (auto [uri, path] : cases) EXPECT_EQ(PathOfFileUri(uri), path) << uri;
}
