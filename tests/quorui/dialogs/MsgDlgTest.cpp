#include <thread>
#include "MsgDlgFixture.h"
#include "platform/runtime/Timer.h"
#include "quorui/core/SkinTestUtil.h"

namespace {

// What the user does inside the box, and what MsgDlg answers.
struct InputCase {
  const char* name;
  TMsgDlgButtons set;
  std::function<void(MsgDlgTest&)> act;
  int result;       // what MsgDlg returns
  int escapesLeft;  // 1: the box stayed open after the act (closed by the safety net's Escape)
};

}  // namespace

// Presses, releases and keys, each on a fresh call of the same box.
TEST_F(MsgDlgTest, InputTable) {
  auto button = [](MsgDlgTest& t, int i) { return t.Centre(t.box->Buttons()[i].BtnRect); };
  const std::vector<InputCase> cases = {
      {"click No", {mbYes, mbNo}, [&](MsgDlgTest& t) { t.ws.ClickAt(button(t, 0)); }, 7, 0},
      {"click Yes", {mbYes, mbNo}, [&](MsgDlgTest& t) { t.ws.ClickAt(button(t, 1)); }, 6, 0},
      {"press, move off, release",
       {mbYes, mbNo},
       [&](MsgDlgTest& t) {
         t.ws.MoveMouse(button(t, 1));
         t.ws.PressButton(MouseButton::Left);
         t.ws.MoveMouse(t.At(200, 100));
         t.ws.ReleaseButton(MouseButton::Left);
         t.Wait(50);
         // The pressed button took the focus: Return now answers Yes.
         EXPECT_TRUE(t.box->Buttons()[1].IsFocus);
         EXPECT_FALSE(t.box->Buttons()[0].IsFocus);
       },
       8,
       1},
      {"close box released inside",
       {mbOK},
       [&](MsgDlgTest& t) { t.ws.ClickAt(t.Centre(t.box->Layout().CloseRect)); },
       8,
       0},
      {"close box released outside",
       {mbOK},
       [&](MsgDlgTest& t) {
         t.ws.MoveMouse(t.Centre(t.box->Layout().CloseRect));
         t.ws.PressButton(MouseButton::Left);
         t.ws.MoveMouse(t.At(200, 100));
         t.ws.ReleaseButton(MouseButton::Left);
       },
       8,
       1},
      {"Return on [Yes, No]", {mbYes, mbNo}, [&](MsgDlgTest& t) { t.ws.TapKey(keysym::Return); }, 7, 0},
      {"Left on the leftmost goes round",
       {mbYes, mbNo},
       [&](MsgDlgTest& t) {
         t.ws.TapKey(keysym::Left);  // No -> Yes
         t.ws.TapKey(keysym::Left);  // Yes (leftmost) -> No (rightmost)
         t.ws.TapKey(keysym::Return);
       },
       7,
       0},
      {"Right from the rightmost goes round",
       {mbYes, mbNo, mbCancel},
       [&](MsgDlgTest& t) {
         t.ws.TapKey(keysym::Right);  // Cancel (rightmost) -> Yes (leftmost)
         t.ws.TapKey(keysym::Return);
       },
       6,
       0},
      {"Escape", {mbYes, mbNo}, [&](MsgDlgTest& t) { t.ws.TapKey(keysym::Escape); }, 8, 0},
      {"window manager close",
       {mbYes, mbNo},
       [&](MsgDlgTest& t) { t.box->Host()->HandleWindowEvent(CloseEvent{}); },
       8,
       0},
      {"Alt+F4",
       {mbYes, mbNo},
       [&](MsgDlgTest& t) {
         t.ws.PressKey(keysym::AltL);
         t.ws.TapKey(keysym::F1 + 3);
         t.ws.ReleaseKey(keysym::AltL);
       },
       8,
       0},
      {"five buttons, third",
       {mbYes, mbNo, mbCancel, mbNoToAll, mbYesToAll},
       [&](MsgDlgTest& t) { t.ws.ClickAt(button(t, 3)); },
       13,
       0},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    leftOpen = 0;
    const int result = Ask(c.set, [&] { c.act(*this); });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(leftOpen, c.escapesLeft);
    EXPECT_FALSE(box->Host()->Visible());
    EXPECT_TRUE(main->Enabled());
  }
}

