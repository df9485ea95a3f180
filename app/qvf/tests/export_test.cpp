// The export: the records a window's cells and objects give, compared
// record by record, written into memory by the emitters or into a file by
// the command with the view replaced by the cells and elements the test
// filed; the importer reads the streams back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "db/keyededit.h"
#include "db/kindtables.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/intfile.h"
#include "db/services.h"
#include "db/setstore.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "hlwcn/qvf.h"
#include "hlwcn/qvfbuild.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/sheet.h"
#include "parts/api.h"
#include "qvf/export.h"
#include "qvf/import.h"
#include "kvtest/tempdir.h"
#include "qvf_fixture.h"
#include "view/dispswitch.h"
#include "view/services.h"

namespace export_test {

// One record of the stream, split into the code from its head word and the doubles that follow.
// Each double is read as two 32-bit integers: a(w) is the one first in memory and b(w) the second,
// with w counted from 1, so a(2) is the third integer of the body.
struct Record {
    int32_t code;
    std::vector<double> words;  // after the head
    int32_t a(int32_t w) const { return half(w, 0); }
    int32_t b(int32_t w) const { return half(w, 1); }
    int32_t half(int32_t w, int h) const
    {
        // A word outside 1 to size reads as 0 rather than past the vector. A record that is too
        // short therefore fails a test on its value, but a check that expects 0 also passes when
        // the word is missing.
        if (w < 1 || w > static_cast<int32_t>(words.size())) return 0;
        int32_t v[2];
        std::memcpy(v, &words[static_cast<size_t>(w - 1)], 8);
        return v[h];
    }
};

// Cuts a stream at its head words, which hold the code and the count of words that follow. A head
// with count 3 at position 0 takes words 1 to 3 as its body, and the next head is expected at
// position 4.
std::vector<Record> records(const std::vector<double>& s)
{
    std::vector<Record> out;
    for (size_t pos = 0; pos < s.size();) {
        int32_t head[2];
        std::memcpy(head, &s[pos], 8);
        EXPECT_GE(head[1], 0);
        EXPECT_LE(pos + 1 + static_cast<size_t>(head[1]), s.size());
        // The two EXPECT lines report a bad count but do not stop, so the loop has to end here
        // before the copy runs past the stream. The sign needs its own test: a count of -1 turned
        // into size_t wraps the sum back to pos, which passes the size test and would leave pos
        // standing still.
        if (head[1] < 0 || pos + 1 + static_cast<size_t>(head[1]) > s.size()) break;
        out.push_back({head[0], std::vector<double>(s.begin() + static_cast<long>(pos + 1),
                                                    s.begin() + static_cast<long>(pos + 1 + head[1]))});
        pos += 1 + static_cast<size_t>(head[1]);
    }
    return out;
}

std::vector<int32_t> codes(const std::vector<Record>& r)
{
    std::vector<int32_t> out;
    for (const Record& x : r) out.push_back(x.code);
    return out;
}

// What the view shows: the cells and the elements filed in them.
struct Shown {
    // The number currentWindow answers with. A test sets it to 0 to stand for having no view
    // window.
    int32_t window = 1;
    std::vector<int32_t> cells;
    // Runs parallel to cells: elements[i] belongs to cells[i], so whoever adds a cell must add a
    // slot here as well.
    std::vector<std::vector<int32_t>> elements;
};
Shown gShown;

// What the export asked of the view before and while listing a window's
// cells, in order: ("box", w, mode), ("sheet", mode, target, w),
// ("view", view, w), ("cells", w, list kind).
struct Call {
    // Arguments a call does not have stay 0. The defaulted comparison looks at all four fields, so
    // an expected entry may leave them out too.
    std::string what;
    int32_t a = 0, b = 0, c = 0;
    bool operator==(const Call&) const = default;
};
// Lets a failed comparison of call lists print the calls by name and argument instead of as raw
// bytes.
std::ostream& operator<<(std::ostream& o, const Call& c)
{
    return o << c.what << "(" << c.a << ", " << c.b << ", " << c.c << ")";
}
std::vector<Call> gCalls;
// The stored view record each window shows (window, view).
std::vector<std::pair<int32_t, int32_t>> gViews;

// Puts functions of the test in place of the view's. They capture nothing and work on gShown,
// gCalls and gViews, so a test changes what the export sees by changing those globals. Draw files
// what is shown, exportFile takes the whole path through the command, and emit drives the emitters
// directly with figures the test picks.
class Export : public qvftest::ExchangeDrawing {
protected:
    void SetUp() override
    {
        ExchangeDrawing::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        // The globals outlive a single test, so each SetUp empties them; otherwise cells drawn by
        // the test before would still be listed.
        gShown = Shown{};
        kv::qvf::ExportView& v = kv::qvf::exportView();
        v.currentWindow = [] { return gShown.window; };
        // Notes the call and lists the cells from the first one, cutting the list at max. The
        // cursor is set to 0 every time, so there is no place to go on from after a cut.
        v.windowCells = [](int32_t w, int32_t kind, int32_t* cells, int32_t max, int32_t* count, int32_t* cursor) {
            gCalls.push_back({"cells", w, kind});
            *count = 0;
            for (size_t i = 0; i < gShown.cells.size() && *count < max; ++i) cells[(*count)++] = gShown.cells[i];
            *cursor = 0;
        };
        // Finds the cell's slot by its number and copies the elements filed there, up to max. A
        // cell that is not filed gives a count of 0 and still answers 0.
        v.cellElements = [](int32_t cell, int32_t* ids, int32_t max, int32_t* count, int32_t* cursor) {
            *count = 0;
            *cursor = 0;
            for (size_t i = 0; i < gShown.cells.size(); ++i)
                if (gShown.cells[i] == cell)
                    for (const int32_t e : gShown.elements[i])
                        if (*count < max) ids[(*count)++] = e;
            return int32_t{0};
        };
        v.userData = nullptr;
        gCalls.clear();
        gViews.clear();
        v.displayBox = [](int32_t w, int32_t mode) {
            gCalls.push_back({"box", w, mode});
            return int32_t{0};
        };
        v.sheetParams = [](int32_t mode, int32_t target, int32_t w) {
            gCalls.push_back({"sheet", mode, target, w});
            return int32_t{0};
        };
        v.viewParams = [](int32_t view, int32_t w) {
            gCalls.push_back({"view", view, w});
            return int32_t{0};
        };
        // Gives the view of the first pair with this window. Without a pair the answer is 0, the
        // same as a pair whose view is 0, and the export then lists the cells as for a window
        // without a stored view.
        v.viewRecordOf = [](int32_t w) {
            for (const auto& [window, view] : gViews)
                if (window == w) return view;
            return int32_t{0};
        };
        // Switch n is kept at index n - 1. Switches 1 and 3 are saved because SetUp changes them
        // for every test; a test that changes switch 2 has to give it back itself.
        switches_[0] = ceExportOptionGet(1);
        switches_[2] = ceExportOptionGet(3);
        ceExportOptionSet(1, 0);
        ceExportOptionSet(3, 1);
        b0SetCurrent(3, 2, 2);
    }
    // The switches and the view's functions live outside the fixture, so they are put back before
    // the base class closes the drawing.
    void TearDown() override
    {
        ceExportOptionSet(1, switches_[0]);
        ceExportOptionSet(3, switches_[2]);
        kv::qvf::resetExportView();
        ExchangeDrawing::TearDown();
    }
    // A new segment from x in the cell of model layer and group numbers;
    // the cell is shown.
    static int32_t draw(int32_t layer, int32_t group, double x)
    {
        int32_t cell = 0;
        // The cell may be there from an earlier draw with the same numbers, and then the same one
        // comes back. Both 0 and 10 count as success here.
        const int32_t r = b0FindOrNewCell(3, 2, b0GetLayerId(3, layer), b0GetGroupId(3, group), &cell);
        EXPECT_TRUE(r == 0 || r == 10) << r;
        auto s = segment(x);
        int32_t entry = 0;
        EXPECT_EQ(b0cokl(cell, s.data(), 7, &entry), 0);
        // The figure hangs on the new entry under relation 5, the number under which the tests
        // also attach figures with m_a4l.
        const int32_t figure = m_a4sf1(entry, 5);
        size_t i = 0;
        while (i < gShown.cells.size() && gShown.cells[i] != cell) ++i;
        // The search above stops at the cell's slot or at the end. A cell drawn in for the first
        // time gets a slot in both vectors, which keeps their indexes equal.
        if (i == gShown.cells.size()) {
            gShown.cells.push_back(cell);
            gShown.elements.emplace_back();
        }
        // The newest element goes to the front. Drawing at 0 and then at 500 files {second,
        // first}, and since the export takes the list from its end, the first one drawn is written
        // first.
        gShown.elements[i].insert(gShown.elements[i].begin(), figure);
        return figure;
    }
    // The records the emitters write for the given figures, as the copy
    // does: into memory, the sets last.
    static std::vector<double> emit(const std::vector<int32_t>& figures)
    {
        std::vector<double> area(200000);
        ceRefreshFrameIds();
        kv::qvf::importState().kind = 3;
        EXPECT_EQ(m_cdoini2(area.data(), static_cast<int32_t>(area.size())), 0);
        EXPECT_EQ(m_cdover(QVF_STREAM_VERSION), 0);
        EXPECT_EQ(m_cdodim(3), 0);
        for (const int32_t f : figures) EXPECT_EQ(ceoker(0, m_a4gokk(f), f), 0);
        // The sets are written by this call, after the last figure, so a set's record comes behind
        // the objects it holds.
        EXPECT_EQ(ceoUni(), 0);
        int32_t n = 0;
        m_cdotrm2(&n);
        ceKeySetsDrop();
        // The area is cut from its full 200000 words to the n words reported at the end of the
        // stream. Without the cut, records would go on reading the unused zeros as records of code
        // 0.
        area.resize(static_cast<size_t>(n));
        return area;
    }
    // Runs the export command and reads the file back as doubles. A file that is not there gives
    // an empty vector, and a status nobody asked for is not checked, so a test that cares about it
    // passes a pointer.
    std::vector<double> exportFile(int32_t* result = nullptr)
    {
        const std::string path = dir_.file("out.qvb");
        const int32_t r = ceofil(path.c_str(), -1);
        if (result) *result = r;
        std::vector<double> words;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            double w;
            while (std::fread(&w, 8, 1, f) == 1) words.push_back(w);
            std::fclose(f);
        }
        return words;
    }
    // Reads a stored figure back as plain words for comparison. The figure has to fit in 256
    // words, which the segments of 7 words do easily; a negative length is raised to 0 so that the
    // resize cannot be given a huge size.
    static std::vector<double> figureWords(int32_t figure)
    {
        std::vector<double> out(256);
        int32_t length = 0, cursor = 0;
        EXPECT_EQ(a7ReadFigure(figure, out.data(), 256, &length, &cursor), 0);
        out.resize(static_cast<size_t>(std::max(length, 0)));
        return out;
    }
    int32_t switches_[3] = {};
};

