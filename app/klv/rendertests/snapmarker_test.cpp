// Snap markers as bound at start-up: the snap figures shipped beside the
// program, loaded by the start-up step, drawn through the point input's
// entry over a plan window showing a line, at constant size on the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "db/figurewrite.h"
#include "edit/start.h"
#include "layers/start.h"
#include "cmdlang/programs.h"
#include "hlwaz/latebound.h"
#include "qvf/api.h"
#include "qvf/qvtread.h"
#include "graphics/render.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "input/services.h"
#include "kvtest/reference.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "drawingwindows.h"
#include "services.h"
#include "shell/config.h"
#include "solid/region.h"
#include "shell/drawfiles.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "view/displayhooks.h"
#include "view/dispoverlay.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/services.h"
#include "view/snapfig.h"
#include "view/table.h"
#include "view/transform.h"
#include "window/tables.h"

namespace klv_snapmarker_test {
namespace {

using klvrender::ints;

class SnapMarkers : public klvrender::DrawingWindows {
protected:
    void bindSteps() override
    {
        // The figures are QVT text, read by the program "CETIN" of the
        // compiled store.
        ASSERT_EQ(acLoadProgramStore(KV_CMDLANG_STORE, -1), 0);
        saved_ = kv::qvf::api();
        QvfApi q = saved_;
        q.CETIN = CETIN;
        kv::lateTable<QvfApi>().install(&q);
    }
    void SetUp() override
    {
        DrawingWindows::SetUp();
        kvview::overlayReset();
    }
    void TearDown() override
    {
        aoisetFree();
        kv::lateTable<QvfApi>().install(&saved_);
        kvview::overlayReset();
        DrawingWindows::TearDown();
    }
    QvfApi saved_{};
};

// snap-marker.png, checked by eye: on black, a white line along X from a
// third of the window's width to two thirds, and centred on its right end
// the end-point marker of snap1.qvt, a white square of 3 mm (12 pixels of
// a quarter millimetre); nothing else.
TEST_F(SnapMarkers, TheEndPointMarkerIsDrawnOverThePlanWindowAtTheLinesEnd)
{
    ASSERT_EQ(shellServices().aoiset(), 0);
    for (int32_t slot = 1; slot <= 8; ++slot) {
        int32_t words = 0;
        ASSERT_NE(aoSnapFigure(slot, &words), nullptr) << slot;
        EXPECT_GT(words, 0) << slot;
    }
    // Window 1 is the slot's model master: the plan is window 2.
    ASSERT_NO_FATAL_FAILURE(newDrawingWithPlan(2, {-1000, -1125, 2000, 1125}, 0.01));
    awBuildProjection(2);
    mySetPixelSize(0.25, 0.25);  // a screen of quarter-millimetre pixels
    awCurWin = 2;

    // A line of length 1000 along X, registered and drawn.
    std::vector<double> line{ints(5, 6), 0, 0, 0, 1000, 0, 0};
    int32_t figure = 0, position = 0;
    ASSERT_EQ(a7WriteFigure(&figure, line.data(), static_cast<int32_t>(line.size()), &position), 0);
    int32_t parent = 0, element = 0;
    ASSERT_EQ(m_a4cd(&parent), 0);
    ASSERT_EQ(m_a4cd(&element), 0);
    aoOwnSetsForAll(1);
    int32_t entry[5] = {parent, 0, 3, 0, 0};
    ASSERT_EQ(shellServices().alect3(2, entry, 1), 0);
    aoOwnSetsForAll(0);
    int32_t found = 0;
    aoIdxLookup(2, parent, entry, &found);
    ASSERT_EQ(found, 1);
    ASSERT_EQ(shellServices().aoDrawList(entry, 2, 0), 0);
    shellServices().aodpkd(&element, &figure, 1);
    kv::view::displayListHooks().repaint(2);

    // The point input's marker at the line's end, every window but the master.
    const double end[3] = {1000, 0, 0};
    int32_t id = 0;
    ASSERT_EQ(aoSnapMarkWin(0, end, 1, &id), 0);
    ASSERT_GT(id, 0);
    int32_t items = 0;
    for (const auto& it : kvview::overlayItems()) items += it.id == id && it.window == 2;
    EXPECT_EQ(items, 1);
    EXPECT_TRUE(kvtest::matchesReference(picture(2), KV_TEST_DATA "/snap-marker.png", 2, 0));

    // Taken off again, the next present shows the line alone.
    aoimgc(id);
    for (const auto& it : kvview::overlayItems()) EXPECT_NE(it.id, id);
}

}  // namespace
}  // namespace klv_snapmarker_test
