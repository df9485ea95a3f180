// The menus' shortcut keys and trees: an outline list of 10,000 rows (rows
// set, every parent expanded, a page drawn), the menu tree flattened from 17
// menus of 30 items each opening a submenu of 10, and key lookups in a
// table of 100 keys.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "forms/defining.h"
#include "forms/pool.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "kvtest/scratchdb.h"
#include "menus/menudb.h"
#include "menus/menutree.h"
#include "menus/menuwin.h"
#include "menus/outline.h"
#include "menus/services.h"
#include "menus/shortcuts.h"

namespace shortcuts_bench {

struct Setup {
    kvtest::ScratchDatabases dbs;
    // Only the ids of these two are used, to attach the databases in the constructor; dbs,
    // declared before them, is destroyed after them.
    kvtest::ScratchDatabases::Db menuDb, windowDb;
    Setup()
    {
        m_adinit();
        bnResetMenuState();
        menuDb = dbs.open("menu");
        bnOpenMenuDb(menuDb.id);
        windowDb = dbs.open("window");
        bxSetWindowDatabase(windowDb.id);
        // Lives to the end of the constructor, so the roots and the directory below are handled
        // inside it.
        BxWindowDbScope scope;
        bxEnsureWindowRoots();
        const std::vector<int32_t> none(kBxWindows, 0);
        m_a4pdn(bxWindowRoots().directory, 1, kBxWindows, none.data());
    }
    ~Setup()
    {
        // Both databases are detached here, while dbs still holds them.
        bnCloseMenuDb();
        bnResetMenuState();
        bxSetWindowDatabase(0);
        bxResetWindowPool();
    }
};

void OutlineTenThousandRows(benchmark::State& state)
{
    Setup setup;
    // The panes tile the 400 x 400 window: 385 x 385 for the list, a 15 wide strip on its right
    // and a 15 high one below it.
    bxDefineWindow(300, 0, 0, 400, 400);
    bxDefinePane(300, 1, 1, 0, 0, 385, 385);
    bxDefinePane(300, 2, 2, 385, 0, 15, 385);
    bxDefinePane(300, 3, 2, 0, 385, 385, 15);
    // Groups of a parent, 8 children and a grandchild under the last child.
    std::vector<int32_t> levels;
    // A group adds 1 + 8 + 1 = 10 rows, so the loop stops at exactly 10,000 after 1000 groups. The
    // selection loop below relies on that group size.
    while (levels.size() < 10000) {
        levels.push_back(0);
        for (int k = 0; k < 8; ++k) levels.push_back(1);
        levels.push_back(2);
    }
    // Sized in full before any pointer is taken: growing the vector later could move the strings
    // and leave the c_str() values dangling.
    std::vector<std::string> texts(levels.size());
    std::vector<const char*> pointers(levels.size());
    for (size_t r = 0; r < levels.size(); ++r) {
        texts[r] = "row " + std::to_string(r);
        pointers[r] = texts[r].c_str();
    }
    const auto count = static_cast<int32_t>(levels.size());
    for (auto _ : state) {
        int32_t slot = 0;
        // The list is created and destroyed in each pass, so every pass starts with closed groups
        // and the set-up counts in the time.
        olCreate(300, 1, 0, 0, &slot);
        olSetRows(slot, count, levels.data());
        olAddColumn(slot, 1, pointers.data(), 0);
        olShow(slot);
        // Starts at row 9999 and steps by a group, ending at row 9. These are the grandchildren,
        // two levels down, so a single selection per group involves both the parent and its last
        // child.
        for (int32_t r = count - 1; r >= 0; r -= 10) olSelectRow(slot, r);  // opens every group
        olDrawRows(slot, 1, 0, -1);
        olDestroy(slot);
    }
}
BENCHMARK(OutlineTenThousandRows)->Unit(benchmark::kMillisecond);

void FlattenEveryMenu(benchmark::State& state)
{
    Setup setup;
    std::vector<int32_t> tops;
    for (int m = 0; m < 17; ++m) {
        int32_t menu = 0, page = 0;
        const std::string name = "MENU" + std::to_string(m);
        bnRegisterName(name.data(), static_cast<int32_t>(name.size()), &menu);
        bnAddPage(menu, 1, &page);
        for (int i = 0; i < 30; ++i) {
            int32_t item = 0, sub = 0, subPage = 0;
            const std::string itemName = "ITEM" + std::to_string(i);
            bnAddNamedItem(page, itemName.data(), static_cast<int32_t>(itemName.size()), &item);
            // The menu's own name is part of the submenu's, as in MENU3S12, so the 510 submenus
            // get different names in the registry. Item and leaf names do repeat from one menu to
            // the next.
            const std::string subName = name + "S" + std::to_string(i);
            bnRegisterName(subName.data(), static_cast<int32_t>(subName.size()), &sub);
            bnAddPage(sub, 1, &subPage);
            for (int j = 0; j < 10; ++j) {
                int32_t leaf = 0;
                const std::string leafName = "LEAF" + std::to_string(j);
                bnAddNamedItem(subPage, leafName.data(), static_cast<int32_t>(leafName.size()), &leaf);
            }
            bnSetSubmenu(item, sub);
        }
        tops.push_back(menu);
    }
    // With a row for each menu, item and leaf there are 17 + 510 + 5100 = 5627, which fits. The
    // arrays are all sized by this, so more menus or items need a larger value.
    constexpr int32_t kRows = 6000;
    std::vector<int32_t> depths(kRows), lengths(kRows), commands(kRows), items(kRows);
    std::vector<char> labels(static_cast<size_t>(kRows) * kBnLabelSlot);
    std::vector<const char*> references(kRows);
    for (auto _ : state) {
        int32_t rows = 0;
        // The 17 is the length of tops and must follow the menu loop above. The arrays are
        // allocated once outside the loop and overwritten by each pass.
        bnFlattenMenus(tops.data(), 17, kRows, depths.data(), labels.data(), references.data(), lengths.data(),
                       commands.data(), items.data(), &rows);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(FlattenEveryMenu)->Unit(benchmark::kMillisecond);

void KeyLookups(benchmark::State& state)
{
    // No Setup here: the benchmark needs just the key table, emptied first so that keys from an
    // earlier benchmark don't count.
    bnFreeShortcutTable();
    for (int k = 0; k < 100; ++k) {
        const char key[2] = {static_cast<char>(1 + k % 3), static_cast<char>('A' + k % 26)};
        bnShortcutAddItem(k + 1, k + 1, key);
    }
    for (auto _ : state) {
        int32_t found = 0;
        for (int n = 0; n < 100000; ++n) {
            char key[2];
            // Follows the same pairing as the table: n = 27 asks for 'B' with 1, as k = 27 entered
            // it. The key is built inside the loop, so its cost is part of the lookup time.
            bnKeyFromEvent('A' + n % 26, 1 + n % 3, key);
            int32_t command = 0, item = 0, kind = 0, length = 0;
            if (bnFindShortcut(key, &command, &item, &kind, nullptr, 0, &length) == 0) ++found;
        }
        benchmark::DoNotOptimize(found);
    }
    bnFreeShortcutTable();
}
BENCHMARK(KeyLookups)->Unit(benchmark::kMillisecond);

}  // namespace shortcuts_bench
