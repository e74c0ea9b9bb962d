#include "quorui/controls/QuorRater.h"

#include <algorithm>

#include "platform/ui/Messages.h"
#include "quorui/controls/QuorSkinLookup.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/draw/QuorUIShapes.h"

namespace {

bool IsRating(TQuorStarRate Value) {
  return Value >= fsrNone && Value <= FsrFive;
}

}  // namespace

void TQuorRateSkinSet::SetStar(TQuorSkinOrder Value) {
  SetSkinEntry(*FOwner, FStar, Value);
}

TQuorRater::TQuorRater(TComponent* AOwner) : TQuorUIGraphicControl(AOwner) {
  SetBounds(Left(), Top(), 190, 30);
  SetColor(clNone);
}

TQuorRater::~TQuorRater() = default;

void TQuorRater::SetRate(TQuorStarRate Value) {
  // A value from outside the scale would light stars no rating gave.
  if (Value < fsrNone || Value > fsrEmpty) return;
  if (!StoreAndRepaint(FRate, Value)) return;
  if (OnRateChange) OnRateChange(this);
}

void TQuorRater::SetCanEdit(bool Value) {
  StoreAndRepaint(FCanEdit, Value);
}

void TQuorRater::SetHalfStar(bool Value) {
  StoreAndRepaint(FHalfStar, Value);
}

TQuorRater::TCells TQuorRater::Cells() {
  TCells C;
  C.Border = GetHaveBorder() ? 1 : 0;
  const int rowW = Width() - 2 * C.Border, rowH = Height() - 2 * C.Border;
  if (rowW <= 0 || rowH <= 0) return C;
  // Stars too tall for the width shrink until all five fit side by side:
  // overlapping stars would make a press light a star other than the one hit.
  C.Size = std::min(rowH, rowW / 5);
  C.Gap = (rowW - 5 * C.Size) / 4;
  C.Top = C.Border + (rowH - C.Size) / 2;
  return C;
}

TRect TQuorRater::StarRect(int Index) {
  const TCells C = Cells();
  if (C.Size <= 0 || Index < 0 || Index > 4) return {0, 0, 0, 0};
  const int left = C.Border + Index * (C.Size + C.Gap);
  return {left, C.Top, left + C.Size, C.Top + C.Size};
}

TQuorStarRate TQuorRater::RateAtPos(int X, int Y) {
  const TCells C = Cells();
  const int b = C.Border;
  if (C.Size <= 0 || X < b || X >= Width() - b || Y < b || Y >= Height() - b) return fsrNone;
  const int pitch = C.Size + C.Gap;
  // The gap after a star, and the few pixels the division leaves at the end
  // of the row, belong to that star's right half.
  const int star = std::min(4, (X - b) / pitch);
  const int within = X - b - star * pitch;
  // The left half is as wide as the half star drawn (Size div 2), the right
  // half the rest of the star: each star's cells start where the star does,
  // whatever the parity of its size.
  const bool leftHalf = FHalfStar && within < C.Size / 2;
  return TQuorStarRate(2 * star + (leftHalf ? 1 : 2));
}

TQuorStarRate TQuorRater::ShownRate() const {
  return FCanEdit && IsMouseOver() ? FMouseRate : FRate;
}

void TQuorRater::SetMouseRate(TQuorStarRate Value) {
  if (Value == FMouseRate) return;
  const TQuorStarRate before = ShownRate();
  FMouseRate = Value;
  if (ShownRate() != before) UpdateControlCanvas();
}

void TQuorRater::MouseMove(TShiftState Shift, int X, int Y) {
  TQuorUIGraphicControl::MouseMove(Shift, X, Y);
  SetMouseRate(RateAtPos(X, Y));
}

void TQuorRater::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TQuorUIGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !FCanEdit) return;
  // The point pressed decides, even when no move came before the press.
  FMouseRate = RateAtPos(X, Y);
  SetRate(FMouseRate);
}

void TQuorRater::WndProc(TMessage& Message) {
  TQuorUIGraphicControl::WndProc(Message);
  if (Message.Msg == CM_MOUSELEAVE) SetMouseRate(fsrNone);
}

void TQuorRater::DrawControlRect(TBitmap32& Dst, const TRect& R, uint8_t A) {
  const TCells C = Cells();
  if (C.Size <= 0 || Dst.Empty()) return;
  const TQuorStarRate shown = ShownRate();
  // No rating at all shows no stars, neither lit nor unlit.
  if (!IsRating(shown)) return;
  if (UsableSkinItemOf(GetSkinManager(), FSkinSet.Star())) {
    DrawSkinStars(Dst, R, A, C, shown);
    return;
  }
  TColor front = 0x00BAFE, back = 0xC0C0C0;
  if (TQuorColorManager* cm = GetColorManager()) {
    front = cm->Star()->GetFront();
    back = cm->Star()->GetBack();
  }
  if (OnStarFontColorSelect) OnStarFontColorSelect(this, front);
  if (OnStarBackColorSelect) OnStarBackColorSelect(this, back);
  const int rowW = Width() - 2 * C.Border;
  const TRect row{R.Left + C.Border, R.Top + C.Top, R.Left + C.Border + rowW, R.Top + C.Top + C.Size};
  DrawStarRate32(Dst, row, shown, front, back, A);
}

void TQuorRater::DrawSkinStars(TBitmap32& Dst, const TRect& R, uint8_t A, const TCells& C,
                               TQuorStarRate Shown) {
  TQuorSkinItem* item = UsableSkinItemOf(GetSkinManager(), FSkinSet.Star());
  const bool byState = item->StateCount == 3;
  if (!byState && item->ImgCount != 3) return;
  item->SetAlpha(A);
  const int value = int(Shown);
  for (int i = 0; i < 5; ++i) {
    const int cell = value >= 2 * (i + 1) ? 2 : value == 2 * i + 1 ? 1 : 0;
    const int left = R.Left + C.Border + i * (C.Size + C.Gap);
    const TRect to{left, R.Top + C.Top, left + C.Size, R.Top + C.Top + C.Size};
    const TRect src = byState ? item->GetDPIRect() : item->GetCountDPIRect(cell);
    const int frameWidth = byState ? std::max(1, src.Width() / 3) : std::max(1, src.Width());
    DrawStateFrameRect32(Dst, *item->GetBmp(), frameWidth, to, src, byState ? cell : 0);
  }
}
