// The support centre headless: the client polls the loopback service, the
// window shows its pages in the fake web view, and the uploads go to the same
// service.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/TempFolder.h"
#include "app/online/CatchForm.h"
#include "app/online/SupportClient.h"
#include "app/online/SupportFileDialog.h"
#include "app/online/SupportForm.h"
#include "app/task/SchedulerPorts.h"
#include "platform/base/FileIO.h"
#include "platform/gfx/ImageFiles.h"
#include "platform/runtime/LoopHelpers.h"
#include "platform/runtime/Message.h"
#include "platform/system/info/EnvGuard.h"
#include "platform/system/power/FakeLogind.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/web/FakeWebView.h"
#include "platform/window/headless/HeadlessWindowSystem.h"
#include "public/LoopbackService.h"
#include "public/SupportPages.h"
#include "public/UploadThread.h"
#include "quorui/ShotUtil.h"
#include "quorui/combos/QuorComboBox.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/forms/QuorStdForm.h"

namespace {

// The headless display, or one whose screen no client may read, as a Wayland
// desktop's is to X clients.
class TestDisplay : public HeadlessWindowSystem {
 public:
  bool unreadable = false;
  TBitmap32 CaptureScreen() override {
    return unreadable ? TBitmap32() : HeadlessWindowSystem::CaptureScreen();
  }
};

// Keeps the type and text of each message and answers 1 at once, so no test waits for a user. The
// caption and the buttons are dropped, so no test can check them.
struct RecordingBox : IMessageBox {
  std::vector<std::pair<TMsgDlgType, std::string>> shown;
  int MsgDlg(const std::string&, const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons) override {
    shown.push_back({DlgType, Msg});
    return 1;
  }
};

// The braces matter: in the poll's address they must arrive percent-encoded, as %7B and %7D.
constexpr const char* Guid = "{5E17A0C2-7B3D}";

class SupportFormTest : public ::testing::Test {
 protected:
  SupportFormTest() {
    ws.SetMonitors({{{0, 0, 1280, 800}, {0, 0, 1280, 800}, true}});
    ResetLoop();
  }
  // The client goes first, while all members still live. Its callbacks write to counts, opened,
  // chosen and pickerSawWindow, which are declared after it and so would be destroyed before it if
  // this were left to the member order. The loop then runs whatever the client had still queued.
  ~SupportFormTest() override {
    client.reset();
    ResetLoop();
  }

  // A client whose poll has ended, with the service's reply to it.
  void Start(const std::string& unreadReply) {
    // The reply must be in place before the client exists, because InitBrennSupport starts the
    // poll itself.
    service.SetUnreadReply(unreadReply);
    TSupportWindowPorts p;
    // The client's side owns the view, and the test keeps only a plain pointer to it. webCanStart
    // is read when the view is made, so a test has to set it before the window is first shown.
    p.NewWebView = [this] {
      auto v = std::make_unique<FakeWebView>();
      v->canStart = webCanStart;
      view = v.get();
      return v;
    };
    p.OpenLink = [this](const std::string& u) {
      opened.push_back(u);
      return true;
    };
    // An empty nextFile stands for a cancelled dialog: the request is recorded, but no upload
    // follows.
    p.ChooseFile = [this](TSupportFileKind k) {
      chosen.push_back(k);
      return nextFile;
    };
    // Notes whether the window was visible at the moment of picking, which can't be seen
    // afterwards because the window comes back. It reads client, so it may run only once
    // InitBrennSupport has returned and the pointer is set.
    p.PickScreenshot = [this]() {
      pickerSawWindow.push_back(client->frm()->Visible());
      return pickResult;
    };
    p.MessageBox = &box;
    // Path() ends with a slash, and the port takes the folder without it.
    p.TempFolder = shots.Path().substr(0, shots.Path().size() - 1);
    p.HideDelayMs = 1;
    client = TFrmBrennSupport::InitBrennSupport(
        service.Base(), Guid, 12, "2.0.6.108", false, [this](int n) { counts.push_back(n); }, p);
    // A fatal assertion inside this helper leaves only the helper, not the test that called it.
    // The same goes for Open.
    ASSERT_TRUE(RunUntil([&] { return !client->Polling(); }));
  }
  // Opens the window and waits for the start page to settle.
  void Open() {
    client->ShowForm();
    ASSERT_NE(view, nullptr);
    // A page that needs the context is first refused, then loaded with it.
    ASSERT_TRUE(RunUntil([&] { return !view->current.empty(); }));
    ResetLoop();
  }
  TBrennSupportForm& Form() { return *client->frm(); }
  std::string Page(const std::string& to) { return service.Base() + "/index.php?to=" + to; }
  // Built with the program's own PageContext from the client's context, so the tests check where
  // the context is appended but not its wording.
  std::string Context() { return TSupportPages::PageContext(client->Context()); }
  // Returns copies in order of arrival. The service remembers the requests of the whole test,
  // including those of earlier clients, so a test that starts several clients has to compare with
  // the count it took before.
  std::vector<LoopbackService::Request> Requests(const std::string& prefix) {
    std::vector<LoopbackService::Request> out;
    for (const auto& r : service.Requests())
      if (r.target.rfind(prefix, 0) == 0) out.push_back(r);
    return out;
  }
  std::vector<LoopbackService::Request> Uploads() { return Requests("/index.php?to=upload-file"); }
  // Waits until the page was told the end of an upload.
  bool CallbackCount(size_t n) {
    // Counts over all scripts since the view was made, so the second upload of a test waits for 2,
    // not for 1. The scripts that announce an upload are in the same list, which is why its size
    // alone would not do.
    return RunUntil([&] {
      size_t c = 0;
      for (const auto& s : view->scripts) c += s.starts_with("uploadCallback(");
      return c >= n;
    });
  }

