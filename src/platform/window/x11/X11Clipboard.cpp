#include "platform/window/x11/X11Clipboard.h"

#include <algorithm>
#include <chrono>

#include "platform/base/Utf.h"
#include "platform/runtime/EventLoop.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/x11/X11Display.h"
#include "platform/window/x11/X11Properties.h"

namespace {

// One piece of a selection transfer: the property's contents, read and
// deleted in the same request (the deletion asks an incremental sender for
// the next piece).
struct SelectionPiece {
  Atom type = XNone;
  int format = 0;
  unsigned long count = 0;
  unsigned char* data = nullptr;

  SelectionPiece() = default;
  SelectionPiece(const SelectionPiece&) = delete;
  SelectionPiece& operator=(const SelectionPiece&) = delete;
  ~SelectionPiece() {
    if (data) XFree(data);
  }
  // Reads at most maxBytes (and one 32-bit unit more, to see whether there
  // is more); the server deletes the property only when all of it was read.
  bool Take(Display* d, XWindowId window, Atom property, size_t maxBytes) {
    return XGetWindowProperty(d, window, property, 0, long(maxBytes / 4 + 1), XTrue, AnyPropertyType, &type,
                              &format, &count, &after, &data) == Success;
  }
  unsigned long after = 0;  // bytes left unread
};

}  // namespace

X11Clipboard::X11Clipboard(X11Display& display, Atom selection)
    : display_(display), selection_(selection != XNone ? selection : display.atoms().CLIPBOARD) {
  XSetWindowAttributes attrs{};
  attrs.event_mask = PropertyChangeMask;
  window_ = XCreateWindow(display.display(), display.root(), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                          CWEventMask, &attrs);
}

X11Clipboard::~X11Clipboard() {
  XDestroyWindow(display_.display(), window_);
}

void X11Clipboard::SetText(const std::string& utf8) {
  Display* d = display_.display();
  text_ = utf8;
  // The last input's time may be older than another program's claim, which
  // the server would then ignore; the time now always wins.
  XSetSelectionOwner(d, selection_, window_, display_.ServerTime());
  owned_ = XGetSelectionOwner(d, selection_) == window_;
  display_.Flush();
  if (!owned_) throw EClipboardError("Could not take the clipboard");
}

bool X11Clipboard::HasText() {
  XWindowId owner = XGetSelectionOwner(display_.display(), selection_);
  if (owner == window_) return !text_.empty();
  return owner != XNone;
}

std::string X11Clipboard::Text(int timeoutMs) {
  Display* d = display_.display();
  const X11Atoms& a = display_.atoms();
  if (display_.DisplayLost()) throw EClipboardError("The display was lost");
  // Another program may have taken the clipboard before its notice reached us.
  if (owned_ && XGetSelectionOwner(d, selection_) != window_) {
    owned_ = false;
    text_.clear();
  }
  if (owned_) return text_;
  if (XGetSelectionOwner(d, selection_) == XNone) return {};
  XDeleteProperty(d, window_, a.SELECTION_DATA);
  XConvertSelection(d, selection_, a.UTF8_STRING, a.SELECTION_DATA, window_, display_.UserTime());
  read_ = Read::Waiting;
  received_.clear();
  receivedBytes_ = 0;
  display_.Flush();
  // The pieces are taken against the deadline too: an owner that never ends
  // its transfer keeps our queue busy, and the loop's own check waits for a quiet moment.
  deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool finished = EventLoop::Main().RunModal([&] {
    return (read_ != Read::Waiting && read_ != Read::Incremental) || display_.DisplayLost() ||
           std::chrono::steady_clock::now() >= deadline_;
  });
  Read outcome = read_;
  read_ = Read::Idle;  // a late answer is dropped
  if (outcome == Read::Done) return std::move(received_);
  std::string().swap(received_);  // a part is not the clipboard's text
  if (outcome == Read::Failed) throw EClipboardError("The clipboard holds no text");
  if (outcome == Read::TooLarge) throw EClipboardError("The clipboard's text is too large");
  if (display_.DisplayLost()) throw EClipboardError("The display was lost");
  if (!finished) throw EClipboardError("The program is closing");
  throw EClipboardError("The clipboard's owner did not answer in time");
}

