// Copying layers, groups and sheets on the layer fixture (model layers
// LAYER1, L1-L4 at positions 1-5; groups GROUP1, G1-G3 at 1-4 with FL 0,
// 0, 3000, 6000; L1 holds 2 figures in G1 and 1 in G2, L2 an empty cell in
// G1, L3 3 figures in G3, L4 1 in G2; the sheet SHEET1 with its layers
// "ST.用紙枠" and "ST.図面枠").
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "edit/api.h"
#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/kindtables.h"
#include "db/relations.h"
#include "kvtest/layerfixture.h"
#include "layers/copy.h"
#include "layers/deletes.h"
#include "layers/lists.h"
#include "layers/nameoverride.h"
#include "layers/services.h"
#include "layers/sheet.h"

namespace copy_cases {

using kvtest::LayerDrawing;

int32_t gNotices = 0;
int32_t gFailNotice = 0;

class Copy : public LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        gNotices = gFailNotice = 0;
        LayerServices s = b0LayerServices();
        s.b0ceCreated = [](const int32_t*, int32_t n) -> int32_t {
            gNotices += n;
            return gFailNotice;
        };
        s.b0ceRelinkD = s.b0ceRelinkS = [](const int32_t*, int32_t) -> int32_t { return 0; };
        b0SetLayerServices(&s);
    }
    void TearDown() override
    {
        b0SetLayerServices(nullptr);
        LayerDrawing::TearDown();
    }
    static int32_t cellOf(int32_t kind, int32_t layer, int32_t group)
    {
        int32_t cell = 0;
        b0FindCell(kind, layer, group, &cell);
        return cell;
    }
    static std::vector<int32_t> chain(int32_t cell)
    {
        std::vector<int32_t> ids(1000);
        int32_t n = 0, cursor = 0;
        if (cell > 0) m_a4sbh(cell, 4, ids.data(), 1000, 1, &n, &cursor);
        ids.resize(static_cast<size_t>(n));
        return ids;
    }
    // The x of the first point of each entry's figure, in chain order.
    static std::vector<double> xs(int32_t cell)
    {
        std::vector<double> out;
        for (const int32_t e : chain(cell)) {
            int32_t figure = 0, n = 0, cursor = 0;
            m_a4sf(e, 5, &figure, 1, &n, &cursor);
            std::array<double, 64> w{};
            int32_t words = 0, at = 0;
            a7ReadComposite(figure, w.data(), 64, &words, &at);
            out.push_back(words >= 2 ? w[1] : -1);
        }
        return out;
    }
    static int32_t model(int32_t layerPos, int32_t groupPos)
    {
        return cellOf(3, b0GetLayerId(3, layerPos), b0GetGroupId(3, groupPos));
    }
};

TEST_F(Copy, TwoLayersIntoANewLayerGiveOneCellPerGroupHoldingCopiesOfBoth)
{
    // L4's figure put where L1's G2 figure is not: x 500.
    const int32_t l4g2 = model(5, 3);
    ASSERT_EQ(chain(l4g2).size(), 1u);
    const std::vector<double> l1g1 = xs(model(2, 2)), l1g2 = xs(model(2, 3)), l4 = xs(l4g2);
    const int32_t sources[2] = {b0GetLayerId(3, 2), b0GetLayerId(3, 5)};
    int32_t c = 0;
    ASSERT_EQ(b0xcpls(0, 3, "C", -1, sources, 2, &c), 0);
    ASSERT_NE(c, 0);
    int32_t position = 0;
    b0glsi(3, c, &position);
    EXPECT_EQ(position, 6);
    // (The record copy gives a copied cell's chain in its own order.)
    auto sorted = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(xs(cellOf(3, c, b0GetGroupId(3, 2)))), sorted(l1g1));
    std::vector<double> both = l1g2;
    both.insert(both.end(), l4.begin(), l4.end());
    EXPECT_EQ(sorted(xs(cellOf(3, c, b0GetGroupId(3, 3)))), sorted(both));
    // No cell where neither has one; the originals keep theirs.
    EXPECT_EQ(cellOf(3, c, b0GetGroupId(3, 1)), 0);
    EXPECT_EQ(cellOf(3, c, b0GetGroupId(3, 4)), 0);
    EXPECT_EQ(chain(model(2, 2)).size(), 2u);
    EXPECT_EQ(chain(l4g2).size(), 1u);
    EXPECT_NE(chain(cellOf(3, c, b0GetGroupId(3, 2)))[0], chain(model(2, 2))[0]);
    EXPECT_EQ(gNotices, 4);
}

