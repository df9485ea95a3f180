// The callers of the Boolean driver with the real binding: the expansion
// engine's region elements, the cut conversion of a cut group's members and
// the interference check's intersection of two figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "booleans_fixture.h"
#include "db/altsets.h"
#include "graphics/expand.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "input/interference.h"
#include "kvtest/booleanfixtures.h"
#include "kvtest/scratchdb.h"
#include "kvtest/solidcheck.h"
#include "solid/services.h"
#include "view/displayhooks.h"
#include "view/geometry.h"
#include "view/overlayhooks.h"
#include "view/services.h"

namespace booleans_tests {
namespace {

using kvtest::BOX;
using kvtest::Words;

// The solids of a stream: each top-level 39 or those directly inside a set 35.
std::vector<kvtest::SolidReport> solidsOf(const double* s, int32_t n)
{
    std::vector<kvtest::SolidReport> r;
    for (int32_t p = 0; p < n;) {
        // The header word packs the element code into the low 16 bits of its low half and the
        // number of words that follow into its high half, so an element spans count + 1 words.
        const int32_t code = kvtest::lowHalf(s[p]) & 0xffff, count = kvtest::highHalf(s[p]);
        if (code == 35) {
            // Stepping over just the set's header word makes its members the next elements read,
            // as if they stood at the top level.
            ++p;
            continue;
        }
        if (code == 39) r.push_back(kvtest::checkSolid(s + p, count + 1));
        // Skipping the whole element keeps the walk out of a solid's own faces. A wrong count here
        // would make the next read take a coordinate for a header.
        p += count + 1;
    }
    return r;
}

class DriverCallers : public BooleansTest {};

// A and B share the cube from 5 to 10 on each axis, 125 of their 1000 each. That gives 1000 + 1000
// - 125 = 1875 for the union and 1000 - 125 = 875 for the difference. kFar shares nothing with A.
const Words kA = BOX(0, 0, 0, 10, 10, 10), kB = BOX(5, 5, 5, 15, 15, 15), kFar = BOX(20, 20, 20, 30, 30, 30);

TEST_F(DriverCallers, RegionElementsExpandIntoTheirResult)
{
    const struct {
        int32_t code;
        // A pointer, so that the trace below can tell the cases apart by comparing addresses.
        const Words* second;
        std::vector<double> volumes;  // one a solid, in order
    } cases[] = {
        {156, &kB, {875}},
        {155, &kB, {1875}},
        {157, &kB, {125}},
        // An operand that misses the base changes nothing.
        {156, &kFar, {1000}},
        {155, &kFar, {1000, 1000}},
        {157, &kFar, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << (c.second == &kFar ? " apart" : " overlapping"));
        const Words region = kvtest::group(c.code, {kA, *c.second});
        Words out(100000);
        int32_t written = -1;
        ASSERT_EQ(agExpand(region.data(), int32_t(region.size()), out.data(), int32_t(out.size()), &written), 0);
        const auto solids = solidsOf(out.data(), written);
        // This has to stop the test on a mismatch, since the loop below indexes c.volumes by the
        // solids found. For an empty result both sizes are 0 and the loop does not run.
        ASSERT_EQ(solids.size(), c.volumes.size());
        for (size_t k = 0; k < solids.size(); ++k) {
            EXPECT_TRUE(solids[k].closed);
            EXPECT_EQ(solids[k].badNormals, 0);
            EXPECT_NEAR(solids[k].volume, c.volumes[k], 1e-6);
        }
    }
}

TEST_F(DriverCallers, RegionElementsWithThreeOperands)
{
    // The second operand removes the base whole or misses it: the third
    // then finds nothing to work on, or the running result unchanged.
    const struct {
        int32_t code;
        // The operands apply from left to right: A less kFar is still A, and less B leaves 875,
        // while A joined with B gives 1875 and kFar then adds a separate 1000.
        Words second, third;
        std::vector<double> volumes;
    } cases[] = {
        {156, BOX(-1, -1, -1, 11, 11, 11), kB, {}},
        {157, kFar, kB, {}},
        {156, kFar, kB, {875}},
        {155, kB, kFar, {1875, 1000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const Words region = kvtest::group(c.code, {kA, c.second, c.third});
        Words out(100000);
        int32_t written = -1;
        ASSERT_EQ(agExpand(region.data(), int32_t(region.size()), out.data(), int32_t(out.size()), &written), 0);
        const auto solids = solidsOf(out.data(), written);
        ASSERT_EQ(solids.size(), c.volumes.size());
        // The sums are compared, not the single volumes, so the order in which the solids come out
        // does not matter here.
        double total = 0, expected = 0;
        for (size_t k = 0; k < solids.size(); ++k) total += solids[k].volume, expected += c.volumes[k];
        EXPECT_NEAR(total, expected, 1e-6);
    }
}

TEST_F(DriverCallers, ARegionUnionOfApartOperandsThatDoesNotFitAsksForRoom)
{
    const Words region = kvtest::group(155, {kA, kFar});
    Words out(kA.size() + kFar.size());  // one word short of the set around both
    int32_t written = -1;
    EXPECT_EQ(agExpand(region.data(), int32_t(region.size()), out.data(), int32_t(out.size()), &written), 1);
    // A refused call leaves the length as the caller set it.
    EXPECT_EQ(written, -1);
}

// The members' display of cut group 7: B, in the first set and as the
// members without a figure.
int32_t membersB(int32_t group, double* out, int32_t capacity, int32_t* len)
{
    // Another group or too small a buffer is refused with 1 before out or len is touched.
    if (group != 7 || capacity < int32_t(kB.size())) return 1;
    std::copy(kB.begin(), kB.end(), out);
    *len = int32_t(kB.size());
    return 0;
}
int32_t noMembers(int32_t, double*, int32_t, int32_t* len) { return *len = 0, 1; }
// Reports the first set as empty and puts B into the second, checked against the second buffer's
// capacity.
int32_t splitB(int32_t group, double*, int32_t, int32_t* firstLen, double* second, int32_t secondCapacity,
               int32_t* secondLen)
{
    *firstLen = 0;
    return membersB(group, second, secondCapacity, secondLen);
}

TEST_F(DriverCallers, CutGroupMembersCutTheElement)
{
    ViewServices v = awViewServices();
    kv::view::CutHooks cuts{};
    cuts.aoCutMembers = membersB;
    cuts.aoCutMembersB = noMembers;
    cuts.aoCutMembersSplit = splitB;
    kv::view::setCutHooks(&cuts);
    awSetViewServices(&v);
    // Declared after v and cuts, so it is destroyed before them: the hooks are taken out while
    // both still exist, also when an ASSERT leaves the test early.
    struct Restore {
        ~Restore()
        {
            aoSetCutMode(1);
            aoSetCurrentCut(0);
            awSetViewServices(nullptr);
            kv::view::setCutHooks(nullptr);
        }
    } restore;
    // Mode 1 intersects with the members, mode 2 subtracts the others.
    const struct {
        int32_t mode;
        double volume;
    } cases[] = {{1, 125}, {2, 875}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        aoSetCutMode(c.mode);
        Words out(100000);
        int32_t written = -1;
        // The group must be 7, the one membersB answers for.
        ASSERT_EQ(aogp2b(7, kA.data(), int32_t(kA.size()), out.data(), int32_t(out.size()), &written), 0);
        const auto solids = solidsOf(out.data(), written);
        ASSERT_EQ(solids.size(), 1u);
        EXPECT_TRUE(solids[0].closed);
        EXPECT_NEAR(solids[0].volume, c.volume, 1e-6);
    }
}

// The interference check's elements: the display of element record e (its
// figure related through relation 5).
struct Shown {
    // Runs parallel to geometry: elements[k] is displayed as geometry[k]. temps collects the
    // figures handed to the tempFigure hook, in order of arrival.
    std::vector<int32_t> elements;
    std::vector<Words> geometry, temps;
};
// Global because geometryOf is a free function and the tempFigure lambda captures nothing, so
// neither can be given the test's locals.
Shown gShown;

// Returns 0 with the figure copied, 1 if it does not fit and 2 for an element that is not listed.
int32_t geometryOf(int32_t element, int32_t, double* out, int32_t capacity, int32_t* words)
{
    for (size_t k = 0; k < gShown.elements.size(); ++k)
        if (gShown.elements[k] == element) {
            const Words& g = gShown.geometry[k];
            if (capacity < int32_t(g.size())) return 1;
            std::copy(g.begin(), g.end(), out);
            *words = int32_t(g.size());
            return 0;
        }
    return 2;
}

TEST_F(DriverCallers, InterferenceOfTwoPrismsIsTheirCommonPart)
{
    kvtest::ScratchDatabases dbs;
    dbs.open("elements");
    // The global outlives a test run, so leftover elements or figures would upset the indices and
    // the count of temps checked below.
    gShown = Shown{};
    // Two rectangular prisms standing on the same floor.
    gShown.geometry = {BOX(0, 0, 0, 4000, 3000, 3000), BOX(2000, 1000, 0, 6000, 4000, 2000)};
    int32_t owners[2] = {};
    for (int32_t& owner : owners) {
        int32_t figure = 0;
        ASSERT_EQ(m_a4ck(&owner), 0);
        ASSERT_EQ(m_a4cd(&figure), 0);
        m_a4l(owner, 5, figure, 0);
        // Pushed in the order of gShown.geometry, which pairs the first owner with the first
        // prism. The shape comes from geometryOf; nothing is stored in the figure record here.
        gShown.elements.push_back(owner);
    }
    // Starts from the real services and replaces one entry, so the intersection itself still runs
    // through the real binding.
    SolidServices solid = kv::solid::services();
    solid.aoElemGeomByView = geometryOf;
    a8SetSolidServices(&solid);
    ViewServices v = awViewServices();
    kv::view::TempFigureHooks tempDoubles = kv::view::tempFigureHooks();
    tempDoubles.tempFigure = [](const double* s, int32_t words, int32_t* id) {
        // The figure is stored before its id is formed, so the ids run -1, -2 and so on, and id -k
        // belongs to temps[k - 1].
        gShown.temps.emplace_back(s, s + words);
        *id = -int32_t(gShown.temps.size());
        return int32_t{0};
    };
    awSetViewServices(&v);
    kv::view::setTempFigureHooks(&tempDoubles);
    struct Restore {
        ~Restore()
        {
            awSetViewServices(nullptr);
            kv::view::setTempFigureHooks(nullptr);
        }
    } restore;

    int32_t temps[2] = {};
    double boxes[6] = {};
    ASSERT_EQ(bgChekShow(&owners[0], &owners[1], 1, temps, boxes), 0);
    // An id of -1 shows that the figure went through the hook above and was the first to do so.
    EXPECT_EQ(temps[0], -1);
    ASSERT_EQ(gShown.temps.size(), 1u);
    const auto solids = solidsOf(gShown.temps[0].data(), int32_t(gShown.temps[0].size()));
    ASSERT_EQ(solids.size(), 1u);
    EXPECT_TRUE(solids[0].closed);
    // The common part spans 2000 to 4000 in x, 1000 to 3000 in y and 0 to 2000 in z. The leading
    // 2000.0 keeps the product in double, as 8e9 does not fit a 32-bit int.
    EXPECT_NEAR(solids[0].volume, 2000.0 * 2000 * 2000, 1e-3);
    // The lowest corner comes first, then the highest.
    const double common[6] = {2000, 1000, 0, 4000, 3000, 2000};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(boxes[k], common[k], 1e-6) << k;
}

}  // namespace
}  // namespace booleans_tests
