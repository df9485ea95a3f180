// The Boolean driver: refusals before any engine runs, and its pairing,
// growth and assembly over engines that answer by a table of contacts.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "booleans/api.h"
#include "booleans/driver.h"
#include "booleans_fixture.h"
#include "db/attrstack.h"
#include "graphics/agoptions.h"
#include "hlwaz/status.h"
#include "kvtest/booleanfixtures.h"

namespace {

using kvtest::BOX;
using kvtest::face25;
using kvtest::group;
using kvtest::headerWord;
using kvtest::Words;

Words join(std::initializer_list<Words> parts)
{
    Words w;
    // The elements are laid end to end with no container around them, so the driver sees each as a
    // separate member of the figure.
    for (const Words& p : parts) w.insert(w.end(), p.begin(), p.end());
    return w;
}

// A surface tagged by its first x: the engines below read only the tags.
Words tagged(double id) { return face25({{id, 0, 0}, {id + 1, 0, 0}, {id, 1, 0}}, {0, 0, 1}); }
Words segment() { return {headerWord(5, 6), 0, 0, 0, 1, 1, 1}; }

// The tags and faces of a run.
std::vector<Words> facesOf(const double* s, int32_t n)
{
    std::vector<Words> r;
    for (int32_t p = 0; p < n;) {
        const int32_t code = kvtest::lowHalf(s[p]) & 0xffff, count = kvtest::highHalf(s[p]);
        // A 35 or 38 is stepped into, not over: only its header word is passed, and its members
        // come next. Nested sets are flattened this way without recursion.
        if (code == 35 || code == 38) {
            ++p;
            continue;
        }
        // The copy keeps the header at word 0, which puts the first x, the tag, at word 2.
        if (code == 25) r.emplace_back(s + p, s + p + count + 1);
        p += count + 1;
    }
    return r;
}

// Takes the place of geometry: two runs meet when a face of one and a face of the other have their
// tags listed as a pair, in either order. A status other than 0 fails every call, while shortOnce
// makes one call report too little room.
struct Fake {
    std::set<std::pair<int, int>> touching;
    int calls = 0, status = 0, shortOnce = 0;
    bool meets(const double* a, int32_t na, const double* b, int32_t nb) const
    {
        for (const Words& fa : facesOf(a, na))
            for (const Words& fb : facesOf(b, nb))
                if (touching.count({int(fa[2]), int(fb[2])}) || touching.count({int(fb[2]), int(fa[2])})) return true;
        return false;
    }
};
Fake fake;

// Union: a set of both runs' faces; difference: nothing left; intersection:
// figure 2's faces.
int32_t fakeTdop(int32_t, const double* a, int32_t na, int32_t, const double* b, int32_t nb, double* out, int32_t room,
                 int32_t* written)
{
    // Counted before any answer is chosen, so failed and repeated calls are included.
    ++fake.calls;
    if (fake.status != 0) return kv::fail(fake.status);
    if (!fake.meets(a, na, b, nb)) return -10;
    std::vector<Words> faces;
    // The operation is taken from avCurrentOp, as the unnamed first parameter is not used. For a
    // union the faces of figure 1 come first, then those of figure 2.
    if (avCurrentOp == 1)
        for (const double* s : {a, b}) {
            std::vector<Words> f = facesOf(s, s == a ? na : nb);
            faces.insert(faces.end(), f.begin(), f.end());
        }
    if (avCurrentOp == 3) faces = facesOf(b, nb);
    // A difference arrives here with no faces and answers status 0 with 0 words, meaning that
    // everything was removed. No empty set is written.
    Words w = faces.empty() ? Words{} : group(35, faces);
    // Too little room leaves out and written untouched. The flag is cleared before returning, so a
    // repeated call can succeed.
    if (fake.shortOnce > 0 || int32_t(w.size()) > room) {
        fake.shortOnce = 0;
        return kv::fail(1);
    }
    std::memcpy(out, w.data(), w.size() * 8);
    *written = int32_t(w.size());
    return 0;
}

class Driver : public booleans_tests::BooleansTest {
protected:
    void SetUp() override
    {
        BooleansTest::SetUp();
        // The contacts, the call count and the forced failures are shared by the whole file, so
        // each test starts from a fresh set.
        fake = Fake{};
    }
    void TearDown() override
    {
        avSetEngines(nullptr);
        BooleansTest::TearDown();
    }
    void useFake()
    {
        avEngines e{};
        // The other entries stay null. The tests that call useFake build their figures from code
        // 25 faces alone.
        e.avtdop = fakeTdop;
        avSetEngines(&e);
    }
    int32_t run(int32_t op, const Words& a, const Words& b, Words& out, int32_t capacity = 100000)
    {
        out.assign(size_t(capacity) + 1, 0.0);
        // A refused or failed run must leave this -1 standing, which several tests check.
        written = -1;
        return avBooleanOp(op, a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), out.data(), capacity,
                           &written);
    }
    int32_t written = -1;
};

