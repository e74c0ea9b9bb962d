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
  if (std::find(forms_.begin(), forms_.end(), form) == forms_.end()) forms_.push_back(form);
}

void TScreen::RemoveForm(TCustomForm* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
}
