// Native menus: the table of menus shown by the platform (the menu bar, its
// drop-downs, popups and the tool bar), their entries made from the items'
// off faces, the menu-bar refresh that builds what is stale, and the native
// tool bar with its buttons' images shared by the faces that show them.
//
// Invariants
//  - A table entry's page is negative while its native menu still has to be
//    filled, and its menu value negative while it has to be rebuilt.
//  - A face is added to the tool bar's images once, while that bar lives:
//    menusState().native.faceImages holds its image index. The face's class word 3 is not the
//    mark: the figure writer keeps its push count there, so a fresh face
//    already reads 1, and a stored value would outlive the bar's images.
//  - The menu database is current within each routine and the caller's is
//    given back on every way out.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "db/figureread.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "kvui/menu.h"
#include "menus/layoutrec.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/native.h"
#include "menus/paint.h"
#include "menus/shortcuts.h"
#include "menus/services.h"
#include "menus/strips.h"
#include "window/dock.h"
#include "window/backbuffer.h"
#include "window/frames.h"
#include "window/toolbar.h"
#include "window/wrappers.h"
#include "state.h"

namespace kv::menus {
namespace {

constexpr int32_t kFaceRoom = 1000;     // words of a face read for its text or picture
constexpr int32_t kTextMost = 7984;     // bytes of an inserted entry's text
constexpr int32_t kStretchMost = 8000;  // bytes of a stretched button image

using parts::BarEntry;

BarEntry* entryOf(int32_t menu)
{
    for (BarEntry& e : menusState().native.bar)
        if (std::abs(e.menu) == std::abs(menu)) return &e;
    return nullptr;
}

Hmenu asMenu(uintptr_t handle) { return static_cast<Hmenu>(handle); }

// The off face: 0 none, 1 read into *stream, -1 there but unreadable.
int32_t readOffFace(int32_t item, std::vector<double>* stream, int32_t* count)
{
    if (first(item, kRelOffFace) == 0) return 0;
    stream->assign(kFaceRoom, 0.0);
    bnReadItemFace(item, 0, stream->data(), kFaceRoom, count);
    return *count > 0 ? 1 : -1;
}

int32_t codeOf(const std::vector<double>& stream, int32_t count)
{
    if (count <= 0) return 0;
    int32_t head[2];
    std::memcpy(head, stream.data(), sizeof head);
    return head[0];
}

// The text of a text face, ended after its length; empty for other faces.
std::string faceText(const std::vector<double>& stream, int32_t count)
{
    if (codeOf(stream, count) != 43 || count < 2) return {};
    int32_t words[2];
    std::memcpy(words, stream.data() + 1, sizeof words);
    const int32_t n = std::clamp(words[1], 0, (count - 2) * 8);
    return std::string(reinterpret_cast<const char*>(stream.data() + 2), static_cast<size_t>(n));
}

// The entry's text: the caption, and after a tab the name of the first key
// that runs the item, which the menu draws in its accelerator column.
std::string entryText(int32_t item, const std::string& caption)
{
    for (const parts::Shortcut& e : menusState().shortcuts.table) {
        if (e.kind != 0 || e.item != item) continue;
        char name[32];
        int32_t length = 0;
        if (bnKeyName(e.key.data(), name, sizeof name, &length) != 0 || length <= 0) return caption;
        return caption + '\t' + std::string(name, static_cast<size_t>(length));
    }
    return caption;
}

bool disabled(int32_t item)
{
    const int32_t state = m_a4gci1(item);
    return state == -1 || state == -2;
}

uint32_t greyed(bool grey) { return grey ? kvui::MF_GRAYED : kvui::MF_ENABLED; }

// The position of the entry in this menu (not its submenus) whose command
// id is the item, or that opens the popup; -1 when there is none. Plain
// entries include separators, which the platform's command lookups skip.
int entryPosition(Hmenu menu, int32_t item, uintptr_t popup)
{
    const int count = kvui::getMenuItemCount(menu);
    for (int at = 0; at < count; ++at) {
        kvui::MenuItemInfo info;
        info.mask = kvui::MIIM_ID | kvui::MIIM_SUBMENU;
        if (!kvui::getMenuItemInfo(menu, static_cast<uint32_t>(at), true, &info)) continue;
        if (popup != 0 ? info.subMenu == popup : info.subMenu == 0 && info.id == static_cast<uint32_t>(item)) return at;
    }
    return -1;
}

// The registered drop-down an item with the drop-down flag opens; null when
// none is registered with a native menu yet.
const BarEntry* dropDownOf(int32_t item)
{
    const std::string name = nameOf(item);
    int32_t sub = 0;
    bnFindCommand(name.data(), static_cast<int32_t>(name.size()), &sub);
    const BarEntry* known = sub != 0 ? entryOf(sub) : nullptr;
    return known && known->handle ? known : nullptr;
}

// A native menu cannot show the raised and sunken frames of a flat-framed
// menu (or the on colours of frame kind 1): there an item that is on shows
// as a checked entry. Entries of other menus keep the marks callers set.
void followState(Hmenu native, int32_t menu, int32_t item)
{
    int32_t frame = -1, bevel1 = 0, bevel2 = 0;
    bnItemFrameStyle(item, &frame, &bevel1, &bevel2);
    if (frame == -1) bnItemFrameStyle(menu, &frame, &bevel1, &bevel2);
    if (frame != 1 && frame != 4) return;
    const int32_t state = m_a4gci1(item);
    ajwCheckMenuItem(native, item, state == 1 || state == -2 ? 1 : 0);
}

// ---- bitmap faces on the tool bar ----

struct Dib {
    DibShape shape;
    int32_t stride = 0, entries = 0;
    bool bottomUp = true;
    const uint8_t* data = nullptr;
};

bool readDib(const uint8_t* p, int64_t available, Dib* d)
{
    if (!dibShape(p, available, &d->shape)) return false;
    int32_t height = 0;
    std::memcpy(&height, p + 8, 4);
    d->bottomUp = height > 0;
    d->entries = myDibColourEntries(d->shape.bits);
    d->stride = (d->shape.width * d->shape.bits + 31) / 32 * 4;
    d->data = p;
    return true;
}

// Pixel (x, y) from the top as blue, green, red.
void pixelAt(const Dib& d, int32_t x, int32_t y, uint8_t* bgr)
{
    const DibShape& s = d.shape;
    const uint8_t* row = d.data + s.table + static_cast<int64_t>(d.stride) * (d.bottomUp ? s.height - 1 - y : y);
    if (s.bits >= 24) {
        const uint8_t* p = row + x * (s.bits / 8);
        bgr[0] = p[0], bgr[1] = p[1], bgr[2] = p[2];
        return;
    }
    int32_t index = 0;
    if (s.bits == 8) index = row[x];
    else if (s.bits == 4) index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xf;
    else index = (row[x / 8] >> (7 - x % 8)) & 1;
    const uint8_t* c = d.data + s.table - 4 * d.entries + 4 * std::min(index, std::max(d.entries - 1, 0));
    bgr[0] = c[0], bgr[1] = c[1], bgr[2] = c[2];
}

// The picture stretched to width x height as a 24-bit DIB (nearest pixel,
// as colour-on-colour stretching does); false when it would pass the room.
bool stretchDib(const Dib& d, int32_t width, int32_t height, std::vector<uint8_t>* out)
{
    const int32_t stride = (width * 24 + 31) / 32 * 4;
    const int64_t size = 40 + static_cast<int64_t>(stride) * height;
    if (width <= 0 || height <= 0 || size > kStretchMost) return false;
    out->assign(static_cast<size_t>(size), 0);
    const int32_t header[5] = {40, width, height, 0x00180001, 0};
    std::memcpy(out->data(), header, sizeof header);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = out->data() + 40 + static_cast<int64_t>(stride) * (height - 1 - y);
        for (int32_t x = 0; x < width; ++x)
            pixelAt(d, x * d.shape.width / width, y * d.shape.height / height, row + 3 * x);
    }
    return true;
}

// The face's image index on the tool bar, added on first use. 0; 3 no
// bitmap; 4 not stretched; 5 refused.
int32_t faceImage(int32_t face, int32_t* index)
{
    std::vector<double> stream(kFaceRoom);
    int32_t count = 0, cursor = 0;
    const int32_t saved = azerr;
    const int32_t st = a7ReadFigure(face, stream.data(), kFaceRoom, &count, &cursor);
    azerr = saved;
    if (st != 0 || codeOf(stream, count) != 110) return 3;
    if (const auto known = menusState().native.faceImages.find(face); known != menusState().native.faceImages.end()) {
        *index = known->second;
        return 0;
    }
    int32_t head[2];
    std::memcpy(head, stream.data(), sizeof head);
    const auto* element = reinterpret_cast<const uint8_t*>(stream.data());
    const int64_t bytes = std::min<int64_t>(static_cast<int64_t>(head[1]), count - 1) * 8;
    Dib d;
    if (head[1] < 1 || !readDib(element + 8, bytes, &d)) return 3;
    std::vector<uint8_t> stretched;
    const void* dib = element + 8;
    if (d.shape.width != menusState().native.buttonWidth || d.shape.height != menusState().native.buttonHeight) {
        if (!stretchDib(d, menusState().native.buttonWidth, menusState().native.buttonHeight, &stretched)) return 4;
        dib = stretched.data();
    }
    const int32_t added = ajwToolBarAddBitmap(menusState().native.toolBar, dib);
    if (added < 0) return 5;
    menusState().native.faceImages[face] = added;
    *index = added;
    return 0;
}

std::string tipOf(int32_t item)
{
    char tip[41] = {};
    int32_t length = 0;
    if (bnReadItemTip(item, tip, 40, &length) == 0 && length > 0) return std::string(tip, static_cast<size_t>(length));
    return nameOf(item).substr(0, 40);
}

// The native menu that shows a registered menu; 0 while it has none (the
// tool bar's handle is a window, not a menu).
Hmenu shownMenu(int32_t menu)
{
    const BarEntry* e = menu != 0 ? entryOf(menu) : nullptr;
    if (!e || !e->handle || bnKind(std::abs(menu)) == -4) return 0;
    return asMenu(e->handle);
}

struct EntryAt {
    Hmenu menu = 0;  // the native menu holding the entry, 0 none
    int position = -1;
};

// The entry with command id `id`, looked up as the platform looks up a
// command (the menu first, then its submenus) but finding separators too.
EntryAt findEntry(Hmenu menu, int32_t id, int depth = 0)
{
    if (const int at = entryPosition(menu, id, 0); at >= 0) return {menu, at};
    if (depth >= 16) return {};
    const int count = kvui::getMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        if (const Hmenu sub = kvui::getSubMenu(menu, i))
            if (const EntryAt at = findEntry(sub, id, depth + 1); at.menu) return at;
    return {};
}

// A separator carrying the item's id as its command id, so that the item's
// entry can be found again and deleted; at past the end appends.
bool insertSeparator(Hmenu menu, int at, int32_t id)
{
    kvui::MenuItemInfo info;
    info.mask = kvui::MIIM_FTYPE | kvui::MIIM_ID;
    info.type = kvui::MFT_SEPARATOR;
    info.id = static_cast<uint32_t>(id);
    return kvui::insertMenuItem(menu, static_cast<uint32_t>(at), true, info);
}

// Takes the entry out; a drop-down some table entry still shows is only
// detached, any other submenu goes with its entry.
void dropEntry(const EntryAt& at)
{
    const Hmenu sub = kvui::getSubMenu(at.menu, at.position);
    const bool shared = sub && std::any_of(menusState().native.bar.begin(), menusState().native.bar.end(), [&](const BarEntry& e) {
        return e.handle == static_cast<uintptr_t>(sub) && bnKind(std::abs(e.menu)) != -4;
    });
    if (shared) kvui::removeMenu(at.menu, static_cast<uint32_t>(at.position), kvui::MF_BYPOSITION);
    else kvui::deleteMenu(at.menu, static_cast<uint32_t>(at.position), kvui::MF_BYPOSITION);
}

bool onPage(int32_t menu, int32_t item)
{
    int32_t page = 0;
    bnGetCurrentPage(menu, &page);
    if (page == 0) bnFindPage(menu, 1, &page);
    return page != 0 && pageOf(item) == page;
}

}  // namespace
}  // namespace kv::menus