TEST_F(Export, AModelWindowWritesLayerGroupAndCellOnceBeforeItsObjects)
{
    const int32_t first = draw(2, 2, 0);
    const int32_t second = draw(2, 2, 500);
    int32_t cell = 0;
    b0FindCell(3, b0GetLayerId(3, 2), b0GetGroupId(3, 2), &cell);
    const std::vector<Record> r = records(exportFile());
    // In order: version, mode, two layer records, two group records, two cell records, then one
    // 30007 for each object. Both draws share layer 2 and group 2, so everything before the
    // objects appears once.
    const std::vector<int32_t> expected = {30008, 30020, 30003, 30004, 30001, 30002, 30005, 30006, 30007, 30007};
    ASSERT_EQ(codes(r), expected);
    EXPECT_EQ(r[0].b(1), 5);
    EXPECT_EQ(r[1].a(1), 3);
    // The position follows from the layout: the first word, twelve doubles in words 2 to 13, and
    // then the group's number in word 14.
    EXPECT_EQ(r[4].a(14), b0GetGroupId(3, 2));
    // The group's coordinate system travels as 12 doubles after its value.
    EXPECT_EQ(r[6].a(1), cell);
    EXPECT_EQ(r[7].a(1), cell);
    // The last element of the cell first, as the display lists them.
    EXPECT_EQ(r[8].a(1), m_a4gokk(first));
    EXPECT_EQ(r[9].a(1), m_a4gokk(second));
    EXPECT_EQ(r[8].b(1), first);
    const std::vector<double> figure = figureWords(first);
    // The object record is one word longer than the figure. Word 1 holds the object and the
    // figure's number, and the figure's own words follow unchanged, which is why the comparison
    // starts at words.data() + 1.
    ASSERT_EQ(r[8].words.size(), figure.size() + 1);
    EXPECT_EQ(0, std::memcmp(r[8].words.data() + 1, figure.data(), figure.size() * 8));
}

TEST_F(Export, AnotherCellOfTheSameGroupAddsOnlyItsLayerAndCell)
{
    const int32_t first = draw(2, 2, 0);
    const int32_t other = draw(3, 2, 0);
    const std::vector<Record> r = records(exportFile());
    // Positions 2 to 8 belong to the cell on layer 3 and positions 9 to 13 to the cell on layer 2.
    // The second cell repeats the layer and cell records but not 30001 and 30002, since both cells
    // have the same group.
    const std::vector<int32_t> expected = {30008, 30020, 30003, 30004, 30001, 30002, 30005,
                                           30006, 30007, 30003, 30004, 30005, 30006, 30007};
    ASSERT_EQ(codes(r), expected);
    // The last cell of the window's list first.
    EXPECT_EQ(r[8].a(1), m_a4gokk(other));
    EXPECT_EQ(r[13].a(1), m_a4gokk(first));
    EXPECT_EQ(r[9].a(1), 0);
    EXPECT_EQ(r[10].a(1), b0GetLayerId(3, 2));
}

TEST_F(Export, WithoutGroupRecordsNoGroupIsWritten)
{
    draw(2, 2, 0);
    ceExportOptionSet(3, 0);
    const std::vector<Record> r = records(exportFile());
    // With switch 3 at 0 the records 30001 and 30002 drop out and the rest keeps its order, seven
    // records instead of nine.
    const std::vector<int32_t> expected = {30008, 30020, 30003, 30004, 30005, 30006, 30007};
    EXPECT_EQ(codes(r), expected);
}

