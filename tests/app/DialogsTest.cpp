#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/MainControllerHarness.h"
#include "app/dialogs/FrmInputPsw.h"
#include "app/dialogs/FrmShowFuture.h"
#include "app/dialogs/FrmSlumbraAbout.h"
#include "app/mainwindow/MainSkin.h"
#include "app/task/Config.h"
#include "app/task/LangFiles.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/LoopHelpers.h"
#include "platform/runtime/TestClock.h"
#include "platform/ui/Application.h"
#include "platform/window/KeySyms.h"
#include "platform/window/headless/HeadlessWindowSystem.h"
#include "public/ProductInfo.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorCheckBox.h"
#include "quorui/controls/QuorLabel.h"
#include "quorui/edits/QuorEdit.h"
#include "quorui/forms/QuorDDForm.h"

namespace {

// The program's dialogs on the headless window system, over a shown main
// form, with the main window's message box faked. Run shows a dialog and,
// once it is on the screen, the test's steps from inside its modal loop; a
// dialog the steps leave open is closed, so a failing test cannot hang.
class DialogTest : public ::testing::Test {
 protected:
  DialogTest() {
    ws.SetMonitors({{{0, 0, 1280, 1024}, {0, 0, 1280, 984}, true}});
    main = app.CreateForm<TForm>();
    main->SetPosition(poDesigned);
    main->SetBounds(100, 100, 600, 400);
    main->Show();
    context.Config = &config;
    context.Lang = &lang;
    context.MessageBox = &box;
    ResetLoop();
  }
  ~DialogTest() override {
    ResetLoop();
    EventLoop::Main().ClearQuit();
  }

  void Wait(int ms) {
    for (int t = 0; t < ms; t += 10) {
      clock.Advance(10);
      EventLoop::Main().ProcessEvents(0);
    }
  }
  static bool Open(TCustomForm* f) { return f && f->Visible() && f->Modal() && f->ModalResult() == mrNone; }
  // Runs Steps inside the loop of the next modal window; Show shows it.
  template <class Show>
  auto Run(std::function<void()> Steps, Show&& show) {
    PostToMain([this, Steps] {
      for (int i = 0; i < 100 && !Open(app.ModalForm()); ++i) Wait(10);
      dialog = app.ModalForm();
      Steps();
      if (Open(dialog)) {
        ++leftOpen;
        dialog->Close();
      }
    });
    return show();
  }
  // The pointer comes from outside each time, as a hand moves to the
  // control, and well after the last click (two quick clicks in one place
  // would make a double click).
  void ClickOn(TControl* c) {
    ws.AdvanceTime(1000);
    ws.MoveMouse({0, 0});
    ws.ClickAt(c->ClientToScreen({c->Width() / 2, c->Height() / 2}));
    Wait(20);
  }

