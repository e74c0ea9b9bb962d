// The program's small dialogs on a composited desktop, at three scales, in
// the light and the dark colour set: screenshots, and a real password typed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/MainControllerHarness.h"
#include "app/dialogs/FrmInputPsw.h"
#include "app/dialogs/FrmShowFuture.h"
#include "app/dialogs/FrmSlumbraAbout.h"
#include "app/mainwindow/MainSkin.h"
#include "app/task/Config.h"
#include "app/task/LangFiles.h"
#include "platform/runtime/EventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/x11/ComposedDesktopTest.h"
#include "platform/ui/x11/XDriver.h"
#include "platform/window/KeySyms.h"
#include "platform/window/x11/X11WindowSystem.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"
#include "quorui/edits/QuorEdit.h"

namespace {

// The rows of the main window's colour sets that the dialogs draw with, as
// the main window applies them for light or dark mode.
void ApplyDialogRows(TQuorColorManager& m, bool dark) {
  auto v = [dark](TColor d, TColor l) { return dark ? d : l; };
  for (auto set : {&TQuorFormColor::SetMain, &TQuorFormColor::SetMsg, &TQuorFormColor::SetDrop,
                   &TQuorFormColor::SetMenu, &TQuorFormColor::SetHint})
    (m.Form()->*set)(v(0x0030231F, 0x00FFFFFF));
  m.Border()->SetActive(v(0x007F5742, 0x00E8B383));
  m.Border()->SetDisable(v(0x00504541, 0x00EDEDED));
  m.Border()->SetNormal(v(0x0063463D, 0x00D9D9D9));
  m.Btn()->SetNormal(v(0x0030231F, 0x00F8F8F8));
  m.Btn()->SetOver(v(0x004F3C30, 0x00FDF0E6));
  m.Btn()->SetDown(v(0x004F3C30, 0x00FDF0E6));
  m.Check()->SetNormal(v(0x003C2C27, clNone));
  m.Check()->SetOver(v(0x004F3C30, 0x00F2EDE1));
  m.Check()->SetDown(v(0x004F3C30, 0x00FFE8CC));
  m.Caption()->SetActive(v(0x003D2E24, 0x00A77B44));
  m.Caption()->SetNormal(v(0x003D2E24, 0x00A77B44));
  for (auto* set : {static_cast<TQuorBaseBtnColor*>(m.Font()->Btn())}) {
    set->SetNormal(v(0x00FFFFFF, 0x00383838));
    set->SetOver(v(0x00FFFFFF, 0x00383838));
    set->SetDown(v(0x00FFFFFF, 0x00383838));
    set->SetSelect(v(0x00FFFFFF, 0x00383838));
    set->SetFocus(v(0x00FFFFFF, 0x00383838));
  }
  m.Font()->Common()->SetNormal(v(0x00FFFFFF, 0x00383838));
  m.Font()->Common()->SetOver(v(0x00FFFFFF, 0x00383838));
  m.Font()->Common()->SetDown(v(0x00FFFFFF, 0x00383838));
  m.Font()->Common()->SetDisable(v(0x00C8C8C8, 0x006D6D6D));
  m.Font()->Edit()->SetPass(v(0x00FFFFFF, 0x00383838));
  m.Font()->Edit()->SetSelect(v(0x00FFFFFF, 0x00FFFFFF));
  m.Font()->Caption()->SetActive(v(0x00D9D9D9, 0x00FFFFFF));
  m.Font()->Caption()->SetNormal(v(0x00D9D9D9, 0x00FFFFFF));
  m.Select()->SetEdit(v(0x00EDA11E, 0x00EBB788));
  m.Line()->SetInput(v(0x00FFFFFF, 0x00000000));
}

class DialogsOnX11 : public ComposedDesktopTest {
 protected:
  // Turns the desktop's scale to dpi and waits until the window system follows.
  void Scale(int dpi) {
    x.SetRootResources("Xft.antialias:\t1\nXft.dpi:\t" + std::to_string(dpi) + "\n");
    EXPECT_TRUE(LoopUntil([&] { return ws->Dpi() == dpi; }));
  }
  // Shows the dialog modally, saves its picture once it is on the screen, then closes it.
  void Shoot(TCustomForm& dialog, const std::string& name, const std::function<int()>& show,
             const std::function<void()>& before = {}) {
    PostToMain([&, name, before] {
      // Posted before the modal loop starts, run inside it: whatever fails, the dialog closes.
      EXPECT_TRUE(LoopUntil([&] { return dialog.Visible() && dialog.Modal(); }));
      const uint64_t xid = X11WindowHandle(*dialog.PlatformWindow());
      x.SettledPosition(xid);
      if (before) before();
      SaveShot(x.ShownWindow(xid, dialog.Width(), dialog.Height()), name);
      dialog.Close();
    });
    show();
  }

  void TypeKeys(std::initializer_list<unsigned long> keys) {
    for (unsigned long k : keys) {
      x.Key(k, true);
      x.Key(k, false);
    }
    x.Sync();
  }

  TConfig config;
  TLangFiles lang;
  FakeMessageBox box;
};

}  // namespace

