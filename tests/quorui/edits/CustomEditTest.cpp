// The custom edit on a headless desktop: keys and characters through the
// window layer, the clipboard, the edit menu, the mask and the caret.
#include <gtest/gtest.h>

#include <map>

#include "EditFixture.h"
#include "platform/base/Utf.h"
#include "quorui/FakeFormComponent.h"
#include "quorui/core/QuorCaptionHintManager.h"
#include "quorui/draw/QuorUIText.h"

using namespace keysym;

namespace {

// An edit whose mask character measures 7 x 15, whatever the font.
class SevenPixelMask : public TQuorEdit {
 public:
  using TQuorEdit::TQuorEdit;
  void MeasurePassChar(TSize& Size) override { Size = {7, 15}; }
};

}  // namespace

TEST_F(EditTest, ClipboardKeysActOnlyWithExactlyCtrl) {
  struct Case {
    const char* name;
    std::initializer_list<uint32_t> mods;
    uint32_t key;
    std::string wantClipboard;
    std::string wantText;
  };
  const Case cases[] = {
      {"Ctrl+C copies", {ControlL}, 'c', "llo", "hello"},
      {"Ctrl+Shift+C does not copy", {ControlL, ShiftL}, 'c', "old", "hello"},
      {"Ctrl+X cuts", {ControlL}, 'x', "llo", "he"},
      {"Ctrl+V pastes over the selection", {ControlL}, 'v', "old", "heold"},
  };
  for (const Case& c : cases) {
    auto* e = Add<TQuorEdit>(10, 10);
    e->SetText("hello");
    e->SetFocus();
    e->SetSelStart(2);
    e->SetSelEnd(5);
    ws.SetClipboardText("old");
    Chord(c.mods, c.key);
    EXPECT_EQ(ws.ClipboardText(), c.wantClipboard) << c.name;
    EXPECT_EQ(e->Text(), c.wantText) << c.name;
    delete e;
  }
}

TEST_F(EditTest, TypedTextBackspaceAndCtrlZ) {
  auto* e = Add<TQuorEdit>(10, 10);
  int changes = 0;
  e->OnChange = [&](TObject*) { ++changes; };
  e->SetFocus();
  Type(U"hello");
  EXPECT_EQ(e->Text(), "hello");
  EXPECT_EQ(changes, 5);
  for (int i = 0; i < 3; ++i) Chord({}, BackSpace);
  EXPECT_EQ(e->Text(), "he");
  Chord({ControlL}, 'z');
  EXPECT_EQ(e->Text(), "hello");
  EXPECT_EQ(e->SelText(), "llo");
  Chord({ControlL}, 'z');
  EXPECT_EQ(e->Text(), "he");
  // Ctrl held types nothing else.
  Chord({ControlL}, 'q');
  EXPECT_EQ(e->Text(), "he");
}

TEST_F(EditTest, KeysMoveOverPairsAndCtrlShiftLeftDoesNotSelect) {
  auto* e = Add<TQuorEdit>(10, 10);
  e->SetFocus();
  Type(U"ab\U0001F600");
  EXPECT_EQ(e->SelStart(), 4);
  Chord({}, Left);
  EXPECT_EQ(e->SelStart(), 2);  // over the pair in one step
  Chord({ControlL, ShiftL}, Left);
  EXPECT_EQ(e->SelStart(), 0);
  EXPECT_EQ(e->SelEnd(), -1);
  Chord({ShiftL}, End);
  EXPECT_EQ(e->SelText(), "ab\U0001F600");
  Chord({}, Delete);
  EXPECT_EQ(e->Text(), "");
}

TEST_F(EditTest, EnteringSelectsAllAndLeavingDropsTheCaret) {
  auto* a = Add<TQuorEdit>(10, 10);
  auto* b = Add<TQuorEdit>(10, 50);
  a->SetText("first");
  b->SetText("second");
  a->SetFocus();
  EXPECT_EQ(a->SelText(), "first");
  EXPECT_TRUE(a->Blinking());
  b->SetFocus();
  EXPECT_EQ(a->SelStart(), -1);
  EXPECT_FALSE(a->Blinking());
  EXPECT_EQ(b->SelText(), "second");
  a->SetFocus();
  EXPECT_EQ(a->SelText(), "first");
}

