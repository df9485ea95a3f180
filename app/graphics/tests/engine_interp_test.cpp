// The engine's options and the interpreter's walk: levels, frames,
// references, box mode, the failure contract.
#include "engine_fixture.h"

namespace engine_interp_test {
using namespace enginetest;

using Options = Engine;
using Interpreter = Engine;

TEST_F(Options, LoadValuesAndFamilies)
{
    struct IntCase { int32_t n, value; };
    for (const IntCase c : {IntCase{2, 2}, {3, 2}, {7, 1}, {8, 1}, {9, 2}, {20, 32}, {21, 2}, {0, 0}, {37, 0}}) {
        int32_t v = -1;
        EXPECT_EQ(agGetIntOption(c.n, &v), 0);
        EXPECT_EQ(v, c.value) << "option " << c.n;
    }
    struct RealCase { int32_t n; double value; };
    for (const RealCase c : {RealCase{106, 8.0}, {107, 2.0}, {108, 0.0005}, {109, 0.1}, {110, 0.1}, {101, 174.609375}}) {
        double v = -1;
        EXPECT_EQ(agGetRealOption(c.n, &v), 0);
        EXPECT_EQ(v, c.value) << "option " << c.n;
    }
    // Option 4 has no storage; numbers of another family touch nothing.
    int32_t iv = 55;
    double dv = 55;
    EXPECT_EQ(agGetIntOption(4, &iv), 0);
    EXPECT_EQ(iv, 55);
    EXPECT_EQ(agSetIntOption(4, 9), 0);
    EXPECT_EQ(agGetIntOption(38, &iv), 1);
    EXPECT_EQ(agGetRealOption(99, &dv), 1);
    EXPECT_EQ(iv, 55);
    EXPECT_EQ(dv, 55);
    azerr = 0;
    const double v3[3] = {1, 2, 3};
    EXPECT_EQ(agSetVectorOption(202, v3), 1);
    EXPECT_EQ(agSetDimAttrValue(301, 1.0f), 1);
    EXPECT_EQ(azerr, 0);
    EXPECT_EQ(agSetVectorOption(200, v3), 0);
    EXPECT_EQ(agOptions.vector200[2], 3);
    // 27 reads back what was set, whatever 28 holds.
    agSetIntOption(28, 1);
    agSetIntOption(27, 7);
    EXPECT_EQ(agGetIntOption(27, &iv), 0);
    EXPECT_EQ(iv, 7);
}

TEST_F(Options, TopLevelExpansionClearsCurveStateAndWidth)
{
    agSetIntOption(2, 2);
    agSetDimAttrValue(300, 0.7f);
    int32_t written = -1;
    double out[4];
    EXPECT_EQ(agExpand(nullptr, 0, out, 4, &written), 0);
    EXPECT_EQ(written, 0);
    int32_t v = -1;
    agGetIntOption(2, &v);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(agOptions.value300, 0.0f);
}

TEST_F(Interpreter, BracketsGetTheirCountsAndPrimitivesAreCopied)
{
    const Words s = SB()
                        .set([](SB& b) {
                            b.seg({0, 0, 0}, {1, 1, 1}).group(129, [](SB& c) { c.polyline({{0, 0, 0}, {2, 0, 0}}); });
                        })
                        .build();
    ASSERT_EQ(expand(s), 0);
    EXPECT_EQ(result(), s);
}

TEST_F(Interpreter, LocalFramesMoveWhatTheirMembersWrote)
{
    // Origin (1,0,0), X (0,1,0), Y (-1,0,0), Z (0,0,1): (2,0,0) becomes (1,-1,0).
    const Words s = SB().frame102({1, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1}, [](SB& b) { b.poly(2, {2, 0, 0}); }).build();
    ASSERT_EQ(expand(s), 0);
    const Words want{hdr(2, 3), 1, -1, 0};
    EXPECT_EQ(result(), want);

    // 2D: the last member is a 3-word point; the 6 trailing doubles are the frame.
    const Words s2 = SB()
                         .open(10102)
                         .poly(10002, {3, 1})
                         .raw({1, 1, 0, 1, -1, 0})  // origin (1,1), a b c d: a quarter turn
                         .close()
                         .build();
    ASSERT_EQ(expand(s2), 0);
    ASSERT_EQ(written_, 3);
    // p - o = (2, 0); (a,b)·(2,0) = 0, (c,d)·(2,0) = -2: (1, -1) back at (1,1) + (0,-2).
    EXPECT_DOUBLE_EQ(out_[1], 1);
    EXPECT_DOUBLE_EQ(out_[2], -1);
}

TEST_F(Interpreter, LevelLimitAndCodesWithoutClass)
{
    auto nested = [](int depth) {
        SB b;
        for (int i = 0; i < depth; ++i) b.open(35);
        b.poly(2, {1, 2, 3});
        for (int i = 0; i < depth; ++i) b.close();
        return b.build();
    };
    EXPECT_EQ(expand(nested(20)), 0);
    EXPECT_EQ(written_, 24);
    EXPECT_EQ(expand(nested(21)), 2);
    EXPECT_EQ(azerr, 2);
    for (int32_t c : {0, 219, 10218, 10219, -3}) {
        EXPECT_EQ(expand(SB().element(c, {}).build()), 5) << c;
        EXPECT_EQ(azerr, 5);
    }
    // An element claiming more words than its stream holds, or a negative count.
    Words cut = SB().poly(6, {0, 0, 0, 1, 1, 1}).build();
    cut.pop_back();
    EXPECT_EQ(expand(cut), 5);
    Words negative{hdr(6, -2)};
    EXPECT_EQ(expand(negative), 5);
    // A member running past its set.
    Words inner = SB().set([](SB& b) { b.poly(2, {1, 2, 3}); }).poly(2, {4, 5, 6}).build();
    inner[0] = hdr(35, 2);
    EXPECT_EQ(expand(inner), 5);
}

TEST_F(Interpreter, AttributePushCountsWhatItsWordsExpandedTo)
{
    // A push bracketing a 10-word set whose member a fake turns into 37 words.
    static constexpr char kName[] = "agpln3";
    AgGenerators g{};
    g.agpln3 = [](const double*, int32_t, double* out, int32_t room, int32_t* written) {
        if (room < 37) return kv::fail(1);
        out[0] = hdr(6, 36);
        for (int i = 1; i < 37; ++i) out[i] = i;
        *written = 37;
        return 0;
    };
    agSetGenerators(&g);
    (void)kName;
    const Words s = SB().push(137, [](SB& b) { b.set([](SB& c) { c.face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}); }); }).build();
    ASSERT_EQ(s.size(), 14u);  // push (2) + set header + face of 11 words
    ASSERT_EQ(expand(s), 0);
    EXPECT_EQ(written_, 2 + 1 + 37);
    EXPECT_EQ(low(&out_[1]), 38);
    EXPECT_EQ(count(&out_[2]), 37);
}

