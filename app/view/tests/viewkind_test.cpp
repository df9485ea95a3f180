// View kinds, names and titles; window projection and sheet sub-views.
#include <gtest/gtest.h>

#include <cmath>

#include "creation_fixture.h"
#include "db/sheetunits.h"
#include "view/projection.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/viewkind.h"

namespace viewkind_test {

using creation_fixture::seen;
using kv::view::table;

// The tests drive the real naming, set-up and placement routines and read the results from the
// window table or from seen(), where the fixture records menu calls and can be told to refuse a
// store.
class ViewKinds : public creation_fixture::Windows {};

TEST_F(ViewKinds, LabelsNameTheFunctionAndTheNumberOrThePartner)
{
    ASSERT_EQ(make(3, 1), 0);
    // The number shown is the window number less one: window 3 is labelled 2, and the partner 5
    // below appears as 4.
    EXPECT_EQ(label(3), "平面 2");
    ASSERT_EQ(fake(5, 3, 2), 5);
    ASSERT_EQ(fake(6, 3, 1001), 6);
    EXPECT_EQ(awSetWinTitle(6), 0);
    EXPECT_EQ(label(6), "全体");
    awPartnerWin = 5;
    EXPECT_EQ(awSetWinTitle(6), 0);
    EXPECT_EQ(label(6), "全体(立面 4)");
    // A refused store keeps the old label.
    seen().refuseProps = true;
    // Without the partner the new label would be the bare name, so the longer one that remains
    // shows that the refused store changed nothing.
    awPartnerWin = 0;
    EXPECT_EQ(awSetWinTitle(6), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(label(6), "全体(立面 4)");
}

TEST_F(ViewKinds, PerspectiveEyeSpansSixtyDegreesAndSheetsStartAtTheirCorner)
{
    ASSERT_EQ(fake(4, 3, 4), 4);
    // Left, bottom, right, top; the header band takes 18 of the 618 pixels.
    const int32_t rect[4] = {0, 618, 600, 0};  // 600 x 600 under the header band
    ASSERT_EQ(awDefineView(4, 4, rect, 100, 4), 0);
    const auto& f = table().viewFrame[3];
    const auto& t = table().viewTarget[3];
    // A pixel is 0.25 at scale 1, so the picture is 600 * 0.25 * 100 = 15000 wide. Half of it
    // under half of sixty degrees gives 7500 / tan 30 = 12990.38.
    EXPECT_NEAR(std::hypot(f[0] - t[0], f[1] - t[1], f[2] - t[2]), 12990.38, 0.01);
    EXPECT_EQ(table().depthRange[3][0], -1000);

    ASSERT_EQ(fake(7, 1, 12), 7);
    ASSERT_EQ(awDefineView(7, 12, rect, 100, 12), 0);
    const auto& e = table().viewExtents[6];
    EXPECT_DOUBLE_EQ(e[0], 0);
    EXPECT_DOUBLE_EQ(e[1], 0);
    EXPECT_DOUBLE_EQ(e[2], 600 * 0.25 * 100);
    EXPECT_DOUBLE_EQ(e[3], 600 * 0.25 * 100);
    EXPECT_DOUBLE_EQ(table().viewScale[6], 0.01);
    EXPECT_DOUBLE_EQ(table().drawScaleRatio[6], 0.01);
    // A drawing whose sheets are stored at paper size: the sheet's drawing
    // scale does not follow its view scale.
    const int32_t units = cwGetSheetUnits();
    ASSERT_EQ(cwSetSheetUnits(0), 0);
    ASSERT_EQ(awDefineView(7, 12, rect, 100, 12), 0);
    EXPECT_DOUBLE_EQ(table().drawScaleRatio[6], 1.0);
    cwSetSheetUnits(units);
}

TEST_F(ViewKinds, DefaultViewsAreOrthonormalFramesWithTheirFullDigits)
{
    for (int32_t v = 1; v <= 12; ++v) {
        const auto* d = kv::view::defaultView(v);
        ASSERT_NE(d, nullptr);
        // Skips the origin, leaving the three axes as nine consecutive numbers.
        const double* a = d->frame.data() + 3;
        for (int p = 0; p < 3; ++p)
            for (int q = 0; q < 3; ++q) {
                // The dot product of axes p and q must be 1 for an axis with itself and 0 for two
                // different ones.
                const double dot = a[3 * p] * a[3 * q] + a[3 * p + 1] * a[3 * q + 1] + a[3 * p + 2] * a[3 * q + 2];
                EXPECT_NEAR(dot, p == q ? 1.0 : 0.0, 1e-12) << "view " << v << " axes " << p << q;
            }
    }
    // Compared exactly, because the tolerance above would let a constant with slightly shortened
    // digits pass.
    EXPECT_EQ(kv::view::defaultView(5)->frame[7], 0.69940756736997);
    EXPECT_EQ(kv::view::defaultView(6)->frame[9], -0.48026156825085214);
    EXPECT_EQ(kv::view::defaultView(13), nullptr);
}

TEST_F(ViewKinds, LookupsOfTheFunctionTable)
{
    struct Case {
        int32_t func, kind, viewClass, group;
    };
    // 13 answers exactly like 1, and 15, which is not in the function table, gives 0 everywhere.
    for (const Case& c : {Case{1, 3, 3, 2}, Case{2, 3, 4, 3}, Case{4, 3, 2, 1}, Case{9, 3, 5, 4}, Case{11, 2, 0, 0},
                          Case{12, 1, 0, 0}, Case{13, 3, 3, 2}, Case{15, 0, 0, 0}}) {
        // Starts at -1 so that the 0 expected for an unknown function must have been written by
        // the call.
        int32_t kind = -1;
        awFuncKind(c.func, &kind);
        EXPECT_EQ(kind, c.kind) << c.func;
        EXPECT_EQ(awFuncViewClass(c.func), c.viewClass) << c.func;
        EXPECT_EQ(awFuncViewGroup(c.func), c.group) << c.func;
    }
    EXPECT_EQ(awFuncViewClass(1002), 4);
    ASSERT_EQ(fake(2, 3, 1), 2);
    int32_t options[3] = {}, got = 0;
    // Positions count from 1 and a window has nine options, so asking for five from the eighth
    // yields two. The count is clipped, which also keeps the call within the three-element array.
    awGetViewOptionRange(2, 8, 5, options, &got);
    EXPECT_EQ(got, 2);
    EXPECT_EQ(options[0], 1);
    EXPECT_EQ(options[1], 0);
}

TEST_F(ViewKinds, DisplayMenuEntriesOfOrdinaryWindowsOnly)
{
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(seen().added.size(), 1u);
    EXPECT_EQ(seen().added[0], "平面 0");
    // The command carries the window number right-aligned in three places, so window 1 gets two
    // leading blanks.
    EXPECT_EQ(seen().commands[0], "AWICOF  1;");
    ASSERT_EQ(make(2, 1001), 0);
    EXPECT_EQ(seen().added.size(), 1u);  // the alternative mode has no entry
    awMenuCheckWin(1);
    ASSERT_FALSE(seen().checked.empty());
    EXPECT_EQ(seen().checked.back().first, "平面 0");
    // The entry is found by its text, so a label has to stay the same between adding and removing.
    awMenuRemoveWin(1);
    ASSERT_EQ(seen().removed.size(), 1u);
    EXPECT_EQ(seen().removed[0], "平面 0");
}

TEST_F(ViewKinds, SubViewsAreListedInBatchesByTheirCursor)
{
    ASSERT_EQ(fake(1, 1, 12, 400, 300), 1);
    for (int32_t n : {3, 5, 9}) ASSERT_EQ(fake(n, 3, 1, 50, 50, 1), n);
    int32_t out[2] = {}, count = 0, cursor = 0;
    // A capacity of 2 for three sub-views forces a second batch. The non-zero cursor is handed
    // back unchanged to fetch the rest, and 0 marks the end.
    EXPECT_EQ(awListSubViews(1, out, 2, &count, &cursor), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 5);
    EXPECT_NE(cursor, 0);
    // The other listing call accepts the same cursor and goes on after 5.
    EXPECT_EQ(awListSubViewsOf(1, out, 2, &count, &cursor), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(cursor, 0);
    // Parent 0 and a capacity of 0 are both refused with 1.
    EXPECT_EQ(awListSubViews(0, out, 2, &count, &cursor), 1);
    EXPECT_EQ(awListSubViews(1, out, 0, &count, &cursor), 1);
}

TEST_F(ViewKinds, SubViewOnTheRightHalfWidensItsProjectionToTheLeftOnly)
{
    ASSERT_EQ(fake(1, 1, 12, 400, 200), 1);
    ASSERT_EQ(fake(2, 3, 1, 200, 200, 1), 2);
    auto& t = table();
    const auto sheet = t.viewExtents[0];  // -200, -100, 200, 100
    // Starts at the sheet's middle, x = 0, and runs to its right edge over the full height.
    t.subViewPlacement[1] = {0, sheet[1], sheet[2], sheet[3]};
    t.viewExtents[1] = t.subViewArea[1] = {-50, -50, 50, 50};
    ASSERT_EQ(awBuildProjection(2), 0);
    // Across, 100 units cover half the sheet, so the range widens to -150..50. Upwards the
    // placement already fills the sheet, so -50..50 still maps to -1..1.
    const auto& m = t.projMatrix[1];
    // Own extents' right edge at the sheet's right edge, its left edge in the middle.
    EXPECT_NEAR(m[0] * 50 + m[12], 1.0, 1e-12);
    EXPECT_NEAR(m[0] * -50 + m[12], 0.0, 1e-12);
    EXPECT_NEAR(m[5] * 50 + m[13], 1.0, 1e-12);
    EXPECT_NEAR(m[5] * -50 + m[13], -1.0, 1e-12);
}

TEST_F(ViewKinds, SubViewStateByteAndTheSmallLookups)
{
    ASSERT_EQ(fake(1, 1, 12, 400, 200), 1);
    ASSERT_EQ(fake(2, 3, 1, 100, 100, 1), 2);
    struct Case {
        int8_t byte;
        int32_t result, err;
    };
    // The stored byte 0 reads as -1 and -1 reads as 0; other values come back as they are. A
    // non-zero result is also put in azerr, while the result 0 leaves the marker 77 alone.
    for (const Case& c : {Case{0, -1, -1}, Case{-1, 0, 77}, Case{-2, -2, -2}, Case{5, 5, 5}}) {
        table().subViewState[1] = c.byte;
        azerr = 77;
        EXPECT_EQ(awSubViewState(2), c.result) << int(c.byte);
        EXPECT_EQ(azerr, c.err) << int(c.byte);
    }
    EXPECT_EQ(awSubViewState(1), 0);
    EXPECT_EQ(awGetParentWin(2), 1);
    EXPECT_EQ(awGetParentWin(-3), 0);
    table().drawScale[0] = 3;
    // Window 1 holds sub-view 2 and answers 1 despite its stored 3, while sheet 4 without a
    // sub-view answers its own 3. Window 2 is no sheet and gives 1.
    EXPECT_EQ(awSheetDrawScale(1), 1);
    ASSERT_EQ(fake(4, 1, 12), 4);
    table().drawScale[3] = 3;
    EXPECT_EQ(awSheetDrawScale(4), 3);
    EXPECT_EQ(awSheetDrawScale(2), 1);
    EXPECT_EQ(awCheckWinOrResize(2), 0);
    EXPECT_EQ(awCheckWinOrResize(50), 1);
}

TEST_F(ViewKinds, EmptyRectanglesAndSheetsChangeNothing)
{
    ASSERT_EQ(fake(1, 3, 1, 200, 100), 1);
    awSetDeviceFactors(1);
    double x = 0, y = 0;
    awGetDeviceFactors(1, &x, &y);
    // Two over the width in drawing units at 0.25 a pixel: 2 / (200 * 0.25) = 0.04.
    EXPECT_DOUBLE_EQ(x, 2 / 0.25 / 200);
    table().clientRect[0] = {50, 50, 50, 50};
    awSetDeviceFactors(1);
    double x2 = 0, y2 = 0;
    awGetDeviceFactors(1, &x2, &y2);
    EXPECT_EQ(x2, x);
    EXPECT_EQ(y2, y);

    // A sheet of zero width offers nothing to place a sub-view on, so the placement fails and
    // marks the rectangle with -1 throughout.
    ASSERT_EQ(fake(3, 1, 12, 0, 100), 3);
    ASSERT_EQ(fake(4, 3, 1, 50, 50, 3), 4);
    table().subViewArea[3] = {-10, -10, 10, 10};
    EXPECT_EQ(awPlaceSubView(3, 4), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(table().clientRect[3], (std::array<int32_t, 4>{-1, -1, -1, -1}));
}

TEST_F(ViewKinds, AWindowSetUpAsAViewTypeTakesItsDefaultsTheRectangleAndTheScale)
{
    // A plan window attached to sheet 3 set up as an axonometric view.
    ASSERT_EQ(fake(3, 1, 12, 0, 100), 3);
    ASSERT_EQ(fake(5, 3, 1, 50, 50, 3), 5);
    // The 9s are leftovers that must vanish: the set-up takes over the whole option row of
    // function 6, except entry 5, which becomes 2.
    table().viewOptions[4] = {1, 2, 9, 9, 9, 0, 0, 0, 0};
    const int32_t rect[4] = {0, 300, 400, 0};
    ASSERT_EQ(awInitWindowOf(5, 6, rect, 200), 0);
    const auto* row = kv::view::functionRow(6);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(awWinFunc(5), 6);
    std::array<int32_t, 9> options = row->options;
    options[5] = 2;
    EXPECT_EQ(table().viewOptions[4], options);
    EXPECT_EQ(table().kind[4], row->kind);
    EXPECT_EQ(table().clientRect[4], (std::array<int32_t, 4>{0, 300, 400, 0}));
    EXPECT_DOUBLE_EQ(table().viewScale[4], 1.0 / 200);
    const auto& e = table().viewExtents[4];
    // 400 pixels give 400 * 0.25 * 200 = 20000 across, and 300 give 15000 upwards, with no header
    // band taken off.
    EXPECT_NEAR(e[2] - e[0], 400 * 0.25 * 200, 1e-9);
    EXPECT_NEAR(e[3] - e[1], 300 * 0.25 * 200, 1e-9);
    EXPECT_EQ(table().viewFrame[4], kv::view::defaultView(row->base)->frame);
    EXPECT_EQ(table().parentWin[4], 3) << "the attachment stays";

    struct Bad {
        int32_t n, func, scale;
        std::array<int32_t, 4> rect;
    };
    // One fault each: window 0, an unknown function, scale 0, and a rectangle whose bottom equals
    // its top.
    for (const Bad& b : {Bad{0, 6, 200, {0, 300, 400, 0}}, Bad{5, 9999, 200, {0, 300, 400, 0}},
                         Bad{5, 6, 0, {0, 300, 400, 0}}, Bad{5, 6, 200, {0, 0, 400, 0}}}) {
        azerr = 0;
        EXPECT_EQ(awInitWindowOf(b.n, b.func, b.rect.data(), b.scale), 2) << b.n << " " << b.func << " " << b.scale;
        EXPECT_EQ(azerr, 2);
    }
}

}  // namespace viewkind_test
