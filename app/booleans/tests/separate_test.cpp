// The connected parts of a result.
#include <cmath>
#include <vector>

#include "booleans/faceset.h"
#include "booleans_fixture.h"
#include "kvtest/booleanfixtures.h"
#include "kvtest/solidcheck.h"

namespace booleans_tests {
namespace {

using kvtest::Words;

// The faces of boxes in one polyface (38).
Words polyface(const std::vector<std::array<double, 6>>& boxes)
{
    std::vector<Words> faces;
    for (const auto& b : boxes)
        for (const auto& [p, n] : kvtest::boxFaces(b[0], b[1], b[2], b[3], b[4], b[5]))
            faces.push_back(kvtest::face25(p, n));
    return kvtest::group(38, faces);
}

// The records at the top of a stream: (code, words) each.
std::vector<std::pair<int32_t, int32_t>> topRecords(const double* s, int32_t words)
{
    std::vector<std::pair<int32_t, int32_t>> r;
    for (int32_t p = 0; p < words;) {
        const int32_t count = kvtest::highHalf(s[p]);
        r.push_back({kvtest::lowHalf(s[p]) & 0xffff, count + 1});
        p += count + 1;
    }
    return r;
}

class Separate : public BooleansTest {
protected:
    int32_t run(const Words& in, int32_t code, Words& out)
    {
        out.assign(in.size() * 2 + 64, 0);
        int32_t w = -1;
        const int32_t st = avsepax(in.data(), int32_t(in.size()), code, out.data(), int32_t(out.size()), &w);
        if (st == 0) out.resize(size_t(w));
        return st;
    }
};

TEST_F(Separate, AFaceThatIsNotFiniteIsRefused)
{
    Words in = polyface({{0, 0, 0, 1, 1, 1}, {5, 0, 0, 6, 1, 1}});
    // A z of the second cube's first face.
    const size_t at = 1 + 6 * 17 + 4;
    ASSERT_EQ(in[at], 0.0);
    in[at] = std::nan("");
    Words out;
    EXPECT_EQ(run(in, 38, out), 4);
}

TEST_F(Separate, TwoDisjointCubesComeBackAsTwoParts)
{
    const Words in = polyface({{0, 0, 0, 1, 1, 1}, {5, 0, 0, 6, 1, 1}});
    Words out;
    ASSERT_EQ(run(in, 38, out), 0);
    const auto top = topRecords(out.data(), int32_t(out.size()));
    ASSERT_EQ(top.size(), 2u);
    // In label order: the cube met first in x comes first; each part a
    // closed cube of six faces.
    size_t at = 0;
    for (const auto& [code, words] : top) {
        EXPECT_EQ(code, 38);
        const kvtest::SolidReport r = kvtest::checkSolid(out.data() + at, words);
        EXPECT_EQ(r.faces, 6);
        EXPECT_TRUE(r.closed);
        EXPECT_EQ(r.parts, 1);
        EXPECT_NEAR(r.volume, 1, 1e-9);
        EXPECT_NEAR(r.area, 6, 1e-9);
        at += size_t(words);
    }
    EXPECT_EQ(out[3], 0) << "the cube at x = 0 first";
}

TEST_F(Separate, OneBodyIsTheInputWordForWord)
{
    const Words in = polyface({{0, 0, 0, 1, 1, 1}});
    Words out;
    ASSERT_EQ(run(in, 38, out), 0);
    EXPECT_EQ(out, in);
    // Cubes sharing an edge are one part.
    const Words edge = polyface({{0, 0, 0, 1, 1, 1}, {1, 1, 0, 2, 2, 1}});
    ASSERT_EQ(run(edge, 38, out), 0);
    EXPECT_EQ(out, edge);
}

TEST_F(Separate, AOneFacePartIsBare)
{
    const Words in = kvtest::group(38, {kvtest::face25({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 1}),
                                        kvtest::face25({{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}}, {0, 0, 1}),
                                        kvtest::face25({{6, 0, 0}, {7, 0, 0}, {7, 1, 0}, {6, 1, 0}}, {0, 0, 1})});
    Words out;
    ASSERT_EQ(run(in, 38, out), 0);
    const auto top = topRecords(out.data(), int32_t(out.size()));
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].first, 25);
    EXPECT_EQ(top[1].first, 38);
    EXPECT_EQ(kvtest::checkSolid(out.data() + top[0].second, top[1].second).faces, 2);
}

TEST_F(Separate, TwoSquaresInTheTwoDimensionalForm)
{
    Words in = kvtest::group(10038, {kvtest::SQ(0, 0, 1, 1), kvtest::SQ(5, 0, 6, 1)});
    Words out;
    ASSERT_EQ(run(in, 10038, out), 0);
    const auto top = topRecords(out.data(), int32_t(out.size()));
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].first, 10026);
    EXPECT_EQ(top[1].first, 10026);
}

TEST_F(Separate, RoomAndEmptyInputs)
{
    const Words in = polyface({{0, 0, 0, 1, 1, 1}, {5, 0, 0, 6, 1, 1}});
    Words out(20);
    int32_t w = -1;
    EXPECT_EQ(avsepax(in.data(), int32_t(in.size()), 38, out.data(), 20, &w), 1);
    EXPECT_EQ(w, -1) << "not written on failure";
    const Words none = kvtest::group(38, {});
    ASSERT_EQ(run(none, 38, out), 0);
    EXPECT_TRUE(out.empty());
}

TEST_F(Separate, PartsFarOutWhereTheToleranceVanishesStillSeparate)
{
    // At x = 1e17 a unit and the tolerance are lost in the sum: each face's
    // interval starts and ends at one key, and the sweep must still tell its
    // start from its end.
    const Words in = polyface({{1e17, 0, 0, 1e17 + 1, 1, 1}, {1e17, 5, 0, 1e17 + 1, 6, 1}});
    Words out;
    ASSERT_EQ(run(in, 38, out), 0);
    const auto top = topRecords(out.data(), int32_t(out.size()));
    ASSERT_EQ(top.size(), 2u);
    size_t at = 0;
    for (const auto& [code, words] : top) {
        EXPECT_EQ(code, 38);
        EXPECT_EQ(kvtest::checkSolid(out.data() + at, words).faces, 6);
        at += size_t(words);
    }
}

}  // namespace
}  // namespace booleans_tests
