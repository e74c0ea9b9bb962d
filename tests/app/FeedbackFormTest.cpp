/*
 * Runs the feedback form on a headless window system against a loopback HTTP service, checking its
 * input rules, posted body, messages, texts and painted pixels. The fixture builds a form with
 * Make, a test fills its fields and calls the click handlers, and the post runs while the test
 * drives the main event loop. The outcome comes back through the recording message box, whose list
 * of texts is what the tests wait on. The event loop outlives each form, so it is drained or reset
 * between them.
 */
#include "app/mainwindow/MainSkin.h"
#include "app/online/FeedbackForm.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/net/ServiceClient.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/LoopHelpers.h"
#include "platform/ui/Application.h"
#include "platform/window/headless/HeadlessWindow.h"
#include "platform/window/headless/HeadlessWindowSystem.h"
#include "public/LoopbackService.h"
#include "quorui/ShotUtil.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorLabel.h"
#include "quorui/controls/QuorRater.h"
#include "quorui/edits/QuorEdit.h"
#include "quorui/forms/QuorDDForm.h"

namespace {

using namespace std::chrono_literals;

// Answers at once with 1, so no dialog ever blocks a test. Each call adds to both lists, so
// texts[i] and types[i] belong together until a test clears just one of them.
struct RecordingBox : IMessageBox {
  std::vector<std::string> texts;
  std::vector<TMsgDlgType> types;
  int MsgDlg(const std::string&, const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons) override {
    texts.push_back(Msg);
    types.push_back(DlgType);
    return 1;
  }
};

// Entries are found by section, a slash and the key in exact case, so a test can tell "Caption"
// from "caption". Anything not in the map gives the caller's default.
struct MapTexts : ILangTexts {
  std::map<std::string, std::string> texts;
  std::string ReadLangText(const std::string& Section, const std::string& Key,
                           const std::string& Default) override {
    auto it = texts.find(Section + "/" + Key);
    return it == texts.end() ? Default : it->second;
  }
};

// Runs posted work until none is left, for 50 rounds at most, so that work which keeps posting
// more cannot hang a test.
void Pump() {
  EventLoop::Main().ClearQuit();
  for (int i = 0; i < 50 && EventLoop::Main().HasPosted(); ++i) EventLoop::Main().ProcessEvents(0);
}

// Where a control's centre lies in the form's picture.
TPoint CentreInForm(const TControl* c) {
  TPoint p{c->Width() / 2, c->Height() / 2};
  // Stops at the control without a parent, so the form's own place on the screen is left out. An
  // 80 by 24 button at (10, 20) in a panel at (100, 50) gives (40 + 10 + 100, 12 + 20 + 50) =
  // (150, 82).
  for (const TControl* at = c; at && at->Parent(); at = at->Parent()) {
    p.X += at->Left();
    p.Y += at->Top();
  }
  return p;
}

class FeedbackFormTest : public testing::Test {
 protected:
  FeedbackFormTest() {
    ws.SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
    ResetLoop();
    SetServiceLimits({2000, 1000, 5000});
    main = app.CreateForm<TForm>();  // the main window, so closing the form does not end the loop
  }
  // The form goes first and the loop is drained after it, so that nothing it posted is left for
  // the next test. The service limits outlive the fixture and are put back too.
  ~FeedbackFormTest() override {
    form.reset();
    Pump();
    SetServiceLimits({});
  }
  void Make(const std::string& url) {
    form.reset();  // one form of that name at a time
    form = std::make_unique<TFrmFeedback>(app, box, lang, url);
    form->uid = "{5E17A0C2-7B3D-4F19-9A62-D08C4E3B71A5}";
    form->ver = "2.0.6.108";
    form->Form()->Show();
    Pump();
  }

  // Members are destroyed in reverse order: app is built on ws, and form on app, box and lang, so
  // form has to stay last.
  HeadlessWindowSystem ws;
  TApplication app{ws};
  TForm* main = nullptr;
  RecordingBox box;
  MapTexts lang;
  LoopbackService service;
  std::unique_ptr<TFrmFeedback> form;
};

}  // namespace

