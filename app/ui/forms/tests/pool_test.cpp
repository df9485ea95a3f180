// The window database's roots and the window pool: loading, writing back,
// dropping and the choice of what to drop, with definitions written through
// the pool.
#include <map>
#include <set>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "db/stream.h"
#include "forms_fixture.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/variable.h"

namespace kvforms_test {
namespace {

// Fixture with readers for the stored side of a definition. They go to the window database with
// the m_a4 record calls inside a BxWindowDbScope, while pooled() looks at the copy in the pool.
// Per-window arrays such as loaded and editState are indexed by number minus one, so window 40 is
// at [39].
class Pool : public FormsTest {
protected:
    static int32_t storedWindow(BxWindowNo n) {
        BxWindowDbScope scope;
        EXPECT_EQ(bxEnsureWindowRoots(), 0);
        // Word n of the directory is the record of window n, or 0 while nothing is stored for it.
        return m_a4gd(bxWindowRoots().directory, n);
    }
    // Every word of every record of the stored tree of n, by record, in walking order.
    static std::vector<std::vector<int32_t>> storedTree(BxWindowNo n) {
        // Collects the window record and its pane records only; fields, controls and drawing lists
        // are not followed. An undefined window gives an empty result, so check the size before
        // using element 0.
        BxWindowDbScope scope;
        EXPECT_EQ(bxEnsureWindowRoots(), 0);
        std::vector<std::vector<int32_t>> out;
        std::vector<int32_t> pending{m_a4gd(bxWindowRoots().directory, n)};
        while (!pending.empty()) {
            const int32_t r = pending.back();
            pending.pop_back();
            if (r <= 0) continue;
            // The extra element at the front holds the record id, so that words[k] is word k of
            // the record, counted from 1 like the record calls do.
            std::vector<int32_t> words(static_cast<size_t>(m_a4gdsz(r)) + 1, 0);
            words[0] = r;
            int32_t got = 0;
            if (words.size() > 1) m_a4gdn(r, 1, static_cast<int32_t>(words.size()) - 1, words.data() + 1, &got);
            out.push_back(words);
            // Only the first record, the window, is expanded: word 12 is its pane count and the
            // pane ids follow from word 13. Since pending is used as a stack, the panes come out
            // last one first.
            if (out.size() == 1)
                for (int32_t p = 1; p <= words[12]; ++p) pending.push_back(words[static_cast<size_t>(12 + p)]);
        }
        return out;
    }
    // The pane entry words of pane p of a window record (stored or pooled).
    static std::vector<int32_t> storedEntries(int32_t pane) {
        // Word 13 of a pane is the number of entries, and their ids follow from word 14. The signs
        // are kept, because in a mixed pane they tell controls from fields.
        BxWindowDbScope scope;
        std::vector<int32_t> out;
        for (int32_t f = 1; f <= m_a4gd(pane, 13); ++f) out.push_back(m_a4gd(pane, 13 + f));
        return out;
    }
};

TEST_F(Pool, RootsAreMadeOnceAndKeptPerDatabase) {
    {
        BxWindowDbScope scope;
        ASSERT_EQ(bxOpenWindowRoots(), 0);
    }
    const WindowRoots first = bxWindowRoots();
    EXPECT_GT(first.directory, 0);
    EXPECT_GT(first.fonts, 0);
    const std::vector<int32_t> ids{first.directory, first.titles, first.sizes, first.spare, first.fonts};
    // A set drops duplicates, so five elements left means that no two roots share a record.
    EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.end()).size(), 5u);
    {
        BxWindowDbScope scope;
        int32_t key[1], values[4] = {}, length = 0;
        // The variable's name is four bytes long and fills one 32-bit key word.
        std::memcpy(key, "表  ", 4);
        ASSERT_EQ(m_a4gvlp(1, 0, key, 1, values, 4, &length), 0);
        EXPECT_EQ(values[0], first.directory);
        EXPECT_EQ(values[2], first.sizes);
        bxResetWindowPool();
        ASSERT_EQ(bxOpenWindowRoots(), 0);
        EXPECT_EQ(bxWindowRoots().directory, first.directory);  // found again, not made again
        EXPECT_EQ(bxWindowRoots().fonts, first.fonts);
    }
    // Another database as window database gets roots of its own, and the
    // caller's current database comes back.
    const auto other = dbs.open("other");
    bxSetWindowDatabase(other.id);
    // The current database is deliberately made a different one from the window database, so the
    // load has to switch to the other and back for the check below to hold.
    m_a4svcb(windowDb.id);
    EXPECT_EQ(bxLoadWindowDef(5), 1);
    EXPECT_EQ(bxWindowRoots().database, other.id);
    int32_t current = 0;
    m_a4qvcb(&current);
    EXPECT_EQ(current, windowDb.id);
}