// A masked edit gives its text to nobody: Copy and Cut do nothing, by key or
// by menu, and a double click selects all instead of a hidden "word". The
// same edit unmasked does each of these, so it is the mask that holds them back.
TEST_F(EditTest, AMaskedEditCopiesAndCutsNothingAndSelectsAllOnDoubleClick) {
  for (bool masked : {true, false}) {
    SCOPED_TRACE(masked ? "masked" : "plain");
    auto* e = Add<TQuorEdit>(10, 10, 200, 25);
    e->SetPasswordChar(masked ? u'*' : 0);
    e->SetText("pass word");
    e->SetFocus();  // selects all
    ws.SetClipboardText("old");
    Chord({ControlL}, 'c');
    EXPECT_EQ(ws.ClipboardText(), masked ? "old" : "pass word");
    ws.SetClipboardText("old");
    Chord({ControlL}, 'x');
    EXPECT_EQ(ws.ClipboardText(), masked ? "old" : "pass word");
    EXPECT_EQ(e->Text(), masked ? "pass word" : "");
    if (!masked) Chord({ControlL}, 'z');
    ASSERT_EQ(e->Text(), "pass word");
    e->SelectAll();
    EXPECT_EQ(ws.PrimaryText(), masked ? "" : "pass word");  // nor the middle-click selection

    e->PrepareEditMenu();
    auto on = [&](const char* n) { return e->EditMenu()->MenuItems()->GetItemByName(n)->Enabled; };
    EXPECT_EQ(on("MCut"), !masked);
    EXPECT_EQ(on("MCopy"), !masked);
    EXPECT_TRUE(on("MDel"));
    ws.SetClipboardText("old");
    e->Copy();
    e->Cut();
    EXPECT_EQ(ws.ClipboardText(), masked ? "old" : "pass word");
    EXPECT_EQ(e->Text(), masked ? "pass word" : "");
    e->SetText("pass word");

    // A double click inside the second word: all of it when masked, the word when not.
    const int inWord = e->Model().PositionX(7) + 1;
    ClickOn(e, inWord, 12);
    ClickOn(e, inWord, 12);
    EXPECT_EQ(e->SelStart() == 0 && e->SelEnd() == 9, masked) << e->SelStart() << ".." << e->SelEnd();
    delete e;
  }
}

// What reaches an edit from the clipboard is one line without control
// characters, the masked edit included: a copied password line with its
// break can be typed back at the prompt.
TEST_F(EditTest, PastedTextBecomesOneLine) {
  struct Case {
    const char* clip;
    bool masked;
    const char* want;
  } cases[] = {
      {"secret\n", true, "secret"},
      {"secret\r\nsecond line", false, "secret"},
      {"\n\ttab\x01"
       "bed\x7F",
       false, "tabbed"},
  };
  for (const Case& c : cases) {
    auto* e = Add<TQuorEdit>(10, 10);
    e->SetPasswordChar(c.masked ? u'*' : 0);
    e->SetFocus();
    ws.SetClipboardText(c.clip);
    Chord({ControlL}, 'v');
    EXPECT_EQ(e->Text(), c.want) << c.clip;
    delete e;
  }
}

TEST_F(EditTest, MaskDotsSitAtTheCellPitch) {
  auto* e = Add<SevenPixelMask>(10, 10, 200, 25);
  e->SetPasswordChar(u'*');
  e->SetText("abcd");
  TBitmap32 b(200, 25);
  b.Clear(0xFFFFFFFF);
  e->DrawContent(b, {0, 0, 200, 25}, 255);
  // Each dot is a 7-pixel circle; the dots start 9 pixels apart.
  std::vector<int> starts;
  int widest = 0, run = 0;
  const int y = 12;
  for (int x = 0; x < 200; ++x) {
    const bool ink = b.Pixel(x, y) != 0xFFFFFFFFu;
    if (ink && run == 0) starts.push_back(x);
    run = ink ? run + 1 : 0;
    widest = std::max(widest, run);
  }
  ASSERT_EQ(starts.size(), 4u);
  for (size_t i = 1; i < starts.size(); ++i) EXPECT_EQ(starts[i] - starts[i - 1], 9);
  EXPECT_LE(widest, 7);
  EXPECT_GE(widest, 5);
}

