#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "app/MainControllerHarness.h"
#include "app/MainForm.h"
#include "app/MainFormMessageBox.h"
#include "app/TempFolder.h"
#include "platform/runtime/EventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/x11/ComposedDesktopTest.h"
#include "platform/ui/x11/XDriver.h"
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
    controller = std::make_unique<TMainController>(config, Ports(Locale, &Lang));
  }
  std::unique_ptr<TMainController> controller;
};

// The program's language files as the build copies them beside the program.
std::string ProgramFolder() {
  return std::string(SLUMBRA_FIXTURES) + "/../../resources/";
}

// The language file that serves Simplified Chinese (0804), if one is there.
std::string ChineseLanguage(TLangFiles& Langs) {
  for (const std::string& name : Langs.Langs())
    if (name != "English" && Langs.DetectLanguage("0804") == name) return name;
  return "";
}

// Pictures laid over a plain desktop, each at its screen place.
struct DesktopPicture {
  TRect area;
  TBitmap32 canvas;
  explicit DesktopPicture(const TRect& Area) : area(Area) {
    canvas.SetSize(Area.Width(), Area.Height());
    canvas.Clear(0xFF5A6F86u);
  }
  void Lay(const TBitmap32& Src, TPoint At) {
    for (int sy = 0; sy < Src.Height(); ++sy)
      for (int sx = 0; sx < Src.Width(); ++sx) {
        const int dx = At.X - area.Left + sx, dy = At.Y - area.Top + sy;
        if (dx < 0 || dy < 0 || dx >= canvas.Width() || dy >= canvas.Height()) continue;
        const uint32_t s = Src.Pixel(sx, sy), d = canvas.Pixel(dx, dy), a = s >> 24;
        uint32_t out = 0xFF000000u;
        for (int shift : {0, 8, 16}) {
          const uint32_t c = ((s >> shift) & 0xFF) + ((d >> shift) & 0xFF) * (255 - a) / 255;
          out |= std::min(c, 255u) << shift;
        }
        canvas.SetPixel(dx, dy, out);
      }
  }
};

class MainFormOnX11 : public ComposedDesktopTest {
 protected:
  void UseDpi(int dpi) {
    x.SetRootResources("Xft.antialias:\t1\nXft.dpi:\t" + std::to_string(dpi) + "\n");
    ASSERT_TRUE(LoopUntil([&] { return ws->Dpi() == dpi; }));
  }

  // The window shown and settled; returns its picture as the server has it.
  TBitmap32 ShowAndRead(TFrmSlumbraMain* form, uint64_t& xid) {
    form->Show();
    xid = X11WindowHandle(*form->PlatformWindow());
    EXPECT_TRUE(LoopUntil([&] { return form->Active() && x.ActiveWindow() == xid; }));
    TPoint at = x.SettledPosition(xid);
    EXPECT_TRUE(LoopUntil([&] {
      x.RootPosition(xid, at.X, at.Y);
      return form->Left() == at.X && form->Top() == at.Y;
    }));
    Pump(300);
    return x.ReadWindow(xid, form->Width(), form->Height());
  }
};

TEST_F(MainFormOnX11, LooksFinishedAtEveryScaleInBothSetsAndLanguages) {
  TLangFiles langs(ProgramFolder());
  langs.ListLanguages();
  const std::string chinese = ChineseLanguage(langs);
  int shots = 0;
  for (int dpi : {96, 144, 192}) {
    UseDpi(dpi);
    for (bool dark : {false, true}) {
      for (const std::string& lang : {std::string("English"), chinese}) {
        if (lang.empty()) continue;
        TMainMessageBox box;
        RealClockController c(langs, "en_US.utf8");
        ASSERT_TRUE(langs.LoadLanguage(lang, c.config));
        c.config.dakmod = dark;
        c.controller->RestoreFromSettings();
        {
          TApplication app(*ws);
          TMainFormPorts ports;
          ports.MessageBox = &box;
          auto* form = app.CreateForm<TFrmSlumbraMain>(*c.controller, c.config, langs, ports);
          c.controller->RbShutdownClick(csShutdown);
          c.controller->ckspecialClick(stDaily);
          uint64_t xid = 0;
          const TBitmap32 shot = ShowAndRead(form, xid);
          ASSERT_EQ(shot.Width(), form->Width());
          EXPECT_EQ(form->ClientWidth(), int(810 * dpi / 96.0 + 0.5));
          DesktopPicture pic({form->Left() - 20, form->Top() - 20, form->Left() + form->Width() + 20,
                              form->Top() + form->Height() + 20});
          pic.Lay(shot, {form->Left(), form->Top()});
          const std::string name = "main-" + std::to_string(dpi * 100 / 96) + "-" +
                                   (dark ? "dark" : "light") + "-" + (lang == "English" ? "en" : "zh");
          SaveShot(pic.canvas, name);
          ++shots;
        }
        EventLoop::Main().ClearQuit();
      }
    }
  }
  EXPECT_GE(shots, 6);
  ws.reset();
}

TEST_F(MainFormOnX11, EachMenuOpenOverTheWindow) {
  TLangFiles langs(ProgramFolder());
  langs.ListLanguages();
  TMainMessageBox box;
  RealClockController c(langs, "en_US.utf8");
  ASSERT_TRUE(langs.LoadLanguage("English", c.config));
  c.controller->RestoreFromSettings();
  {
    TApplication app(*ws);
    TMainFormPorts ports;
    ports.MessageBox = &box;
    auto* form = app.CreateForm<TFrmSlumbraMain>(*c.controller, c.config, langs, ports);
    uint64_t xid = 0;
    const TBitmap32 window = ShowAndRead(form, xid);

    // The caption menu through a real click on the menu caption button.
    TQuorCaptionBtn* menuBtn = form->DDForm()->CaptionButton(TQuorUIFormBtn::BbiMenu);
    ASSERT_NE(menuBtn, nullptr);
    const TRect r = menuBtn->BoundsRect();
    x.Click(form->Left() + (r.Left + r.Right) / 2, form->Top() + (r.Top + r.Bottom) / 2);
    ASSERT_TRUE(LoopUntil(
        [&] { return form->pmsys->LevelForm(0) != nullptr && form->pmsys->LevelForm(0)->Visible(); }));
    Pump(400);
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

}  // namespace
