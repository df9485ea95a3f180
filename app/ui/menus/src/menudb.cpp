// The menu database: attach and close, the name index, enumeration of items
// by name, class words and geometry records.
//
// Invariants
//  - MenuDb and MenuNameIndex are both 0 or both set; the index is open
//    exactly while the database is attached.
//  - Every exported routine gives the caller's current database back on every
//    way out (bnOpenMenuDb alone leaves the menu database current).
//  - An index entry names a type-2 record whose full name decides; entries
//    sharing a 12-byte key lie next to each other in key order.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "db/readsettings.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "menus/layoutrec.h"
#include "menus/native.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "menus/services.h"
#include "menus/shortcuts.h"
#include "state.h"
#include "window/winops.h"

namespace kv::menus {
namespace {


// Keeps a keyed index from menu names to records beside the menu database and reads and writes the
// records' names, relations, class words and rectangles. bnOpenMenuDb attaches the database and
// opens the index, bnRegisterName adds to it, lookup and forgetName walk it, and bnCloseMenuDb
// undoes the attachment. Routines that touch records hold a MenuDbScope, which makes the menu
// database current and puts the caller's back. The ids of database and index and the one open item
// search are shared state, so a search can be continued from one call to the next.
constexpr int32_t kKeyBytes = 12;

struct Key {
    int32_t words[3];
};

// FILE becomes FILE and 8 blanks. A longer name is cut to 12 bytes, so FORMAT_TEXT_A and
// FORMAT_TEXT_B get the same key and have to be told apart by their full names.
Key keyOf(const char* name, int32_t length)
{
    Key k;
    std::memset(k.words, ' ', sizeof k.words);
    std::memcpy(k.words, name, static_cast<size_t>(std::min(length, kKeyBytes)));
    return k;
}

bool sameKey(const int32_t* entry, const Key& key) { return std::memcmp(entry, key.words, sizeof key.words) == 0; }

// Significant length of a name argument (see bnFindCommand).
int32_t nameLength(const char* name, int32_t length)
{
    if (!name) return 0;
    // A negative length means a zero-terminated string taken as it is. Otherwise the name ends at
    // a zero byte or at length, and trailing blanks go: FILE and two blanks with length 6 gives 4.
    if (length < 0) return static_cast<int32_t>(std::strlen(name));
    int32_t n = static_cast<int32_t>(strnlen(name, static_cast<size_t>(length)));
    while (n > 0 && name[n - 1] == ' ') --n;
    return n;
}

// Looks the full name up among the entries of its key; 0 not registered.
// A failed read other than "no such key" or "end" gives its status.
int32_t lookup(const char* name, int32_t n, int32_t* status)
{
    *status = 0;
    if (n <= 0 || menusState().menudb.nameIndex == 0) return 0;
    const Key key = keyOf(name, n);
    const int32_t saved = azerr;
    int32_t entry[4] = {};
    // The first read goes by key; those with key length 0 take the following entries, until the
    // key changes. The fourth word of an entry is the record's id.
    int32_t st = m_k4fget(menusState().menudb.nameIndex, key.words, kKeyBytes, entry);
    while (st == 0 && sameKey(entry, key)) {
        if (isNamedRecord(entry[3]) && nameOf(entry[3]) == std::string(name, static_cast<size_t>(n))) {
            azerr = saved;
            return entry[3];
        }
        st = m_k4fget(menusState().menudb.nameIndex, key.words, 0, entry);
    }
    if (st != 0) {
        // Statuses 11, 9 and 0 count as not found; another one is handed back so that
        // bnRegisterName does not take a failed read for a free name.
        const int32_t s = m_k4sts(menusState().menudb.nameIndex);
        if (s != 11 && s != 9 && s != 0) *status = s;
    }
    azerr = saved;
    return 0;
}

// Moves every floating menu's stored window by d (frame metrics changed).
void shiftFloatingMenus(int32_t d)
{
    const int32_t saved = azerr;
    if (m_k4spos(menusState().menudb.nameIndex) != 0) {
        azerr = saved;
        return;
    }
    // The ids are gathered first and the geometry changed afterwards, so the index walk is over
    // before any record is written.
    std::vector<int32_t> records;
    int32_t entry[4] = {};
    const Key none{};
    while (m_k4fget(menusState().menudb.nameIndex, none.words, 0, entry) == 0)
        if (isNamedRecord(entry[3])) records.push_back(entry[3]);
    azerr = saved;
    for (int32_t r : records) {
        // Docked menus, with a grip other than 0, are left where they are.
        if (m_a4gcc(r) != 2 || bnGripCode(r) != 0) continue;
        int32_t x = 0, y = 0, w = 0, h = 0;
        bnMenuGeometry(1, r, &x, &y, &w, &h);
        bnPutGeometry(1, r, x, y + d, w, h);
    }
}

// The search that bnFindItemsByName continues.
using parts::ItemSearch;

// Class words hold signed fields: 0xfffd comes back as -3.
int32_t signed16(int32_t v) { return static_cast<int16_t>(v & 0xffff); }
int32_t signed8(int32_t v) { return static_cast<int8_t>(v & 0xff); }

}  // namespace

int32_t menuDb() { return menusState().menudb.menuDb; }

// Makes the menu database current and clears the read frame if one is set, keeping both for the
// destructor. Scopes may nest: an inner one finds the menu database current and no frame set, and
// so has nothing to undo.
MenuDbScope::MenuDbScope()
{
    m_a2xvcb(menusState().menudb.menuDb, &previous_);
    a7GetReadFrame(&readTarget_, &readAttributes_);
    if (readTarget_ != 0 || readAttributes_ != 0) a7SetReadFrame(0, 0);
}

// Puts the read frame back first, then the database, and switches only when another one is
// current. With no previous database the menu database stays current.
MenuDbScope::~MenuDbScope()
{
    if (readTarget_ != 0 || readAttributes_ != 0) a7SetReadFrame(readTarget_, readAttributes_);
    int32_t now = 0;
    m_a2qvcb(&now);
    if (previous_ != 0 && previous_ != now) m_a4svcb(previous_);
}

int32_t first(int32_t record, int32_t relation)
{
    // A record of 0 gives 0, so calls can be chained: menuOfItem of an item without a page ends in
    // 0 with no test between.
    if (record <= 0) return 0;
    int32_t ids[1] = {}, n = 0, cursor = 0;
    m_a4sf(record, relation, ids, 1, &n, &cursor);
    return n > 0 ? ids[0] : 0;
}

// Reads in batches: 150 related records come as 64, 64 and 22. The test on n ends the loop even if
// a cursor is still set after an empty batch.
std::vector<int32_t> all(int32_t record, int32_t relation)
{
    std::vector<int32_t> out;
    if (record <= 0) return out;
    int32_t ids[64], n = 0, cursor = 0;
    do {
        m_a4sf(record, relation, ids, 64, &n, &cursor);
        out.insert(out.end(), ids, ids + n);
    } while (cursor != 0 && n > 0);
    return out;
}

std::string nameOf(int32_t record)
{
    if (record <= 0) return {};
    char buffer[100];
    int32_t length = 0;
    // Reading a name leaves the caller's status as it was, whatever the read reports.
    const int32_t saved = azerr;
    m_a5gnamx(record, 1, buffer, 100, &length);
    azerr = saved;
    int32_t n = std::abs(length);
    while (n > 0 && (buffer[n - 1] == ' ' || buffer[n - 1] == 0)) --n;
    return std::string(buffer, static_cast<size_t>(n));
}

int32_t pageOf(int32_t item) { return first(item, kRelItemPage); }
int32_t menuOfItem(int32_t item) { return first(pageOf(item), kRelPageMenu); }

std::vector<int32_t> twinsOf(int32_t item)
{
    // An item can stand at either end of a twin link, so both relations are joined.
    std::vector<int32_t> out = all(item, kRelTwinA);
    const std::vector<int32_t> b = all(item, kRelTwinB);
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// Must run while the record still has its name, since the key is made from it; without a name
// nothing is removed. Entries with the same key are told apart by record id, and the delete takes
// the entry just read.
void forgetName(int32_t menu)
{
    if (menusState().menudb.nameIndex == 0) return;
    const std::string name = nameOf(menu);
    if (name.empty()) return;
    const Key key = keyOf(name.data(), static_cast<int32_t>(name.size()));
    const int32_t saved = azerr;
    int32_t entry[4] = {};
    int32_t st = m_k4fget(menusState().menudb.nameIndex, key.words, kKeyBytes, entry);
    while (st == 0 && sameKey(entry, key)) {
        if (entry[3] == menu) {
            m_k4fdel(menusState().menudb.nameIndex, key.words, 0, entry);
            break;
        }
        st = m_k4fget(menusState().menudb.nameIndex, key.words, 0, entry);
    }
    azerr = saved;
}

void resetRegistry()
{
    menusState().menudb.search = ItemSearch{};
}

}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

KV_EXPORT int32_t bnMenuDbId(void) { return menusState().menudb.menuDb; }

KV_EXPORT int32_t bnOpenMenuDb(int32_t database)
{
    menusState().menudb.menuDb = database;
    int32_t previous = 0;
    m_a2xvcb(database, &previous);
    int32_t key[1];
    std::memcpy(key, "MENU", 4);
    int32_t control = 0, length = 0;
    const char* mode = "INOUT";
    const int32_t saved = azerr;
    // The control record of the index is kept under the key MENU. When there is none, one is made
    // and stored and the index is opened as OUTIN; a record found there must pass the class check
    // before it is used.
    if (m_a4gvlp(1, 0, key, 1, &control, 1, &length) != 0 || control <= 0) {
        azerr = saved;
        if (m_a4ckcb(&control) != 0) {
            menusState().menudb.menuDb = 0;
            return kv::fail(1);
        }
        m_a4pvlp(1, 0, key, 1, &control, 1);
        mode = "OUTIN";
    } else if (m_a4vc(control) != 1 || m_a4gcc(control) != 8) {
        menusState().menudb.menuDb = 0;
        return kv::fail(3);
    }
    int32_t id = 0;
    m_k4qkid(database, control, &id);
    // The index may be open already for this control record; it is then used as it is.
    if (id == 0) {
        const int32_t st = m_k4open(&id, control, 0, 1, 1, "DIRECT", mode, kKeyBytes, 4, 4, 40);
        if (st != 0) {
            menusState().menudb.menuDb = 0;
            return kv::fail(st + 2);
        }
    }
    int32_t keyWords = 0, keyType = 0, entryWords = 0;
    m_k4qsiz(id, &keyWords, &keyType, &entryWords);
    // The index must have the shape the rest relies on: a key of 3 words and entries of 4, the key
    // followed by the record id.
    if (keyWords != 3 || keyType != 4 || entryWords != 4) {
        m_k4clos(id);
        menusState().menudb.menuDb = 0;
        return kv::fail(3);
    }
    // A database without named-slot modes of its own is read in those of
    // the database current before it, and a new drawing addresses its
    // type-2 records by slot name: the menu database keeps its own, plain.
    m_a4srmod(0);
    m_a4srmods(0);
    azerr = saved;
    // Set before the frame metrics are looked at, because shiftFloatingMenus walks this index.
    menusState().menudb.nameIndex = id;
    // Floating menus stored for one frame height move with the main window's.
    int32_t caption = 18, menuBar = 18, frame = 1;
    // The starting values add up to 37 and so give no shift. A caption of 23 and a menu bar of 20
    // with frame 1 make 44, a shift of 7.
    ajwFrameMetrics(&caption, &menuBar, nullptr, &frame);
    if (caption != 18 || menuBar != 18 || frame != 1) shiftFloatingMenus(caption + menuBar + frame - 37);
    m_a2xvcb(database, &previous);
    return 0;
}

KV_EXPORT void bnCloseMenuDb(void)
{
    if (menusState().menudb.menuDb == 0) return;
    {
        // Windows and shortcuts are closed while the menu database is current and the index still
        // open. The inner block ends the scope, and gives the caller's database back, before the
        // ids are cleared.
        MenuDbScope scope;
        bnCloseAllMenuWindows();
        bnShtcutClose();
        if (menusState().menudb.nameIndex != 0) m_k4clos(menusState().menudb.nameIndex);
    }
    menusState().menudb.nameIndex = 0;
    menusState().menudb.menuDb = 0;
    resetRegistry();
    resetTables();
    bnResetMenuBar();  // its entries name records of the database just left
}

KV_EXPORT void bnFindCommand(const char* name, int32_t length, int32_t* id)
{
    *id = 0;
    const int32_t n = nameLength(name, length);
    if (n == 0 || menusState().menudb.menuDb == 0) return;
    MenuDbScope scope;
    // The status is dropped here: a failed read looks the same to the caller as an unknown name.
    int32_t status = 0;
    *id = lookup(name, n, &status);
}

// Results are 1 for a name already taken, 2 for an empty one, 4 when no database is attached or no
// record can be made, and 1000 times the index status plus 3 for index trouble, so status 12 gives
// 12003.
KV_EXPORT int32_t bnRegisterName(const char* name, int32_t length, int32_t* id)
{
    int32_t n = name ? std::max(length, 0) : 0;
    while (n > 0 && name[n - 1] == ' ') --n;
    if (n == 0) return kv::fail(2);
    if (menusState().menudb.menuDb == 0) return kv::fail(4);
    MenuDbScope scope;
    int32_t status = 0;
    if (lookup(name, n, &status) != 0) return kv::fail(1);
    if (status != 0) return kv::fail(status * 1000 + 3);
    int32_t record = 0;
    const int32_t saved = azerr;
    if (m_a4ck(&record) != 0) return kv::fail(4);
    // The record gets its name before the index entry is written, since lookup accepts an entry
    // only when the record's own name matches.
    m_a5pnam(record, name, n);
    const Key key = keyOf(name, n);
    int32_t entry[4] = {key.words[0], key.words[1], key.words[2], record};
    if (m_k4fput(menusState().menudb.nameIndex, key.words, kKeyBytes, entry, "INTO") != 0) {
        const int32_t st = m_k4sts(menusState().menudb.nameIndex);
        // Whole or nothing: a record the index does not name is dropped again.
        m_a5dnam(record);
        m_a4finf(record);
        return kv::fail(st * 1000 + 3);
    }
    azerr = saved;
    *id = record;
    return 0;
}

KV_EXPORT void bnSearchItems(int32_t page, int32_t* ids, int32_t max, int32_t* count, int32_t* cursor)
{
    *count = 0;
    if (page <= 0 || max <= 0) {
        *cursor = 0;
        return;
    }
    MenuDbScope scope;
    m_a4sf(page, kRelItems, ids, max, count, cursor);
}

// Collects the matches once and hands them out in slices: 5 matches with capacity 2 come as 2, 2
// and 1, with more at 1, 1 and 0. A name beginning with * takes every item of the menu; an empty
// one matches items without a name. Another menu or name, or more at 0, starts afresh.
KV_EXPORT void bnFindItemsByName(int32_t menu, const char* name, int32_t length, int32_t* ids, int32_t capacity,
                                 int32_t* count, int32_t* more)
{
    *count = 0;
    if (capacity <= 0) return;
    const int32_t n = nameLength(name, length);
    const std::string wanted(name ? name : "", static_cast<size_t>(n));
    // A continuation only goes on with the same search.
    if (*more == 0 || menusState().menudb.search.menu != menu || menusState().menudb.search.name != wanted) {
        menusState().menudb.search = ItemSearch{menu, wanted, {}, 0};
        if (menu > 0 && menusState().menudb.menuDb != 0) {
            MenuDbScope scope;
            const bool every = n > 0 && wanted[0] == '*';
            for (int32_t page : all(menu, kRelPages))
                for (int32_t item : all(page, kRelItems))
                    if (every || nameOf(item) == wanted) menusState().menudb.search.found.push_back(item);
        }
    }
    while (*count < capacity && menusState().menudb.search.next < menusState().menudb.search.found.size()) ids[(*count)++] = menusState().menudb.search.found[menusState().menudb.search.next++];
    *more = menusState().menudb.search.next < menusState().menudb.search.found.size() ? 1 : 0;
    if (*more == 0) menusState().menudb.search = ItemSearch{};
}

KV_EXPORT int32_t bnFirstItemNamed(int32_t menu, const char* name)
{
    if (menu <= 0 || !name) return 0;
    int32_t item = 0, count = 0, more = 0;
    bnFindItemsByName(menu, name, static_cast<int32_t>(std::strlen(name)), &item, 1, &count, &more);
    // A search left open would be taken up by the next call of the same one.
    if (more) menusState().menudb.search = ItemSearch{};
    return count > 0 ? item : 0;
}

KV_EXPORT void bnFindPage(int32_t menu, int32_t value, int32_t* page)
{
    *page = 0;
    if (menu <= 0) return;
    MenuDbScope scope;
    for (int32_t p : all(menu, kRelPages))
        if (m_a4gci1(p) == value) {
            *page = p;
            return;
        }
}

KV_EXPORT void bnRecordName(int32_t id, char* buffer, int32_t size, int32_t* length)
{
    *length = 0;
    if (size <= 0) return;
    // The buffer is filled with blanks and gets no closing zero; a longer name is cut to size, and
    // length tells how much was copied.
    std::memset(buffer, ' ', static_cast<size_t>(size));
    if (id <= 0) return;
    MenuDbScope scope;
    const std::string name = nameOf(id);
    *length = std::min(static_cast<int32_t>(name.size()), size);
    std::memcpy(buffer, name.data(), static_cast<size_t>(*length));
}

// ---- class words ----

KV_EXPORT int32_t bnClassWord1(int32_t record)
{
    if (record <= 0) return 0;
    MenuDbScope scope;
    return m_a4gci1(record);
}
KV_EXPORT void bnSetClassWord1(int32_t record, int32_t value)
{
    MenuDbScope scope;
    m_a4pci1(record, value);
}
KV_EXPORT int32_t bnClassWord3(int32_t record)
{
    if (record <= 0) return 0;
    MenuDbScope scope;
    return m_a4gci3(record);
}
KV_EXPORT void bnSetClassWord3(int32_t record, int32_t value)
{
    MenuDbScope scope;
    m_a4pci3(record, value);
}

// Class word 1 packs three fields: kind in bits 0 to 15, orientation in 16 to 23 and grip in 24 to
// 31. 0xfe010005 is kind 5, orientation 1, grip -2.
KV_EXPORT int32_t bnKind(int32_t menu) { return signed16(bnClassWord1(menu)); }
KV_EXPORT int32_t bnOrientation(int32_t menu) { return signed8(bnClassWord1(menu) >> 16); }
KV_EXPORT int32_t bnGripCode(int32_t menu) { return signed8(static_cast<int32_t>(static_cast<uint32_t>(bnClassWord1(menu)) >> 24)); }

namespace {
// Replaces one field and keeps the other bits. The mask cuts a negative value to the field's
// width, so grip -2 is stored as 0xfe and bnGripCode reads it back as -2.
void putField(int32_t record, int32_t shift, uint32_t mask, int32_t value)
{
    MenuDbScope scope;
    const uint32_t old = static_cast<uint32_t>(m_a4gci1(record));
    const uint32_t v = (old & ~(mask << shift)) | ((static_cast<uint32_t>(value) & mask) << shift);
    m_a4pci1(record, static_cast<int32_t>(v));
}
// Class word 2 of an item has two halves, the menu flag below and the group above; writing one
// keeps the other.
void putField2(int32_t record, int32_t shift, int32_t value)
{
    MenuDbScope scope;
    const uint32_t old = static_cast<uint32_t>(m_a4gci2(record));
    const uint32_t v = (old & ~(0xffffu << shift)) | ((static_cast<uint32_t>(value) & 0xffffu) << shift);
    m_a4pci2(record, static_cast<int32_t>(v));
}
}  // namespace

KV_EXPORT void bnSetKind(int32_t menu, int32_t kind)
{
    putField(menu, 0, 0xffff, kind);
    if (kind == 5) {
        MenuDbScope scope;
        int32_t page = 0;
        bnFindPage(menu, 1, &page);
        if (page != 0) m_a4psof2(page, kRelItems);
    }
}
KV_EXPORT void bnSetOrientation(int32_t menu, int32_t orientation) { putField(menu, 16, 0xff, orientation); }
KV_EXPORT void bnSetGripCode(int32_t menu, int32_t grip)
{
    // Grip -2 makes a strip a row and grip 3 a column, while grip 0 leaves the orientation alone.
    // The kind has to be set before the grip for this to happen.
    putField(menu, 24, 0xff, grip);
    // A docked strip lies along its side: a row on the top and bottom bars, a column on the others.
    if (grip != 0 && bnKind(menu) == 5) putField(menu, 16, 0xff, std::abs(grip) <= 2 ? 1 : 2);
}

KV_EXPORT int32_t bnItemMenuFlag(int32_t item)
{
    if (item <= 0) return 0;
    MenuDbScope scope;
    return signed16(m_a4gci2(item));
}
KV_EXPORT void bnSetItemMenuFlag(int32_t item, int32_t flag) { putField2(item, 0, flag); }
KV_EXPORT int32_t bnItemGroup(int32_t item)
{
    if (item <= 0) return 0;
    MenuDbScope scope;
    return signed16(static_cast<int32_t>(static_cast<uint32_t>(m_a4gci2(item)) >> 16));
}
KV_EXPORT void bnSetItemGroup(int32_t item, int32_t group) { putField2(item, 16, group); }

// ---- geometry ----

KV_EXPORT int32_t bnPutGeometry(int32_t firstWord, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (id <= 0) return kv::fail(1);
    MenuDbScope scope;
    // The geometry record holds three rectangles of 4 words, and firstWord counts from 1: 1 is the
    // window rectangle, 5 and 9 the two others.
    int32_t record = first(id, kRelGeometry);
    if (record == 0) {
        if (m_a4cd(&record) != 0) return kv::fail(1);
        // A new record is zeroed over its 12 words, so rectangles not yet set read as zeros. It is
        // linked to id only after that, and dropped if the zeroing fails.
        const int32_t zero[12] = {};
        if (m_a4pdn(record, 1, 12, zero) != 0) {
            m_a4finf(record);
            return kv::fail(1);
        }
        m_a4l(id, kRelGeometry, record, 0);
    }
    const int32_t words[4] = {x, y, width, height};
    if (m_a4pdn(record, firstWord, 4, words) != 0) return kv::fail(1);
    return 0;
}
KV_EXPORT int32_t bnSetWindowRect(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) { return bnPutGeometry(1, id, x, y, w, h); }
KV_EXPORT int32_t bnSetRectB(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) { return bnPutGeometry(5, id, x, y, w, h); }
KV_EXPORT int32_t bnSetRectC(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) { return bnPutGeometry(9, id, x, y, w, h); }

}  // extern "C"
