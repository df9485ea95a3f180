// The segment generator on scripted point input.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "db/stream.h"
#include "figgen/figgen.h"
#include "figgen/hooks.h"
#include "figset/settings.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"

namespace {

// In these scripts code 1 picks a point, 3 and 9 cancel, 30 is a key press and 10 gives no point.
struct Ev {
    int32_t source, code;
    double x, y, z;
};
std::deque<Ev> gEvents;
// Counts the calls for input, so a test can show that a failure came before the first.
int gWaits = 0;
// One key for all the events of a run; a script cannot mix Esc with another key.
int32_t gKey = 0;
std::vector<int32_t> gRubber;

class Segment : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        Fresh::SetUp();
        gEvents.clear();
        gWaits = 0;
        gKey = 27;
        gRubber.clear();
        // Built from an empty set, not from the current hooks; the height and guide hooks are
        // filled with ones that do nothing.
        kv::figgen::Hooks h{};
        h.aqPointSnap = [](int32_t* source, int32_t* code, double* p) {
            ++gWaits;
            // Taking the front of an empty deque is undefined, so a script that runs out answers
            // 999 instead.
            if (gEvents.empty()) {
                *source = -1;
                *code = 999;
                return int32_t{0};
            }
            const Ev e = gEvents.front();
            gEvents.pop_front();
            *source = e.source;
            *code = e.code;
            p[0] = e.x;
            p[1] = e.y;
            p[2] = e.z;
            return int32_t{0};
        };
        h.rubberBand = [](int32_t on, const double*) { gRubber.push_back(on); };
        h.heightMode = [](int32_t, const double*) {};
        h.guideSet = [](int32_t) {};
        // A key event carries its key in the value; Esc (27) is a cancel.
        h.escapeAsCancel = [](int32_t, int32_t* code) {
            if (*code == 30 && gKey == 27) *code = 3;
        };
        h.guideClear = [] {};
        kv::figgen::setHooks(&h);
    }
    void TearDown() override
    {
        // The flat test sets this global to 2, which would otherwise carry over into later tests.
        FigDimMode = 3;
        kv::figgen::setHooks(nullptr);
        Fresh::TearDown();
    }
    int32_t run(int32_t capacity)
    {
        // The buffer is exactly as large as the capacity passed, and the -7 filling makes a word
        // that was not written stand out.
        buffer_.assign(size_t(capacity), -7.0);
        return apSegment(&source_, &code_, buffer_.data(), capacity, &words_);
    }
    std::vector<double> buffer_;
    int32_t source_ = -1, code_ = -1, words_ = -1;
};

TEST_F(Segment, TooSmallABufferFailsBeforeAnyInput)
{
    azerr = 0;
    // A 3D segment is a header and two points of three coordinates, 7 words, so 6 is one short.
    EXPECT_EQ(run(6), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(gWaits, 0);
}

TEST_F(Segment, ASecondPointOnTheFirstIsIgnored)
{
    // The first point, an event that picks nothing, the first point again and then a distinct one.
    // Only the last may finish the segment.
    gEvents = {{-1, 1, 0, 0, 0}, {-1, 10, 5, 5, 0}, {-1, 1, 0, 0, 0}, {-1, 1, 3000, 0, 0}};
    ASSERT_EQ(run(7), 0);
    ASSERT_EQ(words_, 7);
    EXPECT_EQ(kv::db::headerCode32(buffer_.data()) & 0xffff, 5);
    EXPECT_EQ(kv::db::headerCount(buffer_.data()), 6);
    EXPECT_EQ(buffer_[4], 3000.0);
    // One switch on and one off: taking the repeated point as an end would have needed a second
    // pair.
    EXPECT_EQ(gRubber, (std::vector<int32_t>{1, 0})) << "the band stayed up over the ignored point";
}

TEST_F(Segment, CancelAtTheSecondPointGoesBackToTheFirst)
{
    // The cancel drops (0, 0), so the segment runs from (10, 10) to (20, 10), the two points
    // picked after it.
    gEvents = {{-1, 1, 0, 0, 0}, {-1, 3, 0, 0, 0}, {-1, 1, 10, 10, 0}, {-1, 1, 20, 10, 0}};
    ASSERT_EQ(run(7), 0);
    ASSERT_EQ(words_, 7);
    EXPECT_EQ(buffer_[1], 10.0);
    EXPECT_EQ(buffer_[4], 20.0);
    // Code 9 counts as a cancel too, and with no point held the command ends with 0 words but no
    // error.
    gEvents = {{-1, 9, 0, 0, 0}};
    ASSERT_EQ(run(7), 0);
    EXPECT_EQ(words_, 0) << "cancel at the first point ends";
}

// Esc does what the right button does: at the second point it goes back to
// the first, at the first it ends the command; another key is skipped.
TEST_F(Segment, EscGoesBackAStepAndEndsAtTheFirstPoint)
{
    gEvents = {{-1, 1, 0, 0, 0}, {-1, 30, 0, 0, 0}, {-1, 30, 0, 0, 0}, {-1, 1, 10, 10, 0}, {-1, 1, 20, 10, 0}};
    ASSERT_EQ(run(7), 0);
    EXPECT_EQ(words_, 0) << "two presses of Esc leave the command without a segment";
    EXPECT_EQ(code_, 3);
    // Five events were queued and three read: the point and both key presses.
    EXPECT_EQ(gEvents.size(), 2u) << "the points after the second Esc are not read";
    // With key 65 the hook leaves code 30 as it is, so the first point is kept and (30, 0)
    // completes the segment.
    gKey = 65;
    gEvents = {{-1, 1, 0, 0, 0}, {-1, 30, 0, 0, 0}, {-1, 1, 30, 0, 0}};
    ASSERT_EQ(run(7), 0);
    ASSERT_EQ(words_, 7) << "another key is not a cancel";
    EXPECT_EQ(buffer_[4], 30.0);
}

TEST_F(Segment, TheFlatFormHasFiveWords)
{
    FigDimMode = 2;
    EXPECT_EQ(run(4), 1);
    // The first two points differ only in height, 9 against 50, and count as the same one in 2D.
    // The segment ends at (4, 6).
    gEvents = {{-1, 1, 1, 2, 9}, {-1, 1, 1, 2, 50}, {-1, 1, 4, 6, 0}};
    ASSERT_EQ(run(5), 0);
    ASSERT_EQ(words_, 5) << "height alone does not part the points in 2D";
    // The flat code is the 3D code 5 plus 10000, and words 3 and 4 are the end's x and y.
    EXPECT_EQ(kv::db::headerCode32(buffer_.data()) & 0xffff, 10005);
    EXPECT_EQ(buffer_[3], 4.0);
    EXPECT_EQ(buffer_[4], 6.0);
}

}  // namespace
