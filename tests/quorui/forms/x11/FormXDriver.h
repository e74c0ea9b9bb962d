#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/Bitmap32.h"

class XServer;

// A private Xvfb with openbox and xcompmgr, seen without any X header (Xlib's
// names clash with the control model's).
class FormXDriver {
 public:
  FormXDriver();
  ~FormXDriver();
  bool Running() const;
  bool StartWindowManager();
  bool StartCompositor();
  std::string Name() const;
  void MoveTo(int x, int y);
  void Button(int button, bool down);
  void Sync();
  TBitmap32 ReadWindow(uint64_t window, int width, int height);
  // Where the server has the window's top-left on the screen.
  void RootPosition(uint64_t window, int& x, int& y);

 private:
  std::unique_ptr<XServer> server_;
};

// Runs the main loop until cond holds (or 10 s pass).
bool FormLoopUntil(const std::function<bool()>& cond);
// Runs the main loop for about ms.
void FormPump(int ms);
void FormShot(const TBitmap32& image, const std::string& name);
