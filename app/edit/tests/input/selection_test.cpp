// The selection list: growth, order, highlight calls, removal, the outline
// fallback when growth is refused, and the saved last selection.
#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <vector>

#include "db/editstate.h"
#include "edit/selection.h"
#include "editinput_fixture.h"

namespace {

using edittest::rec;

// Returns a copy of the list's numbers, since b0SelectionList hands out pointers to the list's own
// buffer and count, and a later add or free may replace that buffer. An empty list gives an empty
// vector.
std::vector<int32_t> listed()
{
    int32_t* ids = nullptr;
    int32_t* count = nullptr;
    b0SelectionList(&ids, &count);
    return {ids, ids + *count};
}

std::vector<int32_t> range(int32_t from, int32_t n)
{
    std::vector<int32_t> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), from);
    return v;
}

class SelectionListTest : public edittest::EditInputWindows {};

// Growth adds the request and 2000 to the old capacity, not to the number of entries held. With
// 100 held, 2500 more need 2600 places, over the 2000 there are, so the capacity becomes 2000 +
// 2500 + 2000 = 6500. The numbers already held must survive the change of buffer, hence the check
// of both runs.
TEST_F(SelectionListTest, GrowsByTheRequestPlus2000KeepingOrder)
{
    ASSERT_EQ(SelectionList.capacity, 2000);
    const auto first = range(1, 100);
    b0SelAddKeys(first.data(), 100);
    const auto more = range(1001, 2500);
    b0SelAddKeys(more.data(), 2500);
    EXPECT_EQ(SelectionList.capacity, 6500);
    const auto all = listed();
    ASSERT_EQ(all.size(), 2600u);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), all.begin()));
    EXPECT_TRUE(std::equal(more.begin(), more.end(), all.begin() + 100));
    // Each add highlights just what it appended.
    ASSERT_EQ(rec().highlighted.size(), 2u);
    EXPECT_EQ(rec().highlighted[1].size(), 2500u);
    EXPECT_EQ(rec().highlighted[1].front(), 1001);
}

TEST_F(SelectionListTest, AddingNothingDrawsNothing)
{
    const int32_t one = 5;
    b0SelAddKeys(&one, 0);
    EXPECT_TRUE(rec().calls.empty());
    EXPECT_TRUE(listed().empty());
}

// The list may hold a number twice. Taking 7 out of 7, 8, 7, 9 closes the gap and leaves 8, 7, 9,
// with one highlight call for the number. A number not in the list changes nothing and makes no
// call.
TEST_F(SelectionListTest, RemoveTakesTheFirstOccurrenceOnly)
{
    const int32_t numbers[] = {7, 8, 7, 9};
    b0SelAddKeys(numbers, 4);
    rec().calls.clear();
    b0SelRemove(7);
    EXPECT_EQ(listed(), (std::vector<int32_t>{8, 7, 9}));
    EXPECT_EQ(rec().calls, (std::vector<std::string>{"aohlrd 7"}));
    rec().calls.clear();
    b0SelRemove(42);
    EXPECT_EQ(listed(), (std::vector<int32_t>{8, 7, 9}));
    EXPECT_TRUE(rec().calls.empty());
}

// Both calls empty the list, but they pass a different argument to aohlr0: 0 from b0SelClear and 1
// from b0SelDrop. The recorded calls are cleared after each add so that the comparison sees just
// the call under test.
TEST_F(SelectionListTest, ClearAndDropTakeTheHighlightOff)
{
    const int32_t numbers[] = {3, 4};
    b0SelClear();  // empty: nothing to take off
    EXPECT_TRUE(rec().calls.empty());
    b0SelAddKeys(numbers, 2);
    rec().calls.clear();
    b0SelClear();
    EXPECT_EQ(rec().calls, (std::vector<std::string>{"aohlr0 0"}));
    b0SelAddKeys(numbers, 2);
    rec().calls.clear();
    b0SelDrop();
    EXPECT_EQ(rec().calls, (std::vector<std::string>{"aohlr0 1"}));
    EXPECT_TRUE(listed().empty());
}

