// The drawing-generation command on a drawing of the layer model in slot 1
// with its undo journal, a plan window showing the cells and a drawing
// window: the rows it collects, the drawing it registers with its window
// state, frame and cells, the visible lines copied in (a 2D set split, an
// empty row's cell gone), one undo taking it all back, and the failures.
// The panel's input is scripted and the hidden-line pass is a double that
// leaves known lines in the work database.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "db/stream.h"
#include "drawgen/commands.h"
#include "drawgen/registry.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "kvtest/database.h"
#include "kvtest/layerstore.h"
#include "kvtest/shippedwindows.h"
#include "kvtest/streambuilder.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "shell/config.h"
#include "shell/driver.h"
#include "shell/envrec.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "view/register.h"
#include "view/switch.h"
#include "view/table.h"
#include "view/winaccess.h"
#include "forms/install.h"
#include "kvui/headless.h"
#include "window/winops.h"
#include "view/winhooks.h"

// The model set-up of an opened drawing; its header's kind names clash
// with the headless windows' frame kinds.
extern "C" void B0INIT(void);

namespace command_test {

#if defined(KV_WINDOWS_SHIPPED)

using Words = std::vector<double>;
using SB = kvtest::StreamBuilder;

// Runs the drawing command from shown layers to a registered drawing, and its undo. SetUp puts a
// scratch database in slot 1, opens the undo journal and two windows, and installs doubles for the
// panel's input, the hidden-line pass and the message sink. The doubles take their script from
// gRun and record there what happened, so a test fills gRun first, calls command and then reads
// the database, the messages and the beeps. TearDown takes the hooks out again before the database
// goes.
constexpr int32_t kPlan = 1, kDrawingWindow = 2;

struct Session {
    // The panel: accept at once (or the given result without asking).
    int32_t accept = 1;
    // The pass: its result, and per row the 2D streams it leaves.
    int32_t passResult = 0;
    // May be shorter than the number of rows: a row without an entry gets a record but no figures.
    std::vector<std::vector<Words>> lines;
    int32_t passCalls = 0;
    std::vector<std::pair<int32_t, int32_t>> messages;
};
// Global because the doubles are plain functions; SetUp resets it, so no script reaches the next
// test.
Session gRun;

// The window is 160 in both cases. Event 1 leads on to acceptCell, while 15 makes the panel end as
// cancelled.
int32_t nextEvent(int32_t* window, int32_t* event)
{
    *window = 160;
    *event = gRun.accept ? 1 : 15;
    return 0;
}
// Places the click on pane 1, field 6, row 1, the cell that accepts the panel.
void acceptCell(int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column)
{
    *n = 160, *p = 1, *f = 6, *row = 1, *column = 1;
}
// Result 1 declines the key-in, so the names in the panel stay as the command proposed them.
int32_t noKeyIn(int32_t, int32_t, int32_t, const char*, int32_t, char*, int32_t, int32_t*) { return 1; }
// Lives as long as the program, since setPanelInput is given its address.
const kv::drawgen::PanelInput kAccept{nextEvent, acceptCell, noKeyIn};

int32_t currentDb()
{
    int32_t db = 0;
    m_a2qvcb(&db);
    return db;
}

// Leaves gRun.lines[i] as the figures of row i's work record.
int32_t passDouble(int32_t, int32_t, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const void*,
                   int32_t, int32_t rows, int32_t, int32_t workDb, int32_t* rowRecords)
{
    ++gRun.passCalls;
    // A scripted failure returns before a record is made, so the command finds no row records to
    // copy.
    if (gRun.passResult != 0) return gRun.passResult;
    // The records made below must land in the work database, so it is made current here and the
    // one before is restored at the end.
    const int32_t before = currentDb();
    int32_t previous = 0, target = 0, attrs = 0;
    m_a2xvcb(workDb, &previous);
    // The work drawing's figures are written in their own system, as the pass writes them.
    a7GetReadFrame(&target, &attrs);
    // The frame is shared state: it is saved above, cleared for the writing and put back after the
    // loop.
    a7SetReadFrame(0, 0);
    for (int32_t i = 0; i < rows; ++i) {
        int32_t row = 0;
        m_a4ck(&row);
        rowRecords[i] = row;
        // The row's record is handed back before this test, so an empty row still has a valid one.
        if (static_cast<size_t>(i) >= gRun.lines.size()) continue;
        // Taken by value, so the call that gets a pointer to the words cannot change the script.
        for (Words w : gRun.lines[static_cast<size_t>(i)]) {
            int32_t figure = 0, position = 0, owner = 0;
            EXPECT_EQ(a7WriteFigure(&figure, w.data(), static_cast<int32_t>(w.size()), &position), 0);
            m_a4ck(&owner);
            // A figure hangs on its owner by relation 5 and the owner on the row by relation 4,
            // the same two steps by which cellFigures reads a cell.
            m_a4l(owner, 5, figure, 0);
            m_a4lh(row, 4, owner, 1);
        }
    }
    a7SetReadFrame(target, attrs);
    m_a2xvcb(before, &previous);
    return 0;
}

// A 2D segment, the plain form of the lines that the scripted pass leaves.
Words segment2d(double x0, double y0, double x1, double y1) { return SB().seg(x0, y0, x1, y1).build(); }

class Command : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        const std::string temp = dir_.file("TMP") + "/";
        std::filesystem::create_directory(dir_.file("TMP"));
        // The directory is created just above, so the setting names one that exists.
        b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
        ASSERT_NE(mainFrame(), nullptr);
        bxInstallToolkitServices();
        // A fatal failure inside open ends that function alone; the macro stops SetUp as well.
        ASSERT_NO_FATAL_FAILURE(windows_.open(dir_, KV_WINDOWS_SHIPPED));
        drawing_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("d"));
        // The scratch database takes the place of an opened drawing: one slot, bound to its id and
        // made current.
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, drawing_->id());
        b1SlotTable().currentSlot = 1;
        ASSERT_EQ(undo_open(), 0);
        bindFigureStore();
        B0INIT();
        gRun = Session{};
        kv::drawgen::setPanelInput(&kAccept);
        kv::drawgen::setRowPass(passDouble);
        b1SetMessageSink([](const char*, int32_t number, int32_t value) { gRun.messages.push_back({number, value}); });
        ViewServices v = awViewServices();
        {
            kv::view::DrawingHooks drawing = kv::view::drawingHooks();
            // The hooks are read first and one entry replaced, so the others stay as they were.
            // The answer 1 reports a drawing as open.
            drawing.drawingOpen = [] { return int32_t{1}; };
            kv::view::setDrawingHooks(&drawing);
        }
        awSetViewServices(&v);
        ASSERT_EQ(open(kPlan, 3, 1, 300, 200), kPlan);
        ASSERT_EQ(open(kDrawingWindow, 2, 11, 300, 200), kDrawingWindow);
        // Distinct values that the command must copy into the new drawing's window state; the undo
        // test compares them word by word.
        kv::view::table().viewOptions[kPlan - 1] = {1, 3, 3, 2, 1, 1, 0, 0, 0};
        kv::view::table().perspDistance[kPlan - 1] = 12345;
        kv::view::table().viewScale[kPlan - 1] = 0.5;
        awActivateWin(kPlan);
        LayerTableTarget = kPlan;
    }
    // The layer model's entries of the figure store, as klv binds them.
    static void bindFigureStore()
    {
        FigureServices f = kvtest::layerFigureServices();
        kv::db::setFigureServices(&f);
    }
    void TearDown() override
    {
        kv::db::setFigureServices(nullptr);
        b1SetBeepSwitch(0);
        b1SetMessageSink(nullptr);
        kv::drawgen::setRowPass(nullptr);
        kv::drawgen::setPanelInput(nullptr);
        // The registry is closed while the drawing's database still exists, as it is dropped
        // further down.
        bzRegistryClose();
        LayerTableTarget = 0;
        // Recording is off while the slots are reset and is switched on again for the next test.
        undo_off();
        b1ResetSlots();
        undo_on();
        undo_release_state_blocks();
        drawing_.reset();
        windows_.close();
        kvtest::ViewWindows::TearDown();
    }

    // A model layer with a cell in group 1 holding one segment, shown in the
    // plan (state 2) unless hidden.
    int32_t layer(const char* name, bool shown = true)
    {
        int32_t id = 0;
        // Result 10 is accepted beside 0, but the id is used in either case.
        const int32_t r = b0ModelNewLayer(name, static_cast<int32_t>(std::strlen(name)), &id);
        EXPECT_TRUE(r == 0 || r == 10) << name << " " << r;
        int32_t cell = 0;
        EXPECT_EQ(b0FindOrNewCell(3, 2, id, b0GetGroupId(3, 1), &cell), 0);
        // Seven words hold the segment: its header and two points of three coordinates.
        double s[7] = {};
        const Words w = SB().seg({0, 0, 0}, {100, 0, 0}).build();
        std::copy(w.begin(), w.end(), s);
        int32_t entry = 0;
        EXPECT_EQ(b0cokl(cell, s, static_cast<int32_t>(w.size()), &entry), 0);
        // The third word is the shown state, 7 or 0. The function returns the cell and not the
        // layer, and the tests compare cells.
        int32_t index[5] = {cell, 4, shown ? 7 : 0, 0, 0};
        EXPECT_EQ(alect3(kPlan, index, 1), 0);
        return cell;
    }
    static std::string nameOf(int32_t record)
    {
        char text[64] = {};
        int32_t length = 0;
        m_a5gnamx(record, 1, text, 63, &length);
        // A negative length would turn into a huge size in the cast, so it is raised to 0.
        return std::string(text, static_cast<size_t>(std::max(length, 0)));
    }
    static std::vector<int32_t> related(int32_t record, int32_t relation)
    {
        std::vector<int32_t> out;
        int32_t ids[100], n = 0, cursor = 0;
        // The relation is read in batches of 100; a cursor of 0 after a call means that none are
        // left.
        do {
            m_a4sf(record, relation, ids, 100, &n, &cursor);
            out.insert(out.end(), ids, ids + std::max(n, 0));
        } while (cursor != 0);
        return out;
    }
    // The codes of the figures filed in the cell.
    static std::vector<std::vector<int32_t>> cellFigures(int32_t cell)
    {
        std::vector<std::vector<int32_t>> out;
        int32_t ids[100], n = 0, cursor = 0;
        // A single batch of 100 is read, far more than the three figures a test files in a cell.
        m_a4sbh(cell, 4, ids, 100, 1, &n, &cursor);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t f = m_a4sf1(ids[i], 5);
            Words w(1000);
            int32_t length = 0, at = 0;
            EXPECT_EQ(a7ReadFigure(f, w.data(), 1000, &length, &at), 0);
            std::vector<int32_t> codes;
            for (int32_t p = 0; p < length;) {
                const int32_t c = kv::db::headerCode16(&w[static_cast<size_t>(p)]);
                codes.push_back(c);
                // A header's count leaves out the header itself, so the next record starts one
                // word further on.
                p += kv::db::headerCount(&w[static_cast<size_t>(p)]) + 1;
            }
            out.push_back(codes);
        }
        return out;
    }
    // Counts upward from number 1 until an id of 0, so it relies on the groups being numbered
    // without gaps.
    static int32_t groups(int32_t kind)
    {
        int32_t n = 0;
        while (b0GetGroupId(kind, n + 1) != 0) ++n;
        return n;
    }
    static std::vector<int32_t> beeps()
    {
        std::vector<int32_t> out;
        for (const auto& t : kvui::headless::beeps()) out.push_back(static_cast<int32_t>(t.frequency));
        return out;
    }
    // Starts the command as if event 1 had come from the plan window; both arguments are local, so
    // what it writes back is dropped.
    int32_t command()
    {
        int32_t window = kPlan, event = 1;
        return bzzhyo(&window, &event);
    }

    kvtest::TempDir dir_;
    kvtest::ShippedWindows windows_;
    std::unique_ptr<kvtest::ScratchDatabase> drawing_;
};