void bnResetMenuBar()
{
    kv::menus::menusState().native.bar.clear();
    kv::menus::menusState().native.bar.shrink_to_fit();
}

KV_EXPORT void bnFreeToolbars(void)
{
    // The windows belong to the main frame and go with it.
    bnResetMenuBar();
    auto& native = kv::menus::menusState().native;
    std::map<int32_t, int32_t>().swap(native.faceImages);
    native.toolBar = nullptr;
    native.buttonWidth = native.buttonHeight = 0;
}

namespace kv::menus {

void resetNativeMenus()
{
    bnResetMenuBar();
    menusState().native.toolBar = nullptr;
    menusState().native.faceImages.clear();
    menusState().native.buttonWidth = menusState().native.buttonHeight = 0;
}

int32_t nativeItem(int32_t menu, int32_t item, int32_t type)
{
    if (bnKind(menu) == -4) {
        const int32_t r = bndtri(menu, item, type);
        if (menusState().native.toolBar && onPage(menu, item)) ajwToolBarEnable(menusState().native.toolBar, item, disabled(item) ? 1 : 0);
        return r;
    }
    const BarEntry* e = entryOf(menu);
    int32_t r = 0;
    if (type == 0 && e && e->handle) {
        // Not filled yet: the refresh adds every item. An entry already there
        // (an opener repainted after a pick in its drop-down) is not added
        // twice, only given its text.
        if (e->page < 1) return 0;
        const Hmenu native = asMenu(e->handle);
        bool there = false;
        if (bnItemMenuFlag(item) != 1) there = entryPosition(native, item, 0) >= 0;
        else if (const BarEntry* sub = dropDownOf(item)) there = entryPosition(native, item, sub->handle) >= 0;
        r = bndtrw(menu, item, there ? 1 : 0);
        e = entryOf(menu);
    } else {
        r = bndtrw(menu, item, type);
    }
    if (e && e->handle && type != 2) ajwEnableMenuItem(asMenu(e->handle), item, disabled(item) ? 1 : 0);
    if (e && e->handle) followState(asMenu(e->handle), menu, item);
    return r;
}

}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

