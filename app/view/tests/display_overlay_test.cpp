// Overlay items over windows made by awCreateWin in both back ends: ids,
// batching, erase, drags, shared blocks, snap markers and item upkeep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "creation_fixture.h"
#include "db/coordsys.h"
#include "db/kindtables.h"
#include "db/services.h"
#include "graphics/agoptions.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"
#include "kvtest/glrecorder.h"
#include "kvui/window.h"
#include "kvui/winconst.h"
#include "view/cursor.h"
#include "view/dispoverlay.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/services.h"
#include "view/snapfig.h"
#include "view/table.h"
#include "cmdlang/programs.h"
#include "cmdlang/levels.h"
#include "cmdlang/programstack.h"
#include "hlwaz/latebound.h"
#include "qvf/api.h"
#include "qvf/qvtread.h"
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

// The shipped snap figures, read by the QVT text reader with the shipped
// program store.
int32_t loadShippedSnapFigures()
{
    acResetLevels();
    acResetProgramStack();
    if (acLoadProgramStore(KV_CL_SHIPPED_STORE, -1) != 0) return -1;
    QvfApi q = kv::qvf::api();
    q.CETIN = CETIN;
    kv::lateTable<QvfApi>().install(&q);
    kvview::setSnapFolder(KV_SNAP_SOURCE);
    azerr = 0;
    const int32_t r = aoiset();
    kvview::setSnapFolder("");
    kv::lateTable<QvfApi>().install(nullptr);
    return r == 0 ? azerr : r;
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
        awSetOverlayItemMode(kv::view::kOverlayItemsGl);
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
    ASSERT_EQ(first.size(), 2u);           // one item per window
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

// The item list lives in the key sets' cell pool: the libraries' reset,
// which gives that pool back, forgets the list too. A list left behind named
// a cell of the next pool, which the next overlay wrote into (a window's
// index tree, say).
TEST_F(DisplayOverlays, TheLibraryResetForgetsTheListWithThePoolItLivesIn)
{
    ASSERT_GT(add(), 0);
    ASSERT_FALSE(kvview::overlayItems().empty());
    kvtest::resetAll();
    ASSERT_EQ(kvview::overlayBlocks(), 0);
    EXPECT_TRUE(kvview::overlayItems().empty());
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

// Window 3's view lies at (10, 0, 0) of the world.
int32_t shiftedView(int32_t window, int32_t* system, double* frame)
{
    if (window != 3) return 1;
    const double v[12] = {10, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    *system = 1;
    std::copy(v, v + 12, frame);
    return 0;
}

TEST_F(DisplayOverlays, AFigureIsCarriedIntoTheSystemOfTheFirstWindow)
{
#ifndef KV_KIND_TABLES_SHIPPED
    GTEST_SKIP() << "no shipped kind tables";
#else
    ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    agResetEngine();
    const FigureServices saved = kv::db::figureServices();
    FigureServices f = saved;
    f.viewFrame = shiftedView;
    kv::db::setFigureServices(&f);
    a7ResetDocFrames();
    int32_t previous = 0;
    a7SwapCoordSystem(1, &previous);
    ASSERT_EQ(a7CurrentCoordSystem(), 1);
    for (const int32_t w : {2, 3}) table().viewFrameCs[w - 1] = 1;
    const auto plain = itemsOf(add());
    // Window 2 comes first and draws in window 3's view system.
    table().viewFrameCs[1] = -13;
    const auto carried = itemsOf(add());
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(carried.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const std::vector<double> a = kvview::overlayRecords(plain[i]), b = kvview::overlayRecords(carried[i]);
        ASSERT_EQ(a.size(), b.size());
        ASSERT_EQ(a.size(), 7u);
        // Both ends of the line moved by -10 in x, nothing else.
        EXPECT_EQ(b, (std::vector<double>{a[0], a[1] - 10, a[2], a[3], a[4] - 10, a[5], a[6]}));
    }
    // A system the figure store cannot give leaves the figure as it came.
    table().viewFrameCs[1] = -14;
    const auto kept = itemsOf(add());
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kvview::overlayRecords(kept[0]), kvview::overlayRecords(plain[0]));
    table().viewFrameCs[1] = 1;
    a7ResetDocFrames();
    kv::db::setFigureServices(&saved);
#endif
}

TEST_F(DisplayOverlays, APannedWindowShowsItsRecordsInOneOverlay)
{
    int32_t id = 0;
    aoPanOverlay(2, &id);  // nothing shown: no overlay
    EXPECT_EQ(id, 0);
    // One drawn record in window 2's index.
    aoOwnSetsForAll(1);
    float d = 0.65f;
    int32_t in[4] = {700, 0, 3, 0};
    std::memcpy(&in[3], &d, 4);
    KeySetNo set = 0;
    ASSERT_EQ(alect2(2, in, &set, 1), 0);
    aoOwnSetsForAll(0);
    std::vector<int32_t> rec(11, 0);
    rec[0] = 700;
    const float box[6] = {0, 0, 0, 100, 50, 0};
    std::memcpy(&rec[1], box, sizeof box);
    rec[7] = 0x3;
    ASSERT_EQ(aoIdxPutOver(set, rec.data(), 1), 0);

    aoPanOverlay(2, &id);
    ASSERT_GT(id, 0);
    const auto first = itemsOf(id);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].window, 2);
    // The next step replaces it.
    const int32_t old = id;
    aoPanOverlay(2, &id);
    EXPECT_NE(id, old);
    EXPECT_TRUE(itemsOf(old).empty());
    EXPECT_EQ(itemsOf(id).size(), 1u);
    aoOverlayErase(id);
    EXPECT_EQ(kvview::overlayBlocks(), 0);
}

TEST_F(DisplayOverlays, NothingToDrawMakesNoItem)
{
    awSetOverlayItemMode(kv::view::kOverlayItemsScreen);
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
    awSetOverlayItemMode(kv::view::kOverlayItemsScreen);
    int32_t x = 0;
    ASSERT_EQ(aoOverlayAddXor(kLine.data(), static_cast<int32_t>(kLine.size()), &x), 0);
    for (const auto& it : itemsOf(x)) EXPECT_EQ(it.flags & 0x5, 0x5);  // drawn, type 2
    EXPECT_EQ(kvview::overlayBlocks(), 2);                             // a screen record per window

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
        if (it.window == 2) { EXPECT_TRUE(it.flags & 0x8); }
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
    ASSERT_EQ(loadShippedSnapFigures(), 0);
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

TEST_F(DisplayOverlays, WindowOneTakesAMarkerWhileItIsShown)
{
    // Window 1 is the first slot's model master; shown, it is the user's
    // first view and shows the snap like the others, hidden it does not.
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(loadShippedSnapFigures(), 0);
    const double p[3] = {100, 200, 0};
    auto windows = [](int32_t id) {
        std::vector<int32_t> w;
        for (const auto& it : itemsOf(id)) w.push_back(it.window);
        std::sort(w.begin(), w.end());
        return w;
    };
    ASSERT_TRUE(kvui::isWindowVisible(table().frameWnd[0]));
    int32_t id = 0;
    EXPECT_EQ(aoSnapMarkAll(p, 1, &id), 0);
    EXPECT_EQ(windows(id), (std::vector<int32_t>{1, 2, 3}));
    aoimgc(id);
    kvui::showWindow(table().frameWnd[0], kvui::SW_HIDE);
    id = 0;
    EXPECT_EQ(aoSnapMarkAll(p, 1, &id), 0);
    EXPECT_EQ(windows(id), (std::vector<int32_t>{2, 3}));
    aoimgc(id);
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
