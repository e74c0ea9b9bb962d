/*
 * Shows the warning window on desktops with and without a compositor, checks its activation,
 * countdown, delay menu and opacity, and saves screenshots. FillColours, EnglishWithHint and Deps
 * supply what the form is built from. Ask blocks until the form has a modal result, so each test
 * first posts a lambda that waits for the window, works it and sets that result. The lambda leaves
 * its findings in flags, which are checked once Ask has returned.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScreenshotFile.h"
#include "app/dialogs/NoticeForm.h"
#include "app/mainwindow/MainSkin.h"
#include "platform/runtime/EventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/x11/ComposedDesktopTest.h"
#include "platform/ui/x11/XDriver.h"
#include "platform/window/x11/X11WindowSystem.h"
#include "quorui/controls/QuorCheckBox.h"
#include "quorui/controls/QuorLabel.h"
#include "quorui/controls/QuorMenuButton.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"
#include "quorui/menus/QuorPopupMenu.h"

namespace {

// The main window's colour set, as far as the warning window draws with it.
void FillColours(TQuorColorManager& cm, bool dark) {
  // The dark value comes first, the light one second.
  auto pick = [dark](TColor d, TColor l) { return dark ? d : l; };
  // The list holds pointers to member functions, so one colour reaches several setters; the
  // setters in a list must share one class and signature.
  for (auto set : {&TQuorFormColor::SetMain, &TQuorFormColor::SetMenu, &TQuorFormColor::SetMsg,
                   &TQuorFormColor::SetDrop, &TQuorFormColor::SetHint})
    (cm.Form()->*set)(pick(0x0030231F, 0x00FFFFFF));
  cm.Border()->SetActive(pick(0x007F5742, 0x00E8B383));
  cm.Border()->SetDisable(pick(0x00504541, 0x00EDEDED));
  cm.Border()->SetNormal(pick(0x0063463D, 0x00D9D9D9));
  cm.Btn()->SetNormal(pick(0x0030231F, 0x00F8F8F8));
  cm.Btn()->SetOver(pick(0x004F3C30, 0x00FDF0E6));
  cm.Btn()->SetDown(pick(0x004F3C30, 0x00FDF0E6));
  for (auto set : {&TQuorItemColor::SetDown, &TQuorItemColor::SetFocus, &TQuorItemColor::SetSelect})
    (cm.Item()->*set)(pick(0x004F3C30, 0x00FFE8CC));
  cm.Item()->SetNormal(pick(0x0030231F, clNone));
  cm.Item()->SetOver(pick(0x004F3C30, 0x00F2EDE1));
  cm.Check()->SetNormal(pick(0x003C2C27, clNone));
  cm.Check()->SetOver(pick(0x004F3C30, 0x00F2EDE1));
  cm.Check()->SetDown(pick(0x004F3C30, 0x00FFE8CC));
  cm.Caption()->SetActive(pick(0x003D2E24, 0x00A77B44));
  cm.Caption()->SetNormal(pick(0x003D2E24, 0x00A77B44));
  // One colour serves buttons, common text, items and the password field in each state set here;
  // only the captions have their own pair.
  const TColor text = pick(0x00FFFFFF, 0x00383838);
  for (auto set : {&TQuorBtnFontColor::SetNormal, &TQuorBtnFontColor::SetOver, &TQuorBtnFontColor::SetDown,
                   &TQuorBtnFontColor::SetFocus, &TQuorBtnFontColor::SetSelect})
    (cm.Font()->Btn()->*set)(text);
  cm.Font()->Common()->SetNormal(text);
  cm.Font()->Common()->SetOver(text);
  cm.Font()->Common()->SetDown(text);
  for (auto set : {&TQuorItemFontColor::SetNormal, &TQuorItemFontColor::SetOver, &TQuorItemFontColor::SetDown,
                   &TQuorItemFontColor::SetFocus, &TQuorItemFontColor::SetSelect})
    (cm.Font()->Item()->*set)(text);
  cm.Font()->Edit()->SetPass(text);
  cm.Font()->Caption()->SetActive(pick(0x00D9D9D9, 0x00FFFFFF));
  cm.Font()->Caption()->SetNormal(pick(0x00D9D9D9, 0x00FFFFFF));
  cm.Line()->SetMenuSplit(pick(0x0063463D, 0x00C0C0C0));
}

// Answers with the default text for each key but one. That pattern numbers its arguments and puts
// the third, the action, first, which is why the countdown check looks for "Your computer will
// shut down after ".
struct EnglishWithHint : ILangTexts {
  std::string ReadLangText(const std::string& Section, const std::string& Key,
                           const std::string& Default) override {
    if (Section == "Slumbra" && Key == "ShutdownHint_new")
      return "Your computer will %2:s after %0:d m %1:d s.";
    return Default;
  }
};

// What the warning is made with: the settings, texts, colours and skin given,
// the language font a fixed one.
TNoticeDeps Deps(TConfig& Config, ILangTexts& Lang, TQuorColorManager& Colours, TQuorSkinManager& Skins) {
  // Only addresses are stored, so the settings, texts, colours and skins must outlive the form
  // made with them.
  TNoticeDeps deps;
  deps.Config = &Config;
  deps.Lang = &Lang;
  deps.Colours = &Colours;
  deps.Skins = &Skins;
  // The same font whatever the language, so the layout does not depend on a language file.
  deps.LangFont = [] {
    TFont f;
    f.Name = "DejaVu Sans";
    f.SetSize(8);
    return f;
  };
  return deps;
}

// The warning on a composed desktop at 100, 150 and 200 %, light and dark, for
// a protected daily task, on top and active, counting; then with its delay
// menu open. Screenshots: warning-<scale>-<light|dark>[-menu].png.
using NoticeOnX11 = ComposedDesktopTest;

TEST_F(NoticeOnX11, ShowsOnTopCountsAndOpensTheDelayMenuAtEachScale) {
  for (int dpi : {96, 144, 192}) {
    x.SetRootResources("Xft.antialias:\t1\nXft.dpi:\t" + std::to_string(dpi) + "\n");
    // The form must not be made before the new scale has arrived.
    ASSERT_TRUE(LoopUntil([&] { return ws->Dpi() == dpi; }));
    for (bool dark : {false, true}) {
      const std::string name = "warning-" + std::to_string(dpi * 100 / 96) + (dark ? "-dark" : "-light");
      SCOPED_TRACE(name);
      // Application, colours, skins and settings are new in each round, so nothing of the previous
      // scale or colour set carries over.
      TApplication app(*ws);
      TQuorColorManager colours(nullptr);
      FillColours(colours, dark);
      TQuorSkinManager skins(nullptr);
      LoadMainSkin(skins, dark);
      TConfig config;
      config.dakmod = dark;
      config.enabPsw = true;
      config.Psw = "pw";
      EnglishWithHint lang;
      TFrmNotice* notice = app.CreateForm<TFrmNotice>(Deps(config, lang, colours, skins));
      TNoticeSetup setup;
      // Also the upper bound for the countdown check below.
      setup.Seconds = 300;
      setup.Action = csShutdown;
      setup.ShowCancelDaily = true;
      setup.ShowPasswordControls = true;

      bool active = false, topMost = false, counted = false, menuOpen = false;
      PostToMain([&] {
        // Ends Ask on an early return, which would otherwise leave it waiting for a result. The
        // flags not yet set then fail the checks after it.
        struct Net {
          TFrmNotice* n;
          ~Net() {
            if (n->ModalResult() == mrNone) n->SetModalResult(3);
          }
        } net{notice};
        // The window handle can be read only once the platform window exists.
        if (!LoopUntil([&] { return notice->Visible() && notice->PlatformWindow(); })) return;
        const uint64_t xid = X11WindowHandle(*notice->PlatformWindow());
        active = LoopUntil([&] { return x.ActiveWindow() == xid; });
        topMost = notice->PlatformWindow()->StayOnTop();
        // The window manager may still be moving the window, and the bounds read next decide what
        // is cut from the screen.
        x.SettledPosition(xid);
        const TRect b = notice->BoundsRect();
        // The label tells the seconds still left and keeps counting. How many
        // ticks went by before the window was up depends on how busy the
        // machine is; the text at show is the headless tests' to check.
        const std::string first = notice->lblhint->Caption();
        // Four things must hold: the seconds left lie in 1 to 300, the text has the expected
        // beginning, it is exactly the text for the present Mins, and it changes later. Mins
        // counts seconds here, as the comparison with 300 shows. The loop does not run between
        // reading the label and Mins, so the two belong together.
        counted = notice->Mins > 0 && notice->Mins <= 300 &&
                  first.rfind("Your computer will shut down after ", 0) == 0 &&
                  first == TFrmNotice::CountdownText(lang, notice->Mins, csShutdown) &&
                  LoopUntil([&] { return notice->lblhint->Caption() != first; });
        notice->chthis->SetChecked(true);
        Pump(300);
        // Xwayland gives no picture of its root window: the shots are Xvfb's.
        const bool shots = !x.UnderWeston();
        // Cuts a rectangle from a new capture of the whole screen, so the picture shows the window
        // as the compositor presents it.
        auto crop = [&](const TRect& r) {
          TBitmap32 screen = ws->CaptureScreen();
          TBitmap32 out;
          out.SetSize(r.Width(), r.Height());
          // Copied as it stands: blending onto a fresh bitmap would keep its clear alpha.
          out.CopyRect(0, 0, screen, r);
          return out;
        };
        if (shots) SaveShot(crop(b), name);
        // Calls the button's handler directly; the menu opens some time later, hence the wait.
        notice->btnlaterClick();
        menuOpen = LoopUntil([&] {
          TQuorMenuForm* level = notice->pmDelay->LevelForm(0);
          return level && level->Visible();
        });
        Pump(300);
        if (menuOpen) {
          const TRect m = notice->pmDelay->LevelForm(0)->BoundsRect();
          // The union of both rectangles, since the menu may reach past the window's edge.
          TRect both{std::min(b.Left, m.Left), std::min(b.Top, m.Top), std::max(b.Right, m.Right),
                     std::max(b.Bottom, m.Bottom)};
          if (shots) SaveShot(crop(both), name + "-menu");
          notice->pmDelay->CloseMenu(false);
        }
        // Lets Ask return; the net then finds a result and leaves it alone.
        notice->SetModalResult(mrOk);
      });
      const TNoticeAnswer a = notice->Ask(setup);
      EXPECT_EQ(a.ModalResult, mrOk);
      EXPECT_TRUE(active);
      EXPECT_TRUE(topMost);
      EXPECT_TRUE(counted);
      EXPECT_TRUE(menuOpen);
      // Deleted by hand because locals are destroyed in reverse order: the application, declared
      // first, would outlast the colours, skins and settings that the form points to.
      delete notice;
      EventLoop::Main().ClearQuit();
    }
  }
}

}  // namespace

namespace {

// Openbox without a compositor, as many desktops run: the windows' own
// pixels are read, since the screen cannot be (32-bit windows are left out of it).
using NoticeWithoutCompositorOnX11 = UncomposedDesktopTest;

// The warning and its delay menu send only opaque pixels (no shadow band);
// screenshot: nocompositor-warning-menu.png, the two windows laid on a desktop.
TEST_F(NoticeWithoutCompositorOnX11, TheWarningAndItsDelayMenuDrawNothingOnlyAlphaWouldHide) {
  TApplication app(*ws);
  TQuorColorManager colours(nullptr);
  FillColours(colours, false);
  TQuorSkinManager skins(nullptr);
  LoadMainSkin(skins, false);
  TConfig config;
  EnglishWithHint lang;
  TFrmNotice* notice = app.CreateForm<TFrmNotice>(Deps(config, lang, colours, skins));
  TNoticeSetup setup;
  setup.Seconds = 300;
  setup.Action = csShutdown;
  bool windowOpaque = false, menuOpaque = false, menuOpen = false;
  PostToMain([&] {
    struct Net {
      TFrmNotice* n;
      ~Net() {
        if (n->ModalResult() == mrNone) n->SetModalResult(3);
      }
    } net{notice};
    if (!LoopUntil([&] { return notice->Visible() && notice->PlatformWindow(); })) return;
    const uint64_t xid = X11WindowHandle(*notice->PlatformWindow());
    x.SettledPosition(xid);
    Pump(300);
    // Read from the window itself at the form's full size, so that shadow bands and corners are
    // included in the check.
    const TBitmap32 window = x.ReadWindow(xid, notice->Width(), notice->Height());
    windowOpaque = AllOpaque(window);
    notice->btnlaterClick();
    menuOpen = LoopUntil([&] {
      TQuorMenuForm* level = notice->pmDelay->LevelForm(0);
      return level && level->Visible();
    });
    Pump(300);
    // If the menu never opened, its level form may be null, and menuOpaque stays false.
    if (menuOpen) {
      TQuorMenuForm* level = notice->pmDelay->LevelForm(0);
      const TRect m = level->BoundsRect(), b = notice->BoundsRect();
      const TBitmap32 menu = x.ReadWindow(X11WindowHandle(*level->PlatformWindow()), m.Width(), m.Height());
      menuOpaque = AllOpaque(menu);
      // The union of window and menu with a 20 pixel margin. With the window at 200 and the menu
      // at 150, the picture starts at 130, the window lands in column 70 and the menu in column
      // 20.
      const TRect all{std::min(b.Left, m.Left) - 20, std::min(b.Top, m.Top) - 20,
                      std::max(b.Right, m.Right) + 20, std::max(b.Bottom, m.Bottom) + 20};
      TBitmap32 pic(all.Width(), all.Height());
      pic.Clear(0xFF5A6F86u);
      // Copied without blending, so the picture holds the very pixels the window sent. The menu
      // comes second because it lies on top.
      pic.CopyRect(b.Left - all.Left, b.Top - all.Top, window, window.BoundsRect());
      pic.CopyRect(m.Left - all.Left, m.Top - all.Top, menu, menu.BoundsRect());
      SaveShot(pic, "nocompositor-warning-menu");
      notice->pmDelay->CloseMenu(false);
    }
    notice->SetModalResult(mrOk);
  });
  notice->Ask(setup);
  // An early return from the lambda leaves these false, so a window or menu that never appeared
  // fails as well.
  EXPECT_TRUE(windowOpaque);
  EXPECT_TRUE(menuOpen);
  EXPECT_TRUE(menuOpaque);
  // Must go before the colours, skins and settings it was built with.
  delete notice;
  EventLoop::Main().ClearQuit();
}

}  // namespace
