// The board generators on scripted input in plan views on the world XY
// plane: the path input a double that hands over a canned element with the
// event that ended it, picked elements from a fixture per key.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "db/stream.h"
#include "edit/create.h"
#include "figgen/boards.h"
#include "figgen/params.h"
#include "figgen/services.h"
#include "figgen/solidhooks.h"
#include "figset/settings.h"
#include "genharness.h"

namespace board_cases {

using figgentest::Ev;
using figgentest::GenHarness;
using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::makeHeader;
inline figgentest::Record& rec() { return figgentest::rec(); }

std::vector<double> gEntered;  // what the path input hands over
// Event code reported along with the element: 1 for an ordinary end, while one test sets 3 for a
// cancel.
int32_t gEnteredEvent = 1;
int32_t gPathCalls = 0;

// Scripted event from source -1; keys lists the elements found at that position.
Ev at(int32_t code, double x, double y, double z = 0, std::vector<int32_t> keys = {})
{
    Ev e{-1, code, x, y, z};
    e.keys = std::move(keys);
    return e;
}

class Boards : public GenHarness {
protected:
    void SetUp() override
    {
        GenHarness::SetUp();
        gEntered.clear();
        gEnteredEvent = 1;
        gPathCalls = 0;
        // Starts from a copy of the current services, so that the path input alone is replaced.
        FigGenServices s = apFigGenServices();
        s.apipl = [](int32_t* source, int32_t* event, double* out, int32_t capacity, int32_t* words) {
            ++gPathCalls;
            *source = -1;
            *event = gEnteredEvent;
            *words = 0;
            // The word count is already 0 here, so a refusal for lack of room hands over no
            // element.
            if (int32_t(gEntered.size()) > capacity) return int32_t{1};
            std::copy(gEntered.begin(), gEntered.end(), out);
            *words = int32_t(gEntered.size());
            return int32_t{0};
        };
        apSetFigGenServices(&s);
        SourceElementList.count = 0;
        list_.assign(6000, 0);
        keys_.assign(1000, 0);
    }
    void TearDown() override
    {
        apSetFigGenServices(nullptr);
        SourceElementList.count = 0;
        GenHarness::TearDown();
    }
    // Leaves list_ and count_ alone between calls. The sides still to be made are kept there, so
    // calling again goes on with the same path instead of asking for a new one.
    int32_t boards(int32_t capacity)
    {
        buffer_.assign(size_t(capacity) + 4, -7.0);
        words_ = -1;
        return apboards(&source_, &event_, buffer_.data(), capacity, &words_, list_.data(), 1000, &count_);
    }
    // Each call replaces the event queue but keeps keys_ and count_, so a later call without
    // events takes its element from the keys left over.
    int32_t picked(int32_t capacity, std::vector<Ev> events)
    {
        rec().events.assign(events.begin(), events.end());
        buffer_.assign(size_t(capacity) + 4, -7.0);
        words_ = -1;
        return apboardp(&source_, &event_, buffer_.data(), capacity, &words_, keys_.data(), 1000, &count_);
    }
    std::vector<double> list_;
    std::vector<int32_t> keys_;
    int32_t count_ = 0;
};

TEST_F(Boards, AClosedPolylineGivesOneBoardASideClosingSideIncludedLastFirst)
{
    gEntered = {makeHeader(8, 12), 0, 0, 0, 400, 0, 0, 400, 300, 0, 0, 300, 0};
    // Expected base segments in the order of delivery. The closing side (0, 300) to (0, 0) comes
    // first and the side entered first comes last, each still running in the polyline's direction.
    const double sides[4][6] = {
        {0, 300, 0, 0, 0, 0}, {400, 300, 0, 0, 300, 0}, {400, 0, 0, 400, 300, 0}, {0, 0, 0, 400, 0, 0}};
    for (int call = 0; call < 4; ++call) {
        SCOPED_TRACE(call);
        ASSERT_EQ(boards(100), 0);
        // The 14 words are the board's header, a base segment of 7, the two widths at 8 and 9, the
        // height at 10 and the normal at 11 to 13.
        ASSERT_EQ(words_, 14);
        const double* b = buffer_.data();
        EXPECT_EQ(headerCode32(b), 105);
        EXPECT_EQ(headerCount(b), 13);
        EXPECT_EQ(headerCode32(b + 1), 6);
        EXPECT_EQ(headerCount(b + 1), 6);
        for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(b[2 + i], sides[call][i]) << i;
        EXPECT_DOUBLE_EQ(b[8], 100);
        EXPECT_DOUBLE_EQ(b[9], 100);
        EXPECT_DOUBLE_EQ(b[10], 5000);
        EXPECT_DOUBLE_EQ(b[13], 1);
        // Four sides are found at the first call and one is used up by each call, so 3, 2, 1 and 0
        // remain.
        EXPECT_EQ(count_, 3 - call);
    }
    EXPECT_EQ(gPathCalls, 1) << "the sides after the first come from the word list";
    EXPECT_EQ(apParamList(nullptr, 0), 0) << "rows left in the table";
}

TEST_F(Boards, In2DTheBoardsCarryTheTwoWidthsOnly)
{
    FigDimMode = 2;
    // Three points make two sides, and the last one, (100, 0) to (100, 50), is delivered first.
    // Its board takes 8 words: the header, a 2D segment of 5 and the two widths.
    gEntered = {makeHeader(10006, 6), 0, 0, 100, 0, 100, 50};
    ASSERT_EQ(boards(100), 0);
    ASSERT_EQ(words_, 8);
    EXPECT_EQ(headerCode32(buffer_.data()), 10105);
    EXPECT_EQ(headerCount(buffer_.data()), 7);
    EXPECT_EQ(headerCode32(buffer_.data() + 1), 10006);
    EXPECT_DOUBLE_EQ(buffer_[2], 100);
    EXPECT_DOUBLE_EQ(buffer_[5], 50);
    ASSERT_EQ(boards(100), 0);
    EXPECT_EQ(count_, 0);
    // apboard: the base element and the two widths, no height asked.
    gEntered = {makeHeader(10006, 4), 0, 0, 100, 0};
    ASSERT_EQ(run(apboard, 100, {}), 0);
    ASSERT_EQ(words_, 5 + 3);
    EXPECT_EQ(headerCode32(buffer_.data()), 10105);
    EXPECT_EQ(rec().waits, 0);
}

TEST_F(Boards, TooSmallBuffersAndInputsThatEndWithoutAnElement)
{
    azerr = 0;
    // One word less than a board on a segment takes, the smallest board in 3D that these tests
    // build.
    EXPECT_EQ(boards(13), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(gPathCalls, 0) << "refused before any input";
    gEntered = {makeHeader(6, 6), 0, 0, 0, 100, 0, 0};
    // The segment's own 7 words would fit into 13, the finished board's 14 do not.
    EXPECT_EQ(run(apboard, 7 + 6, {}), 1) << "b + 7 words do not fit";
    // A cancelled input, or an element that is no segment or polyline.
    gEnteredEvent = 3;
    ASSERT_EQ(boards(100), 0);
    EXPECT_EQ(words_, 0);
    // With the event back at 1, the kind of the element is the sole reason left for the empty
    // result.
    gEnteredEvent = 1;
    gEntered = {makeHeader(10, 10), 0, 0, 1, 0, 0, 0, 50, 0, 0, 1};
    ASSERT_EQ(boards(100), 0);
    EXPECT_EQ(words_, 0);
}

TEST_F(Boards, AFreeHeightFollowsTheCursorFromACirclesCentreAndTurnsTheNormal)
{
    // State 2 leaves the height free: it is measured from the cursor and stored back under key 15.
    apParamKeyStates[15] = 2;
    // A circle: normal, centre (50, 60, 0), radius...
    gEntered = {makeHeader(10, 10), 0, 0, 1, 50, 60, 0, 30, 0, 0, 1};
    // Length of the base circle. It fills words 1 to 11 behind the board's header, so the widths
    // are at 12 and 13, the height at 14 and the normal at 15 to 17.
    const int32_t b = 11;
    // The move to z = 100 is superseded by the press at z = -300. The centre lies at z = 0, so the
    // height is 300, kept positive, and the side it lies on is expressed by the normal's z of -1.
    ASSERT_EQ(run(apboard, 100, {at(10, 50, 60, 100), at(1, 50, 60, -300)}), 0);
    ASSERT_EQ(words_, b + 7);
    EXPECT_DOUBLE_EQ(buffer_[size_t(b + 3)], 300);
    EXPECT_DOUBLE_EQ(buffer_[size_t(b + 6)], -1) << "the board rises towards the cursor";
    EXPECT_DOUBLE_EQ(apParamValuesD[15], 300);
    EXPECT_EQ(rec().heightModes.back(), 1);
    EXPECT_EQ(apParamList(nullptr, 0), 0);
}

TEST_F(Boards, TwoParallelLinesGiveABoardOnTheirCentreLine)
{
    rec().geometry[1] = {makeHeader(5, 6), 0, 0, 0, 1000, 0, 0};
    rec().geometry[2] = {makeHeader(5, 6), 0, 200, 0, 1000, 200, 0};
    rec().geometry[3] = {makeHeader(6, 9), 0, 500, 0, 100, 500, 0, 100, 600, 0};
    // The polyline of another size is refused at the second step.
    ASSERT_EQ(run(apboardf, 100, {at(1, 0, 0, 0, {1}), at(1, 0, 0, 0, {3}), at(1, 0, 0, 0, {2})}), 0);
    ASSERT_EQ(words_, 7 + 7);
    const double* b = buffer_.data();
    EXPECT_EQ(headerCode32(b), 105);
    EXPECT_EQ(headerCount(b), 13);
    // The lines at y = 0 and y = 200 have their centre line at y = 100, and a width of 100 to
    // either side reaches back to them.
    EXPECT_DOUBLE_EQ(b[2 + 1], 100) << "the centre line lies halfway";
    EXPECT_DOUBLE_EQ(b[8], 100);
    EXPECT_DOUBLE_EQ(b[9], 100);
    // The refused polyline, key 3, must not show up among the sources.
    ASSERT_EQ(SourceElementList.count, 2);
    EXPECT_EQ(SourceElementList.numbers[0], 1);
    EXPECT_EQ(SourceElementList.numbers[1], 2);
    // 2D is refused; so is a buffer of 13 words.
    FigDimMode = 2;
    azerr = 0;
    EXPECT_EQ(run(apboardf, 100, {}), 2);
    EXPECT_EQ(azerr, 2);
    // Back in 3D, so that the room is what fails: the board above took 14 words.
    FigDimMode = 3;
    EXPECT_EQ(run(apboardf, 13, {}), 1);
}

TEST_F(Boards, PickedElementsGiveOneBoardACallLastPickedFirst)
{
    // Segment k lies at y = k, so the y of its start, word 3 of the board, tells which key the
    // board was made from.
    for (int32_t k = 1; k <= 5; ++k) rec().geometry[k] = {makeHeader(5, 6), 0, double(k), 0, 100, double(k), 0};
    ASSERT_EQ(picked(100, {at(1, 0, 0, 0, {1, 2, 3, 4, 5}), at(4, 0, 0)}), 0);
    for (int32_t k = 5; k >= 1; --k) {
        SCOPED_TRACE(k);
        // The board of key 5 was already made by the call before the loop.
        if (k < 5) { ASSERT_EQ(picked(100, {}), 0); }
        ASSERT_EQ(words_, 7 + 7);
        EXPECT_DOUBLE_EQ(buffer_[3], k);
        ASSERT_GE(SourceElementList.count, 1);
        EXPECT_EQ(SourceElementList.numbers[SourceElementList.count - 1], k);
    }
    EXPECT_EQ(count_, 0);
    EXPECT_EQ(rec().buttonUp, 0) << "button-release events put back";
}

TEST_F(Boards, PickedFacesAndWallsGiveTheirBaseSolidsArePassedOver)
{
    // 7 a face (outline, normal), 8 a wall of height 2500 on a segment, 9 a
    // solid of code 32.
    rec().geometry[7] = {makeHeader(25, 16), makeHeader(8, 12), 0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 0, 0, 1};
    // The count of 11 covers the segment's 7 words, 3 of normal and 1 of height.
    rec().geometry[8] = {makeHeader(104, 11), makeHeader(5, 6), 0, 0, 0, 50, 0, 0, 0, 0, 1, 2500};
    rec().geometry[9] = {makeHeader(32, 7), makeHeader(5, 6), 0, 0, 0, 50, 0, 0};
    // The keys are used from the back: 9 is passed over within this call, 8 gives its board and 7
    // waits for the next call.
    ASSERT_EQ(picked(100, {at(1, 0, 0, 0, {7, 8, 9}), at(4, 0, 0)}), 0);
    ASSERT_EQ(words_, 7 + 7) << "the solid was skipped, the wall taken";
    EXPECT_EQ(headerCode32(buffer_.data() + 1), 5);
    EXPECT_DOUBLE_EQ(buffer_[10], 2500) << "the wall's height";
    ASSERT_EQ(picked(100, {}), 0);
    // 13 words of outline and the 7 that a board adds to its base.
    ASSERT_EQ(words_, 13 + 7);
    EXPECT_EQ(headerCode32(buffer_.data() + 1), 8) << "the face's outline without its normal";
    EXPECT_EQ(headerCount(buffer_.data()), 13 + 6);
}

TEST_F(Boards, APressDraggedIntoABoxTakesTheElementsInside)
{
    // The window's index meets keys 1 and 2; only 2's box lies inside.
    rec().geometry[2] = {makeHeader(5, 6), 10, 10, 0, 20, 10, 0};
    figgentest::showBoxes(1, {{1, -50, 0, 500, 0}, {2, 10, 10, 20, 10}});
    kv::figgen::SolidHooks sh{};
    sh.elementBox = [](int32_t, int32_t key, double* box) {
        // Each box is its lower corner followed by its upper corner. The drag spans (0, 0) to
        // (100, 100), so 10 to 20 lies inside, while -50 to 500 sticks out on both sides in x.
        const double inside[6] = {10, 10, 0, 20, 10, 0}, across[6] = {-50, 0, 0, 500, 0, 0};
        std::copy(key == 2 ? inside : across, (key == 2 ? inside : across) + 6, box);
        return int32_t{0};
    };
    sh.isWall = [](int32_t) { return int32_t{0}; };
    kv::figgen::setSolidHooks(&sh);
    // Press, move, release. Key 7 under the press is not taken along: one board comes out and no
    // key is left waiting.
    ASSERT_EQ(picked(100, {at(1, 0, 0, 0, {7}), at(10, 50, 50), at(4, 100, 100)}), 0);
    ASSERT_EQ(words_, 7 + 7);
    EXPECT_DOUBLE_EQ(buffer_[2], 10) << "the segment inside the box";
    EXPECT_EQ(count_, 0);
    EXPECT_EQ(rec().shapes, (std::vector<int32_t>{3, 0})) << "the box's rubber band on and off";
    kv::figgen::setSolidHooks(nullptr);
}

}  // namespace board_cases
