// The menu layout settings records: where menus and button strips stood and
// which buttons a customised strip carried (20002), the floating-menu word
// (20023) and the dock bars' order (20043), written for the settings file and
// applied when it is read back.
//
// Invariants
//  - The loader reads a record only within its count and the words given;
//    a record it cannot apply is skipped whole, before anything changes for
//    it, except that a strip's buttons come before its placement.
//  - A strip's record carries its buttons only when every button is a twin:
//    buttons of their own cannot be made again from names, and a record
//    that names them would only make the load skip the strip.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "menus/layoutrec.h"
#include "menus/native.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "menus/services.h"
#include "window/dock.h"
#include "window/frames.h"
#include "state.h"

namespace kv::menus {
namespace {

// Turns the state of the menus into tagged records and back. bnssav notes the open menus as
// changed, then writes the dock order, a record for each named menu of the change set and the
// floating word; bnLoadLayout walks such a run and picks the handling by tag. Menus and buttons
// are stored by name and looked up again on load, so record ids may differ between the two. The
// dock order and the pending word live in the shared menu state, where bnDockRequest reads them. A
// record's count is in pairs of int32 and leaves out its own header pair.
constexpr int32_t kStripKind = 5;


// Words needed for a name of length bytes.
int32_t nameWords(int32_t length) { return (length + 7) / 8; }

// Appends bytes as whole 8-byte words, the rest of the last word blanks.
void putBytes(std::vector<int32_t>& out, const std::string& bytes)
{
    // A 10-byte name takes (10 + 7) / 8 = 2 words, so out grows by 4 int32 and 6 blanks fill the
    // end. Whole pairs keep the record's size even, which menuRecord needs when it halves it.
    const size_t words = static_cast<size_t>(nameWords(static_cast<int32_t>(bytes.size())));
    const size_t at = out.size();
    out.resize(at + 2 * words);
    std::string padded = bytes;
    padded.resize(8 * words, ' ');
    std::memcpy(out.data() + at, padded.data(), padded.size());
}

// Gives the page's number, not its id, because loadMenuRecord finds the page again through
// bnFindPage; with 0 the load leaves the page alone.
int32_t currentPageNumber(int32_t menu)
{
    int32_t page = 0;
    bnGetCurrentPage(menu, &page);
    return page != 0 ? m_a4gci1(page) : 0;
}

bool hasNativeEntry(int32_t menu) { return bnMenuBarIndex(menu) != 0; }

// The strip's extension: M and orientation, the name lengths, the packed
// names. Empty when a button has no twin.
std::vector<int32_t> stripExtension(int32_t strip)
{
    int32_t page = 0;
    bnGetCurrentPage(strip, &page);
    const std::vector<int32_t> items = page != 0 ? all(page, kRelItems) : std::vector<int32_t>{};
    // Two buttons FILE/OPEN and EDIT/CUT give 2, the orientation, the lengths 4, 4, 4, 3 and the
    // 15 bytes FILEOPENEDITCUT padded to 16: 10 int32 in all.
    std::vector<int32_t> out = {static_cast<int32_t>(items.size()), bnOrientation(strip)};
    std::string names;
    for (int32_t item : items) {
        const int32_t twin = first(item, kRelTwinA);
        const int32_t menu = twin != 0 ? menuOfItem(twin) : 0;
        // One such button drops the whole extension. The record then ends after grip and page, so
        // the load does not call bnLoadStripItems but still places the strip.
        if (!isNamedRecord(twin) || !isNamedRecord(menu)) return {};
        const std::string m = nameOf(menu), t = nameOf(twin);
        out.push_back(static_cast<int32_t>(m.size()));
        out.push_back(static_cast<int32_t>(t.size()));
        names += m + t;
    }
    putBytes(out, names);
    return out;
}

// The record of one menu of the change set.
std::vector<int32_t> menuRecord(int32_t menu)
{
    const std::string name = nameOf(menu);
    const auto length = static_cast<int32_t>(name.size());
    int32_t index = 0;
    bnWindowIndex(menu, &index);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bnMenuExtent(menu, &x, &y, &w, &h);
    std::vector<int32_t> out = {kLayoutMenuTag, 0, index != 0 || hasNativeEntry(menu) ? 1 : 0, length};
    putBytes(out, name);
    out.insert(out.end(), {x, y, w, h, bnGripCode(menu), currentPageNumber(menu)});
    if (bnKind(menu) == kStripKind) {
        const std::vector<int32_t> extension = stripExtension(menu);
        out.insert(out.end(), extension.begin(), extension.end());
    }
    // The header pair is not counted. A menu that is no strip, with a 5-byte name, has 12 int32,
    // so the count is 12 / 2 - 1 = 5.
    out[1] = static_cast<int32_t>(out.size() / 2) - 1;
    return out;
}

// Opens menu as the load does, keeping a strip's window and asking for its dock layout.
void openMenu(int32_t menu, bool strip)
{
    int32_t entry = 0;
    bnOpenSubmenu(menu, 0, nullptr, 0, &entry);
    if (!strip || entry <= 0) return;
    if (MenuWindowEntry* e = bnMenuWindowEntry(entry)) e->flags |= kMenuKeep;
    // The bit is or-ed in so that a request already pending stays.
    menusState().layoutrec.dockPending |= 2;
}

void setGripWhenOther(int32_t menu, int32_t kind, int32_t grip)
{
    // Negative kinds are left alone. For a docked strip bnSetGripCode also sets the orientation,
    // so a changed grip overrides the one bnLoadStripItems has just stored.
    if (kind >= 0 && bnGripCode(menu) != grip) bnSetGripCode(menu, grip);
}

void storeRect(int32_t menu, bool strip, int32_t x, int32_t y, int32_t w, int32_t h)
{
    int32_t ox = 0, oy = 0, ow = 0, oh = 0;
    // Only a strip takes the stored size; another menu takes the stored position and keeps the
    // extent it has now.
    if (!strip) {
        bnMenuExtent(menu, &ox, &oy, &ow, &oh);
        w = ow;
        h = oh;
    }
    bnSetWindowRect(menu, x, y, w, h);
}

// One 20002 record of n words after its header.
void loadMenuRecord(int32_t flags, const int32_t* r, int32_t n)
{
    if (n < 1) return;
    const int32_t storedOpen = r[2], length = r[3];
    if (length <= 0 || length > 8 * n) return;
    const int32_t nw = nameWords(length);
    // With length 10, nw is 2 and n must be at least 5: one word for open and length, two for the
    // name, one each for position and size.
    if (n < nw + 3) return;
    const auto word = [&](int32_t k, int32_t half) { return r[2 * k + half]; };
    int32_t menu = 0;
    bnFindCommand(reinterpret_cast<const char*>(r + 4), length, &menu);
    if (menu == 0) return;
    const int32_t kind = bnKind(menu);
    const bool strip = kind == kStripKind;
    if (strip ? (flags & kLayoutNoStrips) : (flags & kLayoutOnlyStrips)) return;
    const int32_t x = word(nw + 2, 0), y = word(nw + 2, 1), w = word(nw + 3, 0), h = word(nw + 3, 1);
    // Grip and page are optional; a record that stops before them is read as grip 0 and no page.
    const bool placed = n >= nw + 4;
    const int32_t grip = placed ? word(nw + 4, 0) : 0, pageNumber = placed ? word(nw + 4, 1) : 0;
    if (w < 0 || h < 0 || grip < -4 || grip > 4) return;
    // The buttons start after the header and nw + 4 words. With nw = 1 and n = 10 that is r[12],
    // with 2 * (10 - 1 - 4) = 10 int32 left.
    if (strip && n >= nw + 5) {
        int32_t changed = 0;
        // Buttons that cannot be applied are no error of the load, so the caller's status is put
        // back before the strip is skipped.
        const int32_t saved = azerr;
        const int32_t r2 = bnLoadStripItems(menu, r + 2 * (nw + 5), 2 * (n - nw - 4), &changed);
        azerr = saved;
        if (r2 != 0) return;
    }
    if (pageNumber != 0) {
        int32_t page = 0, current = 0;
        bnFindPage(menu, pageNumber, &page);
        bnGetCurrentPage(menu, &current);
        if (page != 0 && page != current) bnSelectItem(menu, page);
    }
    int32_t index = 0;
    bnWindowIndex(menu, &index);
    // With no window yet, rectangle and grip are stored first, so that they are in place when the
    // menu opens.
    if (index == 0) {
        storeRect(menu, strip, x, y, w, h);
        setGripWhenOther(menu, kind, grip);
        if (storedOpen != 0) openMenu(menu, strip);
    } else if (storedOpen != 0) {
        // The window is open already. A menu that is no strip just moves unless its grip differs;
        // a strip is closed and opened again in either case.
        if (strip) bnSetWindowRect(menu, x, y, w, h);
        else bnMoveMenu(menu, x, y);
        if (strip || (kind >= 0 && bnGripCode(menu) != grip)) {
            bnSetGripCode(menu, grip);
            bnCloseMenuWindow(index);
            openMenu(menu, strip);
        }
    } else {
        artgid(menu);
        setGripWhenOther(menu, kind, grip);
        storeRect(menu, strip, x, y, w, h);
    }
}

void loadDockOrder(const int32_t* r, int32_t n)
{
    if (n < 2) return;
    int32_t order[4] = {r[2], r[3], r[4], r[5]};
    bool seen[5] = {};
    for (int32_t side : order) {
        // 0 may repeat, a side from 1 to 4 may not: {2, 1, 0, 0} is taken and {2, 2, 0, 0} is
        // refused. The copy comes after the loop, so a refused order leaves the old one in place.
        if (side < 0 || side > 4 || (side != 0 && seen[side])) return;
        seen[side] = true;
    }
    std::copy(order, order + 4, menusState().layoutrec.dockOrder);
    if (myMainFrame()) ajwLayoutDockBars(menusState().layoutrec.dockOrder);
}

// Reads the names of a strip extension's entries: 0, or 6 when they run past words.
int32_t extensionNames(const int32_t* ext, int32_t words, std::vector<std::pair<std::string, std::string>>& out)
{
    if (words < 2) return 6;
    const int32_t m = ext[0];
    // Bounds m by the room for its length pairs before they are read: with 10 int32, m can be at
    // most (10 - 2) / 2 = 4.
    if (m < 0 || m > (words - 2) / 2) return 6;
    // Summed in 64 bits, as large lengths could overflow an int32 and pass the test against room.
    int64_t total = 0;
    for (int32_t i = 0; i < m; ++i) {
        const int32_t a = ext[2 + 2 * i], b = ext[3 + 2 * i];
        if (a < 0 || b < 0) return 6;
        total += static_cast<int64_t>(a) + b;
    }
    const int64_t room = 4 * static_cast<int64_t>(words - 2 - 2 * m);
    if (total > room) return 6;
    const char* bytes = reinterpret_cast<const char*>(ext + 2 + 2 * m);
    size_t at = 0;
    for (int32_t i = 0; i < m; ++i) {
        const auto a = static_cast<size_t>(ext[2 + 2 * i]), b = static_cast<size_t>(ext[3 + 2 * i]);
        out.emplace_back(std::string(bytes + at, a), std::string(bytes + at + a, b));
        at += a + b;
    }
    return 0;
}

}  // namespace
}  // namespace kv::menus