  // Declared before app, which is built on it, and therefore destroyed after it.
  TestDisplay ws;
  TApplication app{ws};
  LoopbackService service;
  // files holds what the tests upload, while shots is handed to the client for its own pictures.
  // Kept apart, any file left in shots is one the client didn't remove.
  TempFolder files, shots;
  RecordingBox box;
  std::unique_ptr<TFrmBrennSupport> client;
  // Not owned. It dangles after client.reset() until the next client makes its view.
  FakeWebView* view = nullptr;
  bool webCanStart = true;
  std::vector<int> counts;
  std::vector<std::string> opened;
  std::vector<TSupportFileKind> chosen;
  std::string nextFile;
  std::vector<bool> pickerSawWindow;
  // Unset means that the user cancelled; otherwise it holds the bytes of the picture.
  std::optional<std::vector<uint8_t>> pickResult;
};

TEST_F(SupportFormTest, OnePollGivesTheDotAndTheStartPageFollowsTheUnreadCount) {
  // No unread reply leads to the start page, exactly one to the question it belongs to, and
  // several to the list. The last two need the page context and so take two navigations: for id 7,
  // first question&id=7, then the same address with the context appended.
  const struct {
    const char* reply;
    int count;
    const char* start;  // the first page asked for
    bool context;       // then asked again with the page context
  } cases[] = {
      {"[]", 0, "home", false},
      {R"([{"id":7}])", 1, "question&id=7", true},
      {R"([{"id":7},{"id":9}])", 2, "my-feedback", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    // The service outlives the clients of this loop, so the polls of earlier rounds are taken off.
    const size_t polls = Requests("/index.php?to=fetch-unread-message").size();
    counts.clear();
    Start(c.reply);
    EXPECT_EQ(Requests("/index.php?to=fetch-unread-message").size(), polls + 1);
    EXPECT_EQ(Requests("/index.php?to=fetch-unread-message").back().target,
              "/index.php?to=fetch-unread-message&guid=%7B5E17A0C2-7B3D%7D");
    EXPECT_EQ(counts, std::vector<int>{c.count});
    EXPECT_EQ(client->GetMessageCount(), c.count);

    Open();
    std::vector<std::string> expected{Page(c.start)};
    if (c.context) expected.push_back(Page(c.start) + Context());
    EXPECT_EQ(view->navigations, expected);
    EXPECT_EQ(view->current, expected.back());
    EXPECT_TRUE(Form().Visible());
    // Opening the window reads the replies: the dot goes.
    EXPECT_EQ(client->GetMessageCount(), 0);
    // With a count of 0 the test leaves open whether 0 is reported a second time.
    if (c.count > 0) {
      EXPECT_EQ(counts, (std::vector<int>{c.count, 0}));
    }

    // Closed and opened again, the page stays where it was.
    Form().Close();
    client->ShowForm();
    ResetLoop();
    EXPECT_TRUE(Form().Visible());
    EXPECT_EQ(view->navigations, expected);
    EXPECT_EQ(Requests("/index.php?to=fetch-unread-message").size(), polls + 1);
    // Without this, the next Start would build its new client while the old one still lived, since
    // the assignment destroys the old one last.
    client.reset();
  }
}

TEST_F(SupportFormTest, AFailedPollIsSilent) {
  service.SetMode(LoopbackService::Mode::Status, 500);
  // The reply would give a count of 1 if it were used, so the empty counts show that the failure
  // reached neither the callback nor the user.
  Start(R"([{"id":7}])");
  EXPECT_TRUE(counts.empty());
  EXPECT_EQ(client->GetMessageCount(), 0);
  EXPECT_TRUE(box.shown.empty());
}

TEST_F(SupportFormTest, AClientGoneBeforeItsPollEndsHearsNothingOfIt) {
  service.SetMode(LoopbackService::Mode::Slow, 3000);
  service.SetUnreadReply(R"([{"id":7}])");
  // Start can't be used here, as it waits for the poll to end. No ports are passed either, because
  // the window is never opened.
  auto gone = TFrmBrennSupport::InitBrennSupport(service.Base(), Guid, 12, "2.0.6.108", false,
                                                 [this](int n) { counts.push_back(n); });
  ASSERT_TRUE(gone->Polling());
  // Once the service has the request, the poll is under way, so the client is destroyed in the
  // middle of it and not before it began.
  ASSERT_TRUE(service.WaitForRequests(1));
  gone.reset();  // waits for the poll's thread, which is told to stop
  ResetLoop();   // the result it posted on its way out runs now, or would
  EXPECT_TRUE(counts.empty());
}

TEST_F(SupportFormTest, PseudoLinksAreAnsweredOnlyOnTheServicesPages) {
  Start("[]");
  Open();
  // False means that the view must not follow the link. The answer to it is awaited through the
  // loop, so the test can't look at chosen straight away.
  EXPECT_FALSE(view->PageNavigates("javascript:add-image;"));
  EXPECT_FALSE(view->PageNavigates("javascript:add-file;"));
  EXPECT_TRUE(RunUntil([&] { return chosen.size() == 2; }));
  EXPECT_EQ(chosen, (std::vector{TSupportFileKind::Image, TSupportFileKind::Archive}));
  EXPECT_FALSE(view->PageNavigates("javascript:screenshot;"));
  ASSERT_TRUE(RunUntil([&] { return pickerSawWindow.size() == 1; }));
  // The picker ran with the window out of the way; cancelled, it comes back and nothing goes up.
  EXPECT_FALSE(pickerSawWindow[0]);
  EXPECT_TRUE(Form().Visible());

  // A page elsewhere gets nothing.
  ASSERT_TRUE(view->PageNavigates("http://other.example/page"));
  // The links are still refused as navigations here; what must be missing is the action behind
  // them.
  for (const char* link : {"javascript:add-image;", "javascript:add-file;", "javascript:screenshot;"})
    EXPECT_FALSE(view->PageNavigates(link));
  // Gives a wrongly queued answer the chance to run before the counts are compared.
  ResetLoop();
  EXPECT_EQ(chosen.size(), 2u);
  EXPECT_EQ(pickerSawWindow.size(), 1u);
  EXPECT_TRUE(Uploads().empty());
  EXPECT_TRUE(view->scripts.empty());
}

TEST_F(SupportFormTest, AnUploadTellsThePageItsBeginAndItsEncodedReplyWhateverTheFileIsCalled) {
  Start("[]");
  Open();
  service.SetUploadReply(R"({"url":"https://files.example/a b.png"})");
  nextFile = files.Write("a\"b\\c\nd.png", "picture bytes");
  ASSERT_FALSE(view->PageNavigates("javascript:add-image;"));
  ASSERT_TRUE(CallbackCount(1));
  // The service's reply is form-encoded before it goes into the script, so a space becomes a plus
  // sign, as in "a b.png" turning into "a+b.png", and quotes and braces become percent codes.
  EXPECT_EQ(view->scripts, (std::vector<std::string>{
                               R"(uploadBegain("a\"b\\c\nd.png", ".png"))",
                               R"(uploadCallback("a\"b\\c\nd.png", )"
                               R"("%7B%22url%22%3A%22https%3A%2F%2Ffiles.example%2Fa+b.png%22%7D"))",
                           }));
  ASSERT_EQ(Uploads().size(), 1u);
  EXPECT_NE(Uploads()[0].body.find("picture bytes"), std::string::npos);
  // An empty name is the sign that no upload is running.
  EXPECT_TRUE(Form().FUploadFileName.empty());

