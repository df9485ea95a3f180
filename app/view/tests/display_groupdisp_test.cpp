// The group display: member records and lists, the group's list, record
// and journal record, figures that members place shown first on levels of
// their own, the 20-level limit and the registration of part groups.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "kvtest/database.h"
#include "kvtest/glrecorder.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "view/displayhooks.h"
#include "view/dispoptions.h"
#include "view/glbind.h"
#include "view/groupdisp.h"
#include "view/keyset.h"
#include "view/partial.h"
#include "view/register.h"
#include "view/services.h"
#include "view/table.h"
#include "view/targets.h"

namespace display_groupdisp_test {

struct Shown {
    float box[6] = {0, 0, 0, 1, 1, 1};
    int32_t flags = 0x1;
    int32_t status = 0;
};

struct Log {
    std::map<int32_t, Shown> shown;                   // by representing record
    std::map<int32_t, std::vector<int32_t>> refs;     // a member's placed figures
    std::vector<std::pair<int32_t, int32_t>> displays;  // (member, repr)
    std::vector<std::vector<int32_t>> journal;
    int32_t progressDepth = 0, progressOpened = 0, progressClosed = 0;
};
Log& log()
{
    static Log l;
    return l;
}

int32_t bits(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}
float real(int32_t i)
{
    float f = 0;
    std::memcpy(&f, &i, sizeof f);
    return f;
}

class GroupDisplay : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        kvview::keySetResetAll();
        aoDisplayOptionsReset();
        log() = Log{};
        db_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("d"));
        ViewServices s = awViewServices();
        s.displayJournalAppend = [](int32_t kind, const int32_t* words, int32_t n) -> int32_t {
            // The group records (kinds 6 and 7 here); registration writes kind 4.
            if (kind != 6 && kind != 7) return 0;
            std::vector<int32_t> r{kind};
            r.insert(r.end(), words, words + n);
            log().journal.push_back(r);
            return 0;
        };
        kv::view::ElementHooks elements{};
        elements.aoElemColour = [](int32_t, int32_t* list, int32_t*, int32_t, int32_t* words) -> int32_t {
            *list = 0;
            *words = 0;
            return 0;
        };
        s.memberRefs = [](int32_t member, int32_t* out, int32_t capacity, int32_t* n, int32_t* more) {
            const auto& r = log().refs[member];
            *n = std::min<int32_t>(capacity, int32_t(r.size()));
            std::copy(r.begin(), r.begin() + *n, out);
            *more = 0;
        };
        s.progressDepth = []() -> int32_t { return log().progressDepth; };
        s.progressBegin = [](const char*, int32_t, int32_t, int32_t, int32_t) -> int32_t {
            ++log().progressOpened;
            return 0;
        };
        s.progressEnd = []() -> int32_t {
            ++log().progressClosed;
            return 0;
        };
        kv::view::setElementHooks(&elements);
        awSetViewServices(&s);
        AoDisplayHooks h{};
        h.elemDisplay = [](int32_t, int32_t member, int32_t repr, double*, int32_t, double*, int32_t, double*,
                           int32_t, float* box, int32_t* flags) -> int32_t {
            log().displays.emplace_back(member, repr);
            const Shown& s = log().shown[repr];
            std::memcpy(box, s.box, sizeof s.box);
            *flags = s.flags;
            return s.status;
        };
        aoSetDisplayHooks(&h);
        kvtest::GlRecorder::get().knowLists(1, 100000);
        ASSERT_EQ(open(1, 3, 1, 200, 100), 1);
        auto& t = kv::view::table();
        t.viewOptions[0] = {1, 3, 3, 2, 1, 0, 0, 0, 0};
        t.viewScale[0] = 0.5;
        // Target 1: entry 700 of window 1.
        aoOwnSetsForAll(1);
        const int32_t in[4] = {700, 0, 3, bits(0.6f)};
        int32_t set = 0;
        ASSERT_EQ(alect2(1, in, &set, 1), 0);
        aoOwnSetsForAll(0);
        int32_t entry[5] = {}, found = 0, w = 1;
        aoIdxLookup(1, 700, entry, &found);
        ASSERT_EQ(found, 1);
        ASSERT_EQ(aoDrawList(entry, &w, 1), 0);
        set_ = aoDispTargets()->t[1].set;
        awMakeCurrent(1, 0);
    }
    void TearDown() override
    {
        aoSetDisplayHooks(nullptr);
        AoDisplayMode = 0;
        db_.reset();
        kvview::keySetResetAll();
        kvtest::ViewWindows::TearDown();
    }
    static void link(int32_t a, int32_t ra, int32_t c, int32_t rc)
    {
        int32_t lookup = 0, mode = 0;
        m_a4qmod(&lookup, &mode);
        m_a4smod(0, 2);
        m_a4l(a, ra, c, rc);
        m_a4smod(lookup, mode);
    }
    static int32_t record(int32_t f1, int32_t code)
    {
        int32_t id = 0;
        EXPECT_EQ(m_a4cd(&id), 0);
        m_a4pci1(id, f1);
        m_a4pci2(id, code);
        return id;
    }
    // An element shown through its figure of the code (relation 5).
    static int32_t element(int32_t code, int32_t* figure = nullptr, int32_t f1 = 1)
    {
        const int32_t e = record(1, 48), f = record(f1, code);
        link(e, 5, f, 0);
        if (figure) *figure = f;
        return e;
    }
    static int32_t group(const std::vector<int32_t>& members)
    {
        const int32_t g = record(1, 48);
        for (const int32_t m : members) link(g, 8, m, 0);
        return g;
    }
    static int32_t namedSet(const char* name)
    {
        int32_t set = 0;
        m_a5cs(name, -1, 10, &set);
        EXPECT_NE(set, 0);
        return set;
    }
    // A figure in a named set whose member relation leads to its part group.
    static int32_t partFigure(int32_t code, int32_t partGroup)
    {
        static int n = 0;
        const int32_t set = namedSet(("PARTS" + std::to_string(++n)).c_str());
        int32_t f = 0;
        EXPECT_EQ(m_a4ci(set, &f), 0);
        m_a4pci1(f, 1);
        m_a4pci2(f, code);
        link(set, 8, partGroup, 0);
        return f;
    }
    std::vector<int32_t> rec(int32_t key) const
    {
        std::vector<int32_t> r(11, 0);
        const int32_t saved = azerr;
        if (aoIdxGet(set_, key, r.data()) != 0) r.clear();
        azerr = saved;
        return r;
    }
    static bool registered(int32_t key, int32_t* flags = nullptr, float* depth = nullptr)
    {
        int32_t entry[5] = {}, found = 0;
        aoIdxLookup(1, key, entry, &found);
        if (flags) *flags = entry[2];
        if (depth) *depth = real(entry[3]);
        return found == 1;
    }
    int32_t show(int32_t group, int32_t owner, float out[7], int32_t kind = 6, int32_t repr = 0)
    {
        std::vector<double> buf(64), b3(64), b2(64);
        return aocdp3(kind, 1, owner, group, repr, buf.data(), 64, b3.data(), 64, b2.data(), 64, out);
    }
    kvtest::TempDir dir_;
    std::unique_ptr<kvtest::ScratchDatabase> db_;
    KeySetNo set_ = 0;
};

