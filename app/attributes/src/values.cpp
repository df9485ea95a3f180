// Attribute values on records, the attribute records of elements and the
// attribute sets of their owners.
//
// Invariants
//  - Entries are walked only inside the record's data words; a negative
//    length or an entry that runs past the record gives 2, never followed.
//  - The writer builds the record's new words whole before it writes, and a
//    refused write puts the old words back: no half entry is left.
//  - Every attribute record made here is a member of its attribute set, and
//    that set lists every item its members use.
#include "attributes/values.h"
#include "attributes/itemlist.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "attributes/cache.h"
#include "attributes/display.h"
#include "db/altsets.h"
#include "db/recordcopy.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "layers/attrusers.h"
#include "parts/api.h"
#include "state.h"

namespace kv::attributes {

namespace {

constexpr int32_t kAttrSetType = kNamedSetBase + 10;
constexpr char kNoOwnerSet[] = "+&%&nashi属性";

// Bytes rounded up to whole words: 0 gives 0, 4 gives 1, 5 gives 2. The sum is done in 64 bits
// because adding 3 to a length near the 32-bit maximum would overflow.
size_t wordsOf(int32_t bytes) { return static_cast<size_t>((int64_t{bytes} + 3) / 4); }

// One item value in a record's words: the id, the byte length, then the value padded to whole
// words. The value therefore starts at index at + 2.
struct Entry {
    size_t at;  // index of the id word
    int32_t item, length;
};

// The entries from index start; false when they do not add up. A last
// single word is no entry.
bool entries(const std::vector<int32_t>& w, size_t start, std::vector<Entry>& out)
{
    // With start 0, the words {7, 5, x, y, 9, 0} give item 7 at 0 with 5 bytes in two words, and
    // item 9 at 4 with no bytes. On false, out still holds the entries before the damage, which
    // some callers use on purpose.
    out.clear();
    size_t at = start;
    while (at + 1 < w.size()) {
        const int32_t length = w[at + 1];
        if (length < 0) return false;
        const size_t next = at + 2 + wordsOf(length);
        if (next > w.size()) return false;
        out.push_back({at, w[at], length});
        at = next;
    }
    return true;
}

bool namedSet(int32_t record) { return recordType(record) > kNamedSetBase; }

bool write(int32_t record, const std::vector<int32_t>& now, const std::vector<int32_t>& before)
{
    // The record is resized before its words are written, so a refusal must restore both the old
    // size and the old words. For an empty list the resize is the whole job, and it counts as
    // success.
    m_a4pdsz(record, static_cast<int32_t>(now.size()));
    if (now.empty() || m_a4pdn(record, 1, static_cast<int32_t>(now.size()), now.data()) == 0) return true;
    m_a4pdsz(record, static_cast<int32_t>(before.size()));
    if (!before.empty()) m_a4pdn(record, 1, static_cast<int32_t>(before.size()), before.data());
    return false;
}

// The set lists the item: as an id list, or as empty entries (older form).
int32_t listItem(int32_t set, int32_t item)
{
    std::vector<int32_t> w = words(set);
    // The id list is recognised by its size: {2, 11, 12} has 2 + 1 words. One empty entry in the
    // older form is {1, 11, 0}, three words where an id list would have two. An empty set is
    // started as an id list.
    if (w.empty() || static_cast<int64_t>(w.size()) == int64_t{w[0]} + 1) {
        if (w.empty()) w.push_back(0);
        if (std::find(w.begin() + 1, w.end(), item) != w.end()) return 0;
        const std::vector<int32_t> before = words(set);
        ++w[0];
        w.push_back(item);
        return write(set, w, before) ? 0 : 1;
    }
    int32_t has = 0;
    arHasItem(set, item, &has);
    if (has != 0) return 0;
    // This calls back into arpvlp, but the record is now a named set, and arpvlp looks for a
    // holder only when it is not; the recursion ends there.
    return arpvlp(set, 1, item, 0, nullptr, 0);
}

// The set of named set s's first relation-6 partner, 0 none.
int32_t linkedSet(int32_t owner)
{
    int32_t ids[1] = {}, n = 0, cursor = 0;
    m_a4sf(owner, 6, ids, 1, &n, &cursor);
    return n >= 1 && namedSet(ids[0]) ? ids[0] : 0;
}

// Drawings saved before the back link moved into the set's prefix hold it
// in data word 7, ahead of the item list, where no value could be listed:
// such a set holds nothing but the link and is put in the prefix form. The
// owner's list is left in its order, so only a set that is its owner's one
// attribute partner is moved.
void repairDataLink(int32_t owner, int32_t set)
{
    const int32_t saved = azerr;
    const std::vector<int32_t> w = words(set);
    // The conditions together describe a set that holds nothing but the link: six zero words, the
    // owner in the seventh, no link yet in the other slot, and one partner on the owner's side. A
    // set with listed items fails the test and is left alone.
    const bool old = w.size() == 7 && std::all_of(w.begin(), w.begin() + 6, [](int32_t x) { return x == 0; }) &&
                     w[6] == owner && m_a4gc(set, 7) != owner && m_a4sfn(owner, 6) == 1;
    if (old) {
        // The old link is undone while its data word still exists, then the data is emptied, and
        // then the link is made again in slot -7. Emptying is what lets listItem start a proper id
        // list in the set.
        m_a4d(owner, 6, set, 7);
        m_a4pdsz(set, 0);
        m_a4l(owner, 6, set, -7);
    }
    azerr = saved;
}

// The named set a record belongs to, or 0. A failed lookup is an ordinary answer here, so the
// caller's azerr is put back.
int32_t holder(int32_t record)
{
    int32_t owner = 0;
    const int32_t saved = azerr;
    if (m_a4ss(record, &owner) != 0) owner = 0;
    azerr = saved;
    return namedSet(owner) ? owner : 0;
}

int32_t findOrMakeSet(const std::string& name)
{
    int32_t set = 0;
    const int32_t saved = azerr;
    // A failed lookup is treated as a missing set and leads to creation. Since the search goes by
    // name, an existing set of that name is reused rather than doubled.
    if (m_a5iqsi(name.data(), static_cast<int32_t>(name.size()), &set) != 0) set = 0;
    azerr = saved;
    if (set == 0) m_a5cs(name.data(), static_cast<int32_t>(name.size()), 10, &set);
    return set > 0 ? set : 0;
}

std::string setName(int32_t set)
{
    std::string name(250, '\0');
    int32_t length = 0;
    const int32_t saved = azerr;
    m_a5inqs(set, name.data(), 250, &length);
    azerr = saved;
    // The reported length may be negative, in which case its magnitude is used; it is held to the
    // 250 bytes of the buffer before the name is trimmed.
    name.resize(static_cast<size_t>(std::clamp(length < 0 ? -length : length, 0, 250)));
    return name;
}

}  // namespace

}  // namespace kv::attributes

