// Placement by the window scope and the box forms of members.
#include <gtest/gtest.h>

#include <cmath>

#include "convert_fixture.h"
#include "hlwa6/tolerance.h"
#include "parts/api.h"
#include "schedule/api.h"
#include "view/boxes.h"
#include "view/scope.h"
#include "view/table.h"

namespace convert_scope_test {

using namespace convert_fixture;
using kv::view::table;

// Inside the range the fraction is (v - from) / (to - from), so 15 in 10 to 20 gives 0.5. Outside
// it is held at 0 or 1, and the case from = to must not divide by zero.
TEST(ScopeFraction, StartEndAndBetween)
{
    struct Case {
        int32_t from, to, v, c;
        double s;
    };
    const Case cases[] = {
        {10, 20, 15, 0, 0.0},   // no scope: the start
        {10, 20, 5, 1, 0.0},    // before the range
        {10, 20, 25, 1, 1.0},   // past its end
        {10, 20, 15, 1, 0.5},
        {10, 10, 10, 1, 1.0},   // from = to: 1 from there on
        {10, 10, 9, 1, 0.0},
    };
    // Exact comparison works because 0, 0.5 and 1 have exact floating-point representations.
    for (const Case& c : cases) EXPECT_EQ(aoScopeFraction(c.from, c.to, c.v, c.c), c.s) << c.v;
}

// The frame number that the scheduleFrame stub returns. It is reached through a function because
// the stub becomes a plain function pointer and cannot capture.
int32_t& frameCounter()
{
    static int32_t f = 0;
    return f;
}

// Fixture for placing a motion element: it clears the schedule mark, lets the test choose the
// frame through frameCounter(), and stores a line figure that the motion elements refer to.
class Scope : public Drawing {
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        kindTables();
        aoSetScheduleMark(0);
        ViewServices s{};
        awSetViewServices(&s);
        ScheduleApi schedule = kv::schedule::api();
        schedule.scheduleFrame = []() -> int32_t { return frameCounter(); };
        kv::lateTable<ScheduleApi>().install(&schedule);
        moved_ = composite(line3(0, 0, 1, 1));
    }
    // A motion element of kind 1 at parameter level 9 with a transparency
    // from t0 to t1 and blink counts.
    Words motion(float t0, float t1, int32_t on, int32_t off) const
    {
        // Fourteen words with a header counting 13. Word 1 names the figure to move, word 12 holds
        // the two transparencies and word 13 the on and off counts.
        Words e(14, 0.0);
        e[0] = ints(103, 13);
        e[1] = ints(moved_, 0);
        e[2] = floats(0, 1);
        e[3] = ints(1, 9);
        e[12] = floats(t0, t1);
        e[13] = ints(on, off);
        return e;
    }
    int32_t moved_ = 0;
};

TEST_F(Scope, TransparencyMarksTheRecordAndTheFigureIsRead)
{
    Words e = motion(0.5f, 0.5f, 0, 0);
    Words out(100, 0.0);
    int32_t n = -1;
    ASSERT_EQ(aoPlaceByScope(0, e.data(), out.data(), 100, &n), 0);
    // The output is the figure that the motion element names, not the element itself: a line with
    // its header and six coordinates.
    EXPECT_EQ(n, 7);
    EXPECT_EQ(lo(out[0]), 5);
    EXPECT_EQ(out[4], 1.0);  // the identity placement leaves the line
    // The transparency goes into the top byte as a percentage: 0.5 gives 50, so the mark is
    // 0x32004002. With equal start and end values the result does not depend on the scope
    // fraction.
    EXPECT_EQ(static_cast<uint32_t>(aoGetScheduleMark()), 0x4002u | (50u << 24));
    // A figure that cannot be read: 1 and no words.
    e[1] = ints(0, 0);
    EXPECT_EQ(aoPlaceByScope(0, e.data(), out.data(), 100, &n), 1);
    // A failed read also resets the count, which still held 7 from the call above.
    EXPECT_EQ(n, 0);
    // Any other element only changes in place, and reports 1.
    Words plain = line3(0, 0, 1, 1);
    EXPECT_EQ(aoPlaceByScope(0, plain.data(), out.data(), 100, &n), 1);
}