TEST_F(GroupDisplay, MembersGetListsAndRecordsAndTheGroupAListCallingThem)
{
    const int32_t pg = record(1, 48);
    int32_t f1 = partFigure(5, pg), f2 = 0;
    const int32_t m1 = record(1, 48);
    link(m1, 5, f1, 0);
    const int32_t m2 = element(6, &f2);
    const int32_t g = group({m1, m2});
    log().shown[f1] = {{0, 0, 0, 10, 5, 0}, 0x41, 0};
    log().shown[f2] = {{-4, 2, 0, 3, 8, 1}, 0x3, 0};

    kvtest::GlRecording gl;
    float out[7] = {};
    ASSERT_EQ(show(g, 900, out, 7), 0);

    // Each member: its list and record (owner, window scale, representation).
    const std::vector<int32_t> r1 = rec(m1), r2 = rec(m2);
    ASSERT_EQ(r1.size(), 11u);
    ASSERT_EQ(r2.size(), 11u);
    EXPECT_EQ(real(r1[4]), 10.0f);
    EXPECT_EQ(r1[7], 0x41 | 0x1000);  // plain: 0x1000, its own 0x40 kept
    EXPECT_EQ(r1[8], 900);
    EXPECT_EQ(real(r1[9]), 0.5f);
    EXPECT_EQ(r1[10], f1);
    EXPECT_EQ(r2[7], 0x3 | 0x1000);
    EXPECT_EQ(r2[10], f2);
    // The group: the union of the boxes, the members' flags without 0x40,
    // 0 and the smallest int in words 8 and 9.
    const std::vector<int32_t> rg = rec(g);
    ASSERT_EQ(rg.size(), 11u);
    const float expected[6] = {-4, 0, 0, 10, 8, 1};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(real(rg[size_t(1 + k)]), expected[k]) << k;
    EXPECT_EQ(rg[7], 0x3);
    EXPECT_EQ(rg[8], 0);
    EXPECT_EQ(rg[9], INT_MIN);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(out[k], expected[k]);
    int32_t flags = 0;
    std::memcpy(&flags, &out[6], sizeof flags);
    EXPECT_EQ(flags, 0x3);
    // One journal record of the caller's kind.
    ASSERT_EQ(log().journal.size(), 1u);
    EXPECT_EQ(log().journal[0], (std::vector<int32_t>{7, g, 1, 0, 0, 900}));
    // The group list calls the member whose part group the window shows.
    const auto texts = gl->texts({"glNewList", "glCallList", "glCallLists", "glEndList"});
    const auto at = std::find(texts.begin(), texts.end(), "glNewList(" + std::to_string(g) + ", GL_COMPILE)");
    ASSERT_NE(at, texts.end());
    ASSERT_NE(at + 1, texts.end());
    EXPECT_NE((at + 1)->find(std::to_string(m1)), std::string::npos) << *(at + 1);
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [&](const std::string& s) { return s.find("glNewList(" + std::to_string(m2)) == 0; }),
              1);
    // The part group of m1's figure is entered as a part group.
    float depth = 0;
    ASSERT_TRUE(registered(pg, &flags, &depth));
    EXPECT_EQ(flags, 7);
    EXPECT_FLOAT_EQ(depth, 0.65f);
}

