// The placing generators on scripted input: columns, grid planes, beams,
// the scale-dependent union and the boxed-text placement.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "edit/create.h"
#include "figgen/params.h"
#include "figgen/placement.h"
#include "figgen/services.h"
#include "figset/settings.h"
#include "genharness.h"
#include "graphics/api.h"
#include "hlwaz/lateentry.h"

namespace {

using figgentest::GenHarness;
using figgentest::rec;
using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::makeHeader;
using Words = std::vector<double>;

// The n words from index from, with the header as word 0; both ends must lie within w.
Words slice(const Words& w, size_t from, size_t n) { return Words(w.begin() + from, w.begin() + from + n); }

void expectNear(const Words& got, const Words& want, const char* what)
{
    // A size mismatch leaves this helper before the loop can read past the shorter list, but the
    // calling test goes on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " word " << i;
}

class Placement : public GenHarness {
protected:
    using Column = int32_t (*)(int32_t*, int32_t*, double*, int32_t, int32_t*, double*, int32_t, int32_t*);
    // Runs one column generator. Called without events while crossings are pending, it leaves the
    // script untouched, so a test can show that no input was read; with nothing pending, an empty
    // list clears the script.
    int32_t column(Column g, std::vector<figgentest::Ev> events, int32_t capacity = 30)
    {
        if (!events.empty() || pendingCount_ == 0) rec().events.assign(events.begin(), events.end());
        // Two words more than the stated capacity are filled with -7, so that writing past the
        // result shows up.
        buffer_.assign(size_t(capacity) + 2, -7.0);
        words_ = -1;
        return g(&source_, &event_, buffer_.data(), capacity, &words_, pending_.data(), 2000, &pendingCount_);
    }
    // Like column() for the grid planes, with room for exactly the seven words of one plane. The
    // script is replaced here in any case, so pending planes are fetched with an empty one.
    int32_t tori(int32_t kind, std::vector<figgentest::Ev> events)
    {
        rec().events.assign(events.begin(), events.end());
        buffer_.assign(9, -7.0);
        words_ = -1;
        return aptori(kind, &source_, &event_, buffer_.data(), 7, &words_, pending_.data(), 2000, &pendingCount_);
    }
    Words pending_ = Words(6000, 0);
    // Kept from call to call: the generators put further results in pending_ and hand them out one
    // by one on later calls.
    int32_t pendingCount_ = 0;
};

TEST_F(Placement, ASquareColumnIsCentredOnTheClick)
{
    ASSERT_EQ(column(apGenSquareColumn, {{-2, 10, 50, 60, 0}, {-2, 1, 100, 200, 0}}), 0);
    // An outer header, 17 words of section and 7 of axis: 25 in all, with 24 in the outer count.
    ASSERT_EQ(words_, 25);
    EXPECT_EQ(headerCode16(&buffer_[0]), 125);
    EXPECT_EQ(headerCount(&buffer_[0]), 24);
    EXPECT_EQ(headerCode16(&buffer_[1]), 117);
    EXPECT_EQ(headerCount(&buffer_[1]), 16);
    // The section holds its origin, the X, Y and Z axes, then the two side lengths of 700. Anchor
    // 5 puts the origin on the click itself.
    expectNear(slice(buffer_, 2, 16), {100, 200, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 700, 700, 0, 0}, "section");
    EXPECT_EQ(headerCode16(&buffer_[18]), 6);
    EXPECT_EQ(headerCount(&buffer_[18]), 6);
    expectNear(slice(buffer_, 19, 6), {100, 200, 0, 100, 200, 5000}, "axis");
    // The first word past the column must be untouched.
    EXPECT_EQ(buffer_[25], -7.0);
    EXPECT_EQ(rec().overlays.size(), 1u) << "the move previewed";
    EXPECT_EQ(ParamPanelPicture, 0);
    expectRestored();

    // One word less than the column needs.
    EXPECT_EQ(column(apGenSquareColumn, {}, 24), 1);
    EXPECT_EQ(azerr, 1);
    FigDimMode = 2;
    // Outside 3D a column call is status 0 with no words and event -1, and the click stays in the
    // script. aptori answers 6 in the same situation.
    EXPECT_EQ(column(apGenSquareColumn, {{-2, 1, 0, 0, 0}}, 30), 0);
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(event_, -1) << "outside 3D nothing is done";
    EXPECT_EQ(rec().events.size(), 1u) << "no input read";
}

TEST_F(Placement, TheAnchorAndTheWorkPlaneSetTheSectionOrigin)
{
    ParamAnchorPoint = 1;
    ASSERT_EQ(column(apGenSquareColumn, {{-2, 1, 1000, 1000, 0}}), 0);
    // With anchor 1 the click is the top left corner, so the centre lies half a side right and
    // half a side down: 1000 + 350 and 1000 - 350.
    expectNear(slice(buffer_, 2, 3), {1350, 650, 0}, "top left corner on the click");
    ASSERT_EQ(column(apGenRoundColumn, {{-2, 1, 1000, 1000, 0}}), 0);
    ASSERT_EQ(words_, 25);
    EXPECT_EQ(headerCode16(&buffer_[1]), 119);
    // The same rule with a diameter of 800: the offset is 400 both ways.
    expectNear(slice(buffer_, 2, 3), {1400, 600, 0}, "the circular column's factors take the diameter");
    expectNear(slice(buffer_, 14, 4), {400, 0, 0, 1.0}, "R, dx, dy, roughness");
    ASSERT_EQ(column(apGenHColumn, {{-2, 1, 0, 0, 0}}), 0);
    ASSERT_EQ(words_, 27);
    // This section is two words longer than the square one, so the axis header moves from word 18
    // to word 20.
    EXPECT_EQ(headerCode16(&buffer_[20]), 6);

    // A plane turned a quarter about z: its own X and Y move the origin.
    const double turned[12] = {0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1};
    std::copy(turned, turned + 12, rec().planes[3]);
    ASSERT_EQ(column(apGenSquareColumn, {{-3, 1, 0, 0, 0}}), 0);
    // The offset is +350 along the plane's X, which is (0, 1, 0), and -350 along its Y, which is
    // (-1, 0, 0): together (350, 350, 0).
    expectNear(slice(buffer_, 2, 3), {350, 350, 0}, "along the plane's axes");
}

TEST_F(Placement, ChangedRowsKeepTheAnchorWhereItIs)
{
    ParamAnchorPoint = 1;
    ASSERT_EQ(column(apGenRoundColumn, {{-2, 1, 0, 0, 0}}), 0);
    Words col = slice(buffer_, 0, 25);
    const double world[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Row 3 is the radius. Going from 400 to 500 has to move the origin from (400, -400) to (500,
    // -500), or the corner would leave the click at (0, 0).
    apParamValuesD[3] = 500;
    // The key tells which row changed, and the record is updated in place from that row.
    ASSERT_EQ(apColumnBuild(world, 3, col.data()), 0);
    expectNear(slice(col, 2, 3), {500, -500, 0}, "the corner stays at the click");
    EXPECT_EQ(col[14], 500);
    expectNear(slice(col, 19, 3), {500, -500, 0}, "the axis moves with it");
    apParamValuesD[16] = 3000;
    ASSERT_EQ(apColumnBuild(world, 16, col.data()), 0);
    expectNear(slice(col, 22, 3), {500, -500, 3000}, "the new height from the base");
    apParamValuesD[49] = 90;
    ASSERT_EQ(apColumnBuild(world, 49, col.data()), 0);
    // Row 49 turns the X and Y axes by 90 degrees. The origin is not worked out anew from the
    // anchor: it stays at (500, -500).
    expectNear(slice(col, 5, 6), {0, 1, 0, -1, 0, 0}, "the section turned");
    expectNear(slice(col, 2, 3), {500, -500, 0}, "about its origin");
    EXPECT_EQ(apColumnBuild(world, 18, col.data()), 2) << "no width row in a circular column";
    // Section 118 is the one beams carry; a column with it is refused even for the height row,
    // which the circular column accepted above.
    col[1] = makeHeader(118, 16);
    EXPECT_EQ(apColumnBuild(world, 16, col.data()), 1);
}

TEST_F(Placement, ABoxOverGridLinesGivesAColumnAtEachCrossingLastFirst)
{
    // Twelve crossings, row by row, so (2000, 3000) is the last one in the list.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) rec().grid.insert(rec().grid.end(), {x * 1000.0, y * 1000.0, 0});
    ASSERT_EQ(column(apGenSquareColumn, {{-2, 1, -100, -100, 0}, {-2, 10, 900, 900, 0}, {-2, 4, 2100, 3100, 0}}), 0);
    ASSERT_EQ(words_, 25);
    // The box from (-100, -100) to (2100, 3100) takes in all twelve: one is returned at once and
    // eleven wait.
    EXPECT_EQ(pendingCount_, 11);
    expectNear(slice(buffer_, 2, 3), {2000, 3000, 0}, "the last crossing first");
    EXPECT_EQ(rec().shapes.front(), 2) << "a rectangle band from the first corner";
    EXPECT_EQ(rec().shapes.back(), 0);
    const int32_t waits = rec().waits;
    // Each call takes the last waiting crossing and still reports the source and event of the
    // click that made them.
    for (int call = 0; call < 11; ++call) {
        ASSERT_EQ(column(apGenSquareColumn, {}), 0);
        ASSERT_EQ(words_, 25);
        EXPECT_EQ(event_, 1);
        EXPECT_EQ(source_, -2);
    }
    EXPECT_EQ(pendingCount_, 0);
    expectNear(slice(buffer_, 2, 3), {0, 0, 0}, "the first crossing last");
    EXPECT_EQ(rec().waits, waits) << "pending crossings read no input";

    // A click without dragging places one column at the first point.
    ASSERT_EQ(column(apGenSquareColumn, {{-2, 1, 500, 500, 0}, {-2, 4, 501, 500, 0}}), 0);
    // A drag of one unit counts as a click, so no box is formed and nothing waits.
    EXPECT_EQ(pendingCount_, 0);
    expectNear(slice(buffer_, 2, 3), {500, 500, 0}, "single");
}

TEST_F(Placement, AFreeInclinationIsDraggedOrClicked)
{
    // State 2 leaves the inclination free, so it is asked for after the position.
    apParamKeyStates[49] = 2;
    ASSERT_EQ(column(apGenSquareColumn, {{-2, 1, 0, 0, 0}, {-2, 10, 0, 2, 0}, {-2, 10, 0, 50, 0}, {-2, 4, 0, 50, 0}}),
              0);
    ASSERT_EQ(words_, 25);
    expectNear(slice(buffer_, 5, 6), {0, 1, 0, -1, 0, 0}, "turned a quarter");
    // The angle found by dragging is written back to the row. The drag runs from (0, 0) to (0,
    // 50), which is 90 degrees.
    EXPECT_NEAR(apParamValuesD[49], 90, 1e-9);
    EXPECT_EQ(rec().guides.back(), 702);
    expectRestored();

    // Window 1 works click-click: the second click fixes the angle.
    rec().keyTexts.clear();
    ASSERT_EQ(column(apGenSquareColumn, {{-1, 1, 0, 0, 0}, {-1, 10, -50, 0, 0}, {-1, 1, -50, 0, 0}}), 0);
    expectNear(slice(buffer_, 5, 3), {-1, 0, 0}, "a half turn");
    EXPECT_FALSE(rec().keyTexts.empty());
    EXPECT_EQ(rec().buttonUp, 0) << "the button-release switch is put back";
}

TEST_F(Placement, AGridPlaneSeriesComesFromTheDialog)
{
    // Dialog events have source 200; the last two values are the control and its text. Control 3
    // takes the number of planes, 2 the spacing and 1 accepts.
    ASSERT_EQ(tori(0, {{200, 1, 0, 0, 0, {}, 0, 3, "3"}, {200, 1, 0, 0, 0, {}, 0, 1}}), 0);
    // Accepting fills the pending list but returns no plane yet, so the first one comes with the
    // next call.
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(source_, -1);
    EXPECT_EQ(event_, -1);
    EXPECT_EQ(pendingCount_, 3);
    EXPECT_EQ(rec().dialogs, (std::vector<int32_t>{200, -200}));
    // Planes come from the end of the list. The spacing was left at its 2000, and the first plane
    // stands one spacing away, not at 0.
    for (const double x : {6000.0, 4000.0, 2000.0}) {
        ASSERT_EQ(tori(0, {}), 0);
        ASSERT_EQ(words_, 7);
        EXPECT_EQ(event_, 1);
        // A plane is a header, a point and a normal; kind 0 has its normal along X.
        EXPECT_EQ(slice(buffer_, 0, 7), (Words{makeHeader(24, 6), x, 0, 0, 1, 0, 0}));
    }
    EXPECT_EQ(pendingCount_, 0);

    rec().messages.clear();
    // 667, "0" and "abc" are each refused with message 4001 and the dialog stays open, while 666
    // is accepted. At three values a plane 666 take 1998 and 667 would take 2001, with 2000 given
    // as the room.
    ASSERT_EQ(tori(1, {{200, 1, 0, 0, 0, {}, 0, 3, "667"},
                       {200, 1, 0, 0, 0, {}, 0, 2, "0"},
                       {200, 1, 0, 0, 0, {}, 0, 2, "abc"},
                       {200, 1, 0, 0, 0, {}, 0, 3, "666"},
                       {200, 1, 0, 0, 0, {}, 0, 2, "-500"},
                       {200, 1, 0, 0, 0, {}, 0, 1}}),
              0);
    EXPECT_EQ(rec().messages, (std::vector<int32_t>{4001, 4001, 4001}));
    EXPECT_EQ(pendingCount_, 666);
    EXPECT_EQ(pending_[0], 0);
    EXPECT_EQ(pending_[1], -500) << "a negative spacing runs the other way";
    // Plane n stands at n times the spacing, so the last one, 666, is at -333000 along Y.
    EXPECT_EQ(pending_[3 * 665 + 1], -500.0 * 666);
    pendingCount_ = 0;
}

TEST_F(Placement, AGridPlaneIsClickedOrDragged)
{
    ASSERT_EQ(tori(0, {{-1, 1, 10, 20, 0}}), 0) << "window 1 places at once";
    EXPECT_EQ(slice(buffer_, 0, 7), (Words{makeHeader(24, 6), 10, 20, 0, 1, 0, 0}));
    // The drag is just two units long, so its direction is ignored and the plane keeps the normal
    // of its kind.
    ASSERT_EQ(tori(0, {{-2, 1, 10, 20, 0}, {-2, 10, 12, 20, 0}, {-2, 4, 12, 20, 0}}), 0);
    EXPECT_EQ(slice(buffer_, 0, 7), (Words{makeHeader(24, 6), 10, 20, 0, 1, 0, 0})) << "too short a drag";
    // The drag runs along +x and the normal comes out as (0, 1, 0): the plane contains the line
    // that was dragged.
    ASSERT_EQ(tori(1, {{-2, 1, 10, 20, 0}, {-2, 10, 60, 20, 0}, {-2, 4, 110, 20, 0}}), 0);
    EXPECT_EQ(slice(buffer_, 0, 7), (Words{makeHeader(24, 6), 10, 20, 0, 0, 1, 0})) << "a quarter turn of the drag";
    expectRestored();

    FigDimMode = 2;
    EXPECT_EQ(tori(0, {{-1, 1, 0, 0, 0}}), 6);
    EXPECT_EQ(event_, -1);
    FigDimMode = 3;
    buffer_.assign(9, 0);
    // A plane needs seven words; with room for six the call is refused.
    EXPECT_EQ(aptori(0, &source_, &event_, buffer_.data(), 6, &words_, pending_.data(), 2000, &pendingCount_), 1);
}

// A beam record of kind 1: outer 37, the section 118, the path at 18.
Words beamRecord()
{
    // Just the three headers are set. Origin, axes, sizes and path are zero, so whatever the tests
    // find there was filled in by apBeamPlace.
    Words r(25, 0);
    r[0] = makeHeader(37, 24);
    r[1] = makeHeader(118, 16);
    r[18] = makeHeader(6, 6);
    return r;
}

class Beams : public Placement {
protected:
    int32_t place(std::vector<figgentest::Ev> events)
    {
        rec().events.assign(events.begin(), events.end());
        // The record is input as well as output: it must hold its headers and words_ its length
        // before the call, and both are set afresh as the last call may have changed them.
        beam_ = beamRecord();
        words_ = 25;
        return apBeamPlace(&source_, &event_, beam_.data(), &words_, pending_.data(), 1000, &pendingCount_);
    }
    Words beam_;
};

TEST_F(Beams, ABeamAlongTwoPointsSitsOnItsAnchor)
{
    apParamValuesD[19] = 200;
    apParamValuesD[27] = 600;
    ASSERT_EQ(place({{-2, 1, 0, 0, 0}, {-2, 10, 2500, 0, 0}, {-2, 1, 5000, 0, 0}}), 0);
    ASSERT_EQ(words_, 25);
    // X along the beam, Y the work plane's normal across it, Z = X x Y.
    expectNear(slice(beam_, 2, 16), {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0, 200, 600, 0, 0}, "anchor 2");
    expectNear(slice(beam_, 19, 6), {0, 0, 0, 5000, 0, 0}, "path");
    EXPECT_EQ(rec().guides, (std::vector<int32_t>{185, 186}));

    apBeamAnchor = 8;
    ASSERT_EQ(place({{-2, 1, 0, 0, 0}, {-2, 1, 5000, 0, 0}}), 0);
    // The path itself is moved. Z is (0, -1, 0), so 600 along it takes both ends to y = -600 while
    // the direction stays the same.
    expectNear(slice(beam_, 19, 6), {0, -600, 0, 5000, -600, 0}, "anchor 8: offset H along Z");
    apBeamAnchor = 2;

    apParamValuesD[50] = 90;
    ASSERT_EQ(place({{-2, 1, 0, 0, 0}, {-2, 1, 5000, 0, 0}}), 0);
    // Turned by 90 degrees, Y takes the place of the old Z, and Z that of the old Y with its sign
    // changed. X, along the beam, is not touched.
    expectNear(slice(beam_, 8, 6), {0, -1, 0, 0, 0, -1}, "Y and Z change roles");
    apParamValuesD[50] = 0;

    // State 3 fixes the length, so the second click gives just the direction.
    apParamKeyStates[48] = 3;
    apParamValuesD[48] = 3000;
    ASSERT_EQ(place({{-2, 1, 0, 0, 0}, {-2, 1, 0, 0, 0}, {-2, 1, 100, 0, 0}}), 0);
    // The second click fell on the start and has no direction; the third, at (100, 0, 0), gives
    // +x, and the end is set 3000 along it.
    expectNear(slice(beam_, 22, 3), {3000, 0, 0}, "a fixed length whatever the click");
    EXPECT_EQ(rec().events.size(), 0u) << "a click on the start gave no beam and the input went on";
    expectRestored();

    // A cancel after the first point is status 0 without words, so the caller has to look at the
    // count.
    ASSERT_EQ(place({{-2, 1, 0, 0, 0}, {-2, 3}}), 0);
    EXPECT_EQ(words_, 0);
}

TEST_F(Beams, ADragAcrossGridLinesGivesABeamPerSegment)
{
    // Six values a segment, start and end: 0 to 1000 and 1000 to 2000 along X.
    rec().grid = {0, 0, 0, 1000, 0, 0, 1000, 0, 0, 2000, 0, 0};
    ASSERT_EQ(place({{-2, 1, 0, 0, 0}, {-2, 4, 2000, 100, 0}}), 0);
    EXPECT_EQ(pendingCount_, 1);
    expectNear(slice(beam_, 19, 6), {1000, 0, 0, 2000, 0, 0}, "the last segment first");
    rec().events.clear();
    // The headers are needed again for the waiting segment; the script is empty, so the beam can
    // come from the pending list alone.
    beam_ = beamRecord();
    ASSERT_EQ(apBeamPlace(&source_, &event_, beam_.data(), &words_, pending_.data(), 1000, &pendingCount_), 0);
    expectNear(slice(beam_, 19, 6), {0, 0, 0, 1000, 0, 0}, "then the first");
    EXPECT_EQ(pendingCount_, 0);
}

// One scripted pick. Key 0 stands for a click on empty space.
struct Pick {
    int32_t source, code, key;
    double x, y;
};
// The hooks below capture nothing, so the script and the geometry they read have to be globals.
// gGeometry is indexed by key, and its entry 0 is a filler.
std::vector<Pick> gPicks;
std::vector<Words> gGeometry;

class ScaleUnion : public Placement {
protected:
    void SetUp() override
    {
        Placement::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        // Both lists outlive a test, so they start empty here.
        gPicks.clear();
        SourceElementList.count = 0;
        kv::figgen::Hooks h = figgentest::scriptedHooks();
        h.pick = [](int32_t* source, int32_t* code, double* p, int32_t* keys, int32_t, int32_t* count) {
            *source = -1;
            *code = 999;
            *count = 0;
            // A script that has run out answers with source -1, code 999 and no key.
            if (gPicks.empty()) return int32_t{0};
            const Pick k = gPicks.front();
            gPicks.erase(gPicks.begin());
            *source = k.source;
            *code = k.code;
            p[0] = k.x, p[1] = k.y, p[2] = 0;
            keys[0] = k.key;
            *count = k.key > 0 ? 1 : 0;
            return int32_t{0};
        };
        h.elemGeom = [](int32_t key, int32_t, double* out, int32_t capacity, int32_t* written, int32_t* state) {
            const Words& g = gGeometry.at(size_t(key));
            *state = 0;
            // Too little room is reported before a word is copied.
            if (int32_t(g.size()) > capacity) return int32_t{1};
            std::copy(g.begin(), g.end(), out);
            *written = int32_t(g.size());
            return int32_t{0};
        };
        kv::figgen::setHooks(&h);
        FigGenServices f = apFigGenServices();
        // Just window 2 has a scale other than 1, the window the picks below come from.
        f.awGetViewScale = [](int32_t window) { return window == 2 ? 100.0 : 1.0; };
        apSetFigGenServices(&f);
    }
    void TearDown() override
    {
        apSetFigGenServices(nullptr);
        kv::lateTable<GraphicsApi>().install(nullptr);
        Placement::TearDown();
    }
};

TEST_F(ScaleUnion, ThePickedGeometryIsScaledAboutThePick)
{
    gGeometry = {{}, {makeHeader(5, 6), 0, 0, 0, 1, 0, 0}, {makeHeader(129, 4), makeHeader(2, 3), 0, 0, 0}, {}};
    // The first three picks must be skipped in turn: no element, key 2 with a union as its
    // geometry, key 3 with none at all. Key 1 is the one that counts.
    gPicks = {{-2, 1, 0, 5, 5}, {-2, 1, 2, 10, 0}, {-2, 1, 3, 10, 0}, {-2, 1, 1, 10, 0}};
    buffer_.assign(40, -7);
    words_ = -1;
    ASSERT_EQ(apGenScaleUnion(&source_, &event_, buffer_.data(), 40, &words_), 0);
    ASSERT_EQ(words_, 12);
    // Points are scaled by 100 about the pick at x = 10: 0 becomes 10 + 100 * (0 - 10) = -990, and
    // 1 becomes -890. The union's count of 11 is the 4-word point record plus the 7-word segment.
    EXPECT_EQ(slice(buffer_, 0, 12), (Words{makeHeader(129, 11), makeHeader(2, 3), 10, 0, 0, makeHeader(5, 6), -990,
                                            0, 0, -890, 0, 0}))
        << "empty space, a union and an element without geometry were passed over";
    // The picks that were passed over must not be listed as sources.
    ASSERT_EQ(SourceElementList.count, 1);
    EXPECT_EQ(SourceElementList.numbers[0], 1);
    EXPECT_EQ(rec().guides, (std::vector<int32_t>{83}));

    gPicks = {{-2, 1, 1, 10, 0}};
    EXPECT_EQ(apGenScaleUnion(&source_, &event_, buffer_.data(), 10, &words_), 1) << "no room for the geometry";
    EXPECT_EQ(azerr, 1);
}

// A boxed text element without a font name: frame at word 6, box at 18.
Words boxedText(int ref)
{
    Words t(21, 0);
    t[0] = makeHeader(44, 20);
    t[1] = kv::db::intPair(46, 4);
    // The reference point is a single byte inside word 2, so it is copied in as a byte; assigning
    // the word would overwrite its neighbours.
    unsigned char r = static_cast<unsigned char>(ref);
    std::memcpy(reinterpret_cast<char*>(&t[2]) + 2, &r, 1);
    return t;
}

TEST_F(Placement, TheTextBoxSpansTheFirstAndThirdPoints)
{
    TextSettings.boxWidthMode = TextSettings.boxHeightMode = 2;
    // p1 to p2 gives the direction of the box, and p3 the opposite corner. The last point lies on
    // that line and so gives no height.
    const double p1[3] = {0, 0, 0}, p2[3] = {10, 0, 0}, p3[3] = {40, 20, 0}, online[3] = {20, 0, 0};
    struct Case {
        int ref;
        Words origin;
    };
    // The box is the same 40 by 20 each time; the reference point decides where in it the origin
    // lies: 5 in the centre, 3 at the bottom left, 1 at the top left.
    for (const Case& c : {Case{5, {20, 10, 0}}, Case{3, {0, 0, 0}}, Case{1, {0, 20, 0}}}) {
        Words t = boxedText(c.ref);
        ASSERT_EQ(apTextBoxFrame(3, 1, p1, p2, p3, t.data(), 21), 0);
        expectNear(slice(t, 6, 3), c.origin, "origin");
        expectNear(slice(t, 9, 9), {1, 0, 0, 0, 1, 0, 0, 0, 1}, "axes");
        EXPECT_EQ(t[18], 40);
        EXPECT_EQ(t[19], 20);
    }
    EXPECT_EQ(TextSettings.boxWidth, 40) << "a free size is remembered";
    Words t = boxedText(5);
    const Words before = t;
    // The refusal must come before the record is written, which the comparison with the copy
    // shows.
    EXPECT_EQ(apTextBoxFrame(3, 1, p1, p2, online, t.data(), 21), 1);
    EXPECT_EQ(t, before) << "a third point on the line changes nothing";
    TextSettings.boxWidthMode = 3;
    TextSettings.boxWidth = 7;
    t[18] = 7;
    ASSERT_EQ(apTextBoxFrame(3, 1, p1, p2, p3, t.data(), 21), 0);
    // Mode 3 keeps the width of 7 although the points span 40.
    EXPECT_EQ(t[18], 7) << "a locked width stays";
    TextSettings.boxWidthMode = 2;
}

TEST_F(Placement, ABoxedTextIsPlacedByThreePoints)
{
    TextSettings.boxWidthMode = TextSettings.boxHeightMode = 2;
    // Gives the corners of a box centred on the origin, which fits reference point 5 used here.
    // They run counter-clockwise from the bottom left.
    kv::setLateEntry(&GraphicsApi::agmojnR, [](const double* text, double* corners) {
        const double* o = text + 6;
        const double w = text[18], h = text[19];
        const double c[12] = {o[0] - w / 2, o[1] - h / 2, 0, o[0] + w / 2, o[1] - h / 2, 0,
                              o[0] + w / 2, o[1] + h / 2, 0, o[0] - w / 2, o[1] + h / 2, 0};
        std::copy(c, c + 12, corners);
        return int32_t{0};
    });
    Words t = boxedText(5);
    // A drag from (0, 0) to (10, 0) sets the direction; then a move and a click at (40, 20) set
    // the size.
    rec().events.assign({{-1, 1, 0, 0, 0}, {-1, 10, 5, 0, 0}, {-1, 10, 10, 0, 0}, {-1, 4, 10, 0, 0},
                         {-1, 10, 30, 10, 0}, {-1, 1, 40, 20, 0}});
    ASSERT_EQ(apmojbbox(t.data(), 21, &source_, &event_), 0);
    EXPECT_EQ(t[18], 40);
    EXPECT_EQ(t[19], 20);
    expectNear(slice(t, 6, 3), {20, 10, 0}, "the box between the first and third points");
    ASSERT_FALSE(rec().overlays.empty());
    const Words& last = rec().overlays.back();
    // The frame adds a header and four corners of three coordinates, 13 words, behind the 21 of
    // the text.
    ASSERT_EQ(last.size(), 21u + 13u) << "the text and its frame";
    EXPECT_EQ(headerCode16(&last[21]), 8);
    EXPECT_EQ(rec().guides, (std::vector<int32_t>{191, 72, 192}));
    expectRestored();

    // Esc in the first stage keeps the text as it was.
    Words u = boxedText(5);
    rec().events.assign({{-1, 30, 0, 0, 0, {}, 27}});
    ASSERT_EQ(apmojbbox(u.data(), 21, &source_, &event_), 0);
    // The cancel is reported as event 3 with status 0, and the record is compared whole, as the
    // caller goes on using it.
    EXPECT_EQ(event_, 3);
    EXPECT_EQ(u, boxedText(5));
    apSetFigGenServices(nullptr);
    // The corner function was put in a shared table, so it is taken out again at the end of the
    // test.
    kv::lateTable<GraphicsApi>().install(nullptr);
}

}  // namespace
