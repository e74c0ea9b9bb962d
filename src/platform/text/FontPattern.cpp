/*
 * Adds the generic family behind those the caller put in, so theirs are preferred, and substitutes
 * last because fontconfig's rules work on the values already present.
 */
#include "platform/text/FontPattern.h"

#include <fontconfig/fontconfig.h>

void FinishFontPattern(FcPattern* pattern, bool bold, bool italic) {
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
}
