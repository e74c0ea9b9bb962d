#pragma once

#include "platform/window/x11/X11Headers.h"

#include <cstdint>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/PixelAllocator.h"

// A window-sized 32-bit image that is put on a drawable through MIT-SHM when
// the server shares memory with us, else through XPutImage.
class X11Image {
 public:
  X11Image(Display* display, Visual* visual, int depth, bool tryShm);
  ~X11Image();
  X11Image(const X11Image&) = delete;
  X11Image& operator=(const X11Image&) = delete;

  // Makes the image width × height; the pixels are then undefined.
  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // The pixels to write into, row by row (Width() per row). Waits first until
  // the server has read the previous shared-memory put.
  uint32_t* Row(int y);
  // Sends the part r of the image to the same place of the drawable. Of
  // several puts in a row only the last needs to ask for the server's notice.
  void Put(Drawable drawable, GC gc, const TRect& r, bool notify = true);
  // The server finished reading a shared-memory put.
  void Completed() { pending_ = false; }

 private:
  void Release();
  void WaitForServer();

  Display* display_;
  Visual* visual_;
  int depth_;
  bool shmAvailable_ = false;
  int completionEvent_ = -1;
  int width_ = 0;
  int height_ = 0;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
  std::vector<uint32_t, PixelAllocator<uint32_t>> pixels_;  // without shared memory
  bool pending_ = false;
  Drawable pendingOn_ = 0;  // where the unfinished shared-memory put went
};