TEST_F(Pool, UndefinedAndOutOfRangeNumbersLoadNothing) {
    // 0 and -3 have no place in arrays indexed by n - 1, yet they get the same status 1 as numbers
    // that are merely undefined.
    for (BxWindowNo n : {0, 1, 17, 500, 501, -3}) EXPECT_EQ(bxLoadWindowDef(n), 1) << n;
    // Starting from 99 shows that a failing call sets the id to 0 instead of leaving it alone.
    int32_t id = 99;
    EXPECT_EQ(bxPaneRecordId(17, 1, &id), 1);
    EXPECT_EQ(id, 0);
    // The failed loads took no blocks from the pool.
    EXPECT_EQ(freeBlocks(), 1000);
    defineStored(17, {{1, {EntryDef{}}, {}}});
    EXPECT_EQ(bxPaneRecordId(17, 0, &id), 1);
    EXPECT_EQ(bxPaneRecordId(17, 2, &id), 1);  // no second pane
    EXPECT_EQ(bxPaneRecordId(17, 1, &id), 0);
    EXPECT_GT(id, 0);
    EXPECT_EQ(pooled(id, 4), 1);  // the pane's own number
    bxSetWindowDatabase(0);
    EXPECT_EQ(bxLoadWindowDef(18), 1001);  // no window database
}

// Stores a mixed, a control-only and a field-only pane, checks the links between the stored
// records, then loads the window and checks the same links in the pool.
TEST_F(Pool, FieldsStayPositiveAndControlsNegativeInMixedPanesBothWays) {
    EntryDef field, control, list;
    control.control = true;
    control.tag = 77;
    field.option = {5, 6, 7};
    field.tag = 33;
    list.fieldKind = 2;
    list.listData = {{1, 2}, {3}};
    defineStored(20, {{3, {field, control, list}, {}}, {2, {control, control}, {}}, {1, {field}, {}}});
    const auto tree = storedTree(20);
    ASSERT_EQ(tree.size(), 4u);  // the window and three panes
    // Words 13 and 14 of the window record are its first two panes, in the order they were
    // defined.
    const int32_t mixed = tree[0][13], controls = tree[0][14];
    const auto mixedEntries = storedEntries(mixed);
    ASSERT_EQ(mixedEntries.size(), 3u);
    EXPECT_GT(mixedEntries[0], 0);
    // In a pane of kind 3 the negative sign marks a control, so its record is read with the id
    // negated. A pane of kind 2 holds nothing but controls and keeps plain positive ids.
    EXPECT_LT(mixedEntries[1], 0);
    EXPECT_GT(mixedEntries[2], 0);
    for (int32_t e : storedEntries(controls)) EXPECT_GT(e, 0);
    {
        BxWindowDbScope scope;
        EXPECT_EQ(m_a4gd(-mixedEntries[1], 2), mixed);     // the control names its pane
        EXPECT_EQ(m_a4gd(-mixedEntries[1], 9), 77);
        EXPECT_EQ(m_a4gdsz(-mixedEntries[1]), 16);        // controls are stored with 16 words
        EXPECT_EQ(m_a4gd(mixedEntries[0], 5), mixed);      // the field names its pane
        const int32_t option = m_a4gd(mixedEntries[0], 17);
        EXPECT_EQ(m_a4gd(option, 3), 7);
        // Each column of list data has a record of its own: word 9 names the one with 1 and 2,
        // word 10 the one with 3.
        const int32_t listRecord = m_a4gd(mixedEntries[2], 9);
        EXPECT_EQ(m_a4gd(listRecord, 2), 2);
        EXPECT_EQ(m_a4gd(m_a4gd(mixedEntries[2], 10), 1), 3);
        EXPECT_EQ(m_a4gd(mixed, 3), tree[0][0]);           // the pane names the window
    }
    ASSERT_EQ(bxLoadWindowDef(20), 0);
    int32_t pane = 0;
    ASSERT_EQ(bxPaneRecordId(20, 1, &pane), 0);
    const int32_t pooledControl = pooled(pane, 15), pooledField = pooled(pane, 14);
    EXPECT_LT(pooledControl, 0);
    EXPECT_GT(pooledField, 0);
    // The link back must name the pooled pane. Record ids differ between the database and the
    // pool, so a link copied over unchanged would fail here.
    EXPECT_EQ(pooled(-pooledControl, 2), pane);
    EXPECT_EQ(pooled(-pooledControl, 9), 77);
    EXPECT_EQ(pooled(pooledField, 5), pane);
    EXPECT_EQ(pooled(pooled(pooledField, 17), 2), 6);
    EXPECT_EQ(pooled(pooled(pooled(pane, 16), 10), 1), 3);
    ASSERT_EQ(bxPaneRecordId(20, 2, &pane), 0);
    EXPECT_GT(pooled(pane, 14), 0);  // a control pane keeps its controls positive
}

