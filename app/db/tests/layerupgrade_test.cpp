// Upgrade steps for layers, groups and attributes on drawings built in the
// old layouts.
#include <cstring>
#include <string>

#include "accessdb.h"
#include "db/layerupgrade.h"
#include "hlwa4/namedset.h"
#include "hlwa4/variable.h"

namespace layerupgrade_cases {

using namespace accesstest;

class LayerUpgrade : public AccessDatabase {
protected:
    static void setVariable(const char* key8, int32_t value)
    {
        int32_t key[2];
        std::memcpy(key, key8, 8);
        m_a4pvlp(1, 0, key, 2, &value, 1);
    }
    static int32_t figure(int32_t kind, int32_t code, int32_t word1)
    {
        const int32_t f = record(10);
        m_a4pci1(f, kind);
        m_a4pci2(f, code);
        m_a4pd(f, 1, word1);
        m_a4pd(f, 2, 7);
        return f;
    }
    // A model group with its coordinate-system figure and one cell whose
    // members lead to the figures given; the coordinate-system figure.
    static int32_t group(std::initializer_list<int32_t> figures)
    {
        const int32_t g = record(2), entry = record(2), cs = figure(1, 1, 1), cell = record(2);
        m_a4l(g, 10, entry, 9);
        m_a4l(entry, 5, cs, 0);
        m_a4l(g, 8, cell, 7);
        for (const int32_t f : figures) {
            const int32_t member = record(2);
            m_a4lh(cell, 4, member, 1);
            m_a4l(member, 5, f, 0);
        }
        const int32_t list = record(11);
        m_a4pd(list, 1, g);
        setVariable("GROUP   ", list);
        return cs;
    }
    static std::vector<int32_t> chain(int32_t cs)
    {
        std::vector<int32_t> ids(16);
        int32_t n = 0, cursor = 0;
        m_a4sfh(cs, 5, ids.data(), 16, 1, &n, &cursor);
        ids.resize(static_cast<size_t>(n));
        return ids;
    }
    static std::string name(int32_t record)
    {
        char b[64];
        int32_t length = 0;
        m_a5gnam(record, b, 64, &length);
        return std::string(b, static_cast<size_t>(length));
    }
    static int32_t set(const std::string& n, int32_t memberType = 2)
    {
        int32_t s = 0;
        m_a5cs(n.data(), static_cast<int32_t>(n.size()), memberType, &s);
        EXPECT_NE(s, 0) << n;
        return s;
    }
};

TEST_F(LayerUpgrade, ListVariablesBecomePlainWorkRecordsOnce)
{
    const int32_t old = record(3), plain = record(11);
    ASSERT_EQ(m_a4pdn(old, 1, 3, std::vector<int32_t>{11, 12, 13}.data()), 0);
    m_a4pd(plain, 1, 5);
    setVariable("LAYER   ", old);
    setVariable("ZGROUP  ", plain);
    setVariable("SLAYER  ", 0);          // zero: passed over
    setVariable("SGROUP  ", 999999);     // names no record: listed, passed over
    const auto diagnostics = captureDiagnostics([] { B0LayerVars(); });
    EXPECT_NE(diagnostics.find("B0LayerVars"), std::string::npos);
    EXPECT_EQ(m_a4gcc(old), 11);
    EXPECT_EQ(m_a4gcsz(old), 4);
    EXPECT_EQ(m_a4gc(old, 4), 0);
    EXPECT_EQ(data(old), (std::vector<int32_t>{11, 12, 13}));
    EXPECT_EQ(data(plain), std::vector<int32_t>{5});
    B0LayerVars();   // twice equals once
    EXPECT_EQ(m_a4gcc(old), 11);
    EXPECT_EQ(data(old), (std::vector<int32_t>{11, 12, 13}));
}

TEST_F(LayerUpgrade, AttributeItemNamesMoveToTheirNameRecords)
{
    const int32_t items = set("属性項目", 2);
    int32_t key[2];
    std::memcpy(key, "属性項目", 8);
    m_a4pvlp(1, 0, key, 2, &items, 1);
    int32_t exact = 0, longer = 0, damaged = 0;
    ASSERT_EQ(m_a4ci(items, &exact), 0);
    ASSERT_EQ(m_a4ci(items, &longer), 0);
    ASSERT_EQ(m_a4ci(items, &damaged), 0);
    // "ABCDEFGH" fills two words exactly, nothing behind it: n = 5.
    std::vector<int32_t> w = {1, 2, 8, 0, 0};
    std::memcpy(&w[3], "ABCDEFGH", 8);
    m_a4pdn(exact, 1, 5, w.data());
    // "XYZ" in one word and two values behind it.
    std::vector<int32_t> v = {3, 4, 3, 0, 70, 80};
    std::memcpy(&v[3], "XYZ", 3);
    m_a4pdn(longer, 1, 6, v.data());
    // A name longer than the record: passed over, untouched.
    m_a4pdn(damaged, 1, 4, std::vector<int32_t>{5, 6, 40, 0}.data());

    const auto diagnostics = captureDiagnostics([] { EXPECT_EQ(arcnv20(), 0); });
    EXPECT_NE(diagnostics.find("arcnv20"), std::string::npos);
    EXPECT_EQ(name(items), "%&属性項目");
    EXPECT_EQ(name(exact), "ABCDEFGH");
    EXPECT_EQ(data(exact), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(name(longer), "XYZ");
    EXPECT_EQ(data(longer), (std::vector<int32_t>{3, 4, 70, 80}));
    EXPECT_EQ(data(damaged), (std::vector<int32_t>{5, 6, 40, 0}));
    // Again: no set of the old name, 1, nothing converted twice.
    EXPECT_EQ(arcnv20(), 1);
    EXPECT_EQ(data(longer), (std::vector<int32_t>{3, 4, 70, 80}));
}

TEST_F(LayerUpgrade, AttributeSetMembersOfKindZeroBecomeAttributeRecords)
{
    const int32_t plus = set("+&", 10), named = set("+&WALL", 10), other = set("WALL", 10);
    int32_t a = 0, b = 0, c = 0, d = 0;
    m_a4ci(plus, &a);
    m_a4ci(named, &b);
    m_a4ci(named, &c);
    m_a4ci(other, &d);
    m_a4pci1(c, 2);   // a keyed set keeps its kind
    EXPECT_EQ(arcnv090204(), 0);
    EXPECT_EQ((std::vector<int32_t>{m_a4gci1(a), m_a4gci1(b), m_a4gci1(c), m_a4gci1(d)}),
              (std::vector<int32_t>{3, 3, 2, 0}));
}

TEST_F(LayerUpgrade, PointMembersWithAZeroFirstWordJoinTheCoordinateSystem)
{
    const int32_t point = figure(1, 100, 0), point2d = figure(1, 10100, 0), linked = figure(1, 100, 4),
                  line = figure(1, 1, 0);
    const int32_t cs = group({point, point2d, linked, line});
    EXPECT_EQ(b0itoj(), 0);
    const std::vector<int32_t> members = chain(cs);
    EXPECT_EQ(members.size(), 2u);
    EXPECT_NE(std::find(members.begin(), members.end(), point), members.end());
    EXPECT_NE(std::find(members.begin(), members.end(), point2d), members.end());
    EXPECT_EQ(m_a4gdx(line, 1), 0);
    // Run again: their first word holds the chain entry now; nothing twice.
    EXPECT_EQ(b0itoj(), 0);
    EXPECT_EQ(chain(cs).size(), 2u);
}

TEST_F(LayerUpgrade, FiguresThatCannotBeRefiledAreListedAndTheWalkGoesOn)
{
    // Code 0 has no kind: each re-filing fails, each figure is listed.
    const int32_t f1 = figure(1, 0, 0), f2 = figure(1, 0, 0);
    group({f1, f2});
    const std::string diagnostics = captureDiagnostics([] { EXPECT_EQ(b0RepairCood(), 0); });
    EXPECT_NE(diagnostics.find("CCC Error  mdpr"), std::string::npos);
    EXPECT_NE(diagnostics.find(std::to_string(f1)), std::string::npos);
    EXPECT_NE(diagnostics.find(std::to_string(f2)), std::string::npos);
}

TEST_F(LayerUpgrade, CompanionsAreRepairedOnlyWhereASetHasTwoOrMore)
{
    // A has its own companion and B's; C has one wrongly named companion.
    const int32_t a = set("A"), atA = set("@@A"), atB = set("@@B"), c = set("C"), atX = set("@@X");
    m_a4l(a, 7, atA, 8);
    m_a4l(a, 7, atB, 8);
    m_a4l(c, 7, atX, 8);
    EXPECT_EQ(b0RepairCompanions(), 0);
    EXPECT_EQ(m_a4sf1(a, 7), atA);
    EXPECT_EQ(m_a4sfn(a, 7), 1);
    int32_t b = 0;
    ASSERT_EQ(m_a5iqsi("B", 1, &b), 0);   // made for its orphaned companion
    EXPECT_EQ(m_a4sf1(b, 7), atB);
    EXPECT_EQ(m_a4sf1(c, 7), atX);         // one companion: untouched

    // D with two companions of other sets ends with none (3); E with a plain
    // set among its related is left (1).
    const int32_t dd = set("D"), d2 = set("@@D2"), e = set("E"), plain = set("PLAIN");
    m_a4l(dd, 7, d2, 8);
    m_a4l(dd, 7, set("@@D3"), 8);
    m_a4l(e, 7, plain, 8);
    m_a4l(e, 7, set("@@E"), 8);
    const std::string diagnostics = captureDiagnostics([] { EXPECT_EQ(b0RepairCompanions(), 1); });
    EXPECT_NE(diagnostics.find("no companion name"), std::string::npos);
    EXPECT_NE(diagnostics.find("companions"), std::string::npos);
    EXPECT_EQ(m_a4sfn(dd, 7), 0);
    EXPECT_EQ(m_a4sfn(e, 7), 2);
}

}  // namespace layerupgrade_cases