TEST_F(Scope, BlinkHidesTheFigureInTheOffPhase)
{
    ASSERT_EQ(fake(1, 3, 1), 1);
    table().selectKeys[0] = {1, 0, 0};  // scope value 0 inside the range (0, 0)
    Words e = motion(0, 0, 2, 3);
    Words out(100, 0.0);
    // Two on frames and three off frames make a period of 5. Frames 0, 1, 5 and 6 show the figure,
    // while 2 to 4 and 7 to 9 set bit 0x80. Ten frames cover two periods, so the repeat is tested
    // too.
    for (int32_t frame = 0; frame < 10; ++frame) {
        frameCounter() = frame;
        // The mark is cleared before each frame, otherwise the bit set in an off frame could still
        // be there in the next on frame.
        aoSetScheduleMark(0);
        int32_t n = 0;
        ASSERT_EQ(aoPlaceByScope(0, e.data(), out.data(), 100, &n), 0);
        EXPECT_EQ(aoGetScheduleMark() & 0x80, frame % 5 >= 2 ? 0x80 : 0) << frame;
    }
    // Without a scope there is no blinking.
    table().selectKeys[0] = {0, 0, 0};
    // Frame 3 lies in the off phase of the loop above, so a mark of 0 here comes from the missing
    // scope and not from the phase.
    frameCounter() = 3;
    aoSetScheduleMark(0);
    int32_t n = 0;
    ASSERT_EQ(aoPlaceByScope(0, e.data(), out.data(), 100, &n), 0);
    EXPECT_EQ(aoGetScheduleMark(), 0);
}

// Fixture for members whose part carries a box: part() stores the box in a record that hangs from
// the part by relation 13.
class Boxes : public Drawing {
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        kindTables();
    }
    // A part whose box record holds the box from data word 7.
    int32_t part(std::initializer_list<double> box)
    {
        // Thirty 32-bit words: six in front of the box and 24 for its twelve doubles, 96 bytes, so
        // the copy ends exactly at the end of the vector.
        std::vector<int32_t> data(30, 0);
        std::vector<double> twelve(box);
        // Callers give the six box limits, and the remaining doubles are filled with zeros up to
        // the twelve the copy reads.
        twelve.resize(12, 0.0);
        std::memcpy(data.data() + 6, twelve.data(), 96);
        const int32_t p = figure(2);
        link(p, 13, figure(1, data), 0);
        return p;
    }
};

TEST_F(Boxes, MemberBoxFormsByDimensionAndHeight)
{
    // The three parts share the footprint 2 x 1 and differ in height: 0, 0.0005 and 3. The thin
    // one must still come out as a flat outline, so the height is compared with a tolerance and
    // not with zero.
    const int32_t flat = part({0, 0, 0, 2, 1, 0}), thin = part({0, 0, 0, 2, 1, 0.0005}), tall = part({0, 0, 0, 2, 1, 3});
    auto member3 = [](int32_t p) {
        return Words{ints(100, 16), ints(p, 0), 10, 20, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    };
    Words out(40, 0.0);
    int32_t n = 0;
    const Words m2 = {ints(10100, 9), ints(flat, 0), 10, 20, 1, 0, 0, 1, 1, 1};
    ASSERT_EQ(aoMemberBoxForm(m2.data(), 10, out.data(), 40, &n), 0);
    ASSERT_EQ(n, 9);
    EXPECT_EQ(lo(out[0]), 10008);
    EXPECT_EQ(hi(out[0]), 8);
    // The corners run around the box from its minimum: x is 10 + 0 or 10 + 2, and y is 20 + 0 or
    // 20 + 1.
    const double rect[8] = {10, 20, 12, 20, 12, 21, 10, 21};  // placed at (10, 20)
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[size_t(1 + i)], rect[i], 1e-12) << i;
    // The form needs nine words, so a capacity of eight is one short and gives 1.
    EXPECT_EQ(aoMemberBoxForm(m2.data(), 10, out.data(), 8, &n), 1);

    for (int32_t p : {flat, thin}) {
        const Words m = member3(p);
        ASSERT_EQ(aoMemberBoxForm(m.data(), 17, out.data(), 40, &n), 0);
        // One header and four corners of three coordinates, for the zero height as well as for
        // 0.0005.
        EXPECT_EQ(n, 13);
        EXPECT_EQ(lo(out[0]), 8);
        EXPECT_NEAR(out[1], 10, 1e-12);
        EXPECT_NEAR(out[2], 20, 1e-12);
    }
    const Words m = member3(tall);
    ASSERT_EQ(aoMemberBoxForm(m.data(), 17, out.data(), 40, &n), 0);
    // A box with height becomes a set. The element at word 3 counts 24 words and so ends at word
    // 27, the last one, and the line at word 21 takes the final seven words. Its last coordinate
    // is the top, z = 3.
    ASSERT_EQ(n, 28);
    EXPECT_EQ(lo(out[0]), 72);
    EXPECT_EQ(lo(out[3]), 125);
    EXPECT_EQ(hi(out[3]), 24);
    EXPECT_EQ(lo(out[4]), 25);
    EXPECT_EQ(lo(out[21]), 5);
    EXPECT_NEAR(out[27], 3, 1e-12);  // the segment up to the top
    EXPECT_EQ(aoMemberBoxForm(m.data(), 17, out.data(), 27, &n), 1);
    const Words line = line3(0, 0, 1, 1);
    EXPECT_EQ(aoMemberBoxForm(line.data(), 7, out.data(), 40, &n), 2);
    const Words noBox = member3(figure(2));
    // Code 3 is for a member whose part has no box record, apart from 2 for an element that is no
    // member.
    EXPECT_EQ(aoMemberBoxForm(noBox.data(), 17, out.data(), 40, &n), 3);
}

