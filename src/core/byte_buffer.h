// The bytes of a data block: a vector of bytes that keeps a short content
// inside itself.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace quom {

// Nearly every data block holds one encoded instruction of one to six bytes,
// and a large program has a million of them: a heap chunk for each would
// cost more than the block itself. Up to INLINE_CAPACITY bytes stay in the
// object (24 bytes in all, as a vector); a longer content (strings, tables, incbin) lives on the heap. The
// interface is the part of std::vector that the assembler uses.
class byte_buffer {
public:
    using value_type = uint8_t;
    using size_type = size_t;
    using iterator = uint8_t*;
    using const_iterator = const uint8_t*;
    using reference = uint8_t&;
    using const_reference = const uint8_t&;

    static constexpr size_t INLINE_CAPACITY = 16;

    byte_buffer() = default;
    byte_buffer(const std::vector<uint8_t>& bytes) { copy_from(bytes.data(), bytes.size()); }
    byte_buffer(const byte_buffer& other) { copy_from(other.data(), other.size()); }
    byte_buffer(byte_buffer&& other) noexcept { take(other); }
    ~byte_buffer() { release(); }

    byte_buffer& operator=(const byte_buffer& other) {
        if (this != &other) {
            clear();
            copy_from(other.data(), other.size());
        }
        return *this;
    }
    byte_buffer& operator=(byte_buffer&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    byte_buffer& operator=(const std::vector<uint8_t>& bytes) {
        clear();
        copy_from(bytes.data(), bytes.size());
        return *this;
    }

    operator std::vector<uint8_t>() const { return std::vector<uint8_t>(begin(), end()); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    uint8_t* data() { return on_heap() ? heap_ : local_; }
    const uint8_t* data() const { return on_heap() ? heap_ : local_; }
    uint8_t* begin() { return data(); }
    uint8_t* end() { return data() + size_; }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + size_; }
    uint8_t& operator[](size_t i) { return data()[i]; }
    const uint8_t& operator[](size_t i) const { return data()[i]; }

    void clear() { size_ = 0; }
    void reserve(size_t n) {
        if (n > capacity_) grow_to(n);
    }
    void resize(size_t n, uint8_t value = 0) {
        reserve(n);
        if (n > size_) std::fill(data() + size_, data() + n, value);
        size_ = static_cast<uint32_t>(n);
    }
    void assign(size_t n, uint8_t value) {
        if (n <= INLINE_CAPACITY && !on_heap()) {
            // An encoded instruction, nearly every time: the whole inline
            // room takes the value, in two words rather than a call of memset.
            static_assert(INLINE_CAPACITY == 16);
            const uint64_t word = value * uint64_t{0x0101010101010101};
            std::memcpy(local_, &word, 8);
            std::memcpy(local_ + 8, &word, 8);
            size_ = static_cast<uint32_t>(n);
            return;
        }
        clear();
        resize(n, value);
    }
    void push_back(uint8_t value) {
        if (size_ == capacity_) grow_to(capacity_ * 2);
        data()[size_++] = value;
    }

    friend bool operator==(const byte_buffer& a, const byte_buffer& b) {
        return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator==(const byte_buffer& a, const std::vector<uint8_t>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    bool on_heap() const { return capacity_ > INLINE_CAPACITY; }

    void copy_from(const uint8_t* bytes, size_t n) {
        reserve(n);
        if (n != 0) std::memcpy(data(), bytes, n);
        size_ = static_cast<uint32_t>(n);
    }
    void grow_to(size_t n) {
        if (n > UINT32_MAX) throw std::length_error("byte_buffer");
        auto bigger = std::make_unique<uint8_t[]>(n);
        if (size_ != 0) std::memcpy(bigger.get(), data(), size_);
        release();
        heap_ = bigger.release();
        capacity_ = static_cast<uint32_t>(n);
    }
    void release() {
        if (on_heap()) {
            std::unique_ptr<uint8_t[]> owned(heap_);
            capacity_ = INLINE_CAPACITY;
        }
    }
    void take(byte_buffer& other) {
        size_ = other.size_;
        capacity_ = other.capacity_;
        if (other.on_heap()) {
            heap_ = other.heap_;
        } else {
            std::memcpy(local_, other.local_, size_);
        }
        other.size_ = 0;
        other.capacity_ = INLINE_CAPACITY;
    }

    union {
        uint8_t local_[INLINE_CAPACITY] = {};
        uint8_t* heap_;
    };
    // An atom's size is a signed 32-bit number, so no block comes near 2^32.
    uint32_t size_ = 0;
    uint32_t capacity_ = INLINE_CAPACITY;
};

}  // namespace quom
