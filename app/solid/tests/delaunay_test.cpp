// Delaunay triangulation in plan against the real geometry kernel.
#include <cmath>
#include <random>

#include "solid/terrain.h"

#include "solidtest.h"

namespace soltest {
namespace delaunay_tests {

// Feeds point sets to the triangulation and checks the face records that come back, in two ways.
// triangulate() unpacks the groups into faces, so that tests can ask about counts, normals,
// winding and circumcircles, while digest() hashes the raw output words, so that a changed bit or
// another order of faces shows. The digest tests depend on the exact sequence of random draws and
// so on the order in which their inputs are built. The last test puts a double in place of the
// engine's entry in services_ and looks at what it is handed.
class Delaunay : public SolidTest {};

// Corners keep the order they have in the record, so the sign of the plan area taken from them
// tells the winding.
struct Tri {
    double v[3][3];
    double normal[3];
};
// words includes the group headers, whereas an entry of groupCounts leaves out its own header.
// When status is not 0, groupCounts and faces stay empty.
struct Surface {
    int32_t status;
    int32_t words;
    std::vector<int32_t> groupCounts;
    std::vector<Tri> faces;
};
Surface triangulate(const std::vector<double>& pts, int32_t capacity = 200000)
{
    Surface s{};
    // The buffer holds at least one word, while the routine is told the capacity as given.
    Words out(size_t(std::max(capacity, 1)), -7.0);
    s.status = a8g000(pts.data(), int32_t(pts.size() / 3), out.data(), capacity, &s.words);
    if (s.status != 0) return s;
    // A group is a header 38 followed by faces of 14 words: header 25, header 8, nine coordinates
    // and three normal components (1 + 1 + 9 + 3). Counts exclude the header itself, hence 13 for
    // the face and 9 for its corners, and end needs the extra 1 to reach the next group.
    for (int32_t pos = 0; pos < s.words;) {
        EXPECT_EQ(codeOf(&out[pos]), 38);
        const int32_t end = pos + 1 + countOf(&out[pos]);
        s.groupCounts.push_back(countOf(&out[pos]));
        for (int32_t f = pos + 1; f < end; f += 14) {
            EXPECT_EQ(codeOf(&out[f]), 25);
            EXPECT_EQ(countOf(&out[f]), 13);
            EXPECT_EQ(codeOf(&out[f + 1]), 8);
            EXPECT_EQ(countOf(&out[f + 1]), 9);
            Tri t;
            std::memcpy(t.v, &out[f + 2], 9 * sizeof(double));
            std::memcpy(t.normal, &out[f + 11], 3 * sizeof(double));
            s.faces.push_back(t);
        }
        pos = end;
    }
    return s;
}
// Rows run along y and columns along x. With spacing 1 the heights lie on the plane z = x + y, so
// either diagonal of a cell gives the same surface.
std::vector<double> grid(int rows, int cols, double spacing)
{
    std::vector<double> p;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) p.insert(p.end(), {j * spacing, i * spacing, double(i + j)});
    return p;
}

TEST_F(Delaunay, TooFewOrCollinearPointsGiveNoFaces)
{
    // No point, one, two, and three on the line y = x. These count as success with zero words, so
    // not even a group header is written. The number in a failure message is that of doubles, not
    // of points.
    const std::vector<std::vector<double>> sets = {
        {}, {1, 2, 3}, {0, 0, 0, 5, 5, 1}, {0, 0, 0, 1, 1, 0, 2, 2, 0}};
    for (const auto& set : sets) {
        const Surface s = triangulate(set);
        EXPECT_EQ(s.status, 0) << set.size();
        EXPECT_EQ(s.words, 0) << set.size();
    }
}

TEST_F(Delaunay, NearDuplicatesMergeAtTheLargerHeight)
{
    std::vector<double> p = {0.0005, 0, 3, 5, 5, 0, 0, 0, 1, -2, 1, 9};
    const std::vector<double> before = p;
    int32_t n = 4;
    ASSERT_EQ(a6rsp3(p.data(), &n), 0);
    ASSERT_EQ(n, 3);
    // The kept points move to the front, sorted by x. Of the pair 0.0005 apart, the position (0,
    // 0) stays with the height 3 of the other point.
    expectNear({p.begin(), p.begin() + 9}, {-2, 1, 9, 0, 0, 3, 5, 5, 0}, "kept points");
    // Inside the triangulation the caller's points stay as they were.
    p = {0, 0, 1, 0.0005, 0, 3, 10, 0, 0, 0, 10, 0};
    const std::vector<double> input = p;
    const Surface s = triangulate(p);
    EXPECT_EQ(p, input);
    ASSERT_EQ(s.faces.size(), 1u);
    bool found = false;
    // Exact comparison is meant: the merged corner has the position of one input point and the
    // height of the other, not a mean of the two.
    for (const auto& v : s.faces[0].v) found = found || (v[0] == 0 && v[1] == 0 && v[2] == 3);
    EXPECT_TRUE(found);
}

TEST_F(Delaunay, GridGivesTwoUpwardFacesPerCell)
{
    const Surface s = triangulate(grid(3, 3, 1.0));
    ASSERT_EQ(s.status, 0);
    ASSERT_EQ(s.faces.size(), 8u);
    EXPECT_EQ(s.words, 1 + 8 * 14);
    for (const Tri& t : s.faces) {
        EXPECT_NEAR(std::hypot(t.normal[0], t.normal[1], t.normal[2]), 1, 1e-9);
        EXPECT_GT(t.normal[2], 0);
        const double area2 = (t.v[1][0] - t.v[0][0]) * (t.v[2][1] - t.v[0][1]) -
                             (t.v[1][1] - t.v[0][1]) * (t.v[2][0] - t.v[0][0]);
        // area2 is twice the signed plan area. Half a unit cell gives 2 * 0.5 = 1, and the
        // opposite winding would give -1, so this checks size and direction together.
        EXPECT_NEAR(area2, 1, 1e-9) << "counter-clockwise half cell";
    }
}

TEST_F(Delaunay, CocircularPointsKeepTheInsertedDiagonal)
{
    // The four corners lie on one circle, so both diagonals satisfy the empty-circle rule and only
    // the order of insertion decides.
    const Surface s = triangulate({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    ASSERT_EQ(s.faces.size(), 2u);
    // Insertion in sorted order joins (0,1) and (1,0) before (1,1) arrives.
    for (const Tri& t : s.faces) {
        int shared = 0;
        for (const auto& v : t.v) shared += (v[0] == 0 && v[1] == 1) || (v[0] == 1 && v[1] == 0);
        // Both ends of the diagonal from (0,1) to (1,0) must be corners of each face; with the
        // other diagonal each face would hold just one of them.
        EXPECT_EQ(shared, 2);
    }
}

TEST_F(Delaunay, RandomSetsHaveEmptyCircumcircles)
{
    std::mt19937 gen(48);
    std::uniform_real_distribution<double> d(-50, 50);
    std::vector<double> p;
    for (int i = 0; i < 300; ++i) p.insert(p.end(), {d(gen), d(gen), d(gen)});
    const Surface s = triangulate(p);
    ASSERT_EQ(s.status, 0);
    // A triangulation of points in general position: 2n - 2 - hull size faces.
    EXPECT_GT(s.faces.size(), 500u);
    // Compares each face with the whole input, its own corners included. Those lie on the circle
    // itself, so the comparison needs some slack even where the triangulation is exact.
    for (const Tri& t : s.faces) {
        double o[2];
        ASSERT_EQ(m_a6ago(t.v[0], t.v[1], t.v[2], o), 0);
        const double r2 = std::pow(t.v[0][0] - o[0], 2) + std::pow(t.v[0][1] - o[1], 2);
        for (size_t k = 0; k < p.size(); k += 3) {
            const double d2 = std::pow(p[k] - o[0], 2) + std::pow(p[k + 1] - o[1], 2);
            // The slack lets a point lie about 0.001 inside the circle, since (r - 0.001)^2 is
            // close to r^2 - 2 * r * 0.001. For r = 10 the bound is just under 99.98, a distance
            // of about 9.999.
            EXPECT_GE(d2, r2 - 1e-6 - 2 * std::sqrt(r2) * 0.001) << "point inside a circumcircle";
        }
    }
}

TEST_F(Delaunay, LargeSurfacesSplitIntoPolyfaceGroups)
{
    // 33 * 33 cells give 2178 faces, or 30492 words before group headers: within 40000, but beyond
    // the 20000 tried below.
    const Surface s = triangulate(grid(34, 34, 1.0), 40000);
    ASSERT_EQ(s.status, 0);
    ASSERT_EQ(s.faces.size(), 2u * 33 * 33);
    ASSERT_GE(s.groupCounts.size(), 2u);
    // A full group holds 2142 faces, 2142 * 14 = 29988 words. One more would make 30002 and break
    // the limit of 30000, so the other 36 faces go into a later group.
    EXPECT_EQ(s.groupCounts[0], 29988);
    for (int32_t c : s.groupCounts) EXPECT_LT(c, 30000);
    // Too little room: status 1, and a retry with room gives it all.
    EXPECT_EQ(triangulate(grid(34, 34, 1.0), 20000).status, 1);
    // Read before the retry, while the failed call is still the latest one.
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(triangulate(grid(34, 34, 1.0), 40000).words, s.words);
}

// FNV-1a of the output words: the faces, their order and their groups.
uint64_t digest(const std::vector<double>& pts, int32_t capacity)
{
    Words out(size_t(capacity), 0.0);
    int32_t words = 0;
    EXPECT_EQ(a8g000(pts.data(), int32_t(pts.size() / 3), out.data(), capacity, &words), 0);
    uint64_t h = 1469598103934665603ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(out.data());
    // Only the words reported as written are hashed, byte by byte. Faces that agree within
    // rounding but differ in the last bit therefore give another digest.
    for (size_t i = 0; i < size_t(words) * sizeof(double); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h ^ uint64_t(words);
}

// The faces and their order stay those of the insertion that located each
// point by trying every triangle in turn (digests of that insertion): random
// clouds, a lattice whose points land on edges, points on a few vertical
// lines and a ring of cocircular points.
TEST_F(Delaunay, LocatingByWalkingGivesTheFacesOfTheFullScan)
{
    // One generator serves all the inputs: the vertical lines draw first, then the two clouds as
    // the case list is built. Moving a case or adding a draw changes the points after it and with
    // them the digests. The standard also leaves the algorithm of uniform_real_distribution to the
    // library, so the digests belong to one implementation.
    std::mt19937 gen(61);
    std::uniform_real_distribution<double> d(0, 1000), z(0, 50);
    auto cloud = [&](int n) {
        std::vector<double> p;
        // Braced lists are evaluated from left to right, so x, y and z take their draws in a fixed
        // order.
        for (int i = 0; i < n; ++i) p.insert(p.end(), {d(gen), d(gen), z(gen)});
        return p;
    };
    std::vector<double> lines;
    for (int i = 0; i < 600; ++i) lines.insert(lines.end(), {double(100 * (i % 6)), d(gen), z(gen)});
    std::vector<double> ring;
    for (int i = 0; i < 360; ++i)
        ring.insert(ring.end(), {500 + 400 * std::cos(i * M_PI / 180), 500 + 400 * std::sin(i * M_PI / 180), 1.0});
    ring.insert(ring.end(), {500, 500, 9});
    struct Case {
        const char* name;
        std::vector<double> points;
        uint64_t expected;
    };
    const Case cases[] = {
        {"cloud of 200", cloud(200), 9216756790773408616ull},
        {"cloud of 3000", cloud(3000), 10164801620894791093ull},
        {"lattice 45 x 45", grid(45, 45, 2.5), 15534568958561585442ull},
        {"six vertical lines", lines, 2796356517989270254ull},
        {"ring with its centre", ring, 456042859636904430ull},
    };
    for (const Case& c : cases) {
        // n points in plan give fewer than 2n triangles of 14 words; the 1000 extra words are for
        // group headers. For 200 points this makes 6600.
        const int32_t capacity = int32_t(c.points.size() / 3) * 2 * 14 + 1000;
        EXPECT_EQ(digest(c.points, capacity), c.expected) << c.name;
    }
}

// The faces and their order stay those of the insertion before its flips and
// search were made cheaper (digests of that insertion): clouds large enough
// to fill several polyface groups, repeated and near-repeated points (merged
// at the larger height), whole rows of collinear points, a lattice given
// twice in shuffled order and points spread over wildly different scales.
TEST_F(Delaunay, CheaperInsertionKeepsTheFacesAndTheirOrder)
{
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> d(0, 1000), z(0, 50);
    auto cloud = [&](int n, double side) {
        std::vector<double> p;
        for (int i = 0; i < n; ++i) p.insert(p.end(), {side * d(gen) / 1000, side * d(gen) / 1000, z(gen)});
        return p;
    };
    std::vector<double> repeats = cloud(2000, 1000);
    for (int i = 0; i < 1500; ++i) {
        // The index stays below 2000, so copies are made from the original points and never from
        // other copies, and nudges do not add up.
        const size_t k = 3 * size_t(gen() % 2000);
        const double nudge = (i % 3) * 0.0002;  // below the tolerance: merged
        repeats.insert(repeats.end(), {repeats[k] + nudge, repeats[k + 1] - nudge, z(gen)});
    }
    std::vector<double> rows;
    // Forty rows of 50 points, each row at one y and shifted by 0.5 against the row before.
    for (int r = 0; r < 40; ++r)
        for (int k = 0; k < 50; ++k) rows.insert(rows.end(), {7.0 * k + 0.5 * r, 3.0 * r, z(gen)});
    std::vector<double> twice = grid(60, 60, 1.0), copy = twice;
    twice.insert(twice.end(), copy.begin(), copy.end());
    // A Fisher-Yates shuffle written out on gen, because the result of std::shuffle is left to the
    // library. A point's three values are swapped together.
    for (size_t i = twice.size() / 3 - 1; i > 0; --i) {
        const size_t j = gen() % (i + 1);
        for (int c = 0; c < 3; ++c) std::swap(twice[3 * i + c], twice[3 * j + c]);
    }
    std::vector<double> scales = cloud(1500, 1.0), far = cloud(1500, 100000.0);
    scales.insert(scales.end(), far.begin(), far.end());
    struct Case {
        const char* name;
        std::vector<double> points;
        uint64_t expected;
    };
    const Case cases[] = {
        {"cloud of 12000", cloud(12000, 1000), 2032650042538470219ull},
        {"cloud of 40000", cloud(40000, 1000), 2384468570417851127ull},
        {"repeated points", repeats, 3932468281566414790ull},
        {"collinear rows", rows, 409907349817503984ull},
        {"lattice given twice", twice, 10936978683296868170ull},
        {"two scales", scales, 4966884737998153584ull},
    };
    for (const Case& c : cases) {
        const int32_t capacity = int32_t(c.points.size() / 3) * 2 * 14 + 1000;
        EXPECT_EQ(digest(c.points, capacity), c.expected) << c.name;
    }
}

TEST_F(Delaunay, VertexNormalsComeFromTheEngine)
{
    // Static, because a lambda without captures can still write to it.
    static int32_t handedWords;
    services_.agampv = [](const double* s, int32_t words, double* out, int32_t, int32_t* written) {
        handedWords = words;
        out[0] = s[0];
        *written = 1;
        return 0;
    };
    install();
    Words out(500);
    int32_t written = 0;
    const std::vector<double> p = grid(3, 3, 1.0);
    ASSERT_EQ(a8g000v(p.data(), 9, out.data(), 500, &written), 0);
    // The engine gets the complete surface, group header included: 1 + 8 * 14 = 113 words.
    EXPECT_EQ(handedWords, 1 + 8 * 14);
    EXPECT_EQ(codeOf(out.data()), 38);
    services_.agampv = nullptr;  // the default: no engine, status 2
    install();
    EXPECT_EQ(a8g000v(p.data(), 9, out.data(), 500, &written), 2);
}

}  // namespace delaunay_tests
}  // namespace soltest
