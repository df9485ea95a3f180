// The view windows' strips and menus as records of the menu and window
// databases.
//
// Invariants
//  - The strip menus are looked up by name once per attached menu database.
//  - A strip button's size is the size of its own picture face; an item with
//    no picture face (a text item of the window popup) takes no room.
//  - Every database switch is undone before returning.
#include "view/menuentries.h"

#include <algorithm>
#include <cstring>

#include "db/figureread.h"
#include "forms/cells.h"
#include "forms/opening.h"
#include "forms/pictures.h"
#include "forms/pool.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/scripts.h"
#include "view/hooks.h"
#include "view/table.h"
#include "window/modal.h"

namespace kv::view {
namespace {

constexpr int32_t kBitmapCode = 110;
constexpr int32_t kFaceWords = 5000;

int32_t menuNamed(const char* name)
{
    int32_t id = 0;
    bnFindCommand(name, static_cast<int32_t>(std::strlen(name)), &id);
    return id;
}

// "ﾎﾟｯﾌﾟｱｯﾌﾟﾒﾆｭｰ" (0) and "ｼﾉﾆﾑﾒﾆｭｰ" (1), kept while the same menu database is attached.
int32_t stripMenu(int32_t synonym)
{
    static int32_t database = -1, ids[2] = {};
    if (database != bnMenuDbId()) {
        database = bnMenuDbId();
        ids[0] = menuNamed("ﾎﾟｯﾌﾟｱｯﾌﾟﾒﾆｭｰ");
        ids[1] = menuNamed("ｼﾉﾆﾑﾒﾆｭｰ");
    }
    return ids[synonym ? 1 : 0];
}

// Width and height of a face whose first element is a bitmap; 0, 0 otherwise.
void faceSize(int32_t item, int32_t* width, int32_t* height)
{
    static double face[kFaceWords];
    int32_t count = 0;
    *width = *height = 0;
    bnReadItemFace(item, 0, face, kFaceWords, &count);
    if (count < 3) return;
    int32_t words[5];
    std::memcpy(words, face, sizeof words);
    if (words[0] != kBitmapCode) return;
    *width = std::max(words[3], 0);
    *height = std::abs(words[4]);
}

int32_t stripButton(int32_t synonym, int32_t func, int32_t index, ViewStripButton* out)
{
    const int32_t menu = stripMenu(synonym);
    if (menu == 0 || index < 0) return 1;
    int32_t page = 0;
    bnFindPage(menu, func, &page);
    if (page == 0) return 1;
    int32_t ids[100], count = 0, cursor = 0;
    bnSearchItems(page, ids, 100, &count, &cursor);
    if (index >= count) return 1;
    *out = ViewStripButton{};
    out->item = ids[index];
    faceSize(out->item, &out->width, &out->height);
    int32_t length = 0;
    bnRecordName(out->item, out->text, static_cast<int32_t>(sizeof out->text), &length);
    out->textLength = std::clamp<int32_t>(length, 0, sizeof out->text);
    while (out->textLength > 0 && out->text[out->textLength - 1] == ' ') --out->textLength;
    return 0;
}

int32_t itemPicture(int32_t item, double* figure, int32_t capacity, int32_t* words)
{
    *words = 0;
    bnReadItemFace(item, 0, figure, capacity, words);
    return *words > 0 ? 0 : 1;
}

int32_t statePicture(const char* name, double* figure, int32_t capacity, int32_t* words)
{
    *words = 0;
    const BxWindowDbScope scope;
    int32_t record = 0;
    if (bxFindPicture(name, static_cast<int32_t>(std::strlen(name)), &record) != 0 || record == 0) return 1;
    int32_t cursor = 0;
    const int32_t saved = azerr;
    const int32_t r = a7ReadFigure(record, figure, capacity, words, &cursor);
    azerr = saved;
    if (r != 0) *words = 0;
    return r == 0 && *words > 0 ? 0 : 1;
}

int32_t stripPane(int32_t n, kvui::Hwnd* pane, int32_t* width, int32_t* height)
{
    *pane = nullptr;
    bxPaneHandle(400 + n, 1, pane);
    int32_t flags = 0, x = 0, y = 0;
    *width = *height = 0;
    bxPaneFlags(400 + n, 1, &flags, &x, &y, width, height);
    return *pane && *width > 0 && *height > 0 ? 0 : 1;
}

// The tool tips of a window's popup strip: one per button of its
// function's page of "ﾎﾟｯﾌﾟｱｯﾌﾟﾒﾆｭｰ" (at most 20), over the button's
// rectangle of pane 1, as far as the pane is wide.
void popupTips(int32_t n, int32_t add)
{
    if (!exists(n)) return;
    kvui::Hwnd pane = nullptr;
    int32_t width = 0, height = 0;
    if (stripMenuHooks().stripPane(n, &pane, &width, &height) != 0) return;
    if (add == 0) {
        // Every tip a strip can have: they may have been added for the
        // page of the window's previous function.
        for (int32_t k = 0; k < 20; ++k) myDeleteTip(pane, k + 1);
        return;
    }
    const int32_t func = table().func[n - 1] % 1000;
    int32_t x = 0;
    for (int32_t k = 0; k < 20; ++k) {
        ViewStripButton button;
        if (stripMenuHooks().stripButton(0, func, k, &button) != 0) break;
        if (x + button.width > width) break;
        const std::string tip = kv::view::stripButtonTip(button.item, button.text, button.textLength);
        myAddTipRect(pane, k + 1, x, 0, x + button.width, button.height, tip.c_str());
        x += button.width;
    }
}

const StripMenuHooks kRealStrips = {
    .stripPane = stripPane,
    .stripButton = stripButton,
    .itemPicture = itemPicture,
    .statePicture = statePicture,
    .findMenu = menuNamed,
    .trackPopup = bnPopupMenuMode,
    .popupTips = popupTips,
};
StripMenuHooks gStrips = kRealStrips;

}  // namespace

const StripMenuHooks& stripMenuHooks() { return gStrips; }

void setStripMenuHooks(const StripMenuHooks* hooks) { kv::lateInstall(gStrips, hooks, kRealStrips); }

std::string stripButtonTip(int32_t item, const char* name, int32_t length)
{
    char text[101] = {};
    int32_t n = 0;
    if (bnReadItemTip(item, text, 100, &n) == 0 && n > 0)
        return std::string(text, static_cast<size_t>(std::min(n, 100)));
    return std::string(name ? name : "", static_cast<size_t>(std::clamp(length, 0, 100)));
}

}  // namespace kv::view
