/*
 * Holds the parts of the window layer that do not depend on a backend: choosing monitors,
 * converting pixels, turning key-repeat settings into units, reading the DPI and working out drag
 * rectangles. The monitor and keyboard queries ask the backend's virtual methods afresh on each
 * call and keep nothing. State lives in two places: a window's premultiplied copy, kept between
 * presents, and the program's icon.
 */
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

int64_t DistanceSquared(const TRect& r, TPoint p) {
  // Right and Bottom lie outside the rectangle, hence the + 1: with Right 1920, x = 1919 gives 0
  // and x = 1920 gives 1.
  int64_t dx = p.X < r.Left ? r.Left - p.X : (p.X >= r.Right ? p.X - r.Right + 1 : 0);
  int64_t dy = p.Y < r.Top ? r.Top - p.Y : (p.Y >= r.Bottom ? p.Y - r.Bottom + 1 : 0);
  return dx * dx + dy * dy;
}

}  // namespace

std::vector<TRect> PresentedAreas(TSize size, const std::vector<TRect>* parts, bool newSize) {
  const TRect all{0, 0, size.cx, size.cy};
  // A null list means the whole picture, while an empty list means no areas at all.
  if (!parts || newSize) return {all};
  std::vector<TRect> areas;
  for (const TRect& part : *parts) {
    TRect area;
    if (IntersectRect(area, part, all)) areas.push_back(area);
  }
  return areas;
}

Window::Window(uint32_t id) : id_(id) {}
// Defined here because Window.h only forward-declares TBitmap32, and destroying premultiplied_
// needs the complete type.
Window::~Window() = default;

void Window::PresentStraight(const TBitmap32& straight, TPoint position, const std::vector<TRect>* parts,
                             uint8_t alpha) {
  if (!premultiplied_) premultiplied_ = std::make_unique<TBitmap32>();
  TBitmap32& copy = *premultiplied_;
  // A resized copy no longer holds the earlier pixels, so PresentedAreas then returns the whole
  // picture. Otherwise only the changed parts are converted and the rest of the copy is reused. If
  // SetSize fails, nothing is presented.
  const bool resized = copy.Width() != straight.Width() || copy.Height() != straight.Height();
  if (resized && !copy.SetSize(straight.Width(), straight.Height())) return;
  for (const TRect& a : PresentedAreas({straight.Width(), straight.Height()}, parts, resized))
    for (int y = a.Top; y < a.Bottom; ++y)
      PremultiplyRow(straight.ScanLine(y) + a.Left, copy.ScanLine(y) + a.Left, size_t(a.Width()));
  if (!parts)
    Present(copy, position, nullptr, alpha);
  else
    PresentParts(copy, position, *parts, alpha);
}

MonitorInfo WindowSystem::PrimaryMonitor() const {
  auto all = Monitors();
  for (const auto& m : all)
    if (m.primary) return m;
  // With no monitor marked primary the first one stands in; with none at all the result is a
  // default MonitorInfo.
  return all.empty() ? MonitorInfo{} : all.front();
}

MonitorInfo WindowSystem::MonitorFromPoint(TPoint p) const {
  auto all = Monitors();
  if (all.empty()) return {};
  // A monitor holding the point has distance 0 and so wins; on a tie min_element keeps the earlier
  // one.
  return *std::min_element(all.begin(), all.end(), [&](const MonitorInfo& a, const MonitorInfo& b) {
    return DistanceSquared(a.bounds, p) < DistanceSquared(b.bounds, p);
  });
}

MonitorInfo WindowSystem::MonitorFromRect(const TRect& r) const {
  auto all = Monitors();
  if (all.empty()) return {};
  int64_t bestArea = 0;
  const MonitorInfo* best = nullptr;
  for (const auto& m : all) {
    TRect overlap;
    if (IntersectRect(overlap, m.bounds, r)) {
      int64_t area = int64_t(overlap.Width()) * overlap.Height();
      // The strict comparison keeps the earlier monitor when two overlap equally.
      if (area > bestArea) {
        bestArea = area;
        best = &m;
      }
    }
  }
  if (best) return *best;
  // Nothing overlaps, so the monitor nearest to the rectangle's centre is taken.
  return MonitorFromPoint({r.Left + r.Width() / 2, r.Top + r.Height() / 2});
}

