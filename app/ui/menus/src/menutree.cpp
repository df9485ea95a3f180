// The menu tree flattened into rows, item paths, the shortcut dialog's key
// list with its sort, check and save, and the snapshots and layout of menu
// tree windows.
//
// Invariants
//  - Flattening never descends more than kMostDepth levels: menus that open
//    each other cannot loop it.
//  - The key list's display order is a permutation of its entries.
//  - A save changes the registered-key table only when every entry passed the
//    checks, and then all at once.
//  - A snapshot owns copies of its rows; its label references point into them.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "forms/defining.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "menus/menudb.h"
#include "menus/menutree.h"
#include "menus/menuwin.h"
#include "menus/outline.h"
#include "menus/shortcuts.h"
#include "state.h"

// Turns menus into parallel row arrays by walking record relations depth first, and lets later
// calls work on row numbers instead of records. The shortcut list ties registered keys to those
// rows, is edited and sorted in shared module state, and is written back through the command and
// item arrays of the same flattening. Tree windows keep their own copy of the rows in a snapshot,
// registered in that shared state under the window number. Most exported calls return 0 on success
// and report errors through kv::fail, and list positions there count from 1 while row numbers
// count from 0.
struct BnTreeSnap {
    int32_t window = 0, slot = 0;
    std::vector<int32_t> depths, commands, items;
    std::vector<char> labels;
};

namespace kv::menus {
namespace {

// Text bytes per label. The terminator goes at index 30, so a label slot must hold at least 31
// bytes.
constexpr int32_t kLabel = 30;
// Menus sit at depth 0 and their items start at 1, so rows of depth 16 are still written and the
// call for depth 17 returns at once.
constexpr int32_t kMostDepth = 16;
const char kComma[] = "，";

// The records under a record, as bnSubItems defines them (menu database current).
std::vector<int32_t> subItems(int32_t record)
{
    // Explicit tree links win outright; the pages are read only when there are none. Only items
    // found through pages are filtered by isNamedRecord.
    std::vector<int32_t> out = all(record, kRelTreeRef);
    if (!out.empty()) return out;
    const int32_t submenu = first(record, kRelSubmenu);
    // A record without a submenu is taken to be a menu itself, so its own pages are read.
    const int32_t menu = submenu != 0 ? submenu : record;
    for (int32_t page : all(menu, kRelPages))
        for (int32_t item : all(page, kRelItems))
            if (isNamedRecord(item)) out.push_back(item);
    return out;
}

// Hands out a long list in portions. With 25 ids and room for 10, successive calls return 10, 10
// and 5 ids and leave the cursor at 10, 20 and 0. Zero means both "start" and "finished", so a
// caller must stop when it comes back as 0 or it will begin again.
void batch(const std::vector<int32_t>& all, int32_t* ids, int32_t room, int32_t* count, int32_t* cursor)
{
    *count = 0;
    size_t at = static_cast<size_t>(std::max(*cursor, 0));
    while (at < all.size() && *count < room) ids[(*count)++] = all[at++];
    *cursor = at < all.size() ? static_cast<int32_t>(at) : 0;
}

// The label of a record: its tip, else its name, at most 30 bytes.
std::string labelOf(int32_t record)
{
    char text[256];
    int32_t length = 0;
    // A record without a tip is normal here, so the error word is put back whichever way the read
    // goes.
    const int32_t saved = azerr;
    if (bnReadItemTip(record, text, sizeof text, &length) == 0 && length > 0) {
        azerr = saved;
        return std::string(text, static_cast<size_t>(std::min(length, kLabel)));
    }
    azerr = saved;
    // The scope sits inside the lambda so that the menu database is current just for the name
    // lookup.
    std::string name = [&] {
        MenuDbScope scope;
        return nameOf(record);
    }();
    if (name.size() > kLabel) name.resize(kLabel);
    return name;
}

// Cursor over arrays the caller owns, all with room for capacity rows. Row k uses index k in each
// array and the k-th slot of labels.
struct Rows {
    int32_t capacity;
    int32_t* depths;
    char* labels;
    const char** references;
    int32_t* lengths;
    int32_t* commands;
    int32_t* items;
    int32_t count = 0;

