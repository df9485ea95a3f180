// Options and option keys: editing, lookup and undo; current keys and the
// option switch.
//
// Invariants
//  - Every change registers one undo record whose inverse, run through
//    b4OptUndo, restores the copy; refused changes register nothing.
//  - Option numbers and names are unique in the table; key numbers are
//    unique in an option, and so are its non-empty key texts.
//  - The current-key pairs ascend by option; the batch flag is set only
//    inside b4OptSetCurrents.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "db/options.h"
#include "db/services.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "access_internal.h"
#include "options_internal.h"

namespace kv::db {
namespace {

// The option switch, held as 0 or 1. It lives in memory alone: loading or storing the options
// leaves it as it is, so it keeps its value when the database changes, until b4OptSwitchSet or
// resetOptionStore writes it.
int32_t gSwitch = 1;
// While this is 1, b4OptSetCurrent and b4OptSwitchSet change their state without registering an
// undo record; b4OptSetCurrents raises it and hands the former keys to its caller instead.
int32_t gBatch = 0;

// Names and key texts come in as bytes with a length and need no closing NUL. A null pointer or a
// length of zero or less gives the empty text.
std::string text(const char* bytes, int32_t length)
{
    return length > 0 && bytes != nullptr ? std::string(bytes, size_t(length)) : std::string();
}

// An undo record: the head words, then the text as length and a field of
// (length + 4) / 4 words (text, NUL, blanks).
void record(std::initializer_list<int32_t> head, const std::string* field = nullptr)
{
    std::vector<int32_t> words(head);
    if (field != nullptr) {
        const size_t n = field->size();
        words.push_back(static_cast<int32_t>(n));
        const size_t at = words.size();
        // The size leaves room for the NUL in every case: 3 bytes take (3 + 4) / 4 = 1 word, 4
        // bytes take 2, an empty text still takes 1.
        words.resize(at + (n + 4) / 4, 0x20202020);
        auto* bytes = reinterpret_cast<char*>(words.data() + at);
        std::memcpy(bytes, field->data(), n);
        bytes[n] = '\0';
    }
    serviceUndoAddRestore(b4OptUndo, words.data(), static_cast<int32_t>(words.size()));
}

// The text of an undo record's field at word `at` ([length, field...]).
std::string fieldText(const int32_t* r, int32_t length, int32_t at)
{
    if (at >= length) return {};
    // The stored byte count is held to what the record can carry. With option 7 named LAMP the
    // record is 5 words, the count stands at word 2, and up to 4 * (5 - 2 - 1) = 8 bytes could be
    // read; 4 are.
    const int32_t n = std::clamp(r[at], 0, 4 * (length - at - 1));
    return std::string(reinterpret_cast<const char*>(r + at + 1), size_t(n));
}

// Gives a zero-based position, or -1 when the option has no such key.
int32_t keyPosition(const Option& o, int32_t key)
{
    for (size_t i = 0; i < o.keys.size(); ++i)
        if (o.keys[i].number == key) return static_cast<int32_t>(i);
    return -1;
}

// Copies out with the sizes rule of the name and text readers.
int32_t copyOut(const std::string& s, char* buffer, int32_t capacity, int32_t* length)
{
    *length = static_cast<int32_t>(s.size());
    // The length is already stored here, so a caller with too small a buffer learns the size to
    // ask for: 5 bytes into a capacity of 4 give length 5, status 1 and an untouched buffer. No
    // NUL is added.
    if (*length > capacity) return kv::fail(1);
    if (!s.empty()) std::memcpy(buffer, s.data(), s.size());
    return 0;
}

// Binary search over the flat list option, key, option, key. Returns 0 with the pair's position,
// or 2 with the position where the pair belongs; positions count pairs, so the word index is twice
// as large. With options 3, 5 and 9 stored, a search for 7 gives 2 and position 2, and
// b4OptSetCurrent then inserts at word 4.
int32_t pairSearch(int32_t option, int32_t* position)
{
    const std::vector<int32_t>& t = liveBank().currentKeys;
    // An empty list makes high -1, so the loop is skipped and the insert position is 0.
    int32_t low = 0, high = static_cast<int32_t>(t.size() / 2) - 1, pos = 0;
    while (high >= low) {
        const int32_t middle = (low + high) / 2;
        const int32_t at = t[size_t(2 * middle)];
        if (option < at) {
            pos = middle;
            high = middle - 1;
        } else if (option > at) {
            low = middle + 1;
            pos = low;
        } else {
            *position = middle;
            return 0;
        }
    }
    *position = pos;
    return 2;
}

// Would any keyed set name this option (and key)?
bool usedByFigures(int32_t option, int32_t key)
{
    // One hit is enough, so the scan starts at the first record and stops at the first match. A
    // key of 0 matches any key of the option.
    int32_t id = 0, position = 0, found = 0, cursor = 0;
    b4sfd3(option, key, &id, &position, 1, &found, &cursor);
    return found > 0;
}

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t b4OptCreate(int32_t option, const char* name, int32_t length)
{
    // Loading comes first in the editing calls because the copy in memory may still belong to
    // another database. Status 99 reports a failed load or lack of memory, 2 an unusable number, 3
    // a number or name already taken.
    if (b4OptLoad() != 0) return kv::fail(99);
    if (option <= 0) return kv::fail(2);
    const std::string n = text(name, length);
    OptionBank& b = liveBank();
    for (const Option& o : b.options)
        if (o.number == option || o.name == n) return kv::fail(3);
    // Growing the table can move every Option, so pointers and references into it must be taken
    // after this step, not before.
    if (static_cast<int32_t>(b.options.size()) >= b.optionCapacity && b4OptGrow(-1) != 0) return kv::fail(99);
    try {
        b.options.push_back(Option{option, n, 10, {}});
    } catch (const std::bad_alloc&) {
        return kv::fail(99);
    }
    // Registered after the option is in the table, so a failed push_back leaves no undo record
    // behind.
    record({1, option}, &n);
    return 0;
}

// The comparison is exact, byte for byte, with case and trailing blanks counting. *option is
// written only when the name is found.
int32_t b4OptFindName(const char* name, int32_t length, int32_t* option)
{
    if (b4OptLoad() != 0) return kv::fail(99);
    const std::string n = text(name, length);
    for (const Option& o : liveBank().options)
        if (o.name == n) {
            *option = o.number;
            return 0;
        }
    return kv::fail(2);
}

int32_t b4OptName(int32_t option, char* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    if (b4OptLoad() != 0) return kv::fail(99);
    const Option* o = findOption(option);
    return o ? copyOut(o->name, buffer, capacity, length) : kv::fail(2);
}

int32_t b4chg3(int32_t option, const char* name, int32_t length)
{
    if (b4OptLoad() != 0) return kv::fail(99);
    if (option <= 0) return kv::fail(2);
    const std::string n = text(name, length);
    Option* target = nullptr;
    for (Option& o : liveBank().options) {
        if (o.number == option) target = &o;
        // The option's own name counts as taken too, so renaming it to the name it already has
        // gives 3. As the whole table is walked before the missing target is noticed, a taken name
        // is reported ahead of an unknown option.
        if (o.name == n) return kv::fail(3);
    }
    if (target == nullptr) return kv::fail(2);
    // The old name must be recorded before the next line overwrites it; b4OptUndo passes it back
    // to b4chg3.
    record({6, option}, &target->name);
    target->name = n;
    return 0;
}

int32_t b4OptDelete(int32_t option)
{
    if (b4OptLoad() != 0) return kv::fail(99);
    auto& options = liveBank().options;
    const auto it = std::find_if(options.begin(), options.end(), [&](const Option& o) { return o.number == option; });
    if (it == options.end()) return kv::fail(2);
    // Key 0 asks for any use of the option, whatever the key. An option still named by a keyed set
    // stays in the table.
    if (usedByFigures(option, 0)) return kv::fail(3);
    // The record reads the name through the iterator, so it has to come before the erase.
    record({2, option}, &it->name);
    options.erase(it);
    return 0;
}

int32_t b4OptKeyAdd(int32_t option, int32_t key, const char* keyText, int32_t length)
{
    if (b4OptLoad() != 0) return kv::fail(99);
    if (option <= 0) return kv::fail(2);
    Option* o = findOption(option);
    if (o == nullptr) return kv::fail(2);
    const std::string t = text(keyText, length);
    // Several keys may have an empty text; such a text clashes with nothing. The key number must
    // be new in either case.
    for (const OptionKey& k : o->keys)
        if (k.number == key || (!t.empty() && !k.text.empty() && k.text == t)) return kv::fail(3);
    if (static_cast<int32_t>(o->keys.size()) >= o->keyCapacity) {
        // b4OptGrow counts options from 1, hence the added one. It enlarges this option's key list
        // and leaves the option table where it is, so the pointer o stays valid for the push_back
        // below.
        const auto position = static_cast<int32_t>(o - liveBank().options.data()) + 1;
        if (b4OptGrow(position) != 0) return kv::fail(99);
    }
    try {
        o->keys.push_back(OptionKey{key, t});
    } catch (const std::bad_alloc&) {
        return kv::fail(99);
    }
    record({3, option, key}, &t);
    return 0;
}

int32_t b4OptKeys(int32_t option, int32_t* keys, int32_t capacity, int32_t* count, int32_t* cursor)
{
    *count = 0;
    if (b4OptLoad() != 0) return kv::fail(99);
    const Option* o = findOption(option);
    if (o == nullptr) return kv::fail(2);
    const auto n = static_cast<int32_t>(o->keys.size());
    // The cursor is the zero-based place to go on from, 0 for a first call and 0 again when the
    // list is done. Five keys read two at a time give cursors 2, 4 and 0. Adding or deleting keys
    // between calls shifts these places.
    int32_t i = std::max(*cursor, 0);
    while (i < n && *count < capacity) keys[(*count)++] = o->keys[size_t(i++)].number;
    *cursor = i < n ? i : 0;
    return 0;
}

int32_t b4OptKeyCount(int32_t option, int32_t* count)
{
    *count = 0;
    if (b4OptLoad() != 0) return kv::fail(99);
    const Option* o = findOption(option);
    if (o == nullptr) return kv::fail(2);
    *count = static_cast<int32_t>(o->keys.size());
    return 0;
}

// An empty text finds nothing, even when the option has keys without text, since several keys
// could share it.
int32_t b4OptKeyFind(int32_t option, const char* keyText, int32_t length, int32_t* key)
{
    if (b4OptLoad() != 0) return kv::fail(99);
    const Option* o = findOption(option);
    if (o == nullptr) return kv::fail(2);
    const std::string t = text(keyText, length);
    for (const OptionKey& k : o->keys)
        if (!k.text.empty() && k.text == t) {
            *key = k.number;
            return 0;
        }
    return kv::fail(2);
}

int32_t b4OptKeyText(int32_t option, int32_t key, char* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    if (b4OptLoad() != 0) return kv::fail(9);
    const Option* o = findOption(option);
    const int32_t k = o ? keyPosition(*o, key) : -1;
    if (k < 0) return kv::fail(2);
    return copyOut(o->keys[size_t(k)].text, buffer, capacity, length);
}

// Both positions are zero-based, unlike the one b4OptGrow takes. Key 0 asks for the option alone
// and gives key position 0. When the option exists but the key does not, *optionPosition is
// written although the status is 2.
int32_t b4OptKeyIndex(int32_t option, int32_t key, int32_t* optionPosition, int32_t* keyPosition_)
{
    if (b4OptLoad() != 0) return kv::fail(99);
    const auto& options = liveBank().options;
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i].number != option) continue;
        *optionPosition = static_cast<int32_t>(i);
        if (key == 0) {
            *keyPosition_ = 0;
            return 0;
        }
        const int32_t k = keyPosition(options[i], key);
        if (k < 0) return kv::fail(2);
        *keyPosition_ = k;
        return 0;
    }
    return kv::fail(2);
}

