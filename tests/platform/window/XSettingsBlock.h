#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A settings block as a settings manager writes it, in either byte order.
// Holds a theme name, a colour and "Net/DoubleClickTime" = doubleClick, and
// "Xft/DPI" = xftDpi (in 1024ths) when that is not 0.
inline std::string SettingsBlock(bool bigEndian, uint32_t doubleClick = 400, uint32_t xftDpi = 0) {
  std::string b;
  auto num = [&](uint32_t v, int size) {
    for (int i = 0; i < size; ++i) b += char(v >> (8 * (bigEndian ? size - 1 - i : i)));
  };
  auto name = [&](std::string_view n) {
    num(uint32_t(n.size()), 2);
    b += n;
    b.append((4 - n.size() % 4) % 4, '\0');
    num(0, 4);  // last-change serial
  };
  b += char(bigEndian);
  b.append(3, '\0');
  num(7, 4);               // serial
  num(xftDpi ? 4 : 3, 4);  // settings
  b += char(1), b += '\0', name("Net/ThemeName"), num(5, 4), b += "Adwai", b.append(3, '\0');
  b += char(2), b += '\0', name("Gtk/Colour"), num(0xffff0000, 4), num(0x00001234, 4);
  b += char(0), b += '\0', name("Net/DoubleClickTime"), num(doubleClick, 4);
  if (xftDpi) b += char(0), b += '\0', name("Xft/DPI"), num(xftDpi, 4);
  return b;
}
