#include "platform/base/PixelAllocator.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace pixel_memory {

namespace {

constexpr std::size_t kLargePage = 2 * 1024 * 1024;

std::size_t RoundUp(std::size_t bytes, std::size_t unit) {
  return (bytes + unit - 1) / unit * unit;
}

// `bytes` (a multiple of kLargePage) aligned to a large page, asked to be
// backed by large pages and filled in now; nullptr when there is no memory.
void* MapLargePages(std::size_t bytes) noexcept {
  void* raw = mmap(nullptr, bytes + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kLargePage - 1) & ~(kLargePage - 1);
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t end = start + bytes + kLargePage;
  if (end > aligned + bytes) munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
  void* memory = reinterpret_cast<void*>(aligned);
  madvise(memory, bytes, MADV_HUGEPAGE);  // refused where the kernel has none: small pages then
  Prefault(memory, bytes);
  return memory;
}

// Buffers under 1 MiB share large pages: each page is cut into 16 KiB units,
// a buffer takes a run of them, first fit. A page whose buffers are all gone
// is given back, except the first, which the next buffers will want.
class SharedPages {
 public:
  static constexpr std::size_t kUnit = 16 * 1024;
  static constexpr int kUnits = int(kLargePage / kUnit);  // 128: two words of flags

  void* Allocate(std::size_t bytes) {
    const int want = int(RoundUp(bytes, kUnit) / kUnit);
    std::lock_guard<std::mutex> hold(lock_);
    for (Page& page : pages_)
      if (void* memory = page.Take(want)) return memory;
    void* base = MapLargePages(kLargePage);
    if (!base) return nullptr;
    pages_.push_back(Page{static_cast<char*>(base), {0, 0}});
    return pages_.back().Take(want);
  }

  // False when the memory is not from these pages.
  bool Free(void* memory, std::size_t bytes) {
    const int count = int(RoundUp(bytes, kUnit) / kUnit);
    std::lock_guard<std::mutex> hold(lock_);
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      Page& page = pages_[i];
      char* at = static_cast<char*>(memory);
      if (at < page.base || at >= page.base + kLargePage) continue;
      page.Mark(int((at - page.base) / kUnit), count, false);
      if (i > 0 && page.Empty()) {
        munmap(page.base, kLargePage);
        pages_.erase(pages_.begin() + std::ptrdiff_t(i));
      }
      return true;
    }
    return false;
  }

 private:
  struct Page {
    char* base;
    uint64_t used[2];

    bool Used(int unit) const { return (used[unit / 64] >> (unit % 64)) & 1u; }
    void Mark(int first, int count, bool on) {
      for (int u = first; u < first + count; ++u) {
        const uint64_t bit = uint64_t(1) << (u % 64);
        used[u / 64] = on ? used[u / 64] | bit : used[u / 64] & ~bit;
      }
    }
    bool Empty() const { return used[0] == 0 && used[1] == 0; }
    void* Take(int want) {
      int run = 0;
      for (int u = 0; u < kUnits; ++u) {
        run = Used(u) ? 0 : run + 1;
        if (run == want) {
          Mark(u - want + 1, want, true);
          return base + std::size_t(u - want + 1) * kUnit;
        }
      }
      return nullptr;
    }
  };

  std::mutex lock_;
  std::vector<Page> pages_;
};

SharedPages& Shared() {
  static SharedPages* pages = new SharedPages;  // outlives every static bitmap
  return *pages;
}

constexpr std::size_t kOwnMapping = kLargePage / 2;

}  // namespace

void* Allocate(std::size_t bytes) noexcept {
  if (bytes < kOwnMapping) {
    try {
      if (void* memory = Shared().Allocate(bytes)) return memory;
    } catch (const std::bad_alloc&) {
    }
    void* memory =
        mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
  }
  if (bytes > std::size_t(-1) - 2 * kLargePage) return nullptr;
  return MapLargePages(RoundUp(bytes, kLargePage));
}

void Free(void* memory, std::size_t bytes) noexcept {
  if (!memory) return;
  if (bytes < kOwnMapping) {
    if (!Shared().Free(memory, bytes)) munmap(memory, bytes);
    return;
  }
  munmap(memory, RoundUp(bytes, kLargePage));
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
