// The edits on a real X server: typing through XTest and the input method,
// the clipboard shared with a second X client, undo, the up-down's repeat,
// and pictures at three scales.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/EventLoop.h"
#include "platform/system/info/EnvGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/x11/XDriver.h"
#include "platform/window/x11/X11WindowSystem.h"
#include "quorui/FakeFormComponent.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/edits/QuorEdit.h"
#include "quorui/edits/QuorUpDown.h"

namespace {

constexpr unsigned long kShift = 0xffe1, kCtrl = 0xffe3, kDeadAcute = 0xfe51;

void Tap(XDriver& x, unsigned long sym) {
  x.Key(sym, true);
  x.Key(sym, false);
}
void Chord(XDriver& x, unsigned long mod, unsigned long sym) {
  x.Key(mod, true);
  Tap(x, sym);
  x.Key(mod, false);
}

// Presses what types one character (a key, a chord, a dead key and its
// letter) and waits until the edit's text is want. The test maps a keysym the
// layout lacks on a spare key code just before pressing it, and Xwayland puts
// its own layout back, with the modifiers it knows of, whenever the desktop
// gives it the keyboard again, which on a busy machine can fall between the
// presses: then nothing came, or the character without its Shift. The key is
// pressed again, after what came is taken back with BackSpace; a wrong
// character every time is a failure.
::testing::AssertionResult TypeOne(XDriver& x, TQuorEdit* edit, const std::function<void()>& press,
                                   const std::string& want) {
  const std::string before = edit->Text();
  for (int attempt = 0; attempt < 3; ++attempt) {
    press();
    if (LoopUntil([&] { return edit->Text() == want; })) return ::testing::AssertionSuccess();
    const std::string came = edit->Text();
    if (came == before) continue;  // the key was lost
    if (came.size() < before.size() || came.compare(0, before.size(), before) != 0) break;
    for (size_t i = before.size(); i < came.size(); ++i)
      if ((static_cast<unsigned char>(came[i]) & 0xC0) != 0x80)
        Tap(x, 0xff08);  // BackSpace, once a character
    if (!LoopUntil([&] { return edit->Text() == before; })) break;
  }
  return ::testing::AssertionFailure() << "typed " << edit->Text() << ", wanted " << want;
}

// A plain form with the edits of the main window and the dialogs, at factor f.
struct EditsForm {
  TQuorColorManager colours;
  FakeFormComponent window{nullptr};
  TForm* form;
  TQuorEdit* hint;
  TQuorEdit* text;
  TQuorEdit* password;
  TQuorEdit* number;
  TQuorUpDown* updown;
  TQuorEdit* disabled;

