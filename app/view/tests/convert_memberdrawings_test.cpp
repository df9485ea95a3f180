// One small drawing per member kind (tests/data/member-*.mst, the master
// file of a drawing database), each holding the member figure under the
// named set "MEMBER" and the part it places, written through the figure
// store's writers. Each member's display records, delivered piece by piece
// and placed, are checked against words worked out by hand. With
// KV_MAKE_MEMBER_DRAWINGS=1 the drawings are written anew (review them
// before committing).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "convert_fixture.h"
#include "db/figurewrite.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recordlayer.h"
#include "graphics/services.h"
#include "view/geometry.h"
#include "view/members.h"

namespace convert_memberdrawings_test {

using namespace convert_fixture;

// A drawing database on a master and a work file: made new, or the master
// a copy of a committed drawing opened at its latest generation.
class DrawingFile {
public:
    DrawingFile(const std::string& master, const std::string& work)
    {
        if (live()++ == 0) m_a1SetSlotCount(200);
        m_a2sdbver(1);
        int32_t m = 0, w = 0;
        EXPECT_EQ(m_aicopn0(master.c_str(), "OI", "INTO", &m), 0);
        EXPECT_EQ(m_aicopn0(work.c_str(), "OI", "OVER", &w), 0);
        EXPECT_EQ(m_a4init(&id_, m, w), 0);
        EXPECT_EQ(m_a4open(0), 0);
    }
    ~DrawingFile()
    {
        m_a4smod(0, 1);
        m_a4aclr();
        int32_t previous = 0;
        m_a2xvcb(id_, &previous);
        int32_t result = 0;
        m_a4clos(save_ ? "TO" : "CANCEL", nullptr, 0, &result);
        m_a4rtrm();
        m_a4term(id_);
        if (--live() > 0) return;
        m_aiterm();
        m_a1term();
        m_a1SetSlotCount(0);
    }
    DrawingFile(const DrawingFile&) = delete;
    DrawingFile& operator=(const DrawingFile&) = delete;
    void saveOnClose() { save_ = true; }

private:
    static int& live()
    {
        static int count = 0;
        return count;
    }
    int32_t id_ = 0;
    bool save_ = false;
};

Words pointMember(int32_t f, double x, double y, double z)
{
    return {ints(100, 16), ints(f, 0), x, y, z, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
}

// The member kinds, their members (given the part they place) and their
// display records worked out by hand.
struct Kind {
    const char* name;
    Words (*member)(int32_t part);
    Words expected;
};

// The part's shape: a line of 100 along x from its origin.
const Words kShape = line3(0, 0, 100, 0);
// A pitch item: a point, whose position (its words 1-3) the copies take
// from the path.
const Words kItem = {ints(2, 3), 0, 0, 0};

Words optionMember(int32_t part)
{
    Words m{ints(115, 18)};
    const Words nested = pointMember(part, 1000, 500, 0);
    m.insert(m.end(), nested.begin(), nested.end());
    m.push_back(ints(7, 8));  // two option identifiers
    return m;
}
// Line member: extrusions (kind 32) of the part's pieces along a path; the
// part placed by a unit point member, the path a segment of 500 up z, then
// three tail words. Each piece comes wrapped as an element of kind 32
// holding the piece and the path.
const Words kLinePath = {ints(5, 6), 0, 0, 0, 0, 0, 500};
Words lineMember(int32_t part)
{
    Words m{0, ints(32, 0)};
    const Words nested = pointMember(part, 0, 0, 0);
    m.insert(m.end(), nested.begin(), nested.end());
    m.insert(m.end(), kLinePath.begin(), kLinePath.end());
    m.insert(m.end(), {0.0, 0.0, 0.0});
    m[0] = ints(159, int32_t(m.size()) - 1);
    return m;
}
// Pitch member: the item every 250 along a path of 1000 from the origin;
// the last pitch position (1000) lies within 0.1 of the end and is dropped.
Words pitchMember(int32_t)
{
    Words m{0, ints(2, 0)};
    m.insert(m.end(), kItem.begin(), kItem.end());
    const Words path = line3(0, 0, 1000, 0);
    m.insert(m.end(), path.begin(), path.end());
    m.insert(m.end(), {250.0, 0.0, 0.0});
    m[0] = ints(132, int32_t(m.size()) - 1);
    return m;
}
// Set member: the path as its common block (e = 6, three more words), and
// the pitch member without its path.
Words setMember(int32_t)
{
    Words m{0, ints(5, 6), 0, 0, 0, 1000, 0, 0, 0, 0, 0};
    Words pitch{0, ints(2, 0)};
    pitch.insert(pitch.end(), kItem.begin(), kItem.end());
    pitch.insert(pitch.end(), {250.0, 0.0, 0.0});
    pitch[0] = ints(132, int32_t(pitch.size()) - 1);
    m.insert(m.end(), pitch.begin(), pitch.end());
    m[0] = ints(133, int32_t(m.size()) - 1);
    return m;
}
// User hatching of the square (0, 0)-(100, 100), shown as it is while
// user hatchings are not converted.
Words userHatching(int32_t part)
{
    Words s{0, ints(part, 0), ints(26, 16), ints(8, 15)};
    for (double v : {0.0, 0.0, 0.0, 100.0, 0.0, 0.0, 100.0, 100.0, 0.0, 0.0, 100.0, 0.0, 0.0, 0.0, 0.0}) s.push_back(v);
    for (double v : {0.0, 0.0, 0.0, 1.0, 0.0, 0.0}) s.push_back(v);
    s.push_back(floats(1, 1));
    s[0] = ints(134, int32_t(s.size()) - 1);
    return s;
}
// Cut structure: the part placed at (10, 20) as the item of a 2 x 2 grid
// (base point 0, first copy at (100, 0), directions to (300, 0) and (100,
// 500)).
const Words kCutWords = {0, 0, 0, 100, 0, 0, 300, 0, 0, 100, 500, 0, ints(2, 2)};
Words cutStructure(int32_t part)
{
    Words m{ints(158, 30)};
    const Words nested = pointMember(part, 10, 20, 0);
    m.insert(m.end(), nested.begin(), nested.end());
    m.insert(m.end(), kCutWords.begin(), kCutWords.end());
    return m;
}

const Words kPitchPoints = {ints(2, 3), 250, 0, 0, ints(2, 3), 500, 0, 0, ints(2, 3), 750, 0, 0};

const Kind kKinds[] = {
    {"point", [](int32_t p) { return pointMember(p, 1000, 500, 0); }, line3(1000, 500, 1100, 500)},
    {"option", optionMember, line3(1000, 500, 1100, 500)},
    {"line", lineMember, cat({{ints(32, 14)}, kShape, kLinePath})},
    {"pitch", pitchMember, kPitchPoints},
    {"set", setMember, kPitchPoints},
    {"hatching", userHatching, Words{}},
    // The array of the part's line placed as the item.
    {"cut", cutStructure, cat({{ints(153, 20)}, line3(10, 20, 110, 20), kCutWords})},
};

std::string fixturePath(const char* kind) { return std::string(KV_TEST_DATA) + "/member-" + kind + ".mst"; }

class MemberDrawings : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        awSetViewServices(nullptr);
        a7AttrReset();
        a7SetAttrMode(0);
        aoSetHatchConv(1);
        aoReleaseTempRecs();
    }
    void TearDown() override
    {
        setGraphicsServices(nullptr);
        aoReleaseTempRecs();
        awSetViewServices(nullptr);
        kvtest::ViewWindows::TearDown();
    }
    static bool kindTables()
    {
#ifdef KV_KIND_TABLES_SHIPPED
        return a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
#else
        return false;
#endif
    }
    // The member figure of the drawing open now.
    static int32_t memberFigure()
    {
        int32_t set = 0, m = 0, n = 0, cursor = 0;
        if (m_a5iqsi("MEMBER", -1, &set) != 0 || set == 0) return 0;
        m_a4sgf(set, &m, 1, &n, &cursor);
        return n == 1 ? m_a4sf1(m, 5) : 0;
    }
    kvtest::TempDir dir_;
};

