/*
 * Tests how window events become the messages a control handles: mouse, wheel, keys and
 * characters, and which hit and command codes start a drag. Most tests build events by hand and
 * pass them to a WindowMessages, which remembers earlier presses, so the order of Translate calls
 * on one object matters. The last test lets a headless window system make the events and collects
 * what the translator returns for them.
 */
#include <gtest/gtest.h>

#include "platform/ui/Messages.h"
#include "platform/ui/WindowMessages.h"
#include "platform/window/KeySyms.h"
#include "platform/window/headless/HeadlessWindowSystem.h"

namespace {

// Builds a press or, with down false, a release. The client position is the screen position less
// (100, 100), so the screen point (90, 95) becomes (-10, -5). The modifiers and held buttons keep
// their defaults until a test sets them.
MouseButtonEvent Press(MouseButton b, uint32_t time, TPoint screen, bool down = true) {
  MouseButtonEvent e;
  e.button = b;
  e.down = down;
  e.at.time = time;
  e.at.screen = screen;
  e.at.client = {screen.X - 100, screen.Y - 100};
  return e;
}

// Expects exactly one message and returns its number. A failed EXPECT_EQ does not stop the
// function, so an empty list must return 0 instead of reading m[0].
uint32_t Only(const std::vector<TMessage>& m) {
  EXPECT_EQ(m.size(), 1u);
  return m.empty() ? 0 : m[0].Msg;
}

TEST(WindowMessagesTest, DoubleClicksNeedTheSameButtonSoonAndNear) {
  // The second press comes later milliseconds after the first and offset pixels away. The cases
  // pin the limits of a default translator: 500 ms still makes a double click and 501 does not, 2
  // pixels away still does and 3 does not.
  struct Case {
    const char* name;
    MouseButton second;
    uint32_t later;
    TPoint offset;
    uint32_t expected;
  } cases[] = {
      {"quick and near", MouseButton::Left, 300, {2, -2}, WM_LBUTTONDBLCLK},
      {"at the limit", MouseButton::Left, 500, {0, 0}, WM_LBUTTONDBLCLK},
      {"too late", MouseButton::Left, 501, {0, 0}, WM_LBUTTONDOWN},
      {"too far", MouseButton::Left, 100, {3, 0}, WM_LBUTTONDOWN},
      {"other button", MouseButton::Right, 100, {0, 0}, WM_RBUTTONDOWN},
  };
  for (const auto& c : cases) {
    // A new translator for each case, so that a press left from the case before cannot pair with
    // this one's first press.
    WindowMessages t;
    ASSERT_EQ(Only(t.Translate(Press(MouseButton::Left, 1000, {150, 150}))), WM_LBUTTONDOWN);
    // The time counts from press to press, not from this release: a second press at 1501 is too
    // late, though only 451 ms have passed since 1050.
    Only(t.Translate(Press(MouseButton::Left, 1050, {150, 150}, false)));
    TPoint p{150 + c.offset.X, 150 + c.offset.Y};
    EXPECT_EQ(Only(t.Translate(Press(c.second, 1000 + c.later, p))), c.expected) << c.name;
  }
  // A third quick press starts a new click; the clock may wrap around.
  WindowMessages t;
  uint32_t msgs[3];
  // The presses come 100 ms apart on one spot. The double click uses up the first two, so the
  // third is a plain press although it is just as quick and near.
  for (int i = 0; i < 3; ++i)
    msgs[i] = Only(t.Translate(Press(MouseButton::Middle, 0xFFFFFF00u + i * 100, {5, 5})));
  EXPECT_EQ(msgs[0], WM_MBUTTONDOWN);
  EXPECT_EQ(msgs[1], WM_MBUTTONDBLCLK);
  EXPECT_EQ(msgs[2], WM_MBUTTONDOWN);
}

TEST(WindowMessagesTest, MouseMessagesCarryClientPositionAndKeys) {
  WindowMessages t;
  MouseButtonEvent down = Press(MouseButton::Left, 10, {90, 95});  // left of and above the client area
  down.at.mods.flags = Modifiers::LeftCtrl;
  auto m = t.Translate(down);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(GetXLParam(m[0].LParam), -10);
  EXPECT_EQ(GetYLParam(m[0].LParam), -5);
  // The pressed button's own bit is set although the event's held buttons did not name it.
  EXPECT_EQ(m[0].WParam, MK_LBUTTON | MK_CONTROL);
  MouseButtonEvent up = Press(MouseButton::Left, 20, {90, 95}, false);
  // The event still lists the left button that is being released. The message tells the state
  // after the release, so only the right button remains.
  up.at.buttons = LeftButtonDown | RightButtonDown;
  EXPECT_EQ(t.Translate(up)[0].WParam, MK_RBUTTON);

  MouseWheelEvent wheel;
  wheel.at.screen = {1200, 700};
  // Two notches of 120 towards the user. The sign has to survive the packing into the high word of
  // WParam. The position sent with it is the screen's, unlike that of the button messages.
  wheel.delta = -240;
  m = t.Translate(wheel);
  EXPECT_EQ(m[0].Msg, WM_MOUSEWHEEL);
  EXPECT_EQ(GetWheelDelta(m[0].WParam), -240);
  EXPECT_EQ(GetXLParam(m[0].LParam), 1200);
  EXPECT_EQ(Only(t.Translate(MouseLeaveEvent{})), WM_MOUSELEAVE);
}

TEST(WindowMessagesTest, KeysymsToVirtualKeys) {
  // Letters give the upper-case code whatever their case, keypad arrows count as arrows, and left
  // or right modifier keys share one code. ISOLeftTab is what X reports for Shift+Tab. A keysym
  // with no virtual key gives 0.
  struct Case {
    uint32_t sym;
    WPARAM vk;
  } cases[] = {{'a', 'A'},
               {'Z', 'Z'},
               {'7', '7'},
               {keysym::Left, VK_LEFT},
               {keysym::KPUp, VK_UP},
               {keysym::Home, VK_HOME},
               {keysym::End, VK_END},
               {keysym::PageUp, VK_PRIOR},
               {keysym::PageDown, VK_NEXT},
               {keysym::Insert, VK_INSERT},
               {keysym::Delete, VK_DELETE},
               {keysym::Tab, VK_TAB},
               {keysym::ISOLeftTab, VK_TAB},
               {keysym::Return, VK_RETURN},
               {keysym::Escape, VK_ESCAPE},
               {keysym::F1, VK_F1},
               {keysym::F12, VK_F12},
               {keysym::ShiftR, VK_SHIFT},
               {keysym::ControlL, VK_CONTROL},
               {keysym::AltL, VK_MENU},
               {keysym::BackSpace, VK_BACK},
               {0x00e9 /* é */, 0},
               {0x1008ff11 /* volume key */, 0}};
  for (auto c : cases) EXPECT_EQ(VirtualKeyOf(c.sym), c.vk) << std::hex << c.sym;
}

TEST(WindowMessagesTest, KeyMessagesAndTheirFlags) {
  WindowMessages t;
  KeyEvent k{keysym::Down, true, false, {}, 0};
  auto m = t.Translate(k);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].Msg, WM_KEYDOWN);
  EXPECT_EQ(m[0].WParam, VK_DOWN);
  EXPECT_EQ(m[0].LParam, 1);
  k.repeat = true;
  // Bit 30 says the key was already down, which is what marks an automatic repeat. The cast limits
  // the comparison to the low 32 bits, as LParam is signed and may be wider.
  EXPECT_EQ(uint32_t(t.Translate(k)[0].LParam), 1u | (1u << 30));
  k.down = false;
  EXPECT_EQ(t.Translate(k)[0].Msg, WM_KEYUP);
  // A release sets bit 30 and bit 31, so the value is 0xC0000001.
  EXPECT_EQ(uint32_t(t.Translate(k)[0].LParam), 1u | (3u << 30));
  // Alt alone makes the press a system key, which menus act on. Ctrl held beside it makes it an
  // ordinary key again, so that typing with AltGr does not set off menu shortcuts.
  KeyEvent alt{'x', true, false, {Modifiers::LeftAlt}, 0};
  EXPECT_EQ(t.Translate(alt)[0].Msg, WM_SYSKEYDOWN);
  alt.mods.flags |= Modifiers::RightCtrl;  // AltGr
  EXPECT_EQ(t.Translate(alt)[0].Msg, WM_KEYDOWN);
  // A key without a virtual key gives no message at all, not one with a WParam of 0.
  EXPECT_TRUE(t.Translate(KeyEvent{0x1008ff11, true, false, {}, 0}).empty());
}

