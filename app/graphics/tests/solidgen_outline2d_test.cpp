// The 2D outlines of ruled, sweep, revolution, board and width elements
// through the 2D shape-list dispatcher: exact outlines, areas, orientation,
// outline and box modes, the loop check, and the path normaliser.
#include <algorithm>
#include <cmath>
#include <utility>

#include "graphics/outline2d.h"
#include "hlwa6/plane.h"
#include "solidgen_gens_fixture.h"

namespace solidgen_outline2d_test {
using namespace solidgentest;

constexpr double kPi = 3.141592653589793;

class Outline2d : public Generators {
protected:
    void SetUp() override
    {
        Generators::SetUp();
        agStartOutline2dGenerators();
    }
    // The signed area of the point list of face k (counted from 0) of the
    // dispatcher's output, or of its only bare polyline.
    double faceArea(size_t k = 0) const
    {
        size_t p = 0, seen = 0;
        while (p < size_t(written_)) {
            const int32_t c = codeAt(&out_[p]);
            if (c == 10038 || c == 10035) {
                ++p;
                continue;
            }
            if (c == 10026) {
                if (seen++ == k) return polyArea(&out_[p + 1]);
            } else if (c == 10008 && seen++ == k) {
                return polyArea(&out_[p]);
            }
            p += size_t(countAt(&out_[p])) + 1;
        }
        ADD_FAILURE() << "no face " << k;
        return 0;
    }
    static double polyArea(const double* list)
    {
        double a = 0;
        m_a6par(list + 1, countAt(list) / 2, &a);
        return a;
    }
    // The areas of every face, summed.
    double totalArea() const
    {
        double sum = 0;
        for (size_t p = 0; p < size_t(written_);) {
            const int32_t c = codeAt(&out_[p]);
            if (c == 10026) sum += polyArea(&out_[p + 1]);
            p += c == 10038 || c == 10035 ? 1 : size_t(countAt(&out_[p])) + 1;
        }
        return sum;
    }
    int32_t faceCount() const
    {
        int32_t n = 0;
        for (size_t p = 0; p < size_t(written_);) {
            const int32_t c = codeAt(&out_[p]);
            if (c == 10026) ++n;
            p += c == 10038 || c == 10035 ? 1 : size_t(countAt(&out_[p])) + 1;
        }
        return n;
    }
};

// The corners of a face's point list (collinear points left out), sorted.
std::vector<std::pair<double, double>> corners(const Words& face)
{
    const double* p = face.data() + 2;
    const int32_t n = countAt(face.data() + 1) / 2;
    std::vector<std::pair<double, double>> c;
    for (int32_t i = 0; i < n; ++i) {
        const double* a = p + 2 * ((i + n - 1) % n);
        const double* b = p + 2 * i;
        const double* d = p + 2 * ((i + 1) % n);
        if ((b[0] - a[0]) * (d[1] - b[1]) - (b[1] - a[1]) * (d[0] - b[0]) != 0) c.emplace_back(b[0], b[1]);
    }
    std::sort(c.begin(), c.end());
    return c;
}

Words element(int32_t code, std::initializer_list<Words> parts) { return rec(code, join(parts)); }
Words line2(double x1, double y1, double x2, double y2) { return rec(10006, {x1, y1, x2, y2}); }

TEST_F(Outline2d, ParallelSweepOfASegmentIsTheExactRectangle)
{
    const Words e = element(10028, {line2(0, -1, 0, 1), line2(0, 0, 10, 0)});
    const Words before = e;
    ASSERT_EQ(run(e, 4096, true), 0);
    EXPECT_EQ(result(), (Words{hdr(10026, 9), hdr(10008, 8), 0, -1, 10, -1, 10, 1, 0, 1}));
    EXPECT_DOUBLE_EQ(faceArea(), 20);
    EXPECT_EQ(e, before);  // the stored element is never the work copy
}

TEST_F(Outline2d, BandsAndCarriedSweepsAreOneCounterClockwiseLoop)
{
    struct Case {
        const char* what;
        Words element;
        double area;
        double ylo, yhi;
    };
    const Case cases[] = {
        {"10036", element(10036, {line2(0, -1, 0, 1), line2(0, 0, 10, 0)}), 20, -1, 1},
        {"10116", element(10116, {line2(0, -1, 0, 1), line2(0, 0, 10, 0)}), 20, -1, 1},
        {"board a 1 b 2", join({Words{hdr(10105, 7)}, line2(0, 0, 10, 0), Words{1, 2}}), 30, -2, 1},
        {"width c 1 d 2", join({Words{hdr(10107, 9)}, line2(0, 0, 10, 0), Words{0, 1, 1, 2}}), 30, -2, 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(c.element, 4096, true), 0) << c.what;
        ASSERT_EQ(topCodes(result()), (std::vector<int32_t>{10026})) << c.what;
        EXPECT_NEAR(faceArea(), c.area, 1e-9) << c.what;
        double lo = 1e9, hi = -1e9;
        for (int32_t i = 2; i < written_; i += 2) lo = std::min(lo, out_[size_t(i) + 1]), hi = std::max(hi, out_[size_t(i) + 1]);
        EXPECT_DOUBLE_EQ(lo, c.ylo) << c.what;
        EXPECT_DOUBLE_EQ(hi, c.yhi) << c.what;
    }
}

TEST_F(Outline2d, WidthOfNoWidthAndBoardWithoutDirection)
{
    ASSERT_EQ(run(join({Words{hdr(10107, 9)}, line2(0, 0, 10, 0), Words{0, 1, 2, -2}}), 4096, true), 0);
    EXPECT_EQ(written_, 0);
    const Words still = join({Words{hdr(10105, 7)}, line2(3, 3, 3, 3), Words{1, 2}});
    EXPECT_EQ(run(still, 4096, true), 9);
}

TEST_F(Outline2d, ClockwiseClosedProfileGivesTheSameOutline)
{
    const Words ccw = rec(10008, {-1, -1, 1, -1, 1, 1, -1, 1, -1, -1});
    const Words cw = rec(10008, {-1, -1, -1, 1, 1, 1, 1, -1, -1, -1});
    const Words path = rec(10006, {0, 0, 10, 0, 10, 10});
    ASSERT_EQ(run(element(10028, {ccw, path}), 4096, true), 0);
    const Words a = result();
    const double area = faceArea();
    ASSERT_EQ(run(element(10028, {cw, path}), 4096, true), 0);
    // Ties between extremes may add points along a side, never corners.
    EXPECT_EQ(corners(result()), corners(a));
    EXPECT_NEAR(faceArea(), 44, 1e-9);  // two 12 x 2 arms less the shared 2 x 2 square
    EXPECT_NEAR(area, 44, 1e-9);
}

TEST_F(Outline2d, AFaceAsTheProfileSweepsItsOuterLoop)
{
    // A face picked as the profile stands for its loop: the square's
    // sweep along the L, two 12 x 2 arms less the shared 2 x 2 square.
    const Words loop = rec(10008, {-1, -1, 1, -1, 1, 1, -1, 1, -1, -1});
    const Words composite = rec(10023, join({rec(10005, {-1, -1, 1, -1}), rec(10005, {1, -1, 1, 1}),
                                             rec(10005, {1, 1, -1, 1}), rec(10005, {-1, 1, -1, -1})}));
    const Words path = rec(10006, {0, 0, 10, 0, 10, 10});
    ASSERT_EQ(run(element(10028, {loop, path}), 4096, true), 0);
    const Words bare = result();
    for (const Words& face : {rec(10026, loop), rec(10026, composite)}) {
        ASSERT_EQ(run(element(10028, {face, path}), 4096, true), 0);
        EXPECT_NEAR(faceArea(), 44, 1e-9);
        EXPECT_EQ(corners(result()), corners(bare));
    }
    // A face with nothing inside is no profile.
    EXPECT_EQ(run(element(10028, {Words{hdr(10026, 0)}, path}), 4096, true), 5);
}

TEST_F(Outline2d, OutlineModeWritesThePolylineInBuildOrder)
{
    agOptions.ints[17] = 1;
    // The ruled surface: forward along A, back along B, no orientation fix.
    const Words e = element(10027, {line2(0, 0, 10, 0), line2(0, 5, 10, 5)});
    out_.assign(64, -7);
    ASSERT_EQ(agfRuledOutline(e.data(), out_.data(), 0, &written_), 1);
    ASSERT_EQ(agfRuledOutline(e.data(), out_.data(), 64, &written_), 0);
    EXPECT_EQ(Words(out_.begin(), out_.begin() + written_), (Words{hdr(10008, 8), 0, 0, 10, 0, 10, 5, 0, 5}));
    agOptions.ints[17] = 0;
    ASSERT_EQ(run(e, 4096, true), 0);
    EXPECT_EQ(result(), (Words{hdr(10026, 9), hdr(10008, 8), 0, 0, 10, 0, 10, 5, 0, 5}));
    // The other way round the face is turned counter-clockwise.
    ASSERT_EQ(run(element(10027, {line2(0, 5, 10, 5), line2(0, 0, 10, 0)}), 4096, true), 0);
    EXPECT_GT(faceArea(), 0);
}

TEST_F(Outline2d, BoxModeTwoWidensTheRunningBoxAndWritesNothing)
{
    const Words elements[] = {
        element(10028, {line2(0, -1, 0, 1), line2(0, 0, 10, 0)}),
        element(10036, {line2(0, -1, 0, 1), line2(0, 0, 10, 0)}),
        element(10027, {line2(0, -1, 10, -1), line2(0, 1, 10, 1)}),
        join({Words{hdr(10029, 8)}, line2(1, -1, 10, 1), Words{0, 0, 0.5}}),
    };
    for (const Words& e : elements) {
        for (int k = 0; k < 3; ++k) AgRunningBox[k] = 1e300, AgRunningBox[k + 3] = -1e300;
        agOptions.ints[12] = 2;
        ASSERT_EQ(run(e, 4096, true), 0);
        agOptions.ints[12] = 0;
        EXPECT_EQ(written_, 0);
        EXPECT_LE(AgRunningBox[0], 1);
        EXPECT_GE(AgRunningBox[3], 10);
    }
}

class Revolution2d : public Outline2d {
protected:
    void SetUp() override
    {
        Outline2d::SetUp();
        agOptions.reals[0] = 0.01;
        agOptions.reals[1] = 0.01;
    }
    Words revolution(const Words& profile, double cx, double cy, double angle)
    {
        return join({Words{hdr(10029, static_cast<int32_t>(profile.size()) + 3)}, profile, Words{cx, cy, angle}});
    }
};

TEST_F(Revolution2d, PartialTurnsAreSectorsCounterClockwise)
{
    // A quarter disc of 12 chords: 6 sin(pi / 24).
    const double quarter = 6 * std::sin(kPi / 24);
    ASSERT_EQ(run(revolution(line2(0, 0, 1, 0), 0, 0, kPi / 2), 4096, true), 0);
    EXPECT_NEAR(faceArea(), quarter, 1e-9);
    EXPECT_NEAR(faceArea(), 0.7831571533, 1e-9);
    ASSERT_EQ(run(revolution(line2(0, 0, 1, 0), 0, 0, -kPi / 2), 4096, true), 0);
    EXPECT_NEAR(faceArea(), quarter, 1e-9);
}

TEST_F(Revolution2d, FullTurnIsTheRingAsTwoCirclesInOneList)
{
    ASSERT_EQ(run(revolution(line2(1, 0, 2, 0), 0, 0, 2 * kPi), 4096, true), 0);
    ASSERT_EQ(topCodes(result()), (std::vector<int32_t>{10026}));
    // 63 chords outside, 45 inside, each circle closed on its own start.
    EXPECT_EQ(countAt(&out_[1]), 2 * (64 + 46));
    EXPECT_NEAR(faceArea(), 9.4141538995, 1e-9);
    EXPECT_NEAR(faceArea(), 126 * std::sin(2 * kPi / 63) - 22.5 * std::sin(2 * kPi / 45), 1e-9);
}

TEST_F(Revolution2d, CircleAndClosedProfiles)
{
    // Centred on the revolution centre: nothing to outline.
    ASSERT_EQ(run(revolution(rec(10010, {1, 0, 0, 0, 1, 1}), 0, 0, 1.0), 4096, true), 0);
    EXPECT_EQ(written_, 0);
    // A circle of radius 1 about (3, 0) turned a full turn: the ring 2..4.
    ASSERT_EQ(run(revolution(rec(10010, {4, 0, 3, 0, 1, 1}), 0, 0, 2 * kPi), 4096, true), 0);
    EXPECT_NEAR(faceArea(), kPi * 12, 0.2);
    // A closed square profile either way round gives the same region.
    const Words ccw = rec(10008, {2, 0, 3, 0, 3, 1, 2, 1, 2, 0});
    const Words cw = rec(10008, {2, 0, 2, 1, 3, 1, 3, 0, 2, 0});
    ASSERT_EQ(run(revolution(ccw, 0, 0, kPi / 2), 4096, true), 0);
    const double a = faceArea();
    ASSERT_EQ(run(revolution(cw, 0, 0, kPi / 2), 4096, true), 0);
    EXPECT_NEAR(faceArea(), a, 1e-9);
    EXPECT_GT(a, 0);
}

TEST_F(Outline2d, PathNormaliserTable)
{
    agOptions.ints[2] = 0;
    const Words composite = join({Words{hdr(10022, 0)}, rec(10005, {0, 0, 1, 0}), rec(10002, {1, 0}),
                                  rec(10008, {0, 0, 1, 0, 1, 1, 0, 1}), rec(10008, {0, 0, 1, 0, 1, 1, 0, 1e-9}),
                                  rec(10014, {0, 0, 9, 9, 1, 0, 9, 9, 1, 1, 9, 9}), Words{hdr(80, 1), 0},
                                  rec(10018, {1, 2}), rec(10011, {1, 0, 0, 1, 0, 0, 1, 1})});
    Words path = composite;
    path[0] = hdr(10022, static_cast<int32_t>(composite.size()) - 1);
    Words out(200, -7);
    int32_t w = 0;
    ASSERT_EQ(agPathPieces2d(path.data(), out.data(), 200, &w), 0);
    EXPECT_EQ(Words(out.begin(), out.begin() + w),
              join({rec(10006, {0, 0, 1, 0}), rec(10006, {1, 0}), rec(10008, {0, 0, 1, 0, 1, 1, 0, 1, 0, 0}),
                    rec(10008, {0, 0, 1, 0, 1, 1, 0, 0}), rec(10008, {0, 0, 1, 0, 1, 1, 0, 0}),
                    rec(10011, {1, 0, 0, 1, 0, 0, 1, 1})}));
    EXPECT_EQ(agOptions.ints[2], 1);  // left at 1 after a curve
    // A hexagon: seven corners, the last the first.
    const Words hexagon = rec(10124, {1, 0, 0, 0, 1, 6});
    ASSERT_EQ(agPathPieces2d(hexagon.data(), out.data(), 200, &w), 0);
    EXPECT_EQ(w, 15);
    EXPECT_EQ(countAt(out.data()), 14);
    EXPECT_NEAR(out[13], 1, 1e-12);
    // Refused: a text in the path, a polygon of no sides or no radius; full output.
    const Words text = rec(10047, {0, 0, 0});
    EXPECT_EQ(agPathPieces2d(text.data(), out.data(), 200, &w), 5);
    const Words none = rec(10124, {1, 0, 0, 0, 1, 0});
    EXPECT_EQ(agPathPieces2d(none.data(), out.data(), 200, &w), 5);
    const Words flat = rec(10124, {0, 0, 0, 0, 0, 6});
    EXPECT_EQ(agPathPieces2d(flat.data(), out.data(), 200, &w), 5);
    EXPECT_EQ(agPathPieces2d(hexagon.data(), out.data(), 10, &w), 1);
}

TEST_F(Outline2d, TextInsideACarriedPathIsRefusedByTheNormaliser)
{
    const Words path = join({Words{hdr(10022, 5)}, rec(10047, {0, 0, 0, 0})});
    EXPECT_EQ(run(element(10036, {line2(0, -1, 0, 1), path}), 4096, true), 5);
}

TEST_F(Outline2d, LoopCheckRunsOnlyForPathsThatCanCrossThemselves)
{
    // The face check changes an outline that crosses itself: a checked
    // path gives another output than the bare outline, an unchecked one
    // the same, crossing or not.
    const Words across = line2(0, -1, 0, 1);
    struct Case {
        const char* what;
        Words profile, path;
        bool checked;
    };
    const Words crossing = rec(10006, {0, 0, 20, 0, 20, 10, 10, -10});
    const Words square = rec(10008, {6, -4, 14, -4, 14, 4, 6, 4, 6, -4});
    const Case cases[] = {
        {"circle", line2(9, 0, 11, 0), rec(10010, {10, 0, 0, 0, 10, 1}), false},
        {"line", across, rec(10005, {0, 0, 10, 0}), false},
        {"ellipse", line2(9, 0, 11, 0), rec(10012, {10, 0, 0, 0, 10, 5, 1, 0, 1}), false},
        {"polygon", line2(9, 0, 11, 0), rec(10124, {10, 0, 0, 0, 10, 6}), false},
        {"arc of a half turn", square, rec(10011, {10, 0, -10, 0, 0, 0, 10, 1}), false},
        // A square carried round 330 degrees: its start cap reaches into the band's end.
        {"arc over a half turn", square, rec(10011, {10, 0, 8.660254037844387, -5, 0, 0, 10, 1}), true},
        {"open polyline of 3 points, doubling back", across, rec(10006, {0, 0, 20, 0, 0, 1}), false},
        {"open polyline of 4 points crossing itself", across, crossing, true},
        {"convex closed polyline", across, rec(10008, {0, 0, 30, 0, 30, 30, 0, 30, 0, 0}), false},
        {"two pieces crossing", across, join({Words{hdr(10022, 12)}, line2(0, 0, 20, 0), rec(10006, {20, 0, 20, 10, 10, -10})}),
         true},
    };
    for (const Case& c : cases) {
        Words pieces(4096, 0);
        int32_t pw = 0;
        ASSERT_EQ(agPathPieces2d(c.path.data(), pieces.data(), 4096, &pw), 0) << c.what;
        Words bare(20000, 0);
        int32_t bw = 0;
        ASSERT_EQ(agfsmna(c.profile.data(), pieces.data(), pw, bare.data(), 20000, &bw), 0) << c.what;
        bare.resize(size_t(bw));
        ASSERT_EQ(run(element(10036, {c.profile, c.path}), 20000, true), 0) << c.what;
        if (c.checked) EXPECT_NE(result(), bare) << c.what;
        else EXPECT_EQ(result(), bare) << c.what;
    }
}

}  // namespace solidgen_outline2d_test
