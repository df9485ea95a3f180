// The rubber band's streams, the projection guide stream, the snap
// feedback's cursors and beeps, and the snap trace of guides.
#include <gtest/gtest.h>

#include <vector>

#include "input/coordkeyin.h"
#include "input/feedback.h"
#include "input/guidehooks.h"
#include "input/height.h"
#include "input/trace.h"
#include "input_fixture.h"
#include "kvui/headless.h"
#include "window/modal.h"
#include "view/inputsettings.h"

namespace inputfeedback_test {

using inputtest::PointInput;

// The tests draw in window 1, which the set-up opens before each body runs.
class Feedback : public PointInput {
protected:
    void SetUp() override
    {
        PointInput::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test draws without its
        // window.
        ASSERT_EQ(fake(1, 3, 1), 1);
    }
    static std::vector<double> band()
    {
        std::vector<double> s(400);
        // The 400 words are only the room offered. The return value is the number of words
        // written, and cutting the vector to it lets the tests check the stream's length with
        // size().
        s.resize(static_cast<size_t>(aqRubberBandStream(s.data(), 400)));
        return s;
    }
};

TEST_F(Feedback, ACircleBandRunsFromItsCentreToTheCursor)
{
    const double anchor[3] = {0, 0, 0}, cursor[3] = {3, 4, 0};
    aqSetRubberBand(4, anchor, 1);
    aqrbb(1, cursor);
    const std::vector<double> s = band();
    ASSERT_EQ(s.size(), 12u);
    // One word packs two integers: the low half is the record's type, the high half the number of
    // words that follow. Here 11 and the header itself make the 12 words checked above.
    EXPECT_EQ(snapLow(s[0]), 10);
    EXPECT_EQ(snapHigh(s[0]), 11);
    const std::vector<double> rest(s.begin() + 1, s.end());
    // The cursor as the point on the circle, the centre, the radius and the normal. The radius
    // comes from the 3-4-5 triangle: sqrt(9 + 16) = 5. The header is left out because a tolerance
    // means nothing for packed integers.
    const std::vector<double> want{3, 4, 0, 0, 0, 0, 5.0, 0, 0, 1, 1.0};
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(rest[i], want[i], 1e-9) << i;
}

TEST_F(Feedback, ALineBandKeepsItsFirstTenAnchors)
{
    std::vector<double> anchors;
    // Two anchors more than the band keeps. Each x equals its index, so a segment shows which
    // anchor it starts from.
    for (int i = 0; i < 12; ++i) anchors.insert(anchors.end(), {double(i), 0, 0});
    aqSetRubberBand(1, anchors.data(), 12);
    const double cursor[3] = {0, 9, 0};
    aqrbb(1, cursor);
    const std::vector<double> s = band();
    // Ten segments of seven words, a header and two points each. All twelve anchors would give 84.
    ASSERT_EQ(s.size(), 70u);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(snapLow(s[7 * k]), 5);
        // Segment k starts at word 7k. Word 1 is the x of its start, the anchor, and word 5 the y
        // of its end, the cursor. The segments fan out to the cursor and do not form a chain.
        EXPECT_NEAR(s[7 * k + 1], k, 1e-9);
        EXPECT_NEAR(s[7 * k + 5], 9, 1e-9);
    }
    // A rectangle of zero width is still four corners, closed.
    const double a[3] = {1, 1, 0}, c[3] = {1, 5, 0};
    aqSetRubberBand(3, a, 1);
    aqrbb(1, c);
    const std::vector<double> r = band();
    // One header and five points of three words. The fifth point repeats the first, which the loop
    // checks by comparing words 1 to 3 with words 13 to 15.
    ASSERT_EQ(r.size(), 16u);
    EXPECT_EQ(snapLow(r[0]), 8);
    EXPECT_EQ(snapHigh(r[0]), 15);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[1 + i], r[13 + i], 1e-9);
}

