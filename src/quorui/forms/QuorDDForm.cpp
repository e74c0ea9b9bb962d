#include "quorui/forms/QuorDDForm.h"

#include <algorithm>

#include "platform/base/Rounding.h"
#include "platform/gfx/Blur.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UiTypes.h"
#include "quorui/core/QuorCaptionHintManager.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/draw/QuorUIBlit.h"
#include "quorui/core/QuorUIControlBase.h"
#include "quorui/forms/QuorUIFrameControl.h"
#include "quorui/core/QuorUIParentControl.h"
#include "quorui/draw/QuorUIShapes.h"
#include "quorui/core/QuorUISvgRes.h"
#include "quorui/draw/QuorUIText.h"
#include "quorui/forms/QuorFormSkinAccess.h"

namespace {
bool InRect(const TRect& r, TPoint p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

TRect Inset(const TRect& r, const TRect& m) {
  return {r.Left + m.Left, r.Top + m.Top, r.Right - m.Right, r.Bottom - m.Bottom};
}

TQuorSvgGlyph GlyphOf(TQuorUIFormBtn type, bool maximised) {
  switch (type) {
    case TQuorUIFormBtn::BbiClose:
      return TQuorSvgGlyph::BtnClose;
    case TQuorUIFormBtn::BbiMenu:
      return TQuorSvgGlyph::BtnMenu;
    case TQuorUIFormBtn::BbiMinimize:
      return TQuorSvgGlyph::BtnMin;
    case TQuorUIFormBtn::BbiMaximize:
      return maximised ? TQuorSvgGlyph::BtnRestore : TQuorSvgGlyph::BtnMax;
    case TQuorUIFormBtn::BbiSkin:
      return TQuorSvgGlyph::BtnSkin;
  }
  return TQuorSvgGlyph::BtnClose;
}
}  // namespace

TQuorDDForm::TQuorDDForm(TComponent* AOwner) : TQuorFormComponent(AOwner) {
  FSizeable = true;
  IsDirectUI = true;
  FAnimater = std::make_unique<TQuorUIIntegerAnimation>();
  if (!AOwner) return;
  FParentForm = dynamic_cast<TCustomForm*>(AOwner);
  if (!FParentForm) throw EInvalidOperation("A parent control must TForm");
  FParentForm->SetBorderStyle(bsNone);
  FFormWindowProc = FParentForm->WindowProc;
  FParentForm->WindowProc = [this](TMessage& m) { FormWndProc(m); };
  FParentForm->OnResize = [](TObject*) {};
  FAnimater->SetDuration(0.3f);
  FAnimater->SetRealTime(true);
  FAnimater->OnTick = [this](TQuorUIAnimation*) { ShowHideTick(); };
  FShadowSet.OnChange = [this] {
    if (!Ready()) return;
    FShadowSet.UpdateShadowBmp(RoundValue());
    RePaintForm();
  };
}

TQuorDDForm::~TQuorDDForm() {
  FDestroying = true;
  ReleaseDockTarget();
  for (auto* a : {FAnimater.get(), FAnimaterAlpha.get(), FFlashAnimater.get()})
    if (a) a->Stop(false);
  // The form may outlive this component: it gets its own procedure back.
  if (FParentForm) FParentForm->WindowProc = FFormWindowProc;
}

void TQuorDDForm::Notification(TComponent* AComponent, TOperation Operation) {
  TQuorFormComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FFrame) FFrame = nullptr;
  if (AComponent == FDockCtrl) DockSiteGone();
  for (auto*& b : FBtns)
    if (b == AComponent) b = nullptr;
}

// --- Set-up -----------------------------------------------------------------------

void TQuorDDForm::Loaded() {
  if (!FParentForm || FLoaded) return;
  if (FParentForm->WindowState() == wsMaximized) FParentForm->SetWindowState(wsNormal);
  UpdateDpiFactor();
  ApplyConstraints();
  FParentForm->SetFormStyle(FTopMost ? fsStayOnTop : fsNormal);
  auto down = FParentForm->OnMouseDown;
  FParentForm->OnMouseDown = [this, down](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    if (down) down(s, b, sh, x, y);
    FormMouseDown(b, sh, x, y);
  };
  auto move = FParentForm->OnMouseMove;
  FParentForm->OnMouseMove = [this, move](TObject* s, TShiftState sh, int x, int y) {
    if (move) move(s, sh, x, y);
    if (sh & ssLeft) {
      StartMove(x, y);
    } else if (CanDock && FDockAlpha == 128 && !IsMainForm()) {
      // The first move after a docking drag: opaque again, and docked when
      // it ended over a dock site.
      FDockAlpha = 255;
      RefreshDirectForm();
      TryDock();
    }
  };
  auto up = FParentForm->OnMouseUp;
  FParentForm->OnMouseUp = [this, up](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    if (up) up(s, b, sh, x, y);
    if (InRect(FLogoRect, {x, y}) && OnQuorFormLogoClick) OnQuorFormLogoClick(this);
  };
  if (FCaption.empty()) FCaption = FParentForm->Caption();
  InitFrame(FParentForm);
  FLoaded = true;
  LayoutWorkFrame();
  if (FShadowSet.Visible()) FShadowSet.UpdateShadowBmp(RoundValue());
  FFirstHaveShowStyle = ShowStyle != TQuorFormShowStyle::FfsNone;
}

void TQuorDDForm::InitFrame(TComponent* AForm) {
  TQuorFormComponent::InitFrame(AForm);
  std::function<void(TWinControl*)> walk = [&](TWinControl* parent) {
    for (int i = parent->ControlCount() - 1; i >= 0; --i) {
      TControl* c = parent->Controls(i);
      if (auto* q = dynamic_cast<QuorUIControl*>(c)) {
        q->SetDDForm(this);
        q->SetDfactor(Dfactor);
      }
      if (auto* w = dynamic_cast<TWinControl*>(c)) walk(w);
    }
  };
  if (auto* form = dynamic_cast<TWinControl*>(AForm)) walk(form);
}

bool TQuorDDForm::AlphaShows() const {
  return Application && Application->Windows().CompositorActive() && Application->Windows().HasAlphaVisual();
}

void TQuorDDForm::UpdateDpiFactor() {
  double f = 1.0;
  if (FParentForm && FParentForm->Scaled() && Application)
    f = std::max(1.0, Application->Windows().Dpi() / 96.0);
  Dfactor = f;
  FShadowSet.Dfactor = f;
  FormExpand.Dfactor = f;
  SvgResManager().SetDfactor(f);
  SetSkinManagerDfactor(FSkinManager, f);
}

void TQuorDDForm::ApplyConstraints() {
  TSizeConstraints c;
  c.MinWidth = int(Round(FixSize.minWidth * Dfactor));
  c.MinHeight = int(Round(FixSize.minHeight * Dfactor));
  c.MaxWidth = int(Round(FixSize.maxWidth * Dfactor));
  c.MaxHeight = int(Round(FixSize.maxHeight * Dfactor));
  FParentForm->SetConstraints(c);
}