TEST(WindowMessagesTest, CharactersAsUtf16Units) {
  WindowMessages t;
  auto units = [&](char32_t c) {
    std::vector<WPARAM> out;
    for (auto& m : t.Translate(CharEvent{c})) {
      EXPECT_EQ(m.Msg, WM_CHAR);
      out.push_back(m.WParam);
    }
    return out;
  };
  EXPECT_EQ(units(U'é'), std::vector<WPARAM>{0xE9});
  EXPECT_EQ(units(22), std::vector<WPARAM>{22});
  // Beyond U+FFFF a character takes two messages. 0x1F600 less 0x10000 is 0xF600; its upper ten
  // bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
  EXPECT_EQ(units(U'\U0001F600'), (std::vector<WPARAM>{0xD83D, 0xDE00}));
  EXPECT_EQ(units(U'\U0010FFFF'), (std::vector<WPARAM>{0xDBFF, 0xDFFF}));
  // A lone surrogate and a value above U+10FFFF are not characters, so nothing is sent for them.
  EXPECT_TRUE(units(0xD800).empty());
  EXPECT_TRUE(units(0x110000).empty());
}

TEST(WindowMessagesTest, DragsByHitCodeAndSystemCommand) {
  struct Case {
    LRESULT hit;
    std::optional<DragEdge> edge;
  } hits[] = {{HTCAPTION, DragEdge::Move},
              {HTLEFT, DragEdge::Left},
              {HTRIGHT, DragEdge::Right},
              {HTTOP, DragEdge::Top},
              {HTTOPLEFT, DragEdge::TopLeft},
              {HTTOPRIGHT, DragEdge::TopRight},
              {HTBOTTOM, DragEdge::Bottom},
              {HTBOTTOMLEFT, DragEdge::BottomLeft},
              {HTBOTTOMRIGHT, DragEdge::BottomRight},
              {HTCLIENT, std::nullopt},
              {HTTRANSPARENT, std::nullopt},
              {HTCLOSE, std::nullopt},
              {101, std::nullopt}};
  // Only the caption and the eight frame edges start a drag; any other code in the table gives no
  // edge.
  for (auto c : hits) EXPECT_EQ(DragEdgeOfHitCode(c.hit), c.edge) << c.hit;
  // SC_SIZE + 1 to SC_SIZE + 8 name the eight edges, so SC_SIZE alone and + 9 fall just outside.
  // SC_MOVE is 0xF010, so 0xF012 is SC_MOVE + 2, which moves the window as SC_MOVE does, while + 3
  // is refused.
  struct Command {
    WPARAM sc;
    std::optional<DragEdge> edge;
  } commands[] = {{0xF012, DragEdge::Move},      {SC_MOVE, DragEdge::Move},
                  {SC_SIZE + 1, DragEdge::Left}, {SC_SIZE + 8, DragEdge::BottomRight},
                  {SC_SIZE, std::nullopt},       {SC_SIZE + 9, std::nullopt},
                  {SC_MINIMIZE, std::nullopt},   {SC_MOVE + 3, std::nullopt}};
  for (auto c : commands) EXPECT_EQ(DragEdgeOfSysCommand(c.sc), c.edge) << std::hex << c.sc;
}

