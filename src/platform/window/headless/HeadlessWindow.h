#pragma once

#include "platform/gfx/Bitmap32.h"
#include "platform/window/Window.h"

class HeadlessWindowSystem;

// A window of the headless system: its presented pixels live in a bitmap.
class HeadlessWindow : public Window {
 public:
  HeadlessWindow(HeadlessWindowSystem& system, const WindowParams& params);
  ~HeadlessWindow() override;

  WindowKind Kind() const override { return params_.kind; }
  void Present(const TBitmap32& pixels, TPoint position, const TRect* dirty, uint8_t alpha) override;
  void PresentParts(const TBitmap32& pixels, TPoint position, const std::vector<TRect>& parts,
                    uint8_t alpha) override;
  TRect Bounds() const override { return bounds_; }
  void SetBounds(const TRect& bounds) override;
  void Show(bool activate) override;
  void Hide() override;
  bool IsVisible() const override { return visible_; }
  void Raise() override;
  void SetStayOnTop(bool on) override { params_.stayOnTop = on; }
  bool StayOnTop() const override { return params_.stayOnTop; }
  void Iconify() override;
  void Restore() override;
  bool IsIconic() const override { return iconic_; }
  void Activate() override;
  bool IsActive() const override;
  void BeginDrag(DragEdge edge) override;
  void SetCapture() override;
  void ReleaseCapture() override;
  bool HasCapture() const override;
  void GrabPointer() override;
  void UngrabPointer() override;
  bool HasPointerGrab() const override;
  void SetCursor(CursorShape shape) override { cursor_ = shape; }
  void SetImeSpot(const TRect& caret) override { imeSpot_ = caret; }
  void SetTitle(const std::string& title) override { params_.title = title; }
  void SetIcon(const std::vector<TBitmap32>& sizes) override { icon_ = sizes; }
  // A site with a handle and an area that nothing ever comes into.
  std::unique_ptr<ForeignSite> CreateForeignSite(const TRect& client) override;

  // What tests look at: the presented (premultiplied) pixels and the calls made.
  const TBitmap32& Pixels() const { return pixels_; }
  int PresentCount() const { return presentCount_; }
  // The rectangle around what the last present sent.
  TRect LastPresentedRect() const { return lastPresented_; }
  // The pixels all presents have sent so far.
  long long PresentedPixels() const { return presentedPixels_; }
  CursorShape Cursor() const { return cursor_; }
  TRect ImeSpot() const { return imeSpot_; }
  const std::string& Title() const { return params_.title; }
  // The pictures the desktop would show for the window, one per size.
  const std::vector<TBitmap32>& Icon() const { return icon_; }
  const WindowParams& Params() const { return params_; }
  uint32_t Owner() const { return params_.owner; }
  bool OnScreen() const { return visible_ && !iconic_; }
  // The window manager changed the window's state on its own (its shortcut or menu).
  void WindowManagerState(SizeState state) {
    EmitEvent(SizeEvent{{bounds_.Width(), bounds_.Height()}, state});
  }

 private:
  friend class HeadlessWindowSystem;
  void EmitEvent(const WindowEvent& e) { Emit(e); }

  HeadlessWindowSystem& system_;
  WindowParams params_;
  TRect bounds_;
  TBitmap32 pixels_;
  bool visible_ = false;
  bool iconic_ = false;
  int presentCount_ = 0;
  TRect lastPresented_;
  long long presentedPixels_ = 0;
  CursorShape cursor_ = CursorShape::Arrow;
  TRect imeSpot_;
  std::vector<TBitmap32> icon_;
};