// ---- the table ----

KV_EXPORT void bnAddMenuBarEntry(int32_t menu, int32_t parent, int32_t* index)
{
    *index = 0;
    if (menu <= 0 || menuDb() == 0) return;
    MenuDbScope scope;
    if (!isNamedRecord(menu) || bnKind(menu) >= 0) return;
    int32_t page = 0;
    bnGetCurrentPage(menu, &page);
    if (page == 0) {
        const int32_t saved = azerr;
        if (bnSetCurrentPage(menu, 0) != 0) {
            azerr = saved;
            return;
        }
        bnGetCurrentPage(menu, &page);
    }
    if (page == 0) return;
    try {
        if (menusState().native.bar.size() == menusState().native.bar.capacity()) menusState().native.bar.reserve(menusState().native.bar.size() + 100);
        menusState().native.bar.push_back(BarEntry{menu, page, parent, 0});
    } catch (const std::bad_alloc&) {
        return;
    }
    *index = static_cast<int32_t>(menusState().native.bar.size());
}

KV_EXPORT int32_t bnMenuBarCount(void) { return static_cast<int32_t>(menusState().native.bar.size()); }

KV_EXPORT int32_t bnMenuBarEntry(int32_t index, int32_t* menu, int32_t* page, uintptr_t* handle, int32_t* parent)
{
    if (index < 1 || index > static_cast<int32_t>(menusState().native.bar.size())) return 1;
    const BarEntry& e = menusState().native.bar[static_cast<size_t>(index - 1)];
    if (menu) *menu = e.menu;
    if (page) *page = e.page;
    if (handle) *handle = e.handle;
    if (parent) *parent = e.parent;
    return 0;
}

