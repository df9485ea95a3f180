// The list table view's model over a layer model's elements: rows found by
// the search items (or, and, within an area, cut at the capacity) or
// through the link item of a picked element, what the cells show by type,
// and the view's table window from the shipped window database.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "attributes/api.h"
#include "attributes/cache.h"
#include "attributes/items.h"
#include "attributes/listtables.h"
#include "attributes/listview.h"
#include "attributes/start.h"
#include "attributes/values.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/opening.h"
#include "hlwa4/record.h"
#include "hlwaz/latebound.h"
#include "kvtest/layerfixture.h"
#include "kvtest/shippedwindows.h"
#include "kvtest/tempdir.h"
#include "layers/services.h"
#include "mainframe.h"

namespace listrows_test {

using kv::attributes::ListViewRows;
using kv::attributes::ListViewTable;

// Fixture for the list view's row and cell tests. Each test starts with the attribute module
// running over an empty-handed layer drawing, and the static helpers build items, elements,
// records and stored tables through the same calls the program uses. SetUp brings the base drawing
// up first and TearDown takes it down last, because the attribute records live in that drawing.
class ListRows : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        // Switched on before start, so the refusal already holds while the attributes start, and
        // switched off again in TearDown so that it does not carry over into later tests.
        kv::attributes::refuseKeyFiles(true);
        kv::attributes::start();
    }
    void TearDown() override
    {
        arCloseKeyFiles(0);
        kv::attributes::refuseKeyFiles(false);
        // The function table and the layer services are process-wide, so both are cleared before
        // the drawing they work on goes away.
        kv::lateTable<AttributesApi>().install(nullptr);
        b0SetLayerServices(nullptr);
        LayerDrawing::TearDown();
    }
    // Returns the id of the named item with its sign dropped, since artpvl can hand back a
    // negative id; the tests pass and compare the positive form.
    static int32_t item(const std::string& name, int32_t type)
    {
        int32_t id = 0;
        EXPECT_EQ(artpvl(name.data(), int32_t(name.size()), type, &id), 0);
        return id < 0 ? -id : id;
    }
    // An element and its attribute record.
    static int32_t element(int32_t* record)
    {
        const int32_t e = fileSegment();
        EXPECT_EQ(arGetOrMakeAttrRecord(e, record), 0);
        return e;
    }
    // Being void lets it use ASSERT_EQ, but a failure there leaves only this helper and the test
    // carries on. Putting the same item again adds a further value, which the link item test
    // relies on.
    static void put(int32_t record, int32_t id, const void* value, int32_t bytes)
    {
        ASSERT_EQ(arpvlp(record, 1, id, 0, value, bytes), 0);
    }
    static void text(int32_t record, int32_t id, const std::string& v) { put(record, id, v.data(), int32_t(v.size())); }
    // A table of the columns (item ids, -1 the count), searching columns
    // search with the combination.
    static ListViewTable table(const std::string& name, std::vector<int32_t> items, std::vector<int32_t> search,
                               int32_t combination = 0)
    {
        std::vector<int32_t> lengths, widths, decimals;
        std::string headings;
        for (size_t c = 0; c < items.size(); ++c) {
            const std::string h = "列" + std::to_string(c);
            // Headings are joined without separators, so the byte lengths are what splits them
            // again. A length counted in characters would shift each later heading.
            headings += h;
            lengths.push_back(int32_t(h.size()));
            widths.push_back(8);
            decimals.push_back(2);
        }
        // An id of 0 asks for a new table record; the write puts the new id here for the read
        // below.
        int32_t id = 0;
        EXPECT_EQ(arListTableWrite(&id, name.c_str(), int32_t(items.size()), items.data(), 320, 352,
                                   int32_t(items.size()), 5, lengths.data(), headings.data(), widths.data(),
                                   decimals.data(), search.data(), int32_t(search.size()), combination, 0),
                  0);
        ListViewTable t;
        // The table is read back rather than filled in by hand, so the tests work on what a stored
        // table really yields. They may then change fields of the copy without touching the
        // record.
        EXPECT_EQ(kv::attributes::listViewRead(id, &t), 0);
        return t;
    }
    // With link 0 the search columns choose the records; with a link item the picked element does.
    // A null area means no restriction, whereas an empty list restricts to nothing.
    static ListViewRows rebuild(const ListViewTable& t, int32_t link = 0, int32_t picked = 0,
                                const std::vector<int32_t>* area = nullptr, int32_t capacity = 80000)
    {
        ListViewRows rows;
        EXPECT_EQ(kv::attributes::listViewRebuild(t, link, picked, area, &rows, capacity), 0);
        return rows;
    }
};

