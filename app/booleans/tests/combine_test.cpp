// Figures filed in a scratch drawing combined figure after figure.
#include <vector>

#include "booleans/commands.h"
#include "booleans/start.h"
#include "db/attrstack.h"
#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "graphics/shapes.h"
#include "hlwa6/tolerance.h"
#include "cell_fixture.h"
#include "kvtest/booleanfixtures.h"
#include "kvtest/layerfixture.h"
#include "kvtest/solidcheck.h"
#include "hlwa4/relation.h"
#include "solid/services.h"

namespace booleans_tests {
namespace {

using kvtest::BOX;
using kvtest::Words;

// The members hold the outcome of the last run only; volume() needs a run that left a result.
class Combine : public CellDrawing {
protected:
    // op 1 unites and op 2 subtracts the later figures from the first. The keys go in and out: the
    // call may lower count, and the resize then cuts off the dropped figures, so tests can read
    // from keys which ones took part.
    int32_t run(int32_t op, std::vector<int32_t>& keys, int32_t added = 0)
    {
        buffer.assign(400000, 0.0);
        count = int32_t(keys.size());
        std::vector<int32_t> work(keys.size());
        // A null result and -1 words cannot be mistaken for an empty result, which comes back with
        // 0 words.
        result = nullptr;
        words = -1;
        int32_t context = -1;
        const int32_t st = avCombineFigures(op, keys.data(), &count, work.data(), buffer.data(), int32_t(buffer.size()),
                                            added, &result, &words, &context);
        keys.resize(size_t(count));
        return st;
    }
    double volume() const { return kvtest::checkSolid(result, words).volume; }

