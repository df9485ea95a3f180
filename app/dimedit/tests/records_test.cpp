// The record view: forms, kinds and positions of every record kind, the
// wrapper read from its second word, and the records whose counts do not
// hold refused before anything past them is read.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "db/stream.h"
#include "dimedit/records.h"
#include "dimedit_fixture.h"

namespace records_cases {

using dimtest::Dim;
using dimtest::linear;
using dimtest::slotsAt;
using dimtest::StreamBuilder;

// With its head the circle fills 12 words. Embedded at word 24 of the 3D diameter record, it
// therefore ends just before the mode word at 36.
StreamBuilder circle3d()  // 3D circle r 25 about the origin: 11 payload words
{
    StreamBuilder c;
    c.record(10, {25, 0, 0, 0, 0, 0, 25, 0, 0, 1, 0.01});
    return c;
}

// The legs run along x and y and meet at the origin. Each is stored as a head and 6 coordinates, 7
// words in all, which is the distance between the two line positions tested below.
StreamBuilder angle3d()
{
    StreamBuilder b;
    b.dimAngle(false, {5, 5, 0}, 0, 0, {{{10, 0, 0}, {0, 0, 0}}}, {{{0, 10, 0}, {0, 0, 0}}});
    return b;
}

StreamBuilder wrapped2d()
{
    StreamBuilder b;
    b.dimExt(true, linear(true, slotsAt({0, 10}, -10, 8)), "%f");
    return b;
}

// The expected view of one record. For a wrapper, count is that of the inner record and words is
// the size of the whole, so the two differ by more than the head word; without a wrapper words is
// count + 1.
struct Shape {
    const char* name;
    std::function<StreamBuilder()> make;
    int32_t dim, kind, wrapped, count, t, points, stride, words;
};

class RecordShapes : public Dim {};

TEST_F(RecordShapes, CountsAndPositionsOfEveryKind)
{
    // The 2D slots start at t + 17 = 22 and two of 7 words end at 36; the 3D slots start at t + 26
    // = 31 and two of 9 end at 49. A font name of 12 bytes takes two 8-byte words, which moves t
    // from 5 to 7 and the 3D count from 48 to 50. Kinds without a row of points report 0 for
    // points and stride.
    const Shape shapes[] = {
        {"2D linear",
         [] {
             return linear(true, slotsAt({0, 10}, -10, 8));
         },
         2, kDimLinear, 0, 35, 5, 2, 7, 36},
        {"3D linear",
         [] {
             return linear(false, slotsAt({0, 10}, -10, 8));
         },
         3, kDimLinear, 0, 48, 5, 2, 9, 49},
        {"3D linear, font of 12 bytes",
         [] {
             StreamBuilder b;
             b.dimLinear(false, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, slotsAt({0, 10}, -10, 8), 1, 12);
             return b;
         },
         3, kDimLinear, 0, 50, 7, 2, 9, 51},
        {"3D angular", angle3d, 3, kDimAngular, 0, 41, 5, 0, 0, 42},
        {"3D diameter over a circle",
         [] {
             StreamBuilder b;
             b.dimRadial(142, false, {1, 0, 0}, circle3d());
             return b;
         },
         3, kDimDiameter, 0, 37, 5, 0, 0, 38},
        {"2D wrapper", wrapped2d, 2, kDimLinear, 1, 35, 6, 2, 7, 39},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        load(s.make());
        DimRecordInfo r{};
        ASSERT_EQ(bqsnRecordInfo(buffer.data(), length, index, &r), 0);
        EXPECT_EQ(r.dim, s.dim);
        EXPECT_EQ(r.kind, s.kind);
        EXPECT_EQ(r.wrapped, s.wrapped);
        EXPECT_EQ(r.innerCount, s.count);
        EXPECT_EQ(r.t, s.t);
        EXPECT_EQ(r.points, s.points);
        EXPECT_EQ(r.stride, s.stride);
        EXPECT_EQ(r.words, s.words);
        // The record is the last thing in the stream, so its size must reach exactly to length.
        EXPECT_EQ(r.words, length - index);
    }
}

TEST_F(RecordShapes, PositionsPointAtTheRightWords)
{
    // 3D linear: B at t+17, D t+20, E t+23, slots from t+26.
    load(linear(false, slotsAt({3, 10}, -10, 8)));
    kv::dimedit::DimRecordView v(buffer.data(), length, index);
    ASSERT_TRUE(v.ok());
    EXPECT_EQ(v.info().basePoint, 22);
    EXPECT_EQ(v.info().direction, 25);
    EXPECT_EQ(v.info().extension, 28);
    EXPECT_EQ(v.slot(0), 31);
    EXPECT_DOUBLE_EQ(*v.at(v.info().direction), 1);
    EXPECT_DOUBLE_EQ(*v.at(v.info().extension + 1), 1);
    EXPECT_DOUBLE_EQ(*v.at(v.slot(0)), 3);
    // Slot 1 starts one 3D stride after slot 0, at 31 + 9 = 40, and its second word is the y of
    // the foot.
    EXPECT_DOUBLE_EQ(*v.at(v.slot(1) + 1), -10);

    // The diameter's mode pair at 36, its radius word 7 into the circle.
    StreamBuilder d;
    // The mode, moved flag and value are given here, but the radius must still come from the
    // circle: word 24 + 7 = 31 holds 25, not the fixed 50.
    d.dimRadial(142, false, {1, 0, 0}, circle3d(), 2, 1, 50);
    load(d);
    kv::dimedit::DimRecordView r(buffer.data(), length, index);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.info().modeWord, 36);
    EXPECT_EQ(r.info().valueWord, 37);
    EXPECT_EQ(r.info().embedded, 24);
    EXPECT_EQ(r.info().embeddedCode, 10);
    EXPECT_DOUBLE_EQ(*r.at(r.info().radius), 25);

