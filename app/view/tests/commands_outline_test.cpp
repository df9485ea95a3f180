// Window outlines, overlay clipping and the axis tripod.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kvtest/viewwindow.h"
#include "db/kindtables.h"
#include "view/keyset.h"
#include "view/outline.h"
#include "view/workplane.h"

namespace viewoutline_test {

using kv::view::table;

// Two 32-bit halves of one 8-byte buffer word, the code first and then the number of words that
// follow it.
struct Header {
    int32_t code, count;
};
// Copies the bytes instead of casting, since the buffer holds doubles. A block is 1 + count words
// long, so adding that to its position gives the next header.
Header headerOf(double w)
{
    Header h;
    std::memcpy(&h, &w, 8);
    return h;
}

class Outline : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        // The base set-up has to run first because this override replaces it, and the window made
        // below relies on it.
        ViewWindows::SetUp();
        mySetPixelSize(0.25, 0.25);
        ASSERT_EQ(fake(1, 3, 1, 400, 300), 1);
        auto& t = table();
        // Origin at zero followed by three unit axes, so model and view coordinates agree. With
        // the extents 0 to 100, the boxes in the tests can be read directly against the view box.
        t.viewFrame[0] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        t.viewExtents[0] = {0, 0, 100, 100};
    }
    // Window 1's index with one shown group holding the element boxes
    // (min x, min y, min z, max x, max y, max z).
    void index(const std::vector<std::array<float, 6>>& boxes)
    {
        // Set numbers are used as alkga returns them, except in alkput, which takes the number
        // less one.
        KeySetNo window = 0, elements = 0;
        ASSERT_EQ(alkga(&window), 0);
        ASSERT_EQ(aoIdxCreate(window, 1), 0);
        ASSERT_EQ(alkga(&elements), 0);
        ASSERT_EQ(aoIdxCreate(elements, 2), 0);
        for (size_t k = 0; k < boxes.size(); ++k) {
            // The key goes in word 0 and the six floats go bit for bit into words 1 to 6; the
            // remaining words stay zero.
            int32_t rec[11] = {static_cast<int32_t>(k + 1)};
            std::memcpy(rec + 1, boxes[k].data(), 24);
            ASSERT_EQ(alkput(elements - 1, rec[0], rec, "TO"), 0);
        }
        const int32_t group[5] = {500, 0, 2, 0, elements};
        ASSERT_EQ(alkput(window - 1, 500, group, "TO"), 0);
        // It differs from the shown group in its key and its third word, 0 instead of 2, and links
        // to the same elements. If it were gathered too, the expected word counts would double.
        const int32_t hidden[5] = {600, 0, 0, 0, elements};  // not shown
        ASSERT_EQ(alkput(window - 1, 600, hidden, "TO"), 0);
        aoIdxWinSetPut(1, window);
        aoIdxWinSizePut(1, 10);
    }
    int32_t gather(int32_t capacity, int32_t* words)
    {
        // Refilled with zeros on each call, so nothing from an earlier gathering remains, and
        // never empty, so data() has a word to point to.
        buffer.assign(static_cast<size_t>(std::max(capacity, 1)), 0.0);
        return awbget(1, buffer.data(), capacity, words);
    }
    std::vector<double> buffer;
};

TEST_F(Outline, GridBlockAndEmptyWindows)
{
    awShowGrid = awShowAxes = 0;
    int32_t words = -1;
    EXPECT_EQ(gather(100, &words), 0);
    EXPECT_EQ(words, 0);
    awShowGrid = 1;
    // The block needs 34 words. One word less gives result 1 and no words, not a part of the
    // block.
    EXPECT_EQ(gather(33, &words), 1);
    EXPECT_EQ(words, 0);
    EXPECT_EQ(gather(34, &words), 0);
}

