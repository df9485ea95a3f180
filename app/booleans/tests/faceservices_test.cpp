// The engines' face-set services: near faces, plain faces, attribute context
// changes of the output and the side of uncut faces.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "booleans/faceset.h"
#include "db/attrstack.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/booleanfixtures.h"
#include "kvtest/fresh.h"
#include "kvtest/worklevels.h"

namespace {

using kvtest::FaceSet;
using kvtest::headerWord;
using kvtest::Words;

class FaceServices : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        m_adinit();
        m_a6z7es(0.001);
    }
    void TearDown() override
    {
        EXPECT_EQ(kvtest::openLevelNames(), "");
        m_adterm();
        kvtest::Fresh::TearDown();
    }
};

TEST_F(FaceServices, NearFacesMoveToTheFrontInEveryTable)
{
    // Four unit boxes along x at 0, 3, 6, 9; the other figure's box covers
    // the first and touches the third within eps.
    std::vector<Words> faces;
    for (int i = 0; i < 4; ++i) {
        const double x = 3.0 * i;
        faces.push_back(kvtest::face25({{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}}, {0, 0, 1}));
    }
    FaceSet set(kvtest::group(38, faces));
    std::vector<const double*> ids{nullptr, nullptr, nullptr, nullptr};
    for (size_t i = 0; i < 4; ++i) ids[i] = set.faces[i];
    const double box[6] = {-1, -1, -1, 1.5, 2, 2};
    avNearFaces(&set.set, set.faces.data(), set.boxes.data(), ids.data(), box);
    EXPECT_EQ(set.set.nearEnd, 1);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ids[i], set.faces[i]) << "the third table kept in step";
        EXPECT_DOUBLE_EQ(set.boxes[i][0], set.faces[i][2]) << "the boxes kept in step";
    }
    EXPECT_DOUBLE_EQ(set.faces[0][2], 0);
    const double touching[6] = {-1, -1, -1, 5.9995, 2, 2};
    avNearFaces(&set.set, set.faces.data(), set.boxes.data(), nullptr, touching);
    EXPECT_EQ(set.set.nearEnd, 3);
    const double all[6] = {-1, -1, -1, 20, 2, 2};
    std::vector<const double*> before = set.faces;
    avNearFaces(&set.set, set.faces.data(), set.boxes.data(), nullptr, all);
    EXPECT_EQ(set.set.nearEnd, 4);
    EXPECT_EQ(set.faces, before) << "nothing moves when every face is near";
    FaceSet empty(kvtest::group(38, {}));
    empty.set.nearEnd = 7;
    avNearFaces(&empty.set, empty.faces.data(), empty.boxes.data(), nullptr, all);
    EXPECT_EQ(empty.set.nearEnd, 0);
}

