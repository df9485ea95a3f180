// The menus' settings records: a save and a load of the layout of 50 menus
// (40 plain menus and 10 button strips of 5 twin buttons) and of 200
// shortcut keys.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "hlwad/stacks.h"
#include "kvtest/scratchdb.h"
#include "menus/layoutrec.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/services.h"
#include "menus/shortcuts.h"

namespace settings_bench {

struct Menus {
    // Declared first and so destroyed last, after the destructor body has closed the menu
    // database.
    kvtest::ScratchDatabases dbs;
    kvtest::ScratchDatabases::Db menuDb;
    std::vector<int32_t> items;  // of the plain menus

    Menus()
    {
        m_adinit();
        bnResetMenuState();
        menuDb = dbs.open("menu");
        bnOpenMenuDb(menuDb.id);
        for (int m = 0; m < 50; ++m) {
            // The 40 plain menus come first: the strips copy from items, which must be filled by
            // then or the remainder below would divide by zero.
            const bool strip = m >= 40;
            const std::string name = (strip ? "STRIP" : "MENU") + std::to_string(m);
            int32_t menu = 0, page = 0;
            bnRegisterName(name.data(), static_cast<int32_t>(name.size()), &menu);
            bnSetKind(menu, strip ? 5 : 0);
            bnAddPage(menu, 1, &page);
            bnSetCurrentPage(menu, page);
            for (int i = 0; i < (strip ? 5 : 10); ++i) {
                const std::string itemName = "ITEM" + std::to_string(i);
                int32_t item = 0;
                bnAddNamedItem(page, itemName.data(), static_cast<int32_t>(itemName.size()), &item);
                // Picks the twin from the 400 plain items. Menu 40, button 0 takes items[280],
                // which is ITEM0 of MENU28; the highest index, 49 * 7 + 4 = 347, doesn't reach the
                // wrap.
                if (strip) bnCopyItem(item, items[static_cast<size_t>(m * 7 + i) % items.size()]);
                else items.push_back(item);
            }
            bnSetWindowRect(menu, 10 * m, 20, 70, 20);
            bnSetGripCode(menu, strip ? -1 : 0);
            bnNoteLayoutChange(menu);
        }
        for (int k = 0; k < 200; ++k) {
            // Two bytes without a terminator: k = 5 gives 1 and 'B', while k = 4 gives a space and
            // 'B'.
            const char key[2] = {static_cast<char>(k % 4 == 0 ? ' ' : k % 4), static_cast<char>('A' + k / 4 % 26)};
            const size_t at = static_cast<size_t>(k) % items.size();
            // Each plain menu added 10 items in order, so the index gives back the owner:
            // items[57] is ITEM7 of MENU5. Changing the item count above breaks this division.
            const std::string menuName = "MENU" + std::to_string(at / 10);
            int32_t menu = 0;
            bnFindCommand(menuName.data(), static_cast<int32_t>(menuName.size()), &menu);
            bnShortcutAddItem(menu, items[at], key);
        }
    }
    ~Menus()
    {
        bnCloseMenuDb();
        bnResetMenuState();
    }
    std::vector<int32_t> save()
    {
        // Room for two runs of 10000 entries, each entry being two int32_t.
        std::vector<int32_t> buffer(2 * 20000);
        int32_t layout = 0, keys = 0;
        bnssav(buffer.data(), 10000, &layout);
        // The keys follow the layout directly. Counts are in pairs, hence the doubling: a layout
        // of 3 entries puts the first key at buffer[6]. The resize then cuts the unused tail.
        bnSaveShortcuts(buffer.data() + 2 * layout, 10000, &keys);
        buffer.resize(2 * static_cast<size_t>(layout + keys));
        return buffer;
    }
};

void SaveFiftyMenusAndTwoHundredKeys(benchmark::State& state)
{
    Menus menus;
    for (auto _ : state) benchmark::DoNotOptimize(menus.save());
    // Saves once more outside the timing and halves the size to count pairs.
    state.counters["words"] = static_cast<double>(menus.save().size() / 2);
}
BENCHMARK(SaveFiftyMenusAndTwoHundredKeys)->Unit(benchmark::kMicrosecond);

void LoadFiftyMenusAndTwoHundredKeys(benchmark::State& state)
{
    Menus menus;
    const std::vector<int32_t> records = menus.save();
    for (auto _ : state) {
        // Both loaders get the entire buffer, layout and keys together, with its length in int32_t
        // and not in pairs. The menus stay open, so each pass loads onto the state the last one
        // left.
        bnLoadLayout(0, records.data(), static_cast<int32_t>(records.size()));
        bnLoadShortcuts(records.data(), static_cast<int32_t>(records.size()));
    }
    state.counters["keys"] = bnShortcutCount();
}
BENCHMARK(LoadFiftyMenusAndTwoHundredKeys)->Unit(benchmark::kMicrosecond);

}  // namespace settings_bench
