/*
 * Tests how names become symbols: references, labels, equates, internal and temporary names all go
 * through one table, and each new record also goes on the front of symbol_list. A record keeps its
 * address while its type changes, so a pointer taken at a forward reference still serves once the
 * name is defined. A mark and a later discard bracket trial work and take its new records out of
 * both table and list. The table, the list, the last global label and the options are global
 * state, so the fixture resets them before each test that uses it.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "core/atom.h"
#include "core/error.h"
#include "core/quom.h"
#include "symbols/symbol.h"
#include "symbols/symtab.h"
#include "message_fixture.h"

using namespace quom;

namespace {

// Tests on this fixture may compare the whole symbol list and exact flag values, since each starts
// with an empty list and a new section.
class SymbolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The option comes before symbol_init(), the order that the tests which turn nocase on
        // also keep when they set up the table again.
        options.nocase = false;
        options.max_errors = 1000000;
        symbol_init();
        symbol_list = nullptr;
        last_global_label.clear();
        sec = make_record<section>();
        sec->name = "code";
        // Not zero, so that a label which took its pc from the section can be told from one whose
        // pc was left at zero.
        sec->pc = 0x120;
    }
    // The options outlive the test, and a nocase left on would merge names in later tests that
    // differ only in case.
    void TearDown() override { options.nocase = false; }

    template <class F>
    static std::string messages_of(F action) {
        // Only one capture of stderr can be open at a time in googletest, so the action must not
        // start another.
        testing::internal::CaptureStderr();
        action();
        return testing::internal::GetCapturedStderr();
    }

    static std::vector<std::string> list_names() {
        // Names come out newest first, because new records are put at the head of the list.
        std::vector<std::string> names;
        for (symbol* s = symbol_list; s != nullptr; s = s->next) names.push_back(s->name);
        return names;
    }

    section* sec = nullptr;
};

}  // namespace

TEST_F(SymbolTest, ForwardReferenceBecomesTheLabelInPlace) {
    symbol* early = reference_import("loop");
    EXPECT_EQ(early->type, IMP);
    EXPECT_EQ(reference_import("loop"), early);
    // The flag is set while the symbol is still an import; the exact comparison of flags below
    // shows that define_label() keeps it and adds none of its own.
    early->flags |= EXPORT;  // a scope directive before the label

    symbol* lab = define_label(sec, "loop");
    EXPECT_EQ(lab, early);
    EXPECT_EQ(lab->type, LAB);
    EXPECT_EQ(lab->sec, sec);
    EXPECT_EQ(lab->pc, 0x120);
    EXPECT_EQ(lab->flags, static_cast<uint32_t>(EXPORT));
    EXPECT_NE(sec->flags & SECTION_HAS_SYMBOLS, 0u);
    EXPECT_EQ(last_global_label, "loop");
    EXPECT_EQ(lookup_symbol("loop"), lab);
    EXPECT_EQ(list_names(), std::vector<std::string>{"loop"});
}

TEST_F(SymbolTest, NewSymbolsArePrependedAndTableKeysAreTheirNames) {
    symbol* a = reference_import("a");
    symbol* b = define_label(sec, "b");
    symbol* c = define_equate("c", make_number_expr(3));
    // Made in the order a, b, c by three different calls, and listed as c, b, a: each of the calls
    // prepends.
    EXPECT_EQ(list_names(), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(lookup_symbol("a"), a);
    EXPECT_EQ(lookup_symbol("b"), b);
    EXPECT_EQ(lookup_symbol("c"), c);
    EXPECT_EQ(lookup_symbol("d"), nullptr);
    EXPECT_EQ(c->type, EXPR);
    EXPECT_EQ(c->tree->number, 3);
    EXPECT_EQ(c->sec, nullptr);
    EXPECT_EQ(c->flags, 0u);
    EXPECT_EQ(c->align, 0);
}

TEST_F(SymbolTest, EquateRedefinitionKeepsTheRecordAndItsFlags) {
    symbol* imp = reference_import("x");
    imp->flags |= WEAK;
    symbol* eq = define_equate("x", make_number_expr(1));
    EXPECT_EQ(eq, imp);
    EXPECT_EQ(eq->flags, static_cast<uint32_t>(WEAK));
    symbol* again = define_equate("x", make_number_expr(2));
    EXPECT_EQ(again, imp);
    EXPECT_EQ(again->tree->number, 2);
    EXPECT_EQ(list_names().size(), 1u);
}

TEST_F(SymbolTest, LocalNamesAndStructureLabels) {
    // Both parts are given with a length and are cut there: "mainline" with 4 and "loopy" with 2
    // give " main lo". A space stands before each part.
    EXPECT_EQ(make_local_name("main", 4, "loop", 4), " main loop");
    EXPECT_EQ(make_local_name("mainline", 4, "loopy", 2), " main lo");
    // Before any global label the prefix is empty.
    EXPECT_EQ(make_local_name("", 0, "x", 1), "  x");
    define_label(sec, "start");
    // A prefix length of 0 selects last_global_label, whatever text the pointer leads to; here
    // that is "start" from the label just defined.
    EXPECT_EQ(make_local_name("ignored", 0, "x", 1), " start x");
    // Written over what the buffer held, longer or shorter.
    std::string buffer = "an earlier name that was longer";
    make_local_name(&buffer, "m", 1, "y", 1);
    EXPECT_EQ(buffer, " m y");
    make_local_name(&buffer, "main", 4, "loop", 4);
    EXPECT_EQ(buffer, " main loop");

    // With these flags the section's own name takes the place of the global label as prefix, so x
    // is stored as " s x" and cannot be found as plain x. Such a label also leaves
    // last_global_label alone, or local names after the structure would attach to its member.
    section* s = make_record<section>();
    s->name = "s";
    s->flags = SECTION_LABEL_PREFIX | SECTION_UNALLOCATED;
    s->pc = 4;
    symbol* member = define_label(s, "x");
    EXPECT_EQ(member->name, " s x");
    EXPECT_EQ(member->pc, 4);
    EXPECT_EQ(lookup_symbol(" s x"), member);
    EXPECT_EQ(lookup_symbol("x"), nullptr);
    EXPECT_EQ(last_global_label, "start");
}

TEST_F(SymbolTest, TemporaryLabelsAreNumberedAndLeaveTheGlobalLabel) {
    define_label(sec, "outer");
    symbol* t1 = make_temporary_label(sec);
    symbol* t2 = make_temporary_label(sec);
    std::smatch m;
    const std::string first_name = t1->name;
    ASSERT_TRUE(std::regex_match(first_name, m, std::regex(R"( \*tmp([0-9]{9})\*)"))) << first_name;
    // The test does not assume where the count starts: it reads the number from the first name and
    // expects the next one. After 000000041 the second label must carry 000000042, zeros included.
    unsigned long first = std::stoul(m[1]);
    char expected[32];
    std::snprintf(expected, sizeof expected, " *tmp%09lu*", first + 1);
    EXPECT_EQ(t2->name, expected);
    EXPECT_EQ(t1->type, LAB);
    EXPECT_EQ(t1->pc, 0x120);
    EXPECT_EQ(lookup_symbol(t1->name.c_str()), t1);
    EXPECT_EQ(last_global_label, "outer");
}

TEST_F(SymbolTest, InternalSymbol) {
    symbol* q = define_internal_symbol("__QUOM");
    EXPECT_EQ(q->type, EXPR);
    EXPECT_EQ(q->tree->kind, NODE_NUMBER);
    EXPECT_EQ(q->tree->number, 0);
    EXPECT_EQ(q->flags, static_cast<uint32_t>(INTERNAL));

    // A plain equate made before (as by -D) is kept as it is.
    symbol* d = define_equate("__PRE", make_number_expr(5));
    EXPECT_EQ(define_internal_symbol("__PRE"), d);
    EXPECT_EQ(d->tree->number, 5);
    EXPECT_EQ(d->flags, 0u);
}

TEST_F(SymbolTest, InternalSymbolRedefinedByUserIsFatal) {
    // Two clashes are tried: a label, and an equate that carries a scope flag. An equate without
    // flags is no clash, as the test before this one shows.
    define_label(sec, "__L");
    EXPECT_RUN_STOPPED(define_internal_symbol("__L"), "internal symbol __L redefined by user");
    symbol* e = define_equate("__E", make_number_expr(1));
    e->flags |= EXPORT;
    EXPECT_RUN_STOPPED(define_internal_symbol("__E"), "internal symbol __E redefined by user");
}

TEST_F(SymbolTest, RepeatedScopeIsSilent) {
    symbol* s = reference_import("g");
    // Setting the scope a symbol already has leaves exactly that one flag; a different scope is
    // the subject of ConflictingScopeWarnsWithTheCurrentScope.
    set_symbol_scope(s, EXPORT);
    set_symbol_scope(s, EXPORT);
    EXPECT_EQ(s->flags, static_cast<uint32_t>(EXPORT));
    symbol* w = reference_import("w");
    set_symbol_scope(w, WEAK);
    EXPECT_EQ(w->flags, static_cast<uint32_t>(WEAK));
}

TEST_F(SymbolTest, DiscardRemovesNewSymbolsAndKeepsProtectedOnes) {
    symbol* old = reference_import("old");
    mark_symbol_list();
    reference_import("n1");
    symbol* p1 = reference_import("p1");
    p1->flags |= PROTECTED;
    reference_import("n2");
    symbol* p2 = reference_import("p2");
    p2->flags |= PROTECTED;
    reference_import("n3");
    // The list now reads n3, p2, n2, p1, n1, old. Of the records in front of old, the mark, p2 and
    // p1 stay and end up as p1, p2.
    discard_new_symbols();

    // Protected records come first, in reverse of their previous order.
    EXPECT_EQ(list_names(), (std::vector<std::string>{"p1", "p2", "old"}));
    EXPECT_EQ(lookup_symbol("n1"), nullptr);
    EXPECT_EQ(lookup_symbol("n2"), nullptr);
    EXPECT_EQ(lookup_symbol("n3"), nullptr);
    EXPECT_EQ(lookup_symbol("p1"), p1);
    EXPECT_EQ(lookup_symbol("old"), old);

    // The mark is cleared: a second discard changes nothing.
    reference_import("later");
    discard_new_symbols();
    EXPECT_NE(lookup_symbol("later"), nullptr);
}

TEST_F(SymbolTest, DiscardWithEmptyListAtTheMark) {
    // The mark is taken while the list is null, and the discard must still remove everything. A
    // null mark therefore has to differ from no mark at all, where a discard removes nothing.
    mark_symbol_list();
    reference_import("a");
    reference_import("b");
    discard_new_symbols();
    EXPECT_EQ(symbol_list, nullptr);
    EXPECT_EQ(lookup_symbol("a"), nullptr);
    // A name can be created again after its discard.
    symbol* again = reference_import("a");
    EXPECT_EQ(lookup_symbol("a"), again);
    EXPECT_EQ(again->type, IMP);
    EXPECT_EQ(again->flags, 0u);
}

TEST_F(SymbolTest, DiscardedRecordsAreReused) {
    // The instruction selector discards after every failed match; the
    // records must not accumulate.
    mark_symbol_list();
    symbol* first = reference_import("tmpname");
    // The flag makes the record dirty before it is given back; the loop then expects the same
    // address with flags of 0, so reuse has to clear them.
    first->flags |= EXPORT;
    discard_new_symbols();
    for (int i = 0; i < 100000; i++) {
        mark_symbol_list();
        symbol* s = reference_import("tmpname");
        ASSERT_EQ(s, first) << "iteration " << i;
        ASSERT_EQ(s->flags, 0u);
        discard_new_symbols();
    }
}

TEST_F(SymbolTest, NocaseMakesOneSymbolNamedAsFirstWritten) {
    options.nocase = true;
    symbol_init();
    symbol* a = reference_import("Start");
    EXPECT_EQ(reference_import("START"), a);
    EXPECT_EQ(define_label(sec, "start"), a);
    EXPECT_EQ(a->name, "Start");
    // The discard must find the table entry under the same folded key that the reference used, or
    // tmp would still lead to a record already given back.
    mark_symbol_list();
    reference_import("Tmp");
    discard_new_symbols();
    EXPECT_EQ(lookup_symbol("tmp"), nullptr);
}

TEST_F(SymbolTest, CaseSensitiveByDefault) {
    symbol* a = reference_import("Start");
    symbol* b = reference_import("start");
    EXPECT_NE(a, b);
}

TEST_F(SymbolTest, RedefinedLabelIsADetachedCopy) {
    symbol* first = define_label(sec, "twice");
    sec->pc = 0x200;
    symbol* second = nullptr;
    std::string messages = messages_of([&] { second = define_label(sec, "twice"); });
    EXPECT_NE(messages.find("warning 6"), std::string::npos) << messages;
    EXPECT_NE(messages.find("symbol <twice> redefined"), std::string::npos) << messages;
    // The caller gets a record of its own with pc 0x200, while lookups go on giving the first one
    // with 0x120. The copy is in neither the table nor the list.
    ASSERT_NE(second, first);
    EXPECT_EQ(second->name, "twice");
    EXPECT_EQ(second->type, LAB);
    EXPECT_EQ(second->pc, 0x200);
    // The table and the list keep the first definition.
    EXPECT_EQ(first->pc, 0x120);
    EXPECT_EQ(lookup_symbol("twice"), first);
    EXPECT_EQ(list_names(), std::vector<std::string>{"twice"});
    EXPECT_EQ(last_global_label, "twice");

    // A label over an equate warns as well and leaves the equate in place.
    define_equate("eq", make_number_expr(3));
    messages = messages_of([&] { second = define_label(sec, "eq"); });
    EXPECT_NE(messages.find("symbol <eq> redefined"), std::string::npos) << messages;
    EXPECT_EQ(lookup_symbol("eq")->type, EXPR);
    EXPECT_EQ(lookup_symbol("eq")->tree->number, 3);
    EXPECT_EQ(second->type, LAB);
}

TEST_F(SymbolTest, EquateOverALabelWarnsAndClearsTheSection) {
    symbol* lab = define_label(sec, "l");
    lab->flags |= EXPORT;
    symbol* eq = nullptr;
    std::string messages = messages_of([&] { eq = define_equate("l", make_number_expr(9)); });
    EXPECT_NE(messages.find("symbol <l> redefined"), std::string::npos) << messages;
    // Unlike a label over a label, the equate takes over the existing record: its type, tree and
    // section change, and the scope flag stays.
    EXPECT_EQ(eq, lab);
    EXPECT_EQ(eq->type, EXPR);
    EXPECT_EQ(eq->sec, nullptr);
    EXPECT_EQ(eq->flags, static_cast<uint32_t>(EXPORT));
    EXPECT_EQ(eq->tree->number, 9);
    // Imports and equates take an equate silently.
    reference_import("i");
    EXPECT_EQ(messages_of([] { define_equate("i", make_number_expr(1)); }), "");
    EXPECT_EQ(messages_of([] { define_equate("i", make_number_expr(2)); }), "");
}

TEST_F(SymbolTest, ConflictingScopeWarnsWithTheCurrentScope) {
    struct {
        uint32_t first;
        uint32_t second;
        const char* word;
    } cases[] = {
        {EXPORT, WEAK, "global"},
        {WEAK, EXPORT, "weak"},
        {LOCAL, EXPORT, "local"},
        {WEAK, LOCAL, "weak"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A fresh name for each case, s0 to s3, so that no scope carries over from the case
        // before.
        std::string name = "s" + std::to_string(n++);
        symbol* s = reference_import(name.c_str());
        set_symbol_scope(s, c.first);
        std::string messages = messages_of([&] { set_symbol_scope(s, c.second); });
        std::string expected = "symbol <" + name + "> already defined with " + c.word + " scope";
        EXPECT_NE(messages.find("warning 1021"), std::string::npos) << messages;
        EXPECT_NE(messages.find(expected), std::string::npos) << messages;
        EXPECT_EQ(s->flags, c.first);
    }
}

TEST_F(SymbolTest, LabelWithoutSectionGoesToTheCurrentOne) {
    set_current_section(sec);
    symbol* s = define_label(nullptr, "here");
    EXPECT_EQ(s->sec, sec);
    EXPECT_EQ(s->pc, 0x120);
    // The current section is global and SetUp() does not reset it, so the test takes its own
    // section out again.
    set_current_section(nullptr);
}

// A large main source gets a symbol table ready for its labels; a symbol
// defined before (from the command line) stays.
TEST_F(SymbolTest, TableIsSizedForTheSource) {
    symbol* early = reference_import("early");
    const size_t first = symbol_table->slots.size();
    expect_source_size(1000);
    EXPECT_EQ(symbol_table->slots.size(), first);
    expect_source_size(20u << 20);
    EXPECT_GE(symbol_table->slots.size(), 8 * first);
    // Growth has a ceiling too: for a source of 20 MiB the slots may take at most a third of that,
    // 6990506 bytes.
    EXPECT_LE(symbol_table->slots.size() * sizeof(hashslot), (20u << 20) / 3);
    EXPECT_EQ(lookup_symbol("early"), early);
    EXPECT_EQ(reference_import("early"), early);
}

// A name is kept in the record up to a length and on the heap beyond it;
// each length across that bound reads back whole and terminated, after
// names shorter and longer than it in the same record and in copies.
TEST(SymbolName, LengthsAcrossTheInlineBound) {
    // The order matters, as one record takes all of these in turn: 200 is followed by 31 and 65 by
    // 0, so long text gives way to short.
    const std::vector<size_t> lengths = {0, 1, 30, 31, 32, 33, 64, 200, 31, 65, 0};
    symbol_name kept;
    for (size_t n : lengths) {
        std::string text(n, 'a');
        // The letters depend on the length as well as the position: a text of 30 starts with e and
        // one of 31 with f, so characters left from another length show up.
        for (size_t i = 0; i < n; i++) text[i] = static_cast<char>('a' + (i * 7 + n) % 26);
        kept = text;
        EXPECT_EQ(kept.size(), n);
        EXPECT_EQ(kept.empty(), n == 0);
        EXPECT_EQ(std::string(kept.c_str()), text) << n;
        EXPECT_TRUE(kept == text) << n;
        symbol_name copy(kept);
        symbol_name assigned;
        assigned = "x";
        assigned = kept;
        kept = "other";  // the copies do not share the text
        EXPECT_EQ(std::string(copy.c_str()), text) << n;
        EXPECT_EQ(std::string_view(assigned), text) << n;
        const symbol_name& same = assigned;
        // Self-assignment through a reference: the text must survive even though source and target
        // are the same storage.
        assigned = same;
        EXPECT_EQ(std::string(assigned.c_str()), text) << n;
        // Puts the text of this length back over "other", so that the next length is assigned over
        // it and not over a short name.
        kept = copy;
    }
}

// Names of every length around the bound are keys of the table, also in a
// record reused after a discard.
TEST_F(SymbolTest, NamesAroundTheInlineBoundAreFound) {
    std::vector<std::string> names;
    // The names have lengths 28 to 36 and share a run of q, ending in the last digit of their
    // length: 27 times q and then 8 for the first.
    for (size_t n = 28; n <= 36; n++) names.push_back(std::string(n - 1, 'q') + char('0' + n % 10));
    for (const std::string& name : names) reference_import(name);
    for (const std::string& name : names) {
        symbol* s = lookup_symbol(name.c_str());
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(std::string(s->name), name);
    }
    // Goes from the longest name to the shortest, and the added r makes lengths 37 down to 29, so
    // a reused record takes a shorter name each time.
    for (size_t k = 0; k < names.size(); k++) {
        mark_symbol_list();
        const std::string& name = names[names.size() - 1 - k];
        symbol* s = reference_import("r" + name);
        EXPECT_EQ(lookup_symbol(("r" + name).c_str()), s);
        discard_new_symbols();
        EXPECT_EQ(lookup_symbol(("r" + name).c_str()), nullptr);
    }
    for (const std::string& name : names) EXPECT_NE(lookup_symbol(name.c_str()), nullptr) << name;
}

// Names that share the table's hash and length are told apart by their
// text: each reference finds its own symbol or makes one, with and
// without case, however the pair's records were made.
TEST_F(SymbolTest, NamesOfOneHashAreToldApart) {
    std::map<uint32_t, std::string> seen;
    std::vector<std::pair<std::string, std::string>> pairs;
    // Each name has ten characters, so equal hashes imply equal lengths too. If a 32-bit hash
    // spreads evenly, 2^18 names give about 2^35 / 2^32 = 8 colliding pairs, and the search stops
    // at three.
    for (uint32_t i = 0; i < (1u << 18) && pairs.size() < 3; i++) {
        const std::string name = "l" + std::to_string(1000000 + i) + "_x";
        const uint32_t h = hash_name(name.data(), uint32_t(name.size()), true);
        auto [at, added] = seen.emplace(h, name);
        // When the hash is already in the map, emplace() adds nothing and returns the entry there,
        // whose name is the partner.
        if (!added) pairs.emplace_back(at->second, name);
    }
    ASSERT_EQ(pairs.size(), 3u);
    for (bool nocase : {false, true}) {
        options.nocase = nocase;
        // Each round starts with an empty table and list, so the pairs are created anew under the
        // other case setting.
        symbol_init();
        symbol_list = nullptr;
        for (const auto& [first, second] : pairs) {
            symbol* a = reference_import(first);
            EXPECT_EQ(reference_import(first), a) << first;
            // The second name is made by define_label() and the first by reference_import(), so
            // both calls have to compare the text and not stop at the hash.
            symbol* b = define_label(sec, second.c_str());
            EXPECT_NE(a, b) << second;
            EXPECT_EQ(reference_import(second), b) << second;
            EXPECT_EQ(reference_import(first), a) << first;
            EXPECT_EQ(std::string(reference_import(second)->name), second);
        }
    }
}
