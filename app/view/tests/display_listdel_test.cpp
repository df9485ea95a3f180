// Display lists deleted per window with their kind-3 and kind-12 journal
// records, shared lists kept, and attribute lists compiled again once per
// context, over windows made by awCreateWin with the GL call log.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "creation_fixture.h"
#include "hlwa4/recmode.h"
#include "hlwa4/relation.h"
#include "kvtest/database.h"
#include "kvtest/tempdir.h"
#include "graphics/render.h"
#include "kvtest/glrecorder.h"
#include "view/dispjournal.h"
#include "view/displayhooks.h"
#include "view/dispoptions.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/listdel.h"
#include "view/register.h"
#include "view/services.h"
#include "view/table.h"
#include "window/glstate.h"

namespace display_listdel_test {

using creation_fixture::seen;
using kvtest::GlRecording;

struct Log {
    std::vector<std::vector<int32_t>> journal;
    bool attrs = true;
};
Log& log()
{
    static Log l;
    return l;
}

class ListDel : public creation_fixture::Windows {
protected:
    void SetUp() override
    {
        kvview::keySetResetAll();
        aoDisplayOptionsReset();
        log() = Log{};
        creation_fixture::Windows::SetUp();
        kvtest::GlRecorder::get().knowLists(600, 1000);
    }
    void TearDown() override
    {
        creation_fixture::Windows::TearDown();
        kvview::keySetResetAll();
    }
    void install() override
    {
        ViewServices s = services();
        s.displayJournalAppend = [](int32_t kind, const int32_t* words, int32_t n) -> int32_t {
            std::vector<int32_t> r{kind};
            r.insert(r.end(), words, words + n);
            log().journal.push_back(r);
            return 0;
        };
        // Element k's attribute list is 900 + k % 100: one colour record.
        kv::view::ElementHooks elements{};
        elements.aoElemColour = [](int32_t key, int32_t* list, int32_t* records, int32_t capacity,
                                   int32_t* words) -> int32_t {
            *list = 900 + key % 100;
            *words = 0;
            if (!log().attrs || capacity < 6) return 0;
            const int32_t colour[6] = {74, 2, 1, 3, 0, 0};
            std::memcpy(records, colour, sizeof colour);
            *words = 3;  // 8-byte words
            return 0;
        };
        elements.aoClassShown = [](int32_t, int32_t) -> int32_t { return 0; };
        kv::view::setElementHooks(&elements);
        awSetViewServices(&s);
    }
    static std::vector<int32_t> record(int32_t key, int32_t flags = 0)
    {
        std::vector<int32_t> r(11, 0);
        r[0] = key;
        r[7] = flags;
        return r;
    }
    // key's entry in w (flags) with records, shared through the root unless own.
    static std::vector<int32_t> enter(int32_t w, int32_t key, const std::vector<std::vector<int32_t>>& recs,
                                      int32_t flags = 3, bool own = true)
    {
        aoOwnSetsForAll(own ? 1 : 0);
        const int32_t in[4] = {key, 0, flags, 0};
        int32_t set = 0;
        EXPECT_EQ(alect2(w, in, &set, 1), 0);
        aoOwnSetsForAll(0);
        for (auto r : recs) EXPECT_EQ(aoIdxPutOver(set, r.data(), 1), 0);
        log().journal.clear();
        int32_t e[5] = {}, found = 0;
        aoIdxLookup(w, key, e, &found);
        return std::vector<int32_t>(e, e + 5);
    }
    static void compile(int32_t w, int32_t owner, int32_t list)
    {
        awMakeCurrent(w, owner);
        ajNewList(list);
        ajEndList();
    }
    static bool listIn(int32_t w, int32_t owner, int32_t list)
    {
        awMakeCurrent(w, owner);
        return ajwIsList(list) != 0;
    }
    // Lists compiled with something in them (a delete may leave an empty one).
    static int compiled(int32_t list)
    {
        const auto& calls = kvtest::GlRecorder::get().calls();
        int c = 0;
        for (size_t i = 0; i + 1 < calls.size(); ++i)
            c += calls[i].name == "glNewList" && !calls[i].args.empty() && calls[i].args[0] == list &&
                         calls[i + 1].name != "glEndList"
                     ? 1
                     : 0;
        return c;
    }
    static int count(const char* name, int32_t list = -1)
    {
        int c = 0;
        for (const auto& call : kvtest::GlRecorder::get().calls())
            c += call.name == name && (list < 0 || (!call.args.empty() && call.args[0] == list)) ? 1 : 0;
        return c;
    }
};

TEST_F(ListDel, RunsOfFlagEightMakeOneRecordEach)
{
    ASSERT_EQ(make(1, 1), 0);
    const std::vector<int32_t> e =
        enter(1, 500, {record(700), record(701, 0x80), record(702, 8), record(703, 8), record(704)});
    for (int32_t l = 700; l <= 704; ++l) compile(1, 0, l);
    {
        GlRecording rec;
        aodell(1, e.data(), 1, 0);
        // Drawn over in the erase class before they go.
        EXPECT_GE(count("glCallLists") + count("glCallList"), 1) << rec->log();
    }
    for (int32_t l = 700; l <= 704; ++l) EXPECT_FALSE(listIn(1, 0, l)) << l;
    // The key-set order is by key; the display keys come from the reverse search.
    ASSERT_EQ(log().journal.size(), 3u);
    EXPECT_EQ(log().journal[0], (std::vector<int32_t>{3, 2, 700, -701, 500, 500, 1, 0}));
    EXPECT_EQ(log().journal[1], (std::vector<int32_t>{3, 2, 702, 703, 500, 500, 1, 1}));
    EXPECT_EQ(log().journal[2], (std::vector<int32_t>{3, 1, 704, 500, 1, 0}));
    // The display set was emptied: a second call finds nothing to journal.
    log().journal.clear();
    aodell(1, e.data(), 1, 0);
    EXPECT_TRUE(log().journal.empty());
}

TEST_F(ListDel, GroupEntriesJournalKindTwelveAndOptionsKeepWhatTheyName)
{
    ASSERT_EQ(make(1, 1), 0);
    const std::vector<int32_t> g = enter(1, 600, {record(710)}, 0x23);
    compile(1, 0, 710);
    compile(1, 0, 900);  // element 600's attribute list
    aodell(1, g.data(), 1, 2 | 1 | 4);
    ASSERT_EQ(log().journal.size(), 1u);
    EXPECT_EQ(log().journal[0], (std::vector<int32_t>{12, 1, 1, 600}));
    EXPECT_FALSE(listIn(1, 0, 710));
    EXPECT_FALSE(listIn(1, 0, 900));  // option 1
    // Option 2 kept the display set.
    std::vector<int32_t> recs;
    ASSERT_TRUE(kvview::keySetRecords(g[4], &recs));
    EXPECT_EQ(recs.size(), 11u);
    // The no-journal switch writes nothing.
    log().journal.clear();
    compile(1, 0, 710);
    aoSetNoJournal(1);
    aodell(1, g.data(), 1, 4);
    aoSetNoJournal(0);
    EXPECT_TRUE(log().journal.empty());
    EXPECT_FALSE(listIn(1, 0, 710));
}

TEST_F(ListDel, ListsSharedByTwoWindowsStay)
{
    seen().roots[0] = 3;
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(make(2, 1), 0);
    ASSERT_EQ(make(3, 1), 0);
    const std::vector<int32_t> e = enter(1, 500, {}, 3, false);
    ASSERT_EQ(enter(2, 500, {}, 3, false)[4], e[4]);
    aoIdxPutOver(e[4], record(720).data(), 1);
    compile(1, 3, 720);
    aodell(1, e.data(), 1, 1);
    EXPECT_TRUE(listIn(1, 3, 720));
    std::vector<int32_t> recs;
    ASSERT_TRUE(kvview::keySetRecords(e[4], &recs));
    EXPECT_EQ(recs.size(), 11u);
    ASSERT_EQ(log().journal.size(), 1u);
    EXPECT_EQ(log().journal[0][0], 3);
}

TEST_F(ListDel, AttributeListsAreCompiledOncePerContext)
{
    seen().roots[0] = 3;
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(make(2, 1), 0);
    ASSERT_EQ(make(3, 1), 0);
    ASSERT_EQ(make(4, 1), 0);
    const std::vector<int32_t> e = enter(1, 500, {}, 3, false);
    enter(2, 500, {}, 3, false);
    enter(4, 500, {});  // a set of its own
    {
        GlRecording rec;
        ASSERT_EQ(aoRebuildAttrList(500), 0);
        EXPECT_EQ(compiled(900), 2) << rec->log();
    }
    EXPECT_TRUE(listIn(1, 3, 900));
    EXPECT_TRUE(listIn(4, 0, 900));
    ASSERT_EQ(log().journal.size(), 1u);
    EXPECT_EQ(log().journal[0], (std::vector<int32_t>{10, 500}));
    // Without attribute records nothing is compiled or journaled.
    log().journal.clear();
    log().attrs = false;
    GlRecording rec;
    EXPECT_EQ(aoRebuildAttrList(500), 0);
    EXPECT_EQ(compiled(900), 0);
    EXPECT_TRUE(log().journal.empty());
}

// A group shown whole (flag 0x20) in window 1 and by members in window 2:
// its members are built again, kind 13 is journaled for window 1 alone and
// the group's box there widened by the members'.
TEST_F(ListDel, AGroupIsDisplayedAgainWithKind13WhereItIsShownWhole)
{
    kvtest::TempDir dir;
    kvtest::ScratchDatabase db(dir.file("d"));
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(make(2, 1), 0);
    int32_t group = 0, m1 = 0, m2 = 0, k1 = 0, k2 = 0;
    for (int32_t* r : {&group, &m1, &m2, &k1, &k2}) ASSERT_EQ(m_a4cd(r), 0);
    int32_t lookup = 0, mode = 0;
    m_a4qmod(&lookup, &mode);
    m_a4smod(0, 2);
    m_a4lh(group, 4, m1, 1);
    m_a4lh(group, 4, m2, 1);
    m_a4l(m1, 5, k1, 0);
    m_a4l(m2, 5, k2, 0);
    m_a4smod(lookup, mode);
    auto boxed = [](int32_t key, std::vector<float> b) {
        std::vector<int32_t> r = record(key);
        std::memcpy(&r[1], b.data(), sizeof(float) * 6);
        return r;
    };
    enter(1, group, {boxed(group, {0, 0, 0, 1, 1, 1}), boxed(k1, {-5, 0, 0, 2, 3, 0}), boxed(k2, {0, -1, 0, 4, 1, 2})},
          3 | 0x20);
    enter(2, group, {}, 3);
    aoSetNoJournal(0);
    ASSERT_EQ(aoGroupRedisplay(group), 0);
    std::vector<std::vector<int32_t>> kind13;
    for (const auto& r : log().journal)
        if (r[0] == 13) kind13.push_back(r);
    ASSERT_EQ(kind13.size(), 1u);
    EXPECT_EQ(kind13[0], (std::vector<int32_t>{13, 1, 1, group}));
    EXPECT_EQ(aoGetNoJournal(), 0);
    int32_t e[5] = {}, found = 0, rec[11] = {};
    aoIdxLookup(1, group, e, &found);
    ASSERT_EQ(aoIdxGet(e[4], group, rec), 0);
    float box[6];
    std::memcpy(box, &rec[1], sizeof box);
    const float want[6] = {-5, -1, 0, 4, 3, 2};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(box[k], want[k]) << k;
    // A group nobody shows: nothing done, 0.
    int32_t lone = 0;
    ASSERT_EQ(m_a4cd(&lone), 0);
    log().journal.clear();
    EXPECT_EQ(aoGroupRedisplay(lone), 0);
    EXPECT_TRUE(log().journal.empty());
}

// A journal read back from a damaged undo database may name a key that is no
// record of the drawing, or come while no drawing is open: nothing is read.
TEST_F(ListDel, AGroupKeyThatNamesNoRecordIsLeftAlone)
{
    aoSetNoJournal(0);
    EXPECT_EQ(aoGroupRedisplay(4711), 0) << "no drawing open";
    kvtest::TempDir dir;
    kvtest::ScratchDatabase db(dir.file("d"));
    ASSERT_EQ(make(1, 1), 0);
    int32_t record = 0;
    ASSERT_EQ(m_a4cd(&record), 0);
    for (const int32_t key : {record + 1000000, record + 1}) EXPECT_EQ(aoGroupRedisplay(key), 0) << key;
    EXPECT_TRUE(log().journal.empty());
    EXPECT_EQ(aoGetNoJournal(), 0);
}

}  // namespace display_listdel_test
