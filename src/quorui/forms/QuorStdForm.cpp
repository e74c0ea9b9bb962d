// The native-frame form: set-up, settings, frame geometry and the window procedure.
#include "quorui/forms/QuorStdForm.h"

#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTypes.h"
#include "quorui/core/QuorCaptionHintManager.h"
#include "quorui/core/QuorComponents.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorUIControlBase.h"
#include "quorui/core/QuorUIParentControl.h"
#include "quorui/core/QuorUISvgRes.h"
#include "quorui/forms/QuorFormLinks.h"
#include "quorui/forms/QuorFormSkinAccess.h"
#include "quorui/forms/QuorNcHintWnd.h"
#include "quorui/forms/QuorStdCaptionBar.h"
#include "quorui/menus/QuorPopupMenu.h"

namespace {
// Right and bottom edges are outside: for {0, 0, 10, 10} the point (9, 9) is in and (10, 10) is
// not. Neighbouring rectangles so never share a pixel, and an empty one, such as an unset logo or
// title, holds no point.
bool InRect(const TRect& r, TPoint p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}
// Each half is a signed 16-bit number, so a low word of 0xFFFB becomes -5, not 65531. Such values
// come up left of or above the origin, as while the mouse is captured.
TPoint PointOf(LPARAM lp) {
  return {int16_t(LoWord(uint32_t(lp))), int16_t(HiWord(uint32_t(lp)))};
}
}  // namespace

TRect TQuorBorderSetting::GetBorderSize() const {
  return StdBorderSize(Border, FOwner ? FOwner->Dfactor : 1.0);
}

// --- Caption-button records ----------------------------------------------------------

TQuorStdForm::TQuorCaptionBtn::TQuorCaptionBtn(TQuorStdForm* owner, int result, TQuorUIFormBtn type,
                                               int skinSlot)
    : BtnResult(result), BtnType(type), FOwner(owner), FSkinSlot(skinSlot) {}

// The order here must match the records in the constructor, because the slot is the record's
// index. Maximise and restore share one button type, so only the slot tells their skins apart.
TQuorSkinItem* TQuorStdForm::TQuorCaptionBtn::Skin() const {
  const TQuorFormSkinSet& s = FOwner->FSkinSet;
  const int index[] = {s.BtnTheme(), s.BtnMenu(), s.BtnMin(), s.BtnMax(), s.BtnRestore(), s.BtnClose()};
  return FOwner->SkinItem(index[FSkinSlot]);
}

std::string TQuorStdForm::TQuorCaptionBtn::Hint() const {
  // Without a manager or its hint set the text is empty, which NcMove takes as a reason to hide
  // the hint.
  TFormBtnHint* t = FOwner->CaptionHintManager() ? FOwner->CaptionHintManager()->FormBtnHintSet() : nullptr;
  if (!t) return {};
  switch (BtnResult) {
    case kStdCodeSkin:
      return t->GetSkin();
    case kStdCodeMenu:
      return t->GetMenu();
    case kStdCodeMin:
      return t->GetMin();
    case kStdCodeMax:
      return t->GetMax();
    case kStdCodeRestore:
      return t->GetRestore();
    default:
      return t->GetClose();
  }
}

// Measuring the width also refreshes BtnStateCount, so this method isn't const. An item whose
// DefWidth is zero counts as no item: 46 wide in 4 states, which at a factor of 1.5 gives 69
// pixels.
int TQuorStdForm::TQuorCaptionBtn::BtnWidth() {
  int w = 46;
  TQuorSkinItem* item = Skin();
  if (item && item->DefWidth) {
    w = int(item->DefWidth);
    BtnStateCount = item->StateCount;
  } else {
    BtnStateCount = 4;
  }
  return RoundScaled(w, FOwner->Dfactor);
}

int TQuorStdForm::TQuorCaptionBtn::BtnHeight() const {
  TQuorSkinItem* item = Skin();
  return RoundScaled(item && item->DefHeight ? int(item->DefHeight) : 30, FOwner->Dfactor);
}

// --- Set-up -----------------------------------------------------------------------

