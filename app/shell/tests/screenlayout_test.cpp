// The window layout of a drawing's screen: fitting and recentring, the view
// type 12 eye, maximised and current windows, sub-views, selection keys,
// the 30-window layout with an old extras record and its "NAME" keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "drawfiles_fixture.h"
#include "screen_fixture.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "shell/screenlayout.h"
#include "shell/screenrecordhooks.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "shell/viewrecord.h"
#include "window/tables.h"

namespace kvshell_screenlayout_test {
namespace {

using kvshell_test::record10;
using kvshell_test::record3;

struct Fake {
    WindowLayout windows[101];
    LayoutGlobals globals;
    std::vector<std::string> log;
    int32_t switched = 0;
};
Fake* fake = nullptr;
std::string str(int32_t v) { return std::to_string(v); }

void putDouble(std::vector<int32_t>& w, size_t word, double v) { std::memcpy(w.data() + (word - 1), &v, 8); }
int32_t key(const char* four)
{
    int32_t v = 0;
    std::memcpy(&v, four, 4);
    return v;
}

// A saved window: view type, part 5 (rectangle, extents centre, scale,
// eye z, maximised), part 6 (keys, current), optional parts 4, 8 and 9.
struct Saved {
    int32_t type = 1;
    std::array<int32_t, 4> rect{0, 300, 400, 0};
    double eyeZ = 10, scale = 0.01;
    int32_t maximised = 0, current = 0;
    std::array<int32_t, 3> keys{};
    std::vector<int32_t> properties;
    int32_t parent = 0;
    bool placement = false;
};
int32_t winRecord(const Saved& s)
{
    std::vector<int32_t> p5(96, 0);
    std::copy(s.rect.begin(), s.rect.end(), p5.begin());
    putDouble(p5, 5, 0);
    putDouble(p5, 7, 100);
    putDouble(p5, 9, 200);
    putDouble(p5, 11, 300);  // extents centred on (100, 200)
    putDouble(p5, 17, s.eyeZ);
    putDouble(p5, 47, -400000);
    putDouble(p5, 81, s.scale);
    p5[91] = s.maximised;
    std::vector<std::pair<int32_t, int32_t>> parts = {
        {1, record10({42, 9})},
        {3, record10({s.type, 1, 2, 3, 4, 5, 6, 7, 8, 9})},
        {5, record10(p5)},
        {6, record10({s.keys[0], s.keys[1], s.keys[2], 3, s.current})},
        {8, record10({0, s.parent, 1, 0, 0, 0, 0, 0, 0, 0, 0})},
    };
    if (!s.properties.empty()) parts.push_back({4, record10(s.properties)});
    if (s.placement) parts.push_back({9, record10({0, 0, 0, 0, 0, 0, 0, 0})});
    return record3(parts, 10);
}

class ScreenLayout : public kvshell_test::DrawingFilesTest {
protected:
    Fake f;
    ShellServices s{};
    void SetUp() override
    {
        DrawingFilesTest::SetUp();
        fake = &f;
        s.awWindowLayout = [](int32_t w) { return w >= 1 && w <= 100 ? &fake->windows[w] : nullptr; };
        s.awLayoutGlobals = [] { return &fake->globals; };
        s.awMainArea = [](int32_t* l, int32_t* t, int32_t* r, int32_t* b) {
            *l = 0;
            *t = 0;
            *r = 800;
            *b = 600;
        };
        s.awViewWinStep = [](int32_t w, int32_t step, int32_t value) {
            fake->log.push_back(str(w) + " " + str(step) + " " + str(value));
        };
        s.awActivateWin = [](int32_t w) { fake->log.push_back("activate " + str(w)); };
        s.awSwitchToWin = [](int32_t w) {
            fake->switched = w;
            return 1;
        };
        kv::shell::ShellScreenRecordHooks screenRecords = kv::shell::screenRecordHooks();
        screenRecords.b4SetSelectKeys = [](int32_t count, const int32_t* keys) {
            fake->log.push_back("keys " + str(count) + " " + str(keys[0]));
        };
        setShellServices(&s);
        kv::shell::setScreenRecordHooks(&screenRecords);
        mySetPixelSize(0.25, 0.25);
        ASSERT_EQ(b1NewDrawing(), 0);
    }
    void TearDown() override
    {
        fake = nullptr;
        DrawingFilesTest::TearDown();
    }
    // A screen root whose block 1 links the windows at their numbers and the extras.
    static int32_t root(const std::vector<std::pair<int32_t, int32_t>>& windows, int32_t extras, int32_t size)
    {
        std::vector<std::pair<int32_t, int32_t>> links = windows;
        if (extras != 0) links.push_back({size, extras});
        const int32_t block = record3(links, size);
        return record3({{1, block}}, 8);
    }
    size_t index(const std::string& line) const
    {
        return static_cast<size_t>(std::find(f.log.begin(), f.log.end(), line) - f.log.begin());
    }
    std::string step(int32_t w, int32_t code, int32_t value = 0) const { return str(w) + " " + str(code) + " " + str(value); }
};

TEST_F(ScreenLayout, WindowsAreFittedBroughtUpAndTheMaximisedOneActivated)
{
    Saved wide;
    wide.rect = {0, 900, 1000, 0};
    wide.keys = {1, 77, 0};
    Saved sheet;
    sheet.type = 12;
    sheet.eyeZ = 1.5;
    sheet.current = 1;
    Saved first, second;
    first.maximised = second.maximised = 1;
    Saved sub;
    sub.parent = 1;
    Saved placed = sub;
    placed.placement = true;
    const int32_t extras = record10({2, key("KINO"), key("SCAL"), 0, 0, 0, 0});
    const int32_t r = root({{1, winRecord(wide)}, {2, winRecord(sheet)}, {3, winRecord(first)},
                            {4, winRecord(second)}, {5, winRecord(sub)}, {6, winRecord(placed)}},
                           extras, 101);
    ASSERT_EQ(b1wrst(r), 0);
    const WindowLayout& w1 = f.windows[1];
    EXPECT_EQ(w1.rect, (std::array<int32_t, 4>{0, 600, 800, 0})) << "fitted to the main area";
    // Half sizes: pixels x 0.25 mm / 0.01 / 2 about the old centre.
    EXPECT_EQ(w1.extents, (std::array<double, 4>{100 - 10000, 200 - 7500, 100 + 10000, 200 + 7500}));
    EXPECT_EQ(w1.csFigure, 42);
    EXPECT_EQ(w1.csValue, 0);
    EXPECT_EQ(w1.options[7], 8);
    EXPECT_EQ(w1.keep, 254);
    EXPECT_DOUBLE_EQ(w1.displayFactor, 0.005);
    EXPECT_EQ(w1.kind, 0) << "word 96 as saved";
    EXPECT_EQ(f.windows[2].frame[2], 2.0);
    EXPECT_EQ(f.windows[2].depth[1], -400002.0);
    EXPECT_EQ(w1.stateBits, 2) << "bit 0 cleared";
    EXPECT_EQ(f.globals.propKeys, (std::vector<int32_t>{key("KINO"), key("SCAL")}));
    EXPECT_EQ(f.globals.restoring, 0);

    // The first maximised window is brought up last and activated; the current one is not switched to.
    EXPECT_LT(index(step(4, kWinPixelScale)), index(step(3, kWinPixelScale)));
    EXPECT_LT(index(step(3, kWinPixelScale)), index(step(5, kWinSubViewShare, 1)));
    EXPECT_EQ(std::count(f.log.begin(), f.log.end(), step(3, kWinPixelScale)), 1);
    EXPECT_EQ(f.log.back(), "keys 1 77");
    EXPECT_EQ(f.log[f.log.size() - 2], "activate 3");
    EXPECT_EQ(f.switched, 0);
    // Sub-views: placed on their sheet unless they have a placement of their own.
    EXPECT_EQ(std::count(f.log.begin(), f.log.end(), step(5, kWinPlaceSubView, 1)), 1);
    EXPECT_EQ(std::count(f.log.begin(), f.log.end(), step(6, kWinPlaceSubView, 1)), 0);
    EXPECT_EQ(std::count(f.log.begin(), f.log.end(), step(5, kWinPixelScale)), 0);
    EXPECT_EQ(f.windows[5].placement, f.windows[5].extents);
    for (int32_t w : {1, 2, 3, 4, 5, 6}) EXPECT_EQ(f.windows[w].selectKeys[1], 77) << w;
    EXPECT_EQ(f.windows[1].drawingSlot, 1);

    // Without a maximised window the one saved as current is switched to.
    f = Fake{};
    ASSERT_EQ(b1wrst(root({{1, winRecord(wide)}, {2, winRecord(sheet)}}, 0, 101)), 0);
    EXPECT_EQ(f.switched, 2);
    EXPECT_EQ(f.log[f.log.size() - 2], step(2, kWinRefreshState));
}

// A damaged drawing's rectangle spans more than 32 bits can hold: it is still
// cut to the main area and the extents follow the cut rectangle.
TEST_F(ScreenLayout, ARectangleOfExtremeWordsIsFittedAsAnyOther)
{
    Saved damaged;
    damaged.rect = {INT32_MIN, INT32_MAX, 1, -1};
    ASSERT_EQ(b1wrst(root({{1, winRecord(damaged)}}, 0, 101)), 0);
    const WindowLayout& w1 = f.windows[1];
    EXPECT_EQ(w1.rect, (std::array<int32_t, 4>{INT32_MIN, 599, INT32_MIN + 800, -1}));
    EXPECT_EQ(w1.extents, (std::array<double, 4>{100 - 10000, 200 - 7500, 100 + 10000, 200 + 7500}));
}

TEST_F(ScreenLayout, ThirtyWindowLayoutsAndOldExtras)
{
    // Keys KINO, SCAL, then "ABCD" where "NAME" belongs: renamed in the table and the lists.
    Saved named;
    const int32_t entry = 1 | (1 << 16);  // one key word, one value word
    named.properties = {4, entry, key("ABCD"), 5, entry};
    named.properties.push_back(key("SCAL"));
    named.properties[0] = 6;
    const int32_t extras = record10({3, key("KINO"), key("SCAL"), key("ABCD")});  // no master pair
    ASSERT_EQ(b1wrst(root({{1, winRecord(named)}, {3, winRecord(Saved{})}}, extras, 31)), 0);
    EXPECT_EQ(f.globals.propKeys, (std::vector<int32_t>{key("KINO"), key("SCAL"), key("NAME")}));
    EXPECT_EQ(f.windows[1].properties,
              (std::vector<int32_t>{6, entry, key("NAME"), 5, entry, key("SCAL")}));
    EXPECT_EQ(b1SlotTable().entries[0].views[0], 1);
    EXPECT_EQ(b1SlotTable().entries[0].views[1], 2) << "the first free number from 2";
    EXPECT_EQ(std::count(f.log.begin(), f.log.end(), step(2, kWinInitDefaults, 1)), 1);
    EXPECT_EQ(f.log.back(), "activate 3");

    // Every one of the 30 windows taken: the drawing master is 31.
    f = Fake{};
    std::vector<std::pair<int32_t, int32_t>> all;
    for (int32_t w = 1; w <= 30; ++w) all.push_back({w, record3({}, 10)});
    ASSERT_EQ(b1wrst(root(all, extras, 31)), 0);
    EXPECT_EQ(b1SlotTable().entries[0].views[1], 31);
    // A 100-window layout without room for it fails with 1.
    f = Fake{};
    all.clear();
    for (int32_t w = 1; w <= 100; ++w) all.push_back({w, record3({}, 10)});
    azerr = 0;
    EXPECT_EQ(b1wrst(root(all, extras, 101)), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(f.globals.restoring, 0);
}

}  // namespace
}  // namespace kvshell_screenlayout_test