KV_EXPORT int32_t bnSetMenuBarEntry(int32_t index, int32_t menu, int32_t page, uintptr_t handle, int32_t parent)
{
    if (index < 1 || index > static_cast<int32_t>(menusState().native.bar.size())) return 1;
    menusState().native.bar[static_cast<size_t>(index - 1)] = BarEntry{menu, page, parent, handle};
    return 0;
}

KV_EXPORT int32_t bnMenuBarIndex(int32_t menu)
{
    for (size_t i = 0; i < menusState().native.bar.size(); ++i)
        if (std::abs(menusState().native.bar[i].menu) == std::abs(menu) && menu != 0) return static_cast<int32_t>(i) + 1;
    return 0;
}

KV_EXPORT int32_t bnBuildNativeMenu(int32_t index)
{
    if (index < 1 || index > static_cast<int32_t>(menusState().native.bar.size())) return kv::fail(1);
    MenuDbScope scope;
    BarEntry& e = menusState().native.bar[static_cast<size_t>(index - 1)];
    const int32_t menu = std::abs(e.menu), kind = bnKind(menu);
    if (kind == -4) return 0;  // the tool bar is made once, by bndwti
    Hmenu handle = 0;
    if (kind == -1) {
        ajwCreateMenu(&handle);
        if (handle) ajwSetMenu(myMainFrame(), handle);
    } else if (kind == -2 && e.handle) {
        handle = asMenu(e.handle);
    } else {
        ajwCreatePopupMenu(&handle);
    }
    if (!handle) return kv::fail(1);
    e.handle = static_cast<uintptr_t>(handle);
    const int32_t page = std::abs(e.page);
    for (const int32_t item : all(page, kRelItems)) {
        const int32_t r = bndtrw(menu, item, 0);
        if (r != 0) return r;
    }
    if (kind == -1) ajwDrawMenuBar(myMainFrame());
    return 0;
}

