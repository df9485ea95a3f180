// Elements as a window shows them: streams projected into a window's view
// across coordinate systems and member placements, elements and given
// figures converted through the single-window slot, record boxes drawn
// towards their union's reference point, the place frames of open member
// levels, the conversion's state readers and the boxes of placed parts.
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cstring>
#include <vector>

#include "convert_fixture.h"
#include "db/coordsys.h"
#include "db/figurewrite.h"
#include "db/transform.h"
#include "parts/api.h"
#include "view/convert.h"
#include "view/geometry.h"
#include "view/keyset.h"
#include "view/members.h"
#include "view/register.h"
#include "view/slotconv.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/viewgeom.h"
#include "view/winhooks.h"

namespace display_zdpx_test {

using namespace convert_fixture;
using kv::view::table;

constexpr int32_t kWin = 2;
constexpr double kIdentity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

Words flat(double x0, double y0, double x1, double y1) { return {ints(10005, 4), x0, y0, x1, y1}; }
Words pointMember(int32_t f, double x, double y, double z, double scale = 1)
{
    return {ints(100, 16), ints(f, 0), x, y, z, 1, 0, 0, 0, 1, 0, 0, 0, 1, scale, scale, scale};
}

int32_t bits(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, 4);
    return i;
}

class ViewFigures : public Drawing {
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        kvview::keySetResetAll();
        aoReleaseTempRecs();
        a7ResetDocFrames();
        ASSERT_EQ(fake(kWin, 3, 1), kWin);
        auto& t = table();
        const size_t s = kWin - 1;
        t.viewOptions[s] = {1, 3, 1, 0, 0, 0, 0, 0, 0};
        std::copy(kIdentity, kIdentity + 12, t.viewFrame[s].begin());
        t.perspDistance[s] = 0;
        t.depthRange[s] = {100, -100};
        t.viewScale[s] = 1;
        t.viewFrameCs[s] = 1;
        // The first system becomes the drawing's work frame, the world's.
        ASSERT_EQ(a7NewCoordSystem(0, kIdentity, &work_), 0);
        int32_t previous = 0;
        a7SwapCoordSystem(1, &previous);
    }
    void TearDown() override
    {
        aoReleaseTempRecs();
        aoSetEvalForm(0);
        aoSetProjectedFlag(0);
        aoSetMemberPlaceFrame(kIdentity);
        aoSetPartGroupWin(0);
        aoSetDispFigure(0);
        a7ResetDocFrames();
        kvview::keySetResetAll();
        Drawing::TearDown();
    }
    // A coordinate system at (x, y, z) of the world, axes unturned.
    int32_t system(double x, double y, double z)
    {
        const double frame[12] = {x, y, z, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        int32_t id = 0;
        EXPECT_EQ(a7NewCoordSystem(work_, frame, &id), 0);
        return id;
    }
    int32_t work_ = 0;
    static Words project(int32_t applyFrame, int32_t cs, const Words& s, int32_t* status = nullptr)
    {
        Words out(200);
        int32_t n = -1;
        const int32_t st = aogp3(kWin, applyFrame, cs, s.data(), int32_t(s.size()), out.data(), 200, &n);
        if (status) *status = st;
        out.resize(st == 0 ? size_t(n) : 0);
        return out;
    }
    // Every piece of an element or figure as the window shows it.
    static Words shown(int32_t elem, const Words* given, int32_t b, int32_t* calls = nullptr)
    {
        Words all, out(500);
        int32_t more = 0, pieces = 0;
        do {
            int32_t n = 0;
            const int32_t st = given ? aozdpxStream(kWin, elem, given->data(), int32_t(given->size()), out.data(), 500,
                                                    &n, &more)
                                     : aozdpx(kWin, elem, nullptr, b, 1000, out.data(), 500, &n, &more);
            EXPECT_EQ(st, 0);
            if (st != 0) break;
            all.insert(all.end(), out.begin(), out.begin() + n);
        } while (more != 0 && ++pieces < 20);
        if (calls) *calls = pieces + 1;
        return all;
    }
    static int32_t part(const Words& stream)
    {
        const int32_t p = figure(48), rep = composite(stream);
        link(p, 26, rep, 0);
        return p;
    }
};

