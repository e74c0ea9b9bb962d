#include "platform/base/PixelAllocator.h"

#include <sys/mman.h>

#include <cstdint>

namespace pixel_memory {

namespace {
constexpr std::size_t kHugePage = 2 * 1024 * 1024;
}

void* MapZeroed(std::size_t bytes) noexcept {
  if (bytes >= kHugePage / 2) {
    const std::size_t span = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* raw = mmap(nullptr, span + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const std::uintptr_t end = start + span + kHugePage;
    if (end > aligned + span) munmap(reinterpret_cast<void*>(aligned + span), end - (aligned + span));
    void* memory = reinterpret_cast<void*>(aligned);
    madvise(memory, span, MADV_HUGEPAGE);
    madvise(memory, span, MADV_POPULATE_WRITE);
    return memory;
  }
  void* memory =
      mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

void Unmap(void* memory, std::size_t bytes) noexcept {
  if (bytes >= kHugePage / 2) bytes = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  if (memory) munmap(memory, bytes);
}

void Prefault(void* memory, std::size_t bytes) noexcept {
#ifdef MADV_POPULATE_WRITE
  if (memory && bytes) madvise(memory, bytes, MADV_POPULATE_WRITE);
#else
  (void)memory;
  (void)bytes;
#endif
}

}  // namespace pixel_memory