KV_EXPORT int32_t bnBuildWinMenu(int32_t index) { return bnBuildNativeMenu(index); }

KV_EXPORT int32_t bnRefreshMenuBar(void)
{
    if (menuDb() == 0) return 0;
    MenuDbScope scope;
    int32_t result = 0, popup = 0;
    // Drop-downs registered while building wait for the next refresh.
    const size_t count = menusState().native.bar.size();
    for (size_t i = 0; i < count; ++i) {
        BarEntry& e = menusState().native.bar[i];
        if (e.handle != 0 && e.page >= 1) continue;
        e.page = std::abs(e.page);
        const int32_t menu = std::abs(e.menu);
        if (popup == 0 && i > 0 && bnKind(menu) == -3) popup = static_cast<int32_t>(i) + 1;
        if (modeApplied() && e.page != 0) bnApplyModeMask(menu, e.page, bnAppliedMode());
        if (const int32_t r = bnBuildNativeMenu(static_cast<int32_t>(i) + 1); r != 0) result = r;
    }
    // Keys bound or let go since the entries were made: their names beside
    // the captions follow.
    if (menusState().shortcuts.textsStale) {
        menusState().shortcuts.textsStale = false;
        for (size_t i = 0; i < menusState().native.bar.size(); ++i) {
            const BarEntry e = menusState().native.bar[i];
            const int32_t menu = std::abs(e.menu), kind = bnKind(menu);
            if (e.handle == 0 || e.page < 1 || kind < -3 || kind > -1) continue;
            for (const int32_t item : all(e.page, kRelItems)) bndtrw(menu, item, 1);
        }
    }
    // Items switched on or off since: by a pick, a script or a twin.
    for (const BarEntry& e : menusState().native.bar) {
        const int32_t menu = std::abs(e.menu), kind = bnKind(menu);
        if (e.handle == 0 || e.page < 1 || kind < -3 || kind > -1) continue;
        for (const int32_t item : all(e.page, kRelItems)) followState(asMenu(e.handle), menu, item);
    }
    if (result == 0 && popup > 0) {
        const BarEntry& e = menusState().native.bar[static_cast<size_t>(popup - 1)];
        int32_t x = 0, y = 0, w = 0, h = 0;
        bnMenuExtent(std::abs(e.menu), &x, &y, &w, &h);
        ajwTrackPopupMenu(asMenu(e.handle), x, y);
    }
    return result;
}

KV_EXPORT void BNEWMN(int32_t value)
{
    const int32_t start = bnMenuBarIndex(value);
    if (start == 0) return;
    MenuDbScope scope;
    std::vector<size_t> collected{static_cast<size_t>(start - 1)};
    for (size_t k = 0; k < collected.size(); ++k) {
        const int32_t menu = std::abs(menusState().native.bar[collected[k]].menu);
        for (size_t i = 0; i < menusState().native.bar.size(); ++i)
            if (menusState().native.bar[i].parent == menu && std::find(collected.begin(), collected.end(), i) == collected.end())
                collected.push_back(i);
    }
    for (const size_t i : collected) {
        BarEntry& e = menusState().native.bar[i];
        if (bnKind(std::abs(e.menu)) == -3 && e.handle) ajwDestroyMenu(asMenu(e.handle));
        e.handle = 0;
    }
    menusState().native.bar.erase(std::remove_if(menusState().native.bar.begin(), menusState().native.bar.end(), [](const BarEntry& e) { return e.handle == 0; }), menusState().native.bar.end());
}