  EditsForm(TApplication& app, double f) {
    auto S = [f](int v) { return int(v * f + 0.5); };
    window.SetColorManaer(&colours);
    window.Dfactor = f;
    form = PlainForm(app, 40, 40, S(360), S(200));
    form->SetColor(0xF4F0EC);
    auto place = [&](auto* c, int x, int y, int w) {
      c->SetDDForm(&window);
      c->SetDfactor(f);
      TFont font = c->Font();
      font.Height = -S(12);
      c->SetFont(font);
      c->SetParent(form);
      c->SetBounds(S(x), S(y), S(w), S(26));
      c->SetTabStop(true);
      return c;
    };
    hint = place(new TQuorEdit(form), 10, 10, 160);
    hint->SetTxtHint("Type a name");
    text = place(new TQuorEdit(form), 190, 10, 160);
    text->SetText("Shut down at 23:45");
    password = place(new TQuorEdit(form), 10, 50, 160);
    password->SetPasswordChar(u'*');
    password->SetText("secret");
    password->ExtraSet()->SetShowExtra(true);
    password->ExtraSet()->SetCaption("Show");
    password->ExtraSet()->SetBtnWidth(40);
    password->OnBtnExtraClick = [this](TObject*) {
      password->SetPasswordChar(password->PasswordChar() ? 0 : u'*');
    };
    number = place(new TQuorEdit(form), 190, 50, 160);
    number->SetOnlyNumber(true);
    number->SetText("300");
    updown = place(new TQuorUpDown(form), 10, 90, 70);
    updown->SetMax(23);
    updown->SetPosition(21);
    updown->SetCanEdit(true);
    disabled = place(new TQuorEdit(form), 190, 90, 160);
    disabled->SetText("Not now");
    disabled->SetEnabled(false);
  }
};

class EditsOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string missing = server.Start(XDriver::kServer); !missing.empty())
      GTEST_SKIP() << missing << " is not available";
    UiTest::ResetLoop();
    ws = server.OpenWindowSystem();
    app = std::make_unique<TApplication>(*ws);
  }
  void TearDown() override {
    app.reset();
    ws.reset();
  }
  // Where a client point of a control is on the screen, as the server has the window.
  TPoint OnScreen(TControl* c, int x, int y) {
    int rx = 0, ry = 0;
    server.RootPosition(X11WindowHandle(*GetParentForm(c)->PlatformWindow()), rx, ry);
    const TPoint o = c->OriginInForm();
    return {rx + o.X + x, ry + o.Y + y};
  }
  void ClickOn(TControl* c, int x, int y) {
    const TPoint p = OnScreen(c, x, y);
    server.Click(p.X, p.Y);
  }
  // Shows the form and waits until it is active. A window manager under load
  // may map a new window without giving it the focus; a person then clicks
  // on it. openbox takes that click on the form's corner, where no control
  // is; weston never sees a click made through XTest, so there the test
  // gives the focus as weston's shell would.
  ::testing::AssertionResult ShowActive(TForm* form) {
    form->Show();
    if (LoopUntil([&] { return form->Active(); }, 3000)) return ::testing::AssertionSuccess();
    const uint64_t id = X11WindowHandle(*form->PlatformWindow());
    for (int attempt = 0; attempt < 3; ++attempt) {
      server.SettledPosition(id);
      if (server.UnderWeston())
        server.GiveFocus(id);
      else
        ClickOn(form, 2, 2);
      if (LoopUntil([&] { return form->Active(); }, 5000)) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the form 0x" << std::hex << id << " never became active; the X focus is 0x"
                                         << server.FocusWindow() << ", _NET_ACTIVE_WINDOW 0x" << server.ActiveWindow();
  }
  XDriver server;
  std::unique_ptr<WindowSystem> ws;
  std::unique_ptr<TApplication> app;
};

}  // namespace

// A session that names no locale (LANG, LC_ALL and LC_CTYPE unset: the plain
// C locale) types the same text as one in a UTF-8 locale: letters, capitals,
// digits, a composed letter and letters outside Latin-1.
TEST_F(EditsOnX11, TypingIsTheSameInThePlainCLocale) {
  for (const char* locale : {"", "C.UTF-8"}) {
    SCOPED_TRACE(std::string("LANG=") + locale);
    // The window system takes the character set from the environment as it
    // opens. The old connection closes only once the new one is open: the
    // new one's windows then get other ids, and weston's window manager,
    // still busy with the old windows, cannot take a new one for one of them.
    app.reset();
    std::unique_ptr<WindowSystem> previous = std::move(ws);
    EnvGuard env;
    env.Set("LC_ALL", nullptr);
    env.Set("LC_CTYPE", nullptr);
    env.Set("LANG", *locale ? locale : nullptr);
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C");
    ws = server.OpenWindowSystem();
    previous.reset();
    app = std::make_unique<TApplication>(*ws);

    EditsForm ef(*app, 1.0);
    ASSERT_TRUE(ShowActive(ef.form));
    ClickOn(ef.hint, 20, 13);
    ASSERT_TRUE(LoopUntil([&] { return ef.hint->Focused(); }));
    const std::pair<std::function<void()>, const char*> steps[] = {
        {[&] { Tap(server, 's'); }, "s"},
        {[&] { Tap(server, '7'); }, "7"},
        {[&] { Chord(server, kShift, 'q'); }, "Q"},
        {[&] {
           Tap(server, kDeadAcute);
           Tap(server, 'e');
         },
         "\xC3\xA9"},
        {[&] { Tap(server, 0xfc); }, "\xC3\xBC"},        // u diaeresis
        {[&] { Tap(server, 0x20ac); }, "\xE2\x82\xAC"},  // euro
        {[&] { Tap(server, 0x6c1); }, "\xD0\xB0"},       // cyrillic a
    };
    std::string want;
    for (const auto& [press, typed] : steps) {
      want += typed;
      const ::testing::AssertionResult ok = TypeOne(server, ef.hint, press, want);
      EXPECT_TRUE(ok);
      if (!ok) break;
    }
    app.reset();
    ws.reset();
    std::setlocale(LC_CTYPE, before.c_str());
  }
}