TRect TQuorDDForm::Shadow() const {
  // Without a compositor the band would show as an opaque grey frame.
  if (!AlphaShows() || Docked()) return {};
  if (TQuorSkinItem* form = SkinItem(SkinSet.Form)) {
    TQuorUIRect s = form->DPIShadow();
    if (form->MultiDPI) return s;  // kept per DPI: already at the window's scale
    return {int(Round(s.Left * Dfactor)), int(Round(s.Top * Dfactor)), int(Round(s.Right * Dfactor)),
            int(Round(s.Bottom * Dfactor))};
  }
  if (!FShadowSet.Visible()) return {};
  return FShadowSet.GetRect();
}

TQuorSkinItem* TQuorDDForm::SkinItem(int index) const {
  return FormSkinItem(FSkinManager, index);
}

TQuorSkinItem* TQuorDDForm::ButtonSkin(TQuorUIFormBtn type) const {
  switch (type) {
    case TQuorUIFormBtn::BbiClose:
      return SkinItem(SkinSet.BtnClose);
    case TQuorUIFormBtn::BbiMenu:
      return SkinItem(SkinSet.BtnMenu);
    case TQuorUIFormBtn::BbiMinimize:
      return SkinItem(SkinSet.BtnMin);
    case TQuorUIFormBtn::BbiMaximize:
      return SkinItem(FFormState == TQuorUIFormState::BrsMax ? SkinSet.BtnRestore : SkinSet.BtnMax);
    case TQuorUIFormBtn::BbiSkin:
      return SkinItem(SkinSet.BtnTheme);
  }
  return nullptr;
}

double TQuorDDForm::RoundValue() const {
  if (!AlphaShows()) return 0;  // square corners where alpha cannot cut them
  return Dfactor > 1 ? FRoundValue * Dfactor : FRoundValue;
}

void TQuorDDForm::SetRoundValue(double value) {
  FRoundValue = value;
  if (!Ready()) return;
  FShadowSet.UpdateShadowBmp(RoundValue());
  RePaintForm();
}

void TQuorDDForm::SetAlpha(uint8_t value) {
  if (value == FAlpha) return;
  FAlpha = value;
  RePaintForm();
}

void TQuorDDForm::SetBlur(int value) {
  FBlur = value;
  RePaintForm();
}

void TQuorDDForm::SetFormBtns(TQuorUIFormBtns value) {
  FFormBtns = value;
  RePaintForm();
}

void TQuorDDForm::SetTopMost(bool value) {
  FTopMost = value;
  if (FParentForm) FParentForm->SetFormStyle(value ? fsStayOnTop : fsNormal);
}

void TQuorDDForm::SetWorkFrame(TQuorDDClientFrame* frame) {
  FFrame = frame;
  if (!frame) return;
  frame->Fowner = this;
  frame->FreeNotification(this);
  LayoutWorkFrame();
}

void TQuorDDForm::LayoutWorkFrame() {
  if (!FFrame || !FParentForm) return;
  TRect s = Shadow();
  int caption = CaptionSet.visible ? GetValueByDPI(CaptionSet.height) : 0;
  FFrame->SetAnchors(0);
  FFrame->SetBounds(s.Left + Border.Left, s.Top + caption + Border.Top,
                    FParentForm->Width() - s.Left - s.Right - Border.Left - Border.Right,
                    FParentForm->Height() - s.Top - s.Bottom - Border.Top - Border.Bottom - caption);
  FFrame->SetAnchors(akLeft | akTop | akRight | akBottom);
}

// --- Window procedure ---------------------------------------------------------------

void TQuorDDForm::FormWndProc(TMessage& m) {
  auto pass = [&] {
    if (FFormWindowProc) FFormWindowProc(m);
  };
  // Animation frames change the window's size and place; the form keeps its own.
  if ((m.Msg == WM_SIZE || m.Msg == WM_MOVE) && FAnimater->Running()) return;
  switch (m.Msg) {
    case WM_PAINT:
      // The whole window is ours to draw.
      if (!firstShow)
        FirstShow();
      else
        PaintDirty(FParentForm->TakeDirtyRect());
      return;
    case WM_ERASEBKGND:
    case WM_NCPAINT:
      return;
    case WM_MOVE:
      pass();  // the form takes its new bounds
      FollowDockedForms();
      if (CanDock && FDockAlpha == 128 && !IsMainForm()) CheckDockTarget();
      if (FMenuHandle) PostMessage(FMenuHandle, WM_POPUP_FORM_MOVED, 0, 0);
      return;
    case WM_SIZE: {
      const TRect before = FParentForm->BoundsRect();
      pass();
      if (m.WParam == SIZE_MINIMIZED) return;
      WindowManagerMaximized(m.WParam == SIZE_MAXIMIZED, before);
      FollowDockedForms();
      if (FIsMinsize) {
        FIsMinsize = false;
        if (OnQuorFormMintoNormal) OnQuorFormMintoNormal(this);
      }
      if (firstShow &&
          (FFormBmp.Width() != FParentForm->Width() || FFormBmp.Height() != FParentForm->Height())) {
        LayoutWorkFrame();
        RePaintForm();
      }
      if (OnQuorFormResize) OnQuorFormResize(FParentForm);
      return;
    }
    case WM_ACTIVATE: {
      bool active = LoWord(m.WParam) != 0;
      pass();
      if (active != FIsActive) FIsActive = active;
      if (active && !firstShow) FirstShow();
      // A click on another window of this program while a modal one is up.
      if (!active && DitherEffect && FParentForm->Modal() && FParentForm->Visible() &&
          FParentForm->Enabled() && Application && Application->Windows().AppActive())
        Shake();
      return;
    }
    case WM_SETFOCUS:
      if (FIsMinsize) {
        FIsMinsize = false;
        RePaintForm();
        if (OnQuorFormMintoNormal) OnQuorFormMintoNormal(this);
      }
      pass();
      return;
    case WM_CLOSE:
      ReleaseDockTarget();
      firstShow = false;
      pass();
      return;
    case WM_NCACTIVATE:
      if (DitherEffect && FParentForm->Modal()) {
        if (m.WParam) {
          if (FFlashAnimater) FFlashAnimater->Stop(true);
        } else if (FParentForm->Enabled() && FParentForm->Visible() && Application &&
                   Application->Windows().AppActive()) {
          Shake();
        }
      }
      pass();
      return;
    case WM_GETMINMAXINFO:
      return;
    case WM_NCHITTEST:
      m.Result = HitTest({int16_t(LoWord(uint32_t(m.LParam))), int16_t(HiWord(uint32_t(m.LParam)))});
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      TPoint p{int16_t(LoWord(uint32_t(m.LParam))), int16_t(HiWord(uint32_t(m.LParam)))};
      if (m.Msg == WM_LBUTTONDBLCLK && Docked() && InRect(FCaptionRect, p)) {
        UnDockForm({});
        return;
      }
      LRESULT hit = FFormState == TQuorUIFormState::BrsMax || !CanManualChangeSize ? HTCLIENT : HitTest(p);
      if (hit != HTCLIENT) {
        // The shadow band and the 4 pixels inside it resize the window.
        if (FMenuHandle) PostMessage(FMenuHandle, WM_POPUP_FORM_MOUSEDOWN, 0, 0);
        FParentForm->Perform(WM_SYSCOMMAND, SC_SIZE + WPARAM(hit - HTLEFT + 1), 0);
        return;
      }
      pass();
      return;
    }
    case WM_MOUSEMOVE: {
      pass();
      if (!(m.WParam & MK_LBUTTON) && FFormState != TQuorUIFormState::BrsMax && CanManualChangeSize) {
        TPoint p{int16_t(LoWord(uint32_t(m.LParam))), int16_t(HiWord(uint32_t(m.LParam)))};
        LRESULT hit = HitTest(p);
        if (hit != HTCLIENT && PlatformWindow()) {
          static const CursorShape shapes[] = {
              CursorShape::SizeWE,   CursorShape::SizeWE, CursorShape::SizeNS,   CursorShape::SizeNWSE,
              CursorShape::SizeNESW, CursorShape::SizeNS, CursorShape::SizeNESW, CursorShape::SizeNWSE};
          PlatformWindow()->SetCursor(shapes[hit - HTLEFT]);
        }
      }
      return;
    }
    case WM_SYSCOMMAND:
      SysCommand(m);
      return;
    case WM_DPICHANGED: {
      double f = FParentForm->Scaled() ? std::max(1.0, LoWord(uint32_t(m.WParam)) / 96.0) : 1.0;
      if (f != Dfactor) {
        Dfactor = f;
        FShadowSet.Dfactor = f;
        FormExpand.Dfactor = f;
        SvgResManager().SetDfactor(f);
        SetSkinManagerDfactor(FSkinManager, f);
        ApplyConstraints();
        FShadowSet.UpdateShadowBmp(RoundValue());
        LayoutWorkFrame();
        if (OnDpiChange) OnDpiChange(this);
      }
      pass();
      RePaintForm();
      return;
    }
  }
  pass();
}

