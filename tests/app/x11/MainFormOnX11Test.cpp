/*
 * Drives the real main window on a private X display, checks sizes, menus and pixels, and saves
 * screenshots. Each test builds a MainWindow, which ties a controller and its settings to an
 * application on the fixture's window system. ShowAndRead then shows the form and reads its pixels
 * back, and DesktopPicture lays them on a plain backdrop for saving. Every MainWindow sits in a
 * scope that ends before the test resets the window system, because the application and form were
 * built on it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MsgBoxHost.h"
#include "ScreenshotFile.h"
#include "app/MainControllerHarness.h"
#include "app/TempFolder.h"
#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/MainMessageBox.h"
#include "app/mainwindow/SkinnedMsgBox.h"
#include "platform/runtime/EventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/x11/ComposedDesktopTest.h"
#include "platform/ui/x11/XDriver.h"
#include "platform/window/KeySyms.h"
#include "platform/window/x11/X11WindowSystem.h"
#include "quorui/forms/QuorCaptionBtn.h"
#include "quorui/forms/QuorDDForm.h"
#include "quorui/menus/QuorPopupMenu.h"

// The main window on a private desktop with a window manager and a
// compositor, as a person sees it: screenshots at three scales, in both
// colour sets and two languages, and with each menu open.
namespace {

// The controller and its fakes on the real clock (the display needs it).
struct RealClockController : ControllerFakes {
  RealClockController(ILangTexts& Lang, const std::string& Locale) {
    config.DialyTime = 8 * OneHour;
    // Built in the body, after DialyTime is set, so the controller starts from settings that
    // already hold it.
    controller = std::make_unique<TMainController>(config, Ports(Locale, &Lang));
  }
  // Being in the derived part, it is destroyed before the fakes in the base that it was built on.
  std::unique_ptr<TMainController> controller;
};

// The program's language files as the build copies them beside the program.
std::string ProgramFolder() {
  return std::string(SLUMBRA_FIXTURES) + "/../../resources/";
}

// The main window over its controller, in a language and colour set, with
// the settings restored as at a start.
struct MainWindow {
  MainWindow(WindowSystem& Ws, TLangFiles& Langs, const std::string& Lang, const std::string& Locale,
             bool Dark = false)
      : c(Langs, Locale) {
    // Language and colour set go into the config before the restore and before the form is made,
    // so both work from the final values.
    EXPECT_TRUE(Langs.LoadLanguage(Lang, c.config));
    c.config.dakmod = Dark;
    c.controller->RestoreFromSettings();
    app = std::make_unique<TApplication>(Ws);
    TMainFormPorts ports;
    ports.MessageBox = &box;
    form = app->CreateForm<TFrmSlumbraMain>(*c.controller, c.config, Langs, ports);
  }
  ~MainWindow() {
    // The application goes by hand while the controller, config and message box are still alive.
    // Clearing the quit state afterwards matters because the main loop is shared by the whole
    // process and the next window would meet it.
    app.reset();
    EventLoop::Main().ClearQuit();
  }
  // The form is given this object's address, so it stands before the application: members are
  // destroyed in reverse order.
  TMainMessageBox box;
  RealClockController c;
  std::unique_ptr<TApplication> app;  // goes first, with the window
  TFrmSlumbraMain* form = nullptr;
};

// The language file that serves a Windows UI language (0804 Simplified
// Chinese, 0407 German), if one is there.
std::string LanguageFor(TLangFiles& Langs, const std::string& Id) {
  // An answer counts only if it is also a listed file other than English. A fallback to English
  // therefore gives the empty string, which the caller takes as a language to skip.
  for (const std::string& name : Langs.Langs())
    if (name != "English" && Langs.DetectLanguage(Id) == name) return name;
  return "";
}

// Pictures laid over a plain desktop, each at its screen place.
struct DesktopPicture {
  // In screen coordinates; canvas pixel (0, 0) is the point (area.Left, area.Top).
  TRect area;
  TBitmap32 canvas;
  explicit DesktopPicture(const TRect& Area) : area(Area) {
    canvas.SetSize(Area.Width(), Area.Height());
    // The backdrop is opaque, which is why Lay can write full alpha for each pixel it touches.
    canvas.Clear(0xFF5A6F86u);
  }
  // Blends Src over the canvas with its top left corner at screen point At. The source counts as
  // premultiplied: its channels are added whole and only the backdrop is scaled by 255 - a. A
  // source blue of 64 with alpha 128 over the backdrop's 134 gives 64 + 134 * 127 / 255 = 130.
  void Lay(const TBitmap32& Src, TPoint At) {
    for (int sy = 0; sy < Src.Height(); ++sy)
      for (int sx = 0; sx < Src.Width(); ++sx) {
        // From screen place to canvas place: with At.X 100 and area.Left 80, source column 0 lands
        // in column 20. What falls outside the canvas is dropped by the next check.
        const int dx = At.X - area.Left + sx, dy = At.Y - area.Top + sy;
        if (dx < 0 || dy < 0 || dx >= canvas.Width() || dy >= canvas.Height()) continue;
        const uint32_t s = Src.Pixel(sx, sy), d = canvas.Pixel(dx, dy), a = s >> 24;
        uint32_t out = 0xFF000000u;
        for (int shift : {0, 8, 16}) {
          const uint32_t c = ((s >> shift) & 0xFF) + ((d >> shift) & 0xFF) * (255 - a) / 255;
          // A channel larger than its alpha can pass 255, as 200 with alpha 100 over 134 gives
          // 281. Unclamped, it would spill into the neighbouring channel.
          out |= std::min(c, 255u) << shift;
        }
        canvas.SetPixel(dx, dy, out);
      }
  }
};

class MainFormOnX11 : public ComposedDesktopTest {
 protected:
  void UseDpi(int dpi) {
    // The scale is changed as a desktop does it, through the resources on the root window. The
    // window system learns of it later, so a form made before the wait ends could still get the
    // old scale.
    x.SetRootResources("Xft.antialias:\t1\nXft.dpi:\t" + std::to_string(dpi) + "\n");
    ASSERT_TRUE(LoopUntil([&] { return ws->Dpi() == dpi; }));
  }

  // The window shown and settled; returns its picture as the server has it.
  TBitmap32 ShowAndRead(TFrmSlumbraMain* form, uint64_t& xid) {
    form->Show();
    xid = X11WindowHandle(*form->PlatformWindow());
    // Activation is the window manager's doing and comes later than Show, so both the form's own
    // state and the desktop's active window are awaited.
    EXPECT_TRUE(LoopUntil([&] { return form->Active() && x.ActiveWindow() == xid; }));
    TPoint at = x.SettledPosition(xid);
    // The window manager may place the window elsewhere than asked. The tests work out clicks and
    // pictures from the form's Left and Top, so these must first agree with the server.
    EXPECT_TRUE(LoopUntil([&] {
      x.RootPosition(xid, at.X, at.Y);
      return form->Left() == at.X && form->Top() == at.Y;
    }));
    // Gives the drawing time to finish before the pixels are read.
    Pump(300);
    return x.ReadWindow(xid, form->Width(), form->Height());
  }
};

// Runs three scales, two colour sets and up to three languages, with a new MainWindow for each
// combination so that no state carries over.
TEST_F(MainFormOnX11, LooksFinishedAtEveryScaleInBothSetsAndLanguages) {
  TLangFiles langs(ProgramFolder());
  langs.ListLanguages();
  const std::pair<std::string, std::string> languages[] = {
      {"English", "en"}, {LanguageFor(langs, "0407"), "de"}, {LanguageFor(langs, "0804"), "zh"}};
  int shots = 0;
  for (int dpi : {96, 144, 192}) {
    UseDpi(dpi);
    for (bool dark : {false, true}) {
      for (const auto& [lang, code] : languages) {
        // No file for this language, so LanguageFor gave an empty name.
        if (lang.empty()) continue;
        {
          MainWindow w(*ws, langs, lang, "en_US.utf8", dark);
          TFrmSlumbraMain* form = w.form;
          TMainController& controller = *w.c.controller;
          controller.RbShutdownClick(csShutdown);
          controller.ckspecialClick(stDaily);
          uint64_t xid = 0;
          const TBitmap32 shot = ShowAndRead(form, xid);
          ASSERT_EQ(shot.Width(), form->Width());
          // The client width is 810 at 96 dpi, rounded to the nearest pixel: 1215 at 144 and 1620
          // at 192.
          EXPECT_EQ(form->ClientWidth(), int(810 * dpi / 96.0 + 0.5));
          // Twenty pixels of backdrop on each side make the window's edge and shadow visible in
          // the picture.
          DesktopPicture pic({form->Left() - 20, form->Top() - 20, form->Left() + form->Width() + 20,
                              form->Top() + form->Height() + 20});
          pic.Lay(shot, {form->Left(), form->Top()});
          // The scale is named in percent: 144 dpi gives 144 * 100 / 96 = 150, as in
          // main-150-dark-de.
          const std::string name =
              "main-" + std::to_string(dpi * 100 / 96) + "-" + (dark ? "dark" : "light") + "-" + code;
          SaveShot(pic.canvas, name);
          ++shots;
        }
      }
    }
  }
  // Each language adds 3 * 2 = 6 shots, so 12 calls for English and at least one of the other two;
  // all three give 18.
  EXPECT_GE(shots, 12);
  ws.reset();
}

// The other faces of the window: the applications page with a password
// shown, and a running task, whose button cancels it.
TEST_F(MainFormOnX11, OtherPagesAndARunningTaskLookFinishedToo) {
  TLangFiles langs(ProgramFolder());
  langs.ListLanguages();
  {
    MainWindow w(*ws, langs, "English", "fr_FR.utf8");
    TFrmSlumbraMain* form = w.form;
    RealClockController& c = w.c;
    c.controller->RbShutdownClick(csKill);
    c.controller->PasswordBoxChanged(true);
    c.controller->PasswordEditChanged("secret");
    uint64_t xid = 0;
    TBitmap32 shot = ShowAndRead(form, xid);
    // Without a margin here; the backdrop shows only through translucent parts of the window.
    DesktopPicture kill(
        {form->Left(), form->Top(), form->Left() + form->Width(), form->Top() + form->Height()});
    kill.Lay(shot, {form->Left(), form->Top()});
    SaveShot(kill.canvas, "main-state-applications");

    c.controller->PasswordBoxChanged(false);
    c.controller->RbShutdownClick(csLock);
    c.controller->ckspecialClick(stWeekly);
    c.controller->btnstartClick();
    // Without a started task the second shot would show the wrong state, so the test ends here.
    ASSERT_TRUE(c.config.started);
    Pump(300);
    shot = x.ReadWindow(xid, form->Width(), form->Height());
    DesktopPicture running(
        {form->Left(), form->Top(), form->Left() + form->Width(), form->Top() + form->Height()});
    running.Lay(shot, {form->Left(), form->Top()});
    SaveShot(running.canvas, "main-state-running");
    // The task is ended while the window and controller that follow it still exist.
    c.controller->Scheduler().CancelTask(true);
  }
  ws.reset();
}

// Each menu has a window of its own, so it is read separately and laid over one picture of the
// main window taken before any menu was open.
TEST_F(MainFormOnX11, EachMenuOpenOverTheWindow) {
  TLangFiles langs(ProgramFolder());
  langs.ListLanguages();
  {
    MainWindow w(*ws, langs, "English", "en_US.utf8");
    TFrmSlumbraMain* form = w.form;
    uint64_t xid = 0;
    const TBitmap32 window = ShowAndRead(form, xid);

    // The caption menu through a real click on the menu caption button.
    TQuorCaptionBtn* menuBtn = form->DDForm()->CaptionButton(TQuorUIFormBtn::BbiMenu);
    ASSERT_NE(menuBtn, nullptr);
    const TRect r = menuBtn->BoundsRect();
    // The button's rectangle is relative to the form, while the click needs a screen point: the
    // form's place plus the button's centre.
    x.Click(form->Left() + (r.Left + r.Right) / 2, form->Top() + (r.Top + r.Bottom) / 2);
    // The level form can be null until the menu has opened, hence the check before Visible.
    ASSERT_TRUE(LoopUntil(
        [&] { return form->pmsys->LevelForm(0) != nullptr && form->pmsys->LevelForm(0)->Visible(); }));
    Pump(400);
    // Saves the main window and the menu's first level in one picture. The area is the union of
    // both plus 20 pixels, so a menu reaching past the window is not cut off: window left 100 and
    // menu left 90 give a picture from 70.
    auto lay = [&](TQuorPopupMenu* menu, const std::string& name) {
      TQuorMenuForm* level = menu->LevelForm(0);
      ASSERT_NE(level, nullptr);
      const TRect lr = level->BoundsRect();
      const TBitmap32 m = x.ReadWindow(X11WindowHandle(*level->PlatformWindow()), lr.Width(), lr.Height());
      TRect all{std::min(form->Left(), lr.Left) - 20, std::min(form->Top(), lr.Top) - 20,
                std::max(form->Left() + form->Width(), lr.Right) + 20,
                std::max(form->Top() + form->Height(), lr.Bottom) + 20};
      DesktopPicture pic(all);
      pic.Lay(window, {form->Left(), form->Top()});
      pic.Lay(m, {lr.Left, lr.Top});
      SaveShot(pic.canvas, name);
    };
    lay(form->pmsys, "main-menu-caption");
    form->pmsys->CloseMenu(true);
    Pump(200);

    // The tray menu where the notification area would open it.
    form->pmtray->Popup(form->Left() + form->Width() - 120, form->Top() + form->Height() - 60, true);
    ASSERT_TRUE(LoopUntil(
        [&] { return form->pmtray->LevelForm(0) != nullptr && form->pmtray->LevelForm(0)->Visible(); }));
    Pump(400);
    lay(form->pmtray, "main-menu-tray");
    form->pmtray->CloseMenu(true);
    Pump(100);
  }
  EventLoop::Main().ClearQuit();
  ws.reset();
}

// The desktop of many users: openbox without a compositor.
class MainFormWithoutCompositorOnX11 : public MainFormOnX11 {
 protected:
  // Replaces the base set-up instead of adding to it, so the inherited helpers run on a desktop
  // with no compositor.
  void SetUp() override { StartWithoutCompositor(); }
};

// The main window, its caption menu with the language submenu open and a
// message box, in both colour sets: every pixel each window sends is opaque
// (no shadow band, no translucent corner), and the screenshots show them as
// the screen does. Screenshots: nocompositor-<light|dark>-{main-menu,msgbox}.png.
TEST_F(MainFormWithoutCompositorOnX11, NoWindowDrawsWhatOnlyAlphaWouldHide) {
  TLangFiles langs(ProgramFolder());
  langs.ListLanguages();
  for (bool dark : {false, true}) {
    const std::string set = dark ? "dark" : "light";
    SCOPED_TRACE(set);
    MainWindow w(*ws, langs, "English", "en_US.utf8", dark);
    TFrmSlumbraMain* form = w.form;
    w.c.controller->RbShutdownClick(csShutdown);
    w.c.controller->ckspecialClick(stWeekly);
    uint64_t xid = 0;
    const TBitmap32 window = ShowAndRead(form, xid);
    EXPECT_TRUE(AllOpaque(window)) << "the main window";

    TQuorCaptionBtn* menuBtn = form->DDForm()->CaptionButton(TQuorUIFormBtn::BbiMenu);
    ASSERT_NE(menuBtn, nullptr);
    const TRect r = menuBtn->BoundsRect();
    x.Click(form->Left() + (r.Left + r.Right) / 2, form->Top() + (r.Top + r.Bottom) / 2);
    TQuorPopupMenu* menu = form->pmsys;
    ASSERT_TRUE(LoopUntil([&] { return menu->LevelForm(0) && menu->LevelForm(0)->Visible(); }));
    TQuorMenuItem* lang = menu->MenuItems()->GetItemByName("pmLang");
    ASSERT_NE(lang, nullptr);
    // The item has no place until the menu has laid itself out; a right edge above zero shows that
    // it has, and the pointer target below depends on it.
    ASSERT_TRUE(LoopUntil([&] { return lang->ItemRect.Right > 0; }));
    const TRect l0 = menu->LevelForm(0)->BoundsRect();
    // Resting the pointer on the item opens the submenu, with no click. ItemRect is relative to
    // the level's form, so that form's corner is added.
    x.MoveTo(l0.Left + (lang->ItemRect.Left + lang->ItemRect.Right) / 2,
             l0.Top + (lang->ItemRect.Top + lang->ItemRect.Bottom) / 2);
    ASSERT_TRUE(LoopUntil([&] { return menu->LevelForm(1) && menu->LevelForm(1)->Visible(); }));
    Pump(400);
    TRect all{form->Left() - 20, form->Top() - 20, form->Left() + form->Width() + 20,
              form->Top() + form->Height() + 20};
    // Pixels are kept with their screen place until both levels are read, because only then is the
    // size of the picture known.
    std::vector<std::pair<TBitmap32, TPoint>> levels;
    for (int level : {0, 1}) {
      const TRect lr = menu->LevelForm(level)->BoundsRect();
      levels.push_back(
          {x.ReadWindow(X11WindowHandle(*menu->LevelForm(level)->PlatformWindow()), lr.Width(), lr.Height()),
           {lr.Left, lr.Top}});
      EXPECT_TRUE(AllOpaque(levels.back().first)) << "menu level " << level;
      // Grows the area to take in this level with its margin.
      all = {std::min(all.Left, lr.Left - 20), std::min(all.Top, lr.Top - 20),
             std::max(all.Right, lr.Right + 20), std::max(all.Bottom, lr.Bottom + 20)};
    }
    DesktopPicture pic(all);
    pic.Lay(window, {form->Left(), form->Top()});
    for (const auto& [bmp, at] : levels) pic.Lay(bmp, at);
    SaveShot(pic.canvas, "nocompositor-" + set + "-main-menu");
    menu->CloseMenu(true);
    Pump(200);

    bool boxOpaque = false;
    // Showing the box blocks until it is answered, so the work on it is posted beforehand and runs
    // from the loop inside that call. The captured locals stay valid because the call returns only
    // after the box has closed.
    PostToMain([&] {
      TForm* host = nullptr;
      // Cancels the box on leaving the lambda if it still has no result, also when the Return sent
      // at the end has not been handled yet. Otherwise the blocking call could wait on.
      struct Net {
        // A reference, since host is still null when the net is made and is filled in by the wait
        // below.
        TForm*& host;
        ~Net() {
          if (host && host->ModalResult() == mrNone) host->SetModalResult(mrCancel);
        }
      } net{host};
      if (!LoopUntil([&] {
            host = MessageBoxWindow(form->MsgBox());
            return host && host->Visible() && host->PlatformWindow();
          }))
        return;
      const uint64_t box = X11WindowHandle(*host->PlatformWindow());
      // Return goes to whichever window has the focus, so the box must be active before the key is
      // sent.
      LoopUntil([&] { return x.ActiveWindow() == box; });
      Pump(400);
      const TBitmap32 shot = x.ReadWindow(box, host->Width(), host->Height());
      boxOpaque = AllOpaque(shot);
      DesktopPicture boxPic({host->Left() - 20, host->Top() - 20, host->Left() + host->Width() + 20,
                             host->Top() + host->Height() + 20});
      boxPic.Lay(shot, {host->Left(), host->Top()});
      SaveShot(boxPic.canvas, "nocompositor-" + set + "-msgbox");
      x.Key(keysym::Return, true);
      x.Key(keysym::Return, false);
      x.Sync();
    });
    ShowMainMsgDlg(form->MsgBox(), "Confirm", "Are you sure you want to cancel the current task?",
                   TMainMsgKind::Confirmation, true);
    // Stays false when the lambda gave up early, so a box that never appeared fails here too.
    EXPECT_TRUE(boxOpaque) << "the message box";
  }
  ws.reset();
}

}  // namespace
