#include "platform/base/PixelAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <numeric>
#include <vector>

namespace {

struct Buffer {
  uint32_t* pixels;
  std::size_t count;
};

}  // namespace

// Buffers of every size class held at once (heap, shared large pages, pages
// of their own, just over one large page) each keep what was written to them
// while the others are written, freed and taken again.
TEST(PixelAllocator, BuffersHeldTogetherNeverOverlap) {
  constexpr std::size_t kKiB = 1024 / sizeof(uint32_t);  // elements in 1 KiB
  const std::size_t counts[] = {
      1,           1000,        32 * kKiB - 1,   32 * kKiB,  300 * kKiB, 16 * kKiB + 1, 700 * kKiB,
      1023 * kKiB, 1024 * kKiB, 2048 * kKiB + 1, 400 * kKiB, 500 * kKiB, 900 * kKiB,    128 * kKiB};
  PixelAllocator<uint32_t> allocator;
  std::vector<Buffer> held;
  auto fill = [](const Buffer& b, uint32_t seed) {
    for (std::size_t i = 0; i < b.count; ++i) b.pixels[i] = seed ^ uint32_t(i);
  };
  auto intact = [](const Buffer& b, uint32_t seed) {
    for (std::size_t i = 0; i < b.count; ++i)
      if (b.pixels[i] != (seed ^ uint32_t(i))) return false;
    return true;
  };
  for (std::size_t count : counts) {
    held.push_back({allocator.allocate(count), count});
    ASSERT_NE(held.back().pixels, nullptr) << count;
    fill(held.back(), uint32_t(held.size()) << 24);
  }
  // Every second one goes and comes back (perhaps elsewhere, perhaps in the same place).
  for (std::size_t i = 0; i < held.size(); i += 2) {
    allocator.deallocate(held[i].pixels, held[i].count);
    held[i].pixels = allocator.allocate(held[i].count);
    fill(held[i], uint32_t(i + 1) << 24 | 0x5A0000u);
  }
  for (std::size_t i = 0; i < held.size(); ++i) {
    const uint32_t seed = i % 2 == 0 ? (uint32_t(i + 1) << 24 | 0x5A0000u) : uint32_t(i + 1) << 24;
    EXPECT_TRUE(intact(held[i], seed)) << "buffer " << i << " of " << held[i].count;
  }
  for (const Buffer& b : held) allocator.deallocate(b.pixels, b.count);
}

TEST(PixelAllocator, AVectorKeepsItsPixelsAcrossEverySizeClass) {
  std::vector<uint32_t, PixelAllocator<uint32_t>> pixels;
  for (uint32_t i = 0; i < 1200 * 1024; ++i) pixels.push_back(i);  // 4.7 MB, through each class
  std::vector<uint32_t, PixelAllocator<uint32_t>> copy = pixels;
  pixels.resize(10);
  pixels.shrink_to_fit();
  EXPECT_EQ(pixels.back(), 9u);
  EXPECT_EQ(std::accumulate(copy.begin(), copy.end(), uint64_t(0)),
            uint64_t(1200 * 1024) * (1200 * 1024 - 1) / 2);
}

TEST(PixelAllocator, MemoryThatCannotBeHadIsAnAllocationFailure) {
#if defined(__SANITIZE_ADDRESS__)
  // The address checker's heap ends the program on such a request instead of throwing.
  GTEST_SKIP() << "the address checker does not throw for sizes beyond its heap";
#endif
  PixelAllocator<uint32_t> allocator;
  EXPECT_THROW((void)allocator.allocate(std::size_t(1) << 50), std::bad_alloc);
  EXPECT_THROW((void)allocator.allocate(std::size_t(-1) / 2), std::bad_alloc);
}
