// A test fixture for code that reports messages: every test starts with a
// clean count, no current source or listing line, warnings on, and an error
// limit that no test reaches; the defaults come back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/error.h"
#include "core/quom.h"
#include "source/parse.h"

// Runs a statement that must end the run (a fatal message, or the error
// limit reached) and returns what it printed on standard error; the test
// fails when the statement returns instead.
template <class Statement>
std::string stopped_run_stderr(Statement&& statement) {
    ::testing::internal::CaptureStderr();
    bool stopped = false;
    try {
        statement();
    } catch (const quom::run_stopped&) {
        stopped = true;
    }
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(stopped) << "the run went on after:\n" << err;
    return err;
}

// The statement must end the run and print a text in which the regular
// expression is found.
#define EXPECT_RUN_STOPPED(statement, pattern)                                          \
    do {                                                                                \
        const std::string stopped_err = stopped_run_stderr([&] { statement; });         \
        EXPECT_TRUE(std::regex_search(stopped_err, std::regex(pattern))) << stopped_err; \
    } while (0)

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
