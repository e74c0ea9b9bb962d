#pragma once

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

  void SetText(const std::string& utf8);
  std::string Text(int timeoutMs);
  bool HasText();
  // Takes the events of the hidden window; false for any other event.
  bool Handle(XEvent& e);

 private:
  void Serve(const XSelectionRequestEvent& request);
  void Received(Atom type, const unsigned char* data, unsigned long count);

  X11Display& display_;
  Atom selection_;
  XWindowId window_ = 0;
  std::string text_;
  bool owned_ = false;
  enum class Read { Idle, Waiting, Incremental, Done, Failed } read_ = Read::Idle;
  std::string received_;
};
