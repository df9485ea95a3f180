// Relation names and relation tables.
//
// Invariants
//  - The name table and table -1 are permuted together: name position i
//    always holds the name of relation table(-1)[i]. After the one sort of
//    the run the names ascend in unsigned byte order of their 12 bytes.
//  - Each table type has its own save area; a restore puts back only what
//    a save of that type stored.
//  - Handles name list records of whatever database was current when they
//    were made; only b4RelHandleFree deletes them.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "db/relations.h"
#include "hlwa4/record.h"
#include "hlwa4/recmode.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/sort.h"
#include "hlwaz/status.h"
#include "access_internal.h"

namespace kv::db {
namespace {

// Keeps one process-wide set of relation attributes, built from a fixed list of 48 named relations
// and a few numbered zero or below, and answers lookups by number, by name or by table type. All
// access goes through state(), whose first call fills the tables. b4DbInitMode sorts the names
// once per run, and b4RelByName depends on that order for its binary search. Flag tables can be
// read, set, filled, saved and restored by callers, while resetRelationTables puts the built-in
// values back and sorts again if a sort had been done.
constexpr int32_t kLow = -10, kHigh = 100, kCount = kHigh - kLow + 1;
constexpr int32_t kNames = 48, kNameBytes = 12;

using Name = std::array<char, kNameBytes>;
using Table = std::array<int32_t, kCount>;

// Fills a fixed 12-byte field: shorter text is padded with zero bytes and longer text is cut by
// bytes, not characters. A full field has no terminator, so compare and copy by length.
constexpr Name name(const char* s)
{
    Name n{};
    for (size_t i = 0; i < n.size() && s[i] != '\0'; ++i) n[i] = s[i];
    return n;
}

// Relations 1..48: name, partner, kind, category, copy follow 1 and 2,
// delete follow, copy link. The slot of a named relation is its number.
struct Named {
    const char* name;
    int8_t partner, kind, category, copy1, copy2, deleteFollow, copyLink;
};
// The row position is the relation number minus one, so inserting or moving a row renumbers what
// follows. Partners are written as numbers on both sides: row 0 (relation 1) names 4 and row 3
// (relation 4) names 1. Relation 12 is its own partner, and 0 means no partner.
const Named kNamed[kNames] = {
    {"族親", 4, 2, 1, 0, 0, 0, 1},       {"F.P.", 3, 4, 2, 0, 0, 0, 0},
    {"B.P.", 2, 5, 2, 0, 0, 0, 0},       {"族子", 1, 3, 1, 1, 1, 1, 0},
    {"図形子", 0, 1, 1, 1, 1, 1, 1},     {"属性子", 0, 1, 1, 1, 1, 1, 1},
    {"付属親", 8, 1, 0, 0, 0, 0, 1},     {"付属子", 7, 1, 0, 1, 1, 1, 1},
    {"座標系親", 10, 1, 2, 0, 0, 0, 0},  {"座標系子", 9, 1, 2, 1, 1, 0, 1},
    {"座標系", 0, 1, 2, 1, 1, 0, 1},     {"干渉", 12, 1, 0, 0, 0, 0, 0},
    {"ＢＯＸ子", 0, 1, 2, 1, 1, 1, 1},   {"開口要素", 0, 1, 2, 1, 1, 1, 1},
    {"包含親", 16, 1, 0, 0, 0, 0, 1},    {"包含子", 15, 1, 0, 1, 1, 0, 1},
    {"表示属性", 0, 1, 2, 1, 1, 1, 1},   {"動作制御親", 19, 1, 2, 0, 0, 0, 0},
    {"動作制御子", 18, 1, 2, 0, 0, 0, 0}, {"部品ＤＢ親", 21, 1, 2, 0, 0, 0, 0},
    {"部品ＤＢ子", 20, 1, 2, 0, 0, 0, 1}, {"定義親", 23, 1, 0, 0, 0, 0, 0},
    {"定義子", 22, 1, 0, 1, 1, 2, 0},    {"ＬＯＯＰ親", 25, 1, 1, 0, 0, 0, 0},
    {"ＬＯＯＰ子", 24, 1, 1, 1, 1, 1, 0}, {"平面図", 0, 1, 1, 1, 1, 1, 1},
    {"断面図", 0, 1, 1, 1, 1, 1, 1},     {"立面図", 0, 1, 1, 1, 1, 1, 1},
    {"平面詳細図", 0, 1, 1, 1, 1, 1, 1}, {"部品属性", 0, 1, 1, 1, 1, 1, 1},
    {"立面詳細図", 0, 1, 1, 1, 1, 1, 1}, {"メニュー", 0, 1, 1, 1, 1, 1, 1},
    {"制御", 0, 1, 2, 1, 0, 1, 1},       {"動作系統親", 35, 1, 2, 0, 0, 0, 0},
    {"動作系統子", 34, 1, 2, 0, 0, 0, 0}, {"属性参照親", 37, 1, 0, 0, 0, 0, 0},
    {"属性参照子", 36, 1, 0, 0, 0, 0, 1}, {"作業面子", 0, 1, 2, 1, 1, 1, 1},
    {"属性２", 0, 1, 2, 1, 1, 1, 1},     {"メニューIMG", 0, 1, 1, 1, 1, 1, 1},
    {"積要素", 0, 1, 1, 1, 1, 1, 1},     {"図形参照親", 43, 1, 0, 0, 0, 0, 0},
    {"図形参照子", 42, 1, 0, 0, 0, 0, 1}, {"関係親", 45, 1, 0, 0, 0, 0, 1},
    {"関係子", 44, 1, 0, 1, 1, 1, 1},    {"付属関係親", 47, 1, 0, 0, 0, 0, 1},
    {"付属関係子", 46, 1, 0, 1, 1, 0, 1}, {"ＢＳ情報", 0, 1, 2, 1, 1, 1, 1},
};

struct Special {
    const char* name;
    int32_t relation;
};
const Special kSpecial[4] = {{"ＯＷＮＥＲ", -1}, {"スキーマ子", -4}, {"スキーマ親", -3}, {"名称子", -7}};

struct State {
    std::array<Name, kNames> names{};
    std::array<int32_t, kHigh + 1> order{};   // table -1 by name position 1..100
    Table slot{}, partner{}, kind{}, category{};
    std::array<Table, 7> flags{};              // tables 1..6
    std::array<Table, 7> handles{};            // handles of tables 5 and 6
    int32_t scalar = 0, scalarHandle = 0, setCopy = 0;
    // Saves cover relations 1..100 only, stored at r - 1; the entries for -10..0 are neither saved
    // nor restored.
    std::array<std::array<int32_t, kHigh>, 7> saved{};
    // Lets a restore without an earlier save leave the table alone instead of filling it with
    // zeros.
    std::array<bool, 7> hasSaved{};
    int32_t savedScalar = 0;
    bool hasSavedScalar = false;
    bool sorted = false;
};

// Maps -10 to index 0, 0 to 10 and 100 to 110. It does not check the range, so callers test the
// relation first.
int32_t at(int32_t relation) { return relation - kLow; }

void initial(State& s)
{
    // Clears more than the tables: handles, save areas, the set-copy switch and the sorted mark go
    // too. Name positions and slots above 48 stay 0.
    s = State{};
    for (int32_t r = kLow; r <= 0; ++r) s.category[at(r)] = 2;
    for (int32_t i = 0; i < kNames; ++i) {
        const Named& n = kNamed[i];
        const int32_t r = i + 1;
        s.names[size_t(i)] = name(n.name);
        s.order[size_t(r)] = r;
        s.slot[at(r)] = r;
        s.partner[at(r)] = n.partner;
        s.kind[at(r)] = n.kind;
        s.category[at(r)] = n.category;
        s.flags[1][at(r)] = n.copy1;
        s.flags[2][at(r)] = n.copy2;
        s.flags[3][at(r)] = n.deleteFollow;
        s.flags[4][at(r)] = n.copyLink;
    }
    s.kind[at(0)] = 1;
    s.kind[at(-1)] = 1;
    // Relations -3 and -4 are each other's partner and share slot -4; kinds 2 and 3 tell the two
    // directions apart.
    s.partner[at(-3)] = -4;
    s.kind[at(-3)] = 2;
    s.slot[at(-3)] = -4;
    s.partner[at(-4)] = -3;
    s.kind[at(-4)] = 3;
    s.slot[at(-4)] = -4;
    s.kind[at(-7)] = 1;
    s.slot[at(-7)] = -7;
}

State& state()
{
    static State s = [] {
        State x;
        initial(x);
        return x;
    }();
    return s;
}

// Gives null for types 0 and -1, which are no Table: the first is a single value, the second is
// indexed by name position. Callers handle both before they come here, and treat null as an
// unknown type.
Table* table(int32_t type)
{
    State& s = state();
    switch (type) {
    case -2: return &s.slot;
    case -3: return &s.partner;
    case -4: return &s.kind;
    case -5: return &s.category;
    default: return type >= 1 && type <= 6 ? &s.flags[size_t(type)] : nullptr;
    }
}

bool inRange(int32_t relation) { return relation >= kLow && relation <= kHigh; }

// Sorts the names with the kernel's tag sort; the stored order stays when
// the sort fails.
void sortNames()
{
    State& s = state();
    std::vector<int32_t> saved(kNames), index(kNames), stack(kNames);
    std::vector<char> keys(size_t(kNames) * kNameBytes);
    for (int32_t i = 0; i < kNames; ++i) {
        // Takes the present numbers rather than assuming 1..48, so names and numbers stay paired
        // even if table -1 was changed before the sort.
        saved[size_t(i)] = s.order[size_t(i + 1)];
        index[size_t(i)] = i + 1;
        std::memcpy(&keys[size_t(i) * kNameBytes], s.names[size_t(i)].data(), kNameBytes);
    }
    const int32_t field[2] = {1, kNameBytes};
    if (m_k0qstc(keys.data(), kNameBytes, index.data(), kNames, field, 1, stack.data(), kNames) != 0) {
        kv::fail(2);
        return;
    }
    // Each index entry is the 1-based old position of the name that belongs at i. If index[0] is
    // 2, position 0 receives old name 1 and order[1] receives saved[1]. Reading from the copies
    // matters, because names and order are overwritten as the loop goes.
    for (int32_t i = 0; i < kNames; ++i) {
        const size_t from = size_t(index[size_t(i)] - 1);
        std::memcpy(s.names[size_t(i)].data(), &keys[from * kNameBytes], kNameBytes);
        s.order[size_t(i + 1)] = saved[from];
    }
}

// Scans table -1, since after the sort a relation's name no longer sits at its own number. The
// result is null when no position holds the relation, and the pointer shows other text after a
// later sort or reset.
const Name* nameOf(int32_t relation)
{
    State& s = state();
    for (int32_t i = 1; i <= kNames; ++i)
        if (s.order[size_t(i)] == relation) return &s.names[size_t(i - 1)];
    return nullptr;
}

}  // namespace

int32_t relFlag(int32_t type, int32_t relation)
{
    int32_t v = 0;
    return b4RelFlagGet(type, relation, &v);
}
int32_t relPartner(int32_t relation) { return inRange(relation) ? state().partner[at(relation)] : 0; }
int32_t relKind(int32_t relation) { return inRange(relation) ? state().kind[at(relation)] : 0; }
int32_t relDeleteFollow(int32_t relation) { return inRange(relation) ? state().flags[3][at(relation)] : 0; }

void relHandleSet(int32_t type, int32_t relation, int32_t id)
{
    State& s = state();
    // Replaces the stored handle without deleting the record it named; b4RelHandleFree reads and
    // deletes first, then calls this with 0.
    if (type == 0) s.scalarHandle = id;
    else if ((type == 5 || type == 6) && inRange(relation)) s.handles[size_t(type)][at(relation)] = id;
}

void resetRelationTables()
{
    // Read before initial() wipes it. The rebuilt names are back in number order, so they must be
    // sorted again for b4RelByName to find them.
    const bool sorted = state().sorted;
    initial(state());
    if (sorted) sortNames();
    state().sorted = sorted;
}

}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t b4RelFlagGet(int32_t type, int32_t relation, int32_t* value)
{
    State& s = state();
    int32_t v = 0;
    // Type 0 is answered before the range tests because it ignores the relation. An unknown type
    // or a relation out of range yields 0, which callers cannot tell from a stored 0.
    if (type == 0) v = s.scalar;
    else if (relation > kHigh) v = 0;
    else if (type == -1) v = relation >= 1 ? s.order[size_t(relation)] : 0;
    else if (Table* t = table(type); t && relation >= kLow) v = (*t)[at(relation)];
    *value = v;
    return v;
}