TEST_F(MemberDrawings, MakeTheDrawings)
{
    const char* make = std::getenv("KV_MAKE_MEMBER_DRAWINGS");
    if (make == nullptr || std::string(make) != "1") GTEST_SKIP() << "KV_MAKE_MEMBER_DRAWINGS=1 writes them";
    ASSERT_TRUE(kindTables());
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        const std::string master = dir_.file(std::string(k.name) + ".mst");
        {
            DrawingFile d(master, dir_.file(std::string(k.name) + ".wrk"));
            // The part: a record representing itself by its shape (relation 5).
            Words shape = kShape;
            int32_t shapeFig = 0, position = 0;
            ASSERT_EQ(a7WriteFigure(&shapeFig, shape.data(), int32_t(shape.size()), &position), 0);
            int32_t part = 0;
            ASSERT_EQ(m_a4cd(&part), 0);
            m_a4pci1(part, 1);
            m_a4pci2(part, 48);
            int32_t lookup = 0, mode = 0;
            m_a4qmod(&lookup, &mode);
            m_a4smod(0, 2);
            m_a4l(part, 5, shapeFig, 0);
            m_a4smod(lookup, mode);
            Words member = k.member(part);
            int32_t fig = 0;
            ASSERT_EQ(a7WriteFigure(&fig, member.data(), int32_t(member.size()), &position), 0);
            int32_t set = 0, holder = 0;
            m_a5cs("MEMBER", -1, 10, &set);
            ASSERT_NE(set, 0);
            ASSERT_EQ(m_a4ci(set, &holder), 0);
            m_a4qmod(&lookup, &mode);
            m_a4smod(0, 2);
            m_a4l(holder, 5, fig, 0);
            m_a4smod(lookup, mode);
            d.saveOnClose();
        }
        std::filesystem::copy_file(master, fixturePath(k.name), std::filesystem::copy_options::overwrite_existing);
    }
}

