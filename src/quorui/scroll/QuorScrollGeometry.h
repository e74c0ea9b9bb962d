#pragma once

#include "platform/runtime/Message.h"

// The arithmetic both scroll bars share: the range, the thumb on its track,
// the position a dragged thumb stands for, and the steps of the keys. A track
// runs from T0 to T1 along the bar.

// The last position: Max - PageSize + 1 (Max itself without a page), never below Min.
int ScrollMaxPos(int Min, int Max, int PageSize);
// The thumb's length: its share of the track, at least one and a half system
// thumbs; a system thumb without a page; 0 when that is not shorter than the track.
int ScrollThumbLength(int TrackLen, int Min, int Max, int PageSize, int SystemThumb);
// Where a thumb of length Len starts for Position.
int ScrollThumbStart(int T0, int T1, int Len, int Min, int Max, int PageSize, int Position);
// The position a thumb of length Len starting at Start stands for, in Min..ScrollMaxPos.
int ScrollPosAt(int Start, int T0, int T1, int Len, int Min, int Max, int PageSize);
// The position a key steps to (not yet clamped): Page Up and Down by a page
// (LargeChange without one), Home, End, and the arrows by LargeChange. False
// for any other key.
bool ScrollKeyStep(WPARAM Key, int Position, int Min, int Max, int PageSize, int LargeChange, int& Out);
