// Display journal: appends, the step hook and the three compaction passes,
// journal in, journal out.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "hlwaz/status.h"
#include "view/dispjournal.h"
#include "view/services.h"

namespace display_journal_test {

using Words = std::vector<int32_t>;

// Frames a payload as one journal record: kind, payload length, the payload, then the length
// again. A payload of c words thus takes c + 3, so rec(22, {1, 2, 3}) gives 22, 3, 1, 2, 3, 3. The
// closing length is what the damage test falsifies.
Words rec(int32_t kind, Words d)
{
    Words r{kind, int32_t(d.size())};
    r.insert(r.end(), d.begin(), d.end());
    r.push_back(int32_t(d.size()));
    return r;
}

Words cat(std::initializer_list<Words> parts)
{
    Words all;
    for (const Words& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Runs the three passes in the hook's order.
Words compact(Words w)
{
    // The passes rewrite the words in place, and each takes as its length the count the pass
    // before it reported, so they cannot be reordered without rewiring n1 and n2.
    int32_t n1 = 0, n2 = 0, n3 = 0;
    EXPECT_EQ(kvview::compactLists(w.data(), int32_t(w.size()), &n1), 0);
    EXPECT_EQ(kvview::compactEntries(w.data(), n1, &n2), 0);
    EXPECT_EQ(kvview::compactGroups(w.data(), n2, &n3), 0);
    // Words beyond n3 are leftovers of the longer input and must go before the result is compared.
    w.resize(std::size_t(n3));
    return w;
}

TEST(DisplayJournal, CompactionTable)
{
    struct Case {
        const char* name;
        Words in, out;
    };
    // In a list record the payload is a count n, n list keys, n values matched to them by
    // position, and then trailing words starting with the window. In "three built, two deleted",
    // 11 and 12 occur in both records and leave both, so the counts fall from 3 to 1, and 10 keeps
    // its 5 while 13 keeps its 6.
    const Case cases[] = {
        {"built then deleted, marks between go too",
         cat({rec(1, {2, 10, 11, 5, 5, 3, 0}), rec(22, {3, 5, 10, 0}), rec(23, {3, 5, 10, 0}),
              rec(3, {2, 11, 10, 5, 5, 3, 0})}),
         {}},
        {"three built, two deleted",
         cat({rec(1, {3, 10, 11, 12, 5, 5, 5, 3, 0}), rec(3, {3, 11, 12, 13, 5, 5, 6, 3, 0})}),
         cat({rec(1, {1, 10, 5, 3, 0}), rec(3, {1, 13, 6, 3, 0})})},
        {"rebuilt then deleted loses the pair",
         cat({rec(2, {2, 10, 11, 5, 5, 3}), rec(3, {1, 10, 5, 3, 0})}),
         cat({rec(2, {1, 11, 5, 3}), rec(3, {1, 10, 5, 3, 0})})},
        {"other window untouched",
         cat({rec(1, {1, 10, 5, 3, 0}), rec(3, {1, 10, 5, 4, 0})}),
         cat({rec(1, {1, 10, 5, 3, 0}), rec(3, {1, 10, 5, 4, 0})})},
        {"changed twice: the later loses the entry",
         cat({rec(17, {3, 40, 1, 3, 0, 41, 1, 3, 0}), rec(17, {3, 40, 2, 3, 0})}),
         cat({rec(17, {3, 40, 1, 3, 0, 41, 1, 3, 0})})},
        {"changed then removed: the removal takes the depth",
         cat({rec(17, {3, 40, 1, 3, 77}), rec(5, {3, 40, 2, 3, 99})}), cat({rec(5, {3, 40, 2, 3, 77})})},
        {"recompile of an element added in the step",
         cat({rec(4, {3, 40, 0, 3, 0}), rec(10, {40}), rec(10, {41})}),
         cat({rec(4, {3, 40, 0, 3, 0}), rec(10, {41})})},
        {"added, changed, override, removed",
         cat({rec(4, {3, 40, 0, 3, 0}), rec(17, {3, 40, 0, 3, 0}), rec(19, {3, 40, 0, 0}),
              rec(5, {3, 40, 0, 3, 0})}),
         cat({rec(4, {3, 40, 0, 3, 0}), rec(5, {3, 40, 0, 3, 0})})},
        {"self-owned 6 and 7 with matches between",
         cat({rec(6, {9, 3, 0, 0, 9}), rec(6, {12, 3, 0, 0, 9}), rec(11, {13, 3, 0, 0, 9}),
              rec(7, {9, 3, 0, 0, 9}), rec(6, {20, 4, 0, 0, 20})}),
         cat({rec(6, {20, 4, 0, 0, 20})})},
        {"none of the kinds", cat({rec(26, {3, 1, 500}), rec(28, {3, 4, 5, 6})}),
         cat({rec(26, {3, 1, 500}), rec(28, {3, 4, 5, 6})})},
    };
    for (const Case& c : cases) EXPECT_EQ(compact(c.in), c.out) << c.name;
}

TEST(DisplayJournal, DamageAndRefusedBuffersLeaveTheWordsUntouched)
{
    // This build and delete pair would cancel to nothing if the pass ran, so finding it unchanged
    // proves that the refusal stopped the pass before it wrote.
    const Words good = cat({rec(1, {1, 10, 5, 3, 0}), rec(3, {1, 10, 5, 3, 0})});
    Words w = good;
    // The -1 shows that a refused pass leaves the caller's count alone too.
    int32_t n = -1;
    kvview::journalRefuseBuffers(true);
    EXPECT_EQ(kvview::compactLists(w.data(), int32_t(w.size()), &n), 10);
    kvview::journalRefuseBuffers(false);
    EXPECT_EQ(azerr, 10);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(w, good);

    // Reading a record needs its length plus 3 words: the first entry claims 5, which would take 8
    // words, but holds 4.
    const Words damaged[] = {
        {1, 5, 1, 2},                       // runs past the end
        {1, -1, 0},                         // negative count
        {1, 1, 7, 2},                       // trailing count differs
        cat({rec(1, {1, 10, 5, 3, 0}), {4}}),   // a stray word
    };
    for (Words d : damaged) {
        const Words before = d;
        EXPECT_EQ(kvview::compactEntries(d.data(), int32_t(d.size()), &n), 2);
        EXPECT_EQ(d, before);
        EXPECT_EQ(aoJournalCheck(before.data(), int32_t(before.size())), 2);
    }
    // A pair count that does not fit its record is carried through as is.
    Words odd = cat({rec(1, {7, 10, 5, 3, 0}), rec(3, {1, 10, 5, 3, 0})});
    // A count of 7 would need at least 14 words for its pairs, but the payload has 5. The kind 3
    // record for the same key 10 therefore finds no partner and stays as well.
    EXPECT_EQ(compact(odd), odd);
}

// In-memory journal behind the service lambdas. The count of writes tells a journal left alone
// from one rewritten with equal words.
struct Step {
    Words journal;
    std::vector<Words> appended;
    int32_t writes = 0;
};
// The lambdas capture nothing, so they reach their state through this static. It outlives a test,
// hence the reset before use.
Step& step()
{
    static Step s;
    return s;
}

TEST(DisplayJournal, TheStepHookCompactsAndTheSwitchesSilenceAppends)
{
    ViewServices s{};
    s.displayJournalAppend = [](int32_t kind, const int32_t* words, int32_t n) -> int32_t {
        step().appended.push_back(rec(kind, Words(words, words + n)));
        return 0;
    };
    s.displayJournalSize = [](int32_t* n) -> int32_t {
        *n = int32_t(step().journal.size());
        return 0;
    };
    s.displayJournalRead = [](int32_t* buffer, int32_t capacity, int32_t* n) -> int32_t {
        *n = std::min(capacity, int32_t(step().journal.size()));
        std::copy_n(step().journal.begin(), *n, buffer);
        return 0;
    };
    s.displayJournalWrite = [](const int32_t* buffer, int32_t n) -> int32_t {
        step().journal.assign(buffer, buffer + n);
        ++step().writes;
        return 0;
    };
    awSetViewServices(&s);
    step() = Step{};

    const int32_t payload[3] = {1, 2, 3};
    EXPECT_EQ(aoJournalRec(22, payload, 3), 0);
    aoSetNoJournal(1);
    EXPECT_EQ(aoJournalRec(22, payload, 3), 0);
    aoSetNoJournal(0);
    aoSetRepaintFlag(1);
    EXPECT_EQ(aoJournalRec(22, payload, 3), 0);
    aoSetRepaintFlag(0);
    // Both silenced calls returned 0 yet never reached the append service, leaving the first
    // record alone.
    EXPECT_EQ(step().appended.size(), 1u);

    // Phases 1 and 2 leave the journal; 0 compacts it.
    step().journal = cat({rec(1, {1, 10, 5, 3, 0}), rec(3, {1, 10, 5, 3, 0}), rec(28, {3, 4, 5, 6})});
    aouRec(1);
    aouRec(2);
    EXPECT_EQ(step().writes, 0);
    aouRec(0);
    // The two records for key 10 cancel, taking the journal from 23 words to 7.
    EXPECT_EQ(step().journal, rec(28, {3, 4, 5, 6}));
    EXPECT_EQ(step().writes, 1);
    aouRec(0);   // nothing more to drop: nothing written
    EXPECT_EQ(step().writes, 1);
    // An empty journal is the other case that must cause no write.
    step().journal.clear();
    aouRec(0);
    EXPECT_EQ(step().writes, 1);

    // A failed append is returned and left in azerr.
    s.displayJournalAppend = [](int32_t, const int32_t*, int32_t) -> int32_t { return 7; };
    awSetViewServices(&s);
    EXPECT_EQ(aoJournalRec(22, payload, 3), 7);
    EXPECT_EQ(azerr, 7);
    // The service table is a local of this test, so it is uninstalled before it goes out of scope.
    awSetViewServices(nullptr);
}

}  // namespace display_journal_test
