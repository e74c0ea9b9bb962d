/*
 * Keeps a label's text as a list of runs, each with its own style, hint and hit rectangles, and
 * turns mouse input into run hints and run clicks. Move, press and release all go through
 * HoverOver, which keeps FHoverItem current; the press copies it to FDownItem, and the release
 * compares the two. Both are raw pointers to runs owned by FItems, so they must be nulled before
 * the runs are freed.
 */
#include "quorui/controls/QuorAdvLabel.h"

#include "platform/base/Rounding.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "quorui/controls/QuorSkinLookup.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/draw/QuorUIBlit.h"

// A run can cover several rectangles, and a hit in one is enough; a run without rectangles is
// never hit.
bool TQuorLblItem::Contains(TPoint P) const {
  for (const TRect& r : Rects)
    if (r.Contains(P)) return true;
  return false;
}

int TQuorAdvLabelMarginSet::Txt() const {
  return FOwner->GetValueByDPI(FTxt);
}
int TQuorAdvLabelMarginSet::Row() const {
  return FOwner->GetValueByDPI(FRow);
}
int TQuorAdvLabelMarginSet::Img() const {
  return FOwner->GetValueByDPI(FImg);
}
void TQuorAdvLabelMarginSet::Store(int& Field, int Value) {
  Field = Value;
  FOwner->UpdateControlCanvas();
}

TQuorAdvLabelSkinSet::TQuorAdvLabelSkinSet(TQuorAdvLabel* AOwner) : TQuorBaseSkinSet(AOwner) {}

void TQuorAdvLabelSkinSet::SetBack(TQuorSkinOrder Value) {
  FBack = Value;
  static_cast<TQuorAdvLabel*>(Owner())->UpdateControlCanvas();
}
void TQuorAdvLabelSkinSet::SetImg(TQuorSkinOrder Value) {
  FImg = Value;
  static_cast<TQuorAdvLabel*>(Owner())->UpdateControlCanvas();
}

TQuorAdvLabel::TQuorAdvLabel(TComponent* AOwner) : TQuorUIParentControl(AOwner) {
  SetControlStyle(csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks | csReplicatable);
  DoubleBuffered = true;
  SetColor(clWhite);
  SetBounds(Left(), Top(), 200, 30);
  SetMouseMoveChange(false);
  FBackCopy.CombineMode = cmMerge;
  FBackCopy.DrawMode = dmOpaque;
}

TQuorAdvLabel::~TQuorAdvLabel() {
  FHoverItem = FDownItem = nullptr;
  while (!FItems.empty()) FItems.pop_back();
}

// A non-empty single text wins over the runs; otherwise the runs are joined in order, with nothing
// added where a new line starts.
std::string TQuorAdvLabel::Text() const {
  if (!FSingleTxt.empty()) return FSingleTxt;
  std::string all;
  for (const auto& item : FItems) all += item->Text;
  return all;
}

TQuorLblItem* TQuorAdvLabel::AddText(const std::string& ATxt, const std::string& AHint, int StyleIndex,
                                     int Imgindex, bool NewLine, bool IsRTL) {
  auto item = std::make_unique<TQuorLblItem>();
  item->Text = ATxt;
  item->Hint = AHint;
  item->StyleIndex = StyleIndex;
  item->ImgIndex = Imgindex;
  item->NewLine = NewLine;
  item->IsRTL = IsRTL;
  // The index is the position the run is about to take, so the first run gets 0; clicks report it.
  item->Index = int(FItems.size());
  FItems.push_back(std::move(item));
  // The label keeps ownership. The pointer survives later additions, because the vector moves only
  // the unique_ptrs, but not Clear.
  return FItems.back().get();
}

void TQuorAdvLabel::Clear() {
  BeginUpdate();
  FHoverItem = FDownItem = nullptr;
  while (!FItems.empty()) FItems.pop_back();
  FSingleTxt.clear();
  EndUpdate();
}

TQuorLblItem* TQuorAdvLabel::ItemAtPos(int X, int Y) const {
  for (const auto& item : FItems)
    if (item->Contains({X, Y})) return item.get();
  return nullptr;
}

void TQuorAdvLabel::Loaded() {
  TQuorUIParentControl::Loaded();
  // At 144 pixels per inch the ratio is 1.5, so a style font of size 10 becomes 15. Sizes are only
  // ever raised, and only if the label's own factor is above 1 too.
  const double ratio = Font().PixelsPerInch / 96.0;
  if (ratio > 1 && GetDfactor() > 1)
    for (int i = 0; i < FStyles.Count(); ++i) {
      TFont& f = FStyles.Items(i)->Font();
      f.SetSize(int(Round(ratio * f.Size())));
    }
}

// Returns false, with nothing drawn, when no usable skin item is found.
bool TQuorAdvLabel::DrawSkin(TBitmap32& Bmp, const TRect& R, uint8_t AAlpha) {
  TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Back());
  if (!item) return false;
  item->SetAlpha(AAlpha);
  DrawRoundClipped32(Bmp, *item->GetBmp(), item->DPISplit(), R, item->GetDPIRect(), GetRoundValue());
  return true;
}

// --- Mouse ----------------------------------------------------------------------------------------

void TQuorAdvLabel::HoverOver(TQuorLblItem* Item, int X, int Y) {
  // Staying on the same run ends here, so the hint is not activated again with each mouse move.
  if (Item == FHoverItem) return;
  FHoverItem = Item;
  if (Item && !Item->Hint.empty()) {
    if (OnVirtualHint) {
      OnVirtualHint(this, Item->Hint);
      return;
    }
    SetHint(Item->Hint);
    SetShowHint(true);
    // Remembers that the current hint came from a run. Without this flag, moving over a run that
    // has no hint would wipe a hint set on the label itself.
    FShowsRunHint = true;
    if (Application) Application->ActivateHint(ClientToScreen({X, Y}));
  } else if (FShowsRunHint) {
    // Off the run whose hint shows (onto empty space or a run without one).
    SetHint("");
    SetShowHint(false);
    FShowsRunHint = false;
    if (Application) Application->CancelHint();
  }
}

void TQuorAdvLabel::MouseMove(TShiftState Shift, int X, int Y) {
  TQuorUIParentControl::MouseMove(Shift, X, Y);
  HoverOver(ItemAtPos(X, Y), X, Y);
}

void TQuorAdvLabel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TQuorUIParentControl::MouseDown(Button, Shift, X, Y);
  HoverOver(ItemAtPos(X, Y), X, Y);
  FDownItem = FHoverItem;
}

void TQuorAdvLabel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TQuorUIParentControl::MouseUp(Button, Shift, X, Y);
  // The release point decides, not the last move seen: a press on a run let
  // go over empty space reports nothing.
  HoverOver(ItemAtPos(X, Y), X, Y);
  TQuorLblItem* pressed = FDownItem;
  FDownItem = nullptr;
  // Pressing on run 0 and letting go on run 2 reports nothing, nor does a press that began on
  // empty space.
  if (!pressed || pressed != FHoverItem) return;
  const TQuorTxtStyle* style = FStyles.Find(pressed->StyleIndex);
  if (style && style->CanClick && OnTxtClick) OnTxtClick(this, pressed->Index, pressed->Text);
}

void TQuorAdvLabel::WndProc(TMessage& Message) {
  if (Message.Msg == CM_MOUSELEAVE) {
    // The run hint leaves with the mouse, or it would stay the label's hint.
    HoverOver(nullptr, 0, 0);
    // Leaving also forgets the press, so coming back to the run and letting go there is no click.
    FDownItem = nullptr;
  }
  TQuorUIParentControl::WndProc(Message);
}
