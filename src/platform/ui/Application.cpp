/*
 * Runs the program around one global application object, which creates the screen, remembers the
 * main, active and modal forms, and shows hints. Forms report creation, activation and removal
 * here, and Run shows the main form before entering the event loop. For hints, HintMouseMove
 * starts showTimer_, whose tick calls ShowHintFor, which starts hideTimer_ in turn; hintControl_
 * ties these steps together. Forms and controls are held as plain pointers, so FormGone and
 * ControlGone must be called while the object still exists.
 */
#include "platform/ui/Application.h"

#include <algorithm>
#include <vector>

#include "platform/runtime/EventLoop.h"
#include "platform/ui/CustomForm.h"
#include "platform/ui/DeferredRelease.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Screen.h"

TApplication* Application = nullptr;

class TApplication::AppTarget : public MessageTarget {
 public:
  explicit AppTarget(TApplication& app) : app_(app) {}
  void WndProc(TMessage& m) override {
    // The application's window stands for the main form.
    if (m.Msg == WM_SYSCOMMAND && app_.mainForm_)
      m.Result = app_.mainForm_->Perform(m.Msg, m.WParam, m.LParam);
  }

 private:
  TApplication& app_;
};

TApplication::TApplication(WindowSystem& windows)
    : TComponent(nullptr), windows_(windows), hintWindow_(windows) {
  // Checked before either global is set: a throwing constructor runs no destructor, so the first
  // application's Application and Screen stay as they were.
  if (Application) throw EInvalidOperation("Only one application may exist");
  Application = this;
  screen_ = std::make_unique<TScreen>(windows);
  Screen = screen_.get();
  target_ = std::make_unique<AppTarget>(*this);
  active_ = windows.AppActive();
  showTimer_.SetEnabled(false);
  hideTimer_.SetEnabled(false);
  // One-shot: the first tick turns the timer off. The pointer is read at the tick, so the hint
  // appears where the pointer is now, not where the wait began.
  showTimer_.OnTimer = [this] {
    showTimer_.SetEnabled(false);
    if (hintControl_) ShowHintFor(hintControl_, windows_.CursorPos());
  };
  hideTimer_.OnTimer = [this] { HideHint(); };
  windows.SetDpiListener([](const WindowSystem::DpiChangeEvent& e) {
    if (!Screen) return;
    // A form may close (and go) while handling it: walk a copy.
    std::vector<TCustomForm*> forms;
    for (int i = 0; i < Screen->FormCount(); ++i) forms.push_back(Screen->Forms(i));
    for (TCustomForm* f : forms) {
      bool alive = false;
      // Compares addresses only, so a form destroyed by an earlier handler is skipped without
      // being dereferenced.
      for (int i = 0; i < Screen->FormCount() && !alive; ++i) alive = Screen->Forms(i) == f;
      if (alive) f->Perform(WM_DPICHANGED, MakeWParam(e.dpi, e.dpi), 0);
    }
  });
}

TApplication::~TApplication() {
  Destroying();
  // Closed menus and released forms still waiting for the loop go now, while
  // their window system is surely open.
  RunDeferredDeletions();
  // Must precede DestroyComponents, or a DPI change could reach forms that are being torn down.
  windows_.SetDpiListener(nullptr);
  showTimer_.SetEnabled(false);
  hideTimer_.SetEnabled(false);
  DestroyComponents();     // the forms, while Screen and Application are still there
  RunDeferredDeletions();  // what the forms handed over as they went
  hintWindow_.ReleaseHandle();
  Screen = nullptr;
  Application = nullptr;
}

HWND TApplication::Handle() const {
  return target_->Handle();
}

void TApplication::FormCreated(TCustomForm* form) {
  form->DoCreate();
  // Set after DoCreate, so mainForm_ is still null while the first form's creation code runs; a
  // form reported from inside that code would become the main form.
  if (!mainForm_) mainForm_ = form;
}

int TApplication::Run() {
  if (mainForm_ && ShowMainForm) mainForm_->Show();
  // Showing the main form may already have led to Terminate; the flag keeps the loop from being
  // entered then.
  if (terminated_) return 0;
  return EventLoop::Main().Run();
}

void TApplication::Terminate() {
  terminated_ = true;
  EventLoop::Main().Quit(0);
}

void TApplication::ProcessMessages() {
  EventLoop::Main().ProcessEvents(0);
}

void TApplication::BringToFront() {
  TCustomForm* f = ModalForm() ? ModalForm() : activeForm_ ? activeForm_ : mainForm_;
  if (!f || !f->PlatformWindow() || !f->Visible()) return;
  f->PlatformWindow()->Raise();
  f->PlatformWindow()->Activate();
}

void TApplication::FormActivated(TCustomForm* form, bool active) {
  if (active)
    activeForm_ = form;
  else if (activeForm_ == form)
    activeForm_ = nullptr;
}

void TApplication::AppActivated(bool active) {
  if (active == active_) return;
  active_ = active;
  if (!active) CancelHint();
  if (active && OnActivate) OnActivate(this);
  if (!active && OnDeactivate) OnDeactivate(this);
}

void TApplication::ModalFormClicked(TCustomForm* disabledForm) {
  (void)disabledForm;
  TCustomForm* m = ModalForm();
  if (!m || !m->PlatformWindow()) return;
  m->PlatformWindow()->Raise();
  m->PlatformWindow()->Activate();
}

