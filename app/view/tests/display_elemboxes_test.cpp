// Element boxes in model coordinates: from window 1's index, recomputed from
// the plan geometry, stored with a figure record, of the parts a figure
// places; failures leave the out box as it was.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "convert_fixture.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "parts/api.h"
#include "view/elembox.h"
#include "view/keyset.h"
#include "view/members.h"
#include "view/register.h"
#include "view/services.h"
#include "view/table.h"

namespace display_elemboxes_test {

using namespace convert_fixture;
using Box = std::array<double, 6>;

constexpr Box kSentinel = {-7, -7, -7, -7, -7, -7};

int32_t f2i(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

struct PartsSeen {
    std::vector<int32_t> keys;
    int32_t calls = 0;
    int32_t delivered = 0;
};
PartsSeen& parts()
{
    static PartsSeen p;
    return p;
}

class ElemBoxes : public Drawing {
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        kvview::keySetResetAll();
        aoReleaseTempRecs();
        parts() = PartsSeen{};
    }
    void TearDown() override
    {
        aoReleaseTempRecs();
        kvview::keySetResetAll();
        Drawing::TearDown();
    }
    // A figure whose plan representation is the stream.
    static int32_t represented(const Words& stream)
    {
        const int32_t p = figure(48), rep = composite(stream);
        link(p, 26, rep, 0);
        return p;
    }
    // A relation-13 box record of the figure holding the six doubles.
    static int32_t storedBox(int32_t fig, const Box& b)
    {
        std::vector<int32_t> data(6 + 12);
        std::memcpy(data.data() + 6, b.data(), sizeof(double) * 6);
        const int32_t rec = figure(5, data);
        link(fig, 13, rec, 0);
        return rec;
    }
    static void fakeParts()
    {
        PartsApi s = kv::parts::api();
        s.abgetk = [](int32_t, int32_t* keys, int32_t capacity, int32_t* count, int32_t* more) -> int32_t {
            *count = std::min(capacity, static_cast<int32_t>(parts().keys.size()));
            std::copy_n(parts().keys.begin(), *count, keys);
            *more = 0;
            return 0;
        };
        kv::lateTable<PartsApi>().install(&s);
    }
};

TEST_F(ElemBoxes, AStoredBoxReadsBackAsWritten)
{
    const int32_t fig = figure(48);
    const Box b{-1.5, 2.25, 0, 10, 20.5, 3};
    ASSERT_EQ(aqStoredBoxWrite(fig, b.data()), 0);
    const int32_t boxRec = m_a4sf1(fig, 13);
    ASSERT_NE(boxRec, 0);
    Box out = kSentinel;
    ASSERT_EQ(aqStoredBox(0, fig, out.data()), 0);
    EXPECT_EQ(out, b);
    // A second write goes into the same record.
    const Box c{0, 0, 0, 1, 1, 1};
    ASSERT_EQ(aqStoredBoxWrite(fig, c.data()), 0);
    EXPECT_EQ(m_a4sf1(fig, 13), boxRec);
    ASSERT_EQ(aqStoredBoxMake(fig, out.data()), 0);
    EXPECT_EQ(out, c);
}

TEST_F(ElemBoxes, StoredBoxFailures)
{
    // No stored box, mode 0; and a short box record.
    const int32_t bare = figure(48);
    Box out = kSentinel;
    EXPECT_EQ(aqStoredBox(0, bare, out.data()), 1);
    const int32_t shortOne = figure(48), shortRec = figure(5, {1, 2, 3, 4, 5, 6, 7, 8});
    link(shortOne, 13, shortRec, 0);
    EXPECT_EQ(aqStoredBox(0, shortOne, out.data()), 1);
    // A figure with a coordinate system: its box record does not count.
    const int32_t system = figure(48), cs = figure(48);
    storedBox(system, {0, 0, 0, 1, 1, 1});
    link(system, 11, cs, 0);
    EXPECT_EQ(aqStoredBox(0, system, out.data()), 1);
    // Mode 1 with nothing to compute from: 3, nothing stored.
    EXPECT_EQ(aqStoredBox(1, bare, out.data()), 3);
    EXPECT_EQ(m_a4sf1(bare, 13), 0);
    EXPECT_EQ(out, kSentinel);
}

TEST_F(ElemBoxes, TheBoxComesFromWindowOnesIndexUnderTheFamilyParent)
{
    auto& t = kv::view::table();
    ASSERT_EQ(open(1, 3, 1, 400, 300), 1);
    t.viewOptions[0][1] = 3;
    t.viewScale[0] = 2;
    awCurWin = 1;
    const int32_t fig = figure(48), parent = figure(48), key = figure(10);
    link(fig, 1, parent, 0);
    const int32_t in[4] = {parent, 0, 3, f2i(0.5f)};
    int32_t set = 0;
    aoOwnSetsForAll(1);
    ASSERT_EQ(alect2(1, in, &set, 1), 0);
    aoOwnSetsForAll(0);
    struct Case {
        int32_t flags;
        Box box;
    };
    // A screen-size element (flag 4) shrinks about (min x, max y) by 1 / scale.
    const Case cases[] = {{0, {0, 0, 0, 10, 20, 5}}, {4, {0, 10, 0, 5, 20, 5}}};
    for (const Case& c : cases) {
        std::vector<int32_t> rec(11, 0);
        rec[0] = key;
        const float b[6] = {0, 0, 0, 10, 20, 5};
        for (int k = 0; k < 6; ++k) rec[size_t(1 + k)] = f2i(b[k]);
        rec[7] = c.flags;
        ASSERT_EQ(aoIdxPutOver(set, rec.data(), 1), 0);
        Box out = kSentinel;
        ASSERT_EQ(bggbx0(fig, key, out.data()), 0) << c.flags;
        EXPECT_EQ(out, c.box) << c.flags;
    }
    // A 2D window's records hold (x1, y1, x2, y2).
    t.viewOptions[0][1] = 2;
    std::vector<int32_t> rec(11, 0);
    rec[0] = key;
    const float b[4] = {1, 2, 3, 4};
    for (int k = 0; k < 4; ++k) rec[size_t(1 + k)] = f2i(b[k]);
    ASSERT_EQ(aoIdxPutOver(set, rec.data(), 1), 0);
    Box out = kSentinel;
    ASSERT_EQ(bggbx0(fig, key, out.data()), 0);
    EXPECT_EQ(out, (Box{1, 2, 0, 3, 4, 0}));
}

TEST_F(ElemBoxes, TheViewBoxOfAnElementIsTwoDimensional)
{
    kindTables();
    ASSERT_EQ(open(1, 3, 1, 400, 300), 1);
    const int32_t shown = composite(line3(-10, 5, 30, 25));
    float box[6] = {-7, -7, -7, -7, -7, -7};
    ASSERT_EQ(bgvbox(1, shown, box), 0);
    const float want[6] = {-10, 5, 0, 30, 25, 0};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(box[k], want[k]) << k;
    int32_t mode = 0;
    a7GetAttrMode(&mode);
    EXPECT_EQ(mode, 0);  // put back
}

TEST_F(ElemBoxes, AnElementTheDisplayDoesNotIndexIsBoxedFromItsGeometry)
{
    kindTables();
    const int32_t fig = represented(line3(-10, 5, 30, 25));
    Box out = kSentinel;
    ASSERT_EQ(aqElemBoxA(fig, out.data()), 0);
    EXPECT_EQ(out, (Box{-10, 5, 0, 30, 25, 0}));
    // Computed once, then stored.
    ASSERT_EQ(aqStoredBoxMake(fig, out.data()), 0);
    ASSERT_NE(m_a4sf1(fig, 13), 0);
    Box back = kSentinel;
    ASSERT_EQ(aqStoredBox(0, fig, back.data()), 0);
    EXPECT_EQ(back, out);
    // Without a representation nothing can be had: 3, the box untouched.
    const int32_t bare = figure(48);
    out = kSentinel;
    EXPECT_EQ(aqElemBoxA(bare, out.data()), 3);
    EXPECT_EQ(out, kSentinel);
    EXPECT_EQ(bggbx0(0, 0, out.data()), 1);
}

TEST_F(ElemBoxes, PartsBoxIsTheUnionOfThePartsStoredBoxes)
{
    fakeParts();
    const int32_t fig = figure(48);
    Box out = kSentinel;
    EXPECT_EQ(aqPartsBox(fig, out.data()), 1);  // no parts placed
    const int32_t a = figure(48), b = figure(48), none = figure(48);
    storedBox(a, {0, 0, 0, 10, 10, 10});
    storedBox(b, {-5, 2, 1, 3, 20, 4});
    parts().keys = {a, none, b};
    ASSERT_EQ(aqPartsBox(fig, out.data()), 0);
    EXPECT_EQ(out, (Box{-5, 0, 0, 10, 20, 10}));
    // An inverted stored box: 2, the box untouched.
    const int32_t bad = figure(48);
    storedBox(bad, {5, 0, 0, 1, 1, 1});
    parts().keys = {a, bad};
    out = kSentinel;
    EXPECT_EQ(aqPartsBox(fig, out.data()), 2);
    EXPECT_EQ(out, kSentinel);
    // A figure with a coordinate system has none.
    link(fig, 11, figure(48), 0);
    parts().keys = {a};
    EXPECT_EQ(aqPartsBox(fig, out.data()), 1);
}

// The listing keeps the parts library's cursor: capacity keys from it, the
// cursor advanced, 0 after the last. A caller that starts over from 0 would
// ask for ever; the double gives up after a few rounds too many.
TEST_F(ElemBoxes, PartsBoxWalksAThousandsOfPartsListingOnceByItsCursor)
{
    const PartsApi before = kv::parts::api();
    PartsApi s = before;
    s.abgetk = [](int32_t, int32_t* keys, int32_t capacity, int32_t* count, int32_t* cursor) -> int32_t {
        auto& p = parts();
        if (++p.calls > 10) return 1;
        const int32_t n = static_cast<int32_t>(p.keys.size());
        const int32_t from = *cursor;
        *count = std::min(capacity, n - from);
        std::copy_n(p.keys.begin() + from, *count, keys);
        *cursor = from + *count < n ? from + *count : 0;
        p.delivered += *count;
        return 0;
    };
    kv::lateTable<PartsApi>().install(&s);
    const int32_t fig = figure(48);
    for (int32_t i = 0; i < 1500; ++i) {
        const int32_t part = figure(48);
        const double x = i;
        storedBox(part, {x, 0, 0, x + 1, 1, 1});
        parts().keys.push_back(part);
    }
    Box out = kSentinel;
    ASSERT_EQ(aqPartsBox(fig, out.data()), 0);
    EXPECT_EQ(out, (Box{0, 0, 0, 1500, 1, 1}));
    EXPECT_EQ(parts().calls, 2);
    EXPECT_EQ(parts().delivered, 1500);
    kv::lateTable<PartsApi>().install(&before);
}

}  // namespace display_elemboxes_test