TQuorStdForm::TQuorStdForm(TComponent* AOwner) : TQuorFormComponent(AOwner) {
  FSizeable = true;
  IsDirectUI = false;
  FAnimater = std::make_unique<TQuorUIIntegerAnimation>();
  FAnimater->SetDuration(0.3f);
  FAnimater->SetRealTime(true);
  FAnimater->OnTick = [this](TQuorUIAnimation*) { ShowHideTick(); };
  // The order matters twice: CaptionButton finds a record by its code less kStdCodeSkin, and Skin
  // uses the index as the slot. A new button needs its place in both, and in the size of FBtns.
  static const struct {
    int code;
    TQuorUIFormBtn type;
  } kRecords[] = {{kStdCodeSkin, TQuorUIFormBtn::BbiSkin},        {kStdCodeMenu, TQuorUIFormBtn::BbiMenu},
                  {kStdCodeMin, TQuorUIFormBtn::BbiMinimize},     {kStdCodeMax, TQuorUIFormBtn::BbiMaximize},
                  {kStdCodeRestore, TQuorUIFormBtn::BbiMaximize}, {kStdCodeClose, TQuorUIFormBtn::BbiClose}};
  for (int i = 0; i < 6; ++i)
    FBtns[i] = std::make_unique<TQuorCaptionBtn>(this, kRecords[i].code, kRecords[i].type, i);
  // An empty component stops here with FParentForm null and no window procedure hooked, which is
  // why so many methods test the form first.
  if (!AOwner) return;
  FParentForm = dynamic_cast<TCustomForm*>(AOwner);
  if (!FParentForm) throw EInvalidOperation("A parent control must TForm");
  // No window-manager frame: the component paints its own.
  FParentForm->SetBorderStyle(bsNone);
  // The form's own procedure is kept before it is replaced: Pass forwards to it, and the
  // destructor puts it back. The new one captures this component, so it must not outlive it.
  FFormWindowProc = FParentForm->WindowProc;
  FParentForm->WindowProc = [this](TMessage& m) { FormWndProc(m); };
}

TQuorStdForm::~TQuorStdForm() {
  // From here Ready() is false. The animations are stopped before anything else goes, since their
  // ticks call back into this object.
  FDestroying = true;
  FShake.Stop(false);
  for (auto* a : {FAnimater.get(), FAnimaterAlpha.get()})
    if (a) a->Stop(false);
  if (FParentForm) FParentForm->WindowProc = FFormWindowProc;
}

void TQuorStdForm::Notification(TComponent* AComponent, TOperation Operation) {
  TQuorFormComponent::Notification(AComponent, Operation);
  // The menu, the caption bar and the dock site belong to others. Their pointers are dropped when
  // they are removed, so that no later paint or click reaches a freed object.
  if (Operation != opRemove) return;
  if (AComponent == FBtnPopupMenu) FBtnPopupMenu = nullptr;
  if (AComponent == FCaptionBar) FCaptionBar = nullptr;
  if (AComponent == FDocking.Target()) DockSiteGone();
}

void TQuorStdForm::Loaded() {
  if (!FParentForm || FLoaded) return;
  // The factor comes first because the border widths and the size limits below are worked out from
  // it.
  UpdateDpiFactor();
  if (FCaption.empty()) FCaption = FParentForm->Caption();
  InitFrame(FParentForm);
  FLoaded = true;
  PropagateDpi(Dfactor, Dfactor);
  FParentForm->SetFormStyle(FTopMost ? fsStayOnTop : fsNormal);
  if (FActive) {
    // The form was laid out for its client area: the caption comes on top of it.
    // A form still to be scaled to the screen at its first show is in design units.
    const bool designUnits = !FParentForm->Visible() && FParentForm->Scaled() && Screen &&
                             Screen->PixelsPerInch() != FParentForm->PixelsPerInch();
    // A form still to be scaled gets the unscaled caption height, as the coming scaling enlarges
    // it with the rest; adding the scaled height would enlarge it twice. Only the height grows,
    // and the border isn't added.
    if (FCaptionSet.Visible())
      FParentForm->SetBounds(
          FParentForm->Left(), FParentForm->Top(), FParentForm->Width(),
          FParentForm->Height() + (designUnits ? FCaptionSet.DefHeight() : FCaptionSet.Height()));
    ApplyClientArea();
  }
  ApplyLimits();
  // The first WM_ACTIVATE uses this up for one full repaint.
  FFirstShow = !FParentForm->Visible();
}

