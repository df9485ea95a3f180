// The attribute tables a database keeps under its root "属性表": named
// sets linked to the root through relation 16, among them COLORMAP with
// one colour map per colour table; and the display-attribute record of a
// record (relation 9, back through the owner relation).
//
// Invariants
//  - Everything works on the current database and leaves it current; the
//    kernel's mode words are restored after each member walk.
//  - A colour map is outside input: its stored count and its words are
//    checked before an entry is copied, and a record that is not a named
//    set is never walked as one.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/status.h"
#include "materials/colours.h"

namespace {

constexpr int32_t kNamedSetType = 10000000;
constexpr int32_t kMaxTableName = 20, kMaxMapName = 12;

// The key of the root variable of record 1: 8 bytes, blank padded.
struct RootKey {
    int32_t w[2];
    RootKey()
    {
        const char text[] = "属性表  ";
        std::memset(w, ' ', sizeof w);
        std::memcpy(w, text, std::min(sizeof w, sizeof text - 1));
    }
};

bool isRecord(int32_t id) { return id > 0 && m_a4vc(id) == 1; }
bool isNamedSet(int32_t id) { return isRecord(id) && m_a4gcc(id) > kNamedSetType; }

// A record's name without the blanks its reader pads it with.
std::string_view trimmed(const char* buffer, int32_t length)
{
    std::string_view s(buffer, static_cast<size_t>(std::max(length, 0)));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    return s;
}

std::string_view setName(int32_t set, char* buffer, int32_t room)
{
    int32_t length = 0;
    m_a5inqs(set, buffer, room, &length);
    return trimmed(buffer, std::min(length, room));
}

std::string_view recordName(int32_t record, char* buffer, int32_t room)
{
    int32_t length = 0;
    m_a5gnam(record, buffer, room, &length);
    return trimmed(buffer, std::min(length, room));
}

// The tables linked to the root, read 100 at a time.
std::vector<int32_t> tables(int32_t root)
{
    std::vector<int32_t> all, chunk(100);
    int32_t n = 0, cursor = 0;
    do {
        m_a4sf(root, 16, chunk.data(), 100, &n, &cursor);
        all.insert(all.end(), chunk.begin(), chunk.begin() + std::clamp(n, 0, 100));
    } while (cursor != 0 && n > 0);
    return all;
}

int32_t findTable(const char* name, int32_t* out, bool create)
{
    *out = 0;
    if (!name) return 1;
    const std::string_view wanted(name, strnlen(name, kMaxTableName + 1));
    if (wanted.empty() || wanted.size() > kMaxTableName) return 1;
    int32_t root = 0;
    const int32_t saved = azerr;
    if (create ? bcAttrTableRoot(&root) != 0 : false) return 2;
    if (!create) {
        int32_t value[2] = {}, length = 0;
        const RootKey key;
        if (m_a4gvlp(1, 0, key.w, 2, value, 2, &length) != 0 || length < 1) {
            azerr = saved;
            return 1;
        }
        root = value[0];
    }
    if (!isRecord(root)) {
        azerr = saved;
        return 1;
    }
    for (const int32_t t : tables(root)) {
        if (!isNamedSet(t)) continue;
        char buffer[kMaxTableName + 1] = {};
        if (setName(t, buffer, kMaxTableName + 1) == wanted) {
            *out = t;
            return 0;
        }
    }
    azerr = saved;
    return 1;
}

}  // namespace

