// The list of options against the --help summary, and the matching of an
// argument against the list.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "core/usage.h"

using namespace quom;

namespace {

// The options the summary spells: a word that starts with - or -- after a
// blank, a comma or a bracket, up to the first character that cannot be part
// of an option's name (-F<module> gives -F, -nowarn=<n> gives -nowarn=).
std::set<std::string> summary_options() {
    static const std::regex word(R"((?:^|[\s,(\[])(--?[A-Za-z0-9][A-Za-z0-9=-]*))");
    const std::string text = usage_summary;
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it) {
        found.insert((*it)[1]);
    }
    return found;
}

TEST(Usage, SummaryShowsTheOptionsMeantForIt) {
    const std::set<std::string> shown = summary_options();
    for (const known_option& option : known_options) {
        EXPECT_EQ(shown.count(option.name) != 0, option.in_summary) << option.name;
    }
    for (const std::string& name : shown) EXPECT_TRUE(is_known_option(name)) << "--help shows " << name;
}

TEST(Usage, SummaryFitsOneScreen) {
    std::istringstream text(usage_summary);
    std::string line;
    int lines = 0;
    while (std::getline(text, line)) {
        ++lines;
        EXPECT_LE(line.size(), 79u) << line;
    }
    EXPECT_LE(lines, 40);
}

TEST(Usage, ArgumentsMatchByForm) {
    const struct {
        const char* argument;
        bool known;
    } cases[] = {
        {"-quiet", true},    {"-quiet2", false},      {"-Fbin", true},      {"-F", true},
        {"-nowarn=6", true}, {"-nowarn", false},      {"-Iinclude", true},  {"-msgformat=gnu", true},
        {"-msgformat=x", false}, {"--help", true},    {"-help", false},     {"--version", true},
        {"-xref", true},     {"-tapname=demo", true}, {"-Ll60", true},      {"", false},
        {"-", false},        {"--", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_known_option(c.argument), c.known) << c.argument;
}

TEST(Usage, NamesAreUnique) {
    std::set<std::string> names;
    for (const known_option& option : known_options) EXPECT_TRUE(names.insert(option.name).second) << option.name;
}

}  // namespace