KV_EXPORT void bnFindNativeItem(int32_t id, int32_t* flag)
{
    *flag = 1;
    if (id <= 0 || menuDb() == 0) return;
    MenuDbScope scope;
    if (!isNamedRecord(id)) return;
    const int32_t page = pageOf(id);
    for (const BarEntry& e : menusState().native.bar)
        if (page != 0 && std::abs(e.page) == page) *flag = 0;
}

// ---- native entries ----

KV_EXPORT int32_t bndtrw(int32_t v, int32_t a, int32_t type)
{
    if (menuDb() == 0 || type == 2) return 0;
    MenuDbScope scope;
    BarEntry* e = entryOf(v);
    if (!e || !e->handle || a <= 0) return 0;
    const Hmenu menu = asMenu(e->handle);
    std::vector<double> stream;
    int32_t count = 0;
    const int32_t face = readOffFace(a, &stream, &count);
    if (face < 0) return kv::fail(2);
    const std::string caption = faceText(stream, count);
    const std::string text = bnItemMenuFlag(a) == 1 ? caption : entryText(a, caption);
    if (type != 0) {
        if (face > 0) ajwModifyMenuItem(menu, a, text.c_str());
        return 0;
    }
    const auto id = static_cast<uintptr_t>(a);
    if (face == 0) {
        insertSeparator(menu, kvui::getMenuItemCount(menu), a);
        return 0;
    }
    if (bnItemMenuFlag(a) == 1) {
        const std::string name = nameOf(a);
        int32_t sub = 0;
        bnFindCommand(name.data(), static_cast<int32_t>(name.size()), &sub);
        // An item given the flag after its entry was made: the drop-down takes that entry's place.
        const int plain = entryPosition(menu, a, 0);
        const auto place = [&](uintptr_t popup) {
            const uint32_t flags = kvui::MF_POPUP | greyed(disabled(a));
            if (plain >= 0)
                kvui::modifyMenu(menu, static_cast<uint32_t>(plain), flags | kvui::MF_BYPOSITION, popup, text.c_str());
            else
                kvui::appendMenu(menu, flags, popup, text.c_str());
        };
        if (BarEntry* known = sub != 0 ? entryOf(sub) : nullptr; known && known->handle) {
            place(known->handle);
            return 0;
        }
        Hmenu popup = 0;
        ajwCreatePopupMenu(&popup);
        if (!popup) return 0;
        place(static_cast<uintptr_t>(popup));
        if (sub != 0) {
            int32_t index = 0;
            if (BarEntry* known = entryOf(sub)) {
                known->handle = static_cast<uintptr_t>(popup);
                known->page = -std::abs(known->page);
            } else {
                const size_t at = static_cast<size_t>(e - menusState().native.bar.data());
                bnAddMenuBarEntry(sub, std::abs(v), &index);
                e = &menusState().native.bar[at];
                if (index > 0) {
                    BarEntry& added = menusState().native.bar[static_cast<size_t>(index - 1)];
                    added.handle = static_cast<uintptr_t>(popup);
                    added.page = -std::abs(added.page);
                }
            }
        }
        return 0;
    }
    kvui::appendMenu(menu, kvui::MF_STRING | greyed(disabled(a)), id, text.c_str());
    return 0;
}

KV_EXPORT int32_t bnAddNativeEntry(int32_t v, int32_t a) { return bndtrw(v, a, 0); }
KV_EXPORT int32_t bnRenameNativeItem(int32_t v, int32_t a) { return bndtrw(v, a, 1); }

