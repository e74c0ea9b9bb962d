/*
 * Picks the SIMD path once from the processor and holds a process-wide atomic choice that starts
 * at that best path and cannot exceed it.
 */
#include "platform/gfx/SimdPath.h"

#include <atomic>

namespace {

SimdPath Detect() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return SimdPath::Avx2;
#endif
#if defined(__SSE2__)
  return SimdPath::Sse2;
#else
  return SimdPath::Scalar;
#endif
}

std::atomic<SimdPath>& Active() {
  // Set up on first use, so callers in other static initialisers get a ready value.
  static std::atomic<SimdPath> active{BestSimdPath()};
  return active;
}

}  // namespace

SimdPath BestSimdPath() {
  static const SimdPath best = Detect();
  return best;
}

SimdPath ActiveSimdPath() {
  return Active().load(std::memory_order_relaxed);
}

void SetSimdPath(SimdPath path) {
  // Relies on the enum running from narrowest to widest: asking for Avx2 where Sse2 is best stores
  // Sse2.
  Active().store(path > BestSimdPath() ? BestSimdPath() : path, std::memory_order_relaxed);
}

std::vector<SimdPath> AvailableSimdPaths() {
  std::vector<SimdPath> paths;
  for (SimdPath p : {SimdPath::Scalar, SimdPath::Sse2, SimdPath::Avx2})
    if (p <= BestSimdPath()) paths.push_back(p);
  return paths;
}

const char* SimdPathName(SimdPath path) {
  switch (path) {
    case SimdPath::Scalar:
      return "scalar";
    case SimdPath::Sse2:
      return "SSE2";
    case SimdPath::Avx2:
      return "AVX2";
  }
  return "?";
}