void TQuorStdForm::InitFrame(TComponent* AForm) {
  TQuorFormComponent::InitFrame(AForm);
  LinkFormControls(this, dynamic_cast<TWinControl*>(AForm));
}

void TQuorStdForm::UpdateDpiFactor() {
  Dfactor = ScreenDpiFactor(FParentForm);
  SvgResManager().SetDfactor(Dfactor);
}

void TQuorStdForm::PropagateDpi(double oldFactor, double newFactor) {
  PushDpiToForm(this, FParentForm, oldFactor, newFactor);
}

void TQuorStdForm::DpiChanged(int dpi) {
  // 144 dpi gives 1.5, while 72 dpi is held at 1.0, and a form that isn't scaled stays at 1.0. If
  // the factor comes out unchanged, nothing is laid out again and OnDpiChange doesn't fire.
  const double f = FParentForm->Scaled() ? std::max(1.0, dpi / 96.0) : 1.0;
  if (f == Dfactor) return;
  // The old factor is kept for the controls, which are told both. The new one must be stored
  // before the client area and the limits are applied, since both read Dfactor.
  const double old = Dfactor;
  Dfactor = f;
  SvgResManager().SetDfactor(f);
  PropagateDpi(old, f);
  ApplyClientArea();
  ApplyLimits();
  if (OnDpiChange) OnDpiChange(this);
  RePaintForm();
}

StdFrame TQuorStdForm::Frame() const {
  StdFrame f;
  if (!FParentForm) return f;
  f.width = FParentForm->Width();
  f.height = FParentForm->Height();
  f.caption = FCaptionSet.Height();
  // A maximised or minimised window keeps no painted border.
  if (!Maximised() && FParentForm->WindowState() != wsMinimized) f.border = FBorderSet.GetBorderSize();
  return f;
}

void TQuorStdForm::ApplyClientArea() {
  if (!FParentForm || !FActive) return;
  // The controls are laid out inside the client area: aligned ones fill it.
  const StdFrame f = Frame();
  TPadding p;
  // With a border of 1 all round and a caption of 30, the top padding is 31 and the others are 1.
  // FCaptionRect is taken from the same frame, so hit tests agree with the layout.
  p.Left = f.border.Left;
  p.Top = f.border.Top + f.caption;
  p.Right = f.border.Right;
  p.Bottom = f.border.Bottom;
  FParentForm->SetPadding(p);
  FCaptionRect = f.CaptionRect();
}

void TQuorStdForm::ApplyLimits() {
  if (!FParentForm) return;
  TSizeConstraints c;
  const TSize mn = MinTrackSize(), mx = MaxTrackSize();
  c.MinWidth = mn.cx;
  c.MinHeight = mn.cy;
  // An unset maximum is passed as 0, not as the work-area size MaxTrackSize gives for it;
  // otherwise the form would be tied to the monitor it was on at this moment.
  c.MaxWidth = FixSize.MaxWidth ? mx.cx : 0;
  c.MaxHeight = FixSize.MaxHeight ? mx.cy : 0;
  FParentForm->SetConstraints(c);
  // Not sizeable: the window manager is told to keep the size it is given.
  FParentForm->SetUserSizable(FSizeable);
}

TSize TQuorStdForm::MinTrackSize() const {
  // Fractions are cut off: 101 at a factor of 1.25 is 126.25 and becomes 126. Zero means no
  // minimum and stays zero.
  auto t = [&](int v) { return v ? int(Trunc(v * Dfactor)) : 0; };
  return {t(FixSize.MinWidth), t(FixSize.MinHeight)};
}

TSize TQuorStdForm::MaxTrackSize() const {
  // An unset maximum falls back to the work area of the form's monitor, side by side: one may be
  // fixed and the other not. Without an application or a form the fallback is 0.
  TRect work{0, 0, 0, 0};
  if (Application && FParentForm)
    work = Application->Windows().MonitorFromRect(FParentForm->BoundsRect()).workArea;
  auto t = [&](int v, int whole) { return v ? int(Trunc(v * Dfactor)) : whole; };
  return {t(FixSize.MaxWidth, work.Width()), t(FixSize.MaxHeight, work.Height())};
}

// --- Settings ------------------------------------------------------------------------

