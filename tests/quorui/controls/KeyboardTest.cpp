// The windowless controls with the keyboard, on a shown window of the
// headless desktop: Tab stops, radio groups and their arrows, Space, Return
// and Escape, and the focus mark.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "platform/gfx/ImageFiles.h"
#include "platform/ui/UiFixture.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorCheckBox.h"
#include "quorui/controls/QuorMenuButton.h"

namespace {

constexpr uint32_t Space = 0x20;

class KeysTest : public UiTest {
 protected:
  KeysTest() {
    form = MakeForm();
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 420, 300);
    left = Panel(0, 0);
    right = Panel(200, 0);
    below = Panel(200, 150);
    r1 = Radio(left, "r1", 1, 10);
    r2 = Radio(left, "r2", 1, 40);
    r3 = Radio(left, "r3", 1, 70);
    b1 = Button(left, "b1", 110);
    t1 = Radio(right, "t1", 2, 10);
    t2 = Radio(right, "t2", 2, 40);
    t3 = Radio(below, "t3", 2, 10);  // the same group, laid out on another panel
    c1 = new TQuorCheckBox(form);
    c1->SetName("c1");
    c1->SetParent(right);
    c1->SetBounds(10, 70, 150, 24);
    c1->SetCaption("Remind me");
    c1->OnChange = [this](TObject*) { log.push_back("c1:change"); };
    ok = Button(form, "ok", 250);
    cancel = Button(form, "cancel", 270);
    ok->SetDefault(true);
    cancel->SetCancel(true);
    r1->SetChecked(true);
    t1->SetChecked(true);
    r2->SetEnabled(false);
    log.clear();
    form->Show();
    form->SetFocus();
    Pump();
  }
  TWinControl* Panel(int x, int y) {
    auto* p = new TWinControl(form);
    p->SetParent(form);
    p->SetBounds(x, y, 200, 140);
    return p;
  }
  TQuorCheckBox* Radio(TWinControl* parent, const std::string& name, int group, int y) {
    auto* r = new TQuorCheckBox(form);
    r->SetName(name);
    r->SetParent(parent);
    r->SetBounds(10, y, 150, 24);
    r->SetCaption(name);
    r->SetRadioItem(true);
    r->SetGroupIndex(group);
    r->OnChange = [this, r](TObject*) {
      log.push_back(r->Name() + (r->Checked() ? ":checked" : ":unchecked"));
    };
    return r;
  }
  TQuorButton* Button(TWinControl* parent, const std::string& name, int y) {
    auto* b = new TQuorButton(form);
    b->SetName(name);
    b->SetParent(parent);
    b->SetBounds(10, y, 100, 20);
    b->SetCaption(name);
    b->OnClick = [this, b](TObject*) { log.push_back(b->Name() + ":click"); };
    return b;
  }
  std::string Focused() const {
    TControl* c = form->ActiveControl();
    return c ? c->Name() : "form";
  }
  void Key(uint32_t sym, std::initializer_list<uint32_t> mods = {}) {
    for (uint32_t m : mods) ws.PressKey(m);
    ws.TapKey(sym);
    for (uint32_t m : mods) ws.ReleaseKey(m);
    Pump();
  }
  std::vector<std::string> Tabs(int n, bool back = false) {
    std::vector<std::string> seen;
    for (int i = 0; i < n; ++i) {
      if (back)
        Key(keysym::Tab, {keysym::ShiftL});
      else
        Key(keysym::Tab);
      seen.push_back(Focused());
    }
    return seen;
  }
  TForm* form = nullptr;
  TWinControl *left, *right, *below;
  TQuorCheckBox *r1, *r2, *r3, *t1, *t2, *t3, *c1;
  TQuorButton *b1, *ok, *cancel;
};

using Names = std::vector<std::string>;