// Events from the headless system arrive as the messages the framework handles.
TEST(WindowMessagesTest, HeadlessInputArrivesAsMessages) {
  HeadlessWindowSystem sys;
  WindowParams p;
  p.bounds = {100, 50, 300, 250};
  auto main = sys.CreateWindow(p);
  p.bounds = {400, 50, 500, 250};
  auto second = sys.CreateWindow(p);
  std::vector<TMessage> got;
  WindowMessages t({sys.DoubleClickTime(), sys.DoubleClickSize()});
  // Turns the other window's id into a handle; the made-up 77 must come back in the LParam of
  // WM_ACTIVATE.
  t.SetHandleLookup([&](uint32_t id) { return id == second->Id() ? HWND(77) : HWND(0); });
  main->SetEventHandler([&](const WindowEvent& e) {
    for (auto& m : t.Translate(e)) got.push_back(m);
  });
  auto count = [&](uint32_t msg) {
    return std::count_if(got.begin(), got.end(), [&](auto& m) { return m.Msg == msg; });
  };

  // The second window is active first, so that the click on main activates it by mouse and names
  // second as the window that lost the activation.
  second->Show(true);
  main->Show(false);
  // Main starts at (100, 50), so this point is (10, 20) in its client area, as checked below.
  sys.MoveMouse({110, 70});
  sys.Click();
  sys.AdvanceTime(200);
  sys.Click();
  sys.TapKey(keysym::Return);
  ASSERT_EQ(count(WM_LBUTTONDOWN), 1);
  ASSERT_EQ(count(WM_LBUTTONDBLCLK), 1);
  EXPECT_EQ(count(WM_LBUTTONUP), 2);
  auto down = *std::find_if(got.begin(), got.end(), [](auto& m) { return m.Msg == WM_LBUTTONDOWN; });
  EXPECT_EQ(GetXLParam(down.LParam), 10);
  EXPECT_EQ(GetYLParam(down.LParam), 20);
  auto act = *std::find_if(got.begin(), got.end(), [](auto& m) { return m.Msg == WM_ACTIVATE; });
  EXPECT_EQ(act.WParam, WA_CLICKACTIVE);
  EXPECT_EQ(act.LParam, 77);
  EXPECT_EQ(count(WM_SETFOCUS), 1);
  EXPECT_EQ(count(WM_KEYDOWN), 1);
  EXPECT_EQ(count(WM_CHAR), 1);

  // Leaves only the messages of the focus loss to count; WM_ACTIVATEAPP with a WParam of 0 says
  // the program is no longer active.
  got.clear();
  sys.FocusOtherProgram();
  ASSERT_EQ(count(WM_ACTIVATEAPP), 1);
  EXPECT_EQ(std::find_if(got.begin(), got.end(), [](auto& m) { return m.Msg == WM_ACTIVATEAPP; })->WParam,
            0u);
  EXPECT_EQ(count(WM_KILLFOCUS), 1);
}

}  // namespace