TEST_F(Pool, ALongDrawingListGoesBothWaysInChunks) {
    std::vector<int32_t> list(2500);
    // The first word is the list's length, itself included.
    list[0] = 2500;
    // Every position gets a different value, from 8 at index 1 to 17494 at index 2499, so a chunk
    // that is lost, doubled or shifted shows up in the comparison.
    for (size_t i = 1; i < list.size(); ++i) list[i] = static_cast<int32_t>(i * 7 + 1);
    defineStored(30, {{1, {}, list}});
    const auto tree = storedTree(30);
    const int32_t storedList = [&] {
        BxWindowDbScope scope;
        return m_a4gd(tree[0][13], 9);
    }();
    {
        BxWindowDbScope scope;
        ASSERT_EQ(m_a4gdsz(storedList), 2500);
        std::vector<int32_t> back(2500);
        int32_t got = 0;
        m_a4gdn(storedList, 1, 2500, back.data(), &got);
        EXPECT_EQ(back, list);
    }
    ASSERT_EQ(bxLoadWindowDef(30), 0);
    int32_t pane = 0;
    ASSERT_EQ(bxPaneRecordId(30, 1, &pane), 0);
    // The read asks for 100 words more than the list has, and whatever lands behind the first 2500
    // is cut off before comparing.
    std::vector<int32_t> back(2600, -1);
    int32_t got = 0;
    m_a0getn(pool().descriptor.data(), pool().area.data(), pooled(pane, 9), 1, 2600, back.data(), &got);
    back.resize(2500);
    EXPECT_EQ(back, list);
}

TEST_F(Pool, AChangedDefinitionWrittenBackAndReloadedIsPassedOverByTheFirstPass) {
    defineStored(40, {{1, {EntryDef{}}, {}}});
    EXPECT_EQ(pool().editState[39], kBxChanged);  // dropping leaves the edit state
    defineStored(41, {{1, {EntryDef{}}, {}}});
    defineStored(42, {{1, {EntryDef{}}, {}}});
    // Windows 41 and 42 count as unchanged while 40 stays changed, so only 40 turns into reloaded
    // when it is loaded.
    pool().editState[40] = pool().editState[41] = kBxUnchanged;
    ASSERT_EQ(bxLoadWindowDef(40), 0);
    EXPECT_EQ(pool().editState[39], kBxReloaded);
    ASSERT_EQ(bxLoadWindowDef(41), 0);
    ASSERT_EQ(bxLoadWindowDef(42), 0);
    // Loading an already loaded number touches nothing, the recency list included.
    const auto recency = pool().recency;
    ASSERT_EQ(bxLoadWindowDef(40), 0);
    EXPECT_EQ(pool().recency, recency);
    // Entry 0 is the newest number, but the rest is not sorted by age: 40 is in entry 1 although
    // 41 was loaded after it.
    EXPECT_EQ(recency[0], 42);
    EXPECT_EQ(recency[1], 40);
    // One call drops one definition. 40 is skipped for its state and 42 for being the newest,
    // which leaves 41.
    ASSERT_EQ(bxPoolEvict(), 0);
    EXPECT_NE(pool().loaded[39], 0);  // 40: reloaded, passed over
    EXPECT_EQ(pool().loaded[40], 0);  // 41: unchanged and not the newest
    EXPECT_NE(pool().loaded[41], 0);  // 42: the newest
}

