// Hatch lines: families laid across a region and clipped, their width
// records, the source tag, dash and marker patterns with their phase, the
// size mode, and the lines drawn straight on the print device.
#include <cmath>

#include "output/api.h"
#include "solid/clip.h"
#include "solid/region.h"
#include "solidgen_hatch_fixture.h"

namespace solidgen_hatch_test {
using namespace solidgentest;


// A family: angle, start point, offset (a, b), width and pattern words.
Words family(double angle, double x0, double y0, double a, double b, float width, const Words& pattern = {})
{
    Words f{angle, x0, y0, a, b, fl(width), iv(0, static_cast<int32_t>(pattern.size()))};
    f.insert(f.end(), pattern.begin(), pattern.end());
    return f;
}
// Dash lengths as pattern words: -1, m, lengths.
Words dashes(std::initializer_list<float> lengths)
{
    std::vector<int32_t> v{-1, static_cast<int32_t>(lengths.size())};
    for (float l : lengths) {
        int32_t b;
        std::memcpy(&b, &l, 4);
        v.push_back(b);
    }
    if (v.size() % 2) v.push_back(0);
    Words w;
    for (size_t i = 0; i < v.size(); i += 2) w.push_back(iv(v[i], v[i + 1]));
    return w;
}

const Words kDiamond2 = {5, 0, 10, 5, 5, 10, 0, 5, 5, 0};
const Words kDiamond3 = {5, 0, 0, 10, 5, 0, 5, 10, 0, 0, 5, 0, 5, 0, 0};

// A 2D hatching around the diamond with the families.
Words hatching2d(const std::vector<Words>& families, int32_t sizeMode = 0, const Words& outline = kDiamond2)
{
    Words w{iv(7, sizeMode)};
    const Words region = face(10026, rec(10008, outline));
    w.insert(w.end(), region.begin(), region.end());
    w.insert(w.end(), {0, 0, 1, 0, fpair(1, 1)});
    for (const Words& f : families) w.insert(w.end(), f.begin(), f.end());
    return rec(10130, w);
}
Words hatching3d(const std::vector<Words>& families, int32_t regionCode = 25)
{
    Words w{iv(7, 0)};
    const Words region = regionCode == 25 ? face(25, rec(8, kDiamond3), {0, 0, 1}) : face(26, rec(8, kDiamond3));
    w.insert(w.end(), region.begin(), region.end());
    w.insert(w.end(), {0, 0, 0, 1, 0, 0, fpair(1, 1)});
    for (const Words& f : families) w.insert(w.end(), f.begin(), f.end());
    return rec(130, w);
}

struct Segment {
    double x1, y1, x2, y2;
};

class HatchLines : public HatchFixture {
protected:
    int32_t hatch(const Words& e, int32_t capacity = 4096)
    {
        out_.assign(size_t(capacity), -7.0);
        written_ = -1;
        return ajdhat(e.data(), out_.data(), capacity, &written_);
    }
    // The segment records written (2D or 3D, x and y only).
    std::vector<Segment> segments() const
    {
        std::vector<Segment> s;
        for (int32_t p = 0; p < written_; p += countAt(&out_[size_t(p)]) + 1) {
            const double* r = &out_[size_t(p)];
            if (codeAt(r) == 10005) s.push_back({r[1], r[2], r[3], r[4]});
            if (codeAt(r) == 5) s.push_back({r[1], r[2], r[4], r[5]});
        }
        return s;
    }
};

TEST_F(HatchLines, DiamondGetsTenClippedLinesInOneAttributeLevel)
{
    ASSERT_EQ(hatch(hatching2d({family(0, 0, 0.5, 0, 1, 0.5f)})), 0);
    EXPECT_EQ(written_, 56);
    const Words r = result();
    EXPECT_EQ(codeAt(&r[0]), 137);
    EXPECT_EQ(kv::db::lowInt(&r[1]), 2);
    EXPECT_EQ(codeAt(&r[2]), 76);
    EXPECT_EQ(kv::db::lowFloat(&r[3]), 0.5f);
    EXPECT_EQ(codeAt(&r[54]), 138);
    const auto s = segments();
    ASSERT_EQ(s.size(), 10u);
    double total = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double y = 0.5 + double(i);
        EXPECT_NEAR(s[i].y1, y, 1e-9);
        EXPECT_NEAR(s[i].x2 - s[i].x1, 2 * std::min(y, 10 - y), 1e-9);
        total += s[i].x2 - s[i].x1;
    }
    EXPECT_NEAR(total, 50, 1e-9);
}

