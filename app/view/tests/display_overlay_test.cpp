// Overlay items over windows made by awCreateWin in both back ends: ids,
// batching, erase, drags, shared blocks, snap markers and item upkeep.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "creation_fixture.h"
#include "db/coordsys.h"
#include "hlwaz/status.h"
#include "kvtest/glrecorder.h"
#include "view/cursor.h"
#include "view/dispoverlay.h"
#include "view/keyset.h"
#include "view/services.h"
#include "view/snapfig.h"
#include "view/table.h"
#include "view/transform.h"

namespace display_overlay_test {

using kv::view::table;
using kvtest::GlRecording;

double head(int32_t code, int32_t count)
{
    const int32_t h[2] = {code, count};
    double w;
    std::memcpy(&w, h, 8);
    return w;
}

// A 3D line from (0, 0, 0) to (10, 20, 0).
const std::vector<double> kLine = {head(5, 6), 0, 0, 0, 10, 20, 0};

std::vector<DisplayOverlayItem> itemsOf(int32_t id)
{
    std::vector<DisplayOverlayItem> out;
    for (const auto& it : kvview::overlayItems())
        if (it.id == id) out.push_back(it);
    return out;
}

class DisplayOverlays : public creation_fixture::Windows {
protected:
    void SetUp() override
    {
        kvview::keySetResetAll();
        kvview::overlayReset();
        creation_fixture::Windows::SetUp();
        ASSERT_EQ(make(2, 1), 0);
        ASSERT_EQ(make(3, 1), 0);
    }
    void TearDown() override
    {
        awSetOverlayItemMode(0);
        aoisetFree();
        kvview::overlayReset();
        creation_fixture::Windows::TearDown();
        kvview::keySetResetAll();
    }
    int32_t add(const std::vector<double>& s = kLine)
    {
        int32_t id = 0;
        EXPECT_EQ(aoOverlayAdd(s.data(), static_cast<int32_t>(s.size()), &id), 0);
        return id;
    }
};

TEST_F(DisplayOverlays, IdsFollowAndErasingOneLeavesTheOther)
{
    GlRecording rec;
    const int32_t a = add(), b = add();
    ASSERT_GT(a, 0);
    EXPECT_EQ(b, a + 1);
    const auto first = itemsOf(a);
    ASSERT_EQ(first.size(), 2u);  // one item per window
    EXPECT_EQ(first[0].flags, 0x1 | 0x4);  // drawn, owner of the block
    EXPECT_EQ(first[1].flags, 0x1);        // the later window shares it
    EXPECT_EQ(first[0].handle, first[1].handle);
    EXPECT_EQ(kvview::overlayBlocks(), 2);
    EXPECT_EQ(rec->count("glFlush"), 4);  // each item drawn at once

    aoOverlayErase(a);
    EXPECT_TRUE(itemsOf(a).empty());
    ASSERT_EQ(itemsOf(b).size(), 2u);
    for (const auto& it : itemsOf(b)) EXPECT_TRUE(it.flags & 0x1);
    EXPECT_EQ(kvview::overlayBlocks(), 1);

    const auto before = kvview::overlayItems();
    aoOverlayErase(0);  // ids start at 1
    EXPECT_EQ(kvview::overlayItems().size(), before.size());
}

TEST_F(DisplayOverlays, BatchingMarksThenSwapsOnce)
{
    const int32_t a = add(), b = add();
    EXPECT_EQ(aosdmd(1), 0);
    aoOverlayErase(a);
    const auto marked = itemsOf(a);
    ASSERT_EQ(marked.size(), 2u);
    for (const auto& it : marked) EXPECT_TRUE(it.flags & 0x2);
    {
        GlRecording rec;
        EXPECT_EQ(aosdmd(0), 1);
        EXPECT_TRUE(itemsOf(a).empty());
        EXPECT_EQ(itemsOf(b).size(), 2u);
        EXPECT_EQ(rec->count("glFlush"), 2);  // the rest drawn again
    }
    GlRecording rec;
    EXPECT_EQ(aosdmd(0), 0);  // already 0: nothing
    EXPECT_EQ(rec->calls().size(), 0u);
    int32_t mode = -1;
    aoGetOverlayMode(&mode);
    EXPECT_EQ(mode, 0);
}

TEST_F(DisplayOverlays, AnOpenGlDragDrawsDisplaced)
{
    const int32_t a = add();
    const double v[3] = {5, -3, 0};
    aosdmd(1);
    aordel(a);
    for (const auto& it : itemsOf(a)) EXPECT_TRUE(it.flags & 0x2);
    EXPECT_EQ(aormv(a, v), 0);
    for (const auto& it : itemsOf(a)) {
        EXPECT_TRUE(it.flags & 0x20);
        EXPECT_FALSE(it.flags & 0x2);  // the move clears the mark; the swap takes the picture
        double m[3];
        ASSERT_TRUE(kvview::overlayMoveVector(it, m));
        EXPECT_EQ(m[0], 5);
        EXPECT_EQ(m[1], -3);
    }
    GlRecording rec;
    aosdmd(0);
    for (const auto& it : itemsOf(a)) EXPECT_TRUE(it.flags & 0x1);
    EXPECT_EQ(itemsOf(a).size(), 2u);
}

TEST_F(DisplayOverlays, NothingToDrawMakesNoItem)
{
    awSetOverlayItemMode(1);
    int32_t id = 0;
    const std::vector<double> empty = {head(6, 0)};
    EXPECT_EQ(aoOverlayAdd(empty.data(), 1, &id), 0);
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(kvview::overlayItems().empty());
    EXPECT_EQ(kvview::overlayBlocks(), 0);
}

TEST_F(DisplayOverlays, WindowDeletionKeepsSharedBlocksForTheOthers)
{
    const int32_t a = add();
    ASSERT_EQ(itemsOf(a).size(), 2u);
    const int32_t owner = itemsOf(a)[0].window;
    aosdmd(1);
    aoOverlayErase(a);
    aodet1(owner);  // the owning item goes first
    ASSERT_EQ(itemsOf(a).size(), 1u);
    EXPECT_EQ(kvview::overlayBlocks(), 1);  // the other window's item still holds it
    aosdmd(0);
    EXPECT_TRUE(itemsOf(a).empty());
    EXPECT_EQ(kvview::overlayBlocks(), 0);

    // A window without items: nothing changes.
    const int32_t b = add();
    const auto before = kvview::overlayItems();
    aodet1(7);
    EXPECT_EQ(kvview::overlayItems().size(), before.size());
    aodet1(2);
    aodet1(3);
    EXPECT_TRUE(itemsOf(b).empty());
    EXPECT_EQ(kvview::overlayBlocks(), 0);
}

TEST_F(DisplayOverlays, ScreenBackEndRebuildsPerspectiveDrags)
{
    awSetOverlayItemMode(1);
    int32_t x = 0;
    ASSERT_EQ(aoOverlayAddXor(kLine.data(), static_cast<int32_t>(kLine.size()), &x), 0);
    for (const auto& it : itemsOf(x)) EXPECT_EQ(it.flags & 0x5, 0x5);  // drawn, type 2
    EXPECT_EQ(kvview::overlayBlocks(), 2);  // a screen record per window

    // A parallel drag shifts the records.
    const double v[3] = {1, 1, 0};
    EXPECT_EQ(aormv(x, v), 0);

    // Over a perspective view the shift is not exact: rebuild.
    table().viewOptions[2][kv::view::kOptProjection] = 2;
    azerr = 0;
    EXPECT_EQ(aormv(x, v), 1);
    EXPECT_EQ(azerr, 1);
    bool flagged = false;
    for (const auto& it : itemsOf(x)) flagged |= it.window == 3 && (it.flags & 0x10);
    EXPECT_TRUE(flagged);
    EXPECT_EQ(aordp2(kLine.data(), static_cast<int32_t>(kLine.size()), x, v), 0);
    EXPECT_EQ(itemsOf(x).size(), 2u);
    EXPECT_EQ(kvview::overlayBlocks(), 2);
    // Rebuilt or shifted items are drawn by the next redraw; a rebuild that
    // made nothing leaves its item without data.
    for (const auto& it : itemsOf(x)) EXPECT_TRUE((it.flags & 0x1) == 0 || (it.flags & 0x8)) << it.window;
    aosdmd(1);
    aosdmd(0);
    for (const auto& it : itemsOf(x)) EXPECT_TRUE((it.flags & 0x1) || (it.flags & 0x8)) << it.window;

    // After a presentation the XOR items are off the screen: 0x8.
    aorclr(2);
    for (const auto& it : itemsOf(x))
        if (it.window == 2) EXPECT_TRUE(it.flags & 0x8);
    aoOverlayErase(x);
    EXPECT_TRUE(itemsOf(x).empty());
    EXPECT_EQ(kvview::overlayBlocks(), 0);
}

TEST_F(DisplayOverlays, AorclrIsScreenOnlyAndTwinMarksAll)
{
    const int32_t a = add();
    aorclr(2);
    for (const auto& it : itemsOf(a)) EXPECT_FALSE(it.flags & 0x8);
    aorclrTwin(2);
    for (const auto& it : itemsOf(a)) EXPECT_EQ((it.flags & 0x8) != 0, it.window == 2);
}

#ifdef KV_SNAP_SOURCE
TEST_F(DisplayOverlays, SnapMarkersSkipWindowsBeyondTheirDepth)
{
    kvview::setSnapFolder(KV_SNAP_SOURCE);
    ASSERT_EQ(aoiset(), 0);
    kvview::setSnapFolder("");
    const double p[3] = {100, 200, 0};
    int32_t id = 0;
    EXPECT_EQ(aoSnapMarkAll(p, 1, &id), 0);
    auto marks = itemsOf(id);
    ASSERT_EQ(marks.size(), 2u);
    for (const auto& it : marks) {
        EXPECT_EQ(it.kind, 1);
        EXPECT_EQ(it.flags, 0x1 | 0x4 | 0x40);
    }
    aoimgc(id);
    EXPECT_TRUE(itemsOf(id).empty());

    // Window 3's depth limits leave the point out.
    double q[3];
    awModelToView(a7CurrentCoordSystem(), p, 1, 3, q);
    table().depthRange[2] = {q[2] - 1, q[2] - 2};
    id = 0;
    EXPECT_EQ(aoSnapMark(0, 1, p, 5, &id), 0);
    marks = itemsOf(id);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].window, 2);
    EXPECT_EQ(marks[0].flags, 0x1 | 0x4);  // XOR: first pass

    // Batched markers are filed undrawn and drawn by the redraw.
    aosdmd(1);
    int32_t batched = 0;
    EXPECT_EQ(aoSnapMarkWin(2, p, 2, &batched), 0);
    ASSERT_EQ(itemsOf(batched).size(), 1u);
    EXPECT_EQ(itemsOf(batched)[0].flags & 0x1, 0);
    aosdmd(0);
    EXPECT_EQ(itemsOf(batched)[0].flags & 0x1, 0x1);

    azerr = 0;
    EXPECT_EQ(aoSnapMarkAll(p, 9, &id), 1);
    EXPECT_EQ(azerr, 1);
    aoisetFree();
    int32_t none = 0;
    EXPECT_EQ(aoSnapMarkAll(p, 1, &none), 0);  // an empty slot draws nothing
    EXPECT_EQ(none, 0);
}
#endif