TEST_F(ListRows, SearchItemsCombinedByOrAndAndWithinAnArea)
{
    const int32_t a = item("甲", 4), b = item("乙", 4);
    int32_t both = 0, onlyA = 0, onlyB = 0, none = 0;
    element(&both);
    element(&onlyA);
    element(&onlyB);
    element(&none);
    text(both, a, "x");
    text(both, b, "y");
    text(onlyA, a, "x");
    text(onlyB, b, "z");
    // The fourth record holds a value, but of an item that is not a column of the table, so
    // neither combination may find it.
    const int32_t other = item("丙", 1), seven = 7;
    put(none, other, &seven, 4);

    // The search list holds column indexes, not item ids: 0 and 1 stand for the columns of a and
    // b, and the count column is not searched.
    ListViewTable t = table("表", {a, b, -1}, {0, 1});
    ListViewRows rows = rebuild(t);
    EXPECT_EQ(rows.records.size(), 3u) << "or: every record holding one of them";
    // Changed in the copy only; the rebuild takes the combination from the table it is given, not
    // from the stored record.
    t.combination = 1;
    rows = rebuild(t);
    EXPECT_EQ(rows.records, (std::vector<int32_t>{both})) << "and: only the record holding both";
    EXPECT_EQ(rows.counts, (std::vector<int32_t>{1}));

    // Within an area: only its records; an area holding none lists nothing.
    t.combination = 0;
    // The area lists attribute records, not elements. One of these two matches the search and the
    // other does not, so area and search must both be applied.
    const std::vector<int32_t> area = {onlyB, none};
    EXPECT_EQ(rebuild(t, 0, 0, &area).records, (std::vector<int32_t>{onlyB}));
    const std::vector<int32_t> empty;
    EXPECT_TRUE(rebuild(t, 0, 0, &empty).records.empty());

    // Equal values form one row counted; a list past the capacity is cut.
    text(none, a, "x");
    rows = rebuild(t);
    ASSERT_EQ(rows.rows, 3);
    EXPECT_EQ(rows.counts, (std::vector<int32_t>{1, 2, 1})) << "(x, y), twice (x, -), (-, z)";
    // Four records match but there is room for two: the rebuild still returns 0 and reports the
    // loss through the cut flag. Which two remain is not checked.
    rows = rebuild(t, 0, 0, nullptr, 2);
    EXPECT_TRUE(rows.cut);
    EXPECT_EQ(rows.records.size(), 2u);
}

TEST_F(ListRows, TheLinkItemOfAPickedElementGivesTheRows)
{
    // The table is named as an item: its values on an element name others.
    const int32_t room = item("部屋", 4), link = item("部屋表", 1);
    int32_t r1 = 0, r2 = 0, hub = 0;
    const int32_t e1 = element(&r1), e2 = element(&r2);
    const int32_t picked = element(&hub);
    text(r1, room, "会議室");
    text(r2, room, "倉庫");
    // The values name elements, while the rows expected below are the attribute records r1 and r2
    // of those elements.
    put(hub, link, &e1, 4);
    put(hub, link, &e2, 4);
    // Of the five values put on the hub, these two numbers and the two-byte one must add no row
    // and must not make the rebuild fail, leaving the two rooms.
    const int32_t notARecord = 99999999, aTable = kv::attributes::listViewRecordCap;
    put(hub, link, &notARecord, 4);
    put(hub, link, &aTable, 4);
    put(hub, link, "ab", 2);  // not 4 bytes
    const ListViewTable t = table("部屋表", {room, -1}, {0});
    // Both rooms would match the search column, so an empty result shows that a link item without
    // a pick does not fall back to searching.
    EXPECT_TRUE(rebuild(t, link, 0).records.empty()) << "nothing until an element is picked";
    const ListViewRows rows = rebuild(t, link, picked);
    ASSERT_EQ(rows.rows, 2);
    EXPECT_EQ(rows.records, (std::vector<int32_t>{r1, r2})) << "sorted by the room";
    EXPECT_TRUE(rebuild(t, link, notARecord).records.empty()) << "a pick that is no element";
}

TEST_F(ListRows, CellsShowByType)
{
    const int32_t number = item("数", 1), real = item("実", 3), name = item("名", 4), picture = item("図", 6),
                  area = item("面積", 15);
    int32_t r = 0;
    element(&r);
    const int32_t seven = 7;
    const double half = 0.5;
    put(r, number, &seven, 4);
    put(r, real, &half, 8);
    text(r, name, std::string("ab") + "会議室");
    text(r, picture, "abc");
    // A value of zero bytes is an entry that exists but is unset, which is different from having
    // no entry, as the item 無 has below.
    put(r, area, "", 0);
    struct Case {
        int32_t item, type, width, decimals;
        std::string text, picture;
    };
    // Numbers are right-aligned in the width: 0.5 with two decimals is four characters, so width 6
    // puts two blanks in front. Text is cut but not padded: "ab" takes two of three bytes and the
    // next character needs two, so it is dropped whole.
    const Case cases[] = {
        {number, 1, 4, 0, "   7", ""},
        {real, 3, 6, 2, "  0.50", ""},
        {name, 4, 3, 0, "ab", ""},  // the cut does not split 会
        {name, 4, 20, 0, std::string("ab") + "会議室", ""},
        {picture, 6, 4, 0, "", "MBMP"},
        {item("無", 4), 4, 4, 0, "", ""},  // no entry: cleared
        {area, 15, 6, 2, "  0.00", ""},    // the unset area measured: a segment has none
    };
    for (const Case& c : cases) {
        const kv::attributes::ListViewCell cell = kv::attributes::listViewCell(r, c.item, c.type, c.width, c.decimals);
        EXPECT_EQ(cell.text, c.text) << c.item;
        EXPECT_EQ(cell.picture, c.picture) << c.item;
    }
}

