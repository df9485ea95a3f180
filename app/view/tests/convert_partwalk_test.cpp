// The part-group walk beyond one placed figure: the repeat grid of a split
// cut structure, program primitives, the override bracket around the pieces
// of a displayed element and a stream read into another frame.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "convert_fixture.h"
#include "db/coordsys.h"
#include "db/readsettings.h"
#include "graphics/services.h"
#include "graphics/solids.h"
#include "hlwa4/namedset.h"
#include "parts/api.h"
#include "solid/measure.h"
#include "view/displayhooks.h"
#include "view/geometry.h"
#include "view/members.h"
#include "view/repr.h"

namespace convert_partwalk_test {

using namespace convert_fixture;

Words pointMember(int32_t f, double x, double y, double z)
{
    return {ints(100, 16), ints(f, 0), x, y, z, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
}

struct Piece {
    int32_t status = 0, written = 0, cursor = 0, placement = 0, figure = 0;
    Words words;
    std::array<double, 12> place{};
};

class PartWalk : public Drawing {
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        aoSetMemberViewFunc(0);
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
    // Every piece of the walk of stream m, call by call.
    static std::vector<Piece> walk(const Words& m, int32_t view = 1, int32_t capacity = 400)
    {
        std::vector<Piece> out;
        int32_t cursor = 0;
        do {
            Piece p;
            p.words.assign(size_t(capacity), 0.0);
            int32_t repr = 0, rv = 0;
            p.status = aobgp(m.data(), int32_t(m.size()), view, &p.figure, &repr, &rv, &p.placement, p.words.data(),
                             capacity, &p.written, &cursor);
            p.cursor = cursor;
            p.words.resize(size_t(std::max(p.written, 0)));
            aoGetMemberPlaceFrame(p.place.data());
            out.push_back(p);
            if (p.status != 0) break;
        } while (cursor != 0 && out.size() < 100);
        return out;
    }
};

// Ten part keys make a cut structure take two levels and repeat its item
// itself. The grid: base point (0, 0, 0), first copy at (100, 0, 0), first
// direction to (300, 0, 0) in 2 copies (step 100), second to (100, 500, 0)
// in 2 rows (step 250): items at x 100, 200 in rows y 0 and 250, each item
// the part placed at (10, 20, 0).
TEST_F(PartWalk, ASplitCutStructureShowsItsItemAtEveryPointOfItsGrid)
{
    const Words shape = line3(0, 0, 1, 0);
    const int32_t p = part(shape);
    PartsApi s{};
    s.abgetk = [](int32_t, int32_t* keys, int32_t capacity, int32_t* count, int32_t* more) -> int32_t {
        *count = std::min(capacity, 10);
        for (int32_t k = 0; k < *count; ++k) keys[k] = 0;
        *more = 0;
        return 0;
    };
    kv::lateTable<PartsApi>().install(&s);
    const Words item = pointMember(p, 10, 20, 0);
    Words cut{ints(158, 30)};
    cut.insert(cut.end(), item.begin(), item.end());
    for (double v : {0.0, 0.0, 0.0, 100.0, 0.0, 0.0, 300.0, 0.0, 0.0, 100.0, 500.0, 0.0}) cut.push_back(v);
    cut.push_back(ints(2, 2));
    ASSERT_EQ(aoCutNeedsLevel(cut.data()), 1);
    const std::vector<Piece> pieces = walk(cut);
    ASSERT_EQ(pieces.size(), 5u);
    const double expected[4][2] = {{110, 20}, {210, 20}, {110, 270}, {210, 270}};
    // The placement frame maps the item's words l to M (l - O): O is minus
    // the item's position.
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(pieces[k].status, 0);
        EXPECT_EQ(pieces[k].words, shape);
        EXPECT_EQ(pieces[k].placement, 1);
        EXPECT_NEAR(pieces[k].place[0], -expected[k][0], 1e-9);
        EXPECT_NEAR(pieces[k].place[1], -expected[k][1], 1e-9);
        EXPECT_NEAR(pieces[k].place[2], 0, 1e-9);
    }
    EXPECT_EQ(pieces[4].written, 0);
    EXPECT_EQ(pieces[4].placement, 2);
    EXPECT_EQ(aoMemberDepth(), 0);
}

// A line member's part lies in the part's own frame; the sweep carries what
// it is given from the path start, so each piece comes placed at the start:
// the part's x along world y, its y up, its z along the path.
TEST_F(PartWalk, ALineMembersPiecesArePlacedAtThePathStartBeforeTheyAreSwept)
{
    kindTables();
    const int32_t p = part(line3(0, 0, 100, 50));
    const Words path = line3(-4000, -2000, 4000, -2000);
    Words m{ints(159, 0), ints(41, 0), ints(100, 16), ints(p, 0), -4000, -2000, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1};
    m.insert(m.end(), path.begin(), path.end());
    m.insert(m.end(), {0, 0, 1});
    m[0] = ints(159, int32_t(m.size() - 1));
    const std::vector<Piece> pieces = walk(m);
    ASSERT_FALSE(pieces.empty());
    ASSERT_EQ(pieces[0].status, 0);
    // One sweep (41): the placed piece, the path and the work plane's Z.
    const Words placed = {ints(5, 6), -4000, -2000, 0, -4000, -1900, 50};
    Words swept{ints(41, int32_t(placed.size() + path.size() + 3))};
    swept.insert(swept.end(), placed.begin(), placed.end());
    swept.insert(swept.end(), path.begin(), path.end());
    swept.insert(swept.end(), {0, 0, 1});
    ASSERT_EQ(pieces[0].words.size(), swept.size());
    for (size_t k = 0; k < swept.size(); ++k) EXPECT_NEAR(pieces[0].words[k], swept[k], 1e-9) << k;
    EXPECT_EQ(aoMemberDepth(), 0);
}

// The closed form: a 100 x 200 rectangle swept 3000 along a straight path,
// by either sweep kind, is a prism of 6.0e7 with its two caps.
TEST_F(PartWalk, ARectangleSweptAsALineMemberIsItsPrism)
{
    kindTables();
    const Words rectangle = {ints(26, 13), ints(8, 12), 0, 0, 0, 100, 0, 0, 100, 200, 0, 0, 200, 0};
    const int32_t p = part(rectangle);
    const Words path = line3(0, 0, 3000, 0);
    for (int32_t kind : {32, 41}) {
        SCOPED_TRACE(kind);
        // The frame of the first segment: part x along world y, y up, z along the path.
        Words m{ints(159, 0), ints(kind, 0), ints(100, 16), ints(p, 0), 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1};
        m.insert(m.end(), path.begin(), path.end());
        m.insert(m.end(), {0, 0, 1});
        m[0] = ints(159, int32_t(m.size() - 1));
        const std::vector<Piece> pieces = walk(m);
        ASSERT_FALSE(pieces.empty());
        ASSERT_EQ(pieces[0].status, 0);
        const Words& swept = pieces[0].words;
        ASSERT_FALSE(swept.empty());
        ASSERT_EQ(lo(swept[0]), kind);
        Words solid(20000, 0.0);
        int32_t n = 0;
        ASSERT_EQ((kind == 32 ? agsmv : agsmv1)(swept.data(), solid.data(), int32_t(solid.size()), &n), 0);
        ASSERT_GT(n, 0);
        double volume = 0, centroid[3] = {};
        ASSERT_EQ(a8clvoVolume(solid.data(), n, &volume, centroid), 0);
        EXPECT_NEAR(std::abs(volume), 100.0 * 200.0 * 3000.0, 6.0e7 * 1e-9);
        EXPECT_NEAR(centroid[0], 1500, 1e-6);
        EXPECT_NEAR(centroid[1], 50, 1e-6);
        EXPECT_NEAR(centroid[2], 100, 1e-6);
    }
}

// A pitch member's copies are placed parts: each shows the part in a level
// of its own, placed at its point of the path. The part is a box of 100 x
// 200 x 300; pitch 1000 over 3000 with the start and end copies: 4 boxes.
TEST_F(PartWalk, APitchMemberShowsItsPartAtEveryCopy)
{
    kindTables();
    const Words box = {
        ints(32, 21), ints(26, 13), ints(8, 12), 0, 0, 0, 100, 0, 0, 100, 200, 0, 0, 200, 0, ints(5, 6), 0, 0, 0, 0, 0,
        300};
    const int32_t p = part(box);
    const Words path = line3(0, 0, 3000, 0);
    const Words item = pointMember(p, 0, 0, 0);
    int32_t flags = 0;
    const int8_t on[4] = {1, 1, 0, 0};
    std::memcpy(&flags, on, 4);
    Words m{ints(132, 0), ints(32, flags)};
    m.insert(m.end(), item.begin(), item.end());
    m.insert(m.end(), path.begin(), path.end());
    m.insert(m.end(), {1000, 0, 0});
    m[0] = ints(132, int32_t(m.size() - 1));
    const std::vector<Piece> pieces = walk(m);
    ASSERT_EQ(pieces[0].status, 0);
    ASSERT_EQ(pieces.size(), 5u);
    double total = 0;
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(pieces[k].status, 0);
        EXPECT_EQ(pieces[k].words, box);
        EXPECT_EQ(pieces[k].placement, 1);
        EXPECT_NEAR(pieces[k].place[0], -1000.0 * double(k), 1e-9);
        Words solid(20000, 0.0);
        int32_t n = 0;
        ASSERT_EQ(agsmv(pieces[k].words.data(), solid.data(), int32_t(solid.size()), &n), 0);
        double volume = 0, centroid[3] = {};
        ASSERT_EQ(a8clvoVolume(solid.data(), n, &volume, centroid), 0);
        total += std::abs(volume);
    }
    EXPECT_NEAR(total, 4 * 100.0 * 200.0 * 300.0, 2.4e7 * 1e-9);
    EXPECT_EQ(pieces[4].placement, 2);
    EXPECT_EQ(aoMemberDepth(), 0);
    setGraphicsServices(nullptr);
}