TEST_F(FaceServices, PlainFacesDropExtraValues)
{
    // A 26 of kind 9 (point and normal), a 25 of kind 15 (point, normal,
    // u v) with its face normal, a plain 25, and a 2D face of kind 10014.
    const Words k9{headerWord(26, 1 + 18), headerWord(9, 18), 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1};
    const Words k15{headerWord(25, 1 + 24 + 3),
                    headerWord(15, 24),
                    0,
                    0,
                    0,
                    0,
                    0,
                    1,
                    0.1,
                    0.2,
                    1,
                    0,
                    0,
                    0,
                    0,
                    1,
                    0.3,
                    0.4,
                    0,
                    1,
                    0,
                    0,
                    0,
                    1,
                    0.5,
                    0.6,
                    0,
                    0,
                    1};
    const Words plain = kvtest::face25({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 1});
    const Words k10014{headerWord(10026, 1 + 12), headerWord(10014, 12), 0, 0, 9, 9, 1, 0, 9, 9, 0, 1, 9, 9};
    const double* faces[4] = {k9.data(), k15.data(), plain.data(), k10014.data()};
    std::vector<double> buffer(100, -7);
    const double* out[4] = {};
    int32_t used = -1;
    ASSERT_EQ(avPlainFaces(faces, 4, buffer.data(), out, &used), 0);
    EXPECT_EQ(used, (2 + 9) + (2 + 9 + 3) + (2 + 6));
    // The 26: 2 + 3n words, no normal.
    ASSERT_EQ(out[0], buffer.data());
    EXPECT_EQ(kvtest::lowHalf(out[0][0]), 26);
    EXPECT_EQ(kvtest::highHalf(out[0][0]), 10);
    EXPECT_EQ(kvtest::lowHalf(out[0][1]), 8);
    EXPECT_EQ(kvtest::highHalf(out[0][1]), 9);
    EXPECT_EQ(std::vector<double>(out[0] + 2, out[0] + 11), (std::vector<double>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
    // The 25 keeps its face normal after the points.
    ASSERT_EQ(out[1], buffer.data() + 11);
    EXPECT_EQ(kvtest::highHalf(out[1][0]), 13);
    EXPECT_EQ(std::vector<double>(out[1] + 2, out[1] + 14), (std::vector<double>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(out[2], plain.data()) << "a plain face is used in place";
    EXPECT_EQ(kvtest::lowHalf(out[3][0]), 10026);
    EXPECT_EQ(kvtest::lowHalf(out[3][1]), 10008);
    EXPECT_EQ(std::vector<double>(out[3] + 2, out[3] + 8), (std::vector<double>{0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(buffer[size_t(used)], -7) << "nothing written past the words used";
}

// A context of attribute records (71, 72, ..., one value each).
Words context(int32_t records)
{
    Words w{headerWord(137, 1), headerWord(2 * records, 0)};
    for (int32_t i = 0; i < records; ++i) {
        w.push_back(headerWord(71 + i, 1));
        w.push_back(headerWord(3 + i, 0));
    }
    return w;
}

TEST_F(FaceServices, AttributeContextChanges)
{
    const Words c = context(1), empty = context(0);
    const double* current = nullptr;
    std::vector<double> out(64, -7);
    int32_t w = -1;
    // None to C: the push record alone, k + 2 words.
    ASSERT_EQ(avAttrSwitch(&current, c.data(), out.data(), 64, &w), 0);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(std::memcmp(out.data(), c.data(), 4 * sizeof(double)), 0);
    EXPECT_EQ(current, c.data());
    // C to C: nothing.
    ASSERT_EQ(avAttrSwitch(&current, c.data(), out.data(), 64, &w), 0);
    EXPECT_EQ(w, 0);
    // C to none: the pull record with the stack's restoring records.
    ASSERT_EQ(avAttrSwitch(&current, nullptr, out.data(), 64, &w), 0);
    ASSERT_GE(w, 3);
    EXPECT_EQ(kvtest::lowHalf(out[0]), 138);
    EXPECT_EQ(kvtest::highHalf(out[0]), 1);
    EXPECT_EQ(kvtest::lowHalf(out[1]), w - 2);
    EXPECT_EQ(kvtest::lowHalf(out[2]), 71);
    EXPECT_EQ(current, nullptr);
    // A context of no records pops none: its pull writes nothing.
    ASSERT_EQ(avAttrSwitch(&current, empty.data(), out.data(), 64, &w), 0);
    EXPECT_EQ(w, 2);
    ASSERT_EQ(avAttrSwitch(&current, nullptr, out.data(), 64, &w), 0);
    EXPECT_EQ(w, 0);
    // Room of exactly k + 2 leaves no word free: 1, nothing of the push.
    std::fill(out.begin(), out.end(), -7);
    EXPECT_EQ(avAttrSwitch(&current, c.data(), out.data(), 4, &w), 1);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(out[0], -7);
    EXPECT_EQ(current, nullptr) << "no context is current after a push not made";
    ASSERT_EQ(avAttrSwitch(&current, c.data(), out.data(), 5, &w), 0);
    EXPECT_EQ(w, 4);
    // A context from one to another: pull then push.
    const Words d = context(2);
    ASSERT_EQ(avAttrSwitch(&current, d.data(), out.data(), 64, &w), 0);
    EXPECT_EQ(kvtest::lowHalf(out[0]), 138);
    const int32_t pull = kvtest::lowHalf(out[1]) + 2;
    EXPECT_EQ(w, pull + 6);
    EXPECT_EQ(kvtest::lowHalf(out[size_t(pull)]), 137);
    ASSERT_EQ(avAttrSwitch(&current, nullptr, out.data(), 64, &w), 0);
}

TEST_F(FaceServices, UncutFacesAreSettledBySamples)
{
    // A's faces: a small box inside B, and a square outside it.
    std::vector<Words> faces;
    for (const auto& [p, n] : kvtest::boxFaces(2, 2, 2, 4, 4, 4)) faces.push_back(kvtest::face25(p, n));
    faces.insert(faces.begin() + 2, kvtest::face25({{20, 0, 0}, {21, 0, 0}, {21, 1, 0}, {20, 1, 0}}, {0, 0, 1}));
    FaceSet a(kvtest::group(38, faces));
    FaceSet b(kvtest::BOX(0, 0, 0, 10, 10, 10));
    std::vector<const double*> plain = a.faces, contexts(a.faces.size(), nullptr);
    contexts[2] = a.faces[2];  // marks the outside face in the contexts table
    a.set.firstUnsettled = 0;
    ASSERT_EQ(avInOutFaces(&a.set, a.faces.data(), plain.data(), a.boxes.data(), contexts.data(), a.frames.data(),
                           &b.set, b.faces.data(), b.boxes.data(), b.frames.data()),
              0);
    EXPECT_EQ(a.set.nearEnd, 6);
    EXPECT_EQ(a.faces[6][2], 20) << "the outside face moved behind nearEnd";
    EXPECT_EQ(contexts[6], a.faces[6]) << "every table swapped in step";
    EXPECT_EQ(plain[6], a.faces[6]);
    // Nothing left to settle: 0 at once.
    a.set.firstUnsettled = a.set.nearEnd;
    EXPECT_EQ(avInOutFaces(&a.set, a.faces.data(), plain.data(), a.boxes.data(), contexts.data(), a.frames.data(),
                           &b.set, b.faces.data(), b.boxes.data(), b.frames.data()),
              0);
}

TEST_F(FaceServices, AFaceOnTheOtherSurfaceIsUnsettled)
{
    // A face lying in B's top face: every edge and interior sample is on B.
    FaceSet a(kvtest::group(38, {kvtest::face25({{2, 2, 10}, {4, 2, 10}, {4, 4, 10}, {2, 4, 10}}, {0, 0, 1})}));
    FaceSet b(kvtest::BOX(0, 0, 0, 10, 10, 10));
    std::vector<const double*> plain = a.faces;
    a.set.firstUnsettled = 0;
    EXPECT_EQ(avInOutFaces(&a.set, a.faces.data(), plain.data(), a.boxes.data(), nullptr, a.frames.data(), &b.set,
                           b.faces.data(), b.boxes.data(), b.frames.data()),
              -2);
    EXPECT_EQ(azerr, -2);
}

TEST_F(FaceServices, InteriorPointsSettleAFaceWhoseEdgesLieOnTheSurface)
{
    // A's face spans B's bottom corner to its top corner through B's inside:
    // a diagonal square whose every edge lies in B's faces.
    FaceSet a(kvtest::group(38, {kvtest::face25({{0, 0, 0}, {10, 10, 0}, {10, 10, 10}, {0, 0, 10}},
                                                {0.7071067811865476, -0.7071067811865476, 0})}));
    FaceSet b(kvtest::BOX(0, 0, 0, 10, 10, 10));
    std::vector<const double*> plain = a.faces;
    a.set.firstUnsettled = 0;
    ASSERT_EQ(avInOutFaces(&a.set, a.faces.data(), plain.data(), a.boxes.data(), nullptr, a.frames.data(), &b.set,
                           b.faces.data(), b.boxes.data(), b.frames.data()),
              0);
    EXPECT_EQ(a.set.nearEnd, 1) << "inside";
}

}  // namespace