int32_t b4OptKeyChange(int32_t option, int32_t key, const char* keyText, int32_t length)
{
    if (b4OptLoad() != 0) return kv::fail(99);
    if (option <= 0) return kv::fail(2);
    Option* o = findOption(option);
    if (o == nullptr) return kv::fail(2);
    const std::string t = text(keyText, length);
    OptionKey* target = nullptr;
    for (OptionKey& k : o->keys) {
        // The key being changed is left out of the comparison, so giving it its own text again is
        // no clash and is settled below.
        if (k.number == key) target = &k;
        else if (!t.empty() && k.text == t) return kv::fail(3);
    }
    if (target == nullptr) return kv::fail(2);
    // An unchanged text is a success without an undo record, so undoing never spends a step on
    // nothing.
    if (target->text == t) return 0;
    record({8, option, key}, &target->text);
    target->text = t;
    return 0;
}

int32_t b4OptKeyDelete(int32_t option, int32_t key)
{
    if (b4OptLoad() != 0) return kv::fail(99);
    Option* o = findOption(option);
    const int32_t k = o ? keyPosition(*o, key) : -1;
    if (k < 0) return kv::fail(2);
    if (usedByFigures(option, key)) return kv::fail(3);
    int32_t current = 0;
    // While the option has other keys, its current key cannot be deleted; a last remaining key may
    // go even when it is current.
    if (o->keys.size() > 1 && b4OptCurrent(option, &current) == 0 && current == key) return kv::fail(3);
    // b4OptCurrent also fails when the option simply has no current key, which is no error here,
    // so the status is cleared before going on.
    azerr = 0;
    record({4, option, key}, &o->keys[size_t(k)].text);
    o->keys.erase(o->keys.begin() + k);
    return 0;
}