    // Angular: lines after their heads at t+22 and t+29.
    load(angle3d());
    kv::dimedit::DimRecordView a(buffer.data(), length, index);
    ASSERT_TRUE(a.ok());
    // A line position names the first coordinate, one word after the head. The last leg starts at
    // 34 and fills 6 words, so the mode word follows at 40.
    EXPECT_EQ(a.info().line1, 27);
    EXPECT_EQ(a.info().line2, 34);
    EXPECT_EQ(a.info().modeWord, 40);
    EXPECT_DOUBLE_EQ(*a.at(a.info().line2 + 1), 10);

    // The wrapper: count W + 1 + ceil(L / 8) = 36 + 1 + 1, its inner record
    // from word 1, the format text after it.
    load(wrapped2d(), false);
    kv::dimedit::DimRecordView w(buffer.data(), length, index);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(countAt(0), 38);
    EXPECT_EQ(w.info().inner, 1);
    EXPECT_EQ(w.info().formatWord, 37);
    EXPECT_EQ(w.info().formatLength, 2);
    EXPECT_EQ(std::memcmp(w.at(w.info().formatText), "%f", 2), 0);
    // The head of the wrapper shifts everything inside by 1, so t is 6 and the first 2D slot lies
    // at 23, not 22.
    EXPECT_EQ(w.slot(0), 1 + 5 + 17);
}

// Damage of one record word, or of the stream length.
struct Damage {
    const char* name;
    std::function<StreamBuilder()> make;
    // Gets the words and the stream length, and may change either. Lowering the length also cuts
    // the words off the copy that is handed to the reader.
    std::function<void(std::vector<double>&, int32_t&)> harm;
};

// Changes only the count half of a word. Beside record heads it serves word 1, which holds A, and
// the word before the format text, which holds its length.
void setCount(std::vector<double>& s, size_t word, int32_t count) { kv::db::setHeaderCount(&s[word], count); }
// The code sits in the low integer of the same word as the count, so the count stays valid and
// only the code can cause the refusal.
void setCode(std::vector<double>& s, size_t word, int32_t code) { kv::db::setLowInt(&s[word], code); }