TEST_F(KeysTest, TabStopsOnceInEachRadioGroupAtItsChosenItem) {
  EXPECT_EQ(Tabs(7), (Names{"r1", "b1", "t1", "c1", "ok", "cancel", "r1"}));
  EXPECT_EQ(Tabs(2, true), (Names{"cancel", "ok"}));
  // The chosen item is the stop, wherever it lies in its group.
  t3->SetChecked(true);
  t1->SetChecked(false);
  form->FocusControl(c1);
  EXPECT_EQ(Tabs(1), (Names{"t3"}));
  EXPECT_EQ(Tabs(1, true), (Names{"c1"}));
  // With nothing chosen that can take the focus, the group's first item that can.
  t3->SetChecked(false);
  t1->SetEnabled(false);
  form->FocusControl(b1);
  EXPECT_EQ(Tabs(1), (Names{"t2"}));
  EXPECT_FALSE(t2->Checked()) << "tabbing chooses nothing";
}

TEST_F(KeysTest, ArrowsMoveTheChoiceWithinTheGroupPassingOverWhatCannotTakeIt) {
  r1->SetFocus();
  struct Step {
    uint32_t key;
    const char* focused;
  };
  const Step steps[] = {{keysym::Down, "r3"},
                        {keysym::Down, "r1"},
                        {keysym::Up, "r3"},
                        {keysym::Left, "r1"},
                        {keysym::Right, "r3"}};
  for (const Step& s : steps) {
    log.clear();
    Key(s.key);
    EXPECT_EQ(Focused(), s.focused);
    // Moving chooses: the new item is checked once, its sibling unchecked quietly.
    EXPECT_EQ(log, Names{std::string(s.focused) + ":checked"});
  }
  EXPECT_FALSE(r1->Checked());
  EXPECT_FALSE(r2->Checked());
  // A group over two panels is one group for the keys; a hidden item is passed over.
  t2->Hide();
  t1->SetFocus();
  Key(keysym::Down);
  EXPECT_EQ(Focused(), "t3");
  EXPECT_TRUE(t3->Checked());
  // A refused change keeps the old choice but the focus moves.
  r1->OnRadioChange = [](TObject*, bool& doChange) { doChange = false; };
  r3->SetFocus();
  log.clear();
  Key(keysym::Down);
  EXPECT_EQ(Focused(), "r1");
  EXPECT_EQ(log, Names{});
  EXPECT_TRUE(r3->Checked());
  // Arrows on a plain check box or a button change nothing and keep the focus.
  for (TControl* c : {static_cast<TControl*>(c1), static_cast<TControl*>(b1)}) {
    c->SetFocus();
    log.clear();
    Key(keysym::Down);
    Key(keysym::Right);
    EXPECT_EQ(log, Names{}) << c->Name();
    EXPECT_EQ(Focused(), c->Name());
  }
}

TEST_F(KeysTest, SpacePressesAButtonOnReleaseAndTogglesABox) {
  b1->SetFocus();
  ws.PressKey(Space);
  ws.PressKey(Space, true);  // the key's own repeat while held
  Pump();
  EXPECT_TRUE(b1->IsMouseDown()) << "shown pressed while the key is down";
  EXPECT_EQ(log, Names{});
  ws.ReleaseKey(Space);
  Pump();
  EXPECT_FALSE(b1->IsMouseDown());
  EXPECT_EQ(log, Names{"b1:click"});
  // The focus leaving while the key is held takes the press back.
  log.clear();
  ws.PressKey(Space);
  Pump();
  form->FocusControl(c1);
  ws.ReleaseKey(Space);
  Pump();
  EXPECT_FALSE(b1->IsMouseDown());
  EXPECT_EQ(log, Names{});
  // A box toggles each time, a radio item is chosen once and stays.
  Key(Space);
  Key(Space);
  EXPECT_EQ(log, (Names{"c1:change", "c1:change"}));
  t2->SetFocus();
  log.clear();
  Key(Space);
  Key(Space);
  EXPECT_EQ(log, Names{"t2:checked"});
  // A disabled button does nothing.
  b1->SetFocus();
  log.clear();
  b1->SetEnabled(false);
  Key(Space);
  EXPECT_EQ(log, Names{});
}

