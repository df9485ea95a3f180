// Dimension terminators and value-text centres, eps 0.001.
#include <numbers>

#include "solid/dimension.h"
#include "solidtest.h"

namespace soltest {
namespace dimension_tests {

// Checks how a dimension's drawn figure is classified and where its value texts have their
// centres. The terminator tests pass small hand-built figures through analyse(), which fixes the
// dimension line, and compare kind, sizes and attribute records. The centre tests run a8SunM
// against two doubles: fakeExpand supplies texts and notes the flags it was given, and fakeTextBox
// reads the box back from such a text. The flags go through one static list, which holds those of
// the latest expansion only.
class Dimension : public SolidTest {};

// The -1 defaults are values the tests do not expect from a success, so an output that was left
// alone can be told from a written 0.
struct Terminator {
    int32_t status = -1, kind = -1, count = -1;
    double size1 = -1, size2 = -1;
    Words attrs;
};

// Dimension line (0,0)-(100,0) along (1,0), linear.
Terminator analyse(const Words& figure, int32_t capacity = 64, const double* dir2 = nullptr)
{
    // The line is 100 long, which sets the scale of the expected sizes: the circle of radius 0.5
    // gives 0.005.
    const double line[4] = {0, 0, 100, 0}, dir[2] = {1, 0};
    Terminator t;
    // The buffer has 64 words whatever capacity says, so a caller may pass less to provoke a
    // failure but must not pass more.
    t.attrs.assign(64, 0);
    t.status = a8DimTerminator(140, figure.data(), size32(figure), line, dir, dir2, &t.kind, &t.size1, &t.size2,
                               t.attrs.data(), capacity, &t.count);
    return t;
}

TEST_F(Dimension, TerminatorKinds)
{
    const double r2 = std::sqrt(2.0);
    struct Case {
        const char* what;
        Words figure;
        int32_t kind;
        double size1, size2;
    };
    // The sizes are relative to the line. The strokes to (3,1) and (3,-1) are sqrt(10) long, so
    // the cosine term is 3 and the sine term 1: size 1 is 3 / 200 = 0.015 and size 2 is 2 / 200 =
    // 0.01. The open, closed and filled forms share these sizes and differ in kind alone. For the
    // single stroke size 2 is an angle instead.
    const Case cases[] = {
        {"no 2D elements", StreamBuilder().seg({0, 0, 0}, {3, 3, 0}).build(), 0, 0, 0},
        {"one stroke at 45 degrees", StreamBuilder().seg(0, 0, 3, 3).build(), 13, std::sqrt(18.0) / 2 / 200,
         std::numbers::pi / 4},
        {"a small circle", StreamBuilder().circle(0.5, 0, 0, 0, 0.5).build(), 4, 0.005, 0},
        // The face's box becomes the terminator box; size 2 stays its longest
        // squared stroke.
        {"a small circle and a face", StreamBuilder().circle(0.5, 0, 0, 0, 0.5).face2({0, 0, 1, 0.2, 1, -0.2}).build(), 9,
         0.005, 1.04},
        {"two strokes meeting at the end", StreamBuilder().seg(0, 0, 3, 1).seg(0, 0, 3, -1).build(), 1,
         std::sqrt(10.0) * std::cos(std::atan(1.0 / 3)) / 200, 2 * std::sqrt(10.0) * std::sin(std::atan(1.0 / 3)) / 200},
        {"a closed triangle to a bar", StreamBuilder().poly(10008, {0, 0, 3, 1, 3, -1}).build(), 17,
         std::sqrt(10.0) * std::cos(std::atan(1.0 / 3)) / 200, 2 * std::sqrt(10.0) * std::sin(std::atan(1.0 / 3)) / 200},
        {"a filled triangle to a bar", StreamBuilder().face2({0, 0, 3, 1, 3, -1}).build(), 7,
         std::sqrt(10.0) * std::cos(std::atan(1.0 / 3)) / 200, 2 * std::sqrt(10.0) * std::sin(std::atan(1.0 / 3)) / 200},
        {"an extension-line stub is no stroke", StreamBuilder().seg(0, 1, 0, 3).build(), 0, 0, 0},
        {"a stroke along the line is no stroke", StreamBuilder().seg(0, 0, 3, 0).build(), 0, 0, 0},
        {"a long segment is a line part", StreamBuilder().seg(0, 0, 60, 60).build(), 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Terminator t = analyse(c.figure);
        // Finding no terminator is a success as well, with kind 0 and both sizes 0.
        EXPECT_EQ(t.status, 0) << c.what;
        EXPECT_EQ(t.kind, c.kind) << c.what;
        EXPECT_NEAR(t.size1, c.size1, 1e-9) << c.what;
        EXPECT_NEAR(t.size2, c.size2, 1e-9) << c.what;
        EXPECT_EQ(t.count, 0) << c.what;
    }
    // A stroke parallel to the second direction never counts.
    const double dir2[2] = {r2 / 2, r2 / 2};
    // The same stroke gave kind 13 above, so only the second direction can have removed it.
    EXPECT_EQ(analyse(StreamBuilder().seg(0, 0, 3, 3).build(), 64, dir2).kind, 0);
}

TEST_F(Dimension, AttributeGroups)
{
    // Returns a builder, so that elements can be chained after the colour or the whole appended to
    // another stream.
    auto colour = [](int32_t n) { return StreamBuilder().push(137, [n](StreamBuilder& b) { b.colourNo(n); }); };
    // One colour for everything: no records.
    const Words shared = colour(3).seg(10, 0, 90, 0).seg(0, 0, 3, 3).record(10047, {0, 0}).build();
    const Terminator same = analyse(shared);
    EXPECT_EQ(same.count, 0);
    // A differing text colour: all three groups, rewritten.
    const Words differing = colour(3)
                                .seg(10, 0, 90, 0)
                                .seg(0, 0, 3, 3)
                                .push(138, [](StreamBuilder&) {})
                                .append(colour(5))
                                .record(10047, {0, 0})
                                .build();
    // A lone segment stroke fills no group: the line and text groups differ.
    const Terminator t = analyse(differing);
    ASSERT_EQ(t.status, 0);
    // Two records of three words: 88 at word 0 and 89 at word 3.
    ASSERT_EQ(t.count, 6);
    EXPECT_EQ(codeOf(t.attrs.data()), 88);
    EXPECT_EQ(codeOf(t.attrs.data() + 3), 89);
    // With a mark drawn as a polyline the terminator group is written too.
    const Words withMark = colour(3)
                               .seg(10, 0, 90, 0)
                               .poly(10006, {3, 3, 0, 0, 3, -3})
                               .push(138, [](StreamBuilder&) {})
                               .append(colour(5))
                               .record(10047, {0, 0})
                               .build();
    const Terminator m = analyse(withMark);
    ASSERT_EQ(m.status, 0);
    ASSERT_EQ(m.count, 9);
    const auto recs = records(m.attrs.data(), m.count);
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0].code, 88);
    EXPECT_EQ(recs[1].code, 89);
    EXPECT_EQ(recs[2].code, 90);
    // Word 3 is the header of record 89, so word 4 is the first of its payload.
    EXPECT_EQ(kv::db::highInt(m.attrs.data() + 4), 5);  // the text's colour number
    // Eight words are one short of the nine needed. The count keeps the -1 it had before the call.
    const Terminator tight = analyse(withMark, 8);
    EXPECT_EQ(tight.status, 5);
    EXPECT_EQ(tight.count, -1);
    EXPECT_EQ(tight.kind, 1);  // kind written all the same
}

TEST_F(Dimension, BoxesNear)
{
    // Boxes are the low corner followed by the high corner. The gap in x is 0.9 for near and 1.1
    // for far, with the same range in y, so the limit for these boxes lies between the two. The
    // pair is also tried the other way round, as the order must not matter.
    const double a[4] = {0, 0, 1, 1}, near[4] = {1.9, 0, 3, 1}, far[4] = {2.1, 0, 3, 1};
    EXPECT_EQ(a8BoxesNear(a, near), 1);
    EXPECT_EQ(a8BoxesNear(near, a), 1);
    EXPECT_EQ(a8BoxesNear(a, far), 0);
}

// ---- value-text centres -----------------------------------------------------

// The flags the expansion double saw, and its texts: five 3D texts of box
// 4 x 2 with anchor 1 at (10 i, 0, 0).
std::vector<int32_t>& seenFlags()
{
    // A static inside a function, since the expansion double is a plain function and has no
    // fixture to keep its findings in.
    static std::vector<int32_t> flags;
    return flags;
}

int32_t fakeExpand(const double* s, int32_t words, double* out, int32_t capacity, int32_t* wordsOut)
{
    // Clearing first keeps flags of an earlier expansion out of the comparison.
    seenFlags().clear();
    // In a linear dimension the flags sit in entries of 9 words from word 31 on: 67 words give
    // those at 31, 40, 49 and 58. For other codes one flag is read from the last word but one.
    const int32_t code = codeOf(s);
    if (code == 140)
        for (int32_t at = 31; at + 9 <= words; at += 9) seenFlags().push_back(kv::db::lowInt(s + at));
    else
        seenFlags().push_back(kv::db::lowInt(s + words - 2));
    const bool flat = code > 10000;
    // A text has two leading words, the frame and the two box sizes after its header: 11 words in
    // 2D (frame of 6) and 17 in 3D (frame of 12). Five of them need 55 or 85 words.
    const int32_t frame = flat ? 6 : 12, n = 2 + frame + 2, per = n + 1;
    if (5 * per > capacity) return 1;
    for (int i = 0; i < 5; ++i) {
        double* h = out + i * per;
        h[0] = kv::db::makeHeader(flat ? 10047 : 47, n);
        h[1] = kv::db::intPair(0, 1);
        h[2] = 0;
        // The anchor is the second byte in memory of this word, which was zeroed just before.
        reinterpret_cast<unsigned char*>(h + 2)[1] = 1;
        double* f = h + 3;
        std::fill(f, f + frame, 0.0);
        if (flat) {
            // The frame is the origin followed by unit axes, so texts are not rotated and differ
            // only in their x.
            f[0] = 10 * i, f[2] = 1, f[5] = 1;
        } else {
            f[0] = 10 * i, f[3] = 1, f[7] = 1, f[11] = 1;
        }
        h[3 + frame] = 4, h[4 + frame] = 2;
    }
    *wordsOut = 5 * per;
    return 0;
}

int32_t fakeTextBox(const double* s, int32_t, double* box, int32_t)
{
    // Serves both dimensions, as codes 47 and 10047 leave the same remainder. The box starts at
    // zero and ignores the frame, so it is in the text's own coordinates; six doubles are written
    // for a 2D text too.
    if (codeOf(s) % 10000 != 47) return 2;
    const int32_t frame = codeOf(s) > 10000 ? 6 : 12;
    const double b[6] = {0, 0, 0, s[3 + frame], s[4 + frame], 0};
    std::copy(b, b + 6, box);
    return 0;
}

class TextCentres : public SolidTest {
protected:
    // The doubles go in after the base set-up and before install().
    void SetUp() override
    {
        SolidTest::SetUp();
        graphics_.agExpand = fakeExpand;
        graphics_.agBoxElements3 = fakeTextBox;
        graphics_.agBoxElements2 = fakeTextBox;
        install();
    }
};

TEST_F(TextCentres, LinearDimensionWithFourEntries)
{
    Words dim(67, 0);
    dim[0] = kv::db::makeHeader(140, 66);
    // The entry at word 40 holds 0 where the others hold 1, yet the expansion must see 1 for all
    // four. The later comparison with before shows that the caller's record is not changed for
    // this.
    for (int32_t at = 31; at < 67; at += 9) dim[static_cast<size_t>(at)] = kv::db::intPair(at == 40 ? 0 : 1, 7);
    const Words before = dim;
    Words pts(9, -1);
    int32_t count = -1;
    ASSERT_EQ(a8SunM(dim.data(), pts.data(), 3, &count), 0);
    // Four entries give three centres although the expansion returns five texts, so the count
    // follows the dimension. The capacity passed is a number of centres, not of doubles.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(seenFlags(), (std::vector<int32_t>{1, 1, 1, 1}));
    EXPECT_EQ(dim, before);
    // Anchor 1 moves the origin's second coordinate down by w; the centre
    // of the 4 x 2 box then lies 2 along and 1 up from it.
    expectNear(pts, {2, -3, 0, 12, -3, 0, 22, -3, 0}, "centres");

    count = -1;
    // Room for two centres where three are due: the call fails and leaves count alone.
    EXPECT_EQ(a8SunM(dim.data(), pts.data(), 2, &count), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(count, -1);
}

TEST_F(TextCentres, OtherKindsAndFailures)
{
    // A 2D radius dimension whose text is off: one centre of two doubles.
    Words radius(12, 0);
    // The record is zero after its header, so the 1 seen by the expansion was set by the routine.
    radius[0] = kv::db::makeHeader(10143, 11);
    Words pts(4, -1);
    int32_t count = -1;
    ASSERT_EQ(a8SunM(radius.data(), pts.data(), 1, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(seenFlags(), std::vector<int32_t>{1});
    expectNear({pts.begin(), pts.begin() + 2}, {2, -3}, "2D centre");
    // A 2D centre takes two doubles; the third still has its fill value.
    EXPECT_EQ(pts[2], -1);

    const Words seg = StreamBuilder().seg(0, 0, 1, 1).build();
    EXPECT_EQ(a8SunM(seg.data(), pts.data(), 4, &count), 2);
    graphics_.agExpand = nullptr;
    install();
    EXPECT_EQ(a8SunM(radius.data(), pts.data(), 1, &count), 4);
    // Without an expansion the count is set to 0, unlike the case of too little room, which leaves
    // it as it was.
    EXPECT_EQ(count, 0);
}

}  // namespace dimension_tests
}  // namespace soltest
