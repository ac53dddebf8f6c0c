// The manual pages against the program's own tables: every name the program
// accepts is documented (set in bold somewhere in its page), and the entries
// of the page's reference section name nothing the program does not accept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/usage.h"
#include "syntax/directives_internal.h"

using namespace quom;

namespace {

std::vector<std::string> directive_names() {
    std::vector<std::string> names;
    for (int i = 0; i < directive_count; ++i) names.emplace_back(directive_table[i].name);
    return names;
}

std::vector<std::string> option_names() {
    std::vector<std::string> names;
    for (const known_option& option : known_options) names.emplace_back(option.name);
    return names;
}

struct page_names {
    const char* page;      // file name in the documentation directory
    const char* section;   // the section whose .TP entries are the names
    std::vector<std::string> (*names)();
};

void PrintTo(const page_names& p, std::ostream* out) { *out << p.page; }

// The names each page documents.
const page_names pages[] = {
    {"quom.1", "OPTIONS", option_names},
    {"quom.5", "DIRECTIVES", directive_names},
};

std::string read_page(const std::string& name) {
    std::ifstream in(std::string(QUOM_DOC_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of a roff text with continuation lines (ending in a backslash)
// joined.
std::vector<std::string> roff_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line, pending;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\\' && (line.size() < 2 || line[line.size() - 2] != '\\')) {
            pending += line.substr(0, line.size() - 1);
            continue;
        }
        lines.push_back(pending + line);
        pending.clear();
    }
    if (!pending.empty()) lines.push_back(pending);
    return lines;
}

// The arguments of a macro line, with roff's quoting.
std::vector<std::string> macro_arguments(const std::string& rest) {
    std::vector<std::string> args;
    size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && rest[i] == ' ') ++i;
        if (i == rest.size()) break;
        std::string arg;
        if (rest[i] == '"') {
            for (++i; i < rest.size(); ++i) {
                if (rest[i] == '"') {
                    if (i + 1 < rest.size() && rest[i + 1] == '"') {
                        arg += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                arg += rest[i];
            }
        } else {
            while (i < rest.size() && rest[i] != ' ') arg += rest[i++];
        }
        args.push_back(arg);
    }
    return args;
}

// The words set in bold in a piece of text that starts in the given font,
// following the font escapes \fB, \fI, \fR and \fP.
void collect_bold(const std::string& text, char start_font, std::vector<std::string>* words) {
    char font = start_font, previous = start_font;
    std::string word;
    auto flush = [&] {
        if (!word.empty()) words->push_back(word);
        word.clear();
    };
    auto put = [&](char ch) {
        bool part = std::isalnum(static_cast<unsigned char>(ch)) || std::strchr("_.-=$#+'", ch);
        if (font == 'B' && part) {
            word += ch;
        } else {
            flush();
        }
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            put(text[i]);
            continue;
        }
        char escape = text[++i];
        if (escape == 'f' && i + 1 < text.size()) {
            char next = text[++i];
            char wanted = next == 'P' ? previous : next;
            previous = font;
            font = wanted;
            flush();
        } else if (escape == '(' && i + 2 < text.size()) {
            i += 2;
            put(text.substr(i - 1, 2) == "aq" ? '\'' : ' ');
        } else if (escape == '-') {
            put('-');
        } else if (escape == 'e') {
            put('\\');
        } else if (escape == '&' || escape == '%') {
            // zero-width: neither a character nor a break
        } else {
            put(' ');
        }
    }
    flush();
}

