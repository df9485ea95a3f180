// Record ids kept as plain data survive a compacting copy unchanged and
// still name source records: b1CSCA repairs them in the copied CAD
// environment (window list, element indexes, stored views and their
// pictures), b1CSCATwin in the view data of a sheet group.
//
// Invariants
//  - Translation reads the copy marks in the source; writes go to the target.
//  - The caller's current database is current again on every return; what was
//    written before a failure stays (the compact save discards the target).
//  - A zero id (an empty slot) stays zero; only a named record without copy fails.
#include <algorithm>
#include <vector>

#include "db/altsets.h"
#include "db/coordsys.h"
#include "db/services.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "roots_internal.h"
#include "shell/compact.h"
#include "shell/sessionparts.h"

using namespace kvroots;

namespace {

constexpr int32_t kWindowLimit = 100;

// The part a record names through data-side relation k: its data word k when that is a record.
int32_t part(int32_t record, int32_t k)
{
    if (record <= 0 || k < 1 || m_a4gdsz(record) < k) return 0;
    const int32_t id = m_a4gd(record, k);
    return id > 0 && m_a4vc(id) == 1 ? id : 0;
}

// Selects the database for the life of a scope and restores the caller's.
class Current {
public:
    Current() : caller_(currentDb()) {}
    ~Current() { select(caller_); }
    Current(const Current&) = delete;
    Current& operator=(const Current&) = delete;
    int32_t caller() const { return caller_; }

private:
    int32_t caller_;
};

// The environment's part through relation k and its copy. 0 (found is 0
// when there is no part); 2 a part without copy.
int32_t partWithCopy(int32_t env, int32_t k, int32_t source, int32_t target, int32_t& found, int32_t& copy)
{
    select(source);
    found = part(env, k);
    copy = found == 0 ? 0 : b1CopyTargetId(found, target);
    return found != 0 && copy == 0 ? 2 : 0;
}

// Translates ids in place in the source; a non-zero id without copy fails.
bool translate(std::vector<int32_t>& ids, int32_t source, int32_t target)
{
    select(source);
    for (int32_t& id : ids)
        if (id != 0 && (id = b1CopyTargetId(id, target)) == 0) return false;
    return true;
}

int32_t windowList(int32_t env, int32_t source, int32_t target)
{
    int32_t list = 0, copy = 0;
    if (const int32_t c = partWithCopy(env, 1, source, target, list, copy); c != 0 || list == 0) return c;
    const int32_t h = std::min(m_a4gdsz(list), kWindowLimit);
    int32_t frame = 0;
    a7GetWorkFrame(&frame);
    const int32_t frameCopy = frame == 0 ? 0 : b1CopyTargetId(frame, target);
    if (frame != 0 && frameCopy == 0) return 2;
    for (int32_t i = 1; i <= h; ++i) {
        select(target);
        const int32_t w = part(copy, i);
        if (w == 0) continue;
        if (const int32_t scope = part(w, 1); scope != 0) m_a4pd(scope, 1, frameCopy);
        const int32_t sheetRecord = part(w, 8);
        if (sheetRecord == 0) continue;
        std::vector<int32_t> sheet{m_a4gd(sheetRecord, 1)};
        if (!translate(sheet, source, target)) return 2;
        select(target);
        m_a4pd(sheetRecord, 1, sheet[0]);
    }
    return 0;
}

int32_t elementIndexes(int32_t env, int32_t source, int32_t target)
{
    int32_t index = 0, copy = 0;
    if (const int32_t c = partWithCopy(env, 4, source, target, index, copy); c != 0 || index == 0) return c;
    select(target);
    const int32_t n = m_a4gdsz(copy);
    for (int32_t i = 1; i <= n; ++i) {
        select(target);
        const int32_t r = part(copy, i);
        if (r == 0) continue;
        const int32_t t = m_a4gd(r, 2);
        if (t == 0) continue;
        std::vector<int32_t> words = dataWords(r);
        if (t < 0 || words.size() < 2 + 5 * static_cast<size_t>(t)) return 1;
        int32_t* entries = words.data() + 2;
        int32_t* tail = entries + 5 * t;
        const auto tailWords = static_cast<int32_t>(words.size() - 2 - 5 * static_cast<size_t>(t));
        select(source);
        if (const int32_t c = b1CSAL(entries, t, tailWords > 0 ? tail : nullptr, tailWords, target); c != 0)
            return 3000 + c;
        select(target);
        writeWords(r, words);
    }
    return 0;
}

int32_t storedViews(int32_t env, int32_t source, int32_t target)
{
    int32_t views = 0, copy = 0;
    if (const int32_t c = partWithCopy(env, 5, source, target, views, copy); c != 0 || views == 0) return c;
    const int32_t t = m_a4gd(views, 1);
    if (t < 1) return 0;
    std::vector<int32_t> ids(static_cast<size_t>(t));
    int32_t got = 0;
    m_a4gdn(views, 89 * t + 2, t, ids.data(), &got);
    ids.resize(static_cast<size_t>(std::max(got, 0)));
    if (!translate(ids, source, target)) return 2;
    select(target);
    if (!ids.empty()) m_a4pdn(copy, 89 * t + 2, static_cast<int32_t>(ids.size()), ids.data());
    return 0;
}

int32_t pictures(int32_t env, int32_t source, int32_t target)
{
    int32_t pictures = 0, copy = 0;
    if (const int32_t c = partWithCopy(env, 8, source, target, pictures, copy); c != 0 || pictures == 0) return c;
    const int32_t size = m_a4gdsz(pictures);
    if (size <= 1) return 0;
    const int32_t count = std::clamp(m_a4gd(pictures, 1), 0, size - 1);
    std::vector<int32_t> ids(static_cast<size_t>(count));
    int32_t got = 0;
    if (count > 0) m_a4gdn(pictures, 2, count, ids.data(), &got);
    // The pictures are held by id only: each is duplicated whole into the target.
    for (int32_t& id : ids) {
        if (id == 0) continue;
        select(source);
        if (m_a4vc(id) != 1) {  // a deleted picture leaves its slot empty
            id = 0;
            continue;
        }
        const std::vector<int32_t> words = dataWords(id);
        select(target);
        int32_t made = 0;
        if (m_a4cd(&made) != 0 || made == 0) return 2;
        writeWords(made, words);
        id = made;
    }
    select(target);
    if (count > 0) m_a4pdn(copy, 2, count, ids.data());
    return 0;
}

// The value of one attribute item of a record, grown by 10000 words until it fits.
bool attributeValue(int32_t record, int32_t item, std::vector<int32_t>& value, int32_t& bytes)
{
    value.assign(10000, 0);
    for (;;) {
        bytes = 0;
        const auto capacity = static_cast<int32_t>(4 * value.size());
        if (kv::db::serviceAttributeValue(record, item, 1, value.data(), capacity, &bytes) != 0) return false;
        if (bytes <= capacity) return bytes > 0;
        value.resize(value.size() + 10000);
    }
}

int32_t viewAttributes(int32_t record, int32_t source, int32_t target)
{
    std::vector<int32_t> value;
    int32_t bytes = 0;
    auto store = [&](int32_t item) {
        select(target);
        kv::db::serviceSetAttributeValue(record, item, 1, value.data(), bytes);
    };
    select(target);
    if (attributeValue(record, 49008, value, bytes)) {
        select(source);
        if (const int32_t c = b1CSAL(value.data(), bytes / 20, nullptr, 0, target); c != 0) return 3000 + c;
        store(49008);
    }
    select(target);
    if (attributeValue(record, 49009, value, bytes)) {
        select(source);
        const auto words = static_cast<size_t>(bytes / 4);
        for (size_t at = 0; at + 2 <= words;) {
            value[at] = b1CopyTargetId(value[at], target);
            const int32_t n = value[at + 1];
            if (n < 0) break;
            at += 2 + 2 * static_cast<size_t>(n);
        }
        store(49009);
    }
    select(target);
    if (attributeValue(record, 49010, value, bytes)) {
        select(source);
        std::vector<int32_t> kept;
        for (int32_t i = 0; i < bytes / 4; ++i) {
            const int32_t id = value[static_cast<size_t>(i)];
            if (m_a4vc(id) != 1 || m_a4gcc(id) != 10) continue;
            const int32_t owner = m_a4gokk(id);
            if (owner == 0 || m_a4vc(owner) != 1 || m_a4gcc(owner) != 2) continue;
            if (const int32_t copy = b1CopyTargetId(id, target); copy != 0) kept.push_back(copy);
        }
        value = kept;
        bytes = static_cast<int32_t>(4 * kept.size());
        store(49010);
    }
    return 0;
}

}  // namespace