  TestClock clock{EncodeDateTime(2026, 1, 5, 9, 0, 0, 0)};
  HeadlessWindowSystem ws;
  TApplication app{ws};
  TForm* main = nullptr;
  TConfig config;
  TLangFiles lang;
  FakeMessageBox box;
  TDialogContext context;
  TCustomForm* dialog = nullptr;
  int leftOpen = 0;
};

using PasswordPromptTest = DialogTest;

// Typed through the keyboard and confirmed with the OK button: only the very
// password closes the prompt with yes; anything else reports the error once
// and leaves it open, where Cancel then answers no.
TEST_F(PasswordPromptTest, OnlyTheExactPasswordIsAccepted) {
  const struct {
    const char* stored;
    std::u32string typed;
    bool accepted;
  } cases[] = {
      {"Secret9", U"Secret9", true},   {"Secret9", U"secret9", false},   {"Secret9", U"SECRET9", false},
      {"Secret9", U"Secret", false},   {"Secret9", U"Secret9 ", false},  {"Secret9", U"", false},
      {"Pässwort", U"Pässwort", true}, {"Pässwort", U"Passwort", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored + std::string(" typed ") + std::to_string(c.typed.size()) + " characters");
    config.Psw = c.stored;
    box.shown.clear();
    TfrmInputPsw prompt(main, context);
    bool openAfterOk = false;
    size_t errorsWhileOpen = 0;
    const bool result = Run(
        [&] {
          ws.Type(c.typed);
          Wait(20);
          ClickOn(prompt.btnYes);
          openAfterOk = Open(&prompt);
          errorsWhileOpen = box.shown.size();
          if (openAfterOk) ClickOn(prompt.btnNo);
        },
        [&] { return prompt.ShowModal(std::string("Enter the password to cancel.")); });
    EXPECT_EQ(result, c.accepted);
    EXPECT_EQ(openAfterOk, !c.accepted);
    ASSERT_EQ(errorsWhileOpen, c.accepted ? 0u : 1u);
    EXPECT_EQ(box.shown.size(), errorsWhileOpen);
    if (!c.accepted) {
      EXPECT_EQ(box.shown[0].title, "Error");
      EXPECT_EQ(box.shown[0].msg, "Password error.");
      EXPECT_EQ(box.shown[0].type, TMsgDlgType::Error);
      EXPECT_EQ(box.shown[0].buttons, TMsgDlgButtons::Ok);
    }
    EXPECT_EQ(prompt.lblhint->Caption(), "Enter the password to cancel.");
    EXPECT_FALSE(prompt.Visible());
  }
  EXPECT_EQ(leftOpen, 0);
}

// Cancel answers no even with the right password typed; closing the window
// by its caption box does too.
TEST_F(PasswordPromptTest, CancelAndTheCloseBoxAnswerNo) {
  config.Psw = "Secret9";
  TfrmInputPsw prompt(main, context);
  EXPECT_FALSE(Run(
      [&] {
        ws.Type(U"Secret9");
        ClickOn(prompt.btnNo);
      },
      [&] { return prompt.ShowModal(std::string("hint")); }));
  EXPECT_FALSE(Run([&] { prompt.Close(); }, [&] { return prompt.ShowModal(std::string("hint")); }));
  EXPECT_TRUE(box.shown.empty());
  EXPECT_EQ(leftOpen, 0);
}

// The eye button shows the typed text and masks it again, with the matching
// picture; each new question starts masked and empty, so a password typed for
// an earlier one is never offered again.
TEST_F(PasswordPromptTest, TheEyeShowsAndMasksAndEachQuestionStartsAfresh) {
  config.Psw = "Secret9";
  TfrmInputPsw prompt(main, context);
  std::vector<std::pair<char16_t, int>> seen;  // mask, eye picture after each click
  auto clickEye = [&] {
    ws.AdvanceTime(1000);
    const TRect eye = prompt.edtPsw->BtnExtraRect();
    ws.ClickAt(prompt.edtPsw->ClientToScreen({(eye.Left + eye.Right) / 2, (eye.Top + eye.Bottom) / 2}));
    Wait(20);
  };
  Run(
      [&] {
        ws.Type(U"abc");
        seen.push_back({prompt.edtPsw->PasswordChar(), prompt.edtPsw->SkinSet()->ExtraBtn()});
        for (int i = 0; i < 2; ++i) {
          clickEye();
          seen.push_back({prompt.edtPsw->PasswordChar(), prompt.edtPsw->SkinSet()->ExtraBtn()});
        }
        clickEye();  // left shown
        ClickOn(prompt.btnNo);
      },
      [&] { return prompt.ShowModal(std::string("hint")); });
  const std::vector<std::pair<char16_t, int>> expected = {
      {u'*', MainSkin::EyeMasked}, {0, MainSkin::EyeShown}, {u'*', MainSkin::EyeMasked}};
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(prompt.PasswordShown());  // left shown at the end of the first question
  std::string textAtSecondShow = "unset";
  bool maskedAtSecondShow = false;
  Run(
      [&] {
        textAtSecondShow = prompt.edtPsw->Text();
        maskedAtSecondShow = !prompt.PasswordShown();
        ClickOn(prompt.btnNo);
      },
      [&] { return prompt.ShowModal(std::string("hint")); });
  EXPECT_EQ(textAtSecondShow, "");
  EXPECT_TRUE(maskedAtSecondShow);
  EXPECT_EQ(leftOpen, 0);
}

// A second question while the prompt is open (the tray's Exit during a
// Cancel) is refused at once and leaves the open one as it was.
TEST_F(PasswordPromptTest, ASecondQuestionWhileOpenIsRefused) {
  config.Psw = "Secret9";
  TfrmInputPsw prompt(main, context);
  bool second = true;
  std::string hintAfter;
  const bool first = Run(
      [&] {
        ws.Type(U"Secret9");
        second = prompt.ShowModal(std::string("Enter the password to exit."));
        hintAfter = prompt.lblhint->Caption();
        ClickOn(prompt.btnYes);
      },
      [&] { return prompt.ShowModal(std::string("Enter the password to cancel.")); });
  EXPECT_FALSE(second);
  EXPECT_TRUE(first);
  EXPECT_EQ(hintAfter, "Enter the password to cancel.");
  EXPECT_EQ(leftOpen, 0);
}

using BackgroundNoticeTest = DialogTest;

// The box's clicks before OK: the answer is the box as it was at closing,
// and the settings follow every click at once, while the notice is open.
TEST_F(BackgroundNoticeTest, TheBoxTurnsTheNoticeOffAtOnce) {
  const struct {
    int clicks;
    bool answer;
  } cases[] = {{0, false}, {1, true}, {2, false}, {3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clicks);
    config.ShowFuture = true;
    BackgroundNotice notice(context, true);
    std::vector<bool> showFutureAfterEach;
    const bool answer = Run(
        [&] {
          auto* form = static_cast<TFrmShowFuture*>(dialog);
          for (int i = 0; i < c.clicks; ++i) {
            ClickOn(form->cknotshow);
            showFutureAfterEach.push_back(config.ShowFuture);
          }
          ClickOn(form->btnok);
        },
        [&] { return notice.ShowModal(); });
    EXPECT_EQ(answer, c.answer);
    std::vector<bool> expected;
    for (int i = 0; i < c.clicks; ++i) expected.push_back(i % 2 == 1);
    EXPECT_EQ(showFutureAfterEach, expected);
    EXPECT_EQ(config.ShowFuture, !c.answer);
  }
  EXPECT_EQ(leftOpen, 0);
}

// The notice speaks the language file's words, and its defaults otherwise.
TEST_F(BackgroundNoticeTest, TextsComeFromTheirKeys) {
  TFrmShowFuture notice(nullptr, context);
  notice.Localize();
  EXPECT_EQ(notice.cknotshow->Caption(), "Do not prompt in the future");
  EXPECT_EQ(notice.btnok->Caption(), "OK");
  EXPECT_EQ(notice.lblshowinfo->Caption(),
            "Slumbra keeps running in the background. Click its icon in the system tray to open the window "
            "again.");
  // Without a notification area the window stays minimised, and the notice says where to find it.
  notice.SetTray(false);
  EXPECT_EQ(notice.lblshowinfo->Caption(),
            "Slumbra keeps running in the background with its window minimised. Click it in the taskbar or "
            "window list to open it again.");
}

using AboutWindowTest = DialogTest;

// Each link label opens its own address, once per click; the other labels
// open nothing. The version shown is the build's.
TEST_F(AboutWindowTest, LinksOpenTheirAddressesAndTheVersionIsTheBuilds) {
  TFrmSlumbraAbout about(main, context);
  std::vector<std::string> opened;
  about.OpenTarget = [&](const std::string& target) {
    opened.push_back(target);
    return true;
  };
  std::string version;
  Run(
      [&] {
        version = about.lblverinfo->Caption();
        for (TControl* c : {static_cast<TControl*>(about.lblweb), static_cast<TControl*>(about.lblsupport),
                            static_cast<TControl*>(about.lblEula), static_cast<TControl*>(about.lblPolicy),
                            static_cast<TControl*>(about.lblUninstall), static_cast<TControl*>(about.lbl1),
                            static_cast<TControl*>(about.lblver), static_cast<TControl*>(about.lbl)})
          ClickOn(c);
        ClickOn(about.btnOk);
      },
      [&] { return about.ShowModal(); });
  const std::vector<std::string> expected = {MakerWebSite, std::string("mailto:") + MakerSupportEmail,
                                             MakerEulaPage, MakerPrivacyPage, MakerUninstallPage};
  EXPECT_EQ(opened, expected);
  EXPECT_EQ(version, BuildVersionText());
  EXPECT_EQ(about.ModalResult(), mrOk);
  EXPECT_EQ(leftOpen, 0);
}

using DialogKeysTest = DialogTest;

// Every dialog with the keys alone: Return presses its default button (the
// password prompt's Ok checks the password as a click does), Escape answers
// as its close box; neither needs a control to have the focus first.
TEST_F(DialogKeysTest, ReturnPressesTheDefaultButtonAndEscapeAnswersAsTheCloseBox) {
  config.Psw = "Secret9";
  struct Case {
    const char* name;
    std::function<TCustomForm*()> make;
    std::u32string typed;
    uint32_t key;
    TModalResult want;
  };
  const auto about = [&] { return new TFrmSlumbraAbout(main, context); };
  const auto notice = [&] { return new TFrmShowFuture(main, context); };
  const auto prompt = [&] { return new TfrmInputPsw(main, context); };
  const Case cases[] = {
      {"About, Return", about, U"", keysym::Return, mrOk},
      {"About, Escape", about, U"", keysym::Escape, mrCancel},
      {"notice, Return", notice, U"", keysym::Return, mrOk},
      {"notice, Escape", notice, U"", keysym::Escape, mrCancel},
      {"password, right and Return", prompt, U"Secret9", keysym::Return, mrYes},
      {"password, Escape", prompt, U"Secret9", keysym::Escape, mrCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TCustomForm> form(c.make());
    auto* skinned = dynamic_cast<SkinnedDialog*>(form.get());
    ASSERT_NE(skinned, nullptr);
    int closeBox = 0;
    skinned->DDForm()->OnBtnCloseClick = [&](TObject*) { ++closeBox; };
    TModalResult result = mrNone;
    Run(
        [&] {
          ws.Type(c.typed);
          Wait(20);
          ws.TapKey(c.key);
          Wait(20);
          result = dialog->ModalResult();
        },
        [&] { return form->ShowModal(); });
    EXPECT_EQ(result, c.want);
    EXPECT_EQ(closeBox, c.key == keysym::Escape ? 1 : 0);
    EXPECT_FALSE(form->Visible());
  }
  EXPECT_TRUE(box.shown.empty());
  EXPECT_EQ(leftOpen, 0);
  // A wrong password and Return: the error, and the prompt stays open.
  TfrmInputPsw wrong(main, context);
  bool openAfter = false;
  EXPECT_FALSE(Run(
      [&] {
        ws.Type(U"secret9");
        Wait(20);
        ws.TapKey(keysym::Return);
        Wait(20);
        openAfter = Open(&wrong);
      },
      [&] { return wrong.ShowModal(std::string("hint")); }));
  EXPECT_TRUE(openAfter);
  EXPECT_EQ(box.shown.size(), 1u);
}

}  // namespace
