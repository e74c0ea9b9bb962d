#pragma once

#include <cstdint>

#include "platform/gfx/Bitmap32.h"
#include "quorui/core/QuorUISvgRes.h"

// Frame index of a caption button's built-in glyph strip (of frames frames)
// drawn onto at, at the alpha. Both form components draw their caption buttons
// this way when no skin item is set.
void DrawCaptionGlyph(TBitmap32& dst, TQuorSvgGlyph which, int frames, int index, const TRect& at,
                      uint8_t alpha);