TEST_F(KeysTest, ReturnPressesTheDefaultButtonAndEscapeTheCancelOne) {
  struct Case {
    const char* name;
    TControl* focus;
    uint32_t key;
    Names want;
  };
  const Case cases[] = {
      {"Return in a check box", c1, keysym::Return, {"ok:click"}},
      {"Escape in a check box", c1, keysym::Escape, {"cancel:click"}},
      {"Return in another button presses that one", b1, keysym::Return, {"b1:click"}},
      {"Escape in another button", b1, keysym::Escape, {"cancel:click"}},
      {"Return with nothing focused", nullptr, keysym::Return, {"ok:click"}},
      {"Return in the cancel button presses it", cancel, keysym::Return, {"cancel:click"}},
  };
  for (const Case& c : cases) {
    form->FocusControl(c.focus);
    log.clear();
    Key(c.key);
    EXPECT_EQ(log, c.want) << c.name;
  }
  // Disabled or hidden, the default button is not pressed.
  ok->SetEnabled(false);
  c1->SetFocus();
  log.clear();
  Key(keysym::Return);
  ok->SetEnabled(true);
  ok->Hide();
  Key(keysym::Return);
  EXPECT_EQ(log, Names{});
}

// The mark of the focus, drawn by the control itself: a dotted outline in its
// caption's colour, only while the control has the focus and its window is active.
TEST_F(KeysTest, FocusedControlsDrawADottedMarkInsideThemselves) {
  auto* menu = new TQuorMenuButton(form);
  menu->SetParent(form);
  menu->SetBounds(220, 250, 120, 28);
  menu->SetCaption("Delay");
  ok->SetBounds(10, 250, 100, 28);
  ok->SetColor(clSilver);
  const std::pair<TQuorUIGraphicControl*, const char*> controls[] = {
      {ok, "button"}, {c1, "check box"}, {t1, "radio item"}, {menu, "menu button"}};
  TBitmap32 sheet(400, 4 * 40);
  sheet.Clear(0xFFFFFFFF);
  int row = 0;
  for (const auto& [c, name] : controls) {
    form->FocusControl(nullptr);
    const TRect r{0, 0, c->Width(), c->Height()};
    TBitmap32 plain(c->Width(), c->Height()), marked(c->Width(), c->Height());
    plain.Clear(0xFFFFFFFF);
    marked.Clear(0xFFFFFFFF);
    c->DrawControlRect(plain, r, 255);
    c->SetFocus();
    ASSERT_TRUE(c->Focused()) << name;
    c->DrawControlRect(marked, r, 255);
    int changed = 0;
    TRect where{c->Width(), c->Height(), 0, 0};
    for (int y = 0; y < c->Height(); ++y)
      for (int x = 0; x < c->Width(); ++x)
        if (plain.Pixel(x, y) != marked.Pixel(x, y)) {
          ++changed;
          where = {std::min(where.Left, x), std::min(where.Top, y), std::max(where.Right, x + 1),
                   std::max(where.Bottom, y + 1)};
        }
    EXPECT_GT(changed, 20) << name;
    // A dotted outline: no two neighbours in a row both changed on its top edge.
    for (int x = where.Left; x + 1 < where.Right; ++x)
      EXPECT_FALSE(plain.Pixel(x, where.Top) != marked.Pixel(x, where.Top) &&
                   plain.Pixel(x + 1, where.Top) != marked.Pixel(x + 1, where.Top))
          << name << " at " << x;
    // An inactive window shows no mark.
    TBitmap32 inactive(c->Width(), c->Height());
    inactive.Clear(0xFFFFFFFF);
    form->Perform(WM_ACTIVATE, WA_INACTIVE, 0);
    c->DrawControlRect(inactive, r, 255);
    form->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(inactive.Pixel(where.Left, where.Top), plain.Pixel(where.Left, where.Top)) << name;
    sheet.Draw(4, 4 + 40 * row, marked.BoundsRect(), marked);
    sheet.Draw(200, 4 + 40 * row, plain.BoundsRect(), plain);
    ++row;
  }
  const std::string dir = std::string(SLUMBRA_BINARY_DIR) + "/screenshots";
  mkdir(dir.c_str(), 0755);
  SavePngToFile(sheet, dir + "/keyboard-focus-marks.png");
}

}  // namespace
