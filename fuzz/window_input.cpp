// Feeds what another process controls to the window layer's readers: the X
// resources text and the settings manager's block the DPI and double-click
// time are read from, and arbitrary window events (key codes,
// characters, positions, times) through the translator into messages.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/ui/Messages.h"
#include "platform/ui/WindowMessages.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/XSettings.h"

namespace {

uint32_t Take(const uint8_t*& p, const uint8_t* end) {
  uint32_t v = 0;
  size_t n = std::min<size_t>(4, size_t(end - p));
  std::memcpy(&v, p, n);
  p += n;
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int dpi = XftDpiFromResources(std::string_view(reinterpret_cast<const char*>(data), size));
  if (dpi != 0 && (dpi < 24 || dpi > 960)) __builtin_trap();

  (void)XSettingsInt(std::string_view(reinterpret_cast<const char*>(data), size), "Net/DoubleClickTime");

  WindowMessages translator;
  const uint8_t* p = data;
  const uint8_t* end = data + size;
  while (p < end) {
    uint32_t kind = Take(p, end) % 5, a = Take(p, end), b = Take(p, end);
    PointerState at{
        {int(int16_t(a)), int(int16_t(a >> 16))}, {int(int16_t(b)), int(int16_t(b >> 16))}, b, {a}, a};
    WindowEvent e;
    switch (kind) {
      case 0:
        e = CharEvent{char32_t(a)};
        break;
      case 1:
        e = KeyEvent{a, bool(b & 1), bool(b & 2), {b}, b};
        break;
      case 2:
        e = MouseButtonEvent{at, MouseButton(b % 3), bool(a & 1)};
        break;
      case 3:
        e = MouseWheelEvent{at, int(int16_t(a))};
        break;
      default:
        e = MouseMoveEvent{at};
        break;
    }
    auto messages = translator.Translate(e);
    if (kind == 0) {
      // Characters come out as whole UTF-16 units: one unit, or a high and a low surrogate.
      if (messages.size() == 2 && !(messages[0].WParam >= 0xD800 && messages[0].WParam < 0xDC00 &&
                                    messages[1].WParam >= 0xDC00 && messages[1].WParam < 0xE000))
        __builtin_trap();
      if (messages.size() == 1 && messages[0].WParam >= 0xD800 && messages[0].WParam < 0xE000)
        __builtin_trap();
    }
  }
  return 0;
}
