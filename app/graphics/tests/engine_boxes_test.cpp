// Bounding boxes: the box-only interpreter run and the cheap walks.
#include "engine_fixture.h"

namespace engine_boxes_test {
using namespace enginetest;

using Boxes = Engine;

Words emptyRecord() { return {hdr(5, 6), 1, 1, 1, 0, 0, 0}; }

TEST_F(Boxes, InitOnNothingDrawableStaysEmpty)
{
    Words rec = emptyRecord();
    const Words s = SB().colourNo(2).lineType(3).build();
    EXPECT_EQ(aggboxInit(s.data(), static_cast<int32_t>(s.size()), rec.data()), 15);
    EXPECT_EQ(azerr, 15);
    EXPECT_EQ(rec[1], 1.797693e308);
    EXPECT_EQ(rec[4], -1.797693e308);
}

TEST_F(Boxes, RecordUnitedWithTheStream)
{
    Words rec{hdr(5, 6), 0, 0, 0, 1, 1, 1};
    const Words s = SB().seg({5, 5, 5}, {6, 6, 6}).build();
    ASSERT_EQ(aggbox(s.data(), static_cast<int32_t>(s.size()), rec.data()), 0);
    EXPECT_EQ(rec, (Words{hdr(5, 6), 0, 0, 0, 6, 6, 6}));
    int32_t mode = -1;
    agGetIntOption(12, &mode);
    EXPECT_EQ(mode, 0);
}

TEST_F(Boxes, TheBufferGrowsUntilTheRunFits)
{
    // A generator that needs more than the first 80000 words asks for more
    // until it gets them; the box is the same as of a small stream.
    static int runs = 0;
    AgGenerators g{};
    g.agpln3 = [](const double*, int32_t, double* out, int32_t room, int32_t* written) {
        ++runs;
        if (room < 95000) return kv::fail(1);
        out[0] = hdr(2, 3), out[1] = 7, out[2] = 8, out[3] = 9;
        agBoxAddPoints3(out + 1, 1);
        *written = 4;
        return 0;
    };
    agSetGenerators(&g);
    Words rec = emptyRecord();
    const Words s = SB().face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}).build();
    ASSERT_EQ(aggboxInit(s.data(), static_cast<int32_t>(s.size()), rec.data()), 0);
    EXPECT_EQ(runs, 2) << "80000 words, then 160000";
    EXPECT_EQ(rec, (Words{hdr(5, 6), 7, 8, 9, 7, 8, 9}));
}

TEST_F(Boxes, WalkOverPrimitivesAndTwoDimensionalStreams)
{
    double box[6];
    const Words s = SB().seg({0, 0, 0}, {1, 1, 1}).seg({5, 5, 5}, {6, 6, 6}).build();
    ASSERT_EQ(agBoxElements3(s.data(), static_cast<int32_t>(s.size()), box, 1), 0);
    EXPECT_EQ(Words(box, box + 6), (Words{0, 0, 0, 6, 6, 6}));
    EXPECT_EQ(Words(AgRunningBox, AgRunningBox + 6), (Words{0, 0, 0, 6, 6, 6}));

    const Words s2 = SB().seg(1, 2, 3, -4).poly(10002, {-1, 0}).build();
    ASSERT_EQ(agBoxElements3(s2.data(), static_cast<int32_t>(s2.size()), box, 0), 0);
    EXPECT_EQ(Words(box, box + 6), (Words{-1, -4, 0, 3, 2, 0}));

    // Attributes and pushes alone: nothing boxed, nothing fed.
    agResetEngine();
    const Words attrs = SB().colourNo(1).push(137, [](SB& b) { b.lineType(2); }).build();
    ASSERT_EQ(agBoxElements3(attrs.data(), static_cast<int32_t>(attrs.size()), box, 1), 0);
    EXPECT_GT(box[0], box[3]);
    EXPECT_GT(AgRunningBox[0], AgRunningBox[3]);
}

