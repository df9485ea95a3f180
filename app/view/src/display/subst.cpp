// Substitution texts: the table, its stored form, its undo records and the
// substitution into figure texts.
#include "view/subst.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "db/stream.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "view/services.h"

namespace {

constexpr char kSetName[] = "%&置換文字";
constexpr int32_t kStep = 100;
// Equals 4 * kValueWords, the byte size of the largest value buffer used in substRead.
constexpr int32_t kValueRoom = 404;
constexpr int32_t kKeyWords = 100;
constexpr int32_t kValueWords = 101;
// What the database's variable writer stores: keys of 64 words, values of
// 10 (the length word and 36 bytes of text).
constexpr int32_t kMaxName = 256;
constexpr int32_t kMaxText = 36;
constexpr int32_t kRecordWords = 997;

// The three vectors run in parallel: entry i is names[i], values[i] and lengths[i], so whatever
// adds, moves or removes an entry must do it in all three. The pair db and set ties the contents
// to one database; loaded() compares db with the current one, and a mismatch makes the next
// operation load afresh.
struct Table {
    int32_t db = 0;   // database the table was loaded from; 0 none
    int32_t set = 0;  // its set record
    std::vector<std::string> names, values;
    // A length of 0 is an empty text, which does replace a name in a figure; -1 leaves the name
    // standing. The string in values is empty in both cases, so this field alone tells them apart.
    std::vector<int32_t> lengths;  // -1 no value
    int32_t capacity = 0;
};

Table& table()
{
    static Table t;
    return t;
}

// While set, alSubstSet attaches no undo record (a replay attaches its own).
bool gQuiet = false;

// Rounds up to whole words: 5 bytes take 2. Zero and the no-value length -1 both take none, so
// callers can pass a length unchecked.
int32_t words4(int32_t bytes) { return bytes > 0 ? (bytes + 3) / 4 : 0; }

// Bytes into blank-padded words appended to out.
void pack(std::vector<int32_t>& out, const char* bytes, int32_t n)
{
    const int32_t w = words4(n);
    const std::size_t at = out.size();
    // The new words start as four blanks each, so the bytes behind the text need no separate
    // padding. For "ABCDE" two words are added and the last three bytes stay blank.
    out.resize(at + std::size_t(w), 0x20202020);
    if (n > 0) std::memcpy(out.data() + at, bytes, std::size_t(n));
}

// Compares length and bytes exactly, so case and trailing blanks count. The index found holds only
// until the next alSubstRemove or reload, since both can move entries.
int32_t find(const char* name, int32_t nameLen)
{
    const Table& t = table();
    for (std::size_t i = 0; i < t.names.size(); ++i)
        if (int32_t(t.names[i].size()) == nameLen && std::memcmp(t.names[i].data(), name, std::size_t(nameLen)) == 0)
            return int32_t(i);
    return -1;
}

int32_t currentDb()
{
    int32_t id = 0;
    m_a4qvcb(&id);
    return id;
}

// A change of the current database makes this false even though a table is still in memory.
bool loaded() { return table().set != 0 && table().db == currentDb() && currentDb() != 0; }

int32_t ensure()
{
    if (loaded()) return 0;
    return alSubstLoad();
}

void attach(const std::vector<int32_t>& rec)
{
    // The record goes out together with alSubstUndo, the function that interprets its first word
    // as the kind, 1 to 5.
    awViewServices().addRestoreCallback(alSubstUndo, rec.data(), int32_t(rec.size()));
}

// Layout: kind, name length, value length, then the name's words and the value's words. A 5-byte
// name with a 3-byte value makes 3 + 2 + 1 = 6 words. A value length of -1 is kept as it is and
// adds no words, so alSubstUndo can restore a name without a value.
std::vector<int32_t> undoRecord(int32_t kind, const char* name, int32_t nameLen, const char* value, int32_t valueLen)
{
    std::vector<int32_t> r{kind, nameLen, valueLen};
    pack(r, name, nameLen);
    if (valueLen >= 1) pack(r, value, valueLen);
    return r;
}

// Sets or adds without an undo record; 98 when the table cannot grow.
int32_t store(const char* name, int32_t nameLen, const char* value, int32_t valueLen, int32_t* index)
{
    Table& t = table();
    int32_t i = find(name, nameLen);
    try {
        if (i < 0) {
            if (int32_t(t.names.size()) >= t.capacity) {
                // All three vectors get their room before any of them grows, and capacity is
                // raised only after the last reserve succeeded. With 100 entries at capacity 100
                // it becomes 200.
                const std::size_t grown = std::size_t(t.capacity) + kStep;
                t.names.reserve(grown);
                t.values.reserve(grown);
                t.lengths.reserve(grown);
                t.capacity = int32_t(grown);
            }
            t.names.emplace_back(name, std::size_t(nameLen));
            t.values.emplace_back();
            // A new entry has no value until the assignment below has gone through.
            t.lengths.push_back(-1);
            i = int32_t(t.names.size()) - 1;
        }
        if (index) *index = i;
        if (valueLen > 0) t.values[std::size_t(i)].assign(value, std::size_t(valueLen));
        else t.values[std::size_t(i)].clear();
        t.lengths[std::size_t(i)] = valueLen;
    } catch (const std::bad_alloc&) {
        return kv::fail(98);
    }
    return 0;
}

// The names of a record's variable list, trailing blanks dropped; false
// when the list cannot be read.
bool variableNames(int32_t rec, std::vector<std::string>* names)
{
    // An invalid record is an error, but a valid one without data is a good, empty list.
    if (rec <= 0 || m_a4vc(rec) == 0) return false;
    if (m_a4gdsz(rec) <= 0) return true;
    std::vector<int32_t> key(kKeyWords);
    int32_t cursor = 0, keyLength = 0, valueLength = 0, value = 0;
    const int32_t saved = azerr;
    do {
        // Room for the value is given as 0 because just the keys are wanted. Of the result, only
        // the lowest bit counts as failure here; the other bits are let through and azerr is put
        // back.
        const int32_t r = m_a4gsvl(rec, 0, key.data(), kKeyWords, &keyLength, &value, 0, &valueLength, &cursor);
        if ((r & 1) != 0 || keyLength < 0) return false;
        azerr = saved;
        // In a do loop, continue goes to the cursor test, so an empty key on the last read still
        // ends the loop.
        if (keyLength == 0) continue;
        const char* bytes = reinterpret_cast<const char*>(key.data());
        const int32_t n = m_aalen(bytes, 4 * keyLength);
        names->emplace_back(bytes, std::size_t(std::max(n, 0)));
    } while (cursor != 0);
    return true;
}

// Byte offset of a text element's text from its header (before its first
// data word's shift).
int32_t textOffset(int32_t code)
{
    // The codes above 10000 place the text 48 bytes earlier than their plain forms: 136 against
    // 88, and 120 against 72.
    switch (code) {
    case 44: return 136;
    case 47: return 120;
    case 10044: return 88;
    case 10047: return 72;
    default: return 0;
    }
}

}  // namespace

