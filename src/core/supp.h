// Support helpers shared by every module: the address type, small byte
// writers, path conversion and the object pool that owns long-lived records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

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

template <class T>
std::deque<T>& pool() {
    static std::deque<T> records;
    static const bool registered = (register_pool([] { std::deque<T>().swap(pool<T>()); }), true);
    (void)registered;
    return records;
}

}  // namespace record_detail

// Records that live until the end of the run (sections, atoms, payloads,
// operands, sources) are created here. A deque keeps their addresses stable;
// release_records returns the memory of all of them at the end of a run.
template <class T, class... Args>
T* make_record(Args&&... args) {
    return &record_detail::pool<T>().emplace_back(std::forward<Args>(args)...);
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
