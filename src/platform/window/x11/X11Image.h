#pragma once

#include "platform/window/x11/X11Headers.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/base/Geometry.h"

// A window's picture, kept by the display server in a pixmap of the window's
// size, so that a part uncovered again is put back without the program. The
// pixels reach the pixmap a band of rows at a time: through a small MIT-SHM
// segment when the server shares memory with us, else with XPutImage. A
// window-sized buffer on our side would cost as much memory as the window's
// own bitmap again.
class X11Image {
 public:
  // root: the root window of the screen the pictures are for.
  X11Image(Display* display, Drawable root, Visual* visual, int depth, bool tryShm);
  ~X11Image();
  X11Image(const X11Image&) = delete;
  X11Image& operator=(const X11Image&) = delete;

  // Makes the picture width × height; its pixels are then undefined.
  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Writes the rows of area (inside the picture) into it: fill(y, row) gives
  // row y's area.Width() pixels, premultiplied.
  void Write(const TRect& area, const std::function<void(int y, uint32_t* row)>& fill);
  // Shows part r of the picture at the same place of the window.
  void Show(Drawable window, const TRect& r);
  // The server finished reading a shared-memory put into drawable; false
  // when that was not this picture.
  bool Completed(Drawable drawable);

 private:
  // Rows of the band, two halves of this many bytes each: one is filled
  // while the server reads the other.
  static constexpr size_t kHalfBandBytes = 256 * 1024;

  void Release();
  void ReleaseBand();
  // Makes the band hold rows of width_ pixels.
  void ShapeBand();
  // Waits until at most `left` shared-memory puts are still being read.
  void WaitForServer(int left);

  Display* display_;
  Drawable root_;
  Visual* visual_;
  int depth_;
  bool shmAvailable_ = false;
  int completionEvent_ = -1;
  int width_ = 0;
  int height_ = 0;
  Pixmap pixmap_ = 0;
  GC gc_ = nullptr;
  XImage* band_ = nullptr;  // width_ wide, two halves of bandRows_ rows
  int bandRows_ = 0;
  int nextHalf_ = 0;
  XShmSegmentInfo shm_{};
  std::vector<uint32_t> plain_;  // the band without shared memory
  int inFlight_ = 0;             // shared-memory puts the server has not finished
};
