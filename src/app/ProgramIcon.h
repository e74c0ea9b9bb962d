#pragma once

#include "platform/gfx/Bitmap32.h"

// The program's own icon (the logo on its badge) at Side x Side pixels: what
// the notification area shows when the tray icon is given no other picture.
// Empty when the embedded picture cannot be drawn.
TBitmap32 ProgramIcon(int Side);