void b4RelFlagSet(int32_t type, int32_t relation, int32_t value)
{
    State& s = state();
    if (type == 0) s.scalar = value;
    else if (relation > kHigh) return;
    else if (type == -1) {
        // Changes which relation a name position stands for; the name itself does not move with
        // it.
        if (relation >= 1) s.order[size_t(relation)] = value;
    } else if (Table* t = table(type); t && relation >= kLow) {
        (*t)[at(relation)] = value;
    }
}

// Touches only the scalar and relations 1..100 of tables 1..6. The attribute tables with negative
// types are left as they are.
void b4RelFlagFill(int32_t type, int32_t value)
{
    if (type == 0) state().scalar = value;
    else if (type >= 1 && type <= 6)
        for (int32_t r = 1; r <= kHigh; ++r) state().flags[size_t(type)][at(r)] = value;
}

// A restore argument of 0 saves and any other value restores. There is one level per type: a
// second save overwrites the first, while a restore keeps the area and can be repeated.
void b4RelFlagSave(int32_t type, int32_t restore)
{
    State& s = state();
    if (type == 0) {
        if (restore == 0) {
            s.savedScalar = s.scalar;
            s.hasSavedScalar = true;
        } else if (s.hasSavedScalar) {
            s.scalar = s.savedScalar;
        }
        return;
    }
    if (type < 1 || type > 6) return;
    auto& area = s.saved[size_t(type)];
    auto& t = s.flags[size_t(type)];
    if (restore == 0) {
        for (int32_t r = 1; r <= kHigh; ++r) area[size_t(r - 1)] = t[at(r)];
        s.hasSaved[size_t(type)] = true;
    } else if (s.hasSaved[size_t(type)]) {
        for (int32_t r = 1; r <= kHigh; ++r) t[at(r)] = area[size_t(r - 1)];
    }
}

