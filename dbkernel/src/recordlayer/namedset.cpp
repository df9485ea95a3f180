// Named sets, found by name through the schema key file, and the names of
// records kept in their name records.
//
// Invariants
//  - Every named-set record has exactly one entry [first 12 bytes of its
//    name, blank-padded, set id] in the schema key file, and its full name
//    is the first name of its name record.
//  - Routines that succeed leave azerr as they found it, although the key
//    files store the statuses of the lookups made on the way.
#include "hlwa4/namedset.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/diag.h"
#include "hlwaz/fatal.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "recordlayer/schema.h"

namespace kv::recordlayer {
namespace {

// Type codes above this base mark named sets: m_a5cs stores the base plus the member type, so
// member type 3 gives 10000003, and nameSlot compares a record's code with it to pick the link's
// slot.
constexpr int32_t kSetTypeBase = 10000000;
constexpr int32_t kMaxNameBytes = 100;
constexpr int32_t kKeyWords = 3;

int32_t wordsFor(int32_t bytes) { return (std::max(bytes, 0) + 3) / 4; }
int32_t significant(const char* name, int32_t length) { return length <= 0 ? 0 : m_aalen(name, length); }
// Compares whole words: 100 bytes fill 25 words and pass, 101 bytes need 26 and do not.
bool tooLong(int32_t n) { return wordsFor(n) > kMaxNameBytes / 4; }

struct Key {
    int32_t words[kKeyWords];
};
// Names that agree in their first 12 bytes get the same key, so a key match alone never identifies
// a set; findSet goes on to compare full names. n must not be negative, because it becomes an
// unsigned copy size.
Key keyOf(const char* name, int32_t n) {
    char bytes[4 * kKeyWords];
    std::memset(bytes, ' ', sizeof bytes);
    std::memcpy(bytes, name, size_t(std::min<int32_t>(n, sizeof bytes)));
    Key k{};
    std::memcpy(k.words, bytes, sizeof bytes);
    return k;
}

// Prefix word holding the name-record link: 5 for named sets, else 7.
int32_t nameSlot(int32_t record) { return m_a4gcc(record) > kSetTypeBase ? 5 : 7; }
int32_t nameRecord(int32_t record) { return m_a4gc(record, nameSlot(record)); }

// Data position of name k of a name record; 0 when it has none.
int32_t namePosition(int32_t names, int32_t k) {
    // A name is stored as one length word followed by its characters in whole words, with
    // positions counted from 1. With names of 5 and 8 bytes, the first starts at 1, the second at
    // 1 + 1 + 2 = 4, and asking for a third reaches 7, past the size of 6, which gives 0.
    const int32_t size = m_a4gdsz(names);
    int32_t pos = 1;
    for (int32_t j = 1; j < k; ++j) {
        if (pos > size) return 0;
        pos += 1 + wordsFor(m_a4gdx(names, pos));
    }
    return pos > size ? 0 : pos;
}

// Reads up to max bytes of the name at pos; the name's length.
int32_t readName(int32_t names, int32_t pos, char* buffer, int32_t max) {
    // A negative stored length reads as an empty name. The full length is returned even when fewer
    // bytes were copied, which is how callers detect a buffer that is too small.
    const int32_t length = std::max(m_a4gdx(names, pos), 0);
    const int32_t give = std::min(length, max);
    if (give > 0) m_a4gdcn(names, pos + 1, give, buffer);
    return length;
}

// The set whose full name is name[0, n), from the entries sharing its key;
// the key file's last read entry is the match.
bool findSet(int32_t keyFile, const char* name, int32_t n, int32_t* set) {
    const Key key = keyOf(name, n);
    int32_t e[4] = {};
    if (m_k4fget(keyFile, key.words, kKeyWords, e) != 0) return false;
    for (;;) {
        // The read may hand back an entry with another key, which ends the run of candidates.
        if (std::memcmp(e, key.words, sizeof key.words) != 0) return false;
        char full[kMaxNameBytes];
        int32_t length = 0;
        m_a5inqs(e[3], full, kMaxNameBytes, &length);
        // The length is compared first: a name over 100 bytes comes back with a negative length
        // and can't match, so memcmp stays within full even when n is larger than the buffer.
        if (length == n && std::memcmp(full, name, size_t(n)) == 0) {
            *set = e[3];
            return true;
        }
        // A null key reads the entry after the last one, stepping through the sets that share the
        // 12-byte key.
        if (m_k4fget(keyFile, nullptr, 0, e) != 0) return false;
    }
}

int32_t setPrefixBytes(int32_t memberType) {
    switch (memberType) {
        case 2: return 36;
        case 3: return 40;
        case 10: return 44;
        default: return 0;
    }
}

}  // namespace
}  // namespace kv::recordlayer

