// The key files' copies in memory.
#include "db/keycopy.h"

#include <algorithm>
#include <functional>
#include <new>
#include <string_view>

#include "hlwa4/keyfile.h"
#include "hlwaz/status.h"

namespace kv::db {

std::size_t KeyFileCopy::KeyHash::operator()(const Key& k) const
{
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(k.data()), sizeof k));
}

KeyFileCopy::KeyFileCopy(int32_t keyWords, int32_t entryWords)
    : keyWords_(std::clamp(keyWords, 1, kMaxKeyWords)), entryWords_(std::clamp(entryWords, keyWords_ + 1, 100))
{
}

KeyFileCopy::Key KeyFileCopy::keyOf(const int32_t* words) const
{
    Key k{};
    std::copy_n(words, keyWords_, k.begin());
    return k;
}

void KeyFileCopy::drop(Copy& c, uint64_t stamp)
{
    c.byKey.clear();
    c.held = false;
    c.quietStamp = stamp;
    c.quietLookups = 0;
}

// The file read whole, in its order; false when it cannot be.
bool KeyFileCopy::make(int32_t file, Copy& c) const
{
    c.byKey.clear();
    c.held = false;
    const int32_t saved = azerr;
    int32_t entries = 0;
    m_k4qrn(file, &entries);
    // A file of another entry layout (a damaged control block) gets no copy.
    int32_t keyWords = 0, keyType = 0, entryWords = 0;
    m_k4qsiz(file, &keyWords, &keyType, &entryWords);
    if (entryWords != entryWords_) return false;
    bool ok = true;
    // An empty file has no first entry to stand on.
    if (entries > 0) {
        try {
            c.byKey.reserve(static_cast<size_t>(entries));
            std::vector<int32_t> entry(static_cast<size_t>(entryWords_));
            int32_t read = 0;
            int32_t st = m_k4spos(file) == 0 ? m_k4fget(file, nullptr, 0, entry.data()) : 1;
            for (; st == 0; st = m_k4fget(file, nullptr, 0, entry.data())) {
                Bucket& b = c.byKey[keyOf(entry.data())];
                const int32_t record = entry[size_t(entryWords_ - 1)];
                // An entry of no record is left to the file's own lookups.
                if (record == 0) {
                    ok = false;
                    break;
                }
                // Read in the file's order: the bucket stays in it.
                if (b.first == 0) b.first = record;
                else b.more.push_back(record);
                ++read;
            }
            ok = ok && (st == 9 || st == 10) && read == entries;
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

KeyFileCopy::Copy* KeyFileCopy::current(int32_t file)
{
    const uint64_t stamp = m_k4qchg(file);
    if (stamp == 0) return nullptr;
    const auto [at, fresh] = copies_.try_emplace(file);
    Copy& c = at->second;
    if (c.held && c.stamp == stamp) return &c;
    if (c.held) drop(c, stamp);
    if (!fresh) {
        if (c.quietStamp != stamp) {
            c.quietStamp = stamp;
            c.quietLookups = 0;
        }
        int32_t entries = 0;
        m_k4qrn(file, &entries);
        if (int64_t{++c.quietLookups} * 2 < entries) return nullptr;
    }
    if (make(file, c)) return &c;
    drop(c, stamp);
    return nullptr;
}

const KeyFileCopy::Bucket* KeyFileCopy::find(int32_t file, const int32_t* key, bool* held)
{
    Copy* c = current(file);
    *held = c != nullptr;
    if (!c) return nullptr;
    const auto it = c->byKey.find(keyOf(key));
    return it == c->byKey.end() ? nullptr : &it->second;
}

uint64_t KeyFileCopy::before(int32_t file) const
{
    const auto it = copies_.find(file);
    return it != copies_.end() && it->second.held && it->second.stamp == m_k4qchg(file) ? it->second.stamp : 0;
}

void KeyFileCopy::put(int32_t file, uint64_t before, const int32_t* key, int32_t record)
{
    const auto it = copies_.find(file);
    if (it == copies_.end() || !it->second.held) return;
    Copy& c = it->second;
    const uint64_t now = m_k4qchg(file);
    if (before == 0 || c.stamp != before || record == 0) return drop(c, now);
    try {
        Bucket& b = c.byKey[keyOf(key)];
        if (b.first == 0) {
            b.first = record;
        } else {
            b.ordered = false;
            b.more.push_back(record);
        }
    } catch (const std::bad_alloc&) {
        return drop(c, now);
    }
    c.stamp = now;
}

void KeyFileCopy::erase(int32_t file, uint64_t before, const int32_t* key, int32_t record)
{
    const auto it = copies_.find(file);
    if (it == copies_.end() || !it->second.held) return;
    Copy& c = it->second;
    const uint64_t now = m_k4qchg(file);
    const auto bucket = c.byKey.find(keyOf(key));
    if (before == 0 || c.stamp != before || bucket == c.byKey.end()) return drop(c, now);
    Bucket& b = bucket->second;
    if (b.first == record) {
        if (b.more.empty()) {
            c.byKey.erase(bucket);
        } else {
            b.first = b.more.front();
            b.more.erase(b.more.begin());
        }
    } else {
        const auto at = std::find(b.more.begin(), b.more.end(), record);
        if (at == b.more.end()) return drop(c, now);
        b.more.erase(at);
    }
    c.stamp = now;
}

void KeyFileCopy::forget(int32_t file)
{
    if (file == 0) copies_.clear();
    else copies_.erase(file);
}

}  // namespace kv::db
