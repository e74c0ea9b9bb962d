/*
 * Names X keysym values as compile-time constants, so key events can be compared with names
 * instead of raw numbers. The main block and the keypad have separate codes, so code that treats
 * Return and KPEnter alike must test for both.
 */
#pragma once

#include <cstdint>

// The keysym numbers the window layer reports (the X keysym values, which
// XKB shares; letters and digits are their Latin-1 codes).
namespace keysym {
constexpr uint32_t BackSpace = 0xff08;
constexpr uint32_t Tab = 0xff09;
// X layouts commonly send this instead of Tab while Shift is held.
constexpr uint32_t ISOLeftTab = 0xfe20;
constexpr uint32_t Return = 0xff0d;
constexpr uint32_t Pause = 0xff13;
constexpr uint32_t Escape = 0xff1b;
constexpr uint32_t Home = 0xff50;
constexpr uint32_t Left = 0xff51;
constexpr uint32_t Up = 0xff52;
constexpr uint32_t Right = 0xff53;
constexpr uint32_t Down = 0xff54;
constexpr uint32_t PageUp = 0xff55;
constexpr uint32_t PageDown = 0xff56;
constexpr uint32_t End = 0xff57;
constexpr uint32_t Insert = 0xff63;
constexpr uint32_t Menu = 0xff67;
constexpr uint32_t KPEnter = 0xff8d;
// From here to KPEnd each code is its main-block twin plus 0x45, as in 0xff50 + 0x45 = 0xff95.
constexpr uint32_t KPHome = 0xff95;
constexpr uint32_t KPLeft = 0xff96;
constexpr uint32_t KPUp = 0xff97;
constexpr uint32_t KPRight = 0xff98;
constexpr uint32_t KPDown = 0xff99;
constexpr uint32_t KPPageUp = 0xff9a;
constexpr uint32_t KPPageDown = 0xff9b;
constexpr uint32_t KPEnd = 0xff9c;
constexpr uint32_t KPInsert = 0xff9e;
constexpr uint32_t KPDelete = 0xff9f;
constexpr uint32_t KPMultiply = 0xffaa;
constexpr uint32_t KPAdd = 0xffab;
constexpr uint32_t KPSubtract = 0xffad;
constexpr uint32_t KPDecimal = 0xffae;
constexpr uint32_t KPDivide = 0xffaf;
// The digits run without gaps, so digit n is KP0 + n: 5 is 0xffb5.
constexpr uint32_t KP0 = 0xffb0;
constexpr uint32_t KP9 = 0xffb9;
// Also a gapless run: F5 is 0xffbe + 4 = 0xffc2.
constexpr uint32_t F1 = 0xffbe;
constexpr uint32_t F12 = 0xffc9;
constexpr uint32_t ShiftL = 0xffe1;
constexpr uint32_t ShiftR = 0xffe2;
constexpr uint32_t ControlL = 0xffe3;
constexpr uint32_t ControlR = 0xffe4;
constexpr uint32_t CapsLock = 0xffe5;
constexpr uint32_t AltL = 0xffe9;
constexpr uint32_t AltR = 0xffea;
constexpr uint32_t SuperL = 0xffeb;
constexpr uint32_t SuperR = 0xffec;
constexpr uint32_t ISOLevel3Shift = 0xfe03;  // AltGr on most layouts
constexpr uint32_t Delete = 0xffff;
constexpr uint32_t Space = 0x20;
}  // namespace keysym
