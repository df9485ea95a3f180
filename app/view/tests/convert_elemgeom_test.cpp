// Element display geometry: an element's records in pieces within the
// caller's capacity, the entries' statuses, the model box of an element and
// the cut conversion without a cut group.
#include <gtest/gtest.h>

#include "convert_fixture.h"
#include "graphics/expand.h"
#include "view/geometry.h"
#include "view/members.h"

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

TEST_F(ElemGeom, AttributesArePushedOnlyForRecordsWithDisplayKeys)
{
    static int calls = 0;
    calls = 0;
    ViewServices s = awViewServices();
    s.aoElemColour = [](int32_t, int32_t* list, int32_t*, int32_t, int32_t* words) -> int32_t {
        ++calls;
        *list = 0;
        *words = 0;
        return 0;
    };
    awSetViewServices(&s);
    // An element whose figure lies under no parent has no display keys.
    const int32_t elem = part(line3(0, 0, 1, 1));
    Words out(100);
    int32_t key = 0, n = 0, state = 0;
    ASSERT_EQ(aoElemGeomByView(elem, 1, &key, out.data(), 100, &n, &state), 0);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(calls, 0);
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

}  // namespace convert_elemgeom_test
