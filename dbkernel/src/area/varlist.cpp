// Variable lists kept inside one pool item: entries of a header word, the key
// words and the value room, from a start position to an end position the
// caller keeps.
//
// Invariants
//  - Header bytes from the lowest address: key length K (1-255), 0, room R,
//    value length V <= R. The next entry starts K + R + 1 words further on.
//  - The end is the last word in use (0 = empty); a header of 0 or a position
//    the item does not hold also ends the list.
//  - A put that cannot have its cells changes nothing in a chained item.
#include <algorithm>
#include <array>

#include "area/pool.h"
#include "hlwa4/area.h"
#include "hlwaz/status.h"

namespace kv::area {
namespace {

struct Header {
    int32_t keyLength;
    int32_t room;
    int32_t valueLength;

    static Header decode(int32_t word)
    {
        const auto bits = static_cast<uint32_t>(word);
        return {static_cast<int32_t>(bits & 0xFF), static_cast<int32_t>((bits >> 16) & 0xFF),
                static_cast<int32_t>(bits >> 24)};
    }
    int32_t encode() const
    {
        return static_cast<int32_t>(static_cast<uint32_t>(keyLength) |
                                    static_cast<uint32_t>(room) << 16 |
                                    static_cast<uint32_t>(valueLength) << 24);
    }
    int32_t size() const { return keyLength + room + 1; }
};

struct Entry {
    int32_t position = 0;   // where the entry is, or where the scan stopped
    Header header{};
    bool found = false;
};

struct VarList {
    Pool pool;
    const char* name;
    int32_t item;
    int32_t start;

    VarList(int32_t* desc, int32_t* area, const char* routine, int32_t item_, int32_t start_)
        : pool{desc, area}, name(routine), item(item_), start(start_ == 0 ? 1 : start_)
    {
        pool.checkItem(name, item);
        if (start <= 0) stop(name, kBadPosition);
    }

    // The header at p, or nothing when no entry is there.
    bool headerAt(int32_t p, int32_t end, Header& header) const
    {
        if (p >= end) return false;
        int32_t word = 0;
        if (readWords(pool, name, item, p, 1, &word) != 1 || word == 0) return false;
        header = Header::decode(word);
        return true;
    }

    bool keyMatches(int32_t p, const Header& header, const int32_t* key, int32_t keyLength) const
    {
        if (header.keyLength != keyLength) return false;
        std::array<int32_t, 255> stored;
        if (readWords(pool, name, item, p + 1, keyLength, stored.data()) != keyLength) return false;
        return std::equal(key, key + keyLength, stored.data());
    }

    Entry find(int32_t end, const int32_t* key, int32_t keyLength) const
    {
        Entry entry{start};
        while (headerAt(entry.position, end, entry.header)) {
            if (keyMatches(entry.position, entry.header, key, keyLength)) {
                entry.found = true;
                return entry;
            }
            entry.position += entry.header.size();
        }
        return entry;
    }

    // Whether the item can hold positions up to `last` with the cells the area
    // still has; only chained items can be measured beforehand.
    bool canHold(int64_t last) const
    {
        if (pool.kind() == kFixed) {
            if (last > pool.cellSize()) stop(name, kBadPosition);
            return true;
        }
        if (pool.kind() != kChained) return true;
        const int64_t cells = (last + pool.dataPerCell() - 1) / pool.dataPerCell();
        return cells - chainLength(pool, item) <= pool.available();
    }
};

void checkLengths(const char* name, int32_t keyLength, int32_t valueLength)
{
    if (keyLength < 1 || keyLength > 255 || valueLength < 0 || valueLength > 255)
        stop(name, kBadPosition);
}

}  // namespace
}  // namespace kv::area

using namespace kv::area;

KV_BEGIN_C

int32_t m_a0gvlp(int32_t* desc, int32_t* area, int32_t item, int32_t start, int32_t end,
                 const int32_t* key, int32_t keyLength, int32_t* value, int32_t capacity,
                 int32_t* valueLength)
{
    VarList list(desc, area, "a0gvlp", item, start);
    Entry entry = list.find(end, key, keyLength);
    if (!entry.found) return kv::fail(1);
    const int32_t length = entry.header.valueLength;
    const int32_t delivered = std::max(0, std::min(length, capacity));
    readWords(list.pool, list.name, item, entry.position + keyLength + 1, delivered, value);
    *valueLength = delivered;
    return length > delivered ? kv::fail(2) : 0;
}