TEST_F(Copy, IntoAnExistingLayerTheCopiesJoinItsCellsAndCellsAreMadeOnlyWhereMissing)
{
    const int32_t l1 = b0GetLayerId(3, 2);
    const int32_t l1g2 = model(2, 3);
    const int32_t sources[2] = {b0GetLayerId(3, 5), b0GetLayerId(3, 4)};  // L4 (G2), L3 (G3)
    int32_t d = 0;
    ASSERT_EQ(b0xcpls(1, 3, "L1", -1, sources, 2, &d), 0);
    EXPECT_EQ(d, l1);
    EXPECT_EQ(model(2, 3), l1g2);
    EXPECT_EQ(chain(l1g2).size(), 2u);
    EXPECT_EQ(chain(model(2, 4)).size(), 3u);
    EXPECT_EQ(chain(model(2, 2)).size(), 2u);
}

TEST_F(Copy, RefusedNamesCopyNothing)
{
    const int32_t sources[1] = {b0GetLayerId(3, 2)};
    const int32_t layers = b0KindBlock(3)->layerCount;
    int32_t d = 0;
    ASSERT_EQ(b0SetExcludedLayerNames("NOPE", 1), 0);
    EXPECT_EQ(b0xcpls(0, 3, "NOPE", -1, sources, 1, &d), 11);
    b0SetExcludedLayerNames("", 0);
    EXPECT_EQ(b0KindBlock(3)->layerCount, layers);
    EXPECT_EQ(b0xcpls(0, 3, "X", -1, nullptr, 1, &d), 1);
    EXPECT_EQ(gNotices, 0);
}

TEST_F(Copy, CellsIntoACellOfALayerAndGroup)
{
    // L1's G1 cell and L3's G3 cell into the missing cell L2 x G2.
    const int32_t sources[2] = {model(2, 2), model(4, 4)};
    int32_t c = 0;
    ASSERT_EQ(b0xcplkC(1, 3, b0GetLayerId(3, 3), b0GetGroupId(3, 3), sources, 2, &c), 0);
    EXPECT_EQ(c, model(3, 3));
    EXPECT_EQ(chain(c).size(), 5u);
    EXPECT_EQ(chain(model(2, 2)).size(), 2u);
    // Into an existing cell.
    ASSERT_EQ(b0xcplkC(1, 3, b0GetLayerId(3, 3), b0GetGroupId(3, 3), sources, 1, &c), 0);
    EXPECT_EQ(chain(c).size(), 7u);
    EXPECT_EQ(b0xcplkC(1, 3, 0, b0GetGroupId(3, 3), sources, 1, &c), 1);
}

TEST_F(Copy, AModelGroupCopiedToANewNameTakesItsFloorAndItsOriginAtTheFloorLevel)
{
    const int32_t g1 = b0GetGroupId(3, 2);
    const int32_t groups = b0KindBlock(3)->groupCount;
    int32_t g = 0;
    ASSERT_EQ(b0xcplsGroups(1, 3, "G9", -1, 2800.0, 3000.0, &g1, 1, &g), 0);
    ASSERT_NE(g, 0);
    ASSERT_NE(g, g1);
    EXPECT_EQ(b0KindBlock(3)->groupCount, groups + 1);
    int32_t found = 0;
    b0ggni(3, "G9", -1, &found);
    EXPECT_EQ(found, g);
    // The floor record: the first relation-6 record of class 0.
    int32_t floors[4] = {}, n = 0, cursor = 0;
    m_a4sf(g, 6, floors, 4, &n, &cursor);
    ASSERT_GE(n, 1);
    EXPECT_EQ(m_a4gdd(floors[0], 1), 2800.0);
    EXPECT_EQ(m_a4gdd(floors[0], 3), 3000.0);
    int32_t figure = 0, work = 0;
    ASSERT_EQ(b0GroupCoordSys(3, g, &figure), 0);
    a7GetWorkFrame(&work);
    const double zero[3] = {0, 0, 0};
    double at[3] = {};
    a7PointsBetween(figure, zero, 1, work, at);
    EXPECT_NEAR(at[2], 3000.0, 1e-9);
    // Its cells: L1's two figures and L2's empty cell.
    EXPECT_EQ(chain(cellOf(3, b0GetLayerId(3, 2), g)).size(), 2u);
    EXPECT_NE(cellOf(3, b0GetLayerId(3, 3), g), 0);
    EXPECT_EQ(chain(model(2, 2)).size(), 2u);
}

