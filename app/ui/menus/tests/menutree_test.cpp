// The menu tree in rows, item paths, the shortcut dialog's key list (load,
// sort, check and save) and the snapshots of tree windows.
#include <cstring>
#include <string>
#include <vector>

#include "menus/menutree.h"
#include "menus/shortcuts.h"
#include "menus_fixture.h"

namespace kvmenus_menutree_test {

// Builds the two-byte key the shortcut calls take: the modifier byte, then the key byte, so key(1,
// 'A') is "\x01" "A". Callers pass data() of the temporary, which lives only to the end of the
// calling statement.
std::string key(int mod, int k) { return std::string{static_cast<char>(mod), static_cast<char>(k)}; }

// One flattening result as parallel arrays: index r in each vector describes the same row. Every
// array has room for kBnTreeRows rows, so a larger capacity must not be passed to flatten.
struct Tree {
    int32_t rows = 0;
    std::vector<int32_t> depths = std::vector<int32_t>(kBnTreeRows), lengths = std::vector<int32_t>(kBnTreeRows),
                         commands = std::vector<int32_t>(kBnTreeRows), items = std::vector<int32_t>(kBnTreeRows);
    std::vector<char> labels = std::vector<char>(kBnTreeRows * kBnLabelSlot);
    std::vector<const char*> references = std::vector<const char*>(kBnTreeRows);

    int32_t flatten(const std::vector<int32_t>& menus, int32_t capacity = kBnTreeRows)
    {
        return bnFlattenMenus(menus.data(), static_cast<int32_t>(menus.size()), capacity, depths.data(),
                              labels.data(), references.data(), lengths.data(), commands.data(), items.data(), &rows);
    }
    // Reads the text through the row's pointer and byte length, so no terminating zero is relied
    // on.
    std::string label(int32_t r) const { return std::string(references[r], static_cast<size_t>(lengths[r])); }
    // Gives the path, or on failure the error number from azerr in brackets, so a test can compare
    // either outcome as one string.
    std::string path(int32_t r, int32_t size = 60) const
    {
        std::vector<char> name(static_cast<size_t>(size));
        int32_t length = 0;
        if (bnItemPath(r, depths.data(), references.data(), lengths.data(), name.data(), size, &length) != 0)
            return "(" + std::to_string(azerr) + ")";
        return std::string(name.data(), static_cast<size_t>(length));
    }
};

class MenuTree : public kvmenus_test::MenusTest {
protected:
    int32_t top = 0, a = 0, b = 0, leaf = 0, dumy = 0, hidden = 0, other = 0;
    Tree tree;

