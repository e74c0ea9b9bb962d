// The message box's input line: where it lies, how it is drawn, which keys
// and clicks it takes, and the answer read back.
#include <gtest/gtest.h>

#include "MsgDlgFixture.h"
#include "platform/gfx/Blend.h"
#include "quorui/ShotUtil.h"
#include "quorui/controls/TestSkins.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"
#include "quorui/dialogs/QuorMsgEdit.h"
#include "quorui/draw/QuorUIText.h"

namespace {

class MsgInputTest : public MsgDlgTest {
 public:
  // InputDlg with Steps run once the box is on the screen (a box left open
  // is closed by the fixture's safety net).
  int AskInput(std::string& Text, std::function<void()> Steps,
               const TMsgDlgButtons& Buttons = {mbOK, mbCancel}, int DefBtnIndex = 1) {
    WhenShown(std::move(Steps));
    return box->InputDlg("Slumbra", "Name:", Text, mtInformation, Buttons, DefBtnIndex);
  }
  void Type(std::u32string_view text) {
    ws.Type(text);
    Wait(20);
  }
  void Tap(uint32_t sym) {
    ws.TapKey(sym);
    Wait(20);
  }
};

TEST_F(MsgInputTest, KeysEditTheLineAndAnswerTheBox) {
  struct Case {
    const char* name;
    std::function<void(MsgInputTest&)> steps;
    int result;
    std::string text;  // what the caller's string holds afterwards
  } cases[] = {
      // The old text starts selected: typing replaces it; Return presses OK.
      {"type and Return", [](MsgInputTest& t) { t.Type(U"abc"), t.Tap(keysym::Return); }, 1, "abc"},
      // Left and Right move the caret in the line, not the buttons' focus.
      {"caret keys stay in the line",
       [](MsgInputTest& t) {
         t.Type(U"ab");
         t.Tap(keysym::Left);
         t.Type(U"X");
         EXPECT_TRUE(t.box->Buttons()[1].IsFocus);
         t.Tap(keysym::Return);
       },
       1, "aXb"},
      // Up moves the buttons' focus to Cancel: the typed text is not taken.
      {"Up then Return answers Cancel",
       [](MsgInputTest& t) {
         t.Type(U"zz");
         t.Tap(keysym::Up);
         EXPECT_TRUE(t.box->Buttons()[0].IsFocus);
         t.Tap(keysym::Return);
       },
       2, "old"},
      {"clicking OK takes the text",
       [](MsgInputTest& t) {
         t.Type(U"q");
         t.ws.ClickAt(t.Centre(t.box->Buttons()[1].BtnRect));
         t.Wait(50);
       },
       1, "q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = "old";
    EXPECT_EQ(AskInput(text, [&] { c.steps(*this); }), c.result);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(leftOpen, 0);
    leftOpen = 0;
  }
}

TEST_F(MsgInputTest, AClickInTheLinePlacesTheCaretThere) {
  std::string text = "abcdef";
  AskInput(text, [&] {
    TQuorMsgEdit* edit = box->InputEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(edit->SelLength(), 6);  // all selected at first
    const TRect r = box->Layout().EditRect;
    ws.ClickAt(At(r.Right - 3, (r.Top + r.Bottom) / 2));  // past the text's end
    Wait(50);
    EXPECT_EQ(edit->SelLength(), 0);
    EXPECT_EQ(edit->SelStart(), 6);
    Type(U"!");
    Tap(keysym::Return);
  });
  EXPECT_EQ(text, "abcdef!");
  EXPECT_EQ(box->InputText(), "abcdef!");
}

TEST_F(MsgInputTest, TheLineSitsBesideOrUnderTheMessageAndIsDrawnInTheWindow) {
  for (bool left : {false, true}) {
    SCOPED_TRACE(left);
    box->InputEditLeft = left;
    std::string text = "Slumbra";
    AskInput(text, [&] {
      const TMsgLayout& L = box->Layout();
      const TRect e = L.EditRect;
      ASSERT_FALSE(e.IsEmpty());
      EXPECT_EQ(e.Height(), box->MsgSetting().BtnHeight());
      // Inside the body, above the buttons.
      EXPECT_GE(e.Left, L.Shadow.Left);
      EXPECT_LE(e.Right, L.Width - L.Shadow.Right);
      EXPECT_LT(e.Bottom, box->Buttons()[0].BtnRect.Top);
      if (!left) {
        // Right of the message, which is centred on it.
        EXPECT_GE(e.Left, L.TextRect.Left + 10);
        EXPECT_LE(L.TextRect.Right, e.Left);
        const int th = TextHeight32(&box->MsgSetting().Font(), "Name:");
        EXPECT_NEAR(L.TextRect.Top + th / 2, (e.Top + e.Bottom) / 2, 1);
      } else {
        // A row of its own under the message, from the message's left.
        EXPECT_EQ(e.Left, L.TextRect.Left);
        EXPECT_GT(e.Top, L.TextRect.Top + TextHeight32(&box->MsgSetting().Font(), "Name:"));
      }
      // The window shows the line: its text is drawn inside the line.
      const TBitmap32& shown = BoxWindow()->Pixels();
      int ink = 0;
      for (int y = e.Top + 2; y < e.Bottom - 2; ++y)
        for (int x = e.Left + 2; x < e.Right - 2; ++x) ink += (shown.Pixel(x, y) & 0xFFFFFF) < 0x808080;
      EXPECT_GT(ink, 10);
      SaveShot(box->FormBmp(), left ? "msgbox-input-under" : "msgbox-input-beside");
      // Typing shows at once: the window is updated by the line's repaint.
      const int presents = BoxWindow()->PresentCount();
      Type(U"xyz");
      EXPECT_GT(BoxWindow()->PresentCount(), presents);
      Tap(keysym::Return);
    });
    EXPECT_EQ(text, "xyz");
  }
}

TEST_F(MsgInputTest, TheEditBoxSkinDrawsTheLinesBackgroundByState) {
  TestSkins skins;
  // A strip of five frames: the line's state picks one.
  const int index = skins.AddStrip(20, 10, 5, 1);
  // A box on no form component draws with the first skin manager made.
  ASSERT_EQ(TQuorSkinManager::Default(), skins.Manager());
  box->SkinSet().EditBox = index;
  std::string text;
  AskInput(text, [&] {
    TQuorMsgEdit* edit = box->InputEdit();
    ASSERT_NE(edit, nullptr);
    // Drawn into the box's picture and focused: the active frame.
    EXPECT_EQ(edit->SkinFrame(5), 4);
    const TRect e = box->Layout().EditRect;
    EXPECT_EQ(box->FormBmp().Pixel(e.Left + 1, e.Top + 1), CellColor(4));
    // A strip of four frames with the line disabled: frame 3.
    edit->SetEnabled(false);
    EXPECT_EQ(edit->SkinFrame(4), 3);
    edit->SetEnabled(true);
    Tap(keysym::Escape);
  });
  // Without the skin the line draws itself.
  box->SkinSet().EditBox = -1;
  AskInput(text, [&] {
    const TRect e = box->Layout().EditRect;
    EXPECT_NE(box->FormBmp().Pixel(e.Left + 1, e.Top + 1), CellColor(4));
    Tap(keysym::Escape);
  });
  box.reset();
}

}  // namespace
