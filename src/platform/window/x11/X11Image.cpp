#include "platform/window/x11/X11Image.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/window/x11/X11Errors.h"

X11Image::X11Image(Display* display, Visual* visual, int depth, bool tryShm)
    : display_(display), visual_(visual), depth_(depth) {
  if (tryShm && XShmQueryExtension(display)) {
    shmAvailable_ = true;
    completionEvent_ = XShmGetEventBase(display) + ShmCompletion;
  }
}

X11Image::~X11Image() {
  Release();
}

void X11Image::Release() {
  if (!image_) return;
  WaitForServer();
  if (shm_.shmaddr) {
    XShmDetach(display_, &shm_);
    XSync(display_, XFalse);
    shmdt(shm_.shmaddr);
    shm_ = {};
  }
  image_->data = nullptr;  // ours, not Xlib's to free
  XDestroyImage(image_);
  image_ = nullptr;
  pixels_.clear();
}

void X11Image::Resize(int width, int height) {
  if (width == width_ && height == height_ && image_) return;
  Release();
  width_ = width;
  height_ = height;
  if (width <= 0 || height <= 0) return;
  if (shmAvailable_) {
    image_ = XShmCreateImage(display_, visual_, unsigned(depth_), ZPixmap, nullptr, &shm_, unsigned(width),
                             unsigned(height));
    if (image_) {
      int id = shmget(IPC_PRIVATE, size_t(image_->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
      void* addr = id >= 0 ? shmat(id, nullptr, 0) : reinterpret_cast<void*>(-1);
      if (id >= 0) shmctl(id, IPC_RMID, nullptr);  // freed once both sides detach
      if (addr != reinterpret_cast<void*>(-1)) {
        shm_.shmid = id;
        shm_.shmaddr = image_->data = static_cast<char*>(addr);
        shm_.readOnly = XFalse;
        pixel_memory::Prefault(addr, size_t(image_->bytes_per_line) * size_t(height));
        // A server on another machine refuses the segment: fall back for good.
        X11ErrorTrap trap(display_);
        XShmAttach(display_, &shm_);
        if (trap.Failed()) {
          shmdt(shm_.shmaddr);
          shm_ = {};
          shmAvailable_ = false;
        } else {
          return;
        }
      }
      image_->data = nullptr;
      XDestroyImage(image_);
      image_ = nullptr;
      shmAvailable_ = false;
    }
  }
  pixels_.assign(size_t(width) * size_t(height), 0);
  image_ =
      XCreateImage(display_, visual_, unsigned(depth_), ZPixmap, 0, reinterpret_cast<char*>(pixels_.data()),
                   unsigned(width), unsigned(height), 32, width * 4);
}

void X11Image::WaitForServer() {
  if (!pending_) return;
  // Only this image's completion: another window's belongs to that window.
  struct Wanted {
    int type;
    Drawable drawable;
  } wanted{completionEvent_, pendingOn_};
  XEvent ev;
  // On a lost display nothing comes, and nothing reads the pixels any more either.
  X11WaitForEvent(
      display_, &ev,
      [](Display*, XEvent* e, XPointer arg) -> XBool {
        auto* w = reinterpret_cast<Wanted*>(arg);
        return e->type == w->type && reinterpret_cast<XShmCompletionEvent*>(e)->drawable == w->drawable;
      },
      reinterpret_cast<XPointer>(&wanted));
  pending_ = false;
}

uint32_t* X11Image::Row(int y) {
  WaitForServer();
  return reinterpret_cast<uint32_t*>(image_->data + size_t(y) * size_t(image_->bytes_per_line));
}

void X11Image::Put(Drawable drawable, GC gc, const TRect& r, bool notify) {
  if (!image_ || r.IsEmpty()) return;
  if (shm_.shmaddr) {
    XShmPutImage(display_, drawable, gc, image_, r.Left, r.Top, r.Left, r.Top, unsigned(r.Width()),
                 unsigned(r.Height()), notify ? XTrue : XFalse);
    if (notify) {
      pending_ = true;
      pendingOn_ = drawable;
    }
  } else {
    XPutImage(display_, drawable, gc, image_, r.Left, r.Top, r.Left, r.Top, unsigned(r.Width()),
              unsigned(r.Height()));
  }
}
