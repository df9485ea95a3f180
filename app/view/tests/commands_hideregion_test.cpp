// The hide regions of views on sheets, read from a scratch drawing with hide
// frames written by the test: the load and its buffer, a region added, the
// merge of overlapping regions and their carrying into the view's own
// coordinates, and damaged or unreadable stored figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "convert_fixture.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "view/hideregion.h"
#include "view/table.h"

namespace hideregion_test {

using convert_fixture::ints;
using convert_fixture::Words;
using kv::view::table;

// A closed 2D polyline round the rectangle (x0, y0)-(x1, y1).
Words loop(double x0, double y0, double x1, double y1)
{
    return {ints(10008, 10), x0, y0, x1, y0, x1, y1, x0, y1, x0, y0};
}
Words face(const Words& outline)
{
    Words f{ints(10026, static_cast<int32_t>(outline.size()))};
    f.insert(f.end(), outline.begin(), outline.end());
    return f;
}
int32_t code(double w) { return convert_fixture::lo(w); }
int32_t count(double w) { return convert_fixture::hi(w); }

class HideRegions : public convert_fixture::Drawing {
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        kindTables();
        ASSERT_EQ(fake(1, 1, 12, 400, 300), 1);    // the sheet
        ASSERT_EQ(fake(2, 3, 1, 200, 100, 1), 2);  // a view on it
        view_ = figure(20);
        table().viewRecord[1] = view_;
    }
    // A hide frame of the view whose outline figure holds the stream.
    int32_t frame(const Words& stream)
    {
        const int32_t hide = figure(21);
        const int32_t outline = figure(10048, composite(stream));
        link(view_, 8, hide, 0);
        link(hide, 5, outline, 0);
        return outline;
    }
    static std::vector<int32_t> composite(const Words& stream)
    {
        std::vector<int32_t> data(4 + 2 * stream.size());
        std::memcpy(data.data() + 4, stream.data(), stream.size() * 8);
        return data;
    }
    static std::vector<double>& buffer(int32_t n) { return table().hideRegion[static_cast<size_t>(n - 1)]; }
    int32_t view_ = 0;
};

TEST_F(HideRegions, ARegionLoadsAsA2DFaceInABufferOfAtLeast300Words)
{
    // No frames: count 0, the block untouched.
    buffer(2).reserve(50);
    EXPECT_EQ(awLoadHideRegions(2), 0);
    EXPECT_EQ(awClipCount(2), 0);
    EXPECT_EQ(awClipCap(2), 50);
    // No stored view: nothing at all.
    EXPECT_EQ(awLoadHideRegions(1), 0);

    std::vector<double>().swap(buffer(2));
    frame(loop(0, 0, 10, 10));
    EXPECT_EQ(awLoadHideRegions(2), 0);
    EXPECT_GE(awClipCap(2), 300) << "the first load";
    EXPECT_EQ(buffer(2), face(loop(0, 0, 10, 10)));

    // One more region fits the buffer as it is.
    const std::vector<double> before = buffer(2);
    const Words extra = face(loop(50, 50, 60, 60));
    EXPECT_EQ(awAddHideRegion(2, extra.data()), 0);
    EXPECT_EQ(awClipCount(2), static_cast<int32_t>(before.size() + extra.size()));
    EXPECT_EQ(std::vector<double>(buffer(2).end() - static_cast<std::ptrdiff_t>(extra.size()), buffer(2).end()), extra);
}

// A window made again in a closed window's slot starts without a buffer,
// whatever the closed one had loaded.
TEST_F(HideRegions, AWindowMadeInAClosedWindowsSlotStartsWithoutABuffer)
{
    frame(loop(0, 0, 10, 10));
    ASSERT_EQ(awLoadHideRegions(2), 0);
    ASSERT_GE(awClipCap(2), 300);
    ASSERT_EQ(awUnregisterWin(2), 0);
    ASSERT_EQ(fake(2, 3, 1, 200, 100, 1), 2);
    EXPECT_EQ(awClipCount(2), 0);
    EXPECT_EQ(awClipCap(2), 0);
}