TEST_F(Outline, ElementBoxesInView)
{
    awShowGrid = awShowAxes = 0;
    // Boxes as 3D displays keep them (min xyz, max xyz); 2D displays keep
    // min x, min y, max x, max y first.
    struct Case {
        int32_t dimension;
        std::vector<std::array<float, 6>> boxes;
        int32_t words;
    };
    // In both cases the first box ends at x = -10, left of the edge at 0, and drops out. Two boxes
    // remain, at 52 words each in 3D (104) and 16 each in 2D (32).
    const Case kCases[] = {
        {3,
         {
             {-50, 0, 0, -10, 10, 0},  // wholly left of the view box
             {-20, 0, 0, 0, 10, 0},    // touching its left edge
             {40, 40, 0, 60, 60, 5},   // inside
         },
         2 * 52},
        {2, {{-50, 0, -10, 10, 0, 0}, {-20, 0, 0, 10, 0, 0}, {40, 40, 60, 60, 0, 0}}, 2 * 16},
    };
    for (const Case& c : kCases) {
        kvview::keySetResetAll();
        table().viewOptions[0][1] = c.dimension;
        index(c.boxes);
        int32_t words = 0;
        EXPECT_EQ(gather(1000, &words), 0);
        EXPECT_EQ(words, c.words) << c.dimension;
    }
    // Out of room: the gathering ends with what fitted.
    int32_t words = 0;
    // The 2D case is still set up: the first box takes 16 of the 20 words and the second no longer
    // fits. Unlike the grid block, this still returns 0.
    EXPECT_EQ(gather(20, &words), 0);
    EXPECT_EQ(words, 16);
}

TEST_F(Outline, OneBatchPerGroup)
{
    awShowGrid = awShowAxes = 0;
    table().viewOptions[0][1] = 2;
    std::vector<std::array<float, 6>> boxes(2000, {10, 10, 20, 20, 0, 0});
    index(boxes);
    int32_t words = 0;
    EXPECT_EQ(gather(100000, &words), 0);
    // All 2000 boxes would take 32000 words, well within the capacity, so it is the batch that
    // stops at 1454 boxes, or 23264 words.
    EXPECT_EQ(words, 1454 * 16);
}

// An overlay record: the header's box and width, then the items.
std::vector<int32_t> record(std::vector<int32_t> items, std::array<int32_t, 4> box = {0, 0, 1000, 1000})
{
    // The header is 11 words, the last being the number of item words. Each item is a code, a
    // count and that many data words.
    std::vector<int32_t> r(11, 0);
    r[0] = 1;
    r[3] = box[0], r[4] = box[1], r[5] = box[2], r[6] = box[3];
    r[8] = 1;
    r[10] = static_cast<int32_t>(items.size());
    r.insert(r.end(), items.begin(), items.end());
    return r;
}

struct ClipCase {
    const char* name;
    std::vector<int32_t> items;
    // 0 when nothing had to be cut, -1 when the record changed, even if no item is left.
    int32_t result;
    std::vector<int32_t> clipped;  // the items after; empty: record length 0
};