TEST_F(EditsOnX11, TypingTheClipboardWithAnotherClientAndUndo) {
  EditsForm ef(*app, 1.0);
  ASSERT_TRUE(ShowActive(ef.form));
  ClickOn(ef.hint, 20, 13);
  ASSERT_TRUE(LoopUntil([&] { return ef.hint->Focused(); }));
  ASSERT_TRUE(LoopUntil([&] { return ef.hint->Focused(); }));

  // Plain, shifted and composed (a dead key, then the letter) characters.
  Tap(server, 'a');
  Chord(server, kShift, 'b');
  Tap(server, kDeadAcute);
  Tap(server, 'e');
  ASSERT_TRUE(LoopUntil([&] { return ef.hint->Text() == "aB\xC3\xA9"; }, 30000)) << ef.hint->Text();

  // Copy to another program: a second connection to the server reads the clipboard.
  std::unique_ptr<WindowSystem> other = server.OpenWindowSystem();
  Chord(server, kCtrl, 'a');
  Chord(server, kCtrl, 'c');
  std::string seen;
  ASSERT_TRUE(LoopUntil([&] {
    try {
      seen = other->ClipboardText(500);
    } catch (const EClipboardError& e) {
      seen = std::string("error: ") + e.what();
    }
    return seen == "aB\xC3\xA9";
  })) << seen
      << " sel " << ef.hint->SelText();

  // Paste from another program over the selection, then undo it.
  other->SetClipboardText("from elsewhere");
  Chord(server, kCtrl, 'a');
  Chord(server, kCtrl, 'v');
  ASSERT_TRUE(LoopUntil([&] { return ef.hint->Text() == "from elsewhere"; })) << ef.hint->Text();
  Chord(server, kCtrl, 'z');
  ASSERT_TRUE(LoopUntil([&] { return ef.hint->Text() == "aB\xC3\xA9"; })) << ef.hint->Text();
  EXPECT_EQ(ef.hint->SelText(), "aB\xC3\xA9");
  other.reset();
}

TEST_F(EditsOnX11, UpDownRepeatsWhileHeldAndStopsOnRelease) {
  EditsForm ef(*app, 1.0);
  ef.updown->SetMax(1000);
  ef.updown->SetPosition(100);
  ef.form->Show();
  ASSERT_TRUE(LoopUntil([&] { return ef.form->Active(); }));
  ef.updown->PlaceButtons();
  const TRect up = ef.updown->BtnUpRect();
  const TPoint p = OnScreen(ef.updown, (up.Left + up.Right) / 2, (up.Top + up.Bottom) / 2);
  server.MoveTo(p.X, p.Y);
  server.Button(1, true);
  server.Sync();
  ASSERT_TRUE(LoopUntil([&] { return ef.updown->Position() >= 104; }));
  server.Button(1, false);
  server.Sync();
  ASSERT_TRUE(LoopUntil([&] { return !ef.updown->BtnTopMouseDown(); }));
  const int stopped = ef.updown->Position();
  Pump(1500);
  EXPECT_EQ(ef.updown->Position(), stopped);
  EXPECT_EQ(ef.updown->Text(), std::to_string(stopped));
}

TEST_F(EditsOnX11, PicturesAtThreeScales) {
  for (double f : {1.0, 1.5, 2.0}) {
    EditsForm ef(*app, f);
    ASSERT_TRUE(ShowActive(ef.form));
    ClickOn(ef.text, 4, 13);
    ASSERT_TRUE(LoopUntil([&] { return ef.text->Focused(); }));
    // A selection in the middle with the caret at its moving end, held still for the picture.
    ef.text->DrawTimer().SetInterval(60000);
    ef.text->SetSelStart(8);
    ef.text->SetSelEnd(12);
    ef.text->UpdateControlCanvas();
    Pump(300);
    const uint64_t xid = X11WindowHandle(*ef.form->PlatformWindow());
    SaveShot(server.ReadWindow(xid, ef.form->Width(), ef.form->Height()),
             "edits-" + std::to_string(int(f * 100)));
    Pump(100);
  }
}
