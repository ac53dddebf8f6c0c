#include "symbols/keyword_table.h"

#include "core/error.h"

namespace quom {

void keyword_table::add(std::string_view name, uint32_t data) {
    packed key;
    if (!pack(name, &key)) internal_error(__LINE__, "keyword_table");
    // At most half the slots are used, so a search for a missing name
    // stops after a slot or two.
    if ((count_ + 1) * 2 > slots_.size()) grow();
    const size_t mask = slots_.size() - 1;
    size_t i = home(key);
    while (slots_[i].key.low != 0 && (slots_[i].key.low != key.low || slots_[i].key.high != key.high)) {
        i = (i + 1) & mask;
    }
    if (slots_[i].key.low == 0) count_++;
    slots_[i] = slot{key, data};
}

void keyword_table::grow() {
    std::vector<slot> old(std::move(slots_));
    slots_.assign(old.empty() ? 16 : old.size() * 2, slot{});
    shift_ = 64;
    for (size_t size = slots_.size(); size > 1; size /= 2) shift_--;
    const size_t mask = slots_.size() - 1;
    for (const slot& s : old) {
        if (s.key.low == 0) continue;
        size_t i = home(s.key);
        while (slots_[i].key.low != 0) i = (i + 1) & mask;
        slots_[i] = s;
    }
}

}  // namespace quom