TEST_F(Feedback, ABandSetAgainWhileDrawnStaysOnTheScreen)
{
    // A command that sets its band again after each move (the distance
    // tool) keeps it shown while the mouse rests; type 0 takes it away.
    drawOverlays();
    const double anchor[3] = {0, 0, 0}, cursor[3] = {3, 4, 0};
    aqSetRubberBand(1, anchor, 1);
    EXPECT_EQ(shownOverlays(), 0) << "nothing to draw before a cursor event";
    aqrbb(2, cursor);
    aqrbb(2, cursor);
    EXPECT_EQ(shownOverlays(), 1) << "a second draw replaces the first";
    // No aqrbb follows this call, so the end at (3, 4) read below must come from the cursor kept
    // from the last draw.
    aqSetRubberBand(1, anchor, 1);
    ASSERT_EQ(shownOverlays(), 1);
    const std::vector<double> b = band();
    ASSERT_EQ(b.size(), 7u);
    EXPECT_NEAR(b[4], 3, 1e-9);
    EXPECT_NEAR(b[5], 4, 1e-9);
    aqSetRubberBand(0, nullptr, 0);
    EXPECT_EQ(shownOverlays(), 0);
}

TEST_F(Feedback, TheProjectionGuideStreamHasItsThirtyFourWords)
{
    const double p[3] = {1, 2, 3};
    EXPECT_EQ(aqProjGuideDraw(p), 0);
    const double* s = aqProjGuideStream();
    // Each row is a word offset with the low and high half expected there. An offset is the
    // previous one plus one plus the previous high half: 4 + 1 + 2 = 7, 9 + 1 + 6 = 16. The last
    // record ends at 32 + 1 + 1 = 34, the whole length.
    const int32_t headers[][3] = {{0, 137, 1}, {2, 73, 1}, {4, 74, 2}, {7, 76, 1}, {9, 5, 6},
                                   {16, 5, 6}, {23, 5, 6}, {30, 138, 1}, {32, 73, 1}};
    for (const auto& h : headers) {
        EXPECT_EQ(snapLow(s[h[0]]), h[1]) << h[0];
        EXPECT_EQ(snapHigh(s[h[0]]), h[2]) << h[0];
    }
    // The data words of the one-word records at 0, 2, 30 and 32 are packed integers as well. The
    // two records of type 73 differ here: 8 in the first, 1 in the last.
    EXPECT_EQ(snapLow(s[1]), 7);
    EXPECT_EQ(snapLow(s[3]), 8);
    EXPECT_EQ(snapLow(s[31]), 2);
    EXPECT_EQ(snapLow(s[33]), 1);
}

TEST_F(Feedback, SnapsSetCursorsAndBeepOncePerNewSnap)
{
    bwSnapSound = 1;
    // A shape that none of the steps sets, so the check after aqFeedbackClear proves that the
    // earlier cursor came back.
    mySetCursorShape(2);
    const double p[3] = {10, 0, 0}, q[3] = {20, 0, 0};
    const size_t before = kvui::headless::beeps().size();
    struct Step {
        int32_t kind;
        const double* point;
        int32_t cursor;
        uint32_t hz;  // 0: silent
    };
    // The key-in's current point follows the snaps, as the core loop's
    // results make it do.
    for (const Step& st : {Step{1, p, 11, 200}, Step{1, p, 11, 0}, Step{7, q, 38, 500}, Step{8, p, 40, 0}}) {
        const size_t n = kvui::headless::beeps().size();
        aqSnapFeedback(1, st.kind, st.point);
        // Set after the feedback call, so during that call the key-in still holds the point of the
        // step before.
        aqSetKeyInPoint(-1, st.point);
        int32_t shape = 0;
        myGetCursorShape(&shape);
        EXPECT_EQ(shape, st.cursor) << st.kind;
        const auto beeps = kvui::headless::beeps();
        if (st.hz == 0) {
            EXPECT_EQ(beeps.size(), n) << st.kind;
        } else {
            // Fatal on purpose: back() on an empty list would be undefined.
            ASSERT_EQ(beeps.size(), n + 1) << st.kind;
            EXPECT_EQ(beeps.back().frequency, st.hz);
            EXPECT_EQ(beeps.back().milliseconds, 25u);
        }
    }
    EXPECT_GT(kvui::headless::beeps().size(), before);
    aqFeedbackClear();
    int32_t shape = 0;
    myGetCursorShape(&shape);
    EXPECT_EQ(shape, 2);
    EXPECT_EQ(aqGetLastSnapKind(), 0);
    // The view settings' sound switch off: a new snap is silent.
    bwSnapSound = 0;
    const size_t silent = kvui::headless::beeps().size();
    // Kind 7 at q beeped in the third step, and the clear has set the last kind to 0, so only the
    // switch explains the silence.
    aqSnapFeedback(1, 7, q);
    EXPECT_EQ(kvui::headless::beeps().size(), silent);
}