namespace kvview {

int32_t substCount() { return int32_t(table().names.size()); }
int32_t substCapacity() { return table().capacity; }
// Drops the table without writing it to the set record, so unsaved changes are lost.
void substReset() { table() = Table{}; }

// Checks the older layout without copying anything and returns the entry count, or -1 when it does
// not fit in n words. Word 0 is the count; each entry is a name length, a value length and the
// packed texts. A 5-byte name with a 3-byte value takes 2 + 2 + 1 = 5 words, so a count of 1 needs
// n to be at least 6.
int32_t substParse(const int32_t* words, int32_t n)
{
    if (n <= 0) return 0;
    const int32_t count = words[0];
    if (count < 0 || count > n) return -1;
    int64_t at = 1;
    for (int32_t i = 0; i < count; ++i) {
        // Both length words must lie inside the data before they are read.
        if (at + 2 > n) return -1;
        const int32_t nameLen = words[at], valueLen = words[at + 1];
        if (nameLen < 0 || nameLen > 4 * n || valueLen < -1 || valueLen > 4 * n) return -1;
        at += 2 + int64_t(words4(nameLen)) + words4(valueLen);
        if (at > n) return -1;
    }
    return count;
}

// Returns 0 on success, also for a set without data, and 2 for anything unreadable. On 2 the lists
// may hold the entries read so far, so the caller must not use them; alSubstLoad reads into a
// local table for that reason.
int32_t substRead(int32_t set, std::vector<std::string>* names, std::vector<std::string>* values,
                  std::vector<int32_t>* lengths)
{
    names->clear();
    values->clear();
    lengths->clear();
    const int32_t n = m_a4gdsz(set);
    if (n <= 0) return 0;
    int32_t head = 0, got = 0;
    // One word is enough to tell the two layouts apart, so it is read before any larger buffer is
    // made.
    m_a4gdn(set, 1, 1, &head, &got);
    if (got != 1) return 2;
    // A variable's head word carries its key length (at least 1) in its top
    // byte: a smaller first word is the entry count of the older layout.
    if (uint32_t(head) < 0x01000000u) {
        // An entry count of 3 is 0x00000003 and lands here, while the shortest key, of length 1,
        // already gives 0x01000000.
        std::vector<int32_t> words(static_cast<std::size_t>(n), 0);
        m_a4gdn(set, 1, n, words.data(), &got);
        if (got != n) return 2;
        // The whole list is checked first; the loop below relies on it and walks the words without
        // bounds tests of its own.
        const int32_t count = substParse(words.data(), n);
        if (count < 0) return 2;
        int32_t at = 1;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t nameLen = words[std::size_t(at)], valueLen = words[std::size_t(at) + 1];
            const char* p = reinterpret_cast<const char*>(words.data() + at + 2);
            names->emplace_back(p, std::size_t(nameLen));
            p += 4 * words4(nameLen);
            values->emplace_back(p, std::size_t(std::max(valueLen, 0)));
            lengths->push_back(valueLen);
            at += 2 + words4(nameLen) + words4(valueLen);
        }
        return 0;
    }
    std::vector<int32_t> key(kKeyWords), value(kValueWords);
    int32_t cursor = 0;
    const int32_t saved = azerr;
    // Every variable takes at least two words: more reads than that is a
    // damaged list going round.
    for (int32_t guard = 0; guard <= n; ++guard) {
        int32_t keyLength = 0, valueLength = 0;
        const int32_t r =
            m_a4gsvl(set, 1, key.data(), kKeyWords, &keyLength, value.data(), kValueWords, &valueLength, &cursor);
        azerr = saved;
        if (r != 0 || keyLength < 0 || keyLength > kKeyWords || valueLength < 0 || valueLength > kValueWords) return 2;
        // An empty key with the cursor at 0 is the regular end of the list. An empty key while the
        // cursor still points on, or a value without its length word, is taken as damage below.
        if (keyLength == 0 && cursor == 0) return 0;
        if (keyLength == 0 || valueLength < 1) return 2;
        const int32_t textLen = value[0];
        // The first value word is the text length and the rest hold the text: a value of 10 words
        // has room for 4 * 9 = 36 bytes.
        if (textLen > 4 * (valueLength - 1)) return 2;
        const char* bytes = reinterpret_cast<const char*>(key.data());
        // Keys are stored in whole words, so blanks at the end are padding. A name that itself
        // ended in blanks comes back without them.
        int32_t nameLen = 4 * keyLength;
        while (nameLen > 0 && bytes[nameLen - 1] == ' ') --nameLen;
        names->emplace_back(bytes, std::size_t(nameLen));
        if (textLen >= 1) values->emplace_back(reinterpret_cast<const char*>(value.data() + 1), std::size_t(textLen));
        else values->emplace_back();
        // Any negative length becomes -1, the one no-value mark the table knows.
        lengths->push_back(std::max(textLen, -1));
        if (cursor == 0) return 0;
    }
    return 2;
}