// Before its cells are listed the window's display boxes are brought up to
// date (every element's box with switch 2), and a window showing a stored
// view records the view's parameters and lists its cells by the view.
TEST_F(Export, AWindowIsBroughtUpToDateBeforeItsCellsAreListed)
{
    draw(2, 2, 0);
    struct Case {
        int32_t all, view;
        std::vector<Call> calls;
    };
    // Switch 2 changes the box mode from 3 to 7. A stored view adds the two parameter calls
    // between the box and the listing, and changes the list kind from 2 to 3.
    const Case cases[] = {
        {0, 0, {{"box", 1, 3}, {"cells", 1, 2}}},
        {1, 0, {{"box", 1, 7}, {"cells", 1, 2}}},
        {0, 77, {{"box", 1, 3}, {"sheet", 1, 77, 1}, {"view", 77, 1}, {"cells", 1, 3}}},
    };
    // The fixture does not save switch 2, so the test keeps its value and puts it back after the
    // loop.
    const int32_t all = ceExportOptionGet(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "switch 2 " << c.all << ", view " << c.view);
        // Each case compares the whole list of calls, so those of the case before must be gone.
        gCalls.clear();
        gViews = {{1, c.view}};
        ceExportOptionSet(2, c.all);
        EXPECT_FALSE(records(exportFile()).empty());
        EXPECT_EQ(gCalls, c.calls);
    }
    ceExportOptionSet(2, all);
}

TEST_F(Export, WithoutAViewWindowNothingIsWritten)
{
    draw(2, 2, 0);
    gShown.window = 0;
    // Starts at -1 so that the 0 checked below must come from the command: having no window counts
    // as success and not as an error.
    int32_t result = -1;
    EXPECT_TRUE(exportFile(&result).empty());
    EXPECT_EQ(result, 0);
}

TEST_F(Export, AnObjectWithTwoFiguresIsOneObjectWithASecondFigure)
{
    const int32_t figure = draw(2, 2, 0);
    const int32_t object = m_a4gokk(figure);
    auto words = segment(900);
    int32_t second = 0, position = 0;
    // Stores a figure that belongs to no object yet. The link under relation 5 on the next line
    // makes it the object's second figure, and m_a4gokk then finds the object from it.
    ASSERT_EQ(a7WriteFigure(&second, words.data(), 7, &position), 0);
    m_a4l(object, 5, second, 0);
    ASSERT_EQ(m_a4gokk(second), object);
    const std::vector<Record> r = records(emit({figure}));
    const std::vector<int32_t> all = codes(r);
    // Stops the test before all.end() - 3 could point in front of the vector.
    ASSERT_GE(all.size(), 3u);
    const std::vector<int32_t> tail(all.end() - 3, all.end());
    // The object comes with its first figure in 30007, then the second figure alone in 30104, and
    // last the relation that ties the two, since 30103 names a figure the stream must already
    // hold.
    const std::vector<int32_t> expected = {30007, 30104, 30103};
    EXPECT_EQ(tail, expected);
    const Record& relate = r.back();
    EXPECT_EQ(relate.a(1), object);
    EXPECT_EQ(relate.b(1), 5);
    EXPECT_EQ(relate.a(2), second);
    EXPECT_EQ(r[r.size() - 2].a(1), second);
}

TEST_F(Export, AReferredObjectIsWrittenFirstAndOnce)
{
    const int32_t a = draw(2, 2, 0), b = draw(2, 2, 500);
    const int32_t objectA = m_a4gokk(a), objectB = m_a4gokk(b);
    // Makes A refer to B, with 43 on A's side and 42 on B's. A is handed to the emitter first, yet
    // B has to be in the stream before it; when B's own turn comes it is not written again.
    m_a4l(objectA, 43, objectB, 42);
    const std::vector<Record> r = records(emit({a, b}));
    std::vector<int32_t> objects;
    for (const Record& x : r)
        if (x.code == 30007) objects.push_back(x.a(1));
    EXPECT_EQ(objects, (std::vector<int32_t>{objectB, objectA}));
    bool related = false;
    // The relation record repeats the four arguments of m_a4l: object and relation number in word
    // 1, the other object and its number in word 2.
    for (const Record& x : r)
        if (x.code == 30103 && x.a(1) == objectA && x.b(1) == 43 && x.a(2) == objectB && x.b(2) == 42) related = true;
    EXPECT_TRUE(related);
}

TEST_F(Export, ASetHoldingASetIsWrittenAfterIt)
{
    // Sets live in the session's scratch database.
    static int32_t work = 0;
    work = scratch_->id();
    // Takes a copy of the present services and changes one entry, so the others go on working. The
    // function captures nothing, which is why work has to be static.
    FigureServices services = kv::db::figureServices();
    services.sessionWorkDb = [] { return work; };
    kv::db::setFigureServices(&services);
    // The destructor runs even when an ASSERT leaves the test early. It ends the set store first
    // and clears work afterwards, so the scratch database's number is still answered while b5term
    // runs.
    struct Restore {
        ~Restore()
        {
            b5term(2);
            work = 0;
        }
    } restore;
    ASSERT_EQ(b5init(), 0);
    const int32_t a = draw(2, 2, 0), b = draw(2, 2, 500);
    const int32_t objectA = m_a4gokk(a), objectB = m_a4gokk(b);
    int32_t inner = 0, outer = 0;
    ASSERT_EQ(b5NewSet(&inner, 1, &objectA), 0);
    const int32_t members[2] = {objectB, inner};
    ASSERT_EQ(b5NewSet(&outer, 2, members), 0);
    // The figures go in with b first, but the sets follow their nesting: outer holds inner as a
    // member, so inner's record must come before it. The records carry each set's number with its
    // sign turned.
    const std::vector<Record> r = records(emit({b, a}));
    std::vector<int32_t> sets;
    for (const Record& x : r)
        if (x.code == 30032) sets.push_back(x.a(1));
    EXPECT_EQ(sets, (std::vector<int32_t>{-inner, -outer}));
    EXPECT_EQ(r.back().b(1), 2);
}

TEST_F(Export, TheStreamReadsBackAsTheSameFigures)
{
    const int32_t a = draw(2, 2, 0), b = draw(3, 3, 700);
    const std::vector<double> stream = emit({a, b});
    ceRefreshFrameIds();
    ASSERT_EQ(ceImportBlock(stream.data(), static_cast<int32_t>(stream.size())), 0);
    EXPECT_EQ(ceImportFailures(), 0);
    for (const int32_t f : {a, b}) {
        int32_t copy = 0;
        // Work list 2 leads from the figure's number in the stream to the copy the import made.
        // The lookups are done before ceKeySetsDrop at the end of the test.
        ASSERT_EQ(ceWorkListGet(2, f, &copy), 0);
        ASSERT_GT(copy, 0);
        // Stream and copy belong to the same drawing, so the import has to give a new number. The
        // original is still there, which is what allows the two to be compared word by word.
        EXPECT_NE(copy, f);
        EXPECT_EQ(figureWords(copy), figureWords(f));
        // Field 1 of the object is its cell, so the copy must land in the very cell the original
        // is in. The two figures come from different layers and groups, and a copy put in one
        // fixed cell would fail here.
        EXPECT_EQ(m_a4sf1(m_a4gokk(copy), 1), m_a4sf1(m_a4gokk(f), 1));
    }
    ceKeySetsDrop();
}

}  // namespace export_test

