// The partial display's progress level, hidden marks and record deletion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hlwaz/status.h"
#include "view/keyset.h"
#include "view/partial.h"
#include "view/services.h"

namespace display_partial_test {

// Checks the partial display's progress level, its record marks and its record deletion without a
// real window. SetUp installs view services that talk to one shared Log: journal records, captions
// and end calls are written to it, while depth, position and its status are read from it. A test
// therefore sets those three before calling aoProgressBegin and examines the rest afterwards. The
// mark and deletion tests work directly on a fresh key set and read the 11-word records back.
struct Log {
    std::vector<std::vector<int32_t>> journal;
    std::vector<std::string> captions;
    std::vector<int32_t> steps;
    int32_t ends = 0, depth = 0, position = 0, positionStatus = 0;
};
Log& log()
{
    static Log l;
    return l;
}

class Partial : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvview::keySetResetAll();
        log() = Log{};
        // Cleared before the table is read, so that the copy does not start from hooks an earlier
        // test installed.
        awSetViewServices(nullptr);
        ViewServices s = awViewServices();
        s.displayJournalAppend = [](int32_t kind, const int32_t* words, int32_t n) -> int32_t {
            std::vector<int32_t> r{kind};
            r.insert(r.end(), words, words + n);
            log().journal.push_back(r);
            return 0;
        };
        s.progressBegin = [](const char* caption, int32_t length, int32_t, int32_t max, int32_t) -> int32_t {
            // The caption comes with its own length, so the string is built from that and does not
            // count on a terminating zero.
            log().captions.emplace_back(caption, static_cast<size_t>(length));
            log().steps.push_back(max);
            return 0;
        };
        s.progressEnd = []() -> int32_t { return ++log().ends, 0; };
        s.progressDepth = []() { return log().depth; };
        // Position and status are separate answers: the position goes out through the pointer, the
        // status is the return value.
        s.progressPosition = [](int32_t* p) { return *p = log().position, log().positionStatus; };
        awSetViewServices(&s);
    }
    void TearDown() override
    {
        // -99 is the state handed out by a begin that opened a level. Ending with it closes a
        // level that a failed test left open, while the test's services are still installed.
        aoProgressEnd(-99);
        awSetViewServices(nullptr);
        kvview::keySetResetAll();
    }
    static KeySetNo newSet()
    {
        KeySetNo ks = 0;
        EXPECT_EQ(alkga(&ks), 0);
        // The 2 is not an upper limit on records: the deletion test puts four into such a set.
        EXPECT_EQ(aoIdxCreate(ks, 2), 0);
        return ks;
    }
};

TEST_F(Partial, ProgressOpensOnlyInsideARunningOuterLevelFromAHundredSteps)
{
    struct Case {
        int32_t depth, position, positionStatus, steps;
        bool opens;
    };
    // Depth 0 has no outer level, and depth 1 at position 0 has one that is not running. At
    // position 3, 99 steps are too few and 100 are enough. The last case has position 0 but status
    // 2, so a nonzero status also counts as running.
    for (const Case& c : {Case{0, 0, 0, 500, false}, Case{1, 0, 0, 500, false}, Case{1, 3, 0, 99, false},
                          Case{1, 3, 0, 100, true}, Case{2, 0, 2, 100, true}}) {
        log().captions.clear();
        log().depth = c.depth;
        log().position = c.position;
        log().positionStatus = c.positionStatus;
        // Starts at a value other than -99, so that -99 afterwards can only have come from the
        // call.
        int32_t state = -1;
        EXPECT_EQ(aoProgressBegin(c.steps, &state), 0);
        EXPECT_EQ(log().captions.size(), c.opens ? 1u : 0u) << c.depth << " " << c.steps;
        EXPECT_EQ(state == -99, c.opens);
        // A second begin while open opens nothing more.
        int32_t again = -1;
        aoProgressBegin(c.steps, &again);
        EXPECT_EQ(log().captions.size(), c.opens ? 1u : 0u);
        const int32_t ends = log().ends;
        // Ending with a state other than -99 must not reach progressEnd; otherwise a begin that
        // opened nothing would close the outer level.
        aoProgressEnd(state);
        EXPECT_EQ(log().ends, ends + (c.opens ? 1 : 0));
        EXPECT_EQ(aoProgressOpen(), 0);
    }
    // 17 bytes are seven two-byte characters and three dots, so this fails if the source is
    // compiled in another encoding.
    EXPECT_EQ(std::string("表示しています...").size(), 17u);
}

