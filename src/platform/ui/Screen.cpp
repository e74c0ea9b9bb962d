/*
 * Answers monitor questions by asking the window layer afresh at each call and passing the
 * MonitorInfo through Wrap, which adds its place in the monitor list. The form list holds plain
 * pointers in the order they were added and deletes none of them. KeepInWorkArea is plain
 * arithmetic on its arguments.
 */
#include "platform/ui/Screen.h"

#include <algorithm>

#include "platform/ui/CustomForm.h"

TScreen* Screen = nullptr;

int TScreen::Width() const {
  return PrimaryMonitor().Width();
}
int TScreen::Height() const {
  return PrimaryMonitor().Height();
}
TRect TScreen::WorkAreaRect() const {
  return PrimaryMonitor().WorkareaRect();
}

TMonitor TScreen::Wrap(const MonitorInfo& info) const {
  auto list = windows_.Monitors();
  int index = int(std::find(list.begin(), list.end(), info) - list.begin());
  // An info that equals no listed monitor keeps its own bounds but gets index 0.
  return TMonitor(info, index < int(list.size()) ? index : 0);
}

TMonitor TScreen::Monitors(int index) const {
  auto list = windows_.Monitors();
  if (index < 0 || index >= int(list.size()))
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return TMonitor(list[size_t(index)], index);
}

TMonitor TScreen::PrimaryMonitor() const {
  return Wrap(windows_.PrimaryMonitor());
}
TMonitor TScreen::MonitorFromPoint(TPoint p) const {
  return Wrap(windows_.MonitorFromPoint(p));
}
TMonitor TScreen::MonitorFromRect(const TRect& r) const {
  return Wrap(windows_.MonitorFromRect(r));
}
TMonitor TScreen::MonitorFromWindow(const TCustomForm& form) const {
  return Wrap(
      windows_.MonitorFromRect(form.PlatformWindow() ? form.PlatformWindow()->Bounds() : form.BoundsRect()));
}

TCustomForm* TScreen::Forms(int index) const {
  if (index < 0 || index >= int(forms_.size()))
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return forms_[size_t(index)];
}

void TScreen::AddForm(TCustomForm* form) {
  // Adding a form twice keeps one entry, at its first place.
  if (std::find(forms_.begin(), forms_.end(), form) == forms_.end()) forms_.push_back(form);
}

void TScreen::RemoveForm(TCustomForm* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
}

TRect KeepInWorkArea(const TRect& window, const TRect& work, const TRect& outside) {
  if (work.IsEmpty()) return window;
  // The part that must be seen.
  const TRect body{window.Left + outside.Left, window.Top + outside.Top, window.Right - outside.Right,
                   window.Bottom - outside.Bottom};
  // One axis at a time: a body from 1800 to 2100 in a work area from 0 to 1920 gives d = -180. For
  // a body from 0 to 2500 the first step gives -580, which puts the start before 0, so d becomes
  // 0.
  auto shift = [](int low, int high, int from, int to) {
    int d = high > to ? to - high : 0;
    if (low + d < from) d = from - low;  // too large: its start stays in view
    return d;
  };
  const int dx = shift(body.Left, body.Right, work.Left, work.Right);
  const int dy = shift(body.Top, body.Bottom, work.Top, work.Bottom);
  return {window.Left + dx, window.Top + dy, window.Right + dx, window.Bottom + dy};
}