TEST_F(ViewFigures, StreamsAreProjectedAcrossSystemsAndPlacements)
{
    kindTables();  // placed copies walk the stream by its kinds
    const Words line = line3(1, 2, 3, 4);
    // The window in the current system, nothing placed: the view frame alone.
    EXPECT_EQ(project(0, 0, line), flat(1, 2, 3, 4));
    EXPECT_EQ(project(0, 1, line), flat(1, 2, 3, 4));

    // The window's system lies at (10, 0, 0): current coordinates move into it.
    const int32_t shifted = system(10, 0, 0);
    table().viewFrameCs[kWin - 1] = shifted;
    EXPECT_EQ(project(0, 0, line), flat(-9, 2, -7, 4));
    // A stream given in that system lands where the window draws it unmoved.
    EXPECT_EQ(project(0, shifted, line), flat(1, 2, 3, 4));
    table().viewFrameCs[kWin - 1] = 1;
    // A stream in the shifted system seen from a window in the current one.
    EXPECT_EQ(project(0, shifted, line), flat(11, 2, 13, 4));

    // A unit member frame is composed into the view; a copy placed by it
    // comes out the same.
    const double moved[12] = {-5, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    aoSetMemberPlaceFrame(moved);
    const Words composed = project(1, 0, line);
    EXPECT_EQ(composed, flat(6, 2, 8, 4));
    aoSetProjectedFlag(1);  // forces the placed copy
    EXPECT_EQ(project(1, 0, line), composed);
    aoSetProjectedFlag(0);
    // A scaled frame is applied to a copy.
    const double doubled[12] = {0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2};
    aoSetMemberPlaceFrame(doubled);
    EXPECT_EQ(project(1, 0, line), flat(2, 4, 6, 8));
    EXPECT_EQ(project(0, 0, line), flat(1, 2, 3, 4));  // the flag off: no placement

    int32_t st = 0;
    EXPECT_TRUE(project(0, 0, line, &st).empty() || st == 0);
    Words out(4);
    int32_t n = 0;
    EXPECT_EQ(aogp3(kWin, 0, 0, line.data(), 7, out.data(), 4, &n), 1);  // no room
    EXPECT_EQ(aogp3(99, 0, 0, line.data(), 7, out.data(), 4, &n), 16);  // no such window
}

TEST_F(ViewFigures, ElementsAndGivenFiguresComeThroughTheSingleWindowSlot)
{
    const int32_t rec = composite(line3(1, 2, 3, 4));
    int32_t calls = 0;
    EXPECT_EQ(shown(rec, nullptr, 1000, &calls), flat(1, 2, 3, 4));
    EXPECT_EQ(calls, 1);
    const DispTarget& slot = aoDispTargets()->t[200];
    EXPECT_EQ(slot.window, kWin);
    EXPECT_EQ(slot.owner, kWin);
    EXPECT_EQ(slot.set, 0);

    // A given figure: the record is not read, and the projected-member flag
    // the caller holds comes back.
    aoSetProjectedFlag(1);
    const Words given = line3(5, 5, 6, 6);
    EXPECT_EQ(shown(rec, &given, 0), flat(5, 5, 6, 6));
    EXPECT_EQ(aoGetProjectedFlag(), 1);
    aoSetProjectedFlag(0);

    // An element key stands for its record in the window's function.
    int32_t key = 0;
    ASSERT_EQ(m_a4ck(&key), 0);
    link(key, 26, rec, 0);
    EXPECT_EQ(shown(key, nullptr, 1000), flat(1, 2, 3, 4));
    int32_t bare = 0;
    ASSERT_EQ(m_a4ck(&bare), 0);
    Words out(50);
    int32_t n = -1, more = 7;
    EXPECT_EQ(aozdpxSame(kWin, bare, out.data(), 50, &n, &more), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(more, 0);

    // A given stream with no figure element in it.
    const Words attributes = {ints(74, 1), ints(3, 0)};
    EXPECT_EQ(aozdpxStream(kWin, 0, attributes.data(), 2, out.data(), 50, &n, &more), 2);
}

TEST_F(ViewFigures, APieceThatProjectsToNothingIsFollowedByTheNext)
{
    kindTables();
    const int32_t p = part(line3(5, 5, 6, 6));
    // Beyond the depth range, then a member placing the part at (10, 0, 0).
    const Words far = {ints(5, 6), 0, 0, 500, 1, 1, 500};
    const int32_t rec = composite(cat({far, pointMember(p, 10, 0, 0)}));
    Words out(500);
    int32_t n = 0, more = 0;
    // The first call already gives the member's line.
    ASSERT_EQ(aozdpx(kWin, rec, nullptr, 20, 1000, out.data(), 500, &n, &more), 0);
    EXPECT_EQ(Words(out.begin(), out.begin() + n), flat(15, 5, 16, 6));
    for (int pieces = 0; more != 0 && pieces < 10; ++pieces) {
        ASSERT_EQ(aozdpx(kWin, rec, nullptr, 20, 1000, out.data(), 500, &n, &more), 0);
        EXPECT_EQ(n, 0);
    }
    EXPECT_EQ(more, 0);
    EXPECT_EQ(aoMemberDepth(), 0);

    // The outline form keeps the converted stream unprojected, placed.
    Words raw(500);
    float box[6];
    more = 0;
    Words all;
    int32_t pieces = 0;
    do {
        ASSERT_EQ(aozdpxOutline(0, kWin, rec, nullptr, 20, raw.data(), 500, &n, box, &more), 0);
        all.insert(all.end(), raw.begin(), raw.begin() + n);
    } while (more != 0 && ++pieces < 10);
    EXPECT_EQ(all, cat({far, line3(15, 5, 16, 6)}));
}

TEST_F(ViewFigures, ScaledBoxesAreDrawnTowardsTheirUnionsPoint)
{
    aoOwnSetsForAll(1);
    KeySetNo set = 0, unions = 0;
    const int32_t entry[4] = {700, 0, 3, bits(0.65f)}, pseudo[4] = {-6, 0, 0, bits(0.65f)};
    ASSERT_EQ(alect2(kWin, entry, &set, 1), 0);
    ASSERT_EQ(alect2(kWin, pseudo, &unions, 1), 0);
    aoOwnSetsForAll(0);
    auto record = [](int32_t key, int32_t flags, std::array<float, 6> box) {
        std::vector<int32_t> r(11, 0);
        r[0] = key;
        std::memcpy(&r[1], box.data(), 24);
        r[7] = flags;
        return r;
    };
    auto scaled = record(900, 0x4, {-2, 2, 0, 6, 10, 4});
    auto plain = record(901, 0x1, {-2, 2, 0, 6, 10, 4});
    ASSERT_EQ(aoIdxPutOver(set, scaled.data(), 1), 0);
    ASSERT_EQ(aoIdxPutOver(set, plain.data(), 1), 0);
    std::vector<int32_t> point(11, 0);
    point[0] = 900;
    const double p[3] = {2, 6, 0};
    std::memcpy(&point[1], p, sizeof p);
    ASSERT_EQ(aoIdxPutOver(unions, point.data(), 1), 0);
    awCurWin = kWin;

    std::vector<int32_t> got(11);
    ASSERT_EQ(aoIdxBoxScaled(set, 900, 2, 2.0, got.data()), 0);
    float box[6];
    std::memcpy(box, &got[1], 24);
    // x and y halve about (2, 6); z (beyond dim 2) stays.
    EXPECT_EQ(std::vector<float>(box, box + 6), (std::vector<float>{0, 4, 0, 4, 8, 4}));
    ASSERT_EQ(aoIdxBoxScaled(set, 901, 3, 2.0, got.data()), 0);
    EXPECT_EQ(got, plain);
    EXPECT_EQ(aoIdxBoxScaled(set, 902, 3, 2.0, got.data()), 1);
    awCurWin = 0;
    EXPECT_EQ(aoIdxBoxScaled(set, 900, 3, 2.0, got.data()), 1);
}

TEST_F(ViewFigures, PlaceFramesOfTheOpenMemberLevels)
{
    double frame[12];
    EXPECT_EQ(aoGetPlaceFrame(0, frame), 1);  // no level open
    const int32_t p = part(line3(0, 0, 1, 1));
    const Words outer = pointMember(p, 10, 0, 0), inner = pointMember(p, 0, 5, 0);
    int32_t vf = 1, attr = 0;
    ASSERT_EQ(aoppsh(outer.data(), int32_t(outer.size()), &vf, 0, &attr), 0);
    ASSERT_EQ(aoppsh(inner.data(), int32_t(inner.size()), &vf, 0, &attr), 0);
    ASSERT_EQ(aoMemberDepth(), 2);
    // The inner level found the outer member's frame: given back inverted.
    ASSERT_EQ(aoGetPlaceFrame(-1, frame), 0);
    EXPECT_EQ(std::vector<double>(frame, frame + 12),
              (std::vector<double>{-10, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
    // The outer level found no placement; below the first level: identity.
    for (const int32_t which : {-2, -3}) {
        ASSERT_EQ(aoGetPlaceFrame(which, frame), 0);
        EXPECT_EQ(std::vector<double>(frame, frame + 12), std::vector<double>(kIdentity, kIdentity + 12)) << which;
    }
    const double member[12] = {1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    aoSetMemberPlaceFrame(member);
    ASSERT_EQ(aoGetPlaceFrame(0, frame), 0);
    EXPECT_EQ(frame[2], 3);
    EXPECT_EQ(aoGetPlaceFrame(1, frame), 1);
    EXPECT_EQ(azerr, 1);
}

TEST_F(ViewFigures, StateReadersFollowThePartGroupDisplay)
{
    aoSetDispFigure(77);
    EXPECT_EQ(aoDispStateOf(1), 77);
    EXPECT_EQ(aoDispStateOf(2), 0);
    EXPECT_EQ(aoDispStateOf(3), 0);  // no part group shown
    aoSetPartGroupWin(kWin);
    EXPECT_EQ(aoDispStateOf(2), kWin);
    const struct {
        int32_t func, code;
    } cases[] = {{1, 26}, {2, 28}, {4, 5}, {9, 27}, {13, 29}, {14, 31}, {18, 5}, {1009, 27}};
    for (const auto& c : cases) {
        table().func[kWin - 1] = c.func;
        EXPECT_EQ(aoDispStateOf(3), c.code) << c.func;
    }
    EXPECT_EQ(aoDispStateOf(6), 0);
}

TEST_F(ViewFigures, BoxesOfPlacedPartsAndOtherFigures)
{
    struct Parts {
        bool made = false;
        int32_t makes = 0;
    };
    static Parts parts;
    parts = Parts{};
    ViewServices s = awViewServices();
    {
        kv::view::DrawingHooks drawing = kv::view::drawingHooks();
        drawing.partViewBox = [](int32_t part, double* box) -> int32_t {
            if (part != 500 || !parts.made) return 1;
            const double b[6] = {0, 0, 0, 1, 2, 3};
            std::copy(b, b + 6, box);
            return 0;
        };
        kv::view::setDrawingHooks(&drawing);
    }
    awSetViewServices(&s);
    PartsApi partsApi{};
    partsApi.abgboxTwin = [](int32_t part) -> int32_t {
        ++parts.makes;
        parts.made = part == 500;
        return parts.made ? 0 : 1;
    };
    kv::lateTable<PartsApi>().install(&partsApi);
    kindTables();
    int32_t keep = 0;
    a7GetSkipCheck(&keep);
    a7SetSkipCheck(0);  // structured records, read back with their codes
    auto store = [](Words stream) {
        int32_t id = 0, pos = 0;
        EXPECT_EQ(a7WriteFigure(&id, stream.data(), int32_t(stream.size()), &pos), 0);
        return id;
    };
    const int32_t member = store(pointMember(500, 10, 0, 0, 2));
    const int32_t other = store(pointMember(501, 0, 0, 0));
    a7SetSkipCheck(keep);
    ASSERT_EQ(m_a4gci2(member), 100);

    double box[6];
    // The part has no box yet: made, then read; the member doubles it at (10, 0, 0).
    ASSERT_EQ(abgbox(member, box), 0);
    EXPECT_EQ(parts.makes, 1);
    EXPECT_EQ(std::vector<double>(box, box + 6), (std::vector<double>{10, 0, 0, 12, 4, 6}));
    EXPECT_EQ(abgbox(member, box), 0);
    EXPECT_EQ(parts.makes, 1);
    EXPECT_EQ(abgbox(other, box), 3);  // its box cannot be made

    // A plain figure: the box of its stream; line members have none.
    EXPECT_EQ(abgbox(composite(cat({line3(0, 0, 1, 1), line3(-3, 2, 4, 5)})), box), 0);
    EXPECT_EQ(std::vector<double>(box, box + 6), (std::vector<double>{-3, 0, 0, 4, 5, 0}));
    EXPECT_EQ(abgbox(figure(159), box), 5);
    EXPECT_GT(box[0], box[3]);
    EXPECT_EQ(abgbox(0, box), 2);
}

}  // namespace display_zdpx_test
