// Member levels: what a push sets up for each member kind, and that the pop
// (or the level guard after a failure) puts every state back.
#include <gtest/gtest.h>

#include "convert_fixture.h"
#include "db/coordsys.h"
#include "db/partparams.h"
#include "parts/api.h"
#include "hlwa6/matrix.h"
#include "view/members.h"

namespace convert_memberpush_test {

using namespace convert_fixture;

struct Keys {
    std::vector<int32_t> keys;
};
Keys& keys()
{
    static Keys k;
    return k;
}

class MemberPush : public Drawing {
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        keys() = Keys{};
        a7PartParamReset();
        PartsApi s{};
        s.abgetk = [](int32_t, int32_t* out, int32_t capacity, int32_t* count, int32_t* more) -> int32_t {
            const auto& k = keys().keys;
            *count = std::min<int32_t>(capacity, int32_t(k.size()));
            std::copy(k.begin(), k.begin() + *count, out);
            *more = 0;
            return 0;
        };
        kv::lateTable<PartsApi>().install(&s);
        aoSetMemberViewFunc(0);
        aoSetMemberTopFlags(0);
    }
    void TearDown() override
    {
        while (aoMemberDepth() > 0) aoMemberPop();
        a7PartParamReset();
        Drawing::TearDown();
    }
    using Frame = std::array<double, 12>;
    static Frame workFrame()
    {
        Frame f{};
        int32_t flag = 0;
        a7GetWorkFrameMatrix(&flag, 1, f.data());
        return f;
    }
};