TEST_F(Outline, ClipsOverlayRecords)
{
    // Window 1 is 400 by 300, so cuts fall at x = 400. A polyline that leaves and returns becomes
    // two items, and a shortened item moves those behind it forward, which the colour cases check.
    const ClipCase kCases[] = {
        {"inside", {10005, 4, 10, 10, 20, 20}, 0, {10005, 4, 10, 10, 20, 20}},
        {"crossing the right edge", {10005, 4, 350, 100, 450, 100}, -1, {10005, 4, 350, 100, 400, 100}},
        {"leaving and re-entering",
         {10008, 10, 350, 50, 450, 50, 450, 150, 350, 150, 350, 50},
         -1,
         {10008, 4, 350, 50, 400, 50, 10008, 6, 400, 150, 350, 150, 350, 50}},
        {"colour after a shortened segment",
         {10005, 8, 350, 100, 450, 100, 500, 500, 600, 600, 10074, 2, 1, 7, 10005, 4, 1, 1, 2, 2},
         -1,
         {10005, 4, 350, 100, 400, 100, 10074, 2, 1, 7, 10005, 4, 1, 1, 2, 2}},
        {"colour after a cut polyline",
         {10006, 4, 350, 100, 450, 100, 10074, 2, 1, 7, 10005, 4, 1, 1, 2, 2},
         -1,
         {10006, 4, 350, 100, 400, 100, 10074, 2, 1, 7, 10005, 4, 1, 1, 2, 2}},
        {"every item clipped away", {10005, 4, 500, 500, 600, 600, 10006, 4, -5, -5, -9, -9}, -1, {}},
    };
    for (const ClipCase& c : kCases) {
        std::vector<int32_t> r = record(c.items);
        // Clipping can lengthen a record: the re-entering polyline grows from 12 item words to 14.
        // The length passed therefore comes from the items, not from the vector.
        r.resize(200);
        int32_t length = 11 + static_cast<int32_t>(c.items.size());
        EXPECT_EQ(AWCLIP(1, r.data(), 200, &length), c.result) << c.name;
        if (c.clipped.empty()) {
            EXPECT_EQ(length, 0) << c.name;
            continue;
        }
        ASSERT_EQ(length, 11 + static_cast<int32_t>(c.clipped.size())) << c.name;
        EXPECT_EQ(r[10], length - 11);
        EXPECT_EQ(std::vector<int32_t>(r.begin() + 11, r.begin() + length), c.clipped) << c.name;
    }
    // A record inside keeps its header too.
    std::vector<int32_t> r = record({10005, 4, 10, 10, 20, 20}, {10, 10, 20, 20});
    const std::vector<int32_t> before = r;
    int32_t length = static_cast<int32_t>(r.size());
    EXPECT_EQ(AWCLIP(1, r.data(), length, &length), 0);
    EXPECT_EQ(r, before);
    // A damaged item count is refused.
    r = record({10005, 400, 10, 10, 20, 20});
    length = static_cast<int32_t>(r.size());
    // The item claims 400 data words where only 4 follow. Result 1 tells this refusal from the -1
    // of a changed record.
    EXPECT_EQ(AWCLIP(1, r.data(), length, &length), 1);
}

TEST_F(Outline, OrdinaryWindowsClipToTheirOwnSize)
{
    ASSERT_EQ(fake(2, 1, 12, 600, 500), 2);
    ASSERT_EQ(fake(3, 3, 1, 100, 100, 2), 3);
    table().subViewState[2] = 1;
    // The corners come in descending order, and the clip rectangle below is expected with the
    // lower one first: 50, 100, 150, 250.
    table().clientRect[2] = {150, 250, 50, 100};
    std::vector<int32_t> r = record({10005, 4, 0, 0, 10, 10});
    int32_t length = static_cast<int32_t>(r.size());
    AWCLIP(3, r.data(), length, &length);
    EXPECT_EQ(std::vector<int32_t>(awOverlayClipRect, awOverlayClipRect + 4),
              (std::vector<int32_t>{50, 100, 150, 250}));
    // Built anew because AWCLIP works in place, and this segment lies outside the rectangle of
    // window 3.
    r = record({10005, 4, 0, 0, 10, 10});
    length = static_cast<int32_t>(r.size());
    EXPECT_EQ(AWCLIP(1, r.data(), length, &length), 0);
    EXPECT_EQ(std::vector<int32_t>(awOverlayClipRect, awOverlayClipRect + 4), (std::vector<int32_t>{0, 0, 400, 300}));
}