using namespace kv::attributes;

extern "C" {

// Puts one value into a record by editing a copy of its words. An occurrence above 0 that exists
// is replaced in place; otherwise the value is appended, so 0 is the way to add. Returns 1 for an
// unusable record or refused write, 2 for bad arguments or entries that do not add up, 10 when
// memory runs out.
int32_t arpvlp(int32_t record, int32_t first, int32_t item, int32_t occurrence, const void* value, int32_t length)
{
    if (!valid(record)) return kv::fail(1);
    if (length < 0 || first < 1 || (length > 0 && value == nullptr)) return kv::fail(2);
    ensureLoaded();
    const bool named = namedSet(record);
    const std::vector<int32_t> before = words(record);
    std::vector<int32_t> w = before;
    // Here first is a 1-based word number, turned into an index; a named set keeps a leading word
    // before its entries, so they begin one later. A record shorter than that is padded with zeros
    // below.
    const size_t start = static_cast<size_t>(first - 1) + (named ? 1 : 0);
    std::vector<Entry> found;
    try {
        if (w.size() < start) w.resize(start, 0);
        if (!entries(w, start, found)) return kv::fail(2);
        if (!named) {
            // The set learns of the item before the record gets it. If the record's write is then
            // refused, the set lists one item too many, which is harmless to the rule that it
            // lists what its members use; the other order could break that rule.
            if (const int32_t set = holder(record); set != 0 && listItem(set, item) != 0) return kv::fail(1);
        }
        // The entry is zeroed first, so the padding after a value is defined. Five bytes for item
        // 7 become four words: 7, 5 and two value words, the last three bytes being zero.
        std::vector<int32_t> entry(2 + wordsOf(length), 0);
        entry[0] = item;
        entry[1] = length;
        if (length > 0) std::memcpy(&entry[2], value, static_cast<size_t>(length));
        const Entry* target = nullptr;
        if (occurrence > 0) {
            int32_t k = occurrence;
            for (const Entry& e : found)
                if (e.item == item && --k == 0) {
                    target = &e;
                    break;
                }
        }
        if (target) {
            // The old entry is cut out and the new one put at the same index, so the order of
            // occurrences stays the same even when the length changes and later entries shift.
            const auto at = w.begin() + static_cast<std::ptrdiff_t>(target->at);
            w.erase(at, at + static_cast<std::ptrdiff_t>(2 + wordsOf(target->length)));
            w.insert(w.begin() + static_cast<std::ptrdiff_t>(target->at), entry.begin(), entry.end());
        } else {
            // After the last whole entry: a stray word a damaged list ends
            // in stays behind the new one, where the readers pass over it.
            const size_t end = found.empty() ? start : found.back().at + 2 + wordsOf(found.back().length);
            w.insert(w.begin() + static_cast<std::ptrdiff_t>(end), entry.begin(), entry.end());
            if (named) ++w[0];
        }
    } catch (const std::bad_alloc&) {
        return kv::fail(10);
    }
    return write(record, w, before) ? 0 : kv::fail(1);
}

// Finds the nth value of an item, or the last one when n is below 1. The position is the 1-based
// word where the value starts: an entry at index 0 has its value at index 2, hence position 3. An
// absent value gives position 0 and status 0.
int32_t arFindValue(int32_t record, int32_t item, int32_t n, int32_t* position, int32_t* length)
{
    *position = *length = 0;
    std::vector<Entry> found;
    const std::vector<int32_t> w = words(record);
    if (!entries(w, 0, found)) return kv::fail(2);
    int32_t k = n;
    for (const Entry& e : found) {
        if (e.item != item) continue;
        *position = static_cast<int32_t>(e.at) + 3;
        *length = e.length;
        if (n >= 1 && --k == 0) return 0;
    }
    // The loop leaves the last match in the outputs. When a particular n was asked for and not
    // reached, that match is the wrong one and must be cleared.
    if (n >= 1) *position = *length = 0;
    return 0;
}

int32_t arHasItem(int32_t record, int32_t item, int32_t* flag)
{
    *flag = 0;
    std::vector<Entry> found;
    const std::vector<int32_t> w = words(record);
    if (!entries(w, namedSet(record) ? 1 : 0, found)) return kv::fail(2);
    *flag = std::any_of(found.begin(), found.end(), [&](const Entry& e) { return e.item == item; }) ? 1 : 0;
    return 0;
}

// Steps through a record one entry per call. The cursor is the 1-based index of the next id word,
// 0 to start and 0 again at the end. For {7, 4, v, 9, 0} the first call returns item 7 and cursor
// 4, the second returns item 9 and cursor 0.
int32_t arNextValue(int32_t record, int32_t* item, void* buffer, int32_t capacity, int32_t* length, int32_t* cursor)
{
    *item = *length = 0;
    const std::vector<int32_t> w = words(record);
    const size_t at = *cursor > 0 ? static_cast<size_t>(*cursor) - 1 : (namedSet(record) ? 1 : 0);
    *cursor = 0;
    if (at + 1 >= w.size()) return 0;
    const int32_t bytes = w[at + 1];
    if (bytes < 0 || at + 2 + wordsOf(bytes) > w.size()) return kv::fail(2);
    const size_t next = at + 2 + wordsOf(bytes);
    *item = w[at];
    // The cursor is set before the value is copied, so a caller that gets status 1 can still go on
    // to the next entry.
    if (next + 1 < w.size()) *cursor = static_cast<int32_t>(next) + 1;
    const int32_t type = itemType(*item);
    const bool measurable = type >= 18 && type <= 20;
    if (measurable) {
        // Measured from the element's figure; the stored bytes stand in when
        // it cannot be measured.
        int32_t got = 0;
        const int32_t saved = azerr;
        const bool measured = arComputedValue(record, *item, buffer, capacity, &got) == 0 && got == 8;
        azerr = saved;
        if (measured) {
            *length = 8;
            return 0;
        }
    }
    const int32_t k = std::min(bytes, std::max(capacity, 0));
    if (k > 0) std::memcpy(buffer, &w[at + 2], static_cast<size_t>(k));
    *length = k;
    // Status 1 covers two cases: the buffer took only part of the value, or a value of type 18 to
    // 20 could not be measured and the stored bytes were given instead.
    if (k < bytes || measurable) return kv::fail(1);
    return 0;
}

int32_t arAttrRecordList(int32_t element, int32_t* records, int32_t capacity, int32_t* count)
{
    *count = 0;
    if (!valid(element)) return 0;
    int32_t batch[100], n = 0, cursor = 0;
    do {
        // Partners are fetched 100 at a time. Those of type 10 whose m_a4gci1 value is 3 are
        // taken, the value arGetOrMakeAttrRecord puts on the records it makes. When the array is
        // full, the records found so far stay in it and 1 is returned.
        m_a4sf(element, 6, batch, 100, &n, &cursor);
        for (int32_t i = 0; i < std::clamp(n, 0, 100); ++i) {
            if (!valid(batch[i]) || recordType(batch[i]) != 10 || m_a4gci1(batch[i]) != 3) continue;
            if (*count >= capacity) return kv::fail(1);
            records[(*count)++] = batch[i];
        }
    } while (cursor != 0 && n > 0);
    return 0;
}

int32_t arAttrRecordFind(int32_t element, int32_t* record)
{
    *record = 0;
    if (!valid(element)) return 0;
    int32_t batch[100], n = 0, cursor = 0;
    do {
        m_a4sf(element, 6, batch, 100, &n, &cursor);
        for (int32_t i = 0; i < std::clamp(n, 0, 100); ++i)
            if (recordType(batch[i]) == 10 && m_a4gci1(batch[i]) == 3) {
                *record = batch[i];
                return 0;
            }
    } while (cursor != 0 && n > 0);
    return 0;
}

int32_t arAttrRecordOf(int32_t element)
{
    int32_t record = 0;
    arAttrRecordFind(element, &record);
    return record;
}

// Finds the attribute set for an element, making it when needed. First an owner is chosen: the
// element itself if it is a named set, else the set holding its parent, else the relation-8
// partner of its own set. The owner's linked set is then used, or one named after the owner: for
// owner A, "+&A属性".
int32_t arAttrSetOf(int32_t element, int32_t* set)
{
    *set = 0;
    int32_t owner = 0;
    bool parentOwner = false;
    if (namedSet(element)) {
        owner = element;
    } else if (valid(element)) {
        int32_t parent = 0, n = 0, cursor = 0;
        m_a4sfp(element, 1, &parent, 1, &n, &cursor);
        if (n >= 1 && valid(parent)) {
            owner = holder(parent);
            // Parents in the set of this name do not share one attribute set: the parent record
            // becomes the owner, and the attribute set takes its name from that record.
            if (owner != 0 && setName(owner) == "一般表") {
                owner = parent;
                parentOwner = true;
            }
        } else if (const int32_t s = holder(element); s != 0) {
            int32_t ids[1] = {}, got = 0, c = 0;
            m_a4sf(s, 8, ids, 1, &got, &c);
            owner = got >= 1 && valid(ids[0]) ? ids[0] : 0;
        }
    }
    if (owner != 0) {
        *set = linkedSet(owner);
        if (*set != 0) repairDataLink(owner, *set);
        if (*set == 0) {
            const std::string name = parentOwner ? nameOf(owner, 250) : setName(owner);
            *set = findOrMakeSet("+&" + name + "属性");
            // The back link is a prefix slot: a data-side slot would put
            // words before the set's item list.
            if (*set != 0) m_a4l(owner, 6, *set, -7);
        }
    }
    // Reached when no owner was found and also when the owner's set could not be made; both cases
    // share one common set.
    if (*set == 0) *set = findOrMakeSet(kNoOwnerSet);
    return *set == 0 ? kv::fail(1) : 0;
}

// Returns the element's attribute record or makes one. Element 0 skips the search and yields a new
// record linked to no element.
int32_t arGetOrMakeAttrRecord(int32_t element, int32_t* record)
{
    *record = 0;
    if (element != 0) {
        arAttrRecordFind(element, record);
        if (*record != 0) return 0;
        int32_t firstRelated[1] = {}, n = 0, cursor = 0;
        m_a4sf(element, 6, firstRelated, 1, &n, &cursor);
        // A first partner of type 10 with the value 2 blocks creation, and the call returns 2
        // before a set or record is made.
        if (n >= 1 && recordType(firstRelated[0]) == 10 && m_a4gci1(firstRelated[0]) == 2) return kv::fail(2);
    }
    int32_t set = 0;
    if (arAttrSetOf(element, &set) != 0) return kv::fail(1);
    int32_t made = 0;
    if (m_a4ci(set, &made) != 0 || made <= 0) return kv::fail(1);
    // This mark is what arAttrRecordFind and arAttrRecordList test for. Without it the new record
    // would not be found again, and the next call would make another.
    m_a4pci1(made, 3);
    if (element != 0 && valid(element)) m_a4l(element, 6, made, 0);
    *record = made;
    return 0;
}

int32_t arDeleteAttrRecord(int32_t element, int32_t record)
{
    if (!valid(record)) return kv::fail(2);
    // A memo still showing one of its values keeps it; so does a search
    // that cannot tell.
    int32_t users[1] = {}, count = 0, cursor = 0;
    const int32_t saved = azerr;
    // The array has room for one user because it is enough to know whether there is one. The test
    // comes before the links are touched, so a refusal with 99 leaves the record as it was.
    if (arRefUsers(record, 0, 0, users, 1, &count, &cursor) != 0 || count > 0) return kv::fail(99);
    azerr = saved;
    const int32_t owner = m_a4gokk(record);
    if (recordType(owner) != 2) return kv::fail(2);
    // The link from the element is removed while the record still exists; the record itself is
    // released last.
    if (valid(element)) m_a4d(element, 6, record, 0);
    m_a4finf(record);
    return 0;
}

// Moves an attribute record into the set that belongs to an element. A record already in that set
// is left as it is.
int32_t arpcnv(int32_t element, int32_t record)
{
    if (!valid(record)) return kv::fail(1);
    int32_t set = 0;
    if (arAttrSetOf(element, &set) != 0) return kv::fail(1);
    const int32_t old = holder(record);
    if (old == set) return 0;
    try {
        std::vector<int32_t> list = words(set);
        if (list.empty() || static_cast<int64_t>(list.size()) != int64_t{list[0]} + 1) list.assign(1, 0);
        std::vector<Entry> found;
        const std::vector<int32_t> w = words(record);
        entries(w, 0, found);  // a damaged tail adds nothing
        bool added = false;
        for (const Entry& e : found)
            if (std::find(list.begin() + 1, list.end(), e.item) == list.end()) {
                list.push_back(e.item);
                added = true;
            }
        if (added) {
            list[0] = static_cast<int32_t>(list.size()) - 1;
            // The list is stored before the record moves. If this write is refused, the record is
            // still in its old set, whose list has not been changed.
            if (!write(set, list, words(set))) return kv::fail(1);
        }
    } catch (const std::bad_alloc&) {
        return kv::fail(10);
    }
    if (old != 0) m_a4ds(record);
    m_a4ls(set, record);
    return 0;
}

// Selects attribute records by the items they hold. With mode 0 one of the items is enough;
// otherwise the record must have them all, and an empty item list selects nothing. A positive
// count on entry means records holds the candidates; otherwise the attribute sets are searched.
int32_t arvqid(int32_t mode, int32_t needValue, const int32_t* items, int32_t itemCount, int32_t* records,
               int32_t capacity, int32_t* count)
{
    std::vector<int32_t> candidates;
    try {
        if (*count > 0) {
            // The candidates are copied out because records is also the output and is overwritten
            // from its start.
            candidates.assign(records, records + std::min(*count, capacity));
        } else {
            int32_t sets = 0;
            m_a5gsn(&sets);
            std::vector<int32_t> all(static_cast<size_t>(std::max(sets, 0)));
            int32_t listed = 0;
            if (sets > 0 && m_a5gsa(all.data(), sets, &listed) == 2) listed = 0;
            all.resize(static_cast<size_t>(std::clamp(listed, 0, sets)));
            for (const int32_t s : all) {
                if (recordType(s) != kAttrSetType) continue;
                const std::string name = setName(s).substr(0, 50);
                const std::string tail = "属性";
                // The length test keeps the prefix and the ending from overlapping. The common set
                // for elements without an owner, "+&%&nashi属性", passes as well.
                if (name.rfind("+&", 0) != 0 || name.size() < 2 + tail.size() ||
                    name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
                    continue;
                std::vector<int32_t> batch(10000);
                int32_t n = 0, cursor = 0;
                do {
                    m_a4sgf(s, batch.data(), 10000, &n, &cursor);
                    candidates.insert(candidates.end(), batch.begin(), batch.begin() + std::clamp(n, 0, 10000));
                } while (cursor != 0 && n > 0);
            }
        }
    } catch (const std::bad_alloc&) {
        return kv::fail(10);
    }
    *count = 0;
    for (const int32_t r : candidates) {
        const std::vector<int32_t> w = words(r);
        std::vector<Entry> found;
        entries(w, 0, found);
        int32_t hits = 0;
        for (int32_t i = 0; i < itemCount; ++i) {
            const auto e = std::find_if(found.begin(), found.end(), [&](const Entry& x) { return x.item == items[i]; });
            bool present = e != found.end();
            // When a value is required, an empty entry still counts if its type is 18 to 20 and it
            // can be measured now, since such values need not be stored.
            if (present && needValue == 1 && e->length == 0) {
                const int32_t type = itemType(items[i]);
                double value = 0;
                int32_t got = 0;
                const int32_t saved = azerr;
                present = type >= 18 && type <= 20 && arComputedValue(r, items[i], &value, 8, &got) == 0 && got == 8;
                azerr = saved;
            }
            if (present) ++hits;
            if (present && mode == 0) break;
        }
        const bool taken = mode == 0 ? hits > 0 : (itemCount > 0 && hits == itemCount);
        if (!taken) continue;
        if (*count >= capacity) return kv::fail(1);
        records[(*count)++] = r;
    }
    return 0;
}

// Copies the entries of one record to another, possibly in another database, adjusting the record
// ids held in 4-byte values of type 22. An empty source returns 0 and leaves the target untouched.
int32_t arcopyRes(int32_t source, int32_t targetDb, int32_t target)
{
    std::vector<int32_t> w = words(source);
    if (w.empty()) return 0;
    std::vector<Entry> found;
    if (!entries(w, 0, found)) return kv::fail(2);
    const int32_t here = currentDb();
    const bool across = targetDb != 0 && targetDb != here;
    for (const Entry& e : found) {
        if (e.length != 4 || itemType(e.item) != 22) continue;
        int32_t& v = w[e.at + 2];
        if (v <= 0) continue;
        // A record copied with this one is named by its copy; another keeps
        // its id in its own drawing and leaves it only as 0.
        if (const int32_t copy = valid(v) ? a5CopiedId(v) : 0; copy > 0) v = copy;
        else if (across) v = 0;
    }
    int32_t previous = 0;
    // The source words and the ids were read in the current database, so the switch comes after
    // that work. The target is checked and written in its own database, and the current one is
    // restored on success and on failure before the status is returned.
    if (across) m_a2xvcb(targetDb, &previous);
    const bool ok = valid(target) && write(target, w, words(target));
    if (across) m_a2xvcb(here, &previous);
    return ok ? 0 : kv::fail(1);
}

int32_t arEntryDelete(int32_t record, int32_t start, int32_t item, int32_t occurrence)
{
    if (!valid(record)) return kv::fail(2);
    ensureLoaded();
    const bool named = namedSet(record);
    const std::vector<int32_t> before = words(record);
    const size_t from = static_cast<size_t>(std::max(start, 1) - 1) + (named ? 1 : 0);
    std::vector<Entry> found;
    if (from > before.size() || !entries(before, from, found)) return kv::fail(2);
    std::vector<const Entry*> mine;
    for (const Entry& e : found)
        if (e.item == item) mine.push_back(&e);
    // Deleting what is not there is a success and writes nothing. An occurrence of 0 or less means
    // the last one: with three values of the item, 0 deletes the third and 4 changes nothing.
    if (mine.empty() || occurrence > int32_t(mine.size())) return azerr = 0;
    const int32_t k = occurrence <= 0 ? int32_t(mine.size()) : occurrence;
    if (!named) {
        // A memo still showing the entry keeps it; so does a search that
        // cannot tell.
        int32_t users[1] = {}, count = 0, cursor = 0;
        const int32_t saved = azerr;
        if (arRefUsers(record, item, k, users, 1, &count, &cursor) != 0 || count > 0) return kv::fail(99);
        azerr = saved;
    }
    const Entry& e = *mine[size_t(k - 1)];
    std::vector<int32_t> w = before;
    w.erase(w.begin() + std::ptrdiff_t(e.at), w.begin() + std::ptrdiff_t(e.at + 2 + wordsOf(e.length)));
    return write(record, w, before) ? (azerr = 0) : kv::fail(1);
}

// Lists the attribute records that hold an item, in portions. With room for two and matches A, B
// and C, the first call returns A and B with resume set to C; the second starts at C and ends with
// resume 0.
int32_t arqidl(int32_t item, int32_t* records, int32_t capacity, int32_t* count, int32_t* resume)
{
    *count = 0;
    const int32_t from = *resume;
    *resume = 0;
    bool skipping = from != 0;
    try {
        int32_t sets = 0;
        m_a5gsn(&sets);
        std::vector<int32_t> all(static_cast<size_t>(std::max(sets, 0)));
        int32_t listed = 0;
        if (sets > 0 && m_a5gsa(all.data(), sets, &listed) == 2) listed = 0;
        all.resize(static_cast<size_t>(std::clamp(listed, 0, sets)));
        std::vector<int32_t> batch(10000);
        for (const int32_t set : all) {
            if (recordType(set) != kAttrSetType) continue;
            const std::string name = setName(set).substr(0, 50);
            const std::string tail = "属性";
            if (name.rfind("+&", 0) != 0 || name.size() < 2 + tail.size() ||
                name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
                continue;
            int32_t n = 0, cursor = 0;
            do {
                m_a4sg(set, batch.data(), 10000, &n, &cursor);
                for (int32_t i = 0; i < std::clamp(n, 0, 10000); ++i) {
                    const int32_t r = batch[size_t(i)];
                    if (skipping) {
                        // Records are passed over until the resume id turns up, and that record is
                        // then examined itself. The id must still be in one of these sets, or the
                        // whole walk is skipped and the count stays 0.
                        if (r != from) continue;
                        skipping = false;
                    }
                    std::vector<Entry> found;
                    entries(words(r), 0, found);  // a damaged tail adds nothing
                    if (std::none_of(found.begin(), found.end(), [&](const Entry& e) { return e.item == item; }))
                        continue;
                    if (*count >= capacity) {
                        *resume = r;
                        return azerr = 0;
                    }
                    records[(*count)++] = r;
                }
            } while (cursor != 0 && n > 0);
        }
    } catch (const std::bad_alloc&) {
        return kv::fail(10);
    }
    return azerr = 0;
}

// Collects the attribute records reached from an element through its relation-21 partners and the
// parts inside them, however deeply nested.
int32_t argbid(int32_t element, int32_t* records, int32_t capacity, int32_t* count)
{
    *count = 0;
    bool full = false;
    try {
        std::vector<int32_t> done;
        // The attribute records of one part record, then of the parts in it.
        std::vector<int32_t> pending;
        auto take = [&](int32_t part) {
            int32_t id = 0, cursor = 0;
            do {
                const int32_t saved = azerr;
                b4FirstRelatedEx(part, 6, &id, &cursor);
                azerr = saved;
                // In this loop continue goes to the condition at the bottom, so an unsuitable
                // partner is passed over and the search still moves on.
                if (id <= 0 || m_a4vc(id) != 1 || m_a4gci1(id) != 3) continue;
                if (*count < capacity) records[(*count)++] = id;
                else full = true;
            } while (cursor != 0 && id != 0);
        };
        auto definitionsOf = [&](int32_t e) {
            std::vector<int32_t> ids(100);
            int32_t n = 0, cursor = 0;
            do {
                m_a4sf(e, 21, ids.data(), 100, &n, &cursor);
                pending.insert(pending.end(), ids.begin(), ids.begin() + std::clamp(n, 0, 100));
            } while (cursor != 0 && n > 0);
        };
        definitionsOf(element);
        while (!pending.empty()) {
            const int32_t part = pending.back();
            pending.pop_back();
            // Parts already handled are dropped here, which keeps a part used in several places,
            // or one that contains itself, from being expanded again and again.
            if (part <= 0 || std::find(done.begin(), done.end(), part) != done.end()) continue;
            done.push_back(part);
            take(part);
            std::vector<int32_t> keys(1000);
            int32_t n = 0, cursor = 0;
            do {
                if (kv::parts::api().abgetk(part, keys.data(), 1000, &n, &cursor) != 0) return kv::fail(10);
                for (int32_t i = 0; i < std::clamp(n, 0, 1000); ++i) {
                    const int32_t key = keys[size_t(i)];
                    if (key <= 0 || std::find(done.begin(), done.end(), key) != done.end()) continue;
                    take(key);
                    // The partners go onto the pending stack instead of being visited by
                    // recursion, so deep nesting costs memory in the vector and not call stack.
                    definitionsOf(key);
                }
            } while (cursor != 0 && n > 0);
        }
    } catch (const std::bad_alloc&) {
        return kv::fail(10);
    }
    // A full array does not stop the walk; the first records up to capacity are kept and 1 reports
    // that there were more.
    return full ? kv::fail(1) : (azerr = 0);
}

}  // extern "C"