void X11Clipboard::TakePiece(bool first) {
  Display* d = display_.display();
  const X11Atoms& a = display_.atoms();
  if (std::chrono::steady_clock::now() >= deadline_) {
    read_ = Read::TimedOut;  // the piece stays: its owner waits for the deletion in vain
    return;
  }
  SelectionPiece piece;
  if (!piece.Take(d, window_, a.SELECTION_DATA, MaxTextBytes - receivedBytes_)) {
    read_ = Read::Failed;
  } else if (first && piece.type == a.INCR) {
    read_ = Read::Incremental;  // deleting the property asked for the first piece
  } else if (!first && piece.type == XNone) {
    // A late notice of a piece that an earlier read took along: not the end.
  } else if (piece.format != 8) {
    read_ = Read::Failed;
  } else if (piece.after > 0 || piece.count > MaxTextBytes - receivedBytes_) {
    read_ = Read::TooLarge;
  } else if (!first && piece.count == 0) {
    read_ = Read::Done;  // an empty piece ends the transfer
  } else {
    receivedBytes_ += piece.count;
    Received(piece.type, piece.data, piece.count);
    if (first && read_ == Read::Waiting) read_ = Read::Done;
  }
  display_.Flush();
}

void X11Clipboard::Received(Atom type, const unsigned char* data, unsigned long count) {
  const X11Atoms& a = display_.atoms();
  std::string_view bytes(reinterpret_cast<const char*>(data), count);
  if (type == XA_STRING) {
    for (unsigned char c : bytes) AppendUtf8(received_, char32_t(c));  // Latin-1
  } else if (type == a.UTF8_STRING || type == a.TEXT) {
    received_.append(bytes);
  } else {
    read_ = Read::Failed;
  }
}

bool X11Clipboard::Handle(XEvent& e) {
  const X11Atoms& a = display_.atoms();
  if (e.xany.window != window_) return false;
  switch (e.type) {
    case SelectionRequest:
      Serve(e.xselectionrequest);
      break;
    case SelectionClear:
      if (e.xselectionclear.selection == selection_) {
        owned_ = false;
        text_.clear();
      }
      break;
    case SelectionNotify:
      if (read_ != Read::Waiting) break;
      if (e.xselection.property == XNone)
        read_ = Read::Failed;
      else
        TakePiece(true);
      break;
    case PropertyNotify:
      if (read_ == Read::Incremental && e.xproperty.atom == a.SELECTION_DATA &&
          e.xproperty.state == PropertyNewValue)
        TakePiece(false);
      break;
  }
  return true;
}

void X11Clipboard::Serve(const XSelectionRequestEvent& r) {
  Display* d = display_.display();
  const X11Atoms& a = display_.atoms();
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = r.requestor;
  reply.xselection.selection = r.selection;
  reply.xselection.target = r.target;
  reply.xselection.time = r.time;
  // Old clients name no property: the target is the property then.
  Atom property = r.property != XNone ? r.property : r.target;
  // Text past one request (16 MiB with big requests) would need the incremental protocol; it is refused.
  size_t units = size_t(std::max(XExtendedMaxRequestSize(d), XMaxRequestSize(d)));
  size_t limit = units * 4 - 256;
  if (!owned_ || r.selection != selection_) {
    property = XNone;
  } else if (r.target == a.TARGETS) {
    SetCardinalProperty(d, r.requestor, property, XA_ATOM,
                        {long(a.TARGETS), long(a.UTF8_STRING), long(a.TEXT), long(XA_STRING)});
  } else if ((r.target == a.UTF8_STRING || r.target == a.TEXT) && text_.size() <= limit) {
    SetByteProperty(d, r.requestor, property, a.UTF8_STRING, text_);
  } else if (r.target == XA_STRING && text_.size() <= limit) {
    std::string latin1;
    for (char16_t c : Utf8ToUtf16(text_)) latin1 += c <= 0xFF ? char(c) : '?';
    SetByteProperty(d, r.requestor, property, XA_STRING, latin1);
  } else {
    property = XNone;
  }
  reply.xselection.property = property;
  XSendEvent(d, r.requestor, XFalse, 0, &reply);
  display_.Flush();
}
