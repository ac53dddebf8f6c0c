#include "core/slot_pool.h"

#include "core/poison.h"

namespace quom {

namespace {

constexpr size_t CHUNK_BYTES = chunk_arena::CHUNK_BYTES;

}  // namespace

// The chunks go back to the arena, which takes them as they are.
slot_pool::~slot_pool() = default;

void slot_pool::add_chunk() {
    // Not zero-filled: a slot is constructed by whoever allocates it.
    chunks_.push_back(make_chunk());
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
