#pragma once

#include <cstddef>
#include <new>

// Allocator for picture-sized buffers. Large buffers live on large (2 MiB)
// pages, filled in when mapped: the first write to each 4 KiB page otherwise
// costs a fault, and on a virtual machine several microseconds more, and a
// window's first paint writes megabytes of new buffers. Buffers of 1 MiB and
// more get pages of their own; smaller ones share pages. Small buffers come
// from the usual heap.
namespace pixel_memory {

// Buffers of at least this many bytes are taken from large pages. Where the
// kernel offers none, they are small pages filled in at once. Under the
// address and thread checkers every buffer stays on the heap they watch.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr std::size_t kMappedBytes = std::size_t(-1);
#else
inline constexpr std::size_t kMappedBytes = 128 * 1024;
#endif

// Memory of `bytes` bytes (at least kMappedBytes), its pages filled in, or
// nullptr. Its contents are undefined. Free must be given the same size.
void* Allocate(std::size_t bytes) noexcept;
void Free(void* memory, std::size_t bytes) noexcept;

// Asks the kernel to fill in the pages of [memory, memory + bytes) now; where
// it cannot, the pages fault in as they are written. For memory mapped by
// someone else, such as a segment shared with the display server.
void Prefault(void* memory, std::size_t bytes) noexcept;

}  // namespace pixel_memory

template <typename T>
struct PixelAllocator {
  using value_type = T;

  PixelAllocator() noexcept = default;
  template <typename U>
  PixelAllocator(const PixelAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes >= pixel_memory::kMappedBytes) {
      if (void* memory = pixel_memory::Allocate(bytes)) return static_cast<T*>(memory);
      throw std::bad_alloc();
    }
    return static_cast<T*>(::operator new(bytes));
  }
  void deallocate(T* memory, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes >= pixel_memory::kMappedBytes)
      pixel_memory::Free(memory, bytes);
    else
      ::operator delete(memory);
  }

  template <typename U>
  bool operator==(const PixelAllocator<U>&) const noexcept {
    return true;
  }
};