void TQuorDDForm::WindowManagerMaximized(bool zoomed, const TRect& before) {
  // The window manager maximised or restored the window on its own (its
  // keyboard shortcut or menu): the form follows, so that the caption button
  // shows and does the right thing.
  if (!FSizeable && !FFormBtns.Contains(TQuorUIFormBtn::BbiMaximize)) return;
  TQuorCaptionBtn* btn = FBtns[int(TQuorUIFormBtn::BbiMaximize)];
  if (!btn) return;
  if (zoomed && FFormState != TQuorUIFormState::BrsMax) {
    FOldBounds = before;  // where the caption button's restore goes back to
    FFormState = TQuorUIFormState::BrsMax;
    FAutoMaxSize = true;
  } else if (!zoomed && FAutoMaxSize) {
    FFormState = TQuorUIFormState::BrsNormal;
    FAutoMaxSize = false;
  } else {
    return;
  }
  SetButtonHint(btn);
  RePaintForm();
}

void TQuorDDForm::SysCommand(TMessage& m) {
  switch (m.WParam & 0xFFF0) {
    case SC_MINIMIZE:
      FIsMinsize = true;
      if (OnQuorFormMinimize) OnQuorFormMinimize(this);
      break;
    case SC_MAXIMIZE:
      Maximize(true);
      if (auto* b = FBtns[int(TQuorUIFormBtn::BbiMaximize)]) SetButtonHint(b);
      if (OnQuorFormMax) OnQuorFormMax(this);
      return;  // our own geometry, not the window manager's
    case SC_RESTORE:
      if (PlatformWindow() && PlatformWindow()->IsIconic()) break;
      if (!FIsMinsize) Maximize(false);
      if (auto* b = FBtns[int(TQuorUIFormBtn::BbiMaximize)]) SetButtonHint(b);
      RefreshDirectForm();
      if (OnQuorFormRestore) OnQuorFormRestore(this);
      return;
    case SC_MOVE:
    case SC_SIZE:
      if (FFullScreen) return;
      break;
  }
  if (FFormWindowProc) FFormWindowProc(m);
}

void TQuorDDForm::Maximize(bool on) {
  if (on == (FFormState == TQuorUIFormState::BrsMax)) return;
  if (on) {
    FOldBounds = FParentForm->BoundsRect();
    FFormState = TQuorUIFormState::BrsMax;
    FormMinMax mm = MinMaxInfo();
    SetBoundsQuiet({mm.maxPosition.X, mm.maxPosition.Y, mm.maxPosition.X + mm.maxSize.cx,
                    mm.maxPosition.Y + mm.maxSize.cy});
  } else {
    FFormState = TQuorUIFormState::BrsNormal;
    FAutoMaxSize = false;
    SetBoundsQuiet(FOldBounds);
  }
  RePaintForm();
}

void TQuorDDForm::SetBoundsQuiet(const TRect& r) {
  Lock();
  FParentForm->SetBoundsRect(r);
  LayoutWorkFrame();
  UnLock();
}

LRESULT TQuorDDForm::HitTest(TPoint p) const {
  bool resizable = FSizeable && !FFullScreen && !Docked();
  return FormHitTest(p, FParentForm->Width(), FParentForm->Height(), Shadow(), resizable);
}

FormMinMax TQuorDDForm::MinMaxInfo() const {
  TRect work{0, 0, 0, 0};
  if (Application) work = Application->Windows().MonitorFromRect(FParentForm->BoundsRect()).workArea;
  return FormMinMaxInfo(Shadow(), work, FixSize, Dfactor);
}

void TQuorDDForm::FirstShow() {
  if (firstShow || !Ready()) return;
  firstShow = true;
  FParentForm->TakeDirtyRect();
  CreateCaptionButtons();
  LayoutWorkFrame();
  bool animate = ShowStyle != TQuorFormShowStyle::FfsNone;
  if (!animate) {
    RePaintForm();
    return;
  }
  // Painted but not presented: the show animation brings it on.
  Lock();
  FFirstHaveShowStyle = true;
  UnLock();
  CalcCaptionRects();
  PlaceCaptionButtons();
  PaintBackground();
  PaintChildren(Inset(FFormBmp.BoundsRect(), Shadow()));
  StartShowAnimation();
}

// --- Mouse -----------------------------------------------------------------------------

void TQuorDDForm::StartMove(int x, int y) {
  if (!CanMove || FFullScreen || Docked() || FParentForm->Cursor() != crDefault) return;
  if (!CanMoveAny && !InRect(FCaptionRect, {x, y})) return;
  if (CanDock && FDockAlpha != 128 && !IsMainForm()) {
    // Half transparent while dragged, so the dock sites show through.
    if (OnStartDock) OnStartDock(this);
    FDockAlpha = 128;
    RefreshDirectForm();
  }
  FParentForm->SetCaptureControl(nullptr);
  FParentForm->Perform(WM_SYSCOMMAND, SC_MOVE | WPARAM(HTCAPTION), 0);
}