TEST_F(Command, RowsAreTheShownCellsOfOrdinaryModelLayers)
{
    // Five layers are made. Two are left out for their names メモ and コメント and 柱 because it is
    // hidden, so two rows are expected.
    const int32_t wall = layer("壁");
    layer("メモ");
    layer("コメント");
    layer("柱", false);
    const int32_t column = layer("柱2");
    int32_t cells[10], counts[10], rows = 0;
    char names[400];
    ASSERT_EQ(bzCollectRows(cells, counts, names, 10, &rows), 0);
    ASSERT_EQ(rows, 2);
    EXPECT_EQ(cells[0], wall);
    EXPECT_EQ(cells[1], column);
    // A name fills 40 bytes padded with blanks, and the padding is reckoned from strlen, so in
    // bytes and not in characters.
    EXPECT_EQ(std::string(names, 40), std::string("壁").append(40 - std::strlen("壁"), ' '));
    EXPECT_EQ(std::string(names + 40, 40), std::string("柱2").append(40 - std::strlen("柱2"), ' '));
    EXPECT_EQ(bzCollectRows(cells, counts, names, 1, &rows), 1) << "more cells than room";

    int32_t count = 0, notModel = 0;
    ASSERT_EQ(bzCountCells(2, &count, &notModel), 0);
    EXPECT_EQ(notModel, 0);
    // The count takes in the two layers that the rows leave out: of five cells one is hidden, so
    // four.
    EXPECT_EQ(count, 4) << "every shown cell of the model";
}

