#pragma once

#include "platform/text/FontFace.h"

// Another installed font for a character the face has no glyph for, at the
// face's size and style; null when no installed font has it. Fallback faces are
// opened apart from the primary ones and kept for the process, so a line can be
// shaped and drawn with them while the primary face's lock is held.
FontFace* FallbackFace(const FontFace& face, char32_t c);

// The font of a fallback face at another size (for scaled outlines); null past
// the cap on kept sizes.
FontFace* FallbackFaceSized(const FontFace& fallback, int emPixels);
