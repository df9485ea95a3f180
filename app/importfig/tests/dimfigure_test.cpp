// Dimension-line records from imported dimension blocks: the value text's
// number against the measured value, the geometry found in the block, the
// output bracket and room, and every record drawn by the 2D dimension
// generators as one the dimension commands made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/annotation.h"
#include "hlwaz/status.h"
#include "importfig/dimfigure.h"
#include "importfig_fixture.h"

namespace importfig_dimfigure {

using Words = std::vector<double>;
using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::highInt;
using kv::db::EC;
using kv::db::intPair;
using kv::db::to2DCode;
using kv::db::lowInt;
using kv::db::makeHeader;

constexpr int32_t kE = 4;  // attribute words of the block's texts

struct Text {
    std::string value;
    double x = 40, y = 21;  // frame origin
    uint8_t align = 0;
    float height = 2.5f;
    double ax = 1, ay = 0, bx = 0, by = 1;  // x and y axes
};

// A text record 10047 as the block's expansion gives it.
Words text(const Text& t)
{
    Words r{0, makeHeader(to2DCode(EC::TextAttribute), kE)};
    Words attrs(kE, 0.0);
    uint8_t* a = reinterpret_cast<uint8_t*>(attrs.data());
    a[0] = 2;
    a[2] = t.align;
    std::memcpy(a + 4, &t.height, 4);
    r.insert(r.end(), attrs.begin(), attrs.end());
    r.insert(r.end(), {t.x, t.y, t.ax, t.ay, t.bx, t.by});
    r.push_back(intPair(0, static_cast<int32_t>(t.value.size())));
    Words bytes((t.value.size() + 7) / 8, 0.0);
    if (!t.value.empty()) std::memcpy(bytes.data(), t.value.data(), t.value.size());
    r.insert(r.end(), bytes.begin(), bytes.end());
    r[0] = makeHeader(to2DCode(EC::Text), static_cast<int32_t>(r.size() - 1));
    return r;
}

Words line(double x1, double y1, double x2, double y2)
{
    return {makeHeader(to2DCode(EC::Segment), 4), x1, y1, x2, y2};
}
Words arc(double sx, double sy, double ex, double ey, double cx, double cy, double r)
{
    return {makeHeader(to2DCode(EC::Arc), 8), sx, sy, ex, ey, cx, cy, r, 1.0};
}

Words block(std::initializer_list<Words> records)
{
    Words w;
    for (const Words& r : records) w.insert(w.end(), r.begin(), r.end());
    return w;
}

// The record of a builder's output, inside its bracket or alone.
const double* recordOf(const Words& out, int32_t count)
{
    if (count > 0 && headerCode16(out.data()) == 137) return out.data() + lowInt(out.data() + 1) + 2;
    return out.data();
}

class DimFigure : public importfig_test::Builders {
protected:
    void SetUp() override
    {
        Builders::SetUp();
        static const bool tables = a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
        ASSERT_TRUE(tables);
        agSetIntOption(16, 1);
        agSetIntOption(8, 2);
        agSetRealOption(111, 1.0);
    }
    // A rotated linear dimension of P13 (0, 0), P14 (x14, 0), P10 (x14, 20).
    int32_t linear(const Words& in, double x14, double angle = 0, int32_t room = 4000)
    {
        const double pts[8] = {0, 0, x14, 0, x14, 20, 50, 21};
        return run([&] { return m_a8RST(in.data(), int32_t(in.size()), pts, angle, 0, out.data(), room, &count); });
    }
    template <class F>
    int32_t run(F&& f)
    {
        out.assign(4100, -7.0);
        count = -1;
        return f();
    }
    const double* rec() const { return recordOf(out, count); }
    double at(int32_t k) const { return rec()[kE + k]; }  // record word e + k
    int32_t valueModeAt(int32_t k) const { return lowInt(rec() + kE + k); }
    Words out;
    int32_t count = -1;
};

TEST_F(DimFigure, TheLinearValueTextIsReadAsTheNumberItShows)
{
    struct Case {
        const char* value;
        double x14;  // the measured distance
        int32_t decimals, mode;
        double stored;
    };
    const Case cases[] = {
        {"1,250", 1250, 0, 1, 0.0},  // commas passed over
        {"1,250", 1000, 0, 2, 1250.0},
        {"L=125.5mm", 125.5, 1, 1, 0.0},  // prefix and unit around the number
        {"L=125.5mm", 125.4, 1, 2, 125.5},
        {"125.50", 125.5, 2, 1, 0.0},
        {"ABC", 90, 0, 1, 0.0},                                         // no number: no value check
        {"1.0000000000000000000000000000000000000000", 1, 40, 2, 1.0},  // beyond an integer's precision
    };
    for (const Case& c : cases) {
        const Words in = block({text({c.value}), line(0, 0.5, 0, 22), line(c.x14, 0.5, c.x14, 22)});
        ASSERT_EQ(linear(in, c.x14), 0) << c.value;
        EXPECT_EQ(highInt(rec() + kE + 11), c.decimals) << c.value;
        EXPECT_EQ(valueModeAt(21), c.mode) << c.value;
        EXPECT_EQ(at(22), c.stored) << c.value;
        EXPECT_EQ(valueModeAt(28), 1) << "only the first entry takes the text's number";
    }
}

TEST_F(DimFigure, TheLinearGeometryComesFromTheBlock)
{
    // Extension lines along +y from the origins, the dimension line at y = 20.
    const Words in = block({text({"100"}), line(0, 0.5, 0, 22), line(100, 0.5, 100, 22), line(0, 20, 100, 20)});
    ASSERT_EQ(linear(in, 100), 0);
    EXPECT_EQ(headerCode16(rec()), 10140);
    EXPECT_EQ(headerCount(rec()), kE + 31);
    EXPECT_NEAR(at(8), 2, 1e-9) << "the extension line runs 2 past the dimension line";
    EXPECT_NEAR(at(9), 1, 1e-9) << "the text's origin 1 above the line";
    EXPECT_EQ(Words(rec() + kE + 12, rec() + kE + 18), (Words{100, 20, 1, 0, 0, 1}));
    EXPECT_NEAR(at(20), 20, 1e-9);
    EXPECT_NEAR(at(27), 20, 1e-9);
    EXPECT_EQ(valueModeAt(21), 1);
    EXPECT_EQ(Words(rec() + kE + 23, rec() + kE + 25), (Words{40, 21}));

    // Both origins on the dimension line: its normal, no offset, no lengths.
    const double onLine[8] = {0, 20, 100, 20, 100, 20, 50, 21};
    ASSERT_EQ(run([&] { return m_a8RST(in.data(), int32_t(in.size()), onLine, 0, 0, out.data(), 4000, &count); }), 0);
    EXPECT_EQ(Words(rec() + kE + 16, rec() + kE + 18), (Words{-0.0, 1}));
    EXPECT_EQ(at(8), 0.0);
    EXPECT_EQ(at(20), 0.0);
    EXPECT_EQ(at(27), 0.0);

    // Aligned without a line through P10: the text's axes.
    const Words turned = block({text({"100", 40, 21, 0, 2.5f, 0, 1, -1, 0})});
    ASSERT_EQ(linear(turned, 100, -1), 0);
    EXPECT_EQ(Words(rec() + kE + 14, rec() + kE + 16), (Words{0, 1}));
    // Aligned along a drawn line through P10 = (100, 20).
    const Words along = block({text({"100"}), line(0, -80, 200, 120)});
    ASSERT_EQ(linear(along, 100, -1), 0);
    EXPECT_NEAR(at(14), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(at(15), std::sqrt(0.5), 1e-12);
}

TEST_F(DimFigure, FailuresWriteNothing)
{
    const Words in = block({text({"100"}), line(0, 0.5, 0, 22)});
    EXPECT_EQ(linear(block({line(0, 0, 1, 1)}), 100), 2) << "no text";
    EXPECT_EQ(out[0], -7.0);
    EXPECT_EQ(linear(in, 100, 0, kE + 31), 5) << "one word short of the record";
    EXPECT_EQ(out[0], -7.0);
    EXPECT_EQ(azerr, 5);
    ASSERT_EQ(linear(in, 100), 0);
    const int32_t need = count;
    EXPECT_EQ(linear(in, 100, 0, need), 0);
    EXPECT_EQ(linear(in, 100, 0, need - 1), 5);
    // A text whose bytes run past its record is no text; one whose count runs
    // past the block ends the walk.
    Words damaged = text({"100"});
    damaged.pop_back();
    EXPECT_EQ(linear(damaged, 100), 2);
    Words past = in;
    kv::db::setHeaderCount(&past[0], 500);
    EXPECT_EQ(linear(past, 100), 2);
}

Words coloured(int32_t number, const Words& inside)
{
    Words w{makeHeader(EC::AttrPush, 1), intPair(3, 0), makeHeader(EC::Colour, 2), intPair(1, number), 0};
    w.insert(w.end(), inside.begin(), inside.end());
    w.insert(w.end(), {makeHeader(EC::AttrPull, 1), intPair(0, 0)});
    return w;
}

TEST_F(DimFigure, AttributesOfTheBlockBracketTheRecord)
{
    // Without attributes the record stands alone.
    ASSERT_EQ(linear(block({text({"100"})}), 100), 0);
    EXPECT_EQ(count, kE + 32);
    EXPECT_EQ(out[0], makeHeader(to2DCode(EC::LinearDim), kE + 31));
    // The text in one colour, the lines in another: a bracket of their
    // dimension attributes around the record, closed by a pull.
    const Words in = block({coloured(3, text({"100"})),
                            coloured(5, block({line(0, 0.5, 0, 22), line(100, 0.5, 100, 22), line(0, 20, 100, 20)}))});
    ASSERT_EQ(linear(in, 100), 0);
    ASSERT_EQ(headerCode16(out.data()), 137);
    const int32_t m = lowInt(out.data() + 1);
    ASSERT_GT(m, 0);
    EXPECT_EQ(headerCode16(out.data() + 2 + m), 10140);
    EXPECT_EQ(count, m + 4 + kE + 32);
    EXPECT_EQ(out[size_t(count - 2)], makeHeader(EC::AttrPull, 1));
    EXPECT_EQ(out[size_t(count - 1)], intPair(0, 0));
    EXPECT_EQ(out[size_t(count)], -7.0);
    // The bracket counts against the room as well.
    EXPECT_EQ(linear(in, 100, 0, count - 1), 5);
}

TEST_F(DimFigure, TheAngularValueIsTheArcBetweenTheLegs)
{
    // Legs along +x and +y from the origin, the arc of radius 5 between them.
    const double pts[12] = {0, 0, 10, 0, 0, 0, 0, 10, 5 * std::sqrt(0.5), 5 * std::sqrt(0.5), 6, 6};
    const auto agl = [&](const Words& in) {
        return run([&] { return m_a8RSTAgl(in.data(), int32_t(in.size()), pts, out.data(), 4000, &count); });
    };
    ASSERT_EQ(agl(block({text({"90"}), arc(5, 0, 0, 5, 0, 0, 5)})), 0);
    EXPECT_EQ(headerCode16(rec()), 10141);
    EXPECT_EQ(valueModeAt(25), 1);
    EXPECT_NEAR(at(8), 5, 1e-9);
    // Clockwise: 270 measured, the text's 90 kept.
    ASSERT_EQ(agl(block({text({"90"}), arc(5, 0, 0, 5, 0, 0, -5)})), 0);
    EXPECT_EQ(valueModeAt(25), 2);
    EXPECT_EQ(at(26), 90.0);
    // The first arc through the arc point is used; none: 3.
    ASSERT_EQ(agl(block({text({"90"}), arc(50, 0, 0, 50, 0, 0, 50), arc(5, 0, 0, 5, 0, 0, 5)})), 0);
    EXPECT_NEAR(at(8), 5, 1e-9);
    EXPECT_EQ(agl(block({text({"90"}), arc(50, 0, 0, 50, 0, 0, 50)})), 3);
    EXPECT_EQ(out[0], -7.0);
}

TEST_F(DimFigure, DiameterAndRadiusEmbedTheirCircle)
{
    const auto circular = [&](bool diameter, const Words& in, const double* pts) {
        return run([&] {
            return diameter ? m_a8RSTDia(in.data(), int32_t(in.size()), pts, out.data(), 4000, &count)
                            : m_a8RSTRad(in.data(), int32_t(in.size()), pts, out.data(), 4000, &count);
        });
    };
    // A diameter aligned at 1 in the block: 5 in the record, half the height added.
    const double dia[6] = {-25, 0, 25, 0, 0, 10};
    const Words in = block({text({"50", 0, 4, 1, 2.0f})});
    ASSERT_EQ(circular(true, in, dia), 0);
    EXPECT_EQ(headerCode16(rec()), 10142);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(rec() + 2)[2], 5);
    EXPECT_EQ(Words(rec() + kE + 2, rec() + kE + 4), (Words{0, 10})) << "the frame's origin is P11";
    EXPECT_NEAR(at(8), 4 + 1, 1e-9);
    EXPECT_EQ(Words(rec() + kE + 14, rec() + kE + 20), (Words{-25, 0, 0, 0, 25, 1.0}));
    EXPECT_EQ(valueModeAt(20), 1);
    EXPECT_EQ(highInt(rec() + kE + 20), 0);
    // A diameter text that shows the radius keeps its number.
    ASSERT_EQ(circular(true, block({text({"25"})}), dia), 0);
    EXPECT_EQ(valueModeAt(20), 2);
    EXPECT_EQ(at(21), 25.0);
    // A radius of P15 on P10: radius 0, no chord, no gap.
    const double rad[6] = {3, 4, 3, 4, 10, 10};
    ASSERT_EQ(circular(false, block({text({"0"})}), rad), 0);
    EXPECT_EQ(headerCode16(rec()), 10143);
    EXPECT_EQ(at(18), 0.0);
    EXPECT_EQ(Words(rec() + kE + 11, rec() + kE + 13), (Words{0, 0}));
    EXPECT_EQ(at(8), 0.0);
    EXPECT_EQ(valueModeAt(20), 1);
    EXPECT_EQ(highInt(rec() + kE + 20), 1);
}

TEST_F(DimFigure, EveryRecordIsDrawnByTheDimensionGenerators)
{
    Words drawn(20000);
    int32_t words = 0;
    const Words lin = block({text({"L=100"}), line(0, 0.5, 0, 22), line(100, 0.5, 100, 22), line(0, 20, 100, 20)});
    ASSERT_EQ(linear(lin, 100), 0);
    const double* r = rec();
    EXPECT_EQ(agDimLinear2d(r, headerCount(r) + 1, drawn.data(), 20000, &words), 0);

    const double apts[12] = {0, 0, 10, 0, 0, 0, 0, 10, 5 * std::sqrt(0.5), 5 * std::sqrt(0.5), 6, 6};
    const Words ang = block({text({"90"}), arc(5, 0, 0, 5, 0, 0, 5)});
    ASSERT_EQ(run([&] { return m_a8RSTAgl(ang.data(), int32_t(ang.size()), apts, out.data(), 4000, &count); }), 0);
    r = rec();
    EXPECT_EQ(agfhsa(r, headerCount(r) + 1, drawn.data(), 20000, &words), 0);

    const double dpts[6] = {-25, 0, 25, 0, 0, 10};
    const Words dia = block({text({"60"})});
    ASSERT_EQ(run([&] { return m_a8RSTDia(dia.data(), int32_t(dia.size()), dpts, out.data(), 4000, &count); }), 0);
    r = rec();
    EXPECT_EQ(agDimCircle2d(r, drawn.data(), 20000, &words), 0);
    ASSERT_EQ(run([&] { return m_a8RSTRad(dia.data(), int32_t(dia.size()), dpts, out.data(), 4000, &count); }), 0);
    r = rec();
    EXPECT_EQ(agDimCircle2d(r, drawn.data(), 20000, &words), 0);
}

}  // namespace importfig_dimfigure
