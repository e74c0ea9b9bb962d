#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Control.h"

// What a windowed control would be created with; forms turn it into their
// platform window's parameters.
struct TCreateParams {
  std::string Caption;
  uint32_t Style = 0;
  uint32_t ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = 0;
  uint32_t WindowClassStyle = 0;
};

// A control that holds children and can take the keyboard focus. Its handle
// (an id that messages can be posted to) is made when first asked for.
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  // Children, bottom first.
  int ControlCount() const { return int(controls_.size()); }
  TControl* Controls(int index) const;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  bool ContainsControl(const TControl* control) const;
  // The topmost visible child at a client point (enabled only, unless allowDisabled),
  // searching into windowed children when recursive; nullptr when none. The recursive
  // search finds what the mouse finds: a windowed control answering WM_NCHITTEST with
  // HTTRANSPARENT where none of its children lies is passed over.
  TControl* ControlAtPos(TPoint p, bool allowDisabled, bool recursive = false) const;

  HWND Handle();
  bool HandleAllocated() const { return handle_ != nullptr; }
  virtual void CreateParams(TCreateParams& params);
  // Asks for the window to be made again from CreateParams (CM_RECREATEWND);
  // only forms have a window of their own.
  void RecreateWnd() { Perform(CM_RECREATEWND); }
  // Tells this control and its visible windowed descendants that they were
  // shown or hidden with it (CM_SHOWINGCHANGED).
  void ShowingChanged();
  // Flags kept for the controls that read them; painting always goes through the form's bitmap.
  bool DoubleBuffered = false;
  bool ParentDoubleBuffered = true;

  // Children (windowed or not) in tab order, depth first.
  void GetTabOrderList(std::vector<TControl*>& list) const;
  // The next (or previous) focusable control after current among the
  // descendants, wrapping around; with checkTabStop only those where Tab stops.
  TControl* FindNextControl(TControl* current, bool goForward, bool checkTabStop, bool checkParent) const;
  void SelectNext(TControl* current, bool goForward, bool checkTabStop);

  bool TakesFocus() const override { return true; }

  // Lays the aligned children out in the client area less the padding, then
  // moves anchored children with the size change.
  void Realign();
  virtual void AlignControls(TControl* control, TRect& rect);

  void WndProc(TMessage& message) override;

  void SetBounds(int left, int top, int width, int height) override;
  // Scales the children with the control, as a form's scaling reaches every level.
  void ChangeScale(int m, int d) override;
  // Paints itself (PaintWindow), then its visible children bottom first.
  void PaintTo(TBitmap32& target, TPoint origin, const TRect& clip) override;

 protected:
  // The control moved or was sized: WM_WINDOWPOSCHANGED, and WM_SIZE when sized,
  // as a window of its own would get them. A form's window reports its own.
  virtual void BoundsChanged(bool sized);
  virtual void PaintWindow(TBitmap32& target, TPoint origin, const TRect& clip) {
    (void)target;
    (void)origin;
    (void)clip;
  }
  void NotifyChildren(uint32_t msg) override;

 private:
  class HandleTarget;
  std::vector<TControl*> controls_;
  std::vector<TControl*> tabList_;
  std::unique_ptr<HandleTarget> handle_;
  bool aligning_ = false;
  TSize lastSize_;
  friend class TControl;
};
