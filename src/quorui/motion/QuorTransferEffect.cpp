/*
 * Animates the change from an old picture to a new one over a rectangle. Execute aims at a
 * control's window and ExecuteDirectUI at a form component; both end in Start, which copies the
 * pictures and runs an animation from 0 to 100. On each tick Frame composes the picture in
 * FDisplay, then either paints it to the window's form or asks through OnNeedPaint for a repaint,
 * for which DoDirectPaint supplies the picture. Ended reports the end and lets Clear drop the
 * targets.
 */
#include "quorui/motion/QuorTransferEffect.h"

#include "platform/ui/CustomForm.h"
#include "quorui/core/QuorFormComponent.h"

namespace {

std::unique_ptr<TBitmap32> PictureBitmap() {
  auto bmp = std::make_unique<TBitmap32>();
  bmp->CombineMode = cmMerge;
  bmp->DrawMode = dmBlend;
  return bmp;
}

}  // namespace

TQuorTransferEffect::TQuorTransferEffect(TComponent* AOwner)
    : TComponent(AOwner),
      FAnimater(std::make_unique<TQuorUIIntegerAnimation>()),
      FDisplay(PictureBitmap()),
      FOldPic(PictureBitmap()),
      FShowPic(PictureBitmap()) {
  FAnimater->SetDuration(FDuration / 1000.0f);
  FAnimater->SetAnimationType(FAniType);
  FAnimater->OnTick = [this](TQuorUIAnimation*) { Frame(); };
  FAnimater->OnEnd = [this](TQuorUIAnimation*) { Ended(); };
}

TQuorTransferEffect::~TQuorTransferEffect() {
  Destroying();
  // The animation is stopped before the targets are released, and releasing them withdraws this
  // object's free notifications from components that may outlive it.
  FAnimater->Stop(false);
  Target(nullptr, nullptr, nullptr);
}

void TQuorTransferEffect::Target(TWinControl* ctrl, TWinControl* window, TQuorFormComponent* form) {
  TComponent* before[] = {FCtrl, FWindow, FDDForm};
  FCtrl = ctrl;
  FWindow = window;
  FDDForm = form;
  // One component can fill two roles, as control and window do when IsSelf is set, so it is
  // unsubscribed only when none of the three new targets is that component.
  for (TComponent* c : before)
    if (c && c != FCtrl && c != FWindow && c != FDDForm) c->RemoveFreeNotification(this);
  for (TComponent* c : {static_cast<TComponent*>(FCtrl), static_cast<TComponent*>(FWindow),
                        static_cast<TComponent*>(FDDForm)})
    if (c) c->FreeNotification(this);
}

void TQuorTransferEffect::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Separate tests rather than an else chain, because the same component may be held in more than
  // one field and each must be cleared.
  if (AComponent == FCtrl) FCtrl = nullptr;
  if (AComponent == FWindow) FWindow = nullptr;
  if (AComponent == FDDForm) FDDForm = nullptr;
}

void TQuorTransferEffect::TakePicture(TBitmap32& pic, TBitmap32* src, int width, int height) {
  // A null src leaves pic empty, and Frame skips an empty old picture. Otherwise src is scaled to
  // the given size.
  pic.Delete();
  if (!src) return;
  pic.SetSize(width, height);
  // Scaled smoothly; the caller's own setting is left as it was.
  const ResamplerKind saved = src->Resampler();
  src->SetResampler(ResamplerKind::Draft);
  pic.Draw(pic.BoundsRect(), src->BoundsRect(), *src);
  src->SetResampler(saved);
}

void TQuorTransferEffect::Execute(TWinControl* Actrl, TBitmap32* NewBmp, TBitmap32* OldBmp,
                                  const TRect& Arect, bool IsSelf) {
  if (!Actrl) return;
  // The pixels are copied in Start, but Frame still asks FNewBmp whether it is empty, so the
  // caller's new bitmap must live until the run is over.
  FNewBmp = NewBmp;
  FOldBmp = OldBmp;
  Target(Actrl, IsSelf ? Actrl : Actrl->Parent(), nullptr);
  // Arect is in Actrl's client coordinates; the frames go to its parent's.
  const TPoint topLeft = IsSelf || !FWindow ? TPoint{Arect.Left, Arect.Top}
                                            : TPoint{Arect.Left + Actrl->Left(), Arect.Top + Actrl->Top()};
  FDstRect = {topLeft.X, topLeft.Y, topLeft.X + Arect.Width(), topLeft.Y + Arect.Height()};
  ValidateDstRect();
  Start(NewBmp, OldBmp, Arect.Width(), Arect.Height());
}

void TQuorTransferEffect::ExecuteDirectUI(TQuorFormComponent* DstForm, TBitmap32* NewBmp, TBitmap32* OldBmp,
                                          const TRect& Arect) {
  FNewBmp = NewBmp;
  FOldBmp = OldBmp;
  Target(nullptr, nullptr, DstForm);
  FDstRect = Arect;
  Start(NewBmp, OldBmp, Arect.Width(), Arect.Height());
}

