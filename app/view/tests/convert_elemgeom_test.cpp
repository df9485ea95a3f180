// Element display geometry: an element's records in pieces within the
// caller's capacity, the entries' statuses, the model box of an element and
// the cut conversion without a cut group.
#include <gtest/gtest.h>

#include <algorithm>

#include "booleans/api.h"
#include "convert_fixture.h"
#include "graphics/expand.h"
#include "view/displayhooks.h"
#include "view/geometry.h"
#include "view/members.h"
#include "db/figurewrite.h"
#include "hlwa4/namedset.h"
#include "view/grid.h"
#include "view/services.h"
#include "view/table.h"
#include "window/tables.h"

namespace convert_elemgeom_test {

using namespace convert_fixture;

Words pointMember(int32_t f, double x, double y, double z)
{
    return {ints(100, 16), ints(f, 0), x, y, z, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
}

class ElemGeom : public Drawing {
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        aoReleaseTempRecs();
    }
    void TearDown() override
    {
        aoReleaseTempRecs();
        Drawing::TearDown();
    }
    static int32_t part(const Words& stream)
    {
        const int32_t p = figure(48), rep = composite(stream);
        link(p, 26, rep, 0);
        return p;
    }
};

TEST_F(ElemGeom, RecordsOverTheCapacityComeInSeveralCalls)
{
    kindTables();
    const Words shape = line3(5, 5, 6, 6);
    const int32_t p = part(shape);
    const Words stream = cat({line3(0, 0, 1, 1), pointMember(p, 10, 0, 0), line3(1, 1, 2, 0)});
    const int32_t rec = composite(stream);
    // The walk takes the member's own 17 words first: room for them, not for all 31.
    Words out(20);
    int32_t state = 0, calls = 0;
    Words all;
    do {
        int32_t key = 0, r = 0, vf = 0, place = 0, n = 0;
        ASSERT_EQ(aogp1(0, rec, 1, &key, &r, &vf, &place, out.data(), 20, &n, &state), 0);
        ASSERT_GT(n, 0);
        ASSERT_LE(n, 20);
        EXPECT_EQ(vf, 1);
        EXPECT_EQ(place, calls == 1 ? 1 : 0);  // the member's piece waits for its placement
        all.insert(all.end(), out.begin(), out.begin() + n);
    } while (state != 0 && ++calls < 10);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(all, cat({line3(0, 0, 1, 1), shape, line3(1, 1, 2, 0)}));
    EXPECT_EQ(aoMemberDepth(), 0);
    // Through the entry the member's piece comes placed.
    state = 0;
    all.clear();
    do {
        int32_t key = 0, vf = 0, n = 0;
        ASSERT_EQ(aoElemGeom(rec, 1, &vf, &key, out.data(), 20, &n, &state), 0);
        all.insert(all.end(), out.begin(), out.begin() + n);
    } while (state != 0 && all.size() < 100);
    ASSERT_EQ(all.size(), 21u);
    EXPECT_EQ(all[8], 15);  // 5 + the member's origin x
    EXPECT_EQ(all[11], 16);
}

// Member by member: the element's own records are member 0 with the
// identity frame; each placed figure is a member of its own, numbered as it
// comes, with the figure it places and its placement frame (origin and
// axes), and its records placed as the whole read places them.
TEST_F(ElemGeom, MembersComeOneByOneWithTheirFiguresAndFrames)
{
    kindTables();
    const Words shape = line3(5, 5, 6, 6);
    const int32_t p = part(shape);
    Words turned = pointMember(p, 0, 20, 0);
    const double axes[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // a quarter turn
    std::copy(axes, axes + 9, turned.begin() + 5);
    const Words stream = cat({line3(0, 0, 1, 1), pointMember(p, 10, 0, 0), line3(1, 1, 2, 0), turned});
    const int32_t rec = composite(stream);
    std::vector<Words> members;
    std::vector<int32_t> figures;
    Words out(400);
    int32_t state = 0, calls = 0;
    do {
        int32_t member = -1, sub = -1, n = 0;
        ASSERT_EQ(aoElemGeomFull(rec, 0, 1, &member, &sub, out.data(), 400, &n, &state), 0);
        ASSERT_GE(member, 0);
        ASSERT_LE(member, int32_t(members.size()));
        if (member == int32_t(members.size())) members.emplace_back(), figures.push_back(sub);
        EXPECT_EQ(figures[size_t(member)], sub);
        members[size_t(member)].insert(members[size_t(member)].end(), out.begin(), out.begin() + n);
    } while (state != 0 && ++calls < 20);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(aoMemberDepth(), 0);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(figures, (std::vector<int32_t>{0, p, p}));
    EXPECT_EQ(members[0], cat({line3(0, 0, 1, 1), line3(1, 1, 2, 0)}));
    EXPECT_EQ(members[1], line3(15, 5, 16, 6));
    EXPECT_EQ(members[2], line3(-5, 25, -6, 26));
    const double expected[3][12] = {{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1},
                                    {10, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1},
                                    {0, 20, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1}};
    for (int32_t i = 0; i < 3; ++i) {
        double frame[12] = {};
        ASSERT_EQ(aoMemberFrame(i, frame), 0) << i;
        for (int k = 0; k < 12; ++k) EXPECT_NEAR(frame[k], expected[i][k], 1e-9) << i << " " << k;
    }
    double frame[12] = {};
    EXPECT_EQ(aoMemberFrame(3, frame), 1);
    EXPECT_EQ(aoMemberFrame(-1, frame), 1);

    // Which stored geometries begin with a point member.
    const Words flat = {ints(10100, 9), ints(p, 0), 3, 4, 1, 0, 0, 1, 1, 1};
    struct Case {
        int32_t rec, leads;
    };
    for (const Case& c : {Case{rec, 0}, Case{composite(cat({pointMember(p, 1, 2, 3), line3(0, 0, 1, 1)})), 1},
                          Case{composite(flat), 1}, Case{composite(shape), 0}, Case{0, 0}, Case{-rec, 0}})
        EXPECT_EQ(aoElemLeadsWithMember(c.rec), c.leads) << c.rec;
}

TEST_F(ElemGeom, EntryStatuses)
{
    Words out(100);
    int32_t key = -1, n = -1, state = 0;
    // No representation in the view: nothing, done, no failure.
    const int32_t bare = figure(48);
    EXPECT_EQ(aoElemGeomByView(bare, 1, &key, out.data(), 100, &n, &state), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(state, 0);
    // A figure that cannot be read: its status + 11000.
    const int32_t damaged = figure(48, {0, 0, 0, 0, 5, 40});
    int32_t k = 0, r = 0, vf = 0, place = 0;
    const int32_t st = aogp1(0, damaged, 1, &k, &r, &vf, &place, out.data(), 100, &n, &state);
    EXPECT_GT(st, 11000);
    EXPECT_EQ(azerr, st);
    EXPECT_EQ(state, 0);
    // Records that do not fit: 1 stays 1.
    const int32_t big = composite(cat({line3(0, 0, 1, 1), line3(1, 1, 2, 2)}));
    state = 0;
    EXPECT_EQ(aogp1(0, big, 1, &k, &r, &vf, &place, out.data(), 10, &n, &state), 1);
    // A part shown as a point member: its figure through the member.
    const Words shape = line3(5, 5, 6, 6);
    const int32_t p = part(shape);
    state = 0;
    Words all;
    do {
        ASSERT_EQ(aoElemGeomNeg(p, 1, &vf, &key, out.data(), 100, &n, &state), 0);
        all.insert(all.end(), out.begin(), out.begin() + n);
    } while (state != 0 && all.size() < 100);
    EXPECT_EQ(all, shape);
    EXPECT_EQ(aoMemberDepth(), 0);
}

// The part hook is handed a buffer of the caller's capacity, all zero, for
// every element: what a hook wrote for one element never shows in the next,
// whatever it left beyond the words it reported.
struct PartHook {
    int32_t calls = 0, capacity = 0;
    bool allZero = true;
    Words figure;
};
PartHook& partHook()
{
    static PartHook h;
    return h;
}

TEST_F(ElemGeom, ThePartHookIsHandedAClearedBufferForEveryElement)
{
    partHook() = PartHook{};
    ViewServices s{};
    s.dispGetZukei = [](int32_t, int32_t, int32_t, double* b, int32_t cap, int32_t* w, int32_t* x) -> int32_t {
        PartHook& h = partHook();
        ++h.calls;
        h.capacity = cap;
        h.allZero = h.allZero && std::all_of(b, b + cap, [](double v) { return v == 0; });
        std::fill(b, b + cap, 1e300);
        std::copy(h.figure.begin(), h.figure.end(), b);
        *w = static_cast<int32_t>(h.figure.size());
        *x = 0;
        return 0;
    };
    awSetViewServices(&s);
    const int32_t rec = composite(line3(0, 0, 1, 1));
    const Words lines[] = {line3(5, 5, 6, 6), line3(1, 2, 3, 4), line3(7, 7, 8, 8)};
    const int32_t capacities[] = {5000, 9000, 100};
    for (int i = 0; i < 3; ++i) {
        partHook().figure = lines[i];
        const int32_t capacity = capacities[i];
        Words out(static_cast<size_t>(capacity));
        int32_t state = 0, key = 0, r = 0, vf = 0, place = 0, n = 0;
        ASSERT_EQ(aogp1(0, rec, 1, &key, &r, &vf, &place, out.data(), capacity, &n, &state), 0) << i;
        EXPECT_EQ(state, 0) << i;
        ASSERT_EQ(n, static_cast<int32_t>(lines[i].size())) << i;
        EXPECT_EQ(Words(out.begin(), out.begin() + n), lines[i]) << i;
        EXPECT_EQ(partHook().capacity, std::max(capacity, 4096)) << i;
    }
    EXPECT_EQ(partHook().calls, 3);
    EXPECT_TRUE(partHook().allZero);
    awSetViewServices(nullptr);
}

TEST_F(ElemGeom, AttributesArePushedOnlyForRecordsWithDisplayKeys)
{
    static int calls = 0;
    calls = 0;
    ViewServices s = awViewServices();
    kv::view::ElementHooks elements{};
    elements.aoElemColour = [](int32_t, int32_t* list, int32_t*, int32_t, int32_t* words) -> int32_t {
        ++calls;
        *list = 0;
        *words = 0;
        return 0;
    };
    kv::view::setElementHooks(&elements);
    awSetViewServices(&s);
    // An element whose figure lies under no parent has no display keys.
    const int32_t elem = part(line3(0, 0, 1, 1));
    Words out(100);
    int32_t key = 0, n = 0, state = 0;
    ASSERT_EQ(aoElemGeomByView(elem, 1, &key, out.data(), 100, &n, &state), 0);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(calls, 0);
}

TEST_F(ElemGeom, AViewCodeBelowZeroReadsTheElementsOwnFigure)
{
    // Through relation 5, which no window function's list reaches from a
    // plan representation: the overlap check and a part's store read so.
    const Words shape = line3(0, 0, 1, 1);
    const int32_t elem = figure(48), own = composite(shape), plan = composite(line3(5, 5, 6, 6));
    link(elem, 5, own, 0);
    link(elem, 26, plan, 0);
    Words out(100);
    int32_t key = 0, n = 0, state = 0;
    ASSERT_EQ(aoElemGeomByView(elem, -3, &key, out.data(), 100, &n, &state), 0);
    EXPECT_EQ(Words(out.begin(), out.begin() + n), shape);
    // Without a relation-5 record: nothing, as for a function without one.
    const int32_t bare = figure(48);
    link(bare, 26, composite(shape), 0);
    n = -1;
    ASSERT_EQ(aoElemGeomByView(bare, -3, &key, out.data(), 100, &n, &state), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(state, 0);
}

// The overlap check (-3) sees an opening element (one with a relation-14
// record, as a wall's cut reads it) by its part's opening body (-1); another
// placement of the part is not seen by that body.
TEST_F(ElemGeom, TheOverlapCheckSeesAnOpeningByTheBodyItCuts)
{
    const Words body = line3(0, 0, 2, 2);
    const int32_t part = figure(48);
    link(part, 5, composite(line3(0, 0, 1, 1)), 0);
    link(part, 14, composite(body), 0);
    for (const bool opening : {false, true}) {
        const int32_t elem = figure(48);
        const int32_t member = composite({ints(100, 16), ints(part, 0), 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1});
        link(elem, 5, member, 0);
        if (opening) link(elem, 14, member, 0);
        Words out(400);
        int32_t key = 0, n = 0, state = 0, total = 0;
        do {
            ASSERT_EQ(aoElemGeomByView(elem, -3, &key, out.data() + total, 400 - total, &n, &state), 0);
            total += std::abs(n);
        } while (state != 0 && total < 400);
        const bool seen =
            std::search(out.begin(), out.begin() + total, body.begin(), body.end()) != out.begin() + total;
        EXPECT_EQ(seen, opening) << opening;
    }
}

TEST_F(ElemGeom, ModelBoxOfAnElement)
{
    const int32_t rec = composite(cat({line3(-1, 2, 3, 4), line3(0, 0, 5, 1)}));
    double box[6] = {};
    ASSERT_EQ(algwbo(1, 0, rec, box), 0);
    EXPECT_EQ(box[0], -1);
    EXPECT_EQ(box[1], 0);
    EXPECT_EQ(box[3], 5);
    EXPECT_EQ(box[4], 4);
    // An element without display records.
    const int32_t empty = composite({});
    EXPECT_EQ(algwbo(1, 0, empty, box), -1);
    EXPECT_EQ(azerr, -1);
}

TEST_F(ElemGeom, WithoutCutGroupTheCutConversionIsThePlainExpansion)
{
    const Words s = cat({line3(0, 0, 1, 1), {ints(72, 1), ints(3, 0)}, line3(1, 1, 2, 0)});
    Words plain(200), cut(200);
    int32_t np = 0, nc = 0;
    ASSERT_EQ(agExpand(s.data(), int32_t(s.size()), plain.data(), 200, &np), 0);
    ASSERT_EQ(aogp2b(0, s.data(), int32_t(s.size()), cut.data(), 200, &nc), 0);
    ASSERT_EQ(nc, np);
    EXPECT_EQ(Words(cut.begin(), cut.begin() + nc), Words(plain.begin(), plain.begin() + np));
    // Too small an output is refused.
    EXPECT_EQ(aogp2b(0, s.data(), int32_t(s.size()), cut.data(), 3, &nc), 1);
}

// The expansion's area is kept between elements and not cleared: what each
// call hands on is its own expansion and nothing of an earlier, longer one,
// and a failure writes nothing.
TEST_F(ElemGeom, EachCutConversionHoldsOnlyItsOwnExpansion)
{
    Words longer;
    for (int k = 0; k < 400; ++k) {
        const Words piece = cat({{ints(73, 1), ints(k % 5, 0)}, line3(k, 0, k + 1, 1)});
        longer.insert(longer.end(), piece.begin(), piece.end());
    }
    const Words shorter = cat({{ints(35, 7)}, line3(0, 0, 1, 1)});
    const Words damaged = {ints(5, 9), 0, 0, 0};
    constexpr double kJunk = -7.25;
    for (const Words* s : std::initializer_list<const Words*>{&longer, &shorter, &longer, &damaged, &shorter}) {
        Words fresh(s->size() * 4 + 1024, 0.0);
        int32_t want = 0;
        const int32_t expect = agExpand(s->data(), int32_t(s->size()), fresh.data(), int32_t(fresh.size()), &want);
        Words out(fresh.size() + 1, kJunk);
        int32_t n = -1;
        EXPECT_EQ(aogp2b(0, s->data(), int32_t(s->size()), out.data(), int32_t(out.size()), &n), expect);
        if (expect != 0) {
            EXPECT_EQ(n, 0);
            EXPECT_EQ(out, Words(out.size(), kJunk));
            continue;
        }
        ASSERT_EQ(n, want);
        EXPECT_EQ(Words(out.begin(), out.begin() + n), Words(fresh.begin(), fresh.begin() + want)) << s->size();
        EXPECT_EQ(out[size_t(n)], kJunk);
    }
}

// A plane filed under the X grid-axis set becomes the segment in which it
// cuts the window's work plane over the window's grid range: the plane
// x = 0 with normal (1, 0, 0) in a plan window gives one line along y.
TEST_F(ElemGeom, AGridAxisElementBecomesLinesOverTheWindowsGrid)
{
    kindTables();
    ASSERT_EQ(fake(1, 3, 1, 400, 300), 1);
    auto& t = kv::view::table();
    t.viewExtents[0] = {-1000, -800, 1000, 800};
    int32_t set = 0, key = 0;
    m_a5cs("@@Ｘ通り芯", -1, 10, &set);
    ASSERT_NE(set, 0);
    ASSERT_EQ(m_a4ci(set, &key), 0);
    Words plane{ints(24, 6), 0, 0, 0, 1, 0, 0};
    int32_t rec = 0, position = 0;
    ASSERT_EQ(a7WriteFigure(&rec, plane.data(), int32_t(plane.size()), &position), 0);
    link(key, 5, rec, 0);
    double grid[100] = {};
    int32_t count = 0;
    awBuildGrid(2, 1, grid, 100, &count);
    ASSERT_GE(count, 19);
    Words out(400);
    int32_t keyOut = 0, recOut = 0, vf = 0, place = 0, n = 0, state = 0;
    ASSERT_EQ(aogp1(key, rec, 10001, &keyOut, &recOut, &vf, &place, out.data(), 400, &n, &state), 0);
    EXPECT_EQ(state, 0);
    ASSERT_LT(n, 0);  // lines, the count negated
    out.resize(size_t(-n));
    ASSERT_EQ(lo(out[0]), 5);
    EXPECT_NEAR(out[1], 0, 1e-9);
    EXPECT_NEAR(out[4], 0, 1e-9);
    EXPECT_NE(out[2], out[5]);  // along y
    // Through the entry the count is positive, the lines the same.
    Words again(400);
    int32_t n2 = 0;
    state = 0;
    ASSERT_EQ(aoElemGeomByView(key, 10001, &keyOut, again.data(), 400, &n2, &state), 0);
    EXPECT_EQ(keyOut, key);
    ASSERT_EQ(n2, -n);
    EXPECT_EQ(Words(again.begin(), again.begin() + n2), out);
}

// Only a set that bears one of the two grid-axis names makes its planes
// grid lines; a set of a near name (a prefix, a longer name, full-width
// marks, one as long as an axis name) keeps them planes.
TEST_F(ElemGeom, OnlyASetOfAGridAxisNameMakesGridLines)
{
    kindTables();
    ASSERT_EQ(fake(1, 3, 1, 400, 300), 1);
    kv::view::table().viewExtents[0] = {-1000, -800, 1000, 800};
    double grid[100] = {};
    int32_t count = 0;
    awBuildGrid(2, 1, grid, 100, &count);
    ASSERT_GE(count, 19);
    // Whether a plane filed under a new set named `name` is displayed as
    // grid lines.
    auto lines = [](const char* name) {
        int32_t set = 0, key = 0;
        m_a5cs(name, -1, 10, &set);
        EXPECT_NE(set, 0) << name;
        EXPECT_EQ(m_a4ci(set, &key), 0);
        Words plane{ints(24, 6), 0, 0, 0, 1, 0, 0};
        int32_t rec = 0, position = 0;
        EXPECT_EQ(a7WriteFigure(&rec, plane.data(), int32_t(plane.size()), &position), 0);
        link(key, 5, rec, 0);
        Words out(400);
        int32_t keyOut = 0, recOut = 0, vf = 0, place = 0, n = 0, state = 0;
        EXPECT_EQ(aogp1(key, rec, 10001, &keyOut, &recOut, &vf, &place, out.data(), 400, &n, &state), 0);
        return n < 0 && lo(out[0]) == 5;
    };
    const struct {
        const char* name;
        bool lines;
    } cases[] = {
        {"@@Ｘ通り", false},   {"@@Ｘ通り芯2", false}, {"＠＠Ｘ通り芯", false},
        {"@@Ｚ通り芯", false}, {"@@Ｘ通り芯", true},   {"@@Ｙ通り芯", true},
    };
    for (const auto& c : cases) EXPECT_EQ(lines(c.name), c.lines) << c.name;
}

// The cut by a group's members: in mode 1 the -6 display intersects (an
// element that meets nothing goes) and the -1 display subtracts (one that
// meets nothing stays); in mode 2 only the members without a figure of their
// own subtract. The Boolean operation is faked: an element starting at
// x = 0 meets nothing; any other comes back moved to y = 10 x operation.
struct CutLog {
    std::vector<int32_t> ops;
};
CutLog& cutLog()
{
    static CutLog l;
    return l;
}
TEST_F(ElemGeom, ACutGroupIntersectsAndSubtractsOrInModeTwoSubtractsOnly)
{
    ViewServices s = awViewServices();
    kv::view::CutHooks cuts{};
    cuts.aoCutMembers = [](int32_t g, double* out, int32_t, int32_t* len) -> int32_t {
        const Words m = line3(0, 0, 9, 9);
        std::copy(m.begin(), m.end(), out);
        *len = g == 5 ? 7 : 0;
        return 0;
    };
    cuts.aoCutMembersB = cuts.aoCutMembers;
    cuts.aoCutMembersSplit = [](int32_t g, double* first, int32_t, int32_t* a, double* second, int32_t,
                                int32_t* b) -> int32_t {
        const Words m = line3(0, 0, 9, 9);
        std::copy(m.begin(), m.end(), first);
        std::copy(m.begin(), m.end(), second);
        *a = *b = g == 5 ? 7 : 0;
        return 0;
    };
    BooleansApi booleans = kv::booleans::api();
    booleans.avoprt = [](int32_t op, const double* a, int32_t na, const double*, int32_t, double* out, int32_t,
                         int32_t* len) -> int32_t {
        cutLog().ops.push_back(op);
        if (a[1] == 0) return -10;
        std::copy(a, a + na, out);
        out[2] = out[5] = 10.0 * op;
        *len = na;
        return 0;
    };
    kv::view::setCutHooks(&cuts);
    awSetViewServices(&s);
    kv::lateTable<BooleansApi>().install(&booleans);
    struct Restore {
        ~Restore() { kv::lateTable<BooleansApi>().install(nullptr); }
    } restore;
    const Words stream = cat({line3(0, 0, 1, 1), line3(5, 0, 6, 1)});
    struct Case {
        int32_t mode;
        Words result;
        std::vector<int32_t> ops;
    };
    const Case cases[] = {
        // Intersection: the first goes, the second is moved to y 30; the
        // difference then moves it to y 20.
        {1, line3(5, 20, 6, 20), {3, 3, 2}},
        // Difference only: the first stays, the second moves to y 20.
        {2, cat({line3(0, 0, 1, 1), line3(5, 20, 6, 20)}), {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        cutLog() = CutLog{};
        aoSetCutMode(c.mode);
        Words out(200);
        int32_t n = 0;
        ASSERT_EQ(aogp2b(5, stream.data(), int32_t(stream.size()), out.data(), 200, &n), 0);
        EXPECT_EQ(Words(out.begin(), out.begin() + n), c.result);
        EXPECT_EQ(cutLog().ops, c.ops);
        EXPECT_EQ(aoGetCurrentCut(), 5);
    }
    aoSetCutMode(1);
    aoSetCurrentCut(0);
    // A group without members leaves the plain expansion.
    Words out(200);
    int32_t n = 0;
    ASSERT_EQ(aogp2b(6, stream.data(), int32_t(stream.size()), out.data(), 200, &n), 0);
    EXPECT_EQ(Words(out.begin(), out.begin() + n), stream);
    aoSetCurrentCut(0);
}

}  // namespace convert_elemgeom_test
