// Display-attribute overrides: 200 slots of up to 10 words each, interned so
// that equal sets are shared, with a use count per slot.
//
// Invariants
//  - A slot's word is 0 exactly when the slot is free; a slot in use has a
//    size of 1 to 10 words and a cell of its own.
//  - Slots below the first never-used cell are the only ones ever searched
//    for an equal set.
//  - A journal record of kinds 19-21 always holds the set that is not
//    current, so undo and redo swap the same two sets.
#include "view/attrset.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <vector>

#include "hlwaz/status.h"
#include "view/dispjournal.h"
#include "view/keyset.h"
#include "view/register.h"

namespace {

constexpr int32_t kSlots = 200;
constexpr int32_t kCellWords = 24;   // 32-bit words per cell
constexpr int32_t kMaxSet = 10;      // 8-byte words of a set

struct AttrOverrideTable {
    std::array<int32_t, kSlots> word{};
    std::array<int32_t, kSlots * kCellWords> cells{};
    int32_t neverUsed = 1;           // first slot never handed out
    std::vector<int32_t> freed;      // slots handed back, reused first
    bool refuse = false;
};

AttrOverrideTable& table()
{
    static AttrOverrideTable t;
    return t;
}

int32_t sizeOf(int32_t w) { return w & 0xFFFF; }
int32_t useOf(int32_t w) { return int32_t(int16_t(uint32_t(w) >> 16)); }
int32_t makeWord(int32_t size, int32_t use) { return int32_t((uint32_t(uint16_t(use)) << 16) | uint32_t(size & 0xFFFF)); }

bool validSlot(int32_t s) { return s >= 1 && s <= kSlots; }
double* cellOf(int32_t s) { return reinterpret_cast<double*>(&table().cells[size_t(s - 1) * kCellWords]); }

// A cell of its own for a new set; 0 when none can be had.
int32_t takeCell()
{
    AttrOverrideTable& t = table();
    if (t.refuse) return 0;
    if (!t.freed.empty()) {
        const int32_t s = t.freed.back();
        t.freed.pop_back();
        return s;
    }
    if (t.neverUsed > kSlots) return 0;
    return t.neverUsed++;
}

int32_t recordCode(const double* w)
{
    int32_t c;
    std::memcpy(&c, w, 4);
    return c;
}
int32_t recordCount(const double* w)
{
    int32_t c;
    std::memcpy(&c, reinterpret_cast<const char*>(w) + 4, 4);
    return c;
}

// The override records of a stream, in their fixed order; empty when none.
std::vector<double> collectSet(const double* stream, int32_t len)
{
    struct Want {
        int32_t code, words;
    };
    constexpr std::array<Want, 4> kWant{{{72, 3}, {73, 2}, {74, 3}, {76, 2}}};
    std::array<int32_t, 4> at{-1, -1, -1, -1};
    for (int32_t i = 0; stream && i < len;) {
        const int32_t code = recordCode(stream + i), count = recordCount(stream + i);
        if (count < 0 || int64_t{i} + count + 1 > len) break;
        for (size_t k = 0; k < kWant.size(); ++k)
            if (code == kWant[k].code && at[k] < 0) at[k] = i;
        i += count + 1;
    }
    std::vector<double> set;
    for (size_t k = 0; k < kWant.size(); ++k)
        if (at[k] >= 0 && recordCount(stream + at[k]) + 1 == kWant[k].words)
            set.insert(set.end(), stream + at[k], stream + at[k] + kWant[k].words);
    return set;
}

void writeSet(int32_t s, const std::vector<double>& set)
{
    std::memcpy(cellOf(s), set.data(), set.size() * 8);
}

bool sameSet(int32_t s, const std::vector<double>& set)
{
    const double* c = cellOf(s);
    for (size_t i = 0; i < set.size(); ++i)
        if (!(c[i] == set[i])) return false;
    return true;
}

// Writes the index entry back with the new slot, its own journal kept quiet.
int32_t writeEntry(int32_t w, int32_t e[5])
{
    const int32_t quiet = aoGetNoJournal();
    aoSetNoJournal(1);
    const int32_t r = alect3(w, e, 1);
    aoSetNoJournal(quiet);
    return r;
}

}  // namespace