void TQuorStdForm::SetActive(bool value) {
  if (value == FActive) return;
  FActive = value;
  if (!FParentForm) return;
  // Switching off takes the padding away, so aligned controls fill the whole window again, and
  // FormWndProc then hands each message straight to the form.
  if (value) {
    ApplyClientArea();
  } else {
    FParentForm->SetPadding({});
  }
  RePaintForm();
}

void TQuorStdForm::SetTopMost(bool value) {
  FTopMost = value;
  if (FParentForm) FParentForm->SetFormStyle(value ? fsStayOnTop : fsNormal);
}

void TQuorStdForm::SetCaption(const std::string& value) {
  if (value == FCaption) return;
  FCaption = value;
  UpdateFormCaption();
}

void TQuorStdForm::SetFormBtns(TQuorUIFormBtns value) {
  FFormBtns = value;
  UpdateFormCaption();
}

void TQuorStdForm::SetCaptionBar(TQuorStdCaptionBar* value) {
  if (value == FCaptionBar) return;
  // The free notification is moved from the old bar to the new one, so that Notification clears
  // FCaptionBar if the bar is destroyed first.
  if (FCaptionBar) RemoveFreeNotification(FCaptionBar);
  FCaptionBar = value;
  if (value) {
    FreeNotification(value);
    value->SetDDForm(this);
  }
  UpdateFormCaption();
}

void TQuorStdForm::SetBtnPopupMenu(TQuorPopupMenu* value) {
  if (value == FBtnPopupMenu) return;
  if (FBtnPopupMenu) RemoveFreeNotification(FBtnPopupMenu);
  FBtnPopupMenu = value;
  if (value) FreeNotification(value);
}

void TQuorStdForm::SetSizeAble(bool Value) {
  FSizeable = Value;
  // Before loading, the value is only stored; Loaded applies the limits itself.
  if (Ready()) ApplyLimits();
}

TQuorSkinItem* TQuorStdForm::SkinItem(int index) const {
  return FormSkinItem(FSkinManager, index);
}

bool TQuorStdForm::Maximised() const {
  return FParentForm && FParentForm->WindowState() == wsMaximized;
}

TQuorStdForm::TQuorCaptionBtn* TQuorStdForm::CaptionButton(int code) const {
  // Callers may pass whatever CaptionCodeAt returned, -1 included; a code that isn't a button's
  // gives null and never reaches the array.
  if (code < kStdCodeSkin || code > kStdCodeClose) return nullptr;
  return FBtns[code - kStdCodeSkin].get();
}

TRect TQuorStdForm::GetWorkRect() const {
  return Frame().Client();
}

TBitmap32* TQuorStdForm::GetBuffer() {
  // An inactive component paints nothing, so the bitmap is sized and filled with the form's colour
  // on each call. The bitmap stays the component's; the caller must not free it.
  if (!FActive && FParentForm) {
    FBackClient.SetSize(FParentForm->Width(), FParentForm->Height());
    FBackClient.Clear(Color32(FParentForm->Color()));
  }
  return &FBackClient;
}

TPoint TQuorStdForm::NormalizePoint(TPoint P) const {
  // The window's own coordinates are the bitmap's: the screen point less the window's place.
  if (!FParentForm) return P;
  return {P.X - FParentForm->Left(), P.Y - FParentForm->Top()};
}

void TQuorStdForm::UnLock() {
  if (FWinLock == 0) return;  // an unpaired UnLock would otherwise lock for good
  // After two Locks the first UnLock goes from 2 to 1 and does nothing; the second reaches 0 and
  // asks for one repaint, and only if a paint was held back meanwhile.
  if (--FWinLock == 0 && FPaintPending && FParentForm) {
    FPaintPending = false;
    FParentForm->InvalidateRect(FParentForm->ClientRect());
  }
}

void TQuorStdForm::DoAfterCtrlSnapShot(TControl* Control, TBitmap32* Bmp) {
  if (OnAfterCtrlSnapShot) OnAfterCtrlSnapShot(this, Control, Bmp);
}

void TQuorStdForm::DoBeforeCtrlSnapShot(TControl* Control, TBitmap32* Bmp) {
  if (OnBeforeCtrlSnapShot) OnBeforeCtrlSnapShot(this, Control, Bmp);
}