// Kept outside the test because the hook lambdas capture nothing and can reach only static
// storage.
int32_t gKind = 0;

TEST_F(Feedback, AGuideLineIsTracedUpToTheSnappedPoint)
{
    kv::input::InputGuideHooks s{};
    s.guideEntry = [](int32_t entry, int32_t* id, int32_t* kind) {
        // Entry 1 is the only guide; the nonzero status for any other number ends a walk over the
        // entries. Its id -9 is the one handed to aqSnapTrace below.
        if (entry != 1) return int32_t{1};
        *id = -9, *kind = gKind;
        return int32_t{0};
    };
    s.guideFigure = [](int32_t, double* out, int32_t room, int32_t* words) {
        if (room < 7) return int32_t{2};
        const double line[7] = {snapWord(4, 6), 0, 0, 0, 10, 0, 0};
        std::memcpy(out, line, sizeof line);
        *words = 7;
        return int32_t{0};
    };
    kv::input::setGuideHooks(&s);
    double out[40];
    int32_t length = 0;
    // The guide runs from x = 0 to 10. One point lies on its extension, one within it and one a
    // unit beside it.
    const double beyond[3] = {15, 0, 0}, between[3] = {4, 0, 0}, off[3] = {4, 1, 0};
    ASSERT_EQ(aqTraceGuide(1, beyond, out, 40, &length), 0);
    EXPECT_EQ(length, 20);
    EXPECT_EQ(snapLow(out[0]), 137);
    EXPECT_EQ(snapLow(out[11]), 5);
    // The traced line is stretched to the snapped point at 15. For the point at 4, within the
    // guide, it keeps the guide's own end at 10.
    EXPECT_DOUBLE_EQ(out[15], 15);
    EXPECT_DOUBLE_EQ(out[12], 0);
    EXPECT_EQ(snapLow(out[18]), 138);
    ASSERT_EQ(aqTraceGuide(1, between, out, 40, &length), 0);
    EXPECT_DOUBLE_EQ(out[15], 10);
    EXPECT_EQ(aqTraceGuide(1, off, out, 40, &length), 3);
    // Eleven words of room hold what comes before the line record but not the 20 of the whole
    // trace, so the status is 1, apart from the 3 for a point off the guide.
    EXPECT_EQ(aqTraceGuide(1, between, out, 11, &length), 1);
    // A snap on a guide alone sets the guide code: the cursor tells it.
    struct Case {
        int32_t kind, cursor;
    };
    for (const Case& c : {Case{-1, 32}, Case{4, 35}, Case{7, 39}}) {
        gKind = c.kind;
        // Zeroed in each round, so the 20 must come from this round's trace.
        SnapSettings[9] = 0;
        aqSnapTrace(1, 0, 0, 2, -9, 0, between);
        EXPECT_EQ(SnapSettings[9], 20);
        // The snap kind is 2 in all three cases; only the guide's kind changes, so the cursor must
        // follow from that.
        aqSnapFeedback(1, 2, between);
        int32_t shape = 0;
        myGetCursorShape(&shape);
        EXPECT_EQ(shape, c.cursor) << c.kind;
        aqFeedbackClear();
    }
}

TEST_F(Feedback, HeightModesShowAndSaveWhileShiftIsArmed)
{
    int32_t mode = 0;
    aqGetHeightMode(&mode);
    EXPECT_EQ(mode, 1);
    aqSetHeightMode(2);
    aqGetHeightMode(&mode);
    EXPECT_EQ(mode, 2);
    // While Shift is armed only the saved mode changes.
    aqSetTempState(1);
    aqSetHeightMode(3);
    // The getter gives the new mode at once, even while Shift is armed.
    aqGetHeightMode(&mode);
    EXPECT_EQ(mode, 3);
    aqSetTempState(0);
    aqSetHeightMode(1);
    aqGetHeightMode(&mode);
    EXPECT_EQ(mode, 1);
}

}  // namespace inputfeedback_test