TEST_F(DisplayOverlays, ANewWindowGetsTheShownOverlays)
{
    const int32_t a = add();
    ASSERT_EQ(make(4, 1), 0);
    EXPECT_EQ(aoOverlayReAdd(4), 0);
    auto items = itemsOf(a);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2].window, 4);
    EXPECT_EQ(items[2].handle, items[0].handle);  // the owner's block, shared
    EXPECT_EQ(items[2].flags, 0x1);
    EXPECT_EQ(aoOverlayReAdd(4), 0);  // once only
    EXPECT_EQ(itemsOf(a).size(), 3u);
    aoOverlayErase(a);
    EXPECT_EQ(kvview::overlayBlocks(), 0);
}

TEST_F(DisplayOverlays, PutItemsAndDropElem)
{
    const std::vector<double> records = {head(10005, 4), 0, 0, 1, 1};
    int32_t id = 0;
    EXPECT_EQ(aoOverlayPut(2, records.data(), static_cast<int32_t>(records.size()), 0, &id), 0);
    ASSERT_EQ(itemsOf(id).size(), 1u);
    EXPECT_EQ(itemsOf(id)[0].flags, 0x1 | 0x4);
    EXPECT_EQ(aoOverlayPut(3, records.data(), static_cast<int32_t>(records.size()), 0, &id), 0);
    EXPECT_EQ(itemsOf(id).size(), 2u);
    aoOverlayDropElem(id);
    EXPECT_TRUE(itemsOf(id).empty());
    EXPECT_EQ(kvview::overlayBlocks(), 0);
}

}  // namespace display_overlay_test