// A part shown by a program primitive (code 131) runs its part program; the
// figure store's mode word is back as it was after every call.
TEST_F(PartWalk, AProgramPrimitiveRunsItsPartProgramOrFailsWithNoLevelOpen)
{
    kindTables();
    const int32_t p = figure(48), primitive = figure(131, {0, 0, 0, 0});
    link(p, 26, primitive, 0);
    const Words m = pointMember(p, 0, 0, 0);
    // Unbound, the primitive is refused.
    std::vector<Piece> pieces = walk(m);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].status, 2021);
    EXPECT_EQ(azerr, 2021);
    EXPECT_EQ(aoMemberDepth(), 0);

    PartsApi s{};
    s.abRunPartProgram = [](const double*, int32_t, int32_t figure, int32_t, int32_t* reprView, double* out,
                            int32_t capacity, int32_t* len) -> int32_t {
        const Words made = cat({line3(0, 0, figure, 0), line3(0, 0, 0, figure), line3(0, 0, figure, figure)});
        if (capacity < int32_t(made.size())) return 1;
        std::copy(made.begin(), made.end(), out);
        *len = int32_t(made.size());
        *reprView = 1;
        return 0;
    };
    kv::lateTable<PartsApi>().install(&s);
    a7SetStoreMode(0);
    pieces = walk(m);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].words, cat({line3(0, 0, p, 0), line3(0, 0, 0, p), line3(0, 0, p, p)}));
    EXPECT_EQ(pieces[1].placement, 2);
    int32_t mode = -1;
    a7GetStoreMode(&mode);
    EXPECT_EQ(mode, 0);
    // A program that does not fit its output reports the buffer full.
    pieces = walk(m, 1, 20);
    EXPECT_EQ(pieces.back().status, 1);
}

