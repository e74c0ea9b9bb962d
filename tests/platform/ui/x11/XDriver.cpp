#include "XDriver.h"

#include "platform/window/x11/XServer.h"

XDriver::XDriver() : server_(std::make_unique<XServer>()) {}
XDriver::~XDriver() = default;
bool XDriver::Running() const {
  return server_->Running();
}
bool XDriver::StartWindowManager() {
  return server_->StartWindowManager();
}
std::string XDriver::Name() const {
  return server_->Name();
}
void XDriver::MoveTo(int x, int y) {
  server_->MoveTo(x, y);
}
void XDriver::Button(int button, bool down) {
  server_->Button(button, down);
}
void XDriver::Key(unsigned long keysym, bool down) {
  server_->Key(keysym, down);
}
void XDriver::Sync() {
  server_->Sync();
}
uint32_t XDriver::PixelOf(uint64_t window, int x, int y) {
  return server_->PixelOf(XWindowId(window), x, y);
}
TBitmap32 XDriver::ReadWindow(uint64_t window, int width, int height) {
  return server_->ReadWindow(XWindowId(window), width, height);
}
bool LoopUntil(const std::function<bool()>& cond) {
  return WaitUntil(cond);
}
void SaveShot(const TBitmap32& image, const std::string& name) {
  SaveScreenshot(image, name);
}