TEST_F(Copy, ASheetCopiedToAnExistingSheetsNameGivesThatSheet)
{
    const int32_t sheet = b0GetGroupId(1, 1);
    int32_t other = 0;
    const double none[2] = {0, 0};
    ASSERT_EQ(b0NewGroup(1, 0, "SHEET2", -1, none, &other), 0);
    int32_t d = 0;
    EXPECT_EQ(b0xcplsGroups(0, 1, "SHEET2", -1, 0, 0, &sheet, 1, &d), 1);
    EXPECT_EQ(d, other);
    const int32_t two[2] = {sheet, other};
    EXPECT_EQ(b0xcplsGroups(0, 1, "SHEET3", -1, 0, 0, two, 2, &d), 1);
}

class SheetCopy : public Copy {
protected:
    // SHEET1's cell of its paper-frame layer, a model cell, and a sheet
    // record whose targets name both.
    void SetUp() override
    {
        Copy::SetUp();
        // The sheet system layers are known by the system database's "ST".
        b0SetNameClassOverride(1, "ST.用紙枠", -1, 4);
        sheet_ = b0GetGroupId(1, 1);
        ASSERT_EQ(b0FindOrNewCell(1, 1, b0GetLayerId(1, 1), sheet_, &frame_) % 10, 0);
        const int32_t params[7] = {100, 3, 2, 0, 0, 0, 0};
        ASSERT_EQ(cwPutSheetRecord(sheet_, params, 7), 0);
        std::vector<int32_t> words(params, params + 7);
        const int32_t targets[10] = {frame_, 4, 7, 0, 0, model(2, 2), 4, 7, 0, 0};
        ASSERT_EQ(kv::layers::sheetItemWrite(words, 7, 49008, targets, 40), 0);
        ASSERT_EQ(cwPutSheetRecord(sheet_, words.data(), static_cast<int32_t>(words.size())), 0);
    }
    void TearDown() override
    {
        b0SetNameClassOverride(0, nullptr, 0, 0);
        Copy::TearDown();
    }
    std::vector<int32_t> targetsOf(int32_t sheet)
    {
        std::vector<int32_t> words(200);
        int32_t n = 0;
        if (cwGetSheetRecord(sheet, words.data(), 200, &n) != 0) return {};
        words.resize(static_cast<size_t>(n));
        std::vector<char> value;
        if (kv::layers::sheetItemRead(words, 7, 49008, value) != 0) return {};
        std::vector<int32_t> out(value.size() / 4);
        std::memcpy(out.data(), value.data(), out.size() * 4);
        return out;
    }
    int32_t sheet_ = 0, frame_ = 0;
};

TEST_F(SheetCopy, TheCopysTargetsNameItsOwnCellsAndModeTwoDropsWhatCannotBeRepointed)
{
    // The model cell cannot be re-pointed: mode 0 refuses, the copy keeps
    // its targets as copied.
    int32_t copy = 0;
    EXPECT_EQ(b0xcplsGroups(1, 1, "SHEET2", -1, 0, 0, &sheet_, 1, &copy), 2);
    ASSERT_NE(copy, 0);
    EXPECT_EQ(targetsOf(copy), targetsOf(sheet_));
    // The frames of a sheet: the paper frame re-pointed, the model cell dropped.
    int32_t frames = 0;
    ASSERT_EQ(b0CopySheetFrames("SHEET3", -1, sheet_, &frames), 0);
    const int32_t newFrame = cellOf(1, b0GetLayerId(1, 1), frames);
    ASSERT_NE(newFrame, 0);
    ASSERT_NE(newFrame, frame_);
    EXPECT_EQ(targetsOf(frames), (std::vector<int32_t>{newFrame, 4, 7, 0, 0}));
    EXPECT_EQ(targetsOf(sheet_).size(), 10u);
}