TEST_F(HatchLines, ThreeDimensionalRegionsWithAndWithoutNormal)
{
    for (int32_t region : {25, 26}) {
        ASSERT_EQ(hatch(hatching3d({family(0, 0, 0.5, 0, 1, 0.5f)}, region)), 0) << region;
        EXPECT_EQ(written_, 76) << region;
        const auto s = segments();
        ASSERT_EQ(s.size(), 10u);
        EXPECT_NEAR(s[4].y1, 4.5, 1e-9);
        EXPECT_EQ(out_[size_t(4 + 3)], 0.0);  // z of the first point
    }
    // A region 26 without area hatches nothing.
    Words flat = hatching3d({family(0, 0, 0.5, 0, 1, 0.5f)}, 26);
    for (int i = 0; i < 5; ++i) flat[size_t(4 + 3 * i + 1)] = 0;  // all y = 0: a line
    EXPECT_EQ(hatch(flat), 0);
    EXPECT_EQ(written_, 0);
}

TEST_F(HatchLines, SourceTagCoversTheWordsAfterIt)
{
    agSourceTag = 1;
    ASSERT_EQ(hatch(hatching2d({family(0, 0, 0.5, 0, 1, 0.5f)})), 0);
    EXPECT_EQ(written_, 58);
    EXPECT_EQ(codeAt(&out_[0]), 10068);
    EXPECT_EQ(countAt(&out_[0]), 57);
    EXPECT_EQ(kv::db::lowInt(&out_[1]), 10130);
    // No family: the tag alone.
    ASSERT_EQ(hatch(hatching2d({})), 0);
    EXPECT_EQ(written_, 2);
    EXPECT_EQ(countAt(&out_[0]), 1);
    agSourceTag = 0;
    ASSERT_EQ(hatch(hatching2d({})), 0);
    EXPECT_EQ(written_, 0);
}

TEST_F(HatchLines, WidthRecordsOnlyWhenTheWidthChanges)
{
    struct Case {
        float second;
        int32_t words;
    } cases[] = {{0.5f, 4 + 50 + 50 + 2}, {0.25f, 4 + 50 + 2 + 50 + 2}};
    for (const Case& c : cases) {
        ASSERT_EQ(hatch(hatching2d({family(0, 0, 0.5, 0, 1, 0.5f), family(0, 0, 0.5, 0, 1, c.second)})), 0);
        EXPECT_EQ(written_, c.words);
    }
    // A spacing of 0 draws no line, its width record stays.
    ASSERT_EQ(hatch(hatching2d({family(0, 0, 0.5, 0, 0, 0.5f)})), 0);
    EXPECT_EQ(written_, 6);
}

TEST_F(HatchLines, FaultsOfFamiliesAndRoom)
{
    // 100 pattern words: 1.
    EXPECT_EQ(hatch(hatching2d({family(0, 0, 0.5, 0, 1, 0.5f, Words(100, iv(0, 0)))})), 1);
    // A dash count beyond its values: 5.
    Words bad = dashes({2, -1});
    bad[0] = iv(-1, 7);
    EXPECT_EQ(hatch(hatching2d({family(0, 0, 0.5, 0, 1, 0.5f, bad)})), 5);
    // A family cut short by the element's count: 5.
    Words cut = hatching2d({family(0, 0, 0.5, 0, 1, 0.5f)});
    cut.pop_back();
    cut[0] = hdr(10130, static_cast<int32_t>(cut.size() - 1));
    EXPECT_EQ(hatch(cut), 5);
    // Room for everything but the pull record: 1.
    EXPECT_EQ(hatch(hatching2d({family(0, 0, 0.5, 0, 1, 0.5f)}), 55), 1);
}

TEST_F(HatchLines, SizeOnPaperFollowsTheViewScale)
{
    const Words e = hatching2d({family(0, 0, 0.5, 0, 1, 0.5f)}, 2);
    ASSERT_EQ(hatch(e), 0);
    EXPECT_EQ(segments().size(), 10u);
    agOptions.reals[11] = 0.5;
    ASSERT_EQ(hatch(e), 0);
    const auto s = segments();
    ASSERT_EQ(s.size(), 5u);
    EXPECT_NEAR(s[1].y1 - s[0].y1, 2, 1e-9);
}

