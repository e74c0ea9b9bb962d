/*
 * Keeps one window's state in memory and reports changes to it as events, while stacking, focus
 * and pointer state live in the shared HeadlessWindowSystem, which must outlive the window.
 * Presenting copies the changed areas into the window's own bitmap, then fits the bounds to it.
 * State is stored before its event goes out, so a handler that asks the window gets the new
 * answer.
 */
#include "platform/window/headless/HeadlessWindow.h"

#include "platform/window/WindowSystem.h"
#include "platform/window/headless/HeadlessWindowSystem.h"

HeadlessWindow::HeadlessWindow(HeadlessWindowSystem& system, const WindowParams& params)
    : Window(NextWindowId()), system_(system), params_(params), bounds_(params.bounds) {}

HeadlessWindow::~HeadlessWindow() {
  system_.Forget(this);
}

void HeadlessWindow::Present(const TBitmap32& pixels, TPoint position, const TRect* dirty, uint8_t alpha) {
  PresentParts(pixels, position, {dirty ? *dirty : pixels.BoundsRect()}, alpha);
}

void HeadlessWindow::PresentParts(const TBitmap32& pixels, TPoint position, const std::vector<TRect>& parts,
                                  uint8_t alpha) {
  ++presentCount_;
  std::vector<TRect> areas;
  // At a new size the given parts are ignored and everything is copied, as pixels outside them
  // would not belong to the new picture.
  if (pixels_.Width() != pixels.Width() || pixels_.Height() != pixels.Height()) {
    pixels_.SetSize(pixels.Width(), pixels.Height());
    areas.push_back(pixels.BoundsRect());
  } else {
    for (const TRect& part : parts) {
      TRect area;
      // Clipped to the bitmap: at 100 by 50, a part from (90, 40) to (120, 60) becomes (90, 40) to
      // (100, 50), and one wholly outside is dropped.
      if (IntersectRect(area, part, pixels.BoundsRect())) areas.push_back(area);
    }
  }
  lastPresented_ = {};
  for (const TRect& area : areas) {
    for (int y = area.Top; y < area.Bottom; ++y)
      ApplyConstantAlpha(pixels.PixelPtr(area.Left, y), pixels_.PixelPtr(area.Left, y), size_t(area.Width()),
                         alpha);
    lastPresented_ = UnionRect(lastPresented_, area);
    presentedPixels_ += (long long)area.Width() * area.Height();
  }
  // Comes last, so move and size handlers find the new pixels in place.
  SetBounds({position.X, position.Y, position.X + pixels.Width(), position.Y + pixels.Height()});
}

void HeadlessWindow::SetBounds(const TRect& bounds) {
  TRect old = bounds_;
  bounds_ = bounds;
  if (old.Left != bounds.Left || old.Top != bounds.Top) Emit(MoveEvent{{bounds.Left, bounds.Top}});
  if (old.Width() != bounds.Width() || old.Height() != bounds.Height())
    Emit(SizeEvent{{bounds.Width(), bounds.Height()}, iconic_ ? SizeState::Iconified : SizeState::Restored});
}

void HeadlessWindow::Show(bool activate) {
  if (!visible_) {
    visible_ = true;
    Emit(ShowEvent{true});
  }
  // Runs for a window already shown too, so a second Show still raises it.
  system_.ToTop(this);
  if (activate) Activate();
}

void HeadlessWindow::Hide() {
  if (!visible_) return;
  visible_ = false;
  Emit(ShowEvent{false});
  system_.WindowHidden(this);
}

void HeadlessWindow::Raise() {
  system_.ToTop(this);
}

void HeadlessWindow::Iconify() {
  if (iconic_) return;
  iconic_ = true;
  Emit(SizeEvent{{bounds_.Width(), bounds_.Height()}, SizeState::Iconified});
  system_.WindowHidden(this);
}

void HeadlessWindow::Restore() {
  if (!iconic_) return;
  iconic_ = false;
  Emit(SizeEvent{{bounds_.Width(), bounds_.Height()}, SizeState::Restored});
  system_.ToTop(this);
}

void HeadlessWindow::Activate() {
  // Needs the window on screen, which is why Show sets visible_ before calling this.
  if (params_.kind == WindowKind::Normal && OnScreen()) system_.SetFocus(this, false);
}

bool HeadlessWindow::IsActive() const {
  return system_.ActiveWindow() == this;
}

void HeadlessWindow::BeginDrag(DragEdge edge) {
  // A window manager drags only while a button is held.
  if (!system_.buttons_) return;
  // Keeps the starting pointer and bounds, from which MoveMouse works out each later position.
  system_.drag_ = {this, edge, system_.pointer_, bounds_};
}

void HeadlessWindow::SetCapture() {
  system_.capture_ = this;
}

void HeadlessWindow::ReleaseCapture() {
  // Only the holder can let go, so a late release does not end another window's capture.
  if (system_.capture_ == this) system_.capture_ = nullptr;
}

void HeadlessWindow::GrabPointer() {
  system_.popupGrab_ = this;
}

void HeadlessWindow::UngrabPointer() {
  if (system_.popupGrab_ == this) system_.popupGrab_ = nullptr;
}

bool HeadlessWindow::HasPointerGrab() const {
  return system_.popupGrab_ == this && OnScreen();
}

bool HeadlessWindow::HasCapture() const {
  // The implicit grab of a held button counts as capture too.
  return system_.capture_ == this || system_.grab_ == this;
}

namespace {

class HeadlessForeignSite : public ForeignSite {
 public:
  explicit HeadlessForeignSite(const TRect& area) : area_(area) {}
  uint64_t Handle() const override { return handle_; }
  void SetArea(const TRect& client) override { area_ = client; }
  TRect Area() const override { return area_; }
  uint64_t Embedded() const override { return 0; }

 private:
  static inline uint64_t next_ = 0x400001;
  // Counts up across all sites in the process: 0x400001, then 0x400002.
  uint64_t handle_ = next_++;
  TRect area_;
};

}  // namespace

std::unique_ptr<ForeignSite> HeadlessWindow::CreateForeignSite(const TRect& client) {
  return std::make_unique<HeadlessForeignSite>(client);
}