namespace export_test {

// The 32-bit halves of a record's words.
std::vector<int32_t> halves(const Record& r)
{
    std::vector<int32_t> out(r.words.size() * 2);
    if (!r.words.empty()) std::memcpy(out.data(), r.words.data(), out.size() * 4);
    return out;
}

// Looks for the run at any half, not only at the start of a word, because an entry left out can
// move the ones after it by an odd number of halves.
bool holds(const std::vector<int32_t>& in, const std::vector<int32_t>& run)
{
    return std::search(in.begin(), in.end(), run.begin(), run.end()) != in.end();
}

TEST_F(Export, AttributeValuesLeaveTheWindowAndSheetItemsOut)
{
    const int32_t figure = draw(2, 2, 0);
    const int32_t object = m_a4gokk(figure);
    int32_t values = 0;
    ASSERT_EQ(m_a4cd(&values), 0);
    m_a4pci1(values, 3);
    m_a4l(object, 6, values, 0);
    // Entries: item, byte count, the value's words.
    const int32_t entries[] = {49001, 4, 7, 49008, 20, 11, 0, 2, 0, 0, 49002, 8, 9, 10};
    // The 14 integers make three entries: 49001 with 4 bytes (7), 49008 with 20 bytes (11, 0, 2,
    // 0, 0) and 49002 with 8 bytes (9, 10), so 3 + 7 + 4.
    ASSERT_EQ(m_a4pdn(values, 1, 14, entries), 0);
    const std::vector<Record> r = records(emit({figure}));
    bool data = false, related = false;
    for (const Record& x : r) {
        const std::vector<int32_t> h = halves(x);
        EXPECT_FALSE(holds(h, {49008, 20})) << x.code;
        // The entries that stay close up: 49002 follows straight after the value 7 of 49001, with
        // no gap where the 49008 entry was.
        if (x.code == 30107 && holds(h, {49001, 4, 7, 49002, 8, 9, 10})) data = true;
        if (x.code == 30103 && x.a(1) == object && x.b(1) == 6 && x.a(2) == values) related = true;
    }
    EXPECT_TRUE(data);
    EXPECT_TRUE(related);
}

TEST_F(Export, AnObjectThatCannotBeWrittenIsCountedAndTheRestIsWritten)
{
    const int32_t good = draw(2, 2, 0);
    const int32_t bad = draw(2, 2, 500);
    // A figure record whose stream the store cannot read.
    m_a4pd(bad, 1, 999999);
    m_a4pd(bad, 2, 999999);
    int32_t result = -1;
    // Both objects are in the same cell. The one that cannot be read adds 1 to the failure count,
    // while the command still answers 0 and writes the good one.
    const std::vector<Record> r = records(exportFile(&result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(kv::qvf::exportFailures(), 1);
    int32_t objects = 0;
    for (const Record& x : r)
        if (x.code == 30007) {
            ++objects;
            EXPECT_EQ(x.b(1), good);
        }
    EXPECT_EQ(objects, 1);
}

}  // namespace export_test

namespace export_test {

TEST_F(Export, TheTextFormIsChosenByTheExtension)
{
    draw(2, 2, 0);
    // After a binary export, as the two are made one after the other.
    EXPECT_EQ(records(exportFile()).size(), 9u);
    // The capitals are part of the test: the extension selects the text form here just as the
    // small letters do in the next test.
    const std::string path = dir_.file("out.QVT");
    EXPECT_EQ(ceofil(path.c_str(), -1), 0);
    EXPECT_EQ(kv::qvf::exportFailures(), 0);
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
        std::fclose(f);
    }
    EXPECT_NE(text.find("PMT 30008{"), std::string::npos);
    EXPECT_NE(text.find("PMT 30007{"), std::string::npos);
}

// A text of 4,096 bytes fits no line of the text form: its object is left
// out of the QVT file and counted, the objects before and after it are
// written and the file is put in place.
TEST_F(Export, AnObjectTheTextFormCannotHoldIsLeftOutOfTheQvtFileAndCounted)
{
    draw(2, 2, 0);
    int32_t cell = 0;
    b0FindOrNewCell(3, 2, b0GetLayerId(3, 2), b0GetGroupId(3, 2), &cell);
    std::vector<double> text(2 + 512);
    std::memset(text.data() + 2, 'x', 4096);
    // The head of a text figure: code 43 and the count of words after it. The vector has 514
    // words, two in front and 512 with the 4096 characters, so the count is 513. The next word
    // holds the length in bytes.
    text[0] = kv::db::intPair(43, static_cast<int32_t>(text.size()) - 1);
    text[1] = kv::db::intPair(1, 4096);
    int32_t entry = 0;
    ASSERT_EQ(b0cokl(cell, text.data(), static_cast<int32_t>(text.size()), &entry), 0);
    // This entry is made without draw, so its figure must be filed by hand to be shown. Slot 0 is
    // the cell of the first draw, which is the same cell.
    gShown.elements[0].insert(gShown.elements[0].begin() + 1, m_a4sf1(entry, 5));
    draw(2, 2, 1000);
    const std::string path = dir_.file("out.qvt");
    EXPECT_EQ(ceofil(path.c_str(), -1), 0);
    EXPECT_EQ(kv::qvf::exportFailures(), 1);
    const std::string written = kvtest::readFile(path);
    size_t objects = 0;
    // Counts the object records by their opening mark, going on one character behind each hit. Two
    // of the three objects must be there, and the check after it shows that no beginning of the
    // text figure was left in the file.
    for (size_t at = written.find("PMT 30007{"); at != std::string::npos; at = written.find("PMT 30007{", at + 1))
        ++objects;
    EXPECT_EQ(objects, 2u);
    EXPECT_EQ(written.find("PMT 43{"), std::string::npos);
    EXPECT_NE(written.find("}"), std::string::npos);
}

}  // namespace export_test

namespace export_test {

TEST_F(Export, TheHookIsAskedAgainWithMoreRoomWhileItAnswersOne)
{
    draw(2, 2, 0);
    // Static because the hook captures nothing, and cleared because a static keeps its values when
    // the test is repeated in the same process.
    static std::vector<int32_t> capacities;
    capacities.clear();
    kv::qvf::exportView().userData = [](int32_t mode, double* buffer, int32_t capacity, int32_t* count) {
        EXPECT_EQ(mode, 1);
        capacities.push_back(capacity);
        // Answering 1 asks for a larger buffer. The export offers 10000, 20000 and then 30000
        // words, so the hook is called three times and fills the buffer on the third.
        if (capacity < 30000) return int32_t{1};
        std::vector<double> comment(8);
        int32_t n = 0;
        // The hook's contribution is a version record, so a second QVF_VERSION at position 1 shows
        // that its words went into the stream right behind the export's own version.
        EXPECT_EQ(m_cdmover(QVF_STREAM_VERSION, comment.data(), 8, &n), 0);
        std::memcpy(buffer, comment.data(), 8 * static_cast<size_t>(n));
        *count = n;
        return int32_t{0};
    };
    const std::vector<Record> r = records(exportFile());
    EXPECT_EQ(capacities, (std::vector<int32_t>{10000, 20000, 30000}));
    ASSERT_GE(r.size(), 3u);
    // The version, the hook's record, then the current mode.
    EXPECT_EQ(r[1].code, QVF_VERSION);
    EXPECT_EQ(r[2].code, QVF_CURRENT_MODE);
}

}  // namespace export_test

namespace export_test {

TEST_F(Export, TheReadSwitchesAreGivenBackAfterAFigureIsWritten)
{
    const int32_t figure = draw(2, 2, 0);
    int32_t was[5] = {};
    agGetIntOption(6, &was[0]);
    agGetIntOption(22, &was[1]);
    aoGetConvMode(&was[2]);
    aoGetStoredForm(&was[3]);
    aoGetEditPreview(&was[4]);
    // These values are set before writing and must be found unchanged afterwards, whatever the
    // emitter switches to while it reads the figure.
    agSetIntOption(6, 3);
    agSetIntOption(22, 4);
    aoSetConvMode(2);
    aoSetStoredForm(0);
    aoSetEditPreview(0);
    ASSERT_FALSE(records(emit({figure})).empty());
    int32_t option6 = 0, option22 = 0, mode = 0, stored = 0, preview = 0;
    agGetIntOption(6, &option6);
    agGetIntOption(22, &option22);
    aoGetConvMode(&mode);
    aoGetStoredForm(&stored);
    aoGetEditPreview(&preview);
    EXPECT_EQ(option6, 3);
    EXPECT_EQ(option22, 4);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(preview, 0);
    // The options are shared with the tests that follow. The comparisons above use EXPECT, so a
    // mismatch there does not keep these lines from running.
    agSetIntOption(6, was[0]);
    agSetIntOption(22, was[1]);
    aoSetConvMode(was[2]);
    aoSetStoredForm(was[3]);
    aoSetEditPreview(was[4]);
}

}  // namespace export_test

namespace export_test {

struct PartParams {
    int32_t figure = 0;
};
PartParams gParams;

// Adds the parts interface to the export fixture: each part has one parameter, number 3, named
// COLOUR and of kind 5, used by the figure in gParams. Parts are written directly through ceobux,
// so a test sees the records of a single part.
class ExportPart : public Export {
protected:
    void SetUp() override
    {
        Export::SetUp();
        gParams = PartParams{};
        // Starts from the table in use and replaces three functions, so calls to the others reach
        // what they did before.
        PartsApi parts = kv::parts::api();
        parts.abPartParamNumbers = [](int32_t, int32_t* numbers, int32_t capacity, int32_t* count, int32_t* cursor) {
            *count = capacity > 0 ? 1 : 0;
            numbers[0] = 3;
            *cursor = 0;
        };
        parts.abPartParamDef = [](int32_t, int32_t number, char* name, int32_t capacity, int32_t* length,
                                  int32_t* kind) {
            // Number 3 is the one parameter known, and the name needs 6 bytes without a closing
            // zero; anything else is answered with 1.
            if (number != 3 || capacity < 6) return int32_t{1};
            std::memcpy(name, "COLOUR", 6);
            *length = 6;
            *kind = 5;
            return int32_t{0};
        };
        // Hands out the figure in gParams when the state comes in as 0. While gParams.figure is 0
        // no figure is named.
        parts.abParamFigureNext = [](int32_t, int32_t, int32_t* figure, int32_t* relation, int32_t* state) {
            *figure = *state == 0 ? gParams.figure : 0;
            *relation = 5;
            *state = 0;
            return int32_t{0};
        };
        kv::lateTable<PartsApi>().install(&parts);
    }
    void TearDown() override
    {
        kv::lateTable<PartsApi>().install(nullptr);
        Export::TearDown();
    }
    static int32_t newRecord()
    {
        int32_t r = 0;
        EXPECT_EQ(m_a4ck(&r), 0);
        return r;
    }
    // Unlike emit, it writes no version and no mode, so the stream holds just what ceobux gives.
    // The status goes back to the caller unchecked because one test expects it to be other than 0.
    static std::vector<Record> emitPart(int32_t part, int32_t* status)
    {
        std::vector<double> area(20000);
        ceRefreshFrameIds();
        kv::qvf::importState().kind = 3;
        EXPECT_EQ(m_cdoini2(area.data(), static_cast<int32_t>(area.size())), 0);
        *status = ceobux(part);
        int32_t n = 0;
        m_cdotrm2(&n);
        ceKeySetsDrop();
        area.resize(static_cast<size_t>(n));
        return records(area);
    }
    // Gives the first record of the code, or null with at left as it was. The pointer leads into
    // r, so it may be used only while that vector lives and is not changed.
    static const Record* find(const std::vector<Record>& r, int32_t code, size_t* at = nullptr)
    {
        for (size_t i = 0; i < r.size(); ++i)
            if (r[i].code == code) {
                if (at) *at = i;
                return &r[i];
            }
        return nullptr;
    }
};

TEST_F(ExportPart, AFigureParameterPartWritesItsParametersAfterItsObjects)
{
    const int32_t figure = draw(2, 2, 0);
    const int32_t object = m_a4gokk(figure);
    const int32_t part = newRecord();
    // This value makes the part one with figure parameters. The plain part at the end of the test
    // is built without it and must write no parameter record.
    m_a4pci3(part, 1);
    m_a4l(part, 8, object, 7);
    gParams.figure = figure;
    int32_t status = -1;
    const std::vector<Record> r = emitPart(part, &status);
    ASSERT_EQ(status, 0);
    size_t make = 0, param = 0, use = 0;
    ASSERT_NE(find(r, QVF_MAKE_PART, &make), nullptr);
    const Record* definition = find(r, QVF_PART_PARAMETER, &param);
    const Record* user = find(r, QVF_PART_FIGURE_PARAMETER, &use);
    ASSERT_NE(definition, nullptr);
    ASSERT_NE(user, nullptr);
    // The part's start comes first, then the definition of the parameter, then its use by the
    // figure.
    EXPECT_LT(make, param);
    EXPECT_LT(param, use);
    EXPECT_EQ(r.back().code, QVF_PART_END);
    EXPECT_EQ(definition->a(1), part);
    EXPECT_EQ(definition->b(1), 3);
    EXPECT_EQ(definition->a(2), 5);
    EXPECT_EQ(definition->b(2), 6);
    EXPECT_EQ(user->a(1), part);
    // The use record names the object that owns the figure, not the figure itself. The fixture
    // answers 5 both for the relation and for the parameter's kind, so these checks cannot tell
    // the two apart.
    EXPECT_EQ(user->a(2), object);
    EXPECT_EQ(user->b(2), 5);
    EXPECT_EQ(user->a(3), 3);
    EXPECT_EQ(user->b(3), 5);
    // A part that is no figure-parameter part writes none.
    const int32_t plain = newRecord();
    m_a4l(plain, 8, m_a4gokk(draw(2, 2, 500)), 7);
    EXPECT_EQ(find(emitPart(plain, &status), QVF_PART_PARAMETER), nullptr);
}

// The reader keeps the cell it has through a part's start: the part's
// member, which has no cell, comes after an empty cell record, and the
// objects after the part name their cell again, each time.
TEST_F(ExportPart, APartsMembersComeWithoutTheCellBeforeThePart)
{
    const int32_t before = draw(2, 2, 0);
    const int32_t placing = draw(2, 2, 500), after = draw(2, 2, 1000);
    const int32_t entrySet = m_a4sf1(b0GetLayerId(3, 2), 7);
    int32_t member = 0, figure = 0, position = 0;
    ASSERT_GT(entrySet, 0);
    // The member is made straight in the layer's entry set and not through a cell, so it has none.
    // Its figure is linked under relation 5 as usual.
    ASSERT_EQ(m_a4ci(entrySet, &member), 0);
    auto s = segment(2000);
    ASSERT_EQ(a7WriteFigure(&figure, s.data(), 7, &position), 0);
    m_a4l(member, 5, figure, 0);
    const int32_t part = newRecord();
    ASSERT_EQ(m_a5pnam(part, "DOOR", 4), 0);
    m_a4l(part, 8, member, 7);
    // The object refers to the part, which must therefore be written before it. The part's records
    // thus fall between the first object and this one.
    m_a4l(m_a4gokk(placing), 21, part, 20);
    const std::vector<Record> r = records(emit({before, placing, after}));
    std::vector<std::string> order;
    for (const Record& x : r) {
        if (x.code == QVF_PART_START) order.push_back("start");
        if (x.code == QVF_PART_END) order.push_back("end");
        // A layer record with 0 in its first half stands for the empty cell. Records not named in
        // this loop are left out of the comparison.
        if (x.code == QVF_LAYER_CREATE && x.a(1) == 0) order.push_back("no cell");
        if (x.code == QVF_LAYER_CURRENT) order.push_back("cell");
        if (x.code == QVF_OBJECT_CREATE) order.push_back(x.a(1) == member ? "member" : "object");
    }
    // The cell is named for the first object, given up for the part's member, and named again
    // after the part's end for the placing object. The last object is in that same cell and needs
    // no new record.
    const std::vector<std::string> want = {"cell", "object", "start",  "no cell", "member",
                                           "end",  "cell",   "object", "object"};
    EXPECT_EQ(order, want);
}

TEST_F(ExportPart, APartWithItsOwnCoordinateSystemCarriesItsRecord)
{
    const int32_t part = newRecord();
    const int32_t frame = newRecord();
    m_a4l(part, 11, frame, 9);
    const int32_t words[3] = {7, 8, 9};
    m_a4pdn(frame, 1, 3, words);
    m_a4pci1(frame, 4);
    // Every data word the record has travels.
    const int32_t size = m_a4gdsz(frame);
    ASSERT_GE(size, 3);
    int32_t status = -1;
    std::vector<Record> r = emitPart(part, &status);
    ASSERT_EQ(status, 0);
    const std::vector<int32_t> tail = {QVF_INF_CREATE, QVF_WRITE_DATA, QVF_WRITE_IDENT_CODE, QVF_RELATE, QVF_PART_END};
    ASSERT_GE(r.size(), tail.size());
    const std::vector<int32_t> all = codes(r);
    // The tail has five records, so the data record is at r.size() - 4 and the relation at
    // r.size() - 2. The length check above keeps both indexes inside the vector.
    EXPECT_EQ(std::vector<int32_t>(all.end() - 5, all.end()), tail);
    const Record& data = r[r.size() - 4];
    // Word 1 holds the record and the position of the first data word, word 2 the count in its
    // second half. The data start in word 3, so 7 and 8 share that word and 9 opens word 4.
    EXPECT_EQ(data.a(1), frame);
    EXPECT_EQ(data.b(1), 1);
    EXPECT_EQ(data.b(2), size);
    EXPECT_EQ(data.a(3), 7);
    EXPECT_EQ(data.b(3), 8);
    EXPECT_EQ(data.a(4), 9);
    const Record& relate = r[r.size() - 2];
    EXPECT_EQ(relate.a(1), part);
    EXPECT_EQ(relate.b(1), 11);
    EXPECT_EQ(relate.a(2), frame);
    // A record of more than 1000 words is not written; the part still ends.
    std::vector<int32_t> many(1001, 1);
    // The record is made large enough before the 1001 words go in, one more than is written. The
    // part then gives status 2 and leaves out the coordinate system's record altogether, yet still
    // closes with its end record.
    m_a4pdsz(frame, 1001);
    m_a4pdn(frame, 1, 1001, many.data());
    r = emitPart(part, &status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(find(r, QVF_INF_CREATE), nullptr);
    EXPECT_EQ(r.back().code, QVF_PART_END);
}

}  // namespace export_test

namespace export_test {

TEST_F(Export, AKeyedMemberTravelsWithItsKeys)
{
    const int32_t figure = draw(2, 2, 0);
    const int32_t object = m_a4gokk(figure);
    auto s = segment(900);
    int32_t member = 0, position = 0;
    ASSERT_EQ(a7WriteFigure(&member, s.data(), 7, &position), 0);
    ASSERT_GT(member, 0);
    const int32_t condition[2] = {7, 1};
    // Files the figure under relation 17 of the object with the two keys 7 and 1. The object then
    // has a set in its field 17, and the 3 read from that set below must come back in the keyed
    // record.
    ASSERT_EQ(b4kl3(object, 17, condition, 2, member, 0), 0);
    const int32_t set = m_a4sf1(object, 17);
    ASSERT_GT(set, 0);
    ASSERT_EQ(m_a4gci1(set), 2);
    ASSERT_EQ(m_a4gci2(set), 3);

    std::vector<double> area(20000);
    ceRefreshFrameIds();
    kv::qvf::importState().kind = 3;
    ASSERT_EQ(m_cdoini2(area.data(), static_cast<int32_t>(area.size())), 0);
    // Called for the object with figure 0, where emit passes the figure itself. The keyed member
    // is found through the object, and its figure gets a record of its own.
    ASSERT_EQ(ceoker(0, object, 0), 0);
    int32_t n = 0;
    m_cdotrm2(&n);
    ceKeySetsDrop();
    area.resize(static_cast<size_t>(n));
    const std::vector<Record> r = records(area);
    const Record* keyed = nullptr;
    bool memberWritten = false;
    for (const Record& x : r) {
        if (x.code == QVF_KEY_DPR) keyed = &x;
        if (x.code == QVF_FIGURE_CREATE && x.a(1) == member) memberWritten = true;
    }
    ASSERT_NE(keyed, nullptr);
    EXPECT_TRUE(memberWritten);
    // Word 1 names the object and the member, word 2 the relation 17 and the set's 3, and word 4
    // the two keys in the order they were given.
    EXPECT_EQ(keyed->a(1), object);
    EXPECT_EQ(keyed->b(1), member);
    EXPECT_EQ(keyed->a(2), 17);
    EXPECT_EQ(keyed->b(2), 3);
    EXPECT_EQ(keyed->a(4), 7);
    EXPECT_EQ(keyed->b(4), 1);
}

}  // namespace export_test

namespace export_test {

// A texture named name whose figure is an internal-file bitmap of the file
// number holding bytes bytes.
int32_t internalBitmapTexture(const char* name, int32_t number, int32_t bytes)
{
    int32_t texture = 0;
    EXPECT_EQ(m_a4ck(&texture), 0);
    m_a5pnam(texture, name, static_cast<int32_t>(std::strlen(name)));
    std::vector<double> t(8, 0.0);
    // Puts two 32-bit integers into one word. The first word thus becomes the head, code 110 with
    // 7 words to follow, which fills the vector of 8; words not set stay 0.
    const auto put = [&](size_t at, int32_t lo, int32_t hi) {
        const int32_t v[2] = {lo, hi};
        std::memcpy(&t[at], v, 8);
    };
    put(0, 110, 7);
    put(3, -5, 0);
    put(6, bytes, 0);
    put(7, number, 0);
    int32_t figure = 0, position = 0;
    EXPECT_EQ(a7WriteFigure(&figure, t.data(), 8, &position), 0);
    m_a4l(texture, 5, figure, 0);
    return texture;
}

TEST_F(Export, ATextureOfAnInternalFileBitmapCarriesTheFileBeforeIt)
{
    int32_t number = 0;
    ASSERT_EQ(b4IntFileCreate("tex.bmp", 7, &number), 0);
    ASSERT_GT(number, 0);
    // Three integers are 12 bytes, while the textures state 11. The last value has 0 as its top
    // byte, so on a little-endian machine the twelfth byte is 0 and the contents can be compared
    // as whole integers.
    const int32_t contents[3] = {0x11223344, 0x55667788, 0x00aabbcc};
    ASSERT_EQ(b4IntFileWrite(number, contents, 3), 0);
    const int32_t brick = internalBitmapTexture("brick", number, 11);
    const int32_t stone = internalBitmapTexture("stone", number, 11);

    // Two segments, each naming one of the textures through its attribute.
    std::vector<int32_t> figures;
    for (const int32_t texture : {brick, stone}) {
        auto s = segment(0);
        std::vector<double> w(s.begin(), s.end());
        const int32_t head[2] = {82, 1}, value[2] = {texture, 0};
        // The segment's 7 words grow to 9: word 7 is the attribute's head, code 82 with one word
        // to follow, and word 8 holds the texture's number.
        w.resize(9);
        std::memcpy(&w[7], head, 8);
        std::memcpy(&w[8], value, 8);
        int32_t cell = 0, entry = 0;
        b0FindOrNewCell(3, 2, b0GetLayerId(3, 2), b0GetGroupId(3, 2), &cell);
        ASSERT_EQ(b0cokl(cell, w.data(), 9, &entry), 0);
        figures.push_back(m_a4sf1(entry, 5));
    }
    const std::vector<Record> r = records(emit(figures));
    // Each texture comes after a file record of its bitmap, under the
    // texture's name: the reader gives each texture the file it maps once.
    std::vector<int32_t> order;
    std::vector<std::string> names;
    for (const Record& x : r) {
        if (x.code == QVF_INTERNAL_FILE) {
            EXPECT_EQ(x.a(1), number);
            EXPECT_EQ(x.b(1), 11);
            EXPECT_EQ(x.a(2), 5);
            const std::vector<int32_t> h = halves(x);
            // The halves read below end at index 8. Two words come first, a name of 5 bytes fills
            // halves 4 and 5 with its padding, and the three integers of the file are at 6 to 8.
            ASSERT_GE(h.size(), 9u);
            names.emplace_back(reinterpret_cast<const char*>(&h[4]), 5);
            EXPECT_EQ(std::vector<int32_t>(h.begin() + 6, h.begin() + 9), std::vector<int32_t>(contents, contents + 3));
        }
        if (x.code == QVF_INTERNAL_FILE || x.code == QVF_TEXTURE_CREATE || x.code == QVF_OBJECT_CREATE)
            order.push_back(x.code);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"brick", "stone"}));
    // The same file travels twice, once ahead of each texture, although both textures map one file
    // number.
    EXPECT_EQ(order, (std::vector<int32_t>{QVF_INTERNAL_FILE, QVF_TEXTURE_CREATE, QVF_OBJECT_CREATE, QVF_INTERNAL_FILE,
                                           QVF_TEXTURE_CREATE, QVF_OBJECT_CREATE}));
}

}  // namespace export_test

