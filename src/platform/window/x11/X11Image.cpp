#include "platform/window/x11/X11Image.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>

#include "platform/base/PixelAllocator.h"
#include "platform/window/x11/X11Errors.h"

X11Image::X11Image(Display* display, Drawable root, Visual* visual, int depth, bool tryShm)
    : display_(display), root_(root), visual_(visual), depth_(depth) {
  if (tryShm && XShmQueryExtension(display)) {
    shmAvailable_ = true;
    completionEvent_ = XShmGetEventBase(display) + ShmCompletion;
  }
}

X11Image::~X11Image() {
  Release();
}

void X11Image::Release() {
  ReleaseBand();
  if (shm_.shmaddr) {
    XShmDetach(display_, &shm_);
    XSync(display_, XFalse);
    shmdt(shm_.shmaddr);
    shm_ = {};
  }
  plain_.clear();
  plain_.shrink_to_fit();
  if (gc_) XFreeGC(display_, gc_);
  gc_ = nullptr;
  if (pixmap_) XFreePixmap(display_, pixmap_);
  pixmap_ = 0;
}

void X11Image::ReleaseBand() {
  if (!band_) return;
  WaitForServer(0);
  band_->data = nullptr;  // ours, not Xlib's to free
  XDestroyImage(band_);
  band_ = nullptr;
  bandRows_ = 0;
}

void X11Image::Resize(int width, int height) {
  if (width == width_ && height == height_ && pixmap_) return;
  // The puts still being read go to the pixmap about to go.
  WaitForServer(0);
  const bool sameWidth = width == width_;
  if (width <= 0 || height <= 0) {
    Release();
    width_ = height_ = 0;
    return;
  }
  if (!sameWidth) ReleaseBand();
  if (pixmap_) XFreePixmap(display_, pixmap_);
  width_ = width;
  height_ = height;
  pixmap_ = XCreatePixmap(display_, root_, unsigned(width), unsigned(height), unsigned(depth_));
  if (!gc_) {
    // Copies from a pixmap never miss a part: no notices of exposures wanted.
    XGCValues values{};
    values.graphics_exposures = XFalse;
    gc_ = XCreateGC(display_, pixmap_, GCGraphicsExposures, &values);
  }
  if (!band_) ShapeBand();
}

void X11Image::ShapeBand() {
  const size_t rowBytes = size_t(width_) * 4;
  bandRows_ = int(std::max<size_t>(1, kHalfBandBytes / rowBytes));
  const size_t segmentBytes = 2 * std::max(kHalfBandBytes, rowBytes);
  if (shmAvailable_) {
    band_ = XShmCreateImage(display_, visual_, unsigned(depth_), ZPixmap, nullptr, &shm_, unsigned(width_),
                            unsigned(2 * bandRows_));
    if (band_ && size_t(band_->bytes_per_line) * size_t(2 * bandRows_) <= segmentBytes) {
      if (!shm_.shmaddr) {
        const int id = shmget(IPC_PRIVATE, segmentBytes, IPC_CREAT | 0600);
        void* addr = id >= 0 ? shmat(id, nullptr, 0) : reinterpret_cast<void*>(-1);
        if (id >= 0) shmctl(id, IPC_RMID, nullptr);  // freed once both sides detach
        if (addr != reinterpret_cast<void*>(-1)) {
          shm_.shmid = id;
          shm_.shmaddr = static_cast<char*>(addr);
          shm_.readOnly = XFalse;
          pixel_memory::Prefault(addr, segmentBytes);
          // A server on another machine refuses the segment: fall back for good.
          X11ErrorTrap trap(display_);
          XShmAttach(display_, &shm_);
          if (trap.Failed()) {
            shmdt(shm_.shmaddr);
            shm_ = {};
          }
        }
      }
      if (shm_.shmaddr) {
        band_->data = shm_.shmaddr;
        return;
      }
    }
    if (band_) {
      band_->data = nullptr;
      XDestroyImage(band_);
      band_ = nullptr;
    }
    shmAvailable_ = false;
  }
  plain_.assign(size_t(width_) * size_t(2 * bandRows_), 0);
  band_ =
      XCreateImage(display_, visual_, unsigned(depth_), ZPixmap, 0, reinterpret_cast<char*>(plain_.data()),
                   unsigned(width_), unsigned(2 * bandRows_), 32, width_ * 4);
}

void X11Image::WaitForServer(int left) {
  // Only this picture's completions: another window's belong to that window.
  struct Wanted {
    int type;
    Drawable drawable;
  } wanted{completionEvent_, pixmap_};
  while (inFlight_ > left) {
    XEvent ev;
    // On a lost display nothing comes, and nothing reads the pixels any more either.
    if (!X11WaitForEvent(
            display_, &ev,
            [](Display*, XEvent* e, XPointer arg) -> XBool {
              auto* w = reinterpret_cast<Wanted*>(arg);
              return e->type == w->type && reinterpret_cast<XShmCompletionEvent*>(e)->drawable == w->drawable;
            },
            reinterpret_cast<XPointer>(&wanted))) {
      inFlight_ = 0;
      return;
    }
    --inFlight_;
  }
}

bool X11Image::Completed(Drawable drawable) {
  if (!pixmap_ || drawable != pixmap_) return false;
  if (inFlight_ > 0) --inFlight_;
  return true;
}

void X11Image::Write(const TRect& area, const std::function<void(int y, uint32_t* row)>& fill) {
  if (!band_ || area.IsEmpty()) return;
  const bool shared = shm_.shmaddr != nullptr;
  for (int top = area.Top; top < area.Bottom; top += bandRows_) {
    const int rows = std::min(bandRows_, area.Bottom - top), first = nextHalf_ * bandRows_;
    nextHalf_ ^= 1;
    // The put that last read this half was the one before the other half's.
    if (shared) WaitForServer(1);
    for (int r = 0; r < rows; ++r)
      fill(top + r,
           reinterpret_cast<uint32_t*>(band_->data + size_t(first + r) * size_t(band_->bytes_per_line)));
    if (shared) {
      XShmPutImage(display_, pixmap_, gc_, band_, 0, first, area.Left, top, unsigned(area.Width()),
                   unsigned(rows), XTrue);
      ++inFlight_;
    } else {
      XPutImage(display_, pixmap_, gc_, band_, 0, first, area.Left, top, unsigned(area.Width()),
                unsigned(rows));
    }
  }
}

void X11Image::Show(Drawable window, const TRect& r) {
  if (!pixmap_ || r.IsEmpty()) return;
  XCopyArea(display_, pixmap_, window, gc_, r.Left, r.Top, unsigned(r.Width()), unsigned(r.Height()), r.Left,
            r.Top);
}
