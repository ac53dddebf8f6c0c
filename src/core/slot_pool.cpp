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

}  // namespace quom