// Scans the records in ascending number for keyed sets that name the option, and the key unless it
// is 0. At most wanted hits are returned in a call; the cursor gives the record to resume at, 0
// meaning the scan reached the end. Both output arrays need room for wanted entries.
void b4sfd3(int32_t option, int32_t key, int32_t* ids, int32_t* positions, int32_t wanted, int32_t* found,
            int32_t* cursor)
{
    *found = 0;
    if (wanted <= 0) return;
    const int32_t cells = m_a2qpcn();
    std::vector<int32_t> words;
    for (int32_t id = std::max(*cursor, 1); id <= cells; ++id) {
        // validRecord comes first, so the other queries are made for valid records alone.
        if (!validRecord(id) || m_a4gcc(id) != 10 || m_a4gc(id, 12) != 2 || m_a4gc(id, 13) != 3) continue;
        words.assign(size_t(std::max(0, m_a4gdsz(id))), 0);
        int32_t got = 0;
        if (!words.empty()) m_a4gdn(id, 1, static_cast<int32_t>(words.size()), words.data(), &got);
        const int64_t size = std::max(got, 0);
        bool match = false;
        // The words are a run of sets, each a count n, then n words of option and key pairs, then
        // one more word. With 4, 7, 1, 9, 2, x the pairs are (7, 1) and (9, 2), and the next set
        // starts at word 6.
        for (int64_t p = 0; p < size && !match;) {
            const int32_t n = words[size_t(p)];
            // A negative count or a set running past the words actually read ends the walk of this
            // record, so the pair loop below stays inside the buffer. The 64-bit position keeps
            // the sum from overflowing.
            if (n < 0 || p + n + 2 > size) break;
            for (int64_t i = 0; i + 1 < n; i += 2) {
                const int32_t o = words[size_t(p + 1 + i)], k = words[size_t(p + 2 + i)];
                if (o == option && (key == 0 || k == key)) match = true;
            }
            p += int64_t(n) + 2;
        }
        if (!match) continue;
        int32_t owner = m_a4gc(id, 10), place = m_a4gc(id, 11);
        // The set may hang on an intermediate record of class 4; its words 13 and 14 then name the
        // real owner and the place there. This is followed one level, and an owner that is not of
        // class 2 is passed over.
        if (validRecord(owner) && m_a4gcc(owner) == 4) {
            place = m_a4gc(owner, 14);
            owner = m_a4gc(owner, 13);
        }
        if (!validRecord(owner) || m_a4gcc(owner) != 2) continue;
        // One entry is written for each matching set record, so an owner with several of them can
        // appear more than once.
        ids[*found] = owner;
        positions[*found] = place - m_a4gcsz(owner);
        // The cursor points past the record just reported, so the next call neither repeats nor
        // skips one. That call may find nothing more and return 0 entries.
        if (++*found >= wanted) {
            *cursor = id + 1;
            return;
        }
    }
    *cursor = 0;
}