    // Returns false without writing when the arrays are full. The label must not exceed kLabel
    // bytes, which labelOf ensures; the copy does not check it.
    bool add(int32_t depth, const std::string& label, int32_t command, int32_t item)
    {
        if (count >= capacity) return false;
        char* slot = labels + static_cast<ptrdiff_t>(count) * kBnLabelSlot;
        // The slot is blank-padded to 30 bytes and then terminated, so the real length survives
        // only in lengths.
        std::memset(slot, ' ', kLabel);
        std::memcpy(slot, label.data(), label.size());
        slot[kLabel] = '\0';
        depths[count] = depth;
        // Points into the caller's label block, so that block must not move while the references
        // are in use.
        references[count] = slot;
        lengths[count] = static_cast<int32_t>(label.size());
        commands[count] = command;
        items[count] = item;
        ++count;
        return true;
    }
};

// Writes the rows below a record in preorder. It returns 1 only when the arrays are full, which
// ends the whole walk; reaching the depth limit returns 0 and cuts just that branch.
int32_t flattenItems(int32_t record, int32_t depth, Rows& rows)
{
    if (depth > kMostDepth) return 0;
    // The ids are copied out and the scope closed before the loop, so no scope stays open across
    // the recursion.
    std::vector<int32_t> under;
    {
        MenuDbScope scope;
        under = subItems(record);
    }
    for (int32_t item : under) {
        const std::string label = labelOf(item);
        // Skipping an item also skips everything under it, since the descent comes after this
        // test.
        if (label.empty() || label.rfind("dumy", 0) == 0) continue;
        int32_t owner = 0, command = 0;
        bnItemCommand(item, &owner, &command);
        if (!rows.add(depth, label, command, item)) return 1;
        if (flattenItems(item, depth + 1, rows) != 0) return 1;
    }
    return 0;
}

// ---- the key list ----
using parts::KeyEntry;

int32_t compareBytes(const char* a, const char* b, size_t n)
{
    return std::memcmp(a, b, n);  // memcmp compares as unsigned bytes
}

// Maps a display position, counted from 1, through order to its entry; null when out of range. The
// pointer goes stale once entries grows or loses an element.
const KeyEntry* entryAt(int32_t position)
{
    if (position < 1 || position > static_cast<int32_t>(menusState().menutree.order.size())) return nullptr;
    return &menusState().menutree.entries[static_cast<size_t>(menusState().menutree.order[static_cast<size_t>(position - 1)])];
}

// ---- snapshots ----

}  // namespace

// All arrays get their full size up front, so the label block does not move while rows are written
// and referenced.
FlatTree::FlatTree()
    : depths(kBnTreeRows), lengths(kBnTreeRows), commands(kBnTreeRows), items(kBnTreeRows),
      labels(static_cast<size_t>(kBnTreeRows) * kBnLabelSlot), references(kBnTreeRows)
{
}

int32_t FlatTree::flatten(const int32_t* menus, int32_t n)
{
    return bnFlattenMenus(menus, n, kBnTreeRows, depths.data(), labels.data(), references.data(), lengths.data(),
                          commands.data(), items.data(), &count);
}

// Also deletes the snapshots, so pointers handed out by bnTreeSnapNew or bnTreeSnapFind are dead
// afterwards. Sort 1 is ascending by key.
void resetMenuTree()
{
    menusState().menutree.entries.clear();
    menusState().menutree.order.clear();
    menusState().menutree.sort = 1;
    for (BnTreeSnap* s : menusState().menutree.snaps) delete s;
    menusState().menutree.snaps.clear();
}

}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

KV_EXPORT void bnSubItems(int32_t record, int32_t* ids, int32_t room, int32_t* count, int32_t* cursor)
{
    MenuDbScope scope;
    batch(isNamedRecord(record) ? subItems(record) : std::vector<int32_t>{}, ids, room, count, cursor);
}

KV_EXPORT void bnParentItems(int32_t record, int32_t* ids, int32_t room, int32_t* count, int32_t* cursor)
{
    MenuDbScope scope;
    batch(isNamedRecord(record) ? all(record, kRelTreeOf) : std::vector<int32_t>{}, ids, room, count, cursor);
}

