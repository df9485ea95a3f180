// Dimension-line records: the writers, the linear builders, the settings
// taken back from a record, and the value-text splits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "figset/records.h"
#include "figset/settings.h"
#include "figset_fixture.h"

using namespace figtest;

namespace {

// The tests set DimSettings, write a record and look at its words; the writers take fonts, gaps
// and markers from those shared settings and not from arguments, so settings must be in place
// before each write.
class Dimensions : public FigSet {
protected:
    // Writes a linear record of two points with the given distances.
    std::vector<double> linear(const double* distances, int32_t* words = nullptr)
    {
        // Both points lie on the X axis 1000 apart, the measured direction is +X and the extension
        // lines run along +Y.
        const double points[6] = {0, 0, 0, 1000, 0, 0};
        // The dimension line where the first distance puts it.
        const double position[3] = {500, distances[0], 0};
        const double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        const double dir[3] = {1, 0, 0}, ext[3] = {0, 1, 0};
        std::vector<double> out(80, 0);
        int32_t w = 0;
        // EXPECT and not ASSERT, since an ASSERT cannot leave a function that returns a value.
        EXPECT_EQ(apDimLineWrite(1, points, 2, distances, position, frame, dir, ext, out.data(), 80, &w), 0);
        // Cut to the words written, so the vector's size is the record's length.
        out.resize(static_cast<size_t>(w));
        if (words) *words = w;
        return out;
    }
};

// Word of the tail of a 3D record with f name words.
size_t tailAt(int32_t f) { return static_cast<size_t>(18 + f); }

TEST_F(Dimensions, LinearRecordLayout)
{
    DimSettings.flags = 2;  // vector font: no name words
    DimSettings.extGap = 10.0;
    DimSettings.extLength = 40.0;
    const double dist[2] = {300, -300};
    int32_t words = 0;
    const std::vector<double> r = linear(dist, &words);
    // 18 words up to the tail (1 header, 5 of record 46, 12 of frame), 13 fixed tail words and 9
    // for each of the two points: 18 + 13 + 18 = 49.
    ASSERT_EQ(words, 49);
    EXPECT_EQ(lo(r[0]), 140);
    EXPECT_EQ(hi(r[0]), 48);
    // Four words follow instead of six, because no face name is stored; its length in word 5 is
    // then 0.
    EXPECT_EQ(lo(r[1]), 46);
    EXPECT_EQ(hi(r[1]), 4);
    EXPECT_FLOAT_EQ(flo(r[4]), 90.0f);
    EXPECT_EQ(hi(r[5]), 0);
    const size_t t = tailAt(0);
    EXPECT_DOUBLE_EQ(r[t], 40.0);
    EXPECT_DOUBLE_EQ(r[t + 1], 100.0);
    EXPECT_EQ(lo(r[t + 2]), 4);
    EXPECT_DOUBLE_EQ(r[t + 4], 500.0);  // position
    EXPECT_DOUBLE_EQ(r[t + 5], 300.0);  // the first distance
    EXPECT_DOUBLE_EQ(r[t + 7], 1.0);    // direction
    EXPECT_DOUBLE_EQ(r[t + 11], 1.0);   // extension direction
    // Points: distance shortened by the gap on its own side.
    EXPECT_DOUBLE_EQ(r[t + 13 + 3], 290.0);
    EXPECT_EQ(lo(r[t + 13 + 4]), 1);
    EXPECT_EQ(hi(r[t + 13 + 4]), 0);
    // On the negative side the gap is added, -300 + 10 = -290, so the value moves towards zero on
    // both sides.
    EXPECT_DOUBLE_EQ(r[t + 22 + 3], -290.0);
}

TEST_F(Dimensions, ExtensionLinesOffAndZeroDistance)
{
    DimSettings.extGap = 15.0;
    DimSettings.extLength = 40.0;
    const double zero[2] = {0, 500};
    std::vector<double> r = linear(zero);
    const size_t t = tailAt(2);
    // The 13-byte name is padded with blanks to two whole words, which moves the tail from word 18
    // to word 20.
    EXPECT_EQ(bytes(&r[6], 16), "ＭＳ ゴシック   ");
    // A distance of 0 is treated like a negative one: the gap is added, 0 + 15 = 15.
    EXPECT_DOUBLE_EQ(r[t + 13 + 3], 15.0);
    // With the extension lines off, the length and both distances are stored as 0, even for the
    // second point at 500.
    DimSettings.extLines = 0;
    r = linear(zero);
    EXPECT_DOUBLE_EQ(r[t], 0.0);
    EXPECT_DOUBLE_EQ(r[t + 13 + 3], 0.0);
    EXPECT_DOUBLE_EQ(r[t + 22 + 3], 0.0);
}

TEST_F(Dimensions, InwardMarkerInRecords)
{
    DimSettings.markerKind = 2;
    DimSettings.inward = 1;
    DimSettings.inwardLength = 1.25f;
    const double dist[2] = {1, 1};
    const std::vector<double> r = linear(dist);
    const int32_t m = lo(r[tailAt(2) + 2]);
    // The low 16 bits hold the marker kind plus 128 for inward, 2 + 128 = 130. The high 16 bits
    // hold the length in tenths, cut off and not rounded: 1.25 gives 12.5 and so 12.
    EXPECT_EQ(m & 0xFFFF, 130);
    EXPECT_EQ(m >> 16, 12);
    // This packer takes the length as it is and cuts 12.7 to 12, while the next one first
    // multiplies by ten, 12.5 to 125. The two cannot stand in for each other.
    EXPECT_EQ(packInwardSettings(2, 1, 12.7f), 130 | (12 << 16));
    EXPECT_EQ(packInwardRecord(2, 1, 12.5f), 130 | (125 << 16));
    // Without the inward flag the result is the bare kind and the length is ignored.
    EXPECT_EQ(packInwardRecord(5, 0, 12.7f), 5);
}

TEST_F(Dimensions, WriterRefusals)
{
    const double p[6] = {0, 0, 0, 1, 0, 0}, d[2] = {1, 1}, v[12] = {};
    std::vector<double> out(80, 3.0);
    int32_t words = 9;
    // A linear dimension needs at least two points; a single one gives status 2 and a word count
    // of 0.
    EXPECT_EQ(apDimLineWrite(1, p, 1, d, v, v, v, v, out.data(), 80, &words), 2);
    EXPECT_EQ(words, 0);
    EXPECT_EQ(apDimLineWrite(1, p, 2, d, v, v, v, v, out.data(), 50, &words), 1);
    // Two more than the 49 words of the vector font record, for the face name.
    EXPECT_EQ(words, 51);  // the words it needs
    // The extended form needs 54 words, a header and two more around the 51, so 52 are too few
    // although the inner record alone would fit.
    EXPECT_EQ(apDimExtendedWrite(1, p, 2, d, v, v, v, v, out.data(), 52, &words), 1);
    // Whatever the reason for a refusal, nothing has been written to the buffer.
    for (double x : out) EXPECT_EQ(x, 3.0);
}

TEST_F(Dimensions, ExtendedLinearPattern)
{
    // Prefix and suffix are joined around the value's place, L and mm giving L%fmm, which is 5
    // bytes and fits one word.
    setText(DimSettings.linearPrefix, DimSettings.linearPrefixLength, "L");
    setText(DimSettings.linearSuffix, DimSettings.linearSuffixLength, "mm");
    const double p[6] = {0, 0, 0, 1000, 0, 0}, d[2] = {1, 1};
    const double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    DimSettings.rounding = 1;
    DimSettings.valueDisplay = 1;
    std::vector<double> out(80, 0);
    int32_t words = 0;
    ASSERT_EQ(apDimExtendedWrite(1, p, 2, d, p, frame, x, y, out.data(), 80, &words), 0);
    // The length of the plain record, which stands whole inside the extended one, right after the
    // outer header.
    const int32_t inner = 51;
    EXPECT_EQ(words, 1 + inner + 2);
    EXPECT_EQ(lo(out[0]), 149);
    EXPECT_EQ(hi(out[0]), inner + 2);
    EXPECT_EQ(lo(out[1]), 140);
    EXPECT_EQ(byteAt(out[1 + inner], 2), 1);
    EXPECT_EQ(byteAt(out[1 + inner], 3), 1);
    // The upper half of the word behind the inner record is the pattern's length in bytes; the
    // pattern itself starts in the next word.
    EXPECT_EQ(hi(out[1 + inner]), 5);
    EXPECT_EQ(bytes(&out[2 + inner], 5), "L%fmm");
}

TEST_F(Dimensions, CircleRecordsTakeTheFirstPointAtTheCentre)
{
    // 3D circle: start (100, 0, 0), centre 0, radius 100, normal +Z, factor.
    const double circle3[] = {ints(10, 11), 100, 0, 0, 0, 0, 0, 100, 0, 0, 1, 0};
    const double centre[3] = {0, 0, 0};
    std::vector<double> out(80, 0);
    int32_t words = 0;
    // The picked point is the centre itself, which gives no direction, so the direction runs from
    // the centre to the circle's start at (100, 0, 0).
    ASSERT_EQ(apDimDiameterWrite(1, centre, circle3, 12, out.data(), 80, &words), 0);
    EXPECT_EQ(words, 1 + 25 + 2 + 12);
    EXPECT_EQ(lo(out[0]), 142);
    const size_t t = tailAt(2);
    EXPECT_DOUBLE_EQ(out[t + 3], 1.0);  // pick direction +X
    // The frame begins at word 8, behind the header and the 7 words of record 46, and its X axis
    // at 11, behind the origin.
    EXPECT_DOUBLE_EQ(out[11], 1.0);     // frame X
    EXPECT_EQ(lo(out[t + 6]), 10);

    // From here on the drawing is 2D: codes gain 10000 and points lose their third value.
    bcSetFigMode(2);
    const double circle2[] = {ints(10010, 6), 0, 50, 0, 0, 50, 0};
    ASSERT_EQ(apDimRadiusWrite(1, centre, circle2, 7, out.data(), 80, &words), 0);
    EXPECT_EQ(lo(out[0]), 10143);
    EXPECT_EQ(words, 1 + 18 + 2 + 7);
    // A 2D tail starts at word 12, after 1 header, 5 words of record 46 and 6 of frame, plus the 2
    // words of the face name. The direction is again that of the circle's start, here (0, 50).
    EXPECT_DOUBLE_EQ(out[12 + 2 + 3], 0.0);
    EXPECT_DOUBLE_EQ(out[12 + 2 + 4], 1.0);  // pick direction +Y
    // A 3D circle in a 2D drawing is refused.
    EXPECT_EQ(apDimRadiusWrite(1, centre, circle3, 12, out.data(), 80, &words), 2);
    // The same refusal has another status here: the plain writer gives 2 and the extended one 1,
    // so callers cannot share one check for a particular value.
    EXPECT_EQ(apDimRadiusExtendedWrite(1, centre, circle3, 12, out.data(), 80, &words), 1);
}

TEST_F(Dimensions, AngleRecord)
{
    // Lines along +X and +Y meeting at the origin; arc point at 45 degrees.
    const double l1[6] = {100, 0, 0, 0, 0, 0}, l2[6] = {0, 100, 0, 0, 0, 0};
    const double s1[3] = {50, 0, 0}, s2[3] = {0, 50, 0}, arc[3] = {30, 40, 0};
    std::vector<double> out(80, 0);
    int32_t words = 0;
    ASSERT_EQ(apDimAngleWrite(1, arc, s1, s2, l1, l2, out.data(), 80, &words), 0);
    EXPECT_EQ(words, 1 + 41 + 2);
    EXPECT_EQ(lo(out[0]), 141);
    const size_t t = tailAt(2);
    // The arc's distance from the vertex: the root of 30 * 30 + 40 * 40 is 50.
    EXPECT_DOUBLE_EQ(out[t], 50.0);  // radius
    EXPECT_EQ(lo(out[t + 7]), 0);
    EXPECT_EQ(lo(out[t + 8]), 5);
    // An arc point on the first line is moved to the bisector.
    const double onLine[3] = {80, 0, 0};
    ASSERT_EQ(apDimAngleWrite(1, onLine, s1, s2, l1, l2, out.data(), 80, &words), 0);
    // The distance of 80 from the vertex is kept and only the angle changes, which gives 80 /
    // sqrt(2), about 56.57, on both axes.
    EXPECT_NEAR(out[t + 4], 80 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(out[t + 5], 80 / std::sqrt(2.0), 1e-9);
    // The line y = 10 never meets the first one, so there is no vertex. Plain and extended writers
    // again report this as 2 and 1.
    const double parallel[6] = {0, 10, 0, 100, 10, 0};
    EXPECT_EQ(apDimAngleWrite(1, arc, s1, s2, l1, parallel, out.data(), 80, &words), 2);
    EXPECT_EQ(apDimAngleExtendedWrite(1, arc, s1, s2, l1, parallel, out.data(), 80, &words), 1);
    ASSERT_EQ(apDimAngleExtendedWrite(1, arc, s1, s2, l1, l2, out.data(), 80, &words), 0);
    // The inner record takes words 1 to 44, so the pattern's length stands in word 45. The degree
    // sign counts for two bytes, which makes 4 with the two of %f.
    EXPECT_EQ(hi(out[1 + 44]), 4);  // "%f°"
}

TEST_F(Dimensions, Splits)
{
    struct Case {
        std::string text;
        std::string prefix, suffix;
    };
    // The split is at the last %f, so an earlier one stays in the prefix. A text without %f, or
    // with a lone percent sign at its end, goes whole into the prefix.
    const Case cases[] = {{"a%fb%fc", "a%fb", "c"}, {"abc%", "abc%", ""}, {"%f", "", ""}, {"abc", "abc", ""}};
    for (const Case& c : cases) {
        char p[16], s[16];
        int32_t pl = -1, sl = -1;
        ASSERT_EQ(apDimValueTextSplitSjis(c.text.data(), static_cast<int32_t>(c.text.size()), p, 16, &pl, s, 16, &sl),
                  0);
        EXPECT_EQ(std::string(p, static_cast<size_t>(pl)), c.prefix);
        EXPECT_EQ(std::string(s, static_cast<size_t>(sl)), c.suffix);
        std::u16string u(c.text.begin(), c.text.end());
        char16_t pu[16], su[16];
        // Lengths and capacities are in bytes for the 16-bit text too: 16 characters of room are
        // passed as 32, and the lengths that come back are twice those of the case.
        ASSERT_EQ(apDimValueTextSplit(u.data(), static_cast<int32_t>(2 * u.size()), pu, 32, &pl, su, 32, &sl), 0);
        EXPECT_EQ(pl, static_cast<int32_t>(2 * c.prefix.size()));
        EXPECT_EQ(sl, static_cast<int32_t>(2 * c.suffix.size()));
    }
    char p[3] = {'x', 'x', 'x'}, s[8];
    int32_t pl = 0, sl = 0;
    // The prefix abcd needs 4 bytes and there are 3: status 1, the needed length in pl, and p left
    // as it was.
    EXPECT_EQ(apSplitValueText("abcd%f", 6, p, 3, &pl, s, 8, &sl), 1);
    EXPECT_EQ(pl, 4);
    EXPECT_EQ(sl, 0);
    EXPECT_EQ(p[0], 'x');
    // An empty text is refused with a status of its own, 2, and not split into two empty parts.
    EXPECT_EQ(apSplitValueText("abc", 0, p, 3, &pl, s, 8, &sl), 2);
}

// ---- builders ----

struct Built {
    // The accessors below hold only for a plain 3D record with a face name of two words. An
    // extended record has everything one word later, and a vector font record two words earlier.
    std::vector<double> r;
    const double* tail() const { return r.data() + tailAt(2); }
    // Word 8 starts the frame with its origin, so X is at 11 and Y at 14.
    const double* frameX() const { return r.data() + 11; }
    const double* frameY() const { return r.data() + 14; }
    const double* dir() const { return tail() + 7; }
    const double* ext() const { return tail() + 10; }
    const double* point(int i) const { return tail() + 13 + 9 * i; }
    // With two name words 33 words are fixed, and the header's count leaves out the header, hence
    // 32. Two points give (50 - 32) / 9 = 2.
    int32_t n() const { return (hi(r[0]) - 32) / 9; }
};

// The record a builder wrote; the status is checked before the words are read.
Built built(int32_t st, const std::vector<double>& out, const int32_t& words)
{
    // The buffer and the word count come by reference because the builder's call is an argument
    // beside them and arguments have no fixed order of evaluation; a count passed by value might
    // be read before the builder sets it.
    EXPECT_EQ(st, 0);
    Built b{out};
    // After a failure the record is left empty, so leftovers in the buffer cannot be taken for a
    // result. The accessors must not be used on it then.
    b.r.resize(static_cast<size_t>(st == 0 ? words : 0));
    return b;
}

TEST_F(Dimensions, BuildersAlongTheWorkPlane)
{
    // Without a gap the stored distances are the plain ones from the points to the dimension line.
    DimSettings.extGap = 0;
    std::vector<double> out(200, 0);
    int32_t w = 0;
    const double ab[6] = {0, 0, 0, 1000, 0, 0}, ba[6] = {1000, 0, 0, 0, 0, 0}, q[3] = {500, 300, 0};
    // The dimension line passes through q, 300 above both points, so each of them gets 300.
    Built b = built(aphsp1(1, ab, 2, q, out.data(), 200, &w), out, w);
    EXPECT_DOUBLE_EQ(b.dir()[0], 1.0);
    EXPECT_DOUBLE_EQ(b.ext()[1], 1.0);
    EXPECT_DOUBLE_EQ(b.point(0)[3], 300.0);
    EXPECT_DOUBLE_EQ(b.point(1)[3], 300.0);
    b = built(aphsp1(1, ba, 2, q, out.data(), 200, &w), out, w);
    // The direction follows the order of the points, so swapping them turns it round.
    EXPECT_DOUBLE_EQ(b.dir()[0], -1.0);

    const double up[6] = {0, 0, 0, 0, 1000, 0}, q2[3] = {-200, 500, 0};
    b = built(aphsp2(1, up, 2, q2, out.data(), 200, &w), out, w);
    // For the other axis the frame is turned by 90 degrees: its X is the drawing's Y, and its Y
    // points to -X. A line at x = -200 therefore has the positive distance 200.
    EXPECT_DOUBLE_EQ(b.frameX()[1], 1.0);
    EXPECT_DOUBLE_EQ(b.frameY()[0], -1.0);
    EXPECT_DOUBLE_EQ(b.point(0)[3], 200.0);
    EXPECT_DOUBLE_EQ(b.point(1)[3], 200.0);

    // The third point lies back between the first two; it must not open a second span, so the
    // record keeps two points.
    const double back[9] = {0, 0, 0, 1000, 0, 0, 500, 0, 0};
    b = built(aphsp1(1, back, 3, q, out.data(), 200, &w), out, w);
    EXPECT_EQ(b.n(), 2);

    const double high[6] = {0, 0, 50, 1000, 0, 50};
    b = built(aphsp1Twin(1, high, 2, q, out.data(), 200, &w), out, w);
    EXPECT_EQ(lo(b.r[0]), 149);
    // The extra 1 steps over the outer header. The points were given at z = 50 and are stored at
    // 0, on the work plane.
    EXPECT_DOUBLE_EQ(b.r[1 + tailAt(2) + 13 + 2], 0.0);  // z of the first point

    // The builders pass on the writers' statuses: 2 for too few points, 1 for too little room.
    EXPECT_EQ(aphsp1(1, ab, 1, q, out.data(), 200, &w), 2);
    EXPECT_EQ(aphsp1(1, ab, 2, q, out.data(), 20, &w), 1);
}

TEST_F(Dimensions, BuilderAlongADirection)
{
    std::vector<double> out(200, 0);
    int32_t w = 0;
    // The direction is given as (-1, -1), neither of unit length nor pointing forwards; the
    // frame's X axis still comes out as the unit vector with positive parts.
    const double pts[6] = {0, 0, 0, 1000, 1000, 0}, q[3] = {0, 500, 0}, r[3] = {-1, -1, 0};
    Built b = built(aphsp4(1, pts, 2, q, r, out.data(), 200, &w), out, w);
    const double s = 1 / std::sqrt(2.0);
    EXPECT_NEAR(b.frameX()[0], s, 1e-12);
    EXPECT_NEAR(b.frameX()[1], s, 1e-12);
    EXPECT_NEAR(b.dir()[0], s, 1e-12);
    // From (0, 500) to the line y = x through the first point it is 500 / sqrt(2), about 353.55,
    // and the gap is taken off.
    EXPECT_NEAR(b.point(0)[3], 500 * s - DimSettings.extGap, 1e-9);
    // A span of length 0 takes the frame's X axis.
    const double same[6] = {0, 0, 0, -100, 100, 0};
    b = built(aphsp4Twin(1, same, 2, q, r, out.data(), 200, &w), out, w);
    const double zero[3] = {0, 0, 0};
    // A direction of length 0 has its own status, 3, apart from those for points and room.
    EXPECT_EQ(aphsp4(1, pts, 2, q, zero, out.data(), 200, &w), 3);
}

// ---- settings taken back ----

TEST_F(Dimensions, TakeAndRestore)
{
    DimSettings.extGap = 20.0;
    DimSettings.extLength = 60.0;
    DimSettings.decimals = 2;
    DimSettings.markerKind = 2;
    DimSettings.inward = 1;
    DimSettings.inwardLength = 1.25f;
    const double dist[2] = {500, 500};
    const std::vector<double> r = linear(dist);
    // A copy, kept because the record's face name is compared with it after the settings have been
    // changed.
    const DimSettingsRecord before = DimSettings;

    // Change the current settings, then take the record's.
    apFigureSettingsReset();
    // A plain record carries neither of these two, so taking its settings must leave them at 2 and
    // 1.
    DimSettings.rounding = 2;
    DimSettings.valueDisplay = 1;
    setText(DimSettings.fontName, DimSettings.fontNameLength, "Arial");
    ASSERT_EQ(apDimSettingsFromElement(1, r.data()), 0);
    // The gap is not stored as such; it shows in the record as the difference between the
    // dimension line at 500 and the stored distance of 480.
    EXPECT_DOUBLE_EQ(DimSettings.extGap, 20.0);
    EXPECT_DOUBLE_EQ(DimSettings.extLength, 60.0);
    EXPECT_EQ(DimSettings.extLines, 3);
    EXPECT_EQ(DimSettings.decimals, 2);
    EXPECT_EQ(DimSettings.markerKind, 2);
    EXPECT_EQ(DimSettings.inward, 1);
    // The record holds whole tenths, so 1.25 went in as 12 and comes back as 1.2.
    EXPECT_FLOAT_EQ(DimSettings.inwardLength, 1.2f);
    EXPECT_EQ(DimSettings.rounding, 2);
    EXPECT_EQ(DimSettings.valueDisplay, 1);
    EXPECT_EQ(bytes(DimSettings.fontName, 13), bytes(before.fontName, 13));
    // This call undoes the take: the face set just before it, Arial, and the inward flag cleared
    // by the reset are back.
    ASSERT_EQ(apDimSettingsSwap(0, nullptr), 0);
    EXPECT_EQ(bytes(DimSettings.fontName, 5), "Arial");
    EXPECT_EQ(DimSettings.fontNameLength, 5);
    EXPECT_EQ(DimSettings.inward, 0);
}

TEST_F(Dimensions, ExtGapFromEitherSide)
{
    for (const double g : {0.0, 7.5, 20.0}) {
        // With a gap of 7.5 the stored distance is 492.5 or -492.5, and both must give back 7.5
        // without a sign.
        for (const double side : {500.0, -500.0}) {
            DimSettings.extGap = g;
            const double dist[2] = {side, side};
            const std::vector<double> r = linear(dist);
            double gap = -1;
            ASSERT_EQ(apDimExtGap(r.data(), &gap), 0);
            EXPECT_NEAR(gap, g, 1e-9) << g << " " << side;
        }
    }
    // The same holds for 2D records, where the shorter frame and points put the distance at
    // another word.
    bcSetFigMode(2);
    DimSettings.extGap = 9.0;
    const double dist[2] = {-500, -500};
    const std::vector<double> r = linear(dist);
    double gap = -1;
    ASSERT_EQ(apDimExtGapFromRecord(r.data(), &gap), 0);
    EXPECT_NEAR(gap, 9.0, 1e-9);
}

TEST_F(Dimensions, TakeFromRecordKinds)
{
    // Vector font record: the default face comes back.
    DimSettings.flags = 2;
    const double dist[2] = {0, 0};
    std::vector<double> r = linear(dist);
    // Both are changed after the write, so the default face found below can only come from taking
    // the record.
    DimSettings.flags = 1;
    setText(DimSettings.fontName, DimSettings.fontNameLength, "X");
    ASSERT_EQ(apDimSettingsFromElement(1, r.data()), 0);
    EXPECT_EQ(DimSettings.fontNameLength, 13);
    EXPECT_EQ(bytes(DimSettings.fontName, 13), "ＭＳ ゴシック");
    EXPECT_EQ(DimSettings.extLines, 0);
    EXPECT_DOUBLE_EQ(DimSettings.extGap, 0.0);

    // An extended angle record: the pattern "%f°" splits into "" and "°".
    apFigureSettingsReset();
    const double l1[6] = {100, 0, 0, 0, 0, 0}, l2[6] = {0, 100, 0, 0, 0, 0};
    const double s1[3] = {50, 0, 0}, s2[3] = {0, 50, 0}, arc[3] = {30, 40, 0};
    std::vector<double> out(80, 0);
    int32_t words = 0;
    ASSERT_EQ(apDimAngleExtendedWrite(1, arc, s1, s2, l1, l2, out.data(), 80, &words), 0);
    // Texts that differ from the record's, so the empty prefix is seen to replace A and the degree
    // sign to replace deg.
    setText(DimSettings.anglePrefix, DimSettings.anglePrefixLength, "A");
    setText(DimSettings.angleSuffix, DimSettings.angleSuffixLength, "deg");
    DimSettings.extLength = 1.0;
    ASSERT_EQ(apDimSettingsFromElement(1, out.data()), 0);
    EXPECT_EQ(DimSettings.anglePrefixLength, 0);
    EXPECT_EQ(bytes(DimSettings.angleSuffix, DimSettings.angleSuffixLength), "°");
    // An angle record takes over only the angle's texts; the diameter prefix keeps the value it
    // had after the reset.
    EXPECT_EQ(bytes(DimSettings.diameterPrefix, DimSettings.diameterPrefixLength), "φ");
    EXPECT_DOUBLE_EQ(DimSettings.extLength, 50.0);  // the arc's radius

    // Old and damaged records change nothing.
    const DimSettingsRecord now = DimSettings;
    const double old[4] = {ints(147, 3), 0, 0, 0};
    EXPECT_EQ(apDimSettingsFromElement(1, old), 2);
    std::vector<double> cut(r.begin(), r.begin() + 20);
    // The count is made to agree with the 20 words left, so the refusal must come from the record
    // being too short for its tail and not from a wrong length.
    cut[0] = ints(140, 19);
    EXPECT_EQ(apDimSettingsFromElement(1, cut.data()), 2);
    // The whole block is compared, so a take that fails halfway through must not have changed a
    // single setting.
    EXPECT_EQ(std::memcmp(&now, &DimSettings, sizeof now), 0);
}

}  // namespace
