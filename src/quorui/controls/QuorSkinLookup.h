#pragma once

class TQuorSkinManager;
class TQuorSkinItem;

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