// --- Hit testing -------------------------------------------------------------------

int TQuorStdForm::CaptionCodeAt(TPoint p) const {
  if (!FCaptionSet.Visible() || !InRect(FCaptionRect, p)) return -1;
  // Buttons are tried before the logo and the title, from close back to skin, so a button wins
  // where rectangles overlap. Hidden buttons are skipped, but disabled ones still answer; NcLeftUp
  // is where they are refused.
  for (int i = 5; i >= 0; --i)
    if (FBtns[i]->Visible && InRect(FBtns[i]->BtnRect, p)) return FBtns[i]->BtnResult;
  if (InRect(FLogoRect, p)) return kStdCodeLogo;
  if (InRect(FTitleRect, p)) return kStdCodeTitle;
  return -1;
}

LRESULT TQuorStdForm::HitTest(TPoint p) const {
  StdHitState s;
  s.captionCode = CaptionCodeAt(p);
  s.sizeable = FSizeable;
  s.maximised = Maximised();
  s.fullScreen = FFullScreen;
  s.docked = Docked();
  return StdFormHitTest(p, Frame(), s);
}

// --- Window procedure ----------------------------------------------------------------

void TQuorStdForm::Pass(TMessage& m) {
  if (FFormWindowProc) FFormWindowProc(m);
}

void TQuorStdForm::FormWndProc(TMessage& m) {
  // Until Loaded has run there is no frame to paint or hit, so the form behaves as if it had no
  // component.
  if (!FActive || !FLoaded) {
    Pass(m);
    return;
  }
  switch (m.Msg) {
    case WM_PAINT:
      PaintWindow();
      return;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSELEAVE:
      // While the window is layered, mouse, move and size messages end here and don't reach the
      // form either.
      if (FLayered) return;
      if (NcMouse(m)) return;
      if (FMenuHandle && (m.Msg == WM_LBUTTONDOWN || m.Msg == WM_RBUTTONDOWN))
        PostMessage(FMenuHandle, WM_POPUP_FORM_MOUSEDOWN, 0, 0);
      Pass(m);
      return;
    case WM_NCHITTEST:
      // This message carries screen coordinates, unlike the mouse messages NcMouse reads. With the
      // window at (300, 200), the point (310, 205) becomes (10, 5).
      m.Result = HitTest(NormalizePoint(PointOf(m.LParam)));
      return;
    case WM_MOVE:
      if (FLayered) return;
      Pass(m);
      if (FMenuHandle) PostMessage(FMenuHandle, WM_POPUP_FORM_MOVED, 0, 0);
      if (CanDock && FDockDragging) CheckDockTarget();
      FormDocking::FollowDockedForms(FParentForm);
      return;
    case WM_SIZE: {
      if (FLayered) return;
      // The size of the painted frame bitmap is noted before the form handles the message. If it
      // already equals the form's size, the frame isn't painted again.
      const TSize before{FBackNC.Width(), FBackNC.Height()};
      Pass(m);
      FormDocking::FollowDockedForms(FParentForm);
      ApplyClientArea();
      if (before.cx != FParentForm->Width() || before.cy != FParentForm->Height()) InvalidateNonClient();
      return;
    }
    case WM_ACTIVATE: {
      Pass(m);
      // The low word is 0 when the window loses activation; the high word tells only whether it is
      // minimised, so it must be left out of the test.
      FCaptionActive = LoWord(m.WParam) != 0;
      // The main form came to the front: its docked windows stay in front of it.
      if (FCaptionActive) FormDocking::FollowDockedForms(FParentForm);
      if (FFirstShow) {
        FFirstShow = false;
        RePaintForm();
      } else if (FCaptionColorByState) {
        InvalidateNonClient();
      }
      return;
    }
    case WM_NCACTIVATE:
      if (m.WParam && DitherEffect) FShake.Stop(true);
      if (!m.WParam && DeactivationShakes(this, FParentForm)) Shake();
      Pass(m);
      return;
    case WM_SHOWWINDOW:
      Pass(m);
      if (m.WParam && ShowStyle != TQuorFormShowStyle::FfsNone && !FLayered) StartShowAnimation();
      return;
    case WM_CLOSE:
      // Undocking comes before the form handles the close, while the form is certain to be there.
      if (Docked()) UnDockForm({});
      Pass(m);
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // A key a menu shortcut took goes no further, so it cannot act twice.
      if (DoWithShortCut(m)) return;
      Pass(m);
      return;
    case WM_MOUSEWHEEL:
      if (DoWithMouseWhell(m)) return;
      Pass(m);
      return;
    case WM_DPICHANGED:
      Pass(m);
      // The high word is the new dpi: 0x00900090 gives 144, a factor of 1.5.
      DpiChanged(HiWord(uint32_t(m.WParam)));
      return;
  }
  Pass(m);
}