TEST(FeedbackInputTest, AnAddressMustLookLikeOneAndOneAnswerIsNeeded) {
  const struct {
    const char *email, *good, *bad, *want;
    TFeedbackCheck check;
  } cases[] = {
      {"", "the timer", "", "", TFeedbackCheck::Send},
      {"  ", "", "", "dark mode", TFeedbackCheck::Send},
      {"ann@example.org", "", "ads", "", TFeedbackCheck::Send},
      {" ann@example.org ", "x", "", "", TFeedbackCheck::Send},
      {"ann@example", "the timer", "", "", TFeedbackCheck::InvalidEmail},
      {"ann.example.org", "the timer", "", "", TFeedbackCheck::InvalidEmail},
      {"ann@example", "", "", "", TFeedbackCheck::InvalidEmail},  // the address is checked first
      {"", "", "", "", TFeedbackCheck::EmptyInput},
      {"ann@example.org", "   ", " \t ", "  ", TFeedbackCheck::EmptyInput},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckFeedbackInput(c.email, c.good, c.bad, c.want), c.check)
        << "'" << c.email << "' '" << c.good << "' '" << c.bad << "' '" << c.want << "'";
}

TEST_F(FeedbackFormTest, RefusedInputSendsNothingAndKeepsTheFormOpen) {
  Make(FeedbackUrl(service.Base()));
  form->edtemail->SetText("ann@example");
  form->edt1->SetText("the timer");
  form->btnsubmitClick();
  form->edtemail->SetText("");
  form->edt1->SetText("   ");
  form->fr1->SetRate(FsrFive);  // a rating alone is not enough
  form->btnsubmitClick();
  EXPECT_EQ(box.texts, (std::vector<std::string>{"Please enter correct email address.",
                                                 "Please enter something before submitting."}));
  EXPECT_EQ(box.types, (std::vector<TMsgDlgType>{TMsgDlgType::Error, TMsgDlgType::Error}));
  EXPECT_TRUE(form->Form()->Visible());
  EXPECT_EQ(form->Thread(), nullptr);
  // Gives a stray request time to reach the service before the count is taken.
  for (int i = 0; i < 20; ++i) EventLoop::Main().ProcessEvents(5);
  EXPECT_EQ(service.RequestCount(), 0u);
}

TEST_F(FeedbackFormTest, SubmitPostsTheAnswersInOrderThenThanksAndCloses) {
  const struct {
    TQuorStarRate rate;
    const char* sent;
  } cases[] = {{fsrNone, "0"}, {FsrOne, "1"}, {FsrFour, "4"}, {FsrFive, "5"}};
  // The service lives through all the cases, so its count is compared with a running total:
  // exactly one request for each submit.
  size_t requests = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    box.texts.clear();
    Make(FeedbackUrl(service.Base()));
    form->fr1->SetRate(c.rate);
    form->edtemail->SetText(" ann@example.org ");
    form->edt1->SetText(" the timer ");
    form->edt3->SetText("more & better");
    form->btnsubmitClick();
    EXPECT_FALSE(form->Form()->Visible());  // hidden while the post runs
    ASSERT_TRUE(RunUntil([&] { return !box.texts.empty(); }, 30s));
    EXPECT_EQ(box.texts, std::vector<std::string>{"Thanks for your feedback!"});
    EXPECT_EQ(box.types.back(), TMsgDlgType::Information);
    ASSERT_EQ(service.RequestCount(), ++requests);
    const auto r = service.Requests().back();
    // Answers and address are trimmed and form-encoded: " the timer " becomes "the+timer", "&"
    // becomes "%26" and "@" becomes "%40". The untouched edt2 is still sent, as an empty "bad".
    EXPECT_EQ(r.method + " " + r.target, "POST /index.php?to=add");
    EXPECT_EQ(r.body,
              std::string("pid=14&uid=%7B5E17A0C2-7B3D-4F19-9A62-D08C4E3B71A5%7D&rate=") + c.sent +
                  "&version=2.0.6.108&good=the+timer&bad=&want=more+%26+better&email=ann%40example.org");
  }
}

