// The start of the menus: the command language's menu control, and the
// menus' answers in the window layer's and the screen toolkit's tables.
#include "menus/start.h"

#include <cstdint>

#include "forms/services.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/native.h"
#include "menus/scripts.h"
#include "window/services.h"

namespace kv::menus {

namespace {

// The check mark of "ガイダンスメッセージ" in "表示" follows the guidance
// window. The item's own on/off state follows too, without its scripts, so
// that its next pick runs the script that flips the window back.
void checkGuidanceItem(int32_t state)
{
    static constexpr char kMenu[] = "表示", kItem[] = "ガイダンスメッセージ";
    int32_t menu = 0, item = 0, count = 0, more = 0;
    bnFindCommand(kMenu, static_cast<int32_t>(sizeof kMenu - 1), &menu);
    if (menu == 0) return;
    bnFindItemsByName(menu, kItem, static_cast<int32_t>(sizeof kItem - 1), &item, 1, &count, &more);
    if (count != 1) return;
    const int32_t saved = azerr;
    bnCheckItem(menu, item, state);
    if (state != 0) bnSwitchOnByName(menu, kItem, static_cast<int32_t>(sizeof kItem - 1));
    else bnReleaseByName(menu, kItem, static_cast<int32_t>(sizeof kItem - 1));
    azerr = saved;
}

}  // namespace

void start()
{
    FormsServices forms = bxFormsServices();
    KV_BIND(forms, setWindowStyleFull, bxSetWindowStyleFull);
    KV_BIND(forms, checkGuidanceItem, checkGuidanceItem);
    bxSetFormsServices(&forms);

    bnInstallMenuControl();

    // The docked strips are dragged by the main frame.
    WindowServices window = myWindowServices();
    KV_BIND(window, stripDrag, bnStripDrag);
    mySetWindowServices(&window);

    startFigureItems();
}

}  // namespace kv::menus