    // top: A (opens S: B (opens T: leaf)), dumyX (opens U: hidden); other: Z
    void SetUp() override
    {
        // The base set-up must come first: it attaches the scratch database that the menus below
        // are written to.
        MenusTest::SetUp();
        top = menu("TOP", 2);
        const int32_t s = menu("S", 2), t = menu("T", 2), u = menu("U", 2);
        other = menu("OTHER", 2);
        const int32_t p = page(top, 1);
        a = item(p, "A");
        dumy = item(p, "dumyX");
        b = item(page(s, 1), "B");
        leaf = item(page(t, 1), "leaf");
        hidden = item(page(u, 1), "hidden");
        item(page(other, 1), "Z");
        bnSetSubmenu(a, s);
        bnSetSubmenu(b, t);
        bnSetSubmenu(dumy, u);
        ASSERT_EQ(bnSetItemTip(b, "Bee", 3), 0);  // a tip labels the row
    }
};

TEST_F(MenuTree, FlatteningLeavesOutDumyItemsWithWhatIsUnderThem)
{
    // Six rows result: 0 TOP, 1 A, 2 B under its tip, 3 leaf, 4 OTHER, 5 Z. The other tests use
    // these row numbers.
    ASSERT_EQ(tree.flatten({top, other}), 0);
    std::vector<std::string> labels;
    for (int32_t r = 0; r < tree.rows; ++r) labels.push_back(std::to_string(tree.depths[r]) + tree.label(r));
    EXPECT_EQ(labels, std::vector<std::string>({"0TOP", "1A", "2Bee", "3leaf", "0OTHER", "1Z"}));
    EXPECT_EQ(tree.commands[0], 0);
    // A menu's own row has command 0 and the menu's id as its item; an item's row has the id of
    // the menu holding it as its command.
    EXPECT_EQ(tree.items[0], top);
    EXPECT_EQ(tree.commands[1], top);
    EXPECT_EQ(tree.items[3], leaf);
    // Six rows do not fit into a capacity of 3, which is reported as 1.
    EXPECT_EQ(tree.flatten({top, other}, 3), 1);
}

TEST_F(MenuTree, PathsNameTheItemsAbove)
{
    ASSERT_EQ(tree.flatten({top, other}), 0);
    EXPECT_EQ(tree.path(3), "A，Bee，leaf");
    EXPECT_EQ(tree.path(1), "A");        // the first row's menu is left out
    EXPECT_EQ(tree.path(5), "OTHER，Z");  // a later menu is named
    EXPECT_EQ(tree.path(0), "(1)");
    // The whole path takes 14 bytes in UTF-8 (1 + 3 + 3 + 3 + 4). Eight bytes hold "leaf" but not
    // the path; three do not even hold "leaf", and the error differs.
    EXPECT_EQ(tree.path(3, 8), "(1)");
    EXPECT_EQ(tree.path(3, 3), "(2)");
}

TEST_F(MenuTree, EntriesLoadMatchesKeysToRows)
{
    ASSERT_EQ(tree.flatten({top, other}), 0);
    ASSERT_EQ(bnShortcutAddItem(top, a, key(1, 'A').data()), 0);
    // A text key belongs to no item, so it adds no entry and the count below stays 1.
    ASSERT_EQ(bnShortcutAddText(5, "T", 1, key(1, 'T').data()), 0);
    // Room for 100 entries: two key bytes and one row number each.
    char keys[200];
    int32_t rows[100], count = 0;
    ASSERT_EQ(bnShortcutEntriesLoad(tree.rows, tree.commands.data(), tree.items.data(), keys, rows, &count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(rows[0], 1);
    EXPECT_EQ(std::string(keys, 2), key(1, 'A'));
    ASSERT_EQ(bnShortcutAddItem(top, hidden, key(1, 'H').data()), 0);  // no row holds it
    EXPECT_EQ(bnShortcutEntriesLoad(tree.rows, tree.commands.data(), tree.items.data(), keys, rows, &count), 2);
}

TEST_F(MenuTree, SortingByKeyThenByName)
{
    bnKeyListClear();
    // The modifier bytes are 1 for Ctrl, 2 for Shift, 3 for both and a blank for none. The two
    // entries on Ctrl+A force the tie to be settled by name.
    const std::pair<std::string, const char*> entries[] = {
        {key(' ', 'A'), "plain"}, {key(3, 'A'), "both"}, {key(2, 'A'), "shift"},
        {key(1, 'B'), "ctrl b"},  {key(1, 'A'), "ctrl z"}, {key(1, 'A'), "ctrl a"},
    };
    for (const auto& [k, name] : entries)
        ASSERT_EQ(bnKeyListAdd(k.data(), 1, name, static_cast<int32_t>(std::strlen(name))), 0);
    auto names = [] {
        std::vector<std::string> out;
        // List positions count from 1, unlike the tree's rows, which count from 0.
        for (int32_t i = 1; i <= bnKeyListCount(); ++i) {
            char name[60];
            bnKeyListAt(i, nullptr, nullptr, name);
            // The name comes back as 60 characters padded with blanks, so it is cut after the last
            // non-blank one.
            std::string n(name, 60);
            out.push_back(n.substr(0, n.find_last_not_of(' ') + 1));
        }
        return out;
    };
    bnKeyListSetSort(1);
    // The modifier outranks the letter: Ctrl+B stands before Shift+A. Sorting by -1 reverses the
    // tie between equal keys as well.
    EXPECT_EQ(names(), std::vector<std::string>({"ctrl a", "ctrl z", "ctrl b", "shift", "both", "plain"}));
    bnKeyListSetSort(-1);
    EXPECT_EQ(names(), std::vector<std::string>({"plain", "both", "shift", "ctrl b", "ctrl z", "ctrl a"}));
    bnKeyListSetSort(2);
    EXPECT_EQ(names().front(), "both");
}

TEST_F(MenuTree, CheckSavePointsAtTheOffendingRowOrReplacesTheKeys)
{
    ASSERT_EQ(tree.flatten({top, other}), 0);
    ASSERT_EQ(bnShortcutAddItem(other, a, key(1, 'O').data()), 0);   // an old key
    ASSERT_EQ(bnShortcutAddText(5, "T", 1, key(1, 'T').data()), 0);  // kept
    bnKeyListClear();
    // The second argument is the tree row: 1 is A, 3 is leaf, 5 is Z. Saving turns it into a menu
    // and item through the commands and items arrays.
    ASSERT_EQ(bnKeyListAdd(key(1, 'Q').data(), 1, "A", 1), 0);
    // A blank key is refused with 1, and position names this second entry.
    ASSERT_EQ(bnKeyListAdd("  ", 3, "leaf", 4), 0);
    ASSERT_EQ(bnKeyListAdd(key(1, 'Q').data(), 5, "Z", 1), 0);
    int32_t position = 0;
    EXPECT_EQ(bnShortcutCheckSave(tree.commands.data(), tree.items.data(), &position), 1);
    EXPECT_EQ(position, 2);
    // With the blank key filled in, the check gets as far as the key used twice, by entries 1 and
    // 3.
    ASSERT_EQ(bnKeyListSetKey(2, key(2, 'L').data()), 0);
    EXPECT_EQ(bnShortcutCheckSave(tree.commands.data(), tree.items.data(), &position), 2);
    EXPECT_EQ(position, 3);  // the later of the two
    EXPECT_EQ(bnShortcutCount(), 2) << "nothing saved";
    ASSERT_EQ(bnKeyListRemove(3), 0);
    ASSERT_EQ(bnShortcutCheckSave(tree.commands.data(), tree.items.data(), &position), 0);
    int32_t c = 0, i = 0, kind = 0, length = 0;
    ASSERT_EQ(bnFindShortcut(key(1, 'Q').data(), &c, &i, &kind, nullptr, 0, &length), 0);
    EXPECT_EQ(c, top);
    EXPECT_EQ(i, a);
    EXPECT_EQ(bnFindShortcut(key(1, 'O').data(), &c, &i, &kind, nullptr, 0, &length), 2);
    EXPECT_EQ(bnShortcutKind(key(1, 'T').data(), &kind), 0);
    // Ctrl+Q and Shift+L were saved and the text key stayed, while the old item key Ctrl+O is
    // gone.
    EXPECT_EQ(bnShortcutCount(), 3);
}

TEST_F(MenuTree, SnapshotsKeepTheirOwnRows)
{
    std::vector<BnTreeSnap*> snaps;
    for (int32_t w = 1; w <= 3; ++w) {
        // Each pass overwrites the same tree arrays, so a snapshot that merely pointed at them
        // would show the last menu's rows.
        ASSERT_EQ(tree.flatten(w == 2 ? std::vector<int32_t>{other} : std::vector<int32_t>{top}), 0);
        BnTreeSnap* s = nullptr;
        ASSERT_EQ(bnTreeSnapNew(40 + w, w, tree.rows, tree.depths.data(), tree.labels.data(), tree.commands.data(),
                                tree.items.data(), &s),
                  0);
        snaps.push_back(s);
    }
    // Freeing the first snapshot must leave the later ones findable under their own window numbers
    // and slots.
    ASSERT_EQ(bnTreeSnapFree(snaps[0]), 0);
    BnTreeSnap* found = nullptr;
    EXPECT_EQ(bnTreeSnapFind(41, &found), 1);
    ASSERT_EQ(bnTreeSnapFind(42, &found), 0);
    int32_t slot = 0;
    ASSERT_EQ(bnTreeSnapRows(found, &slot), 2);
    EXPECT_EQ(slot, 2);
    int32_t depth = 0, command = 0, item = 0;
    const char* label = nullptr;
    ASSERT_EQ(bnTreeSnapRow(found, 1, &depth, &command, &item, &label), 0);
    EXPECT_EQ(std::string(label, 1), "Z");
    ASSERT_EQ(bnTreeSnapFind(43, &found), 0);
    // TOP with A, Bee and leaf makes four rows, against two for OTHER with Z.
    EXPECT_EQ(bnTreeSnapRows(found, &slot), 4);
}

}  // namespace kvmenus_menutree_test