TEST_F(Copy, TheFlagsTheIdRecordAndTheRedrawSwitchAreAsBeforeAfterAFailure)
{
    const std::array<std::array<int32_t, 2>, 5> slots = {{{1, 8}, {1, 47}, {4, 8}, {4, 47}, {0, 0}}};
    const std::array<int32_t, 5> before = {1, 2, 1, 3, 0};
    for (size_t i = 0; i < slots.size(); ++i) b4RelFlagSet(slots[i][0], slots[i][1], before[i]);
    int32_t suspend = 0;
    LayerServices s = b0LayerServices();
    EditApi edit = kv::edit::api();
    static int32_t* switchAt = &suspend;
    edit.b0SetRedrawSuspend = [](int32_t v) { *switchAt = v; };
    s.b0GetRedrawSuspend = [] { return *switchAt; };
    b0SetLayerServices(&s);
    kv::lateTable<EditApi>().install(&edit);
    gFailNotice = 1;
    const int32_t sources[1] = {b0GetLayerId(3, 2)};
    int32_t d = 0;
    EXPECT_EQ(b0xcpls(1, 3, "C", -1, sources, 1, &d), 9);
    EXPECT_EQ(azerr, 9);
    const int32_t g1 = b0GetGroupId(3, 2);
    EXPECT_EQ(b0xcplsGroups(1, 3, "G9", -1, 0, 0, &g1, 1, &d), 9);
    for (size_t i = 0; i < slots.size(); ++i) {
        int32_t v = -1;
        b4RelFlagGet(slots[i][0], slots[i][1], &v);
        EXPECT_EQ(v, before[i]) << i;
    }
    int32_t list = 0;
    EXPECT_EQ(b4RelHandleGet(0, 0, &list), 0);
    EXPECT_EQ(suspend, 0);
}

// The re-pointing walk over a record's words: targets of type-2 ids are
// re-pointed, others kept; a damaged entry leaves nothing written.
int32_t resolveOdd(int32_t id, void*) { return id % 2 != 0 ? id + 100 : 0; }

TEST(SheetTargetsWalk, EntriesAreFollowedOnlyInsideTheWords)
{
    const std::vector<int32_t> head = {1, 2, 3};
    struct Case {
        std::vector<int32_t> entries;
        int32_t mode, status;
        std::vector<int32_t> result;
    };
    const Case cases[] = {
        // another item kept, the targets re-pointed
        {{49011, 4, 9, 49008, 20, 1, 4, 7, 0, 0}, 0, 0, {49011, 4, 9, 49008, 20, 101, 4, 7, 0, 0}},
        // mode 2 drops a target it cannot re-point, the length follows
        {{49008, 40, 1, 4, 7, 0, 0, 2, 4, 7, 0, 0}, 2, 0, {49008, 20, 101, 4, 7, 0, 0}},
        // other modes refuse it
        {{49008, 20, 2, 4, 7, 0, 0}, 0, 2, {}},
        {{49008, 24, 1, 4, 7}, 0, 2, {}},          // the value leaves the words
        {{49008, -4, 1}, 0, 2, {}},                // a negative length
        {{49011, 4, 9, 49008}, 0, 2, {}},          // a cut entry
        {{}, 0, 0, {}},                            // no entries
    };
    for (const Case& c : cases) {
        std::vector<int32_t> words = head;
        words.insert(words.end(), c.entries.begin(), c.entries.end());
        std::vector<int32_t> out = {42};
        EXPECT_EQ(kv::layers::sheetTargetsRepointed(words, 3, c.mode, resolveOdd, nullptr, out), c.status);
        if (c.status == 0) {
            std::vector<int32_t> expected = head;
            expected.insert(expected.end(), c.result.begin(), c.result.end());
            EXPECT_EQ(out, expected);
        } else {
            EXPECT_EQ(out, std::vector<int32_t>{42});
        }
    }
}

}  // namespace copy_cases