TEST_F(MemberDrawings, EachMemberKindComesOutAsWorkedByHand)
{
    ASSERT_TRUE(kindTables());
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        const std::string master = dir_.file(std::string(k.name) + ".mst");
        ASSERT_TRUE(std::filesystem::exists(fixturePath(k.name)));
        std::filesystem::copy_file(fixturePath(k.name), master);
        DrawingFile d(master, dir_.file(std::string(k.name) + ".wrk"));
        const int32_t fig = memberFigure();
        ASSERT_NE(fig, 0);
        Words all, out(200);
        int32_t state = 0, calls = 0;
        const int32_t depth = a7AttrDepth();
        do {
            int32_t vf = 0, key = 0, w = 0;
            ASSERT_EQ(aoElemGeom(fig, 1, &vf, &key, out.data(), 200, &w, &state), 0);
            ASSERT_GE(w, 0);
            ASSERT_LE(w, 200);
            all.insert(all.end(), out.begin(), out.begin() + w);
        } while (state != 0 && ++calls < 100);
        EXPECT_EQ(state, 0);
        EXPECT_EQ(aoMemberDepth(), 0);
        EXPECT_EQ(a7AttrDepth(), depth);
        if (std::string(k.name) == "hatching") {
            // The hatching itself, naming its pattern part.
            ASSERT_FALSE(all.empty());
            EXPECT_EQ(lo(all[0]), 134);
            EXPECT_EQ(int32_t(all.size()), hi(all[0]) + 1);
            const Words stored = userHatching(0);
            EXPECT_EQ(Words(all.begin() + 2, all.end()), Words(stored.begin() + 2, stored.end()));
            continue;
        }
        ASSERT_EQ(all.size(), k.expected.size());
        for (size_t i = 0; i < all.size(); ++i) {
            // Words of two int32 (headers, counts) are equal bit for bit,
            // coordinates within the placement's rounding.
            const bool ints = std::fpclassify(k.expected[i]) == FP_SUBNORMAL || std::fpclassify(all[i]) == FP_SUBNORMAL;
            if (ints) {
                EXPECT_EQ(lo(all[i]), lo(k.expected[i])) << i;
                EXPECT_EQ(hi(all[i]), hi(k.expected[i])) << i;
            } else {
                EXPECT_NEAR(all[i], k.expected[i], 1e-9) << i;
            }
        }
    }
}

}  // namespace convert_memberdrawings_test
