// The allocator of raster pixels. A page raster runs to megabytes and is written whole
// for every page; on Linux it is asked to live on huge pages, which spares the thousand
// or so page faults a fresh page raster otherwise takes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lexavo {

void* AllocatePixels(std::size_t bytes);
void FreePixels(void* pixels, std::size_t bytes) noexcept;

template <typename T>
struct PixelAllocator {
  using value_type = T;
  PixelAllocator() = default;
  template <typename U>
  PixelAllocator(const PixelAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocatePixels(n * sizeof(T))); }
  void deallocate(T* pixels, std::size_t n) noexcept { FreePixels(pixels, n * sizeof(T)); }
  template <typename U>
  bool operator==(const PixelAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace lexavo
