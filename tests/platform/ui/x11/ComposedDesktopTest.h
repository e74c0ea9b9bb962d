#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/runtime/EventLoop.h"
#include "platform/ui/x11/XDriver.h"
#include "platform/window/WindowSystem.h"

// A display test on its own Xvfb with openbox and xcompmgr, and a window system
// of the program's on it once the compositor runs; skipped where one of them
// is not installed.
class ComposedDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string missing = x.Start(XDriver::kWindowManager | XDriver::kCompositor); !missing.empty())
      GTEST_SKIP() << missing << " is not available";
    EventLoop::Main().ClearQuit();
    ws = x.OpenWindowSystem();
    ASSERT_TRUE(LoopUntil([&] { return ws->CompositorActive(); }));
  }
  // For a desktop without a compositor (openbox alone, as many users run):
  // a SetUp of its own calls this instead.
  void StartWithoutCompositor() {
    if (std::string missing = x.Start(XDriver::kWindowManager); !missing.empty())
      GTEST_SKIP() << missing << " is not available";
    // A Wayland compositor always composes what Xwayland shows.
    if (x.UnderWeston()) GTEST_SKIP() << "weston always composes";
    EventLoop::Main().ClearQuit();
    ws = x.OpenWindowSystem();
    ASSERT_FALSE(ws->CompositorActive());
  }
  void TearDown() override {
    EventLoop::Main().ClearQuit();
    ws.reset();
  }

  XDriver x;
  std::unique_ptr<WindowSystem> ws;
};

// The same desktop without a compositor: alpha never reaches the screen.
class UncomposedDesktopTest : public ComposedDesktopTest {
 protected:
  void SetUp() override { StartWithoutCompositor(); }
};
