// Touching curves joined while the entities are read and per layer after
// them, the join of two curve elements on its own, and the grouping of a
// layer's figures by area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "db/figureread.h"
#include "db/stream.h"
#include "dxf/filing.h"
#include "dxf/import.h"
#include "dxf/joins.h"
#include "dxf/state.h"
#include "dxf_fixture.h"
#include "graphics/paths.h"
#include "hlwa4/relation.h"
#include "kvtest/layerfixture.h"
#include "layers/lists.h"
#include "layers/model.h"

namespace {

using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::makeHeader;
using EC = kv::db::EC;

// A stream as text: [code|count] for a header, %g for a value.
std::string show(const double* s, int32_t n)
{
    std::ostringstream out;
    for (int32_t at = 0; at < n;) {
        const int32_t count = headerCount(s + at);
        out << (at ? " " : "") << "[" << headerCode32(s + at) << "|" << count << "]";
        const bool nested = headerCode32(s + at) % 10000 == 22 || headerCode32(s + at) % 10000 == 23 ||
                            headerCode32(s + at) % 10000 == 35;
        if (nested) {
            ++at;
            continue;
        }
        for (int32_t k = 1; k <= count && at + k < n; ++k) out << " " << s[at + k];
        at += 1 + count;
    }
    return out.str();
}

class DxfJoins : public kvtest::LayerDrawing {
protected:
    bool withContent() const override { return false; }
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        ASSERT_TRUE(dxftest::figureChecks());
        dxftest::freshState();
        bdSetShowDialog(0);
        bdInstallJoins();
    }
    void TearDown() override
    {
        bdSetPassHooks(nullptr);
        dxftest::freshState();
        kvtest::LayerDrawing::TearDown();
    }
    int32_t import(const std::string& body, int32_t join, int32_t group = 0)
    {
        bdImportOptions()->joinCurves = join;
        bdImportOptions()->groupByArea = group;
        const std::string path = dir_.file("join" + std::to_string(++runs_) + ".dxf");
        std::ofstream(path, std::ios::binary)
            << dxftest::dxf({{0, "SECTION"}, {2, "ENTITIES"}}) + body + dxftest::dxf({{0, "ENDSEC"}, {0, "EOF"}});
        return bdtxfi(path.c_str(), static_cast<int32_t>(path.size()));
    }
    // The figures of layer DEFAULT of this run's group, as text, sorted.
    std::vector<std::string> figures()
    {
        int32_t layer = 0, group = 0, cell = 0;
        b0FindLayerByName(3, "DEFAULT", -1, &layer);
        b0ggni(3, ("DXF" + std::to_string(runs_)).c_str(), -1, &group);
        b0FindCell(3, layer, group, &cell);
        std::vector<std::string> out;
        if (cell <= 0) return out;
        std::vector<int32_t> ids(1000);
        int32_t n = 0, cursor = 0;
        m_a4sfh(cell, 4, ids.data(), 1000, 1, &n, &cursor);
        std::vector<double> s(300000);
        for (int32_t k = 0; k < n; ++k) {
            const int32_t figure = m_a4sf1(ids[size_t(k)], 5);
            int32_t length = 0, c = 0;
            if (a7ReadFigure(figure, s.data(), int32_t(s.size()), &length, &c) != 0) continue;
            out.push_back(show(s.data(), length));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string line(double x0, double y0, double x1, double y1, int32_t colour = 0)
    {
        std::string s = dxftest::dxf({{0, "LINE"},
                                      {8, "0"},
                                      {10, std::to_string(x0)},
                                      {20, std::to_string(y0)},
                                      {11, std::to_string(x1)},
                                      {21, std::to_string(y1)}});
        if (colour) s += dxftest::dxf({{62, std::to_string(colour)}});
        return s;
    }
    int32_t runs_ = 0;
};

TEST_F(DxfJoins, ConsecutiveSegmentsOfALayerBecomeOnePolylineAndCloseTheirChain)
{
    struct Case {
        const char* what;
        std::string body;
        std::vector<std::string> want;
    } cases[] = {
        {"two touching", line(0, 0, 10, 0) + line(10, 0, 10, 5), {"[6|9] 0 0 0 10 0 0 10 5 0"}},
        {"a third closes", line(0, 0, 10, 0) + line(10, 0, 10, 5) + line(10, 5, 0, 0), {"[8|9] 0 0 0 10 0 0 10 5 0"}},
        {"there and back", line(0, 0, 10, 0) + line(10, 0, 0, 0), {"[5|6] 0 0 0 10 0 0", "[5|6] 10 0 0 0 0 0"}},
        {"the second reversed", line(0, 0, 10, 0) + line(10, 5, 10, 0), {"[6|9] 0 0 0 10 0 0 10 5 0"}},
        {"apart", line(0, 0, 10, 0) + line(20, 0, 30, 0), {"[5|6] 0 0 0 10 0 0", "[5|6] 20 0 0 30 0 0"}},
        {"colours differ", line(0, 0, 10, 0, 1) + line(10, 0, 10, 5, 3), {}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(import(c.body, 1), 0) << c.what;
        const auto got = figures();
        if (std::string(c.what) == "colours differ") EXPECT_EQ(got.size(), 2u) << c.what;
        else EXPECT_EQ(got, c.want) << c.what;
    }
    // Off, nothing joins.
    ASSERT_EQ(import(line(0, 0, 10, 0) + line(10, 0, 10, 5), 0), 0);
    EXPECT_EQ(figures().size(), 2u);
}

TEST_F(DxfJoins, ThePassOverALayerJoinsWhatTouchesInAnyOrder)
{
    // Shuffled sides of a square and a separate segment; colours differ
    // entity by entity but the last attribute elements are what count.
    const std::string body =
        line(10, 10, 0, 10) + line(50, 50, 60, 50) + line(0, 0, 10, 0) + line(0, 10, 0, 0) + line(10, 0, 10, 10);
    ASSERT_EQ(import(body, 2), 0);
    const auto got = figures();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "[5|6] 50 50 0 60 50 0");
    EXPECT_EQ(got[1].substr(0, 6), "[8|12]");

    ASSERT_EQ(import(line(0, 0, 10, 0, 1) + line(10, 0, 10, 5, 3), 2), 0);
    EXPECT_EQ(figures().size(), 2u) << "different colour elements";
    ASSERT_EQ(import(line(0, 0, 10, 0, 3) + line(20, 0, 30, 0, 1) + line(10, 0, 10, 5, 3), 2), 0);
    EXPECT_EQ(figures().size(), 2u) << "equal colour elements, not consecutive";
}

TEST_F(DxfJoins, TheLayerPassJoinsALongChainOfShuffledSegmentsIntoOne)
{
    // A staircase of 300 segments across the origin, the sides in a fixed
    // shuffle and every other one reversed, and a square that touches none.
    constexpr int kSides = 300;
    std::vector<int> order(kSides);
    for (int i = 0; i < kSides; ++i) order[size_t(i)] = (i * 7919) % kSides;
    std::string body =
        line(500, 500, 510, 500) + line(510, 500, 510, 510) + line(510, 510, 500, 510) + line(500, 510, 500, 500);
    for (const int i : order) {
        const double x0 = -150 + (i + 1) / 2, y0 = -150 + i / 2;
        const double x1 = -150 + (i + 2) / 2, y1 = -150 + (i + 1) / 2;
        body += i % 2 ? line(x1, y1, x0, y0) : line(x0, y0, x1, y1);
    }
    ASSERT_EQ(import(body, 2), 0);
    const auto got = figures();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].substr(0, 6), "[6|903");
    EXPECT_EQ(got[1].substr(0, 6), "[8|12]");
}

