// The run store and the compact record of each statement of a run.
#include "core/statement_run.h"

#include <cstring>

#include "core/atom.h"
#include "core/error.h"
#include "core/supp.h"

namespace quom {

namespace {

// Bytes in large chunks, written only at the end; what is written never
// moves, so runs point into it. A run grows only while nothing was written
// after it.
class append_store {
public:
    // The position after the last byte written.
    const uint8_t* end() const { return next_; }
    size_t room() const { return static_cast<size_t>(limit_ - next_); }

    // Writes n bytes at the end; the caller has checked room().
    const uint8_t* append(const uint8_t* data, size_t n) {
        uint8_t* at = next_;
        if (n != 0) std::memcpy(at, data, n);
        next_ += n;
        return at;
    }

    // Makes room for at least n bytes, in a new chunk if this one is short.
    void reserve(size_t n) {
        if (room() >= n) return;
        const size_t size = n > CHUNK_SIZE ? n : CHUNK_SIZE;
        chunks_.push_back(std::make_unique<uint8_t[]>(size));
        next_ = chunks_.back().get();
        limit_ = next_ + size;
    }

    void clear() {
        chunks_.clear();
        next_ = limit_ = nullptr;
    }

private:
    static constexpr size_t CHUNK_SIZE = 1 << 16;
    std::vector<std::unique_ptr<uint8_t[]>> chunks_;
    uint8_t* next_ = nullptr;
    uint8_t* limit_ = nullptr;
};

// A statement's record: one byte with its byte count in the low four bits
// and in the high four how its place follows from the previous statement's
// (for the first, the run atom's): most statements of a run come from the
// same source a few lines further on.
constexpr unsigned LINE_STEPS = 14;       // 0..13: same source, line + step
constexpr unsigned LINE_FOLLOWS = 14;     // same source, the line follows
constexpr unsigned SOURCE_FOLLOWS = 15;   // the source, then the line follow
// The longest record: the byte, a source pointer, a line of five 7-bit groups.
constexpr size_t MAX_PLACE_RECORD = 1 + sizeof(source*) + 5;

static_assert(RUN_STATEMENT_BYTES < 16, "a statement's byte count takes four bits");

size_t put_line(uint8_t* out, int32_t line) {
    uint32_t value = static_cast<uint32_t>(line);
    size_t n = 0;
    while (value >= 0x80) {
        out[n++] = static_cast<uint8_t>(value | 0x80);
        value >>= 7;
    }
    out[n++] = static_cast<uint8_t>(value);
    return n;
}

int32_t get_line(const uint8_t** in) {
    uint32_t value = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t byte = *(*in)++;
        value |= static_cast<uint32_t>(byte & 0x7f) << shift;
        if (!(byte & 0x80)) return static_cast<int32_t>(value);
    }
}

// The record of a statement of `size` bytes read at src and line, after one
// read at previous_src and previous_line; returns its length.
size_t place_record(uint8_t* out, source* previous_src, int32_t previous_line, source* src, int32_t line,
                    size_t size) {
    const int64_t step = static_cast<int64_t>(line) - previous_line;
    if (src == previous_src && step >= 0 && step < LINE_STEPS) {
        out[0] = static_cast<uint8_t>(size | static_cast<unsigned>(step) << 4);
        return 1;
    }
    size_t n = 1;
    if (src == previous_src) {
        out[0] = static_cast<uint8_t>(size | LINE_FOLLOWS << 4);
    } else {
        out[0] = static_cast<uint8_t>(size | SOURCE_FOLLOWS << 4);
        std::memcpy(out + n, &src, sizeof src);
        n += sizeof src;
    }
    return n + put_line(out + n, line);
}

struct run_store {
    append_store bytes;
    append_store places;
    // The newest run, which alone can grow, and its last statement's place.
    const statement_run* newest = nullptr;
    source* last_src = nullptr;
    int32_t last_line = 0;
};
run_store store;

// Adds a statement to the newest run when the store has room for it next to
// the run's records.
bool append_statement(statement_run* run, source* src, int32_t line, std::span<const uint8_t> bytes) {
    if (bytes.size() > RUN_STATEMENT_BYTES) internal_error(__LINE__, "statement_run");
    uint8_t record[MAX_PLACE_RECORD];
    const size_t length = place_record(record, store.last_src, store.last_line, src, line, bytes.size());
    if (store.bytes.room() < bytes.size() || store.places.room() < length) return false;
    store.bytes.append(bytes.data(), bytes.size());
    store.places.append(record, length);
    run->size += static_cast<uint32_t>(bytes.size());
    run->places_size += static_cast<uint32_t>(length);
    store.last_src = src;
    store.last_line = line;
    return true;
}

}  // namespace

run_statements::run_statements(const atom* run)
    : run_(*run->run), position_(run->run->places), src_(run->src), line_(run->line) {}

bool run_statements::next(run_statement* statement) {
    if (position_ == run_.places + run_.places_size) return false;
    const uint8_t header = *position_++;
    const unsigned step = header >> 4;
    if (step == SOURCE_FOLLOWS) {
        std::memcpy(&src_, position_, sizeof src_);
        position_ += sizeof src_;
    }
    if (step >= LINE_FOLLOWS) {
        line_ = get_line(&position_);
    } else {
        line_ = wrap_add(line_, static_cast<int32_t>(step));
    }
    statement->src = src_;
    statement->line = line_;
    statement->offset = offset_;
    statement->size = header & 0x0f;
    offset_ += statement->size;
    return true;
}

atom* new_run_atom(source* src, int32_t line, std::span<const uint8_t> bytes) {
    store.bytes.reserve(RUN_STATEMENT_BYTES);
    store.places.reserve(MAX_PLACE_RECORD);
    statement_run* run = make_record<statement_run>();
    run->bytes = store.bytes.end();
    run->places = store.places.end();
    store.newest = run;
    // The first statement's place is the atom's own.
    store.last_src = src;
    store.last_line = line;
    if (!append_statement(run, src, line, bytes)) internal_error(__LINE__, "statement_run");
    atom* a = make_record<atom>();
    a->kind = ATOM_RUN;
    a->run = run;
    a->src = src;
    a->line = line;
    return a;
}

bool extend_run(atom* run, source* src, int32_t line, std::span<const uint8_t> bytes) {
    if (run->kind != ATOM_RUN || run->run != store.newest) return false;
    return append_statement(run->run, src, line, bytes);
}

void reset_run_store() {
    store.bytes.clear();
    store.places.clear();
    store.newest = nullptr;
    store.last_src = nullptr;
    store.last_line = 0;
}

}  // namespace quom