using namespace kv::recordlayer;

KV_BEGIN_C

void m_a5cs(const char* name, int32_t length, int32_t memberType, int32_t* set) {
    *set = 0;
    // Taken before schemaFile, since loading the schema and the lookups can change azerr. It is
    // put back on success only, so a failure code stays visible to the caller.
    const int32_t saved = azerr;
    const int32_t keyFile = schemaFile(true);
    // No key file: the database is damaged (its schema's key file does not open).
    if (keyFile == 0) {
        kv::fail(1);
        return;
    }
    if (length == -1) length = static_cast<int32_t>(std::strlen(name));
    const int32_t n = significant(name, length);
    if (tooLong(n)) {
        kv::fail(5);
        return;
    }
    int32_t existing = 0;
    if (findSet(keyFile, name, n, &existing)) {
        kv::fail(2);
        return;
    }
    // Name and member type are checked before a cell is allocated, so these refusals have nothing
    // to undo.
    const int32_t prefix = setPrefixBytes(memberType);
    if (prefix == 0) {
        kv::fail(3);
        return;
    }
    int32_t cell = 0;
    if (m_a2ga(&cell) != 0) {
        kv::fail(1);
        return;
    }
    // The type code must be in the cell before m_a5pnam runs, because nameSlot uses it to choose
    // slot 5 over slot 7.
    const int32_t header[3] = {kSetTypeBase + memberType, prefix, prefix};
    m_a2putn(cell, 1, 3, header);
    const Key key = keyOf(name, n);
    int32_t entry[4] = {key.words[0], key.words[1], key.words[2], cell};
    if (m_k4fput(keyFile, key.words, kKeyWords, entry, "INTO") != 0) {
        // Without its entry the new cell could not be found by name, so it is given back. A key
        // file status of 7 would be reported as 7004.
        m_a2fa(cell);
        kv::fail(m_k4sts(keyFile) * 1000 + 4);
        return;
    }
    m_a5pnam(cell, name, n);
    *set = cell;
    azerr = saved;
}

int32_t m_a5iqsi(const char* name, int32_t length, int32_t* set) {
    *set = 0;
    const int32_t saved = azerr;
    const int32_t keyFile = schemaFile(false);
    if (keyFile == 0) return kv::fail(2);
    if (length == -1) length = static_cast<int32_t>(std::strlen(name));
    int32_t found = 0;
    // An empty name asks for the next entry from the key file's current position, so repeated
    // calls walk through the sets. A length of -1 with an empty string ends up here too.
    if (length == 0) {
        int32_t e[4] = {};
        if (m_k4fget(keyFile, nullptr, 0, e) != 0) return kv::fail(1);
        found = e[3];
    } else if (!findSet(keyFile, name, significant(name, length), &found)) {
        return kv::fail(1);
    }
    *set = found;
    azerr = saved;
    return 0;
}