// Mode 1 links the record under the object; any other mode unlinks it. Linking twice or unlinking
// what is not linked fails and changes nothing.
KV_EXPORT int32_t bnSubItemLink(int32_t object, int32_t record, int32_t mode)
{
    MenuDbScope scope;
    if (!isNamedRecord(object) || !isNamedRecord(record)) return kv::fail(1);
    const std::vector<int32_t> under = all(object, kRelTreeRef);
    const bool there = std::find(under.begin(), under.end(), record) != under.end();
    if (mode == 1) {
        if (there) return kv::fail(1);
        m_a4l(object, kRelTreeRef, record, kRelTreeOf);
        return 0;
    }
    if (!there) return kv::fail(1);
    m_a4d(object, kRelTreeRef, record, kRelTreeOf);
    return 0;
}

// Follows the item's page relation first and reports that record with its menu. Without one, the
// item itself is tried as the page. Both outputs stay 0 when neither leads anywhere, but in the
// first case the record can be set while the command is 0.
KV_EXPORT void bnItemCommand(int32_t item, int32_t* record, int32_t* command)
{
    MenuDbScope scope;
    *record = *command = 0;
    if (!isNamedRecord(item)) return;
    if (const int32_t x = first(item, kRelItemPage); x != 0) {
        *record = x;
        *command = first(x, kRelPageMenu);
        return;
    }
    *command = first(item, kRelPageMenu);
    if (*command != 0) *record = item;
}

KV_EXPORT int32_t bnFlattenMenus(const int32_t* menus, int32_t count, int32_t capacity, int32_t* depths,
                                 char* labels, const char** references, int32_t* lengths, int32_t* commands,
                                 int32_t* items, int32_t* rows)
{
    Rows r{capacity, depths, labels, references, lengths, commands, items};
    *rows = 0;
    for (int32_t k = 0; k < count; ++k) {
        // Filling the arrays exactly is no failure; only a further row is. The row count is then
        // still reported, so the caller can use the rows that fitted.
        if (!r.add(0, labelOf(menus[k]), 0, menus[k]) || flattenItems(menus[k], 1, r) != 0) {
            *rows = r.count;
            return kv::fail(1);
        }
    }
    *rows = r.count;
    return 0;
}

// Builds the path from the outermost label to the row's own, joined by kComma. Row 0 is refused
// and never appears in a path.
KV_EXPORT int32_t bnItemPath(int32_t row, const int32_t* depths, const char* const* references,
                             const int32_t* lengths, char* name, int32_t size, int32_t* length)
{
    *length = 0;
    if (row <= 0) return kv::fail(1);
    // Code 2 means the row's own label is too long; code 1 further down means the joined path is.
    if (lengths[row] > size) return kv::fail(2);
    std::string path(references[row], static_cast<size_t>(lengths[row]));
    int32_t depth = depths[row];
    // The nearest earlier row of smaller depth is the parent. With depths 0, 1, 0, 1, 2 and row 4,
    // row 3 is put in front and depth drops to 1; the search after this loop then adds row 2,
    // giving rows 2, 3, 4. That search therefore serves deeper items as well.
    for (int32_t j = row - 1; j >= 1 && depth > 1; --j) {
        if (depths[j] >= depth) continue;
        path = std::string(references[j], static_cast<size_t>(lengths[j])) + kComma + path;
        depth = depths[j];
    }
    // A depth-1 item names its top-level menu too (unless that is row 0).
    if (depth == 1)
        for (int32_t j = row - 1; j >= 1; --j)
            if (depths[j] == 0) {
                path = std::string(references[j], static_cast<size_t>(lengths[j])) + kComma + path;
                break;
            }
    if (static_cast<int32_t>(path.size()) > size) return kv::fail(1);
    // The result is blank-padded to size with no terminator; length tells where the text ends.
    std::memset(name, ' ', static_cast<size_t>(size));
    std::memcpy(name, path.data(), path.size());
    *length = static_cast<int32_t>(path.size());
    return 0;
}