// Each call starts without an answer: a close after a Yes answers 8, not 6.
TEST_F(MsgDlgTest, ResultIsResetPerCall) {
  EXPECT_EQ(Ask({mbYes, mbNo}, [&] { ws.ClickAt(Centre(box->Buttons()[1].BtnRect)); }), 6);
  EXPECT_EQ(Ask({mbYes, mbNo}, [&] { box->Host()->HandleWindowEvent(CloseEvent{}); }), 8);
  EXPECT_EQ(Ask({mbYes, mbNo}, [&] { ws.ClickAt(Centre(box->Buttons()[1].BtnRect)); }), 6);
  // Hidden by other code, the window ends its loop: no answer was given.
  EXPECT_EQ(Ask({mbYes, mbNo}, [&] { box->Host()->Hide(); }), 8);
  EXPECT_EQ(leftOpen, 0);
}

// The check line toggles on a release over it, not on one that slid off.
TEST_F(MsgDlgTest, CheckLineActsOnReleaseOverIt) {
  int toggles = 0;
  Ask(
      {mbOK},
      [&] {
        const TRect hot = box->Layout().CheckHot;
        ws.ClickAt(At(hot.Left + 3, (hot.Top + hot.Bottom) / 2));
        toggles += box->CheckLineTicked();
        ws.MoveMouse(At(hot.Left + 3, (hot.Top + hot.Bottom) / 2));
        ws.PressButton(MouseButton::Left);
        ws.MoveMouse(At(200, 100));
        ws.ReleaseButton(MouseButton::Left);
        toggles += !box->CheckLineTicked();
        ws.TapKey(keysym::Return);
      },
      "Do not ask again");
  EXPECT_EQ(toggles, 1);
  EXPECT_TRUE(box->Checked());  // kept after the box closed
}

// The scheduler's once-a-second evaluation and its workers' posted calls keep
// running behind the box.
TEST_F(MsgDlgTest, TimersAndPostedCallsRunWhileOpen) {
  int ticks = 0, posted = 0;
  TTimer timer;
  timer.SetInterval(1000);
  timer.OnTimer = [&] { ++ticks; };
  timer.SetEnabled(true);
  const int result = Ask({mbYes, mbNo}, [&] {
    std::thread worker([&] {
      for (int i = 0; i < 3; ++i) PostToMain([&] { ++posted; });
    });
    worker.join();
    Wait(5000);
    ws.TapKey(keysym::Return);
  });
  EXPECT_EQ(result, 7);
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(posted, 3);
}

// A box asked again from inside its own loop (a timer's message) opens a
// second window and leaves the first one open and intact.
TEST_F(MsgDlgTest, NestedCallKeepsTheOpenOne) {
  int inner = -1;
  bool bothUp = false;
  std::vector<std::string> outerCaptions;
  const int outer = Ask({mbYes, mbNo}, [&] {
    TQuorMsgForm* first = box->Host();
    PostToMain([&] {
      for (int i = 0; i < 100 && box->Host() == first; ++i) Wait(10);
      bothUp = box->Host() != first && box->Host()->Visible() && first->Visible() && box->OpenCalls() == 2;
      ws.TapKey(keysym::Return);
    });
    inner = box->MsgDlg("Slumbra", "Please select a process.", mtWarning, {mbOK}, 0, "");
    EXPECT_EQ(box->Host(), first);
    EXPECT_TRUE(first->Visible() && first->Modal());
    for (const TBtnInfo& b : box->Buttons()) outerCaptions.push_back(b.BtnCaption);
    ws.ClickAt(Centre(box->Buttons()[1].BtnRect));
  });
  EXPECT_TRUE(bothUp);
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(outer, 6);
  EXPECT_EQ(outerCaptions, (std::vector<std::string>{"No", "Yes"}));
  EXPECT_EQ(box->OpenCalls(), 0);
  EXPECT_EQ(leftOpen, 0);
}

