// The run store and the compact record of each statement of a run.
#include "core/statement_run.h"

#include <cstring>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/atom.h"
#include "core/chunk_arena.h"
#include "core/error.h"
#include "core/supp.h"
#include "source/parse.h"

namespace quom {

namespace {

// Items in large chunks, written only at the end; what is written never
// moves, so runs point into it. A run grows only while nothing was written
// after it. The chunks are the run arena's; only a request larger than one
// (many labels at once) has a chunk of its own from the heap.
template <class T>
class append_store {
public:
    // The position after the last item written.
    T* end() const { return next_; }
    size_t room() const { return static_cast<size_t>(limit_ - next_); }

    // Writes n items at the end; the caller has checked room().
    void append(const T* data, size_t n) {
        if (n != 0) std::memcpy(next_, data, n * sizeof(T));
        next_ += n;
    }

    // Takes n items written in place at end(), within room().
    void advance(size_t n) { next_ += n; }

    // Makes room for at least n items, in a new chunk if this one is short.
    void reserve(size_t n) {
        if (room() >= n) return;
        // Not zero-filled: every item is written before it is read.
        if (n > CHUNK_ITEMS) {
            large_.push_back(std::make_unique_for_overwrite<T[]>(n));
            next_ = large_.back().get();
            limit_ = next_ + n;
            return;
        }
        chunks_.push_back(make_chunk());
        next_ = reinterpret_cast<T*>(chunks_.back().get());
        limit_ = next_ + CHUNK_ITEMS;
    }

