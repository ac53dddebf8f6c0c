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
#include "symbols/name_words.h"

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
// whether an instruction follows in bit 4, and in the high three how its
// place follows from the previous statement's (for the first, the run
// atom's). Most statements of a run come from the same source a line or
// two further on. In a macro program nearly half change source: a call's
// first statement is in a source made for the call, shortly after the one
// made for the call before; back from a call, the next statement is on the
// caller's line after the call, or a little further; a repeat block starts
// again a few lines back. Each of those takes a byte or three. After the
// byte, what the place needs, then the instruction, as the byte says.
constexpr unsigned SIZE_MASK = 0x0f;
constexpr unsigned HAS_INSTRUCTION = 0x10;
constexpr unsigned PLACE_SHIFT = 5;
constexpr unsigned LINE_STEPS = 4;        // 0..3: same source, line + step
constexpr unsigned LINE_MOVES = 4;        // same source, the line's move follows
constexpr unsigned CALLER_NEXT_LINE = 5;  // the source's parent, on the line after the one it left
// An ancestor of the source, a few levels up: the levels follow, then the
// line's distance from the one the ancestor left.
constexpr unsigned ANCESTOR_FOLLOWS = 6;
// Another source: its distance from the last source named so in the run (the
// run atom's, at first), in steps of its alignment, then its line.
constexpr unsigned SOURCE_FOLLOWS = 7;
// The ancestors looked at before another source is named instead (the
// levels take a byte).
constexpr unsigned ANCESTOR_LEVELS = 8;
// The longest record: the byte, a source's distance (ten 7-bit groups), a
// line (five), an instruction.
constexpr size_t MAX_PLACE_RECORD = 1 + 10 + 5 + sizeof(instruction);

static_assert(RUN_STATEMENT_BYTES <= SIZE_MASK, "a statement's byte count takes four bits");

// Numbers in groups of seven bits, the lowest first; a signed one zigzagged
// so that a small one either way takes one byte.
size_t put_number(uint8_t* out, uint64_t value) {
    size_t n = 0;
    while (value >= 0x80) {
        out[n++] = static_cast<uint8_t>(value | 0x80);
        value >>= 7;
    }
    out[n++] = static_cast<uint8_t>(value);
    return n;
}

uint64_t get_number(const uint8_t** in) {
    uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t byte = *(*in)++;
        value |= static_cast<uint64_t>(byte & 0x7f) << shift;
        if (!(byte & 0x80)) return value;
    }
}

uint64_t zigzag(int64_t value) { return (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63); }
int64_t unzigzag(uint64_t value) { return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1); }

// How far one line is from another, modulo 2^32 as lines wrap.
int32_t line_move(int32_t from, int32_t to) { return wrap_sub(to, from); }

// Where the statements of a run are, as the records are written and read:
// the previous statement's source and line, and the last source a record
// named.
struct place {
    source* src = nullptr;
    int32_t line = 0;
    source* named = nullptr;
};

// The distance between two sources, in steps of their alignment (both are
// aligned, so the distance is a whole number of steps).
int64_t source_distance(const source* from, const source* to) {
    constexpr auto step = static_cast<intptr_t>(alignof(source));
    return (reinterpret_cast<intptr_t>(to) - reinterpret_cast<intptr_t>(from)) / step;
}
source* source_at(const source* from, int64_t distance) {
    constexpr auto step = static_cast<intptr_t>(alignof(source));
    return reinterpret_cast<source*>(reinterpret_cast<intptr_t>(from) + static_cast<intptr_t>(distance) * step);
}