TEST_F(Command, ADrawingIsMadeRegisteredFiledAndUndoneAsOneStep)
{
    const int32_t wall = layer("壁");
    layer("柱");
    // Row 1: a 2D set of two segments and a plain segment; row 2 nothing.
    Words set = SB().set2([](SB& b) {
                        b.seg(0, 0, 10, 0);
                        b.seg(10, 0, 10, 10);
                    })
                    .build();
    // The second row is empty on purpose: its cell must be gone from the finished drawing.
    gRun.lines = {{set, segment2d(0, 0, 5, 5)}, {}};
    b1SetBeepSwitch(1);
    const int32_t modelGroups = groups(3);
    ASSERT_EQ(command(), 0) << azerr;
    EXPECT_EQ(gRun.passCalls, 1);
    // A success sounds one beep at 2000; the failure in the next test sounds 500.
    EXPECT_EQ(beeps(), (std::vector<int32_t>{2000}));

    int32_t drawing = 0;
    ASSERT_EQ(bzFindDrawing("ZUMEN1", 6, &drawing), 0);
    ASSERT_GT(drawing, 0);
    EXPECT_EQ(nameOf(drawing), "ZUMEN1");
    // The window state: the plan's options, distance, scale, type and number.
    const std::vector<int32_t> states = related(drawing, 6);
    ASSERT_EQ(states.size(), 1u);
    // The record holds 32-bit words: 0 to 5 the options, 6 and 7 the distance, 12 and 13 the
    // scale, 14 the type and 15 the window number.
    int32_t words[17] = {}, got = 0;
    m_a4gdn(states[0], 1, 17, words, &got);
    ASSERT_EQ(got, 17);
    EXPECT_EQ(std::vector<int32_t>(words, words + 6), (std::vector<int32_t>{1, 3, 3, 2, 1, 1}));
    double distance = 0, scale = 0;
    // A double spans two of these words, so its bytes are copied rather than one word converted.
    std::memcpy(&distance, words + 6, 8);
    std::memcpy(&scale, words + 12, 8);
    EXPECT_EQ(distance, 12345);
    EXPECT_EQ(scale, 0.5);
    EXPECT_EQ(words[14], 1);
    EXPECT_EQ(words[15], kPlan);
    // The drawing's frame: a coordinate system at the group's origin, z 0.
    const std::vector<int32_t> frames = related(drawing, 10);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_GT(m_a4sf1(frames[0], 5), 0);
    // One cell left (the empty row's went), in the wall's layer, its figures
    // one a set element: three 2D segments.
    const std::vector<int32_t> cells = related(drawing, 8);
    ASSERT_EQ(cells.size(), 1u);
    int32_t owner = 0, wallLayer = 0;
    m_a4ss(cells[0], &owner);
    m_a4ss(wall, &wallLayer);
    EXPECT_EQ(owner, wallLayer);
    EXPECT_EQ(m_a4gci1(cells[0]), 2);
    // The set of two segments is split and the plain segment follows, which makes three figures
    // with one record each.
    EXPECT_EQ(cellFigures(cells[0]), (std::vector<std::vector<int32_t>>{{10005}, {10005}, {10005}}));
    // The new drawing must not add a group to the model's kind.
    EXPECT_EQ(groups(3), modelGroups);
    int32_t listed = 0;
    b0ggki(2, drawing, &listed);
    EXPECT_GT(listed, 0) << "the drawing kind lists it";

    // One step back must undo the drawing, its window state, its frame and its cells together.
    ASSERT_EQ(undo_back(1), 0);
    // Closed so that the lookup has to open the registry again and see the state after the undo.
    bzRegistryClose();
    int32_t again = 0;
    EXPECT_EQ(bzFindDrawing("ZUMEN1", 6, &again), 0);
    EXPECT_EQ(again, 0) << "the registry is rolled back";
}

