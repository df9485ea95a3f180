// A whole graph copied from one drawing into another: entities in a named
// set, a link record, a list record, structured, composite and
// id-carrying figures and a keyed alternative set. The copy follows the
// copy rules, the source stays as it was and every visit mark is gone.
#include <map>

#include "copydb.h"
#include "db/copyops.h"
#include "db/keyededit.h"
#include "hlwa4/namedset.h"

namespace copyacross_cases {

using accesstest::CopyDatabase;
using accesstest::Ids;
using accesstest::kHolder;

constexpr int32_t kDistanceText = 148;   // data word 5 names a record

class CopyAcross : public CopyDatabase {
protected:
    // Every word of a record: prefix then data.
    static Ids words(int32_t id)
    {
        Ids prefix(size_t(m_a4gcsz(id)));
        int32_t got = 0;
        m_a4gcn(id, 1, static_cast<int32_t>(prefix.size()), prefix.data(), &got);
        Ids all = prefix;
        const Ids d = data(id);
        all.insert(all.end(), d.begin(), d.end());
        return all;
    }
    static std::map<int32_t, Ids> snapshot(const Ids& ids)
    {
        std::map<int32_t, Ids> s;
        for (int32_t id : ids) s[id] = words(id);
        return s;
    }
    static Ids relatedAll(int32_t a, int32_t r)
    {
        Ids out(100);
        int32_t n = 0, cursor = 0;
        m_a4sf(a, r, out.data(), 100, &n, &cursor);
        out.resize(size_t(n));
        return out;
    }
};

TEST_F(CopyAcross, AGraphArrivesByTheCopyRulesAndTheSourceIsUntouched)
{
    accesstest::KindBuilder()
        .kind(kHolder, {{5, 0, 1, 1, 1, 1, 1}, {6, 8, 1, 0, 0, 0, 1}, {8, 60, 1, 0, 2, 2, 0}})
        .kind(kDistanceText, {{3, 0, 0, 0}})
        .realFields(kDistanceText, {{5, 0}})
        .install();
    int32_t setS = 0;
    m_a5cs("S", 1, 2, &setS);
    int32_t e1 = 0;
    ASSERT_EQ(m_a4ci(setS, &e1), 0);
    const int32_t e2 = record(2), e3 = record(2), outside = record(2);
    m_a4l(e1, 8, e2, 7);
    m_a4l(e1, 8, e3, 7);                       // e1's word 8: a link record
    const int32_t link = m_a4gdx(e1, 8);
    const int32_t list = record(3);
    m_a4l(e1, 23, list, 0);                    // 定義子: e1's own list
    m_a4pd(list, 1, e2);
    m_a4l(e2, 7, outside, 8);                  // never followed: e2 is also attached to outside
    const int32_t f = figure(kHolder), g = figure(7), ref = figure(7);
    m_a4l(e2, 5, f, 0);
    m_a4l(f, 5, g, 0);                         // owned by f
    m_a4l(f, 6, ref, 8);                       // a reference f does not own
    const int32_t comp = figure(0), dist = figure(kDistanceText);
    m_a4pc(comp, 12, 2);
    m_a4pc(comp, 13, 0);
    m_a4pdn(comp, 1, 6, Ids{1, 2, 3, 4, ref, g}.data());   // word 6 is followed, word 5 not
    m_a4l(e3, 6, comp, 0);
    m_a4pdn(dist, 1, 6, Ids{0, 0, 0, 0, g, 0}.data());
    m_a4l(e3, 13, dist, 0);
    const int32_t k1 = figure(7), k2 = figure(7);
    ASSERT_EQ(b4kl3(e3, 5, Ids{1, 1}.data(), 2, k1, 0), 0);
    ASSERT_EQ(b4kl3(e3, 5, Ids{1, 2}.data(), 2, k2, 0), 0);
    const int32_t keyed = m_a4sf1(e3, 5);
    const Ids source{e1, e2, e3, outside, link, list, f, g, ref, comp, dist, k1, k2, keyed};
    const auto before = snapshot(source);

    a5CopySetDbs(drawing(), target());
    Ids out(1);
    ASSERT_EQ(b4CopyWithOwned(&e1, 1, out.data()), 0);
    a5CopySetDbs(0, 0);
    EXPECT_EQ(current(), drawing());
    EXPECT_EQ(snapshot(source), before);

    makeCurrent(target());
    const int32_t c1 = out[0];
    int32_t targetS = 0;
    ASSERT_EQ(m_a5iqsi("S", 1, &targetS), 0);
    EXPECT_EQ(m_a4gc(c1, 4), targetS);
    const Ids kids = relatedAll(c1, 8);
    ASSERT_EQ(kids.size(), 2u);
    const int32_t c2 = m_a4sf1(c1, 23) != 0 ? data(m_a4sf1(c1, 23))[0] : 0;
    ASSERT_NE(c2, 0);
    const int32_t c3 = kids[0] == c2 ? kids[1] : kids[0];
    EXPECT_EQ(m_a4sf1(c2, 7), c1);
    EXPECT_EQ(m_a4sf1(c3, 7), c1);
    EXPECT_EQ(m_a4gc(m_a4sf1(c1, 23), 9), c1);
    EXPECT_EQ(m_a4gc(c2, 4), 0);
    // Figures: owned copies follow, outside references are 0.
    const int32_t cf = m_a4sf1(c2, 5);
    ASSERT_NE(cf, 0);
    EXPECT_EQ(m_a4gc(cf, 10), c2);
    const int32_t cg = m_a4gdx(cf, 5);
    EXPECT_EQ(m_a4gci2(cg), 7);
    EXPECT_EQ(m_a4gdx(cf, 6), 0);
    EXPECT_EQ(m_a4sf1(c2, 7), c1);   // only the copied partner is left of word 7's list
    // The composite and the id inside the distance text name the copies.
    const int32_t ccomp = m_a4gdx(c3, 6);
    EXPECT_EQ(data(ccomp), (Ids{1, 2, 3, 4, 0, cg}));
    const int32_t cdist = m_a4gdx(c3, 13);
    EXPECT_EQ(data(cdist)[4], cg);
    // The keyed set keeps its conditions with the members' copies.
    const int32_t ckeyed = m_a4sf1(c3, 5);
    ASSERT_NE(ckeyed, 0);
    const Ids kw = data(ckeyed);
    ASSERT_EQ(kw.size(), 8u);
    EXPECT_EQ((Ids{kw[0], kw[1], kw[2], kw[4], kw[5], kw[6]}), (Ids{2, 1, 1, 2, 1, 2}));
    EXPECT_EQ(m_a4gci2(kw[3]), 7);
    EXPECT_EQ(m_a4gc(kw[3], 10), ckeyed);
    for (int32_t id : {c1, c2, c3, cf, cg, ccomp, cdist, ckeyed}) EXPECT_GE(m_a4gc(id, 4), 0) << id;
    makeCurrent(drawing());
}

}  // namespace copyacross_cases
