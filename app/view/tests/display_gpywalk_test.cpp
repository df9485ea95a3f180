// An element's display records for a view function in pieces: the pieces of
// a small buffer add up to one large call, view functions above 1000 are
// taken less 1000, an element without a representation completes at once,
// walk levels close with their statuses, a failing program primitive gives
// 1021 with the settings put back, and the engine's state is saved and
// restored as one set.
#include <gtest/gtest.h>

#include <vector>

#include "convert_fixture.h"
#include "db/coordsys.h"
#include "db/readsettings.h"
#include "graphics/agoptions.h"
#include "parts/api.h"
#include "view/gpywalk.h"
#include "view/members.h"
#include "view/services.h"

namespace display_gpywalk_test {

using namespace convert_fixture;

class Gpy : public Drawing {
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        aoReleaseTempRecs();
    }
    void TearDown() override
    {
        aoReleaseTempRecs();
        Drawing::TearDown();
    }
    // An element represented in function 1 (relation 26) by a composite.
    static int32_t represented(const Words& stream, int32_t relation = 26)
    {
        const int32_t p = figure(48), rep = composite(stream);
        link(p, relation, rep, 0);
        return p;
    }
    static Words walk(int32_t element, int32_t vf, int32_t capacity, int32_t* calls = nullptr)
    {
        Words all, piece(static_cast<size_t>(capacity));
        int32_t cursor = 0, repr = 0, n = 0;
        do {
            int32_t written = 0;
            EXPECT_EQ(aogpy(element, vf, &repr, piece.data(), capacity, &written, &cursor), 0);
            all.insert(all.end(), piece.begin(), piece.begin() + written);
        } while (cursor != 0 && ++n < 100);
        if (calls) *calls = n + 1;
        return all;
    }
};

TEST_F(Gpy, PiecesOfASmallBufferAddUpToOneLargeCall)
{
    kindTables();
    const Words stream = cat({line3(0, 0, 1, 1), line3(1, 1, 2, 0), line3(2, 0, 3, 3)});
    const int32_t p = represented(stream);
    const Words whole = walk(p, 1, 1000);
    ASSERT_EQ(whole, stream);
    // Room for one segment: the walk hands back a cursor until it is done.
    Words piece(8);
    int32_t cursor = 0, repr = 0, written = 0;
    ASSERT_EQ(aogpy(p, 1, &repr, piece.data(), 8, &written, &cursor), 0);
    EXPECT_NE(cursor, 0);
    EXPECT_NE(repr, 0);
    aoReleaseTempRecs();
    int32_t calls = 0;
    EXPECT_EQ(walk(p, 1, 8, &calls), whole);
    EXPECT_GT(calls, 1);
}

TEST_F(Gpy, ViewFunctionsAboveAThousandAndElementsWithoutARepresentation)
{
    kindTables();
    // Function 5 represents through relation 5.
    const int32_t p = represented(line3(0, 0, 5, 5), 5);
    EXPECT_EQ(walk(p, 1005, 100), walk(p, 5, 100));
    EXPECT_EQ(walk(p, 5, 100), line3(0, 0, 5, 5));
    const int32_t bare = figure(48);
    Words out(10, -1.0);
    int32_t cursor = 0, repr = -1, written = -1;
    ASSERT_EQ(aogpy(bare, 1, &repr, out.data(), 10, &written, &cursor), 0);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(repr, 0);
}

TEST_F(Gpy, WalkLevelsCloseWithTheirStatuses)
{
    Words none(4);
    int32_t words = -1;
    EXPECT_EQ(aogpyPop(none.data(), 4, &words), 2);
    EXPECT_EQ(aoMemberDepth(), 0);
    // A level left open by a push that found no member.
    int32_t vf = 1, attrs = 0;
    aoppsh(nullptr, 0, &vf, 0, &attrs);
    ASSERT_EQ(aoMemberDepth(), 1);
    EXPECT_EQ(aogpyPop(none.data(), 4, &words), 1);
    EXPECT_EQ(words, 0);
    EXPECT_EQ(aoMemberDepth(), 0);
    EXPECT_EQ(aogpyRelTable(0), 0);
}

TEST_F(Gpy, AFailingProgramPrimitiveGives1021WithTheSettingsPutBack)
{
    PartsApi s = kv::parts::api();
    s.abProgramPrimitive = [](const double*, int32_t, int32_t, int32_t, double*, int32_t, int32_t* written) -> int32_t {
        *written = 0;
        azerr = 1;
        return 1;
    };
    kv::lateTable<PartsApi>().install(&s);
    const int32_t p = figure(48), prim = figure(131, std::vector<int32_t>(40, 0));
    link(p, 26, prim, 0);
    a7SetComposeDirect(0);
    a7SetReadFrame(0, 0);
    int32_t flagBefore = 0;
    double frameBefore[12] = {};
    a7GetWorkFrameMatrix(&flagBefore, a7CurrentCoordSystem(), frameBefore);
    Words out(100);
    int32_t cursor = 0, repr = 0, written = -1;
    EXPECT_EQ(aogpy(p, 1, &repr, out.data(), 100, &written, &cursor), 1021);
    EXPECT_EQ(azerr, 1021);
    EXPECT_EQ(written, 0);
    int32_t compose = -1, frame = -1, frameMode = -1, flag = -1;
    a7GetComposeDirect(&compose);
    a7GetReadFrame(&frame, &frameMode);
    EXPECT_EQ(compose, 0);
    EXPECT_EQ(frame, 0);
    EXPECT_EQ(frameMode, 0);
    double frameAfter[12] = {};
    a7GetWorkFrameMatrix(&flag, a7CurrentCoordSystem(), frameAfter);
    EXPECT_EQ(flag, flagBefore);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(frameAfter[k], frameBefore[k]) << k;
    // Through the default the primitive is refused the same way.
    awSetViewServices(nullptr);
    azerr = 0;
    cursor = 0;
    EXPECT_EQ(aogpy(p, 1, &repr, out.data(), 100, &written, &cursor), 1021);
}

TEST_F(Gpy, TheEngineStateIsSavedSetAndPutBackAsOneSet)
{
    AgExpansionState before{};
    before.ints[0] = 7;
    before.ints[11] = 3;
    before.reals[1] = 2.5;
    agSetExpansionState(&before);
    aoSetConvValues(0.25, 4.0);
    int32_t record[16] = {};
    aogpyOptions(1, record);
    AgExpansionState set{};
    agGetExpansionState(&set);
    EXPECT_EQ(set.ints[0], 1);
    for (int k = 1; k < 12; ++k) EXPECT_EQ(set.ints[k], 0) << k;
    EXPECT_EQ(set.reals[0], 0.25);
    EXPECT_EQ(set.reals[1], 4.0);
    aogpyOptions(0, record);
    AgExpansionState back{};
    agGetExpansionState(&back);
    EXPECT_EQ(back.ints[0], 7);
    EXPECT_EQ(back.ints[11], 3);
    EXPECT_EQ(back.reals[1], 2.5);
    aoSetConvValues(0, 0);
    const AgExpansionState zero{};
    agSetExpansionState(&zero);
}

}  // namespace display_gpywalk_test
