/*
 * Plays a timed transition between two pictures, driven by the callbacks of an integer animation.
 * Execute scales copies of both pictures to the run's size, works out the target rectangle and
 * starts the animation. Each tick composes one frame in the display bitmap and puts it on the
 * window; the end callback tells the owner and then drops the references to the window and the
 * caller's bitmaps. FDestroying silences these callbacks during destruction.
 */
#include "quorui/core/QuorTransferEffect.h"

namespace {

std::unique_ptr<TBitmap32> PictureBitmap() {
  auto bmp = std::make_unique<TBitmap32>();
  bmp->CombineMode = cmMerge;
  bmp->DrawMode = dmBlend;
  return bmp;
}

}  // namespace

TQuorTransferEffect::TQuorTransferEffect()
    : FAnimater(std::make_unique<TQuorUIIntegerAnimation>()),
      FDisplay(PictureBitmap()),
      FOldPic(PictureBitmap()),
      FShowPic(PictureBitmap()) {
  FAnimater->SetDuration(FDuration / 1000.0f);
  FAnimater->SetAnimationType(FAniType);
  FAnimater->OnTick = [this](TQuorUIAnimation*) { Frame(); };
  FAnimater->OnEnd = [this](TQuorUIAnimation*) { Ended(); };
}

TQuorTransferEffect::~TQuorTransferEffect() {
  // Set before Stop, so that a callback raised by it returns at once.
  FDestroying = true;
  FAnimater->Stop(false);
}

void TQuorTransferEffect::TakePicture(TBitmap32& pic, TBitmap32* src, int width, int height) {
  // Emptied first, so that a null src leaves an empty picture, which Frame tests for.
  pic.Delete();
  if (!src) return;
  pic.SetSize(width, height);
  // Scaled smoothly; the caller's own setting is left as it was.
  const ResamplerKind saved = src->Resampler();
  src->SetResampler(ResamplerKind::Draft);
  pic.Draw(pic.BoundsRect(), src->BoundsRect(), *src);
  src->SetResampler(saved);
}

void TQuorTransferEffect::Execute(TransitionWindow* Actrl, TBitmap32* NewBmp, TBitmap32* OldBmp,
                                  const TRect& Arect, bool IsSelf) {
  if (!Actrl) return;
  FNewBmp = NewBmp;
  FOldBmp = OldBmp;
  FCtrl = Actrl;
  FWindow = IsSelf ? Actrl : Actrl->Parent();
  const int w = Arect.Width(), h = Arect.Height();
  TakePicture(*FOldPic, OldBmp, w, h);
  TakePicture(*FShowPic, NewBmp, w, h);
  FDisplay->SetSize(w, h);
  const TPoint topLeft = Actrl->ClientToParent({Arect.Left, Arect.Top});
  FDstRect = {topLeft.X, topLeft.Y, topLeft.X + w, topLeft.Y + h};
  if (FWindow && FWindow->HandleAllocated()) FWindow->ValidateRect(FDstRect);
  FAnimater->SetDuration(FDuration / 1000.0f);
  FAnimater->SetAnimationType(FAniType);
  FAnimater->SetStartValue(0);
  FAnimater->SetStopValue(100);
  FAnimater->Start();
}

void TQuorTransferEffect::Frame() {
  if (FDestroying) return;
  TBitmap32& display = *FDisplay;
  if (!FOldPic->Empty()) display.Draw(display.BoundsRect(), FOldPic->BoundsRect(), *FOldPic);
  // FNewBmp is only tested here; the pixels come from the scaled copy in FShowPic. The test still
  // reads the caller's bitmap, which is why it must outlive the run.
  if (FNewBmp && !FNewBmp->Empty() && FStyle != TQuorEffect::FfeNone)
    if (const QuorBMP32Effect::TQuorEffect* effect = QuorBMP32Effect::EffectOf(FStyle))
      effect->Proc(display, *FShowPic, display.BoundsRect(), FStep, Progress());
  if (OnCustomDraw) OnCustomDraw(this, *FShowPic, display);
  if (FWindow && FWindow->HandleAllocated()) {
    FWindow->PaintFrame(display, FDstRect);
    FWindow->ValidateRect(FDstRect);
    if (OnProgress) OnProgress(this);
  }
}

void TQuorTransferEffect::Ended() {
  if (AppExiting || FDestroying) return;
  if (OnEnd) {
    // Called through a copy, so the handler may replace OnEnd while it runs.
    TNotifyEvent handler = OnEnd;
    handler(this);
  }
  // Clear does nothing while Busy, so a handler that starts the next run keeps that run's window
  // and rectangle.
  Clear();
}

void TQuorTransferEffect::Stop() {
  FAnimater->Stop(false);
}

void TQuorTransferEffect::Clear() {
  if (Busy()) return;
  FDisplay->Delete();
  FDstRect = {};
  FNewBmp = nullptr;
  FOldBmp = nullptr;
  FWindow = nullptr;
  FCtrl = nullptr;
}

void TQuorTransferEffect::DoDirectPaint(TBitmap32& dstbmp, const TRect& /*Arect*/, uint8_t AlphaValue) {
  if (FDestroying) return;
  FDisplay->MasterAlpha = AlphaValue;
  dstbmp.Draw(FDstRect, FDisplay->BoundsRect(), *FDisplay);
}

void TQuorTransferEffect::SetAniType(TQuorUIAnimationType Value) {
  FAniType = Value;
  // During a run the type is just stored; the next Execute passes it to the animation.
  if (!Busy()) FAnimater->SetAnimationType(Value);
}

void TQuorTransferEffect::SetStyle(TQuorEffect Value) {
  FStyle = Value;
  if (Busy() && !FDstRect.IsEmpty() && FWindow && FWindow->HandleAllocated())
    FWindow->InvalidateRect(FDstRect);
}
