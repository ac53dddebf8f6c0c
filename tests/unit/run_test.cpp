// The assembler run as a function: one process runs every end-to-end case
// of tests/asm, one after the other, and each must give exactly what its
// expectation file says for a fresh process. Any setting, record or counter
// that one run leaves behind changes a later case.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/quom.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string hexdump(const std::string& data) {
    if (data.empty()) return "(empty)\n";
    std::string rows;
    char cell[24];
    for (size_t i = 0; i < data.size(); i += 16) {
        std::snprintf(cell, sizeof cell, "%04zx:", i);
        rows += cell;
        for (size_t j = i; j < std::min(data.size(), i + 16); j++) {
            std::snprintf(cell, sizeof cell, " %02x", static_cast<unsigned char>(data[j]));
            rows += cell;
        }
        rows += "\n";
    }
    return rows;
}

// One part of the expectation: the text, with a note when it lacks its line
// end.
std::string part(const char* name, std::string body) {
    if (!body.empty() && body.back() != '\n') body += "\n(no line end)\n";
    return std::string("--- ") + name + "\n" + body;
}

// Runs a case as the golden runner does (tests/run_golden.py, whose
// rendering of the parts this follows): the command line from its first
// line, {src}, {out}, {lst} and {aux} replaced ({only}: nothing added), the
// output in a fresh directory whose name reads "TMP" in the messages.
std::string run_case(const fs::path& fixture, const fs::path& tmp) {
    std::string first;
    {
        std::ifstream in(fixture, std::ios::binary);
        std::getline(in, first);
    }
    if (!first.empty() && first.back() == '\r') first.pop_back();
    std::vector<std::string> args{"-quiet"};
    const std::string marker = "; quom:";
    if (first.compare(0, marker.size(), marker) == 0) {
        args.clear();
        std::istringstream words(first.substr(marker.size()));
        for (std::string word; words >> word;) args.push_back(word);
    }
    const std::string out = (tmp / "out").string();
    const std::string lst = (tmp / "listing").string();
    const std::string aux = (tmp / "aux").string();
    // {only}: quom gets exactly the other arguments, no source and no -o added.
    const auto only_marker = std::find(args.begin(), args.end(), "{only}");
    const bool only = only_marker != args.end();
    if (only) args.erase(only_marker);
    std::vector<std::string> argv{"quom"};
    bool has_src = false;
    bool has_o = false;
    bool has_aux = false;
    bool to_stdout = false;
    bool from_stdin = false;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& arg = args[i];
        has_src = has_src || arg.find("{src}") != std::string::npos;
        has_aux = has_aux || arg.find("{aux}") != std::string::npos;
        has_o = has_o || arg == "-o";
        to_stdout = to_stdout || (arg == "-o" && i + 1 < args.size() && args[i + 1] == "-");
        from_stdin = from_stdin || (arg == "-" && (i == 0 || args[i - 1] != "-o"));
        std::string value = replace_all(arg, "{src}", fixture.filename().string());
        value = replace_all(replace_all(replace_all(value, "{out}", out), "{lst}", lst), "{aux}", aux);
        argv.push_back(value);
    }
    if (!only && !has_src && !from_stdin) argv.push_back(fixture.filename().string());
    if (!only && !has_o) {
        argv.push_back("-o");
        argv.push_back(out);
    }
    std::vector<char*> pointers;
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);

    const fs::path before = fs::current_path();
    fs::current_path(fixture.parent_path());
    // "-" reads the fixture from standard input.
    const int saved_stdin = from_stdin ? dup(STDIN_FILENO) : -1;
    if (from_stdin) {
        const int fd = ::open(fixture.c_str(), O_RDONLY);
        dup2(fd, STDIN_FILENO);
        ::close(fd);
        // The stream forgets the position and the end of the file it had
        // before: the file under it is another one now.
        std::rewind(stdin);
    }
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = quom::run(static_cast<int>(argv.size()), pointers.data());
    std::string err = ::testing::internal::GetCapturedStderr();
    std::string std_out = ::testing::internal::GetCapturedStdout();
    if (from_stdin) {
        dup2(saved_stdin, STDIN_FILENO);
        ::close(saved_stdin);
        std::clearerr(stdin);
    }
    fs::current_path(before);

    const bool binary = std::find_if(argv.begin(), argv.end(), [](const std::string& a) {
                            return a == "-Fbin" || a == "-Ftap";
                        }) != argv.end();
    std::string output = "(none)\n";
    if (to_stdout) {
        output = binary ? hexdump(std_out) : std_out;
        std_out.clear();
    } else if (fs::exists(out)) {
        output = binary ? hexdump(read_file(out)) : read_file(out);
    }
    const std::string listing = fs::exists(lst) ? read_file(lst) : "(none)\n";
    std::string rendered = part("status", std::to_string(status) + "\n") +
                           part("stdout", replace_all(std_out, tmp.string(), "TMP")) +
                           part("stderr", replace_all(err, tmp.string(), "TMP")) + part("output", output) +
                           part("listing", listing);
    if (has_aux) rendered += part("aux", fs::exists(aux) ? replace_all(read_file(aux), tmp.string(), "TMP") : "(none)\n");
    return rendered;
}

