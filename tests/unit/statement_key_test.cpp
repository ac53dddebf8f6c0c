#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/chars.h"
#include "core/encoding_cache.h"
#include "syntax/statement_key.h"

using namespace quom;

namespace {

// The statement field's key as the statement parser made it a character at
// a time: to the comment or the line's end, or to the end when a quote comes
// first, without the white space at its end.
std::string_view reference_text(const char* field) {
    const char* q = field;
    while (*q != '\0' && *q != ';' && *q != '"' && *q != '\'') ++q;
    if (*q == '"' || *q == '\'') q += std::strlen(q);
    while (q > field && is_white_space(q[-1])) --q;
    return {field, static_cast<size_t>(q - field)};
}

// Bytes that follow the NUL in a line buffer: what earlier lines left there.
const std::vector<std::string> leftovers = {std::string(1, '\0'), ";", "x", "\"", " ", "'abc;def\"ghi jkl"};

// The key of the text read from a buffer that ends where the reach allows:
// the text, its NUL and STATEMENT_KEY_REACH - 1 bytes more, filled with
// the leftover (on the heap, so that the sanitizers see a read past it).
encoding_cache::key key_in_tight_buffer(const std::string& text, const std::string& leftover) {
    std::vector<char> buffer(text.size() + STATEMENT_KEY_REACH);
    std::copy(text.begin(), text.end(), buffer.begin());
    buffer[text.size()] = '\0';
    for (size_t i = text.size() + 1; i < buffer.size(); i++) {
        buffer[i] = leftover[(i - text.size() - 1) % leftover.size()];
    }
    return statement_key(buffer.data());
}

void expect_key_as_reference(const std::string& text) {
    const std::string_view expected_text = reference_text(text.c_str());
    const encoding_cache::key expected = encoding_cache::key_of(expected_text);
    for (const std::string& leftover : leftovers) {
        const encoding_cache::key found = key_in_tight_buffer(text, leftover);
        const std::string shown = "text \"" + text + "\" leftover \"" + leftover + "\"";
        ASSERT_EQ(found.length, expected.length) << shown;
        ASSERT_EQ(found.words, expected.words) << shown;
        ASSERT_EQ(found.hash, expected.hash) << shown;
        if (expected.length != 0) {
            ASSERT_EQ(found.hash, encoding_cache::hash_of(expected_text)) << shown;
        }
    }
}

// n characters of statement text (letters, digits, operand punctuation).
std::string filler(size_t n) {
    static const std::string text = "ld\tix,(iy+5)-bc,a'0x1F$+%";
    std::string out;
    for (size_t i = 0; i < n; i++) out += text[i % text.size()] == '\'' ? 'q' : text[i % text.size()];
    return out;
}

}  // namespace

// The texts kept reach max_key_length: the reference keeps those and no
// longer one, which this table needs for its edges.
TEST(StatementKey, LimitIsTheCachesLimit) {
    ASSERT_EQ(encoding_cache::max_key_length, 22u);
    EXPECT_EQ(encoding_cache::key_of(filler(22)).length, 22u);
    EXPECT_EQ(encoding_cache::key_of(filler(23)).length, 0u);
}

// Fields written as programs write them.
TEST(StatementKey, CommonFields) {
    for (const char* text : {"nop", "ld\ta,b", "ld a,(ix+5)", "ld\ta,b\t; comment", "ret\t\t;", "ret   ", "ex\taf,af'",
                             "ex\taf,af'\t; swap", "ld\ta,';'", "cp\t'\"'", "db\t\"a;b\"  ", "\"", "'", ";", "a;b'c",
                             "jp\t(hl)\v\f", "ld\thl,tbl_line_76+6\t; the entry", "ld\tbc,recv_room_87",
                             "ld\thl,(VAR_STACK_35)", "ld\tc,(iy-11)"}) {
        expect_key_as_reference(text);
    }
}

// Each stop (line end, comment, both quotes) at every position of the
// three words and beyond, after plain characters and after white space,
// with more text after it.
TEST(StatementKey, EveryStopAtEveryPosition) {
    for (const std::string& stop : {std::string(1, '\0'), std::string(";"), std::string("\""), std::string("'")}) {
        for (size_t position = 0; position <= 34; position++) {
            for (size_t white = 0; white <= 3 && white <= position; white++) {
                std::string text = filler(position - white) + std::string(white, white % 2 ? ' ' : '\t');
                if (stop[0] != '\0') text += stop + "\t\tld a,b ; c";
                expect_key_as_reference(text);
            }
        }
    }
}

// Texts about the length kept, with white space running over the word
// boundaries and past the reach before the end, a comment or a quote.
TEST(StatementKey, TextsAtTheLengthLimit) {
    for (size_t length = 1; length <= 26; length++) {
        for (size_t white = 0; white <= 12; white++) {
            for (const char* end : {"", ";", "; x", "'", "\"  ", "x"}) {
                expect_key_as_reference(filler(length) + std::string(white, white % 3 ? '\t' : ' ') + end);
            }
        }
    }
    // A quote within the key: the text then runs to the end, which may lie
    // far beyond the reach after white space only.
    expect_key_as_reference("ld a,'" + std::string(40, ' '));
    expect_key_as_reference("ld a,'" + std::string(40, ' ') + ";");
    expect_key_as_reference("cp '" + std::string(12, ' ') + "x");
    expect_key_as_reference(filler(21) + "'" + std::string(30, '\t'));
    expect_key_as_reference(filler(22) + "'");
}