int32_t b4OptUndo(const int32_t* r, int32_t length)
{
    // Every kind reads r[1], so a shorter record is ignored with status 0; the kinds that carry a
    // key check for a third word as well.
    if (length < 2) return 0;
    // r[0] names the change that was made, and each case runs the opposite edit. The ordinary
    // editing calls do the work, so their checks apply here too and a successful restore registers
    // an undo record of its own.
    switch (r[0]) {
    case 1: return b4OptDelete(r[1]);
    case 2: {
        const std::string n = fieldText(r, length, 2);
        return b4OptCreate(r[1], n.data(), static_cast<int32_t>(n.size()));
    }
    case 3: return length >= 3 ? b4OptKeyDelete(r[1], r[2]) : 0;
    case 4: {
        if (length < 3) return 0;
        const std::string t = fieldText(r, length, 3);
        return b4OptKeyAdd(r[1], r[2], t.data(), static_cast<int32_t>(t.size()));
    }
    // The recorded key is -1 when the option had no current key before, and b4OptSetCurrent then
    // removes the pair.
    case 5: return length >= 3 ? b4OptSetCurrent(r[1], r[2]) : 0;
    case 6: {
        const std::string n = fieldText(r, length, 2);
        return b4chg3(r[1], n.data(), static_cast<int32_t>(n.size()));
    }
    case 7: b4OptSwitchSet(r[1]); return 0;
    case 8: {
        if (length < 3) return 0;
        const std::string t = fieldText(r, length, 3);
        return b4OptKeyChange(r[1], r[2], t.data(), static_cast<int32_t>(t.size()));
    }
    default: return 0;
    }
}