    std::vector<double> buffer;
    int32_t count = 0;
    double* result = nullptr;
    int32_t words = -1;
};

TEST_F(Combine, AFigureIsReadInItsCell)
{
    const Words a = BOX(0, 0, 0, 10, 10, 10);
    const int32_t key = fileFigure(a);
    std::vector<double> buf(1000);
    int32_t context = -1, bareWords = 0, runWords = 0;
    double* bare = nullptr;
    ASSERT_EQ(avReadCellFigure(key, buf.data(), 1000, &context, &bare, &bareWords, &runWords), 0);
    EXPECT_EQ(bare, buf.data() + context);
    // Without attributes the run is the bare figure; with them it has context words before the
    // figure and two closing words after it.
    EXPECT_EQ(runWords, context == 0 ? bareWords : bareWords + context + 2);
    EXPECT_NEAR(kvtest::checkSolid(bare, bareWords).volume, 1000, 1e-9);
    // A cell with attributes: the run brackets the figure in them.
    const int32_t colour[4] = {71, 1, 3, 0};
    ASSERT_EQ(bcPutAttrRecord(cell_, colour, 4), 0);
    ASSERT_EQ(avReadCellFigure(key, buf.data(), 1000, &context, &bare, &bareWords, &runWords), 0);
    // Two opening words and the record, whose four 32-bit values fill two words, make 4; with the
    // two closing words the run is 6 longer than the figure.
    ASSERT_EQ(context, 4);
    EXPECT_EQ(kvtest::lowHalf(buf[0]), 137);
    EXPECT_EQ(kvtest::lowHalf(buf[1]), 2);
    EXPECT_EQ(kvtest::lowHalf(buf[2]), 71);
    EXPECT_EQ(runWords, bareWords + 6);
    EXPECT_EQ(kvtest::lowHalf(buf[size_t(runWords - 2)]), 138);
    EXPECT_NEAR(kvtest::checkSolid(bare, bareWords).volume, 1000, 1e-9);
    // A union keeps the cell's attributes inside its result.
    const int32_t other = fileFigure(BOX(5, 0, 0, 15, 10, 10));
    std::vector<int32_t> keys{key, other};
    ASSERT_EQ(run(1, keys), 0);
    // The boxes share x from 5 to 10, so 1000 + 1000 - 500 = 1500.
    EXPECT_NEAR(volume(), 1500, 1e-6);
    // A buffer too short for the figure and a key of 0 give the same status, -50.
    EXPECT_EQ(avReadCellFigure(key, buf.data(), 3, &context, &bare, &bareWords, &runWords), -50);
    EXPECT_EQ(avReadCellFigure(0, buf.data(), 1000, &context, &bare, &bareWords, &runWords), -50);
}

TEST_F(Combine, UnionsRotateFiguresThatMeetNothingYet)
{
    const int32_t A = fileFigure(BOX(0, 0, 0, 10, 10, 10));
    // E and F overlap each other, not A.
    const int32_t E = fileFigure(BOX(20, 0, 0, 30, 10, 10)), F = fileFigure(BOX(25, 0, 0, 35, 10, 10));
    std::vector<int32_t> keys{A, E, F};
    // A ends at x = 10 and E starts at 20, so nothing can join the first figure. The overlap of E
    // and F does not help, and the keys stay as they were.
    EXPECT_EQ(run(1, keys), -10);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(keys.size(), 3u);
    // B touches A only through C.
    const int32_t B = fileFigure(BOX(15, 0, 0, 25, 10, 10)), C = fileFigure(BOX(5, 0, 0, 20, 10, 10));
    keys = {A, B, C};
    // B starts at x = 15 and misses A, but must not be given up: once C has stretched the union to
    // x = 20, B meets it. The whole runs from 0 to 25, hence 25 * 10 * 10 = 2500.
    ASSERT_EQ(run(1, keys), 0);
    const kvtest::SolidReport r = kvtest::checkSolid(result, words);
    EXPECT_TRUE(r.closed);
    EXPECT_EQ(r.parts, 1);
    EXPECT_NEAR(r.volume, 2500, 1e-6);
}

TEST_F(Combine, DifferencesDropFiguresThatMiss)
{
    const int32_t A = fileFigure(BOX(0, 0, 0, 10, 10, 10));
    const int32_t G = fileFigure(BOX(20, 20, 20, 30, 30, 30)), H = fileFigure(BOX(5, 5, 5, 15, 15, 15));
    std::vector<int32_t> keys{A, G, H};
    ASSERT_EQ(run(2, keys), 0);
    // G misses A and loses its key. H cuts off the corner from 5 to 10 on each axis, which leaves
    // 1000 - 125 = 875.
    EXPECT_EQ(keys, (std::vector<int32_t>{A, H}));
    EXPECT_NEAR(volume(), 875, 1e-6);
    // Two figures apart: nothing to do, no result.
    keys = {A, G};
    EXPECT_EQ(run(2, keys), -10);
    EXPECT_EQ(result, nullptr);
    // Just added and apart: figure 1 stands as the result.
    keys = {A, H, G};
    // The status is -10 as above, yet here a result comes with it: A less H, 875. G keeps its key,
    // unlike in the run without the flag, so a caller cannot take -10 alone to mean that there is
    // no result.
    EXPECT_EQ(run(2, keys, 1), -10);
    EXPECT_NEAR(volume(), 875, 1e-6);
    EXPECT_EQ(keys.size(), 3u);
    // A swallowed whole: an empty result, nothing dropped.
    const int32_t big = fileFigure(BOX(-1, -1, -1, 11, 11, 11));
    keys = {A, big, H};
    // Status 0 with 0 words tells a figure cut away entirely from one that nothing touched, which
    // gives -10.
    ASSERT_EQ(run(2, keys), 0);
    EXPECT_EQ(words, 0);
    EXPECT_EQ(keys.size(), 3u);
    // A figure that cannot be read.
    keys = {A, 999999};
    EXPECT_EQ(run(2, keys), -50);
}

TEST_F(Combine, AResultIsStoredIntoItsTargetAndNewFigures)
{
    const int32_t target = fileFigure(BOX(0, 0, 0, 10, 10, 10));
    Words two = BOX(0, 0, 0, 4, 10, 10);
    const Words second = BOX(6, 0, 0, 10, 10, 10);
    // A result can hold several elements, one after the other in a single stream; these two are
    // the slabs left when the middle of the target is taken out.
    two.insert(two.end(), second.begin(), second.end());
    int32_t keys[4] = {}, made = 0;
    ASSERT_EQ(avStoreResult(target, two.data(), int32_t(two.size()), keys, 4, &made), 0);
    ASSERT_EQ(made, 2);
    // The first element replaces the target's figure under its old key, and the second gets a key
    // of its own.
    EXPECT_EQ(keys[0], target);
    EXPECT_GT(keys[1], 0);
    EXPECT_NE(keys[1], target);
    std::vector<double> buf(1000);
    int32_t context = 0, bareWords = 0, runWords = 0;
    double* bare = nullptr;
    // Each slab is 4 * 10 * 10 = 400; reading 400 under the target's key shows that its old volume
    // of 1000 is gone.
    const double volumes[2] = {400, 400};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(avReadCellFigure(keys[i], buf.data(), 1000, &context, &bare, &bareWords, &runWords), 0) << i;
        EXPECT_NEAR(kvtest::checkSolid(bare, bareWords).volume, volumes[i], 1e-9) << i;
    }
    // Without a target every element is a new figure.
    ASSERT_EQ(avStoreResult(0, two.data(), int32_t(two.size()), keys, 4, &made), 0);
    ASSERT_EQ(made, 2);
    EXPECT_NE(keys[0], target);
    EXPECT_NE(keys[0], keys[1]);
    // No room for the second key.
    EXPECT_EQ(avStoreResult(0, two.data(), int32_t(two.size()), keys, 1, &made), 1);
    EXPECT_EQ(azerr, 1);
}

}  // namespace
}  // namespace booleans_tests
