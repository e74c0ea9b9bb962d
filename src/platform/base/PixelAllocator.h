#pragma once

#include <cstddef>
#include <new>

// Allocator for picture-sized buffers. A large buffer is mapped with all its
// pages filled in one system call instead of one page fault per 4 KiB page as
// it is first written; on a virtual machine those faults cost several
// microseconds each, and a window's first paint touches megabytes. Small
// buffers come from the usual heap.
namespace pixel_memory {

// Buffers of at least this many bytes are mapped on their own; those of 1 MiB
// and more on large (2 MiB) pages where the kernel offers them, which a
// window-sized buffer then fills with one page instead of 512. Under the
// address and thread checkers every buffer stays on the heap they watch.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr std::size_t kMappedBytes = std::size_t(-1);
#else
inline constexpr std::size_t kMappedBytes = 128 * 1024;
#endif

// Zero-filled memory of `bytes` bytes (at least kMappedBytes) or nullptr.
// Unmap must be given the same size.
void* MapZeroed(std::size_t bytes) noexcept;
void Unmap(void* memory, std::size_t bytes) noexcept;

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
      if (void* memory = pixel_memory::MapZeroed(bytes)) return static_cast<T*>(memory);
      throw std::bad_alloc();
    }
    return static_cast<T*>(::operator new(bytes));
  }
  void deallocate(T* memory, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes >= pixel_memory::kMappedBytes)
      pixel_memory::Unmap(memory, bytes);
    else
      ::operator delete(memory);
  }

  template <typename U>
  bool operator==(const PixelAllocator<U>&) const noexcept {
    return true;
  }
};