// A post that fails thanks nobody: the user is told it was not sent and gets
// the form back as they left it, and can send it again once the service takes it.
TEST_F(FeedbackFormTest, AFailedPostSaysSoAndGivesTheFormBack) {
  service.SetMode(LoopbackService::Mode::Status, 500);
  for (const std::string& url : {FeedbackUrl(service.Base()), FeedbackUrl("")}) {
    SCOPED_TRACE(url);
    box.texts.clear();
    box.types.clear();
    Make(url);
    form->fr1->SetRate(FsrFour);
    form->edtemail->SetText("ann@example.org");
    form->edt2->SetText("slow start");
    form->btnsubmitClick();
    ASSERT_TRUE(RunUntil([&] { return !box.texts.empty(); }, 30s));
    ASSERT_EQ(box.texts.size(), 1u);
    EXPECT_TRUE(box.texts[0].starts_with("Your feedback could not be sent. Please try again later.\n("))
        << box.texts[0];
    EXPECT_EQ(box.types[0], TMsgDlgType::Error);
    EXPECT_FALSE(form->Thread()->Posted());
    EXPECT_FALSE(form->Thread()->Error().empty());
    // RunUntil returns as soon as the message is recorded; work posted behind it has to run before
    // the form is looked at.
    Pump();
    EXPECT_TRUE(form->Form()->Visible());
    EXPECT_EQ(form->edtemail->Text(), "ann@example.org");
    EXPECT_EQ(form->edt2->Text(), "slow start");
    EXPECT_EQ(form->fr1->Rate(), FsrFour);
  }
  EXPECT_EQ(service.RequestCount(), 1u);  // none for the empty base

  // The service is back: the same answers go out, and now the user is thanked.
  service.SetMode(LoopbackService::Mode::Normal);
  Make(FeedbackUrl(service.Base()));
  form->edt2->SetText("slow start");
  // The failure message of the last round is still in the list and would end the wait below at
  // once.
  box.texts.clear();
  form->btnsubmitClick();
  ASSERT_TRUE(RunUntil([&] { return !box.texts.empty(); }, 30s));
  EXPECT_EQ(box.texts, std::vector<std::string>{"Thanks for your feedback!"});
  EXPECT_TRUE(form->Thread()->Posted());
  Pump();
  EXPECT_FALSE(form->Form()->Visible());
}

TEST_F(FeedbackFormTest, CancelSendsNothing) {
  Make(FeedbackUrl(service.Base()));
  form->edt1->SetText("the timer");
  form->btncancelClick();
  Pump();
  EXPECT_FALSE(form->Form()->Visible());
  for (int i = 0; i < 20; ++i) EventLoop::Main().ProcessEvents(5);
  EXPECT_EQ(service.RequestCount(), 0u);
  EXPECT_TRUE(box.texts.empty());
}

// The submit button's key ends in "Caption" and the label keys in "caption"; the decoy entry shows
// up if the wrong one is read. The cancel button and the window title have no entry and keep their
// defaults.
TEST_F(FeedbackFormTest, TextsComeFromTheFeedbackSection) {
  lang.texts["feedback/FrmFeedback.btnsubmit.Caption"] = "Senden";
  lang.texts["feedback/FrmFeedback.btnsubmit.caption"] = "wrong key";
  lang.texts["feedback/FrmFeedback.lblemail.caption"] = "E-Mail:";
  lang.texts["feedback/FrmFeedback.lblfeedback.caption"] = "Wie gefällt Ihnen %s?";
  lang.texts["feedback/FrmFeedback.lblgood.caption"] = "100% %d broken";
  Make(FeedbackUrl(service.Base()));
  EXPECT_EQ(form->btnsubmit->Caption(), "Senden");
  EXPECT_EQ(form->btncancel->Caption(), "Not interested");
  EXPECT_EQ(form->lblemail->Caption(), "E-Mail:");
  EXPECT_EQ(form->lblfeedback->Caption(), "Wie gefällt Ihnen Slumbra?");
  EXPECT_EQ(form->lblgood->Caption(), "100% %d broken");  // only the question is a format
  EXPECT_EQ(form->DDForm()->Caption(), "Slumbra");
}

