// The texture placement on a figure's largest face, with fitting.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kvtest/fresh.h"
#include "materials/texmap.h"

namespace {

// Builds a polyface stream and a texture-coordinate record in memory, maps one onto the other, and
// checks the origin, axes and sizes written into the record. Both are arrays of doubles in which a
// head word packs two 32-bit integers, a type or format and a count of the words behind it. The
// fit mode is global state behind a pointer, so the fixture zeroes it before and after each test.
// Where nothing may change, the whole record is compared with a copy taken before the call.
double word(int32_t lo, int32_t hi)
{
    const int32_t v[2] = {lo, hi};
    double w = 0;
    std::memcpy(&w, v, sizeof v);
    return w;
}

// A face (25, format 8) of the points with its normal.
void face(std::vector<double>* s, std::initializer_list<std::array<double, 3>> points, std::array<double, 3> normal)
{
    // Counts doubles, not points: four points give 12, and the face length is 1 + 12 + 3 = 16 for
    // the inner head, the points and the normal.
    const int32_t values = int32_t(points.size()) * 3;
    s->push_back(word(25, 1 + values + 3));
    s->push_back(word(8, values));
    for (const auto& p : points) s->insert(s->end(), p.begin(), p.end());
    s->insert(s->end(), normal.begin(), normal.end());
}

std::vector<double> polyface(std::initializer_list<std::vector<double>> faces)
{
    // Holds the place of the head word, whose count is known once the faces are in. Two rectangles
    // of 17 words each give a count of 34.
    std::vector<double> s = {0.0};
    for (const auto& f : faces) s.insert(s.end(), f.begin(), f.end());
    s[0] = word(38, int32_t(s.size() - 1));
    return s;
}

// Lies in the plane z = 0 with its first point at (x0, 0, 0), so the x of the origin tells which
// rectangle was chosen.
std::vector<double> rect(double x0, double w, double h)
{
    std::vector<double> s;
    face(&s, {{x0, 0, 0}, {x0 + w, 0, 0}, {x0 + w, h, 0}, {x0, h, 0}}, {0, 0, 1});
    return s;
}

// The attribute stream: one texture-coordinate record, identity placement.
struct Coords {
    std::vector<double> w = std::vector<double>(16, 0.0);
    explicit Coords(int32_t mode = 0, int32_t fit = 0, int32_t count = 15)
    {
        // A count of 0 makes the record empty although its 15 words are still there.
        w[0] = word(83, count);
        w[1] = word(mode, fit);
        // Marker sizes, different from the 3000 and 2400 a fit must write over them.
        w[2] = 7.0;
        w[3] = 8.0;
        w[7] = w[11] = w[15] = 1.0;  // X, Y, Z axes
    }
    // The calls take the record as 32-bit integers, yet the length of 16 passed with it counts
    // doubles.
    int32_t* data() { return reinterpret_cast<int32_t*>(w.data()); }
    const double* origin() const { return &w[4]; }
    const double* xAxis() const { return &w[7]; }
    const double* yAxis() const { return &w[10]; }
};

class TexPlace : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        *bcTexFitMode() = 0;
    }
    void TearDown() override
    {
        *bcTexFitMode() = 0;
        kvtest::Fresh::TearDown();
    }
};

TEST_F(TexPlace, TheLargestFaceWinsOnlyByMoreThanOne)
{
    struct Case {
        double second;
        double wantOrigin;  // x of the winning face's first point
    } cases[] = {{10.4, 100.0}, {10.04, 0.0}};
    for (const Case& c : cases) {
        // The first area is 10. A second of 10.4 takes over, while 10.04 is too close and the
        // first face stays.
        const std::vector<double> fig = polyface({rect(0, 1, 10), rect(100, 1, c.second)});
        Coords k;
        ASSERT_EQ(bcTexMapCoords(k.data(), 16, fig.data(), int32_t(fig.size())), 0);
        EXPECT_DOUBLE_EQ(k.origin()[0], c.wantOrigin) << c.second;
    }
    // A lone face of area 0.9 is too small to be used: the call still returns 0 and the record
    // keeps its values.
    const std::vector<double> small = polyface({rect(0, 0.9, 1)});
    Coords k;
    const std::vector<double> before = k.w;
    ASSERT_EQ(bcTexMapCoords(k.data(), 16, small.data(), int32_t(small.size())), 0);
    EXPECT_EQ(k.w, before);
}