TEST_F(EditTest, EditMenuOfAnEmptyEdit) {
  auto* e = Add<TQuorEdit>(10, 10);
  e->SetFocus();
  for (bool clip : {false, true}) {
    if (clip) ws.SetClipboardText("x");
    e->PrepareEditMenu();
    auto on = [&](const char* n) { return e->EditMenu()->MenuItems()->GetItemByName(n)->Enabled; };
    EXPECT_FALSE(on("MCancel"));
    EXPECT_FALSE(on("MCut"));
    EXPECT_FALSE(on("MCopy"));
    EXPECT_EQ(on("MPaste"), clip);
    EXPECT_FALSE(on("MDel"));
    EXPECT_FALSE(on("MSelAll"));
  }
  EXPECT_EQ(e->EditMenu()->MenuItems()->GetItemByName("MSelAll")->Caption(), "Select All");
}

TEST_F(EditTest, RightClickOpensTheMenuAndItsPasteWorks) {
  auto* e = Add<TQuorEdit>(10, 10);
  e->SetFocus();
  ws.SetClipboardText("pasted");
  ClickOn(e, 20, 12, MouseButton::Right);
  ASSERT_TRUE(e->IsMenuShow());
  TQuorMenuForm* level = e->EditMenu()->LevelForm(0);
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(level->Visible());
  TQuorMenuItem* paste = e->EditMenu()->MenuItems()->GetItemByName("MPaste");
  ASSERT_TRUE(paste->Enabled);
  ws.ClickAt({level->Left() + (paste->ItemRect.Left + paste->ItemRect.Right) / 2,
              level->Top() + (paste->ItemRect.Top + paste->ItemRect.Bottom) / 2});
  Pump();
  EXPECT_EQ(e->Text(), "pasted");
  EXPECT_FALSE(e->IsMenuShow());
}

TEST_F(EditTest, FailingClipboardChangesNothing) {
  auto* e = Add<TQuorEdit>(10, 10);
  e->SetText("keep");
  e->SetFocus();
  ws.SetClipboardFailing(true);
  Chord({ControlL}, 'v');
  EXPECT_EQ(e->Text(), "keep");
  e->PrepareEditMenu();
  EXPECT_FALSE(e->EditMenu()->MenuItems()->GetItemByName("MPaste")->Enabled);
}

TEST_F(EditTest, ClickPlacesTheCaretWhereTheTextIsDrawn) {
  auto* e = Add<TQuorEdit>(10, 10, 200, 25);
  e->SetText("mmmm iiii");
  e->SetFocus();
  const std::vector<int> ext = TextUnitExtents(e->Font(), u"mmmm iiii");
  for (int p : {0, 2, 4, 7, 9}) {
    const int x = e->Model().PositionX(p);
    EXPECT_EQ(x, e->GetLeftInset() + (p ? ext[p - 1] : 0));
    ClickOn(e, x, 12);
    EXPECT_EQ(e->SelStart(), p);
    EXPECT_EQ(e->Caret().X, x);
  }
}

TEST_F(EditTest, DoubleClickSelectsTheWord) {
  auto* e = Add<TQuorEdit>(10, 10, 200, 25);
  e->SetText("hello world");
  e->SetFocus();
  const int x = e->Model().PositionX(8) + 1;
  ClickOn(e, x, 12);
  ClickOn(e, x, 12);
  EXPECT_EQ(e->SelStart(), 5);
  EXPECT_EQ(e->SelEnd(), 11);
  EXPECT_EQ(ws.PrimaryText(), " world");
}