int WindowSystem::KeyboardDelay() const {
  return KeyboardDelayUnits(KeyRepeatSettings().delayMs);
}
int WindowSystem::KeyboardSpeed() const {
  return KeyboardSpeedUnits(KeyRepeatSettings().ratePerSecond);
}

// Rounds to the nearest step and clamps: 660 ms is 2.64 steps, rounded to 3, giving unit 2;
// anything shorter than 250 ms gives 0.
int KeyboardDelayUnits(int delayMs) {
  // 250, 500, 750 and 1000 ms are the four steps.
  return std::clamp(int(std::lround(delayMs / 250.0)) - 1, 0, 3);
}

int KeyboardSpeedUnits(double ratePerSecond) {
  // 0 is about 2.5 repeats a second, 31 about 30, in even steps.
  if (!(ratePerSecond > 0)) return 0;
  // For 25 repeats a second: 22.5 * 31 / 27.5 = 25.4, so 25.
  return std::clamp(int(std::lround((ratePerSecond - 2.5) * 31.0 / 27.5)), 0, 31);
}

void ApplyConstantAlpha(const uint32_t* src, uint32_t* dst, size_t count, uint8_t alpha) {
  if (alpha == 255) {
    std::copy(src, src + count, dst);
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    uint32_t c = src[i];
    // Two channels at a time, rounded: (x * a + 128 + ((x * a + 128) >> 8)) >> 8.
    uint32_t rb = (c & 0x00ff00ffu) * alpha + 0x00800080u;
    // Each channel has a 16-bit lane and peaks at 65151 here, so nothing carries into its
    // neighbour. For channel 200 and alpha 128: 25728 + 100 = 25828, and >> 8 gives 100.
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    uint32_t ag = ((c >> 8) & 0x00ff00ffu) * alpha + 0x00800080u;
    // Alpha and green were shifted down before multiplying, so their results already sit in the
    // right high bytes and need no shift back.
    ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    dst[i] = ag | rb;
  }
}

int XftDpiFromResources(std::string_view text) {
  constexpr std::string_view key = "Xft.dpi:";
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    std::string_view line =
        text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (line.substr(0, key.size()) == key) {
      // strtod needs a terminated string, which a view does not promise; it also skips the tab
      // before the number.
      std::string value(line.substr(key.size()));
      char* stop = nullptr;
      double dpi = std::strtod(value.c_str(), &stop);
      // A value that is unreadable or out of range does not end the search; a later Xft.dpi line
      // can still supply one.
      if (stop != value.c_str() && dpi >= 24 && dpi <= 960) return int(std::lround(dpi));
    }
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return 0;
}

TRect DraggedBounds(const TRect& s, DragEdge edge, int dx, int dy) {
  TRect b = s;
  switch (edge) {
    case DragEdge::Move:
      b = {s.Left + dx, s.Top + dy, s.Right + dx, s.Bottom + dy};
      break;
    case DragEdge::Left:
      b.Left += dx;
      break;
    case DragEdge::Right:
      b.Right += dx;
      break;
    case DragEdge::Top:
      b.Top += dy;
      break;
    case DragEdge::Bottom:
      b.Bottom += dy;
      break;
    case DragEdge::TopLeft:
      b.Left += dx, b.Top += dy;
      break;
    case DragEdge::TopRight:
      b.Right += dx, b.Top += dy;
      break;
    case DragEdge::BottomLeft:
      b.Left += dx, b.Bottom += dy;
      break;
    case DragEdge::BottomRight:
      b.Right += dx, b.Bottom += dy;
      break;
  }
  // Dragging the right edge of a window at 100..300 by -250 would put it at 50; it ends at 101
  // instead.
  if (b.Width() < 1) b.Right = b.Left + 1;
  if (b.Height() < 1) b.Bottom = b.Top + 1;
  return b;
}

uint32_t NextWindowId() {
  static std::atomic<uint32_t> next{1};
  return next++;
}

void WindowSystem::SetProgramIcon(std::vector<TBitmap32> sizes) {
  // Stored before the hook runs, so the backend can read the new pictures through ProgramIcon().
  programIcon_ = std::move(sizes);
  ProgramIconChanged();
}