// Two placements of one parametric part at two widths, and one that carries
// no values: a placement with values of its own (flag byte 1 of word 2, the
// words after the placement) runs the part's program with them, the other
// with the part's own.
TEST_F(PartWalk, APlacementsOwnValuesReachItsPartsProgram)
{
    kindTables();
    const int32_t p = figure(48), primitive = figure(131, {0, 0, 0, 0});
    link(p, 26, primitive, 0);
    PartsApi s{};
    // The first value word is the width drawn; the primitive's own text
    // (code 131 first) stands for the part's stored width, 1000.
    s.abRunPartProgram = [](const double* words, int32_t n, int32_t, int32_t, int32_t* reprView, double* out,
                            int32_t capacity, int32_t* len) -> int32_t {
        const int32_t width = n < 1 || lo(words[0]) % 10000 == 131 ? 1000 : lo(words[0]);
        const Words made = line3(0, 0, width, 0);
        if (capacity < int32_t(made.size())) return 1;
        std::copy(made.begin(), made.end(), out);
        *len = int32_t(made.size());
        *reprView = 1;
        return 0;
    };
    kv::lateTable<PartsApi>().install(&s);
    auto placed = [&](std::vector<double> values) {
        Words m = pointMember(p, 0, 0, 0);
        m[0] = ints(100, 16 + int32_t(values.size()));
        m[1] = ints(p, values.empty() ? 0 : 1);
        m.insert(m.end(), values.begin(), values.end());
        return m;
    };
    const struct {
        Words member;
        double width;
    } cases[] = {
        {placed({ints(900, 600)}), 900},
        {placed({ints(500, 600), ints(0, 0)}), 500},
        {placed({}), 1000},
    };
    for (const auto& c : cases) {
        const std::vector<Piece> pieces = walk(c.member);
        ASSERT_EQ(pieces.size(), 2u) << c.width;
        EXPECT_EQ(pieces[0].status, 0) << c.width;
        EXPECT_EQ(pieces[0].words, line3(0, 0, c.width, 0)) << c.width;
        EXPECT_EQ(aoMemberDepth(), 0);
    }
}