TEST_F(Driver, RefusalsLeaveEverySettingAsOnEntry)
{
    // No substitute engine is set here. In the rows below -13 falls on figures that do not go
    // together under the operation, and on operation 0; -11 falls on rows holding a point, a 47 or
    // a 200.
    const Words box = BOX(0, 0, 0, 10, 10, 10), face = tagged(0), seg = segment();
    Words text47 = {headerWord(47, 3), 0, 0, 0};
    reinterpret_cast<char*>(&text47[2])[1] = 2;  // upward
    const Words point = {headerWord(2, 3), 1, 2, 3}, code200 = {headerWord(200, 1), 0};
    const Words twoFaces = group(35, {tagged(0), tagged(5)});
    const struct {
        int32_t op;
        Words a, b;
        int32_t status;
    } cases[] = {
        {2, box, face, -13},  {1, box, face, -13},   {3, kvtest::SQ(0, 0, 1, 1), box, -13},
        {2, box, seg, -13},   {1, seg, seg, -13},    {4, box, twoFaces, -13},
        {1, point, box, -11}, {2, box, text47, -11}, {3, code200, box, -11},
        {0, box, box, -13},
    };
    const int32_t pushed[] = {71, 1, 5, 0};
    for (const auto& c : cases) {
        // The settings get marked values before each row, so a refusal that leaves them changed or
        // put back to some default is caught.
        ASSERT_EQ(agSetIntOption(1, 7), 0);
        agHatchMode = 3;
        avSeparateSwitch = 4;
        ASSERT_EQ(a7AttrPush(pushed, 4), 0);
        Words out;
        EXPECT_EQ(run(c.op, c.a, c.b, out), c.status) << "op " << c.op;
        EXPECT_EQ(azerr, c.status);
        EXPECT_EQ(written, -1);
        int32_t option = 0;
        agGetIntOption(1, &option);
        EXPECT_EQ(option, 7);
        EXPECT_EQ(agHatchMode, 3);
        EXPECT_EQ(avSeparateSwitch, 4);
        EXPECT_EQ(a7AttrDepth(), 1);
        // Empties the stack so that the next row's push gives a depth of 1 again.
        a7AttrReset();
    }
}

TEST_F(Driver, ClassesComeFromTheTableWithABound)
{
    Words text44 = {headerWord(44, 3), 0, 0, 0};
    const Words s = join({group(68, {Words{0}, tagged(1)}), text44, Words{headerWord(213, 1), 0},
                          Words{headerWord(300, 1), 0}, Words{headerWord(10005, 4), 0, 0, 1, 1}});
    const double* addr[8];
    int8_t cls[8];
    int32_t n = 0;
    ASSERT_EQ(avClassifyElements(0, s.data(), int32_t(s.size()), addr, cls, 8, &n), 0);
    ASSERT_EQ(n, 5);
    EXPECT_EQ(std::vector<int>(cls, cls + n), (std::vector<int>{6, 2, 2, 2, 1}));
    EXPECT_EQ(addr[1], s.data() + 2);  // after the container's parameter word
    // Five elements do not fit a list of 4, which is reported as 1.
    EXPECT_EQ(avClassifyElements(0, s.data(), int32_t(s.size()), addr, cls, 4, &n), 1);
    // The header announces 40 values in a stream of 2 words; the walk must stop with 3 instead of
    // reading on.
    const Words damaged = {headerWord(25, 40), 0};
    EXPECT_EQ(avClassifyElements(0, damaged.data(), 2, addr, cls, 8, &n), 3);
}

TEST_F(Driver, UnionMergesThroughFigureTwoInLaterPasses)
{
    useFake();
    // Face 1 first merges with 3. Face 2 touches neither 1 nor anything else on its own, but it
    // does touch the merged set, because 3 is now part of it.
    fake.touching = {{1, 3}, {2, 3}};
    // A1 does not touch A2; both touch B only.
    const Words a = join({tagged(1), tagged(2)}), b = tagged(3);
    Words out;
    ASSERT_EQ(run(1, a, b, out), 0);
    const std::vector<Words> faces = facesOf(out.data(), written);
    // Size and tags are checked together: a figure 2 written twice would give the right tags but
    // four faces.
    ASSERT_EQ(faces.size(), 3u);
    std::set<int> tags;
    for (const Words& f : faces) tags.insert(int(f[2]));
    EXPECT_EQ(tags, (std::set<int>{1, 2, 3}));

    fake.touching = {{1, 3}};  // A2 merges with nothing
    // Although 1 and 3 do touch, one member left unmerged turns the whole union into -10 with
    // nothing written.
    EXPECT_EQ(run(1, a, b, out), -10);
    EXPECT_EQ(written, -1);
}