TEST_F(Command, FailuresRollBackAndInterruptionsSayNothing)
{
    layer("壁");
    b1SetBeepSwitch(1);
    struct Case {
        int32_t pass, status, message;
        std::vector<int32_t> beeps;
    };
    // A pass result of 3 becomes status 20 with message 10100 and a low beep. The interruption
    // 9999 is passed through unchanged, without message or beep.
    const Case cases[] = {{3, 20, 10100, {500}}, {9999, 9999, 0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pass);
        gRun.passResult = c.pass;
        gRun.messages.clear();
        // The beeps pile up over the cases, so only those after this point belong to the present
        // one.
        const size_t before = beeps().size();
        EXPECT_EQ(command(), c.status);
        int32_t drawing = 0;
        bzFindDrawing("ZUMEN1", 6, &drawing);
        EXPECT_EQ(drawing, 0);
        if (c.message == 0) {
            EXPECT_TRUE(gRun.messages.empty());
        } else {
            ASSERT_FALSE(gRun.messages.empty());
            EXPECT_EQ(gRun.messages.back(), std::make_pair(c.message, c.status));
        }
        const std::vector<int32_t> all = beeps();
        EXPECT_EQ(std::vector<int32_t>(all.begin() + static_cast<long>(before), all.end()), c.beeps);
    }
}

