// Private helpers of the screen toolkit: reading and writing words of pooled
// definition records, and the shapes of the records they hold.
//
// Invariants
//  - A record id is read only when it can name a record of the pool (the word
//    index of a cell's first word); anything else reads as missing.
//  - Writes go through bxPoolPut/bxPoolPutN, which make room by dropping
//    definitions but never the most recently used one: an operation that
//    edits sub-window n makes n the most recently used first (bx::use).
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "forms/pool.h"
#include "hlwa4/area.h"
#include "hlwa4/database.h"
#include "hlwaz/status.h"

namespace bx {

inline bool inRange(int32_t n) { return n >= 1 && n <= kBxWindows; }
inline size_t slot(int32_t n) { return static_cast<size_t>(n - 1); }
inline int32_t* desc() { return bxWindowPool().descriptor.data(); }
inline int32_t* area() { return bxWindowPool().area.data(); }
inline bool validRecord(int32_t r) { return bxPoolRecordValid(r); }

inline int32_t low16(int32_t w) { return static_cast<int16_t>(w & 0xFFFF); }
inline int32_t high16(int32_t w) { return static_cast<int16_t>((static_cast<uint32_t>(w) >> 16) & 0xFFFF); }
inline int32_t withHigh16(int32_t w, int32_t high) {
    return static_cast<int32_t>((static_cast<uint32_t>(w) & 0xFFFFu) | (static_cast<uint32_t>(high) << 16));
}
inline int32_t lowByte(int32_t w) { return w & 0xFF; }
// Geometry of stored definitions is added in 64 bits and brought back within
// +-2^29 pixels, far beyond any screen, so that the small offsets added to it
// later stay within 32 bits.
inline int32_t coord(int64_t v) {
    constexpr int64_t kFar = int64_t{1} << 29;
    return static_cast<int32_t>(std::clamp<int64_t>(v, -kFar, kFar));
}
inline int32_t magnitude(int32_t v) { return v == INT32_MIN ? 0 : std::abs(v); }

// One word of a pool record; false (and *value 0) when it is not there.
inline bool get(int32_t record, int32_t word, int32_t* value) {
    *value = 0;
    if (!validRecord(record) || word < 1) return false;
    int32_t found = 0;
    m_a0get(desc(), area(), record, word, value, &found);
    if (!found) *value = 0;
    return found != 0;
}
inline int32_t word(int32_t record, int32_t w) {
    int32_t v = 0;
    get(record, w, &v);
    return v;
}
// A run of words into out (unread words 0); the count read.
inline int32_t getN(int32_t record, int32_t first, int32_t count, int32_t* out) {
    std::fill(out, out + std::max(count, 0), 0);
    if (!validRecord(record) || first < 1 || count <= 0) return 0;
    int32_t got = 0;
    m_a0getn(desc(), area(), record, first, count, out, &got);
    return std::max(got, 0);
}
// (No record holds more words than the pool has, whatever a count word says.)
inline std::vector<int32_t> words(int32_t record, int32_t first, int32_t count) {
    std::vector<int32_t> v(static_cast<size_t>(std::clamp(count, 0, static_cast<int32_t>(bxWindowPool().area.size()))));
    v.resize(static_cast<size_t>(getN(record, first, static_cast<int32_t>(v.size()), v.data())));
    return v;
}
inline int32_t put(int32_t record, int32_t w, int32_t value) {
    if (!validRecord(record) || w < 1) return kv::fail(1);
    return bxPoolPut(desc(), area(), record, w, value);
}
inline int32_t putN(int32_t record, int32_t first, int32_t count, const int32_t* values) {
    if (!validRecord(record) || first < 1) return kv::fail(1);
    if (count <= 0) return 0;
    return bxPoolPutN(desc(), area(), record, first, count, values);
}
inline void release(int32_t record) {
    if (validRecord(record)) m_a0fa(desc(), area(), record);
}

// The pooled window record of n, loaded when needed; 0 when n names nothing.
inline int32_t window(int32_t n) {
    if (!inRange(n)) return 0;
    const int32_t saved = azerr;
    if (bxLoadWindowDef(n) != 0) {
        azerr = saved;
        return 0;
    }
    return bxWindowPool().loaded[slot(n)];
}
// Pane record of pane p of n (no loading side effect on azerr); 0 when none.
inline int32_t pane(int32_t n, int32_t p) {
    const int32_t w = window(n);
    if (w == 0 || p < 1) return 0;
    const int32_t count = word(w, 12);
    if (p > count) return 0;
    const int32_t r = word(w, 12 + p);
    return validRecord(r) ? r : 0;
}
// The pane count of a window record and the entry count of a pane record,
// within what a definition can hold (a stored definition is outside input).
inline int32_t paneCount(int32_t windowRecord) { return std::clamp(word(windowRecord, 12), 0, 988); }
inline int32_t entryCount(int32_t paneRecord) { return std::clamp(word(paneRecord, 13), 0, 987); }
inline int32_t paneKind(int32_t paneRecord) { return low16(word(paneRecord, 2)); }
inline int32_t paneAttachment(int32_t paneRecord) { return high16(word(paneRecord, 2)); }
inline bool isCanvas(int32_t kind) { return (kind & 1) != 0; }
inline bool carriesControls(int32_t kind) { return (kind & 2) != 0; }

// Entry f of a pane record (raw: negative for a control of a kind-3 pane).
inline int32_t entry(int32_t paneRecord, int32_t f) {
    if (paneRecord == 0 || f < 1 || f > word(paneRecord, 13)) return 0;
    return word(paneRecord, 13 + f);
}
// The field record of entry f of a canvas pane; 0 for none or a control.
inline int32_t fieldOf(int32_t paneRecord, int32_t f) {
    const int32_t kind = paneKind(paneRecord);
    if (!isCanvas(kind)) return 0;
    const int32_t e = entry(paneRecord, f);
    if (e <= 0) return 0;
    return validRecord(e) ? e : 0;
}
// The control record of entry f of a pane that carries controls; 0 for none or a field.
inline int32_t controlOf(int32_t paneRecord, int32_t f) {
    const int32_t kind = paneKind(paneRecord);
    const int32_t e = entry(paneRecord, f);
    int32_t id = 0;
    if (kind == 2) id = e;
    else if (kind == 3 && e < 0) id = magnitude(e);
    return validRecord(id) ? id : 0;
}
inline int32_t fieldKind(int32_t fieldRecord) { return static_cast<int8_t>(lowByte(word(fieldRecord, 6))); }

// Edit state 1 (changed) for n.
inline void changed(int32_t n) {
    if (inRange(n)) bxWindowPool().editState[slot(n)] = kBxChanged;
}
// n becomes the most recently used definition, so that making room spares it.
inline void use(int32_t n) { bxPoolTouch(n); }

// Makes a database current for a scope and gives the previous one back.
class CurrentDatabase {
public:
    explicit CurrentDatabase(int32_t database) { m_a2xvcb(database, &previous_); }
    ~CurrentDatabase() {
        int32_t ignored = 0;
        if (previous_ != 0) m_a2xvcb(previous_, &ignored);
    }
    CurrentDatabase(const CurrentDatabase&) = delete;
    CurrentDatabase& operator=(const CurrentDatabase&) = delete;

private:
    int32_t previous_ = 0;
};

// Words a text of n bytes takes in a drawing-list entry (one for an empty text).
inline int32_t textWords(int32_t bytes) { return bytes <= 0 ? 1 : (bytes + 3) / 4; }

}  // namespace bx
