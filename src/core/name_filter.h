// A quick and conservative answer to "may this name be in the set?", asked
// before a hash lookup that usually fails: every statement is looked up as
// a directive, a macro and a structure before it is taken for an
// instruction. It knows the lengths of the names and, per length, their
// first and last characters, folded to one case so that it serves tables
// that ignore case as well as those that do not. "No" is certain; "yes"
// leaves the answer to the table.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quom {

class name_filter {
public:
    void add(std::string_view name) {
        if (name.empty()) return;
        holds_any_ = true;
        if (name.size() > LONGEST) {
            has_longer_ = true;
            return;
        }
        first_[name.size()] |= bit(name.front());
        last_[name.size()] |= bit(name.back());
    }

    bool may_contain(std::string_view name) const {
        // Most programs declare no structure, and many no macro: their
        // filters answer every statement without a look at the word.
        if (!holds_any_ || name.empty()) return false;
        if (name.size() > LONGEST) return has_longer_;
        return (first_[name.size()] & bit(name.front())) != 0 && (last_[name.size()] & bit(name.back())) != 0;
    }

    void clear() { *this = name_filter{}; }

private:
    static constexpr size_t LONGEST = 31;

    // ASCII letters of either case share a bit; other characters may share
    // one with something else, which only makes "yes" more frequent.
    static uint64_t bit(char c) { return uint64_t(1) << ((static_cast<unsigned char>(c) | 0x20) & 63); }

    std::array<uint64_t, LONGEST + 1> first_{};
    std::array<uint64_t, LONGEST + 1> last_{};
    bool has_longer_ = false;
    bool holds_any_ = false;
};

}  // namespace quom
