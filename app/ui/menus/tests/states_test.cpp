// Item states by menu kind and group, pages, the window table and groups.
#include <cstring>

#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "kvtest/tempdir.h"
#include "menus_fixture.h"

namespace kvmenus_states_test {
using kvmenus_test::MenusTest;

// The tests below see four values of this word: 1 is on, 0 is off, -1 is greyed while off and -2
// is greyed while on, so an item greyed while on can come back on.
int32_t state(int32_t item) { return bnClassWord1(item); }

TEST_F(MenusTest, KindZeroKeepsOneItemOnAndPushItemsHoldNoState)
{
    const int32_t m = menu("RADIO", 0);
    const int32_t p = page(m, 1);
    const int32_t a = item(p, "A"), b = item(p, "B");
    EXPECT_EQ(bnItemAction(m, a), 0);
    EXPECT_EQ(state(a), 1);
    EXPECT_EQ(bnItemAction(m, b), 0);
    EXPECT_EQ(state(a), 0);
    EXPECT_EQ(state(b), 1);
    EXPECT_EQ(bnItemAction(m, b), 0);  // the on item again changes nothing
    EXPECT_EQ(state(b), 1);
    int32_t on[4], count = 0, cursor = 0;
    // The on list has to agree with the item states: after B took over from A it holds B alone.
    // The 4 is the room in the array.
    bnReadOnList(m, on, 4, &count, &cursor);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(on[0], b);

    const int32_t push = menu("PUSH", 2);
    const int32_t q = item(page(push, 1), "Q");
    EXPECT_EQ(bnItemAction(push, q), 0);
    EXPECT_EQ(state(q), 0);
    // Setting the item on directly does give 1, so the 0 after the action above comes from how a
    // kind 2 menu handles a pick, not from the item being unable to hold the state.
    EXPECT_EQ(bnItemSetOn(push, q), 0);
    EXPECT_EQ(state(q), 1);
}

TEST_F(MenusTest, TogglesAndTwinsSwitchTogether)
{
    const int32_t m = menu("TOGGLE", 1), other = menu("OTHER", 1);
    const int32_t a = item(page(m, 1), "A"), twin = item(page(other, 1), "A");
    // The twins sit in different menus. Each action below goes to the first item through its own
    // menu, and the other follows without being named.
    bnLinkTwins(a, twin);
    EXPECT_EQ(bnItemAction(m, a), 0);
    EXPECT_EQ(state(a), 1);
    EXPECT_EQ(state(twin), 1);
    EXPECT_EQ(bnItemAction(m, a), 0);
    EXPECT_EQ(state(a), 0);
    EXPECT_EQ(state(twin), 0);
}

TEST_F(MenusTest, GreyingAnOnItemGivesMinusTwoAndEnablingRestoresItWithItsTwins)
{
    const int32_t m = menu("TOGGLE", 1), other = menu("OTHER", 1);
    const int32_t a = item(page(m, 1), "A"), twin = item(page(other, 1), "A");
    bnLinkTwins(a, twin);
    // Puts the item on first. Greying then takes it from 1 to -2; from off it would go to -1, and
    // enabling would have no on state to restore.
    ASSERT_EQ(bnAttachTree(m, a), 0);
    bnSetItemDisabled(m, a, 1);
    EXPECT_EQ(state(a), -2);
    EXPECT_EQ(state(twin), -2);
    bnSetItemDisabled(m, a, 0);
    EXPECT_EQ(state(a), 1);
    EXPECT_EQ(state(twin), 1);
}

TEST_F(MenusTest, PagesAndStripPages)
{
    const int32_t m = menu("PAGED", 0);
    // Page 3 is created first and page 2 last, so the check below shows that position 0 means the
    // lowest page number, not the order of creation.
    page(m, 3);
    const int32_t one = page(m, 1);
    page(m, 2);
    ASSERT_EQ(bnSetCurrentPage(m, 0), 0);
    int32_t current = 0;
    bnGetCurrentPage(m, &current);
    EXPECT_EQ(current, one);
    const int32_t strip = menu("STRIP", 5);
    int32_t p = 0;
    // A kind 5 menu refuses a page numbered 2: the call returns 4 and the page id stays 0.
    EXPECT_EQ(bnAddPage(strip, 2, &p), 4);
    EXPECT_EQ(p, 0);
    const int32_t empty = menu("EMPTY", 0);
    // With no page to make current the call returns 1 instead of 0.
    EXPECT_EQ(bnSetCurrentPage(empty, 0), 1);
}

TEST_F(MenusTest, DeletingAMenuBarEntryDeletesTheMenuOfItsName)
{
    const int32_t bar = menu("BAR", -1);
    const int32_t entry = item(page(bar, 1), "編集");
    const int32_t dropDown = menu("編集", -2);
    item(page(dropDown, 1), "元に戻す");
    // Only the bar entry is deleted here. The kind -2 menu is reached through the name it shares
    // with the entry, so the two names must match for it to go too.
    bnDeleteRecord(0, entry);
    int32_t found = 0;
    bnFindCommand("編集", -1, &found);
    EXPECT_EQ(found, 0);
    int32_t ids[4], count = 0, more = 0;
    bnFindItemsByName(bar, "*", 1, ids, 4, &count, &more);
    EXPECT_EQ(count, 0);
}

TEST_F(MenusTest, ItemTextsAndTheirReadLimits)
{
    const int32_t it = item(page(menu("M", 0), 1), "I");
    ASSERT_EQ(bnSetItemData(it, 1, "MNOPEN 'A';", 11), 0);
    char buffer[16];
    int32_t length = 0;
    EXPECT_EQ(bnReadItemText(it, 1, buffer, 16, &length), 0);
    // Compares exactly 11 bytes, the length stored above, so the check does not depend on a
    // terminator in the buffer.
    EXPECT_EQ(std::string(buffer, 11), "MNOPEN 'A';");
    // Room for 4 is too little for 11 bytes: the call returns 1 but still reports the full length,
    // which tells a caller how large a buffer it needs.
    EXPECT_EQ(bnReadItemText(it, 1, buffer, 4, &length), 1);
    EXPECT_EQ(length, 11);
    // Text 0 was not set on this item. That is no error: the call returns 0 with length 0.
    EXPECT_EQ(bnReadItemText(it, 0, buffer, 16, &length), 0);
    EXPECT_EQ(length, 0);
}

TEST_F(MenusTest, TheTableRefusesTheFiftyFirstOpenAndShrinksWhenTheLastGoes)
{
    std::vector<int32_t> menus;
    for (int i = 0; i < 51; ++i) {
        const int32_t m = menu("M" + std::to_string(i), 0);
        page(m, 1);
        menus.push_back(m);
    }
    int32_t entry = 0;
    for (int i = 0; i < 50; ++i) {
        bnOpenMenuEntry(menus[i], 0, 0, &entry);
        // Entries count from 1 in the order of opening, which leaves 0 free to report a refused
        // open, as for the 51st menu below.
        ASSERT_EQ(entry, i + 1);
    }
    bnOpenMenuEntry(menus[50], 0, 0, &entry);
    EXPECT_EQ(entry, 0);
    // Takes the entry number, not the menu id. Entry 50 is the last one in use, so the count drops
    // to 49.
    bnCloseMenuWindow(50);
    EXPECT_EQ(bnMenuWindowCount(), 49);
}

TEST_F(MenusTest, ClosingAParentMarksItsDescendantsLevelByLevel)
{
    int32_t m[4];
    for (int i = 0; i < 4; ++i) {
        m[i] = menu("L" + std::to_string(i), 0);
        page(m[i], 1);
    }
    int32_t entry = 0;
    bnOpenMenuEntry(m[0], 0, 0, &entry);
    // The second argument is the parent menu: L0 holds L1, L1 holds L2, and L3 stands alone. L2
    // can only be reached through L1, so marking just the direct children would miss it.
    bnOpenMenuEntry(m[1], m[0], 0, &entry);
    bnOpenMenuEntry(m[2], m[1], 0, &entry);
    bnOpenMenuEntry(m[3], 0, 0, &entry);
    artgid(m[0]);
    // The menus m[0] to m[2] are at entries 1 to 3, hence the i + 1. Closing sets a flag here, and
    // the entries can still be read afterwards.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(bnMenuWindowEntry(i + 1)->flags & kMenuClose) << i;
    EXPECT_FALSE(bnMenuWindowEntry(4)->flags & kMenuClose);
}

TEST_F(MenusTest, RefusedNamesAreRefusedOnlyAtTheirStart)
{
    // Both names are built from the same two parts in opposite order, so only the position of the
    // refused part differs.
    const int32_t refused = menu("点入力モード", 0), later = menu("モード点入力", 0);
    page(refused, 1);
    page(later, 1);
    int32_t entry = 0;
    bnOpenMenuEntry(refused, 0, 0, &entry);
    EXPECT_EQ(entry, 0);
    bnOpenMenuEntry(later, 0, 0, &entry);
    // The refused open used up no entry, so the next menu still gets entry 1.
    EXPECT_EQ(entry, 1);
}

TEST_F(MenusTest, NewModesGreyAndEnableByMaskAndLeaveMaskZeroAlone)
{
    const int32_t m = menu("MODES", 1);
    const int32_t p = page(m, 1);
    const int32_t one = item(p, "ONE"), two = item(p, "TWO"), free = item(p, "FREE");
    bnSetModeMask(one, 0x1);
    bnSetModeMask(two, 0x2);
    int32_t entry = 0;
    bnOpenMenuEntry(m, 0, 0, &entry);
    bnSwitchMode(1);
    EXPECT_EQ(state(one), 0);
    EXPECT_EQ(state(two), -1);
    EXPECT_EQ(state(free), 0);
    bnSwitchMode(2);
    EXPECT_EQ(state(one), -1);
    EXPECT_EQ(state(two), 0);
    bnSetItemDisabled(m, two, 1);  // the same mode again does nothing
    // TWO was greyed by hand although its mask fits mode 2. If the masks were applied again it
    // would return to 0, so -1 proves that the repeated switch was skipped.
    bnSwitchMode(2);
    EXPECT_EQ(state(two), -1);
}

TEST_F(MenusTest, GroupsAndCaptionEdges)
{
    // Numbers outside the range and a group with nothing in it give the same code, 9, so a caller
    // cannot tell them apart by the result.
    EXPECT_EQ(bnReleaseGroup(0), 9);
    EXPECT_EQ(bnReleaseGroup(101), 9);
    EXPECT_EQ(bnReleaseGroup(5), 9);  // empty
    char two[2];
    int32_t length = 0;
    // The caption needs 4 bytes and there is room for 2. The length comes back as -4, the minus
    // sign marking a cut text, and the 2 bytes that fit are still written. With room for 24 it is
    // +4.
    bnDisplayCaption(two, 2, &length);
    EXPECT_EQ(length, -4);
    EXPECT_EQ(std::memcmp(two, "表", 2), 0);
    char full[24];
    bnDisplayCaption(full, 24, &length);
    EXPECT_EQ(length, 4);
}

TEST_F(MenusTest, ActivatingAnUnboundNameFailsWithOneAndReleasingItSucceeds)
{
    const int32_t m = menu("M", 0);
    item(page(m, 1), "A");
    // The last argument is the length of the name. Activating an unknown name returns 1 and sets
    // azerr, while releasing it below counts as success.
    EXPECT_EQ(bnActivateByName(m, "NONE", 4), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(bnReleaseByName(m, "NONE", 4), 0);
}

TEST_F(MenusTest, WithoutTheMenuProgramBnacmdFailsAndLeavesTheStack)
{
    // The program store outlives the libraries' resets (cases before may have
    // read the shipped one): a store of one other program.
    kvtest::TempDir dir;
    const std::string source = dir.file("other.src");
    kvtest::writeFile(source, "AMAIN    A        1\n");
    ASSERT_EQ(actset(source.c_str(), -1), 0);
    acResetProgramStack();
    // Taken after the reset and just before the call, so an equal depth afterwards means the
    // failed command left nothing on the stack.
    const int32_t depth = acProgramStackDepth();
    EXPECT_EQ(BNACMD(), 2);
    EXPECT_EQ(acProgramStackDepth(), depth);
}

TEST_F(MenusTest, AFullRepaintQueueMarksOpenWindowsForAWholeRepaint)
{
    const int32_t m = menu("BIG", 1);
    const int32_t p = page(m, 1);
    std::vector<int32_t> items;
    for (int i = 0; i < 51; ++i) items.push_back(item(p, "I" + std::to_string(i)));
    int32_t entry = 0;
    bnOpenMenuEntry(m, 0, 0, &entry);
    // Sets the flags to shown alone, so a page-changed flag found later can only come from the
    // queueing.
    bnMenuWindowEntry(entry)->flags = kMenuShown;
    for (int32_t it : items) bnQueueItemRepaint(m, it);
    // The queue holds 50 repaints. The 51st item is not queued; its window is flagged for a whole
    // repaint instead, so its change is not lost.
    EXPECT_EQ(bnPendingCount(), 50);
    EXPECT_TRUE(bnMenuWindowEntry(entry)->flags & kMenuPageChanged);
    // Queued twice with the same sign: one entry; after a state change: removed.
    bnDropPending(m, 0);
    bnMenuWindowEntry(entry)->flags = kMenuShown;
    bnAttachTree(m, items[0]);
    bnQueueItemRepaint(m, items[0]);
    bnQueueItemRepaint(m, items[0]);
    EXPECT_EQ(bnPendingCount(), 1);
    // Off after on brings the item back to where it started, so the second request cancels the
    // first and the queue goes from 1 to 0.
    bnReleaseItem(m, items[0]);
    bnQueueItemRepaint(m, items[0]);
    EXPECT_EQ(bnPendingCount(), 0);
}

}  // namespace kvmenus_states_test
