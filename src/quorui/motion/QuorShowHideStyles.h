#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/base/Geometry.h"
#include "platform/gfx/Bitmap32.h"
#include "quorui/core/QuorFormComponent.h"
#include "quorui/motion/QuorAnimate.h"

inline constexpr int kQuorFormShowStyleCount = 18;

// One renderer draws every style; what differs between the windows that use it
// (layered forms, standard forms, pop-ups) is a table of these parameters.

// An animation end point: a constant, or one measured from the window.
struct ShowHideValue {
  enum Base { Const, TwiceHeight, HeightMinus1, WidthMinus1 } base = Const;
  int k = 0;
  int Resolve(int w, int h) const;
};

struct ShowHideRun {
  bool present = false;
  ShowHideValue start, stop;
  TQuorUIInterpolationType interpolation = TQuorUIInterpolationType::FIntLinear;
  TQuorUIAnimationType type = TQuorUIAnimationType::FAniIn;
  double durationDelta = 0;  // seconds added to the owner's time (may make it 0)
};

enum class ShowHideFrameKind { None, Fade, Zoom, Warp, Bloat, RowBlend, ColumnBlend, Slide, Push };
enum class ShowHideSide { Left, Top, Right, Bottom };

struct ShowHideStyleParams {
  ShowHideRun showMain, showAlpha, hideMain, hideAlpha;
  ShowHideFrameKind frame = ShowHideFrameKind::None;
  double zoomRoom = 1.0;       // the zoom's work bitmap, as a multiple of the window
  bool constantAlpha = false;  // the zoom ignores the alpha animation
  ShowHideSide side = ShowHideSide::Left;
  bool needsWork = false;  // the style draws through the work bitmap
  // The row and column blends fade from full opacity at the front, so the
  // frame's own alpha applies once (else the band starts at alpha).
  bool blendFromOpaque = false;
};
using ShowHideTable = std::array<ShowHideStyleParams, kQuorFormShowStyleCount>;

// The layered form's table.
const ShowHideTable& LayeredFormShowHideTable();

// One frame to put on the screen: pixels (premultiplied) at the window's
// position plus offset, scaled by alpha; a slide moves the window by
// windowShift instead and shows the window's own pixels there.
struct ShowHideFrame {
  const TBitmap32* pixels = nullptr;
  TPoint offset;
  uint8_t alpha = 255;
  TPoint windowShift;
};

// Renders style's frame for main value v and alpha value a from src (the
// window's premultiplied pixels) into work when the style needs it. alpha is
// the window's own opacity; slideDistance the full slide at the window's DPI.
ShowHideFrame RenderShowHideFrame(const ShowHideStyleParams& style, const TBitmap32& src, TBitmap32& work,
                                  int v, int a, uint8_t alpha, int slideDistance);

// Sets a from run for a window of w x h, lasting seconds plus the run's delta.
void ConfigureShowHideRun(TQuorUIIntegerAnimation& a, const ShowHideRun& run, double seconds, int w, int h);
// Starts main from mainRun and, when alphaRun is present, alpha (made on first
// use) from it, both for a window of w x h; onEnd follows the main one's end.
void StartShowHideRuns(TQuorUIIntegerAnimation& main, std::unique_ptr<TQuorUIIntegerAnimation>& alpha,
                       const ShowHideRun& mainRun, const ShowHideRun& alphaRun, double seconds, int w, int h,
                       std::function<void()> onEnd);
// Sets a as the shake of a window whose left edge is left: 2 pixels to the
// left and back in 0.05 s, once.
void ConfigureShakeAnimation(TQuorUIIntegerAnimation& a, int left);