TEST_F(Partial, MarkingMakesAMissingRecordOnceAndJournalsEachChange)
{
    const KeySetNo ks = newSet();
    ASSERT_EQ(aoMarkDispRec(4, 70, ks, 71, 1), 0);
    int32_t rec[11] = {};
    ASSERT_EQ(aoIdxGet(ks, 71, rec), 0);
    EXPECT_EQ(rec[0], 71);
    EXPECT_EQ(rec[7], 0x80);
    for (int k = 1; k < 11; ++k)
        if (k != 7) { EXPECT_EQ(rec[k], 0) << k; }
    ASSERT_EQ(log().journal.size(), 1u);
    // Kind 24 records that the mark had to create the record, as opposed to 23 for setting it on
    // an existing one. The first two arguments, 4 and 70, are passed on to the journal ahead of
    // the record's key.
    EXPECT_EQ(log().journal[0], (std::vector<int32_t>{24, 4, 70, 71, 0}));
    // Already marked: nothing.
    ASSERT_EQ(aoMarkDispRec(4, 70, ks, 71, 1), 0);
    EXPECT_EQ(log().journal.size(), 1u);
    // Clearing a missing record: nothing.
    ASSERT_EQ(aoMarkDispRec(4, 70, ks, 72, 0), 0);
    EXPECT_NE(aoIdxGet(ks, 72, rec), 0);
    // Clear, then set again: kinds 22 and 23; the quiet form journals nothing.
    ASSERT_EQ(aoMarkDispRec(4, 70, ks, 71, 0), 0);
    ASSERT_EQ(aoIdxGet(ks, 71, rec), 0);
    EXPECT_EQ(rec[7], 0);
    ASSERT_EQ(aoMarkDispRec(4, 70, ks, 71, 1), 0);
    ASSERT_EQ(log().journal.size(), 3u);
    EXPECT_EQ(log().journal[1][0], 22);
    EXPECT_EQ(log().journal[2][0], 23);
    ASSERT_EQ(aoMarkDispRecQuiet(ks, 71, 0), 0);
    EXPECT_EQ(log().journal.size(), 3u);
    // Other words of the record survive a mark change.
    rec[0] = 80;
    rec[7] = 0x3;
    rec[5] = 1234;
    ASSERT_EQ(aoIdxPutOver(ks, rec, 1), 0);
    ASSERT_EQ(aoMarkDispRecQuiet(ks, 80, 1), 0);
    ASSERT_EQ(aoIdxGet(ks, 80, rec), 0);
    EXPECT_EQ(rec[7], 0x83);
    EXPECT_EQ(rec[5], 1234);
    // An unusable set reports the failed write.
    EXPECT_NE(aoMarkDispRecQuiet(0, 90, 1), 0);
    // Only the remainder is compared because a code can have thousands added, as 1001 does in the
    // deletion test.
    EXPECT_EQ(azerr % 1000, 1);
}

// The texture-transparency mark keeps off the record's other flags (the
// scaled-union 0x4 and the list's own translucency 0x2 among them).
TEST_F(Partial, TheTextureAlphaMarkIsItsOwnBit)
{
    const KeySetNo ks = newSet();
    int32_t rec[11] = {};
    rec[0] = 81;
    rec[7] = 0x6;
    ASSERT_EQ(aoIdxPutOver(ks, rec, 1), 0);
    ASSERT_EQ(aoMarkTextureAlpha(ks, 81, 1), 0);
    ASSERT_EQ(aoIdxGet(ks, 81, rec), 0);
    // 0x6 with the mark 0x400 added is 0x406; clearing takes off 0x400 alone.
    EXPECT_EQ(rec[7], 0x406);
    ASSERT_EQ(aoMarkTextureAlpha(ks, 81, 0), 0);
    ASSERT_EQ(aoIdxGet(ks, 81, rec), 0);
    EXPECT_EQ(rec[7], 0x6) << "cleared, the list's flags stay";
    // A record that is not there is not made.
    ASSERT_EQ(aoMarkTextureAlpha(ks, 82, 1), 0);
    EXPECT_NE(aoIdxGet(ks, 82, rec), 0);
    // Unlike aoMarkDispRec, these marks leave no journal record, whether set, cleared or asked for
    // on a missing key.
    EXPECT_TRUE(log().journal.empty());
}

TEST_F(Partial, DeletingRecordsStopsAtTheFirstMissingKey)
{
    const KeySetNo ks = newSet();
    for (int32_t k : {1, 2, 3, 4}) {
        int32_t rec[11] = {k, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0};
        rec[5] = k * 10;
        ASSERT_EQ(aoIdxPutOver(ks, rec, 1), 0);
    }
    int32_t rec[11] = {};
    // The deleted record is handed back through the last argument, so word 5 reads 40 for key 4.
    ASSERT_EQ(aoIdxDelRec(ks, 4, rec), 0);
    EXPECT_EQ(rec[5], 40);
    const int32_t keys[3] = {1, 9, 2};
    // Key 1 is deleted, 9 is missing and ends the run with 1001, and 2 is never reached. What was
    // deleted before the stop stays deleted, so a caller cannot treat the error as "nothing
    // changed".
    EXPECT_EQ(aoIdxDelRecs(ks, keys, 3), 1001);
    EXPECT_EQ(azerr, 1001);
    EXPECT_NE(aoIdxGet(ks, 1, rec), 0);
    EXPECT_EQ(aoIdxGet(ks, 2, rec), 0);
    EXPECT_EQ(aoIdxGet(ks, 3, rec), 0);
    const int32_t rest[2] = {2, 3};
    // Succeeds because the stopped call left both records in the set.
    EXPECT_EQ(aoIdxDelRecs(ks, rest, 2), 0);
}

}  // namespace display_partial_test