int32_t b4OptCurrent(int32_t option, int32_t* key)
{
    if (b4OptLoad() != 0) return kv::fail(99);
    int32_t position = 0;
    if (pairSearch(option, &position) == 0) {
        *key = liveBank().currentKeys[size_t(2 * position + 1)];
        return 0;
    }
    // Tells apart an option that exists without a current key, 3, from one that does not exist, 2.
    return kv::fail(findOption(option) ? 3 : 2);
}

int32_t b4OptSetCurrent(int32_t option, int32_t key)
{
    if (b4OptLoad() != 0) return kv::fail(99);
    if (findOption(option) == nullptr) return kv::fail(2);
    OptionBank& b = liveBank();
    auto& t = b.currentKeys;
    int32_t position = 0, previous = -1;
    if (pairSearch(option, &position) != 0) {
        // Removing a current key that is not there is a success and registers nothing.
        if (key < 0) return 0;
        // Size and capacity count words here, two for each pair. The capacity is raised after the
        // reserve has succeeded, so a failure leaves both the list and its capacity unchanged.
        if (static_cast<int32_t>(t.size()) >= b.keyCapacity) {
            try {
                t.reserve(size_t(b.keyCapacity) + 1000);
            } catch (const std::bad_alloc&) {
                return kv::fail(99);
            }
            b.keyCapacity += 1000;
        }
        // The position from pairSearch keeps the list ascending, which the binary search depends
        // on.
        t.insert(t.begin() + 2 * position, {option, key});
    } else {
        previous = t[size_t(2 * position + 1)];
        if (key < 0) t.erase(t.begin() + 2 * position, t.begin() + 2 * position + 2);
        else t[size_t(2 * position + 1)] = key;
    }
    if (gBatch == 0) record({5, option, previous});
    return 0;
}

int32_t b4OptSetCurrents(const int32_t* pairs, int32_t length, int32_t* previous)
{
    if (b4OptLoad() != 0) return kv::fail(99);
    // All options are checked before the first change, so an unknown one refuses the whole list
    // and leaves the current keys as they were. An odd last word is ignored.
    for (int32_t i = 0; i + 1 < length; i += 2)
        if (findOption(pairs[i]) == nullptr) return kv::fail(2);
    gBatch = 1;
    for (int32_t i = 0; i + 1 < length; i += 2) {
        int32_t old = -1, position = 0;
        if (pairSearch(pairs[i], &position) == 0) old = liveBank().currentKeys[size_t(2 * position + 1)];
        // The output has the layout of the input, with -1 for an option that had no current key,
        // so passing it back in removes that key again. It needs as much room as pairs.
        previous[i] = pairs[i];
        previous[i + 1] = old;
        b4OptSetCurrent(pairs[i], pairs[i + 1]);
    }
    gBatch = 0;
    return 0;
}

int32_t b4OptCurSearch(int32_t option, int32_t* position)
{
    if (b4OptLoad() != 0) return kv::fail(99);
    const int32_t r = pairSearch(option, position);
    // A miss gives status 2, but the position is still stored and is where the pair would be
    // inserted.
    return r == 0 ? 0 : kv::fail(r);
}

int32_t b4OptSwitchGet(void) { return gSwitch; }

void b4OptSwitchSet(int32_t value)
{
    // Any nonzero value counts as 1, so setting 5 while the switch is 1 changes nothing and
    // registers nothing.
    const int32_t v = value != 0 ? 1 : 0;
    if (v == gSwitch) return;
    const int32_t previous = gSwitch;
    gSwitch = v;
    if (gBatch == 0) record({7, previous});
}

KV_END_C

namespace kv::db {

// Drops the copies in both banks without storing them and puts the switch and the batch flag back
// to their starting values.
void resetOptionStore()
{
    resetOptionBanks();
    gSwitch = 1;
    gBatch = 0;
}

}  // namespace kv::db