TEST_F(GroupDisplay, RegistrationLeavesOutHatchingGroupsThePartsRootAndKnownGroups)
{
    struct Case {
        const char* cls;   // the group's class name (nullptr none)
        bool root;         // the part group is the parts databases' root set
        bool known;        // the window holds the part group already
        bool registers;
    };
    const Case cases[] = {
        {nullptr, false, false, true},
        {"ハッチング", false, false, false},
        {"ハッチング１", false, false, true},  // another length
        {"ハッチ", false, false, true},
        {nullptr, true, false, false},
        {nullptr, false, true, true},          // stays as it was
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        const int32_t pg = c.root && !registered(0) ? namedSet("部品ＤＢ群") : record(1, 48);
        const int32_t f = partFigure(5, pg);
        const int32_t m = record(1, 48);
        link(m, 5, f, 0);
        const int32_t g = group({m});
        if (c.cls) link(g, 15, namedSet(c.cls), 0);
        if (c.known) {
            const int32_t in[4] = {pg, 0, 3, bits(0.5f)};
            int32_t set = 0;
            ASSERT_EQ(alect2(1, in, &set, 1), 0);
        }
        float out[7] = {};
        ASSERT_EQ(show(g, g, out), 0);
        ASSERT_EQ(rec(m).size(), 11u);  // shown either way
        int32_t flags = 0;
        EXPECT_EQ(registered(pg, &flags), c.registers);
        if (c.known) {
            EXPECT_EQ(flags, 3);
        }
    }
}

