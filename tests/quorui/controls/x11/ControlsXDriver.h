/*
 * Lets tests drive an X server through plain integers, strings and bitmaps. XServer is only
 * declared here, so the constructor and destructor have to be defined where the full type is
 * known.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/Bitmap32.h"

class XServer;

// The private Xvfb of these tests, seen without any X header.
class ControlsXDriver {
 public:
  ControlsXDriver();
  ~ControlsXDriver();
  bool Running() const;
  bool StartWindowManager();
  bool StartCompositor();
  std::string Name() const;
  void Click(int x, int y);
  void Sync();
  TBitmap32 ReadWindow(uint64_t window, int width, int height);

 private:
  std::unique_ptr<XServer> server_;
};

bool LoopUntil(const std::function<bool()>& cond, int ms = 10000);
void SaveShot(const TBitmap32& image, const std::string& name);