// A path in the temporary directory of this process alone: other builds of
// the suite (another build directory, another checkout) may run the same
// test at the same time.
fs::path scratch_path(const std::string& name) {
    return fs::temp_directory_path() / ("quom_run_test_" + std::to_string(getpid()) + "_" + name);
}

TEST(RunInOneProcess, EveryGoldenCaseAsInAFreshProcess) {
    std::vector<fs::path> fixtures;
    for (const fs::directory_entry& entry : fs::directory_iterator(QUOM_GOLDEN_DIR)) {
        if (entry.path().extension() == ".asm") fixtures.push_back(entry.path());
    }
    std::sort(fixtures.begin(), fixtures.end());
    ASSERT_GT(fixtures.size(), 100u);
    // Forwards, then backwards: every case runs after a different neighbour.
    std::vector<fs::path> order = fixtures;
    order.insert(order.end(), fixtures.rbegin(), fixtures.rend());
    int mismatches = 0;
    for (const fs::path& fixture : order) {
        const fs::path tmp = scratch_path(fixture.stem().string());
        fs::remove_all(tmp);
        fs::create_directories(tmp);
        const std::string actual = run_case(fixture, tmp);
        fs::remove_all(tmp);
        const std::string expected = read_file(fs::path(fixture).replace_extension(".expect"));
        EXPECT_EQ(actual, expected) << fixture.filename();
        if (actual != expected && ++mismatches == 5) break;  // enough to see what leaks
    }
}

// Runs a source text in this process with the given options; returns the
// status.
int run_source(const std::string& text, std::vector<std::string> options) {
    const fs::path path = scratch_path("source.asm");
    std::ofstream(path, std::ios::binary) << text;
    std::vector<std::string> argv{"quom", "-quiet", "-Fbin", "-o", "/dev/null"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(path.string());
    std::vector<char*> pointers;
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    ::testing::internal::CaptureStderr();
    const int status = quom::run(static_cast<int>(argv.size()), pointers.data());
    const std::string err = ::testing::internal::GetCapturedStderr();
    fs::remove(path);
    if (status != 0 && err.find("maximum number of source lines") == std::string::npos) ADD_FAILURE() << err;
    return status;
}

// The fewest lines with which the source assembles under -maxlines=<n>.
int lines_needed(const std::string& text) {
    int low = 0;  // fails
    int high = 1;
    while (run_source(text, {"-maxlines=" + std::to_string(high)}) != 0) {
        low = high;
        high *= 2;
    }
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (run_source(text, {"-maxlines=" + std::to_string(middle)}) == 0 ? high : low) = middle;
    }
    return high;
}

TEST(LineLimit, EveryPassAndEveryExpansionCounts) {
    // One line a pass: ten more passes need ten more lines.
    auto repeat = [](int passes) { return "\trept " + std::to_string(passes) + "\n\tnop\nendr\n\tnop\n"; };
    EXPECT_EQ(lines_needed(repeat(20)) - lines_needed(repeat(10)), 10);
    EXPECT_EQ(lines_needed(repeat(0)) + 7, lines_needed(repeat(7)));
    // A three-line macro body: each call costs its line and three more.
    auto calls = [](int n) {
        std::string text = "m\tmacro\n\tnop\n\tnop\n\tnop\n\tendm\n";
        for (int i = 0; i < n; i++) text += "\tm\n";
        return text;
    };
    EXPECT_EQ(lines_needed(calls(6)) - lines_needed(calls(2)), 4 * 4);
    // Skipped lines are read too.
    EXPECT_EQ(lines_needed("\tif 0\n\trept 50\n\tnop\nendr\n\tendif\n"), lines_needed("\n\n\n\n\n"));
    // The default lets nearly ten million lines through.
    EXPECT_EQ(run_source("\trept 9990000\n;\nendr\n", {}), 0);
}

}  // namespace