TEST_F(GroupDisplay, FiguresAMemberPlacesAreShownFirstOnLevelsOfTheirOwn)
{
    int32_t qf = 0;
    const int32_t q = element(8, &qf);
    const int32_t m1 = element(5);
    int32_t p = 0;
    const int32_t m3 = element(100, &p);
    log().refs[p] = {q};
    const int32_t g = group({m1, m3});
    float out[7] = {};
    ASSERT_EQ(show(g, 900, out, 7), 0);
    // q before the point member, the plain member in the walk's second pass.
    ASSERT_EQ(log().displays.size(), 3u);
    EXPECT_EQ(log().displays[0], std::make_pair(q, qf));
    EXPECT_EQ(log().displays[1].first, m1);
    EXPECT_EQ(log().displays[2], std::make_pair(m3, p));
    EXPECT_EQ(aocdp3Depth(), 2);
    // q's level: its record under its figure (data word 7 is 0), owned by q,
    // its group record and a kind-6 journal record; once it ended, the top
    // level's members are owned by the group.
    ASSERT_EQ(rec(qf).size(), 11u);
    EXPECT_EQ(rec(qf)[8], q);
    EXPECT_EQ(rec(q)[9], INT_MIN);
    EXPECT_EQ(rec(m1)[8], g);
    EXPECT_EQ(rec(m3)[8], g);
    EXPECT_EQ(rec(m3)[7] & 0x1000, 0);  // a point member is not shown plain
    ASSERT_EQ(log().journal.size(), 2u);
    EXPECT_EQ(log().journal[0], (std::vector<int32_t>{6, q, 1, 0, 0, q}));
    EXPECT_EQ(log().journal[1], (std::vector<int32_t>{7, g, 1, 0, 0, g}));

    // Shown again, q is in the target already: nothing is pushed.
    log().displays.clear();
    ASSERT_EQ(show(g, 900, out, 7), 0);
    EXPECT_EQ(log().displays.size(), 2u);
    EXPECT_EQ(aocdp3Depth(), 1);
}

TEST_F(GroupDisplay, TwentyLevelsDisplayAndATwentyFirstFails)
{
    for (const int32_t placed : {19, 20}) {
        SCOPED_TRACE(placed);
        kvview::keySetResetAll();
        int32_t p = 0;
        const int32_t m = element(100, &p);
        for (int32_t k = 0; k < placed; ++k) log().refs[p].push_back(element(5));
        const int32_t g = group({m});
        float out[7] = {1, 2, 3, 4, 5, 6, 7};
        const int32_t st = show(g, g, out);
        if (placed == 19) {
            EXPECT_EQ(st, 0);
            EXPECT_EQ(aocdp3Depth(), 20);
        } else {
            EXPECT_EQ(st, 51);
            EXPECT_EQ(azerr, 51);
            EXPECT_EQ(out[0], 1.0f);  // the result is left alone
        }
        log().refs.clear();
    }
}