TEST_F(Driver, DifferenceKeepsWhatFigureTwoMissesAndDropsWhatItRemoves)
{
    useFake();
    fake.touching = {{1, 9}};
    const Words a = join({tagged(1), tagged(2)}), b = tagged(9);
    Words out;
    ASSERT_EQ(run(2, a, b, out), 0);
    // Face 1 is answered with 0 words and disappears; face 2 was never touched and comes back word
    // for word, without a set around it.
    EXPECT_EQ(Words(out.begin(), out.begin() + written), tagged(2));
    fake.touching = {};
    EXPECT_EQ(run(2, a, b, out), -10);
}

TEST_F(Driver, IntersectionWritesEachCommonPartAtOnce)
{
    useFake();
    fake.touching = {{1, 8}, {1, 9}};
    Words out;
    ASSERT_EQ(run(3, tagged(1), join({tagged(8), tagged(9)}), out), 0);
    // Each pair that meets yields its own set, in the order of figure 2's members; they are not
    // gathered into one.
    EXPECT_EQ(Words(out.begin(), out.begin() + written), join({group(35, {tagged(8)}), group(35, {tagged(9)})}));
}

TEST_F(Driver, OutputAndResultRoomGrowOrAreReported)
{
    useFake();
    fake.touching = {{1, 3}};
    const Words a = tagged(1), b = tagged(3);
    Words out;
    ASSERT_EQ(run(1, a, b, out), 0);
    const Words whole(out.begin(), out.begin() + written);
    const int32_t need = written;
    // One word short is enough to be refused, and the exact size is accepted further down.
    EXPECT_EQ(run(1, a, b, out, need - 1), 1);
    EXPECT_EQ(written, -1);
    fake.shortOnce = 1;  // the engine asks for more room once
    const int before = fake.calls;
    ASSERT_EQ(run(1, a, b, out, need), 0);
    // The call that came up short and its repetition make two; the caller sees only the complete
    // result.
    EXPECT_EQ(fake.calls - before, 2);
    EXPECT_EQ(Words(out.begin(), out.begin() + written), whole);
    fake.status = 7;
    // The engine's 7 comes back as 7006, that is 7 times 1000 plus 6, whereas -12 below passes
    // through unchanged.
    EXPECT_EQ(run(1, a, b, out), 7006);
    fake.status = -12;
    EXPECT_EQ(run(1, a, b, out), -12);
}

TEST_F(Driver, ContainersKeepTheirOrderAndCountsAndAreBounded)
{
    useFake();
    fake.touching = {{1, 9}};
    // The removed member leaves its set with the kept one only; a set left
    // empty is removed altogether.
    const Words a = join({group(35, {tagged(1), tagged(2)}), group(35, {tagged(1)})});
    Words out;
    ASSERT_EQ(run(2, a, tagged(9), out), 0);
    // The first set must be written with a new count for its one remaining member.
    EXPECT_EQ(Words(out.begin(), out.begin() + written), group(35, {tagged(2)}));

    Words nested = tagged(1);
    for (int i = 0; i < 11; ++i) nested = group(35, {nested});
    fake.touching = {{1, 3}};
    // Eleven sets around one face are refused with 2, while the ten below are still accepted.
    EXPECT_EQ(run(1, nested, tagged(3), out), 2);
    Words ten = tagged(1);
    for (int i = 0; i < 10; ++i) ten = group(35, {ten});
    ASSERT_EQ(run(1, ten, tagged(3), out), 0);
    EXPECT_EQ(facesOf(out.data(), written).size(), 2u);
}

TEST_F(Driver, AnOutputOverFigureOneIsRefusedUnwritten)
{
    useFake();
    Words a = join({tagged(1), Words(50, 0.0)});
    const Words b = tagged(3), copy = a;
    int32_t w = -1;
    // The output would begin at word 10 of a figure that is 20 words long, so writing it would
    // destroy input still to be read.
    EXPECT_EQ(avBooleanOp(1, a.data(), 20, b.data(), int32_t(b.size()), a.data() + 10, 40, &w), 3);
    EXPECT_EQ(a, copy);
    EXPECT_EQ(w, -1);
}

}  // namespace