TEST_F(HatchLines, DashPhaseShiftsFromLineToLine)
{
    // A square 0..10; lines at y = 0.5, 1.5, ...; the offset along a line is 1.
    const Words square = {0, 0, 10, 0, 10, 10, 0, 10, 0, 0};
    ASSERT_EQ(hatch(hatching2d({family(0, 0, 0.5, 1, 1, 0.5f, dashes({2, -1}))}, 0, square)), 0);
    // Dashes of line m start at m + 3n and end 2 later, unless cut by the square.
    auto onGrid = [](double x, double phase) {
        const double r = std::fmod(x - phase + 300, 3);
        return std::min(r, 3 - r) < 1e-5;
    };
    int lines = 0;
    for (const Segment& s : segments()) {
        const double m = std::floor(s.y1);
        EXPECT_TRUE(s.x1 == 0 || onGrid(s.x1, m)) << s.x1 << " on line " << m;
        EXPECT_TRUE(s.x2 == 10 || onGrid(s.x2, m + 2)) << s.x2 << " on line " << m;
        lines += s.x1 > 0 && s.x1 < 3;
    }
    EXPECT_EQ(lines, 6);  // lines 1, 2, 4, 5, 7, 8 have a dash starting inside
    // Gap first: the line through the start point begins with the gap.
    ASSERT_EQ(hatch(hatching2d({family(0, 0, 0.5, 0, 20, 0.5f, dashes({-1, 2}))}, 0, square)), 0);
    const auto s = segments();
    ASSERT_FALSE(s.empty());
    EXPECT_NEAR(s[0].x1, 1, 1e-6);
    EXPECT_NEAR(s[0].x2, 3, 1e-6);
}

// A region of many sides is clipped line by line against the sides the
// line can meet: the pieces are those of the whole region.
TEST_F(HatchLines, ManySidedRegionGivesThePiecesOfTheWholeRegion)
{
    Words star;
    const int n = 400;
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * M_PI * (i % n) / n, r = i % 2 ? 10 : 6 + (i % 7);
        star.insert(star.end(), {r * std::cos(a), r * std::sin(a)});
    }
    ASSERT_EQ(hatch(hatching2d({family(0, 0, 0.05, 0, 0.1, 1)}, 0, star), 200000), 0);
    // The same lines clipped against the whole region.
    Words region = rec(10008, star), local(4 * star.size()), pieces(4096);
    int32_t rw = 0;
    const double system[6] = {0, 0.05, 1, 0, 0, 1};
    ASSERT_EQ(a8lTr2(system, region.data(), int32_t(region.size()), local.data(), int32_t(local.size()), &rw), 0);
    double box[4];
    a8Box2D(local.data(), rw, box, 0);
    std::vector<Segment> expected;
    double y0 = std::trunc(box[1] / 0.1) * 0.1;
    if (y0 > box[1] - 0.001) y0 -= 0.1;
    for (int i = 0; y0 + i * 0.1 <= box[3]; ++i) {
        const double y = y0 + i * 0.1;
        const double seg[5] = {hdr(10005, 4), box[0], y, box[2], y};
        int32_t pw = 0;
        ASSERT_EQ(a8ClipSegment(1, seg, local.data(), rw, box, pieces.data(), 4096, &pw), 0);
        for (int32_t p = 0; p < pw; p += 5) expected.push_back({pieces[size_t(p) + 1], pieces[size_t(p) + 2] + 0.05,
                                                                pieces[size_t(p) + 3], pieces[size_t(p) + 4] + 0.05});
    }
    const auto got = segments();
    ASSERT_GT(got.size(), 300u);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x1, expected[i].x1, 1e-9) << i;
        EXPECT_NEAR(got[i].x2, expected[i].x2, 1e-9) << i;
        EXPECT_NEAR(got[i].y1, expected[i].y1, 1e-6) << i;
    }
}

// A line across 300 holes crosses 600 sides: every piece between the holes
// is drawn (the region's loops in one closed composite curve). 3,000 holes
// make a region of some 40,000 words, several times the first work area,
// which grows until the region fits.
TEST_F(HatchLines, ALineAcrossManyHolesGivesThePiecesBetweenThem)
{
    for (const int holes : {300, 3000}) {
        const double right = 2.0 * holes + 1;
        Words loops = rec(10008, {0, 0, right, 0, right, 10, 0, 10, 0, 0});
        for (int k = 0; k < holes; ++k) {
            const double x = 2.0 * k + 1;
            const Words hole = rec(10008, {x, 2, x, 8, x + 1, 8, x + 1, 2, x, 2});
            loops.insert(loops.end(), hole.begin(), hole.end());
        }
        Words w{iv(7, 0)};
        const Words region = face(10026, rec(10023, loops));
        w.insert(w.end(), region.begin(), region.end());
        w.insert(w.end(), {0, 0, 1, 0, fpair(1, 1)});
        const Words f = family(0, 0, 5, 0, 100, 1);  // the one line y = 5
        w.insert(w.end(), f.begin(), f.end());
        ASSERT_EQ(hatch(rec(10130, w), 20 * holes + 14000), 0) << holes;
        const auto s = segments();
        ASSERT_EQ(s.size(), size_t(holes) + 1) << holes;
        for (size_t i = 0; i < s.size(); i += 50) {
            EXPECT_NEAR(s[i].x1, 2.0 * double(i), 1e-9) << holes << " " << i;
            EXPECT_NEAR(s[i].x2, 2.0 * double(i) + 1, 1e-9) << holes << " " << i;
            EXPECT_NEAR(s[i].y1, 5, 1e-9) << holes << " " << i;
        }
    }
}

