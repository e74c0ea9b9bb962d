/*
 * Turns a show or hide style into animation settings and pixels. A table built on first use gives
 * a style up to four runs, main and alpha for showing and for hiding, plus the frame kind that
 * draws them. StartShowHideRuns resolves a run's end points against the window size and starts the
 * animations; RenderShowHideFrame turns one pair of values, v from the main run and a from the
 * alpha run, into a frame. That frame only points at src or work, so both must stay alive and
 * unchanged until it has been used.
 */
#include "quorui/motion/QuorShowHideStyles.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Rounding.h"

using I = TQuorUIInterpolationType;
using A = TQuorUIAnimationType;
using V = ShowHideValue;

// k is added to the two "minus 1" bases but ignored for TwiceHeight. For h = 300, HeightMinus1
// with k = 0 gives 299 and TwiceHeight gives 600.
int ShowHideValue::Resolve(int w, int h) const {
  switch (base) {
    case TwiceHeight:
      return 2 * h;
    case HeightMinus1:
      return h - 1 + k;
    case WidthMinus1:
      return w - 1 + k;
    case Const:
      break;
  }
  return k;
}

namespace {

// Marks the run as present; an entry written as {} in the table keeps present false, and
// StartShowHideRuns then starts no alpha animation for it.
ShowHideRun Run(V start, V stop, I interpolation, A type, double delta = 0) {
  return {true, start, stop, interpolation, type, delta};
}
V C(int k) {
  return {V::Const, k};
}

// A style that no set call fills keeps its default entry: no runs and frame kind None, which shows
// src as it is at the window's own opacity.
ShowHideTable BuildLayeredTable() {
  ShowHideTable t{};
  const ShowHideRun fadeIn = Run(C(0), C(100), I::FIntSinusoidal, A::FAniOut);
  const ShowHideRun fadeOut = Run(C(100), C(0), I::FIntSinusoidal, A::FAniOut);
  // The style's number is the array index and is not range-checked, so a new style also needs
  // kQuorFormShowStyleCount raised.
  auto set = [&](TQuorFormShowStyle s, ShowHideStyleParams p) { t[size_t(s)] = p; };
  using S = TQuorFormShowStyle;
  using F = ShowHideFrameKind;
  set(S::FfsFade, {Run(C(0), C(100), I::FIntSinusoidal, A::FAniOut),
                   {},
                   Run(C(100), C(0), I::FIntSinusoidal, A::FAniIn),
                   {},
                   F::Fade});
  set(S::FfsZoom, {Run(C(50), C(100), I::FIntQuintic, A::FAniOut),
                   Run(C(0), C(100), I::FIntSinusoidal, A::FAniOut, -0.1),
                   Run(C(100), C(60), I::FIntQuintic, A::FAniOut),
                   Run(C(100), C(0), I::FIntSinusoidal, A::FAniOut, -0.2),
                   F::Zoom,
                   1.0,
                   false,
                   {},
                   true});
  set(S::FfsZoomInOut, {Run(C(40), C(100), I::FIntBack, A::FAniOut),
                        fadeIn,
                        Run(C(100), C(150), I::FIntBack, A::FAniIn),
                        fadeOut,
                        F::Zoom,
                        1.2,
                        false,
                        {},
                        true});
  set(S::FfsWarpingLeft, {Run(C(100), {V::TwiceHeight}, I::FIntLinear, A::FAniIn),
                          {},
                          Run({V::TwiceHeight}, C(100), I::FIntLinear, A::FAniIn),
                          {},
                          F::Warp,
                          1.0,
                          false,
                          {},
                          true});
  set(S::FfsBloat, {Run(C(-70), C(0), I::FIntQuartic, A::FAniOut),
                    fadeIn,
                    Run(C(0), C(-70), I::FIntQuartic, A::FAniIn),
                    fadeOut,
                    F::Bloat,
                    1.0,
                    false,
                    {},
                    true});
  set(S::FfsJump, {Run(C(80), C(100), I::FIntBounce, A::FAniOut),
                   fadeIn,
                   Run(C(100), C(120), I::FIntBounce, A::FAniIn),
                   fadeOut,
                   F::Zoom,
                   1.2,
                   false,
                   {},
                   true});
  set(S::FfsBlendScroll, {Run(C(-100), {V::HeightMinus1}, I::FIntSinusoidal, A::FAniIn),
                          {},
                          Run({V::HeightMinus1}, C(-100), I::FIntSinusoidal, A::FAniOut),
                          {},
                          F::RowBlend,
                          1.0,
                          false,
                          {},
                          true});
  set(S::FfsBlendScrollRight, {Run(C(-100), {V::WidthMinus1}, I::FIntSinusoidal, A::FAniIn),
                               {},
                               Run({V::WidthMinus1}, C(-100), I::FIntSinusoidal, A::FAniOut),
                               {},
                               F::ColumnBlend,
                               1.0,
                               false,
                               {},
                               true});
  set(S::FfsSpring, {Run(C(80), C(100), I::FIntElastic, A::FAniIn),
                     {},
                     Run(C(100), C(80), I::FIntElastic, A::FAniOut),
                     {},
                     F::Zoom,
                     1.2,
                     true,
                     {},
                     true});
  const ShowHideSide sides[4] = {ShowHideSide::Left, ShowHideSide::Top, ShowHideSide::Right,
                                 ShowHideSide::Bottom};
  // The casts need the four slider styles, and likewise the four push styles, to be numbered in a
  // row in the order of sides: left, top, right, bottom.
  for (int i = 0; i < 4; ++i) {
    set(S(int(S::FfsSliderLeft) + i),
        {Run(C(0), C(100), I::FIntQuartic, A::FAniOut), fadeIn,
         Run(C(100), C(0), I::FIntSinusoidal, A::FAniOut), Run(C(100), C(0), I::FIntQuartic, A::FAniOut),
         F::Slide, 1.0, false, sides[i], false});
    set(S(int(S::FfsPushLeft) + i), {Run(C(0), C(100), I::FIntQuintic, A::FAniOut),
                                     {},
                                     Run(C(100), C(0), I::FIntQuintic, A::FAniOut),
                                     {},
                                     F::Push,
                                     1.0,
                                     false,
                                     sides[i],
                                     true});
  }
  return t;
}

// Every byte of the row scaled by m / 256 (m up to 255), as the blends do.
void ScaleRow(TColor32* p, int n, int m) {
  // Alpha is scaled along with the colours, which keeps the pixels premultiplied. The shift rounds
  // down, so m = 255 turns a byte of 255 into 254, and m = 0 clears the row.
  for (int x = 0; x < n; ++x) {
    uint32_t c = p[x];
    uint32_t b = ((c & 0xFF) * m) >> 8, g = (((c >> 8) & 0xFF) * m) >> 8, r = (((c >> 16) & 0xFF) * m) >> 8,
             al = ((c >> 24) * m) >> 8;
    p[x] = (al << 24) | (r << 16) | (g << 8) | b;
  }
}

// The blend multiplier at distance d past the front: Alpha at the front down
// to 0 a hundred pixels on. Rows and columns share it.
int BlendMultiplier(int d, uint8_t alpha) {
  // With alpha 200, d = 50 gives 100 and d = 100 gives 0. Beyond 100 the result would be negative,
  // so the callers pass 0 to ScaleRow there instead.
  return alpha - int(Round(d / 100.0 * alpha));
}

void Stretch(TBitmap32& dst, const TRect& to, const TBitmap32& src) {
  src.DrawTo(dst, to);
}

}  // namespace