KV_EXPORT int32_t bndtrwi(int32_t v, int32_t a, int32_t b)
{
    if (menuDb() == 0) return 0;
    MenuDbScope scope;
    const BarEntry* e = entryOf(v);
    if (!e || !e->handle || a <= 0) return 0;
    std::vector<double> stream;
    int32_t count = 0;
    const int32_t face = readOffFace(a, &stream, &count);
    if (face < 0) return kv::fail(2);
    if (face > 0 && bnItemMenuFlag(a) == 1) return 0;
    const std::string text = entryText(a, faceText(stream, count));
    if (text.size() >= static_cast<size_t>(kTextMost)) return kv::fail(3);
    // Without an entry to stand before, nothing is inserted.
    const EntryAt at = b > 0 ? findEntry(asMenu(e->handle), b) : EntryAt{};
    if (!at.menu) return 0;
    if (face == 0) {
        insertSeparator(at.menu, at.position, a);
        return 0;
    }
    if (!kvui::insertMenu(at.menu, static_cast<uint32_t>(at.position), kvui::MF_BYPOSITION | kvui::MF_STRING,
                          static_cast<uintptr_t>(a), text.c_str()))
        return 0;
    if (bnClassWord3(first(a, kRelOffFace)) >= 2) ajwEnableMenuItem(at.menu, a, 1);
    return 0;
}

KV_EXPORT int32_t bnDeleteMenuItem(int32_t v, int32_t id)
{
    if (id <= 0 || menuDb() == 0) return 0;
    MenuDbScope scope;
    const Hmenu menu = shownMenu(v);
    if (const EntryAt at = menu ? findEntry(menu, id) : EntryAt{}; at.menu) dropEntry(at);
    return 0;
}

KV_EXPORT int32_t bnDeleteWinItemBefore(int32_t v, int32_t id)
{
    if (menuDb() == 0) return kv::fail(1);
    MenuDbScope scope;
    const Hmenu menu = shownMenu(v);
    if (!menu) return kv::fail(1);
    const EntryAt at = id > 0 ? findEntry(menu, id) : EntryAt{};
    if (!at.menu || at.position == 0) return kv::fail(2);
    dropEntry({at.menu, at.position - 1});
    return 0;
}

KV_EXPORT int32_t bnSetItemCaption(int32_t item, int32_t which, const char* text, int32_t length)
{
    if (item <= 0 || menuDb() == 0) return kv::fail(4);
    MenuDbScope scope;
    int32_t face = first(item, which == 0 ? kRelOffFace : kRelOnFace);
    if (face != 0) {
        std::vector<double> stream(kFaceRoom);
        int32_t count = 0;
        bnReadItemFace(item, which == 0 ? 0 : 1, stream.data(), kFaceRoom, &count);
        if (codeOf(stream, count) != 43) face = 0;
    }
    if (const int32_t r = bncdpr(text, length, 0, 0, &face); r != 0) return r;
    bnLinkItem(item, which == 0 ? 0 : 1, face);
    return 0;
}

// ---- the native tool bar ----

KV_EXPORT Hwnd bnToolBarWindow(void) { return menusState().native.toolBar; }

KV_EXPORT int32_t bndwti(int32_t a)
{
    if (a <= 0 || menuDb() == 0) return kv::fail(1);
    MenuDbScope scope;
    if (!isNamedRecord(a) || bnKind(a) != -4) return kv::fail(1);
    if (menusState().native.toolBar) return kv::fail(2);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bnMenuGeometry(1, a, &x, &y, &w, &h);
    menusState().native.buttonWidth = w;
    menusState().native.buttonHeight = h;
    ajwCreateToolBar(myMainFrame(), 1, std::max(w, 1), std::max(h, 1), &menusState().native.toolBar);
    if (!menusState().native.toolBar) return kv::fail(1);
    // Spacers until the first real button stands where the menu's rectangle says.
    int32_t position = 0;
    for (int32_t guard = 0; guard < 1000; ++guard) {
        int32_t bx = 0, by = 0, bw = 0, bh = 0;
        const int32_t right = position > 0 && ajwToolBarItemRect(menusState().native.toolBar, position - 1, &bx, &by, &bw, &bh) == 0
                                  ? bx + bw
                                  : 0;
        if (right >= x) break;
        if (ajwToolBarAddButton(0, menusState().native.toolBar, position, 0, -1, "") != 0) break;
        ++position;
    }
    int32_t page = 0;
    bnGetCurrentPage(a, &page);
    if (page == 0 && bnSetCurrentPage(a, 0) == 0) bnGetCurrentPage(a, &page);
    for (const int32_t item : all(page, kRelItems)) {
        if (first(item, kRelOffFace) != 0) bndtri(a, item, -(position + 1));
        else ajwToolBarAddButton(0, menusState().native.toolBar, position, item, -1, tipOf(item).c_str());
        ++position;
    }
    int32_t index = 0;
    bnAddMenuBarEntry(a, 0, &index);
    if (index == 0) return kv::fail(1);
    menusState().native.bar[static_cast<size_t>(index - 1)].handle = reinterpret_cast<uintptr_t>(menusState().native.toolBar);
    bnMenusServices().updateClientRect();
    return 0;
}