// Finds the tree row of each registered key by its command and item pair. The output arrays need
// room for up to kBnKeyListMost entries, with two bytes per key.
KV_EXPORT int32_t bnShortcutEntriesLoad(int32_t rows, const int32_t* commands, const int32_t* items, char* keys,
                                        int32_t* treeRows, int32_t* count)
{
    *count = 0;
    char listed[2 * kBnKeyListMost];
    int32_t listedCommands[kBnKeyListMost], listedItems[kBnKeyListMost], n = 0;
    if (bnListShortcuts(listed, listedCommands, listedItems, kBnKeyListMost, &n) != 0) return kv::fail(1);
    int32_t out = 0;
    for (int32_t e = 0; e < n; ++e) {
        if (listedCommands[e] == 0 && listedItems[e] == 0) continue;  // a key bound to a text
        int32_t found = -1;
        // Starts at 1, so row 0 is never matched; the first matching row wins.
        for (int32_t r = 1; r < rows && found < 0; ++r)
            if (commands[r] == listedCommands[e] && items[r] == listedItems[e]) found = r;
        // One key without a row fails the whole load. The count stays 0, though earlier slots of
        // the output may already be written.
        if (found < 0) return kv::fail(2);
        keys[2 * out] = listed[2 * e];
        keys[2 * out + 1] = listed[2 * e + 1];
        treeRows[out++] = found;
    }
    *count = out;
    return 0;
}

// The sort choice is kept for the next list.
KV_EXPORT void bnKeyListClear(void)
{
    menusState().menutree.entries.clear();
    menusState().menutree.order.clear();
}

KV_EXPORT int32_t bnKeyListAdd(const char* key, int32_t treeRow, const char* name, int32_t length)
{
    if (menusState().menutree.entries.size() >= kBnKeyListMost) return kv::fail(1);
    KeyEntry e;
    e.key = {key[0], key[1]};
    e.row = treeRow;
    // Blanks fill the rest of the name because bnShortcutCompare compares all kBnKeyName bytes.
    e.name.fill(' ');
    std::memcpy(e.name.data(), name, static_cast<size_t>(std::clamp(length, 0, int32_t{kBnKeyName})));
    menusState().menutree.entries.push_back(e);
    // The new entry is shown last whatever the sort is, until bnShortcutSort runs.
    menusState().menutree.order.push_back(static_cast<int32_t>(menusState().menutree.entries.size()) - 1);
    return 0;
}

KV_EXPORT int32_t bnKeyListRemove(int32_t position)
{
    if (!entryAt(position)) return kv::fail(1);
    const int32_t index = menusState().menutree.order[static_cast<size_t>(position - 1)];
    menusState().menutree.entries.erase(menusState().menutree.entries.begin() + index);
    menusState().menutree.order.erase(menusState().menutree.order.begin() + (position - 1));
    // Erasing an entry shifts the later ones down, so their indices must follow. Removing position
    // 1 from order 2, 0, 3, 1 erases entry 2, leaves 0, 3, 1 and renumbers it to 0, 2, 1.
    for (int32_t& k : menusState().menutree.order)
        if (k > index) --k;
    return 0;
}

// The list is not sorted again, so the entry keeps its position even if the new key belongs
// elsewhere.
KV_EXPORT int32_t bnKeyListSetKey(int32_t position, const char* key)
{
    if (!entryAt(position)) return kv::fail(1);
    menusState().menutree.entries[static_cast<size_t>(menusState().menutree.order[static_cast<size_t>(position - 1)])].key = {key[0], key[1]};
    return 0;
}

KV_EXPORT int32_t bnKeyListCount(void) { return static_cast<int32_t>(menusState().menutree.entries.size()); }

// Null outputs are skipped. The key is two bytes and the name kBnKeyName bytes, neither
// terminated.
KV_EXPORT int32_t bnKeyListAt(int32_t position, char* key, int32_t* treeRow, char* name)
{
    const KeyEntry* e = entryAt(position);
    if (!e) return kv::fail(1);
    if (key) std::memcpy(key, e->key.data(), 2);
    if (treeRow) *treeRow = e->row;
    if (name) std::memcpy(name, e->name.data(), kBnKeyName);
    return 0;
}

