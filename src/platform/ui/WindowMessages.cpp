/*
 * Turns a window's input and state events into the numeric messages that controls handle.
 * Translate picks a branch by the event's type and appends the resulting messages in the order
 * they are to be delivered; keys pass through VirtualKeyOf and buttons through Mouse. The last
 * press is remembered between calls, so events must be fed in the order they happened. The two
 * DragEdge functions stand apart from the translator: they read a hit code or a system command and
 * tell which edge a drag moves.
 */
#include "platform/ui/WindowMessages.h"

#include <cstdlib>

#include "platform/ui/Messages.h"
#include "platform/window/KeySyms.h"

namespace {

// The buttons come as a separate argument rather than from s.buttons because Mouse corrects them
// first: a press must count its own button as down and a release must not. Ctrl with the left
// button held gives MK_LBUTTON | MK_CONTROL.
WPARAM KeyFlags(const PointerState& s, uint32_t buttons) {
  WPARAM mk = 0;
  if (buttons & LeftButtonDown) mk |= MK_LBUTTON;
  if (buttons & RightButtonDown) mk |= MK_RBUTTON;
  if (buttons & MiddleButtonDown) mk |= MK_MBUTTON;
  if (s.mods.Shift()) mk |= MK_SHIFT;
  if (s.mods.Ctrl()) mk |= MK_CONTROL;
  return mk;
}

// Whatever is neither Left nor Right counts as the middle button, here and in ButtonMessage, so a
// further button kind would need a case in both.
uint32_t BitOf(MouseButton b) {
  return b == MouseButton::Left    ? LeftButtonDown
         : b == MouseButton::Right ? RightButtonDown
                                   : MiddleButtonDown;
}

// Down, up and double-click messages of each button.
uint32_t ButtonMessage(MouseButton b, int which) {
  // The three messages of a button are numbered in a row, so which is an offset: 0 down, 1 up, 2
  // double click. For the right button, WM_RBUTTONDOWN is 0x204 and which 2 gives 0x206,
  // WM_RBUTTONDBLCLK.
  uint32_t base = b == MouseButton::Left    ? WM_LBUTTONDOWN
                  : b == MouseButton::Right ? WM_RBUTTONDOWN
                                            : WM_MBUTTONDOWN;
  return base + uint32_t(which);
}

TMessage Msg(uint32_t msg, WPARAM w = 0, LPARAM l = 0) {
  return TMessage{msg, w, l, 0};
}

}  // namespace

// Letters of either case give the code of the capital, so 'a' (0x61) and 'A' both become 0x41; the
// case typed reaches the program through WM_CHAR instead. Keys that exist twice, such as the left
// and right Shift or the two Home keys, share one code, and the result does not tell which was
// pressed.
WPARAM VirtualKeyOf(uint32_t sym) {
  if (sym >= 'a' && sym <= 'z') return sym - 'a' + 'A';
  if ((sym >= 'A' && sym <= 'Z') || (sym >= '0' && sym <= '9')) return sym;
  if (sym >= keysym::F1 && sym <= keysym::F12) return VK_F1 + (sym - keysym::F1);
  if (sym >= keysym::KP0 && sym <= keysym::KP9) return VK_NUMPAD0 + (sym - keysym::KP0);
  switch (sym) {
    case keysym::BackSpace:
      return VK_BACK;
    case keysym::Tab:
    // Shift+Tab arrives as a keysym of its own; it has to map to VK_TAB as well, with the Shift
    // state read elsewhere.
    case keysym::ISOLeftTab:
      return VK_TAB;
    case keysym::Return:
    case keysym::KPEnter:
      return VK_RETURN;
    case keysym::Pause:
      return VK_PAUSE;
    case keysym::Escape:
      return VK_ESCAPE;
    case keysym::Space:
      return VK_SPACE;
    case keysym::Home:
    case keysym::KPHome:
      return VK_HOME;
    case keysym::End:
    case keysym::KPEnd:
      return VK_END;
    case keysym::Left:
    case keysym::KPLeft:
      return VK_LEFT;
    case keysym::Up:
    case keysym::KPUp:
      return VK_UP;
    case keysym::Right:
    case keysym::KPRight:
      return VK_RIGHT;
    case keysym::Down:
    case keysym::KPDown:
      return VK_DOWN;
    case keysym::PageUp:
    case keysym::KPPageUp:
      return VK_PRIOR;
    case keysym::PageDown:
    case keysym::KPPageDown:
      return VK_NEXT;
    case keysym::Insert:
    case keysym::KPInsert:
      return VK_INSERT;
    case keysym::Delete:
    case keysym::KPDelete:
      return VK_DELETE;
    case keysym::KPMultiply:
      return VK_MULTIPLY;
    case keysym::KPAdd:
      return VK_ADD;
    case keysym::KPSubtract:
      return VK_SUBTRACT;
    case keysym::KPDecimal:
      return VK_DECIMAL;
    case keysym::KPDivide:
      return VK_DIVIDE;
    case keysym::ShiftL:
    case keysym::ShiftR:
      return VK_SHIFT;
    case keysym::ControlL:
    case keysym::ControlR:
      return VK_CONTROL;
    case keysym::AltL:
    case keysym::AltR:
    case keysym::ISOLevel3Shift:
      return VK_MENU;
    case keysym::CapsLock:
      return VK_CAPITAL;
    case keysym::SuperL:
      return VK_LWIN;
    case keysym::SuperR:
      return VK_RWIN;
    case keysym::Menu:
      return VK_APPS;
    // The punctuation keys of a US layout.
    case ';':
      return 0xBA;
    case '=':
      return 0xBB;
    case ',':
      return 0xBC;
    case '-':
      return 0xBD;
    case '.':
      return 0xBE;
    case '/':
      return 0xBF;
    case '`':
      return 0xC0;
    case '[':
      return 0xDB;
    case '\\':
      return 0xDC;
    case ']':
      return 0xDD;
    case '\'':
      return 0xDE;
  }
  // Translate takes 0 as a sign to send no key message at all.
  return 0;
}