KV_EXPORT int32_t bndtri(int32_t a, int32_t b, int32_t t)
{
    if (menuDb() == 0) return kv::fail(1);
    MenuDbScope scope;
    if (a <= 0 || !isNamedRecord(a) || bnKind(a) != -4) return kv::fail(1);
    if (!menusState().native.toolBar) return kv::fail(2);
    if (menusState().native.buttonWidth == 0 || menusState().native.buttonHeight == 0) {
        int32_t x = 0, y = 0;
        bnMenuGeometry(1, a, &x, &y, &menusState().native.buttonWidth, &menusState().native.buttonHeight);
    }
    if (b <= 0 || !onPage(a, b)) return 0;
    const int32_t state = m_a4gci1(b);
    if (t >= 1 && t <= 4 && state == -2) return 0;
    const int32_t off = first(b, kRelOffFace), on = first(b, kRelOnFace);
    // A button of one face for both states shows its state sunk or raised.
    const bool oneFace = off == 0 || on == 0 || off == on;
    if (t == 2 && oneFace) {
        ajwToolBarCheck(menusState().native.toolBar, b, state == 1 ? 1 : 0);
        return 0;
    }
    // A disabled button shows what a disabled item shows in a menu window:
    // -1 its off face, -2 its on face.
    const bool wantOn = state == 1 || state == -2;
    int32_t face = wantOn ? on : off;
    const bool fallback = oneFace;
    if (face == 0) face = wantOn ? off : on;
    if (face == 0) return 0;
    int32_t image = 0;
    if (const int32_t r = faceImage(face, &image); r != 0) return kv::fail(r);
    if (t < 0) {
        const int32_t dropDown = bnItemMenuFlag(b) != 0 ? 1 : 0;
        if (ajwToolBarAddButton(dropDown, menusState().native.toolBar, -t - 1, b, image, tipOf(b).c_str()) != 0) return kv::fail(5);
        if (disabled(b)) ajwToolBarEnable(menusState().native.toolBar, b, 1);
        if (state == 1 && fallback) ajwToolBarCheck(menusState().native.toolBar, b, 1);
        return 0;
    }
    if (ajwToolBarSetImage(menusState().native.toolBar, b, image) != 0) return kv::fail(5);
    if (fallback) ajwToolBarCheck(menusState().native.toolBar, b, state == 1 ? 1 : 0);
    return 0;
}

}  // extern "C"

extern "C" {

KV_EXPORT int32_t bnBuildMenus(void)
{
    // Each refresh fills one more level of drop-downs; the bound only guards
    // against a menu that opens itself.
    for (int32_t level = 0; level < 8; ++level) {
        if (const int32_t r = bnRefreshMenuBar(); r != 0) return r;
        if (std::none_of(menusState().native.bar.begin(), menusState().native.bar.end(), [](const BarEntry& e) { return e.handle == 0 || e.page < 1; }))
            break;
    }
    return 0;
}

KV_EXPORT int32_t bnShowStartMenus(void)
{
    if (menuDb() == 0 || !myMainFrame()) return 0;
    int32_t result = 0;
    if (!menusState().native.toolBar) {
        MenuDbScope scope;
        int32_t tools = 0;
        const std::string name = "TOOLBAR";
        bnFindCommand(name.data(), static_cast<int32_t>(name.size()), &tools);
        if (tools != 0) result = bndwti(tools);
        if (menusState().native.toolBar) kvui::updateWindow(menusState().native.toolBar);  // shown before the first wait
    }
    // Strips a settings load opened wait for their sides to be laid out.
    int32_t order[4] = {}, pending = 0;
    bnDockRequest(order, &pending);
    if (order[0] != 0) ajwLayoutDockBars(order);
    if (pending & 2) {
        bndocks(0, 3, nullptr, nullptr);
        bnSetDockRequestPending(pending & ~2);
    }
    return result;
}

}  // extern "C"