// Substitutes names by their values in the first text element of s; the
// work happens on a copy, so the stream changes only on success.
int32_t substInStream(double* s, int32_t capacity, int32_t* length, const std::vector<std::string>& names,
                      const std::function<int32_t(const std::string&, char*, int32_t, int32_t*)>& lookup)
{
    // Results: 0 also when the stream holds no text element, 4 for an element whose sizes do not
    // agree, 3 when a lookup fails, 1 when the result does not fit. On a failure both the stream
    // and *length are as before.
    const int64_t len = *length;
    if (len <= 0 || !s) return 0;
    // A capacity below the current length counts as that length. The text can then still grow into
    // the unused bytes of its last word, but not by a whole word.
    const int64_t room = std::max<int64_t>(capacity, len);
    int64_t pos = 0;
    int32_t code = 0;
    for (;;) {
        if (pos >= len) return 0;
        // An element is one header word and count data words, so the next begins count + 1 further
        // on. A count that runs past the length ends the search as if no text were there.
        const int32_t count = kv::db::headerCount(s + pos);
        if (count < 0 || pos + count + 1 > len) return 0;
        code = kv::db::headerCode16(s + pos);
        const int32_t kind = code > 10000 ? code - 10000 : code;
        if (kind == 44 || kind == 47) break;
        pos += int64_t(count) + 1;
    }
    double* e = s + pos;
    const int32_t count = kv::db::headerCount(e);
    const int64_t elemBytes = 8 * (int64_t(count) + 1);
    if (count < 1) return kv::fail(4);
    // The shift counts 8-byte words and moves the text away from its usual offset. For code 44 and
    // a shift of 2 the text starts at 136 + 16 = 152, and its length is read from byte 148.
    const int32_t shift = kv::db::highInt(e + 1);
    const int64_t start = textOffset(code) + 8 * int64_t(shift);
    // A start of at least 12 puts the length field, four bytes before the text, behind the 8-byte
    // header.
    if (shift < 0 || start < 12 || start > elemBytes) return kv::fail(4);
    char* bytes = reinterpret_cast<char*>(e);
    int32_t textLen = 0;
    std::memcpy(&textLen, bytes + start - 4, 4);
    if (textLen < 0 || textLen > elemBytes - start) return kv::fail(4);

    const int64_t oldWords = (int64_t(textLen) + 7) / 8;
    // The copy may use the text's own words plus all free words of the stream. A 10-byte text
    // fills 2 words; with 3 words free the limit is 8 * (2 + 3) = 40 bytes.
    const int64_t limit = 8 * (oldWords + (room - len));
    std::vector<char> text(std::size_t(limit) + 1, ' ');
    std::memcpy(text.data(), bytes + start, std::size_t(textLen));
    int64_t now = textLen;
    // Names are taken in the order of the record's variable list, and each is replaced at its
    // first occurrence only. A later name can also match inside a value put in by an earlier one,
    // so the order affects the result.
    for (const std::string& name : names) {
        if (name.empty()) continue;
        const auto begin = text.begin(), end = text.begin() + now;
        const auto hit = std::search(begin, end, name.begin(), name.end());
        if (hit == end) continue;
        char value[kValueRoom];
        int32_t valueLen = 0;
        if (lookup(name, value, kValueRoom, &valueLen) != 0) return kv::fail(3);
        // A known name without a value stays in the text as written.
        if (valueLen < 0) continue;
        const int64_t at = hit - begin;
        const int64_t diff = int64_t(valueLen) - int64_t(name.size());
        if (diff != 0) {
            if (now + diff > limit) return kv::fail(1);
            // Shifts the tail so that the value fits exactly. With a 4-byte name at offset 2 of a
            // 10-byte text and a 6-byte value, the 4 tail bytes go from offset 6 to 8. The areas
            // can overlap, hence memmove.
            std::memmove(text.data() + at + int64_t(name.size()) + diff, text.data() + at + int64_t(name.size()),
                         std::size_t(now - at - int64_t(name.size())));
        }
        std::memcpy(text.data() + at, value, std::size_t(valueLen));
        now += diff;
    }
    if (now == textLen) return 0;
    // Space changes in whole words: growth from 10 to 20 bytes goes from 2 words to 3, so delta is
    // 1, while growth from 10 to 16 moves nothing.
    const int64_t newWords = (now + 7) / 8;
    const int64_t delta = newWords - oldWords;
    if (delta != 0) {
        if (len + delta > room) return kv::fail(1);
        // Everything behind the text's words moves: the rest of the element
        // and the elements that follow it.
        const int64_t textEnd = pos + start / 8 + oldWords;
        std::memmove(s + textEnd + delta, s + textEnd, sizeof(double) * std::size_t(len - textEnd));
        // The header count must follow the move, or a walk over the stream would no longer land on
        // the next element.
        kv::db::setHeaderCount(e, int32_t(count + delta));
        *length = int32_t(len + delta);
    }
    const int32_t stored = int32_t(now);
    std::memcpy(bytes + start - 4, &stored, 4);
    std::memcpy(bytes + start, text.data(), std::size_t(now));
    // The text's last word is padded with blanks.
    std::memset(bytes + start + now, ' ', std::size_t(8 * newWords - now));
    return 0;
}

}  // namespace kvview