TEST_F(Pool, EvictionPassesTakeWindowsIntoAccount) {
    kvui::startWindowSystem();
    const Hwnd frame = kvui::createWindowEx(0, "static", "", 0, 0, 0, 10, 10, nullptr, 0, 0, nullptr);
    ASSERT_TRUE(frame);
    MyWindowSlot slot = 0;
    // Gives a real slot number to write into the window records below; the definitions themselves
    // are never opened.
    ASSERT_EQ(myAddFrameSlot(frame, &slot), 0);
    struct Case {
        const char* name;
        int32_t olderState, newerState;
        bool olderOpen, newerOpen;
        BxWindowNo dropped;
    };
    // In the third case pass 1 finds nothing, since 50 is changed and 51 is the newest. Pass 2
    // skips 50 because it has a window and takes 51, although that is the newest.
    const Case cases[] = {
        {"pass 1: unchanged and not the newest", kBxUnchanged, kBxUnchanged, false, false, 50},
        {"pass 2: changed, but no window", kBxChanged, kBxUnchanged, false, false, 50},
        {"pass 2: an open window is kept", kBxChanged, kBxUnchanged, true, false, 51},
        {"pass 3: the oldest whatever its state", kBxChanged, kBxChanged, true, true, 50},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty pool, and 50 is defined before 51 so that 51 is the
        // newest.
        bxResetWindowPool();
        definePooled(50, {{1, {EntryDef{}}, {}}});
        definePooled(51, {{1, {EntryDef{}}, {}}});
        pool().editState[49] = c.olderState;
        pool().editState[50] = c.newerState;
        // Word 1 of a pooled window record holds the slot of its window; 0 means that it is not
        // open.
        auto putSlot = [&](BxWindowNo n, bool open) {
            bxPoolPut(pool().descriptor.data(), pool().area.data(), pool().loaded[static_cast<size_t>(n - 1)], 1,
                      open ? slot : 0);
        };
        putSlot(50, c.olderOpen);
        putSlot(51, c.newerOpen);
        ASSERT_EQ(bxPoolEvict(), 0) << c.name;
        EXPECT_EQ(pool().loaded[static_cast<size_t>(c.dropped - 1)], 0) << c.name;
        EXPECT_NE(pool().loaded[static_cast<size_t>((c.dropped == 50 ? 51 : 50) - 1)], 0) << c.name;
    }
    bxResetWindowPool();
    EXPECT_EQ(bxPoolEvict(), 1);  // nothing loaded
}

TEST_F(Pool, DroppingAChangedDefinitionWritesItAndNotesItsBlocks) {
    EntryDef field;
    field.option = std::vector<int32_t>(40, 1);  // three blocks
    const int32_t before = freeBlocks();
    definePooled(60, {{1, {field, field}, std::vector<int32_t>(50, 2)}});
    const int32_t used = before - freeBlocks();
    // Defining in the pool alone leaves the directory word at 0; it is the release that writes the
    // tree.
    EXPECT_EQ(storedWindow(60), 0);
    ASSERT_EQ(bxReleaseWindowDef(60), 0);
    EXPECT_NE(storedWindow(60), 0);
    EXPECT_EQ(freeBlocks(), before);
    BxWindowDbScope scope;
    // The sizes root remembers how many pool blocks the definition used, so that a later load can
    // make room beforehand.
    EXPECT_EQ(m_a4gd(bxWindowRoots().sizes, 60), used);
}

TEST_F(Pool, WritingBackReplacesTheWholeStoredTree) {
    EntryDef field;
    field.option = {1, 2, 3};
    defineStored(61, {{1, {field}, {}}});
    const auto old = storedTree(61);
    ASSERT_EQ(bxLoadWindowDef(61), 0);
    // The definition was just loaded from the database, so it must be marked changed for the
    // release to write it again.
    pool().editState[60] = kBxChanged;
    ASSERT_EQ(bxReleaseWindowDef(61), 0);
    const auto renewed = storedTree(61);
    ASSERT_EQ(renewed.size(), old.size());
    EXPECT_NE(renewed[0][0], old[0][0]);  // new records
    BxWindowDbScope scope;
    for (const auto& r : old) EXPECT_EQ(m_a4vc(r[0]), 0) << "the old tree is gone";
    // The words themselves cannot be compared, since they contain record ids that are new; the
    // record sizes must agree.
    for (size_t i = 0; i < old.size(); ++i) EXPECT_EQ(renewed[i].size(), old[i].size());
}

// Forces a load to fail halfway and checks that blocks, loaded word, edit state, recency list and
// stored tree are all as they were.
TEST_F(Pool, ALoadThatRunsOutOfBlocksLeavesNothingBehind) {
    EntryDef field;
    field.option = std::vector<int32_t>(100, 9);
    defineStored(70, {{1, {field, field, field}, std::vector<int32_t>(300, 4)}});
    {
        BxWindowDbScope scope;
        m_a4pd(bxWindowRoots().sizes, 70, 0);  // an unknown size: no room is made first
    }
    const auto stored = storedTree(70);
    // Set before the load, so the check afterwards can tell a kept state from one overwritten by
    // the failed load.
    pool().editState[69] = kBxChanged;
    // Only a few blocks are left, and nothing is loaded that could make room.
    while (freeBlocks() > 4) take({});
    const int32_t freeBefore = freeBlocks();
    EXPECT_EQ(bxLoadWindowDef(70), 1001);
    EXPECT_EQ(pool().loaded[69], 0);
    EXPECT_EQ(pool().editState[69], kBxChanged);
    EXPECT_EQ(freeBlocks(), freeBefore);
    EXPECT_EQ(pool().recency[0], 0);
    EXPECT_EQ(bxReleaseWindowDef(70), 0);  // nothing loaded: nothing written
    EXPECT_EQ(storedTree(70), stored);
}