// ---- ajdhatDashes ----

struct Walk {
    std::vector<double> out = std::vector<double>(200, -7);
    int32_t written = -1, j = 0;
    double e = 0;
};

Walk walk(const std::vector<float>& pattern, int32_t j = 0, double e = 0, double x = 10)
{
    float p[200] = {};
    std::copy(pattern.begin(), pattern.end(), p);
    const double a[2] = {0, 0}, b[2] = {x, 0}, u[2] = {1, 0};
    Walk w;
    w.j = j;
    w.e = e;
    EXPECT_EQ(ajdhatDashes(2, a, b, u, x, p, &w.j, &w.e, 0.5f, w.out.data(), 200, &w.written), 0);
    return w;
}
std::vector<std::pair<double, double>> spans(const Walk& w)
{
    std::vector<std::pair<double, double>> s;
    for (int32_t p = 0; p < w.written; p += countAt(&w.out[size_t(p)]) + 1)
        if (codeAt(&w.out[size_t(p)]) == 10005) s.push_back({w.out[size_t(p) + 1], w.out[size_t(p) + 3]});
    return s;
}

TEST(HatchDashes, DashesGapsAndWhereTheWalkStops)
{
    using S = std::vector<std::pair<double, double>>;
    Walk w = walk({3, 3, 3, 2, 1});
    EXPECT_EQ(spans(w), (S{{0, 2}, {3, 5}, {6, 8}, {9, 10}}));
    EXPECT_EQ(w.j, 0);
    EXPECT_EQ(w.e, 1);
    w = walk({13, 3, 3, 1, 2});
    EXPECT_EQ(spans(w), (S{{1, 3}, {4, 6}, {7, 9}}));
    // Resumed inside the first dash.
    w = walk({3, 3, 3, 2, 1}, 0, 1.5);
    EXPECT_EQ(spans(w).front(), (std::pair<double, double>{0, 0.5}));
    // No period: solid.
    w = walk({3, 3, 0, 0, 0});
    EXPECT_EQ(spans(w), (S{{0, 10}}));
}

TEST(HatchDashes, MarkersOfOneAndOfSeveralPairs)
{
    Walk w = walk({2, 3, 2.5f, 5, 2.5f});
    EXPECT_EQ(w.written, 14);
    EXPECT_EQ(codeAt(&w.out[0]), 71);
    EXPECT_EQ(kv::db::lowInt(&w.out[1]), 5);
    EXPECT_EQ(kv::db::highFloat(&w.out[1]), 0.5f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(codeAt(&w.out[size_t(2 + 3 * i)]), 10002);
        EXPECT_EQ(w.out[size_t(3 + 3 * i)], 2.5 * i);
    }
    // Two pairs: every point after its own pair's marker.
    w = walk({2, 5, 5, 1, 3, 7, 2}, 0, 0, 6);
    std::vector<int32_t> kinds;
    std::vector<double> at;
    for (int32_t p = 0; p < w.written; p += countAt(&w.out[size_t(p)]) + 1) {
        if (codeAt(&w.out[size_t(p)]) == 71) kinds.push_back(kv::db::lowInt(&w.out[size_t(p) + 1]));
        if (codeAt(&w.out[size_t(p)]) == 10002) at.push_back(w.out[size_t(p) + 1]);
    }
    EXPECT_EQ(kinds, (std::vector<int32_t>{1, 7, 1}));
    EXPECT_EQ(at, (std::vector<double>{0, 3, 5}));
}

TEST(HatchDashes, TooLittleRoomIsOne)
{
    float p[200] = {3, 3, 3, 2, 1};
    const double a[2] = {0, 0}, b[2] = {10, 0}, u[2] = {1, 0};
    int32_t j = 0, written = 0;
    double e = 0, out[8];
    EXPECT_EQ(ajdhatDashes(2, a, b, u, 10, p, &j, &e, 1, out, 8, &written), 1);
}

// ---- straight on the print device ----

