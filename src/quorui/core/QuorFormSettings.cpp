/*
 * Implements the setters that store 96-DPI metrics, fonts and skin indexes and pass changes on as
 * a caption redraw, a caption layout change, a window repaint or a badge event. An equal number or
 * index ends before any notice is sent. Without an owner the form settings are still stored, but
 * nobody is told.
 */
#include "quorui/core/QuorFormSettings.h"

#include "quorui/core/QuorFormComponent.h"

double TQuorFormScaledSet::DFactor() const {
  return FOwner ? FOwner->Dfactor : 1.0;
}

int TQuorFormScaledSet::Scaled(int Value) const {
  const double factor = DFactor();
  // The stored number is never shrunk: 32 reads as 48 at 1.5, and as 32 at 1 or below.
  return factor > 1 ? RoundScaled(Value, factor) : Value;
}

void TQuorFormScaledSet::StoreCaption(int& Field, int Value) {
  if (Field == Value) return;
  Field = Value;
  UpdateFormCaption();
}

void TQuorFormScaledSet::StoreLayout(int& Field, int Value) {
  if (Field == Value) return;
  Field = Value;
  DoCaptionChange();
}

void TQuorFormScaledSet::UpdateFormCaption() {
  if (FOwner) FOwner->UpdateFormCaption();
}

void TQuorFormScaledSet::DoCaptionChange() {
  if (FOwner) FOwner->DoCaptionChange();
}

TQuorCaptionSet::TQuorCaptionSet(TQuorFormComponent* AOwner) : TQuorFormScaledSet(AOwner) {
  FFont.Color = clCaptionText;
}

void TQuorCaptionSet::SetFont(const TFont& Value) {
  // Compares addresses, not contents, so an equal font held in another object is still copied and
  // reported.
  if (&Value == &FFont) return;
  FFont = Value;
  DoCaptionChange();
}

void TQuorCaptionSet::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  DoCaptionChange();
}

TQuorBadge::TQuorBadge() {
  FFont.Color = clWhite;
}

void TQuorBadge::SetFont(const TFont& Value) {
  if (&Value == &FFont) return;
  FFont = Value;
  Changed();
}

void TQuorFormSkinSet::StoreForm(TQuorSkinOrder& field, TQuorSkinOrder value) {
  if (field == value) return;
  field = value;
  if (FOwner) FOwner->RePaintForm();
}

void TQuorFormSkinSet::StoreCaption(TQuorSkinOrder& field, TQuorSkinOrder value) {
  if (field == value) return;
  field = value;
  if (FOwner) FOwner->UpdateFormCaption();
}