int32_t b4RelHandleGet(int32_t type, int32_t relation, int32_t* id)
{
    State& s = state();
    int32_t v = 0;
    if (relation <= kHigh) {
        if (type == 0) v = s.scalarHandle;
        else if ((type == 5 || type == 6) && relation >= kLow) v = s.handles[size_t(type)][at(relation)];
    }
    *id = v;
    return v;
}

void b4RelHandleFree(int32_t type, int32_t relation)
{
    int32_t id = 0;
    if (relation > kHigh || (type != 0 && type != 5 && type != 6)) return;
    b4RelHandleGet(type, relation, &id);
    // The handle may no longer name a live record in the current database, so it is checked before
    // the delete. It is cleared below in either case, so a second call finds nothing to delete.
    if (id > 0 && validRecord(id)) m_a4finf(id);
    relHandleSet(type, relation, 0);
}

int32_t b4SetCopyGet(void) { return state().setCopy; }
void b4SetCopySet(int32_t flag) { state().setCopy = flag != 0 ? 1 : 0; }

void b4RelByName(const char* text, int32_t length, int32_t* relation, int32_t* partner)
{
    State& s = state();
    Name key{};
    // Zero padding makes the key comparable with the stored names: "F.P." with length 4 matches,
    // but with a trailing blank and length 5 it does not. Bytes past the twelfth are ignored.
    std::memcpy(key.data(), text, size_t(std::clamp(length, 0, kNameBytes)));
    auto compare = [&](const Name& n) { return std::memcmp(key.data(), n.data(), kNameBytes); };
    int32_t r = 0;
    // Needs the names sorted by b4DbInitMode. memcmp compares unsigned bytes, the same order as
    // the sort. The first probe is position 23, whose number is at order[24], because order counts
    // from 1.
    for (int32_t low = 0, high = kNames - 1; low <= high;) {
        const int32_t middle = (low + high) / 2;
        const int c = compare(s.names[size_t(middle)]);
        if (c < 0) high = middle - 1;
        else if (c > 0) low = middle + 1;
        else {
            r = s.order[size_t(middle + 1)];
            break;
        }
    }
    if (r == 0)
        for (const Special& sp : kSpecial)
            if (compare(name(sp.name)) == 0) {
                r = sp.relation;
                break;
            }
    *relation = r;
    if (r == 0) {
        *partner = 0;
        return;
    }
    // Keeps two cases apart for the caller: partner 0 means the name is unknown, -1 means the
    // relation exists without a partner. "B.P." gives relation 3 and partner 2.
    const int32_t p = relPartner(r);
    *partner = p == 0 ? -1 : p;
}

