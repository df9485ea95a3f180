// Solids given a height or a width and height, and light source symbols,
// with the sweep and solid generators replaced by recording fakes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/annotation.h"
#include "graphics/generators.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"

namespace symbols_test {

using Words = std::vector<double>;
using kv::db::intPair;
using kv::db::makeHeader;

int32_t code(const double* w) { return kv::db::headerCode16(w); }
int32_t count(const double* w) { return kv::db::headerCount(w); }

// The record each fake generator got, and how it answers.
struct Seen {
    Words record;
    int32_t calls = 0;
    int32_t status = 0;
};
Seen& seen()
{
    static Seen s;
    return s;
}

// Writes a one-point record so that the caller's count can be checked.
int32_t recording(const double* e, double* out, int32_t room, int32_t* written)
{
    Seen& s = seen();
    ++s.calls;
    s.record.assign(e, e + count(e) + 1);
    if (s.status) return kv::fail(s.status);
    if (room < 4) return kv::fail(1);
    out[0] = makeHeader(2, 3), out[1] = 1, out[2] = 2, out[3] = 3;
    *written = 4;
    return 0;
}

class Symbols : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        Fresh::SetUp();
        m_adinit();
        seen() = Seen{};
        AgGenerators g = agGenerators();
        g.agsmv = g.agsmv1 = g.agsphe = g.agsmvj = recording;
        agSetGenerators(&g);
        out.assign(400, -7);
    }
    void TearDown() override
    {
        agSetGenerators(nullptr);
        Fresh::TearDown();
    }
    Words at(int32_t p, int32_t n) const { return Words(out.begin() + p, out.begin() + p + n); }
    Words out;
    int32_t w = 0;
};

// 108 with an open polyline profile of 3 points.
Words heightSolid(double vz = 1, double h = 2500)
{
    Words e{0, makeHeader(6, 9), 0, 0, 0, 100, 0, 0, 100, 50, 0, 0, 0, vz, h};
    e[0] = makeHeader(108, static_cast<int32_t>(e.size() - 1));
    return e;
}

// 109 along X from (10, 20, 0): A = -y... given, B = +z.
Words boardSolid(const Words& A, double w1, double w2, double h)
{
    Words e{0, makeHeader(5, 6), 10, 20, 0, 1010, 20, 0};
    e.insert(e.end(), A.begin(), A.end());
    e.insert(e.end(), {0, 0, 1, w1, w2, h});
    e[0] = makeHeader(109, static_cast<int32_t>(e.size() - 1));
    return e;
}

