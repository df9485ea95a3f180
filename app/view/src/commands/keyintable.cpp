// The key-in table of point input.
//
// Invariants
//  - One table at most: opening it again closes the shown one first.
#include <cstring>

#include "../internal.h"
#include "forms/cells.h"
#include "forms/opening.h"
#include "hlwaz/status.h"
#include "menus/menudb.h"
#include "menus/scripts.h"
#include "view/hooks.h"
#include "view/inputpanels.h"
#include "view/inputsettings.h"

int32_t bwKeyinTableWin = 284;
int32_t bwKeyinTableShown = 0;

namespace {

void checkMenuItem()
{
    char caption[32] = {};
    int32_t length = 0;
    bnDisplayCaption(caption, 24, &length);
    if (length <= 0) return;
    int32_t menu = 0;
    bnFindCommand(caption, length, &menu);
    if (menu == 0) return;
    static constexpr char kItem[] = "キーイン表";
    int32_t item = 0, found = 0, more = 0;
    bnFindItemsByName(menu, kItem, static_cast<int32_t>(sizeof kItem - 1), &item, 1, &found, &more);
    if (found == 1 && more == 0) bnCheckItem(menu, item, 1);
}

}  // namespace

using namespace kv::view;

int32_t bwKeyinTableOpen(void)
{
    if (bwKeyinTableShown == 1) S().keyinTableClose();
    const int32_t sub = bwKeyinTableWin;
    // A table the window database does not define has no size.
    int32_t x = 0, y = 0, width = 0, height = 0;
    bxWindowRect(sub, &x, &y, &width, &height);
    if (width <= 0 || height <= 0) {
        bwKeyinTableShown = -1;
        return 0;
    }
    if (kv::view::panelHooks().panelOpen(sub) != 0) {
        kv::view::panelHooks().panelClose(sub);
        return kv::fail(1);
    }
    static constexpr char kLabels[6][4] = {{' ', 'X', ':', 0}, {' ', 'Y', ':', 0}, {' ', 'Z', ':', 0},
                                           {'D', 'X', ':', 0}, {'D', 'Y', ':', 0}, {'D', 'Z', ':', 0}};
    const int32_t relative = bwCoordRelative != 0 ? 1 : 0;
    for (int32_t row = 0; row < 3; ++row) {
        bxCellText(sub, 1, row + 1, 1, 1, 0, "0.0", 3, 1);
        bxCellText(sub, 1, row + 4, 1, 1, 0, kLabels[relative * 3 + row], 3, 1);
    }
    // Drawn raised for absolute read-outs, pressed for relative ones.
    // On the button face (0); palette colour 1 is the text's black.
    if (relative == 0) bxCellTextBoxed(sub, 1, 7, 1, 1, 0, " ", 1, 1, 3, 4, 1);
    else bxCellTextBoxed(sub, 1, 7, 1, 1, 0, " ", 1, 1, 4, 3, 1);
    bwKeyinTableShown = 1;
    checkMenuItem();
    return 0;
}