extern "C" {

int32_t aoAttrSetIntern(int32_t* slot, const double* stream, int32_t len)
{
    const std::vector<double> set = collectSet(stream, len);
    if (set.empty()) return kv::fail(2);
    AttrOverrideTable& t = table();
    const int32_t size = int32_t(set.size());
    if (*slot != 0) {
        if (!validSlot(*slot)) return kv::fail(1);
        writeSet(*slot, set);
        t.word[size_t(*slot - 1)] = makeWord(size, useOf(t.word[size_t(*slot - 1)]));
        return 0;
    }
    for (int32_t s = 1; s < t.neverUsed; ++s) {
        const int32_t w = t.word[size_t(s - 1)];
        if (w != 0 && sizeOf(w) == size && sameSet(s, set)) {
            *slot = s;
            return 0;
        }
    }
    const int32_t s = takeCell();
    if (s == 0) return kv::fail(1);
    writeSet(s, set);
    t.word[size_t(s - 1)] = makeWord(size, 0);
    *slot = s;
    return 0;
}

void aoAttrSetFree(int32_t slot)
{
    if (!validSlot(slot)) return;
    AttrOverrideTable& t = table();
    if (t.word[size_t(slot - 1)] == 0) return;
    t.word[size_t(slot - 1)] = 0;
    std::fill_n(cellOf(slot), kCellWords / 2, 0.0);
    t.freed.push_back(slot);
}

void aoAttrSetUse(int32_t slot, int32_t amount)
{
    if (!validSlot(slot)) return;
    AttrOverrideTable& t = table();
    const int32_t w = t.word[size_t(slot - 1)];
    if (w == 0) return;
    const int32_t use = useOf(w) + amount;
    if (use <= 0) {
        aoAttrSetFree(slot);
        return;
    }
    t.word[size_t(slot - 1)] = makeWord(sizeOf(w), use);
}

int32_t aoAttrSetWord(int32_t slot) { return validSlot(slot) ? table().word[size_t(slot - 1)] : 0; }

int32_t aoAttrSetRead(int32_t slot, double* out, int32_t capacity, int32_t* words)
{
    *words = 0;
    const int32_t w = aoAttrSetWord(slot);
    if (w == 0) return kv::fail(2);
    if (sizeOf(w) > capacity) return kv::fail(1);
    std::memcpy(out, cellOf(slot), size_t(sizeOf(w)) * 8);
    *words = sizeOf(w);
    return 0;
}

void aoAttrSetGet(int32_t w, int32_t key, int32_t* slot)
{
    int32_t e[5] = {}, found = 0;
    aoIdxLookup(w, key, e, &found);
    *slot = found ? int32_t(uint32_t(e[2]) >> 16) : 0;
}

int32_t aoAttrSetAssign(int32_t w, int32_t key, int32_t slot)
{
    int32_t e[5] = {}, found = 0;
    aoIdxLookup(w, key, e, &found);
    if (!found) return kv::fail(2);
    const int32_t old = int32_t(uint32_t(e[2]) >> 16);
    if (slot != 0 && aoAttrSetWord(slot) == 0) return kv::fail(2);

    // Record: signed window, key, 0, count, then the set not current after.
    std::array<int32_t, 4 + 2 * kMaxSet> rec{};
    rec[0] = e[1] == 0 ? -w : w;
    rec[1] = key;
    int32_t kind = 0, count = 0;
    if (slot != 0) {
        aoAttrSetRead(slot, reinterpret_cast<double*>(&rec[4]), kMaxSet, &count);
        if (old == 0) kind = 19;
    }
    if (old != 0) {
        int32_t oldCount = 0;
        std::fill(rec.begin() + 4, rec.end(), 0);
        const int32_t saved = azerr;
        if (aoAttrSetRead(old, reinterpret_cast<double*>(&rec[4]), kMaxSet, &oldCount) != 0) azerr = saved;
        kind = slot == 0 ? 21 : 20;
        count = slot == 0 ? oldCount : std::max(count, oldCount);
    }
    rec[3] = count;
    if (kind != 0) {
        const int32_t saved = azerr;
        if (aoJournalRec(kind, rec.data(), 2 * count + 4) != 0) azerr = saved;
    }
    if (slot != old) {
        aoAttrSetUse(old, -1);
        if (slot > 0) aoAttrSetUse(slot, 1);
    }
    if (slot == old) return 0;
    e[2] = int32_t((uint32_t(uint16_t(slot)) << 16) | (uint32_t(e[2]) & 0xFFFF));
    const int32_t saved = azerr;
    if (writeEntry(w, e) != 0) azerr = saved;
    return 0;
}

int32_t aoAttrSetStore(int32_t* slot, const double* stream, int32_t len) { return aoAttrSetIntern(slot, stream, len); }
void aoAttrSetOf(int32_t w, int32_t key, int32_t* slot) { aoAttrSetGet(w, key, slot); }
int32_t aoSetAttrSet(int32_t w, int32_t key, int32_t slot) { return aoAttrSetAssign(w, key, slot); }

int32_t aoAttrSetReplay(int32_t* kind, int32_t* payload, int32_t n)
{
    if (n < 4) return kv::fail(2);
    const int32_t count = payload[3];
    if (count < 0 || count > kMaxSet || 2 * count + 4 > n || payload[0] == INT32_MIN) return kv::fail(2);
    const int32_t w = payload[0] < 0 ? -payload[0] : payload[0], key = payload[1];
    // The assignment below journals nothing: the record itself is the journal.
    const int32_t quiet = aoGetNoJournal();
    aoSetNoJournal(1);
    int32_t status = 0;
    switch (*kind) {
    case 19:
        status = aoAttrSetAssign(w, key, 0);
        if (status == 0) *kind = 21;
        break;
    case 20:
    case 21: {
        int32_t slot = 0;
        const double* set = reinterpret_cast<const double*>(payload + 4);
        status = aoAttrSetIntern(&slot, set, count);
        if (status != 0) break;
        if (*kind == 20) {
            // The record keeps the set that is current now.
            int32_t cur = 0, words = 0;
            aoAttrSetGet(w, key, &cur);
            std::array<double, kMaxSet> now{};
            if (cur != 0 && aoAttrSetRead(cur, now.data(), kMaxSet, &words) == 0) {
                std::fill(payload + 4, payload + n, 0);
                std::memcpy(payload + 4, now.data(), size_t(std::min(words, (n - 4) / 2)) * 8);
                payload[3] = std::max(count, std::min(words, (n - 4) / 2));
            }
        }
        status = aoAttrSetAssign(w, key, slot);
        if (status == 0 && *kind == 21) *kind = 19;
        break;
    }
    default:
        status = kv::fail(2);
    }
    aoSetNoJournal(quiet);
    return status;
}

}

namespace kvview {

void attrSetReset() { table() = AttrOverrideTable{}; }
void attrSetRefuseCells(bool refuse) { table().refuse = refuse; }

}  // namespace kvview
