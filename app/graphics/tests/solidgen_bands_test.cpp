// Bands between two profiles: matching by arc length, twisted quads cut
// into strips, the plane face and the wire frame of a band.
#include <cmath>

#include "graphics/meshout.h"
#include "solidgen_fixture.h"

namespace solidgen_bands_test {
using namespace solidgentest;

// Feeds small hand-made point grids and profiles to the band routines and reads the written word
// stream back record by record. The matching tests call agrhmp through a helper that supplies all
// its output arrays, while the other tests write into the shared buffer and walk it from header to
// header. Results hang on the global agOptions, which the base set-up puts back before each test,
// so a test changes only the options it needs after that.
class Bands : public SolidGen {
protected:
    // Starts as -7 throughout, a value no test here expects as output, so a word left unwritten
    // shows up in a comparison.
    Words out_ = Words(20000, -7.0);
    int32_t written_ = -1;
};

// ---- agrhmp ----

struct Matched {
    Words a, b;
    std::vector<int32_t> aSizes = std::vector<int32_t>(8), aFlags = std::vector<int32_t>(8),
                         bSizes = std::vector<int32_t>(8), bFlags = std::vector<int32_t>(8);
    int32_t written = -1, loops = -1;
};

// Loop sizes and capacity count words, three to a point, whereas the vertex count passed beside
// them is size / 3. Each side goes in as a single loop. Capacity must not exceed 64, the length
// given to both point outputs here.
int32_t match(const Words& a, const Words& b, Matched& m, int32_t capacity, int32_t aFlag = 1, int32_t bFlag = 1)
{
    m.a.assign(64, -1);
    m.b.assign(64, -1);
    const int32_t aSize = static_cast<int32_t>(a.size()), bSize = static_cast<int32_t>(b.size());
    return agrhmp(a.data(), nullptr, aSize / 3, &aSize, &aFlag, 1, b.data(), nullptr, bSize / 3, &bSize, &bFlag, 1,
                  m.a.data(), nullptr, m.aSizes.data(), m.aFlags.data(), m.b.data(), nullptr, m.bSizes.data(),
                  m.bFlags.data(), capacity, 8, &m.written, &m.loops);
}

// By arc length a has vertices at 0, 1/2 and 1, and b at 0, 1/4, 1/2, 3/4 and 1. The union has
// five fractions, so both sides come out with 5 points, 15 words: a gains x = 0.5 and 1.5, b stays
// as it was.
TEST_F(Bands, MatchingInsertsTheOtherSidesVerticesAtEqualFractions)
{
    const Words a = {0, 0, 0, 1, 0, 0, 2, 0, 0};
    const Words b = {0, 0, 0, 0.5, 0, 0, 1, 0, 0, 1.5, 0, 0, 2, 0, 0};
    Matched m;
    ASSERT_EQ(match(a, b, m, 15), 0);
    EXPECT_EQ(m.written, 15);
    EXPECT_EQ(m.loops, 1);
    EXPECT_EQ(m.aSizes[0], 15);
    EXPECT_EQ(m.bSizes[0], 15);
    for (int k = 0; k < 5; ++k) {
        EXPECT_DOUBLE_EQ(m.a[size_t(3 * k)], 0.5 * k) << k;
        EXPECT_DOUBLE_EQ(m.b[size_t(3 * k)], b[size_t(3 * k)]) << k;
    }
    // One word short of the 15 needed gives status 1, also left in azerr.
    EXPECT_EQ(match(a, b, m, 14), 1);
    EXPECT_EQ(azerr, 1);
}

TEST_F(Bands, MatchingOfAPointAndOfNothing)
{
    // Three equal points have no length to measure fractions by, so the apex is repeated once for
    // each of the other loop's 4 vertices, 12 words.
    const Words apex = {0, 0, 5, 0, 0, 5, 0, 0, 5};
    const Words loop = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    Matched m;
    ASSERT_EQ(match(apex, loop, m, 64, 7, 3), 0);
    EXPECT_EQ(m.written, 12);
    EXPECT_EQ(m.loops, 1);
    EXPECT_EQ(m.aSizes[0], 12);
    EXPECT_EQ(m.aFlags[0], 3);  // the other side's loop flags
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(m.a[size_t(3 * k + 2)], 5) << k;
    for (int k = 0; k < 12; ++k) EXPECT_DOUBLE_EQ(m.b[size_t(k)], loop[size_t(k)]);
    // With no length on either side there is nothing to match: the status is still 0, with no
    // words and no loops.
    const Words zero = {1, 1, 1, 1, 1, 1};
    ASSERT_EQ(match(zero, zero, m, 64), 0);
    EXPECT_EQ(m.written, 0);
    EXPECT_EQ(m.loops, 0);
}

// ---- agdmeshxxv ----

// The 53 records of a stream: (rows, columns) and the first point.
struct Rec53 {
    int32_t rows, columns;
    double x, y, z;
};
// Word 1 of a record packs rows in its low half and columns in its high half, and the first point
// starts at word 3. The step is count + 1 because the count leaves out the header word.
std::vector<Rec53> records53(const Words& s, int32_t n)
{
    std::vector<Rec53> r;
    for (int32_t p = 0; p < n; p += countAt(&s[size_t(p)]) + 1) {
        EXPECT_EQ(codeAt(&s[size_t(p)]), 53);
        r.push_back({kv::db::lowInt(&s[size_t(p) + 1]), kv::db::highInt(&s[size_t(p) + 1]), s[size_t(p) + 3],
                     s[size_t(p) + 4], s[size_t(p) + 5]});
    }
    return r;
}

class Twist : public Bands {
protected:
    void SetUp() override
    {
        // Has to run first, since the base set-up zeroes option 10, which is set just below.
        Bands::SetUp();
        agOptions.reals[1] = 0.01;
        agOptions.ints[10] = 1;
    }
    // Rows y = 0, 1, 2, columns x = 0, 1, with one corner lifted.
    static Words grid(int32_t row, int32_t column, double z)
    {
        Words g;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j) g.insert(g.end(), {double(j), double(i), i == row && j == column ? z : 0.0});
        return g;
    }
    std::vector<Rec53> run(const Words& g, int32_t rows, int32_t columns, int32_t rowFlag = 1, int32_t columnFlag = 1)
    {
        EXPECT_EQ(agdmeshxxv(g.data(), nullptr, nullptr, rows, columns, rowFlag, columnFlag, out_.data(), 20000,
                             &written_),
                  0);
        return records53(out_, written_);
    }
};

