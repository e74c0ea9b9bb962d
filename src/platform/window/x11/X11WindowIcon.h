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

// The one picture older window managers take from WM_HINTS: the largest of
// at most 64 x 64, else the smallest; null when all are empty.
const TBitmap32* WmHintsIconPicture(const std::vector<TBitmap32>& sizes);

// The shape of a picture as X bitmap data (rows padded to whole bytes, the
// first pixel in the lowest bit): a pixel shows when at least half opaque.
std::vector<unsigned char> IconMaskBits(const TBitmap32& picture);

// The pixmaps a window's WM_HINTS icon is drawn from; the window keeps them
// as long as it shows them.
struct WmHintsIcon {
  Pixmap picture = XNone;
  Pixmap mask = XNone;
};

// Puts the picture WmHintsIconPicture chooses, with its shape, into the
// window's WM_HINTS, the other hints kept, and frees the old pixmaps; none
// takes the icon out of the hints. Returns what the window now shows.
WmHintsIcon SetWmHintsIcon(Display* display, XWindowId window, const std::vector<TBitmap32>& sizes,
                           WmHintsIcon old);

// Frees the pixmaps of a window's WM_HINTS icon.
void FreeWmHintsIcon(Display* display, WmHintsIcon icon);
