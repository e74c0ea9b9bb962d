/*
 * Replaces the program's plain operator new so that requests pass through Note, which raises a
 * shared maximum while a watch lives. The counter and the maximum are global: overlapping watches
 * read one figure, and starting another resets it.
 */
#include "platform/gfx/LargestAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int> watches{0};
std::atomic<size_t> largest{0};

void Note(size_t bytes) {
  if (watches.load(std::memory_order_relaxed) == 0) return;
  size_t seen = largest.load(std::memory_order_relaxed);
  // A failed exchange reloads seen, so the loop stops once another thread has stored as large a
  // size.
  while (bytes > seen && !largest.compare_exchange_weak(seen, bytes, std::memory_order_relaxed)) {
  }
}

}  // namespace

LargestAllocation::LargestAllocation() {
  largest.store(0);
  watches.fetch_add(1);
}

LargestAllocation::~LargestAllocation() {
  watches.fetch_sub(1);
}

size_t LargestAllocation::Bytes() const {
  return largest.load();
}

// The other plain forms of new (arrays, nothrow) come here through the
// library's own definitions.
void* operator new(size_t bytes) {
  Note(bytes);
  // malloc(0) may return null, which would pass for exhausted memory.
  if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
  std::free(p);
}

void operator delete(void* p, size_t) noexcept {
  std::free(p);
}