TEST_F(Boxes, FacesNestedElevenDeepAreRefused)
{
    auto nested = [](int depth) {
        SB b;
        for (int i = 0; i < depth; ++i) b.open(25);
        b.poly(8, {0, 0, 0, 1, 0, 0, 1, 1, 0});
        for (int i = 0; i < depth; ++i) b.raw({0, 0, 1}).close();
        return b.build();
    };
    double box[6];
    const Words ten = nested(10), eleven = nested(11);
    EXPECT_EQ(agBoxElements3(ten.data(), static_cast<int32_t>(ten.size()), box, 0), 0);
    EXPECT_EQ(Words(box, box + 6), (Words{0, 0, 0, 1, 1, 0}));
    EXPECT_EQ(agBoxElements3(eleven.data(), static_cast<int32_t>(eleven.size()), box, 0), 1);
}

TEST_F(Boxes, RecordBoxedToNothingLeavesTheWalkUnstarted)
{
    // A coordinate system goes to the interpreter, whose axis converter draws nothing here.
    AgGenerators g{};
    g.agCoordSysAxes3 = [](const double*, double*, int32_t, int32_t* written) {
        *written = 0;
        return 0;
    };
    agSetGenerators(&g);
    // The segment's first point is its maximum.
    const Words s = SB().element(1, {SB::real(0)}).seg({6, 6, 6}, {5, 5, 5}).build();
    double box[6];
    ASSERT_EQ(agBoxElements3(s.data(), static_cast<int32_t>(s.size()), box, 0), 0);
    EXPECT_EQ(Words(box, box + 6), (Words{5, 5, 5, 6, 6, 6}));
}

TEST_F(Boxes, PitchMemberUnitedWithTheRecordBefore)
{
    // 132: word 0 an id, the item at word 1, the member after it.
    const Words s = SB()
                        .polyline({{0, 0, 0}, {1, 1, 1}})
                        .open(132, {SB::ints(7)})
                        .poly(2, {100, 100, 100})
                        .seg({-3, 2, 2}, {4, 4, 4})
                        .close()
                        .build();
    double box[6];
    ASSERT_EQ(agBoxElements3(s.data(), static_cast<int32_t>(s.size()), box, 0), 0);
    EXPECT_EQ(Words(box, box + 6), (Words{-3, 0, 0, 4, 4, 4}));
}

TEST_F(Boxes, WalksStopAtTheirStreamsEnd)
{
    Words cut = SB().poly(6, {0, 0, 0, 1, 1, 1}).build();
    cut[0] = hdr(6, 9);
    double box[6];
    EXPECT_EQ(agBoxElements3(cut.data(), static_cast<int32_t>(cut.size()), box, 0), 5);
    cut[0] = hdr(10006, 9);
    EXPECT_EQ(agBoxElements2(cut.data(), static_cast<int32_t>(cut.size()), box, 0), 5);
}

