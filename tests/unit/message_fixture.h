// A test fixture for code that reports messages: every test starts with a
// clean count, no current source or listing line, warnings on, and an error
// limit that no test reaches; the defaults come back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "core/error.h"
#include "core/quom.h"
#include "source/parse.h"

class message_fixture : public ::testing::Test {
protected:
    void SetUp() override { reset(1000); }
    void TearDown() override { reset(5); }

private:
    static void reset(int32_t limit) {
        quom::reset_message_state();
        quom::current_source = nullptr;
        quom::current_listing_line = nullptr;
        quom::options.no_warnings = false;
        quom::options.max_errors = limit;
    }
};