TEST_F(Symbols, HeightSolidBecomesASweepRecord)
{
    agSetIntOption(0, 1);
    const Words e = heightSolid();
    ASSERT_EQ(aghir(e.data(), out.data(), 400, &w), 0);
    ASSERT_EQ(w, 18);
    EXPECT_EQ(at(0, 1), (Words{makeHeader(32, 17)}));
    EXPECT_EQ(at(1, 10), Words(e.begin() + 1, e.begin() + 11));
    EXPECT_EQ(at(11, 7), (Words{makeHeader(5, 6), 0, 0, 0, 0, 0, 2500}));
    EXPECT_EQ(seen().calls, 0);
    // One word short: 1 and nothing written.
    out.assign(400, -7);
    EXPECT_EQ(aghir(e.data(), out.data(), 17, &w), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(out[0], -7);
    // A direction off unit length is made unit; a zero one is refused.
    ASSERT_EQ(aghir(heightSolid(2).data(), out.data(), 400, &w), 0);
    EXPECT_EQ(out[17], 2500);
    EXPECT_EQ(aghir(heightSolid(0).data(), out.data(), 400, &w), 5);
    // Expanded: the record goes to the sweep generator, its words passed on.
    agSetIntOption(0, 0);
    ASSERT_EQ(aghir(e.data(), out.data(), 400, &w), 0);
    EXPECT_EQ(w, 4);
    ASSERT_EQ(seen().record.size(), 18u);
    EXPECT_EQ(code(seen().record.data()), 32);
    seen().status = 7;
    EXPECT_EQ(aghir(e.data(), out.data(), 400, &w), 7);
}

TEST_F(Symbols, BoardSolidSectionIsCentredOnThePath)
{
    ASSERT_EQ(aghbr(boardSolid({0, 1, 0}, 60, 60, 2400).data(), out.data(), 400, &w), 0);
    const Words& r = seen().record;
    ASSERT_EQ(r.size(), 7u + 18u);
    EXPECT_EQ(code(r.data()), 41);
    EXPECT_EQ(count(r.data()), 7 + 17);
    EXPECT_EQ(r[1], intPair(26, 13));
    EXPECT_EQ(r[2], intPair(8, 12));
    EXPECT_EQ(Words(r.begin() + 3, r.begin() + 15),
              (Words{10, -40, 0, 10, 80, 0, 10, 80, 2400, 10, -40, 2400}));
    EXPECT_EQ(Words(r.begin() + 15, r.begin() + 22), (Words{makeHeader(5, 6), 10, 20, 0, 1010, 20, 0}));
    EXPECT_EQ(Words(r.begin() + 22, r.end()), (Words{0, 0, 1}));
    // Code 108 handed to aghbr: 5; a damaged element: 5.
    EXPECT_EQ(aghbr(heightSolid().data(), out.data(), 400, &w), 5);
    Words shortOne = boardSolid({0, 1, 0}, 60, 60, 2400);
    shortOne[0] = makeHeader(109, 12);
    EXPECT_EQ(aghbr(shortOne.data(), out.data(), 400, &w), 5);
}

// 111 at A = (1, 2, 3), B = +x, C = +y, D = +z, size 10.
Words light(int32_t kind, double angle = 0, int32_t nu = 0, int32_t nv = 0)
{
    Words e(33, 0.0);
    const Words head{1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1, 10};
    std::copy(head.begin(), head.end(), e.begin() + 1);
    e[23] = intPair(kind, 0);
    e[24] = angle;
    e[29] = 30, e[30] = 40;
    e[31] = intPair(nu, nv);
    e[0] = makeHeader(111, 32);
    return e;
}

TEST_F(Symbols, LightSymbolsByKind)
{
    agSetIntOption(17, 0);
    agSetIntOption(12, 0);
    // Kind 7: marker attribute, point and direction line only.
    ASSERT_EQ(agLightSymbol(light(7).data(), out.data(), 400, &w), 0);
    ASSERT_EQ(w, 13);
    EXPECT_EQ(kv::db::lowInt(&out[1]), 3);
    EXPECT_EQ(kv::db::highFloat(&out[1]), 2.0f);
    EXPECT_EQ(at(0, 1), (Words{makeHeader(71, 1)}));
    EXPECT_EQ(at(2, 11), (Words{makeHeader(2, 3), 1, 2, 3, makeHeader(5, 6), 1, 2, 3, 1, 2, 23}));
    EXPECT_EQ(seen().calls, 0);
    // Kind 1: no direction line, a sphere of radius s/2, drawn in lines-only mode.
    int32_t linesOnly = -1;
    AgGenerators g = agGenerators();
    static int32_t* probe = nullptr;
    probe = &linesOnly;
    g.agsphe = [](const double* e, double* o, int32_t room, int32_t* written) {
        agGetIntOption(17, probe);
        return recording(e, o, room, written);
    };
    agSetGenerators(&g);
    ASSERT_EQ(agLightSymbol(light(1).data(), out.data(), 400, &w), 0);
    EXPECT_EQ(w, 6 + 4);
    EXPECT_EQ(linesOnly, 1);
    EXPECT_EQ(seen().record, (Words{makeHeader(128, 11), 6, 2, 3, 1, 2, 3, 5, 0, 0, 1, -8.0}));
    int32_t o17 = -1;
    agGetIntOption(17, &o17);
    EXPECT_EQ(o17, 0);
    // Kind 0: a cylinder of radius 5 and length 10 to the sweep generator.
    ASSERT_EQ(agLightSymbol(light(0).data(), out.data(), 400, &w), 0);
    const Words& r = seen().record;
    ASSERT_EQ(r.size(), 24u);
    EXPECT_EQ(code(r.data()), 32);
    EXPECT_EQ(Words(r.begin() + 1, r.begin() + 3), (Words{makeHeader(25, 15), makeHeader(10, 11)}));
    EXPECT_EQ(Words(r.begin() + 3, r.begin() + 14), (Words{6, 2, 3, 1, 2, 3, 5, 0, 0, 1, 10.0}));
    EXPECT_EQ(Words(r.begin() + 17, r.end()), (Words{makeHeader(5, 6), 1, 2, 3, 1, 2, 13}));
    // Kind 2 at 90 degrees: the base circle of radius s only; at 0 nothing more.
    const int32_t calls = seen().calls;
    ASSERT_EQ(agLightSymbol(light(2, 90).data(), out.data(), 400, &w), 0);
    EXPECT_EQ(seen().calls, calls);
    ASSERT_GT(w, 13);
    EXPECT_TRUE(code(&out[13]) == 10 || code(&out[13]) == 6 || code(&out[13]) == 8);
    ASSERT_EQ(agLightSymbol(light(2, 0).data(), out.data(), 400, &w), 0);
    EXPECT_EQ(w, 13);
    // Kind 2 at 30 degrees: a cone, apex at A.
    ASSERT_EQ(agLightSymbol(light(2, 30).data(), out.data(), 400, &w), 0);
    EXPECT_EQ(code(seen().record.data()), 126);
    EXPECT_NEAR(seen().record[9], 5, 1e-12);
    EXPECT_NEAR(seen().record[8], 3 + 10 * std::cos(3.14159265358979323846 / 6), 1e-12);
    EXPECT_EQ(Words(seen().record.begin() + 21, seen().record.end()), (Words{1, 2, 3}));
    // A body that fails: 1, whatever it said; options given back.
    seen().status = 7;
    agSetIntOption(12, 1);
    EXPECT_EQ(agLightSymbol(light(0).data(), out.data(), 400, &w), 1);
    int32_t o12 = -1;
    agGetIntOption(17, &o17);
    agGetIntOption(12, &o12);
    EXPECT_EQ(o17, 0);
    EXPECT_EQ(o12, 1);
    agSetIntOption(12, 0);
    // Capacity 5: 1.
    EXPECT_EQ(agLightSymbol(light(7).data(), out.data(), 5, &w), 1);
    EXPECT_EQ(azerr, 1);
}

TEST_F(Symbols, AreaLightSamplePoints)
{
    ASSERT_EQ(agLightSymbol(light(4, 0, 2, 3).data(), out.data(), 400, &w), 0);
    ASSERT_EQ(w, 13 + 2 + 6 * 4 + 13);
    EXPECT_EQ(at(13, 1), (Words{makeHeader(71, 1)}));
    EXPECT_EQ(kv::db::highFloat(&out[14]), 0.9f);
    // W 30 in thirds, H 40 in quarters.
    std::vector<Words> points;
    for (int i = 0; i < 6; ++i) points.push_back(at(15 + 4 * i, 4));
    EXPECT_EQ(points[0], (Words{makeHeader(2, 3), 1 - 5, 2 - 10, 3}));
    EXPECT_EQ(points[1], (Words{makeHeader(2, 3), 1 - 5, 2, 3}));
    EXPECT_EQ(points[5], (Words{makeHeader(2, 3), 1 + 5, 2 + 10, 3}));
    EXPECT_EQ(at(39, 13), (Words{makeHeader(8, 12), 1 - 15, 2 + 20, 3, 1 - 15, 2 - 20, 3, 1 + 15, 2 - 20, 3,
                                 1 + 15, 2 + 20, 3}));
    // Negative counts are refused.
    EXPECT_EQ(agLightSymbol(light(4, 0, -2, 3).data(), out.data(), 400, &w), 5);
}

TEST_F(Symbols, AreaLightCountsAreBoundedByTheRoom)
{
    struct Case {
        int32_t nu, nv, status, written;
    } cases[] = {
        {INT32_MAX, 0, 0, 13 + 2 + 13},                                // no points across H: no points at all
        {0, INT32_MAX, 0, 13 + 2 + 13}, {INT32_MAX, INT32_MAX, 1, 0},  // 4 nu nv passes 64 bits
        {1 << 20, 1 << 20, 1, 0},       {3, 32, 1, 0},                 // 6 + 7 + 19 + 384 words: one more than the room
    };
    for (const Case& c : cases) {
        out.assign(416, -7);
        w = -1;
        EXPECT_EQ(agLightSymbol(light(4, 0, c.nu, c.nv).data(), out.data(), 415, &w), c.status) << c.nu << " " << c.nv;
        EXPECT_EQ(w, c.written) << c.nu << " " << c.nv;
        EXPECT_EQ(out[415], -7);
    }
}

}  // namespace symbols_test
