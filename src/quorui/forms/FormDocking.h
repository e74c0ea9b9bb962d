#pragma once

#include <functional>

#include "platform/base/Geometry.h"
#include "quorui/core/QuorFormComponent.h"
#include "quorui/draw/QuorUITypes.h"

class TComponent;
class TControl;
class TCustomForm;
class TQuorUIParentControl;

// Docking as both form components do it: a window dragged by its caption
// over a dock site of the main form marks the site, is asked to dock when the
// drag ends, and then keeps the site, its own buttons and its bounds from
// before. The site is watched: when it is freed (also from inside a handler)
// it is forgotten, so no call uses it afterwards. How a docked window shows
// and follows its site is the form component's own.
class FormDocking {
 public:
  // Owner receives the site's removal notification and passes it to SiteFreed.
  explicit FormDocking(TComponent* Owner) : FOwner(Owner) {}
  FormDocking(const FormDocking&) = delete;
  FormDocking& operator=(const FormDocking&) = delete;
  ~FormDocking();

  TQuorUIParentControl* Target() const { return FTarget; }
  // Watches Target (nullptr: none), forgetting the site held before.
  void SetTarget(TQuorUIParentControl* Target);
  // The site is docked and holds Form.
  bool DockedWith(const TQuorFormComponent* Form) const;

  // During a drag of Form's window (not the main form): the first visible
  // dock site of the main form that the window overlaps by more than half of
  // either becomes the target and shows that it is one; a site it left stops
  // showing it.
  void CheckTarget(TCustomForm* Form);
  // The drag ended: asks Handler (may be empty) about a marked target and
  // answers the target to dock into, or nullptr when there is none, the
  // handler refused, or the handler freed the site. A target not docked into
  // is released.
  TQuorUIParentControl* Ask(const std::function<void(TQuorUIParentControl*, bool&)>& Handler);
  // Marks the target docked with Form, keeping Buttons and Bounds for undocking.
  void Dock(TQuorFormComponent* Form, TQuorUIFormBtns& Buttons, const TRect& Bounds);
  // Undocks: the site shows nothing and is forgotten, Buttons get back what
  // they were. Answers whether the form was docked.
  bool Release(const TQuorFormComponent* Form, TQuorUIFormBtns& Buttons);
  // From the owner's removal notification: the site is going. Answers whether
  // the form was docked into it (Buttons then get back what they were).
  bool SiteFreed(TComponent* Component, const TQuorFormComponent* Form, TQuorUIFormBtns& Buttons);

  // Where the window was before docking (set again by an undock to a place).
  TRect SavedBounds;

  // The control's rectangle on the screen.
  static TRect ScreenRect(const TControl* Control);
  // Every form docked into a dock site of Main follows its site.
  static void FollowDockedForms(TCustomForm* Main);

 private:
  TComponent* FOwner;
  TQuorUIParentControl* FTarget = nullptr;
  TQuorUIFormBtns FSavedButtons;
};
