// Special surfaces to patch groups: the form conversions, the stream
// meshing, the five evaluators on small curves and the control-net lines.
#include <array>
#include <cmath>

#include "engine_fixture.h"
#include "graphics/curves.h"
#include "hlwad/stacks.h"

namespace surfacestest {
using enginetest::code;
using enginetest::count;
using enginetest::Engine;
using enginetest::hdr;
using enginetest::high;
using enginetest::ints;
using enginetest::low;
using enginetest::Words;
using P3 = std::array<double, 3>;

Words elem(int32_t c, const Words& payload)
{
    Words w{hdr(c, static_cast<int32_t>(payload.size()))};
    w.insert(w.end(), payload.begin(), payload.end());
    return w;
}
Words cat(std::initializer_list<Words> parts)
{
    Words w;
    for (const auto& p : parts) w.insert(w.end(), p.begin(), p.end());
    return w;
}
// Straight cubic segments through the points.
std::vector<P3> straight(std::initializer_list<P3> pts)
{
    std::vector<P3> c;
    const std::vector<P3> v(pts);
    // Four control points per segment at thirds of the chord, with the joint repeated: three
    // points give two segments and 8 control points.
    for (size_t i = 0; i + 1 < v.size(); ++i)
        for (int k = 0; k < 4; ++k) {
            P3 p;
            for (int d = 0; d < 3; ++d) p[d] = v[i][d] + (v[i + 1][d] - v[i][d]) * k / 3;
            c.push_back(p);
        }
    return c;
}
// A curve in working form (factor = false) or stored form.
Words curve(const std::vector<P3>& ctrl, bool stored = false, double factor = 1.0)
{
    const int32_t n = static_cast<int32_t>(ctrl.size() / 4);
    // Stored form has one word more, the factor before the segment count: one segment takes 14
    // payload words stored and 13 in working form.
    Words w{hdr(16, 12 * n + (stored ? 2 : 1))};
    if (stored) w.push_back(factor);
    w.push_back(ints(n, 0));
    for (const auto& p : ctrl) w.insert(w.end(), p.begin(), p.end());
    return w;
}
// A zero word in place of a curve record, passed for an optional profile that is not given.
const double kAbsent = 0;

class Surfaces : public Engine {
protected:
    Words out_ = Words(4000, -7.0);
    int32_t written_ = -1;
    // Point (k, m) of patch (i, j) of the group at out_.
    P3 at(int32_t i, int32_t j, int32_t k, int32_t m) const
    {
        // Each patch is 16 points of 3 words, stored row by row behind the header and the size
        // word. Point (0, 2) of patch (0, 1) is at 2 + 48 + 6 = 56.
        const int32_t cols = low(&out_[1]);
        const double* p = &out_[2 + 48 * (i * cols + j) + 12 * k + 3 * m];
        return {p[0], p[1], p[2]};
    }
};

void expectNear(const P3& a, const P3& b)
{
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(a[d], b[d], 1e-9) << d;
}

TEST_F(Surfaces, PreparedTranslationalSweepMeshesIntoOnePatch)
{
    const Words surface = elem(58, cat({elem(5, {0, 0, 0, 0, 0, 300}), elem(5, {0, 0, 0, 100, 0, 0})}));
    Words prepared(100);
    int32_t w = 0;
    ASSERT_EQ(amsPrepSurface(surface.data(), static_cast<int32_t>(surface.size()), prepared.data(), 100, &w), 0);
    prepared.resize(w);
    // A free curve beside it keeps its stored form and factor.
    const Words free = curve(straight({{0, 0, 0}, {1, 1, 1}}), true, -20);
    const Words stream = cat({prepared, free});
    ASSERT_EQ(ammsrf(&amsDefaultParams, stream.data(), static_cast<int32_t>(stream.size()), out_.data(), 4000,
                     &written_),
              0);
    // One patch is 50 words: the header, the size word and 48 coordinates, which is why the header
    // counts 49. The free curve follows unchanged.
    ASSERT_EQ(written_, 50 + static_cast<int32_t>(free.size()));
    EXPECT_EQ(code(&out_[0]), 56);
    EXPECT_EQ(count(&out_[0]), 49);
    EXPECT_EQ(low(&out_[1]), 1);
    EXPECT_EQ(high(&out_[1]), 1);
    // The first line becomes the row direction and the second the column direction: point (1, 2)
    // is 66.7 0 100.
    for (int k = 0; k < 4; ++k)
        for (int m = 0; m < 4; ++m) expectNear(at(0, 0, k, m), P3{100.0 * m / 3, 0, 300.0 * k / 3});
    EXPECT_EQ(Words(out_.begin() + 50, out_.begin() + written_), free);
    // The output one word short, a surface of one curve.
    EXPECT_EQ(ammsrf(nullptr, stream.data(), static_cast<int32_t>(stream.size()), out_.data(), written_ - 1, &w), 2);
    const Words lone = elem(58, curve(straight({{0, 0, 0}, {1, 0, 0}}), true));
    EXPECT_EQ(ammsrf(nullptr, lone.data(), static_cast<int32_t>(lone.size()), out_.data(), 4000, &w), 4);
    const Words three = elem(63, cat({curve(straight({{0, 0, 0}, {1, 0, 0}}), true),
                                      curve(straight({{0, 1, 0}, {1, 1, 0}}), true),
                                      curve(straight({{0, 0, 0}, {0, 1, 0}}), true)}));
    EXPECT_EQ(ammsrf(nullptr, three.data(), static_cast<int32_t>(three.size()), out_.data(), 4000, &w), 4);
}

TEST_F(Surfaces, FormConversionsRecountNestedSurfacesAndRoundTrip)
{
    const Words c = curve(straight({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}), true);
    const Words inner = elem(61, cat({{0, 0, 0, 0, 0, 1}, c, {1.5}}));
    const Words outer = elem(62, cat({{0, 0, 0, 0, 0, 1}, c, inner, {hdr(2, 3), 4, 5, 6}}));
    // The 10016 keeps its length: it is not converted, or the total would shrink by more than the
    // 2 checked below.
    const Words stream = cat({outer, elem(10016, {1, 0, 0, 0})});
    Words work(400), back(400);
    int32_t w = 0, b = 0;
    ASSERT_EQ(amsToWorkForm(stream.data(), static_cast<int32_t>(stream.size()), work.data(), 400, &w), 0);
    EXPECT_EQ(w, static_cast<int32_t>(stream.size()) - 2);  // two curves lost their factor
    // Positions in working form: the outer header at 0, six words, the curve's header at 7 with 25
    // words after it, and so the nested header at 33. The outer count drops by 2, one for its own
    // curve and one for the nested one.
    EXPECT_EQ(count(&work[0]), count(&stream[0]) - 2);
    EXPECT_EQ(count(&work[7]), 25);                          // the curve: 12N + 1
    EXPECT_EQ(count(&work[33]), count(&inner[0]) - 1);       // the nested 61
    EXPECT_EQ(work[33 + count(&work[33])], 1.5);             // its angle last
    ASSERT_EQ(amsToStoreForm(work.data(), w, back.data(), 400, &b), 0);
    // c was stored with factor 1, the value that comes back with the stored form.
    EXPECT_EQ(Words(back.begin(), back.begin() + b), stream);
    EXPECT_EQ(amsToWorkForm(stream.data(), static_cast<int32_t>(stream.size()), work.data(), w - 1, &w), 1);
    // Eleven nested surfaces.
    Words deep = c;
    for (int i = 0; i < 11; ++i) deep = elem(58, deep);
    EXPECT_EQ(amsToWorkForm(deep.data(), static_cast<int32_t>(deep.size()), work.data(), 400, &w), 2);
    EXPECT_EQ(ammsrf(nullptr, deep.data(), static_cast<int32_t>(deep.size()), out_.data(), 4000, &w), 2);
    // A record running past its surface.
    Words cut = outer;
    // The surface ends three words earlier, but the record of code 2 inside it still announces its
    // 3 words, which now lie past the end.
    cut[0] = hdr(62, count(&outer[0]) - 3);
    cut.resize(cut.size() - 3);
    EXPECT_EQ(amsToWorkForm(cut.data(), static_cast<int32_t>(cut.size()), work.data(), 400, &w), 5);
    EXPECT_EQ(ammsrf(nullptr, cut.data(), static_cast<int32_t>(cut.size()), out_.data(), 4000, &w), 5);
    char names[256];
    int32_t used = 0;
    m_adchek(names, sizeof names, &used);
    EXPECT_EQ(used, 0);  // every work level closed on the failing paths
}

TEST_F(Surfaces, RevolutionTurnsByQuarterSegments)
{
    const Words profile = curve(straight({{10, 0, 0}, {10, 0, 5}}));
    struct Case {
        double angle;
        int32_t rows;
        P3 last;  // the profile's start point at the end of the turn
    };
    // An exact quarter needs 2 rows and a full turn 5, one more than its quarters. An angle of 7
    // lies beyond 2 pi = 6.28 and gives the full turn, ending on the start point.
    for (const Case& c : {Case{M_PI / 2, 2, {0, 10, 0}}, Case{-M_PI / 2, 2, {0, -10, 0}},
                          Case{7, 5, {10, 0, 0}}, Case{2 * M_PI, 5, {10, 0, 0}}}) {
        const double axis[7] = {0, 0, 0, 0, 0, 1, c.angle};
        ASSERT_EQ(amsRevolve(nullptr, out_.data(), 4000, &written_, axis, profile.data(), &kAbsent), 0) << c.angle;
        EXPECT_EQ(high(&out_[1]), c.rows);
        EXPECT_EQ(written_, 48 * c.rows + 2);
        expectNear(at(0, 0, 0, 0), P3{10, 0, 0});
        expectNear(at(c.rows - 1, 0, 3, 0), c.last);
    }
    const double zero[7] = {0, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(amsRevolve(nullptr, out_.data(), 4000, &written_, zero, profile.data(), &kAbsent), 4);
    const double quarter[7] = {0, 0, 0, 0, 0, 1, M_PI / 2};
    const Words onAxis = curve(straight({{0, 0, 1}, {0, 0, 5}}));
    EXPECT_EQ(amsRevolve(nullptr, out_.data(), 4000, &written_, quarter, onAxis.data(), &kAbsent), 4);
    // A quarter turn takes 48 * 2 + 2 = 98 words, so 97 is one short.
    EXPECT_EQ(amsRevolve(nullptr, out_.data(), 97, &written_, quarter, profile.data(), &kAbsent), 2);
    // Two profiles: the angle between them; in one half-plane: 4.
    const Words turned = curve(straight({{0, 10, 0}, {0, 10, 5}}));
    // The angle in the axis words is 0 here, refused above for a single profile; with a second
    // profile the turn comes from the quarter between the two, which gives 2 rows again.
    ASSERT_EQ(amsRevolve(nullptr, out_.data(), 4000, &written_, zero, profile.data(), turned.data()), 0);
    EXPECT_EQ(high(&out_[1]), 2);
    expectNear(at(1, 0, 3, 1), P3{0, 10, 5.0 / 3});
    EXPECT_EQ(amsRevolve(nullptr, out_.data(), 4000, &written_, zero, profile.data(), profile.data()), 4);
}

TEST_F(Surfaces, SweepsCarryTheirProfilesFromStartToEnd)
{
    // A bent planar path in z = 0; the start profile across it at its start.
    const Words path = curve({{0, 0, 0}, {10, 0, 0}, {20, 10, 0}, {20, 20, 0}});
    const Words start = curve(straight({{0, -1, 0}, {0, 1, 0}}));
    ASSERT_EQ(amsPlaneSweep(nullptr, out_.data(), 4000, &written_, path.data(), start.data(), &kAbsent), 0);
    // The start row is the profile itself. Along the path the tangent turns from +x to +y, which
    // carries the offset 0 -1 to 1 0, so the last row starts at 20 + 1 = 21.
    for (int m = 0; m < 4; ++m) expectNear(at(0, 0, 0, m), P3{0, -1 + 2.0 * m / 3, 0});
    // At the end the profile lies across the end tangent (+y): along x.
    expectNear(at(0, 0, 3, 0), P3{21, 20, 0});
    // A straight path defines no plane of its own, so the sweep answers 4 although the line has
    // two segments.
    const Words line = curve(straight({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}));
    EXPECT_EQ(amsPlaneSweep(nullptr, out_.data(), 4000, &written_, line.data(), start.data(), &kAbsent), 4);

    // Two rails drawing apart: the profile spans them, scaled.
    const Words railA = curve(straight({{0, 0, 0}, {0, 10, 0}}));
    const Words railB = curve(straight({{2, 0, 0}, {4, 10, 0}}));
    const Words across = curve(straight({{0, 0, 0}, {2, 0, 0}}));
    ASSERT_EQ(amsRailSweep(nullptr, out_.data(), 4000, &written_, railA.data(), railB.data(), across.data(), &kAbsent),
              0);
    expectNear(at(0, 0, 0, 3), P3{2, 0, 0});
    expectNear(at(0, 0, 3, 0), P3{0, 10, 0});
    // The rails are 2 apart at the start and 4 at the end, so the profile of length 2 is doubled
    // there. Its own end reaches railB in both rows.
    expectNear(at(0, 0, 3, 3), P3{4, 10, 0});
    // Both rails start at the origin, which leaves no span there to fit the profile to.
    const Words meeting = curve(straight({{0, 0, 0}, {0, 0, 0.5}}));
    const Words touching = curve(straight({{0, 0, 0}, {1, 0, 0.5}}));
    EXPECT_EQ(amsRailSweep(nullptr, out_.data(), 4000, &written_, meeting.data(), touching.data(), across.data(),
                           &kAbsent),
              4);

    // A translational sweep between two profiles blends them by length.
    const Words end = curve(straight({{0, 0, 300}, {50, 0, 300}}));
    const Words up = curve(straight({{0, 0, 0}, {0, 0, 300}}));
    const Words flat = curve(straight({{0, 0, 0}, {100, 0, 0}}));
    ASSERT_EQ(amsTransSweep(nullptr, out_.data(), 4000, &written_, up.data(), flat.data(), end.data()), 0);
    // The last row is the end profile, of length 50, and the first row the 100 long start profile,
    // both checked at their last point.
    expectNear(at(0, 0, 3, 3), P3{50, 0, 300});
    expectNear(at(0, 0, 0, 3), P3{100, 0, 0});
}

TEST_F(Surfaces, BoundaryGridStartsOnItsCurves)
{
    // The four curves close a loop: c3 joins the starts of c1 and c2, c4 their ends. The corners
    // agree, as 3 0 1 does for c1 and c4.
    const Words c1 = curve(straight({{0, 0, 0}, {3, 0, 1}}));
    const Words c2 = curve(straight({{0, 3, 0}, {3, 3, 0}}));
    const Words c3 = curve(straight({{0, 0, 0}, {0, 1.5, 2}, {0, 3, 0}}));
    const Words c4 = curve(straight({{3, 0, 1}, {3, 3, 0}}));
    // c3 and c4 differ in segments: refused under matching mode 1.
    EXPECT_EQ(amsBoundary(nullptr, out_.data(), 4000, &written_, c1.data(), c2.data(), c3.data(), c4.data()), 4);
    // Mode 3 re-divides c4 at c3's middle.
    const SurfaceParams divide{1, 0, 0, 3, 1, 0, 0};
    ASSERT_EQ(amsBoundary(&divide, out_.data(), 4000, &written_, c1.data(), c2.data(), c3.data(), c4.data()), 0);
    EXPECT_EQ(low(&out_[1]), 2);   // columns: c3's segments
    EXPECT_EQ(high(&out_[1]), 1);  // rows: c1's
    for (int k = 0; k < 4; ++k) expectNear(at(0, 0, k, 0), P3{double(k), 0, k / 3.0});  // grid (i, 0) = c1
    // Patch (0, 1) starts at c3's joint: m = 0 gives 0 1.5 2 and m = 3 gives 0 3 0, which is also
    // where c2 starts.
    for (int m = 0; m < 4; ++m) expectNear(at(0, 1, 0, m), P3{0, 1.5 + 0.5 * m, 2 - 2.0 * m / 3});  // (0, j) = c3
}

TEST_F(Surfaces, ParametersAreCheckedFirst)
{
    const Words a = curve(straight({{0, 0, 0}, {0, 0, 3}}));
    const Words b = curve(straight({{0, 0, 0}, {1, 0, 0}}));
    const Words two = curve(straight({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
    // amsTransSweep refuses this set with 3, while amsRailSweep accepts the same set below, so the
    // allowed values depend on the surface.
    const SurfaceParams modeC{1, 0, 0, 0, 0, 2, 1};
    const SurfaceParams badMode{1, 0, 0, 3.5, 1, 0, 0};  // rounds to 4
    const SurfaceParams negative{1, 1, -1, 0, 0, 0, 0};
    EXPECT_EQ(amsTransSweep(&modeC, out_.data(), 4000, &written_, a.data(), b.data(), &kAbsent), 3);
    EXPECT_EQ(amsTransSweep(&badMode, out_.data(), 4000, &written_, a.data(), b.data(), &kAbsent), 3);
    EXPECT_EQ(amsPlaneSweep(&negative, out_.data(), 4000, &written_, a.data(), b.data(), &kAbsent), -1);
    EXPECT_EQ(azerr, -1);
    const Words beside = curve(straight({{1, 0, 0}, {1, 0, 3}}));
    EXPECT_EQ(amsRailSweep(&modeC, out_.data(), 4000, &written_, a.data(), beside.data(), b.data(), &kAbsent), 0);
    // Unequal profiles under the default mode.
    EXPECT_EQ(amsTransSweep(nullptr, out_.data(), 4000, &written_, a.data(), b.data(), two.data()), 4);
    Words closed = b;
    // Just the code changes from 16 to 17, the words stay the same, so the 4 is due to the code.
    closed[0] = hdr(17, count(&b[0]));
    EXPECT_EQ(amsTransSweep(nullptr, out_.data(), 4000, &written_, a.data(), closed.data(), &kAbsent), 4);
}

TEST_F(Surfaces, ControlNetsBecomeRowAndColumnLines)
{
    Words net;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) net.insert(net.end(), {double(c), double(r), 0});
    ASSERT_EQ(agGridPolylines(net.data(), 3, 2, out_.data(), 4000, &written_), 0);
    // Two rows of 3 points take 1 + 9 words each and three columns of 2 points 1 + 6, 41 in all.
    // The first column therefore starts at word 20.
    EXPECT_EQ(written_, 2 * 10 + 3 * 7);
    EXPECT_EQ(code(&out_[0]), 6);
    EXPECT_EQ(count(&out_[20]), 6);
    EXPECT_EQ(Words(out_.begin() + 21, out_.begin() + 27), (Words{0, 0, 0, 0, 1, 0}));
    // Marks the first word: with room for 40 of the 41 words the call answers 1 and the mark is
    // still there.
    out_[0] = -7;
    EXPECT_EQ(amsNetLines(net.data(), 3, 2, out_.data(), 40, &written_), 1);
    EXPECT_EQ(out_[0], -7);
    // Thinning leaves the middle point of three out of the rows, so the second point of row 0 is 2
    // 0 0.
    ASSERT_EQ(amsNetLinesSparse(net.data(), 3, 2, 1, 0, out_.data(), 4000, &written_), 0);
    EXPECT_EQ(count(&out_[0]), 6);  // points 0 and 2 of each row
    EXPECT_EQ(Words(out_.begin() + 4, out_.begin() + 7), (Words{2, 0, 0}));
}

}  // namespace surfacestest