// A figure stored as a whole 2D face loads unwrapped, and the drawing keeps
// the record as it was.
TEST_F(HideRegions, AStoredFaceLoadsUnwrappedWithoutRewritingTheDrawing)
{
    const int32_t outline = frame(face(loop(0, 0, 10, 10)));
    const int32_t words = m_a4gdsz(outline);
    std::vector<int32_t> stored(static_cast<size_t>(words)), again(static_cast<size_t>(words));
    int32_t got = 0;
    m_a4gdn(outline, 1, words, stored.data(), &got);
    EXPECT_EQ(awLoadHideRegions(2), 0);
    EXPECT_EQ(buffer(2), face(loop(0, 0, 10, 10))) << "one header, not two";
    EXPECT_EQ(m_a4gdsz(outline), words);
    m_a4gdn(outline, 1, words, again.data(), &got);
    EXPECT_EQ(again, stored);
}

// Damage: a face header claiming more than the figure holds, and a figure
// that cannot be read, stop the load with 3; the regions read before stay.
TEST_F(HideRegions, DamagedFiguresStopTheLoadKeepingWhatWasRead)
{
    frame(loop(0, 0, 10, 10));
    Words bad = face(loop(20, 20, 30, 30));
    bad[0] = ints(10026, 500);
    frame(bad);
    azerr = 0;
    EXPECT_EQ(awLoadHideRegions(2), 3);
    EXPECT_EQ(azerr, 3);
    EXPECT_EQ(buffer(2), face(loop(0, 0, 10, 10)));
}

// Output of the view on its own: overlapping regions become one, disjoint ones
// stay apart, and every point goes from the sheet's view into the view's own.
TEST_F(HideRegions, OverlappingRegionsMergeAndPointsReachTheViewsCoordinates)
{
    auto& t = table();
    t.viewScale[0] = 0.01;
    t.viewScale[1] = 0.02;
    t.subViewPlacement[1] = {100, 100, 300, 200};
    t.subViewArea[1] = {0, 0, 100, 50};
    const struct {
        std::vector<Words> loops;
        size_t faces;
    } cases[] = {
        {{loop(100, 100, 140, 140), loop(120, 120, 160, 160)}, 1},
        {{loop(100, 100, 110, 110), loop(150, 150, 160, 160)}, 2},
    };
    for (const auto& c : cases) {
        buffer(2).clear();
        for (const Words& l : c.loops) {
            const Words f = face(l);
            buffer(2).insert(buffer(2).end(), f.begin(), f.end());
        }
        ASSERT_EQ(awHide(2), 0) << azerr;
        size_t faces = 0;
        double minX = 1e9, maxX = -1e9;
        const auto& b = buffer(2);
        for (size_t at = 0; at < b.size(); at += 1 + static_cast<size_t>(count(b[at]))) {
            ASSERT_EQ(code(b[at]), 10026);
            ++faces;
            const size_t loopAt = at + 1;
            ASSERT_EQ(code(b[loopAt]), 10008);
            for (int32_t k = 0; k < count(b[loopAt]); k += 2) {
                minX = std::min(minX, b[loopAt + 1 + static_cast<size_t>(k)]);
                maxX = std::max(maxX, b[loopAt + 1 + static_cast<size_t>(k)]);
            }
        }
        EXPECT_EQ(faces, c.faces);
        // Sheet x 100 is the view's 0; 60 sheet units are 30 of the view's.
        EXPECT_NEAR(minX, 0, 1e-6);
        EXPECT_NEAR(maxX, 30, 1e-6);
    }
    // A window that is not on a sheet is left alone.
    buffer(1) = face(loop(0, 0, 1, 1));
    EXPECT_EQ(awHide(1), 0);
    EXPECT_EQ(buffer(1), face(loop(0, 0, 1, 1)));
}

