// The current part moved in its class's order: its own cell and the next
// keep it, the first cell and the end move it, moves in a row are one undo
// step, a database part or one part alone; the pointing loop.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "content_fixture.h"
#include "shell/driver.h"
#include "dxf/api.h"
#include "qvf/api.h"
#include "parts/current.h"
#include "parts/listwindow.h"
#include "parts/reorder.h"
#include "parts/slots.h"
#include "shell/undo.h"
#include "window/events.h"

namespace reorder_test {

// One scripted event. `point` hands out the window and event, `cell` the remaining four fields.
struct Click {
    int32_t window, event, pane, field, row, column;
};
std::deque<Click>& clicks()
{
    static std::deque<Click> c;
    return c;
}
// Links the two hooks: `point` stores the click it took from the queue and `cell` reports the
// position from it, so `cell` describes the latest event and must be called after `point`.
Click last{};
int32_t point(int32_t* window, int32_t* event)
{
    // An exhausted script answers event 999 and leaves the window as it was. Without this check a
    // loop asking once too often would read the front of an empty deque.
    if (clicks().empty()) {
        *event = 999;
        return 0;
    }
    last = clicks().front();
    clicks().pop_front();
    *window = last.window;
    *event = last.event;
    return 0;
}
void cell(int32_t* pane, int32_t* field, int32_t* row, int32_t* column)
{
    *pane = last.pane;
    *field = last.field;
    *row = last.row;
    *column = last.column;
}

class Reorder : public partstest::PartContent {
protected:
    void SetUp() override
    {
        PartContent::SetUp();
        clicks().clear();
        static const kv::parts::ReorderHooks hooks{&point, &cell};
        kv::parts::setReorderHooks(&hooks);
        // The cell under a click depends on the list's column count and first part shown. Fixing
        // them at 4 and 0 makes row 1, column 1 the first part of the class.
        savedColumns_ = abListLayout.columns;
        abListLayout.columns = 4;
        PartsListState.list.firstPart = 0;
    }
    void TearDown() override
    {
        abListLayout.columns = savedColumns_;
        abCurrentPart = 0;
        kv::parts::setReorderHooks(nullptr);
        PartContent::TearDown();
    }
    // Reads the order from the database through relation 16 of the open class, not from the
    // window, so the tests see what was really stored.
    std::vector<int32_t> order() const
    {
        const PartsDirCache* c = kv::parts::dirCache(1, abGetDbSlot());
        return related(c->openItem, 16);
    }
    int32_t savedColumns_ = 0;
};

// With a single part the call returns 0 at once, sets the event to -1 and leaves the scripted
// click in the queue. A negative current part is not an internal one, and both entry points answer
// 9.
TEST_F(Reorder, OnePartAloneOrNoInternalPartCurrentMovesNothing)
{
    abCurrentPart = part_;
    int32_t window = 3, event = 1;
    clicks() = {{3, kEvLeftDown, 1, 2, 1, 1}};
    EXPECT_EQ(abReorderPart(&window, &event), 0);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(clicks().size(), 1u) << "no click waited for";
    abCurrentPart = -part_;
    EXPECT_EQ(abReorderPart(&window, &event), 9);
    int32_t moved = 0;
    EXPECT_EQ(abMovePartInClass(0, &moved), 9);
}

TEST_F(Reorder, TheCellsPickWhereThePartGoesAndMovesInARowAreOneStep)
{
    const int32_t p2 = newPart("P2"), p3 = newPart("P3"), p4 = newPart("P4");
    ASSERT_EQ(order(), (std::vector<int32_t>{part_, p2, p3, p4}));
    abCurrentPart = p3;
    int32_t moved = -1;
    // Positions count from 0 and mean "before this cell". P3 sits at index 2, so 2 is its own cell
    // and 3 is the gap right behind it; neither changes the order, and `moved` comes back as 0.
    for (const int32_t same : {2, 3}) {
        ASSERT_EQ(abMovePartInClass(same, &moved), 0);
        EXPECT_EQ(moved, 0) << same;
    }
    const int32_t steps = undo_current_step();
    ASSERT_EQ(abMovePartInClass(0, &moved), 0);
    EXPECT_EQ(order(), (std::vector<int32_t>{p3, part_, p2, p4}));
    // Four parts have cells 0 to 3, so 4 is the place behind the last one.
    ASSERT_EQ(abMovePartInClass(4, &moved), 0);
    EXPECT_EQ(order(), (std::vector<int32_t>{part_, p2, p4, p3})) << "the end";
    EXPECT_GT(undo_current_step(), steps);
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(order(), (std::vector<int32_t>{part_, p2, p3, p4})) << "both moves in one step";

    // Pointing: a mouse move and a press on the name pane wait; a press on
    // the first cell moves it there.
    abCurrentPart = p4;
    // Only the third event moves the part. P4 is last, and the press on pane 1, row 1, column 1
    // takes it to index 0, giving P4, P1, P2, P3.
    clicks() = {{3, 10, 0, 0, 0, 0}, {3, kEvLeftDown, 2, 1, 1, 1}, {3, kEvLeftDown, 1, 2, 1, 1}};
    int32_t window = 3, event = 0;
    ASSERT_EQ(abReorderPart(&window, &event), 0);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(order(), (std::vector<int32_t>{p4, part_, p2, p3}));
    // A right press ends the pointing with 1 and leaves the order alone, although it lies on a
    // valid cell.
    clicks() = {{3, kEvRightDown, 1, 2, 1, 1}};
    EXPECT_EQ(abReorderPart(&window, &event), 1);
    EXPECT_EQ(order(), (std::vector<int32_t>{p4, part_, p2, p3}));
}

// The DXF import's doubles: the switches as the read saw them.
struct Dxf {
    int32_t show = 1, mode = 0, reads = 0, result = 0;
    DxfImportOptions options{};
    std::vector<std::string> seen;  // "show mode explode" at each read
    // Each mode set, in order, so both the change and its return are visible.
    std::vector<int32_t> modes;
    std::vector<std::string> targets;
    std::vector<std::string> files = {};
};
Dxf& dxf()
{
    static Dxf d;
    return d;
}
// Hands out one file name a call and returns 1, a cancel, when none is left. The length is cut to
// the capacity, and no terminator is written.
int32_t dialog(const char*, char* name, int32_t capacity, int32_t* length)
{
    auto& f = dxf().files;
    if (f.empty()) return 1;
    const std::string next = f.front();
    f.erase(f.begin());
    *length = std::min(int32_t(next.size()), capacity);
    std::memcpy(name, next.data(), size_t(*length));
    return 0;
}

class DxfPart : public partstest::PartContent {
protected:
    void SetUp() override
    {
        PartContent::SetUp();
        dxf() = {};
        kv::parts::setDxfDialogHook(&dialog);
        // A copy of the table in force, so entries not replaced below keep working.
        DxfApi d = savedDxf_;
        d.bdGetShowDialog = [](int32_t* flag) { *flag = dxf().show; };
        d.bdSetShowDialog = [](int32_t flag) { dxf().show = flag; };
        d.bdSetOptionMode = [](int32_t mode) {
            dxf().mode = mode;
            dxf().modes.push_back(mode);
        };
        d.bdImportOptions = []() { return &dxf().options; };
        // Reads no file. It notes the three switches as they stand at the moment of the call and
        // returns the scripted result.
        d.bdtxfi = [](const char*, int32_t) {
            ++dxf().reads;
            dxf().seen.push_back(std::to_string(dxf().show) + " " + std::to_string(dxf().mode) + " " +
                                 std::to_string(dxf().options.explodeInserts));
            return dxf().result;
        };
        dxfApi_ = d;
        kv::lateTable<DxfApi>().install(&dxfApi_);
    }
    void TearDown() override
    {
        kv::lateTable<DxfApi>().install(&savedDxf_);
        kv::lateTable<QvfApi>().install(&savedQvf_);
        kv::parts::setDxfDialogHook(nullptr);
        PartContent::TearDown();
    }
    // Gives the import a target that accepts every part and records it as class/part. Tests that
    // skip this call see what happens when no part can be prepared.
    void prepareParts()
    {
        QvfApi q = savedQvf_;
        q.ceImportPartTarget = [](const char* c, int32_t cl, const char* p, int32_t pl) -> int32_t {
            dxf().targets.push_back(std::string(c, size_t(cl)) + "/" + std::string(p, size_t(pl)));
            return 0;
        };
        qvfApi_ = q;
        kv::lateTable<QvfApi>().install(&qvfApi_);
    }
    // Initialised when the fixture is built, before `SetUp` installs the doubles, so these hold
    // the tables to go back to.
    DxfApi savedDxf_ = kv::dxf::api(), dxfApi_{};
    QvfApi savedQvf_ = kv::qvf::api(), qvfApi_{};
};

// The folder and the extension go, and the letters keep their case. In the last name a cut at each
// 0x5c byte would take half a character for a separator and leave only ".dxf", an empty name.
TEST_F(DxfPart, ThePartIsNamedAfterTheFile)
{
    const struct {
        const char* file;
        const char* name;
    } cases[] = {{"door.dxf", "door"},
                 {"dir/door.dxf", "door"},
                 {"C:\\DX\\DOOR.DXF", "DOOR"},
                 {"\x95\x5c.dxf", "\x95\x5c"}};  // a double-byte name whose second byte is "\\"
    for (const auto& c : cases) EXPECT_EQ(kv::parts::dxfPartName(c.file), c.name) << c.file;
}

TEST_F(DxfPart, WithoutAPreparedPartNothingIsRead)
{
    dxf().files = {"door.dxf"};
    int32_t part = -1;
    EXPECT_EQ(abcdxf(&part), 3003);
    EXPECT_EQ(part, 0);
    EXPECT_EQ(dxf().reads, 0);
    // The one file was used up by the first call, so the dialog now returns 1.
    EXPECT_EQ(abcdxf(&part), 1001) << "the dialog cancelled";
}

TEST_F(DxfPart, TheReadRunsSilentlyIntoAFreeNameAndTheSwitchesComeBack)
{
    prepareParts();
    newPart("door");
    newPart("doorx");
    std::vector<std::pair<int32_t, int32_t>> reports;
    // The message sink has no captures and reaches the local `reports` through this static
    // pointer.
    static std::vector<std::pair<int32_t, int32_t>>* sinkTo = nullptr;
    sinkTo = &reports;
    b1SetMessageSink([](const char*, int32_t number, int32_t value) { sinkTo->emplace_back(number, value); });
    // The first name has the wrong extension: message 2803 is reported and the dialog asked again.
    // The second gives "door", which is taken, as is "doorx", so the part becomes "doorxx".
    dxf().files = {"door.dwg", "dir/door.DXF"};
    dxf().options.explodeInserts = 0;
    int32_t part = -1;
    ASSERT_EQ(abcdxf(&part), 0);
    EXPECT_EQ(reports, (std::vector<std::pair<int32_t, int32_t>>{{2803, 0}})) << "the dialog again";
    EXPECT_EQ(dxf().targets, (std::vector<std::string>{"分類1/doorxx"}));
    EXPECT_EQ(dxf().seen, (std::vector<std::string>{"0 1 1"})) << "silent, part mode, blocks exploded";
    EXPECT_EQ(dxf().show, 1);
    EXPECT_EQ(dxf().mode, 0);
    EXPECT_EQ(dxf().options.explodeInserts, 0);

    dxf().files = {"door.dxf"};
    dxf().result = 5;
    dxf().options.explodeInserts = 1;
    // The starting values are now the reverse of the first run's, so putting back fixed values
    // instead of the saved ones would fail one of the two runs.
    dxf().show = 0;
    EXPECT_EQ(abcdxf(&part), 5004);
    EXPECT_EQ(dxf().seen.back(), "0 1 1");
    EXPECT_EQ(dxf().modes, (std::vector<int32_t>{1, 0, 1, 0})) << "put back after a failed read too";
    EXPECT_EQ(dxf().options.explodeInserts, 1);
    EXPECT_EQ(dxf().show, 0);
    // `reports` dies with this test, so a sink left installed would write through a dangling
    // pointer.
    b1SetMessageSink(nullptr);
}

}  // namespace reorder_test