const ShowHideTable& LayeredFormShowHideTable() {
  static const ShowHideTable table = BuildLayeredTable();
  return table;
}

ShowHideFrame RenderShowHideFrame(const ShowHideStyleParams& style, const TBitmap32& src, TBitmap32& work,
                                  int v, int a, uint8_t alpha, int slideDistance) {
  ShowHideFrame f;
  const int W = src.Width(), H = src.Height();
  // Takes value as a percentage of the window's opacity: 50 at alpha 200 gives 100. The clamp
  // matters when a value leaves 0..100, as 110 at alpha 255 would come to about 281 and wrap in a
  // byte.
  auto scaled = [&](int value) { return uint8_t(std::clamp<int64_t>(Round(value * alpha / 100.0), 0, 255)); };
  // Without source pixels the frame goes back with pixels null, which a caller has to expect. A
  // slide carries on, because its window shift does not depend on the pixels.
  if (style.frame != ShowHideFrameKind::Slide && src.Empty()) return f;
  work.DrawMode = dmOpaque;
  switch (style.frame) {
    case ShowHideFrameKind::None:
      f.pixels = &src;
      f.alpha = alpha;
      break;
    case ShowHideFrameKind::Fade:
      f.pixels = &src;
      f.alpha = scaled(v);
      break;
    case ShowHideFrameKind::Zoom: {
      // The work bitmap may be larger than the window so that a zoom past 100 percent has room.
      // For W = 200 and zoomRoom 1.2 it is 240 wide; v = 110 draws 220 pixels from x = 10, and the
      // offset of -20 keeps the picture centred on the window.
      int ww = int(Round(style.zoomRoom * W)), wh = int(Round(style.zoomRoom * H));
      work.SetSize(ww, wh);
      work.Clear(0);
      int sw = std::max(0, int(Round(v * W / 100.0))), sh = std::max(0, int(Round(v * H / 100.0)));
      int x = (ww - sw) / 2, y = (wh - sh) / 2;
      ResamplerKind was = src.Resampler();
      // The resampler is a setting of src itself, so the bitmap behind the const reference is
      // changed during the stretch and then put back.
      const_cast<TBitmap32&>(src).SetResampler(ResamplerKind::Draft);
      if (sw > 0 && sh > 0) Stretch(work, {x, y, x + sw, y + sh}, src);
      const_cast<TBitmap32&>(src).SetResampler(was);
      f.pixels = &work;
      f.offset = {-(ww - W) / 2, -(wh - H) / 2};
      // Spring has no alpha run to supply a, so its table entry sets constantAlpha and the
      // window's opacity is used directly.
      f.alpha = style.constantAlpha ? alpha : scaled(a);
      break;
    }
    // Each row slides sideways on its own schedule. Work is two windows wide and placed one width
    // to the left, so left = W is a row in its final place and left = 0 is one a full width away.
    case ShowHideFrameKind::Warp: {
      work.SetSize(2 * W, H);
      work.Clear(0);
      for (int i = 0; i < H; ++i) {
        // Row 100 leads and the others lag by their distance from it: at v = 300, row 100 gets x =
        // 300, while rows 0 and 200 both get 200.
        int x = i < 100 ? v + i - 100 : v - i + 100;
        double q = CalcInterpolation(I::FIntQuintic, A::FAniOut, x, H);
        double s = CalcInterpolation(I::FIntSinusoidal, A::FAniInOut, x, H);
        int left = int(Round(W * q));
        int m = int(Round(255 * std::clamp(s, 0.0, 1.0)));
        if (left >= 2 * W || left + W <= 0) continue;
        work.CopyRect(left, i, src, {0, i, W, i + 1});
        // ScaleRow writes through a raw pointer, so the range is cut to the part of the row that
        // lies inside work; a left of -10 starts at column 0.
        int from = std::max(0, left), to = std::min(2 * W, left + W);
        ScaleRow(work.ScanLine(i) + from, to - from, m);
      }
      f.pixels = &work;
      f.offset = {-W, 0};
      f.alpha = alpha;
      break;
    }
    case ShowHideFrameKind::Bloat: {
      // A radial bulge: power above 0 swells the middle, below 0 pinches it.
      work.SetSize(W, H);
      work.Clear(0);
      // Works backwards, finding for each target pixel the source pixel to read. At v = -70 the
      // factor k is near 1.7 in the centre and falls to 1 at the corners, so the middle looks
      // shrunken; at v = 0 it is 1 everywhere and the picture is copied unchanged.
      double power = v / 100.0, cx = W / 2.0, cy = H / 2.0, rmax = std::hypot(cx, cy);
      for (int y = 0; y < H; ++y) {
        TColor32* row = work.ScanLine(y);
        for (int x = 0; x < W; ++x) {
          double dx = x + 0.5 - cx, dy = y + 0.5 - cy, r = std::hypot(dx, dy) / rmax;
          double k = 1 - power * (1 - r * r);
          // Floor rather than a plain cast: -0.5 would be cut to 0 and pass the bounds check,
          // smearing the edge. Targets whose source lies outside stay clear.
          int sx = int(std::floor(cx + dx * k)), sy = int(std::floor(cy + dy * k));
          if (sx >= 0 && sy >= 0 && sx < W && sy < H) row[x] = src.Pixel(sx, sy);
        }
      }
      f.pixels = &work;
      f.alpha = scaled(a);
      break;
    }
    case ShowHideFrameKind::RowBlend:
    case ShowHideFrameKind::ColumnBlend: {
      // The scaling below works in place, so it needs a copy of src. Rows or columns up to v stay
      // as they are, the next hundred fade out and the rest are cleared; at v = -100 nothing is
      // visible, and at the last row or column everything is.
      work = src;
      bool rows = style.frame == ShowHideFrameKind::RowBlend;
      const uint8_t front = style.blendFromOpaque ? 255 : alpha;
      for (int y = 0; y < H; ++y) {
        TColor32* row = work.ScanLine(y);
        if (rows) {
          if (y <= v) continue;
          ScaleRow(row, W, y <= v + 100 ? BlendMultiplier(y - v, front) : 0);
        } else {
          // Starts at 0 while v is still negative. Each column has its own multiplier, so the
          // pixels are scaled one at a time.
          for (int x = std::max(0, v + 1); x < W; ++x)
            ScaleRow(row + x, 1, x <= v + 100 ? BlendMultiplier(x - v, front) : 0);
        }
      }
      f.pixels = &work;
      f.alpha = alpha;
      break;
    }
    case ShowHideFrameKind::Slide: {
      // The distance still to go: v = 25 with a slideDistance of 80 gives 60, and v = 100 gives 0,
      // the window's own place.
      int d = int(Round((100 - v) / 100.0 * slideDistance));
      switch (style.side) {
        case ShowHideSide::Left:
          f.windowShift = {-d, 0};
          break;
        case ShowHideSide::Top:
          f.windowShift = {0, -d};
          break;
        case ShowHideSide::Right:
          f.windowShift = {d, 0};
          break;
        case ShowHideSide::Bottom:
          f.windowShift = {0, d};
          break;
      }
      f.pixels = src.Empty() ? nullptr : &src;
      f.alpha = scaled(a);
      break;
    }
    case ShowHideFrameKind::Push: {
      work.SetSize(W, H);
      work.Clear(0);
      // The window stays put while the picture moves inside a bitmap of the window's size. At v =
      // 70 and W = 200 it sits 60 pixels towards its side, and the part beyond the edge is not
      // shown.
      int e = 100 - v;
      int dx = int(Round(e * W / 100.0)), dy = int(Round(e * H / 100.0));
      TPoint at;
      switch (style.side) {
        case ShowHideSide::Left:
          at = {-dx, 0};
          break;
        case ShowHideSide::Top:
          at = {0, -dy};
          break;
        case ShowHideSide::Right:
          at = {dx, 0};
          break;
        case ShowHideSide::Bottom:
          at = {0, dy};
          break;
      }
      work.Draw(at.X, at.Y, src);
      f.pixels = &work;
      f.alpha = alpha;
      break;
    }
  }
  return f;
}