// --- Non-client mouse ----------------------------------------------------------------

bool TQuorStdForm::NcMouse(TMessage& m) {
  if (m.Msg == WM_MOUSELEAVE) {
    if (FHoverCode != -1 || FDownCode != -1 || FNcTracking) NcLeave();
    return false;  // the controls hear of it too
  }
  // A control holding the mouse keeps it; so does the frame after a press on it.
  if (FParentForm->CaptureControl() && !FNcTracking) return false;
  const TPoint p = PointOf(m.LParam);
  const LRESULT hit = HitTest(p);
  const TRect client = Frame().Client();
  // Once a press is tracked, every message is the frame's, wherever the mouse is. Otherwise the
  // frame takes any hit but the client's, and HTNOWHERE inside the client area counts as client.
  bool frame = FNcTracking || (hit != HTCLIENT && !(hit == HTNOWHERE && InRect(client, p)));
  if (frame && !FNcTracking && InRect(client, p)) {
    // Windows of their own sit over the band: a control under the point takes the mouse
    // unless it passes it through (HTTRANSPARENT) to the frame.
    if (FParentForm->ControlAtPos(p, false, true)) frame = false;
  }
  if (!frame) {
    // Moving from the caption to the client area stays in the same window, so no WM_MOUSELEAVE
    // comes; the hover is cleared here instead.
    if (FHoverCode != -1) NcLeave();
    return false;
  }
  switch (m.Msg) {
    case WM_MOUSEMOVE:
      NcMove(p, hit);
      break;
    case WM_LBUTTONDOWN:
      NcLeftDown(p, hit);
      break;
    case WM_LBUTTONUP:
      NcLeftUp(p, hit);
      break;
    case WM_LBUTTONDBLCLK:
      FDblClick = true;
      // The caption bar has the first say, then a docked form is released unless OnUnDockForm
      // refuses, and only a free form is maximised or restored.
      if (FCaptionBar && FCaptionBar->DoDoubleClickMsg(p)) break;
      if (Docked()) {
        bool accept = true;
        if (OnUnDockForm) OnUnDockForm(this, FDocking.Target(), accept);
        if (accept) {
          FAutoUnDock = true;
          UnDockForm({});
        }
        break;
      }
      if (hit == HTCAPTION && FSizeable && FFormBtns.Contains(TQuorUIFormBtn::BbiMaximize) && !FFullScreen)
        FParentForm->Perform(WM_SYSCOMMAND, Maximised() ? SC_RESTORE : SC_MAXIMIZE, 0);
      break;
    case WM_RBUTTONDOWN:
      if (FMenuHandle) PostMessage(FMenuHandle, WM_POPUP_FORM_MOUSEDOWN, 0, 0);
      if (FCaptionBar) FCaptionBar->DoMouseDown(mbRight, KeyboardShiftState(), p.X, p.Y);
      break;
    case WM_RBUTTONUP:
      if (FCaptionBar) FCaptionBar->DoMouseUp(mbRight, KeyboardShiftState(), p.X, p.Y);
      break;
  }
  m.Result = 0;
  return true;
}

