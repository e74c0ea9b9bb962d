#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/UiTypes.h"

// A key with its modifiers in one number: the virtual-key code in the low
// byte, scShift, scCtrl and scAlt above it; 0 is no shortcut.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

TShortCut ShortCut(uint16_t key, TShiftState shift);
void ShortCutToKey(TShortCut shortCut, uint16_t& key, TShiftState& shift);
// The shortcut as a menu shows it ("Ctrl+Shift+F1"); "" for 0 or a key without a name.
std::string ShortCutToText(TShortCut shortCut);