using namespace kv::menus;

void bnResetLayoutRecords()
{
    std::fill(std::begin(menusState().layoutrec.dockOrder), std::end(menusState().layoutrec.dockOrder), 0);
    menusState().layoutrec.dockPending = 0;
    bnResetMenuBar();
}

extern "C" {

// capacity and written count 8-byte words, while bnLoadLayout takes its length in int32. written
// is set on success alone.
KV_EXPORT int32_t bnssav(int32_t* buffer, int32_t capacity, int32_t* written)
{
    if (!buffer || !written) return kv::fail(1);
    MenuDbScope scope;
    for (int32_t i = 1; i <= bnMenuWindowCount(); ++i) {
        const MenuWindowEntry* e = bnMenuWindowEntry(i);
        if (e && e->menu != 0 && !(e->flags & (kMenuClose | kMenuPopup))) bnNoteLayoutChange(e->menu);
    }
    for (int32_t i = 1; i <= bnMenuBarCount(); ++i) {
        int32_t menu = 0;
        bnMenuBarEntry(i, &menu, nullptr, nullptr, nullptr);
        if (menu > 0 && isNamedRecord(menu) && bnKind(menu) == -4) {
            bnNoteLayoutChange(menu);
            break;
        }
    }
    int32_t at = 0;  // 8-byte words used
    const auto put = [&](const std::vector<int32_t>& record) {
        const auto words = static_cast<int32_t>(record.size() / 2);
        if (words > capacity - at) return false;
        std::memcpy(buffer + 2 * at, record.data(), record.size() * sizeof(int32_t));
        at += words;
        return true;
    };
    int32_t order[4] = {};
    ajwDockBarOrder(order);
    // A first place of 0 means there is no order to save. The count 2 covers the four int32 after
    // the header.
    if (order[0] != 0 && !put({kLayoutDockOrderTag, 2, order[0], order[1], order[2], order[3]})) return kv::fail(1);
    for (int32_t i = 0; i < bnLayoutChangeCount(); ++i) {
        const int32_t menu = bnLayoutChangeAt(i);
        if (!isNamedRecord(menu)) continue;
        // The first test turns away a nearly full buffer before the record is built; put then
        // makes the exact one.
        if (capacity - at < 4 || !put(menuRecord(menu))) return kv::fail(1);
    }
    if (!put({kLayoutFloatingTag, 1, FloatingMenuWord, 0})) return kv::fail(1);
    *written = at;
    return 0;
}

KV_EXPORT void bnLoadLayout(int32_t flags, const int32_t* records, int32_t words)
{
    if (!records || words < 2) return;
    MenuDbScope scope;
    for (int32_t at = 0; at + 2 <= words;) {
        const int32_t* r = records + at;
        const int32_t n = r[1];
        // Lets the handlers read up to r[2 * n + 1]. With 20 int32 and at = 6, n can be at most
        // (20 - 6 - 2) / 2 = 6. A bad count ends the load, since the next header cannot be found;
        // records before it stay applied.
        if (n < 0 || n > (words - at - 2) / 2) return;
        switch (r[0]) {
        case kLayoutMenuTag: loadMenuRecord(flags, r, n); break;
        case kLayoutFloatingTag:
            if (n >= 1 && !(flags & kLayoutOnlyStrips)) FloatingMenuWord = r[2];
            break;
        case kLayoutDockOrderTag: loadDockOrder(r, n); break;
        default: break;
        }
        // Unknown tags are stepped over by their count, and even n = 0 moves on by 2, so the walk
        // ends.
        at += 2 + 2 * n;
    }
}

// Resolves the present buttons and the stored names before it changes anything, so results 2 to 6
// leave the strip as it was. Result 1, when a button cannot be added, comes after the orientation
// is set.
KV_EXPORT int32_t bnLoadStripItems(int32_t strip, const int32_t* extension, int32_t words, int32_t* changed)
{
    *changed = 0;
    MenuDbScope scope;
    if (!isNamedRecord(strip) || bnKind(strip) != kStripKind) return kv::fail(2);
    const int32_t page = first(strip, kRelPages);
    std::vector<int32_t> buttons = page != 0 ? all(page, kRelItems) : std::vector<int32_t>{};
    std::vector<int32_t> twins;
    for (int32_t button : buttons) {
        const int32_t twin = first(button, kRelTwinA);
        // Refused because bnCopyItem would overwrite a button that no stored name could bring
        // back.
        if (twin == 0) return kv::fail(3);
        twins.push_back(twin);
    }
    std::vector<std::pair<std::string, std::string>> names;
    if (!extension || extensionNames(extension, words, names) != 0) return kv::fail(6);
    std::vector<int32_t> wanted;
    for (const auto& [menuName, itemName] : names) {
        int32_t menu = 0;
        bnFindCommand(menuName.data(), static_cast<int32_t>(menuName.size()), &menu);
        if (menu == 0) return kv::fail(4);
        const int32_t item = firstItem(menu, itemName.data(), static_cast<int32_t>(itemName.size()));
        if (item == 0) return kv::fail(5);
        wanted.push_back(item);
    }
    bnSetOrientation(strip, extension[1]);
    // Taken before the loop, which makes buttons grow.
    const size_t present = buttons.size();
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (i >= buttons.size()) {
            int32_t added = 0;
            if (page == 0 || bnAddNamedItem(page, "TMP", 3, &added) != 0) return kv::fail(1);
            buttons.push_back(added);
            twins.push_back(0);
        }
        // An added button has twin 0, which no wanted id equals, so it is filled here; a button
        // already showing the wanted item is left untouched.
        if (twins[i] != wanted[i]) bnCopyItem(buttons[i], wanted[i]);
    }
    *changed = present != wanted.size() ? 1 : 0;
    return 0;
}

KV_EXPORT void bnDockRequest(int32_t* order, int32_t* pending)
{
    if (order) std::copy(std::begin(menusState().layoutrec.dockOrder), std::end(menusState().layoutrec.dockOrder), order);
    if (pending) *pending = menusState().layoutrec.dockPending;
}

KV_EXPORT void bnSetDockRequestPending(int32_t pending) { menusState().layoutrec.dockPending = pending; }

}  // extern "C"
