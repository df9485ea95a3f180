// The toolbar contents editor's working state: adding before the selected
// entry, skipping rows already present, moving and removing, the view and
// taking the result.
#include <gtest/gtest.h>

#include <vector>

#include "menus/stripedit.h"

namespace kvmenus_stripedit_test {

using kv::menus::StripEdit;
using Ints = std::vector<int32_t>;

TEST(StripEdit, TakingUnchangedEmptyAndChangedLists)
{
    Ints contents{4, 7, 9};
    int32_t length = 3;
    // After the list and its length come the capacity, 10, and the number of rows on view, 5.
    StripEdit edit(contents.data(), length, 10, 5);
    EXPECT_EQ(edit.take(contents.data(), &length), StripEdit::Take::Unchanged);

    // Moved away and back again: still unchanged.
    edit.click(0);
    EXPECT_TRUE(edit.down());
    EXPECT_TRUE(edit.up());
    EXPECT_EQ(edit.take(contents.data(), &length), StripEdit::Take::Unchanged);

    // The selection followed the entry down and up again, so row 0 is still selected and no new
    // click is needed. This move turns 4, 7, 9 into 7, 4, 9.
    EXPECT_TRUE(edit.down());
    ASSERT_EQ(edit.take(contents.data(), &length), StripEdit::Take::Changed);
    EXPECT_EQ(contents, (Ints{7, 4, 9}));

    // Starts from the first entry alone, so one removal leaves nothing. Taking an empty result
    // reports Empty and leaves the caller's length at 3.
    StripEdit empty(contents.data(), 1, 10, 5);
    empty.click(0);
    EXPECT_TRUE(empty.remove());
    EXPECT_EQ(empty.take(contents.data(), &length), StripEdit::Take::Empty);
    EXPECT_EQ(length, 3);
}

TEST(StripEdit, AddingInsertsBeforeTheSelectionAndSkipsPresentRows)
{
    const Ints contents{10, 11, 12, 13};
    StripEdit edit(contents.data(), 4, 10, 5);
    edit.click(2);  // the third entry
    // 11 is already in the list and is skipped; 20 and 21 go in at index 2, ahead of 12.
    ASSERT_EQ(edit.add({11, 20, 21}), StripEdit::Added::Added);
    EXPECT_EQ(edit.entries(), (Ints{10, 11, 20, 21, 12, 13}));
    EXPECT_EQ(edit.selected(), 2) << "marks the first inserted";
    // Both rows are present, so nothing is inserted and the size stays 6.
    EXPECT_EQ(edit.add({10, 21}), StripEdit::Added::Nothing);
    EXPECT_EQ(edit.entries().size(), 6u);

    // With nothing selected: appended, the last entry selected.
    StripEdit other(contents.data(), 4, 10, 5);
    ASSERT_EQ(other.add({30, 31}), StripEdit::Added::Added);
    EXPECT_EQ(other.entries(), (Ints{10, 11, 12, 13, 30, 31}));
    EXPECT_EQ(other.selected(), 5);
    // Six entries with 5 on view: showing index 5 needs the view to start at 1.
    EXPECT_EQ(other.first(), 1) << "scrolled to show it";

    // Four entries plus two make 6, over the capacity of 5. The whole addition is refused, even
    // though one row would still fit.
    StripEdit full(contents.data(), 4, 5, 5);
    EXPECT_EQ(full.add({30, 31}), StripEdit::Added::Overflow);
    EXPECT_EQ(full.entries(), contents);
}

TEST(StripEdit, ArrowsNeedASelectionAndStopAtTheEnds)
{
    const Ints contents{1, 2, 3};
    StripEdit edit(contents.data(), 3, 10, 2);
    EXPECT_FALSE(edit.entryArrowsEnabled());
    EXPECT_FALSE(StripEdit::addEnabled(0));
    EXPECT_TRUE(StripEdit::addEnabled(2));
    // With no selection the three operations return false and leave the list alone, so a caller
    // need not check first.
    EXPECT_FALSE(edit.remove());
    EXPECT_FALSE(edit.up());
    EXPECT_FALSE(edit.down());
    EXPECT_EQ(edit.entries(), contents);

    EXPECT_TRUE(edit.click(0));
    EXPECT_FALSE(edit.up()) << "first entry";
    // The selection travels with the entry: 1, 2, 3 becomes 2, 1, 3 and then 2, 3, 1. At index 2
    // with 2 rows on view, the view has to start at 1.
    EXPECT_TRUE(edit.down());
    EXPECT_TRUE(edit.down());
    EXPECT_EQ(edit.first(), 1) << "the view follows down";
    EXPECT_FALSE(edit.down()) << "last entry";
    EXPECT_EQ(edit.entries(), (Ints{2, 3, 1}));
    EXPECT_TRUE(edit.up());
    EXPECT_TRUE(edit.up());
    EXPECT_EQ(edit.first(), 0) << "and up";

    // Returns true although no entry was hit, because the click still has an effect: it clears the
    // selection to -1.
    EXPECT_TRUE(edit.click(5)) << "below the last entry: none";
    EXPECT_EQ(edit.selected(), -1);
    EXPECT_FALSE(edit.entryArrowsEnabled());
}

TEST(StripEdit, WheelAndScrollStayInRange)
{
    const Ints contents{1, 2, 3, 4, 5, 6};
    StripEdit edit(contents.data(), 6, 10, 3);
    EXPECT_FALSE(edit.wheel(120)) << "already at the top";
    // A wheel notch is 120 and moves one row, down for negative values, so -240 takes the view
    // from 0 to 2.
    EXPECT_TRUE(edit.wheel(-240));
    EXPECT_EQ(edit.first(), 2);
    // Ten more rows would lead to 12; the limit is 6 - 3 + 1 = 4, which leaves one blank row below
    // the last entry.
    EXPECT_TRUE(edit.wheel(-1200));
    EXPECT_EQ(edit.first(), 4) << "length - on view + 1";
    edit.scrollTo(-5);
    EXPECT_EQ(edit.first(), 0);
    edit.scrollTo(50);
    EXPECT_EQ(edit.first(), 4);

    // Two entries with 3 rows on view give a limit of 2 - 3 + 1 = 0, so the wheel has nowhere to
    // go and returns false.
    StripEdit small(contents.data(), 2, 10, 3);
    EXPECT_FALSE(small.wheel(-120)) << "everything fits";
}

}  // namespace kvmenus_stripedit_test
