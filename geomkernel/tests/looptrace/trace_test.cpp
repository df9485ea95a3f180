// Segment sets traced into loops, outlines joined from closed polylines,
// and the segment-list helpers.
#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "../support/eps.h"
#include "../support/workmem.h"
#include "hlwa6/loop.h"
#include "hlwa6/plane.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"

namespace t_looptrace_trace_test {

namespace {

using a6test::ExhaustedWords;
using a6test::WorkMemory;
using Doubles = std::vector<double>;

class Trace : public WorkMemory {};

struct Loops {
    int32_t status = -1;
    std::vector<Doubles> loops;  // each with its closing copy
};

Loops trace(const Doubles& segments, int32_t pointCapacity = 200, int32_t loopCapacity = 50)
{
    Doubles points(2 * pointCapacity + 2);
    std::vector<int32_t> counts(loopCapacity + 1);
    int32_t n = 0, total = -1;
    Loops r;
    r.status = m_a6lstr(segments.data(), static_cast<int32_t>(segments.size() / 4), points.data(),
                        counts.data(), &n, pointCapacity, loopCapacity, &total);
    if (r.status != 0) return r;
    int32_t at = 0;
    for (int32_t i = 0; i < n; ++i) {
        r.loops.emplace_back(points.begin() + 2 * at, points.begin() + 2 * (at + counts[i]));
        at += counts[i];
    }
    EXPECT_EQ(total, at);
    return r;
}

double area(const Doubles& loop)
{
    double a = 0;
    m_a6par(loop.data(), static_cast<int32_t>(loop.size() / 2), &a);
    return a;
}

// Segments of a closed polygon given by its corners.
Doubles edgesOf(const Doubles& corners)
{
    Doubles s;
    const size_t n = corners.size() / 2;
    for (size_t k = 0; k < n; ++k) {
        const size_t j = (k + 1) % n;
        s.insert(s.end(), {corners[2 * k], corners[2 * k + 1], corners[2 * j], corners[2 * j + 1]});
    }
    return s;
}

Doubles concat(Doubles a, const Doubles& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Doubles kUnit = {0, 0, 1, 0, 1, 1, 0, 1};
const Doubles kUnitRight = {1, 0, 2, 0, 2, 1, 1, 1};

TEST_F(Trace, FacesOfSmallArrangements)
{
    struct Case {
        const char* name;
        Doubles segments;
        std::vector<double> areas;  // signed, in loop order-independent sorted form
        std::vector<int> sizes;     // points per loop, closing copy included, sorted
    };
    const Case cases[] = {
        {"square", edgesOf(kUnit), {-1, 1}, {5, 5}},
        {"squares sharing an edge", concat(edgesOf(kUnit), edgesOf(kUnitRight)), {-2, 1, 1},
         {5, 5, 7}},
        {"lone segment", {0, 0, 3, 0}, {0}, {3}},
        {"X crossing", {0, 0, 2, 2, 0, 2, 2, 0}, {0}, {9}},
        // The overlap of two collinear segments is merged before splitting.
        {"overlapping pair", {0, 0, 2, 0, 1, 0, 3, 0}, {0}, {3}},
        // A square with a free segment inside hanging off a corner: the
        // segment is walked out and back inside the face.
        {"square with a whisker", concat(edgesOf(kUnit), {0, 0, 0.5, 0.5}), {-1, 1}, {5, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Loops r = trace(c.segments);
        ASSERT_EQ(r.status, 0);
        std::vector<double> areas;
        std::vector<int> sizes;
        for (const auto& l : r.loops) {
            areas.push_back(area(l));
            sizes.push_back(static_cast<int>(l.size() / 2));
            EXPECT_EQ(l[0], l[l.size() - 2]);
            EXPECT_EQ(l[1], l[l.size() - 1]);
        }
        std::sort(areas.begin(), areas.end());
        std::sort(sizes.begin(), sizes.end());
        ASSERT_EQ(areas.size(), c.areas.size());
        for (size_t k = 0; k < areas.size(); ++k) EXPECT_NEAR(areas[k], c.areas[k], 1e-12);
        EXPECT_EQ(sizes, c.sizes);
    }
}

// A zig-zag of a loop at the default eps: the edges Q -> P and P -> V each
// lie within eps of a longer edge of the loop (the one before Q, the one
// after V) and are joined into it, so nothing ends at P any more. The loop
// stays closed there: besides the main face it keeps the narrow second
// part (0.0025 where the polygon is measured exactly) as a face of its own,
// instead of walking the long edge out and back.
TEST_F(Trace, JoiningCollinearEdgesKeepsTheLoopClosed)
{
    const Doubles corners = {-5.2446441978937486, -1.7641509632886172,  // before Q
                             -4.4322827988398927, -1.4723259086226952,  // Q
                             -4.4588534931919268, -1.4825020193212113,  // P
                             -3.9587858545593555, -1.3010720685682051,  // V
                             -8.1672972537223192, -2.8340694181369561,
                             -4.6653221102811315, -1.5764384912601259};
    const Loops r = trace(edgesOf(corners));
    ASSERT_EQ(r.status, 0);
    std::vector<double> faces;
    for (const auto& l : r.loops)
        if (area(l) > 0) faces.push_back(area(l));
    std::sort(faces.begin(), faces.end());
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_NEAR(faces[1], 0.027495, 1e-5);
    EXPECT_GT(faces[0], 0.001);
}

TEST_F(Trace, LoneSegmentRunsOutAndBack)
{
    const Loops r = trace({0, 0, 3, 0});
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.loops.size(), 1u);
    EXPECT_EQ(r.loops[0], (Doubles{0, 0, 3, 0, 0, 0}));
}

TEST_F(Trace, EmptySetAndFullOutputs)
{
    EXPECT_EQ(trace({}).status, 0);
    EXPECT_TRUE(trace({}).loops.empty());
    azerr = 0;
    // A square needs 10 points and 2 loops.
    EXPECT_EQ(trace(edgesOf(kUnit), 9, 2).status, 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(trace(edgesOf(kUnit), 10, 1).status, 1);
    EXPECT_EQ(trace(edgesOf(kUnit), 10, 2).status, 0);
}

// Coordinates near the top of the double range make slopes and extents
// that are no numbers; the grid behind the tracer must still index within
// its cells and end.
TEST_F(Trace, CoordinatesBeyondAnyDrawingEndWithAStatus)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Doubles> cases = {
        {0, 0, 1e60, 1e-250, 1e60, 1e-250, 3e60, 5e59, 3e60, 5e59, 0, 0},
        {-1e300, 0, 1e300, 1e-300, 1e300, 1e-300, 0, 1e300, 0, 1e300, -1e300, 0},
        {0, 0, inf, 1, inf, 1, 0, 5, 0, 5, 0, 0},
        {0, 0, 10, 0, 10, 0, 10, 10, 10, 10, 0, 0, 5, 5, 5, -inf},
    };
    for (const Doubles& segments : cases) {
        const Loops r = trace(segments);
        EXPECT_GE(r.status, 0);
    }
    // An ordinary square still traces afterwards.
    EXPECT_EQ(trace(edgesOf({0, 0, 10, 0, 10, 10, 0, 10})).status, 0);
}

TEST_F(Trace, EpsIsTheCallersAfterwards)
{
    a6test::EpsScope scope(1e-7);
    double before = 0, after = 0;
    m_a6z7eg(&before);
    // Two pieces leaving one point in exactly the same direction and
    // merged only on a retry are not easy to build; any trace must leave
    // eps alone.
    trace(concat(edgesOf(kUnit), {0, 0, 2, 2, 0, 2, 2, 0}));
    m_a6z7eg(&after);
    EXPECT_EQ(after, before);
}

TEST_F(Trace, NoWorkMemory)
{
    ExhaustedWords hold;
    EXPECT_EQ(trace(edgesOf(kUnit)).status, 10);
}

// Several closed polylines, optionally one orientation only.
TEST_F(Trace, LoopsOfSeveralPolylines)
{
    const Doubles a = kUnit, b = kUnitRight;
    const double* lists[] = {a.data(), b.data()};
    const int32_t counts[] = {4, 4};
    struct Case {
        int32_t orientation;
        int loops;
    };
    for (const Case c : {Case{0, 3}, Case{1, 2}, Case{-1, 1}}) {
        Doubles points(200);
        int32_t sizes[10], n = 0, total = 0;
        ASSERT_EQ(m_a6lGetLoopA(lists, counts, 2, c.orientation, points.data(), sizes, &n, 100, 10,
                                &total),
                  0);
        EXPECT_EQ(n, c.loops) << c.orientation;
    }
}

// Stream helpers.
uint64_t head(int32_t code, int32_t count)
{
    return static_cast<uint32_t>(code) | (static_cast<uint64_t>(count) << 32);
}

std::vector<uint64_t> stream(const std::vector<Doubles>& loops)
{
    std::vector<uint64_t> s;
    for (const auto& l : loops) {
        s.push_back(head(10008, static_cast<int32_t>(l.size())));  // count in words
        for (double v : l) {
            uint64_t w;
            std::memcpy(&w, &v, 8);
            s.push_back(w);
        }
    }
    return s;
}

std::vector<Doubles> records(const uint64_t* s, int32_t words)
{
    std::vector<Doubles> out;
    for (int32_t w = 0; w < words;) {
        const int32_t c = static_cast<int32_t>(s[w] >> 32);
        EXPECT_EQ(static_cast<int32_t>(s[w] & 0xffffffff), 10008);
        Doubles d(c);
        std::memcpy(d.data(), s + w + 1, sizeof(double) * c);
        out.push_back(d);
        w += 1 + c;
    }
    return out;
}

TEST_F(Trace, JoinerCancelsSharedEdges)
{
    struct Case {
        const char* name;
        std::vector<Doubles> in;
        std::vector<size_t> sizes;  // doubles per output record
    };
    const Case cases[] = {
        // The ends of the shared edge stay as points on the long sides.
        {"adjacent squares", {kUnit, kUnitRight}, {14}},
        // The chain turns furthest left at the shared corner.
        {"corner contact", {kUnit, {1, 1, 2, 1, 2, 2, 1, 2}}, {10, 10}},
        {"with closing copies", {concat(kUnit, {0, 0}), concat(kUnitRight, {1, 0})}, {14}},
        // Last point within eps of the first: a zero-length closing edge.
        {"near closing point", {concat(kUnit, {1e-9, 0})}, {10}},
        {"an empty record between", {kUnit, {}, kUnitRight}, {14}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto in = stream(c.in);
        std::vector<uint64_t> out(100);
        int32_t written = -1;
        ASSERT_EQ(m_a6gtl(in.data(), static_cast<int32_t>(in.size()), out.data(), 100, &written), 0);
        const auto recs = records(out.data(), written);
        ASSERT_EQ(recs.size(), c.sizes.size());
        double sum = 0;
        for (size_t k = 0; k < recs.size(); ++k) {
            EXPECT_EQ(recs[k].size(), c.sizes[k]);
            sum += area(recs[k]);
        }
        double expected = 0;
        for (const auto& l : c.in)
            if (!l.empty()) expected += area(l);
        EXPECT_NEAR(sum, expected, 1e-9);
    }
    int32_t written = -1;
    EXPECT_EQ(m_a6gtl(nullptr, 0, nullptr, 0, &written), 0);
    EXPECT_EQ(written, 0);
    // One word short of the outline.
    const auto in = stream({kUnit, kUnitRight});
    std::vector<uint64_t> out(14);
    EXPECT_EQ(m_a6gtl(in.data(), static_cast<int32_t>(in.size()), out.data(), 14, &written), 1);
}

TEST_F(Trace, OppositeSegmentPairs)
{
    // A-B, B-C, C-B, B-A: both pairs go.
    Doubles s = {0, 0, 1, 0, 1, 0, 2, 0, 2, 0, 1, 0, 1, 0, 0, 0};
    int32_t n = 4;
    EXPECT_EQ(m_a6ldssNorm(s.data(), &n), 2);
    EXPECT_EQ(n, 0);
    // Reverses only within eps remove nothing.
    Doubles near = {0, 0, 1, 0, 1, 1e-9, 0, 0};
    n = 2;
    azerr = 0;
    EXPECT_EQ(m_a6ldssNorm(near.data(), &n), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(azerr, 0);
    // The survivors keep their order.
    Doubles mixed = {5, 5, 6, 6, 0, 0, 1, 0, 7, 7, 8, 8, 1, 0, 0, 0};
    n = 4;
    EXPECT_EQ(m_a6ldssNorm(mixed.data(), &n), 2);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(Doubles(mixed.begin(), mixed.begin() + 8), (Doubles{5, 5, 6, 6, 7, 7, 8, 8}));

    Doubles out(8);
    int32_t pairs = -1;
    const Doubles twice = {0, 0, 1, 0, 3, 3, 4, 4, 1, 0, 0, 0};
    EXPECT_EQ(m_a6lgdssNorm(twice.data(), 3, out.data(), 8, &pairs), 0);
    EXPECT_EQ(pairs, 1);
    EXPECT_EQ(m_a6lgdssNorm(twice.data(), 3, out.data(), 3, &pairs), 1);
    // A polyline out to a point and back: its closing edge is a pair too.
    const Doubles outAndBack = {0, 0, 1, 0, 0, 0};
    EXPECT_EQ(m_a6lgdssNormx(outAndBack.data(), 3, out.data(), 8, &pairs), 0);
    EXPECT_EQ(pairs, 1);
}

TEST_F(Trace, PolylineSegments)
{
    Doubles s(16);
    int32_t n = -1;
    const Doubles open = {0, 0, 1, 0, 1, 1};
    EXPECT_EQ(m_a6ldss(1, open.data(), 3, s.data(), &n), 3);
    EXPECT_EQ(Doubles(s.begin() + 8, s.begin() + 12), (Doubles{1, 1, 0, 0}));
    const Doubles closed = {0, 0, 1, 0, 0, 0};
    EXPECT_EQ(m_a6ldss(1, closed.data(), 3, s.data(), &n), 2);
    EXPECT_EQ(m_a6ldss(0, open.data(), 3, s.data(), &n), 2);
    EXPECT_EQ(m_a6ldss(1, open.data(), 1, s.data(), &n), 0);
}

TEST_F(Trace, BridgedPolygonFallsApart)
{
    // Outline 0..10 with a hole 4..6, joined by a bridge from (0,0)... the
    // bridge runs from outline corner (10,5) to hole corner (6,5) and back.
    const Doubles bridged = {0, 0, 10, 0, 10, 5, 6, 5, 6, 4, 4, 4, 4, 6, 6, 6, 6, 5, 10, 5, 10, 10, 0, 10};
    Doubles out(60);
    int32_t counts[4], loops = 0, written = 0;
    ASSERT_EQ(m_a6lReconst(bridged.data(), 12, out.data(), 60, &written, counts, 4, &loops), 0);
    ASSERT_EQ(loops, 2);
    EXPECT_EQ(counts[0] + counts[1], 10);
    EXPECT_EQ(written, 20);
    double a = 0;
    m_a6par(out.data(), counts[0], &a);
    double b = 0;
    m_a6par(out.data() + 2 * counts[0], counts[1], &b);
    EXPECT_NEAR(a + b, 100 - 4, 1e-12);
    EXPECT_EQ(m_a6lReconst(bridged.data(), 12, out.data(), 60, &written, counts, 1, &loops), 1);
    EXPECT_EQ(m_a6lReconst(bridged.data(), 12, out.data(), 12, &written, counts, 4, &loops), 2);
    // No bridge: the input as one loop.
    ASSERT_EQ(m_a6lReconst(kUnit.data(), 4, out.data(), 60, &written, counts, 4, &loops), 0);
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(Doubles(out.begin(), out.begin() + 8), kUnit);
}

}  // namespace

namespace {

// A triangle A(0,0) B(1,0) C(0,1) as three linked pieces A-B, B-C, C-A,
// and a fourth piece D-E that is marked removed.
struct Linked {
    Doubles ends = {0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 5, 5, 6, 6};
    std::vector<int32_t> offsets = {0, 4, 4, 8, 8, 0, -2, -1};
    std::vector<int32_t> uses = {2, 2, 0, 5, 2, 2, 1, 2, 2, 2, 3, 4};
};

TEST_F(Trace, FaceWalkOfLinkedPieces)
{
    Linked l;
    Doubles points(40);
    int32_t counts[4], loops = 0, total = 0;
    ASSERT_EQ(m_a6lpst(l.ends.data(), l.offsets.data(), 8, l.uses.data(), points.data(), counts,
                       &loops, 20, 4, &total),
              0);
    ASSERT_EQ(loops, 2);
    EXPECT_EQ(total, 8);
    EXPECT_EQ(Doubles(points.begin(), points.begin() + 16),
              (Doubles{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0}));
    // The closing copy needs its own slot.
    EXPECT_EQ(m_a6lpst(l.ends.data(), l.offsets.data(), 8, l.uses.data(), points.data(), counts,
                       &loops, 7, 4, &total),
              1);
    EXPECT_EQ(m_a6lpst(l.ends.data(), l.offsets.data(), 8, l.uses.data(), points.data(), counts,
                       &loops, 20, 1, &total),
              1);
    // B's list names end 1 twice and never end 2: the links are inconsistent.
    l.uses[7] = 1;
    azerr = 0;
    EXPECT_EQ(m_a6lpst(l.ends.data(), l.offsets.data(), 8, l.uses.data(), points.data(), counts,
                       &loops, 20, 4, &total),
              4);
    EXPECT_EQ(azerr, 4);
}

// The face walk as the links define it, searching the group at each end.
int32_t plainFaceWalk(const Doubles& ends, const std::vector<int32_t>& offsets, const std::vector<int32_t>& uses,
                      Doubles* points, std::vector<int32_t>* counts, int32_t* loops, int32_t* total)
{
    const int32_t pieces = static_cast<int32_t>(offsets.size()) / 2;
    const int32_t pointCapacity = static_cast<int32_t>(points->size()) / 2;
    const int32_t loopCapacity = static_cast<int32_t>(counts->size());
    std::vector<int32_t> flags(pieces, 0);
    int32_t written = 0;
    *loops = 0;
    for (int32_t i = 0; i < pieces; ++i) {
        if (offsets[2 * i] < -1) flags[i] = 3;
        while (flags[i] != 3) {
            const int32_t start = flags[i] == 1 ? 2 * i + 1 : 2 * i, first = written;
            int32_t e = start;
            do {
                if (written >= pointCapacity) return 1;
                (*points)[2 * written] = ends[2 * e];
                (*points)[2 * written + 1] = ends[2 * e + 1];
                ++written;
                const int32_t s = e / 2, bit = e % 2 == 0 ? 1 : 2;
                if (flags[s] == 3 || (flags[s] & bit)) return 4;
                flags[s] += bit;
                e = e % 2 == 0 ? e + 1 : e - 1;
                const int32_t off = offsets[e];
                if (off >= 0 && uses[off + 1] > 1) {
                    const int32_t degree = uses[off + 1];
                    int32_t at = -1;
                    for (int32_t k = 0; k < degree; ++k)
                        if (uses[off + 2 + k] == e) at = k;
                    if (at < 0) return 4;
                    e = uses[off + 2 + (at == 0 ? degree - 1 : at - 1)];
                }
            } while (e != start);
            if (*loops >= loopCapacity || written >= pointCapacity) return 1;
            (*points)[2 * written] = (*points)[2 * first];
            (*points)[2 * written + 1] = (*points)[2 * first + 1];
            ++written;
            (*counts)[(*loops)++] = written - first;
        }
    }
    *total = written;
    return 0;
}

// Seeded link sets: ends at random points, some pieces removed (walks
// may pass through them before their turn), some points of one end, some
// lists naming an end twice or a wrong end, and outputs too small. The walk
// gives what the links define: status, loops, counts and points.
TEST_F(Trace, FaceWalkFollowsTheLinks)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const int32_t pieces = 1 + static_cast<int32_t>(rng() % 40), ends = 2 * pieces;
        const int32_t groups = 1 + static_cast<int32_t>(rng() % ends);
        std::vector<std::vector<int32_t>> members(groups);
        for (int32_t e = 0; e < ends; ++e) members[rng() % groups].push_back(e);
        std::vector<int32_t> offsets(ends, -1), uses;
        for (const auto& g : members) {
            const int32_t off = static_cast<int32_t>(uses.size());
            uses.push_back(0);
            uses.push_back(static_cast<int32_t>(g.size()));
            for (const int32_t e : g) {
                uses.push_back(e);
                offsets[e] = g.size() > 1 || rng() % 2 ? off : -1;
            }
        }
        for (int32_t i = 0; i < pieces; ++i)
            if (rng() % 6 == 0) offsets[2 * i] = -2;
        if (seed % 5 == 0 && uses.size() > 2) uses[2 + rng() % (uses.size() - 2)] = static_cast<int32_t>(rng() % ends);
        Doubles at(2 * ends);
        for (int32_t e = 0; e < ends; ++e) at[2 * e] = e, at[2 * e + 1] = -0.5 * e;
        const int32_t room = seed % 7 == 0 ? static_cast<int32_t>(rng() % (ends + 2)) : 3 * ends + 2;
        const int32_t loopRoom = seed % 11 == 0 ? static_cast<int32_t>(rng() % 3) : ends + 1;
        Doubles want(2 * static_cast<size_t>(room) + 2, 7), got = want;
        std::vector<int32_t> wantCounts(loopRoom + 1, -9), gotCounts = wantCounts;
        wantCounts.resize(loopRoom);
        int32_t wantLoops = 0, wantTotal = -3, gotLoops = 0, gotTotal = -3;
        Doubles plainPoints(2 * static_cast<size_t>(room));
        const int32_t status = plainFaceWalk(at, offsets, uses, &plainPoints, &wantCounts, &wantLoops, &wantTotal);
        std::copy(plainPoints.begin(), plainPoints.end(), want.begin());
        EXPECT_EQ(m_a6lpst(at.data(), offsets.data(), ends, uses.data(), got.data(), gotCounts.data(), &gotLoops,
                           room, loopRoom, &gotTotal),
                  status);
        EXPECT_EQ(gotLoops, wantLoops);
        if (status == 0) {
            EXPECT_EQ(gotTotal, wantTotal);
            EXPECT_EQ(std::vector<int32_t>(gotCounts.begin(), gotCounts.begin() + gotLoops),
                      std::vector<int32_t>(wantCounts.begin(), wantCounts.begin() + wantLoops));
            EXPECT_EQ(Doubles(got.begin(), got.begin() + 2 * gotTotal), Doubles(want.begin(), want.begin() + 2 * wantTotal));
        }
    }
}

TEST_F(Trace, OppositeEdgesWrittenAndBrokenChains)
{
    // Two unit squares sharing the edge (1,0)-(1,1), each closed by its
    // first point: positions 0..4 and 5..9.
    const Doubles pts = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 2, 0, 2, 1, 1, 1, 1, 0};
    std::vector<const double*> at;
    for (size_t k = 0; k < pts.size(); k += 2) at.push_back(pts.data() + k);
    const std::vector<int32_t> classes = {0, 1, 2, 3, 0, 1, 4, 5, 2, 1};
    const std::vector<int32_t> start = {0, 2, 5, 8, 10, 12};
    std::vector<int32_t> uses = {1, 0, 2, 1, 5, 2, 2, 8, 1, 3, 1, 6, 1, 7};
    std::vector<uint64_t> out(40);
    int32_t written = -1;
    std::vector<int32_t> spare = uses;
    EXPECT_EQ(m_a6gtlcx(2, at.data(), classes.data(), start.data(), spare.data(), 6, out.data(), 4,
                        &written),
              1);
    ASSERT_EQ(m_a6gtlcx(2, at.data(), classes.data(), start.data(), uses.data(), 6, out.data(), 40,
                        &written),
              0);
    ASSERT_EQ(written, 5);
    EXPECT_EQ(out[0], head(10005, 4));
    double seg[4];
    std::memcpy(seg, out.data() + 1, sizeof seg);
    EXPECT_EQ(Doubles(seg, seg + 4), (Doubles{1, 0, 1, 1}));
    ASSERT_EQ(m_a6gtlax(2, at.data(), classes.data(), 10, start.data(), uses.data(), 6, out.data(),
                        40, &written),
              0);
    EXPECT_EQ(written, 15);
    EXPECT_EQ(out[0], head(10008, 14));

    // An open path: the chain reaches a class with no use left.
    const std::vector<int32_t> pathClasses = {0, 1, 2};
    const std::vector<int32_t> pathStart = {0, 2, 4};
    std::vector<int32_t> pathUses = {1, 0, 1, 1, 0};
    azerr = 0;
    EXPECT_EQ(m_a6gtlax(2, at.data(), pathClasses.data(), 3, pathStart.data(), pathUses.data(), 3,
                        out.data(), 40, &written),
              7);
    EXPECT_EQ(azerr, 7);
}

TEST_F(Trace, PolylineLoopsFoldTracerFailures)
{
    const Doubles a = kUnit;
    const double* lists[] = {a.data()};
    const int32_t counts[] = {4};
    Doubles points(20);
    int32_t sizes[4], n = 0, total = 0;
    // Two loops of 5 points need 10; the tracer's full output comes back
    // as 1 x 1000 + 2.
    EXPECT_EQ(m_a6lGetLoopA(lists, counts, 1, 0, points.data(), sizes, &n, 9, 4, &total), 1002);
    // Filtered: the kept loop itself does not fit.
    EXPECT_EQ(m_a6lGetLoopA(lists, counts, 1, 1, points.data(), sizes, &n, 4, 4, &total), 1);
    ASSERT_EQ(m_a6lGetLoopA(lists, counts, 1, 1, points.data(), sizes, &n, 5, 1, &total), 0);
    EXPECT_EQ(sizes[0], 5);
}

}  // namespace

}  // namespace t_looptrace_trace_test
