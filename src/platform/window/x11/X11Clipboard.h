#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "platform/window/x11/X11Headers.h"

class X11Display;

// One selection (CLIPBOARD, or PRIMARY) as UTF-8 text: owned and served
// through a hidden window, and read by asking the owner while the event loop
// keeps running.
class X11Clipboard {
 public:
  // selection: XNone for CLIPBOARD.
  explicit X11Clipboard(X11Display& display, Atom selection = XNone);
  ~X11Clipboard();
  X11Clipboard(const X11Clipboard&) = delete;
  X11Clipboard& operator=(const X11Clipboard&) = delete;

  // Text read from another program is refused past this size (more than any
  // paste of text needs), so an owner sending without end cannot fill memory.
  static constexpr size_t MaxTextBytes = size_t(4) << 20;

  void SetText(const std::string& utf8);
  // The owner's text, whole; throws EClipboardError on a refusal, a timeout
  // or text past MaxTextBytes (what came so far is dropped then).
  std::string Text(int timeoutMs);
  bool HasText();
  // Takes the events of the hidden window; false for any other event.
  bool Handle(XEvent& e);

 private:
  void Serve(const XSelectionRequestEvent& request);
  void Received(Atom type, const unsigned char* data, unsigned long count);
  // Takes the next piece off our property, within the deadline and the size
  // cap; sets the read's outcome when the transfer ends or fails.
  void TakePiece(bool first);

  X11Display& display_;
  Atom selection_;
  XWindowId window_ = 0;
  std::string text_;
  bool owned_ = false;
  enum class Read { Idle, Waiting, Incremental, Done, Failed, TimedOut, TooLarge } read_ = Read::Idle;
  std::string received_;
  size_t receivedBytes_ = 0;  // as sent, before any conversion
  std::chrono::steady_clock::time_point deadline_;
};