TEST_F(DxfJoins, AFigureOverFiveThousandWordsStaysAsItIsAndIsCounted)
{
    // An open polyline of 2000 vertices (6000 words) ending where a
    // segment starts: not read, not joined.
    std::string body = dxftest::dxf({{0, "LWPOLYLINE"}, {8, "0"}, {90, "2000"}, {70, "0"}});
    for (int32_t i = 0; i < 2000; ++i) body += dxftest::dxf({{10, std::to_string(i)}, {20, "0"}});
    body += line(1999, 0, 1999, 5);
    kv::dxf::joinDiagnostics() = {};
    ASSERT_EQ(import(body, 2), 0);
    EXPECT_EQ(figures().size(), 2u);
    EXPECT_EQ(kv::dxf::joinDiagnostics().tooLong, 1);
}

TEST_F(DxfJoins, CurveElementsJoinInPlace)
{
    const double t2 = 1e-6;
    // Two sheet segments: a 2D composite of both.
    std::vector<double> p = {makeHeader(kv::db::to2DCode(EC::Segment), 4), 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<double> q = {makeHeader(kv::db::to2DCode(EC::Segment), 4), 10, 0, 10, 5};
    int32_t n = 0;
    EXPECT_EQ(bdJoinCurves(2, t2, 10005, p.data(), 5, q.data(), 8, &n), 1);
    EXPECT_EQ(show(p.data(), n), "[10022|10] [10005|4] 0 0 10 0 [10005|4] 10 0 10 5");

    // An arc and a touching segment: a composite of the two.
    std::vector<double> arc(40, 0.0);
    arc[0] = makeHeader(EC::Arc, 14);
    // Centre, radius, start and end point, normal, ... as the converters write it.
    const double words[14] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
    std::copy(words, words + 14, arc.begin() + 1);
    double sa[3] = {}, ea[3] = {};
    int32_t closed = 0;
    double d1[3], d2[3];
    ASSERT_EQ(agrdGetSE(arc.data(), 15, sa, d1, ea, d2, &closed), 0);
    std::vector<double> seg = {makeHeader(EC::Segment, 6), ea[0], ea[1], ea[2], ea[0] + 5, ea[1], ea[2]};
    EXPECT_EQ(bdJoinCurves(3, t2, 11, arc.data(), 5, seg.data(), 25, &n), 1);
    EXPECT_EQ(headerCode32(arc.data()), 22);
    EXPECT_EQ(n, 1 + 15 + 7);

    // Room two words short: no change.
    std::vector<double> a = {makeHeader(EC::Segment, 6), 0, 0, 0, 10, 0, 0};
    const std::vector<double> before = a;
    std::vector<double> b = {makeHeader(EC::OpenPolyline, 9), 10, 0, 0, 10, 5, 0, 10, 9, 0};
    EXPECT_EQ(bdJoinCurves(3, t2, 5, a.data(), 6, b.data(), 4, &n), 99);
    EXPECT_EQ(a, before);

    const double o[3] = {0, 0, 0}, near[3] = {0.0005, 0, 0}, far[3] = {0.002, 0, 0}, up[3] = {0, 0, 0.002};
    EXPECT_EQ(bdPointsApart(3, 1e-6, o, near), 0);
    EXPECT_EQ(bdPointsApart(3, 1e-6, o, far), 1);
    EXPECT_EQ(bdPointsApart(3, 1e-6, o, up), 1);
    EXPECT_EQ(bdPointsApart(2, 1e-6, o, up), 0);
}

TEST_F(DxfJoins, GroupsCloseOnceWiderThanAQuarterOfTheDrawing)
{
    // Overlapping segments 30 long every 20 units over x 0..390: dx 100;
    // one apart at y 100 gives dy 25.
    std::string body;
    for (int32_t x = 0; x <= 360; x += 20) body += line(x, 0, x + 30, 0);
    body += line(0, 100, 0, 100.5);
    ASSERT_EQ(import(body, 0, 1), 0);
    const auto got = figures();
    // Groups of 5, 5, 5 and 4: each closed by the segment that took it past
    // 100 units (0..110, 100..210, 200..310), the last by the end.
    ASSERT_EQ(got.size(), 5u);
    std::vector<int32_t> members;
    for (const std::string& f : got) {
        if (f.rfind("[35|", 0) != 0) {
            EXPECT_EQ(f, "[5|6] 0 100 0 0 100.5 0");
            continue;
        }
        int32_t n = 0;
        for (size_t at = f.find("[5|6]"); at != std::string::npos; at = f.find("[5|6]", at + 1)) ++n;
        members.push_back(n);
        EXPECT_EQ(f.substr(0, f.find(']') + 1), "[35|" + std::to_string(n * 7) + "]");
    }
    std::sort(members.begin(), members.end());
    EXPECT_EQ(members, (std::vector<int32_t>{4, 5, 5, 5}));
    // The first group: the segments from x 0 to 80, in their order.
    const std::string first = "[35|35] [5|6] 0 0 0 30 0 0 [5|6] 20 0 0 50 0 0 [5|6] 40 0 0 70 0 0 [5|6] 60 0 0 90 0 0 "
                              "[5|6] 80 0 0 110 0 0";
    EXPECT_NE(std::find(got.begin(), got.end(), first), got.end());
}

}  // namespace
