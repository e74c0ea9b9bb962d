#pragma once

#include <cstdint>

#include "platform/base/Geometry.h"

class TBitmap32;
class TQuorSkinManager;
class TQuorSkinItem;

// Cell Cell of a square glyph strip (the glyph cache's check box, radio box
// and arrows) blended onto R of Dst at opacity Alpha; an empty strip draws nothing.
void DrawGlyphStripCell(TBitmap32& Dst, const TBitmap32& Strip, const TRect& R, int Cell,
                        uint8_t Alpha = 255);

// Skin item Index of Manager when it has a picture to draw, else nullptr.
TQuorSkinItem* UsableSkinItemOf(TQuorSkinManager* Manager, int Index);

// Points a control's skin entry Entry at Value; on a change the control
// repaints. The AndFit form also has the control fit its content again first.
template <class Control, class Order>
void SetSkinEntry(Control& Owner, Order& Entry, Order Value) {
  if (Value == Entry) return;
  Entry = Value;
  Owner.UpdateControlCanvas();
}
template <class Control, class Order>
void SetSkinEntryAndFit(Control& Owner, Order& Entry, Order Value) {
  if (Value == Entry) return;
  Entry = Value;
  Owner.DoAutoFit();
  Owner.UpdateControlCanvas();
}