extern "C" {

// Finds or creates the set record, reads its entries and makes them the current table. It does
// nothing when the table already belongs to the current database. Codes: 99 without a database or
// a set record, 2 for damaged contents, 98 without memory.
int32_t alSubstLoad(void)
{
    const int32_t db = currentDb();
    if (db == 0) return kv::fail(99);
    if (loaded()) return 0;
    // A failed load leaves the table empty and belonging to no drawing, so
    // that the next operation tries again.
    table() = Table{};
    // Kind 1 marks the load itself; undoing it drops the table. A replay that sets gQuiet attaches
    // no such record.
    if (!gQuiet) attach({1});
    const int32_t saved = azerr;
    int32_t set = 0;
    // The size is taken less one to leave the terminator out of the name.
    if (m_a5iqsi(kSetName, int32_t(sizeof kSetName - 1), &set) != 0 || set == 0) {
        m_a5cs(kSetName, int32_t(sizeof kSetName - 1), 2, &set);
        if (set == 0) return kv::fail(99);
    }
    azerr = saved;
    // Filled apart from the shared table and moved there as the last step, so an early return
    // leaves the shared one unloaded.
    Table t;
    t.db = db;
    t.set = set;
    try {
        const int32_t r = kvview::substRead(set, &t.names, &t.values, &t.lengths);
        if (r != 0) return kv::fail(r);
        const int32_t count = int32_t(t.names.size());
        // Rounds up to the next multiple of 100: 0 stays 0, 1 and 100 give 100, 101 gives 200.
        t.capacity = ((count + kStep - 1) / kStep) * kStep;
        t.names.reserve(std::size_t(t.capacity));
        t.values.reserve(std::size_t(t.capacity));
        t.lengths.reserve(std::size_t(t.capacity));
    } catch (const std::bad_alloc&) {
        return kv::fail(98);
    }
    table() = std::move(t);
    return 0;
}

// Bit 1 of flags writes the table to its set record and bit 2 drops it from memory; 3 does both in
// that order. A table that belongs to another database is neither written nor dropped, and the
// result is still 0. If the set record is no longer valid, the call fails before the drop.
int32_t alSubstSave(int32_t flags)
{
    Table& t = table();
    if (t.set == 0 || t.db == 0 || t.db != currentDb()) return 0;
    if ((flags & 1) != 0) {
        if (m_a4vc(t.set) == 0) return kv::fail(1);
        // The list is written anew from size 0, so that entries removed from the table do not
        // survive in the record.
        m_a4pdsz(t.set, 0);
        for (std::size_t i = 0; i < t.names.size(); ++i) {
            // The length leads the value even when it is 0 or -1; substRead restores the
            // difference from it.
            std::vector<int32_t> key, value{t.lengths[i]};
            const int32_t nameLen = int32_t(t.names[i].size());
            pack(key, t.names[i].data(), nameLen);
            // An empty name packs to no words and cannot serve as a key, so it is left out. The
            // upper bounds, 100 key words and 101 value words, match the buffers substRead reads
            // into.
            if (key.empty() || key.size() >= 101) continue;
            if (t.lengths[i] >= 1) pack(value, t.values[i].data(), t.lengths[i]);
            if (value.size() >= 102) continue;
            m_a4pvlp(t.set, 1, key.data(), int32_t(key.size()), value.data(), int32_t(value.size()));
        }
    }
    if ((flags & 2) != 0) table() = Table{};
    return 0;
}

// A name without a value gives 0 with *valueLen -1, so callers must test the length before using
// out. Code 2 covers both an unknown name and a failed load. On code 1 *valueLen holds the size
// needed and out is not written.
int32_t alSubstValue(const char* name, int32_t nameLen, char* out, int32_t capacity, int32_t* valueLen)
{
    *valueLen = 0;
    if (ensure() != 0) return kv::fail(2);
    const int32_t i = find(name, nameLen);
    if (i < 0) return kv::fail(2);
    const Table& t = table();
    *valueLen = t.lengths[std::size_t(i)];
    if (*valueLen > capacity) return kv::fail(1);
    if (*valueLen > 0) std::memcpy(out, t.values[std::size_t(i)].data(), std::size_t(*valueLen));
    return 0;
}

// Fills the gap with the last entry instead of shifting the rest, so the order is not kept: of
// three entries, removing index 0 puts index 2 in its place. An unknown name is no error, and no
// undo record is attached; that is left to the caller.
int32_t alSubstRemove(const char* name, int32_t nameLen)
{
    if (ensure() != 0) return 0;
    const int32_t i = find(name, nameLen);
    if (i < 0) return 0;
    Table& t = table();
    const std::size_t last = t.names.size() - 1;
    t.names[std::size_t(i)] = std::move(t.names[last]);
    t.values[std::size_t(i)] = std::move(t.values[last]);
    t.lengths[std::size_t(i)] = t.lengths[last];
    t.names.pop_back();
    t.values.pop_back();
    t.lengths.pop_back();
    return 0;
}

int32_t alSubstSet(const char* name, int32_t nameLen, const char* value, int32_t valueLen)
{
    if (nameLen < 0) return kv::fail(2);
    // The stored form could not hold it: refused now rather than lost at
    // the next save.
    if (nameLen > kMaxName || valueLen > kMaxText) return kv::fail(97);
    // Must come before find, which searches whatever table is in memory and would look through
    // another database's names.
    if (const int32_t r = ensure(); r != 0) return r;
    const int32_t i = find(name, nameLen);
    std::vector<int32_t> undo;
    if (i < 0) {
        // For a new name the record carries the new value. Undoing removes the name, and the same
        // words then serve to add it again.
        undo = undoRecord(3, name, nameLen, value, valueLen);
    } else {
        const Table& t = table();
        // For a known name the record carries the old value. It has to be built before store,
        // which overwrites that value.
        undo = undoRecord(5, name, nameLen, t.values[std::size_t(i)].data(), t.lengths[std::size_t(i)]);
    }
    if (const int32_t r = store(name, nameLen, value, valueLen, nullptr); r != 0) return r;
    // Attached only once the change is made, so a refused or failed call leaves nothing to undo.
    if (!gQuiet) attach(undo);
    return 0;
}

// Makes sure each name a record uses has an entry in the table, then joins the record to the
// table's set if it belongs to no set yet. Existing entries keep their values.
int32_t alSubstRegisterNames(int32_t rec)
{
    std::vector<std::string> names;
    if (!variableNames(rec, &names)) return kv::fail(2);
    for (const std::string& n : names) {
        if (n.empty()) continue;
        char value[kValueRoom];
        int32_t valueLen = 0;
        const int32_t saved = azerr;
        // Code 2 is the sign that the name is missing, and it is then added without a value. The
        // error state is put back because a miss is expected here.
        const int32_t r = alSubstValue(n.data(), int32_t(n.size()), value, kValueRoom, &valueLen);
        azerr = saved;
        if (r == 2 && alSubstSet(n.data(), int32_t(n.size()), nullptr, -1) != 0) return azerr;
    }
    int32_t owner = 0;
    m_a4ss(rec, &owner);
    // Only figure records may join the table's set (its member type).
    if (owner == 0 && m_a4gcc(rec) == 2 && ensure() == 0) m_a4ls(table().set, rec);
    return 0;
}

// Carries out one undo record and arranges for the reverse step. Kinds pair up: 1 drops the table
// and 2 loads it, 3 removes a name and 4 adds it again, 5 swaps the present value with the
// recorded one and so is its own reverse. Returns 1 for a record that is too short, inconsistent
// or of unknown kind.
int32_t alSubstUndo(const int32_t* record, int32_t words)
{
    if (!record || words < 1) return 1;
    if (record[0] == 1 || record[0] == 2) {
        if (record[0] == 1) {
            // The load undone: the table is dropped and loads again on use.
            alSubstSave(2);
            // The save above leaves a table of another database in place. Clearing both fields
            // makes loaded() false in that case too.
            table().set = table().db = 0;
            attach({2});
        } else {
            // Attaches its own kind 1 record when it loads, so none is added here.
            alSubstLoad();
        }
        return 0;
    }
    if (words < 3) return 1;
    const int32_t kind = record[0], nameLen = record[1], valueLen = record[2];
    if (nameLen < 0 || valueLen < -1) return 1;
    const int32_t nw = words4(nameLen), vw = words4(valueLen);
    // Added in 64 bits so that large damaged lengths cannot wrap round and pass the test.
    if (int64_t(3) + nw + vw > words) return 1;
    const char* name = reinterpret_cast<const char*>(record + 3);
    const char* value = reinterpret_cast<const char*>(record + 3 + nw);
    switch (kind) {
    case 3: {
        alSubstRemove(name, nameLen);
        std::vector<int32_t> again(record, record + words);
        again[0] = 4;
        attach(again);
        break;
    }
    // The name is normally absent here, so alSubstSet takes its new-name path and attaches the
    // kind 3 record that reverses this step.
    case 4: alSubstSet(name, nameLen, value, valueLen); break;
    case 5: {
        const int32_t room = 4 * std::max(kRecordWords - nw, 0);
        std::vector<char> present(std::size_t(room) + 4, ' ');
        int32_t presentLen = 0;
        const int32_t saved = azerr;
        // The present value must be fetched before the set below replaces it. A name that cannot
        // be read is recorded as having no value.
        if (alSubstValue(name, nameLen, present.data(), room, &presentLen) != 0) {
            azerr = saved;
            presentLen = -1;
        }
        // Without this, alSubstSet would attach a second record for the same change, next to the
        // one built below.
        gQuiet = true;
        alSubstSet(name, nameLen, value, valueLen);
        gQuiet = false;
        attach(undoRecord(5, name, nameLen, present.data(), presentLen));
        break;
    }
    default: return 1;
    }
    return 0;
}

// Runs a record's variable names through substInStream, with the table as the source of values. A
// record that is invalid or has no data leaves the stream alone and gives 0.
int32_t b7cmchg(int32_t rec, double* s, int32_t capacity, int32_t* length)
{
    if (rec <= 0 || m_a4vc(rec) == 0 || m_a4gdsz(rec) <= 0) return 0;
    std::vector<std::string> names;
    if (!variableNames(rec, &names)) return kv::fail(2);
    return kvview::substInStream(s, capacity, length, names,
                                 [](const std::string& n, char* out, int32_t room, int32_t* valueLen) {
                                     // The lookup's own error code is taken back; substInStream
                                     // then reports a failed lookup as 3.
                                     const int32_t saved = azerr;
                                     const int32_t r = alSubstValue(n.data(), int32_t(n.size()), out, room, valueLen);
                                     azerr = saved;
                                     return r;
                                 });
}
}
