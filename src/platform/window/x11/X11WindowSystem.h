#pragma once

#include <cstdint>
#include <memory>

#include "platform/window/WindowSystem.h"

struct X11Options {
  const char* display = nullptr;  // nullptr: $DISPLAY
  bool useShm = true;             // MIT-SHM for windows that animate, when the server offers it
};

// Opens the X display and adds its connection to the main event loop.
// Throws Exception when the display cannot be opened.
std::unique_ptr<WindowSystem> OpenX11WindowSystem(const X11Options& options = {});

// The X window id behind a window of the X11 system (0 for any other window).
uint64_t X11WindowHandle(const Window& window);
