// A copy of each name key file in memory: its entries by key, for the
// lookups of item names, which would otherwise walk the file's tree.
//
// Invariants
//  - A copy holds while its file's stamp (m_k4qchg) is the one it was made
//    or last brought in step at; any other change of the file drops it.
//  - A bucket lists the records of one key in the file's order, unless a
//    record was added to a bucket that had some (ordered false): then a name
//    that more than one of them bear is left to the file.
//  - A copy that was dropped for a change it did not follow is made again
//    only after as many lookups as half the file's entries, so a
//    file changed behind it costs its lookups no more than a constant.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hlwa4/keyfile.h"
#include "hlwaz/status.h"
#include "state.h"

namespace kv::attributes {
namespace {

using Key = std::array<char, kNameKeyWidth>;

struct KeyHash {
    size_t operator()(const Key& k) const
    {
        return std::hash<std::string_view>{}(std::string_view(k.data(), k.size()));
    }
};

// Most keys have one record: it is kept in the bucket, the rest beside it.
struct Bucket {
    int32_t first = 0;
    bool ordered = true;
    std::vector<int32_t> more;
    template <class F>
    bool each(F visit) const
    {
        if (!visit(first)) return false;
        for (const int32_t r : more)
            if (!visit(r)) return false;
        return true;
    }
    void add(int32_t record)
    {
        if (first == 0) {
            first = record;
            return;
        }
        ordered = false;
        more.push_back(record);
    }
    // The first of the record's entries leaves; false when it has none.
    bool remove(int32_t record)
    {
        if (first == record) {
            if (more.empty()) {
                first = 0;
            } else {
                first = more.front();
                more.erase(more.begin());
            }
            return true;
        }
        const auto at = std::find(more.begin(), more.end(), record);
        if (at == more.end()) return false;
        more.erase(at);
        return true;
    }
};

struct Copy {
    uint64_t stamp = 0;
    bool held = false;
    int32_t lookupsSinceDrop = 0;
    int32_t entriesWhenDropped = 0;
    std::unordered_map<Key, Bucket, KeyHash> byKey;
};

std::map<int32_t, Copy>& copies()
{
    static std::map<int32_t, Copy> all;
    return all;
}

Key keyOf(const void* bytes)
{
    Key k;
    std::memcpy(k.data(), bytes, k.size());
    return k;
}

void drop(Copy& c, int32_t entries)
{
    c.byKey.clear();
    c.held = false;
    c.lookupsSinceDrop = 0;
    c.entriesWhenDropped = entries;
}

// The file read whole, in its order; false when it cannot be (the copy is
// then not held).
bool make(int32_t file, Copy& c)
{
    c.byKey.clear();
    c.held = false;
    const int32_t saved = azerr;
    int32_t entries = 0;
    m_k4qrn(file, &entries);
    bool ok = true;
    // An empty file has no first entry to stand on.
    if (entries > 0) {
        try {
            int32_t entry[6] = {};
            int32_t read = 0;
            int32_t st = m_k4spos(file) == 0 ? m_k4fget(file, nullptr, 0, entry) : 1;
            for (; st == 0; st = m_k4fget(file, nullptr, 0, entry)) {
                Bucket& b = c.byKey[keyOf(entry)];
                // Read in the file's order: still in it.
                const bool ordered = b.first == 0 || b.ordered;
                b.add(entry[5]);
                b.ordered = ordered;
                ++read;
            }
            ok = (st == 9 || st == 10) && read == entries;
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    azerr = saved;
    if (!ok) {
        c.byKey.clear();
        return false;
    }
    c.stamp = m_k4qchg(file);
    c.held = true;
    return true;
}

// The copy of the file that holds now, made when it may be; null when the
// lookup is left to the file.
Copy* current(int32_t file)
{
    const uint64_t stamp = m_k4qchg(file);
    if (stamp == 0) return nullptr;
    Copy& c = copies()[file];
    if (c.held && c.stamp == stamp) return &c;
    if (c.held) {
        int32_t entries = 0;
        m_k4qrn(file, &entries);
        drop(c, entries);
    }
    if (int64_t{c.lookupsSinceDrop} * 2 < c.entriesWhenDropped) {
        ++c.lookupsSinceDrop;
        return nullptr;
    }
    return make(file, c) ? &c : nullptr;
}

}  // namespace

int32_t nameMemoFind(int32_t file, const char* key, std::string_view name, bool* answered)
{
    *answered = false;
    Copy* c = current(file);
    if (c == nullptr) return 0;
    *answered = true;
    const auto it = c->byKey.find(keyOf(key));
    if (it == c->byKey.end()) return 0;
    // Each answer is the drawing's: the record must still bear the name.
    const Bucket& b = it->second;
    int32_t found = 0;
    b.each([&](int32_t record) {
        if (nameOf(record) != name) return true;
        if (found != 0) {
            *answered = false;
            return false;
        }
        found = record;
        return !b.ordered;
    });
    return *answered ? found : 0;
}

uint64_t nameMemoBefore(int32_t file)
{
    const auto it = copies().find(file);
    return it != copies().end() && it->second.held && it->second.stamp == m_k4qchg(file) ? it->second.stamp : 0;
}

void nameMemoPut(int32_t file, uint64_t before, const char* key, int32_t record)
{
    const auto it = copies().find(file);
    if (it == copies().end() || !it->second.held) return;
    Copy& c = it->second;
    int32_t entries = 0;
    m_k4qrn(file, &entries);
    if (before == 0 || c.stamp != before) return drop(c, entries);
    try {
        c.byKey[keyOf(key)].add(record);
    } catch (const std::bad_alloc&) {
        return drop(c, entries);
    }
    c.stamp = m_k4qchg(file);
}

void nameMemoDelete(int32_t file, uint64_t before, const char* key, int32_t record)
{
    const auto it = copies().find(file);
    if (it == copies().end() || !it->second.held) return;
    Copy& c = it->second;
    int32_t entries = 0;
    m_k4qrn(file, &entries);
    const auto bucket = c.byKey.find(keyOf(key));
    if (before == 0 || c.stamp != before || bucket == c.byKey.end()) return drop(c, entries);
    // The file deletes the first entry of the record under the key.
    if (!bucket->second.remove(record)) return drop(c, entries);
    if (bucket->second.first == 0) c.byKey.erase(bucket);
    c.stamp = m_k4qchg(file);
}

void nameMemoForget(int32_t file)
{
    if (file == 0) copies().clear();
    else copies().erase(file);
}

}  // namespace kv::attributes