// With 1500 held and a capacity of 2000, 1000 more need a larger buffer, which the allocator
// refuses. The first 500 still go in, 5001 to 5500 at indices 1500 to 1999, and the other 500 are
// left out.
TEST_F(SelectionListTest, RefusedGrowthFallsBackToTheOutline)
{
    const auto first = range(1, 1500);
    b0SelAddKeys(first.data(), 1500);
    kv::edit::setSelectionAllocator([](size_t) -> void* { return nullptr; });
    rec().calls.clear();
    rec().highlighted.clear();
    const auto more = range(5001, 1000);
    b0SelAddKeys(more.data(), 1000);
    // The numbers that fit stay, in order; the capacity is unchanged.
    EXPECT_EQ(SelectionList.capacity, 2000);
    const auto all = listed();
    ASSERT_EQ(all.size(), 2000u);
    EXPECT_EQ(all[1499], 1500);
    EXPECT_EQ(all[1500], 5001);
    EXPECT_EQ(all[1999], 5500);
    // The per-element highlight is taken off and not used again.
    EXPECT_EQ(rec().calls.front(), "aohlr0 0");
    EXPECT_TRUE(rec().highlighted.empty());
    b0SelAddKeys(more.data(), 10);
    EXPECT_TRUE(rec().highlighted.empty());
    rec().calls.clear();
    b0SelRemove(5001);  // the outline stands for the list: no element highlight to remove
    EXPECT_TRUE(rec().calls.empty());
    // A null allocator brings back the normal one. The clear has to come before the next add, as
    // it is what ends the outline state and lets elements be highlighted one by one again.
    kv::edit::setSelectionAllocator(nullptr);
    b0SelClear();
    b0SelAddKeys(more.data(), 3);
    EXPECT_EQ(rec().highlighted.size(), 1u);  // back to the per-element highlight
}

// After b0SelListFree the growth rule starts from capacity 0, so one number gives 0 + 1 + 2000 =
// 2001. A b0SelListInit that gets no memory reports 1 but keeps the list it found.
TEST_F(SelectionListTest, FreeAndInitLeaveAUsableList)
{
    b0SelListFree();
    EXPECT_EQ(SelectionList.capacity, 0);
    const int32_t one = 11;
    b0SelAddKeys(&one, 1);  // grows from nothing
    EXPECT_EQ(listed(), std::vector<int32_t>{11});
    EXPECT_EQ(SelectionList.capacity, 2001);
    kv::edit::setSelectionAllocator([](size_t) -> void* { return nullptr; });
    EXPECT_EQ(b0SelListInit(), 1);
    EXPECT_EQ(listed(), std::vector<int32_t>{11});  // a refused start-up buffer loses nothing
    kv::edit::setSelectionAllocator(nullptr);
}

// One read of the saved selection: the numbers asked for, the numbers delivered and the cursor
// left for the next read. A cursor of 0 after a read means the end was reached.
struct ReadCase {
    int32_t n, got, cursorAfter;
};

TEST(SavedSelection, IsReadInChunks)
{
    kvtest::resetAll();
    const int32_t saved[] = {10, 20, 30, 40, 50};
    ASSERT_EQ(b0SaveLastSelection(saved, 5), 0);
    constexpr ReadCase kCases[] = {{2, 2, 2}, {2, 2, 4}, {2, 1, 0}};
    int32_t cursor = 0;
    // Counts the numbers read so far on its own, because the cursor goes back to 0 with the last
    // chunk and could not serve as the expected position.
    int32_t at = 0;
    for (const ReadCase& c : kCases) {
        int32_t buffer[5] = {}, got = -1;
        EXPECT_EQ(b0ReadLastSelection(buffer, c.n, &got, &cursor), 0);
        EXPECT_EQ(got, c.got);
        EXPECT_EQ(cursor, c.cursorAfter);
        for (int32_t i = 0; i < got; ++i) EXPECT_EQ(buffer[i], saved[at + i]);
        at += got;
    }
    int32_t buffer[1], got = -1;
    // Asking for zero numbers is an error even in the middle of a read: status 1, nothing
    // delivered and the cursor set back from 3 to 0.
    cursor = 3;
    EXPECT_EQ(b0ReadLastSelection(buffer, 0, &got, &cursor), 1);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(cursor, 0);
    // An empty saved selection is no error: the read gives status 0 and no numbers.
    b0ClearSavedSelection();
    EXPECT_EQ(b0ReadLastSelection(buffer, 1, &got, &cursor), 0);
    EXPECT_EQ(got, 0);
    // Eight numbers do not fit the buffer made for five, so the save needs memory and fails. The
    // read after it finds nothing, not a part of the eight.
    kv::edit::setSelectionAllocator([](size_t) -> void* { return nullptr; });
    const int32_t more[8] = {};
    EXPECT_EQ(b0SaveLastSelection(more, 8), 1);  // a larger buffer cannot be had
    EXPECT_EQ(b0ReadLastSelection(buffer, 1, &got, &cursor), 0);
    EXPECT_EQ(got, 0);
    kvtest::resetAll();
}

}  // namespace
