// The item catalogue: registration by name, lookups by name and id, the
// table headers and the sub-items of structure items.
//
// Invariants
//  - Two items never share a name; names compare byte for byte over their
//    full length, the key files only narrow the search to a 20-byte prefix.
//  - A definition is made whole or not at all: a refused key-file put
//    removes what was made before it.
//  - A sub-item list is walked only inside the record's data words; a list
//    that does not add up gives 4.
#include "attributes/items.h"
#include "attributes/itemlist.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "attributes/cache.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "edit/attrs.h"
#include "hlwaz/fatal.h"
#include "hlwaz/status.h"
#include "layers/model.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "state.h"

namespace kv::attributes {

const std::array<std::string_view, 36> arItemTypeNames = {"整数",
                                                          "実数",
                                                          "倍精度",
                                                          "テキスト",
                                                          "テキスト（ファイル）",
                                                          "イメージ",
                                                          "イメージ（ファイル）",
                                                          "音声",
                                                          "音声（ファイル）",
                                                          "アプリケーション",
                                                          "World Wide Web",
                                                          "表",
                                                          "整数関数",
                                                          "実数関数",
                                                          "倍精度関数",
                                                          "日付",
                                                          "ファイル",
                                                          "長さ",
                                                          "面積",
                                                          "体積",
                                                          "構造体",
                                                          "インフォメーションID",
                                                          "ブール",
                                                          "時間",
                                                          "日付時間",
                                                          "金額",
                                                          "参照",
                                                          "選択",
                                                          "選択（テキスト）",
                                                          "選択（整数）",
                                                          "選択（倍精度）",
                                                          "ラジオ",
                                                          "式",
                                                          "コマンド",
                                                          "表２",
                                                          "倍精度+テキスト"};

namespace {
constexpr std::array<char, 8> mnemonic(const char* s)
{
    std::array<char, 8> a{};
    for (size_t i = 0; i < 8 && s[i] != '\0'; ++i) a[i] = s[i];
    return a;
}
}  // namespace

const std::array<std::array<char, 8>, 21> arItemTypeMnemonics = {
    mnemonic("MLONG"),  mnemonic("MFLOAT"), mnemonic("MDOUBLE"), mnemonic("MTXT"),  mnemonic("MTXTF"), mnemonic("MBMP"),
    mnemonic("MBMPF"),  mnemonic("MWAV"),   mnemonic("MWAVF"),   mnemonic("MAPP"),  mnemonic("MWWW"),  mnemonic("MTBL"),
    mnemonic("MLFUMC"), mnemonic("MFFUMC"), mnemonic("MDFUMC"),  mnemonic("MDATE"), mnemonic("MFILE"), mnemonic("MLEN"),
    mnemonic("MAREA"),  mnemonic("MVOL"),   mnemonic("MSTRUCT")};

const std::array<arBuiltinItem, 30> arBuiltinItems = {{
    {49001, "日付", 4},
    {49002, "", 0},
    {49003, "タイトル", 4},
    {49004, "コメント文", 4},
    {49005, "ユーザ名", 4},
    {49006, "親ＩＤ", 4},
    {49007, "ウィンドウ情報", 1},
    {49008, "表示対象", 1},
    {49009, "Temporary表示対象", 1},
    {49010, "表示対象(KER)", 1},
    {49011, "", 0},
    {49012, "", 0},
    {49013, "", 0},
    {49014, "", 0},
    {49015, "", 0},
    {49016, "", 0},
    {49017, "", 0},
    {49018, "", 0},
    {49019, "", 0},
    {49020, "", 0},
    {49021, "", 0},
    {49022, "", 0},
    {49023, "", 0},
    {49024, "", 0},
    {49025, "", 0},
    {49026, "", 0},
    {49027, "", 0},
    {49028, "", 0},
    {49029, "", 0},
    {49030, "", 0},
}};

const std::array<arBuiltinItem, 6> arMemoItems = {{
    {48004, "メモ_文字列", 4},
    {48005, "メモ_テキストファイル", 5},
    {48007, "メモ_イメージファイル", 7},
    {48009, "メモ_音声ファイル", 9},
    {48010, "メモ_アプリケーション", 10},
    {48017, "メモ_ファイル", 17},
}};

namespace {

constexpr char kItemSetName[] = "%&属性項目";
constexpr char kItemVariable[] = "属性項目";
constexpr char kTableSetName[] = "一般表";
constexpr char kTableVariable[] = "一般表  ";
constexpr int32_t kNameKeyBytes = kNameKeyWidth;
constexpr int32_t kMaxSubName = 28;

int32_t nameLength(const char* s) { return static_cast<int32_t>(std::strlen(s)); }

std::string_view view(const char* name, int32_t length)
{
    return length > 0 && name ? std::string_view(name, static_cast<size_t>(length)) : std::string_view{};
}

void nameKey(std::string_view name, char (&key)[kNameKeyBytes])
{
    std::memset(key, ' ', sizeof key);
    std::memcpy(key, name.data(), std::min(name.size(), sizeof key));
}

// The definition record of a user item by name, 0 none.
int32_t findDefinition(std::string_view name)
{
    const CacheState& c = cache();
    if (c.nameFile > 0) {
        char key[kNameKeyBytes];
        nameKey(name, key);
        const int32_t prefix = static_cast<int32_t>(std::min<size_t>(name.size(), kNameKeyBytes));
        bool answered = false;
        if (const int32_t r = nameMemoFind(c.nameFile, key, name, &answered); answered) return r;
        int32_t entry[6] = {};
        const int32_t saved = azerr;
        int32_t st = m_k4fget(c.nameFile, key, prefix, entry);
        while (st == 0 && std::memcmp(entry, key, static_cast<size_t>(prefix)) == 0) {
            if (nameOf(entry[5]) == name) {
                azerr = saved;
                return entry[5];
            }
            st = m_k4fget(c.nameFile, key, 0, entry);
        }
        azerr = saved;
        return 0;
    }
    for (const int32_t m : members(c.itemSet))
        if (nameOf(m) == name) return m;
    return 0;
}

int32_t findById(int32_t id)
{
    const CacheState& c = cache();
    if (id <= 0 || id >= kFirstBuiltin) return 0;
    if (c.idFile > 0) {
        int32_t entry[2] = {};
        const int32_t saved = azerr;
        const int32_t st = m_k4fget(c.idFile, &id, 1, entry);
        azerr = saved;
        return st == 0 && entry[0] == id && valid(entry[1]) ? entry[1] : 0;
    }
    for (const int32_t m : members(c.itemSet)) {
        const std::vector<int32_t> w = words(m);
        if (!w.empty() && w[0] == id) return m;
    }
    return 0;
}

int32_t builtinIndex(std::string_view name)
{
    for (size_t i = 0; i < arBuiltinItems.size(); ++i)
        if (arBuiltinItems[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

// Makes a named set with its record-1 variable, unless the variable names
// a set already; *made tells whether the variable was written.
int32_t namedSetOf(const char* setName, const char* variableName, int32_t memberType, bool oldLayoutReplaced,
                   bool* made = nullptr)
{
    if (made) *made = false;
    const int32_t named = variable(variableName);
    if (named != 0 && recordType(named) > kNamedSetBase && !(oldLayoutReplaced && recordType(named) == 2)) return named;
    int32_t set = 0;
    const int32_t saved = azerr;
    if (m_a5iqsi(setName, nameLength(setName), &set) != 0) set = 0;
    azerr = saved;
    if (set == 0) m_a5cs(setName, nameLength(setName), memberType, &set);
    if (set <= 0) return 0;
    putVariable(variableName, set);
    if (made) *made = true;
    return set;
}

// The key files are not journaled: only the undo steps of slot 1's drawing
// carry the callbacks that keep them in step.
bool slotOneDrawing()
{
    int32_t db = 0;
    b1SlotDb(1, &db);
    return db != 0 && db == currentDb();
}

// Undo data of a definition: [action, record, item, key length, 20 key bytes].
constexpr int32_t kDefUndoWords = 4 + kNameKeyBytes / 4;
// Of a rename: [3, record, new key length, new key, old key length, old key].
constexpr int32_t kRenameUndoWords = 2 + 2 * (1 + kNameKeyBytes / 4);

// Deletes the name entry of record under key (its first prefix bytes): 0;
// 11 not there; else the read's status.
int32_t deleteNameEntry(int32_t file, const char* key, int32_t prefix, int32_t record)
{
    if (prefix <= 0) prefix = kNameKeyBytes;  // a count of 0 would read at the cursor
    const uint64_t before = nameMemoBefore(file);
    int32_t got[6] = {};
    int32_t st = m_k4fget(file, key, prefix, got);
    while (st == 0 && std::memcmp(got, key, static_cast<size_t>(prefix)) == 0 && got[5] != record)
        st = m_k4fget(file, key, 0, got);
    if (st != 0) return st;
    if (std::memcmp(got, key, static_cast<size_t>(prefix)) != 0) return kv::fail(11);
    st = m_k4fdel(file, key, 0, got);
    if (st == 0) nameMemoDelete(file, before, reinterpret_cast<const char*>(got), record);
    return st;
}

int32_t putNameEntry(int32_t file, const char* key, int32_t record)
{
    int32_t entry[6];
    std::memcpy(entry, key, kNameKeyBytes);
    entry[5] = record;
    const uint64_t before = nameMemoBefore(file);
    const int32_t st = m_k4fput(file, key, kNameKeyBytes, entry, "INTO");
    if (st == 0) nameMemoPut(file, before, key, record);
    return st;
}

// Action 1: the definition's entries leave the key files.
int32_t undoDefinition(int32_t nameFile, int32_t idFile, const int32_t* data)
{
    const int32_t record = data[1], item = data[2];
    const int32_t prefix = std::clamp(data[3], 0, kNameKeyBytes);
    const char* key = reinterpret_cast<const char*>(data + 4);
    if (idFile > 0) {
        int32_t got[2] = {};
        int32_t st = m_k4fget(idFile, &item, 1, got);
        while (st == 0 && got[0] == item && got[1] != record) st = m_k4fget(idFile, &item, 0, got);
        if (st != 0) return azerr * 1000 + 3;
        if (got[0] != item) return kv::fail(4);
        if (m_k4fdel(idFile, &item, 0, got) != 0) return azerr * 1000 + 3;
    }
    if (nameFile > 0 && deleteNameEntry(nameFile, key, prefix, record) != 0) return azerr * 1000 + 3;
    return 0;
}

// Action 2: they come back.
int32_t redoDefinition(int32_t nameFile, int32_t idFile, const int32_t* data)
{
    const int32_t record = data[1], item = data[2];
    const char* key = reinterpret_cast<const char*>(data + 4);
    if (idFile > 0) {
        int32_t entry[2] = {item, record};
        if (m_k4fput(idFile, &item, 1, entry, "TO") != 0) return azerr * 1000 + 6;
    }
    if (nameFile > 0 && putNameEntry(nameFile, key, record) != 0) return azerr * 1000 + 5;
    return 0;
}

// Action 3: the name entry under the new key goes back under the old one;
// the caller swaps the two keys in the data.
int32_t undoRename(int32_t nameFile, const int32_t* data)
{
    if (nameFile <= 0) return 0;
    const int32_t record = data[1];
    const int32_t* now = data + 2;
    const int32_t* before = now + 1 + kNameKeyBytes / 4;
    const int32_t prefix = std::clamp(now[0], 0, kNameKeyBytes);
    if (deleteNameEntry(nameFile, reinterpret_cast<const char*>(now + 1), prefix, record) != 0) return azerr * 1000 + 3;
    if (putNameEntry(nameFile, reinterpret_cast<const char*>(before + 1), record) != 0) return azerr * 1000 + 5;
    return 0;
}

// The sub-item variables of a definition: (number, word index of the value).
struct SubItem {
    int32_t number;
    size_t value;   // index of value word 1
    int32_t words;  // value words in use
};

// 0, or 4 when the list does not add up.
int32_t subItems(const std::vector<int32_t>& w, std::vector<SubItem>& out)
{
    out.clear();
    size_t at = 3;
    while (at < w.size()) {
        const uint32_t head = static_cast<uint32_t>(w[at]);
        const size_t used = head & 0xff, room = (head >> 8) & 0xff, keyWords = head >> 24;
        if (keyWords != 1 || used > room) return 4;
        const size_t next = at + 1 + keyWords + room;
        if (next > w.size()) return 4;
        out.push_back({w[at + 1], at + 2, static_cast<int32_t>(used)});
        at = next;
    }
    return 0;
}

// The definition of a structure item: 0, 2 none, 3 not a structure.
int32_t structure(int32_t item, int32_t* record)
{
    ensureLoaded();
    *record = findById(item);
    if (*record == 0) return 2;
    const std::vector<int32_t> w = words(*record);
    if (w.size() < 2 || w[1] != 21) return 3;
    return 0;
}

}  // namespace

}  // namespace kv::attributes

using namespace kv::attributes;

extern "C" {

int32_t arItemSetGet(void)
{
    CacheState& c = cache();
    bool made = false;
    const int32_t set = namedSetOf(kItemSetName, kItemVariable, 10, true, &made);
    if (set == 0) return kv::fail(1);
    c.itemSet = set;
    if (made && slotOneDrawing()) {
        // Undone, the set is gone: the cache forgets it (flag 0).
        const int32_t data[3] = {4, 0, set};
        undo_add_restore_callback(arDefUndoCallback, nullptr, data, 3);
    }
    return 0;
}

int32_t arDefUndoCallback(const int32_t* words, int32_t count)
{
    if (!words || count < 1) return 0;
    std::vector<int32_t> data(words, words + count);
    CacheState& c = cache();
    const int32_t db = currentDb();
    int32_t nameFile = 0, idFile = 0;
    keyFilesOf(db, &nameFile, &idFile);
    int32_t st = 0;
    switch (data[0]) {
    case 1:
    case 2:
        if (count < kDefUndoWords) return 0;
        st = data[0] == 1 ? undoDefinition(nameFile, idFile, data.data())
                          : redoDefinition(nameFile, idFile, data.data());
        data[0] = 3 - data[0];
        break;
    case 3: {
        if (count < kRenameUndoWords) return 0;
        st = undoRename(nameFile, data.data());
        const auto half = data.begin() + 2;
        std::swap_ranges(half, half + 1 + kNameKeyBytes / 4, half + 1 + kNameKeyBytes / 4);
        break;
    }
    case 4:
        if (count < 3) return 0;
        if (c.owner == db) c.itemSet = data[1] != 0 ? data[2] : 0;
        data[1] = data[1] != 0 ? 0 : 1;
        break;
    default: return 0;
    }
    undo_add_restore_callback(arDefUndoCallback, nullptr, data.data(), count);
    return st;
}

int32_t arTableSetGet(void)
{
    CacheState& c = cache();
    if (c.tableSet != 0 && valid(c.tableSet)) return 0;
    c.tableSet = namedSetOf(kTableSetName, kTableVariable, 2, false);
    return c.tableSet == 0 ? kv::fail(1) : 0;
}

int32_t arhdef(const char* name, int32_t length, int32_t* result)
{
    *result = 0;
    if (arTableSetGet() != 0) return 0;
    const std::string_view wanted = view(name, length);
    for (const int32_t m : members(cache().tableSet))
        if (nameOf(m) == wanted) {
            *result = -m;
            return 0;
        }
    int32_t header = 0;
    if (m_a4ci(cache().tableSet, &header) != 0 || header <= 0) return 0;
    m_a5pnam(header, name, length);
    *result = header;
    return 0;
}

int32_t arItemDefByName(const char* name, int32_t length, int32_t* result)
{
    *result = 0;
    ensureLoaded();
    const std::string_view wanted = view(name, length);
    if (const int32_t i = builtinIndex(wanted); i >= 0) {
        *result = -(i + 1);
        return 0;
    }
    *result = findDefinition(wanted);
    return 0;
}

int32_t arFindItemByName(const char* name, int32_t length, int32_t* id, int32_t* type)
{
    *id = *type = 0;
    int32_t r = 0;
    if (arItemDefByName(name, length, &r) != 0) return azerr;
    if (r < 0) {
        *id = arBuiltinItems[static_cast<size_t>(-r - 1)].id;
        *type = arBuiltinItems[static_cast<size_t>(-r - 1)].type;
    } else if (r > 0) {
        const std::vector<int32_t> w = words(r);
        if (w.size() >= 2) {
            *id = w[0];
            *type = w[1];
        }
    }
    return 0;
}

int32_t arItemDefFind(int32_t id, int32_t* record)
{
    ensureLoaded();
    *record = findById(id);
    return 0;
}

int32_t arItemName(int32_t id, char* name, int32_t capacity, int32_t* length, int32_t* type)
{
    *length = 0;
    capacity = std::max(capacity, 0);
    std::string found;
    if (id >= kFirstBuiltin) {
        if (id >= kFirstBuiltin + static_cast<int32_t>(arBuiltinItems.size())) return 0;
        const arBuiltinItem& b = arBuiltinItems[static_cast<size_t>(id - kFirstBuiltin)];
        found = b.name;
        *type = b.type;
    } else {
        ensureLoaded();
        const int32_t record = findById(id);
        if (record == 0) return 0;
        const std::vector<int32_t> w = words(record);
        if (w.size() >= 2) *type = w[1];
        found = nameOf(record);
    }
    const int32_t n = std::min(static_cast<int32_t>(found.size()), capacity);
    if (n > 0) std::memcpy(name, found.data(), static_cast<size_t>(n));
    *length = n;
    return n < static_cast<int32_t>(found.size()) ? kv::fail(1) : 0;
}

int32_t artpvl(const char* name, int32_t length, int32_t type, int32_t* id)
{
    ensureLoaded();
    CacheState& c = cache();
    const bool undoSteps = slotOneDrawing();
    const int32_t wantedId = *id;
    *id = 0;
    const std::string_view wanted = view(name, length);
    if (builtinIndex(wanted) >= 0) return kv::fail(1);
    if (const int32_t existing = findDefinition(wanted); existing != 0) {
        const std::vector<int32_t> w = words(existing);
        if (w.size() < 2) return kv::fail(1);
        if (w[1] != type) m_a4pd(existing, 2, type);
        *id = -w[0];
        return 0;
    }
    const int32_t newId = wantedId != 0 ? wantedId : c.lastId + 1;
    // Packed words carry 16 bits of the item id.
    if (newId <= 0 || newId > 0xffff) return kv::fail(8);
    if ((c.itemSet == 0 || !valid(c.itemSet)) && arItemSetGet() != 0) return kv::fail(1);
    int32_t record = 0;
    if (m_a4ci(c.itemSet, &record) != 0 || record <= 0) return kv::fail(1);
    int32_t head[3] = {newId, type, 0};
    int32_t n = 2;
    if (type == 12) {
        int32_t header = 0;
        arhdef(name, length, &header);
        head[2] = -header;
        n = 3;
    }
    if (m_a4pdn(record, 1, n, head) != 0 || m_a5pnam(record, name, length) != 0) {
        m_a4finf(record);
        return kv::fail(1);
    }
    char key[kNameKeyBytes];
    nameKey(wanted, key);
    const int32_t prefix = std::min(std::max(length, 0), kNameKeyBytes);
    if (c.nameFile > 0 && putNameEntry(c.nameFile, key, record) != 0) {
        m_a5dnam(record);
        m_a4finf(record);
        return kv::fail(5);
    }
    if (c.idFile > 0) {
        int32_t entry[2] = {newId, record};
        if (m_k4fput(c.idFile, &newId, 1, entry, "TO") != 0) {
            const int32_t saved = azerr;
            if (c.nameFile > 0) deleteNameEntry(c.nameFile, key, prefix, record);
            azerr = saved;
            m_a5dnam(record);
            m_a4finf(record);
            return kv::fail(6);
        }
    }
    if (wantedId == 0 || (newId < kFirstMemoItem && newId > c.lastId)) c.lastId = std::max(c.lastId, newId);
    if (undoSteps) {
        int32_t data[kDefUndoWords] = {1, record, newId, prefix};
        std::memcpy(&data[4], key, sizeof key);
        undo_add_restore_callback(arDefUndoCallback, nullptr, data, kDefUndoWords);
    }
    *id = newId;
    return 0;
}

int32_t arDefineNew(const char* name, int32_t length, int32_t type, int32_t* id)
{
    *id = 0;
    return artpvl(name, length, type, id);
}

int32_t arstpv(int32_t item, const char* name, int32_t length, int32_t type, int32_t size, int32_t* number)
{
    *number = 0;
    ensureLoaded();
    const int32_t record = findById(item);
    if (record == 0) return kv::fail(2);
    if (type > 4 || type < 1) return kv::fail(3);
    std::vector<int32_t> w = words(record);
    if (w.size() < 2 || w[1] != 21) return kv::fail(4);
    int32_t existing = 0;
    if (arstgi(record, name, length, &existing) != 0) return azerr;
    if (existing != 0) {
        *number = existing;
        return kv::fail(1);
    }
    // The variable list holds values of at most 10 words.
    if (length < 0 || length > kMaxSubName) return kv::fail(7);
    const int32_t count = w.size() >= 3 ? w[2] : 0;
    std::vector<int32_t> value(3 + static_cast<size_t>((length + 3) / 4), 0);
    value[0] = type;
    value[1] = size;
    value[2] = length;
    if (length > 0) std::memcpy(&value[3], name, static_cast<size_t>(length));
    const int32_t key = count + 1;
    if (m_a4pd(record, 3, key) != 0) return kv::fail(1);
    m_a4pvlp(record, 4, &key, 1, value.data(), static_cast<int32_t>(value.size()));
    *number = key;
    return 0;
}

int32_t arstgn(int32_t record, int32_t n, char* name, int32_t capacity, int32_t* length, int32_t* type, int32_t* size)
{
    *length = 0;
    const std::vector<int32_t> w = words(record);
    if (w.size() < 3 || n < 1 || n > w[2]) return kv::fail(4);
    std::vector<SubItem> subs;
    if (subItems(w, subs) != 0) return kv::fail(4);
    for (const SubItem& s : subs) {
        if (s.number != n) continue;
        if (s.words < 3) return kv::fail(4);
        const int32_t bytes = w[s.value + 2];
        if (bytes < 0 || bytes > 4 * (s.words - 3)) return kv::fail(4);
        *type = w[s.value];
        *size = w[s.value + 1];
        const int32_t k = std::min(bytes, std::max(capacity, 0));
        if (k > 0) std::memcpy(name, &w[s.value + 3], static_cast<size_t>(k));
        *length = k;
        return k < bytes ? kv::fail(1) : 0;
    }
    return kv::fail(4);
}

int32_t arSubItemGet(int32_t item, int32_t n, char* name, int32_t capacity, int32_t* length, int32_t* type,
                     int32_t* size)
{
    *length = 0;
    int32_t record = 0;
    if (const int32_t st = structure(item, &record); st != 0) return kv::fail(st);
    return arstgn(record, n, name, capacity, length, type, size);
}

int32_t arSubItemNumbers(int32_t record, int32_t* numbers, int32_t capacity, int32_t* count, int32_t* cursor)
{
    *count = 0;
    const std::vector<int32_t> w = words(record);
    const int32_t total = w.size() >= 3 ? w[2] : 0;
    // The count comes from the drawing: it must match the list it counts.
    std::vector<SubItem> subs;
    if (subItems(w, subs) != 0 || total < 0 || static_cast<size_t>(total) > subs.size()) return kv::fail(4);
    int32_t next = std::max(*cursor, 0) + 1;
    while (next <= total && *count < capacity) numbers[(*count)++] = next++;
    *cursor = next <= total ? next - 1 : 0;
    return 0;
}

int32_t arSubItemList(int32_t item, int32_t* numbers, int32_t capacity, int32_t* count, int32_t* cursor)
{
    *count = 0;
    int32_t record = 0;
    if (const int32_t st = structure(item, &record); st != 0) return kv::fail(st);
    return arSubItemNumbers(record, numbers, capacity, count, cursor);
}

int32_t arstgi(int32_t record, const char* name, int32_t length, int32_t* number)
{
    *number = 0;
    const std::vector<int32_t> w = words(record);
    std::vector<SubItem> subs;
    if (subItems(w, subs) != 0) return kv::fail(4);
    const std::string_view wanted = view(name, length);
    for (const SubItem& s : subs) {
        if (s.words < 3) continue;
        const int32_t bytes = w[s.value + 2];
        if (bytes < 0 || bytes > 4 * (s.words - 3)) continue;
        const std::string_view have(reinterpret_cast<const char*>(&w[s.value + 3]), static_cast<size_t>(bytes));
        if (have == wanted) {
            *number = s.number;
            return 0;
        }
    }
    return 0;
}

int32_t arSubItemFind(int32_t item, const char* name, int32_t length, int32_t* number)
{
    *number = 0;
    int32_t record = 0;
    if (const int32_t st = structure(item, &record); st != 0) return kv::fail(st);
    return arstgi(record, name, length, number);
}

int32_t arStructSizes(int32_t record, int32_t* count, int32_t* bytes)
{
    *count = *bytes = 0;
    const std::vector<int32_t> w = words(record);
    std::vector<SubItem> subs;
    if (subItems(w, subs) != 0) return kv::fail(4);
    int64_t total = 0;
    for (const SubItem& s : subs)
        if (s.words >= 2) total += std::max(w[s.value + 1], 0);
    *count = static_cast<int32_t>(subs.size());
    *bytes = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
    return 0;
}

int32_t arStructInfo(int32_t item, int32_t* count, int32_t* bytes)
{
    *count = *bytes = 0;
    int32_t record = 0;
    if (const int32_t st = structure(item, &record); st != 0) return kv::fail(st);
    return arStructSizes(record, count, bytes);
}

int32_t artgsv(int32_t* id, char* name, int32_t capacity, int32_t* length, int32_t* type, int32_t* cursor)
{
    *id = *length = *type = 0;
    ensureLoaded();
    const int32_t set = cache().itemSet;
    if (set == 0 || !valid(set)) {
        *cursor = 0;
        return azerr = 0;
    }
    // The set's own cursor is 0 again after its last member: -1 marks that
    // end, so that the next call gives id 0 and does not start over.
    if (*cursor < 0) {
        *cursor = 0;
        return azerr = 0;
    }
    int32_t member = 0, n = 0;
    m_a4sgf(set, &member, 1, &n, cursor);
    if (n < 1 || member <= 0) {
        *cursor = 0;
        return azerr = 0;
    }
    if (*cursor == 0) *cursor = -1;
    const std::vector<int32_t> w = words(member);
    int32_t got = 0;
    const int32_t saved = azerr;
    if (w.size() < 2 || m_a5gnam2(member, name, std::max(capacity, 0), &got) > 1) {
        azerr = saved;
        return kv::fail(1);
    }
    azerr = saved;
    *id = w[0];
    *type = w[1];
    *length = std::clamp(got, 0, std::max(capacity, 0));
    return azerr = 0;
}

int32_t arstde(int32_t d, int32_t k)
{
    const std::vector<int32_t> w = words(d);
    if (w.size() < 3) return kv::fail(4);
    std::vector<SubItem> subs;
    if (subItems(w, subs) != 0) return kv::fail(4);
    const int32_t count = w[2];
    const auto gone = std::find_if(subs.begin(), subs.end(), [&](const SubItem& x) { return x.number == k; });
    if (gone == subs.end()) return azerr = 0;
    // The value's bytes: every sub-item in number order.
    int32_t total = 0, offset = 0, size = 0;
    for (const SubItem& x : subs) {
        const int32_t bytes = x.words >= 2 ? std::max(w[x.value + 1], 0) : 0;
        total += bytes;
        if (x.number < k) offset += bytes;
        if (x.number == k) size = bytes;
    }
    for (const SubItem& x : subs) {
        const int32_t number = x.number == k ? count + 1 : x.number > k ? x.number - 1 : x.number;
        if (number != x.number) m_a4pd(d, int32_t(x.value), number);  // the key word ahead of the value
    }
    m_a4pd(d, 3, count - 1);
    const int32_t key = count + 1;
    m_a4dvlp(d, 4, &key, 1);
    const int32_t item = w[0];
    if (size <= 0 || total <= 0) return azerr = 0;
    std::vector<int32_t> batch(1000);
    std::vector<char> value(static_cast<size_t>(total) + 1);
    std::vector<char> shorter(static_cast<size_t>(total));
    int32_t resume = 0;
    do {
        int32_t n = 0;
        if (arqidl(item, batch.data(), 1000, &n, &resume) != 0) m_azxxx();
        for (int32_t i = 0; i < n; ++i) {
            const int32_t record = batch[size_t(i)];
            for (int32_t occurrence = 1;; ++occurrence) {
                int32_t length = 0;
                const int32_t saved = azerr;
                const int32_t st = arGetAttrValue(record, item, occurrence, value.data(), total, &length);
                azerr = saved;
                if ((st != 0 && st != 1) || length <= 0) break;
                length = std::min(length, total);
                int32_t out = 0;
                for (int32_t b = 0; b < length; ++b)
                    if (b < offset || b >= offset + size) shorter[size_t(out++)] = value[size_t(b)];
                b0CellSetOp(record, item, occurrence, shorter.data(), out);
            }
        }
    } while (resume != 0);
    return azerr = 0;
}

int32_t arStructSubDelete(int32_t item, int32_t k)
{
    int32_t record = 0;
    if (const int32_t st = structure(item, &record); st != 0) return kv::fail(st);
    return arstde(record, k);
}

int32_t arRefUsable(int32_t reference)
{
    // Pickers hand their references back negative.
    const uint32_t packed = reference < 0 ? 0u - static_cast<uint32_t>(reference) : static_cast<uint32_t>(reference);
    const int32_t item = static_cast<int32_t>(packed & 0xFFFF), sub = static_cast<int32_t>(packed >> 16);
    ensureLoaded();
    const int32_t type = item > 0 ? itemType(item) : 0;
    if (type <= 0) return 1;
    if ((type >= 1 && type <= 4) || (type >= 18 && type <= 20)) return 0;
    if (type != 21 || sub < 1) return 1;
    int32_t record = 0;
    if (structure(item, &record) != 0) return 1;
    char name[64];
    int32_t length = 0, subType = 0, size = 0;
    const int32_t saved = azerr;
    const int32_t st = arstgn(record, sub, name, int32_t(sizeof name), &length, &subType, &size);
    azerr = saved;
    return st == 0 || st == 1 ? 0 : 1;
}

int32_t artrnm(int32_t item, const char* name, int32_t length)
{
    ensureLoaded();
    const CacheState& c = cache();
    if (c.itemSet == 0 || !valid(c.itemSet)) return kv::fail(1);
    const int32_t record = findById(item);
    if (record == 0) return kv::fail(1);
    const std::string_view wanted = view(name, length);
    if (wanted.empty()) return kv::fail(1);
    // Every item's name counts, the built-in ones too: a refused rename
    // leaves the name index as it was.
    const int32_t other = findDefinition(wanted);
    if ((other != 0 && other != record) || builtinIndex(wanted) >= 0) return kv::fail(2);
    if (other == record) return azerr = 0;
    const std::string old = nameOf(record, 400);
    char newKey[kNameKeyBytes], oldKey[kNameKeyBytes];
    nameKey(wanted, newKey);
    nameKey(old, oldKey);
    const int32_t newPrefix = std::min(std::max(length, 0), kNameKeyBytes);
    const int32_t oldPrefix = std::min(static_cast<int32_t>(old.size()), kNameKeyBytes);
    if (c.nameFile > 0) {
        if (putNameEntry(c.nameFile, newKey, record) != 0) return azerr = azerr * 1000 + 5;
        if (deleteNameEntry(c.nameFile, oldKey, oldPrefix, record) != 0) {
            const int32_t st = azerr * 1000 + 4;
            const int32_t saved = azerr;
            deleteNameEntry(c.nameFile, newKey, newPrefix, record);
            azerr = saved;
            return azerr = st;
        }
    }
    if (m_a5pnam(record, name, length) != 0) return kv::fail(1);
    if (slotOneDrawing()) {
        int32_t data[kRenameUndoWords] = {3, record};
        int32_t* now = data + 2;
        int32_t* before = now + 1 + kNameKeyBytes / 4;
        now[0] = newPrefix;
        std::memcpy(now + 1, newKey, sizeof newKey);
        before[0] = oldPrefix;
        std::memcpy(before + 1, oldKey, sizeof oldKey);
        undo_add_restore_callback(arDefUndoCallback, nullptr, data, kRenameUndoWords);
    }
    return azerr = 0;
}

void arItemDelete(int32_t record)
{
    ensureLoaded();
    const CacheState& c = cache();
    if (c.itemSet == 0 || !valid(c.itemSet) || !valid(record)) return;
    const std::vector<int32_t> w = words(record);
    const int32_t item = w.empty() ? 0 : w[0];
    const int32_t saved = azerr;
    if (c.idFile > 0 && item > 0) {
        int32_t got[2] = {};
        int32_t st = m_k4fget(c.idFile, &item, 1, got);
        while (st == 0 && got[0] == item && got[1] != record) st = m_k4fget(c.idFile, &item, 0, got);
        if (st == 0 && got[0] == item) m_k4fdel(c.idFile, &item, 0, got);
    }
    const std::string name = nameOf(record, kNameKeyBytes);
    char key[kNameKeyBytes];
    nameKey(name, key);
    const int32_t prefix = std::min(static_cast<int32_t>(name.size()), kNameKeyBytes);
    if (c.nameFile > 0) deleteNameEntry(c.nameFile, key, prefix, record);
    azerr = saved;
    const bool undoSteps = slotOneDrawing();
    m_a4finf(record);
    if (undoSteps) {
        int32_t data[kDefUndoWords] = {2, record, item, prefix};
        std::memcpy(&data[4], key, sizeof key);
        undo_add_restore_callback(arDefUndoCallback, nullptr, data, kDefUndoWords);
    }
}

void arItemDeleteByName(const char* name, int32_t length)
{
    ensureLoaded();
    const CacheState& c = cache();
    if (c.itemSet == 0 || !valid(c.itemSet)) return;
    const int32_t record = findDefinition(view(name, length));
    if (record > 0) arItemDelete(record);
}

}  // extern "C"

namespace kv::attributes {

int32_t itemType(int32_t item)
{
    if (item >= kFirstBuiltin)
        return item < kFirstBuiltin + static_cast<int32_t>(arBuiltinItems.size())
                   ? arBuiltinItems[static_cast<size_t>(item - kFirstBuiltin)].type
                   : 0;
    ensureLoaded();
    const std::vector<int32_t> w = words(findById(item));
    return w.size() >= 2 ? w[1] : 0;
}

}  // namespace kv::attributes