TEST_F(EditTest, MiddleClickPastesTheDesktopSelection) {
  auto* e = Add<TQuorEdit>(10, 10, 200, 25);
  e->SetText("ab");
  e->SetFocus();
  ws.SetPrimaryText("XY");
  ClickOn(e, e->Model().PositionX(1), 12, MouseButton::Middle);
  EXPECT_EQ(e->Text(), "aXYb");
}

TEST_F(EditTest, CaretBlinksOnTheLoopTimer) {
  auto* e = Add<TQuorEdit>(10, 10);
  e->SetFocus();
  EXPECT_EQ(e->BlinkState(), -1);
  clock.Advance(450);
  EXPECT_EQ(e->BlinkState(), 1);
  clock.Advance(450);
  EXPECT_EQ(e->BlinkState(), 0);
  Type(U"x");  // typing shows the caret at once
  EXPECT_EQ(e->BlinkState(), -1);
}

TEST_F(EditTest, IBeamOverTheTextAndTheImeSpotFollowsTheCaret) {
  auto* e = Add<TQuorEdit>(10, 10, 200, 25);
  e->SetFocus();
  Type(U"abc");
  const TPoint inText = e->ClientToScreen({50, 12});
  ws.MoveMouse(inText);
  Pump();
  EXPECT_EQ(Win(form)->Cursor(), CursorShape::IBeam);
  const TRect spot = Win(form)->ImeSpot();
  EXPECT_EQ(spot.Left, 10 + e->Caret().X);
}

TEST_F(EditTest, EditMenuCaptionsFollowTheLanguage) {
  TQuorCaptionHintManager captions;
  FakeFormComponent host(nullptr);
  host.SetCaptionHintManager(&captions);
  auto* e = Add<TQuorEdit>(10, 10);
  e->SetDDForm(&host);
  e->PrepareEditMenu();
  TQuorMenuItem* undo = e->EditMenu()->MenuItems()->GetItemByName("MCancel");
  EXPECT_EQ(undo->Caption(), "Undo");
  captions.EditCaptionSet()->Undo =
      "R\xC3\xBC"
      "ckg\xC3\xA4ngig";  // another language loaded
  e->PrepareEditMenu();
  EXPECT_EQ(undo->Caption(),
            "R\xC3\xBC"
            "ckg\xC3\xA4ngig");
  EXPECT_EQ(e->EditMenu()->Count(), 8);  // the items were not added again
  e->SetDDForm(nullptr);
}

// Pressed inside and held still beside the edit, the view scrolls and the
// selection grows one step per repeat, each step to the end of what showed
// before it; release, a lost capture and the pointer coming back stop it.
TEST_F(EditTest, HeldBesideTheEditTheDragKeepsScrollingUntilReleased) {
  auto* e = Add<TQuorEdit>(10, 10, 100, 25);
  std::string digits;
  for (int i = 0; i < 30; ++i) digits += "0123456789";
  e->SetText(digits);
  e->SetFocus();
  Chord({}, Home);
  ASSERT_EQ(e->LeftOffset(), 0);
  const auto press = [&](int x) {
    ws.MoveMouse(e->ClientToScreen({x, 12}));
    ws.PressButton(MouseButton::Left);
    Pump();
  };
  const auto moveTo = [&](int x) {
    ws.MoveMouse(e->ClientToScreen({x, 12}));
    Pump();
  };
  const auto release = [&] {
    ws.ReleaseButton(MouseButton::Left);
    Pump();
  };
  const auto still = [&](const char* why) {
    const int offset = e->LeftOffset(), end = e->SelEnd();
    clock.Advance(5000);
    EXPECT_EQ(e->LeftOffset(), offset) << why;
    EXPECT_EQ(e->SelEnd(), end) << why;
    EXPECT_FALSE(e->DragRepeat().Running()) << why;
  };

  press(5);
  const int start = e->SelStart();
  moveTo(130);  // the move itself is one step
  EXPECT_EQ(e->LeftOffset(), 5);
  clock.Advance(399);
  EXPECT_EQ(e->LeftOffset(), 5);  // the first repeat waits the keyboard delay
  for (int tick = 0; tick < 6; ++tick) {
    const int offset = e->LeftOffset(), shownEnd = e->MaxLen();
    clock.Advance(tick == 0 ? 1 : 435);
    EXPECT_EQ(e->LeftOffset(), offset + 5) << tick;
    EXPECT_EQ(e->SelEnd(), shownEnd) << tick;
    EXPECT_EQ(e->SelStart(), start) << tick;
  }
  EXPECT_EQ(e->LeftOffset(), 35);
  release();
  still("released");

  // Held to the end: it stops by itself with everything after the press selected.
  press(50);
  const int from = e->SelStart();
  moveTo(130);
  clock.Advance(400 + 435 * 80);
  EXPECT_FALSE(e->DragRepeat().Running());
  EXPECT_EQ(e->LeftOffset(), e->MaxOffSet());
  EXPECT_EQ(e->SelStart(), from);
  EXPECT_EQ(e->SelEnd(), e->Model().Length());
  release();

  // Beside the left edge it scrolls back until the capture goes.
  press(50);
  moveTo(-30);
  const int left = e->LeftOffset();
  clock.Advance(400);
  EXPECT_EQ(e->LeftOffset(), left - 5);
  form->Perform(WM_CAPTURECHANGED, 0, 0);
  clock.Advance(435);
  still("capture lost");
  release();

  // Back inside, the view stays where the pointer left it.
  press(50);
  moveTo(-30);
  clock.Advance(400);
  moveTo(50);
  still("pointer back inside");
  release();
}