// Takes indices into entries, not display positions, and both must be valid.
KV_EXPORT int32_t bnShortcutCompare(int32_t a, int32_t b)
{
    const KeyEntry& x = menusState().menutree.entries[static_cast<size_t>(a)];
    const KeyEntry& y = menusState().menutree.entries[static_cast<size_t>(b)];
    const int32_t keys = compareBytes(x.key.data(), y.key.data(), 2);
    const int32_t names = compareBytes(x.name.data(), y.name.data(), kBnKeyName);
    // The size of the sort value picks the leading field, 1 for key and 2 for name, and its sign
    // the direction. The other field breaks ties. Any other value makes all entries equal, so the
    // stable sort leaves the order alone.
    switch (menusState().menutree.sort) {
    case 1: return keys != 0 ? keys : names;
    case -1: return keys != 0 ? -keys : -names;
    case 2: return names != 0 ? names : keys;
    case -2: return names != 0 ? -names : -keys;
    default: return 0;
    }
}

KV_EXPORT void bnShortcutSort(void)
{
    // Only order is rearranged; entries stay where they are, so indices remain valid.
    std::stable_sort(menusState().menutree.order.begin(), menusState().menutree.order.end(), [](int32_t a, int32_t b) { return bnShortcutCompare(a, b) < 0; });
}

KV_EXPORT void bnKeyListSetSort(int32_t sort)
{
    menusState().menutree.sort = sort;
    bnShortcutSort();
}

KV_EXPORT int32_t bnKeyListSort(void) { return menusState().menutree.sort; }

// Checks for blank keys, then duplicates, then writes. On failure position names the entry to
// show, except that running out of memory leaves it at -1. An empty list passes the checks and is
// written as an empty set.
KV_EXPORT int32_t bnShortcutCheckSave(const int32_t* commands, const int32_t* items, int32_t* position)
{
    *position = -1;
    const auto shown = static_cast<int32_t>(menusState().menutree.order.size());
    for (int32_t i = 1; i <= shown; ++i) {
        const KeyEntry* e = entryAt(i);
        if (e->key[0] == ' ' && e->key[1] == ' ') {
            *position = i;
            return kv::fail(1);
        }
    }
    // Reports the later of two equal keys: with keys A, B, A the position is 3.
    for (int32_t i = 1; i <= shown; ++i)
        for (int32_t j = i + 1; j <= shown; ++j)
            if (entryAt(i)->key == entryAt(j)->key) {
                *position = j;
                return kv::fail(2);
            }
    std::vector<ItemKey> keys;
    try {
        // Rows index the caller's arrays, so commands and items must come from the flattening that
        // the entries' rows refer to.
        for (const KeyEntry& e : menusState().menutree.entries) keys.push_back({{e.key[0], e.key[1]}, commands[e.row], items[e.row]});
    } catch (const std::bad_alloc&) {
        return kv::fail(4);
    }
    if (replaceItemEntries(keys) != 0) {
        *position = 1;
        return kv::fail(3);
    }
    return 0;
}

// ---- snapshots and tree windows ----

KV_EXPORT int32_t bnTreeSnapNew(int32_t window, int32_t slot, int32_t rows, const int32_t* depths,
                                const char* labels, const int32_t* commands, const int32_t* items, BnTreeSnap** snap)
{
    *snap = nullptr;
    // The unique_ptr frees a half-built snapshot if one of the copies below throws.
    auto s = std::unique_ptr<BnTreeSnap>(new (std::nothrow) BnTreeSnap);
    if (!s) return kv::fail(1);
    try {
        s->window = window;
        s->slot = slot;
        // A negative row count is treated as an empty tree.
        const auto n = static_cast<size_t>(std::max(rows, 0));
        s->depths.assign(depths, depths + n);
        s->commands.assign(commands, commands + n);
        s->items.assign(items, items + n);
        s->labels.assign(labels, labels + n * kBnLabelSlot);
        // Registering is the last step that can throw, so a failed snapshot is never left in the
        // list.
        menusState().menutree.snaps.push_back(s.get());
    } catch (const std::bad_alloc&) {
        return kv::fail(1);  // the snapshot is freed with its arrays
    }
    *snap = s.release();
    return 0;
}