void ConfigureShowHideRun(TQuorUIIntegerAnimation& a, const ShowHideRun& run, double seconds, int w, int h) {
  a.SetStartValue(run.start.Resolve(w, h));
  a.SetStopValue(run.stop.Resolve(w, h));
  a.SetInterpolation(run.interpolation);
  a.SetAnimationType(run.type);
  // A negative delta can exceed the owner's time: 0.1 s with a delta of -0.2 is held at 0 instead
  // of going negative.
  a.SetDuration(float(std::max(0.0, seconds + run.durationDelta)));
  a.SetRealTime(true);
  // Looping and reversing are switched off explicitly, so an animation object that
  // ConfigureShakeAnimation set up earlier can be reused here.
  a.SetLoop(false);
  a.SetAutoReverse(false);
  a.SetDelayTime(0);
}

void StartShowHideRuns(TQuorUIIntegerAnimation& main, std::unique_ptr<TQuorUIIntegerAnimation>& alpha,
                       const ShowHideRun& mainRun, const ShowHideRun& alphaRun, double seconds, int w, int h,
                       std::function<void()> onEnd) {
  // OnEnd is in place before Start, so the end is reported even if a run of zero length finishes
  // at once. onEnd is called unchecked and must hold a function. An absent alphaRun neither
  // creates nor touches alpha.
  ConfigureShowHideRun(main, mainRun, seconds, w, h);
  main.OnEnd = [onEnd = std::move(onEnd)](TQuorUIAnimation*) { onEnd(); };
  if (alphaRun.present) {
    if (!alpha) alpha = std::make_unique<TQuorUIIntegerAnimation>();
    ConfigureShowHideRun(*alpha, alphaRun, seconds, w, h);
  }
  main.Start();
  if (alphaRun.present) alpha->Start();
}

void ConfigureShakeAnimation(TQuorUIIntegerAnimation& a, int left) {
  a.SetRealTime(false);
  a.SetDuration(0.05f);
  a.SetInterpolation(TQuorUIInterpolationType::FIntBack);
  a.SetAnimationType(TQuorUIAnimationType::FAniInOut);
  a.SetLoop(true);
  a.SetLoopTimes(1);
  a.SetAutoReverse(true);
  // For left = 100 the value runs to 98, and the automatic reverse brings it back to 100.
  a.SetStartValue(left);
  a.SetStopValue(left - 2);
}
