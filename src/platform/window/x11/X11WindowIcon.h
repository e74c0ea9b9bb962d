#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/Bitmap32.h"
#include "platform/window/x11/X11Headers.h"

// The items of a _NET_WM_ICON property for the pictures (straight ARGB): for
// each non-empty one its width, its height, then its pixels row by row.
std::vector<long> NetWmIconItems(const std::vector<TBitmap32>& sizes);

// Writes the pictures into the window's _NET_WM_ICON; none deletes it.
void SetNetWmIcon(Display* display, XWindowId window, const std::vector<TBitmap32>& sizes);
