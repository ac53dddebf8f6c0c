// Support helpers shared by every module: the address type, small byte
// writers, path conversion and the object pool that owns long-lived records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/chunk_arena.h"

namespace quom {

// Addresses, positions and expression values; arithmetic wraps modulo 2^32.
using target_addr = int32_t;

// a + b and a - b modulo 2^32, without the undefined behaviour of signed
// overflow.
constexpr target_addr wrap_add(target_addr a, int32_t b) {
    return static_cast<target_addr>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr target_addr wrap_sub(target_addr a, target_addr b) {
    return static_cast<target_addr>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

namespace record_detail {

// Remembers how to empty one pool; every pool registers itself once.
void register_pool(void (*release)());

// The records of one type, one after another in chunks of the run arena: a
// chunk holds hundreds of small records, where a deque's blocks of 512
// bytes took one heap allocation for every few. A record never moves.
template <class T>
class record_pool {
public:
    record_pool() = default;
    record_pool(const record_pool&) = delete;
    record_pool& operator=(const record_pool&) = delete;
    ~record_pool() { release(); }

    template <class... Args>
    T* make(Args&&... args) {
        if (next_ == end_) add_chunk();
        T* record = std::construct_at(next_, std::forward<Args>(args)...);
        ++next_;
        return record;
    }

    // Destroys every record, in the order they were made.
    void release() {
        for (size_t i = 0; i < chunks_.size(); i++) {
            T* first = records(i);
            std::destroy(first, i + 1 == chunks_.size() ? next_ : first + PER_CHUNK);
        }
        std::vector<chunk_ptr>().swap(chunks_);
        next_ = end_ = nullptr;
    }

private:
    static constexpr size_t PER_CHUNK = chunk_arena::CHUNK_BYTES / sizeof(T);
    static_assert(PER_CHUNK >= 16, "a record type this large is better made on the heap");
    static_assert(alignof(T) <= alignof(std::max_align_t));
    T* records(size_t chunk) const { return reinterpret_cast<T*>(chunks_[chunk].get()); }
    void add_chunk() {
        chunks_.push_back(make_chunk());
        next_ = records(chunks_.size() - 1);
        end_ = next_ + PER_CHUNK;
    }

    std::vector<chunk_ptr> chunks_;
    T* next_ = nullptr;  // the room left in the newest chunk
    T* end_ = nullptr;
};

template <class T>
record_pool<T>& pool() {
    static record_pool<T> records;
    static const bool registered = (register_pool([] { pool<T>().release(); }), true);
    (void)registered;
    return records;
}

}  // namespace record_detail

// Records that live until the end of the run (sections, atoms, payloads,
// operands, sources) are created here, and keep their addresses;
// release_records destroys all of them at the end of a run.
template <class T, class... Args>
T* make_record(Args&&... args) {
    return record_detail::pool<T>().make(std::forward<Args>(args)...);
}

// Destroys every record made by make_record. Nothing may refer to them
// afterwards.
void release_records();

// Copy of a file name with every backslash turned into "/", the host's
// directory separator.
std::string dup_native_path(std::string_view path);

// Stores the n (<= 4) low bytes of value, least significant first; returns n.
int put_bytes_le(uint8_t* buffer, uint32_t value, int n);

// Stores the n (<= 8) low bytes of value in the given order; returns the
// position after them. A larger n is an internal error.
uint8_t* put_value(bool big_endian, uint8_t* buffer, int n, uint64_t value);

// Length of an open file in bytes, the position unchanged; -1 when unknown.
long long file_size(std::FILE* file);

// Sign-extends an address to 64 bits and masks it with address_mask.
uint64_t masked_address(target_addr value);

}  // namespace quom