  // An upload that brought no reply still ends on the page, as a failure.
  service.SetMode(LoopbackService::Mode::Status, 500);
  // True only says that the upload has started. The 500 shows up later, in the callback, where the
  // page gets {"err":"upload failure"} in the same encoding.
  ASSERT_TRUE(Form().UploadFile(files.Write("b.zip", "zip")));
  ASSERT_TRUE(CallbackCount(2));
  EXPECT_EQ(view->scripts.back(), R"(uploadCallback("b.zip", "%7B%22err%22%3A%22upload+failure%22%7D"))");
  EXPECT_TRUE(box.shown.empty());
}

TEST_F(SupportFormTest, FilesUpToFiveMegabytesGoUpAndOneUploadRunsAtATime) {
  Start("[]");
  Open();
  // The limit itself is allowed and a single byte more is refused, so these two files pin the
  // comparison from both sides.
  const std::string exact = files.Write("exact.zip", std::string(MaxUploadFileBytes, 'x'));
  const std::string over = files.Write("over.zip", std::string(MaxUploadFileBytes + 1, 'x'));
  const std::string other = files.Write("other.png", "png");

  EXPECT_FALSE(Form().UploadFile(over));
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0],
            std::make_pair(TMsgDlgType::Error, std::string("The file can't be larger than 5M")));

  ASSERT_TRUE(Form().UploadFile(exact));
  // While it runs, another file is refused without a word, and a page that
  // finishes loading does not free the way for one.
  EXPECT_FALSE(Form().UploadFile(other));
  ASSERT_TRUE(view->PageNavigates(Page("home")));
  EXPECT_FALSE(Form().UploadFile(other));
  ASSERT_TRUE(CallbackCount(1));
  EXPECT_TRUE(view->scripts.back().starts_with(R"(uploadCallback("exact.zip", )")) << view->scripts.back();
  ASSERT_EQ(Uploads().size(), 1u);
  // Larger than the limit, because the request wraps the file's bytes in a form. The limit
  // therefore applies to the file, not to the request.
  EXPECT_GT(Uploads()[0].body.size(), MaxUploadFileBytes);
  // Still the one message about the oversized file: the two refusals during the upload added none.
  EXPECT_EQ(box.shown.size(), 1u);

  // Once it has ended, the next one goes.
  EXPECT_TRUE(Form().UploadFile(other));
  ASSERT_TRUE(CallbackCount(2));
  EXPECT_EQ(Uploads().size(), 2u);
}