TEST_F(Twist, FlatAndSlightlyBentGridsGoOutWhole)
{
    // At tolerance 0.01 a corner lifted by 0.058 still passes as flat, while the next test's 0.062
    // is already cut.
    for (double z : {0.0, 0.058}) {
        const auto r = run(grid(2, 1, z), 3, 2);
        ASSERT_EQ(r.size(), 1u) << z;
        EXPECT_EQ(r[0].rows, 3);
        EXPECT_EQ(r[0].columns, 2);
    }
}

TEST_F(Twist, PartsGrowWithTheTwistUpToTheLimit)
{
    struct Case {
        double z, e;
        int32_t columns;  // of the cut quad's strip: k + 1
    };
    // A strip of k parts has k + 1 columns: 0.062 gives 3 parts, a full lift of 1 gives 21, and
    // the hundred times finer tolerance stops at 99.
    for (const Case& c : {Case{0.062, 0.01, 4}, Case{1, 0.01, 22}, Case{1, 0.0001, 100}}) {
        agOptions.reals[1] = c.e;
        const auto r = run(grid(2, 1, c.z), 3, 2);
        ASSERT_EQ(r.size(), 2u) << c.z;
        EXPECT_EQ(r[0].rows, 2);  // rows 0-1 before the cut strip
        EXPECT_EQ(r[0].columns, 2);
        EXPECT_EQ(r[1].rows, 2);
        EXPECT_EQ(r[1].columns, c.columns) << c.z << " " << c.e;
    }
}

TEST_F(Twist, ATwistInTheFirstStripWritesTheRestOnce)
{
    // The lifted corner is in row 0, so the cut strip comes first and rows 1-2 follow as one plain
    // record, not repeated.
    const auto r = run(grid(0, 1, 1), 3, 2);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].columns, 22);
    EXPECT_EQ(r[1].rows, 2);
    EXPECT_EQ(r[1].columns, 2);
    EXPECT_DOUBLE_EQ(r[1].y, 1);  // rows 1-2
}

TEST_F(Twist, RunsAfterACutPairStartOnAPair)
{
    // Two rows of three edges stored as pairs; the second pair's end lifted.
    Words g;
    // Columns 2k and 2k + 1 form edge k, so x = 1 and x = 2 are each stored twice.
    const double xs[6] = {0, 1, 1, 2, 2, 3};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 6; ++j) g.insert(g.end(), {xs[j], double(i), i == 1 && j == 3 ? 1.0 : 0.0});
    const auto r = run(g, 2, 6, 0, 0);
    ASSERT_GE(r.size(), 3u);
    EXPECT_DOUBLE_EQ(r.front().x, 0);
    // Columns 3 and 4 both lie at x = 2, so x alone cannot tell them apart. A width of 2 can: only
    // columns 4 and 5 remain.
    EXPECT_EQ(r.back().columns, 2);
    EXPECT_DOUBLE_EQ(r.back().x, 2);  // column 4, the third pair's first
}