TEST_F(Boxes, QuadStripIsTheBoxOfItsPoints)
{
    // A strip's vertices carry a vector each: 6 values a vertex in 3D, 4 in 2D.
    double box[6];
    const Words strip{hdr(66, 12), 1, 2, 3, 0, 0, 9, -4, 5, 6, 9, 0, 0};
    ASSERT_EQ(agBoxElements3(strip.data(), static_cast<int32_t>(strip.size()), box, 1), 0);
    EXPECT_EQ(Words(box, box + 6), (Words{-4, 2, 3, 1, 5, 6}));
    EXPECT_EQ(Words(AgRunningBox, AgRunningBox + 6), (Words{-4, 2, 3, 1, 5, 6}));

    const Words strip2{hdr(10066, 8), 1, 2, 9, 9, -4, 5, -9, -9};
    ASSERT_EQ(agBoxElements2(strip2.data(), static_cast<int32_t>(strip2.size()), box, 0), 0);
    EXPECT_EQ(Words(box, box + 6), (Words{-4, 2, 0, 1, 5, 0}));
    ASSERT_EQ(agBoxElements3(strip2.data(), static_cast<int32_t>(strip2.size()), box, 0), 0);
    EXPECT_EQ(Words(box, box + 6), (Words{-4, 2, 0, 1, 5, 0}));

    // Too short for one vertex: nothing boxed, in either walk and through the interpreter.
    const Words shortStrip{hdr(66, 3), 1, 2, 3};
    EXPECT_EQ(agBoxElements3(shortStrip.data(), 4, box, 1), 0);
    EXPECT_GT(box[0], box[3]);
    EXPECT_EQ(agBoxElements2(shortStrip.data(), 4, box, 1), 0);
    EXPECT_GT(box[0], box[3]);
    Words rec = emptyRecord();
    EXPECT_EQ(aggboxInit(strip.data(), static_cast<int32_t>(strip.size()), rec.data()), 0);
    EXPECT_EQ(rec, (Words{hdr(5, 6), -4, 2, 3, 1, 5, 6}));
}

TEST_F(Boxes, AWalkThatComesBackToItselfEndsInAStatus)
{
    // A generator that boxes the very element it was given sends the walk
    // through the interpreter back into itself; the cycle ends as status 1.
    AgGenerators g{};
    g.agpln3 = [](const double* e, int32_t n, double*, int32_t, int32_t* written) {
        double b[6];
        agBoxElements3(e, n, b, 1);
        *written = 0;
        return 0;
    };
    agSetGenerators(&g);
    const Words s = SB().seg({0, 0, 0}, {1, 1, 1}).element(30, {0, 0, 0}).build();
    double box[6];
    EXPECT_EQ(agBoxElements3(s.data(), static_cast<int32_t>(s.size()), box, 0), 1);
    EXPECT_EQ(azerr, 1);
    // The guard is spent: the next walk boxes as ever.
    const Words plain = SB().seg({0, 0, 0}, {1, 1, 1}).build();
    EXPECT_EQ(agBoxElements3(plain.data(), static_cast<int32_t>(plain.size()), box, 0), 0);
    EXPECT_EQ(Words(box, box + 6), (Words{0, 0, 0, 1, 1, 1}));

    // Set members nested deeper than the guard allows are refused the same way.
    Words deep;
    for (int i = 0; i < 40; ++i) deep.push_back(hdr(133, 0));
    deep.insert(deep.end(), {hdr(2, 3), 7, 8, 9});
    for (int i = 39; i >= 0; --i) deep[static_cast<size_t>(i)] = hdr(133, static_cast<int32_t>(deep.size()) - i - 1);
    EXPECT_EQ(agBoxElements3(deep.data(), static_cast<int32_t>(deep.size()), box, 0), 1);
    const Words shallow(deep.begin() + 30, deep.end());
    ASSERT_EQ(agBoxElements3(shallow.data(), static_cast<int32_t>(shallow.size()), box, 0), 0);
    EXPECT_EQ(Words(box, box + 6), (Words{7, 8, 9, 7, 8, 9}));
}

TEST_F(Boxes, PointWideningFromTheEmptyBox)
{
    const double p3[6] = {1, 2, 3, -1, 5, 0};
    agBoxAddPoints3(p3, 2);
    EXPECT_EQ(Words(AgRunningBox, AgRunningBox + 6), (Words{-1, 2, 0, 1, 5, 3}));
    const double p2[2] = {9, -9};
    agBox2Widen(p2, 1);
    EXPECT_EQ(Words(AgRunningBox, AgRunningBox + 6), (Words{-1, -9, 0, 9, 5, 3}));
    double box[6];
    agBoxBitmap(p3, -10, 4, box, 0);
    EXPECT_EQ(Words(box, box + 6), (Words{-9, -2, 3, 1, 2, 3}));
}

}  // namespace engine_boxes_test