TEST_F(RecordShapes, RecordsWhoseCountsDoNotHoldAreRefused)
{
    auto lin2d = [] { return linear(true, slotsAt({0, 10}, -10, 8)); };
    auto dia = [] {
        StreamBuilder b;
        b.dimRadial(142, false, {1, 0, 0}, circle3d());
        return b;
    };
    // Each case breaks one rule. For "slots not whole" the count and the stream shrink together,
    // so the record still fits the stream, but 13 slot words do not divide by 7. A text of 9 bytes
    // needs two words where the wrapper has one. An embedded count of 12 would draw the mode word
    // into the circle. "P = 1" needs no damage, as the record is built with a single point.
    const Damage cases[] = {
        {"N one too large", lin2d, [](auto& s, int32_t&) { setCount(s, 0, kv::db::headerCount(s.data()) + 1); }},
        {"the stream one word short", lin2d, [](auto&, int32_t& n) { --n; }},
        {"A = 200", lin2d, [](auto& s, int32_t&) { setCount(s, 1, 200); }},
        {"A below 4", lin2d, [](auto& s, int32_t&) { setCount(s, 1, 3); }},
        {"P = 1", [] { return linear(true, slotsAt({0}, -10, 8)); }, [](auto&, int32_t&) {}},
        {"slots not whole", lin2d, [](auto& s, int32_t& n) { setCount(s, 0, kv::db::headerCount(s.data()) - 1), --n; }},
        {"a 149 count one short", wrapped2d,
         [](auto& s, int32_t&) { setCount(s, 0, kv::db::headerCount(s.data()) - 1); }},
        {"a 149 text length past its count", wrapped2d, [](auto& s, int32_t&) { setCount(s, 37, 9); }},
        {"an embedded count that does not fit", dia, [](auto& s, int32_t&) { setCount(s, 24, 12); }},
        {"an angular line head of another count", angle3d, [](auto& s, int32_t&) { setCount(s, 26, 5); }},
        {"another code", lin2d, [](auto& s, int32_t&) { setCode(s, 0, 10); }},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> s = c.make().build();
        int32_t n = static_cast<int32_t>(s.size());
        c.harm(s, n);
        // Exactly the words given, so that a read past them shows under ASan.
        std::vector<double> exact(s.begin(), s.begin() + n);
        DimRecordInfo r{};
        // A value no case could produce, so that the 0 below shows that a refusal clears the
        // result. Resetting azerr likewise makes sure the 3 was set by this call and not by the
        // case before.
        r.points = 99;
        azerr = 0;
        EXPECT_EQ(bqsnRecordInfo(exact.data(), n, 0, &r), 3);
        EXPECT_EQ(azerr, 3);
        EXPECT_EQ(r.points, 0);
    }
}

TEST_F(RecordShapes, GapAndExtensionModeFromTheFirstPoint)
{
    using Point = dimtest::Point;
    struct Case {
        const char* name;
        bool twoD;
        double y, ext;
        Point e;
        double gap;
        int32_t mode;
    };
    // The gap is what the extension leaves of the distance from foot to line: 10 - 8 = 2 on either
    // side, where foot and extension change sign together. With an extension of 0 there is no line
    // to leave a gap, so the answer is gap 0 and mode 0 instead of a gap of 10.
    const Case cases[] = {
        {"near side", false, -10, 8, {0, 1, 0}, 2, 3},
        {"far side", false, 10, -8, {0, 1, 0}, 2, 3},
        {"2D near side", true, -10, 8, {0, 1, 0}, 2, 3},
        {"2D far side", true, 10, -8, {0, 1, 0}, 2, 3},
        // An oblique E still points toward the line from a point below it.
        {"oblique E", false, -10, 8, {1, 1, 0}, 2, 3},
        {"no extension lines", false, -10, 0, {0, 1, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(linear(c.twoD, slotsAt({0, 10}, c.y, c.ext), c.e));
        // Both start at -1, which no case expects, so the zeros of the last case must have been
        // written by the call.
        double gap = -1;
        int32_t mode = -1;
        ASSERT_EQ(bqsnGapOf(buffer.data(), length, index, &gap, &mode), 0);
        EXPECT_NEAR(gap, c.gap, dimtest::kEps);
        EXPECT_EQ(mode, c.mode);
    }
    load(angle3d());
    double gap = 0;
    int32_t mode = 0;
    // An angular record has no first point to take a gap from, so it is refused even though it is
    // intact.
    EXPECT_EQ(bqsnGapOf(buffer.data(), length, index, &gap, &mode), 3);
}

}  // namespace records_cases