TEST_F(SupportFormTest, AFileThatCannotBeReadLeavesTheWayFreeForTheNext) {
  Start("[]");
  Open();
  // Never written, so reading it fails. The message names the full path, unlike the scripts, which
  // carry the bare file name.
  const std::string gone = files.Path() + "gone.png";
  EXPECT_FALSE(Form().UploadFile(gone));
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0], std::make_pair(TMsgDlgType::Error, gone + " can't be load"));
  EXPECT_TRUE(Form().FUploadFileName.empty());
  // No page load in between: the next file goes up at once.
  EXPECT_TRUE(Form().UploadFile(files.Write("here.png", "png")));
  ASSERT_TRUE(CallbackCount(1));
  EXPECT_EQ(Uploads().size(), 1u);
  // The first script belongs to the second file, so the page never heard of the one that failed.
  EXPECT_EQ(view->scripts.front(), R"(uploadBegain("here.png", ".png"))");
}

TEST_F(SupportFormTest, AScreenshotGoesUpAndLeavesNoPictureBehind) {
  Start("[]");
  Open();
  // Only the PNG signature followed by text, not a decodable picture. It is enough here because
  // the picker's bytes must go up unchanged.
  const std::string png = "\x89PNG\r\n\x1a\nscreen";
  pickResult = std::vector<uint8_t>(png.begin(), png.end());
  // Asks for a screenshot through the window's message, without a link on the page. The value 2
  // selects the screenshot.
  PostMessage(Form().Handle(), WM_SUPPORT_UPLOAD, 2, 0);
  ASSERT_TRUE(CallbackCount(1));
  EXPECT_EQ(pickerSawWindow, std::vector<bool>{false});
  EXPECT_TRUE(Form().Visible());
  ASSERT_EQ(Uploads().size(), 1u);
  EXPECT_NE(Uploads()[0].body.find(png), std::string::npos);
  ASSERT_EQ(view->scripts.size(), 2u);
  // The file name is generated, so only its beginning and its ending are checked.
  EXPECT_TRUE(view->scripts[0].starts_with(R"(uploadBegain("bre)")) << view->scripts[0];
  EXPECT_TRUE(view->scripts[0].ends_with(R"(.png", ".png"))")) << view->scripts[0];
  // The private picture is gone from the folder once the upload has it.
  EXPECT_TRUE(RegularFilesIn(shots.Path()).empty());
}

TEST_F(SupportFormTest, TheScreenPickerTakesARegionWhileTheWindowIsAway) {
  Start("[]");
  // Must come after Start, which fills the ports, and before the screenshot is asked for.
  client->Ports().PickScreenshot = nullptr;  // the program's own picker
  Open();
  // Inside the picker's loop, once it shows: a drag from (30, 20) to (130, 60).
  struct Drive {
    bool done = false, windowAway = false;
  };
  // Shared, not a plain local, because a queued step may still hold it if the test ends early.
  auto drive = std::make_shared<Drive>();
  // The step posts itself again until the picker is up. It knows itself only through a weak
  // pointer, since a strong one would form a cycle and never be freed, while each queued call
  // holds a strong one that keeps it alive until it runs.
  auto step = std::make_shared<std::function<void()>>();
  *step = [this, drive, weak = std::weak_ptr<std::function<void()>>(step)] {
    auto* picker = dynamic_cast<TFrmCatch*>(Application->ModalForm());
    if (!picker || !picker->Visible()) {
      if (auto again = weak.lock()) PostToMain([again] { (*again)(); });
      return;
    }
    // Has to be read while the picker is up, because the window returns once the picker has
    // closed.
    drive->windowAway = !Form().Visible();
    ws.MoveMouse({30, 20});
    ws.PressButton(MouseButton::Left);
    ws.MoveMouse({80, 40});
    ws.MoveMouse({130, 60});
    ws.ReleaseButton(MouseButton::Left);
    drive->done = true;
  };
  // Queued before the screenshot is asked for. The picker runs a loop of its own inside the wait
  // below, and only a step that is already queued can act in there.
  PostToMain([step] { (*step)(); });
  PostMessage(Form().Handle(), WM_SUPPORT_UPLOAD, 2, 0);
  ASSERT_TRUE(CallbackCount(1));
  step.reset();
  EXPECT_TRUE(drive->done);
  EXPECT_TRUE(drive->windowAway);
  EXPECT_TRUE(Form().Visible());
  // The region went up as a PNG of its size.
  ASSERT_EQ(Uploads().size(), 1u);
  const std::string body = Uploads()[0].body;
  // The picture sits inside the form body, so it is found by its signature. Whatever follows it in
  // the body is passed to the decoder as well.
  const size_t at = body.find("\x89PNG");
  ASSERT_NE(at, std::string::npos);
  TBitmap32 png;
  LoadPngFromMemory(png, reinterpret_cast<const uint8_t*>(body.data() + at), body.size() - at);
  // The drag spans 130 - 30 = 100 across and 60 - 20 = 40 down.
  EXPECT_EQ(png.Width(), 100);
  EXPECT_EQ(png.Height(), 40);
  EXPECT_TRUE(RegularFilesIn(shots.Path()).empty());
}

TEST_F(SupportFormTest, APageWhoseEngineEndedStartsAgainAtHomeWhenTheWindowIsOpened) {
  Start(R"([{"id":7}])");
  Open();
  view->Crash("the engine went away");
  Form().Close();
  client->ShowForm();
  ResetLoop();
  // One start from Open and one after the crash. The restart goes to the start page and not back
  // to question 7, and it doesn't fall back to the browser.
  EXPECT_EQ(view->starts, 2);
  EXPECT_EQ(view->current, Page("home"));
  EXPECT_TRUE(Form().Visible());
  EXPECT_TRUE(opened.empty());
}

TEST_F(SupportFormTest, WithoutAWebViewThePagesOpenInTheBrowserAndTheUserIsTold) {
  webCanStart = false;
  Start(R"([{"id":7}])");
  // Open can't be used, because it waits for a page in the view and none will ever load there.
  client->ShowForm();
  ResetLoop();
  // The browser gets the context with the first address; the refused first attempt of the embedded
  // view does not happen here.
  EXPECT_EQ(opened, std::vector<std::string>{Page("question&id=7") + Context()});
  EXPECT_FALSE(Form().Visible());
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].first, TMsgDlgType::Information);
  EXPECT_NE(box.shown[0].second.find("web browser"), std::string::npos);
  client->ShowForm();
  EXPECT_EQ(opened.back(), Page("home"));
}

