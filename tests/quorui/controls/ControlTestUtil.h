#pragma once

#include <memory>
#include <string>

#include "platform/gfx/Bitmap32.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinControl.h"
#include "quorui/core/QuorSkinItem.h"
#include "TestSkins.h"
#include "quorui/FakeFormComponent.h"

// Mouse input as the form delivers it to a windowless control.
inline void Press(TControl& c, int x, int y, TMouseButton b = mbLeft) {
  c.Perform(b == mbLeft ? WM_LBUTTONDOWN : b == mbRight ? WM_RBUTTONDOWN : WM_MBUTTONDOWN, 0, MakeLParam(x, y));
}
inline void Release(TControl& c, int x, int y, TMouseButton b = mbLeft) {
  c.Perform(b == mbLeft ? WM_LBUTTONUP : b == mbRight ? WM_RBUTTONUP : WM_MBUTTONUP, 0, MakeLParam(x, y));
}
inline void ClickAt(TControl& c, int x, int y, TMouseButton b = mbLeft) {
  Press(c, x, y, b);
  Release(c, x, y, b);
}
inline void Enter(TControl& c) { c.Perform(CM_MOUSEENTER); }
inline void Leave(TControl& c) { c.Perform(CM_MOUSELEAVE); }
inline void MoveTo(TControl& c, int x, int y) { c.Perform(WM_MOUSEMOVE, 0, MakeLParam(x, y)); }


// The background the control tests paint on, and a canvas cleared to it.
constexpr TColor32 kBg = 0xFFFFFFFF;
inline TBitmap32 Canvas(int w, int h) {
  TBitmap32 b(w, h);
  b.Clear(kBg);
  return b;
}

// The frame whose colour is at (x, y), or -1.
inline int CellAt(const TBitmap32& b, int x, int y) {
  for (int k = 0; k < 64; ++k)
    if (b.Pixel(x, y) == CellColor(k)) return k;
  return -1;
}

// Whether any pixel of r differs from the background colour bg.
inline bool AnyInk(const TBitmap32& b, const TRect& r, TColor32 bg) {
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (b.Pixel(x, y) != bg) return true;
  return false;
}

// A parent for groups of controls.
struct TestParent {
  TWinControl parent{nullptr};
  TestParent() { parent.SetBounds(0, 0, 400, 300); }
  template <class T>
  std::unique_ptr<T> Add(int left, int top) {
    auto c = std::make_unique<T>(nullptr);
    c->SetParent(&parent);
    c->SetLeft(left);
    c->SetTop(top);
    return c;
  }
};

// The window of a test's controls: its skin and colour managers and DPI factor.
struct TestWindow {
  FakeFormComponent form{nullptr};
  explicit TestWindow(TQuorSkinManager* skins = nullptr, TQuorColorManager* colours = nullptr, double factor = 1) {
    form.SetSkinManager(skins);
    form.SetColorManaer(colours);
    form.Dfactor = factor;
  }
};