// Looks the pointer up by value before touching it, so null or a snapshot no longer listed is
// ignored and still returns 0.
KV_EXPORT int32_t bnTreeSnapFree(BnTreeSnap* snap)
{
    const auto at = std::find(menusState().menutree.snaps.begin(), menusState().menutree.snaps.end(), snap);
    if (at == menusState().menutree.snaps.end()) return 0;
    menusState().menutree.snaps.erase(at);
    delete snap;
    return 0;
}

// If a window has several snapshots, the oldest one still listed is returned.
KV_EXPORT int32_t bnTreeSnapFind(int32_t window, BnTreeSnap** snap)
{
    *snap = nullptr;
    for (BnTreeSnap* s : menusState().menutree.snaps)
        if (s->window == window) {
            *snap = s;
            return 0;
        }
    return kv::fail(1);
}

KV_EXPORT int32_t bnTreeSnapRows(const BnTreeSnap* snap, int32_t* slot)
{
    if (slot) *slot = snap ? snap->slot : 0;
    return snap ? static_cast<int32_t>(snap->depths.size()) : 0;
}

// The label points into the snapshot and lasts only as long as it does. Outputs are untouched when
// the row is out of range.
KV_EXPORT int32_t bnTreeSnapRow(const BnTreeSnap* snap, int32_t r, int32_t* depth, int32_t* command, int32_t* item,
                                const char** label)
{
    if (!snap || r < 0 || r >= static_cast<int32_t>(snap->depths.size())) return kv::fail(1);
    const auto i = static_cast<size_t>(r);
    *depth = snap->depths[i];
    *command = snap->commands[i];
    *item = snap->items[i];
    *label = snap->labels.data() + i * kBnLabelSlot;
    return 0;
}

// A positive window number creates the window with its outline and snapshot; a negative one lays
// out the existing window of that number again, raising width and height to at least 100 for the
// caller too.
KV_EXPORT int32_t bnTreeWindowLayout(int32_t window, int32_t dock, int32_t x, int32_t y, int32_t* width,
                                     int32_t* height, const char* title, int32_t rows, const int32_t* depths,
                                     const char* labels, const int32_t* commands, const int32_t* items,
                                     BnTreeSnap** snap)
{
    const bool fresh = window > 0;
    const int32_t n = fresh ? window : -window;
    if (!fresh) {
        *width = std::max(*width, 100);
        *height = std::max(*height, 100);
        bxCloseWindow(n);
        bxRedrawPane(n, 1);
    }
    const int32_t w = *width, h = *height;
    if (bxDefineWindow(n, x, y, w, h) != 0) return kv::fail(1);
    if (bxSetWindowFrame(n, 3, 1, 0, 0, 0, 0, 4) != 0) return kv::fail(1);
    if (fresh && title) bxSetWindowTitleText(n, title);
    bxSetDockSide(n, dock);
    // Leaves a 15-wide strip at the right and bottom. At 300 by 200, pane 1 is 285 by 185, pane 2
    // is 15 by 185 at x 285, pane 3 is 285 by 15 at y 185, and pane 4 fills the corner.
    if (bxDefinePane(n, 1, 1, 0, 0, w - 15, h - 15) != 0 || bxDefinePane(n, 2, 2, w - 15, 0, 15, h - 15) != 0 ||
        bxDefinePane(n, 3, 2, 0, h - 15, w - 15, 15) != 0 || bxDefinePane(n, 4, 1, w - 15, h - 15, 15, 15) != 0)
        return kv::fail(1);
    if (fresh) {
        int32_t slot = 0;
        if (olCreate(n, 1, 2, 0, &slot) != 0) return kv::fail(1);
        // snap must not be null for a new window, as it is written through here. If no snapshot
        // can be made, the outline is destroyed, since nothing would record its slot.
        if (bnTreeSnapNew(n, slot, rows, depths, labels, commands, items, snap) != 0) {
            olDestroy(slot);
            return kv::fail(1);
        }
    } else {
        BnTreeSnap* found = nullptr;
        // The result is not needed: without a snapshot found stays null, the outline step is
        // skipped and the window still opens.
        bnTreeSnapFind(n, &found);
        if (snap) *snap = found;
        if (found && olLayoutSlot(found->slot) != 0) return kv::fail(1);
    }
    if (bxOpenWindow(n) != 0 || bxhdsp(n) != 0) return kv::fail(1);
    return 0;
}

}  // extern "C"