TEST_F(SupportFormTest, ThePagesAreaLiesBelowTheCaptionAndTheWindowFitsTheScreen) {
  Start("[]");
  Open();
  const TRect work = Form().quorfrm->GetWorkRect();
  EXPECT_EQ(work.Top, 30);
  EXPECT_EQ(work.Width(), 679);
  EXPECT_EQ(work.Height(), 450);
  // The page inside the panel's border.
  EXPECT_EQ(view->area.Left, work.Left + 1);
  EXPECT_EQ(view->area.Top, work.Top + 1);
  EXPECT_EQ(view->area.Right, work.Right - 1);
  EXPECT_EQ(view->area.Bottom, work.Bottom - 1);
  // The old window goes before the monitor changes, so the next one is laid out for the small
  // screen from the start.
  client.reset();

  // Smaller than the window both ways: the work area alone is 679 wide, and with the caption the
  // height comes to at least 30 + 450 = 480. The window shrinks to the whole 640 by 400.
  ws.SetMonitors({{{0, 0, 640, 400}, {0, 0, 640, 400}, true}});
  Start("[]");
  Open();
  EXPECT_EQ(Form().BoundsRect(), (TRect{0, 0, 640, 400}));
  EXPECT_EQ(Form().quorfrm->GetWorkRect().Top, 30);
}

}  // namespace