namespace export_test {

// A sheet window (1) showing the fixture's sheet with one model view
// (window 2) placed on it: the view's own segment on a model cell, a
// segment of the sheet's own on "ST.図面枠", one inside the paper frame and
// the view's frame member on "ST.範囲枠".
Shown gSub;
// Kept as a global because the view's functions capture nothing; SetUp fills it with the sheet's
// group.
int32_t gSheet = 0;
// Handed to the export as entry[2] of every index entry. With 2 the frame counts as hidden in the
// window, with 0 its members are written.
int32_t gFrameFlags = 0;

// Sets up two windows: gShown holds what the sheet's window 1 lists and gSub what the model view's
// window 2 lists. The four figures differ in how they reach the export, which is what the tests
// tell apart: through the view, through the sheet's own cells, from the paper frame's cell, or as
// a frame member that no window lists.
class SheetExport : public Export {
protected:
    void SetUp() override
    {
        Export::SetUp();
        gSub = Shown{};
        gSub.window = 2;
        gSheet = b0GetSheetGroupId(1);
        gFrameFlags = 0;
        // A real sheet carries its paper parameters.
        const int32_t params[7] = {100, 3, 2, 0, 0, 0, 0};
        ASSERT_EQ(cwPutSheetRecord(gSheet, params, 7), 0);
        kv::qvf::ExportView& v = kv::qvf::exportView();
        v.windowCells = [](int32_t w, int32_t kind, int32_t* cells, int32_t max, int32_t* count, int32_t* cursor) {
            gCalls.push_back({"cells", w, kind});
            // Replaces the function of the base fixture, which has a single list, so that the two
            // windows answer with different cells.
            const Shown& s = w == gSub.window ? gSub : gShown;
            *count = 0;
            for (size_t i = 0; i < s.cells.size() && *count < max; ++i) cells[(*count)++] = s.cells[i];
            *cursor = 0;
        };
        v.cellElements = [](int32_t cell, int32_t* ids, int32_t max, int32_t* count, int32_t* cursor) {
            *count = 0;
            *cursor = 0;
            // The call does not say which window it is for, so both lists are searched for the
            // cell.
            for (const Shown* s : {&gShown, &gSub})
                for (size_t i = 0; i < s->cells.size(); ++i)
                    if (s->cells[i] == cell)
                        for (const int32_t e : s->elements[i])
                            if (*count < max) ids[(*count)++] = e;
            return int32_t{0};
        };
        v.subViews = [](int32_t, int32_t* list, int32_t capacity, int32_t* count, int32_t* cursor) {
            *count = 0;
            if (capacity > 0) list[(*count)++] = gSub.window;
            *cursor = 0;
        };
        v.sheetOf = [](int32_t) { return gSheet; };
        v.indexEntry = [](int32_t, int32_t key, int32_t entry[5]) {
            for (int32_t i = 0; i < 5; ++i) entry[i] = 0;
            entry[0] = key;
            entry[2] = gFrameFlags;
            return int32_t{1};
        };

        // Draw files into gShown, so the model segment is drawn first and moved over to gSub.
        // Emptying gShown afterwards leaves the sheet's window without the model's cell.
        model_ = draw(2, 2, 0);
        gSub.cells = gShown.cells;
        gSub.elements = gShown.elements;
        gShown = Shown{};
        int32_t layer = 0;
        // The layer must exist before onSheet looks it up by name, since onSheet finds layers but
        // does not make them.
        ASSERT_EQ(b0NewLayer(1, 0, "ST.範囲枠", -1, &layer), 0);
        own_ = onSheet("ST.図面枠", 100, true);
        paper_ = onSheet("ST.用紙枠", 200, true);
        // Not shown by the window: its cell is in no list, so it can reach the stream only as a
        // member of the frame.
        frame_ = onSheet("ST.範囲枠", 300, false);
        ceRefreshFrameIds();
        // Makes the sheet current with kind 1. TearDown goes back to kind 3 before the base class
        // ends the drawing.
        ASSERT_EQ(b0SetCurrent(1, 1, 1), 0);
        b0SetCurKind(1);
    }
    void TearDown() override
    {
        b0SetCurKind(3);
        Export::TearDown();
    }
    // A segment in the cell of the named sheet layer and the sheet; shown
    // by the sheet window when asked.
    static int32_t onSheet(const char* name, double x, bool shown)
    {
        int32_t layer = 0, cell = 0;
        EXPECT_EQ(b0FindSheetLayer(name, -1, &layer), 0);
        const int32_t r = b0FindOrNewCell(1, 2, layer, gSheet, &cell);
        EXPECT_TRUE(r == 0 || r == 10) << r;
        auto s = segment(x);
        int32_t entry = 0;
        EXPECT_EQ(b0cokl(cell, s.data(), 7, &entry), 0);
        const int32_t figure = m_a4sf1(entry, 5);
        if (shown) {
            gShown.cells.push_back(cell);
            gShown.elements.push_back({figure});
        }
        return figure;
    }
    // The objects of the 30007 records between two positions.
    static std::vector<int32_t> objects(const std::vector<Record>& r, size_t from, size_t to)
    {
        std::vector<int32_t> out;
        for (size_t i = from; i < std::min(to, r.size()); ++i)
            if (r[i].code == 30007) out.push_back(r[i].a(1));
        return out;
    }
    // Gives r.size() when the mode is not there, so the tests check the position against the size
    // before using it as an index.
    static size_t modeAt(const std::vector<Record>& r, int32_t mode)
    {
        for (size_t i = 0; i < r.size(); ++i)
            if (r[i].code == 30020 && r[i].a(1) == mode) return i;
        return r.size();
    }
    int32_t model_ = 0, own_ = 0, paper_ = 0, frame_ = 0;
};

TEST_F(SheetExport, TheViewsPassComesFirstThenTheSheetsOwnCellsAndFrameMembers)
{
    const std::vector<Record> r = records(exportFile());
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0].code, 30008);
    const size_t model = modeAt(r, 3), sheet = modeAt(r, 1);
    ASSERT_LT(model, r.size());
    ASSERT_LT(sheet, r.size());
    ASSERT_LT(model, sheet);
    EXPECT_EQ(objects(r, model, sheet), (std::vector<int32_t>{m_a4gokk(model_)}));
    // The paper frame's cell travels as where it lives, never its figures.
    EXPECT_EQ(objects(r, sheet, r.size()), (std::vector<int32_t>{m_a4gokk(own_), m_a4gokk(frame_)}));
    int32_t paperCell = 0, cells = 0;
    for (size_t i = sheet; i < r.size(); ++i)
        if (r[i].code == 30005) {
            ++cells;
            if (r[i].a(1) == m_a4sf1(m_a4gokk(paper_), 1)) paperCell = r[i].a(1);
        }
    EXPECT_GT(paperCell, 0);
    // The sheet's pass names three cells, those of the sheet's own segment, the paper frame and
    // the view's frame, though just two of them bring objects.
    EXPECT_EQ(cells, 3);
    // The sub-view's cell comes before its object.
    ASSERT_GT(sheet, model + 1);
    EXPECT_EQ(r[sheet - 1].code, 30007);
}

