#pragma once

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"

class TQuorColorManager;

// The main window's two colour sets and the marks it draws itself, apart
// from the window so they can be checked alone.

// Sets every colour of the dark or the light set on the manager.
void ApplyMainColorSet(TQuorColorManager& Colors, bool Dark);

// The colours the window's own hooks use in each set.
struct TMainHookColors {
  TColor ListText;       // the AM/PM lists, the day list and both program lists
  TColor EditText;       // the password and reminder-minutes edits
  TColor PasswordHint;   // the password edit's placeholder
  TColor SeparatorLine;  // the line above the bottom row
  int BoxSkin;           // box skin item of those lists and the password edit (-1: none)
};
TMainHookColors MainHookColors(bool Dark);

// The unread dot of a caption-area button at Button (window pixels): an 8 x 8
// box whose right edge is 1 pixel left of the button's and whose top is 4
// pixels below the button's top, at 96 DPI, scaled.
TRect BadgeBox(const TRect& Button, double Factor);
