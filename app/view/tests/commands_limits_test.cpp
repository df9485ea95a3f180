// Display-limit boxes and clip regions: adding, deleting and clearing boxes
// as undo steps, their replay by the window journal, the pool's growth and
// the clip with its undo.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "creation_fixture.h"
#include "view/checks.h"
#include "view/journal.h"
#include "view/limits.h"
#include "view/table.h"
#include "shell/api.h"

namespace limits_test {

using creation_fixture::seen;
using kv::view::table;

struct Steps {
    std::vector<std::string> begun;
    int32_t ended = 0, aborted = 0;
};
Steps& steps()
{
    static Steps s;
    return s;
}

std::array<int32_t, 7> boxOf(int32_t kind, float x0, float y0, float z0, float x1, float y1, float z1)
{
    std::array<int32_t, 7> b{kind};
    const float f[6] = {x0, y0, z0, x1, y1, z1};
    std::memcpy(b.data() + 1, f, sizeof f);
    return b;
}

class Limits : public creation_fixture::Windows {
protected:
    void install() override
    {
        ViewServices s = services();
        ShellApi undoSteps = kv::shell::api();
        undoSteps.undoBegin = [](const char* caption) -> int32_t {
            steps().begun.emplace_back(caption);
            return 0;
        };
        undoSteps.undoEnd = []() -> int32_t { return ++steps().ended, 0; };
        undoSteps.undoAbort = []() -> int32_t { return ++steps().aborted, 0; };
        kv::lateTable<ShellApi>().install(&undoSteps);
        awSetViewServices(&s);
        steps() = Steps{};
    }
    std::vector<std::array<int32_t, 7>> boxes(int32_t n)
    {
        std::vector<int32_t> words(7 * 600);
        int32_t count = 0;
        EXPECT_EQ(awgboxx(1, n, words.data(), 600, &count), 0);
        std::vector<std::array<int32_t, 7>> out(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) std::memcpy(out[static_cast<size_t>(i)].data(), &words[7 * i], 28);
        return out;
    }
    // The journal records since `from`, replayed backwards (undo) or forwards.
    void replay(int32_t direction, size_t from)
    {
        auto& j = seen().journal;
        std::vector<int32_t> words;
        for (size_t k = from; k < j.size(); ++k) words.insert(words.end(), j[k].begin(), j[k].end());
        awundo(direction, words.data(), static_cast<int32_t>(words.size()));
        // Keep the rewritten records for the next replay.
        j.resize(from);
        for (size_t p = 0; p < words.size();) {
            const size_t len = static_cast<size_t>(words[p + 1]) + 3;
            j.emplace_back(words.begin() + static_cast<long>(p), words.begin() + static_cast<long>(p + len));
            p += len;
        }
    }
};

TEST_F(Limits, UndoOfAnAdditionTakesOnlyTheAddedBoxAndRedoBringsItBack)
{
    ASSERT_EQ(make(3, 1, 300, 200), 0);
    const auto small = boxOf(1, 30, 30, 30, 40, 40, 40), big = boxOf(1, 0, 0, 0, 100, 100, 100);
    const auto inner = boxOf(1, 10, 10, 10, 20, 20, 20);
    ASSERT_EQ(awAddLimitBox(0, 3, small.data()), 0);
    // An earlier box lying inside the added one survives the undo.
    size_t mark = seen().journal.size();
    ASSERT_EQ(awAddLimitBox(0, 3, big.data()), 0);
    EXPECT_EQ(steps().begun.back(), "表示限定BOX追加");
    EXPECT_EQ(steps().ended, 2);
    ASSERT_EQ(seen().journal.size(), mark + 1);
    EXPECT_EQ(seen().journal.back()[0], 10);
    EXPECT_EQ(seen().journal.back()[2], 3);
    replay(1, mark);
    EXPECT_EQ(seen().journal.back()[0], 11);
    EXPECT_EQ(boxes(3), (std::vector<std::array<int32_t, 7>>{small}));
    replay(2, mark);
    EXPECT_EQ(seen().journal.back()[0], 10);
    EXPECT_EQ(boxes(3), (std::vector<std::array<int32_t, 7>>{small, big}));
    // A box added inside an earlier one: undo keeps the earlier, redo re-adds.
    mark = seen().journal.size();
    ASSERT_EQ(awAddLimitBox(0, 3, inner.data()), 0);
    replay(1, mark);
    EXPECT_EQ(boxes(3), (std::vector<std::array<int32_t, 7>>{small, big}));
    replay(2, mark);
    EXPECT_EQ(boxes(3), (std::vector<std::array<int32_t, 7>>{small, big, inner}));
}

TEST_F(Limits, DeletionsMatchWhatLiesInsideAndFreeTheAreaWithTheLastBox)
{
    ASSERT_EQ(make(3, 1, 300, 200), 0);
    const auto a = boxOf(1, 0, 0, 0, 10, 10, 10), b = boxOf(1, 50, 50, 50, 60, 60, 60);
    ASSERT_EQ(awAddLimitBox(0, 3, a.data()), 0);
    ASSERT_EQ(awAddLimitBox(0, 3, b.data()), 0);
    // Nothing inside: no step left behind.
    const float none[6] = {200, 200, 200, 300, 300, 300};
    const size_t before = seen().journal.size();
    azerr = 0;
    EXPECT_EQ(awDelLimitBoxIn(3, none), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(steps().aborted, 1);
    EXPECT_EQ(seen().journal.size(), before);
    EXPECT_EQ(boxes(3).size(), 2u);
    // Box a deleted; then b, the only one: the area goes.
    const float around_a[6] = {-1, -1, -1, 10, 10, 10};
    EXPECT_EQ(awDelLimitBoxIn(3, around_a), 0);
    EXPECT_EQ(boxes(3), (std::vector<std::array<int32_t, 7>>{b}));
    const float all[6] = {-1000, -1000, -1000, 1000, 1000, 1000};
    EXPECT_EQ(awDelLimitBoxIn(3, all), 0);
    EXPECT_EQ(steps().begun.back(), "表示限定BOX削除");
    EXPECT_EQ(table().limitBoxArea[2][0], 0);
    EXPECT_EQ(table().limitBoxArea[2][1], 0);
    EXPECT_EQ(awcboxx(0, 3), 1);
    EXPECT_EQ(awdboxx(0, 3, all), 1);
    // Clearing journals every box and an undo brings them back in order.
    ASSERT_EQ(awAddLimitBox(0, 3, a.data()), 0);
    ASSERT_EQ(awAddLimitBox(0, 3, b.data()), 0);
    const size_t mark = seen().journal.size();
    EXPECT_EQ(awClearLimitBoxes(3), 0);
    EXPECT_EQ(seen().journal.size(), mark + 2);
    EXPECT_TRUE(boxes(3).empty());
    replay(1, mark);
    EXPECT_EQ(boxes(3), (std::vector<std::array<int32_t, 7>>{b, a}));
}

TEST_F(Limits, ViewRecordBoxesGiveWayToOrdinaryOnesAndComeBackAsTheirKind)
{
    ASSERT_EQ(make(3, 1, 300, 200), 0);
    table().viewRecord[2] = 7;
    const auto rec = boxOf(2, 0, 0, 0, 10, 10, 10), plain = boxOf(1, 1, 1, 1, 5, 5, 5);
    ASSERT_EQ(awAddLimitBox(1, 3, rec.data()), 0);
    EXPECT_TRUE(steps().begun.empty());  // a view-record box is no undo step
    ASSERT_EQ(awAddLimitBox(0, 3, plain.data()), 0);
    EXPECT_EQ(boxes(3), (std::vector<std::array<int32_t, 7>>{plain}));
    // A deleted view-record box is undone as one.
    ASSERT_EQ(awAddLimitBox(1, 3, rec.data()), 0);
    const size_t mark = seen().journal.size();
    const float around[6] = {0, 0, 0, 10, 10, 10};
    ASSERT_EQ(awDelLimitBoxIn(3, around), 0);
    EXPECT_TRUE(boxes(3).empty());
    replay(1, mark);
    const auto back = boxes(3);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0][0] + back[1][0], 3);  // one ordinary, one of kind 2
    // Mode 1 takes only the kind-2 box, silently.
    const size_t silent = seen().journal.size();
    EXPECT_EQ(awDelViewRecordBox(3), 0);
    EXPECT_EQ(boxes(3), (std::vector<std::array<int32_t, 7>>{plain}));
    EXPECT_EQ(seen().journal.size(), silent);
    table().viewRecord[2] = 0;
    EXPECT_EQ(awDelViewRecordBox(3), 1);
}