TEST_F(Command, NoRowsOrNoModelWindowIsRefusedWithMessage34)
{
    layer("メモ");
    // The single layer is one that the rows leave out, so the command stops with message 34 before
    // the pass; a refusal still returns 0.
    EXPECT_EQ(command(), 0);
    ASSERT_EQ(gRun.messages.size(), 1u);
    EXPECT_EQ(gRun.messages[0], std::make_pair(34, 1));
    EXPECT_EQ(gRun.passCalls, 0);

    layer("壁");
    gRun.messages.clear();
    // The layer 壁 would now give a row, but the active window is the drawing window and the
    // current kind is 2, so the refusal is the same.
    awActivateWin(kDrawingWindow);
    b0SetCurKind(2);
    EXPECT_EQ(command(), 0);
    ASSERT_EQ(gRun.messages.size(), 1u);
    EXPECT_EQ(gRun.messages[0], std::make_pair(34, 1));
    b0SetCurKind(3);

    // A cancelled panel makes nothing.
    awActivateWin(kPlan);
    gRun.messages.clear();
    // A cancellation also returns 0 but, unlike the refusals above, leaves no message.
    gRun.accept = 0;
    EXPECT_EQ(command(), 0);
    EXPECT_EQ(gRun.passCalls, 0);
    EXPECT_TRUE(gRun.messages.empty());
}