// The place part of a statement's record (after `out[0]`, which it
// completes), for a statement read at src and line; returns the record's
// length so far and moves `at` on.
size_t place_record(uint8_t* out, place* at, source* src, int32_t line) {
    const int32_t move = line_move(at->line, line);
    size_t n = 1;
    unsigned kind;
    if (src == at->src) {
        if (static_cast<uint32_t>(move) < LINE_STEPS) {
            kind = static_cast<unsigned>(move);
        } else {
            kind = LINE_MOVES;
            n += put_number(out + n, zigzag(move));
        }
    } else {
        // An ancestor a few levels up, most often the parent: child is the
        // source below it.
        const source* child = at->src;
        unsigned levels = 1;
        while (child && child->parent != src && levels < ANCESTOR_LEVELS) {
            child = child->parent;
            levels++;
        }
        if (child && child->parent == src) {
            const int32_t from_left = line_move(child->parent_line, line);
            if (levels == 1 && from_left == 1) {
                kind = CALLER_NEXT_LINE;
            } else {
                kind = ANCESTOR_FOLLOWS;
                out[n++] = static_cast<uint8_t>(levels);
                n += put_number(out + n, zigzag(from_left));
            }
        } else {
            kind = SOURCE_FOLLOWS;
            n += put_number(out + n, zigzag(source_distance(at->named, src)));
            n += put_number(out + n, static_cast<uint32_t>(line));
            at->named = src;
        }
    }
    out[0] = static_cast<uint8_t>(out[0] | kind << PLACE_SHIFT);
    at->src = src;
    at->line = line;
    return n;
}

// The record's byte and place for a statement of `size` bytes read at src
// and line, with whether an instruction follows: most statements come a
// line or so after the last one of the same source, and take the one byte.
[[gnu::always_inline]] inline size_t statement_record(uint8_t* out, place* at, source* src, int32_t line,
                                                      uint32_t size, bool instruction_follows) {
    const unsigned header = size | (instruction_follows ? HAS_INSTRUCTION : 0);
    const int32_t move = line_move(at->line, line);
    if (src == at->src && static_cast<uint32_t>(move) < LINE_STEPS) {
        out[0] = static_cast<uint8_t>(header | static_cast<unsigned>(move) << PLACE_SHIFT);
        at->line = line;
        return 1;
    }
    out[0] = static_cast<uint8_t>(header);
    return place_record(out, at, src, line);
}

// The place of the next statement from its record's byte, reading what
// follows it at *in. The kinds from CALLER_NEXT_LINE on name another source
// than the previous statement's.
[[gnu::always_inline]] inline void read_place(unsigned header, const uint8_t** in, place* at) {
    switch (const unsigned kind = header >> PLACE_SHIFT) {
    case LINE_MOVES:
        at->line = wrap_add(at->line, static_cast<int32_t>(unzigzag(get_number(in))));
        break;
    case CALLER_NEXT_LINE:
        at->line = wrap_add(at->src->parent_line, 1);
        at->src = at->src->parent;
        break;
    case ANCESTOR_FOLLOWS: {
        const source* child = at->src;
        for (unsigned levels = *(*in)++; levels > 1; levels--) child = child->parent;
        at->src = child->parent;
        at->line = wrap_add(child->parent_line, static_cast<int32_t>(unzigzag(get_number(in))));
        break;
    }
    case SOURCE_FOLLOWS:
        at->named = source_at(at->named, unzigzag(get_number(in)));
        at->src = at->named;
        at->line = static_cast<int32_t>(get_number(in));
        break;
    default:  // 0 to LINE_STEPS - 1
        at->line = wrap_add(at->line, static_cast<int32_t>(kind));
        break;
    }
}

// A statement's bytes (at most SHORT_BYTES on the short path) are too few
// for a call of memcpy to pay: copy_name takes them a word or a few bytes
// at a time, without a loop at these lengths.
constexpr size_t SHORT_BYTES = 8;
void copy_short(uint8_t* out, const uint8_t* in, size_t n) {
    name_words::copy_name(reinterpret_cast<char*>(out), reinterpret_cast<const char*>(in), n);
}