void TQuorStdForm::NcMove(TPoint p, LRESULT hit) {
  TShiftState shift = KeyboardShiftState();
  if (FNcTracking) shift |= ssLeft;
  if (FCaptionBar && FCaptionBar->DoMouseMove(shift, p.X - FCaptionBar->Left(), p.Y - FCaptionBar->Top())) {
    InvalidateNonClient();
    return;
  }
  if (hit == HTCAPTION && CanDock && !FNcTracking && FDockDragging) TryDock();
  if (Window* w = FParentForm->PlatformWindow(); w && !FNcTracking) {
    // The table follows the hit codes from HTLEFT (10) to HTBOTTOMRIGHT (17). HTTOPRIGHT is 14,
    // which gives index 4, the NESW arrow.
    static const CursorShape shapes[] = {CursorShape::SizeWE,   CursorShape::SizeWE,   CursorShape::SizeNS,
                                         CursorShape::SizeNWSE, CursorShape::SizeNESW, CursorShape::SizeNS,
                                         CursorShape::SizeNESW, CursorShape::SizeNWSE};
    w->SetCursor(IsResizeCode(hit) ? shapes[hit - HTLEFT] : CursorShape::Arrow);
  }
  const int code = CaptionCodeAt(p);
  // Moves within one part end here, so the frame is repainted and the hint changed only when the
  // mouse crosses to another part.
  if (code == FHoverCode) return;
  FHoverCode = code;
  InvalidateNonClient();
  const std::string text = CaptionHintOf(code);
  if (!text.empty())
    ActiveCaptionHint(HintAnchor(code), text);
  else
    HideCaptionHint();
}

std::string TQuorStdForm::CaptionHintOf(int code) const {
  if (code == kStdCodeTitle) return FTitleHint ? FCaption : std::string();
  if (code == kStdCodeLogo) return FLogoSet.Hint();
  if (auto* b = CaptionButton(code); b && b->Visible) return b->Hint();
  return {};
}

TPoint TQuorStdForm::HintAnchor(int code) const {
  // Under the part's middle: the buttons', and the logo's and title's alike.
  TRect r = code == kStdCodeLogo ? FLogoRect : code == kStdCodeTitle ? FTitleRect : TRect{};
  if (auto* b = CaptionButton(code)) r = b->BtnRect;
  // A button from 100 to 146 with its bottom at 30 gives (123, 30), in window coordinates;
  // ActiveCaptionHint turns them into screen ones.
  return {r.Left + r.Width() / 2, r.Bottom};
}

void TQuorStdForm::NcLeftDown(TPoint p, LRESULT hit) {
  FAutoUnDock = false;
  if (FCaptionBar && FCaptionBar->DoMouseDown(mbLeft, KeyboardShiftState(), p.X - FCaptionBar->Left(),
                                              p.Y - FCaptionBar->Top())) {
    InvalidateNonClient();
    return;
  }
  if (FMenuHandle) PostMessage(FMenuHandle, WM_POPUP_FORM_MOUSEDOWN, 0, 0);
  HideCaptionHint();
  FDownCode = CaptionCodeAt(p);
  if (IsStdCaptionCode(hit) && hit != kStdCodeLogo && hit != kStdCodeTitle) {
    // A caption button: it acts on the release over itself.
    FNcTracking = true;
    // The capture brings the release here even if the mouse has left the window by then. NcLeftUp
    // or NcLeave gives it back.
    if (Window* w = FParentForm->PlatformWindow()) w->SetCapture();
    InvalidateNonClient();
    return;
  }
  if (IsResizeCode(hit)) {
    if (!FSizeable || FFullScreen) return;
    // The system command wants the edge as 1 to 8 in its low bits. HTLEFT gives 1, and HTBOTTOM,
    // 15, gives 6.
    FParentForm->Perform(WM_SYSCOMMAND, SC_SIZE + WPARAM(hit - HTLEFT + 1), 0);
    return;
  }
  if (hit == HTCAPTION && !FFullScreen && !Docked() && !Maximised()) {
    // The flag is set before the move begins, because WM_MOVE looks for a dock target only while
    // it is set. It also keeps OnStartDock to once a drag. The form is half transparent meanwhile,
    // 128 of 255.
    if (CanDock && !IsMainForm() && !FDockDragging) {
      FDockDragging = true;
      if (OnStartDock) OnStartDock(this);
      FParentForm->SetAlphaBlend(true);
      FParentForm->SetAlphaBlendValue(128);
    }
    FParentForm->Perform(WM_SYSCOMMAND, SC_MOVE | WPARAM(HTCAPTION), 0);
  }
}