namespace {

TEST(SupportFileDialogTest, TheListHoldsFoldersThenFilesOfTheKindAndHidesDotNames) {
  TempFolder folder;
  for (const char* name :
       {"a.png", "b.JPG", "c.gif", "notes.txt", "d.zip", "e.7z", "f.RAR", ".hidden.png", "png"})
    folder.Write(name, "x");
  folder.Write("sub/inner.png", "x");
  folder.Write(".git/config", "x");
  const std::string path = folder.Path().substr(0, folder.Path().size() - 1);
  // Endings match whatever their case, so b.JPG counts as a picture. The file called just "png"
  // has no ending and is left out.
  EXPECT_EQ(SupportFolderEntries(path, TSupportFileKind::Image),
            (std::vector<std::string>{"..", "sub/", "a.png", "b.JPG", "c.gif"}));
  EXPECT_EQ(SupportFolderEntries(path, TSupportFileKind::Archive),
            (std::vector<std::string>{"..", "sub/", "d.zip", "e.7z", "f.RAR"}));
  // The root has no parent, so its list must not begin with the way up.
  EXPECT_EQ(SupportFolderEntries("/", TSupportFileKind::Archive).front().find(".."), std::string::npos);
  // A folder that doesn't exist gives no error; at most the way up is listed.
  EXPECT_TRUE(SupportFolderEntries(path + "/missing", TSupportFileKind::Image).size() <= 1);
}

TEST(SupportFileDialogTest, OpenGoesIntoFoldersAndTakesOnlyAnExistingFileOfTheKind) {
  HeadlessWindowSystem ws;
  ws.SetMonitors({{{0, 0, 800, 600}, {0, 0, 800, 600}, true}});
  TApplication app{ws};
  TempFolder folder;
  folder.Write("sub/shot.PNG", "x");
  folder.Write("sub/notes.txt", "x");
  const std::string root = folder.Path().substr(0, folder.Path().size() - 1);
  TSupportFileDialog dialog(nullptr, TSupportFileKind::Image, root);
  EXPECT_EQ(dialog.cbbpath->Count(), 2);  // ".." and "sub/"
  // A relative name is taken from the folder on show, and entering a folder fills the list anew
  // without closing the dialog.
  dialog.OpenPath("sub");
  EXPECT_EQ(dialog.Folder(), root + "/sub");
  EXPECT_EQ(dialog.cbbpath->Text(), root + "/sub/");
  EXPECT_EQ(dialog.cbbpath->Count(), 2);  // ".." and the picture
  // An existing file of the wrong kind, then missing files of the right kind, one relative and one
  // with its full path. After each the dialog stays open with no result.
  for (const std::string& refused :
       std::vector<std::string>{"notes.txt", "missing.png", root + "/sub/missing.gif"}) {
    dialog.OpenPath(refused);
    EXPECT_EQ(dialog.ModalResult(), mrNone) << refused;
    EXPECT_TRUE(dialog.FileName.empty()) << refused;
  }
  dialog.OpenPath("..");
  EXPECT_EQ(dialog.Folder(), root);
  dialog.OpenPath(root + "/sub/shot.PNG");
  EXPECT_EQ(dialog.ModalResult(), mrOk);
  EXPECT_EQ(dialog.FileName, root + "/sub/shot.PNG");
}

TEST(SupportFileDialogTest, ItsPartsLieBelowTheCaptionAndInsideTheWindowAtEachScale) {
  for (const int percent : {100, 150, 200}) {
    SCOPED_TRACE(percent);
    HeadlessWindowSystem ws;
    ws.SetMonitors({{{0, 0, 1200, 800}, {0, 0, 1200, 800}, true}});
    // 96 dpi is 100 percent, so 150 percent gives 144. It is set before the application and the
    // dialog exist, which is why each round builds its own window system.
    ws.SetDpi(96 * percent / 100);
    TApplication app{ws};
    TSupportFileDialog dialog(nullptr, TSupportFileKind::Archive, "/");
    dialog.Show();
    ResetLoop();
    // At 150 percent the caption is 45 pixels high and the button below 42.
    const int caption = 30 * percent / 100;
    EXPECT_GE(dialog.cbbpath->Top(), caption);
    EXPECT_LT(dialog.cbbpath->Top() + dialog.cbbpath->Height(), dialog.btnOpen->Top());
    EXPECT_LE(dialog.btnCancel->Left() + dialog.btnCancel->Width(), dialog.Width());
    EXPECT_LE(dialog.btnCancel->Top() + dialog.btnCancel->Height(), dialog.Height());
    EXPECT_EQ(dialog.btnOpen->Height(), 28 * percent / 100);
    const TBitmap32 screen = ws.CaptureScreen();
    TBitmap32 shot(dialog.Width(), dialog.Height());
    // Cuts the dialog out of the picture of the whole screen, so the saved shot shows what was
    // really drawn.
    shot.Draw(0, 0, dialog.BoundsRect(), screen);
    SaveShot(shot, "support-open-" + std::to_string(percent));
  }
}

}  // namespace

// Where the screen cannot be read and the desktop gives no picture either, no
// picker opens: the user is told why, and nothing goes up.
TEST_F(SupportFormTest, WhenTheScreenCannotBeReadTheUserIsToldAndNothingGoesUp) {
  PrivateBus bus;  // a session bus without a portal
  EnvGuard env;
  env.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str());
  ws.unreadable = true;
  Start("[]");
  client->Ports().PickScreenshot = nullptr;  // the program's own picker
  Open();
  // The wait below ends at the first message, so it has to be one that the screenshot brings.
  box.shown.clear();
  PostMessage(Form().Handle(), WM_SUPPORT_UPLOAD, 2, 0);
  ASSERT_TRUE(RunUntil([&] { return !box.shown.empty(); }));
  EXPECT_EQ(box.shown[0].first, TMsgDlgType::Error);
  // Only the beginning is fixed; the reason after the colon is left open.
  EXPECT_EQ(box.shown[0].second.rfind("The screen can't be read: ", 0), 0u) << box.shown[0].second;
  EXPECT_TRUE(Form().Visible());
  EXPECT_TRUE(Uploads().empty());
}
