// Who refers to an attribute record: the records related to the type-2
// record above it through relation 36, each judged by the references its
// figure holds; and the memos whose boxes show its values.
//
// Invariants
//  - The record's item entries are walked inside its words only.
//  - A list that fills up stops the search with the cursor left on the next
//    related record, so the caller's next call goes on from there.
#include <algorithm>
#include <vector>

#include "attributes/api.h"
#include "db/altsets.h"
#include "db/figurerefs.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "layers/attrusers.h"

using namespace kv::layers;

namespace kv::layers {

int32_t attrItemOccurrences(const std::vector<int32_t>& words, int32_t item)
{
    int32_t found = 0;
    size_t at = 0;
    while (at + 2 <= words.size()) {
        const int32_t bytes = words[at + 1];
        if (bytes < 0) break;
        const size_t next = at + 2 + (static_cast<size_t>(bytes) + 3) / 4;
        if (next > words.size()) break;
        if (words[at] == item) ++found;
        at = next;
    }
    return found;
}

}  // namespace kv::layers

namespace {

constexpr int32_t kNamedSetRecordType = 10000000;
constexpr int32_t kUsersRelation = 36;
constexpr int32_t kSlice = 100;

std::vector<int32_t> recordWords(int32_t record)
{
    std::vector<int32_t> words;
    const int32_t size = valid(record) ? m_a4gdsz(record) : 0;
    const int32_t first = m_a4gcc(record) > kNamedSetRecordType ? 2 : 1;
    if (size < first) return words;
    words.resize(static_cast<size_t>(size - first + 1));
    int32_t got = 0;
    m_a4gdn(record, first, size - first + 1, words.data(), &got);
    words.resize(static_cast<size_t>(std::clamp(got, 0, size - first + 1)));
    return words;
}

// 0 when the figure refers to the record as asked (*selects set), 4 when it
// holds no reference to it, 5 when it cannot be read.
int32_t judge(int32_t figure, int32_t record, int32_t item, int32_t occurrence, bool* selects)
{
    *selects = false;
    bool any = false;
    int32_t resume = 0;
    do {
        int32_t ints[kSlice], n = 0;
        const int32_t from = resume;
        if (a7arzg(1, figure, ints, kSlice, &n, &resume) != 0) return 5;
        for (int32_t i = 0; i + 1 < std::clamp(n, 0, kSlice); i += 2) {
            if (ints[i] != record) continue;
            any = true;
            // The figure command's texts store the picked item negative.
            const int32_t itemOf = (ints[i + 1] < 0 ? -int64_t{ints[i + 1]} : ints[i + 1]) & 0xffff;
            if (item == 0 || (itemOf == item && occurrence == 1)) {
                *selects = true;
                return 0;
            }
        }
        if (resume != 0 && resume <= from) return 5;
    } while (resume != 0);
    return any ? 0 : 4;
}

// The memo figures among the figures of the record's holders; false when
// a figure cannot be read or walked.
bool memoUsers(int32_t record, int32_t item, std::vector<int32_t>& users)
{
    std::vector<int32_t> holders;
    int32_t batch[kSlice], n = 0, cursor = 0;
    do {
        m_a4sf(record, 0, batch, kSlice, &n, &cursor);
        holders.insert(holders.end(), batch, batch + std::clamp(n, 0, kSlice));
    } while (cursor != 0 && n > 0);
    for (const int32_t holder : holders) {
        int32_t figure = 0;
        if (valid(holder)) b4FirstRelated(holder, 5, &figure);
        if (figure <= 0) continue;
        if (std::find(users.begin(), users.end(), figure) != users.end()) continue;
        int32_t resume = 0;
        bool shows = false;
        do {
            int32_t ints[kSlice], got = 0;
            const int32_t from = resume;
            if (a7MemoBoxRefs(figure, ints, kSlice, &got, &resume) != 0) return false;
            // A box names a packed item: the sub-item is in the high 16 bits.
            for (int32_t i = 0; i + 1 < std::clamp(got, 0, kSlice); i += 2)
                shows = shows || (ints[i] == record && (item == 0 || (ints[i + 1] & 0xffff) == item));
            if (resume != 0 && resume <= from) return false;
        } while (resume != 0 && !shows);
        if (shows) users.push_back(figure);
    }
    return true;
}

// Drawings filed before linked a cell in place of the text's entry: the
// cell's entries whose figures select the record are its users. false
// when a figure cannot be read.
bool cellUsers(int32_t cell, int32_t record, int32_t item, int32_t occurrence, std::vector<int32_t>& users)
{
    int32_t batch[kSlice], n = 0, cursor = 0;
    do {
        const int32_t at = cursor;
        m_a4sbh(cell, 4, batch, kSlice, 1, &n, &cursor);
        for (int32_t i = 0; i < std::clamp(n, 0, kSlice); ++i) {
            int32_t figure = 0;
            if (valid(batch[i])) b4FirstRelated(batch[i], 5, &figure);
            if (figure <= 0) continue;
            bool selects = false;
            const int32_t r = judge(figure, record, item, occurrence, &selects);
            if (r == 5) return false;
            if (selects) users.push_back(batch[i]);
        }
        if (cursor != 0 && cursor == at) return false;
    } while (cursor != 0 && n > 0);
    return true;
}

bool holdsEntries(int32_t record)
{
    int32_t entry = 0, n = 0, cursor = 0;
    m_a4sbh(record, 4, &entry, 1, 1, &n, &cursor);
    return n >= 1;
}

}  // namespace

