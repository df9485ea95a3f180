// The smaller screen blocks read from records of a drawing into fake owner
// state: view memory with its repeated point array and old owners, work
// areas, work planes of both layouts with orientation codes and the global
// settings, images, and the current layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "edit/api.h"
#include "drawfiles_fixture.h"
#include "screen_fixture.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "shell/screenblocks.h"
#include "shell/services.h"

namespace kvshell_screenblocks_test {
namespace {

using kvshell_test::putDouble;
using kvshell_test::record10;

// What the faked services hand out and write down. The blocks are read into the tables here, and
// calls that would change the display or the layers only add a line to log, so their order can be
// compared.
struct State {
    ViewMemoryTable memory;
    WorkAreaTable areas;
    WindowWorkPlane planes[100];
    GlobalWorkPlane global;
    std::vector<std::string> log;
    // Both values steer the layer test: sheetLayers is the count reported for whatever kind is
    // asked, and modelFailure is what setting the model layer returns.
    int32_t sheetLayers = 3, modelFailure = 0;
};
// The service entries are lambdas without captures, so they reach the test's state through this
// pointer. It is set in SetUp before the services are installed and cleared in TearDown.
State* state = nullptr;

// Gives each test a new drawing to make records in, with the shell services replaced by fakes that
// work on st.
class ScreenBlocks : public kvshell_test::DrawingFilesTest {
protected:
    State st;
    ShellServices s{};
    EditApi edit{};
    void SetUp() override
    {
        DrawingFilesTest::SetUp();
        state = &st;
        s.awViewMemoryTable = [] { return &state->memory; };
        s.awWorkAreaTable = [] { return &state->areas; };
        // Window numbers start at 1 and the array at 0, so window 2 is planes[1]. A number outside
        // 1 to 100 gives null.
        s.awWindowWorkPlane = [](int32_t n) { return n >= 1 && n <= 100 ? &state->planes[n - 1] : nullptr; };
        s.awGlobalWorkPlane = [] { return &state->global; };
        // Window 7 alone has view type 4. The view memory test relies on it: the old owner 7 must
        // turn into 100 + 4 = 104.
        s.awWinFunc = [](int32_t n) { return n == 7 ? 4 : 1; };
        s.awShowGrid = [](int32_t n) { state->log.push_back("grid " + std::to_string(n)); };
        s.b0SetLayerKind = [](int32_t k) { state->log.push_back("kind " + std::to_string(k)); };
        s.b0ModelCurGroupSet = [](int32_t l, int32_t g) {
            state->log.push_back("model " + std::to_string(l) + " " + std::to_string(g));
            return state->modelFailure;
        };
        s.b0SetCurLayerGroup = [](int32_t k, int32_t l, int32_t g) {
            state->log.push_back("layer " + std::to_string(k) + " " + std::to_string(l) + " " + std::to_string(g));
            return 0;
        };
        s.b0KindLayerCount = [](int32_t) { return state->sheetLayers; };
        edit.b0RedrawDeferred = [] { state->log.push_back("redraw"); };
        setShellServices(&s);
        // The redraw entry belongs to the edit table, not to the shell services, so it is
        // installed separately.
        kv::lateTable<EditApi>().install(&edit);
        ASSERT_EQ(b1NewDrawing(), 0);
    }
    void TearDown() override
    {
        state = nullptr;
        DrawingFilesTest::TearDown();
    }
    // A screen root with block k linked.
    static int32_t root(int32_t k, int32_t block) { return kvshell_test::record3({{k, block}}, 8); }
};

// A view memory record of n slots: every double and word tells where it lies.
std::vector<int32_t> viewMemory(int32_t n)
{
    // The arrays lie one after the other, each holding the values of all n slots, and have bases
    // 1000 apart so that a wrong offset shows in the value read. In words the record takes 1 +
    // 124n + 40, which is 1529 for n = 12.
    std::vector<int32_t> w{n};
    for (int32_t i = 0; i < 12 * n; ++i) putDouble(w, 1000 + i);  // frames
    for (int32_t i = 0; i < 12 * n; ++i) putDouble(w, 2000 + i);  // points, 24n words
    for (int32_t i = 0; i < n; ++i) putDouble(w, 3000 + i);
    for (int32_t i = 0; i < 2 * n; ++i) putDouble(w, 4000 + i);
    for (int32_t i = 0; i < 16 * n; ++i) putDouble(w, 5000 + i);
    for (int32_t i = 0; i < n; ++i) putDouble(w, 6000 + i);
    for (int32_t i = 0; i < n; ++i) w.push_back(i == 4 ? 7 : 100 + i);  // owners; slot 5 in the old form
    for (int32_t i = 0; i < n; ++i) w.push_back(8000 + i);
    for (int32_t i = 0; i < n; ++i) w.push_back(9000 + i);
    for (int32_t i = 0; i < n; ++i) w.push_back(10000 + i);
    for (int32_t i = 0; i < 12 * n; ++i) putDouble(w, 11000 + i);
    for (int32_t i = 0; i < 4 * n; ++i) putDouble(w, 12000 + i);
    for (int32_t i = 0; i < 40; ++i) w.push_back(0x41414141 + i);
    return w;
}

TEST_F(ScreenBlocks, ViewMemoryReadsEveryArrayAndTheFirstFortyPoints)
{
    // The two sizes fall on either side of the limit of 40 points. With n = 12 the array has room
    // for 48 points of three doubles and only 40 are taken; with n = 3 it has 12, still more than
    // there are slots in the record.
    for (int32_t n : {12, 3}) {
        // Without a fresh table the round with n = 3 would still find the point that the round
        // with n = 12 put into slots[12].
        st.memory = ViewMemoryTable{};
        const std::vector<int32_t> w = viewMemory(n);
        if (n == 12) { EXPECT_EQ(w.size(), 1529u); }
        ASSERT_EQ(b1RestoreViewMemory(root(5, record10(w))), 0);
        const auto& slots = st.memory.slots;
        EXPECT_EQ(slots[1].frame[0], 1012.0) << n;
        EXPECT_EQ(slots[n - 1].extents[3], 12000.0 + 4 * n - 1) << n;
        // Points: 6 words a slot from the start of the array, for slots up to 24n/6 (at most 40).
        EXPECT_EQ(slots[0].point[0], 2000.0);
        // For n = 12 this is 39, whose last double is 2000 + 117 + 2 = 2119; for n = 3 it is 11,
        // with 2035.
        const int32_t lastPoint = std::min(4 * n, 40) - 1;
        EXPECT_EQ(slots[lastPoint].point[2], 2000.0 + 3 * lastPoint + 2) << n;
        if (n == 3) { EXPECT_EQ(slots[12].point[0], 0.0); }
        EXPECT_EQ(slots[2].viewDouble, 3002.0);
        EXPECT_EQ(slots[2].depth[1], 4005.0);
        EXPECT_EQ(slots[2].matrix[15], 5047.0);
        EXPECT_EQ(slots[2].scale, 6002.0);
        EXPECT_EQ(slots[2].csFigure, 8002);
        EXPECT_EQ(slots[2].row, 9002);
        EXPECT_EQ(slots[2].column, 10002);
        EXPECT_EQ(slots[2].frame2[0], 11024.0);
        EXPECT_EQ(st.memory.labels[0], 'A');
        // Label word 39 begins at byte 4 * 39 = 156, and its lowest byte comes first.
        EXPECT_EQ(st.memory.labels[156], 0x41 + 39);
        if (n == 12) {
            EXPECT_EQ(slots[4].owner, 104) << "window 7's view type plus 100";
            EXPECT_EQ(slots[5].owner, 105);
        }
    }
    // A record that ends inside an array leaves the rest as it was.
    st.memory = ViewMemoryTable{};
    std::vector<int32_t> cut = viewMemory(12);
    // The count and the frames take 1 + 288 = 289 words, so 11 words of the points remain. The
    // first double of slots[1].point, in words 296 and 297, is still there, but the point would
    // run to word 301 and is not taken.
    cut.resize(300);
    EXPECT_EQ(b1RestoreViewMemory(root(5, record10(cut))), 0);
    EXPECT_EQ(st.memory.slots[1].frame[0], 1012.0);
    EXPECT_EQ(st.memory.slots[1].point[0], 0.0);
}

TEST_F(ScreenBlocks, WorkAreasOfTheLinkedViewTypesOnly)
{
    // A value no record holds, so that an untouched pitch can be told from one that was read.
    st.areas.pitch.fill(-1);
    std::vector<int32_t> one, twelve;
    for (double v : {-24000.0, -24000.0, 24000.0, 24000.0, 2000.0}) putDouble(one, v);
    for (double v : {-1000.0, -1000.0, 41000.0, 30000.0, 1000.0}) putDouble(twelve, v);
    // The link's word is the view type, and type t fills entry t - 1. Each record holds the four
    // doubles of the area, then the pitch.
    std::vector<std::pair<int32_t, int32_t>> l = {{1, record10(one)}, {12, record10(twelve)}, {15, record10(one)}};
    ASSERT_EQ(b1RestoreWorkAreas(root(6, kvshell_test::record3(l, 0))), 0);
    EXPECT_EQ(st.areas.area[0], (std::array<double, 4>{-24000, -24000, 24000, 24000}));
    EXPECT_EQ(st.areas.pitch[0], 2000.0);
    EXPECT_EQ(st.areas.area[11][2], 41000.0);
    EXPECT_EQ(st.areas.pitch[11], 1000.0);
    EXPECT_EQ(st.areas.pitch[1], -1.0) << "a type without a link keeps its values";
}

// A window's work-plane record: mode, plane with the given z axis, area; the
// rest (pitch, second frame, orientation) when long.
std::vector<int32_t> windowPlane(std::array<double, 3> z, bool whole, int32_t orientation = 0)
{
    // The short form has 1 + 24 + 8 = 33 words and carries no orientation, so the reader has to
    // derive it from the z axis. The long form adds 2 + 24 + 1 words and ends with the orientation
    // itself.
    std::vector<int32_t> w{2};
    for (double v : {1.0, 2.0, 3.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, z[0], z[1], z[2]}) putDouble(w, v);
    for (double v : {10.0, 20.0, -10.0, -20.0}) putDouble(w, v);
    if (whole) {
        putDouble(w, 250.0);
        for (int k = 0; k < 12; ++k) putDouble(w, 7.0);
        w.push_back(orientation);
    }
    return w;
}

TEST_F(ScreenBlocks, WorkPlanesOfWindowsTheGlobalRecordAndNamedPlanes)
{
    // Marks every pitch as untouched. Neither the global record, whose pitch is 0, nor a short
    // window record may change it.
    for (WindowWorkPlane& p : st.planes) p.pitch = 99;
    std::vector<int32_t> global{1};
    for (int k = 0; k < 12; ++k) putDouble(global, 5.0);
    global.push_back(0);  // the frame is not valid
    // The fraction is needed: a whole number such as 3000.0 has a low half of 0, which would not
    // count as given.
    putDouble(global, 3000.2);  // word 27 (its low half) not 0: width and height are given
    putDouble(global, 2000.4);
    putDouble(global, 0.0);  // no pitch
    global.push_back(1);
    global.push_back(0);
    global.push_back(6);
    global.push_back(2);
    // Two planes with one kept word, then 12 doubles for each plane, then each name as its length
    // in bytes followed by its characters packed four to a word. Five characters therefore take
    // two words.
    std::vector<int32_t> named{2, 9};
    for (int k = 0; k < 24; ++k) putDouble(named, k);
    named.push_back(5);
    named.push_back(0x45444342);
    named.push_back(0x46);
    named.push_back(1);
    named.push_back(0x5A);
    std::vector<std::pair<int32_t, int32_t>> l = {
        {2, record10(windowPlane({0, -0.8, 0.6}, false))},
        {3, record10(windowPlane({0, -0.9, 0.4}, false))},
        {4, record10(windowPlane({1, 0, 0}, true, -2))},
        {101, record10(global)},
        {102, record10(named)},
    };
    // Links 2 to 4 are windows, 101 is the global record and 102 the named planes.
    ASSERT_EQ(b1mrst(root(7, kvshell_test::record3(l, 102))), 0);
    EXPECT_EQ(st.planes[1].orientation, 1);
    EXPECT_EQ(st.planes[2].orientation, -3);
    EXPECT_EQ(st.planes[3].orientation, -2);
    EXPECT_EQ(st.planes[3].pitch, 250.0);
    EXPECT_EQ(st.planes[3].frame2[0], 7.0);
    EXPECT_EQ(st.planes[1].pitch, 99.0) << "a short record keeps the pitch";
    EXPECT_EQ(st.planes[1].area, (std::array<double, 4>{10, 20, -10, -20})) << "its own area after the global one";
    // Window 51 has no record of its own, so it shows the area made from the global width and
    // height: half of each, positive corner first. Linked windows overwrite this with their own
    // area, so the global record has to be applied first.
    EXPECT_EQ(st.planes[50].area, (std::array<double, 4>{3000.2 / 2, 2000.4 / 2, -3000.2 / 2, -2000.4 / 2}));
    EXPECT_EQ(st.planes[1].mode, 2);
    EXPECT_EQ(st.global.axes, 1);
    EXPECT_EQ(st.global.frame[3], 1.0) << "an invalid frame becomes the identity";
    EXPECT_EQ(st.global.frame[0], 0.0);
    EXPECT_EQ(st.global.grid, 1);
    EXPECT_EQ(st.global.workSetting, 6);
    ASSERT_EQ(st.global.namedCount, 2);
    EXPECT_EQ(st.global.namedKept, 9);
    EXPECT_EQ(st.global.named[1][0], 12.0);
    EXPECT_EQ(st.global.names[0], "BCDEF");
    EXPECT_EQ(st.global.names[1], "Z");
    // The grid is refreshed once for each linked window, in order of window number, and not for
    // the others.
    EXPECT_EQ(st.log, (std::vector<std::string>{"grid 2", "grid 3", "grid 4"}));

    // The 30-window layout: window links 1-30, the global record in word 31, no named planes.
    st = State{};
    // This global record stops after the flag in word 26. The flag is 1, so the frame is taken as
    // stored instead of becoming the identity.
    std::vector<int32_t> valid{0};
    for (int k = 0; k < 12; ++k) putDouble(valid, 4.0);
    valid.push_back(1);
    ASSERT_EQ(b1mrst(root(7, kvshell_test::record3({{30, record10(windowPlane({0, 0, -1}, false))}, {31, record10(valid)}}, 31))), 0);
    EXPECT_EQ(st.planes[29].orientation, -1);
    EXPECT_EQ(st.global.frame[0], 4.0);
    EXPECT_EQ(st.global.namedCount, 0);
}

TEST_F(ScreenBlocks, ImagesAreTakenWholeForTheLinkedSlots)
{
    const std::vector<int32_t> image{0, 1, 7, 8};
    // The block holds a count and then one record number for each slot, as plain data. A 0 means
    // that the slot has no image, so slots[0] stays empty while slots[1] gets all four words, the
    // leading ones included.
    ASSERT_EQ(b1RestoreViewImages(root(8, record10({2, 0, record10(image)}))), 0);
    EXPECT_TRUE(st.memory.slots[0].image.empty());
    EXPECT_EQ(st.memory.slots[1].image, image);
}

TEST_F(ScreenBlocks, CurrentLayersOfTheThreeKinds)
{
    // The log is compared whole, so a case also proves which calls were not made.
    struct Case {
        std::vector<int32_t> words;
        int32_t failure, result;
        std::vector<std::string> log;
    };
    // Words 1 and 2 are the model layer and group, word 3 the kind, words 4 and 5 the pair for
    // kind 2, words 6 and 7 the pair for kind 1. A 0 in word 1 leaves everything alone. A -1 in
    // word 4 or 6 ends the work there, without the redraw, whereas a layer beyond the count is
    // only passed over and the redraw still comes. A failure from the model call stops the rest
    // and becomes the result.
    const Case cases[] = {
        {{3, 4, 2, 5, 6, 2, 1}, 0, 0, {"kind 2", "model 3 4", "layer 2 5 6", "layer 1 2 1", "redraw"}},
        {{3, 4, 1, 5, 6, 5, 1}, 0, 0, {"kind 1", "model 3 4", "layer 2 5 6", "redraw"}},  // 5 > 3 sheet layers
        {{3, 4, 1, -1, 6, 2, 1}, 0, 0, {"kind 1", "model 3 4"}},
        {{3, 4, 1, 5, 6, -1, 1}, 0, 0, {"kind 1", "model 3 4", "layer 2 5 6"}},
        {{0, 4, 1, 5, 6, 2, 1}, 0, 0, {}},
        {{3, 4, 2, 5, 6, 2, 1}, 12, 12, {"kind 2", "model 3 4"}},
    };
    for (const Case& c : cases) {
        st.log.clear();
        st.modelFailure = c.failure;
        // azerr is compared in the successful cases too, so it must not carry over a value from
        // earlier work.
        azerr = 0;
        EXPECT_EQ(b1RestoreCurLayers(root(2, record10(c.words))), c.result);
        EXPECT_EQ(azerr, c.result);
        EXPECT_EQ(st.log, c.log) << c.words[0] << " " << c.words[3] << " " << c.words[5];
    }
    // Here the record is linked as block 3, so the reader finds nothing to restore, and that
    // counts as success.
    EXPECT_EQ(b1RestoreCurLayers(root(3, record10({1, 1, 1}))), 0) << "no block 2";
}

}  // namespace
}  // namespace kvshell_screenblocks_test
