// Shortcut keys: the text and display forms of a key, keys from events, the
// registered-key table and its queries, and the list of menus whose items
// may take keys.
//
// Invariants
//  - The table keeps the order of registration; the first entry with a key
//    is the one that counts.
//  - A failed add or a refused registration leaves the table as it was.
//  - Key texts are read only over their own 5 bytes (or up to a NUL).
#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "hlwaz/status.h"
#include "internal.h"
#include "menus/menudb.h"
#include "menus/shortcuts.h"
#include "state.h"

namespace kv::menus {
namespace {

constexpr int32_t kTextField = 5;
constexpr size_t kGrowth = 100;

using Entry = parts::Shortcut;
using parts::Function;

bool sameKey(const Entry& e, const char* key) { return e.key[0] == key[0] && e.key[1] == key[1]; }

const Entry* firstWithKey(const char* key)
{
    for (const Entry& e : menusState().shortcuts.table)
        if (sameKey(e, key)) return &e;
    return nullptr;
}

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int32_t codeToText(const char* from, char* to)
{
    std::memset(to, ' ', kTextField);
    int32_t at = 0;
    const auto mod = static_cast<unsigned char>(from[0]);
    if (mod != ' ') {
        if (mod & 1) to[at++] = '^';
        if (mod & 2) to[at++] = 'S';
    }
    const auto key = static_cast<unsigned char>(from[1]);
    if (isUpper(static_cast<char>(key)) || isDigit(static_cast<char>(key))) {
        to[at] = static_cast<char>(key);
        return 0;
    }
    if (key >= 112 && key <= 135) {
        const int32_t n = key - 111;
        to[at++] = 'F';
        // Left-aligned in two bytes, a one-digit number followed by a NUL.
        if (n >= 10) {
            to[at++] = static_cast<char>('0' + n / 10);
            to[at] = static_cast<char>('0' + n % 10);
        } else {
            to[at++] = static_cast<char>('0' + n);
            to[at] = '\0';
        }
        return 0;
    }
    if (key == 0x21 || key == 0x22) {
        to[at++] = 'P';
        to[at] = key == 0x21 ? 'U' : 'D';
        return 0;
    }
    return kv::fail(1);
}

int32_t textToCode(const char* from, char* to)
{
    int32_t n = 0;
    while (n < kTextField && from[n] != '\0') ++n;
    while (n > 0 && from[n - 1] == ' ') --n;
    to[0] = to[1] = ' ';
    if (n == 0) return kv::fail(1);
    const char c0 = from[0];
    const bool fp = c0 == 'F' || c0 == 'f' || c0 == 'P' || c0 == 'p';
    const bool plain = n == 1 || (n == 2 && fp) || (n == 3 && (c0 == 'F' || c0 == 'f'));
    int32_t at = 0;
    if (!plain) {
        int32_t mod = -1;
        if (from[at] == '^') {
            mod = 1;
            ++at;
        }
        // "S" is Shift only when a key follows it: "^S" is Ctrl+S.
        if ((from[at] == 'S' || from[at] == 's') && at + 1 < n) {
            mod = (mod < 0 ? 0 : mod) | 2;
            ++at;
        }
        if (mod >= 0) to[0] = static_cast<char>(mod);
    }
    const std::string_view rest(from + at, static_cast<size_t>(n - at));
    if (rest.size() > 1) {
        if (rest[0] == 'F' || rest[0] == 'f') {
            int32_t value = 0;
            for (size_t i = 1; i < rest.size(); ++i) {
                if (!isDigit(rest[i])) return kv::fail(1);
                value = value * 10 + (rest[i] - '0');
            }
            if (111 + value > 255) return kv::fail(1);
            to[1] = static_cast<char>(111 + value);
            return 0;
        }
        if ((rest[0] == 'P' || rest[0] == 'p') && rest.size() == 2) {
            if (rest[1] == 'U' || rest[1] == 'u') {
                to[1] = 0x21;
                return 0;
            }
            if (rest[1] == 'D' || rest[1] == 'd') {
                to[1] = 0x22;
                return 0;
            }
        }
        return kv::fail(1);
    }
    if (rest.empty()) return kv::fail(1);
    const char c = rest[0];
    if (isUpper(c) || isDigit(c)) to[1] = c;
    else if (c >= 'a' && c <= 'z') to[1] = static_cast<char>(c - 32);
    else return kv::fail(1);
    return 0;
}

int32_t appendEntry(Entry&& e)
{
    try {
        if (menusState().shortcuts.table.size() == menusState().shortcuts.table.capacity()) menusState().shortcuts.table.reserve(menusState().shortcuts.table.size() + kGrowth);
        menusState().shortcuts.table.push_back(std::move(e));
        menusState().shortcuts.textsStale = true;
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    return 0;
}

int32_t removeAt(std::vector<Entry>::iterator at)
{
    if (at == menusState().shortcuts.table.end()) return kv::fail(2);
    menusState().shortcuts.table.erase(at);
    menusState().shortcuts.textsStale = true;
    return 0;
}

}  // namespace

int32_t replaceItemEntries(const std::vector<ItemKey>& keys)
{
    try {
        std::vector<Entry> next;
        next.reserve(((menusState().shortcuts.table.size() + keys.size()) / kGrowth + 1) * kGrowth);
        for (const Entry& e : menusState().shortcuts.table)
            if (e.kind != 0) next.push_back(e);
        for (const ItemKey& k : keys) next.push_back(Entry{0, {k.key[0], k.key[1]}, k.command, k.item, {}});
        menusState().shortcuts.table.swap(next);
        menusState().shortcuts.textsStale = true;
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

void resetShortcuts()
{
    menusState().shortcuts.table.clear();
    menusState().shortcuts.table.shrink_to_fit();
    menusState().shortcuts.functions.clear();
}

}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

KV_EXPORT int32_t bnKeyTextCode(int32_t direction, const char* from, char* to)
{
    if (!from || !to) return kv::fail(1);
    return direction == 0 ? codeToText(from, to) : textToCode(from, to);
}

KV_EXPORT int32_t bnKeyFromEvent(int32_t c, int32_t m, char* key)
{
    key[0] = key[1] = ' ';
    if (m != 0) key[0] = static_cast<char>(m);
    if (c >= 1 && c <= 26) {
        key[0] = static_cast<char>((m != 0 ? m : 0) | 1);
        key[1] = static_cast<char>(c + 64);
    } else if (c >= 65 && c <= 123) {
        key[1] = static_cast<char>(c >= 'a' ? c - 32 : c);
    } else if (c >= 401 && c <= 424) {
        key[1] = static_cast<char>(c - 289);
    } else if (c == 441 || c == 442) {
        key[1] = c == 441 ? 0x21 : 0x22;
    } else {
        return kv::fail(1);
    }
    return 0;
}

KV_EXPORT int32_t bnShortcutCode(int32_t code, int32_t modifiers, char* key)
{
    return bnKeyFromEvent(code, modifiers, key);
}

KV_EXPORT int32_t bnKeyName(const char* key, char* text, int32_t size, int32_t* length)
{
    *length = 0;
    std::string name;
    switch (key[0]) {
    case 1: name = "Ctrl+"; break;
    case 2: name = "Shift+"; break;
    case 3: name = "Ctrl+Shift+"; break;
    default: break;
    }
    const auto k = static_cast<unsigned char>(key[1]);
    // Digits, which the text form gives, are named as themselves too.
    if (isUpper(static_cast<char>(k)) || isDigit(static_cast<char>(k))) name += static_cast<char>(k);
    else if (k >= 0x70 && k <= 0x87) name += "F" + std::to_string(k - 111);
    else if (k == 0x21) name += "PgUp";
    else if (k == 0x22) name += "PgDn";
    if (static_cast<int32_t>(name.size()) > size) return kv::fail(5);
    std::memcpy(text, name.data(), name.size());
    if (static_cast<int32_t>(name.size()) < size) text[name.size()] = '\0';
    *length = static_cast<int32_t>(name.size());
    return 0;
}

KV_EXPORT int32_t bnShortcutAdd(int32_t kind, int32_t command, int32_t item, const char* text, int32_t length,
                                const char* key)
{
    Entry e;
    e.kind = kind;
    e.key = {key[0], key[1]};
    e.command = command;
    e.item = item;
    try {
        if (kind != 0 && text && length > 0) e.text.assign(text, static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    return appendEntry(std::move(e));
}

KV_EXPORT int32_t bnShortcutAddItem(int32_t command, int32_t item, const char* key)
{
    return bnShortcutAdd(0, command, item, nullptr, 0, key);
}

KV_EXPORT int32_t bnShortcutAddText(int32_t kind, const char* text, int32_t length, const char* key)
{
    return bnShortcutAdd(kind, 0, 0, text, length, key);
}

KV_EXPORT int32_t bnShortcutRemove(const char* key, int32_t command, int32_t item)
{
    if (key)
        return removeAt(std::find_if(menusState().shortcuts.table.begin(), menusState().shortcuts.table.end(), [&](const Entry& e) { return sameKey(e, key); }));
    return removeAt(std::find_if(menusState().shortcuts.table.begin(), menusState().shortcuts.table.end(), [&](const Entry& e) {
        return e.kind == 0 && e.command == command && e.item == item;
    }));
}

KV_EXPORT int32_t bnShortcutRemoveKey(const char* key) { return bnShortcutRemove(key, 0, 0); }

KV_EXPORT int32_t bnShortcutRemoveItem(int32_t command, int32_t item) { return bnShortcutRemove(nullptr, command, item); }

KV_EXPORT int32_t bnShortcutCount(void) { return static_cast<int32_t>(menusState().shortcuts.table.size()); }

KV_EXPORT int32_t bnFindShortcut(const char* key, int32_t* command, int32_t* item, int32_t* kind, char* text,
                                 int32_t size, int32_t* length)
{
    *command = *item = 0;
    *kind = 0;
    if (length) *length = 0;
    const Entry* e = firstWithKey(key);
    if (!e) return kv::fail(2);
    *kind = e->kind;
    if (e->kind != 0) {
        const auto n = static_cast<int32_t>(e->text.size());
        if (length) *length = n;
        if (text && n <= size) std::memcpy(text, e->text.data(), e->text.size());
        return kv::fail(2);
    }
    *command = e->command;
    *item = e->item;
    return 0;
}

KV_EXPORT int32_t bnShortcutFindKey(const char* key, int32_t* command, int32_t* item, int32_t* kind, char* text,
                                    int32_t size, int32_t* length)
{
    return bnFindShortcut(key, command, item, kind, text, size, length);
}

KV_EXPORT int32_t bnShortcutOfItem(int32_t command, int32_t item, char* key)
{
    for (const Entry& e : menusState().shortcuts.table) {
        if (e.kind == 0 && e.command == command && e.item == item) {
            key[0] = e.key[0];
            key[1] = e.key[1];
            return 0;
        }
    }
    return kv::fail(2);
}

KV_EXPORT int32_t bnShortcutText(const char* key, char* text, int32_t size, int32_t* length)
{
    *length = 0;
    const Entry* e = firstWithKey(key);
    if (!e) return kv::fail(2);
    if (e->kind == 0 || static_cast<int32_t>(e->text.size()) > size) return kv::fail(1);
    std::memcpy(text, e->text.data(), e->text.size());
    *length = static_cast<int32_t>(e->text.size());
    return 0;
}

KV_EXPORT int32_t bnShortcutKind(const char* key, int32_t* kind)
{
    *kind = 0;
    const Entry* e = firstWithKey(key);
    if (!e) return kv::fail(2);
    *kind = e->kind;
    return 0;
}

KV_EXPORT int32_t bnListShortcuts(char* keys, int32_t* commands, int32_t* items, int32_t capacity, int32_t* count)
{
    *count = 0;
    if (static_cast<int32_t>(menusState().shortcuts.table.size()) > capacity) return kv::fail(1);
    for (const Entry& e : menusState().shortcuts.table) {
        keys[2 * *count] = e.key[0];
        keys[2 * *count + 1] = e.key[1];
        commands[*count] = e.command;
        items[*count] = e.item;
        ++*count;
    }
    return 0;
}

KV_EXPORT int32_t bnShortcutList(char* keys, int32_t* commands, int32_t* items, int32_t capacity, int32_t* count)
{
    return bnListShortcuts(keys, commands, items, capacity, count);
}

KV_EXPORT int32_t bnShortcutRegister(int32_t item, const char* key)
{
    if (firstWithKey(key)) return kv::fail(1);
    std::string menuName, itemName;
    {
        // Ids come from callers' tables: checked before any record routine sees them.
        MenuDbScope scope;
        if (!isNamedRecord(item)) return kv::fail(1);
        const int32_t menu = menuOfItem(item);
        if (!isNamedRecord(menu)) return kv::fail(1);
        menuName = nameOf(menu);
        itemName = nameOf(item);
    }
    if (menuName.empty() || itemName.empty()) return kv::fail(1);
    int32_t command = 0;
    bnFindCommand(menuName.data(), static_cast<int32_t>(menuName.size()), &command);
    if (command == 0) return kv::fail(1);
    const int32_t found = firstItem(command, itemName.data(), static_cast<int32_t>(itemName.size()));
    if (found == 0) return kv::fail(1);
    return bnShortcutAddItem(command, found, key) == 0 ? 0 : kv::fail(1);
}

// ---- the list of menus whose items may take keys ----

KV_EXPORT int32_t bnAddFunctionNames(const int32_t* ids, int32_t n)
{
    try {
        for (int32_t i = 0; i < n; ++i) {
            if (menusState().shortcuts.functions.size() == menusState().shortcuts.functions.capacity()) menusState().shortcuts.functions.reserve(menusState().shortcuts.functions.size() + kGrowth);
            std::string name;
            {
                MenuDbScope scope;
                if (isNamedRecord(ids[i])) name = nameOf(ids[i]);
            }
            if (name.size() > 255) name.resize(255);
            menusState().shortcuts.functions.push_back({name, 1, ids[i]});
        }
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    return 0;
}

KV_EXPORT int32_t bnInitFunctionList(void)
{
    static constexpr const char* kMenus[] = {
        "ファイル", "作図", "編集", "部品", "ウィンドウ", "ウィンドウアイコン", "シート", "ツール", "設定",
        "ﾚﾝﾀﾞﾘﾝｸﾞ", "表示", "基本補正", "補助線", "任意作業面設定", "ヘルプ", "ＨＰ", "メインメニュー",
    };
    menusState().shortcuts.functions.clear();
    std::vector<int32_t> ids;
    for (const char* name : kMenus) {
        int32_t id = 0;
        bnFindCommand(name, -1, &id);
        if (id != 0) ids.push_back(id);
    }
    return bnAddFunctionNames(ids.data(), static_cast<int32_t>(ids.size()));
}

KV_EXPORT int32_t bnFunctionCount(void) { return static_cast<int32_t>(menusState().shortcuts.functions.size()); }

KV_EXPORT int32_t bnFunctionAt(int32_t i, char* name, int32_t size)
{
    if (i < 0 || i >= static_cast<int32_t>(menusState().shortcuts.functions.size())) return 0;
    const Function& f = menusState().shortcuts.functions[static_cast<size_t>(i)];
    if (name && size > 0) {
        const size_t n = std::min(f.name.size(), static_cast<size_t>(size - 1));
        std::memcpy(name, f.name.data(), n);
        name[n] = '\0';
    }
    return f.menu;
}

KV_EXPORT void bnFreeFunctionNames(int32_t first)
{
    if (first < 0) first = 0;
    if (static_cast<size_t>(first) < menusState().shortcuts.functions.size()) menusState().shortcuts.functions.resize(static_cast<size_t>(first));
}

KV_EXPORT void bnFreeShortcutTable(void)
{
    menusState().shortcuts.table.clear();
    menusState().shortcuts.textsStale = true;
    menusState().shortcuts.table.shrink_to_fit();
}

KV_EXPORT void bnFreeKeyTables(void)
{
    bnFreeShortcutTable();
    menusState().shortcuts.functions.clear();
    menusState().shortcuts.functions.shrink_to_fit();
    bnShtcutClose();
}

}  // extern "C"
