// The element pick through the bindings of start-up on a drawing whose
// element places a part: the hit record carries the member's sub-id (the
// part) and frame (its placement), at the same hit as a pick that reads the
// element whole; an element without point members is measured as before.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "db/coordsys.h"
#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "displaypicks.h"
#include "graphics/render.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "input/driver.h"
#include "input/pick.h"
#include "input/pickhooks.h"
#include "input/services.h"
#include "input/snaprecord.h"
#include "kvtest/glrecorder.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "drawingwindows.h"
#include "input/start.h"
#include "services.h"
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "view/boxcache.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/table.h"
#include "view/transform.h"

namespace klv_memberpick_test {
namespace {

using Words = std::vector<double>;
using Frame = std::array<double, 12>;

using klvrender::ints;

// A point member placing figure f with its frame (origin, X, Y, Z), scale 1.
Words pointMember(int32_t f, const Frame& frame)
{
    Words m{ints(100, 16), ints(f, 0)};
    m.insert(m.end(), frame.begin(), frame.end());
    m.insert(m.end(), {1, 1, 1});
    return m;
}

// What one record of the snap buffer says of the pick.
struct Record {
    int32_t key = 0, subId = 0;
    Frame frame{};
    Words hit;  // the hit primitive behind the header and the copy
};

class MemberPick : public klvrender::PickWindows {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PickWindows::SetUp());
        // Placed records are carried element by element, by the kinds.
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        ASSERT_NO_FATAL_FAILURE(newDrawingWithPlan());
    }

    static int32_t write(Words stream)
    {
        int32_t figure = 0, position = 0;
        EXPECT_EQ(a7WriteFigure(&figure, stream.data(), static_cast<int32_t>(stream.size()), &position), 0);
        return figure;
    }
    // A part shown in plan windows by the shape.
    static int32_t part(const Words& shape)
    {
        const int32_t rep = write(shape);
        int32_t p = 0;
        EXPECT_EQ(m_a4cd(&p), 0);
        m_a4pci1(p, 1);
        m_a4pci2(p, 48);
        int32_t lookup = 0, mode = 0;
        m_a4qmod(&lookup, &mode);
        m_a4smod(0, 2);
        m_a4l(p, 26, rep, 0);
        m_a4smod(lookup, mode);
        return p;
    }
    // The figure drawn as an element of its own in window 1.
    static void draw(int32_t figure) { klvrender::drawAsElement(figure); }

    // The keys picked at a model point and the snap buffer's records.
    static std::vector<int32_t> pickAt(double x, double y, std::vector<Record>* records)
    {
        const double model[3] = {x, y, 0};
        double view[3] = {};
        awModelToView(a7CurrentCoordSystem(), model, 1, 1, view);
        aqSnapBuffer()->length = 0;
        std::vector<int32_t> keys(10);
        int32_t found = -1;
        aqgpik(1, view, 1, 10, keys.data(), &found);
        keys.resize(static_cast<size_t>(std::max(found, 0)));
        records->clear();
        const SnapStream& buf = *aqSnapBuffer();
        for (int32_t at = 0; at < buf.length;) {
            int32_t head[2];
            std::memcpy(head, &buf.words[at], 8);
            SnapRecordView r;
            if (aqReadSnapRecord(buf.words, buf.length, at, &r) == 0) {
                Record out;
                out.key = r.key;
                out.subId = r.subId;
                std::copy(buf.words + at + 4, buf.words + at + 16, out.frame.begin());
                const double* hit = buf.words + at + 16 + r.copyWords;
                int32_t hh[2];
                std::memcpy(hh, hit, 8);
                out.hit.assign(hit, hit + 1 + hh[1]);
                records->push_back(out);
            }
            at += head[1] + 1;
        }
        return keys;
    }
};

constexpr Frame kIdentity = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

// A part (a line from the origin to (100, 0)) placed twice by one figure:
// turned a quarter about its origin at (500, 100), and plainly at (200,
// 300). A pick on either placement reports that member's frame and the part;
// the hit is where the pick of the element read whole finds it.
TEST_F(MemberPick, APickOnAPlacedPartReportsItsMember)
{
    const int32_t p = part({ints(5, 6), 0, 0, 0, 100, 0, 0});
    const Frame turned = {500, 100, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1};
    const Frame plain = {200, 300, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    Words stream = pointMember(p, turned);
    const Words second = pointMember(p, plain);
    stream.insert(stream.end(), second.begin(), second.end());
    const int32_t figure = write(stream);
    draw(figure);

    // The pick as it was before members were read: every element whole.
    kv::input::InputPickHooks whole{};
    whole.aoElemMember = [](int32_t, int32_t, int32_t, double*, int32_t, int32_t*, int32_t*, double*) {
        return int32_t{1};
    };
    struct Case {
        double x, y;
        Frame frame;
    };
    const Case cases[] = {{500, 150, turned}, {250, 300, plain}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        std::vector<Record> asWhole, asMembers;
        kv::input::setPickHooks(&whole);
        ASSERT_EQ(pickAt(c.x, c.y, &asWhole), std::vector<int32_t>{figure});
        kv::input::setPickHooks(nullptr);
        ASSERT_EQ(pickAt(c.x, c.y, &asMembers), std::vector<int32_t>{figure});
        ASSERT_EQ(asWhole.size(), 1u);
        ASSERT_EQ(asMembers.size(), 1u);
        EXPECT_EQ(asWhole[0].subId, 0);
        EXPECT_EQ(asWhole[0].frame, Frame{});
        EXPECT_EQ(asMembers[0].key, figure);
        EXPECT_EQ(asMembers[0].subId, p);
        for (size_t i = 0; i < 12; ++i) EXPECT_NEAR(asMembers[0].frame[i], c.frame[i], 1e-9) << i;
        ASSERT_EQ(asMembers[0].hit.size(), asWhole[0].hit.size());
        for (size_t i = 1; i < asWhole[0].hit.size(); ++i)
            EXPECT_NEAR(asMembers[0].hit[i], asWhole[0].hit[i], 1e-9) << i;
    }
    // Beside both placements nothing is hit.
    std::vector<Record> records;
    EXPECT_TRUE(pickAt(700, 0, &records).empty());
}

// An element that places nothing is read whole: no sub-id, a zero frame;
// one that begins with a line before its member is not read member by
// member either.
TEST_F(MemberPick, ElementsThatDoNotBeginWithAMemberAreReadWhole)
{
    const int32_t p = part({ints(5, 6), 0, 0, 0, 100, 0, 0});
    const int32_t line = write({ints(5, 6), 0, 0, 0, 1000, 0, 0});
    Words led{ints(5, 6), 0, 400, 0, 1000, 400, 0};
    const Words m = pointMember(p, {0, -300, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    led.insert(led.end(), m.begin(), m.end());
    const int32_t lineFirst = write(led);
    draw(line);
    draw(lineFirst);
    struct Case {
        double x, y;
        int32_t key;
    };
    for (const Case& c : {Case{500, 0, line}, Case{500, 400, lineFirst}, Case{50, -300, lineFirst}}) {
        SCOPED_TRACE(c.y);
        std::vector<Record> records;
        ASSERT_EQ(pickAt(c.x, c.y, &records), std::vector<int32_t>{c.key});
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].subId, 0);
        EXPECT_EQ(records[0].frame, Frame{});
    }
}

}  // namespace
}  // namespace klv_memberpick_test