extern "C" {

int32_t bcAttrTableRoot(int32_t* out)
{
    *out = 0;
    const RootKey key;
    int32_t value[2] = {}, length = 0;
    const int32_t saved = azerr;
    if (m_a4gvlp(1, 0, key.w, 2, value, 2, &length) == 0 && length >= 1 && isRecord(value[0])) {
        *out = value[0];
        return 0;
    }
    azerr = saved;
    int32_t root = 0;
    if (m_a4ck(&root) != 0 || root == 0) return kv::fail(1);
    value[0] = root;
    value[1] = 0;
    m_a4pvlp(1, 0, key.w, 2, value, 1);
    *out = root;
    return 0;
}

int32_t bcFindAttrTable(const char* name, int32_t* out) { return findTable(name, out, false); }

int32_t bcFindOrCreateAttrTable(const char* name, int32_t* out)
{
    const int32_t found = findTable(name, out, true);
    if (found == 0) return 1;
    if (found == 2) return kv::fail(2);
    int32_t root = 0;
    if (bcAttrTableRoot(&root) != 0) return kv::fail(2);
    int32_t set = 0;
    const int32_t saved = azerr;
    m_a5cs(name, static_cast<int32_t>(strnlen(name, kMaxTableName)), 10, &set);
    if (set == 0) m_a5iqsi(name, static_cast<int32_t>(strnlen(name, kMaxTableName)), &set);
    if (!isNamedSet(set)) {
        *out = 0;
        return kv::fail(2);
    }
    azerr = saved;
    m_a4l(root, 16, set, 15);
    *out = set;
    return 0;
}

void bcNextTableMember(int32_t table, int32_t* cursor, int32_t* member, int32_t* found)
{
    *found = 0;
    *member = 0;
    if (!isNamedSet(table)) {
        *cursor = 0;
        return;
    }
    int32_t lookup = 0, link = 0;
    m_a4qmod(&lookup, &link);
    m_a4smod(0, 1);
    int32_t id = 0, n = 0;
    m_a4sgf(table, &id, 1, &n, cursor);
    m_a4smod(lookup, link);
    if (n == 1 && isRecord(id)) {
        *member = id;
        *found = 1;
    } else {
        *cursor = 0;
    }
}

int32_t bcReadColorMap(const char* name, int32_t start, int32_t count, int32_t* out)
{
    if (!name || start < 0 || count < 0) return kv::fail(1);
    const std::string_view wanted(name, strnlen(name, kMaxMapName + 1));
    if (wanted.empty() || wanted.size() > kMaxMapName) return kv::fail(1);
    int32_t table = 0;
    if (bcFindAttrTable("COLORMAP", &table) != 0) return kv::fail(1);
    int32_t cursor = 0, member = 0, found = 0;
    do {
        bcNextTableMember(table, &cursor, &member, &found);
        if (!found) break;
        char buffer[kMaxMapName + 1] = {};
        if (recordName(member, buffer, kMaxMapName + 1) != wanted) continue;
        const int64_t stored = m_a4gd(member, 1);
        const int64_t words = m_a4gdsz(member);
        // The stored count and the words the member really holds both bound the range.
        if (stored < 0 || int64_t{start} + count > stored || 1 + 3 * (int64_t{start} + count) > words)
            return kv::fail(1);
        if (count == 0) return 0;
        int32_t got = 0;
        m_a4gdn(member, 2 + 3 * start, 3 * count, out, &got);
        return got == 3 * count ? 0 : kv::fail(1);
    } while (cursor != 0);
    return kv::fail(1);
}

int32_t bcWriteColorMap(const char* name, const int32_t* entries, int32_t count)
{
    if (!name || count < 0 || (count > 0 && !entries)) return kv::fail(2);
    int32_t table = 0;
    if (bcFindOrCreateAttrTable("COLORMAP", &table) == 2 || table == 0) return kv::fail(2);
    const std::string_view wanted(name, strnlen(name, kMaxMapName + 1));
    int32_t cursor = 0, member = 0, found = 0, target = 0;
    do {
        bcNextTableMember(table, &cursor, &member, &found);
        if (!found) break;
        char buffer[kMaxMapName + 1] = {};
        if (recordName(member, buffer, kMaxMapName + 1) == wanted) target = member;
    } while (cursor != 0 && target == 0);
    if (target == 0) {
        if (m_a4ci(table, &target) != 0 || target == 0) return kv::fail(2);
        m_a5pnam(target, name, static_cast<int32_t>(wanted.size()));
    }
    std::vector<int32_t> words(1 + 3 * static_cast<size_t>(count));
    words[0] = count;
    std::copy_n(entries, 3 * count, words.begin() + 1);
    m_a4pdsz(target, 0);
    if (m_a4pdn(target, 1, static_cast<int32_t>(words.size()), words.data()) != 0) return kv::fail(2);
    return 0;
}

int32_t bcGetPartAttrs(int32_t record, int32_t* out, int32_t n, int32_t* got)
{
    *got = 0;
    if (!isRecord(record)) return 0;
    int32_t attrs = m_a4sf1(record, 9);
    if (!isRecord(attrs)) {
        const int32_t parent = m_a4sf1(record, 7);
        attrs = isRecord(parent) ? m_a4sf1(parent, 9) : 0;
    }
    if (!isRecord(attrs) || n <= 0) return 0;
    m_a4gdn(attrs, 1, n, out, got);
    return 0;
}

int32_t bcPutPartAttrs(int32_t record, const int32_t* words, int32_t n)
{
    if (!isRecord(record) || n < 0) return 0;
    const int32_t attrs = m_a4sf1(record, 9);
    if (n == 0) {
        if (!isRecord(attrs)) return 0;
        m_a4d(record, 9, attrs, 0);
        if (m_a4sfn(attrs, 0) == 0) m_a4finf(attrs);
        return 0;
    }
    if (isRecord(attrs)) {
        m_a4pdsz(attrs, 0);
        return m_a4pdn(attrs, 1, n, words) == 0 ? 0 : kv::fail(2);
    }
    int32_t made = 0;
    // A record with a default owner relation: it points back to every record it serves.
    if (m_a4crkk(&made) != 0 || made == 0) return kv::fail(2);
    if (m_a4pdn(made, 1, n, words) != 0) {
        m_a4finf(made);
        return kv::fail(2);
    }
    m_a4l(record, 9, made, 0);
    return 0;
}

}  // extern "C"