void b4RelName(int32_t relation, char* buffer, int32_t length)
{
    if (length > kNameBytes) {
        // Only the excess beyond 12 bytes is zeroed. A buffer of 12 bytes or fewer gets no
        // terminator if the name fills it.
        std::memset(buffer + kNameBytes, 0, size_t(length - kNameBytes));
        length = kNameBytes;
    }
    if (length <= 0) return;
    const Name* n = relation >= 1 && relation <= kNames ? nameOf(relation) : nullptr;
    Name special{};
    if (n == nullptr) {
        const char* text = relation == 0 ? "ＯＷＮＥＲ" : relation == -4 ? "スキーマ子" : relation == -7 ? "名称子" : nullptr;
        if (text == nullptr) {
            // An unknown relation is blank-filled, not zero-filled: with a length of 20 the buffer
            // holds 12 blanks and then 8 zero bytes.
            std::memset(buffer, ' ', size_t(length));
            return;
        }
        special = name(text);
        n = &special;
    }
    std::memcpy(buffer, n->data(), size_t(length));
}

void b4RelNameList(char* names, int32_t slotLength, int32_t* numbers, int32_t room, int32_t* count)
{
    *count = 0;
    // Walks by relation number, so the list comes out in number order although the names are
    // stored sorted. When room runs out the list simply ends, with no error.
    for (int32_t r = 1; r <= kNames && *count < room; ++r) {
        const Name* n = nameOf(r);
        if (n == nullptr) continue;
        char* slot = names + size_t(*count) * size_t(std::max(slotLength, 0));
        if (slotLength > kNameBytes) {
            std::memset(slot + kNameBytes, 0, size_t(slotLength - kNameBytes));
            std::memcpy(slot, n->data(), kNameBytes);
        } else if (slotLength > 0) {
            std::memcpy(slot, n->data(), size_t(slotLength));
        }
        numbers[*count] = r;
        ++*count;
    }
}