void TApplication::ModalEnded(TCustomForm* form) {
  modal_.erase(std::remove(modal_.begin(), modal_.end(), form), modal_.end());
}

void TApplication::FormGone(TCustomForm* form) {
  if (mainForm_ == form) mainForm_ = nullptr;
  if (activeForm_ == form) activeForm_ = nullptr;
  ModalEnded(form);
  ControlGone(form);
}

void TApplication::ControlGone(TControl* control) {
  // Walks up from the hinted control, so removing a container also cancels a hint of something
  // inside it. The parent links must still be intact at this point.
  for (TControl* c = hintControl_; c; c = c->Parent())
    if (c == control) {
      CancelHint();
      return;
    }
}

namespace {
bool HasHint(const TControl* c) {
  return c && c->ShowHint() && !c->Hint().empty();
}
// The short part of a hint ("short|long").
std::string ShortHint(const std::string& hint) {
  // Without '|', find gives npos and the whole hint is kept. "Save|Saves the file" gives "Save";
  // "|Saves the file" gives an empty string.
  return hint.substr(0, hint.find('|'));
}
}  // namespace

void TApplication::StartHintTimer(int ms) {
  showTimer_.SetEnabled(false);
  // At least 1 ms: a negative pause would turn into a huge unsigned interval.
  showTimer_.SetInterval(uint32_t(std::max(ms, 1)));
  showTimer_.SetEnabled(true);
}

// Leaves hintControl_ set, so a hint that timed out does not start again while the pointer stays
// on the same control.
void TApplication::HideHint() {
  hideTimer_.SetEnabled(false);
  hintWindow_.ReleaseHandle();
}

void TApplication::CancelHint() {
  showTimer_.SetEnabled(false);
  HideHint();
  hintControl_ = nullptr;
}

void TApplication::HintMouseMove(TControl* control, TPoint screen) {
  if (!ShowHint) return;
  if (control != hintControl_) {
    // Read before HideHint removes the window: moving on from a visible hint earns the short
    // pause.
    bool showing = hintWindow_.Visible();
    HideHint();
    hintControl_ = control;
    if (HasHint(control))
      StartHintTimer(showing ? HintShortPause : HintPause);
    else
      showTimer_.SetEnabled(false);
    return;
  }
  if (hintWindow_.Visible() && !hintCursorRect_.Contains(screen)) {
    HideHint();
    if (HasHint(control)) StartHintTimer(HintPause);
  }
}

void TApplication::ShowHintFor(TControl* control, TPoint cursor) {
  THintInfo info;
  info.HintControl = control;
  info.CursorPos = control->ScreenToClient(cursor);
  info.CursorRect = control->ClientRect();
  info.HintPos = {cursor.X, cursor.Y + 20};
  info.HintMaxWidth = Screen ? Screen->Width() : 1024;
  info.HintColor = hintWindow_.Color;
  info.HideTimeout = HintHidePause;
  info.HintStr = ShortHint(control->Hint());
  // The control may answer 1 to keep the hint hidden, or change what it shows.
  LRESULT veto = control->Perform(CM_HINTSHOW, 0, LPARAM(&info));
  // hintControl_ is compared again because the handler may have cancelled the hint or removed the
  // control, which is used further down.
  if (veto != 0 || hintControl_ != control || info.HintStr.empty()) return;
  TRect r = hintWindow_.CalcHintRect(info.HintMaxWidth, info.HintStr);
  // Moves the measured size to HintPos: 80 x 18 with the pointer at (100, 200) gives (100,
  // 220)-(180, 238).
  r = {info.HintPos.X, info.HintPos.Y, info.HintPos.X + r.Width(), info.HintPos.Y + r.Height()};
  // Kept in the work area of the monitor under the pointer, clear of the panels.
  if (Screen) r = KeepInWorkArea(r, Screen->MonitorFromPoint(cursor).WorkareaRect());
  hintWindow_.Color = info.HintColor;
  hintWindow_.ActivateHint(r, info.HintStr);
  TPoint o = control->ClientToScreen({0, 0});
  // CursorRect is in client coordinates but HintMouseMove tests screen points. With the client
  // origin at (300, 150), (0, 0)-(75, 25) becomes (300, 150)-(375, 175).
  hintCursorRect_ = {info.CursorRect.Left + o.X, info.CursorRect.Top + o.Y, info.CursorRect.Right + o.X,
                     info.CursorRect.Bottom + o.Y};
  hideTimer_.SetEnabled(false);
  // With a timeout of 0 or less, the hint stays until something else hides it.
  if (info.HideTimeout > 0) {
    hideTimer_.SetInterval(uint32_t(info.HideTimeout));
    hideTimer_.SetEnabled(true);
  }
}

void TApplication::ActivateHint(TPoint cursorPos) {
  showTimer_.SetEnabled(false);
  HideHint();
  TControl* control = nullptr;
  if (Screen)
    for (int i = Screen->FormCount() - 1; i >= 0 && !control; --i) {
      TCustomForm* f = Screen->Forms(i);
      if (!f->Visible() || !f->BoundsRect().Contains(cursorPos)) continue;
      TPoint p = f->ScreenToClient(cursorPos);
      control = f->ControlAtPos(p, false, true);
      if (!control) control = f;
    }
  // Set before ShowHintFor, which gives up when hintControl_ differs from its control; null when
  // no visible form contains the point.
  hintControl_ = control;
  if (control && ShowHint) ShowHintFor(control, cursorPos);
}