extern "C" {

int32_t b1CSCA(int32_t environment, int32_t target)
{
    const Current current;
    const int32_t source = current.caller();
    int32_t env = m_a4sf1(environment, 8);
    if (env != 0) env = m_a4sf1(env, 4);
    if (env != 0) env = m_a4sf1(env, 8);
    if (env == 0) return 0;
    for (auto step : {windowList, elementIndexes, storedViews, pictures}) {
        select(source);
        if (const int32_t c = step(env, source, target); c != 0) return kv::fail(c);
    }
    return 0;
}

int32_t b1CSCATwin(int32_t group, int32_t target)
{
    const Current current;
    const int32_t source = current.caller();
    const int32_t copy = b1CopyTargetId(group, target);
    if (copy == 0) return kv::fail(2);
    select(target);
    // The group's own attribute record: blocks [item, bytes, value] from data word 8.
    if (const int32_t attributes = m_a4sf1(copy, 6); attributes != 0) {
        std::vector<int32_t> words = dataWords(attributes);
        for (size_t at = 7; at + 2 <= words.size();) {
            const int32_t item = words[at], bytes = words[at + 1];
            const size_t s = static_cast<size_t>(std::max(bytes, 0) / 4);
            if (bytes < 0 || at + 2 + s > words.size()) break;
            if (item == 49008) {
                select(source);
                const int32_t c = b1CSAL(words.data() + at + 2, static_cast<int32_t>(s / 5), nullptr, 0, target);
                if (c != 0) return kv::fail(3000 + c);
                select(target);
                m_a4pdn(attributes, static_cast<int32_t>(at + 3), static_cast<int32_t>(s), words.data() + at + 2);
                break;
            }
            at += 2 + s;
        }
    }
    select(target);
    const int32_t frames = namedSet("ST.範囲枠");
    if (frames == 0) return 0;
    int32_t frame = 0;
    for (int32_t r : related(copy, 8)) {
        int32_t shared = 0;
        b4SharedRecord(r, &shared);
        if (shared == frames) {
            frame = r;
            break;
        }
    }
    if (frame == 0) return 0;
    std::vector<int32_t> views, chunk(1000);
    int32_t n = 0, cursor = 0;
    do {
        m_a4sfh(frame, 4, chunk.data(), 1000, 1, &n, &cursor);
        views.insert(views.end(), chunk.begin(), chunk.begin() + std::max(n, 0));
    } while (cursor != 0 && n > 0);
    for (int32_t view : views) {
        select(target);
        const int32_t attributes = m_a4sf1(view, 6);
        if (attributes == 0) continue;
        if (const int32_t c = viewAttributes(attributes, source, target); c != 0) return kv::fail(c);
    }
    return 0;
}

}  // extern "C"
