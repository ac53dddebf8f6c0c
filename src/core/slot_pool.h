// A pool of equal-sized slots for small objects that are made and dropped
// by the million, such as expression nodes.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/chunk_arena.h"
#include "core/poison.h"

namespace quom {

// Slots are carved from large chunks (of the run's chunk arena) and a
// released slot goes onto a free list for the next allocation: no
// per-object heap header (a 40-byte node takes 40 bytes, not a 48- or
// 64-byte heap chunk) and no trip through the general allocator for the
// many short-lived objects. Chunks are kept until the pool is destroyed.
// Under AddressSanitizer a free slot is poisoned, so a use after release is
// still caught.
class slot_pool {
public:
    // Slots for objects of this size and alignment (at most the heap's
    // default alignment). The constructor is a constant expression: a pool
    // defined with constinit exists before, and outlives, every object whose
    // construction is not a constant expression, so records destroyed at
    // exit may still hand their slots back.
    constexpr slot_pool(size_t size, size_t align) : slot_size_(rounded_slot_size(size, align)) {}
    ~slot_pool();
    slot_pool(const slot_pool&) = delete;
    slot_pool& operator=(const slot_pool&) = delete;

    // Inline: a node is made or dropped for nearly every operand read.
    void* allocate() {
        if (!free_) add_chunk();
        free_slot* slot = free_;
        QUOM_UNPOISON(slot, slot_size_);
        free_ = slot->next;
        live_++;
        return slot;
    }
    void release(void* p) noexcept {
        if (!p) return;
        auto* slot = static_cast<free_slot*>(p);
        slot->next = free_;
        free_ = slot;
        live_--;
        QUOM_POISON(slot, slot_size_);
    }

    size_t slot_size() const { return slot_size_; }
    // Slots handed out and not yet released.
    size_t live() const { return live_; }

private:
    // A free slot holds the link to the next one, so it is at least a
    // pointer in size and alignment.
    static constexpr size_t rounded_slot_size(size_t size, size_t align) {
        if (align < alignof(void*)) align = alignof(void*);
        if (align > __STDCPP_DEFAULT_NEW_ALIGNMENT__ || (align & (align - 1)) != 0) {
            throw std::invalid_argument("slot_pool alignment");
        }
        if (size < sizeof(void*)) size = sizeof(void*);
        return (size + align - 1) / align * align;
    }

    struct free_slot {
        free_slot* next;
    };
    void add_chunk();

    size_t slot_size_;
    size_t live_ = 0;
    free_slot* free_ = nullptr;
    std::vector<chunk_ptr> chunks_;
};

}  // namespace quom