// A 3D point member placing figure f at (x, y, z) with unit axes.
Words pointMember(int32_t f, double x, double y, double z, int32_t flag = 0)
{
    return {ints(100, 16), ints(f, flag), x, y, z, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
}

TEST_F(MemberPush, AttributesOnlyLeaveTheLevelForTheCaller)
{
    const Words attrs = {ints(72, 1), ints(3, 0), ints(73, 1), ints(1, 0)};
    int32_t vf = 1, attr = -1;
    EXPECT_EQ(aoppsh(attrs.data(), int32_t(attrs.size()), &vf, 0, &attr), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(aoMemberDepth(), 1);
    EXPECT_EQ(aoMemberPop(), 1);
    EXPECT_EQ(aoMemberDepth(), 0);
    EXPECT_EQ(aoMemberPop(), 2);
    // A member that is no member kind fails alike; the guard closes it.
    {
        kvview::MemberLevelGuard guard;
        const Words plain = line3(0, 0, 1, 1);
        EXPECT_EQ(aoppsh(plain.data(), 7, &vf, 0, &attr), 2);
        EXPECT_EQ(aoMemberDepth(), 1);
    }
    EXPECT_EQ(aoMemberDepth(), 0);
    // A member whose count runs past the stream is refused.
    Words cut = pointMember(5, 0, 0, 0);
    cut.resize(10);
    {
        kvview::MemberLevelGuard guard;
        EXPECT_EQ(aoppsh(cut.data(), int32_t(cut.size()), &vf, 0, &attr), 2);
    }
    EXPECT_EQ(aoMemberDepth(), 0);
}

TEST_F(MemberPush, PointMemberPlacesItsFigureAndPopRestores)
{
    const int32_t plan = figure(5), part = figure(48);
    link(part, 26, plan, 0);
    const Words s = cat({{ints(72, 1), ints(3, 0)}, pointMember(part, 10, 20, 30)});
    const Frame before = workFrame();
    const int32_t attrDepth = a7AttrDepth();
    int32_t vf = 1, attr = 0;
    ASSERT_EQ(aoppsh(s.data(), int32_t(s.size()), &vf, 0, &attr), 0);
    EXPECT_EQ(attr, 2);
    EXPECT_EQ(a7AttrDepth(), attrDepth + 1);
    EXPECT_EQ(aoMemberLevelCode(0), 100);
    EXPECT_EQ(aoGetPlaceTransformMode(), 3);
    int32_t n = 0;
    const int32_t* list = aoMemberFigures(0, &n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(list[0], part);
    EXPECT_EQ(workFrame()[0], 10);
    EXPECT_EQ(workFrame()[2], 30);
    // A nested member is placed inside the outer one.
    const Words inner = pointMember(part, 1, 2, 3);
    ASSERT_EQ(aoppsh(inner.data(), int32_t(inner.size()), &vf, 0, &attr), 0);
    EXPECT_EQ(aoMemberDepth(), 2);
    EXPECT_NEAR(workFrame()[0], 11, 1e-12);  // placed inside the outer member
    EXPECT_EQ(aoMemberPop(), 0);
    EXPECT_EQ(workFrame()[0], 10);
    EXPECT_EQ(aoMemberPop(), 1);
    EXPECT_EQ(workFrame(), before);
    EXPECT_EQ(a7AttrDepth(), attrDepth);
}

TEST_F(MemberPush, WithoutRepresentationThePartKeysAreListed)
{
    const int32_t part = figure(48), k1 = figure(48), k2 = figure(48), k3 = figure(48);
    keys().keys = {k1, k2, k3};
    const Words m = pointMember(part, 0, 0, 0);
    int32_t vf = 17, attr = 0;
    ASSERT_EQ(aoppsh(m.data(), int32_t(m.size()), &vf, 0, &attr), 0);
    EXPECT_EQ(vf, 5);  // the outermost lookup found nothing: functions past 14 give 5
    int32_t n = 0;
    const int32_t* list = aoMemberFigures(0, &n);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(list[0], k1);
    EXPECT_EQ(list[2], k3);
}

TEST_F(MemberPush, ParameterValuesAndSignMark)
{
    Words m = pointMember(0, 0, 0, 0, 1 | (1 << 16));
    const double value = 2.5;
    m.push_back(ints(77, 8));
    m.push_back(value);
    m.push_back(ints(78, 100));  // a length past the element is not read
    m[0] = ints(100, int32_t(m.size()) - 1);
    aoSetDispFigure(9);
    int32_t vf = 1, attr = 0;
    ASSERT_EQ(aoppsh(m.data(), int32_t(m.size()), &vf, 0, &attr), 0);
    EXPECT_EQ(aoMemberLevelSign(0), -9);
    EXPECT_EQ(aoGetMemberTopFlags() & 0x100000, 0x100000);
    double got = 0;
    int32_t kind = 0, size = 0;
    ASSERT_EQ(a7PartParamLookup(77, &kind, &got, 8, &size), 0);
    EXPECT_EQ(got, 2.5);
    EXPECT_EQ(a7PartParamLookup(78, &kind, &got, 8, &size), 2);
    aoMemberPop();
    EXPECT_EQ(a7PartParamLookup(77, &kind, &got, 8, &size), 3);
    aoSetDispFigure(0);
}

TEST_F(MemberPush, LineMemberAccumulatesItsUnscaledFrame)
{
    Words m(19, 0.0);
    m[0] = ints(159, 18);
    m[3] = ints(0, 0);
    m[4] = 5;                       // origin x
    m[7] = 2, m[11] = 3, m[15] = 4;  // axes scaled by 2, 3, 4
    m[16] = 2, m[17] = 3, m[18] = 4;
    int32_t vf = 1, attr = 0;
    ASSERT_EQ(aoppsh(m.data(), 19, &vf, 0, &attr), 0);
    double f[12];
    aoGetLineMemberFrame(f);
    EXPECT_EQ(f[0], 5);
    EXPECT_EQ(f[3], 1);
    EXPECT_EQ(f[7], 1);
    EXPECT_EQ(f[11], 1);
    int32_t n = 0;
    EXPECT_NE(aoMemberLevelCopy(0, &n), nullptr);
    EXPECT_EQ(n, 19);
    aoMemberPop();
    aoGetLineMemberFrame(f);
    EXPECT_EQ(f[0], 0);
}

TEST_F(MemberPush, SetMemberExpandsIntoHeldFigures)
{
    const Words set = {ints(133, 5 + 18), ints(9, 1), 11, 12, 13, 14,
                       ints(132, 5), 21, 22, 31, 32, 33,
                       ints(132, 5), 23, 24, 34, 35, 36,
                       ints(132, 5), 25, 26, 37, 38, 39};
    int32_t vf = 1, attr = 0;
    ASSERT_EQ(aoppsh(set.data(), int32_t(set.size()), &vf, 0, &attr), 0);
    int32_t n = 0;
    aoMemberFigures(0, &n);
    ASSERT_EQ(n, -3);
    int32_t words = 0;
    const double* t = aoMemberTempFigure(0, 2, &words);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(lo(t[0]), 132);
    EXPECT_EQ(words, 8);
    EXPECT_EQ(aoMemberTempFigure(0, 3, &words), nullptr);
}

TEST_F(MemberPush, ReleaseDropsEveryLevelAndWhatTheyHeld)
{
    const int32_t part = figure(48);
    Words opt = cat({{ints(115, 19)}, pointMember(part, 0, 0, 0), {ints(11, 12), ints(13, 14)}});
    Words line(19, 0.0);
    line[0] = ints(159, 18);
    line[16] = line[17] = line[18] = 1;
    line[7] = line[11] = line[15] = 1;
    line[4] = 3;
    int32_t vf = 1, attr = 0;
    ASSERT_EQ(aoppsh(opt.data(), int32_t(opt.size()), &vf, 0, &attr), 0);
    ASSERT_EQ(aoppsh(line.data(), 19, &vf, 0, &attr), 0);
    ASSERT_EQ(aoppsh(opt.data(), int32_t(opt.size()), &vf, 0, &attr), 0);
    int32_t n = 0;
    ASSERT_NE(aoOptMemberIds(2, &n), nullptr);
    aoMemberPopTo(1);
    EXPECT_EQ(aoMemberDepth(), 1);
    EXPECT_EQ(aoGetPlaceTransformMode(), 3);
    aoReleaseTempRecs();
    EXPECT_EQ(aoMemberDepth(), 0);
    EXPECT_EQ(aoGetPlaceTransformMode(), 0);
    EXPECT_EQ(aoOptMemberIds(0, &n), nullptr);
    double f[12];
    aoGetLineMemberFrame(f);
    EXPECT_EQ(f[0], 0);
    double v = 0;
    int32_t kind = 0, size = 0;
    EXPECT_EQ(a7PartParamLookup(1, &kind, &v, 8, &size), 3);  // no parameter level left
}

TEST_F(MemberPush, TheTwentyFirstPushIsRefused)
{
    const Words bare = {ints(100, 1), ints(0, 0)};
    int32_t vf = 1, attr = 0;
    {
        kvview::MemberLevelGuard guard;
        for (int i = 0; i < 20; ++i) ASSERT_EQ(aoppsh(bare.data(), 2, &vf, 0, &attr), 0) << i;
        EXPECT_EQ(aoppsh(bare.data(), 2, &vf, 0, &attr), 20);
        EXPECT_EQ(aoMemberDepth(), 20);
    }
    EXPECT_EQ(aoMemberDepth(), 0);
}

}  // namespace convert_memberpush_test

namespace convert_memberpush_test {

// Records whose data words stand where their member chains are kept: the
// chain of the part's figure leads back into itself. The push refuses the
// member at once instead of listing it without end.
TEST_F(MemberPush, AChainThatLeadsBackIntoItselfIsRefused)
{
    std::vector<int32_t> ids;
    for (int32_t code : {1, 5, 48})
        ids.push_back(figure(code, {1, 2, 3, 4, 5, 6, 7, 8}));
    for (const bool withAttributes : {false, true}) {
        const Words m = withAttributes ? cat({{ints(72, 1), ints(3, 0)}, pointMember(ids[2], 1, 2, 3)})
                                       : pointMember(ids[2], 1, 2, 3);
        const int32_t attrDepth = a7AttrDepth();
        int32_t vf = 1, attr = 0;
        EXPECT_EQ(aoppsh(m.data(), int32_t(m.size()), &vf, 0, &attr), 2);
        EXPECT_EQ(aoMemberDepth(), 1);  // left for the caller, as every failure
        while (aoMemberDepth() > 0) aoMemberPop();
        EXPECT_EQ(a7AttrDepth(), attrDepth);
    }
}

}  // namespace convert_memberpush_test
namespace convert_memberpush_test {

// A point member's scale factors size its part: the level's frame and the
// placement that the walk takes from it put a segment of the part twice as
// long and from the placement point, as the decomposition places it.
TEST_F(MemberPush, APointMembersScalesSizeItsPartAboutThePlacementPoint)
{
    ASSERT_NO_FATAL_FAILURE(kindTables());
    const int32_t part = figure(48);
    struct Case {
        double scale;
        double x0, x1;
    };
    for (const Case c : {Case{1, 2000, 3000}, Case{2, 2000, 4000}, Case{0.5, 2000, 2500}}) {
        SCOPED_TRACE(c.scale);
        Words m = pointMember(part, 2000, 0, 0);
        m[14] = m[15] = m[16] = c.scale;
        int32_t vf = 1, attr = 0;
        ASSERT_EQ(aoppsh(m.data(), int32_t(m.size()), &vf, 0, &attr), 0);
        const Frame work = workFrame();
        double place[12];
        ASSERT_EQ(m_a6tim3(work.data(), place), 0);
        // As an element stream (the records' form is the display's own).
        aoSetPlaceTransformMode(0);
        Words seg = line3(0, 0, 1000, 0);
        int32_t n = int32_t(seg.size());
        ASSERT_EQ(aotr(place, seg.data(), n, &n), 0);
        EXPECT_NEAR(seg[1], c.x0, 1e-9);
        EXPECT_NEAR(seg[4], c.x1, 1e-9);
        while (aoMemberDepth() > 0) aoMemberPop();
    }
}

}  // namespace convert_memberpush_test
