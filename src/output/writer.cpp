// Helpers shared by the output writers.
#include "output/writer.h"

#include "core/atom.h"
#include "core/error.h"
#include "core/supp.h"
#include "symbols/symbol.h"

namespace quom {

void finish_output(std::FILE* file) {
    if (std::fflush(file) != 0 || std::ferror(file)) report(output_msg::write_error);
}

void write_zeros(std::FILE* file, uint64_t count) {
    for (uint64_t i = 0; i < count; i++) write_byte(file, 0);
}

std::vector<image_section> collect_image_sections(section* first_section) {
    std::vector<image_section> sections;
    for (section* sec = first_section; sec; sec = sec->next) {
        sections.push_back({sec, masked_address(sec->org), masked_address(sec->pc), false});
    }
    return sections;
}

void report_unresolved_imports(symbol* first_symbol) {
    for (symbol* sym = first_symbol; sym; sym = sym->next) {
        if (sym->type == IMP) report(output_msg::undefined_symbol, sym->name.c_str());
    }
}

void check_image_sections(const std::vector<image_section>& sections, symbol* first_symbol) {
    report_unresolved_imports(first_symbol);
    for (const image_section& s1 : sections) {
        for (const image_section& s2 : sections) {
            if (&s1 == &s2) continue;
            bool starts_inside = s1.org <= s2.org && s2.org < s1.end;
            bool ends_inside = s1.org < s2.end && s2.end <= s1.end;
            if (!starts_inside && !ends_inside) continue;
            std::printf("ERROR: Overlapping sections detected: s1->org=0x%04llX s1->end=0x%04llX "
                        "s2->org=0x%04llX s2->end=0x%04llX\n",
                        static_cast<unsigned long long>(s1.org), static_cast<unsigned long long>(s1.end),
                        static_cast<unsigned long long>(s2.org), static_cast<unsigned long long>(s2.end));
            std::fflush(stdout);
            report(output_msg::sections_overlap);
            return;
        }
    }
}

image_section* next_image_section(std::vector<image_section>& sections, uint64_t pos) {
    image_section* best = nullptr;
    for (image_section& s : sections) {
        if (s.written || s.org < pos) continue;
        if (!best || s.org < best->org) best = &s;
    }
    if (best) best->written = true;
    return best;
}

}  // namespace quom
