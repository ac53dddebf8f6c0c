/*
 * Byte writers, path and address conversion, and the list through which all record pools are
 * emptied together. A pool adds its release function when the first record of its type is made,
 * and release_records calls each one. The list itself is kept, since a pool registers once per
 * process and must be emptied again after later runs.
 */
#include "core/supp.h"

#include <cstdlib>
#include <vector>

#include "core/atom.h"
#include "core/error.h"
#include "core/quom.h"

namespace quom {

namespace {

// A function-local static, so the list exists whenever a pool registers, even during another
// module's static initialisation.
std::vector<void (*)()>& pool_releasers() {
    static std::vector<void (*)()> releasers;
    return releasers;
}

}  // namespace

void record_detail::register_pool(void (*release)()) { pool_releasers().push_back(release); }

void release_records() {
    for (void (*release)() : pool_releasers()) release();
}

std::string dup_native_path(std::string_view path) {
    std::string copy(path);
    for (char& c : copy) {
        if (c == '\\') c = '/';
    }
    return copy;
}

int put_bytes_le(uint8_t* buffer, uint32_t value, int n) {
    if (n > 4) internal_error(__LINE__, "supp");
    for (int i = 0; i < n; i++) buffer[i] = static_cast<uint8_t>(value >> (8 * i));
    return n;
}

uint8_t* put_value(bool big_endian, uint8_t* buffer, int n, uint64_t value) {
    if (n > 8) internal_error(__LINE__, "supp");
    for (int i = 0; i < n; i++) {
        // For n = 2 and value 0x1234 the shifts are 8, 0 in big-endian order (12 34) and 0, 8
        // otherwise (34 12).
        int shift = big_endian ? 8 * (n - 1 - i) : 8 * i;
        buffer[i] = static_cast<uint8_t>(value >> shift);
    }
    return buffer + n;
}

long long file_size(std::FILE* file) {
    long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    long size = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0) return -1;
    return size;
}

uint64_t masked_address(target_addr value) {
    return static_cast<uint64_t>(static_cast<int64_t>(value)) & address_mask;
}

}  // namespace quom