extern "C" {

int32_t b0FindAttrUsers(int32_t record, int32_t item, int32_t occurrence, int32_t* list, int32_t capacity,
                        int32_t* count, int32_t* cursor)
{
    if (count) *count = 0;
    if (!list || !count || !cursor || capacity < 1) return kv::fail(2);
    kv::attributes::api().arLoadItems();
    if (!valid(record)) return kv::fail(2);
    if (item != 0 && occurrence == 0) occurrence = attrItemOccurrences(recordWords(record), item);
    const int32_t above = m_a4gokk(record);
    if (typeOf(above) != 2) return kv::fail(2);

    for (;;) {
        if (*count >= capacity) return azerr = 0;
        int32_t user = 0, n = 0;
        const int32_t at = *cursor;
        m_a4sf(above, kUsersRelation, &user, 1, &n, cursor);
        if (n < 1) {
            *cursor = 0;
            return azerr = 0;
        }
        // b4FirstRelated answers the record it found, not a status.
        int32_t figure = 0;
        if (valid(user)) b4FirstRelated(user, 5, &figure);
        if (figure <= 0 && valid(user) && holdsEntries(user)) {
            std::vector<int32_t> users;
            if (!cellUsers(user, record, item, occurrence, users)) return kv::fail(5);
            // The cell is taken whole: when its users do not fit after
            // others, the next call starts from it.
            if (*count > 0 && *count + static_cast<int32_t>(users.size()) > capacity) {
                *cursor = at;
                return azerr = 0;
            }
            for (size_t k = 0; k < users.size() && *count < capacity; ++k) list[(*count)++] = users[k];
            if (*cursor == 0) return azerr = 0;
            if (*cursor == at) return kv::fail(5);
            continue;
        }
        if (figure <= 0) return kv::fail(3);
        bool selects = false;
        if (const int32_t r = judge(figure, record, item, occurrence, &selects); r != 0) return kv::fail(r);
        if (selects) list[(*count)++] = user;
        if (*cursor == 0) return azerr = 0;
        if (*cursor == at) return kv::fail(5);
    }
}

int32_t arRefUsers(int32_t record, int32_t item, int32_t occurrence, int32_t* list, int32_t capacity, int32_t* count,
                   int32_t* cursor)
{
    if (count) *count = 0;
    if (!list || !count || !cursor || capacity < 1 || !valid(record)) return kv::fail(2);
    const int32_t skip = std::max(*cursor, 0);
    *cursor = 0;
    // A box shows the first entry of its item.
    if (item != 0 && occurrence > 1) return azerr = 0;
    std::vector<int32_t> users;
    if (!memoUsers(record, item, users)) return kv::fail(5);
    // The cursor counts the figures given before.
    for (size_t i = static_cast<size_t>(skip); i < users.size(); ++i) {
        if (*count >= capacity) {
            *cursor = static_cast<int32_t>(i);
            break;
        }
        list[(*count)++] = users[i];
    }
    return azerr = 0;
}

}  // extern "C"