TEST_F(Limits, ThePoolGrowsAtThe500thBox)
{
    ASSERT_EQ(make(3, 1, 300, 200), 0);
    EXPECT_EQ(awLimitBoxPoolCells(), 0);
    const auto b = boxOf(1, 0, 0, 0, 1, 1, 1);
    for (int32_t k = 0; k < 499; ++k) ASSERT_EQ(awAddLimitBox(1, 3, b.data()), 0) << k;
    EXPECT_EQ(awLimitBoxPoolCells(), 500);
    ASSERT_EQ(awAddLimitBox(1, 3, b.data()), 0);
    EXPECT_EQ(awLimitBoxPoolCells(), 1000);
    EXPECT_EQ(boxes(3).size(), 500u);
    EXPECT_EQ(boxes(3).back(), b);
    // The window deletion's clearing frees it all, silently.
    const size_t before = seen().journal.size();
    EXPECT_EQ(awdboxx(2, 3, nullptr), 0);
    EXPECT_EQ(seen().journal.size(), before);
    EXPECT_TRUE(boxes(3).empty());
}

TEST_F(Limits, ClipsAreOrderedRefusedOnAttachedSubViewsAndUndone)
{
    ASSERT_EQ(make(3, 1, 300, 200), 0);
    const double first[4] = {50, 10, -20, 40};
    const size_t mark = seen().journal.size();
    ASSERT_EQ(awSetWinClip(3, 1, first), 0);
    int32_t kind = 0;
    double got[4] = {};
    awGetWinClip(3, &kind, got);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ((std::array<double, 4>{got[0], got[1], got[2], got[3]}), (std::array<double, 4>{-20, 10, 50, 40}));
    EXPECT_EQ(table().clipRect[2], (std::array<double, 4>{-20, 10, 50, 40}));
    const int32_t pixels[4] = {90, 5, 10, 80};
    ASSERT_EQ(awSetWinClip(3, 2, pixels), 0);
    int32_t p[8] = {};
    awGetWinClip(3, &kind, p);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ((std::array<int32_t, 4>{p[0], p[1], p[2], p[3]}), (std::array<int32_t, 4>{10, 5, 90, 80}));
    // Undo of the pixel clip gives the view clip back; redo the pixel clip.
    replay(1, mark + 1);
    awGetWinClip(3, &kind, got);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(got[0], -20);
    replay(2, mark + 1);
    awGetWinClip(3, &kind, p);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(p[2], 90);
    // Removing a clip keeps its data; removing none is no change.
    ASSERT_EQ(awSetWinClip(3, 0, nullptr), 0);
    awGetWinClip(3, &kind, p);
    EXPECT_EQ(kind, 0);
    const size_t quiet = seen().journal.size();
    EXPECT_EQ(awSetWinClip(3, 0, nullptr), 0);
    EXPECT_EQ(seen().journal.size(), quiet);
    // An attached sub-view is refused unless it is the one being resized.
    table().parentWin[2] = 5;
    azerr = 0;
    EXPECT_EQ(awSetWinClip(3, 1, first), 1);
    EXPECT_EQ(azerr, 1);
    awGetWinClip(3, &kind, p);
    EXPECT_EQ(kind, 0);
    awResizeWin = 3;
    EXPECT_EQ(awSetWinClip(3, 1, first), 0);
    awResizeWin = 0;
    table().parentWin[2] = 0;
}

}  // namespace limits_test
