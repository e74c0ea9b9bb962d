#pragma once

#include <vector>

#include "platform/gfx/Bitmap32.h"

// The program's own icon (the logo on its badge) at Side x Side pixels: what
// the notification area shows when the tray icon is given no other picture.
// Empty when the embedded picture cannot be drawn.
TBitmap32 ProgramIcon(int Side);

// The program's icon at the sizes desktops ask a window for (task bars,
// window switchers, title bars), smallest first; the ones that cannot be
// drawn are left out.
std::vector<TBitmap32> ProgramIconSizes();
