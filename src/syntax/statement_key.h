// The statement field as the statements met again are known by: the key
// under which the encoding cache keeps their bytes (core/encoding_cache.h).
#pragma once

#include <cstddef>

#include "core/encoding_cache.h"

namespace quom {

// How far statement_key reads from the start of the field, whatever the
// field holds: the field's buffer must have this many bytes from any
// position up to the field's NUL (the line reader's buffers do, see
// LINE_PADDING).
constexpr size_t STATEMENT_KEY_REACH = 24;

// The key of the statement field at `field` (at its first character, after
// the white space before it): from there to the comment, or to the end when
// a quote comes first (a comment character may stand in a string), without
// the white space at its end (which the statement does not read). Its
// length is 0 when the text is empty or longer than any text kept.
encoding_cache::key statement_key(const char* field);

}  // namespace quom
