#include "engine/pixel_allocator.h"

#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace lexavo {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Rasters of at least this size go on huge pages: a page raster, not a glyph.
constexpr std::size_t kHugeFrom = 2 * kHugePage;

std::size_t HugeSize(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* AllocatePixels(std::size_t bytes) {
#ifdef __linux__
  if (bytes >= kHugeFrom) {
    void* pixels = std::aligned_alloc(kHugePage, HugeSize(bytes));
    if (pixels == nullptr) throw std::bad_alloc();
    // Advice only: where huge pages are off, this fails and the raster is as any other.
    ::madvise(pixels, HugeSize(bytes), MADV_HUGEPAGE);
    return pixels;
  }
#endif
  return ::operator new(bytes);
}

void FreePixels(void* pixels, std::size_t bytes) noexcept {
#ifdef __linux__
  if (bytes >= kHugeFrom) {
    std::free(pixels);
    return;
  }
#endif
  ::operator delete(pixels);
}

}  // namespace lexavo