int32_t m_a0pvlp(int32_t* desc, int32_t* area, int32_t item, int32_t start, int32_t* end,
                 const int32_t* key, int32_t keyLength, const int32_t* value, int32_t valueLength)
{
    VarList list(desc, area, "a0pvlp", item, start);
    checkLengths(list.name, keyLength, valueLength);
    Entry entry = list.find(*end, key, keyLength);
    const Pool& pool = list.pool;

    if (entry.found) {
        Header header = entry.header;
        const int32_t valueAt = entry.position + keyLength + 1;
        if (valueLength != header.valueLength) {
            const int32_t grow = valueLength - header.room;
            if (grow > 0) {
                if (!list.canHold(int64_t{*end} + grow)) return kv::fail(1);
                const int32_t behind = entry.position + header.size();
                if (*end >= behind) moveWords(pool, list.name, item, behind, *end - behind + 1, grow);
                *end += grow;
                header.room = valueLength;
            }
            header.valueLength = valueLength;
            int32_t word = header.encode();
            if (writeWords(pool, list.name, item, entry.position, 1, &word) != 0) return kv::fail(1);
        }
        if (writeWords(pool, list.name, item, valueAt, valueLength, value) != 0) return kv::fail(1);
        return 0;
    }

    const int32_t newEnd = *end == 0 ? entry.position + keyLength + valueLength
                                     : *end + keyLength + valueLength + 1;
    if (!list.canHold(std::max(newEnd, entry.position + keyLength + valueLength)))
        return kv::fail(1);
    // Key words first, header next: until the header is there the list is unchanged.
    if (writeWords(pool, list.name, item, entry.position + 1, keyLength, key) != 0)
        return kv::fail(1);
    int32_t word = Header{keyLength, valueLength, valueLength}.encode();
    if (writeWords(pool, list.name, item, entry.position, 1, &word) != 0) return kv::fail(1);
    if (writeWords(pool, list.name, item, entry.position + keyLength + 1, valueLength, value) != 0)
        return kv::fail(1);
    *end = newEnd;
    return 0;
}

void m_a0dvlp(int32_t* desc, int32_t* area, int32_t item, int32_t start, int32_t* end,
              const int32_t* key, int32_t keyLength)
{
    VarList list(desc, area, "a0dvlp", item, start);
    Entry entry = list.find(*end, key, keyLength);
    if (!entry.found) return;
    const int32_t size = entry.header.size();
    const int32_t behind = entry.position + size;
    if (*end >= behind) moveWords(list.pool, list.name, item, behind, *end - behind + 1, -size);
    *end -= size;
}

int32_t m_a0gsvl(int32_t* desc, int32_t* area, int32_t item, int32_t start, int32_t end,
                 int32_t* key, int32_t keyCapacity, int32_t* keyLength, int32_t* value,
                 int32_t valueCapacity, int32_t* valueLength, int32_t* cursor)
{
    VarList list(desc, area, "a0gsvl", item, start);
    const int32_t at = *cursor == 0 ? list.start : *cursor;
    Header header;
    if (at <= 0 || !list.headerAt(at, end, header)) {
        *cursor = 0;
        return 0;
    }
    const int32_t keyCount = std::max(0, std::min(header.keyLength, keyCapacity));
    const int32_t valueCount = std::max(0, std::min(header.valueLength, valueCapacity));
    readWords(list.pool, list.name, item, at + 1, keyCount, key);
    readWords(list.pool, list.name, item, at + header.keyLength + 1, valueCount, value);
    *keyLength = keyCount;
    *valueLength = valueCount;
    const int32_t following = at + header.size();
    Header next;
    *cursor = list.headerAt(following, end, next) ? following : 0;
    if (keyCount < header.keyLength || valueCount < header.valueLength) return kv::fail(2);
    return 0;
}

KV_END_C