TEST_F(TexPlace, AWallMapsItsVerticalToTheTexturesYAndFitsItsSize)
{
    // Lowest-left corner first, the next vertex straight above it.
    for (double at : {0.0, 5000.0}) {
        // The wall is tried at x = 0 and x = 5000, so a size taken from coordinates instead of
        // extents would fail the second time.
        std::vector<double> wall;
        face(&wall, {{at, 200, 0}, {at, 200, 2400}, {at + 3000, 200, 2400}, {at + 3000, 200, 0}}, {0, -1, 0});
        const std::vector<double> fig = polyface({wall});
        *bcTexFitMode() = -1;  // one pending fit
        Coords k;
        ASSERT_EQ(bcTexMapCoordsB(k.data(), 16, fig.data(), int32_t(fig.size())), 0);
        // The wall's up direction is world Z, so the texture's Y axis must point along it.
        EXPECT_NEAR(k.yAxis()[2], 1.0, 1e-12);
        EXPECT_NEAR(k.xAxis()[0], 1.0, 1e-12);
        EXPECT_DOUBLE_EQ(k.w[2], 3000.0);
        EXPECT_DOUBLE_EQ(k.w[3], 2400.0);
    }
}

TEST_F(TexPlace, AFixedOrEmptyRecordIsNeverChanged)
{
    const std::vector<double> fig = polyface({rect(0, 50, 50)});
    // The first record is fixed by its mode of 2, the second is empty by its count of 0. Both
    // return 0, not an error.
    for (Coords k : {Coords(2, 0), Coords(0, 0, 0)}) {
        const std::vector<double> before = k.w;
        EXPECT_EQ(bcTexMapCoords(k.data(), 16, fig.data(), int32_t(fig.size())), 0);
        EXPECT_EQ(k.w, before);
    }
}

TEST_F(TexPlace, MoveOnlyTakesTheFaceOriginLessTheStoredOne)
{
    std::vector<double> f;
    face(&f, {{10, 20, 5}, {60, 20, 5}, {60, 70, 5}, {10, 70, 5}}, {0, 0, 1});
    const std::vector<double> fig = polyface({f});
    // The second argument, 1, is the flag that asks for the move without turning the axes.
    Coords k(0, 1);
    k.w[4] = 1.0;
    k.w[5] = 2.0;
    ASSERT_EQ(bcTexMapCoords(k.data(), 16, fig.data(), int32_t(fig.size())), 0);
    // 10 - 1 = 9, 20 - 2 = 18 and 5 - 0 = 5.
    EXPECT_DOUBLE_EQ(k.origin()[0], 9.0);
    EXPECT_DOUBLE_EQ(k.origin()[1], 18.0);
    EXPECT_DOUBLE_EQ(k.origin()[2], 5.0);
    EXPECT_DOUBLE_EQ(k.xAxis()[0], 1.0);
}

TEST_F(TexPlace, AFaceOfAnUnknownFormatIsRefusedAndLeavesTheRecord)
{
    // The lengths agree with each other (5 = 1 + 4, 4 = 1 + 3), so the format 7 is the one thing
    // left to refuse.
    std::vector<double> bad = {word(38, 5), word(25, 4), word(7, 3), 0.0, 0.0, 0.0};
    Coords k;
    const std::vector<double> before = k.w;
    EXPECT_EQ(bcTexMapCoords(k.data(), 16, bad.data(), int32_t(bad.size())), 3);
    EXPECT_EQ(k.w, before);
}

}  // namespace
