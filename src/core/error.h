// Reporting numbered messages. A message is named by its enumerator (see
// core/messages.h) and takes the values of its printf conversions:
//
//     report(general_msg::unknown_mnemonic, name.c_str());
//
// The values are checked against the row's text at compile time: a wrong
// count or type does not compile. %s takes a const char*, %c a char or int,
// %d an int, %u and %x an unsigned, %lu and %lx an unsigned long, %llx an
// unsigned long long. A fatal message does not return.
#pragma once

#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "core/chars.h"
#include "core/messages.h"
#include "core/state.h"

namespace quom {

namespace message_detail {

// The kinds of value that a printf conversion of the message texts takes.
enum class conversion : uint8_t {
    unsupported,
    int_value,        // %d %i
    char_value,       // %c
    unsigned_value,   // %u %x %X %o
    long_value,       // %ld
    unsigned_long,    // %lu %lx %lX
    long_long,        // %lld
    unsigned_long_long,  // %llu %llx %llX
    string,           // %s
};

struct conversion_list {
    static constexpr int capacity = 8;
    conversion items[capacity]{};
    int count = 0;
    bool valid = true;  // every conversion supported, no more than capacity
};

constexpr conversion_list conversions_of(const char* text) {
    conversion_list list;
    for (const char* p = text; *p; p++) {
        if (*p != '%') continue;
        p++;
        if (*p == '%') continue;
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') p++;
        while (is_digit(*p)) p++;
        if (*p == '.') {
            p++;
            while (is_digit(*p)) p++;
        }
        int longs = 0;
        while (*p == 'l') {
            longs++;
            p++;
        }
        conversion c = conversion::unsupported;
        switch (*p) {
        case 'd':
        case 'i':
            c = longs == 0 ? conversion::int_value : longs == 1 ? conversion::long_value : conversion::long_long;
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            c = longs == 0   ? conversion::unsigned_value
                : longs == 1 ? conversion::unsigned_long
                             : conversion::unsigned_long_long;
            break;
        case 'c':
            if (longs == 0) c = conversion::char_value;
            break;
        case 's':
            if (longs == 0) c = conversion::string;
            break;
        default:
            break;
        }
        if (longs > 2 || c == conversion::unsupported || list.count == conversion_list::capacity) {
            list.valid = false;
            return list;
        }
        list.items[list.count++] = c;
    }
    return list;
}

// Whether a value of type T may fill conversion c; exact types only, since
// the values travel through a C variadic call.
template <typename T>
constexpr bool fills(conversion c) {
    switch (c) {
    case conversion::int_value: return std::is_same_v<T, int>;
    case conversion::char_value: return std::is_same_v<T, int> || std::is_same_v<T, char>;
    case conversion::unsigned_value: return std::is_same_v<T, unsigned>;
    case conversion::long_value: return std::is_same_v<T, long>;
    case conversion::unsigned_long: return std::is_same_v<T, unsigned long>;
    case conversion::long_long: return std::is_same_v<T, long long>;
    case conversion::unsigned_long_long: return std::is_same_v<T, unsigned long long>;
    case conversion::string: return std::is_same_v<T, const char*> || std::is_same_v<T, char*>;
    default: return false;
    }
}

template <typename... Values>
constexpr bool values_fill(const char* text) {
    const conversion_list list = conversions_of(text);
    if (!list.valid || list.count != static_cast<int>(sizeof...(Values))) return false;
    int i = 0;
    return (fills<Values>(list.items[i++]) && ...);
}

template <int Size>
constexpr bool every_text_supported(const message_row (&rows)[Size]) {
    for (const message_row& row : rows) {
        if (!conversions_of(row.text).valid) return false;
    }
    return true;
}

static_assert(every_text_supported(general_messages) && every_text_supported(syntax_messages) &&
              every_text_supported(cpu_messages) && every_text_supported(output_messages));

// Not constexpr on purpose: reached only when a report's values do not fit
// the message text, it turns the check into a compile error naming itself.
inline void the_values_do_not_match_the_message_text() {}

// A message name checked against the types of the values that come with it.
template <typename... Values>
struct checked_message {
    int number;

    template <message_name Name>
    consteval checked_message(Name name) : number(static_cast<int>(name)) {
        if (!values_fill<Values...>(message_text(name))) the_values_do_not_match_the_message_text();
    }
};

// The reporting core: the printed number and the values, already checked.
void emit(int number, ...);

}  // namespace message_detail

template <typename... Values>
void report(message_detail::checked_message<std::type_identity_t<Values>...> message, Values... values) {
    message_detail::emit(message.number, values...);
}

// Internal consistency failure: fatal general message 5 naming the module.
[[noreturn]] void internal_error(int line, const char* module);

// Switches warning n (printed number) off for the rest of the run.
void disable_warning(int n);

// Messages raised so far in the run: shown or not (muted, switched off,
// repeated on the same line). A step that raised none has no message to
// show when it is taken again.
unsigned long messages_raised();

// While one exists, messages are neither shown nor counted, except a fatal
// one, which still ends the run. A statement
// whose operands must be read a second time (see new_instruction) has shown
// their messages at the first reading already.
class muted_messages {
public:
    muted_messages();
    ~muted_messages();
    muted_messages(const muted_messages&) = delete;
    muted_messages& operator=(const muted_messages&) = delete;
    // Whether a message was raised (and not shown) since this was made.
    bool any_raised() const;

private:
    unsigned long raised_before_;
};

// Echoes the current source line (">%s\n") to the stream.
void print_source_line(std::FILE* stream);

// Back to the state at the start of a run: no errors, no remembered message,
// every warning switched on (for tests).
void reset_message_state();

}  // namespace quom