    void clear() {
        chunks_.clear();
        large_.clear();
        next_ = limit_ = nullptr;
    }

private:
    static_assert(std::is_trivially_copyable_v<T>, "items are written by copying their bytes");
    static constexpr size_t CHUNK_ITEMS = chunk_arena::CHUNK_BYTES / sizeof(T);
    std::vector<chunk_ptr> chunks_;
    std::vector<std::unique_ptr<T[]>> large_;
    T* next_ = nullptr;
    T* limit_ = nullptr;
};

// A statement's record: one byte with its byte count in the low four bits,
// whether an instruction follows in bit 4, and in the high three how
// its place follows from the previous statement's (for the first, the run
// atom's): most statements of a run come from the same source a few lines
// further on, and after a macro or repeat block the next one comes from the
// source that called it. Then the source, the line and the instruction, as
// the byte says.
constexpr unsigned SIZE_MASK = 0x0f;
constexpr unsigned HAS_INSTRUCTION = 0x10;
constexpr unsigned PLACE_SHIFT = 5;
constexpr unsigned LINE_STEPS = 5;      // 0..4: same source, line + step
constexpr unsigned LINE_FOLLOWS = 5;    // same source, the line follows
constexpr unsigned PARENT_FOLLOWS = 6;  // the previous source's parent, the line follows
constexpr unsigned SOURCE_FOLLOWS = 7;  // the source, then the line follow
// The longest record: the byte, a source pointer, a line of five 7-bit
// groups, an instruction.
constexpr size_t MAX_PLACE_RECORD = 1 + sizeof(source*) + 5 + sizeof(instruction);

static_assert(RUN_STATEMENT_BYTES <= SIZE_MASK, "a statement's byte count takes four bits");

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

// The record of a statement read at src and line, after one read at
// previous_src and previous_line; returns its length.
size_t place_record(uint8_t* out, source* previous_src, int32_t previous_line, source* src, int32_t line,
                    uint32_t size, const instruction* inst) {
    unsigned header = size | (inst ? HAS_INSTRUCTION : 0);
    size_t n = 1;
    const int64_t step = static_cast<int64_t>(line) - previous_line;
    if (src == previous_src && step >= 0 && step < LINE_STEPS) {
        header |= static_cast<unsigned>(step) << PLACE_SHIFT;
    } else if (src == previous_src) {
        header |= LINE_FOLLOWS << PLACE_SHIFT;
        n += put_line(out + n, line);
    } else if (previous_src && src == previous_src->parent) {
        header |= PARENT_FOLLOWS << PLACE_SHIFT;
        n += put_line(out + n, line);
    } else {
        header |= SOURCE_FOLLOWS << PLACE_SHIFT;
        std::memcpy(out + n, &src, sizeof src);
        n += sizeof src;
        n += put_line(out + n, line);
    }
    out[0] = static_cast<uint8_t>(header);
    if (inst) {
        std::memcpy(out + n, inst, sizeof *inst);
        n += sizeof *inst;
    }
    return n;
}

// Copies n <= SHORT_BYTES bytes: a statement's bytes are too few for a call
// of memcpy to pay, and two overlapping words (or three single bytes) take
// any count without a loop.
constexpr size_t SHORT_BYTES = 8;
void copy_short(uint8_t* out, const uint8_t* in, size_t n) {
    if (n >= 4) {
        uint32_t first;
        uint32_t last;
        std::memcpy(&first, in, 4);
        std::memcpy(&last, in + n - 4, 4);
        std::memcpy(out, &first, 4);
        std::memcpy(out + n - 4, &last, 4);
    } else if (n != 0) {
        out[0] = in[0];
        out[n / 2] = in[n / 2];
        out[n - 1] = in[n - 1];
    }
}

struct run_store {
    append_store<uint8_t> bytes;
    append_store<uint8_t> places;
    append_store<run_label> labels;
    // Few runs have relocations (references to relocatable sections and
    // imports, in the final pass): they are kept aside.
    std::unordered_map<const statement_run*, reloc_list> relocs;
    // The newest run, which alone can grow, its atom and its last
    // statement's place.
    const statement_run* newest = nullptr;
    atom* newest_atom = nullptr;
    source* last_src = nullptr;
    int32_t last_line = 0;
};
run_store store;

// Adds a statement to the newest run when the store has room for it next to
// the run's records. Bytes the final pass encodes are zeros until then.
// The statement has `size` bytes, or is the instruction inst (then bytes is
// unused).
bool append_statement(statement_run* run, source* src, int32_t line, const uint8_t* bytes, uint32_t size,
                      const instruction* inst) {
    if (size > RUN_STATEMENT_BYTES) internal_error(__LINE__, "statement_run");
    if (store.bytes.room() < size) return false;
    // With room for the longest record, the record is written in place
    // (nearly always), else aside and taken when it fits.
    uint8_t record[MAX_PLACE_RECORD];
    const bool in_place = store.places.room() >= MAX_PLACE_RECORD;
    const size_t length = place_record(in_place ? store.places.end() : record, store.last_src, store.last_line, src,
                                       line, size, inst);
    if (in_place) {
        store.places.advance(length);
    } else if (store.places.room() >= length) {
        store.places.append(record, length);
    } else {
        return false;
    }
    // A few bytes: a loop costs less than a call of memcpy.
    uint8_t* out = store.bytes.end();
    if (inst) {
        for (uint32_t i = 0; i < size; i++) out[i] = 0;
    } else {
        for (uint32_t i = 0; i < size; i++) out[i] = bytes[i];
    }
    store.bytes.advance(size);
    run->size += size;
    run->places_size += static_cast<uint32_t>(length);
    store.last_src = src;
    store.last_line = line;
    return true;
}

bool append_piece(statement_run* run, source* src, int32_t line, const run_piece& piece) {
    if (!piece.inst && piece.bytes.size() != piece.size) internal_error(__LINE__, "statement_run");
    return append_statement(run, src, line, piece.bytes.data(), piece.size, piece.inst);
}

}  // namespace

run_statements::run_statements(const atom* run)
    : run_(*run->run), position_(run->run->places), src_(run->src), line_(run->line) {}

bool run_statements::next(run_statement* statement) {
    if (position_ == run_.places + run_.places_size) return false;
    const unsigned header = *position_++;
    const unsigned place = header >> PLACE_SHIFT;
    if (place == SOURCE_FOLLOWS) {
        std::memcpy(&src_, position_, sizeof src_);
        position_ += sizeof src_;
    } else if (place == PARENT_FOLLOWS) {
        src_ = src_->parent;
    }
    if (place >= LINE_FOLLOWS) {
        line_ = get_line(&position_);
    } else {
        line_ = wrap_add(line_, static_cast<int32_t>(place));
    }
    statement->kept = (header & HAS_INSTRUCTION) != 0;
    if (statement->kept) {
        std::memcpy(&statement->inst, position_, sizeof statement->inst);
        position_ += sizeof statement->inst;
    }
    statement->src = src_;
    statement->line = line_;
    statement->offset = offset_;
    statement->size = header & SIZE_MASK;
    offset_ += statement->size;
    return true;
}

bool run_statements::next_kept(run_statement* statement, void (*enter)(source* src, int32_t line)) {
    const uint8_t* const end = run_.places + run_.places_size;
    const uint8_t* p = position_;
    source* src = src_;
    int32_t line = line_;
    uint32_t offset = offset_;
    bool passed = false;  // a statement of src passed over since its place was last entered
    while (p != end) {
        const unsigned header = *p++;
        const unsigned place = header >> PLACE_SHIFT;
        if (place >= LINE_FOLLOWS) {
            if (place != LINE_FOLLOWS && passed) {
                enter(src, line);
                passed = false;
            }
            if (place == SOURCE_FOLLOWS) {
                std::memcpy(&src, p, sizeof src);
                p += sizeof src;
            } else if (place == PARENT_FOLLOWS) {
                src = src->parent;
            }
            line = get_line(&p);
        } else {
            line = wrap_add(line, static_cast<int32_t>(place));
        }
        const uint32_t size = header & SIZE_MASK;
        if (header & HAS_INSTRUCTION) {
            statement->kept = true;
            std::memcpy(&statement->inst, p, sizeof statement->inst);
            p += sizeof statement->inst;
            statement->src = src;
            statement->line = line;
            statement->offset = offset;
            statement->size = size;
            position_ = p;
            src_ = src;
            line_ = line;
            offset_ = offset + size;
            return true;
        }
        offset += size;
        passed = true;
    }
    if (passed) enter(src, line);
    position_ = p;
    src_ = src;
    line_ = line;
    offset_ = offset;
    return false;
}

void start_run(atom* a, source* src, int32_t line, const run_piece& piece) {
    store.bytes.reserve(RUN_STATEMENT_BYTES);
    store.places.reserve(MAX_PLACE_RECORD);
    statement_run* run = make_record<statement_run>();
    run->bytes = store.bytes.end();
    run->places = store.places.end();
    store.newest = run;
    store.newest_atom = a;
    // The first statement's place is the atom's own.
    store.last_src = src;
    store.last_line = line;
    if (!append_piece(run, src, line, piece)) internal_error(__LINE__, "statement_run");
    a->kind = ATOM_RUN;
    a->run = run;
    a->src = src;
    a->line = line;
}

atom* newest_run() { return store.newest_atom; }

bool add_run_labels(atom* run, std::span<symbol* const> labels) {
    statement_run* r = run->run;
    if (run != store.newest_atom) internal_error(__LINE__, "statement_run");
    if (r->label_count == 0) {
        store.labels.reserve(labels.size());
        r->labels = store.labels.end();
    }
    if (store.labels.end() != r->labels + r->label_count || store.labels.room() < labels.size()) return false;
    for (symbol* sym : labels) {
        const run_label label{r->size, sym};
        store.labels.append(&label, 1);
    }
    r->label_count += static_cast<uint32_t>(labels.size());
    return true;
}

std::span<const run_label> run_labels(const atom* run) { return {run->run->labels, run->run->label_count}; }

bool extend_run(atom* run, source* src, int32_t line, const run_piece& piece) {
    if (run->kind != ATOM_RUN || run->run != store.newest) return false;
    return append_piece(run->run, src, line, piece);
}

bool extend_run_with_bytes(atom* run, source* src, int32_t line, std::span<const uint8_t> bytes) {
    if (run != store.newest_atom) return false;
    const size_t size = bytes.size();
    // Most statements come a few lines after the last one of the same
    // source, and an encoded statement has at most eight bytes: when the
    // chunks have room, its record is the one byte. The rest take the
    // general path.
    const int64_t step = static_cast<int64_t>(line) - store.last_line;
    if (src != store.last_src || step < 0 || step >= LINE_STEPS || size > SHORT_BYTES ||
        store.bytes.room() < size || store.places.room() < 1) {
        return append_statement(run->run, src, line, bytes.data(), static_cast<uint32_t>(size), nullptr);
    }
    *store.places.end() = static_cast<uint8_t>(size | static_cast<unsigned>(step) << PLACE_SHIFT);
    store.places.advance(1);
    copy_short(store.bytes.end(), bytes.data(), size);
    store.bytes.advance(size);
    statement_run* r = run->run;
    r->size += static_cast<uint32_t>(size);
    r->places_size += 1;
    store.last_line = line;
    return true;
}

void fill_run_statement(atom* run, const run_statement& statement, std::span<const uint8_t> bytes,
                        const reloc_list& relocs) {
    if (bytes.size() != statement.size) internal_error(__LINE__, "statement_run");
    if (!bytes.empty()) std::memcpy(run->run->bytes + statement.offset, bytes.data(), bytes.size());
    if (relocs.empty()) return;
    reloc_list& kept = store.relocs[run->run];
    for (reloc r : relocs) {
        r.bit_offset += statement.offset * 8;
        kept.push_back(r);
    }
}

const reloc_list* run_relocs(const atom* run) {
    if (store.relocs.empty()) return nullptr;
    const auto found = store.relocs.find(run->run);
    return found == store.relocs.end() ? nullptr : &found->second;
}

void reset_run_store() {
    store.bytes.clear();
    store.places.clear();
    store.labels.clear();
    store.relocs.clear();
    store.newest = nullptr;
    store.newest_atom = nullptr;
    store.last_src = nullptr;
    store.last_line = 0;
}

}  // namespace quom
