// The screen save and its restore word for word: windows of several kinds,
// view memory, work areas, work planes and layers saved into a drawing and
// brought back into emptied owner state; a second save after a window was
// closed, and one without stored views.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drawfiles_fixture.h"
#include "screen_fixture.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "shell/screenblocks.h"
#include "shell/screeninfo.h"
#include "shell/screenlayout.h"
#include "shell/screenrecordhooks.h"
#include "shell/services.h"
#include "window/tables.h"

namespace kvshell_screensave_test {
namespace {

// The state that the shell's owners would hold. The services in SetUp hand out pointers into it,
// so a save reads from here and a restore writes here. The arrays have 101 elements so that window
// numbers 1 to 100 index them directly; element 0 is not handed out.
struct Owners {
    WindowLayout windows[101];
    LayoutGlobals globals;
    ViewMemoryTable memory;
    WorkAreaTable areas;
    WindowWorkPlane planes[101];
    GlobalWorkPlane global;
    std::vector<int32_t> open;
    // `enumerated` is what the restore sees as the number of windows already open. It stays 0 in
    // these tests even while `open` lists windows, since a restore over open windows does nothing.
    int32_t current = 0, enumerated = 0;
    std::vector<std::string> layers;
};
Owners* owners = nullptr;

// Finds the set by name or creates it, so repeated calls in one drawing give the same set. The
// second saves depend on that to meet the records of the first.
int32_t environmentSet()
{
    static const char kSet[] = "ＣＡＤ環境";
    int32_t set = 0;
    if (m_a5iqsi(kSet, -1, &set) != 0 || set == 0) m_a5cs(kSet, -1, 2, &set);
    return set;
}

// A window as the core would hold it, consistent with what a restore makes of it.
WindowLayout window(int32_t w, int32_t type, int32_t parent = 0)
{
    WindowLayout L;
    L.drawingSlot = 1;
    // Many values are derived from the window number, so a record restored into the wrong window
    // shows up: the options of window 2 are 20 to 28, those of window 3 are 30 to 38.
    L.csFigure = 40 + w;
    L.viewType = type;
    for (int32_t k = 0; k < 9; ++k) L.options[static_cast<size_t>(k)] = 10 * w + k;
    L.rect = {10, 310, 410, 10};  // 400 x 300 pixels
    L.scale = 0.01;
    // Has to agree with `rect`, `scale` and the pixel size 0.25 set in SetUp. 400 pixels times
    // 0.25 is 100, divided by 0.01 is 10000, which is 5000 to either side of 1000. 300 pixels give
    // 7500, or 3750 to either side of 2000. Change one of the four and the others must follow.
    L.extents = {1000 - 5000, 2000 - 3750, 1000 + 5000, 2000 + 3750};
    for (int32_t k = 0; k < 12; ++k) L.frame[static_cast<size_t>(k)] = w + k * 0.5;
    // Overrides the value from the loop, so this element is the same for all windows.
    L.frame[2] = 2.5;
    L.viewDouble = 1000;
    L.point = {0, 0, 1500};
    L.depth = {0, -400000};
    for (int32_t k = 0; k < 16; ++k) L.matrix[static_cast<size_t>(k)] = k * 0.25 + w;
    L.displayFactor = 1;
    L.viewDouble2 = 3;
    L.heightRange = {900, -900};
    L.viewInts = {1, 1, 0};
    L.kind = type == 12 ? 1 : 3;
    L.stateBits = 4;
    L.parent = parent;
    L.keep = 254;
    L.rangeFrame = {1, 2, 3, 4};
    L.placement = {5, 6, 7, 8};
    L.modeByte = 3;
    L.drawScale = 0.5;
    L.clipKind = 2;
    L.clipData = {1, 2, 3, 4, 0, 0, 0, 0};
    L.backKind = 1;
    L.backName = "C:\\PIC\\SKY.BMP";
    L.limitBoxes = {7, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14};
    return L;
}

// Compares exactly, doubles included, because the values are expected to return bit for bit and
// not merely close. `drawingSlot`, `viewDouble2`, `keep` and the ninth option are not compared, so
// a change in those passes unnoticed here.
void expectSame(const WindowLayout& a, const WindowLayout& b, int32_t w)
{
    EXPECT_EQ(a.csFigure, b.csFigure) << w;
    EXPECT_EQ(a.viewType, b.viewType) << w;
    // Stops after eight options although `window` fills nine.
    EXPECT_TRUE(std::equal(a.options.begin(), a.options.begin() + 8, b.options.begin())) << w;
    EXPECT_EQ(a.rect, b.rect) << w;
    EXPECT_EQ(a.extents, b.extents) << w;
    EXPECT_EQ(a.frame, b.frame) << w;
    EXPECT_EQ(a.viewDouble, b.viewDouble) << w;
    EXPECT_EQ(a.point, b.point) << w;
    EXPECT_EQ(a.depth, b.depth) << w;
    EXPECT_EQ(a.matrix, b.matrix) << w;
    EXPECT_EQ(a.scale, b.scale) << w;
    EXPECT_EQ(a.displayFactor, b.displayFactor) << w;
    EXPECT_EQ(a.heightRange, b.heightRange) << w;
    EXPECT_EQ(a.maximised, b.maximised) << w;
    EXPECT_EQ(a.viewInts, b.viewInts) << w;
    EXPECT_EQ(a.kind, b.kind) << w;
    EXPECT_EQ(a.stateBits, b.stateBits) << w;
    EXPECT_EQ(a.sheetItem, b.sheetItem) << w;
    EXPECT_EQ(a.parent, b.parent) << w;
    EXPECT_EQ(a.rangeFrame, b.rangeFrame) << w;
    EXPECT_EQ(a.placement, b.placement) << w;
    EXPECT_EQ(a.modeByte, b.modeByte) << w;
    EXPECT_EQ(a.drawScale, b.drawScale) << w;
    EXPECT_EQ(a.clipKind, b.clipKind) << w;
    EXPECT_EQ(a.clipData, b.clipData) << w;
    EXPECT_EQ(a.backKind, b.backKind) << w;
    EXPECT_EQ(a.backName, b.backName) << w;
    EXPECT_EQ(a.limitBoxes, b.limitBoxes) << w;
    EXPECT_EQ(a.hasProperties, b.hasProperties) << w;
    EXPECT_EQ(a.properties, b.properties) << w;
}

// Saves and restores run against the real records of a new drawing; just the owners' side is
// replaced, through services that work on `o`.
class ScreenSave : public kvshell_test::DrawingFilesTest {
protected:
    Owners o;
    ShellServices s{};
    void SetUp() override
    {
        DrawingFilesTest::SetUp();
        owners = &o;
        // Numbers outside 1 to 100 get a null pointer, so the code under test can probe a window
        // number without reading past the array.
        s.awWindowLayout = [](int32_t w) { return w >= 1 && w <= 100 ? &owners->windows[w] : nullptr; };
        s.awLayoutGlobals = [] { return &owners->globals; };
        s.awViewMemoryTable = [] { return &owners->memory; };
        s.awWorkAreaTable = [] { return &owners->areas; };
        s.awWindowWorkPlane = [](int32_t w) { return w >= 1 && w <= 100 ? &owners->planes[w] : nullptr; };
        s.awGlobalWorkPlane = [] { return &owners->global; };
        s.awOpenViewWindows = [](int32_t* list, int32_t capacity) {
            const int32_t n = std::min(capacity, static_cast<int32_t>(owners->open.size()));
            std::copy(owners->open.begin(), owners->open.begin() + n, list);
            return n;
        };
        s.awEnumWins15 = [] { return owners->enumerated; };
        s.awGetCurWin = [] { return owners->current; };
        s.awMainArea = [](int32_t* l, int32_t* t, int32_t* r, int32_t* b) {
            *l = *t = 0;
            *r = 1000;
            *b = 800;
        };
        // Unlike the layout and work plane services this one has no range check and expects a
        // valid window number.
        s.awWinFunc = [](int32_t w) { return owners->windows[w].viewType; };
        s.b0CurrentLayers = [](int32_t* w) {
            // Seven words of current layers go into the save. The restore is expected to bring the
            // first two back through `b0ModelCurGroupSet`, which gives the log line "model 3 4".
            const int32_t v[7] = {3, 4, 2, 5, 6, 2, 1};
            std::copy(v, v + 7, w);
        };
        s.b0ModelCurGroupSet = [](int32_t l, int32_t g) {
            owners->layers.push_back("model " + std::to_string(l) + " " + std::to_string(g));
            return 0;
        };
        setShellServices(&s);
        // The extents in `window` are computed for this pixel size.
        mySetPixelSize(0.25, 0.25);
        ASSERT_EQ(b1NewDrawing(), 0);
    }
    void TearDown() override
    {
        // `o` belongs to the fixture object, so the pointer is cleared before the object goes
        // away.
        owners = nullptr;
        DrawingFilesTest::TearDown();
    }
    // Gives the owners a state with a different feature in each window: properties, maximised, a
    // sheet item, a sub-view, another view type. It does not clear what is there, so tests that
    // need less remove it afterwards.
    void fill()
    {
        o.windows[1] = window(1, 1);
        o.windows[1].hasProperties = true;
        // The third word is the same key as the first entry of `propKeys` below.
        o.windows[1].properties = {3, 1 | (1 << 16), 0x4F4E494B, 9};
        o.windows[2] = window(2, 12);
        o.windows[2].maximised = 1;
        o.windows[3] = window(3, 12);
        o.windows[3].sheetItem = 5;
        o.windows[4] = window(4, 1, 3);  // a sub-view on sheet window 3
        o.windows[7] = window(7, 4);
        // The gap between 4 and 7 matters: a window's record sits in the layout word of its own
        // number, not at its position in this list.
        o.open = {1, 2, 3, 4, 7};
        o.current = 1;
        o.globals.propKeys = {0x4F4E494B, 0x5343414C, 0x454D414E};
        o.globals.partnerMaster = 1;
        // Names window 7, the one that the second-save test closes.
        o.globals.partner = 7;
        o.globals.option6.fill(2);
        for (int32_t k = 0; k < 12; ++k) {
            ViewMemorySlot& v = o.memory.slots[static_cast<size_t>(k)];
            v.frame.fill(k + 0.5);
            v.viewDouble = k;
            v.depth = {1.0 * k, -2.0 * k};
            v.matrix.fill(k * 2.0);
            v.scale = 0.005;
            // Owners run 101, 102, 103 and start again. A value other than zero marks the slot as
            // used; the second-save test sets 0 to free it.
            v.owner = 101 + (k % 3);
            v.csFigure = 60 + k;
            // Slots are laid out four to a row: slot 7 gets row 1 and column 3.
            v.row = k / 4;
            v.column = k % 4;
            v.frame2.fill(-k);
            v.extents = {1.0 * k, 2, 3, 4};
        }
        // Points are set in every slot, beyond the twelve used ones, because they are expected
        // back for unused slots too.
        for (int32_t k = 0; k < kViewMemorySlots; ++k) o.memory.slots[static_cast<size_t>(k)].point = {1.0 * k, 2, 3};
        o.memory.slots[2].image = {0, 3, 9, 9, 9, 9, 9, 9};
        std::fill(o.memory.labels.begin(), o.memory.labels.end(), 'L');
        for (int32_t t = 0; t < kWorkAreaTypes; ++t) {
            // One edge and the pitch depend on the type, so that swapped types are noticed: type 2
            // has -24002 and 2002.
            o.areas.area[static_cast<size_t>(t)] = {-24000.0 - t, -24000, 24000, 24000};
            o.areas.pitch[static_cast<size_t>(t)] = 2000 + t;
        }
        for (int32_t w : {1, 2, 3}) {
            WindowWorkPlane& p = o.planes[w];
            p.mode = w;
            p.plane = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
            p.area = {12000, 12000, -12000, -12000};
            p.pitch = 500 * w;
            p.frame2.fill(w);
            // A negative orientation in one window checks that the sign survives the save.
            p.orientation = w == 2 ? -3 : 1;
        }
        o.global.axes = 1;
        o.global.grid = 1;
        o.global.workSetting = 6;
        o.global.frame = {1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        // Agrees with the two frames and two names that follow.
        o.global.namedCount = 2;
        o.global.namedKept = 4;
        o.global.named = {std::array<double, 12>{}, std::array<double, 12>{}};
        o.global.named[1].fill(3);
        o.global.names = {"FLOOR1", "ROOF"};
    }
    // Looks the path up anew at each call and gives 0 when the drawing has no screen information.
    int32_t root() const
    {
        ScreenPath p;
        return b1FindScreenPath(p) ? p.root : 0;
    }
};

TEST_F(ScreenSave, EverySavedFieldComesBackAtTheNextOpen)
{
    fill();
    // A copy is needed because `o` is emptied before the restore and then holds the result.
    const Owners saved = o;
    ASSERT_EQ(b1ScreenWriters(environmentSet()), 0);
    ScreenPath path;
    ASSERT_TRUE(b1FindScreenPath(path));
    EXPECT_EQ(m_a4gci1(path.version), kScreenVersion);
    // The view memory record of 12 slots: 1529 words.
    EXPECT_EQ(m_a4gdsz(m_a4gd(path.root, 5)), 1529);

    // Empty owners, no window open: the restore brings everything back.
    o = Owners{};
    ASSERT_EQ(b1RestoreScreenInfo(), 0);
    // Window 7 is left out of the full comparison; its view type is checked on its own.
    for (int32_t w : {1, 2, 3, 4}) expectSame(o.windows[w], saved.windows[w], w);
    EXPECT_EQ(o.windows[7].viewType, 4) << "window 7 was saved too";
    EXPECT_EQ(o.globals.propKeys, saved.globals.propKeys);
    EXPECT_EQ(o.globals.partner, 7);
    EXPECT_EQ(o.globals.option6, saved.globals.option6);
    for (int32_t k = 0; k < 12; ++k) {
        const ViewMemorySlot &a = o.memory.slots[static_cast<size_t>(k)], &b = saved.memory.slots[static_cast<size_t>(k)];
        EXPECT_EQ(a.frame, b.frame) << k;
        EXPECT_EQ(a.depth, b.depth) << k;
        EXPECT_EQ(a.matrix, b.matrix) << k;
        EXPECT_EQ(a.owner, b.owner) << k;
        EXPECT_EQ(a.row, b.row) << k;
        EXPECT_EQ(a.column, b.column) << k;
        EXPECT_EQ(a.frame2, b.frame2) << k;
        EXPECT_EQ(a.extents, b.extents) << k;
    }
    // Runs over the full table, while the loop above stops at the twelve used slots.
    for (int32_t k = 0; k < kViewMemorySlots; ++k)
        EXPECT_EQ(o.memory.slots[static_cast<size_t>(k)].point, saved.memory.slots[static_cast<size_t>(k)].point) << k;
    EXPECT_EQ(o.memory.labels, saved.memory.labels);
    EXPECT_EQ(o.memory.slots[2].image, saved.memory.slots[2].image);
    EXPECT_EQ(o.areas.area, saved.areas.area);
    EXPECT_EQ(o.areas.pitch, saved.areas.pitch);
    for (int32_t w : {1, 2, 3}) {
        EXPECT_EQ(o.planes[w].mode, w);
        EXPECT_EQ(o.planes[w].pitch, 500.0 * w);
        EXPECT_EQ(o.planes[w].frame2, saved.planes[w].frame2);
        EXPECT_EQ(o.planes[w].orientation, saved.planes[w].orientation);
    }
    EXPECT_EQ(o.planes[4].mode, 1) << "a sub-view keeps no work plane of its own";
    EXPECT_EQ(o.global.frame, saved.global.frame);
    EXPECT_EQ(o.global.names, saved.global.names);
    EXPECT_EQ(o.global.named[1], saved.global.named[1]);
    // The exact list also shows that the layer service was called just once.
    EXPECT_EQ(o.layers, (std::vector<std::string>{"model 3 4"}));
}

TEST_F(ScreenSave, ASecondSaveDropsClosedWindowsAndUnusedViewMemory)
{
    fill();
    ASSERT_EQ(b1ScreenWriters(environmentSet()), 0);
    const int32_t layout = m_a4gd(root(), 1);
    // Word 2 of the layout is the record of window 2. Its id is kept to tell a record that was
    // rewritten in place from one that was deleted and created again.
    const int32_t kept = m_a4gd(layout, 2);
    // Without this check the zero expected after the second save would also pass if window 7 had
    // never been saved.
    ASSERT_NE(m_a4gd(layout, 7), 0);
    o.open = {1, 2, 3, 4};
    // Owner 0 frees the slots and the pictures are dropped too, so neither the view memory record
    // (root word 5) nor the picture block (root word 8) has anything left to hold.
    for (ViewMemorySlot& v : o.memory.slots) {
        v.owner = 0;
        v.image.clear();
    }
    ASSERT_EQ(b1ScreenWriters(environmentSet()), 0);
    EXPECT_EQ(m_a4gd(root(), 1), layout) << "records are reused in place";
    EXPECT_EQ(m_a4gd(layout, 2), kept);
    EXPECT_EQ(m_a4gd(layout, 7), 0) << "the closed window's record is gone";
    EXPECT_EQ(m_a4gd(root(), 5), 0);
    EXPECT_EQ(m_a4gd(root(), 8), 0);
}

// Pictures of the view memory that an earlier session saved (block 8 names
// them, this run did not write them): a slot that keeps its picture keeps the
// record, a slot that loses or changes it lets the record go, so that no
// picture is left unreferenced. An id in block 8 naming a record that is no
// picture, or one something owns, is never deleted.
TEST_F(ScreenSave, PicturesOfAnEarlierSaveGoWithTheLastSlotUsingThem)
{
    fill();
    // `fill` puts a picture in slot 2. Cleared here, so that this save leaves root word 8 free for
    // the block built by hand below.
    o.memory.slots[2].image.clear();
    ASSERT_EQ(b1ScreenWriters(environmentSet()), 0);
    const int32_t r = root();
    ASSERT_NE(r, 0);
    // Creates a record holding exactly the given words. It uses EXPECT because a failing ASSERT
    // returns without a value, which does not compile in a lambda that returns an id.
    auto record = [](const std::vector<int32_t>& w) {
        int32_t id = 0;
        EXPECT_EQ(m_a4cd(&id), 0);
        m_a4pdsz(id, static_cast<int32_t>(w.size()));
        m_a4pdn(id, 1, static_cast<int32_t>(w.size()), w.data());
        return id;
    };
    const std::vector<int32_t> kept{110, 1, 7, 7}, changed{110, 2, 5, 5, 5, 5}, lost{110, 1, 4, 4};
    const int32_t keptId = record(kept), changedId = record(changed), lostId = record(lost);
    const int32_t owned = record({110, 1, 3, 3});
    m_a4l(record({0}), 1, owned, 0);  // something owns it
    // Differs from the pictures in its first word, which is 110 in all of those.
    const int32_t notAPicture = record({1, 2, 3});
    // Block 8 as an earlier session left it: six slots.
    const int32_t block = record({6, keptId, changedId, lostId, owned, notAPicture, m_a4gd(r, 1)});
    m_a4l(r, 8, block, 0);
    ASSERT_EQ(m_a4gd(r, 8), block);

    o = Owners{};
    ASSERT_EQ(b1RestoreScreenInfo(), 0);
    ASSERT_EQ(o.memory.slots[0].image, kept);
    // The restore took the words of whatever block 8 named; the session
    // keeps the first picture, changes the second and drops the others.
    fill();
    for (ViewMemorySlot& v : o.memory.slots) v.image.clear();
    // Equal words are what lets the save recognise the picture, and it is expected to keep the
    // record's id.
    o.memory.slots[0].image = kept;
    o.memory.slots[1].image = {110, 1, 6, 6};
    ASSERT_EQ(b1ScreenWriters(environmentSet()), 0);

    const int32_t now = m_a4gd(root(), 8);
    ASSERT_NE(now, 0);
    // Six slots shrink to two: slot 0 in word 2 and slot 1 in word 3.
    EXPECT_EQ(m_a4gd(now, 1), 2);
    EXPECT_EQ(m_a4gd(now, 2), keptId) << "an unchanged picture keeps its record";
    const int32_t fresh = m_a4gd(now, 3);
    // The lower limit of 0 keeps a negative size from turning into a huge length when cast to
    // `size_t`.
    std::vector<int32_t> freshWords(static_cast<size_t>(std::max(m_a4gdsz(fresh), 0)));
    int32_t got = 0;
    if (!freshWords.empty()) m_a4gdn(fresh, 1, static_cast<int32_t>(freshWords.size()), freshWords.data(), &got);
    EXPECT_EQ(freshWords, (std::vector<int32_t>{110, 1, 6, 6}));
    // The replaced and the dropped picture are gone (a freed id may be the new picture's).
    for (const int32_t old : {changedId, lostId}) EXPECT_TRUE(old == fresh || m_a4vc(old) == 0) << old;
    EXPECT_NE(m_a4vc(owned), 0) << "owned by another record";
    EXPECT_NE(m_a4vc(notAPicture), 0) << "not of a picture's form";
    EXPECT_NE(m_a4vc(m_a4gd(root(), 1)), 0) << "the layout record";

    // The slots lose their pictures: every picture goes, block 8 too.
    for (ViewMemorySlot& v : o.memory.slots) v.image.clear();
    // Read before the save, because block 8 itself is gone afterwards and could no longer name the
    // picture.
    const int32_t written = m_a4gd(now, 3);
    ASSERT_EQ(b1ScreenWriters(environmentSet()), 0);
    EXPECT_EQ(m_a4vc(keptId), 0);
    EXPECT_EQ(m_a4vc(written), 0);
    EXPECT_EQ(m_a4gd(root(), 8), 0);
}

TEST_F(ScreenSave, AThirtyWindowLayoutIsWidenedAtItsNextSave)
{
    // The screen information of an older version: 31 words, the extras record in word 31.
    const int32_t set = environmentSet();
    // Saves empty owners to get the member, environment, version and root records; the layout from
    // this save is then replaced by one of the old shape.
    ASSERT_EQ(b1ScreenWriters(set), 0);
    const int32_t r = root();
    int32_t old = 0, extras = 0;
    // Unlinks the layout just written, so that word 1 of the root is free for the old one.
    m_a4d(r, 1, m_a4gd(r, 1), 0);
    m_a4cek(&old);
    m_a4pdsz(old, 31);
    m_a4cd(&extras);
    m_a4l(old, 31, extras, 0);
    m_a4l(r, 1, old, 0);
    fill();
    ASSERT_EQ(b1ScreenWriters(set), 0);
    // The record is widened in place and keeps its id, so the link from the root stays as it was.
    EXPECT_EQ(m_a4gd(r, 1), old);
    EXPECT_EQ(m_a4gdsz(old), 101);
    // In the old shape words 1 to 30 belong to windows and word 31 to the extras. With 101 words,
    // word 31 belongs to window 31, so an extras link left there would be taken for that window's
    // record. It has to move to word 101.
    EXPECT_EQ(m_a4gd(old, 31), 0);
    EXPECT_NE(m_a4gd(old, 101), 0);
    EXPECT_NE(m_a4gd(old, 4), 0);
}

TEST_F(ScreenSave, ElementIndexesComeBackThroughTheContentsRestore)
{
    // Static because the service lambdas capture nothing. It outlives the test, so it is cleared
    // first in case the test runs more than once in the process.
    static std::vector<std::string> log;
    log.clear();
    static int32_t e1 = 0, e2 = 0, e3 = 0, figure = 0;
    for (int32_t* e : {&e1, &e2, &e3}) m_a4cd(e);
    m_a4ck(&figure);
    o.windows[1] = window(1, 1);
    o.windows[2] = window(2, 1);
    o.open = {1, 2};
    kv::shell::ShellScreenRecordHooks screenRecords = kv::shell::screenRecordHooks();
    screenRecords.b4RangedMode = [] { return 0; };
    s.aoWinContents = [](int32_t w, WinContents* c) {
        if (w != 1) return 0;  // window 2's index is empty
        c->value = 77;
        // A figure's entry without bit 2 becomes a group that keeps its marked members.
        c->entries.push_back({{figure, 5, 1, 9, 99}, {{e1, 0x80}, {e2, 0}}});
        // 0xFFFE comes back as -2 in the "register" lines: the value is read as a signed 16-bit
        // number, 65534 - 65536. Its third word 4 has bit 2 set, so this entry is not turned into
        // a group.
        c->entries.push_back({{e3, 0xFFFE, 4, 0, 5}, {{e3, 0}, {e2, 0x80}}});
        c->highlights.push_back({e1, {1.5}});
        return 0;
    };
    screenRecords.b4SetRangedMode = [](int32_t m) { log.push_back("ranged " + std::to_string(m)); };
    s.aoSetWinDisplayValue = [](int32_t w, int32_t v) { log.push_back("value " + std::to_string(w) + " " + std::to_string(v)); };
    s.alect3 = [](int32_t w, const int32_t* e, int32_t) {
        log.push_back("register " + std::to_string(w) + " " + std::to_string(e[0]) + " " + std::to_string(e[1]));
        return 0;
    };
    s.aoIdxPutOver = [](int32_t, const int32_t*, const int32_t* m, int32_t) {
        // The log shows the member's first word and its flags: 0x80 appears as 128. `e2` has no
        // such flag in the figure's entry, so no "member" line is expected for it.
        log.push_back("member " + std::to_string(m[0]) + " " + std::to_string(m[7]));
        return 0;
    };
    s.aoDrawList = [](const int32_t* e, int32_t, int32_t) {
        log.push_back("draw " + std::to_string(e[0]));
        return 0;
    };
    s.aoIdxMark = [](int32_t, const int32_t*, int32_t element, int32_t) { log.push_back("mark " + std::to_string(element)); };
    s.aoSetHighlight = [](int32_t, int32_t key, const double* d, int32_t c) {
        log.push_back("highlight " + std::to_string(key) + " " + std::to_string(c) + " " + std::to_string(d[0]));
    };
    // SetUp passed `s` on before the members above were set, so it is passed on again with them in
    // place.
    setShellServices(&s);
    kv::shell::setScreenRecordHooks(&screenRecords);
    ASSERT_EQ(b1ScreenWriters(environmentSet()), 0);
    const int32_t contents = m_a4gd(root(), 4);
    // The contents block uses the window number as its word, as the layout does.
    EXPECT_EQ(m_a4gd(contents, 2), 0) << "an empty index keeps no record";
    o = Owners{};
    ASSERT_EQ(b1RestoreScreenInfo(), 0);
    const std::string f = std::to_string(figure), a = std::to_string(e1), b = std::to_string(e2),
                      c = std::to_string(e3);
    // Ids are assigned at run time, so the expected text is put together from them. The order
    // counts as well: the element of the second entry is registered before and after the figure's
    // group, and marks and highlights come after the drawing.
    EXPECT_EQ(log, (std::vector<std::string>{"ranged 0", "value 1 77", "register 1 " + c + " -2",
                                             "register 1 " + f + " 5", "member " + a + " 128",
                                             "register 1 " + c + " -2", "draw " + c, "mark " + b,
                                             "highlight " + a + " 1 1.500000"}));
}

// A window's set may still hold elements deleted since (an undoable delete
// keeps their display records) and ids that are no elements: the save lists
// and highlights live elements only, so that the restore has nothing to
// prune (a pruned record would take the reopened drawing for changed).
TEST_F(ScreenSave, ElementsDeletedSinceAreLeftOutOfTheSavedIndexes)
{
    static int32_t live = 0, gone = 0, goneMarked = 0, notElement = 0;
    for (int32_t* e : {&live, &gone, &goneMarked}) m_a4cd(e);
    m_a4ck(&notElement);
    // Deletes the two elements but leaves their ids in the window's contents below, once as a
    // plain member and once as a marked one.
    m_a4finf(gone);
    m_a4finf(goneMarked);
    o.windows[1] = window(1, 1);
    o.open = {1};
    kv::shell::ShellScreenRecordHooks screenRecords = kv::shell::screenRecordHooks();
    screenRecords.b4RangedMode = [] { return 0; };
    s.aoWinContents = [](int32_t w, WinContents* c) {
        if (w != 1) return 0;
        c->value = 7;
        // Of these four members just `live` may reach the record; the others are a deleted
        // element, a deleted and marked one, and a record that is no element.
        c->entries.push_back({{live, 0, 4, 0, 5}, {{gone, 0}, {live, 0}, {goneMarked, 0x80}, {notElement, 0}}});
        c->highlights.push_back({gone, {2.5}});
        c->highlights.push_back({live, {1.5}});
        return 0;
    };
    setShellServices(&s);
    kv::shell::setScreenRecordHooks(&screenRecords);
    ASSERT_EQ(b1ScreenWriters(environmentSet()), 0);
    const int32_t saved = m_a4gd(m_a4gd(root(), 4), 1);
    // The value 7 leads. The four members of the entry have shrunk to `live`, and of the two
    // highlights the one of `live` remains, with its single double 1.5 appended by `putDouble`.
    // The order of the words is part of the check.
    std::vector<int32_t> expected = {7, 1, live, 0, 4, 0, 0, 1, live, live, 1};
    kvshell_test::putDouble(expected, 1.5);
    EXPECT_EQ(kvshell_test::wordsOf(saved), expected);
    const std::vector<int32_t> before = kvshell_test::wordsOf(saved);
    int32_t block = m_a4gd(root(), 4);
    // Runs the contents restore alone on the saved block, so a change in the record can come from
    // this step and no other.
    EXPECT_EQ(b1hrR(block), 0);
    EXPECT_EQ(kvshell_test::wordsOf(saved), before) << "nothing left to prune";
}

}  // namespace
}  // namespace kvshell_screensave_test
