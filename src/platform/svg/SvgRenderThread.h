#pragma once

#include <chrono>
#include <functional>

// Runs renders on a worker thread so that a document too slow to draw cannot
// hold its caller (the UI loop) past a deadline. librsvg cannot stop a render
// once started, so a render that misses the deadline is given up: the caller
// goes on at once, the late result is dropped, and the worker holding it is
// left to finish on its own while later renders go to a fresh worker.
class SvgRenderThread {
 public:
  enum class Result { Done, Failed, TimedOut, TooManyLate };

  // Given-up renders still running beyond which no new render starts (each
  // holds a thread and its memory until it ends).
  static constexpr int kMaxLate = 4;

  // Runs job (true for success) on the worker, one job at a time, and waits
  // for it up to `deadline`. After TimedOut the job still runs; whatever it
  // captured must stay its own.
  static Result Run(std::function<bool()> job, std::chrono::milliseconds deadline);

  // Given-up renders still running.
  static int Late();
};