TEST_F(GroupDisplay, HiddenAndFailingMembersAndEmptyGroups)
{
    // All members hidden: an empty box with 0x2000.
    int32_t f1 = 0, f2 = 0;
    const int32_t m1 = element(5, &f1), m2 = element(5, &f2);
    log().shown[f1] = {{0, 0, 0, 1, 1, 1}, 0x2001, 0};
    log().shown[f2] = {{5, 5, 5, 6, 6, 6}, 0x2001, 0};
    const int32_t hidden = group({m1, m2});
    float out[7] = {};
    ASSERT_EQ(show(hidden, hidden, out), 0);
    const std::vector<int32_t> rh = rec(hidden);
    ASSERT_EQ(rh.size(), 11u);
    EXPECT_EQ(real(rh[1]), FLT_MAX);
    EXPECT_EQ(real(rh[4]), -FLT_MAX);
    EXPECT_EQ(rh[7], 0x2001);

    // A member that shows nothing (-1) has no record and leaves the box.
    int32_t f3 = 0, f4 = 0;
    const int32_t m3 = element(5, &f3), m4 = element(5, &f4);
    log().shown[f3] = {{0, 0, 0, 100, 100, 100}, 0x1, -1};
    log().shown[f4] = {{1, 1, 1, 2, 2, 2}, 0x1, 0};
    const int32_t partly = group({m3, m4});
    ASSERT_EQ(show(partly, partly, out), 0);
    EXPECT_TRUE(rec(m3).empty());
    EXPECT_EQ(out[3], 2.0f);

    // No members: no record, no journal, the result zeroed.
    const int32_t empty = group({});
    log().journal.clear();
    std::fill(out, out + 7, 9.0f);
    ASSERT_EQ(show(empty, empty, out), 0);
    EXPECT_TRUE(rec(empty).empty());
    EXPECT_TRUE(log().journal.empty());
    EXPECT_EQ(out[0], 0.0f);

    // A failing member stops the call with its status; no record is written
    // for the group and the result stays.
    int32_t f5 = 0;
    const int32_t m5 = element(5, &f5);
    log().shown[f5] = {{0, 0, 0, 1, 1, 1}, 0x1, 7};
    const int32_t failing = group({m5});
    std::fill(out, out + 7, 9.0f);
    EXPECT_EQ(show(failing, failing, out), 7);
    EXPECT_TRUE(rec(failing).empty());
    EXPECT_EQ(out[0], 9.0f);
}

TEST_F(GroupDisplay, RecordsWithoutDrawingAndWithoutCompiling)
{
    // A representation of type 2: a record 0xA000 and nothing drawn.
    int32_t f = 0;
    const int32_t m = element(5, &f, 2);
    const int32_t g = group({m});
    float out[7] = {};
    ASSERT_EQ(show(g, g, out), 0);
    EXPECT_TRUE(log().displays.empty());
    ASSERT_EQ(rec(m).size(), 11u);
    EXPECT_EQ(rec(m)[7] & 0xA000, 0xA000);
    EXPECT_EQ(rec(g)[7] & 0x2000, 0x2000);

    // With compiling suppressed the records and the journal are written,
    // no list is opened.
    int32_t f2 = 0;
    const int32_t m2 = element(5, &f2);
    const int32_t g2 = group({m2});
    AoDisplayMode = 0x1;
    log().journal.clear();
    kvtest::GlRecording gl;
    ASSERT_EQ(show(g2, g2, out), 0);
    EXPECT_TRUE(gl->texts({"glNewList"}).empty());
    EXPECT_EQ(rec(m2).size(), 11u);
    EXPECT_EQ(rec(g2).size(), 11u);
    EXPECT_EQ(log().journal.size(), 1u);
}

TEST_F(GroupDisplay, ALevelOfAHundredMembersShowsProgressUnlessOneIsOpen)
{
    std::vector<int32_t> members;
    for (int k = 0; k < 100; ++k) members.push_back(element(5));
    const int32_t g = group(members);
    float out[7] = {};
    ASSERT_EQ(show(g, g, out), 0);
    EXPECT_EQ(log().progressOpened, 1);
    EXPECT_EQ(log().progressClosed, 1);
    log().progressDepth = 1;
    ASSERT_EQ(show(g, g, out), 0);
    EXPECT_EQ(log().progressOpened, 1);
    // 99 members open nothing.
    log().progressDepth = 0;
    members.pop_back();
    ASSERT_EQ(show(group(members), 0, out), 0);
    EXPECT_EQ(log().progressOpened, 1);
}

}  // namespace display_groupdisp_test
