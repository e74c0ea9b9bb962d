/*
 * Drives an X server for form tests by passing calls on to an owned XServer, and wraps the
 * event-loop wait, pump and screenshot helpers as plain functions. Window ids arrive as uint64_t
 * and become XWindowId here, so callers need no Xlib types.
 */
#include "FormXDriver.h"

#include <chrono>

#include "platform/runtime/EventLoop.h"
#include "platform/window/x11/XServer.h"

FormXDriver::FormXDriver() : server_(std::make_unique<XServer>()) {}
// Defaulted here, where XServer is a complete type; unique_ptr could not delete it from the
// header's forward declaration.
FormXDriver::~FormXDriver() = default;
bool FormXDriver::Running() const {
  return server_->Running();
}
bool FormXDriver::StartWindowManager() {
  return server_->StartWindowManager();
}
bool FormXDriver::StartCompositor() {
  return server_->StartCompositor();
}
std::string FormXDriver::Name() const {
  return server_->Name();
}
void FormXDriver::MoveTo(int x, int y) {
  server_->MoveTo(x, y);
}
void FormXDriver::Button(int button, bool down) {
  server_->Button(button, down);
}
void FormXDriver::Sync() {
  server_->Sync();
}
TBitmap32 FormXDriver::ReadWindow(uint64_t window, int width, int height) {
  return server_->ReadWindow(XWindowId(window), width, height);
}
void FormXDriver::RootPosition(uint64_t window, int& x, int& y) {
  XWindowId child;
  XTranslateCoordinates(server_->display(), XWindowId(window), DefaultRootWindow(server_->display()), 0, 0,
                        &x, &y, &child);
}
bool FormLoopUntil(const std::function<bool()>& cond) {
  return WaitUntil(cond);
}
void FormShot(const TBitmap32& image, const std::string& name) {
  SaveScreenshot(image, name);
}
void FormPump(int ms) {
  // The deadline is tested between ProcessEvents calls, so the last call can run past it.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) EventLoop::Main().ProcessEvents(10);
}
