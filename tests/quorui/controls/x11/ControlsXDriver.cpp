/*
 * Passes its calls on to the XServer it owns, converting the plain window number to the X type on
 * the way. A click is a move, a press and a release of button 1, followed by a sync.
 */
#include "ControlsXDriver.h"

#include "platform/window/x11/XServer.h"

ControlsXDriver::ControlsXDriver() : server_(std::make_unique<XServer>()) {}
// Defaulted here because unique_ptr can delete an XServer only where that type is complete.
ControlsXDriver::~ControlsXDriver() = default;
bool ControlsXDriver::Running() const { return server_->Running(); }
bool ControlsXDriver::StartWindowManager() { return server_->StartWindowManager(); }
bool ControlsXDriver::StartCompositor() { return server_->StartCompositor(); }
std::string ControlsXDriver::Name() const { return server_->Name(); }
void ControlsXDriver::Click(int x, int y) {
  server_->MoveTo(x, y);
  server_->Button(1, true);
  server_->Button(1, false);
  server_->Sync();
}
void ControlsXDriver::Sync() { server_->Sync(); }
TBitmap32 ControlsXDriver::ReadWindow(uint64_t window, int width, int height) {
  return server_->ReadWindow(XWindowId(window), width, height);
}
bool LoopUntil(const std::function<bool()>& cond, int ms) { return WaitUntil(cond, ms); }
void SaveShot(const TBitmap32& image, const std::string& name) { SaveScreenshot(image, name); }
