// The pop-up menu's setting sets: look, side bar and skin items.
#include "quorui/menus/QuorPopupMenu.h"

#include <algorithm>
#include <climits>

#include "platform/base/Rounding.h"
#include "platform/ui/Application.h"
#include "platform/ui/DeferredRelease.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Screen.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorComponents.h"
#include "quorui/menus/QuorPopupMenuSkin.h"

// --- TQuorMenuSetting ----------------------------------------------------------

double TQuorMenuSetting::Factor() const {
  // A set without an owner menu reads its values unscaled.
  return FOwner ? FOwner->GetDFactor() : 1.0;
}

// Only enlarges: a shadow width of 6 reads 9 at factor 1.5 but stays 6 at 0.75.
int TQuorMenuSetting::Scaled(int v) const {
  double f = Factor();
  return f > 1 ? int(Round(f * v)) : v;
}

double TQuorMenuSetting::ScaledF(double v) const {
  double f = Factor();
  return f > 1 ? f * v : v;
}

void TQuorMenuSetting::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TQuorMenuSetting*>(Source);
  // A null source or one of another class ends up in the base class.
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  Alpha = s->Alpha;
  Alignment = s->Alignment;
  // The raw fields are copied because the getters scale: at factor 1.5 a bar width of 32 would be
  // stored as 48 and then read back as 72.
  FBarWidth = s->FBarWidth;
  FItemHeight = s->FItemHeight;
  FMenuMinWidth = s->FMenuMinWidth;
  FMarginItem = s->FMarginItem;
  FSpace = s->FSpace;
  FMarginCheck = s->FMarginCheck;
  FMarginImgList = s->FMarginImgList;
  FMarginTxt = s->FMarginTxt;
  FMarginBtn = s->FMarginBtn;
  FRoundValue = s->FRoundValue;
  MenuFont.Assign(s->MenuFont);
}

// --- TQuorMenuBarSetting ---------------------------------------------------------

TQuorMenuBarSetting::TQuorMenuBarSetting(TQuorPopupMenu* AOwner) : FOwner(AOwner) {
  FBack.DrawMode = dmBlend;
  FLogo.DrawMode = dmBlend;
}

// Drops the cached background of all three levels but redraws nothing, so an open level keeps its
// picture until it is next drawn.
void TQuorMenuBarSetting::Changed() {
  if (FOwner) FOwner->FreeCachedBacks();
}

void TQuorMenuBarSetting::SetBack(const TBitmap32& v) {
  FBack.Assign(v);
  // Set again after the copy, so the picture blends whatever mode Assign leaves.
  FBack.DrawMode = dmBlend;
  Changed();
}

void TQuorMenuBarSetting::SetLogo(const TBitmap32& v) {
  FLogo.Assign(v);
  FLogo.DrawMode = dmBlend;
  Changed();
}

void TQuorMenuBarSetting::SetColor(TColor v) {
  // An unchanged value returns early and keeps the cached backgrounds; the two picture setters
  // make no such test.
  if (v == FColor) return;
  FColor = v;
  Changed();
}

void TQuorMenuBarSetting::SetCaption(const std::string& v) {
  if (v == FCaption) return;
  FCaption = v;
  Changed();
}

void TQuorMenuBarSetting::SetShowBar(bool v) {
  if (v == FShowBar) return;
  FShowBar = v;
  Changed();
}

void TQuorMenuBarSetting::SetSplit(const TQuorVerSplit& v) {
  // Only Y1 and Y2 are compared and copied.
  if (v.GetY1() == FSplit.GetY1() && v.GetY2() == FSplit.GetY2()) return;
  FSplit.SetY1(v.GetY1());
  FSplit.SetY2(v.GetY2());
  Changed();
}

// --- TQuorMenuSkinSet --------------------------------------------------------------

void TQuorMenuSkinSet::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TQuorMenuSkinSet*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  // FOwner is not copied: the set stays with its own owner.
  Form = s->Form;
  Item = s->Item;
  Line = s->Line;
  ArrowSub = s->ArrowSub;
  BtnUPDown = s->BtnUPDown;
  CheckRadio = s->CheckRadio;
}