TEST_F(Twist, CutStripsTurnTheirNormals)
{
    agOptions.ints[10] = 0;
    agOptions.ints[22] = 1;
    agOptions.ints[6] = 1;
    const Words g = grid(2, 1, 1);
    // The normals at the two ends of each row are 90 degrees apart, along x and along z.
    Words n;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) n.insert(n.end(), {j == 0 ? 1.0 : 0.0, 0, j == 0 ? 0.0 : 1.0});
    ASSERT_EQ(agdmeshxxv(g.data(), n.data(), nullptr, 3, 2, 1, 1, out_.data(), 20000, &written_), 0);
    // The second record is the strip: a 64 of 2 x 22 with normals.
    int32_t p = countAt(&out_[0]) + 1;
    ASSERT_EQ(codeAt(&out_[size_t(p)]), 64);
    const int32_t mk = 2 * 22;
    // Past the header, two more words and the 44 points of three words each.
    const double* normals = &out_[size_t(p) + 3 + 3 * mk];
    for (int k = 0; k < mk; ++k)
        EXPECT_NEAR(std::hypot(normals[3 * k], normals[3 * k + 1], normals[3 * k + 2]), 1, 1e-12) << k;
    // Equal angle steps give cos 47.1° = 0.680 here. A straight blend scaled back to length 1
    // would give 0.673, so this check tells the two apart.
    EXPECT_NEAR(normals[3 * 11], std::cos(M_PI / 2 * 11 / 21), 1e-12);  // 11 of 21 steps round
}

// ---- agBandPlanarFace, agBandWireFrame ----

TEST_F(Bands, PlanarBandIsOneFace)
{
    const Words a = {0, 0, 0, 1, 0, 0}, b = {0, 1, 0, 1, 1, 0};
    ASSERT_EQ(agBandPlanarFace(a.data(), 2, b.data(), 2, out_.data(), 100, &written_), 0);
    // 17 words: the face header, the embedded outline's header, 4 points and the normal. B is
    // walked backwards so that the outline does not cross itself, and the first point is not
    // repeated at the end.
    EXPECT_EQ(written_, 17);
    EXPECT_EQ(codeAt(&out_[0]), 25);
    EXPECT_EQ(countAt(&out_[0]), 16);
    const Words want = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1};
    for (size_t k = 0; k < want.size(); ++k) EXPECT_DOUBLE_EQ(out_[k + 2], want[k]) << k;
    // With option 17 on, only the outline record is written, without face header or normal.
    agOptions.ints[17] = 1;
    ASSERT_EQ(agBandPlanarFace(a.data(), 2, b.data(), 2, out_.data(), 100, &written_), 0);
    EXPECT_EQ(codeAt(&out_[0]), 8);
    EXPECT_EQ(countAt(&out_[0]), 12);
    // One corner lifted out of the plane of the other three: status 2 and nothing written.
    const Words lifted = {0, 1, 0, 1, 1, 1};
    EXPECT_EQ(agBandPlanarFace(a.data(), 2, lifted.data(), 2, out_.data(), 100, &written_), 2);
    EXPECT_EQ(written_, 0);
}

TEST_F(Bands, SelfCrossingPlanarBandUnderStrictCheckReportsItsOwnCode)
{
    agOptions.ints[18] = 1;
    const Words a = {0, 0, 0, 1, 0, 0}, b = {0, 1, 0, 1, 1, 0};
    // A0 A1 then B reversed: a bow tie.
    const Words crossed = {2, 1, 0, 0, 1, 0};
    // A stale error that must not come back as the result.
    azerr = 7;
    const int32_t s = agBandPlanarFace(a.data(), 2, crossed.data(), 2, out_.data(), 100, &written_);
    EXPECT_EQ(s, 3000);
    azerr = 7;
    EXPECT_EQ(agBandPlanarFace(a.data(), 2, b.data(), 2, out_.data(), 100, &written_), 0);
}

TEST_F(Bands, WireFrameThinsASmoothLoop)
{
    agOptions.ints[27] = 1;
    Words a, b;
    for (int k = 0; k < 50; ++k) {
        const double t = 2 * M_PI * k / 49;
        a.insert(a.end(), {std::cos(t), std::sin(t), 0});
        b.insert(b.end(), {std::cos(t), std::sin(t), 1});
    }
    const int32_t size = 150, flag = 10;
    ASSERT_EQ(agBandWireFrame(a.data(), b.data(), 50, &size, &flag, 1, out_.data(), 20000, &written_), 0);
    ASSERT_EQ(written_ % 7, 0);
    std::vector<double> xs;
    // Each line is a 7-word record: a header and two points.
    for (int32_t p = 0; p < written_; p += 7) {
        EXPECT_EQ(codeAt(&out_[size_t(p)]), 5);
        xs.push_back(out_[size_t(p) + 1]);
    }
    ASSERT_EQ(xs.size(), 14u);  // 0, 4, ..., 48 and 49
    // Every fourth vertex is kept, hence 3 * 4k = 12k as the word index. Vertex 49 is off that
    // step but is drawn as the loop's last.
    for (int k = 0; k < 13; ++k) EXPECT_DOUBLE_EQ(xs[size_t(k)], a[size_t(12 * k)]) << k;
    EXPECT_DOUBLE_EQ(xs.back(), a[147]);
}

}  // namespace solidgen_bands_test
