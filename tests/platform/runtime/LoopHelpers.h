#pragma once

#include <chrono>
#include <functional>

#include "platform/runtime/EventLoop.h"

// Runs the main loop until cond() holds or a generous deadline passes; true
// when cond() held. Tests never assert on exact timings.
inline bool RunUntil(const std::function<bool()>& cond,
                     std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  EventLoop::Main().RunModal([&] { return cond() || std::chrono::steady_clock::now() >= deadline; });
  return cond();
}

// Leaves the shared loop as a fresh test expects it: not quitting, nothing queued.
inline void ResetLoop() {
  EventLoop& loop = EventLoop::Main();
  loop.ClearQuit();
  for (int i = 0; i < 100 && loop.HasPosted(); ++i) loop.ProcessEvents(0);
}