// The box freed while its question is open ends the loop; MsgDlg returns
// without touching it.
TEST_F(MsgDlgTest, BoxFreedWhileOpen) {
  const int result = Ask({mbYes, mbNo}, [&] { box.reset(); });
  EXPECT_EQ(result, 0);
}

// A click on the main form behind the open box shakes it 2 pixels to the
// left and back to where it was.
TEST_F(MsgDlgTest, ClickOnTheOwnerShakes) {
  int start = 0, lowest = 0, shakes = 0;
  Ask({mbOK}, [&] {
    start = lowest = box->Host()->Left();
    ws.ClickAt({150, 150});
    if (box->ShakeAnimation() && box->ShakeAnimation()->Running()) ++shakes;
    for (int i = 0; i < 100 && box->ShakeAnimation() && box->ShakeAnimation()->Running(); ++i) {
      Wait(10);
      lowest = std::min(lowest, box->Host()->Left());
    }
    EXPECT_EQ(box->Host()->Left(), start);
    EXPECT_EQ(BoxWindow()->Bounds().Left, start);
    ws.TapKey(keysym::Return);
  });
  EXPECT_EQ(shakes, 1);
  EXPECT_EQ(lowest, start - 2);
}

// The caption drags the window through the window system's move.
TEST_F(MsgDlgTest, CaptionDragMovesTheWindow) {
  TPoint before, after;
  Ask({mbOK}, [&] {
    before = {box->Host()->Left(), box->Host()->Top()};
    ws.MoveMouse(At(40, 20));
    ws.PressButton(MouseButton::Left);
    ws.MoveMouse(At(41, 21));
    ws.MoveMouse(At(140, 70));
    ws.ReleaseButton(MouseButton::Left);
    Wait(20);
    after = {box->Host()->Left(), box->Host()->Top()};
    ws.TapKey(keysym::Return);
  });
  // It follows the pointer from where the drag began (the first move with the button held).
  EXPECT_EQ(after.X - before.X, 140 - 41);
  EXPECT_EQ(after.Y - before.Y, 70 - 21);
}

// The window: centred on the main form, the bitmap on the screen.
TEST_F(MsgDlgTest, WindowPlacedAndPresented) {
  Ask({mbYes, mbNo}, [&] {
    EXPECT_EQ(box->Host()->BoundsRect(), (TRect{320, 300, 680, 500}));
    EXPECT_EQ(BoxWindow()->Pixels().Width(), 360);
    EXPECT_EQ(BoxWindow()->Pixels().Pixel(300, 100), 0xFFFFFFFFu);
    EXPECT_EQ(BoxWindow()->Pixels().Pixel(20, 192), 0xFFF0F0F0u);
    // Alpha repaints the open box.
    const int presents = BoxWindow()->PresentCount();
    box->SetAlpha(128);
    EXPECT_GT(BoxWindow()->PresentCount(), presents);
    EXPECT_NEAR(BoxWindow()->Pixels().Pixel(300, 100) >> 24, 128, 1);
    ws.TapKey(keysym::Return);
  });
  EXPECT_EQ(box->Host()->Position(), poDesigned);
}

// An empty title shows the box's Caption, and without one the application's title.
TEST_F(MsgDlgTest, EmptyTitleFallsBack) {
  app.Title = "Slumbra app";
  auto picture = [&](const std::string& title) {
    box->Prepare(title, "m", mtInformation, {mbOK}, 0, "");
    return box->FormBmp();
  };
  const TBitmap32 app = picture("Slumbra app"), own = picture("Own caption"), blank = picture("x");
  EXPECT_TRUE(SamePixels(picture(""), app));
  box->Caption = "Own caption";
  EXPECT_TRUE(SamePixels(picture(""), own));
  EXPECT_FALSE(SamePixels(own, app));
  EXPECT_FALSE(SamePixels(blank, app));
}