// Renames by replacing the key file entry and rewriting the first name; the set keeps its id.
// Renaming a set to its present name fails, because the new name is already found.
int32_t m_a5chnm(const char* oldName, int32_t oldLength, const char* newName, int32_t newLength) {
    const int32_t saved = azerr;
    const int32_t keyFile = schemaFile(true);
    if (keyFile == 0) return kv::fail(1);
    const int32_t n = significant(newName, newLength);
    int32_t set = 0;
    if (findSet(keyFile, newName, n, &set)) return kv::fail(m_k4sts(keyFile) * 1000 + 2);
    // The old name has to be looked up last: the delete below passes no key and acts on the entry
    // read last.
    if (!findSet(keyFile, oldName, significant(oldName, oldLength), &set)) return kv::fail(1);
    if (tooLong(n)) return kv::fail(5);
    int32_t e[4] = {};
    if (const int32_t st = m_k4fdel(keyFile, nullptr, 0, e); st != 0) return kv::fail(st * 1000 + 2);
    // The deleted entry comes back in e, and its id confirms that it belonged to the set being
    // renamed.
    if (e[3] != set) return kv::fail(1);
    const Key key = keyOf(newName, n);
    int32_t entry[4] = {key.words[0], key.words[1], key.words[2], set};
    if (const int32_t st = m_k4fput(keyFile, key.words, kKeyWords, entry, "INTO"); st != 0)
        return kv::fail(st * 1000 + 3);
    m_a5pnam(set, newName, n);
    azerr = saved;
    return 0;
}

int32_t m_a5ds0(int32_t set) {
    const int32_t saved = azerr;
    const int32_t keyFile = schemaFile(true);
    if (keyFile == 0) return kv::fail(2);
    char name[kMaxNameBytes];
    int32_t length = 0;
    m_a5gnam2(set, name, kMaxNameBytes, &length);
    int32_t found = 0;
    // An id is accepted only if its stored name leads back to that same id. A name too long for
    // the buffer has a negative length and is looked up as empty.
    if (!findSet(keyFile, name, std::max(length, 0), &found) || found != set) return kv::fail(2);
    int32_t e[4] = {};
    if (m_k4fdel(keyFile, nullptr, 0, e) != 0) return kv::fail(azerr * 1000 + 3);
    if (e[3] != set) return kv::fail(2);
    // The name record is reached through a link in the set's record, so it goes before the cell is
    // freed.
    m_a5dnam(set);
    m_a4aclr();
    m_a2fa(set);
    azerr = saved;
    return 0;
}

int32_t m_a5gsa(int32_t* ids, int32_t max, int32_t* count) {
    *count = 0;
    const int32_t saved = azerr;
    const int32_t keyFile = schemaFile(false);
    if (keyFile == 0) return kv::fail(2);
    int32_t total = 0;
    m_k4qrn(keyFile, &total);
    // With 5 sets and max 3, three ids are stored, *count becomes 3 and the call still fails with
    // 1. A failed read leaves *count at 0, though some ids may already be written.
    const int32_t give = std::clamp(total, 0, std::max(max, 0));
    if (give > 0) {
        // Sets the position for the keyless reads below, and thereby also moves the place from
        // which m_a5iqsi continues with an empty name.
        if (m_k4spos(keyFile) != 0) return kv::fail(2);
        for (int32_t i = 0; i < give; ++i) {
            int32_t e[4] = {};
            if (m_k4fget(keyFile, nullptr, 0, e) != 0) return kv::fail(2);
            ids[i] = e[3];
        }
    }
    *count = give;
    if (max < total) return kv::fail(1);
    azerr = saved;
    return 0;
}

int32_t m_a5gsn(int32_t* count) {
    *count = 0;
    const int32_t keyFile = schemaFile(false);
    if (keyFile != 0) m_k4qrn(keyFile, count);
    return *count;
}

void m_a5xvcb(int32_t id, int32_t* previous) { m_a2xvcb(id, previous); }

