// The menus' answers in the figure store's table (the items listed under a
// command and a named item's run) and the window layer's frame metrics in
// their own.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/services.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/native.h"
#include "menus/scripts.h"
#include "menus/services.h"
#include "menus/start.h"

namespace kv::menus {

namespace {

// The items listed under a command's first child of kind 1 leave the native
// menus and the menu records (one entry per sheet under the sheet commands).
void clearCommandItems(const char* name)
{
    if (!name) return;
    const int32_t saved = azerr;
    int32_t menu = 0, page = 0;
    bnFindCommand(name, static_cast<int32_t>(std::strlen(name)), &menu);
    if (menu != 0) bnFindPage(menu, 1, &page);
    if (page != 0) {
        // Listed first: the records go while their list is walked otherwise.
        std::vector<int32_t> items;
        int32_t batch[16], count = 0, cursor = 0;
        for (int round = 0; round < 10000; ++round) {
            bnSearchItems(page, batch, 16, &count, &cursor);
            items.insert(items.end(), batch, batch + std::max(0, std::min(count, 16)));
            if (cursor == 0 || count <= 0) break;
        }
        for (const int32_t item : items) {
            bnDeleteMenuItem(menu, item);
            bnRemoveItem(menu, item);
        }
    }
    azerr = saved;
}

// 1 when the command's item was found and its script queued for the menu program.
int32_t runMenuItem(const char* command, const char* itemName)
{
    if (!command || !itemName) return 0;
    const int32_t saved = azerr;
    const int32_t ran = bnRunItemNamed(command, -1, itemName, static_cast<int32_t>(std::strlen(itemName))) == 0 ? 1 : 0;
    azerr = saved;
    return ran;
}

}  // namespace

void startFigureItems()
{
    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, clearCommandItems, clearCommandItems);
    KV_BIND(figures, runMenuItem, runMenuItem);
    kv::db::setFigureServices(&figures);
}

}  // namespace kv::menus