void TQuorDDForm::FormMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (FMenuHandle) PostMessage(FMenuHandle, WM_POPUP_FORM_MOUSEDOWN, 0, 0);
  if (button != mbLeft || !FSizeable || Docked() || !InRect(FCaptionRect, {x, y})) return;
  if (shift & ssDouble) ToggleMaximize();
}

void TQuorDDClientFrame::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TWinControl::MouseDown(button, shift, x, y);
  if (Fowner) Fowner->CtrlMouseDown(this);
}

void TQuorDDClientFrame::MouseMove(TShiftState shift, int x, int y) {
  TWinControl::MouseMove(shift, x, y);
  if (Fowner && Fowner->CanMoveAny && (shift & ssLeft)) Fowner->StartMove(x + Left(), y + Top());
}

TQuorDDClientFrame::TQuorDDClientFrame(TComponent* AOwner) : TWinControl(AOwner) {
  SetColor(clNone);
}

// --- Caption buttons ------------------------------------------------------------------

TQuorCaptionBtn::TQuorCaptionBtn(TQuorDDForm* owner, TQuorUIFormBtn type)
    : TGraphicControl(owner), FOwner(owner), FBtnType(type) {
  SetShowHint(true);
  SetColor(clNone);
}

int TQuorCaptionBtn::BtnWidth() const {
  TQuorSkinItem* item = FOwner->ButtonSkin(FBtnType);
  return item && item->DefWidth ? int(item->DefWidth) : 46;
}

int TQuorCaptionBtn::BtnHeight() const {
  TQuorSkinItem* item = FOwner->ButtonSkin(FBtnType);
  return item && item->DefHeight ? int(item->DefHeight) : 30;
}

int TQuorCaptionBtn::BtnStateCount() const {
  TQuorSkinItem* item = FOwner->ButtonSkin(FBtnType);
  return item && item->StateCount ? int(item->StateCount) : 4;
}

int TQuorCaptionBtn::StateIndex() const {
  if (!Enabled() && BtnStateCount() == 4) return 3;
  if (FDown && FHover && BtnStateCount() > 2) return 2;
  if (FHover && BtnStateCount() > 1) return 1;
  return 0;
}

void TQuorCaptionBtn::SetState(bool hover, bool down) {
  if (hover == FHover && down == FDown) return;
  FHover = hover;
  FDown = down;
  FOwner->ButtonChanged(this);
}

void TQuorCaptionBtn::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button == mbLeft) SetState(FHover, true);
}

void TQuorCaptionBtn::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  bool wasDown = FDown;
  bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
  SetState(inside, false);
  TGraphicControl::MouseUp(button, shift, x, y);
  if (button == mbLeft && wasDown && inside) FOwner->ButtonClicked(this);
}

void TQuorCaptionBtn::WndProc(TMessage& message) {
  if (message.Msg == CM_MOUSEENTER) {
    FOwner->SetButtonHint(this);
    SetState(true, FDown);
  }
  if (message.Msg == CM_MOUSELEAVE) SetState(false, FDown);
  TGraphicControl::WndProc(message);
}

void TQuorDDForm::CreateCaptionButtons() {
  for (auto*& b : FBtns) {
    delete b;
    b = nullptr;
  }
  if (!CaptionSet.visible) return;
  static const struct {
    TQuorUIFormBtn type;
    const char* name;
    const char* hint;
  } kButtons[] = {{TQuorUIFormBtn::BbiClose, "BtnClose", "Close"},
                  {TQuorUIFormBtn::BbiMaximize, "BtnMaxRestore", "Max"},
                  {TQuorUIFormBtn::BbiMinimize, "BtnMin", "Min"},
                  {TQuorUIFormBtn::BbiMenu, "BtnMenu", "Menu"},
                  {TQuorUIFormBtn::BbiSkin, "BtnSkin", "Theme"}};
  for (const auto& k : kButtons) {
    if (!FFormBtns.Contains(k.type)) continue;
    auto* b = new TQuorCaptionBtn(this, k.type);
    b->SetName(k.name);
    b->SetHint(k.hint);
    b->SetParent(FParentForm);
    FBtns[int(k.type)] = b;
    SetButtonHint(b);
  }
  PlaceCaptionButtons();
}

void TQuorDDForm::SetButtonHint(TQuorCaptionBtn* btn) {
  const bool max = FFormState == TQuorUIFormState::BrsMax;
  TFormBtnHint* texts = FCaptionHintManager ? FCaptionHintManager->FormBtnHintSet() : nullptr;
  switch (btn->BtnType()) {
    case TQuorUIFormBtn::BbiMaximize:
      // The one hint that follows the window's state, also without a manager.
      btn->SetHint(texts ? (max ? texts->GetRestore() : texts->GetMax()) : (max ? "Restore" : "Max"));
      return;
    case TQuorUIFormBtn::BbiClose:
      if (texts) btn->SetHint(texts->GetClose());
      return;
    case TQuorUIFormBtn::BbiMinimize:
      if (texts) btn->SetHint(texts->GetMin());
      return;
    case TQuorUIFormBtn::BbiMenu:
      if (texts) btn->SetHint(texts->GetMenu());
      return;
    case TQuorUIFormBtn::BbiSkin:
      if (texts) btn->SetHint(texts->GetSkin());
      return;
  }
}

void TQuorDDForm::UpdateCaptionBtnHint() {
  for (auto* b : FBtns)
    if (b) SetButtonHint(b);
}

void TQuorDDForm::PlaceCaptionButtons() {
  if (!CaptionSet.visible) return;
  int w = int(Round(46 * Dfactor));
  for (auto* b : FBtns)
    if (b) w = int(Round(b->BtnWidth() * Dfactor));
  CaptionButtonConfig cfg{GetValueByDPI(BtnConfig.margin), GetValueByDPI(BtnConfig.topFix),
                          GetValueByDPI(BtnConfig.rightFix)};
  CaptionButtonPlace places[5];
  PlaceCaptionButtonLefts(FFormBtns, FParentForm->Width(), Shadow().Right, w, cfg, places);
  int top = Shadow().Top + cfg.topFix;
  for (int i = 0; i < 5; ++i) {
    if (!FBtns[i]) continue;
    FBtns[i]->SetBounds(places[i].left, top, w, int(Round(FBtns[i]->BtnHeight() * Dfactor)));
    FBtns[i]->SetVisible(places[i].present);
  }
}

void TQuorDDForm::ButtonChanged(TQuorCaptionBtn* btn) {
  if (!firstShow || FWinLock > 0 || FIsMinsize) return;
  Lock();
  TRect r = btn->BoundsRect();
  FFormBmp.CopyRect(r.Left, r.Top, FBackBmp, r);
  PaintCaptionButton(btn);
  UnLock();
  AskFormUpdateRect(r);
}