TEST(BoxTransform, PerspectiveDivideAtZeroDepth)
{
    const double identity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    double eps = 0;
    m_a6z7eg(&eps);
    const float in[6] = {1, 1, 0, 2, 2, 0};
    float out[6] = {};
    aoBoxTransform(3, 2, identity, 10, in, out);
    // Both corners lie at z = 0, where the tolerance takes the place of the depth in the division.
    // The factor is negative, which reverses the order of the corners: the first output comes from
    // 2 and the second from 1.
    const double f = -10 / eps;
    EXPECT_FLOAT_EQ(out[0], float(2 * f));
    EXPECT_FLOAT_EQ(out[3], float(1 * f));
    const float flat[4] = {1, 2, 3, 4};
    const double shifted[12] = {5, 5, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    float o4[4] = {};
    // With distance 0 there is no perspective divide and the origin is just subtracted: 1 - 5 = -4
    // for the lowest x and 4 - 5 = -1 for the highest y.
    aoBoxTransform(2, 1, shifted, 0, flat, o4);
    EXPECT_FLOAT_EQ(o4[0], -4);
    EXPECT_FLOAT_EQ(o4[3], -1);
}

}  // namespace convert_scope_test

namespace convert_scope_test {

TEST_F(Boxes, NameLabelCentredOverThePartInTheGothicFont)
{
    PartsApi s{};
    s.abGetItemName = [](int32_t, char* name, int32_t cap, int32_t* length) -> int32_t {
        if (cap < 4) return 1;
        // The name is copied without a terminating zero, so its length reaches the caller only
        // through the length output.
        std::memcpy(name, "DOOR", 4);
        *length = 4;
        return 0;
    };
    kv::lateTable<PartsApi>().install(&s);
    const Words member = {ints(100, 16), ints(9, 0), 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    // The line spans 12 x 6, which puts the centre of the label at (6, 3). The 74 record in front
    // must not affect the extent.
    const Words shape = cat({{ints(74, 2), ints(1, 3), ints(0)}, line3(0, 0, 12, 6)});
    Words out(64, 0.0);
    int32_t n = 0;
    ASSERT_EQ(aoPartNameLabel(member.data(), shape.data(), int32_t(shape.size()), out.data(), 64, &n), 0);
    const char font[] = "ＭＳ ゴシック";
    // The font name is counted in bytes without its terminator and rounded up to whole 8-byte
    // words. The fixed parts after the name shift by m, hence the offsets below.
    const int32_t m = int32_t((sizeof font - 1 + 7) / 8);
    // This adds up to 22 + m: the set header, the font record with the name from word 6, then the
    // text from word 6 + m, with its characters in the last word.
    ASSERT_EQ(n, 1 + 5 + m + 3 + 9 + 2 + 1 + 1);
    EXPECT_EQ(lo(out[0]), 44);
    EXPECT_EQ(hi(out[0]), n - 1);
    EXPECT_EQ(lo(out[1]), 46);
    EXPECT_EQ(hi(out[1]), 4 + m);
    EXPECT_FLOAT_EQ(fhi(out[2]), 1.0f);  // 12 wide / 3 / 4 characters
    EXPECT_EQ(hi(out[5]), int32_t(sizeof font - 1));
    EXPECT_EQ(std::memcmp(&out[6], font, sizeof font - 1), 0);
    EXPECT_DOUBLE_EQ(out[size_t(6 + m)], 6);
    EXPECT_DOUBLE_EQ(out[size_t(7 + m)], 3);
    EXPECT_DOUBLE_EQ(out[size_t(18 + m)], 4);  // width: height x 4
    EXPECT_EQ(hi(out[size_t(20 + m)]), 4);     // the text word of a boxed text (t + 16)
    // The four characters are padded with blanks, not zeros, to fill the word.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[size_t(21 + m)]), 8), "DOOR    ");
    EXPECT_EQ(aoPartNameLabel(member.data(), shape.data(), int32_t(shape.size()), out.data(), n - 1, &n), 1);
    const Words line = line3(0, 0, 1, 1);
    EXPECT_EQ(aoPartNameLabel(line.data(), shape.data(), int32_t(shape.size()), out.data(), 64, &n), 2);
}

}  // namespace convert_scope_test