// The bold words of one line of roff: the text of the alternating font
// macros in their fonts, and of every other line from the roman font.
std::vector<std::string> bold_words(const std::string& line) {
    std::vector<std::string> words;
    if (line.rfind(".\\\"", 0) == 0) return words;
    if (line.empty() || line[0] != '.') {
        collect_bold(line, 'R', &words);
        return words;
    }
    size_t blank = line.find(' ');
    std::string macro = line.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
    std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
    static const std::set<std::string> alternating = {"BR", "BI", "RB", "IB", "IR", "RI"};
    if (macro == "B") {
        for (const std::string& arg : macro_arguments(rest)) collect_bold(arg, 'B', &words);
    } else if (alternating.count(macro)) {
        std::vector<std::string> args = macro_arguments(rest);
        for (size_t k = 0; k < args.size(); ++k) collect_bold(args[k], macro[k % 2], &words);
    } else {
        collect_bold(rest, 'R', &words);
    }
    return words;
}

// A directive name, or an option (-o, -8080, --help).
bool is_name(const std::string& word) {
    if (word.empty()) return false;
    if (word[0] != '-') return std::isalpha(static_cast<unsigned char>(word[0]));
    size_t start = word.find_first_not_of('-');
    return start <= 2 && start < word.size() && std::isalnum(static_cast<unsigned char>(word[start]));
}

class ManualNames : public ::testing::TestWithParam<page_names> {};

TEST_P(ManualNames, EveryNameIsDocumented) {
    const page_names& p = GetParam();
    std::vector<std::string> lines = roff_lines(read_page(p.page));
    ASSERT_FALSE(lines.empty()) << p.page << " is missing";
    std::set<std::string> bold;
    for (const std::string& line : lines) {
        for (const std::string& word : bold_words(line)) bold.insert(word);
    }
    std::vector<std::string> names = p.names();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) EXPECT_TRUE(bold.count(name)) << name << " is not in " << p.page;
}

TEST_P(ManualNames, EntriesNameOnlyWhatTheProgramAccepts) {
    const page_names& p = GetParam();
    std::vector<std::string> lines = roff_lines(read_page(p.page));
    std::vector<std::string> names = p.names();
    std::set<std::string> known(names.begin(), names.end());
    std::set<std::string> documented;
    bool inside = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(".SH ", 0) == 0) inside = lines[i] == std::string(".SH ") + p.section;
        // The tag of an entry, or a further tag of it (.TQ).
        bool tag = i > 0 && (lines[i - 1] == ".TP" || lines[i - 1].rfind(".TP ", 0) == 0 || lines[i - 1] == ".TQ");
        if (!inside || !tag) continue;
        for (const std::string& word : bold_words(lines[i])) {
            if (!is_name(word)) continue;
            EXPECT_TRUE(known.count(word)) << p.page << " documents " << word << ", which the program does not accept";
            documented.insert(word);
        }
    }
    // Each name has an entry of its own, not just a mention somewhere.
    for (const std::string& name : names) EXPECT_TRUE(documented.count(name)) << name << " has no entry in " << p.section;
}

// The running text of a page, its lines joined, with the escapes the pages
// use in prose resolved and font changes dropped; macro and comment lines and
// the examples are left out.
std::string prose(const std::vector<std::string>& lines) {
    static const std::pair<const char*, const char*> escapes[] = {
        {"\\e", "\\"}, {"\\-", "-"}, {"\\(aq", "'"}, {"\\(ha", "^"}, {"\\(ti", "~"},
        {"\\~", " "}, {"\\ ", " "}, {"\\&", ""}, {"\\%", ""},
        {"\\fB", ""}, {"\\fI", ""}, {"\\fR", ""}, {"\\fP", ""},
    };
    std::string text;
    bool example = false;
    for (const std::string& line : lines) {
        if (line == ".EX" || line == ".EE") example = line == ".EX";
        if (example || (!line.empty() && line[0] == '.')) continue;
        std::string plain;
        for (size_t i = 0; i < line.size();) {
            bool replaced = false;
            for (const auto& [escape, with] : escapes) {
                if (line.compare(i, std::strlen(escape), escape) == 0) {
                    plain += with;
                    i += std::strlen(escape);
                    replaced = true;
                    break;
                }
            }
            if (!replaced) plain += line[i++];
        }
        text += plain + ' ';
    }
    return text;
}

