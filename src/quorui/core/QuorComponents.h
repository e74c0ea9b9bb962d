#pragma once

#include <string>

#include "platform/runtime/Message.h"
#include "platform/ui/Component.h"
#include "quorui/core/QuorFormComponent.h"

class TControl;

// The base of the non-visual framework components (SVG, pop-up menu, message
// box). Once bound to a form component (DDForm) it takes that window's skin
// manager, DPI factor and SVG fallback.
class TQuorNonVisComponent : public TComponent {
 public:
  explicit TQuorNonVisComponent(TComponent* AOwner);
  ~TQuorNonVisComponent() override;

  TQuorFormComponent* DDForm() const { return FDDForm; }
  void SetDDForm(TQuorFormComponent* Value);

  TQuorFormShowStyle HideStyle = TQuorFormShowStyle::FfsNone;
  TQuorFormShowStyle ShowStyle = TQuorFormShowStyle::FfsNone;
  int ShowTime = 300;
  int HideTime = 300;
  // The form component's flag while bound, else the component's own.
  bool UseSvgRes() const;
  void SetUseSvgRes(bool Value) { FUseSvgRes = Value; }

  TQuorSkinManager* SkinManager() const { return GetSkinManager(); }
  double DFactor() const { return GetDFactor(); }

  // The base answers nothing; descendants apply the manager rule.
  virtual TQuorSkinManager* GetSkinManager() const { return nullptr; }
  virtual double GetDFactor() const { return 1.0; }
  virtual bool DoWithShortCut(TMessage& msg) {
    (void)msg;
    return false;
  }
  virtual bool DoWithMouseWhell(TMessage& Msg) {
    (void)Msg;
    return false;
  }
  virtual void DoDPIChange(double olddpi, double newdpi) {
    (void)olddpi;
    (void)newdpi;
  }

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TQuorFormComponent* FDDForm = nullptr;
  bool FUseSvgRes = true;
};

// A component that opens a pop-up window (the pop-up menu).
class TQuorPopupComponent : public TQuorNonVisComponent {
 public:
  explicit TQuorPopupComponent(TComponent* AOwner) : TQuorNonVisComponent(AOwner) {}

  // The component for which the pop-up was last opened.
  TComponent* PopupComponent() const { return FPopupComponent; }
  bool MenuShowing() const { return FMenuShowing; }
  TQuorPopupEvent OnPopupShow;
  TQuorPopupEvent OnPopupHide;

  virtual void Popup(int x, int y, bool GetFocus) {
    (void)x;
    (void)y;
    (void)GetFocus;
  }
  // Opens the pop-up for AComponent at the screen point (X, Y).
  void DoPopup(TComponent* AComponent, int X, int Y);

  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  void SetMenuShowing(bool Value) { FMenuShowing = Value; }

 private:
  TComponent* FPopupComponent = nullptr;
  bool FMenuShowing = false;
};

// A component that shows the hints of the framework controls in place of the standard hint.
class TQuorHintComponent : public TQuorNonVisComponent {
 public:
  explicit TQuorHintComponent(TComponent* AOwner) : TQuorNonVisComponent(AOwner) {}
  bool Active = true;
  virtual void HideControlHint(TControl* Control) = 0;
  virtual void ShowControlHint(TControl* Control, const std::string& HintText) = 0;
};

// Names a skin manager for the controls of its form.
class TQuorSkinSetComponent : public TComponent {
 public:
  explicit TQuorSkinSetComponent(TComponent* AOwner) : TComponent(AOwner) {}
  TQuorSkinManager* SkinManager() const { return FSkinManager; }
  void SetSkinManager(TQuorSkinManager* Value);

 protected:
  // A freed skin manager is forgotten.
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TQuorSkinManager* FSkinManager = nullptr;
};

// --- Manager lookups ----------------------------------------------------------

// The first form component of the form that owns Component, or nullptr.
TQuorFormComponent* FindFormComponentOf(const TComponent* Component);
// The skin manager named by the first skin-set component of that form, or nullptr.
TQuorSkinManager* FindSkinManagerOf(const TComponent* Component);
// The same two searches on the control's top-level form.
TQuorFormComponent* FindFormComponent(const TControl* Control);
TQuorSkinManager* FindSkinManager(const TControl* Control);

// The managers a component or control uses. While designed: the form's
// skin-set manager, else its form component's, else the default; the default
// colour manager. At run time with a form component: that component's managers,
// even when they are nil. Without one: the process-wide defaults.
TQuorSkinManager* ResolveSkinManager(const TComponent* Self, TQuorFormComponent* DDForm);
TQuorColorManager* ResolveColorManager(const TComponent* Self, TQuorFormComponent* DDForm);
