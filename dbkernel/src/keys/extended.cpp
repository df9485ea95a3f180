// Extended key files (one handle for a key file or a keyed list in memory) and
// name indexes over them.
//
// Invariants
//  - A handle slot is free (flags 0) or in use; an opened memory handle owns
//    its control block and, without a caller's area, its area and descriptor.
//  - An opened database handle holds the key file's id in block word 1.
//  - A name-index slot of kind +a names an open key file, of kind -a an opened
//    memory handle; kind 0 is free.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "hlwa4/database.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/keylist.h"
#include "hlwa4/nameindex.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "keys/names.h"

namespace kv::keys {
namespace {

// kSupplied decides ownership: with it the caller brought the area or the record, without it
// m_k4xopen makes them itself. The setters refuse an opened handle, so the flag cannot change
// between open and close.
enum Flag : int16_t { kInUse = 1, kMemory = 2, kSupplied = 4, kOpened = 8 };
constexpr int32_t kGrowth = 20;

// When the table grows, handles are moved and their vectors keep their buffers, so desc and area
// stay valid even when they point into ownDesc and ownArea. A Handle pointer does not survive
// growth or shrink.
struct Handle {
    int16_t flags = 0;
    // Holds 50 words until open. Opening a database handle cuts it to the single id word, so the
    // parameters are gone from then on.
    std::vector<int32_t> block;   // parameters, then the list's block or the key-file id
    int32_t* desc = nullptr;
    int32_t* area = nullptr;
    int32_t record = 0;
    std::vector<int32_t> ownDesc, ownArea;
};

// The sign of kind selects the backend and its size a is the number of name words in an entry. An
// entry has a + 1 words, the last being the record.
struct NameSlot {
    int16_t kind = 0;
    int32_t id = 0;
};

std::vector<Handle>& handles()
{
    static std::vector<Handle> table;
    return table;
}

std::vector<NameSlot>& names()
{
    static std::vector<NameSlot> table;
    return table;
}

// Checks the number against the table and the slot against free, so a closed or out-of-range
// handle gives null. The pointer holds until the table next grows or shrinks.
Handle* handle(int32_t h)
{
    auto& t = handles();
    if (h < 0 || size_t(h) >= t.size() || t[size_t(h)].flags == 0) return nullptr;
    return &t[size_t(h)];
}

Handle* opened(int32_t h)
{
    Handle* x = handle(h);
    return x != nullptr && (x->flags & kOpened) ? x : nullptr;
}

// Turns a key length into words. Type 4 counts bytes, four to a word rounded up, so length 5 takes
// 2 words; type 3 takes two words per unit, the other types one.
int32_t keyWords(int32_t type, int32_t length)
{
    return type == 3 ? 2 * length : type == 4 ? (length + 3) / 4 : length;
}

// Deletes a record in a given database, the caller's database current after.
void deleteRecordIn(int32_t db, int32_t record)
{
    // The record number has meaning in its own database, so that one is made current for the
    // delete and the caller's is put back afterwards. Nothing is switched when both are the same.
    int32_t saved = 0, previous = 0;
    m_a2qvcb(&saved);
    if (db != saved) m_a2xvcb(db, &previous);
    m_a4finf(record);
    if (db != saved) m_a2xvcb(saved, &previous);
}

// Codes 6 to 8 reach the caller of a put unchanged and other failures are folded into 3: 7 stays
// 7, while 9 becomes 3.
int32_t passPut(int32_t r) { return r == 0 || (r >= 6 && r <= 8) ? r : 3; }
// The same folding for reads and deletes, with 9 to 11 let through. The search loops below return
// 11 themselves when they run past the wanted name.
int32_t passGet(int32_t r) { return r == 0 || (r >= 9 && r <= 11) ? r : 3; }
int32_t status(int32_t r) { return r == 0 ? 0 : kv::fail(r); }

// Drops free slots at the end only, since the numbers in use are table positions and must not
// shift. With slots 0 and 2 in use, closing 2 leaves one slot and closing 0 leaves three.
void shrink(std::vector<Handle>& t)
{
    while (!t.empty() && t.back().flags == 0) t.pop_back();
}

// The name of a record, at most 404 bytes.
bool recordName(int32_t record, std::string& name)
{
    char buffer[404];
    int32_t length = 0;
    if (m_a5gnam2(record, buffer, 404, &length) != 0) return false;
    // The clamp keeps the copy inside the buffer whatever length is reported.
    name.assign(buffer, size_t(std::clamp(length, 0, 404)));
    return true;
}

// A memory index stores a handle number in id and a database index a key-file id, so the two must
// not be passed to each other's routines. A null key with count 0 reads the next entry.
int32_t nameGet(const NameSlot& s, const void* key, int32_t count, int32_t* entry)
{
    return s.kind < 0 ? m_k4xfget(s.id, key, count, entry) : m_k4fget(s.id, key, count, entry);
}

// -1, 0 or +1 of a against b over their common length.
int compareCommon(const std::string& a, const std::string& b)
{
    // Names that agree over the shorter length compare equal: "ABC" against "ABCDE" gives 0, so a
    // walk that stops on a positive result carries on past such a name.
    const size_t n = std::min(a.size(), b.size());
    const int c = std::memcmp(a.data(), b.data(), n);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

// Looks up by the first 4 * a bytes, which is all the index stores, then settles longer names by
// reading the records' own names. On failure the output record is left untouched.
int32_t k4nfind(int32_t index, const char* name, int32_t length, int32_t* record)
{
    auto& t = names();
    if (index < 0 || size_t(index) >= t.size() || t[size_t(index)].kind == 0) return kv::fail(2);
    const NameSlot s = t[size_t(index)];
    const int32_t a = std::abs(s.kind);
    std::vector<int32_t> entry(size_t(a) + 1);
    int32_t r = nameGet(s, name, std::min(4 * a, length), entry.data());
    if (r != 0) return status(passGet(r));
    // A name shorter than the key part is answered by the first entry found, without comparing
    // full names. With a = 5, 8 bytes end here, while 20 bytes or more go on to the walk.
    if (length < 4 * a) {
        *record = entry[size_t(a)];
        return 0;
    }
    const std::string wanted(name, size_t(length));
    for (;;) {
        std::string current;
        if (!recordName(entry[size_t(a)], current)) return kv::fail(3);
        if (current == wanted) {
            *record = entry[size_t(a)];
            return 0;
        }
        // The walk gives up with 11 once an entry's name is greater than the wanted one over their
        // common length.
        if (compareCommon(current, wanted) > 0) return kv::fail(11);
        r = nameGet(s, nullptr, 0, entry.data());
        if (r != 0) return status(passGet(r));
    }
}

}  // namespace kv::keys

using namespace kv::keys;

extern "C" {

// Reserves the first free slot and notes the parameters; no list or key file exists until
// m_k4xopen. The setters for a caller's area or record belong between the two calls.
int32_t m_k4xinit(int32_t memory, int32_t keyType, int32_t keyLength, int32_t dataLength,
                  int32_t* out)
{
    auto& t = handles();
    size_t h = 0;
    while (h < t.size() && t[h].flags != 0) ++h;
    try {
        if (h == t.size()) {
            // Capacity is raised by 20 slots when the table is full. This may move the table, so
            // no Handle pointer may be held across this call.
            if (t.size() == t.capacity()) t.reserve(t.size() + kGrowth);
            t.emplace_back();
        }
        Handle& x = t[h];
        x = Handle{};
        x.block.assign(50, 0);
        x.block[0] = keyType;
        x.block[1] = keyLength;
        x.block[2] = dataLength;
        x.flags = int16_t(kInUse | (memory != 0 ? kMemory : 0));
    } catch (const std::bad_alloc&) {
        // If the block cannot be allocated, flags is still 0, so the slot stays free for the next
        // call.
        return kv::fail(1);
    }
    *out = int32_t(h);
    return 0;
}

// Stores the pointers without copying what they point to, so both arrays must outlive the handle's
// use. Accepted only for a memory handle before it is opened.
int32_t m_k4xsetA0adr(int32_t h, int32_t* desc, int32_t* area)
{
    Handle* x = handle(h);
    if (x == nullptr || !(x->flags & kMemory) || (x->flags & kOpened)) return kv::fail(2);
    x->flags |= kSupplied;
    x->desc = desc;
    x->area = area;
    return 0;
}

int32_t m_k4xsetKcbinf(int32_t h, int32_t record)
{
    Handle* x = handle(h);
    if (x == nullptr || (x->flags & kMemory) || (x->flags & kOpened)) return kv::fail(2);
    x->flags |= kSupplied;
    x->record = record;
    return 0;
}

// Builds the list or key file from the three parameters. A failed open leaves the handle in use
// but not opened, so it can be tried again or must still be closed.
int32_t m_k4xopen(int32_t h)
{
    Handle* x = handle(h);
    if (x == nullptr || (x->flags & kOpened)) return kv::fail(2);
    const int32_t type = x->block[0], length = x->block[1], data = x->block[2];
    // Entry size in words: the key rounded up to words plus the data. A type 4 key of 20 bytes
    // with 1 data word gives 6.
    const int32_t E = keyWords(type, length) + data;
    if (x->flags & kMemory) {
        int32_t N = 0;
        if (!(x->flags & kSupplied)) {
            N = 10 * E;
            // Cell size for nodes of ten entries spread over three cells: the node's 10 * E + 2
            // words divided by three, rounded up, plus two words per cell. For E = 6 that is 62 /
            // 3, rounded up to 21, plus 2, so 23.
            const int32_t c = (10 * E + 2 + 2) / 3 + 2;
            try {
                // Word 4 is the cell size, the same word read from a caller's descriptor below. It
                // must agree with the area, which is 1000 cells of c words.
                x->ownDesc = {1000, 1000, 0, c, 2, 1, 0, 1};
                x->ownArea.assign(size_t(1000) * size_t(c), 0);
            } catch (const std::bad_alloc&) {
                x->ownDesc.clear();
                return kv::fail(1);
            }
            x->desc = x->ownDesc.data();
            x->area = x->ownArea.data();
        } else {
            const int32_t c = x->desc[3];
            // Fits the node to the caller's cell size as a whole number of entries, at least five.
            // With c = 23 and E = 6, 67 / 6 gives 11 entries, so N = 66. The inner max avoids a
            // division by zero.
            N = std::max(5, (3 * c - 2) / std::max(E, 1)) * E;
        }
        // The handle's block is new, so the list always starts empty.
        if (m_k0init(x->desc, x->area, x->block.data(), 50, 0, 0, 0, "DIRECT", "OUTIN", length,
                     type, E, N) != 0) {
            // The block may have been partly filled by the failed call, so the parameters are put
            // back for a later open. An area made here is let go, a caller's is kept.
            x->block.assign(50, 0);
            x->block[0] = type;
            x->block[1] = length;
            x->block[2] = data;
            if (!(x->flags & kSupplied)) {
                x->ownDesc.clear();
                x->ownArea.clear();
                x->desc = x->area = nullptr;
            }
            return kv::fail(4);
        }
        x->flags |= kOpened;
        return 0;
    }
    int32_t record = x->record;
    // A supplied record number of 0 counts as none, and a new record is allocated in the current
    // database.
    const bool supplied = (x->flags & kSupplied) && record != 0;
    if (!supplied && m_a4ckcb(&record) != 0) return kv::fail(3);
    const int32_t c = m_a2qcsz();
    const int32_t N = std::max(5, (3 * c - 2) / std::max(E, 1)) * E;
    int32_t id = 0;
    if (m_k4open(&id, record, 0, 0, 0, "DIRECT", supplied ? "INOUT" : "OUTIN", length, type, E, N) != 0) {
        // Undoes the allocation above; a record the caller supplied is left alone.
        if (!supplied) m_a4finf(record);
        return kv::fail(3);
    }
    x->record = record;
    // From here word 1 is the key-file id and no longer the key type, so the kOpened flag must be
    // set together with this change.
    x->block.assign(1, id);
    x->flags |= kOpened;
    return 0;
}

// Hands the call to the list or the key file behind the handle. A handle that was never opened is
// refused with 2, because its block still holds parameters rather than an id.
int32_t m_k4xfput(int32_t h, const void* key, int32_t count, int32_t* entry, const char* disposition)
{
    Handle* x = opened(h);
    if (x == nullptr) return kv::fail(2);
    const int32_t r = (x->flags & kMemory)
                          ? m_k0fput(x->desc, x->area, x->block.data(), key, count, entry, disposition)
                          : m_k4fput(x->block[0], key, count, entry, disposition);
    return status(passPut(r));
}

int32_t m_k4xfget(int32_t h, const void* key, int32_t count, int32_t* entry)
{
    Handle* x = opened(h);
    if (x == nullptr) return kv::fail(2);
    const int32_t r = (x->flags & kMemory) ? m_k0fget(x->desc, x->area, x->block.data(), key, count, entry)
                                           : m_k4fget(x->block[0], key, count, entry);
    return status(passGet(r));
}

int32_t m_k4xfdel(int32_t h, const void* key, int32_t count, int32_t* entry)
{
    Handle* x = opened(h);
    if (x == nullptr) return kv::fail(2);
    const int32_t r = (x->flags & kMemory) ? m_k0fdel(x->desc, x->area, x->block.data(), key, count, entry)
                                           : m_k4fdel(x->block[0], key, count, entry);
    return status(passGet(r));
}

// Frees the handle whether or not it was opened. The contents are deleted only when text begins
// with DEL; any other text just closes.
int32_t m_k4xclos(int32_t h, const char* text)
{
    Handle* x = handle(h);
    if (x == nullptr) return kv::fail(2);
    const bool del = std::strncmp(text, "DEL", 3) == 0;
    if (x->flags & kMemory) {
        // Only a caller's area needs emptying, since the handle's own area disappears with the
        // handle.
        if (del && (x->flags & kOpened) && (x->flags & kSupplied))
            m_k0adel(x->desc, x->area, x->block.data());
    } else if (x->flags & kOpened) {
        const int32_t id = x->block[0];
        int32_t db = 0, record = 0;
        // The database and record must be fetched while the id is still open. Deleting the entries
        // also needs the open id, and the record goes last, after the key file has let go of it.
        m_k4qkcb(id, &db, &record);
        if (del) m_k4adel(id);
        m_k4clos(id);
        if (del && !(x->flags & kSupplied)) deleteRecordIn(db, record);
    }
    *x = Handle{};
    shrink(handles());
    return 0;
}

// Closes the opened key files without deleting anything and makes every handle number invalid.
// Lists in the handles' own areas are lost with the table.
void m_k4xend(void)
{
    for (Handle& x : handles())
        if (x.flags != 0 && !(x.flags & kMemory) && (x.flags & kOpened)) m_k4clos(x.block[0]);
    handles().clear();
    handles().shrink_to_fit();
}

// Before open the pointers are null unless the caller supplied them. Those to an area owned by the
// handle are valid until it is closed.
int32_t m_k4xgetA0adr(int32_t h, int32_t** desc, int32_t** area)
{
    Handle* x = handle(h);
    if (x == nullptr || !(x->flags & kMemory)) return kv::fail(2);
    *desc = x->desc;
    *area = x->area;
    return 0;
}

// Also works before open, when it gives the supplied record or 0; after open it gives the record
// in use.
int32_t m_k4xgetKcbinf(int32_t h, int32_t* record)
{
    Handle* x = handle(h);
    if (x == nullptr || (x->flags & kMemory)) return kv::fail(2);
    *record = x->record;
    return 0;
}

int32_t m_k4xgetK4id(int32_t h, int32_t* id)
{
    Handle* x = opened(h);
    if (x == nullptr || (x->flags & kMemory)) return kv::fail(2);
    *id = x->block[0];
    return 0;
}

// Opens an index over record names whose entries are a words of name and one record word; a = 0
// means 5, so 20 name bytes. A record of 0 asks for a new one.
int32_t m_k4nopen(int32_t memory, int32_t record, int32_t a, int32_t* out)
{
    auto& t = names();
    if (a > 100 || a < 0) return kv::fail(1);
    if (a == 0) a = 5;
    size_t slot = 0;
    while (slot < t.size() && t[slot].kind != 0) ++slot;
    NameSlot s;
    if (memory != 0) {
        int32_t h = 0;
        if (m_k4xinit(1, 4, 4 * a, 1, &h) != 0) return kv::fail(3);
        if (m_k4xopen(h) != 0) {
            // The handle was never opened, so this just frees its slot.
            m_k4xclos(h, "DEL");
            return kv::fail(4);
        }
        s = NameSlot{int16_t(-a), h};
    } else {
        int32_t rec = record;
        if (rec == 0 && m_a4ckcb(&rec) != 0) return kv::fail(2);
        const int32_t c = m_a2qcsz();
        // Entries per node, at least five: a cell size of 64 with a = 5 gives 190 / 6 = 31
        // entries, passed on as 186 words.
        const int32_t n = std::max(5, (3 * c - 2) / (a + 1));
        int32_t id = 0;
        if (m_k4open(&id, rec, 0, 0, 0, "DIRECT", record != 0 ? "INOUT" : "OUTIN", 4 * a, 4, a + 1,
                     n * (a + 1)) != 0) {
            if (record == 0) m_a4finf(rec);
            return kv::fail(2);
        }
        s = NameSlot{int16_t(a), id};
    }
    try {
        if (slot == t.size()) {
            if (t.size() == t.capacity()) t.reserve(t.size() + kGrowth);
            t.emplace_back();
        }
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    t[slot] = s;
    *out = int32_t(slot);
    return 0;
}

// Stores a copy of the name's first 4 * a bytes. A later rename does not reach the entry, and
// m_k4nfdel searches by the record's current name, so remove the entry before renaming the record.
int32_t m_k4nfput(int32_t index, int32_t record)
{
    auto& t = names();
    if (index < 0 || size_t(index) >= t.size() || t[size_t(index)].kind == 0) return kv::fail(2);
    const NameSlot s = t[size_t(index)];
    const int32_t a = std::abs(s.kind);
    std::string name;
    if (!recordName(record, name)) return kv::fail(3);
    std::vector<int32_t> entry(size_t(a) + 1, 0);
    auto* bytes = reinterpret_cast<char*>(entry.data());
    // Short names are padded with blanks: with a = 2, "JONES" is stored with three blanks after it
    // and the record number in word 3.
    std::memset(bytes, ' ', size_t(4 * a));
    const int32_t count = std::min<int32_t>(4 * a, int32_t(name.size()));
    std::memcpy(bytes, name.data(), size_t(count));
    entry[size_t(a)] = record;
    const int32_t r = s.kind < 0 ? m_k4xfput(s.id, name.data(), count, entry.data(), "INTO")
                                 : m_k4fput(s.id, name.data(), count, entry.data(), "INTO");
    return status(passPut(r));
}

// Finds the entry of this very record among those with the same or similar names, then deletes it
// as the entry last read. A record of 0 skips the search and deletes whatever was read last, for
// example by k4nfind.
int32_t m_k4nfdel(int32_t index, int32_t record)
{
    auto& t = names();
    if (index < 0 || size_t(index) >= t.size() || t[size_t(index)].kind == 0) return kv::fail(2);
    const NameSlot s = t[size_t(index)];
    const int32_t a = std::abs(s.kind);
    std::vector<int32_t> entry(size_t(a) + 1, 0);
    auto deleteLastRead = [&] {
        const int32_t r = s.kind < 0 ? m_k4xfdel(s.id, nullptr, 0, entry.data())
                                     : m_k4fdel(s.id, nullptr, 0, entry.data());
        return status(passGet(r));
    };
    if (record == 0) return deleteLastRead();
    std::string name;
    if (!recordName(record, name)) return kv::fail(3);
    int32_t r = nameGet(s, name.data(), std::min<int32_t>(4 * a, int32_t(name.size())), entry.data());
    if (r != 0) return status(passGet(r));
    // Different records may share a name, so the match is on the record number. The walk ends with
    // 11 at a greater name and with 3 when an entry's record name cannot be read.
    while (entry[size_t(a)] != record) {
        std::string other;
        if (!recordName(entry[size_t(a)], other)) return kv::fail(3);
        if (compareCommon(other, name) > 0) return kv::fail(11);
        r = nameGet(s, nullptr, 0, entry.data());
        if (r != 0) return status(passGet(r));
    }
    // The search has just read the wanted entry, so no other read on this index may come between
    // the loop and this delete.
    return deleteLastRead();
}

// The number is a handle for a memory index and a key-file id for a database index; the caller has
// to know which kind was opened.
int32_t m_k4ngetKid(int32_t index, int32_t* id)
{
    auto& t = names();
    if (index < 0 || size_t(index) >= t.size() || t[size_t(index)].kind == 0) return kv::fail(2);
    *id = t[size_t(index)].id;
    return 0;
}

int32_t m_k4nclos(int32_t index, const char* text)
{
    auto& t = names();
    if (index < 0 || size_t(index) >= t.size() || t[size_t(index)].kind == 0) return kv::fail(2);
    const NameSlot s = t[size_t(index)];
    if (s.kind < 0) {
        m_k4xclos(s.id, text);
    } else {
        const bool del = std::strncmp(text, "DEL", 3) == 0;
        int32_t db = 0, record = 0;
        // Fetched before the close, while the id still leads to its database and record. DEL
        // deletes the record whether m_k4nopen allocated it or was given it.
        m_k4qkcb(s.id, &db, &record);
        if (del) m_k4adel(s.id);
        m_k4clos(s.id);
        if (del) deleteRecordIn(db, record);
    }
    // The slot is cleared first so that the loop below can drop it when it is the last one; the
    // other index numbers stay as they are.
    t[size_t(index)] = NameSlot{};
    while (!t.empty() && t.back().kind == 0) t.pop_back();
    return 0;
}

}  // extern "C"
