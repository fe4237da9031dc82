#include "engine/base/pixel_allocator.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace lexavo {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Rasters of at least this size go on huge pages: a page raster, not a glyph.
constexpr std::size_t kHugeFrom = 2 * kHugePage;

std::size_t HugeSize(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

// Under AddressSanitizer a freed raster goes back at once, so that a use after its free
// still shows.
#if defined(__SANITIZE_ADDRESS__)
#define LEXAVO_KEEP_FREED_PAGES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEXAVO_KEEP_FREED_PAGES 0
#endif
#endif
#ifndef LEXAVO_KEEP_FREED_PAGES
#define LEXAVO_KEEP_FREED_PAGES 1
#endif

#ifdef __linux__
// Page rasters freed lately, kept for the next page: memory handed back to the system
// comes back as fresh pages, which it faults in and clears one by one (some tens of
// megabytes for each page read), while the pages of a batch or a book are alike in size.
class FreedPages {
 public:
  // A kept block of exactly `bytes`, or nullptr.
  void* take(std::size_t bytes) {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
      if (blocks_[i].bytes != bytes) continue;
      void* pixels = blocks_[i].pixels;
      kept_bytes_ -= bytes;
      blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(i));
      return pixels;
    }
    return nullptr;
  }
  // Keeps the block when there is room; false when the caller must free it.
  bool keep(void* pixels, std::size_t bytes) noexcept {
    if (!LEXAVO_KEEP_FREED_PAGES) return false;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (blocks_.size() == kMostBlocks || kept_bytes_ + bytes > kMostBytes) return false;
    blocks_.push_back({pixels, bytes});  // never grows: room for kMostBlocks is reserved
    kept_bytes_ += bytes;
    return true;
  }

  FreedPages() { blocks_.reserve(kMostBlocks); }

 private:
  // A reading holds a few page rasters at once; a few more sizes cover turned pages.
  static constexpr std::size_t kMostBlocks = 8;
  static constexpr std::size_t kMostBytes = std::size_t{96} << 20;
  struct Block {
    void* pixels;
    std::size_t bytes;
  };
  std::mutex mutex_;
  std::vector<Block> blocks_;
  std::size_t kept_bytes_ = 0;
};

// Never destroyed: a raster freed while the program ends still finds it.
FreedPages& Freed() {
  static FreedPages* const freed = new FreedPages;
  return *freed;
}
#endif

}  // namespace

void* AllocatePixels(std::size_t bytes) {
#ifdef __linux__
  if (bytes >= kHugeFrom) {
    const std::size_t size = HugeSize(bytes);
    if (void* kept = Freed().take(size)) return kept;
    void* pixels = std::aligned_alloc(kHugePage, size);
    if (pixels == nullptr) throw std::bad_alloc();
    // Advice only: where huge pages are off, this fails and the raster is as any other.
    ::madvise(pixels, size, MADV_HUGEPAGE);
    return pixels;
  }
#endif
  return ::operator new(bytes);
}

void FreePixels(void* pixels, std::size_t bytes) noexcept {
#ifdef __linux__
  if (bytes >= kHugeFrom) {
    if (!Freed().keep(pixels, HugeSize(bytes))) std::free(pixels);
    return;
  }
#endif
  ::operator delete(pixels);
}

}  // namespace lexavo