TEST_F(Outline, SegmentCuts)
{
    struct Case {
        int32_t axis, side;
        double value;
        int32_t result;
        std::array<double, 4> out;
    };
    // Axis 1 is x and 2 is y; side 1 keeps what lies at or above the value, side 2 what lies at or
    // below it. Cutting 0..10 at x = 5 leaves 5..10 or 0..5. A segment wholly on the wrong side
    // gives -1 and stays as it was.
    constexpr Case kCases[] = {
        {1, 1, 5, 0, {5, 0, 10, 0}},   {1, 2, 5, 0, {0, 0, 5, 0}},
        {1, 1, 20, -1, {0, 0, 10, 0}}, {2, 1, 0, 0, {0, 0, 10, 0}},  // on the line: inside
        {1, 1, 0, 0, {0, 0, 10, 0}},                                 // an end on the line is kept
        {1, 2, 10, 0, {0, 0, 10, 0}},  {1, 2, -1, -1, {0, 0, 10, 0}},
    };
    for (const Case& c : kCases) {
        double s[4] = {0, 0, 10, 0};
        EXPECT_EQ(awClipSegToLine(s, c.axis, c.side, c.value), c.result);
        for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(s[k], c.out[static_cast<size_t>(k)]);
    }
    const int32_t rect[4] = {0, 0, 400, 300};
    struct SegCase {
        std::array<int32_t, 4> in;
        int32_t result;
        std::array<int32_t, 4> out;
    };
    // The result adds 1 for a moved start and 2 for a moved end, so 3 means both; -1 means nothing
    // is left. The last segment spans 4000000000 in x, more than a 32-bit difference can hold.
    constexpr SegCase kSegs[] = {
        {{-100, 100, 100, 100}, 1, {0, 100, 100, 100}}, {{100, 100, 500, 100}, 2, {100, 100, 400, 100}},
        {{-100, 150, 500, 150}, 3, {0, 150, 400, 150}}, {{0, 0, 400, 300}, 0, {0, 0, 400, 300}},
        {{-2000000000, -5, 2000000000, -5}, -1, {}},
    };
    for (const SegCase& c : kSegs) {
        int32_t out[4] = {};
        EXPECT_EQ(awClipSegment(rect, c.in.data(), out), c.result);
        if (c.result < 0) continue;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(out[k], c.out[static_cast<size_t>(k)]);
    }
}

TEST_F(Outline, TripodSeenDownZ)
{
    ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    // The origin lies far up z with the axes unturned, so z points along the line of sight and
    // only x and y are drawn.
    table().viewFrame[0] = {0, 0, 100000, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    table().viewScale[0] = 0.01;
    std::vector<double> b(1000);
    int32_t words = -1;
    ASSERT_EQ(awBuildTripod(1, b.data(), 1000, &words), 0);
    // 7 leading words and two axes of 40 words each. The first header counts the 86 words after
    // itself.
    ASSERT_EQ(words, 87);
    EXPECT_EQ(headerOf(b[0]).code, 49);
    EXPECT_EQ(headerOf(b[0]).count, 86);
    // X then Y, each: push, arrow, colour, segment, letter, pull, arrow.
    const int32_t codes[] = {137, 87, 74, 10005, 10044, 138, 87};
    for (int axis = 0; axis < 2; ++axis) {
        int32_t at = 7 + 40 * axis;
        for (int32_t code : codes) {
            ASSERT_EQ(headerOf(b[static_cast<size_t>(at)]).code, code) << axis;
            at += 1 + headerOf(b[static_cast<size_t>(at)]).count;
        }
        // The axis runs 20 mm / scale along its direction from (0, 0).
        const double* seg = b.data() + 7 + 40 * axis + 11;
        EXPECT_DOUBLE_EQ(seg[0], 0);
        // 20 / 0.01f is about 2000.00004, so a result computed with the double 0.01 would miss
        // this tolerance.
        EXPECT_NEAR(seg[2 + axis], 20.0 / 0.01f, 1e-9);  // the scale in single precision
        int32_t letter[2];
        std::memcpy(letter, &b[static_cast<size_t>(7 + 40 * axis + 15 + 17)], 8);
        // Character codes: 88 is X and 89 is Y.
        EXPECT_EQ(letter[0], 88 + axis);
    }
    EXPECT_EQ(awBuildTripod(1, b.data(), 6, &words), 1);
    EXPECT_EQ(words, 0);
    // 50 words would hold the lead and the first axis, 47 in all, yet nothing is reported: the
    // tripod is built whole or refused.
    EXPECT_EQ(awBuildTripod(1, b.data(), 50, &words), 1);
    EXPECT_EQ(words, 0);
}

}  // namespace viewoutline_test