// A message is quoted as "text" (number) or ("text", number[, ...]), with the text
// exactly as the program prints it (conversions unfilled); "the warning" or
// "the error" right before it must agree with the message's table row.
TEST_P(ManualNames, QuotedMessagesAreThoseOfTheTables) {
    const page_names& p = GetParam();
    std::string text = prose(roff_lines(read_page(p.page)));
    static const std::regex citation(R"((" \(|", )(\d+)[),])");
    int cited = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), citation); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        int number = std::stoi(m[2]);
        const message_row* row = find_message_row(number);
        ASSERT_NE(row, nullptr) << p.page << " cites message " << number << ", which does not exist";
        std::string quoted = std::string("\"") + row->text;
        size_t end = size_t(m.position(0));
        bool found = end >= quoted.size() && text.compare(end - quoted.size(), quoted.size(), quoted) == 0;
        EXPECT_TRUE(found) << p.page << " cites message " << number << " as ..."
                           << text.substr(end > 60 ? end - 60 : 0, std::min<size_t>(end, 60)) << "\", but it is \""
                           << row->text << "\"";
        if (!found) continue;
        ++cited;
        std::string before = text.substr(0, end - quoted.size());
        while (!before.empty() && (before.back() == ' ' || before.back() == '(')) before.pop_back();
        auto ends_with = [&](const char* word) {
            size_t n = std::strlen(word);
            return before.size() >= n && before.compare(before.size() - n, n, word) == 0;
        };
        if (ends_with("warning")) {
            EXPECT_TRUE(row->flags & MSG_WARNING) << number << " is not a warning";
        }
        if (ends_with("error")) {
            EXPECT_TRUE(row->flags & MSG_ERROR) << number << " is not an error";
        }
    }
    EXPECT_GT(cited, 0);
}

// A page names the version of the program it describes.
TEST_P(ManualNames, TitleNamesTheVersion) {
    const page_names& p = GetParam();
    std::vector<std::string> lines = roff_lines(read_page(p.page));
    auto title = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind(".TH ", 0) == 0; });
    ASSERT_NE(title, lines.end()) << p.page << " has no .TH line";
    EXPECT_NE(title->find("\"quom " QUOM_VERSION "\""), std::string::npos) << p.page << ": " << *title;
}

INSTANTIATE_TEST_SUITE_P(Pages, ManualNames, ::testing::ValuesIn(pages),
                         [](const ::testing::TestParamInfo<page_names>& info) {
                             std::string name = info.param.page;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

// The reader of bold words itself, on the markup the pages use.
TEST(ManualMarkup, BoldWords) {
    using words = std::vector<std::string>;
    EXPECT_EQ(bold_words(".BR db \", \" defb \" \\fIitem\\fP[\\fB,\\fP ...]\""), (words{"db", "defb"}));
    EXPECT_EQ(bold_words(".BI org \" constant\""), (words{"org"}));
    EXPECT_EQ(bold_words(".BI rorg \" constant\" \"\\fR, \\fPphase\" \" constant\""), (words{"rorg", "phase"}));
    EXPECT_EQ(bold_words(".IB name \" equ \" expression"), (words{"equ"}));
    EXPECT_EQ(bold_words("\\fBsection\\fP \\fIname\\fP[\\fB,\"\\fP\\fIattributes\\fP\\fB\"\\fP]"),
              (words{"section"}));
    EXPECT_EQ(bold_words("the option \\fB\\-nowarn=\\fP\\fIn\\fP and \\fBld\\ a,b\\fP"),
              (words{"-nowarn=", "ld", "a", "b"}));
    EXPECT_EQ(bold_words(".B \\-\\-help"), (words{"--help"}));
    EXPECT_EQ(bold_words(".BI \\-nowarn= n"), (words{"-nowarn="}));
    EXPECT_EQ(bold_words(".\\\" .B commented"), words{});
    EXPECT_EQ(bold_words(".SH DIRECTIVES"), words{});
}

}  // namespace
