// The engines of solids and surfaces through avBooleanOp: volumes, closure
// and the containment, touching and coplanar cases.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "booleans/driver.h"
#include "booleans/engines.h"
#include "booleans_fixture.h"
#include "kvtest/booleanfixtures.h"
#include "kvtest/solidcheck.h"

namespace booleans_tests {
namespace {

using kvtest::BOX;
using kvtest::PRISM;
using kvtest::Words;

// The top-level elements of a stream: code and words.
struct Top {
    int32_t code;
    int64_t at, words;
};
std::vector<Top> topLevel(const Words& s, int32_t n)
{
    std::vector<Top> r;
    for (int64_t p = 0; p < n;) {
        const int32_t code = kvtest::lowHalf(s[size_t(p)]) & 0xffff, count = kvtest::highHalf(s[size_t(p)]);
        r.push_back({code, p, int64_t{count} + 1});
        p += int64_t{count} + 1;
    }
    return r;
}

class Engines : public BooleansTest {
protected:
    int32_t run(int32_t op, const Words& a, const Words& b, int32_t capacity = 200000)
    {
        out.assign(size_t(capacity) + 1, 0.0);
        written = -1;
        return avBooleanOp(op, a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), out.data(), capacity,
                           &written);
    }
    kvtest::SolidReport report() const { return kvtest::checkSolid(out.data(), written); }
    // The solids of the result, each checked on its own.
    std::vector<kvtest::SolidReport> bodies() const
    {
        std::vector<kvtest::SolidReport> r;
        for (const Top& t : topLevel(out, written))
            if (t.code == 39) r.push_back(kvtest::checkSolid(out.data() + t.at, int32_t(t.words)));
        return r;
    }
    Words out;
    int32_t written = -1;
};

const Words A = BOX(0, 0, 0, 10, 10, 10);

TEST_F(Engines, OverlappingBoxesInEveryOperation)
{
    const Words B = BOX(5, 5, 5, 15, 15, 15);
    const struct {
        int32_t op;
        bool swap;
        std::vector<double> volumes;
    } cases[] = {
        {1, false, {1875}}, {3, false, {125}}, {2, false, {875}}, {2, true, {875}}, {4, false, {875, 125}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << (c.swap ? " B, A" : " A, B"));
        ASSERT_EQ(run(c.op, c.swap ? B : A, c.swap ? A : B), 0);
        const auto parts = bodies();
        ASSERT_EQ(parts.size(), c.volumes.size());
        for (size_t k = 0; k < parts.size(); ++k) {
            EXPECT_TRUE(parts[k].closed) << "unpaired " << parts[k].unpaired << " multi " << parts[k].multiPaired;
            EXPECT_EQ(parts[k].badNormals, 0);
            EXPECT_NEAR(parts[k].volume, c.volumes[k], 1e-6);
        }
    }
}

TEST_F(Engines, AnOutputOneWordShortIsRefusedAndTheRetryGivesTheSame)
{
    const Words B = BOX(5, 5, 5, 15, 15, 15);
    ASSERT_EQ(run(1, A, B), 0);
    const Words full(out.begin(), out.begin() + written);
    const int32_t need = written;
    EXPECT_EQ(run(1, A, B, need - 1), 1);
    EXPECT_EQ(written, -1);
    ASSERT_EQ(run(1, A, B, need), 0);
    EXPECT_EQ(Words(out.begin(), out.begin() + written), full);
}

TEST_F(Engines, DifferenceSeparatedIntoItsParts)
{
    ASSERT_EQ(run(2, A, BOX(-5, 4, -5, 15, 6, 15)), 0);
    const auto parts = bodies();
    ASSERT_EQ(parts.size(), 2u);
    for (const auto& p : parts) {
        EXPECT_TRUE(p.closed);
        EXPECT_NEAR(p.volume, 400, 1e-6);
    }
}

TEST_F(Engines, CoplanarSidesOfAUnionAreMerged)
{
    ASSERT_EQ(run(1, A, BOX(5, 0, 0, 15, 10, 10)), 0);
    const auto r = report();
    EXPECT_TRUE(r.closed);
    EXPECT_EQ(r.faces, 6);
    EXPECT_NEAR(r.volume, 1500, 1e-6);
}

TEST_F(Engines, TouchingAndCoincidentSolids)
{
    const Words T = BOX(10, 0, 0, 20, 10, 10);
    ASSERT_EQ(run(1, A, T), 0);
    EXPECT_EQ(report().faces, 6);
    EXPECT_TRUE(report().closed);
    EXPECT_NEAR(report().volume, 2000, 1e-6);
    ASSERT_EQ(run(3, A, T), 0);
    EXPECT_EQ(written, 0);
    ASSERT_EQ(run(2, A, T), 0);
    EXPECT_NEAR(report().volume, 1000, 1e-6);

    ASSERT_EQ(run(1, A, A), 0);
    EXPECT_EQ(report().faces, 6);
    EXPECT_NEAR(report().volume, 1000, 1e-6);
    ASSERT_EQ(run(3, A, A), 0);
    EXPECT_NEAR(report().volume, 1000, 1e-6);
    ASSERT_EQ(run(2, A, A), 0);
    EXPECT_EQ(written, 0);

    ASSERT_EQ(run(1, A, BOX(10, 10, 0, 20, 20, 10)), 0);
    EXPECT_EQ(report().unpaired, 0);
    EXPECT_NEAR(report().volume, 2000, 1e-6);
}

TEST_F(Engines, PrismWithCapsInTheBoxPlanes)
{
    const Words P = PRISM(12, 4, 2, {5, 5, 0}, 0, 10);
    const double prism = 0.5 * 12 * 16 * std::sin(2 * std::numbers::pi / 12) * 10;  // 480
    ASSERT_EQ(run(2, A, P), 0);
    EXPECT_TRUE(report().closed);
    EXPECT_NEAR(report().volume, 1000 - prism, 1e-6);
    ASSERT_EQ(run(3, A, P), 0);
    EXPECT_NEAR(report().volume, prism, 1e-6);
    ASSERT_EQ(run(1, A, P), 0);
    EXPECT_NEAR(report().volume, 1000, 1e-6);
}

TEST_F(Engines, ContainedAndApartSolids)
{
    const Words C = BOX(2, 2, 2, 8, 8, 8);
    ASSERT_EQ(run(1, A, C), 0);
    EXPECT_EQ(Words(out.begin(), out.begin() + written), A);
    ASSERT_EQ(run(3, A, C), 0);
    EXPECT_EQ(Words(out.begin(), out.begin() + written), C);
    ASSERT_EQ(run(2, A, C), 0);
    ASSERT_EQ(bodies().size(), 1u);
    EXPECT_TRUE(report().closed);
    EXPECT_NEAR(report().volume, 784, 1e-6);
    ASSERT_EQ(run(2, C, A), 0);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(run(1, A, BOX(20, 20, 20, 30, 30, 30)), -10);
}

TEST_F(Engines, PrismsThroughAndAcross)
{
    ASSERT_EQ(run(2, A, PRISM(32, 3, 2, {5, 5, 0}, -1, 11)), 0);
    EXPECT_TRUE(report().closed);
    EXPECT_NEAR(report().volume, 1000 - 16 * 9 * std::sin(std::numbers::pi / 16) * 10, 1e-6);
    const Words X = PRISM(32, 3, 0, {0, 5, 5}, -1, 11), Y = PRISM(32, 3, 1, {5, 0, 5}, -1, 11);
    const struct {
        int32_t op;
        double volume;
    } cases[] = {{1, 531.615613}, {3, 142.616540}, {2, 194.499536}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        ASSERT_EQ(run(c.op, X, Y), 0);
        EXPECT_EQ(report().unpaired, 0);
        EXPECT_NEAR(report().volume, c.volume, 1e-5);
    }
}

// The face 25 at z = 5 over the square, upward.
Words plate(double x0, double y0, double x1, double y1)
{
    return kvtest::face25({{x0, y0, 5}, {x1, y0, 5}, {x1, y1, 5}, {x0, y1, 5}}, {0, 0, 1});
}

double areaOf(const Words& s, int32_t n)
{
    double total = 0;
    std::vector<const double*> stack;
    for (int64_t p = 0; p < n;) {
        const int32_t code = kvtest::lowHalf(s[size_t(p)]) & 0xffff, count = kvtest::highHalf(s[size_t(p)]);
        if (code == 38 || code == 39 || code == 35) {
            ++p;
            continue;
        }
        if (code == 25) {
            const double* f = s.data() + p;
            const int32_t values = kvtest::highHalf(f[1]);
            double v[3] = {0, 0, 0};
            const int32_t m = values / 3;
            for (int32_t i = 0; i < m; ++i) {
                const double* a = f + 2 + 3 * i;
                const double* b = f + 2 + 3 * ((i + 1) % m);
                v[0] += a[1] * b[2] - a[2] * b[1];
                v[1] += a[2] * b[0] - a[0] * b[2];
                v[2] += a[0] * b[1] - a[1] * b[0];
            }
            total += 0.5 * std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        }
        p += int64_t{count} + 1;
    }
    return total;
}

TEST_F(Engines, SurfaceAndSolid)
{
    const Words P = plate(-5, -5, 15, 15);
    ASSERT_EQ(run(2, P, A), 0);
    EXPECT_NEAR(areaOf(out, written), 300, 1e-6);
    ASSERT_EQ(run(3, P, A), 0);
    EXPECT_NEAR(areaOf(out, written), 100, 1e-6);
    ASSERT_EQ(run(3, A, P), 0);
    EXPECT_NEAR(areaOf(out, written), 100, 1e-6);
    ASSERT_EQ(run(4, A, P), 0);
    const auto parts = bodies();
    ASSERT_EQ(parts.size(), 2u);
    for (const auto& p : parts) {
        EXPECT_TRUE(p.closed);
        EXPECT_NEAR(p.volume, 500, 1e-6);
    }
    EXPECT_EQ(run(4, A, plate(-5, -5, 5, 15)), -12);
}

TEST_F(Engines, FaceIntersectWithNothingNearDividesNothing)
{
    avFaceSet a{}, b{};
    avPieceList list{};
    int32_t desc[8];
    int32_t* storage = nullptr;
    ASSERT_EQ(avCutStoreInit(desc, &storage, 10), 0);
    ASSERT_EQ(avFaceIntersect(&a, nullptr, nullptr, nullptr, nullptr, nullptr, &b, nullptr, nullptr, nullptr, desc,
                              nullptr, nullptr, &storage, nullptr, nullptr, &list, nullptr),
              0);
    EXPECT_EQ(a.firstUnsettled, 0);
    EXPECT_EQ(list.insideEnd + list.oppositeEnd + list.sameEnd, 0);
    avCutStoreFree(&storage);
}

}  // namespace
}  // namespace booleans_tests