void TQuorDDForm::ButtonClicked(TQuorCaptionBtn* btn) {
  switch (btn->BtnType()) {
    case TQuorUIFormBtn::BbiClose:
      BtnCloseClick();
      break;
    case TQuorUIFormBtn::BbiMaximize:
      ToggleMaximize();
      break;
    case TQuorUIFormBtn::BbiMinimize:
      MinimizeForm();
      break;
    case TQuorUIFormBtn::BbiMenu:
      if (OnBtnMenuClick) OnBtnMenuClick(btn);
      break;
    case TQuorUIFormBtn::BbiSkin:
      if (OnBtnSkinClick) OnBtnSkinClick(btn);
      break;
  }
}

void TQuorDDForm::ToggleMaximize() {
  if (!FFormBtns.Contains(TQuorUIFormBtn::BbiMaximize)) return;
  if (FFormState == TQuorUIFormState::BrsMax || FAutoMaxSize) {
    FParentForm->Perform(WM_SYSCOMMAND, SC_RESTORE, 0);
    return;
  }
  bool handled = false;
  if (OnQuorFormReadyMax) OnQuorFormReadyMax(this, handled);
  if (!handled) FParentForm->Perform(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
}

void TQuorDDForm::MinimizeForm() {
  if (FIsMinsize) return;
  bool mainForm = Application && Application->MainForm() == FParentForm;
  if (!mainForm) {
    // A secondary window has no task-bar entry to come back from: the
    // minimise button closes it, through the same path as the close button.
    BtnCloseClick();
    return;
  }
  bool handled = false;
  if (OnQuorFormReadyMin) OnQuorFormReadyMin(this, handled);
  if (!handled) FParentForm->Perform(WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void TQuorDDForm::BtnCloseClick() {
  ReleaseDockTarget();
  if (auto* b = FBtns[int(TQuorUIFormBtn::BbiClose)]) {
    b->FHover = false;
    b->FDown = false;
  }
  if (OnBtnCloseClick) OnBtnCloseClick(this);
  if (HideStyle == TQuorFormShowStyle::FfsNone || FFullScreen) {
    FParentForm->Close();
    return;
  }
  if (Fcloseing) return;
  Fcloseing = true;
  StartHideAnimation();
}

// --- Painting ---------------------------------------------------------------------------

void TQuorDDForm::CalcCaptionRects() {
  FCaptionRect = FTitleRect = {-1, -1, -1, -1};
  if (!CaptionSet.visible) return;
  TRect s = Shadow();
  int h = GetValueByDPI(CaptionSet.height);
  FCaptionRect = Inset({s.Left, s.Top, FParentForm->Width() - s.Right, s.Top + h}, Expand());
  FLogoRect = {-1, -1, -1, -1};
  int refHeight = h, titleLeft = FCaptionRect.Left;
  if (TQuorSkinItem* logo = SkinItem(SkinSet.Logo)) {
    int l = FCaptionRect.Left + GetValueByDPI(4), t = FCaptionRect.Top;
    FLogoRect = {l, t, l + int(Round(logo->DefWidth * Dfactor)), t + int(Round(logo->DefHeight * Dfactor))};
    refHeight = FLogoRect.Height();
    titleLeft = FLogoRect.Right;
  }
  if (TQuorSkinItem* item = SkinItem(SkinSet.Caption)) {
    int left = titleLeft + GetValueByDPI(CaptionSet.offsetX);
    int ch = int(Round(item->DefHeight * Dfactor));
    int top = FCaptionRect.Top + GetValueByDPI(CaptionSet.offsetY) + (refHeight - ch) / 2;
    FTitleRect = {left, top,
                  std::min(left + int(Round(item->DefWidth * Dfactor)), FParentForm->Width() - s.Right),
                  top + ch};
    return;
  }
  if (FCaption.empty()) return;
  TFont font = CaptionFont();
  TSize ts;
  TextExtent32(&font, FCaption, ts);
  int left = titleLeft + GetValueByDPI(CaptionSet.offsetX);
  int top = FCaptionRect.Top + GetValueByDPI(CaptionSet.offsetY) + (refHeight - ts.cy) / 2;
  FTitleRect = {left, top, std::min(left + ts.cx, FCaptionRect.Right), top + ts.cy};
}

void TQuorDDForm::PaintBackground() {
  const int W = FParentForm->Width(), H = FParentForm->Height();
  FFormBmp.SetSize(W, H);
  FFormBmp.Clear(0);
  FFormBmp.ResetClipRect();
  FFormBmp.CombineMode = cmMerge;
  TRect s = Shadow();
  FWorkRect = Inset(Inset(FFormBmp.BoundsRect(), s), Expand());
  if (OnBeforFormPaint) OnBeforFormPaint(this, FFormBmp);
  bool maximised = FFormState == TQuorUIFormState::BrsMax;
  double radius = maximised ? 0 : RoundValue();
  int alphaInset = 0;
  TQuorSkinItem* formSkin = SkinItem(SkinSet.Form);
  if (!formSkin && s != TRect{} && !maximised) {
    alphaInset = int(Trunc(radius / 2));
    FShadowSet.DrawTo(FFormBmp, Inset(FFormBmp.BoundsRect(), Expand()), radius);
  }
  // Body and caption: white without a skin, the form's colour under one.
  TColor bodyColor = formSkin ? FParentForm->Color() : clWhite;
  TColor captionColor = formSkin ? clInactiveCaption : clWhite;
  TColor borderColor = clNone;
  if (FColorManager) {
    bodyColor = FColorManager->Form()->GetMain();
    bool active = FIsActive || FMenuHandle != 0;
    captionColor = active ? FColorManager->Caption()->GetActive() : FColorManager->Caption()->GetNormal();
    if (!formSkin)
      borderColor = !FParentForm->Enabled() ? FColorManager->Border()->GetDisable()
                    : FIsActive             ? FColorManager->Border()->GetActive()
                                            : FColorManager->Border()->GetNormal();
  }
  if (OnFormGetColor) OnFormGetColor(this, bodyColor);
  if (!formSkin && OnBorderGetColor) OnBorderGetColor(this, borderColor);
  TRect body = FWorkRect;
  bool caption = CaptionSet.visible && !FCaptionRect.IsEmpty();
  if (caption) body.Top = FCaptionRect.Bottom;
  if (caption && OnCaptionGetColor) OnCaptionGetColor(this, captionColor);
  if (OnDrawBack) {
    OnDrawBack(this, FFormBmp, FWorkRect);
  } else if (TQuorSkinItem* back = SkinItem(SkinSet.Back)) {
    back->SetAlpha(255);
    DrawRoundClipped32(FFormBmp, *back->GetBmp(), back->DPISplit(), FWorkRect, back->GetDPIRect(),
                       int(radius));
  } else if (radius > 0) {
    if (bodyColor != clNone)
      DrawRoundRectEx32(FFormBmp, caption ? body : FWorkRect, caption ? ccBottom : ccAll, radius, bodyColor,
                        true);
    if (caption && captionColor != clNone)
      DrawRoundRectEx32(FFormBmp, FCaptionRect, ccTop, radius, captionColor, true);
  } else {
    if (bodyColor != clNone) FFormBmp.FillRectS(FWorkRect, Color32(bodyColor));
    if (caption && captionColor != clNone) FFormBmp.FillRectS(FCaptionRect, Color32(captionColor));
  }
  if (!OnDrawBack && borderColor != clNone && UIRectHasValue(Border))
    DrawBorderSides32(FFormBmp, FWorkRect, Border, borderColor);
  if (formSkin) PaintFormSkin(formSkin);
  if (OnAfterFormPaint) OnAfterFormPaint(this, FFormBmp);
  if (FAlpha != 255) {
    // The body fades; the shadow keeps its own alpha.
    TRect f{s.Left + alphaInset, s.Top + alphaInset, W - s.Right - alphaInset, H - s.Bottom - alphaInset};
    for (int y = std::max(0, f.Top); y < std::min(H, f.Bottom); ++y) {
      TColor32* row = FFormBmp.ScanLine(y);
      for (int x = std::max(0, f.Left); x < std::min(W, f.Right); ++x)
        row[x] = ::SetAlpha(row[x], uint8_t(AlphaComponent(row[x]) * FAlpha / 255));
    }
  }
  PaintClientFrame();
  PaintLogo();
  PaintCaptionText();
  FBackBmp = FFormBmp;
  FFormBmp.SetClipRect(FWorkRect);
  FNeedGetBackBuffer = true;
}

void TQuorDDForm::PaintFormSkin(TQuorSkinItem* item) {
  item->SetAlpha(255);
  TBitmap32& bmp = *item->GetBmp();
  TRect src = item->GetDPIRect();
  TQuorUIRect split = item->DPISplit(), band = item->DPIShadow();
  // An SVG picture is drawn at the window's scale; its split is in design units.
  bool svg = item->IsSvg() && !item->MultiDPI;
  auto scale = [&](const TQuorUIRect& r) {
    return TQuorUIRect(int(Round(r.Left * Dfactor)), int(Round(r.Top * Dfactor)),
                       int(Round(r.Right * Dfactor)), int(Round(r.Bottom * Dfactor)));
  };
  if (svg) {
    split = scale(split);
    band = scale(band);
  }
  double f = !item->MultiDPI && !svg && Dfactor > 1 ? Dfactor : 1.0;
  if (!AlphaShows()) {
    // The skin's shadow band stays off the screen: only the frame inside it is drawn.
    DrawNineSplitScaledEx32(FFormBmp, bmp, split, band, src, f);
    return;
  }
  if (split.Left < split.Right && split.Top < split.Bottom) {
    if (f != 1.0)
      DrawNineSplitScaledEx32(FFormBmp, bmp, split, TQuorUIRect{}, src, f);
    else
      DrawNineSplit32(FFormBmp, bmp, split, FFormBmp.BoundsRect(), src);
  } else {
    FFormBmp.Draw(FFormBmp.BoundsRect(), src, bmp);
  }
}

void TQuorDDForm::PaintLogo() {
  TQuorSkinItem* logo = SkinItem(SkinSet.Logo);
  if (!logo || FLogoRect.IsEmpty()) return;
  logo->SetAlpha(FAlpha);
  FFormBmp.Draw(FLogoRect, logo->GetDPIRect(), *logo->GetBmp());
}

void TQuorDDForm::PaintClientFrame() {
  if (!FFrame || !FFrame->Visible()) return;
  TRect r = FFrame->BoundsRect();
  if (FFrame->Color() != clNone) {
    TColor32 c = ::SetAlpha(Color32(FFrame->Color()), FFrame->Alpha());
    FFormBmp.FillRectTS(r, c);
  }
  if (FFrame->OnAfterDraw) FFrame->OnAfterDraw(this, FFormBmp, r);
}

TFont TQuorDDForm::CaptionFont() const {
  TFont font = CaptionSet.font;
  if (Dfactor > 1) font.SetSize(int(Round(font.Size() * Dfactor)));
  if (FColorManager)
    font.Color = FIsActive ? FColorManager->Font()->Caption()->GetActive()
                           : FColorManager->Font()->Caption()->GetNormal();
  if (OnCaptionFontSelect) OnCaptionFontSelect(const_cast<TQuorDDForm*>(this), font);
  return font;
}

TRect TQuorDDForm::Expand() const {
  if (FSizeable || CanManualChangeSize) return {};
  return {FormExpand.GetLeft(), FormExpand.GetTop(), FormExpand.GetRight(), FormExpand.GetBottom()};
}

void TQuorDDForm::PaintCaptionText() {
  if (!CaptionSet.visible || FTitleRect.IsEmpty()) return;
  if (TQuorSkinItem* item = SkinItem(SkinSet.Caption)) {
    item->SetAlpha(FAlpha);
    FFormBmp.Draw(FTitleRect, item->GetDPIRect(), *item->GetBmp());
    return;
  }
  if (FCaption.empty()) return;
  TFont font = CaptionFont();
  TRect r = FTitleRect;
  DrawText32(FFormBmp, &font, r, FCaption, 0x8000 /* end ellipsis */);
}

void TQuorDDForm::PaintCaptionButton(TQuorCaptionBtn* btn) {
  if (!btn || !btn->Visible()) return;
  if (TQuorSkinItem* item = ButtonSkin(btn->BtnType())) {
    item->SetAlpha(FAlpha);
    TRect src = item->GetDPIRect();
    ClipRectGuard guard(FFormBmp);
    FFormBmp.SetClipRect(Inset(FFormBmp.BoundsRect(), Shadow()));
    DrawStateFrameRect32(FFormBmp, *item->GetBmp(), src.Width() / std::max(1, btn->BtnStateCount()),
                         btn->BoundsRect(), src, btn->StateIndex());
    return;
  }
  const TBitmap32& strip =
      SvgResManager().Glyph(GlyphOf(btn->BtnType(), FFormState == TQuorUIFormState::BrsMax));
  TBitmap32& glyph = const_cast<TBitmap32&>(strip);
  uint8_t was = glyph.MasterAlpha;
  TDrawMode mode = glyph.DrawMode;
  glyph.MasterAlpha = FAlpha;
  glyph.DrawMode = dmBlend;
  ClipRectGuard guard(FFormBmp);
  FFormBmp.SetClipRect(Inset(FFormBmp.BoundsRect(), Shadow()));
  DrawStateFrame32(FFormBmp, glyph, int(Round(46 * Dfactor)), btn->BoundsRect(), btn->StateIndex());
  glyph.MasterAlpha = was;
  glyph.DrawMode = mode;
}

void TQuorDDForm::PaintChildren(const TRect& clip) {
  ClipRectGuard guard(FFormBmp);
  for (auto* b : FBtns) {
    TRect r;
    if (b && IntersectRect(r, b->BoundsRect(), clip)) PaintCaptionButton(b);
  }
  FFormBmp.SetClipRect(clip);
  // Framework controls draw straight into the window bitmap at their place in
  // the form, each clipped by its parents (full), only inside the area being
  // painted (r). A plain windowed control paints its own subtree, in which
  // framework controls draw nothing: they are drawn over it afterwards (directOnly).
  std::function<void(TWinControl*, const TRect&, const TRect&, bool)> paint =
      [&](TWinControl* parent, const TRect& parentFull, const TRect& parentClip, bool directOnly) {
        for (int i = 0; i < parent->ControlCount(); ++i) {
          TControl* c = parent->Controls(i);
          if (!c->Visible() || dynamic_cast<TQuorCaptionBtn*>(c)) continue;
          TPoint o = c->OriginInForm();
          TRect at{o.X, o.Y, o.X + c->Width(), o.Y + c->Height()}, full, r;
          if (!IntersectRect(full, at, parentFull) || !IntersectRect(r, full, parentClip)) continue;
          auto* q = dynamic_cast<QuorUIControl*>(c);
          auto* w = dynamic_cast<TWinControl*>(c);
          if (q && q->IsDirectDraw()) {
            // The snapshot is what lies under the control: taken after a full
            // background, or when it moved into an area painted afresh as a whole.
            if (FNeedGetBackBuffer || (q->GetCurRect() != at && r == full)) q->GetBackBmp(&FFormBmp, full, true);
            q->NeedPaintEvent() = nullptr;  // drawing must not ask for another repaint
            q->DrawDirectControl(FFormBmp, at, full);
            DrawDockedForm(c, r);
            HookControl(q);
            if (w) paint(w, full, r, false);
          } else {
            if (!directOnly) c->PaintTo(FFormBmp, o, r);
            if (w) paint(w, full, r, true);
          }
        }
      };
  paint(FParentForm, Inset(FFormBmp.BoundsRect(), Shadow()), clip, false);
  FNeedGetBackBuffer = false;
}

void TQuorDDForm::HookControl(QuorUIControl* q) {
  q->NeedPaintEvent() = [this](TObject* s) { NeedPaint(s); };
  if (auto* p = dynamic_cast<TQuorUIParentControl*>(q->AsControl()))
    p->OnEffectPaint = [this](TObject* s) { EffectPaint(s); };
}

TRect TQuorDDForm::ClipByParent(TControl* c, const TRect& r) const {
  TRect out;
  if (!IntersectRect(out, r, Inset(FFormBmp.BoundsRect(), Shadow()))) return {};
  for (TWinControl* p = c->Parent(); p && p != FParentForm; p = p->Parent()) {
    TPoint o = p->OriginInForm();
    if (!IntersectRect(out, out, {o.X, o.Y, o.X + p->Width(), o.Y + p->Height()})) return {};
  }
  return out;
}

void TQuorDDForm::RestoreBack(QuorUIControl* q, TRect& D, TRect& U) {
  TControl* c = q->AsControl();
  const TRect old = q->GetCurRect(), now = q->GetWorkRect();
  TBitmap32* back = q->GetBackBmpPtr();
  auto drawBack = [&](const TRect& at) {
    if (!back || at.IsEmpty()) return;
    FFormBmp.CopyRect(at.Left, at.Top, *back,
                      {0, 0, std::min(at.Width(), back->Width()), std::min(at.Height(), back->Height())});
  };
  if (old != now) {
    D = ClipByParent(c, old);
    if (D == q->GetCurClip()) {
      // The old place is erased with what was under it, then the new place is taken.
      if (back && !D.IsEmpty()) {
        U = D;
        drawBack(D);
      }
      D = ClipByParent(c, now);
      q->GetBackBmp(&FFormBmp, D, true);
    } else {
      D = ClipByParent(c, now);
      q->GetBackBmp(&FFormBmp, D, false);
    }
    return;
  }
  D = ClipByParent(c, now);
  if (!dynamic_cast<TWinControl*>(c) || c->Parent()->Visible()) drawBack(D);
}

void TQuorDDForm::RepaintChildrenOf(TWinControl* parent) {
  if (!parent->Visible()) return;
  TPoint o = parent->OriginInForm();
  DrawDockedForm(parent, ClipByParent(parent, {o.X, o.Y, o.X + parent->Width(), o.Y + parent->Height()}));
  // The parent has just drawn itself anew: what lies under each child is
  // taken fresh instead of putting back the parent's old picture.
  for (int i = 0; i < parent->ControlCount(); ++i)
    if (parent->Controls(i)->Visible()) PaintOne(parent->Controls(i), true);
}

void TQuorDDForm::PaintOne(TControl* c, bool snapshot) {
  auto* q = dynamic_cast<QuorUIControl*>(c);
  if (q && q->IsDirectDraw()) {
    TRect D = ClipByParent(c, q->GetWorkRect());
    if (snapshot) q->GetBackBmp(&FFormBmp, D, true);
    if (!D.IsEmpty()) q->DrawDirectControl(FFormBmp, q->GetWorkRect(), D);
  } else if (!dynamic_cast<TQuorCaptionBtn*>(c)) {
    TPoint o = c->OriginInForm();
    TRect r = ClipByParent(c, {o.X, o.Y, o.X + c->Width(), o.Y + c->Height()});
    if (!r.IsEmpty()) c->PaintTo(FFormBmp, o, r);
  }
  if (auto* w = dynamic_cast<TWinControl*>(c)) RepaintChildrenOf(w);
}

void TQuorDDForm::PaintTopLayer(TControl* c, const TRect& r) {
  if (OnDrawTopLayer) {
    for (TControl* t : OnDrawTopLayer(this, c, r))
      if (t && t->Visible()) PaintOne(t, false);
    return;
  }
  TControl* top = TopLayerControl();
  if (!top || top == c || !top->Visible()) return;
  TPoint o = top->OriginInForm();
  TRect over;
  if (IntersectRect(over, {o.X, o.Y, o.X + top->Width(), o.Y + top->Height()}, r)) PaintOne(top, false);
}

namespace {
// Holds the form's lock for a scope, also when drawing throws.
struct LockScope {
  TQuorDDForm* f;
  explicit LockScope(TQuorDDForm* form) : f(form) { f->Lock(); }
  ~LockScope() { f->UnLock(); }
  LockScope(const LockScope&) = delete;
  LockScope& operator=(const LockScope&) = delete;
};

bool ParentsVisible(TControl* c, TCustomForm* form) {
  for (TWinControl* p = c->Parent(); p && p != form; p = p->Parent())
    if (!p->Visible()) return false;
  return true;
}
}  // namespace

void TQuorDDForm::NeedPaint(TObject* Sender) {
  auto* q = dynamic_cast<QuorUIControl*>(Sender);
  if (!q || !Ready() || !firstShow || FIsMinsize || FWinLock > 0 || FAnimater->Running()) return;
  if (PlatformWindow() && PlatformWindow()->IsIconic()) return;
  TControl* c = q->AsControl();
  if (!ParentsVisible(c, FParentForm)) return;
  TRect D, U;
  {
    LockScope lock(this);
    ClipRectGuard guard(FFormBmp);
    const TRect inner = Inset(FFormBmp.BoundsRect(), Shadow());
    FFormBmp.SetClipRect(inner);
    RestoreBack(q, D, U);
    const TRect now = q->GetWorkRect();
    if (c->Visible()) {
      if (!D.IsEmpty()) q->DrawDirectControl(FFormBmp, now, D);
      if (auto* w = dynamic_cast<TWinControl*>(c)) RepaintChildrenOf(w);
    }
    PaintTopLayer(c, now);
    if (!U.IsEmpty()) {
      TRect both{std::min(U.Left, now.Left), std::min(U.Top, now.Top), std::max(U.Right, now.Right),
                 std::max(U.Bottom, now.Bottom)};
      IntersectRect(D, both, inner);
    }
  }
  // A request the control also made through the window's dirty rectangle is
  // answered by now.
  TRect pending;
  if (IntersectRect(pending, FParentForm->DirtyRect(), Inset(FFormBmp.BoundsRect(), Shadow())) &&
      pending.Left >= D.Left && pending.Top >= D.Top && pending.Right <= D.Right && pending.Bottom <= D.Bottom)
    FParentForm->TakeDirtyRect();
  AskFormUpdateRect(D);
}

void TQuorDDForm::EffectPaint(TObject* Sender) {
  auto* c = dynamic_cast<TQuorUIParentControl*>(Sender);
  if (!c || !Ready() || !firstShow || FIsMinsize || FWinLock > 0 || FAnimater->Running()) return;
  if (!ParentsVisible(c, FParentForm)) return;
  const TRect e = c->EffectRect;
  {
    LockScope lock(this);
    if (c->DDForm() == this && c->Visible())
      c->DrawEffectDirectControl(FFormBmp, e, e, c->Alpha() ? c->Alpha() : 255);
  }
  AskFormUpdateRect(e);
}

void TQuorDDForm::DoFramePaint(TQuorUIBaseFrameControl* AFrame) {
  auto* f = dynamic_cast<TQuorUIFrameControl*>(AFrame);
  if (!f || !Ready() || !firstShow || FIsMinsize || FWinLock > 0 || !f->Visible()) return;
  const TRect e = f->EffectRect();
  {
    LockScope lock(this);
    ClipRectGuard guard(FFormBmp);
    FFormBmp.SetClipRect(e);
    f->DrawEffect(FFormBmp, e, e);
  }
  AskFormUpdateRect(e);
}

void TQuorDDForm::BindControl(TControl* AControl) {
  auto* q = dynamic_cast<QuorUIControl*>(AControl);
  if (!q) return;
  q->SetDDForm(this);
  q->SetDfactor(Dfactor);
  if (!FFormBmp.Empty()) q->GetBackBmp(&FFormBmp, ClipByParent(AControl, q->GetWorkRect()), true);
  HookControl(q);
}

void TQuorDDForm::RePaintForm() {
  if (!Ready() || !firstShow || FIsMinsize || FWinLock > 0) return;
  CalcCaptionRects();
  PlaceCaptionButtons();
  if (ShowStyle == TQuorFormShowStyle::FfsNone) LayoutWorkFrame();
  PaintBackground();
  Lock();
  PaintChildren(Inset(FFormBmp.BoundsRect(), Shadow()));
  UnLock();
  // The whole window is fresh: whatever controls asked for is in it.
  FParentForm->TakeDirtyRect();
  RefreshDirectForm();
}

void TQuorDDForm::PaintDirty(const TRect& dirty) {
  if (!Ready() || !firstShow || FIsMinsize || FWinLock > 0 || FAnimater->Running()) return;
  if (PlatformWindow() && PlatformWindow()->IsIconic()) return;
  TRect d;
  if (!IntersectRect(d, dirty, Inset(FFormBmp.BoundsRect(), Shadow()))) return;
  Lock();
  // The background as it was before any control: a control that moved leaves it behind.
  FFormBmp.CopyRect(d.Left, d.Top, FBackBmp, d);
  PaintChildren(d);
  UnLock();
  AskFormUpdateRect(d);
}

// --- Presenting --------------------------------------------------------------------------

void TQuorDDForm::PreparePresent(const TRect& area) {
  if (FPresentBmp.Width() != FFormBmp.Width() || FPresentBmp.Height() != FFormBmp.Height())
    FPresentBmp.SetSize(FFormBmp.Width(), FFormBmp.Height());
  TRect a;
  if (!IntersectRect(a, area, FFormBmp.BoundsRect())) return;
  for (int y = a.Top; y < a.Bottom; ++y) {
    const TColor32* src = FFormBmp.ScanLine(y);
    TColor32* dst = FPresentBmp.ScanLine(y);
    for (int x = a.Left; x < a.Right; ++x) dst[x] = Premultiply(src[x]);
  }
  // The blur goes on the copy the window gets, never on FormBmp itself.
  if (FBlur != 0) FastBlur(FPresentBmp, FBlur);
}

void TQuorDDForm::Present(const TRect* dirty) {
  Window* w = PlatformWindow();
  if (!w) return;
  w->Present(FPresentBmp, {FParentForm->Left(), FParentForm->Top()}, dirty,
             CanDock ? uint8_t(FDockAlpha) : uint8_t(255));
  if (dirty)
    ++FDirtyPresents;
  else
    ++FFullPresents;
}

void TQuorDDForm::RefreshDirectForm() {
  if (!Ready() || FFirstHaveShowStyle || FFormBmp.Empty() || FWinLock > 0) return;
  if (Docked()) {
    // The dock site draws the window as part of the main form.
    FDockCtrl->UpdateControlCanvas();
    return;
  }
  if (OnQuorFormUpdateRect) OnQuorFormUpdateRect(this, FFormBmp.BoundsRect());
  if (OnQuorDDFormPaint) OnQuorDDFormPaint(this, FFormBmp);
  PreparePresent(FFormBmp.BoundsRect());
  Present(nullptr);
}

void TQuorDDForm::AskFormUpdateRect(const TRect& r) {
  if (!Ready() || FAnimater->Running() || FFirstHaveShowStyle || FBlur != 0 || FWinLock > 0 || FIsMinsize ||
      FFormBmp.Width() == 0)
    return;
  if (Docked()) {
    FDockCtrl->UpdateControlCanvas();
    return;
  }
  if (OnQuorFormUpdateRect) OnQuorFormUpdateRect(this, r);
  if (OnQuorDDFormPaint) OnQuorDDFormPaint(this, FFormBmp);
  PreparePresent(r);
  TRect d;
  if (!IntersectRect(d, r, FFormBmp.BoundsRect())) return;
  Present(&d);
}

// --- Full screen ---------------------------------------------------------------------

void TQuorDDForm::SetFullScreen(bool value) {
  if (value == FFullScreen || !FParentForm) return;
  FFullScreen = value;
  if (value) {
    FOldBounds = FParentForm->BoundsRect();
    TRect s = Shadow();
    TRect screen{0, 0, 0, 0};
    if (Application) screen = Application->Windows().MonitorFromRect(FOldBounds).bounds;
    SetBoundsQuiet(
        {screen.Left - s.Left, screen.Top - s.Top, screen.Right + s.Right, screen.Bottom + s.Bottom});
  } else {
    SetBoundsQuiet(FOldBounds);
  }
  RePaintForm();
}
