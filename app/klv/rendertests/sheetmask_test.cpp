// The transform mode as the view-mask editor runs it in a sheet window: the
// frame it shows around the mask's figure is a temporary of that window
// alone, and the mode's end takes it off the window's display as well as out
// of the temporary figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "drawingwindows.h"
#include "kvtest/elementtext.h"
#include "transform/api.h"
#include "transform/editors.h"
#include "transform/highlight.h"
#include "transform/mode.h"
#include "view/keyset.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/tempdisp.h"
#include "shell/bgsave.h"
#include "hlwa4/recordlayer.h"

namespace klv_sheetmask_test {
namespace {

std::vector<double> gFigure;
std::vector<int32_t> gFramesSeen;  // the frame's temporary at each event asked for
bool gShownOnSheet = false;        // ... filed in the sheet window's own pseudo entry

bool shownUnder(int32_t w, int32_t key, int32_t id)
{
    int32_t rec[5] = {}, found = 0;
    aoIdxLookup(w, key, rec, &found);
    if (!found) return false;
    aoIsIdxEntry(rec[4], id, &found);
    return found != 0;
}

int32_t next(int32_t* source, int32_t* event, double* point, int32_t*, int32_t, int32_t* count)
{
    if (frameOverlayId != 0) {
        gFramesSeen.push_back(frameOverlayId);
        gShownOnSheet = shownUnder(1, -5, frameOverlayId);
    }
    // Enter at once: the mode ends without a change.
    *source = 0;
    *event = 30;
    point[0] = point[1] = point[2] = 0;
    if (count) *count = 0;
    return 0;
}

const BqInput kEnterAtOnce{
    next,
    [](int32_t* s, int32_t* e, double* p) { return next(s, e, p, nullptr, 0, nullptr); },
    [](int32_t* s, int32_t* e, int32_t* keys, int32_t capacity, int32_t* count) {
        double p[3];
        return next(s, e, p, keys, capacity, count);
    },
    [](int32_t* down) { *down = 0; },
    [](int32_t* value) { *value = 13; },
    [](int32_t, const double*, double, int32_t* apart) { *apart = 1; },
    [](int32_t, double* n) { n[0] = 0, n[1] = 0, n[2] = 1; },
    [](int32_t*, int32_t*, double*) { return int32_t{1}; },
    [](int32_t, int32_t*, double*, int32_t, int32_t, const int32_t*, const int32_t*, int32_t, int32_t* changed) {
        *changed = 0;
    },
};

class SheetMask : public klvrender::DrawingWindows {
protected:
    void SetUp() override
    {
        DrawingWindows::SetUp();
        gFramesSeen.clear();
        gShownOnSheet = false;
        services_ = *bqModeServices();
        services_.readFigure = [](int32_t, double* out, int32_t capacity, int32_t* length, int32_t* cursor) {
            *cursor = 0;
            if (static_cast<int32_t>(gFigure.size()) > capacity) return int32_t{2};
            std::copy(gFigure.begin(), gFigure.end(), out);
            *length = static_cast<int32_t>(gFigure.size());
            return int32_t{0};
        };
        services_.nextCommand = [](int32_t*, int32_t*, int32_t*, int32_t*) { return int32_t{1}; };
        services_.question = [](int32_t, int32_t, int32_t, int32_t, int32_t* answer) { *answer = 1; };
        bqSetModeServices(&services_);
        bqSetInput(&kEnterAtOnce);
    }
    void TearDown() override
    {
        bqSetInput(nullptr);
        bqSetModeServices(nullptr);
        DrawingWindows::TearDown();
    }
    BqModeServices services_{};
};

TEST_F(SheetMask, TheFramesTemporaryLeavesTheSheetWindowWithTheMode)
{
    newDrawingWithPlan(1);
    int32_t work = 0;
    ASSERT_EQ(B1TMOP(&work), 0);
    ASSERT_EQ(aoIdxInitPseudo(1), 0);
    kv::view::table().sheetNo[0] = 1;
    awCurWin = 1;
    int32_t figure = 0;
    ASSERT_EQ(m_a4cd(&figure), 0);
    // A composite gets a frame round its members (the bare outline a mask
    // editor writes gets none).
    gFigure = kvtest::ElementText::parse("( 22 ( 6 0 0 0 100 0 0 200 0 0 ) ( 5 200 0 0 300 0 0 ) )");
    std::vector<double> out(60000);
    int32_t words = 0;
    const double point[3] = {100, 0, 0};
    EXPECT_EQ(kv::transform::api().bqeditD(figure, point, out.data(), 60000, &words), 1);
    ASSERT_FALSE(gFramesSeen.empty());
    const int32_t frame = gFramesSeen.front();
    EXPECT_TRUE(gShownOnSheet);
    EXPECT_EQ(frameOverlayId, 0);
    EXPECT_FALSE(shownUnder(1, -5, frame));
    // ... and out of the temporary figures.
    int32_t plain = 0, current = 0;
    aoTempIdStrip(frame, &plain);
    m_a4qvcb(&current);
    m_a4svcb(work);
    EXPECT_NE(m_a4vc(plain), 1);
    m_a4svcb(current);
    b1CloseSessionWorkDb();
}

}  // namespace
}  // namespace klv_sheetmask_test