void TQuorStdForm::NcLeftUp(TPoint p, LRESULT hit) {
  (void)hit;
  // Tracking ends and the capture is returned before the caption bar is asked, so a bar that takes
  // the release can't leave the mouse captured.
  const bool tracking = FNcTracking;
  FNcTracking = false;
  if (tracking)
    if (Window* w = FParentForm->PlatformWindow()) w->ReleaseCapture();
  if (FCaptionBar && FCaptionBar->DoMouseUp(mbLeft, KeyboardShiftState(), p.X - FCaptionBar->Left(),
                                            p.Y - FCaptionBar->Top())) {
    InvalidateNonClient();
    return;
  }
  HideCaptionHint();
  const int code = CaptionCodeAt(p);
  const int down = FDownCode;
  FDownCode = -1;
  InvalidateNonClient();
  // A click counts only when press and release are on the same part: pressing close, sliding to
  // the title and letting go does nothing. FDownCode is cleared beforehand, as the action may
  // close the form.
  if (code == -1 || code != down) return;
  if (auto* b = CaptionButton(code); b && b->Visible && b->Enabled) ButtonAction(b);
}

void TQuorStdForm::NcLeave() {
  FDblClick = false;
  FHoverCode = -1;
  FDownCode = -1;
  // Reached with a button still held, this gives up the press: with FDownCode at -1, a later
  // release triggers nothing.
  if (FNcTracking) {
    FNcTracking = false;
    if (Window* w = FParentForm->PlatformWindow()) w->ReleaseCapture();
  }
  HideCaptionHint();
  if (FCaptionBar) FCaptionBar->DoMouseLeave();
  InvalidateNonClient();
}

void TQuorStdForm::ButtonAction(TQuorCaptionBtn* btn) {
  switch (btn->BtnResult) {
    case kStdCodeSkin:
      if (OnBtnSkinClick) OnBtnSkinClick(this);
      return;
    case kStdCodeMenu:
      BtnMenuClick(btn);
      return;
    case kStdCodeMin:
      // Size changes go to the form as system commands, the same way as a double click on the
      // caption, so the form's own handling of them applies to both.
      FParentForm->Perform(WM_SYSCOMMAND, SC_MINIMIZE, 0);
      return;
    case kStdCodeMax:
      if (!FFullScreen) FParentForm->Perform(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
      return;
    case kStdCodeRestore:
      if (Maximised()) FParentForm->Perform(WM_SYSCOMMAND, SC_RESTORE, 0);
      return;
    case kStdCodeClose:
      BtnCloseClick();
      return;
  }
}

void TQuorStdForm::BtnMenuClick(TQuorCaptionBtn* btn) {
  // A handler replaces the popup menu altogether; the menu is shown only when there is none.
  if (OnBtnMenuClick) {
    OnBtnMenuClick(this);
    return;
  }
  if (!FBtnPopupMenu) return;
  const TPoint p{FParentForm->Left() + btn->BtnRect.Left, FParentForm->Top() + btn->BtnRect.Bottom};
  FBtnPopupMenu->Popup(p.X, p.Y, false);
}

void TQuorStdForm::BtnCloseClick() {
  // Without a hide style, or in full screen, the form is asked to close at once. Otherwise the
  // hide animation runs first and is told by its argument that it is for closing.
  if (HideStyle == TQuorFormShowStyle::FfsNone || FFullScreen) {
    FParentForm->Perform(WM_CLOSE);
    return;
  }
  StartHideAnimation(true);
}

// --- Caption hint --------------------------------------------------------------------

void TQuorStdForm::ActiveCaptionHint(TPoint Pt, const std::string& Hinfo) {
  if (!Application || !FParentForm) return;
  // The hint window is made at the first hint. Its own font size is noted then, because SetSize
  // overwrites it: 8 at a factor of 1.5 is 12 each time, where scaling the last size would give 18
  // next.
  if (!FHintWnd) {
    FHintWnd = std::make_unique<TQuorNcHintWnd>(Application->Windows());
    FHintFontSize = FHintWnd->Font.Size();
  }
  FHintWnd->HideHint();
  // The hint's text at the window's scale.
  FHintWnd->Font.SetSize(RoundScaled(FHintFontSize, Dfactor));
  // Window coordinates to the screen.
  FHintWnd->ActivateHint_({FParentForm->Left() + Pt.X, FParentForm->Top() + Pt.Y}, Hinfo);
}

void TQuorStdForm::HideCaptionHint() {
  if (FHintWnd) FHintWnd->HideHint();
}