std::optional<DragEdge> DragEdgeOfHitCode(LRESULT hitCode) {
  switch (hitCode) {
    case HTCAPTION:
      return DragEdge::Move;
    case HTLEFT:
      return DragEdge::Left;
    case HTRIGHT:
      return DragEdge::Right;
    case HTTOP:
      return DragEdge::Top;
    case HTTOPLEFT:
      return DragEdge::TopLeft;
    case HTTOPRIGHT:
      return DragEdge::TopRight;
    case HTBOTTOM:
      return DragEdge::Bottom;
    case HTBOTTOMLEFT:
      return DragEdge::BottomLeft;
    case HTBOTTOMRIGHT:
      return DragEdge::BottomRight;
  }
  return std::nullopt;
}

// The low four bits carry the edge and the rest names the command, so they are split before
// comparing. 0xF012 gives SC_MOVE with low 2, a move; 0xF008 gives SC_SIZE with low 8, the bottom
// right corner.
std::optional<DragEdge> DragEdgeOfSysCommand(WPARAM command) {
  WPARAM low = command & 0xF;
  switch (command & 0xFFF0) {
    case SC_MOVE:
      // A bare SC_MOVE (low 0) counts as a move too; other low values start no drag.
      return low == 0 || low == WPARAM(HTCAPTION) ? std::optional(DragEdge::Move) : std::nullopt;
    case SC_SIZE: {
      // The order is the one of the hit codes HTLEFT to HTBOTTOMRIGHT and must stay so, since the
      // low bits index it: 0xF004 picks edges[3], the top left corner.
      static constexpr DragEdge edges[] = {DragEdge::Left,       DragEdge::Right,      DragEdge::Top,
                                           DragEdge::TopLeft,    DragEdge::TopRight,   DragEdge::Bottom,
                                           DragEdge::BottomLeft, DragEdge::BottomRight};
      // Low 0, a bare SC_SIZE, names no edge and gives nothing; the check also keeps the index
      // within the eight entries.
      if (low >= 1 && low <= 8) return edges[low - 1];
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Appends one message for a press or release. Releases leave the remembered press alone, so down,
// up, down can still make a double click. The time difference is unsigned and survives the clock
// wrapping: a press at 0xFFFFFFF0 and one at 0x10 are 32 ms apart. Distances are doubled because
// the size spans both sides of the first press: with a width of 4, 2 pixels off still counts and 3
// does not.
void WindowMessages::Mouse(std::vector<TMessage>& out, const MouseButtonEvent& e) {
  LPARAM pos = MakeLParam(e.at.client.X, e.at.client.Y);
  if (!e.down) {
    // The released button is masked out, so the flags show the state after the release whether or
    // not the event still lists it.
    out.push_back(Msg(ButtonMessage(e.button, 1), KeyFlags(e.at, e.at.buttons & ~BitOf(e.button)), pos));
    return;
  }
  WPARAM keys = KeyFlags(e.at, e.at.buttons | BitOf(e.button));
  // A second press of the same button, soon enough and near enough, is a
  // double click; the press after a double click starts counting anew.
  bool dbl = last_.valid && last_.button == e.button &&
             uint32_t(e.at.time - last_.time) <= uint32_t(settings_.doubleClickTime) &&
             std::abs(e.at.screen.X - last_.at.X) * 2 <= settings_.doubleClickSize.cx &&
             std::abs(e.at.screen.Y - last_.at.Y) * 2 <= settings_.doubleClickSize.cy;
  if (dbl) {
    // Forgetting the press keeps a quick third press from pairing with the second; it goes out as
    // a plain down.
    last_.valid = false;
    out.push_back(Msg(ButtonMessage(e.button, 2), keys, pos));
    return;
  }
  // A press of another button replaces the remembered one, so left, right, left gives three plain
  // downs however fast they come.
  last_ = {true, e.button, e.at.time, e.at.screen};
  out.push_back(Msg(ButtonMessage(e.button, 0), keys, pos));
}

// One event may give no message (an unmapped key, an invalid character), one, or several (an
// activation gives three). The bare returns below leave the visitor, not this function, so the
// list built so far is still returned.
std::vector<TMessage> WindowMessages::Translate(const WindowEvent& event) {
  std::vector<TMessage> out;
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, MouseMoveEvent>) {
          out.push_back(
              Msg(WM_MOUSEMOVE, KeyFlags(e.at, e.at.buttons), MakeLParam(e.at.client.X, e.at.client.Y)));
        } else if constexpr (std::is_same_v<E, MouseButtonEvent>) {
          Mouse(out, e);
        } else if constexpr (std::is_same_v<E, MouseWheelEvent>) {
          // The key flags and the wheel delta share the WPARAM; the delta is signed, so a receiver
          // must read its half as a signed 16-bit value.
          out.push_back(Msg(WM_MOUSEWHEEL, MakeWParam(int(KeyFlags(e.at, e.at.buttons)), e.delta),
                            MakeLParam(e.at.screen.X, e.at.screen.Y)));
        } else if constexpr (std::is_same_v<E, MouseLeaveEvent>) {
          out.push_back(Msg(WM_MOUSELEAVE));
        } else if constexpr (std::is_same_v<E, CaptureLostEvent>) {
          out.push_back(Msg(WM_CAPTURECHANGED));
        } else if constexpr (std::is_same_v<E, KeyEvent>) {
          WPARAM vk = VirtualKeyOf(e.keysym);
          if (!vk) return;
          // Alt without Ctrl makes it a system key (Ctrl+Alt is AltGr on many layouts).
          bool sys = (e.mods.Alt() || vk == VK_MENU) && !e.mods.Ctrl();
          // Bit 29 says Alt is held, bit 30 that the key was down before, bit 31 that it is going
          // up. A plain release thus gives 0xC0000001 and a first press with Alt 0x20000001.
          uint32_t flags = 1;  // repeat count
          if (e.mods.Alt()) flags |= 1u << 29;
          if (e.repeat || !e.down) flags |= 1u << 30;
          if (!e.down) flags |= 1u << 31;
          uint32_t msg = e.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
          // Going through int32_t extends the sign where LPARAM is wider than 32 bits, so a
          // release gives a negative value, as a 32-bit LPARAM would.
          out.push_back(Msg(msg, vk, LPARAM(int32_t(flags))));
        } else if constexpr (std::is_same_v<E, CharEvent>) {
          char32_t c = e.ch;
          // Lone surrogates and values past the end of Unicode are not characters, and the split
          // below would yield nonsense for them.
          if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return;
          if (c < 0x10000) {
            out.push_back(Msg(WM_CHAR, WPARAM(c), 1));
          } else {
            // WM_CHAR carries UTF-16 units, so a character above 0xFFFF goes out as two messages,
            // high half first. U+1F600 leaves 0xF600, which gives 0xD83D and then 0xDE00.
            c -= 0x10000;
            out.push_back(Msg(WM_CHAR, WPARAM(0xD800 + (c >> 10)), 1));
            out.push_back(Msg(WM_CHAR, WPARAM(0xDC00 + (c & 0x3FF)), 1));
          }
        } else if constexpr (std::is_same_v<E, ActivateEvent>) {
          // The window on the other side of the change; 0 when the event names none or no lookup
          // was set.
          HWND other = HandleOf(e.other);
          // The frame hears of the change first, then the window, and the keyboard focus follows
          // last, for gaining and losing alike.
          out.push_back(Msg(WM_NCACTIVATE, e.active ? 1 : 0, 0));
          out.push_back(Msg(WM_ACTIVATE, e.active ? (e.byClick ? WA_CLICKACTIVE : WA_ACTIVE) : WA_INACTIVE,
                            LPARAM(other)));
          out.push_back(Msg(e.active ? WM_SETFOCUS : WM_KILLFOCUS, WPARAM(other), 0));
        } else if constexpr (std::is_same_v<E, AppActivateEvent>) {
          out.push_back(Msg(WM_ACTIVATEAPP, e.active ? 1 : 0, 0));
        } else if constexpr (std::is_same_v<E, CloseEvent>) {
          out.push_back(Msg(WM_CLOSE));
        } else if constexpr (std::is_same_v<E, MoveEvent>) {
          out.push_back(Msg(WM_MOVE, 0, MakeLParam(e.position.X, e.position.Y)));
        } else if constexpr (std::is_same_v<E, SizeEvent>) {
          // Any state other than iconified or maximized is reported as restored.
          WPARAM state = e.state == SizeState::Iconified   ? SIZE_MINIMIZED
                         : e.state == SizeState::Maximized ? SIZE_MAXIMIZED
                                                           : SIZE_RESTORED;
          out.push_back(Msg(WM_SIZE, state, MakeLParam(e.size.cx, e.size.cy)));
        } else if constexpr (std::is_same_v<E, ShowEvent>) {
          out.push_back(Msg(WM_SHOWWINDOW, e.visible ? 1 : 0, 0));
        }
      },
      event);
  return out;
}
