#include "core/slot_pool.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUOM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUOM_ASAN 1
#endif
#endif

#ifdef QUOM_ASAN
#include <sanitizer/asan_interface.h>
#define QUOM_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QUOM_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define QUOM_POISON(p, n) ((void)(p), (void)(n))
#define QUOM_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace quom {

namespace {

// Big enough that the chunk bookkeeping is negligible, small enough that a
// short run does not pay for it.
constexpr size_t CHUNK_BYTES = 64 * 1024;

}  // namespace

slot_pool::~slot_pool() {
    // The chunks go back to the heap unpoisoned, as the allocator expects.
    for (auto& chunk : chunks_) QUOM_UNPOISON(chunk.get(), CHUNK_BYTES);
}

void slot_pool::add_chunk() {
    // Not zero-filled: a slot is constructed by whoever allocates it.
    chunks_.push_back(std::make_unique_for_overwrite<std::byte[]>(CHUNK_BYTES));
    std::byte* base = chunks_.back().get();
    const size_t count = CHUNK_BYTES / slot_size_;
    // Thread the slots in address order, so that consecutive allocations
    // are neighbours in memory.
    for (size_t i = count; i-- > 0;) {
        auto* slot = reinterpret_cast<free_slot*>(base + i * slot_size_);
        slot->next = free_;
        free_ = slot;
    }
    QUOM_POISON(base, CHUNK_BYTES);
}

void* slot_pool::allocate() {
    if (!free_) add_chunk();
    free_slot* slot = free_;
    QUOM_UNPOISON(slot, slot_size_);
    free_ = slot->next;
    live_++;
    return slot;
}

void slot_pool::release(void* p) noexcept {
    if (!p) return;
    auto* slot = static_cast<free_slot*>(p);
    slot->next = free_;
    free_ = slot;
    live_--;
    QUOM_POISON(slot, slot_size_);
}

}  // namespace quom