// Adds the shipped window database and a frame to the fixture, for tests that build real window
// definitions.
class ListWindow : public ListRows {
protected:
    void SetUp() override
    {
        ListRows::SetUp();
        // The open makes its own assertions; without this wrapper a fatal failure inside it would
        // not stop SetUp, and the next line would use a database that is not open.
        ASSERT_NO_FATAL_FAILURE(windows_.open(dir_, KV_WINDOWS_SHIPPED));
        ASSERT_EQ(attrtest::openWindowing(windows_.database, &frame_, true), 0);
        // Called with the drawing's id once the window database is open, and again in TearDown
        // after it is closed, because the attribute calls that follow work on the drawing.
        m_a4svcb(db_->id());
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: windowing, its database, then the attributes
        // and the drawing.
        attrtest::closeWindowing(frame_);
        windows_.close();
        m_a4svcb(db_->id());
        ListRows::TearDown();
    }
    kvtest::TempDir dir_;
    kvtest::ShippedWindows windows_;
    kvui::Hwnd frame_ = nullptr;
};

TEST_F(ListWindow, TheTableWindowIsTheEditorsGridWithAScrollBarPane)
{
    const int32_t room = item("部屋", 4);
    ListViewTable t = table("部屋表", {room, -1}, {0});
    t.displayed = 3;  // one column past the defined ones
    // Display widths 8 (the data width) each: 1, 52, 103, then 15 more.
    EXPECT_EQ(kv::attributes::listViewColumnX(t), (std::vector<int32_t>{1, 52, 103, 118}));
    // The number is taken from the free ones, so the definition built under it replaces none of
    // the shipped windows; it is deleted again at the end of the test.
    const int32_t w = bxFreeWindowNumber();
    ASSERT_GT(w, 0);
    ASSERT_EQ(kv::attributes::listViewWindowBuild(t, w), 0);
    int32_t x = 0, y = 0, width = 0, height = 0;
    bxWindowRect(w, &x, &y, &width, &height);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 352);
    // The last column edge is 118, so the grid takes 119 with its border and the scroll bar pane
    // adds 15, giving 134. The height is five rows of 15 plus 20, which is 95.
    EXPECT_EQ(width, 119 + 15);
    EXPECT_EQ(height, 15 * 5 + 2 + 18);
    int32_t flags = 0, px = 0, py = 0, pw = 0, ph = 0;
    bxPaneFlags(w, 3, &flags, &px, &py, &pw, &ph);
    // The scroll bar pane starts where the grid ends and runs the full height of the window.
    EXPECT_EQ(px, 119);
    EXPECT_EQ(pw, 15);
    EXPECT_EQ(ph, 15 * 5 + 2 + 18);
    int32_t fx = 0, fy = 0, fw = 0, fh = 0, rows = 0, columns = 0, ix = 0, iy = 0, cw = 0, ch = 0, font = 0;
    bxFieldGeometry(w, 2, 2, &fx, &fy, &fw, &fh, &rows, &columns, &ix, &iy, &cw, &ch, &font);
    // The second column spans 52 to 103; its field begins one past the left line, at 53, and is 50
    // wide, ending at the next line.
    EXPECT_EQ(fx, 53);
    EXPECT_EQ(fw, 50);
    EXPECT_EQ(rows, 5);
    bxDeleteWindowDef(w);
}

TEST_F(ListRows, AViewThatCannotShowItsTableEndsWithTwoAndPullsItsProgram)
{
    // The store holds the program "ARVOHH": it is pushed and pulled again.
    ASSERT_EQ(acLoadProgramStore(KV_CMDLANG_STORE, -1), 0);
    int32_t index = 0;
    ASSERT_EQ(findProgram("ARVOHH", &index), 0);
    ASSERT_NE(index, 0);
    // Taken before the calls, so that each one can be checked to leave the stack as deep as it
    // found it.
    const int32_t depth = acProgramStackDepth();
    // A record that exists but has no words, and so is no table.
    int32_t plain = 0;
    ASSERT_EQ(m_a4cd(&plain), 0);
    // A table without columns.
    int32_t empty = 0;
    // With no columns the arrays may be null. The write succeeds, so this id is a valid table that
    // merely has nothing to show.
    ASSERT_EQ(arListTableWrite(&empty, "空", 0, nullptr, 0, 0, 1, 5, nullptr, "", nullptr, nullptr, nullptr, 0, 0, 0),
              0);
    for (const int32_t id : {0, plain, empty}) {
        int32_t window = 0, event = 0;
        // Cleared in each round, or the 2 left by the previous id would satisfy the check below.
        azerr = 0;
        EXPECT_EQ(arvohh(0, id, &window, &event), 2) << id;
        EXPECT_EQ(azerr, 2);
        EXPECT_EQ(acProgramStackDepth(), depth) << "pulled as it was pushed";
    }
}

}  // namespace listrows_test