struct run_store {
    append_store<uint8_t> bytes;
    append_store<uint8_t> places;
    append_store<run_label> labels;
    // Few runs have relocations (references to relocatable sections and
    // imports, in the final pass): they are kept aside.
    std::unordered_map<const statement_run*, reloc_list> relocs;
    // The newest run, which alone can grow, its atom and the place its
    // records have come to.
    const statement_run* newest = nullptr;
    atom* newest_atom = nullptr;
    place last;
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
    uint8_t* out = in_place ? store.places.end() : record;
    place at = store.last;
    size_t length = statement_record(out, &at, src, line, size, inst != nullptr);
    if (inst) {
        std::memcpy(out + length, inst, sizeof *inst);
        length += sizeof *inst;
    }
    if (in_place) {
        store.places.advance(length);
    } else if (store.places.room() >= length) {
        store.places.append(record, length);
    } else {
        return false;
    }
    store.last = at;
    // A few bytes: a loop costs less than a call of memcpy.
    uint8_t* to = store.bytes.end();
    if (inst) {
        for (uint32_t i = 0; i < size; i++) to[i] = 0;
    } else {
        for (uint32_t i = 0; i < size; i++) to[i] = bytes[i];
    }
    store.bytes.advance(size);
    run->size += size;
    run->places_size += static_cast<uint32_t>(length);
    return true;
}

bool append_piece(statement_run* run, source* src, int32_t line, const run_piece& piece) {
    if (!piece.inst && piece.bytes.size() != piece.size) internal_error(__LINE__, "statement_run");
    return append_statement(run, src, line, piece.bytes.data(), piece.size, piece.inst);
}

}  // namespace

run_statements::run_statements(const atom* run)
    : run_(*run->run), position_(run->run->places), src_(run->src), named_(run->src), line_(run->line) {}

bool run_statements::next(run_statement* statement) {
    if (position_ == run_.places + run_.places_size) return false;
    const unsigned header = *position_++;
    place at{src_, line_, named_};
    read_place(header, &position_, &at);
    src_ = at.src;
    line_ = at.line;
    named_ = at.named;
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
    place at{src_, line_, named_};
    uint32_t offset = offset_;
    bool passed = false;  // a statement of at.src passed over since its place was last entered
    while (p != end) {
        const unsigned header = *p++;
        const unsigned kind = header >> PLACE_SHIFT;
        if (kind < LINE_STEPS) {
            at.line = wrap_add(at.line, static_cast<int32_t>(kind));
        } else {
            // The kinds from CALLER_NEXT_LINE on name another source.
            if (kind >= CALLER_NEXT_LINE && passed) {
                enter(at.src, at.line);
                passed = false;
            }
            read_place(header, &p, &at);
        }
        const uint32_t size = header & SIZE_MASK;
        if (header & HAS_INSTRUCTION) {
            statement->kept = true;
            std::memcpy(&statement->inst, p, sizeof statement->inst);
            p += sizeof statement->inst;
            statement->src = at.src;
            statement->line = at.line;
            statement->offset = offset;
            statement->size = size;
            position_ = p;
            src_ = at.src;
            line_ = at.line;
            named_ = at.named;
            offset_ = offset + size;
            return true;
        }
        offset += size;
        passed = true;
    }
    if (passed) enter(at.src, at.line);
    position_ = p;
    src_ = at.src;
    line_ = at.line;
    named_ = at.named;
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
    store.last = {src, line, src};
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
    // An encoded statement has at most eight bytes; when the chunks have
    // room for them and the longest record, the record is written in place.
    // The rest take the general path.
    if (size > SHORT_BYTES || store.bytes.room() < size || store.places.room() < MAX_PLACE_RECORD) {
        return append_statement(run->run, src, line, bytes.data(), static_cast<uint32_t>(size), nullptr);
    }
    const size_t length =
        statement_record(store.places.end(), &store.last, src, line, static_cast<uint32_t>(size), false);
    store.places.advance(length);
    copy_short(store.bytes.end(), bytes.data(), size);
    store.bytes.advance(size);
    statement_run* r = run->run;
    r->size += static_cast<uint32_t>(size);
    r->places_size += static_cast<uint32_t>(length);
    return true;
}

std::span<uint8_t> run_statement_bytes(atom* run, const run_statement& statement) {
    if (statement.offset + statement.size > run->run->size) internal_error(__LINE__, "statement_run");
    return {run->run->bytes + statement.offset, statement.size};
}

void add_run_statement_relocs(atom* run, const run_statement& statement, const reloc_list& relocs) {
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
    store.last = {};
}

}  // namespace quom