// While an element is displayed, the pieces of a part whose group has an
// override in the window come between the override's push and its pull.
TEST_F(PartWalk, PiecesOfADisplayedElementAreBracketedByTheirGroupsOverride)
{
    int32_t set = 0;
    m_a5cs("PARTS", -1, 10, &set);
    int32_t p = 0;
    ASSERT_EQ(m_a4ci(set, &p), 0);
    m_a4pci1(p, 1);
    m_a4pci2(p, 48);
    const Words shape = line3(5, 5, 6, 6);
    link(p, 26, composite(shape), 0);
    const int32_t group = figure(2);
    link(set, 8, group, 0);
    static int32_t theGroup = 0;
    theGroup = group;
    ViewServices s{};
    kv::view::OverrideHooks overrides{};
    overrides.aoAttrSetGet = [](int32_t w, int32_t g) -> int32_t { return w == 1 && g == theGroup ? 7 : 0; };
    overrides.attrSetRead = [](int32_t number, double* out, int32_t cap, int32_t* words) -> int32_t {
        const Words r{ints(74, 2), ints(0, 0), floats(1, 0)};
        if (number != 7) return 2;
        if (cap < 3) return 1;
        std::copy(r.begin(), r.end(), out);
        *words = 3;
        return 0;
    };
    kv::view::setOverrideHooks(&overrides);
    awSetViewServices(&s);
    ASSERT_EQ(fake(1, 3, 1, 400, 300), 1);
    const int32_t kind = aoGetDispBuildKind();
    aoSetDispBuildKind(1);
    const std::vector<Piece> pieces = walk(pointMember(p, 0, 0, 0), 10001);
    aoSetDispBuildKind(kind);
    ASSERT_EQ(pieces.size(), 2u);
    const Words& w = pieces[0].words;
    ASSERT_GE(w.size(), 5 + shape.size() + 2);
    EXPECT_EQ(lo(w[0]), 137);
    EXPECT_EQ(lo(w[1]), 3);
    EXPECT_EQ(lo(w[2]), 74);
    EXPECT_EQ(Words(w.begin() + 5, w.begin() + 5 + std::ptrdiff_t(shape.size())), shape);
    EXPECT_EQ(lo(w[5 + shape.size()]), 138);
    EXPECT_EQ(aoMemberAttrIsOpen(), 0);
    // Outside an element display nothing brackets the piece.
    const std::vector<Piece> plain = walk(pointMember(p, 0, 0, 0), 10001);
    EXPECT_EQ(plain[0].words, shape);
}

}  // namespace convert_partwalk_test