TEST_F(Pool, ADamagedDirectoryEntryFailsTheLoad) {
    {
        BxWindowDbScope scope;
        ASSERT_EQ(bxOpenWindowRoots(), 0);
        // The directory word is not 0, so the window counts as defined, but no such record exists.
        // The load answers 1003 instead of the 1 for an undefined window, and it takes no blocks.
        m_a4pd(bxWindowRoots().directory, 80, 123456);
    }
    EXPECT_EQ(bxLoadWindowDef(80), 1003);
    EXPECT_EQ(pool().loaded[79], 0);
    EXPECT_EQ(freeBlocks(), 1000);
}

TEST_F(Pool, WritingIntoTheOnlyDefinitionNeverDropsIt) {
    definePooled(90, {{1, {EntryDef{}}, {}}});
    while (freeBlocks() > 0) take({});
    const int32_t window = pool().loaded[89];
    // Word 500 lies far beyond the record's present size, so the put needs blocks from a full
    // pool. The only definition it could drop is the one being written, so it must fail with 1 and
    // leave that in place.
    EXPECT_EQ(bxPoolPut(pool().descriptor.data(), pool().area.data(), window, 500, 1), 1);
    EXPECT_EQ(pool().loaded[89], window);
}

TEST_F(Pool, DeletingTheStoredTreeClearsItsDirectoryWord) {
    EntryDef field;
    field.option = {1};
    defineStored(95, {{1, {field}, {3}}});
    // The ids are collected first, because the way to them starts at the directory word that the
    // deletion clears.
    const auto tree = storedTree(95);
    ASSERT_EQ(bxhde0(95), 0);
    EXPECT_EQ(storedWindow(95), 0);
    BxWindowDbScope scope;
    for (const auto& r : tree) EXPECT_EQ(m_a4vc(r[0]), 0);
}

// A drawing keeps its coordinate system as the reading frame and may name an
// attribute record for new figures; both are records of the drawing, so a
// figure the toolkit stores in or reads from the window database must not
// take them, and the drawing finds them again afterwards.
TEST_F(Pool, WindowDatabaseFiguresIgnoreTheDrawingsReadingFrame) {
#ifndef KV_KIND_TABLES_SHIPPED
    GTEST_SKIP() << "the element-kind tables are not built";
#else
    // Static, so the tables are read once per process however often the test runs.
    static const bool tables = a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
    ASSERT_TRUE(tables);
    const auto drawing = dbs.open("drawing");
    m_a4svcb(drawing.id);
    int32_t frame = 0, attributes = 0;
    // Both records are made while the drawing is current and so belong to it; their ids mean
    // nothing in the window database.
    ASSERT_EQ(m_a4cd(&frame), 0);
    ASSERT_EQ(m_a4cd(&attributes), 0);
    a7SetReadFrame(frame, attributes);
    // The header announces the six values after it, the points 0,0,0 and 10,5,0.
    const std::vector<double> line{kv::db::makeHeader(kv::db::EC::OpenPolyline, 6), 0, 0, 0, 10, 5, 0};
    int32_t figure = 0;
    std::vector<double> back(16, -1.0);
    int32_t length = 0, cursor = 0;
    {
        BxWindowDbScope scope;
        std::vector<double> stream = line;
        ASSERT_EQ(a7CheckStream(&figure, stream.data(), static_cast<int32_t>(stream.size())), 0);
        ASSERT_NE(figure, 0);
        ASSERT_EQ(a7ReadFigure(figure, back.data(), static_cast<int32_t>(back.size()), &length, &cursor), 0);
    }
    back.resize(static_cast<size_t>(length));
    // Had the drawing's frame been applied on storing or reading, the stream would not come back
    // as it went in.
    EXPECT_EQ(back, line);
    int32_t target = -1, attribute = -1, current = 0;
    a7GetReadFrame(&target, &attribute);
    EXPECT_EQ(target, frame);
    EXPECT_EQ(attribute, attributes);
    m_a4qvcb(&current);
    EXPECT_EQ(current, drawing.id);
    // Takes the frame away again, so that later reads do not refer to records of this test's
    // drawing.
    a7SetReadFrame(0, 0);
#endif
}

}  // namespace
}  // namespace kvforms_test
