#pragma once

#include "platform/window/x11/X11Headers.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/PixelAllocator.h"

// A window's picture, kept by the X server in a pixmap of the window's size
// that is the window's background: the server itself puts back any part
// uncovered or mapped again, whatever happens meanwhile, and the program
// keeps no window-sized copy of its own.
//
// The pixels reach the pixmap with XPutImage, a band of rows at a time. A
// window that sends large parts again and again (an animation) gets a
// window-sized MIT-SHM segment for them, when the server shares memory with
// us: the server then reads the pixels where we wrote them. Only such a
// window pays for the segment (its pages cost more to touch for the first
// time than sending one picture does).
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
  // Writes area of pixels (premultiplied, width × height, rows one after
  // another) into the same place of the picture as they are.
  void WriteAsIs(const uint32_t* pixels, int width, int height, const TRect& area);
  // Shows part r of the picture on the window (the picture becomes its
  // background first, where it is not yet).
  void Show(XWindowId window, const TRect& r);
  // The server finished reading a shared-memory put into drawable; false
  // when that was not into this picture.
  bool Completed(Drawable drawable);

 private:
  // At most this many bytes go in one plain put.
  static constexpr size_t kBandBytes = 512 * 1024;
  // A part this large, sent a second time at the same size, brings the segment.
  static constexpr size_t kLargeBytes = 256 * 1024;

  void Release();
  void ReleaseShared();
  // Counts a write of area; makes the segment when it is due. Whether the
  // write goes through the segment.
  bool ThroughShared(const TRect& area);
  void MakeShared();
  // Waits until the server has read the last shared-memory put.
  void WaitForServer();
  // Writes area through the segment: fill(y, row) as for Write.
  void WriteShared(const TRect& area, const std::function<void(int y, uint32_t* row)>& fill);

  Display* display_;
  Drawable root_;
  Visual* visual_;
  int depth_;
  bool shmAvailable_ = false;
  int completionEvent_ = -1;
  int width_ = 0;
  int height_ = 0;
  Pixmap pixmap_ = 0;
  Pixmap shown_ = 0;  // the pixmap the window has as its background
  GC gc_ = nullptr;
  std::vector<uint32_t, PixelAllocator<uint32_t>> band_;
  int largeWrites_ = 0;
  XImage* shared_ = nullptr;  // window-sized, in shm_
  XShmSegmentInfo shm_{};
  bool pending_ = false;  // the server has not finished reading shm_
};
