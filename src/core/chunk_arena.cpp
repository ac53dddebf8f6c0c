#include "core/chunk_arena.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "core/poison.h"

// Regions are mapped where the system maps anonymous memory, and come from
// the heap elsewhere and under AddressSanitizer.
#if !defined(QUOM_ASAN) && __has_include(<sys/mman.h>)
#include <sys/mman.h>
#if defined(MAP_ANONYMOUS)
#define QUOM_MAPPED_REGIONS 1
#endif
#endif

namespace quom {

namespace {

// Maps `bytes` (a multiple of REGION_ALIGN) at an address aligned to
// REGION_ALIGN: one alignment more is mapped, and what lies outside the
// aligned part is unmapped again. nullptr when the system refuses.
std::byte* map_aligned(size_t bytes, bool huge_pages) {
#ifdef QUOM_MAPPED_REGIONS
    constexpr size_t align = chunk_arena::REGION_ALIGN;
    void* mapped = ::mmap(nullptr, bytes + align, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + align - 1) & ~static_cast<uintptr_t>(align - 1);
    // The head is empty when the mapping came aligned; the tail never is.
    if (aligned != start) ::munmap(mapped, aligned - start);
    ::munmap(reinterpret_cast<void*>(aligned + bytes), align - (aligned - start));
#ifdef MADV_HUGEPAGE
    // Only advice: where it is refused the region has small pages.
    if (huge_pages) ::madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
#else
    (void)huge_pages;
#endif
    return reinterpret_cast<std::byte*>(aligned);
#else
    (void)bytes;
    (void)huge_pages;
    return nullptr;
#endif
}

// Never destroyed; see run_chunks.
union lasting_arena {
    chunk_arena arena;
    constexpr lasting_arena() : arena() {}
    ~lasting_arena() {}
};
constinit lasting_arena run_arena;

}  // namespace

chunk_arena::region::region(size_t bytes, bool huge_pages) : bytes_(bytes) {
    base_ = map_aligned(bytes, huge_pages);
    mapped_ = base_ != nullptr;
    if (!mapped_) base_ = static_cast<std::byte*>(::operator new(bytes, std::align_val_t{REGION_ALIGN}));
    QUOM_POISON(base_, bytes_);
}

chunk_arena::region::region(region&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)), bytes_(std::exchange(other.bytes_, 0)), mapped_(other.mapped_) {}

chunk_arena::region::~region() {
    if (base_ == nullptr) return;
#ifdef QUOM_MAPPED_REGIONS
    if (mapped_) {
        ::munmap(base_, bytes_);
        return;
    }
#endif
    // Back to the heap unpoisoned, as the allocator expects.
    QUOM_UNPOISON(base_, bytes_);
    ::operator delete(base_, std::align_val_t{REGION_ALIGN});
}

chunk_arena::~chunk_arena() = default;

size_t chunk_arena::region_bytes() const {
    size_t total = 0;
    for (const region& r : regions_) total += r.bytes();
    return total;
}

void chunk_arena::add_region() {
    const size_t bytes = regions_.empty() ? REGION_ALIGN : std::min(2 * regions_.back().bytes(), LARGEST_REGION);
    // The first region keeps small pages: what a run makes before its
    // source is read, and all of a small run, touch few of them.
    regions_.emplace_back(bytes, huge_pages_ && !regions_.empty());
    next_ = regions_.back().base();
    limit_ = next_ + bytes;
}

void* chunk_arena::allocate() {
    void* chunk;
    if (free_ != nullptr) {
        QUOM_UNPOISON(free_, sizeof(free_chunk));
        chunk = free_;
        free_ = free_->next;
    } else {
        if (next_ == limit_) add_region();
        chunk = next_;
        next_ += CHUNK_BYTES;
    }
    QUOM_UNPOISON(chunk, CHUNK_BYTES);
    in_use_++;
    return chunk;
}

void chunk_arena::release(void* chunk) noexcept {
    if (chunk == nullptr) return;
    // The store may have poisoned parts of it (free slots).
    QUOM_UNPOISON(chunk, sizeof(free_chunk));
    auto* c = static_cast<free_chunk*>(chunk);
    c->next = free_;
    free_ = c;
    in_use_--;
    QUOM_POISON(chunk, CHUNK_BYTES);
}

chunk_arena& run_chunks() { return run_arena.arena; }

#ifdef QUOM_MAPPED_REGIONS
namespace {

constexpr size_t large_mapping(size_t bytes) {
    return (bytes + chunk_arena::REGION_ALIGN - 1) / chunk_arena::REGION_ALIGN * chunk_arena::REGION_ALIGN;
}

}  // namespace
#endif

void* allocate_large_block(size_t bytes) {
#ifdef QUOM_MAPPED_REGIONS
    if (bytes >= chunk_arena::REGION_ALIGN) {
        if (std::byte* block = map_aligned(large_mapping(bytes), true)) return block;
        throw std::bad_alloc();
    }
#endif
    return std::allocator<std::byte>().allocate(bytes);
}

void release_large_block(void* block, size_t bytes) noexcept {
    if (block == nullptr) return;
#ifdef QUOM_MAPPED_REGIONS
    if (bytes >= chunk_arena::REGION_ALIGN) {
        ::munmap(block, large_mapping(bytes));
        return;
    }
#endif
    std::allocator<std::byte>().deallocate(static_cast<std::byte*>(block), bytes);
}

}  // namespace quom
