#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/Bitmap32.h"

class XServer;

// The window tests' private Xvfb, seen without any X header, so that test
// code can use the control model's names (Xlib also has a "Screen").
class XDriver {
 public:
  XDriver();
  ~XDriver();
  bool Running() const;
  bool StartWindowManager();
  std::string Name() const;
  void MoveTo(int x, int y);
  void Button(int button, bool down);
  void Key(unsigned long keysym, bool down);
  void Sync();
  uint32_t PixelOf(uint64_t window, int x, int y);
  TBitmap32 ReadWindow(uint64_t window, int width, int height);

 private:
  std::unique_ptr<XServer> server_;
};

// Runs the main loop until cond holds (or 10 s pass).
bool LoopUntil(const std::function<bool()>& cond);
void SaveShot(const TBitmap32& image, const std::string& name);
