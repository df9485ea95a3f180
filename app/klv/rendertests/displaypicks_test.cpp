// Element picks through the bindings of start-up: a line drawn in a plan
// window is found by the point input's pick on it and not beside it, its
// records come from the window's index and its geometry from the display,
// and the pick point reaches the display for the pick only.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "db/coordsys.h"
#include "db/figurewrite.h"
#include "displaypicks.h"
#include "edit/edithooks.h"
#include "graphics/render.h"
#include "hlwa4/record.h"
#include "hlwaz/latebound.h"
#include "input/driver.h"
#include "input/pick.h"
#include "input/pickhooks.h"
#include "input/services.h"
#include "kvtest/glrecorder.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "drawingwindows.h"
#include "services.h"
#include "shell/config.h"
#include "shell/screenblocks.h"
#include "shell/drawfiles.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "view/boxcache.h"
#include "view/highlight.h"
#include "view/keyset.h"
#include "view/pickfeed.h"
#include "view/register.h"
#include "view/table.h"
#include "view/transform.h"

namespace klv_displaypicks_test {
namespace {

using klvrender::ints;

class PickFindsDrawn : public klvrender::PickWindows {
protected:
    int32_t figure = 0, parent = 0, element = 0;

    // A line from (0, 0, 0) to (1000, 0, 0) drawn in plan window 1.
    void drawLine()
    {
        ASSERT_NO_FATAL_FAILURE(newDrawingWithPlan());
        std::vector<double> line{ints(5, 6), 0, 0, 0, 1000, 0, 0};
        int32_t position = 0;
        ASSERT_EQ(a7WriteFigure(&figure, line.data(), static_cast<int32_t>(line.size()), &position), 0);
        ASSERT_EQ(m_a4cd(&parent), 0);
        ASSERT_EQ(m_a4cd(&element), 0);
        aoOwnSetsForAll(1);
        int32_t entry[5] = {parent, 0, 3, 0, 0};
        ASSERT_EQ(shellServices().alect3(1, entry, 1), 0);
        aoOwnSetsForAll(0);
        int32_t found = 0;
        aoIdxLookup(1, parent, entry, &found);
        ASSERT_EQ(found, 1);
        kvtest::GlRecording rec;
        ASSERT_EQ(shellServices().aoDrawList(entry, 1, 0), 0);
        shellServices().aodpkd(&element, &figure, 1);
    }

    std::vector<int32_t> pickAt(double x, double y)
    {
        const double model[3] = {x, y, 0};
        double view[3] = {};
        awModelToView(a7CurrentCoordSystem(), model, 1, 1, view);
        std::vector<int32_t> keys(10);
        int32_t found = -1;
        aqgpik(1, view, 1, 10, keys.data(), &found);
        keys.resize(static_cast<size_t>(std::max(found, 0)));
        return keys;
    }
};

TEST_F(PickFindsDrawn, TheLineIsPickedOnItAndNotBesideIt)
{
    const auto input = kv::lateNames(kv::unboundEntries(aqInputServices()));
    for (const char* name : {"aoElemShown", "aoSetPickPoint"})
        EXPECT_EQ(std::find(input.begin(), input.end(), std::string(name)), input.end()) << name;
    drawLine();
    EXPECT_EQ(pickAt(500, 0), std::vector<int32_t>{figure});
    EXPECT_EQ(pickAt(500, 0.5), std::vector<int32_t>{figure});  // within the aperture
    EXPECT_TRUE(pickAt(500, 60).empty());
    EXPECT_TRUE(pickAt(1200, 0).empty());
    // The pick point was the display's for the pick only.
    EXPECT_EQ(aoGetPickPoint(nullptr, nullptr, nullptr), 0);
}

TEST_F(PickFindsDrawn, TheBoxBufferIsHandedOverDirectoryFirst)
{
    drawLine();
    const int32_t* words = nullptr;
    int32_t length = 0, top = 0;
    ASSERT_EQ(kv::input::pickHooks().aoBoxBuffer(1, &words, &length, &top), 0);
    ASSERT_NE(words, nullptr);
    ASSERT_GT(top, 0);
    ASSERT_EQ(top % 5, 0);
    // Every listed entry's records lie in the copy where its word 1 says.
    bool sawParent = false;
    for (int32_t at = 0; at < top; at += 5) {
        const int32_t* e = words + at;
        if (e[4] == 0) continue;
        ASSERT_GE(e[1], 1);
        ASSERT_LE(e[1] - 1 + e[4], length);
        if (e[0] != parent) continue;
        sawParent = true;
        ASSERT_EQ(e[4], 11);
        EXPECT_EQ(words[e[1] - 1], figure);
    }
    EXPECT_TRUE(sawParent);
    // A window that shows nothing gives no buffer.
    EXPECT_NE(kv::input::pickHooks().aoBoxBuffer(7, &words, &length, &top), 0);
}

TEST_F(PickFindsDrawn, RecordsComeFromTheIndexAndGeometryFromTheDisplay)
{
    drawLine();
    int32_t entries[2 * 11] = {}, count = 0;
    ASSERT_EQ(kv::input::pickHooks().aoElemEntries(1, parent, entries, 2, &count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(entries[0], figure);
    EXPECT_EQ(kv::input::pickHooks().aoElemEntries(1, parent, entries, 0, &count), 2);
    EXPECT_EQ(kv::input::pickHooks().aoElemEntries(1, parent + 1000, entries, 2, &count), 1);

    double geometry[64] = {};
    int32_t words = 0;
    ASSERT_EQ(kv::input::pickHooks().aoElemGeometry(1, figure, geometry, 64, &words), 0);
    ASSERT_GE(words, 7);
    EXPECT_EQ(kv::input::pickHooks().aoElemGeometry(1, figure, geometry, 3, &words), 1);
}

TEST_F(PickFindsDrawn, TheScreenSaveCarriesTheSelectionHighlight)
{
    drawLine();
    kvview::highlightReset();
    kv::edit::editInputHooks().aohlsd(&figure, 1);
    WinContents c;
    ASSERT_EQ(shellServices().aoWinContents(1, &c), 0);
    ASSERT_FALSE(c.entries.empty());  // the index part as before
    ASSERT_EQ(c.highlights.size(), 1u);
    EXPECT_EQ(c.highlights[0].first, figure);
    ASSERT_EQ(c.highlights[0].second.size(), 1u);
    EXPECT_EQ(c.highlights[0].second[0], aoHighlightItemWord(1, 0));
    // Restored in a fresh session, it is recorded once more.
    kvview::highlightReset();
    shellServices().aoSetHighlight(1, c.highlights[0].first, c.highlights[0].second.data(), 1);
    int32_t pairs[4] = {}, n = 0;
    ASSERT_EQ(aoHighlightList(0, pairs, 4, &n), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(pairs[0], figure);
    EXPECT_EQ(pairs[1], 1);
    kvview::highlightReset();
}

}  // namespace
}  // namespace klv_displaypicks_test
