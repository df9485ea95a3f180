// Named variables of records: entries [header, key, value room] laid end to
// end in the data words from a start index to the record's end.
//
// Invariants
//  - Header bytes from the lowest: V value words, R room, 0, K key words;
//    the next entry begins K + R + 1 words after a header.
//  - The list ends exactly at the record's last word: every change of an
//    entry's size moves the words after it and changes the total length.
#include <algorithm>
#include <vector>

#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwa4/variable.h"
#include "hlwaz/status.h"
#include "record/internal.h"

namespace kv::record {
namespace {

constexpr int32_t kMaxKey = 64;
constexpr int32_t kMaxValue = 10;

struct Entry {
    int32_t pos = 0;   // record word of the header; 0 = not found
    int32_t v = 0, r = 0, k = 0;
};

Entry unpack(int32_t pos, int32_t h) {
    const auto u = static_cast<uint32_t>(h);
    return {pos, int32_t(u & 0xFF), int32_t((u >> 8) & 0xFF), int32_t(u >> 24)};
}

int32_t pack(int32_t v, int32_t r, int32_t k) {
    return static_cast<int32_t>(uint32_t(v) | uint32_t(r) << 8 | uint32_t(k) << 24);
}

// The list's words from its first header to the record's end.
struct List {
    Header h;
    int32_t first;               // record word of the first header
    std::vector<int32_t> words;  // words[0] is record word `first`
    int32_t at(int32_t pos) const { return words[size_t(pos - first)]; }
};

List load(int32_t rec, int32_t start) {
    List l{header(rec), 0, {}};
    l.first = l.h.prefix + std::max(start, 1);
    // Read in steps: a damaged total must not size the list beyond the words
    // the record really holds.
    constexpr int32_t kStep = 4096;
    for (int64_t pos = l.first; pos <= l.h.total;) {
        const auto want = int32_t(std::min<int64_t>(kStep, int64_t(l.h.total) - pos + 1));
        const size_t at = l.words.size();
        l.words.resize(at + size_t(want));
        int32_t got = 0;
        getn(rec, int32_t(pos), want, l.words.data() + at, &got);
        l.words.resize(at + size_t(std::clamp(got, 0, want)));
        if (got < want) break;
        pos += want;
    }
    return l;
}

Entry find(const List& l, const int32_t* key, int32_t keyLength) {
    const int32_t end = l.first + int32_t(l.words.size()) - 1;
    for (int32_t pos = l.first; pos < end;) {
        const Entry e = unpack(pos, l.at(pos));
        if (e.k + e.r < 1) break;   // a damaged header would loop
        if (e.k == keyLength && pos + e.k <= end &&
            std::equal(key, key + keyLength, l.words.begin() + (pos + 1 - l.first))) {
            return e;
        }
        pos += e.k + e.r + 1;
    }
    return {};
}

}  // namespace
}  // namespace kv::record

using namespace kv::record;

KV_BEGIN_C

int32_t m_a4gvlp(int32_t record, int32_t start, const int32_t* key, int32_t keyLength, int32_t* value,
                 int32_t capacity, int32_t* length) {
    *length = 0;
    if (keyLength > kMaxKey) return kv::fail(3);
    m_a2Protect(1);
    const List l = load(record, start);
    const Entry e = find(l, key, keyLength);
    if (e.pos == 0) {
        m_a2Protect(0);
        return kv::fail(1);
    }
    const int32_t take = std::min(e.v, capacity);
    int32_t got = 0;
    if (take > 0) getn(record, e.pos + 1 + e.k, take, value, &got);
    *length = take;
    m_a2Protect(0);
    return e.v > capacity ? kv::fail(2) : 0;
}

void m_a4pvlp(int32_t record, int32_t start, const int32_t* key, int32_t keyLength, const int32_t* value,
              int32_t valueLength) {
    if (keyLength > kMaxKey || valueLength > kMaxValue || keyLength < 1 || valueLength < 0) return;
    m_a2Protect(1);
    const List l = load(record, start);
    const Entry e = find(l, key, keyLength);
    const int32_t n = valueLength;
    std::vector<int32_t> entry;
    auto build = [&](int32_t room) {
        entry.assign(1, pack(n, room, keyLength));
        entry.insert(entry.end(), key, key + keyLength);
        entry.insert(entry.end(), value, value + n);
    };
    forgetCached(record);
    if (e.pos != 0 && e.r >= n) {
        build(e.r);
        putn(record, e.pos, int32_t(entry.size()), entry.data());
    } else if (e.pos != 0) {
        const int32_t grow = n - e.r;
        m_a2mv(record, e.pos, l.h.total - e.pos + 1, grow);
        put(record, 2, 4 * (l.h.total + grow));
        build(n);
        putn(record, e.pos, int32_t(entry.size()), entry.data());
    } else {
        build(n);
        const int32_t at = std::max(l.h.total + 1, l.first);
        putn(record, at, int32_t(entry.size()), entry.data());
        put(record, 2, 4 * (at + int32_t(entry.size()) - 1));
    }
    m_a2Protect(0);
}

int32_t m_a4dvlp(int32_t record, int32_t start, const int32_t* key, int32_t keyLength) {
    m_a2Protect(1);
    const List l = load(record, start);
    const Entry e = find(l, key, keyLength);
    if (e.pos == 0) {
        m_a2Protect(0);
        return kv::fail(1);
    }
    const int32_t size = 1 + e.k + e.r;
    const int32_t after = e.pos + size;
    if (after <= l.h.total) m_a2mv(record, after, l.h.total - after + 1, -size);
    setTotal(record, l.h.total - size);
    m_a2Protect(0);
    return 0;
}

int32_t m_a4gsvl(int32_t record, int32_t start, int32_t* key, int32_t keyCapacity, int32_t* keyLength,
                 int32_t* value, int32_t valueCapacity, int32_t* valueLength, int32_t* cursor) {
    m_a2Protect(1);
    const Header h = header(record);
    const int32_t pos = *cursor != 0 ? *cursor : h.prefix + std::max(start, 1);
    if (pos >= h.total) {
        *keyLength = 0;
        *valueLength = 0;
        *cursor = 0;
        m_a2Protect(0);
        return 0;
    }
    const Entry e = unpack(pos, get(record, pos));
    int32_t result = 0, got = 0;
    const int32_t k = std::min(e.k, keyCapacity);
    const int32_t v = std::min(e.v, valueCapacity);
    if (k > 0) getn(record, pos + 1, k, key, &got);
    if (v > 0) getn(record, pos + 1 + e.k, v, value, &got);
    if (e.k > keyCapacity) result += 1;
    if (e.v > valueCapacity) result += 2;
    *keyLength = e.k;
    *valueLength = e.v;
    const int32_t next = pos + e.k + e.r + 1;
    *cursor = next >= h.total ? 0 : next;
    m_a2Protect(0);
    return result;
}

KV_END_C
