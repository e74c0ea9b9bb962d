#pragma once

struct _FcPattern;

// Ends a fontconfig request with the families tried last (any sans), the
// style, outlines only, and fontconfig's own substitutions.
void FinishFontPattern(_FcPattern* pattern, bool bold, bool italic);
