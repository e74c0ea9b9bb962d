#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Message.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Component.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/Screen.h"
#include "platform/window/WindowSystem.h"

class TCustomForm;
class TControl;

// The program as a whole: its forms, the main form, activation, the message
// loop and the hint shown for the control under the pointer. One exists at a
// time; constructing it also makes the Screen.
class TApplication : public TComponent {
 public:
  explicit TApplication(WindowSystem& windows);
  ~TApplication() override;

  WindowSystem& Windows() const { return windows_; }

  // Makes a form owned by the application, runs its OnCreate; the first one
  // becomes the main form.
  template <class T, class... Args>
  T* CreateForm(Args&&... args) {
    T* form = new T(this, std::forward<Args>(args)...);
    FormCreated(form);
    return form;
  }
  TCustomForm* MainForm() const { return mainForm_; }
  void SetMainForm(TCustomForm* form) { mainForm_ = form; }
  // The innermost form shown modally, or nullptr.
  TCustomForm* ModalForm() const { return modal_.empty() ? nullptr : modal_.back(); }
  TCustomForm* ActiveForm() const { return activeForm_; }

  bool Active() const { return active_; }
  std::string Title;
  bool ShowMainForm = true;
  // Shows the main form (when ShowMainForm) and runs the loop until Terminate.
  int Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  void ProcessMessages();
  // Raises the active form (else the main form) and asks for the focus.
  void BringToFront();
  // The application's own message target (SC_RESTORE / SC_MINIMIZE act on the main form).
  HWND Handle() const;

  // Hints: shown after HintPause over a control with ShowHint and a Hint,
  // hidden after HintHidePause, all in ms.
  bool ShowHint = true;
  int HintPause = 500;
  int HintShortPause = 50;
  int HintHidePause = 2500;
  // Shows at once the hint of the control at a screen point.
  void ActivateHint(TPoint cursorPos);
  void CancelHint();
  THintWindow& HintWindow() { return hintWindow_; }
  TControl* HintControl() const { return hintControl_; }

  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;

  // Notices from the forms.
  void HintMouseMove(TControl* control, TPoint screen);
  void FormActivated(TCustomForm* form, bool active);
  void AppActivated(bool active);
  void ModalFormClicked(TCustomForm* disabledForm);
  void ModalStarted(TCustomForm* form) { modal_.push_back(form); }
  void ModalEnded(TCustomForm* form);
  void FormGone(TCustomForm* form);
  void ControlGone(TControl* control);

 private:
  class AppTarget;
  void FormCreated(TCustomForm* form);
  void ShowHintFor(TControl* control, TPoint cursor);
  void HideHint();
  void StartHintTimer(int ms);

  WindowSystem& windows_;
  std::unique_ptr<TScreen> screen_;
  std::unique_ptr<AppTarget> target_;
  TCustomForm* mainForm_ = nullptr;
  TCustomForm* activeForm_ = nullptr;
  std::vector<TCustomForm*> modal_;
  bool active_ = false;
  bool terminated_ = false;
  THintWindow hintWindow_;
  TControl* hintControl_ = nullptr;
  TRect hintCursorRect_;  // screen coordinates
  TTimer showTimer_;
  TTimer hideTimer_;
};

extern TApplication* Application;