// Every dialog at 100, 150 and 200 %, light and dark.
TEST_F(DialogsOnX11, ScreenshotsAtThreeScalesLightAndDark) {
  for (int dpi : {96, 144, 192}) {
    Scale(dpi);
    for (bool dark : {false, true}) {
      TApplication app(*ws);
      TQuorColorManager colours(nullptr);
      ApplyDialogRows(colours, dark);
      TQuorSkinManager skins(nullptr);
      LoadMainSkin(skins, dark);
      config.dakmod = dark;
      config.Psw = "Secret9";
      TDialogContext context{&config, &lang, &skins, &colours, &box};
      const std::string suffix = "-" + std::to_string(dpi * 100 / 96) + (dark ? "-dark" : "-light");
      {
        TfrmInputPsw prompt(nullptr, context);
        Shoot(
            prompt, "dialogs-psw" + suffix,
            [&] {
              return prompt.ShowModal(
                  std::string("Your task is password protected and requires a password to cancel."));
            },
            [&] {
              TypeKeys({'a', 'b'});
              LoopUntil([&] { return prompt.edtPsw->Text() == "ab"; }, 30000);
            });
      }
      {
        TFrmSlumbraAbout about(nullptr, context);
        Shoot(about, "dialogs-about" + suffix, [&] { return about.ShowModal(); });
      }
      {
        TFrmShowFuture notice(nullptr, context);
        Shoot(notice, "dialogs-notice" + suffix, [&] { return notice.ShowModal(); });
      }
    }
  }
  EventLoop::Main().ClearQuit();
}

// A password typed on the real keyboard and confirmed with a real click.
TEST_F(DialogsOnX11, ARealPasswordAndClickAreAccepted) {
  TApplication app(*ws);
  config.Psw = "Ab1";
  TDialogContext context{&config, &lang, nullptr, nullptr, &box};
  TfrmInputPsw prompt(nullptr, context);
  std::string typed;
  PostToMain([&] {
    EXPECT_TRUE(LoopUntil(
        [&] { return prompt.Visible() && x.ActiveWindow() == X11WindowHandle(*prompt.PlatformWindow()); }));
    x.SettledPosition(X11WindowHandle(*prompt.PlatformWindow()));
    x.Key(keysym::ShiftL, true);
    TypeKeys({'a'});
    x.Key(keysym::ShiftL, false);
    TypeKeys({'b', '1'});
    LoopUntil([&] { return prompt.edtPsw->Text() == "Ab1"; }, 30000);
    typed = prompt.edtPsw->Text();
    const TPoint p = prompt.btnYes->ClientToScreen({10, 10});
    x.Click(p.X, p.Y);
    // The answer ends the loop once this step returns; without one, the prompt is closed.
    if (!LoopUntil([&] { return prompt.ModalResult() != mrNone; }, 30000)) prompt.Close();
  });
  EXPECT_TRUE(prompt.ShowModal(std::string("hint")));
  EXPECT_EQ(typed, "Ab1");
  EXPECT_TRUE(box.shown.empty());
  EventLoop::Main().ClearQuit();
}

// A prompt asked from a window kept above the others (the warning) shows in
// front of it, not hidden behind it while it holds the focus.
TEST_F(DialogsOnX11, APromptOfAWindowKeptAboveShowsInFrontOfIt) {
  SKIP_UNDER_WESTON(x, kScreenUnreadableUnderWeston);
  TApplication app(*ws);
  auto* above = app.CreateForm<TForm>();
  above->SetPosition(poDesigned);
  above->SetBorderStyle(bsNone);
  above->SetBounds(0, 0, 1024, 768);
  constexpr TColor kGreen = 0x0000C000;
  above->SetColor(kGreen);
  above->SetFormStyle(fsStayOnTop);
  above->Show();
  const uint64_t aboveXid = X11WindowHandle(*above->PlatformWindow());
  ASSERT_TRUE(LoopUntil([&] { return x.ActiveWindow() == aboveXid; }));
  config.Psw = "pw";
  TDialogContext context{&config, &lang, nullptr, nullptr, &box};
  TfrmInputPsw prompt(above, context);
  uint32_t middle = 0;
  bool active = false;
  PostToMain([&] {
    active = LoopUntil(
        [&] { return prompt.Visible() && x.ActiveWindow() == X11WindowHandle(*prompt.PlatformWindow()); });
    x.SettledPosition(X11WindowHandle(*prompt.PlatformWindow()));
    const TPoint p = prompt.edtPsw->ClientToScreen({prompt.edtPsw->Width() / 2, prompt.edtPsw->Height() / 2});
    // The compositor shows the prompt's paint a moment after it is mapped.
    LoopUntil([&] { return (ws->CaptureScreen().Pixel(p.X, p.Y) & 0xFFFFFF) != 0x00C000; });
    middle = ws->CaptureScreen().Pixel(p.X, p.Y) & 0xFFFFFF;
    SaveShot(ws->CaptureScreen(), "dialogs-prompt-above-a-window-kept-above");
    prompt.Close();
  });
  prompt.ShowModal(std::string("hint"));
  EXPECT_TRUE(active);
  EXPECT_NE(middle, 0x00C000u) << "the prompt is behind the window kept above";
  EventLoop::Main().ClearQuit();
}
