#include <gtest/gtest.h>

#include "../MsgBoxFixture.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/x11/ComposedDesktopTest.h"
#include "platform/ui/x11/XDriver.h"
#include "platform/window/KeySyms.h"
#include "platform/window/x11/X11WindowSystem.h"
#include "quorui/LayeredTestWindow.h"
#include "quorui/dialogs/QuorMsgForm.h"

namespace {

uint8_t A(uint32_t c) {
  return uint8_t(c >> 24);
}

// The scheduler's question over its layered main window: shown modally in a
// window of its own with a translucent shadow, answered by a real Return,
// while the main window's once-a-second style timer keeps counting.
using MsgBoxOnX11 = ComposedDesktopTest;

TEST_F(MsgBoxOnX11, ReturnAnswersWhileTheOwnersTimerRuns) {
  {
    TApplication app(*ws);
    LayeredTestWindow w(app);
    TForm* form = w.form;
    w.dd->Loaded();
    form->Show();
    ASSERT_TRUE(LoopUntil([&] { return form->Active(); }));
    x.SettledPosition(X11WindowHandle(*form->PlatformWindow()));
    std::unique_ptr<TQuorMsgBox> box = SchedulerBox(1.0, form);

    int ticks = 0, ticksWhileOpen = 0;
    TTimer timer;
    timer.SetInterval(50);
    timer.OnTimer = [&] {
      ++ticks;
      if (box->OpenCalls() > 0) ++ticksWhileOpen;
    };
    timer.SetEnabled(true);

    bool shook = false, backWhere = false;
    int lowest = INT32_MAX, placedLeft = 0;
    bool shown = false, shadowTranslucent = false, bodyOpaque = false, mainDisabled = false;
    PostToMain([&] {
      auto answered = [&] { return box->Host()->ModalResult() != mrNone; };
      // Whatever fails below, the box is not left waiting for ever.
      struct Net {
        std::function<bool()> done;
        TQuorMsgForm* host;
        ~Net() {
          if (!LoopUntil(done, 30000)) host->EndModal();
        }
      } net{answered, box->Host()};
      const uint64_t xid = X11WindowHandle(*box->Host()->PlatformWindow());
      shown = LoopUntil([&] { return x.ActiveWindow() == xid; });
      mainDisabled = !form->Enabled();
      TBitmap32 shot;
      LoopUntil([&] {
        shot = x.ReadWindow(xid, 360, 200);
        return shot.Width() == 360 && shot.Pixel(300, 100) == 0xFFFFFFFF;
      });
      SaveShot(shot, "msgbox-x11-over-form");
      shadowTranslucent = A(shot.Pixel(1, 100)) > 0 && A(shot.Pixel(1, 100)) < 128;
      bodyOpaque = A(shot.Pixel(20, 192)) == 255;
      // The owner's timer keeps firing behind the box.
      LoopUntil([&] { return ticksWhileOpen >= 3; });
      // The shake follows the window manager activating the clicked owner;
      // XTest clicks never reach weston, so it is left out there.
      if (!x.UnderWeston()) {
        // A real click on the main window behind shakes the box, which ends where it was.
        x.SettledPosition(xid);  // placed by the window manager (weston places it after it maps it)
        const int left = placedLeft = box->Host()->Left();
        const TPoint main = x.SettledPosition(X11WindowHandle(*form->PlatformWindow()));
        x.Click(main.X + 20, main.Y + form->Height() - 20);
        shook = LoopUntil([&] { return box->ShakeAnimation() != nullptr; });
        LoopUntil([&] {
          lowest = std::min(lowest, box->Host()->Left());
          return !box->ShakeAnimation() || !box->ShakeAnimation()->Running();
        });
        TPoint root;
        LoopUntil([&] {
          x.RootPosition(xid, root.X, root.Y);
          return root.X == left;
        });
        backWhere = box->Host()->Left() == left && root.X == left;
      }
      shown = shown && LoopUntil([&] { return x.ActiveWindow() == xid; });
      x.Key(keysym::Return, true);
      x.Key(keysym::Return, false);
      x.Sync();
    });
    const int result =
        box->MsgDlg("Slumbra", "Do you want to cancel the task?", mtConfirmation, {mbYes, mbNo}, 0, "");
    EXPECT_TRUE(shown);
    EXPECT_TRUE(mainDisabled);
    EXPECT_TRUE(shadowTranslucent);
    EXPECT_TRUE(bodyOpaque);
    if (!x.UnderWeston()) {
      EXPECT_TRUE(shook);
      EXPECT_TRUE(backWhere);
      EXPECT_LT(lowest, placedLeft);  // it did move
    }
    EXPECT_EQ(result, 7);
    EXPECT_GE(ticksWhileOpen, 3);
    EXPECT_TRUE(form->Enabled());
    EXPECT_FALSE(box->Host()->Visible());
    timer.SetEnabled(false);
    box.reset();
  }
  EventLoop::Main().ClearQuit();
  SKIP_UNDER_WESTON(
      x,
      "the shake on a click at the owner was left out: it follows the window manager activating "
      "the owner, and XTest clicks never reach the compositor");
}

}  // namespace