struct Spy {
    int calls = 0;
    std::vector<int32_t> counts, widths;
    std::vector<std::array<int32_t, 3>> colours;
    BrPrintState state;
};
Spy gSpy;

class DirectPrint : public HatchLines {
protected:
    void SetUp() override
    {
        HatchLines::SetUp();
        gSpy = Spy{};
        gSpy.state.penWidth = 3;
        gSpy.state.rgb[0] = 10;
        GraphicsServices s = graphicsServices();
        s.awzstop = [](const double* r, int32_t words, int32_t* out, int32_t capacity, int32_t* got) -> int32_t {
            int32_t at = 0;
            for (int32_t p = 0; p < words; p += countAt(r + p) + 1) {
                if (codeAt(r + p) != 10005) continue;
                if (at + 6 > capacity) return 1;
                out[at++] = 6;
                out[at++] = 4;
                for (int k = 1; k <= 4; ++k) out[at++] = static_cast<int32_t>(std::lround(r[p + k] * 100));
            }
            *got = at;
            return 0;
        };
        s.awGdiPolyline = [](int32_t, const int32_t*, int32_t count, int32_t width, const int32_t* rgb) {
            ++gSpy.calls;
            gSpy.counts.push_back(count);
            gSpy.widths.push_back(width);
            gSpy.colours.push_back({rgb[0], rgb[1], rgb[2]});
        };
        setGraphicsServices(&s);
        OutputApi o = kv::output::api();
        o.brPrintState = [](BrPrintState* st) { *st = gSpy.state; };
        kv::lateTable<OutputApi>().install(&o);
        ajdhatPrintSwitch = 1;
    }
};

TEST_F(DirectPrint, LinesGoToTheDeviceAndOnlyAttributesStay)
{
    ASSERT_EQ(hatch(hatching2d({family(0, 0, 0.5, 0, 1, 0.5f)})), 0);
    EXPECT_EQ(written_, 6);
    EXPECT_EQ(codeAt(&out_[4]), 138);
    EXPECT_EQ(gSpy.calls, 10);
    EXPECT_EQ(gSpy.counts, std::vector<int32_t>(10, 2));
    EXPECT_EQ(gSpy.widths, std::vector<int32_t>(10, 3));
    EXPECT_EQ(gSpy.colours[0], (std::array<int32_t, 3>{10, 0, 0}));
    EXPECT_EQ(*brDirectGdi(), 1);
}

TEST_F(DirectPrint, WhiteOrGreyPrintsBlack)
{
    struct Case {
        std::array<int32_t, 3> pen;
        int32_t colourMode, outputMode;
        std::array<int32_t, 3> drawn;
    } cases[] = {{{255, 255, 255}, 3, 0, {0, 0, 0}},
                 {{255, 255, 255}, 0, 0, {255, 255, 255}},
                 {{200, 10, 10}, 0, 3, {0, 0, 0}},
                 {{200, 10, 10}, 3, 1, {200, 10, 10}}};
    for (const Case& c : cases) {
        gSpy.calls = 0;
        gSpy.colours.clear();
        std::copy(c.pen.begin(), c.pen.end(), gSpy.state.rgb);
        gSpy.state.colourMode = c.colourMode;
        gSpy.state.outputMode = c.outputMode;
        ASSERT_EQ(hatch(hatching2d({family(0, 0, 0.5, 0, 1, 0.5f)})), 0);
        ASSERT_FALSE(gSpy.colours.empty());
        EXPECT_EQ(gSpy.colours[0], c.drawn);
    }
}

// A hatching lays at most a million lines, its families together: one of
// half a million is drawn whole, a second as fine draws none (a damaged
// hatching of many fine families printed for minutes).
TEST_F(DirectPrint, AHatchingsFamiliesShareTheMillionLines)
{
    const Words diamond = {5000, 0, 10000, 5000, 5000, 10000, 0, 5000, 5000, 0};
    const Words fine = family(0, 0, 0, 0, 10000.0 / 500500, 0.5f);
    ASSERT_EQ(hatch(hatching2d({fine}, 0, diamond)), 0);
    const int32_t one = gSpy.calls;
    EXPECT_GT(one, 500000);
    gSpy.calls = 0;
    ASSERT_EQ(hatch(hatching2d({fine, fine}, 0, diamond)), 0);
    EXPECT_EQ(gSpy.calls, one);
}

TEST_F(DirectPrint, NoRoomForTheAttributesDrawsNothing)
{
    EXPECT_EQ(hatch(hatching2d({family(0, 0, 0.5, 0, 1, 0.5f)}), 5), 1);
    EXPECT_EQ(gSpy.calls, 0);
}

}  // namespace solidgen_hatch_test