int32_t b4RelNumbers(int32_t* numbers, int32_t room, int32_t* count)
{
    // Delivers numbers in name order. A short buffer is filled as far as it goes and reported by
    // the return value: room 10 gives 10 numbers and 1.
    const int32_t n = std::min(kNames, std::max(room, 0));
    for (int32_t i = 0; i < n; ++i) numbers[i] = state().order[size_t(i + 1)];
    *count = n;
    return kNames > room ? 1 : 0;
}

int32_t b4RelSelect(int32_t partner, int32_t* slots, int32_t room, int32_t* count)
{
    *count = 0;
    for (int32_t r = 1; r <= kNames; ++r) {
        if (relPartner(r) != partner) continue;
        // Tested only when a further match turns up, so a buffer that is filled exactly still
        // returns 0. What is stored is the slot, not the relation number, though the two start out
        // equal for 1..48.
        if (*count >= room) return 1;
        slots[(*count)++] = state().slot[at(r)];
    }
    return 0;
}

int32_t b4RelInUseCount(void)
{
    int32_t n = 0;
    for (const auto& text : state().names)
        if (std::any_of(text.begin(), text.end(), [](auto c) { return c != 0 && c != ' '; })) ++n;
    return n;
}

int32_t c4RelGetIdAll(int32_t* relations, int32_t room, int32_t* count)
{
    *count = 0;
    std::array<int32_t, kNames> all{};
    int32_t n = 0;
    if (b4RelNumbers(all.data(), kNames, &n) != 0) return kv::fail(9);
    std::vector<int32_t> kept;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t r = all[size_t(i)];
        // Keeps paired relations of kind below 4 and category 0 or less. Relation 7 (partner 8,
        // kind 1, category 0) passes; relation 1 fails on category 1 and relation 11 on having no
        // partner.
        if (relPartner(r) != 0 && relKind(r) < 4 && relFlag(-5, r) < 1) kept.push_back(r);
    }
    // A null array asks for the count alone, so a caller can size its buffer first. With an array
    // that is too small nothing is copied and the count stays 0.
    if (relations != nullptr) {
        if (static_cast<int32_t>(kept.size()) > room) return kv::fail(5);
        std::vector<int32_t> stack(kept.size() + 1);
        m_k0qsi(kept.data(), static_cast<int32_t>(kept.size()), stack.data(), static_cast<int32_t>(stack.size()));
        std::copy(kept.begin(), kept.end(), relations);
    }
    *count = static_cast<int32_t>(kept.size());
    return 0;
}

int32_t b4DbInitMode(int32_t mode)
{
    // Sorted only on the first start of a run; later starts keep the tables, including changes
    // callers have made to them.
    if (!state().sorted) {
        sortNames();
        state().sorted = true;
    }
    m_a4rint0(mode);
    return 0;
}

int32_t b4DbInit(void) { return b4DbInitMode(1); }

int32_t b4DbTerm(void)
{
    m_a4rtrm();
    return 0;
}

KV_END_C