// At each scale, for every boundary of a text with a wide, a narrow and a
// two-unit character: the caret is drawn where a click lands back on that
// boundary, and a selection's drawn edges are the carets of its ends.
TEST_F(EditTest, CaretSelectionAndClicksAgreeAtEveryScale) {
  const std::u16string text = u"Wi\U0001D400iW";
  const int bounds[] = {0, 1, 2, 4, 5};
  for (double f : {1.0, 1.5, 2.0}) {
    const auto S = [f](int v) { return int(v * f + 0.5); };
    auto* e = Add<TQuorEdit>(10, 10, S(200), S(26));
    e->SetDfactor(f);
    TFont font = e->Font();
    font.Height = -S(12);
    font.Color = clBlue;  // the caret is black: ink of its own
    e->SetFont(font);
    e->SetText(Utf16ToUtf8(text));
    e->SetFocus();
    const int W = e->Width(), H = e->Height();
    const auto draw = [&] {
      TBitmap32 b(W, H);
      b.Clear(0xFFFFFFFF);
      e->DrawControlRect(b, {0, 0, W, H}, 255);  // as painting does, parts placed first
      return b;
    };
    std::map<int, int> caretX;
    for (int p : bounds) {
      e->SetSelStart(p);
      e->SetSelEnd(-1);
      const TBitmap32 b = draw();
      std::vector<int> cols;
      for (int x = 0; x < W; ++x)
        if (b.Pixel(x, H / 2) == 0xFF000000u) cols.push_back(x);
      ASSERT_EQ(cols.size(), 1u) << f << " at " << p;
      caretX[p] = cols[0];
      ws.AdvanceTime(5000);  // no double click
      ClickOn(e, cols[0], H / 2);
      EXPECT_EQ(e->SelStart(), p) << f << " clicked at the caret drawn for " << p;
    }
    const int top = e->GetTopInset() + e->Margin();
    ASSERT_LT(top, e->Caret().Y) << f;  // the row above the caret shows the selection alone
    for (int a : bounds)
      for (int z : bounds) {
        if (z <= a) continue;
        e->SetSelStart(a);
        e->SetSelEnd(z);
        const TBitmap32 b = draw();
        int first = -1, last = -1;
        for (int x = 0; x < W; ++x)
          if (b.Pixel(x, top) != 0xFFFFFFFFu) {
            if (first < 0) first = x;
            last = x;
          }
        EXPECT_EQ(first, caretX[a]) << f << " selection " << a << ".." << z;
        EXPECT_EQ(last + 1, caretX[z]) << f << " selection " << a << ".." << z;
      }
    Save(draw(), "edit-selection-" + std::to_string(S(100)));
    delete e;
  }
}