TEST_F(Command, NewDrawingsAreRefusedForEmptyOrTakenNames)
{
    int32_t drawing = 0, keyFile = 0;
    EXPECT_EQ(bzNewDrawing("", 0, &drawing, &keyFile), -1);
    ASSERT_EQ(bzNewDrawing("平面", 4, &drawing, &keyFile), 0);
    EXPECT_GT(keyFile, 0);
    EXPECT_EQ(m_a4gci1(drawing), 1);
    int32_t other = 0;
    // A taken name gives 5 and leaves the output at 0, and the lookup below still finds the first
    // drawing.
    EXPECT_EQ(bzNewDrawing("平面", 4, &other, &keyFile), 5);
    EXPECT_EQ(other, 0);
    int32_t found = 0;
    ASSERT_EQ(bzFindDrawing("平面", 4, &found), 0);
    EXPECT_EQ(found, drawing);
}

// A model cell fills its solids' faces; the drawing's cell of a window that
// did not show everything filled draws the projected faces as outlines, so
// that its edges show, and keeps every other attribute of the model's.
TEST_F(Command, DrawingCellsDrawFacesAsOutlinesUnlessTheWindowFilledEverything)
{
    const int32_t source = layer("柱");
    const int32_t attrs[12] = {74, 1, 1, 3, 72, 2, 1, 5, 0, 0, 73, 0};
    ASSERT_EQ(bcPutAttrRecord(source, attrs, 12), 0);
    int32_t drawing = 0, keyFile = 0;
    ASSERT_EQ(bzNewDrawing("ZUMEN9", 6, &drawing, &keyFile), 0);
    struct Case {
        int32_t style, fill;
    };
    // Style 1 is the one that keeps the fill; 0, 2 and 3 turn it off.
    for (const Case c : {Case{2, 0}, Case{0, 0}, Case{3, 0}, Case{1, 1}}) {
        SCOPED_TRACE(c.style);
        awSetWinDrawStyle(kPlan, c.style);
        int32_t cell = 0;
        ASSERT_EQ(BZZCT1(kPlan, drawing, source, "柱", 2, &cell), 0);
        int32_t back[12] = {}, n = 0;
        ASSERT_EQ(bcGetAttrRecord(cell, back, 12, &n), 0);
        std::vector<int32_t> want(attrs, attrs + 12);
        // Word 6 is the fill, 1 in the source. The other eleven words must come back unchanged.
        want[6] = c.fill;
        EXPECT_EQ(std::vector<int32_t>(back, back + n), want);
    }
}

TEST_F(Command, AttributeRecordsAreWrittenMadeAndDeleted)
{
    int32_t cell = 0;
    ASSERT_EQ(m_a4ck(&cell), 0);
    const int32_t words[4] = {71, 1, 3, 0};
    ASSERT_EQ(bcPutAttrRecord(cell, words, 4), 0);
    // Relation 17 leads from the cell to its attribute record; its id is kept to tell a rewrite
    // from a new record.
    const int32_t first = m_a4sf1(cell, 17);
    EXPECT_GT(first, 0);
    int32_t back[8] = {}, n = 0;
    ASSERT_EQ(bcGetAttrRecord(cell, back, 8, &n), 0);
    EXPECT_EQ(std::vector<int32_t>(back, back + n), std::vector<int32_t>(words, words + 4));
    // Shorter than the first four words, so reading back two shows that no old words stay behind.
    const int32_t other[2] = {72, 0};
    ASSERT_EQ(bcPutAttrRecord(cell, other, 2), 0);
    EXPECT_EQ(m_a4sf1(cell, 17), first) << "rewritten in place";
    ASSERT_EQ(bcGetAttrRecord(cell, back, 8, &n), 0);
    EXPECT_EQ(n, 2);
    // A count of 0 deletes the record: the relation is empty afterwards, and reading gives 0 words
    // without an error.
    ASSERT_EQ(bcPutAttrRecord(cell, nullptr, 0), 0);
    EXPECT_EQ(m_a4sf1(cell, 17), 0);
    ASSERT_EQ(bcGetAttrRecord(cell, back, 8, &n), 0);
    EXPECT_EQ(n, 0);
    // Record number 0 is refused with 2.
    EXPECT_EQ(bcPutAttrRecord(0, words, 4), 2);
}

#endif

}  // namespace command_test
