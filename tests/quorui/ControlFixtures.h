#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "quorui/core/QuorUIGraphicControl.h"
#include "quorui/core/QuorUIParentControl.h"

// Framework controls that count what the bases do to them, for the tests of
// the bases and of the controls built on them.
template <class Base>
class Counted : public Base {
 public:
  explicit Counted(TComponent* owner) : Base(owner) {}
  int invalidates = 0;
  int controlRects = 0;
  bool throwInDraw = false;
  TColor border = clNone;
  void Invalidate() override {
    ++invalidates;
    Base::Invalidate();
  }
  TColor GetBorderColor() override { return border; }
  void DrawControlRect(TBitmap32& dst, const TRect& r, uint8_t alpha) override {
    ++controlRects;
    if (throwInDraw) throw std::runtime_error("draw failed");
    Base::DrawControlRect(dst, r, alpha);
  }
  using Base::CurClip;
  using Base::MouseDown;
  using Base::MouseUp;
};

using CountedParent = Counted<TQuorUIParentControl>;
using CountedGraphic = Counted<TQuorUIGraphicControl>;

// A scrolling parent that records the mouse events handed on to it.
class RecordingScrollParent : public TQuorUIParentControl {
 public:
  using TQuorUIParentControl::TQuorUIParentControl;
  std::vector<std::string> events;
  bool IsScrollParent() const override { return true; }

 protected:
  void MouseDown(TMouseButton, TShiftState, int x, int y) override {
    events.push_back("down@" + std::to_string(x) + "," + std::to_string(y));
  }
  void MouseMove(TShiftState, int x, int y) override {
    events.push_back("move@" + std::to_string(x) + "," + std::to_string(y));
  }
  void MouseUp(TMouseButton, TShiftState, int x, int y) override {
    events.push_back("up@" + std::to_string(x) + "," + std::to_string(y));
  }
};

// A frame that lends its buffer to the controls placed in it, counting how
// often it was asked to paint it first.
class FakeFrameHost : public TCustomControl, public QuorFrameHost {
 public:
  FakeFrameHost(TComponent* owner, TQuorFormComponent* formComponent, bool clientFrame = false)
      : TCustomControl(owner), form_(formComponent), client_(clientFrame) {}
  TBitmap32 buffer;
  int paintsFirst = 0;
  TQuorFormComponent* FrameDDForm() const override { return form_; }
  bool IsClientFrame() const override { return client_; }
  TBitmap32* FrameBuffer(bool paintFirst) override {
    if (paintFirst) ++paintsFirst;
    return client_ ? nullptr : &buffer;
  }
  TRect FrameClipRect() const override { return ClientRect(); }

 private:
  TQuorFormComponent* form_;
  bool client_;
};