// Unlike m_a5gnamx, this pads the buffer with blanks and reports a cut name with *length equal to
// size. A record without a name record leaves the buffer untouched.
int32_t m_a5gnam(int32_t record, char* buffer, int32_t size, int32_t* length) {
    *length = 0;
    const int32_t names = nameRecord(record);
    if (names == 0) return 0;
    const int32_t pos = namePosition(names, 1);
    const int32_t full = pos != 0 ? readName(names, pos, buffer, size) : 0;
    if (full > size) {
        *length = size;
        return kv::fail(1);
    }
    std::memset(buffer + full, ' ', size_t(std::max(size - full, 0)));
    *length = full;
    return 0;
}

int32_t m_a5gnamx(int32_t record, int32_t k, char* buffer, int32_t max, int32_t* length) {
    *length = 0;
    const int32_t names = nameRecord(record);
    if (names == 0) return 0;
    const int32_t pos = namePosition(names, k);
    if (pos == 0) return 0;
    const int32_t full = readName(names, pos, buffer, max);
    // A 30-byte name read into 20 bytes gives the first 20 bytes, *length -30 and failure 1, so
    // the caller learns the size needed.
    if (full > max) {
        *length = -full;
        return kv::fail(1);
    }
    *length = full;
    return 0;
}

int32_t m_a5gnam2(int32_t record, char* buffer, int32_t max, int32_t* length) {
    return m_a5gnamx(record, 1, buffer, max, length);
}

int32_t m_a5inqs(int32_t record, char* buffer, int32_t max, int32_t* length) {
    return m_a5gnamx(record, 1, buffer, max, length);
}

int32_t m_a5iqsn(int32_t record, char* buffer, int32_t max, int32_t* length) {
    const int32_t st = m_a5gnamx(record, 1, buffer, max, length);
    if (*length < 0) *length = max;
    return st;
}

int32_t m_a5pnamx(int32_t record, int32_t k, const char* name, int32_t length) {
    const int32_t slot = nameSlot(record);
    int32_t names = m_a4gc(record, slot);
    // In a new name record the k - 1 names before this one take one word each, so name k starts at
    // word k.
    int32_t pos = k;
    if (names == 0) {
        if (m_a4cd(&names) != 0) {
            m_azext3("a5pnamx", azerr);
            m_azxxx();
        }
        m_a4l(record, -slot, names, 0);
    } else {
        const int32_t size = m_a4gdsz(names);
        pos = 1;
        // A name missing on the way counts as one word.
        for (int32_t j = 1; j < k; ++j) pos += pos > size ? 1 : 1 + wordsFor(m_a4gdx(names, pos));
        if (pos <= size) {
            const int32_t was = wordsFor(m_a4gdx(names, pos));
            const int32_t now = wordsFor(length);
            if (was != now) {
                // Later names move when the word count changes. With names of 5 and 8 bytes (size
                // 6), a 9-byte first name needs 3 words instead of 2: words 4 to 6 move to 5 to 7
                // and the size becomes 7.
                const int32_t from = pos + was + 1;
                const int32_t count = size - from + 1;
                if (count > 0) {
                    // The old and new places of the tail can overlap, so it is copied out whole
                    // before being written back.
                    std::vector<int32_t> tail(size_t(count), 0);
                    int32_t got = 0;
                    m_a4gdn(names, from, count, tail.data(), &got);
                    m_a4pdn(names, pos + now + 1, count, tail.data());
                }
                m_a4pdsz(names, size + now - was);
            }
        }
    }
    // A length of 0 writes just the length word; the empty name keeps its place, and the numbers
    // of later names do not shift.
    int32_t st = m_a4pd(names, pos, length);
    if (st == 0 && length > 0) st = m_a4pdcn(names, pos + 1, length, name);
    return st;
}

int32_t m_a5pnam(int32_t record, const char* name, int32_t length) {
    return m_a5pnamx(record, 1, name, length);
}

void m_a5dnam(int32_t record) {
    const int32_t slot = nameSlot(record);
    const int32_t names = m_a4gc(record, slot);
    if (names == 0) return;
    // Unlinked before it is freed, so the record never points to a freed name record. This drops
    // all names of the record, not just the first.
    m_a4d(record, -slot, names, 0);
    m_a4finf(names);
}

KV_END_C