TEST_F(Interpreter, BoxModeTwoWritesOnlyTheBox)
{
    agSetIntOption(12, 2);
    const Words s = SB().seg({0, 0, 0}, {1, 1, 1}).seg({5, 5, 5}, {6, 6, 6}).build();
    ASSERT_EQ(expand(s), 0);
    EXPECT_EQ(written_, 0);
    const Words want{hdr(5, 6), 0, 0, 0, 6, 6, 6};
    EXPECT_EQ(Words(box_, box_ + 7), want);
    int32_t v = -1;
    agGetIntOption(17, &v);
    EXPECT_EQ(v, 0);
}

TEST_F(Interpreter, FigureReferenceResumesAfterTheWholeReference)
{
    const Words s = SB()
                        .open(146)
                        .poly(2, {1, 2, 3})
                        .raw({99, 98})  // figure ids after the embedded element
                        .close()
                        .poly(2, {4, 5, 6})
                        .build();
    ASSERT_EQ(expand(s), 0);
    const Words want{hdr(2, 3), 1, 2, 3, hdr(2, 3), 4, 5, 6};
    EXPECT_EQ(result(), want);
}

TEST_F(Interpreter, ScaleUnionMultipliesTheBaseToleranceInside)
{
    agSetScaleUnionFactor(2.0);
    static double seen = 0;
    AgGenerators g{};
    g.agpln3 = [](const double*, int32_t, double*, int32_t, int32_t* written) {
        agGetRealOption(101, &seen);
        *written = 0;
        return 0;
    };
    g.agslvn = [](const double*, double*, int32_t, int32_t* written) {
        *written = 0;
        return kv::fail(9);
    };
    agSetGenerators(&g);
    const Words ok = SB().group(129, [](SB& b) { b.face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}); }).build();
    ASSERT_EQ(expand(ok), 0);
    EXPECT_EQ(seen, 2 * 174.609375);
    double v = 0;
    agGetRealOption(101, &v);
    EXPECT_EQ(v, 174.609375);

    // A failing member inside the union: 101 and the saved options are back.
    agSetIntOption(16, 1);
    AgArrowMode = 1;
    const Words bad = SB().group(129, [](SB& b) { b.element(31, {0}); }).build();
    EXPECT_EQ(expand(bad), 9);
    agGetRealOption(101, &v);
    EXPECT_EQ(v, 174.609375);
    int32_t o0 = -1, o12 = -1, o16 = -1, o17 = -1;
    agGetIntOption(0, &o0), agGetIntOption(12, &o12), agGetIntOption(16, &o16), agGetIntOption(17, &o17);
    EXPECT_EQ(o0, 0);
    EXPECT_EQ(o12, 0);
    EXPECT_EQ(o16, 1);
    EXPECT_EQ(o17, 0);
    EXPECT_EQ(AgArrowMode, 1);
    EXPECT_EQ(written_, -1);  // the count is left alone on failure
    // The attribute stack is back too: a second expansion sees attributes in force.
    ASSERT_EQ(expand(SB().colourNo(3).build()), 0);
    EXPECT_EQ(written_, 3);
}

TEST_F(Interpreter, OutputFullAndTheRetryContract)
{
    const Words s = SB().poly(6, {0, 0, 0, 1, 1, 1, 2, 2, 2}).poly(2, {1, 2, 3}).build();
    EXPECT_EQ(expand(s, 12), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(expand(s, 14), 0);
    EXPECT_EQ(written_, 14);
}

TEST_F(Interpreter, AttributeDepthLimit)
{
    // Expansions nested through a generator: the hundredth open call is refused.
    static int depth = 0;
    AgGenerators g{};
    g.agsmrc = [](const double* e, double* out, int32_t room, int32_t* written) {
        ++depth;
        return agpg0(e, count(e) + 1, out, room, written, nullptr);
    };
    agSetGenerators(&g);
    const Words s = SB().element(101, {}).build();
    EXPECT_EQ(expand(s), 3);
    EXPECT_EQ(depth, 100);
    EXPECT_EQ(expand(SB().poly(2, {1, 2, 3}).build()), 0);
}

}  // namespace engine_interp_test