void TQuorTransferEffect::Start(TBitmap32* NewBmp, TBitmap32* OldBmp, int width, int height) {
  TakePicture(*FOldPic, OldBmp, width, height);
  TakePicture(*FShowPic, NewBmp, width, height);
  FDisplay->SetSize(width, height);
  // Duration (milliseconds to seconds) and type are applied again for each run, which picks up a
  // type that SetAniType only stored during the previous one.
  FAnimater->SetDuration(FDuration / 1000.0f);
  FAnimater->SetAnimationType(FAniType);
  FAnimater->SetStartValue(0);
  FAnimater->SetStopValue(100);
  FAnimater->Start();
}

TCustomForm* TQuorTransferEffect::ShowingForm() const {
  if (!FWindow || !FWindow->Showing()) return nullptr;
  TCustomForm* form = GetParentForm(FWindow);
  if (!form || !form->PlatformWindow() || form->Bitmap().Empty()) return nullptr;
  return form;
}

// Uses FWindow unchecked, so callers first make sure that ShowingForm returned a form.
TRect TQuorTransferEffect::DstRectInForm() const {
  const TPoint origin = FWindow->OriginInForm();
  TRect out;
  IntersectRect(out, Shifted(FDstRect, origin), Shifted(FWindow->ClientRect(), origin));
  return out;
}

// The window's normal repaint would paint over the frame: a pending repaint
// that lies wholly inside the frame is dropped.
void TQuorTransferEffect::ValidateDstRect() {
  TCustomForm* form = ShowingForm();
  if (!form) return;
  const TRect r = DstRectInForm();
  TRect dirty = form->DirtyRect(), both;
  // A dirty area reaching outside the frame is kept whole, since dropping it would lose the
  // repaint of what lies beyond.
  if (!dirty.IsEmpty() && IntersectRect(both, dirty, r) && both == dirty) form->ValidateRect();
}

void TQuorTransferEffect::PaintToWindow() {
  TCustomForm* form = ShowingForm();
  const TRect r = form ? DstRectInForm() : TRect{};
  if (r.IsEmpty()) return;
  TBitmap32& surface = form->Bitmap();
  {
    ClipRectGuard guard(surface);
    // The clip cuts the frame to the visible part while the draw keeps the full target rectangle;
    // drawing into r instead would squeeze the picture.
    surface.SetClipRect(r);
    const TRect dst = Shifted(FDstRect, FWindow->OriginInForm());
    // A window's surface takes the frame as it stands, without blending.
    const TDrawMode mode = FDisplay->DrawMode;
    // The blend mode is put back afterwards because DoDirectPaint draws from the same bitmap.
    FDisplay->DrawMode = dmOpaque;
    surface.Draw(dst, FDisplay->BoundsRect(), *FDisplay);
    FDisplay->DrawMode = mode;
  }
  form->PresentRect(r);
  ValidateDstRect();
}

void TQuorTransferEffect::Frame() {
  if (Destroyed()) return;
  TBitmap32& display = *FDisplay;
  // Each frame starts from the old picture again, so the effect is not applied on top of its
  // previous result. With FfeNone, or a style without an effect, the old picture stays unless
  // OnCustomDraw changes it.
  if (!FOldPic->Empty()) display.Draw(display.BoundsRect(), FOldPic->BoundsRect(), *FOldPic);
  if (FNewBmp && !FNewBmp->Empty() && FStyle != TQuorEffect::FfeNone)
    if (const QuorBMP32Effect::TQuorEffect* effect = QuorBMP32Effect::EffectOf(FStyle))
      effect->Proc(display, *FShowPic, display.BoundsRect(), FStep, Progress());
  if (OnCustomDraw) OnCustomDraw(this, *FShowPic, display);
  if (FDDForm && FDDForm->IsDirectUI) {
    if (OnNeedPaint) OnNeedPaint(this);
    if (OnProgress) OnProgress(this);
  } else if (ShowingForm()) {
    PaintToWindow();
    if (OnProgress) OnProgress(this);
  }
}

void TQuorTransferEffect::Ended() {
  if (AppExiting || Destroyed()) return;
  if (OnEnd) {
    // The copy keeps the handler alive if it replaces OnEnd. If it starts another transfer, Clear
    // sees Busy and leaves the new targets alone.
    TNotifyEvent handler = OnEnd;
    handler(this);
  }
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
  Target(nullptr, nullptr, nullptr);
}

void TQuorTransferEffect::DoDirectPaint(TBitmap32& dstbmp, const TRect& /*Arect*/, uint8_t AlphaValue) {
  if (Destroyed()) return;
  // The opacity stays set on FDisplay until the next call. The whole FDstRect is drawn, whatever
  // area was asked for.
  FDisplay->MasterAlpha = AlphaValue;
  dstbmp.Draw(FDstRect, FDisplay->BoundsRect(), *FDisplay);
}

void TQuorTransferEffect::SetAniType(TQuorUIAnimationType Value) {
  FAniType = Value;
  if (!Busy()) FAnimater->SetAnimationType(Value);
}

void TQuorTransferEffect::SetStyle(TQuorEffect Value) {
  // Frame reads FStyle on every tick, so a running transfer changes its effect at once; the
  // repaint requested below covers only the target rectangle.
  FStyle = Value;
  if (!Busy() || FDstRect.IsEmpty()) return;
  if (FDDForm)
    FDDForm->AskFormUpdateRect(FDstRect);
  else if (TCustomForm* form = ShowingForm())
    form->InvalidateRect(DstRectInForm());
}
