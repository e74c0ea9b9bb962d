/*
 * Drives the in-memory window system through its input calls and checks what the windows report,
 * where they end up and which pixels they hold. Fixture tests create windows from a shared system,
 * attach a recorder or handler, then press, move or type on the system, which routes each input to
 * a window by stacking, capture or activation. Events have arrived by the time an input call
 * returns, so the checks follow directly without waiting. The later tests need no window: they
 * check monitor lookup, key repeat units, the parsing of desktop settings and the alpha scaling,
 * mostly against small tables or generated blocks.
 */
#include <gtest/gtest.h>

#include "platform/base/FileIO.h"
#include "platform/window/KeySyms.h"
#include "platform/window/XSettings.h"
#include "platform/window/XSettingsBlock.h"
#include "platform/window/headless/HeadlessWindow.h"
#include "platform/window/headless/HeadlessWindowSystem.h"

namespace {

// Collects what a window reports.
struct Recorder {
  std::vector<WindowEvent> events;
  void Attach(Window& w) {
    // The handler keeps a pointer to this recorder, so an attached recorder must not be copied or
    // moved in the hope that events follow it.
    w.SetEventHandler([this](const WindowEvent& e) { events.push_back(e); });
  }
  // Picks the events of one type and keeps their order. The result is a copy: events that arrive
  // later need another call, as the focus test does after its second click.
  template <class E>
  std::vector<E> All() const {
    std::vector<E> out;
    for (const auto& e : events)
      if (auto* p = std::get_if<E>(&e)) out.push_back(*p);
    return out;
  }
};

// The cast is unchecked. It holds because the windows passed in come from a HeadlessWindowSystem.
HeadlessWindow& H(std::unique_ptr<Window>& w) {
  return static_cast<HeadlessWindow&>(*w);
}

// The colour is stored as given, so a translucent one must already be premultiplied:
// half-transparent red is 0x80800000, not 0x80FF0000.
TBitmap32 Solid(int w, int h, TColor32 c) {
  TBitmap32 b(w, h);
  b.Clear(c);
  return b;
}

class HeadlessTest : public ::testing::Test {
 protected:
  // A fixture member outlives the windows that a test body holds as locals, so they are destroyed
  // while their system still exists.
  HeadlessWindowSystem sys;
  // An owner of 0 means none; otherwise it is the Id() of a window made earlier.
  std::unique_ptr<Window> Make(WindowKind kind, TRect bounds, uint32_t owner = 0) {
    WindowParams p;
    p.kind = kind;
    p.bounds = bounds;
    p.owner = owner;
    return sys.CreateWindow(p);
  }
};

TEST_F(HeadlessTest, PresentWholeDirtyAndConstantAlpha) {
  auto w = Make(WindowKind::Normal, {0, 0, 4, 3});
  Recorder rec;
  rec.Attach(*w);
  w->Present(Solid(4, 3, 0xFF102030), {10, 20}, nullptr, 255);
  // Present places the window as well: the corner comes from the point and the size from the
  // bitmap, so 10 + 4 = 14 and 20 + 3 = 23.
  EXPECT_EQ(w->Bounds(), Rect(10, 20, 14, 23));
  EXPECT_EQ(H(w).Pixels().Pixel(3, 2), 0xFF102030u);
  EXPECT_EQ(rec.All<MoveEvent>().size(), 1u);
  EXPECT_TRUE(rec.All<SizeEvent>().empty());  // the size did not change

  // Only the dirty part changes, scaled by the constant alpha.
  TRect dirty{1, 1, 3, 2};
  w->Present(Solid(4, 3, 0xFFFFFFFF), {10, 20}, &dirty, 128);
  EXPECT_EQ(H(w).LastPresentedRect(), dirty);
  // All four channels are scaled, alpha included: 255 * 128 / 255 = 128 = 0x80. The result
  // replaces the old pixel and is not blended with it.
  EXPECT_EQ(H(w).Pixels().Pixel(1, 1), 0x80808080u);
  EXPECT_EQ(H(w).Pixels().Pixel(2, 1), 0x80808080u);
  EXPECT_EQ(H(w).Pixels().Pixel(0, 1), 0xFF102030u);
  EXPECT_EQ(H(w).Pixels().Pixel(1, 2), 0xFF102030u);

  // A new size makes the present whole even with a dirty rectangle.
  w->Present(Solid(5, 5, 0x40404040), {10, 20}, &dirty, 255);
  EXPECT_EQ(H(w).LastPresentedRect(), Rect(0, 0, 5, 5));
  EXPECT_EQ(rec.All<SizeEvent>().size(), 1u);
  EXPECT_EQ(H(w).PresentCount(), 3);
}

TEST_F(HeadlessTest, ComposeShowsAlphaOnlyWithACompositor) {
  sys.SetMonitors({{{0, 0, 8, 8}, {0, 0, 8, 8}, true}});
  sys.SetBackground(0xFF0000FF);
  auto w = Make(WindowKind::Normal, {0, 0, 2, 2});
  w->Present(Solid(2, 2, 0x80800000), {2, 2}, nullptr, 255);  // half-transparent red, premultiplied
  w->Show(false);
  TBitmap32 on = sys.Compose();
  EXPECT_EQ(on.Pixel(0, 0), 0xFF0000FFu);
  // Source over background: red stays 0x80, blue is 255 * (255 - 128) / 255 = 127 = 0x7F, and the
  // alpha adds up to 0xFF.
  EXPECT_EQ(on.Pixel(2, 2), 0xFF80007Fu);
  sys.SetCompositorActive(false);
  // Without a compositor the alpha is ignored and the premultiplied colour is shown as it stands,
  // so no blue comes through.
  EXPECT_EQ(sys.Compose().Pixel(3, 3), 0xFF800000u);
  w->Iconify();
  EXPECT_EQ(sys.Compose().Pixel(3, 3), 0xFF0000FFu);
}

TEST_F(HeadlessTest, CompositorChangesAreReportedOnce) {
  int calls = 0;
  bool last = true;
  sys.SetCompositorListener([&](bool on) {
    ++calls;
    last = on;
  });
  // The compositor starts out active, so the first call is a change and the second is not.
  sys.SetCompositorActive(false);
  sys.SetCompositorActive(false);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(last);
  EXPECT_FALSE(sys.CompositorActive());
}

TEST_F(HeadlessTest, StackingKeepsPopupsAndStayOnTopAbove) {
  auto a = Make(WindowKind::Normal, {0, 0, 50, 50});
  auto top = Make(WindowKind::Normal, {0, 0, 50, 50});
  auto pop = Make(WindowKind::Popup, {0, 0, 50, 50});
  auto b = Make(WindowKind::Normal, {0, 0, 50, 50});
  top->SetStayOnTop(true);
  // Shown without activation, and b last: among windows of equal rank the one shown last is on
  // top. This order decides the expectations below.
  for (auto* w : {top.get(), pop.get(), a.get(), b.get()}) w->Show(false);
  EXPECT_EQ(sys.WindowAt({5, 5}), &H(pop));
  pop->Hide();
  EXPECT_EQ(sys.WindowAt({5, 5}), &H(top));
  top->SetStayOnTop(false);
  EXPECT_EQ(sys.WindowAt({5, 5}), &H(b));
  a->Raise();
  EXPECT_EQ(sys.WindowAt({5, 5}), &H(a));
  auto list = sys.TopLevelWindows();
  // The hidden pop-up is not listed. The list runs from bottom to top, so the raised window is at
  // the back.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list.back().id, a->Id());
  EXPECT_GT(list.back().pid, 0);
}

TEST_F(HeadlessTest, PopupsNeverTakeTheFocusAndLeavingTheProgramIsReported) {
  auto main = Make(WindowKind::Normal, {0, 0, 100, 100});
  auto pop = Make(WindowKind::Popup, {200, 0, 300, 100}, main->Id());
  Recorder rm, rp;
  rm.Attach(*main);
  rp.Attach(*pop);
  main->Show(true);
  ASSERT_TRUE(main->IsActive());
  ASSERT_EQ(rm.All<AppActivateEvent>().size(), 1u);
  pop->Show(true);
  pop->Activate();
  sys.ClickAt({250, 50});
  EXPECT_TRUE(main->IsActive());
  EXPECT_TRUE(rp.All<ActivateEvent>().empty());
  // One click is a press and a release, hence two events.
  EXPECT_EQ(rp.All<MouseButtonEvent>().size(), 2u);  // the pop-up still gets its clicks

  sys.FocusOtherProgram();
  auto acts = rm.All<ActivateEvent>();
  // One activation from Show and one loss just now; nothing done to the pop-up added an event in
  // between.
  ASSERT_EQ(acts.size(), 2u);
  EXPECT_FALSE(acts[1].active);
  // No window of this program takes over, so there is no id to name.
  EXPECT_EQ(acts[1].other, 0u);
  // The whole program lost the focus, so the pop-up is told too, although it was never active
  // itself.
  for (auto* rec : {&rm, &rp}) {
    auto app = rec->All<AppActivateEvent>();
    ASSERT_FALSE(app.empty());
    EXPECT_FALSE(app.back().active);
  }
  // A click brings the activation back, marked as by click.
  sys.ClickAt({10, 10});
  acts = rm.All<ActivateEvent>();
  ASSERT_EQ(acts.size(), 3u);
  EXPECT_TRUE(acts[2].active && acts[2].byClick);
}

TEST_F(HeadlessTest, HidingTheActiveWindowGivesTheFocusToItsOwner) {
  auto main = Make(WindowKind::Normal, {0, 0, 100, 100});
  auto dialog = Make(WindowKind::Normal, {10, 10, 50, 50}, main->Id());
  main->Show(true);
  dialog->Show(true);
  ASSERT_TRUE(dialog->IsActive());
  dialog->Hide();
  EXPECT_TRUE(main->IsActive());
  main->Iconify();
  // The dialog is hidden already, so with its owner iconified no window is left to take the
  // activation.
  EXPECT_FALSE(sys.AppActive());
}

TEST_F(HeadlessTest, APressHoldsThePointerUntilRelease) {
  auto w = Make(WindowKind::Normal, {100, 100, 200, 200});
  auto other = Make(WindowKind::Normal, {300, 100, 400, 200});
  w->Show(true);
  other->Show(false);
  Recorder rw, ro;
  rw.Attach(*w);
  ro.Attach(*other);
  sys.MoveMouse({150, 150});
  sys.PressButton(MouseButton::Left);
  sys.MoveMouse({350, 150});
  sys.ReleaseButton(MouseButton::Left);
  auto moves = rw.All<MouseMoveEvent>();
  ASSERT_EQ(moves.size(), 2u);
  // Client coordinates keep counting outside the window while it holds the pointer: 350 - 100 =
  // 250, beyond its width of 100.
  EXPECT_EQ(moves[1].at.client, (TPoint{250, 50}));
  EXPECT_EQ(moves[1].at.buttons, uint32_t(LeftButtonDown));
  auto ups = rw.All<MouseButtonEvent>();
  ASSERT_EQ(ups.size(), 2u);
  EXPECT_FALSE(ups[1].down);
  EXPECT_TRUE(ro.All<MouseButtonEvent>().empty());
  // After the release the next move goes to the window under the pointer.
  sys.MoveMouse({351, 150});
  // The count of one also shows that neither the held move nor the release gave this window a
  // move.
  EXPECT_EQ(ro.All<MouseMoveEvent>().size(), 1u);
  EXPECT_EQ(rw.All<MouseLeaveEvent>().size(), 1u);

  // Capture on request holds without a button.
  w->SetCapture();
  sys.MoveMouse({360, 150});
  // Two moves from the drag and this one, though the pointer is over the other window.
  EXPECT_EQ(rw.All<MouseMoveEvent>().size(), 3u);
  w->ReleaseCapture();
  sys.MoveMouse({361, 150});
  EXPECT_EQ(rw.All<MouseMoveEvent>().size(), 3u);
}

TEST_F(HeadlessTest, DragsMoveAndResizeWhileTheButtonIsHeld) {
  auto w = Make(WindowKind::Normal, {100, 100, 200, 200});
  w->Show(true);
  sys.MoveMouse({150, 105});
  w->BeginDrag(DragEdge::Move);  // without a pressed button nothing starts
  sys.MoveMouse({160, 105});
  EXPECT_EQ(w->Bounds(), Rect(100, 100, 200, 200));

  sys.PressButton(MouseButton::Left);
  w->BeginDrag(DragEdge::Move);
  sys.MoveMouse({200, 125});
  sys.ReleaseButton(MouseButton::Left);
  sys.MoveMouse({300, 300});
  // The drag counts from the pointer's place at the press, (160, 105): 40 right and 20 down. The
  // move after the release changes nothing.
  EXPECT_EQ(w->Bounds(), Rect(140, 120, 240, 220));

  sys.MoveMouse({239, 219});
  sys.PressButton(MouseButton::Left);
  w->BeginDrag(DragEdge::BottomRight);
  sys.MoveMouse({259, 209});
  sys.ReleaseButton(MouseButton::Left);
  // Only the right and bottom edges follow the pointer: 240 + 20 = 260 and 220 - 10 = 210.
  EXPECT_EQ(w->Bounds(), Rect(140, 120, 260, 210));
}

TEST_F(HeadlessTest, KeysGoToTheActiveWindowAndTypeTheirCharacters) {
  auto w = Make(WindowKind::Normal, {0, 0, 10, 10});
  Recorder rec;
  rec.Attach(*w);
  sys.TapKey('a');  // nothing is active yet
  EXPECT_TRUE(rec.events.empty());
  w->Show(true);
  // Drops what showing and activating reported, so that only the keys are counted.
  rec.events.clear();
  sys.PressKey(keysym::ShiftR);
  EXPECT_EQ(sys.ModifierState().flags, uint32_t(Modifiers::RightShift));
  sys.TapKey('a');
  sys.ReleaseKey(keysym::ShiftR);
  sys.PressKey(keysym::ControlL);
  sys.TapKey('v');
  sys.ReleaseKey(keysym::ControlL);
  sys.TapKey(keysym::Left);
  sys.Type(U"\U0001F600");
  auto chars = rec.All<CharEvent>();
  ASSERT_EQ(chars.size(), 3u);
  EXPECT_EQ(chars[0].ch, U'A');
  // Control turns a letter into its control character: 'v' is 0x76, and its low five bits are 22.
  EXPECT_EQ(chars[1].ch, char32_t(22));
  EXPECT_EQ(chars[2].ch, U'\U0001F600');
  // Four for Shift with 'a', four for Control with 'v' and two for Left. Typed text adds
  // characters but no key events.
  EXPECT_EQ(rec.All<KeyEvent>().size(), 10u);
  EXPECT_EQ(sys.ModifierState().flags, 0u);
}

TEST_F(HeadlessTest, AHandlerMayFreeItsWindow) {
  auto a = Make(WindowKind::Normal, {0, 0, 50, 50});
  auto b = Make(WindowKind::Normal, {100, 0, 150, 50});
  a->Show(true);
  b->Show(false);
  int seen = 0;
  // Losing the activation frees the window, and the click that caused it still reaches the other one.
  a->SetEventHandler([&](const WindowEvent& e) {
    // The window is freed inside its own handler, so the code that delivers events must not touch
    // the window or its handler afterwards.
    if (auto* act = std::get_if<ActivateEvent>(&e); act && !act->active) a.reset();
  });
  b->SetEventHandler([&](const WindowEvent& e) { seen += std::holds_alternative<MouseButtonEvent>(e); });
  sys.ClickAt({120, 10});
  EXPECT_FALSE(a);
  EXPECT_EQ(seen, 2);
  EXPECT_TRUE(b->IsActive());
}

TEST_F(HeadlessTest, ClipboardRoundTripAndFailure) {
  EXPECT_FALSE(sys.HasClipboardText());
  sys.SetClipboardText("Grüße");
  EXPECT_TRUE(sys.HasClipboardText());
  EXPECT_EQ(sys.ClipboardText(), "Grüße");
  sys.SetClipboardFailing(true);
  // A failing clipboard throws even though text was set before, so a failure cannot be mistaken
  // for an empty clipboard.
  EXPECT_THROW(sys.ClipboardText(), EClipboardError);
}

TEST(WindowSystemTest, MonitorLookups) {
  HeadlessWindowSystem sys;
  MonitorInfo left{{0, 0, 1000, 800}, {0, 30, 1000, 800}, false};
  MonitorInfo right{{1000, 0, 2000, 800}, {1000, 0, 2000, 760}, true};
  sys.SetMonitors({left, right});
  EXPECT_EQ(sys.PrimaryMonitor(), right);
  // Inside the left monitor's full bounds, though above its second rectangle, which starts at 30.
  EXPECT_EQ(sys.MonitorFromPoint({500, 10}), left);
  EXPECT_EQ(sys.MonitorFromPoint({2500, 900}), right);  // nearest
  EXPECT_EQ(sys.MonitorFromPoint({-50, 400}), left);
  // The left monitor covers 100 of the columns and the right one 200, so the right wins although
  // the rectangle begins on the left.
  EXPECT_EQ(sys.MonitorFromRect({900, 0, 1200, 100}), right);  // most overlap
  EXPECT_EQ(sys.MonitorFromRect({-300, 0, -100, 100}), left);
}

TEST(WindowSystemTest, KeyRepeatInTheSystemsUnits) {
  struct Case {
    int delayMs;
    int delay;
  } delays[] = {{100, 0}, {250, 0}, {500, 1}, {660, 2}, {1000, 3}, {5000, 3}};
  // Steps of 250 ms from 250 to 1000, rounded to the nearest and held to 0..3: (660 - 250) / 250 =
  // 1.64 gives 2.
  for (auto c : delays) EXPECT_EQ(KeyboardDelayUnits(c.delayMs), c.delay) << c.delayMs;
  struct Rate {
    double perSecond;
    int speed;
  } rates[] = {{0, 0}, {2.5, 0}, {25, 25}, {30, 31}, {100, 31}};
  // 2.5 to 30 repeats a second spread evenly over 0..31, with values outside held to the ends:
  // 22.5 / 27.5 * 31 = 25.4 gives 25.
  for (auto r : rates) EXPECT_EQ(KeyboardSpeedUnits(r.perSecond), r.speed) << r.perSecond;
  HeadlessWindowSystem sys;
  sys.SetKeyRepeat({500, 33});
  EXPECT_EQ(sys.KeyboardDelay(), 1);
  EXPECT_EQ(sys.KeyboardSpeed(), 31);
}

TEST(WindowSystemTest, XftDpiFromResources) {
  struct Case {
    const char* text;
    int dpi;
  } cases[] = {{"Xft.dpi:\t120\n", 120}, {"Xft.antialias:\t1\nXft.dpi:\t144.4\nXft.hinting:\t1", 144},
               {"Xft.dpi:96", 96},       {"Xft.dpi:\tlots\n", 0},
               {"Xft.dpi:\t-5\n", 0},    {"Xft.dpi:\t1e308\n", 0},
               {"MyXft.dpi:\t120\n", 0}, {"", 0}};
  // 0 stands for no usable value: text that is no number, a negative one, one too large, or a name
  // that merely ends in Xft.dpi.
  for (auto c : cases) EXPECT_EQ(XftDpiFromResources(c.text), c.dpi) << c.text;
}

TEST(WindowSystemTest, XSettingsIntegers) {
  for (bool big : {false, true}) {
    std::string block = SettingsBlock(big);
    EXPECT_EQ(XSettingsInt(block, "Net/DoubleClickTime"), 400) << big;
    EXPECT_EQ(XSettingsInt(block, "Net/ThemeName"), std::nullopt);  // a string
    EXPECT_EQ(XSettingsInt(block, "Xft/DPI"), std::nullopt);
    // Every cut of the block is read without reading past it.
    for (size_t n = 0; n < block.size(); ++n)
      EXPECT_EQ(XSettingsInt(block.substr(0, n), "Net/DoubleClickTime"), std::nullopt);
  }
  EXPECT_EQ(XSettingsInt("\x05", "Net/DoubleClickTime"), std::nullopt);  // an unknown byte order
  // Any client can publish a block: lengths and counts that claim more than it
  // holds end the reading, whatever follows.
  std::string block = SettingsBlock(false);
  std::string longString = block, manySettings = block;
  // The theme name's length: after the header (12), the type and name length (4),
  // "Net/ThemeName" padded (16) and its serial (4).
  longString.replace(36, 4, std::string("\xF0\xFF\xFF\xFF", 4));
  manySettings.replace(8, 4, std::string("\xFF\xFF\xFF\xFF", 4));
  // The value starts at 40, and 40 + 0xFFFFFFF0 wraps to 24 in 32 bits: a bounds check on such a
  // sum would let this length pass.
  EXPECT_EQ(XSettingsInt(longString, "Net/DoubleClickTime"), std::nullopt);
  EXPECT_EQ(XSettingsInt(manySettings, "Net/DoubleClickTime"), 400);  // found before the end
  EXPECT_EQ(XSettingsInt(manySettings, "Xft/DPI"), std::nullopt);
}

// The window_input fuzz target's seeds hold what a desktop publishes.
TEST(WindowSystemTest, SeedFilesReadAsTheirFormats) {
  const auto read = [](const char* name) {
    std::string bytes;
    // A missing file fails the test here but does not stop it; the checks below then run on what
    // was read.
    EXPECT_TRUE(ReadWholeFile(std::string(SLUMBRA_FIXTURES "/window/") + name, bytes)) << name;
    return bytes;
  };
  EXPECT_EQ(XftDpiFromResources(read("xresources.txt")), 144);
  EXPECT_EQ(XSettingsInt(read("xsettings-little-endian.bin"), "Net/DoubleClickTime"), 400);
  const std::string big = read("xsettings-big-endian-dpi.bin");
  EXPECT_EQ(XSettingsInt(big, "Net/DoubleClickTime"), 250);
  // Xft/DPI counts in 1024ths of a dot per inch, so this is 96 dpi.
  EXPECT_EQ(XSettingsInt(big, "Xft/DPI"), 96 * 1024);
  // Ties the seed to the builder byte for byte: a change to either one alone fails here.
  EXPECT_EQ(big, SettingsBlock(true, 250, 96 * 1024));
}

TEST(WindowSystemTest, ConstantAlphaRoundsEachChannel) {
  uint32_t src[] = {0xFFFFFFFF, 0x80402010, 0x00000000, 0x01010101};
  uint32_t dst[4];
  ApplyConstantAlpha(src, dst, 4, 255);
  // Full alpha leaves the pixels as they are.
  EXPECT_EQ(dst[1], 0x80402010u);
  ApplyConstantAlpha(src, dst, 4, 128);
  EXPECT_EQ(dst[0], 0x80808080u);
  // Per channel: 128 * 128 / 255 = 64.3 gives 0x40, 64 gives 0x20 and 16 gives 0x08.
  EXPECT_EQ(dst[1], 0x40201008u);
  EXPECT_EQ(dst[2], 0u);
  // 1 * 128 / 255 = 0.502 rounds up to 1; cutting off the fraction would give 0.
  EXPECT_EQ(dst[3], 0x01010101u);
  ApplyConstantAlpha(src, dst, 4, 0);
  EXPECT_EQ(dst[0], 0u);
}

}  // namespace