TEST_F(FeedbackFormTest, SubmitColoursByPixel) {
  Make(FeedbackUrl(service.Base()));
  TQuorDDForm* dd = form->DDForm();
  // The points below step back from the centre by the same halved size that CentreInForm added, so
  // rounding cancels out: face lies 6 pixels in from the left edge and edge on the top row.
  const TPoint submit = CentreInForm(form->btnsubmit);
  const TPoint cancel = CentreInForm(form->btncancel);
  // Away from the caption text: the face at the button's left quarter.
  const TPoint face{submit.X - form->btnsubmit->Width() / 2 + 6, submit.Y};
  EXPECT_EQ(dd->FormBmp().Pixel(face.X, face.Y), Color32(TColor(0xCF7022)));
  // Cancel: a border in the submit colour around the default face.
  const TPoint edge{cancel.X, cancel.Y - form->btncancel->Height() / 2};
  // The mask drops the top byte, so only the colour is compared, not the alpha.
  EXPECT_EQ(dd->FormBmp().Pixel(edge.X, edge.Y) & 0xFFFFFF, Color32(TColor(0xCF7022)) & 0xFFFFFF);

  const TPoint origin{form->Form()->Left(), form->Form()->Top()};
  ws.MoveMouse({origin.X + face.X, origin.Y + face.Y});
  Pump();
  EXPECT_EQ(form->btnsubmit->BtnStatus(), bsOver);
  EXPECT_EQ(dd->FormBmp().Pixel(face.X, face.Y), Color32(TColor(0xEE7A1A)));
}

// Builds its own window system in place of FeedbackFormTest, so that the DPI is set before the
// application and the form exist; 150 percent gives 96 * 150 / 100 = 144.
class FeedbackShots : public testing::TestWithParam<int> {};

TEST_P(FeedbackShots, WholeFormAtScale) {
  const int percent = GetParam();
  HeadlessWindowSystem ws;
  ws.SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
  ws.SetDpi(96 * percent / 100);
  ResetLoop();
  {
    TApplication app{ws};
    app.CreateForm<TForm>();
    RecordingBox box;
    TBuiltInLangTexts lang;
    TFrmFeedback form(app, box, lang, "");
    // The main window hands over its own logo.
    TQuorSkinManager mainSkins;
    LoadMainSkin(mainSkins, false);
    form.SetLogoSvg(mainSkins.Skins()->GetItem(MainSkin::Logo)->SvgData.GetSvgs(0));
    form.fr1->SetRate(FsrThree);
    form.edtemail->SetText("ann@example.org");
    form.Form()->Show();
    Pump();
    auto* win = static_cast<HeadlessWindow*>(form.Form()->PlatformWindow());
    TBitmap32 shot(win->Pixels().Width(), win->Pixels().Height());
    // The window's pixels are laid over opaque grey, so that see-through parts get a fixed colour
    // in the shot.
    shot.Clear(0xFFD0D0D0);
    OverOpaque(shot, win->Pixels(), 0, 0);
    SaveShot(shot, "feedback-" + std::to_string(percent));
    // The e-mail text keeps clear of its rounded box: its first ink lies past
    // the curve of the corners, not against the border.
    const TPoint o = form.edtemail->ClientToScreen({0, 0});
    const int x0 = o.X - form.Form()->Left(), y0 = o.Y - form.Form()->Top();
    const int mid = y0 + form.edtemail->Height() / 2;
    int border = -1, ink = -1;
    // Goes column by column from the left edge towards the middle and stops at the first ink. The
    // border is the first column whose middle pixel has blue below 0xF0, ink the first with blue
    // below 0x90 at any height. A border as dark as text would set both in one column and fail the
    // distance check.
    for (int x = x0; x < x0 + form.edtemail->Width() / 2 && ink < 0; ++x) {
      const uint32_t blue = shot.Pixel(x, mid) & 0xFF;
      if (border < 0 && blue < 0xF0) border = x;
      for (int y = y0; y < y0 + form.edtemail->Height() && ink < 0; ++y)
        if ((shot.Pixel(x, y) & 0xFF) < 0x90) ink = x;
    }
    ASSERT_GE(border, 0);
    ASSERT_GE(ink, 0);
    EXPECT_GE(ink - border, 4 * percent / 100) << "the text starts against the border";
    // Adding 50 rounds to the nearest pixel: 359 at 150 percent is (53850 + 50) / 100 = 539.
    EXPECT_EQ(form.Form()->Width(), (359 * percent + 50) / 100);
    EXPECT_EQ(form.Form()->Height(), (530 * percent + 50) / 100);
  }
  ResetLoop();
}

INSTANTIATE_TEST_SUITE_P(Scales, FeedbackShots, testing::Values(100, 150, 200));
