// Chunks of memory for the stores that a large program fills: the records
// of make_record, the statement runs, the symbols and the expression nodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace quom {

// A program of a million lines keeps some 45 MiB in these stores, and with
// the system's small pages each 4 KiB of it cost a page fault when first
// written (a tenth of the run). The arena takes the chunks from large
// regions aligned to 2 MiB and asks the system to back them with huge pages
// where it offers them, one fault for 2 MiB. A huge page is resident whole
// once touched, so the stores share the regions rather than each keeping
// its own: the chunks are handed out one after another, and all that is
// resident beyond what the stores use is the newest huge page and the
// unused end of each store's newest chunk. Only a run whose main source is
// large asks for huge pages, and only after the first region: a smaller
// program, whose stores are a few MiB, would gain little and take up to a
// huge page more memory.
//
// A chunk given back goes onto a free list and is handed out again before
// new memory; the regions are kept until the arena is destroyed. Under
// AddressSanitizer a free chunk is poisoned, and the regions come from the
// heap, which the leak checker searches for pointers (it does not search
// mapped memory).
class chunk_arena {
public:
    // Every chunk has this size and alignment.
    static constexpr size_t CHUNK_BYTES = 64 * 1024;
    // The alignment and the size of the smallest region; regions double up
    // to the largest size.
    static constexpr size_t REGION_ALIGN = 2 * 1024 * 1024;
    static constexpr size_t LARGEST_REGION = 64 * 1024 * 1024;
    // A main source from this size on makes a run large.
    static constexpr size_t LARGE_SOURCE_BYTES = 4 * 1024 * 1024;

    constexpr chunk_arena() = default;
    ~chunk_arena();
    chunk_arena(const chunk_arena&) = delete;
    chunk_arena& operator=(const chunk_arena&) = delete;

    // Says how large the run's main source is: the regions taken from now
    // on, after the first, have huge pages when it is large.
    void expect_source_size(size_t bytes) { huge_pages_ = bytes >= LARGE_SOURCE_BYTES; }

    // A chunk of CHUNK_BYTES, not zero-filled.
    void* allocate();
    void release(void* chunk) noexcept;

    // Chunks handed out and not given back.
    size_t chunks_in_use() const { return in_use_; }
    // Bytes of the regions taken so far.
    size_t region_bytes() const;

private:
    struct free_chunk {
        free_chunk* next;
    };
    // One region, released with the arena.
    class region {
    public:
        explicit region(size_t bytes, bool huge_pages);
        region(region&& other) noexcept;
        region& operator=(region&&) = delete;
        ~region();
        std::byte* base() const { return base_; }
        size_t bytes() const { return bytes_; }

    private:
        std::byte* base_ = nullptr;
        size_t bytes_ = 0;
        bool mapped_ = false;
    };
    void add_region();

    free_chunk* free_ = nullptr;
    std::byte* next_ = nullptr;   // the part of the newest region not yet handed out
    std::byte* limit_ = nullptr;
    size_t in_use_ = 0;
    bool huge_pages_ = false;
    std::vector<region> regions_;
};

// The arena of every store of the run. It is never destroyed: stores with
// static storage (the expression nodes, the symbols) give their chunks back
// at exit, whatever the order in which statics are destroyed.
chunk_arena& run_chunks();

// Drops a chunk of run_chunks(), for unique_ptr.
struct chunk_release {
    void operator()(void* chunk) const noexcept { run_chunks().release(chunk); }
};
using chunk_ptr = std::unique_ptr<std::byte[], chunk_release>;

// A chunk of run_chunks(), given back when the pointer is dropped.
inline chunk_ptr make_chunk() { return chunk_ptr(static_cast<std::byte*>(run_chunks().allocate())); }

// Blocks for a single large array (a name table's slots): from
// chunk_arena::REGION_ALIGN bytes on, a mapping of its own rounded up to
// that size, with huge pages where the system offers them; smaller ones
// from the heap. Such an array is written whole when it is made, so the
// huge pages cost no memory it does not use.
void* allocate_large_block(size_t bytes);
void release_large_block(void* block, size_t bytes) noexcept;

// The allocator of such arrays, for standard containers.
template <class T>
struct large_block_allocator {
    using value_type = T;
    large_block_allocator() = default;
    template <class U>
    large_block_allocator(const large_block_allocator<U>&) {}
    T* allocate(size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(allocate_large_block(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { release_large_block(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const large_block_allocator<U>&) const {
        return true;
    }
};

}  // namespace quom