// Each view placed on the sheet records its parameters into its stored view
// before its cells are listed by it; the sheet's own pass records the
// sheet's parameters.
TEST_F(SheetExport, EachPassRecordsTheParametersOfWhatItsWindowShows)
{
    // Window 2 shows stored view 55. Window 1 is not in the list, so it counts as showing none.
    gViews = {{gSub.window, 55}};
    EXPECT_FALSE(records(exportFile()).empty());
    // The view's pass is finished before the sheet's begins. The sheet call has mode 1 with the
    // view as its target in the first pass, and mode 0 with the sheet's group in the second, where
    // no view call follows and the cells are listed with kind 2.
    const std::vector<Call> expected = {{"box", 2, 3}, {"sheet", 1, 55, 2},     {"view", 55, 2}, {"cells", 2, 3},
                                        {"box", 1, 3}, {"sheet", 0, gSheet, 1}, {"cells", 1, 2}};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(SheetExport, AFrameHiddenInTheWindowKeepsItsMembersOut)
{
    gFrameFlags = 2;
    const std::vector<Record> r = records(exportFile());
    const size_t sheet = modeAt(r, 1);
    ASSERT_LT(sheet, r.size());
    // The frame's member is gone while the sheet's own segment stays, so the flag acts on the
    // frame alone.
    EXPECT_EQ(objects(r, sheet, r.size()), (std::vector<int32_t>{m_a4gokk(own_)}));
}

TEST_F(SheetExport, ASheetWithoutViewsWritesBothModesAndItsOwnCells)
{
    kv::qvf::exportView().subViews = [](int32_t, int32_t*, int32_t, int32_t* count, int32_t* cursor) {
        *count = 0;
        *cursor = 0;
    };
    const std::vector<Record> r = records(exportFile());
    const size_t model = modeAt(r, 3), sheet = modeAt(r, 1);
    ASSERT_LT(sheet, r.size());
    // Without views the model's pass is empty, so the two mode records stand side by side. The
    // frame's member is still written, because it comes with the sheet's pass and not with a
    // view's.
    EXPECT_EQ(sheet, model + 1);
    EXPECT_EQ(objects(r, 0, r.size()), (std::vector<int32_t>{m_a4gokk(own_), m_a4gokk(frame_)}));
}

TEST_F(SheetExport, TheStreamReadsBackIntoTheSheetAndTheModel)
{
    std::vector<double> stream = exportFile();
    ASSERT_FALSE(stream.empty());
    // The sheet's paper (A4 landscape) is checked before its name is found.
    ViewServices view{};
    awSetViewServices(&view);
    ceRefreshFrameIds();
    const int32_t r = ceImportBlock(stream.data(), static_cast<int32_t>(stream.size()));
    // The services point to a local variable, so they are taken away before the ASSERT below could
    // leave the test. That is why the result is kept in r first.
    awSetViewServices(nullptr);
    ASSERT_EQ(r, 0);
    EXPECT_EQ(ceImportFailures(), 0);
    for (const int32_t f : {model_, own_, frame_}) {
        int32_t copy = 0;
        ASSERT_EQ(ceWorkListGet(2, f, &copy), 0) << f;
        ASSERT_GT(copy, 0);
        EXPECT_NE(copy, f);
        EXPECT_EQ(figureWords(copy), figureWords(f));
        // Into a cell of the same layer and group.
        EXPECT_EQ(m_a4sf1(m_a4gokk(copy), 1), m_a4sf1(m_a4gokk(f), 1));
    }
    int32_t none = 0;
    // The paper frame's figure did not travel, so the import has no copy to name for it.
    EXPECT_NE(ceWorkListGet(2, paper_, &none), 0);
    ceKeySetsDrop();
}

}  // namespace export_test
