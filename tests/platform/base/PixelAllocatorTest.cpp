#include "platform/base/PixelAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <numeric>
#include <vector>

// Every size class: heap, mapped, mapped on large pages, and just over a
// large page. Memory comes zeroed where it is mapped, is writable end to
// end, and goes back without complaint.
TEST(PixelAllocator, EverySizeIsWritableAndMappedOnesStartZeroed) {
  constexpr std::size_t kKiB = 1024;
  const std::size_t counts[] = {1,
                                1000,
                                pixel_memory::kMappedBytes / 4 - 1,
                                pixel_memory::kMappedBytes / 4,
                                300 * kKiB,
                                1024 * kKiB / 2 + 7,
                                2048 * kKiB / 4,
                                2048 * kKiB / 4 + 1,
                                3 * 2048 * kKiB / 4 + 5};
  PixelAllocator<uint32_t> allocator;
  for (std::size_t count : counts) {
    SCOPED_TRACE(count);
    uint32_t* pixels = allocator.allocate(count);
    ASSERT_NE(pixels, nullptr);
    if (count * sizeof(uint32_t) >= pixel_memory::kMappedBytes) {
      for (std::size_t i = 0; i < count; i += 997) ASSERT_EQ(pixels[i], 0u) << i;
    }
    for (std::size_t i = 0; i < count; ++i) pixels[i] = uint32_t(i);
    EXPECT_EQ(pixels[count - 1], uint32_t(count - 1));
    allocator.deallocate(pixels, count);
  }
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
  PixelAllocator<uint32_t> allocator;
  EXPECT_THROW((void)allocator.allocate(std::size_t(1) << 50), std::bad_alloc);
  EXPECT_THROW((void)allocator.allocate(std::size_t(-1) / 2), std::bad_alloc);
}