// Seeded sets of up to 40 rectangles and star-shaped outlines on the sheet,
// in chains, nests, rings and apart: the regions awHide leaves cover the
// points the outlines cover and no other, none overlaps another, and a
// chain of squares each meeting the next is one region.
TEST_F(HideRegions, ManyOverlappingRegionsCoverWhatTheyCoveredBefore)
{
    auto& t = table();
    t.viewScale[0] = 0.01;
    t.viewScale[1] = 0.01;
    t.subViewPlacement[1] = {0, 0, 200, 100};
    t.subViewArea[1] = {0, 0, 200, 100};
    std::mt19937_64 random(20270102);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    // Even-odd over a closed loop of n points: a merged region's loop may
    // run out to a hole and back.
    auto inside = [](const std::vector<double>& xy, double x, double y) {
        bool in = false;
        const size_t n = xy.size() / 2;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const double xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    };
    for (int set = 0; set < 60; ++set) {
        SCOPED_TRACE(set);
        std::vector<std::vector<double>> outlines;
        const int n = 2 + static_cast<int>(random() % 39);
        buffer(2).clear();
        for (int k = 0; k < n; ++k) {
            const double cx = uniform(10, 190), cy = uniform(10, 90);
            std::vector<double> xy;
            if (random() % 2) {
                const double w = uniform(1, 20), h = uniform(1, 20);
                xy = {cx, cy, cx + w, cy, cx + w, cy + h, cx, cy + h};
            } else {
                const int corners = 3 + static_cast<int>(random() % 12);
                for (int i = 0; i < corners; ++i) {
                    const double a = 2 * M_PI * (i + uniform(0, 0.8)) / corners, r = uniform(2, 12);
                    xy.insert(xy.end(), {cx + r * std::cos(a), cy + r * std::sin(a)});
                }
            }
            if (random() % 2)
                for (size_t i = 0, j = xy.size() - 2; i < j; i += 2, j -= 2) {
                    std::swap(xy[i], xy[j]);
                    std::swap(xy[i + 1], xy[j + 1]);
                }
            Words l{ints(10008, static_cast<int32_t>(xy.size() + 2))};
            l.insert(l.end(), xy.begin(), xy.end());
            l.insert(l.end(), {xy[0], xy[1]});
            const Words f = face(l);
            buffer(2).insert(buffer(2).end(), f.begin(), f.end());
            outlines.push_back(xy);
        }
        ASSERT_EQ(awHide(2), 0) << azerr;
        std::vector<std::vector<double>> loops;
        const auto& b = buffer(2);
        for (size_t at = 0; at < b.size(); at += 1 + static_cast<size_t>(count(b[at]))) {
            ASSERT_EQ(code(b[at + 1]), 10008);
            loops.emplace_back(b.begin() + static_cast<std::ptrdiff_t>(at + 2),
                               b.begin() + static_cast<std::ptrdiff_t>(at + 2 + static_cast<size_t>(count(b[at + 1]))));
        }
        ASSERT_LE(loops.size(), outlines.size());
        int32_t wrong = 0, twice = 0;
        for (double y = 0.37; y < 100; y += 0.71)
            for (double x = 0.29; x < 200; x += 0.73) {
                auto in = [&](const std::vector<double>& l) { return inside(l, x, y); };
                wrong += std::any_of(outlines.begin(), outlines.end(), in) != std::any_of(loops.begin(), loops.end(), in);
                twice += std::count_if(loops.begin(), loops.end(), in) > 1;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(twice, 0);  // overlapping regions are merged
    }
    // A staircase of 60 squares, each over half the one before: one region.
    buffer(2).clear();
    for (int k = 0; k < 60; ++k) {
        const Words f = face(loop(1.5 * k, 0.5 * k, 1.5 * k + 3, 0.5 * k + 3));
        buffer(2).insert(buffer(2).end(), f.begin(), f.end());
    }
    ASSERT_EQ(awHide(2), 0) << azerr;
    EXPECT_EQ(code(buffer(2)[0]), 10026);
    EXPECT_EQ(buffer(2).size(), 1 + static_cast<size_t>(count(buffer(2)[0])));
}

TEST_F(HideRegions, TheSheetLoadsOrPreparesEveryAttachedView)
{
    frame(loop(100, 100, 110, 110));
    EXPECT_EQ(awSheetHideRegions(1, 0), 0);
    EXPECT_EQ(buffer(2), face(loop(100, 100, 110, 110)));
    auto& t = table();
    t.viewScale[0] = t.viewScale[1] = 1;
    t.subViewPlacement[1] = {100, 100, 300, 200};
    t.subViewArea[1] = {0, 0, 200, 100};
    EXPECT_EQ(awSheetHideRegions(1, 1), 0);
    EXPECT_EQ(buffer(2), face(loop(0, 0, 10, 10)));
}

}  // namespace hideregion_test
