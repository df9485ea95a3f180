// The name index of classes and parts.
//
// Invariants
//  - An entry is the 24-byte key and the record id; entries with one key
//    are told apart by the whole name stored in the record.
//  - Everything read from an index or a record is outside data: an entry
//    naming no record of type 2 is never followed, and every name is copied
//    only within its buffer.
//  - The previous current database is current again on every return.
#include "parts/names.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "db/altsets.h"
#include "db/delete.h"
#include "db/fields.h"
#include "db/keycopy.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "parts/slots.h"
#include "shell/driver.h"
#include "view/basegroup.h"

namespace kv::parts {
namespace {

// The keyed-file status of the last abfget read: 11 when the key had no entry.
int32_t gLastStatus = 0;
// Set through abSetKeepGlobalIndex. While it is on, abRemoveName takes the name out of the index
// it was given and leaves the global index entry in place. It stays on until it is switched off or
// resetNames runs.
bool gKeepGlobal = false;

// Length convention of the lookup calls: a null name counts as 0 characters, a negative length
// means the text ends in a NUL, and a length of 0 or more is used as it stands, so a blank-padded
// field keeps its blanks.
int32_t textLength(const char* name, int32_t length)
{
    if (!name) return 0;
    if (length < 0) return static_cast<int32_t>(std::strlen(name));
    return length;
}

// The whole first name of a record; false when it has none or is no record.
bool wholeName(int32_t record, std::string* out)
{
    out->clear();
    if (!validRecord(record)) return false;
    std::vector<char> buffer(400);
    // A negative length is taken to mean that the name did not fit. The buffer then grows by 400
    // and the read is repeated, so a name of 900 bytes is read at 400, 800 and then 1200.
    for (;;) {
        int32_t length = 0;
        m_a5gnamx(record, 1, buffer.data(), static_cast<int32_t>(buffer.size()), &length);
        if (length >= 0) {
            out->assign(buffer.data(), static_cast<size_t>(std::min<int32_t>(length, int32_t(buffer.size()))));
            return true;
        }
        // Stops the growth when the record claims a name of more than 1048576 bytes, so a damaged
        // length cannot take up memory without end.
        if (-length > 1 << 20) return false;
        buffer.resize(buffer.size() + 400);
    }
}

// The record types accepted as a part set. Registering a part or adding a class checks this before
// m_a4ci makes a new record in the set.
bool isSet(int32_t record)
{
    const int32_t t = recordType(record);
    return t == 10000002 || t == 10000003 || t == 10000010;
}

// Deletes the entry of the key that names the record; false when there is none.
bool dropEntry(int32_t index, const int32_t* key, int32_t record)
{
    int32_t entry[kEntryWords] = {};
    if (m_k4fget(index, key, kKeyWords, entry) != 0) return false;
    // The keyed read stands on the first entry of the key, and the reads without a key step on
    // from there. With entries for records 12, 15 and 19 under one key, dropping 15 reads 12, then
    // 15, and deletes the entry the cursor stands on. A change of key ends the walk.
    for (;;) {
        if (std::memcmp(entry, key, kKeyBytes) != 0) return false;
        if (entry[6] == record) return m_k4fdel(index, nullptr, 0, entry) == 0;
        if (m_k4fget(index, nullptr, 0, entry) != 0) return false;
    }
}

// 0 means that the current slot has no directory of this kind. Callers test for it before they
// switch databases.
int32_t slotDb(int32_t kind)
{
    const PartsDirCache* c = dirCache(kind, abGetDbSlot());
    return c ? c->database : 0;
}

// The name indexes' copies in memory, for the lookups that only ask
// whether a name is there and which record it names (abfget's answer,
// without its cursor).
kv::db::KeyFileCopy& indexCopies()
{
    static kv::db::KeyFileCopy c(kKeyWords, kEntryWords);
    return c;
}

// abfget's result, status and entry, from the index's copy when it holds
// and answers; else abfget's own.
int32_t findNamed(int32_t index, const int32_t* key, const char* name, int32_t length, int32_t* entry)
{
    // An index that is not open is left to abfget, so the failure code 3 comes from one place.
    if (index <= 0) return abfget(index, key, name, length, entry);
    bool held = false;
    const kv::db::KeyFileCopy::Bucket* b = indexCopies().find(index, key, &held);
    if (!held) return abfget(index, key, name, length, entry);
    // The copy holds the index and the key is not in it. Status 11 has to be set here as abfget
    // would set it, because abFindNameIn reads it to decide whether to go on to the global index.
    if (!b) {
        gLastStatus = 11;
        return kv::fail(1);
    }
    int32_t found = 0;
    bool answered = true;
    // A name shorter than 24 bytes is settled by the key alone, so the first entry is the answer.
    // If the copy has several entries and does not know their order, it cannot tell which is first
    // and the file is asked.
    if (length < kKeyBytes) {
        // The first entry of the key, whatever its name.
        if (!b->ordered && b->size() > 1) return abfget(index, key, name, length, entry);
        found = b->first;
    } else {
        std::string whole;
        found = b->firstMatch(
            [&](int32_t record) {
                return wholeName(record, &whole) && whole.size() == static_cast<size_t>(length) &&
                       std::memcmp(whole.data(), name, whole.size()) == 0;
            },
            &answered);
        // The copy could not decide between the entries, so the file is searched instead of
        // reporting a miss.
        if (!answered) return abfget(index, key, name, length, entry);
    }
    // Status 0 together with result 1 means that the key exists but none of its entries carries
    // this whole name. Status 11 means that the key itself is absent.
    gLastStatus = 0;
    if (found == 0) return kv::fail(1);
    // The copy yields just a record id, so the entry is put together again from key and id.
    // Callers read the id from entry[6], as they do after abfget.
    std::memcpy(entry, key, kKeyWords * sizeof(int32_t));
    entry[6] = found;
    return 0;
}

}  // namespace

// Indexes of 0 or below are ignored here. resetNames is the one that passes 0 to forget.
void forgetIndexCopy(int32_t index)
{
    if (index > 0) indexCopies().forget(index);
}

// Trailing blanks and NULs both count as padding, in any mix: "AB", a blank and a NUL with length
// 4 gives 2. Text that is all padding gives 0.
int32_t trimmedLength(const char* text, int32_t length)
{
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\0')) --length;
    return length;
}

namespace {
constexpr int32_t kDialogueName = 80;
}  // namespace

// Reads into one fixed buffer instead of the growing one of wholeName. The min keeps a reported
// length above 80 from running past that buffer.
std::string entryName(int32_t record)
{
    char name[kDialogueName];
    int32_t got = 0;
    m_a5gnamx(record, 1, name, kDialogueName, &got);
    return std::string(trimmedName(name, std::min(got, kDialogueName)));
}

// Tells whether the name is in the index of the open class. It asks the file through abfget, not
// the copy, and answers false when no class is open.
bool inOpenClass(int32_t kind, const std::string& name)
{
    const CurrentPartsDir* d = currentDir(kind);
    if (d == nullptr || d->currentIndex <= 0) return false;
    DbScope in(d->database);
    int32_t key[kKeyWords], entry[kEntryWords] = {};
    nameKey(name.data(), int32_t(name.size()), key);
    return abfget(d->currentIndex, key, name.data(), int32_t(name.size()), entry) == 0;
}

// Runs a name input and hands back its result code. The name is filled in on code 0 and emptied on
// any other; codes above 100 are also reported under the routine's name.
int32_t readListName(const char* routine, NameInput input, std::string* out)
{
    char name[kDialogueName];
    // Blank fill turns whatever the input leaves unwritten into padding, which trimmedName then
    // removes.
    std::memset(name, ' ', sizeof name);
    int32_t flag = 0, length = 0;
    const int32_t r = input(name, kDialogueName, &flag, &length);
    if (r > 100) b1Report(routine, 10001, r);
    *out = r == 0 ? std::string(trimmedName(name, std::min(length, kDialogueName))) : std::string();
    return r;
}

// Brings the file's shared state back to its start: no remembered status, global entries removed
// along with names again, and the copies in memory forgotten.
void resetNames()
{
    gLastStatus = 0;
    gKeepGlobal = false;
    indexCopies().forget(0);
}

}  // namespace kv::parts

using namespace kv::parts;

extern "C" {

// Returns 0 when found, 1 when the name is not there, and 3 for an unopened index or a failed
// read. On success the file's cursor is left on the matching entry, and abRemoveName relies on
// this when it deletes without a key.
int32_t abfget(int32_t index, const int32_t* key, const char* name, int32_t length, int32_t* entry)
{
    if (index <= 0) return kv::fail(3);
    // A name that is missing is an ordinary answer, so the error state from before the read is put
    // back ahead of reporting it.
    const int32_t saved = azerr;
    gLastStatus = m_k4fget(index, key, kKeyWords, entry);
    if (gLastStatus != 0) {
        if (gLastStatus == 11) {
            azerr = saved;
            return kv::fail(1);
        }
        return kv::fail(3);
    }
    // From 24 bytes on, different names can share a key, so the whole name in each record has to
    // be compared. Two 30-byte names that differ in byte 27 have the same key.
    if (length < kKeyBytes) return 0;
    std::string whole;
    for (;;) {
        if (wholeName(entry[6], &whole) && whole.size() == static_cast<size_t>(length) &&
            std::memcmp(whole.data(), name, whole.size()) == 0)
            return 0;
        const int32_t r = m_k4fget(index, nullptr, 0, entry);
        azerr = saved;
        if (r != 0 || std::memcmp(entry, key, kKeyBytes) != 0) return kv::fail(1);
    }
}

// Looks in the open class first and then in the global index. A name that is found nowhere gives 0
// with id 0, so callers must test the id and not just the result.
int32_t abFindNameIn(int32_t kind, const char* name, int32_t length, int32_t* id)
{
    *id = 0;
    const CurrentPartsDir* d = currentDir(kind);
    if (!d) return 0;
    length = textLength(name, length);
    DbScope scope(d->database);
    int32_t key[kKeyWords], entry[kEntryWords] = {};
    nameKey(name, length, key);
    if (d->currentIndex > 0) {
        const int32_t r = findNamed(d->currentIndex, key, name, length, entry);
        if (r == 0) {
            *id = entry[6];
            return 0;
        }
        // The search moves on when the key is wholly absent from the open class. Any other
        // failure, including a key held by other names, is returned at once.
        if (r != 1 || gLastStatus != 11) return r;
    }
    if (d->globalIndex > 0) {
        const int32_t r = findNamed(d->globalIndex, key, name, length, entry);
        if (r == 1 && gLastStatus == 11) return 0;
        if (r != 0) return r;
        const int32_t part = entry[6];
        // The part must be a type 2 record with exactly one owner, itself of type 2. Without that
        // check the class to open below would be taken from a damaged relation.
        if (recordType(part) != 2 || m_a4sfn(part, kContains) != 1) return kv::fail(2000);
        const int32_t owner = m_a4sf1(part, kContains);
        if (recordType(owner) != 2) return kv::fail(2000);
        *id = part;
        // Finding a part through the global index also opens its class when that class is filed in
        // a directory, so this lookup can change the current class. If the opening fails, the id
        // is cleared again and the result is 3000.
        if (m_a4sfn(owner, kContains) >= 1 && abOpenItemInSlot(kind, owner, abGetDbSlot()) != 0) {
            *id = 0;
            return kv::fail(3000);
        }
    }
    return 0;
}

int32_t abFindName(const char* name, int32_t length, int32_t* id) { return abFindNameIn(1, name, length, id); }
int32_t abFindLibraryName(const char* name, int32_t length, int32_t* id) { return abFindNameIn(2, name, length, id); }

// Returns 0 in every case; an id of 0 stands for no directory, no such class or an entry that
// names no type 2 record. Unlike abFindClassIn it does not open the class.
int32_t abFindClassId(int32_t kind, const char* name, int32_t length, int32_t* id)
{
    *id = 0;
    const PartsDirCache* c = dirCache(kind, abGetDbSlot());
    if (!c || c->classIndex <= 0) return 0;
    length = textLength(name, length);
    DbScope scope(c->database);
    int32_t key[kKeyWords], entry[kEntryWords] = {};
    nameKey(name, length, key);
    const int32_t saved = azerr;
    if (abfget(c->classIndex, key, name, length, entry) == 0 && recordType(entry[6]) == 2) *id = entry[6];
    azerr = saved;
    return 0;
}

int32_t abFindClass(const char* name, int32_t length, int32_t* id) { return abFindClassId(1, name, length, id); }
int32_t abFindLibraryClass(const char* name, int32_t length, int32_t* id) { return abFindClassId(2, name, length, id); }

// Finds a class by its trimmed name and opens it in the slot. Results are 3 for an unknown name, 1
// for a failed read or a bad entry, and 2 for a missing class index or a class that would not
// open. The id is set once the class is open.
int32_t abFindClassIn(int32_t kind, int32_t slot, const char* name, int32_t field, int32_t* id)
{
    *id = 0;
    const PartsDirCache* c = dirCache(kind, slot);
    if (!c || c->classIndex <= 0) return kv::fail(2);
    const std::string_view text = trimmedName(name, textLength(name, field));
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t cls = 0;
    {
        DbScope scope(c->database);
        int32_t key[kKeyWords], entry[kEntryWords] = {};
        nameKey(text.data(), length, key);
        const int32_t r = abfget(c->classIndex, key, text.data(), length, entry);
        if (r == 1) return kv::fail(3);
        if (r != 0) return kv::fail(1);
        if (recordType(entry[6]) != 2) return kv::fail(1);
        cls = entry[6];
    }
    // The inner block has ended, so the previous database is current again before the class is
    // opened.
    if (abOpenItemInSlot(kind, cls, slot) != 0) return kv::fail(2);
    *id = cls;
    return 0;
}

int32_t abFindInList(const char* name, int32_t field, int32_t slot, int32_t* id)
{
    return abFindClassIn(1, slot, name, field, id);
}
// A slot with a database of its own is searched as a library (kind 2), any other as kind 1. An
// unknown name is turned from 3 into 0, which leaves the id at 0 as the sign.
int32_t abFindSlotClass(const char* name, int32_t field, int32_t slot, int32_t* id)
{
    const int32_t r = abFindClassIn(abGetDbSlotDb(slot) != 0 ? 2 : 1, slot, name, field, id);
    return r == 3 ? 0 : r;
}

int32_t abFindInList2(const char* name, int32_t field, int32_t slot, int32_t* id)
{
    return abFindClassIn(1, slot, name, field, id);
}

// Enters a part in the open class and, where there is one, in the global index. On entry an id of
// 0 asks for a new record, and any other id must be an existing type 2 record. Results: 1 empty
// name, 2 name taken, 3 index trouble or no open class, 4 record trouble.
int32_t abRegisterNameIn(int32_t kind, const char* name, int32_t length, int32_t* id)
{
    const CurrentPartsDir* d = currentDir(kind);
    if (!d || d->database == 0) return kv::fail(3);
    DbScope scope(d->database);
    // A negative length is refused here and not measured, unlike in the lookups.
    if (!name || length <= 0) return kv::fail(1);
    if (d->currentIndex <= 0) return kv::fail(3);
    int32_t key[kKeyWords], entry[kEntryWords] = {};
    nameKey(name, length, key);
    // With a global index a name must be unique across all the classes it covers, not just in the
    // open one.
    const int32_t look = d->globalIndex > 0 ? d->globalIndex : d->currentIndex;
    const int32_t found = findNamed(look, key, name, length, entry);
    if (found == 0) return kv::fail(2);
    if (found != 1) return kv::fail(3);
    // The two indexes can differ, for example after a removal that kept the global entry, so the
    // open class is checked on its own as well.
    if (d->globalIndex > 0 && findNamed(d->currentIndex, key, name, length, entry) == 0) return kv::fail(2);
    int32_t record = *id;
    const bool made = record == 0;
    if (made) {
        if (!isSet(d->partSet) || m_a4ci(d->partSet, &record) != 0 || record == 0) return kv::fail(4);
        // The record gets its name before any entry points to it, because lookups of long names
        // compare against the name stored in the record.
        m_a5pnam(record, name, length);
        abIndexChangeHook();
    } else if (recordType(record) != 2) {
        return kv::fail(4);
    }
    // Takes back just what this call made. A record that the caller passed in keeps its name and
    // stays.
    auto undo = [&] {
        if (!made) return;
        m_a5dnam(record);
        m_a4finf(record);
    };
    std::memcpy(entry, key, sizeof key);
    entry[6] = record;
    // The value from before must be fetched ahead of the write and given to put after it. Keep the
    // two calls on either side of m_k4fput, here and for the global index below.
    uint64_t before = indexCopies().before(d->currentIndex);
    if (m_k4fput(d->currentIndex, key, kKeyWords, entry, "INTO") != 0) {
        undo();
        return kv::fail(3);
    }
    indexCopies().put(d->currentIndex, before, key, record);
    if (d->globalIndex > 0) {
        int32_t global[kEntryWords];
        std::memcpy(global, entry, sizeof global);
        before = indexCopies().before(d->globalIndex);
        if (m_k4fput(d->globalIndex, key, kKeyWords, global, "INTO") != 0) {
            // Nothing changed: the part is in neither index.
            dropEntry(d->currentIndex, key, record);
            undo();
            return kv::fail(3);
        }
        indexCopies().put(d->globalIndex, before, key, record);
    }
    // Moves the record to the open class when it belongs to another. With owner 12 and open item
    // 30, the link to 12 is cut and one to 30 is made; with open item 12 nothing changes, so no
    // second link appears.
    const int32_t owner = m_a4sfn(record, kContains) == 1 ? m_a4sf1(record, kContains) : 0;
    if (owner > 0 && owner != d->openItem) m_a4d(owner, kMembers, record, kContains);
    if (owner != d->openItem && d->openItem > 0) m_a4l(d->openItem, kMembers, record, kContains);
    if (kind == 2) markLibraryChanged();
    *id = record;
    return 0;
}

int32_t abRegisterName(const char* name, int32_t length, int32_t* id) { return abRegisterNameIn(1, name, length, id); }
int32_t abRegisterLibraryName(const char* name, int32_t length, int32_t* id)
{
    return abRegisterNameIn(2, name, length, id);
}

// Adds a class: its record, a control record for its own index, its place in the directory and its
// entry in the class index. Results: 2 empty or taken name, 4 directory or record trouble, 5 own
// index not opened, 9 reserved name, and 1000 plus the file status for index errors.
int32_t abAddClassIn(int32_t reserved, int32_t kind, const char* name, int32_t length, int32_t* id)
{
    PartsDirCache* c = dirCache(kind, abGetDbSlot());
    if (!c || c->classIndex <= 0) return kv::fail(4);
    DbScope scope(c->database);
    length = textLength(name, length);
    if (length <= 0) return kv::fail(2);
    // A nonzero reserved argument lets the caller create a class whose name is otherwise refused.
    if (reserved == 0 && abIsReservedClass(name, length) != 0) return kv::fail(9);
    int32_t key[kKeyWords], entry[kEntryWords] = {};
    nameKey(name, length, key);
    const int32_t found = abfget(c->classIndex, key, name, length, entry);
    if (found == 0) return kv::fail(2);
    // Keeps the file status readable in the result: status 30 comes back as 1030.
    if (found != 1) return kv::fail(1000 + gLastStatus);
    if (recordType(c->directory) != 2) return kv::fail(4);
    int32_t cls = *id;
    if (cls == 0) {
        if (!isSet(c->partSet) || m_a4ci(c->partSet, &cls) != 0 || cls == 0) return kv::fail(4);
        m_a5pnam(cls, name, length);
    } else if (recordType(cls) != 2) {
        return kv::fail(4);
    }
    int32_t control = 0;
    if (m_a4ckcb(&control) != 0 || control == 0) return kv::fail(4);
    if (!linkControl(cls, control)) {
        m_a4finf(control);
        return kv::fail(4);
    }
    m_a4l(c->directory, kMembers, cls, kContains);
    std::memcpy(entry, key, sizeof key);
    entry[6] = cls;
    // Class indexes are read here through abfget and not through the copies in memory, so no copy
    // is updated after this write.
    if (const int32_t r = m_k4fput(c->classIndex, key, kKeyWords, entry, "INTO"); r != 0) return kv::fail(1000 + r);
    abIndexChangeHook();
    int32_t own = 0;
    // Opens the new class's own index on the control record linked above, which is why the link
    // has to come first. Its keys and entries have the same layout as those of the class index.
    if (m_k4open(&own, control, 0, 0, 0, "DIRECT", "OUTIN", kKeyWords, kKeyType, kEntryWords, kNodeWords) != 0)
        return kv::fail(5);
    if (kind == 2) markLibraryChanged();
    *id = cls;
    return 0;
}

int32_t abAddClassName(const char* name, int32_t length, int32_t* id) { return abAddClassIn(0, 1, name, length, id); }
int32_t abAddLibraryClass(const char* name, int32_t length, int32_t* id)
{
    return abAddClassIn(0, 2, name, length, id);
}

// Finds a class or adds it, then opens it. The id stays 0 unless the opening succeeds, even if the
// class was added on the way.
int32_t abFindOrAddEntry(int32_t reserved, int32_t kind, const char* name, int32_t length, int32_t slot, int32_t* id)
{
    *id = 0;
    const PartsDirCache* c = dirCache(kind, slot);
    if (!c || c->classIndex <= 0) return kv::fail(2);
    // abAddClassIn finds its directory through abGetDbSlot, so the wanted slot has to be the
    // current one before it is called.
    SlotScope slotScope(slot);
    DbScope scope(c->database);
    length = textLength(name, length);
    int32_t key[kKeyWords], entry[kEntryWords] = {};
    nameKey(name, length, key);
    int32_t cls = 0;
    const int32_t found = abfget(c->classIndex, key, name, length, entry);
    if (found == 0) {
        if (recordType(entry[6]) != 2) return kv::fail(1);
        cls = entry[6];
    } else if (found == 1) {
        if (const int32_t r = abAddClassIn(reserved, kind, name, length, &cls); r != 0) return r;
    } else {
        return kv::fail(1);
    }
    if (abOpenPartFileIn(kind, cls) != 0) return kv::fail(2);
    *id = cls;
    return 0;
}

int32_t abFindOrAddClass(const char* name, int32_t length, int32_t slot, int32_t* id)
{
    return abFindOrAddEntry(0, 1, name, length, slot, id);
}
int32_t abFindOrAddLibraryClass(const char* name, int32_t length, int32_t slot, int32_t* id)
{
    return abFindOrAddEntry(0, 2, name, length, slot, id);
}

// Renames a class by swapping its index entry and then the name in its record. A new name that is
// already in the index, the class's present name included, gives 2.
int32_t abRenameClassIn(int32_t kind, int32_t slot, int32_t cls, const char* name, int32_t length)
{
    length = textLength(name, length);
    if (length > kKeyBytes) return kv::fail(1);
    if (abIsReservedClass(name, length) != 0) return kv::fail(9);
    const PartsDirCache* c = dirCache(kind, slot);
    if (!c || c->classIndex <= 0) return kv::fail(2);
    DbScope scope(c->database);
    std::string old;
    if (!wholeName(cls, &old) || trimmedName(old.data(), int32_t(old.size())).empty()) return kv::fail(2);
    int32_t oldKey[kKeyWords], key[kKeyWords], entry[kEntryWords] = {};
    nameKey(old.data(), static_cast<int32_t>(old.size()), oldKey);
    // The entry under the old name must point to this very class; otherwise the swap below would
    // touch the entry of another one.
    if (abfget(c->classIndex, oldKey, old.data(), static_cast<int32_t>(old.size()), entry) != 0 || entry[6] != cls)
        return kv::fail(2);
    nameKey(name, length, key);
    const int32_t found = abfget(c->classIndex, key, name, length, entry);
    if (found == 0) return kv::fail(2);
    if (found != 1) return kv::fail(1000 + gLastStatus);
    std::memcpy(entry, key, sizeof key);
    entry[6] = cls;
    // The new entry goes in before the old one comes out. If the old one cannot be dropped, the
    // new one is removed again and the class can still be found under its old name.
    if (const int32_t r = m_k4fput(c->classIndex, key, kKeyWords, entry, "INTO"); r != 0) return kv::fail(1000 + r);
    if (!dropEntry(c->classIndex, oldKey, cls)) {
        dropEntry(c->classIndex, key, cls);
        return kv::fail(4);
    }
    // The record is renamed last, once both index steps have succeeded, so a failure above leaves
    // the old name and the old entry in agreement.
    m_a5pnam(cls, name, length);
    if (kind == 2) markLibraryChanged();
    return 0;
}

int32_t abRenameDrawingClass(int32_t cls, const char* name, int32_t length)
{
    return abRenameClassIn(1, abGetDbSlot(), cls, name, length);
}
int32_t abRenameLibraryClass(int32_t cls, const char* name, int32_t length)
{
    return abRenameClassIn(2, abGetDbSlot(), cls, name, length);
}

// Works in whichever database is current, so the caller must already have switched to the one that
// holds the index. The length must be above 0; the callers here measure the name first.
int32_t abRemoveName(int32_t kind, int32_t index, const char* name, int32_t length)
{
    if (!name || length <= 0) return kv::fail(1);
    const CurrentPartsDir* d = currentDir(kind);
    if (!d || index <= 0) return kv::fail(3);
    abIndexChangeHook();
    int32_t key[kKeyWords], entry[kEntryWords] = {};
    nameKey(name, length, key);
    if (abfget(index, key, name, length, entry) != 0) return kv::fail(3);
    // No key is passed: this deletes the entry on which abfget has just left the cursor, so no
    // other read of this index may come between the two calls.
    if (m_k4fdel(index, nullptr, 0, entry) != 0) return kv::fail(2);
    // The global entry goes as well, unless there is no global index, it is the very index just
    // handled, or the caller has asked to keep it.
    if (d->globalIndex > 0 && d->globalIndex != index && !gKeepGlobal) {
        if (abfget(d->globalIndex, key, name, length, entry) != 0) return kv::fail(3);
        if (m_k4fdel(d->globalIndex, nullptr, 0, entry) != 0) return kv::fail(2);
    }
    if (kind == 2) markLibraryChanged();
    return 0;
}

int32_t abRemoveCurrentName(const char* name, int32_t length)
{
    const CurrentPartsDir* d = currentDir(1);
    DbScope scope(d->database);
    return abRemoveName(1, d->currentIndex, name, textLength(name, length));
}

int32_t abRemoveLibraryName(const char* name, int32_t length)
{
    const CurrentPartsDir* d = currentDir(2);
    DbScope scope(d->database);
    return abRemoveName(2, d->currentIndex, name, textLength(name, length));
}

// Slot -1 removes a part's name from the open class; any other slot removes a class name from that
// slot's class index. The name is read from the record, so the record must still have it.
int32_t abRemoveItemName(int32_t kind, int32_t slot, int32_t item)
{
    const CurrentPartsDir* d = currentDir(kind);
    if (!d) return kv::fail(3);
    const PartsDirCache* c = slot == -1 ? nullptr : dirCache(kind, slot);
    if (slot != -1 && !c) return kv::fail(3);
    DbScope scope(c ? c->database : d->database);
    std::string name;
    if (!wholeName(item, &name)) return kv::fail(2);
    const int32_t index = c ? c->classIndex : d->currentIndex;
    return abRemoveName(kind, index, name.data(), static_cast<int32_t>(name.size()));
}

// Deletes a part of the open class together with its name. A result of 2 covers every refusal
// before the record is deleted, and 1 means that the deletion itself failed.
int32_t abdelk(int32_t kind, int32_t item)
{
    const CurrentPartsDir* d = currentDir(kind);
    if (!d || d->database == 0) return kv::fail(2);
    DbScope scope(d->database);
    std::string name;
    if (recordType(item) != 2 || !wholeName(item, &name) || d->currentIndex <= 0) return kv::fail(2);
    const int32_t length = static_cast<int32_t>(name.size());
    int32_t key[kKeyWords], entry[kEntryWords] = {};
    nameKey(name.data(), length, key);
    // Requires that the open class's entry leads back to this item. A part of another class, or a
    // namesake that is found first, is refused before anything changes.
    if (abfget(d->currentIndex, key, name.data(), length, entry) != 0 || entry[6] != item) return kv::fail(2);
    abIndexChangeHook();
    // The name goes first, while the record can still supply it. The owner below is likewise read
    // before the tree is deleted.
    if (const int32_t r = abRemoveItemName(kind, -1, item); r != 0) return kv::fail(2);
    if (kind == 1) aoBaseDel(item, 0);
    if (m_a4sfn(item, kContains) == 1) {
        const int32_t owner = m_a4sf1(item, kContains);
        if (recordType(owner) == 2) m_a4psof2(owner, kMembers);
    }
    if (b4DeleteTree(&item, 1) != 0) return kv::fail(1);
    if (kind == 2) markLibraryChanged();
    return 0;
}

int32_t abDeleteKey(int32_t item) { return abdelk(1, item); }
int32_t abDeleteLibraryKey(int32_t item) { return abdelk(2, item); }
void abSetKeepGlobalIndex(int32_t on) { gKeepGlobal = on != 0; }

// Tells whether the part is referred to by a figure of kind 1 and subkind 159 attached to the
// record. Relations that do not have exactly one partner are passed over.
int32_t abIsLineMember(int32_t record, int32_t part)
{
    if (!validRecord(record) || part <= 0) return 0;
    constexpr int32_t kLineMember = 159;
    const int32_t words = m_a4gdsz(record);
    for (int32_t rel = 1; rel <= words; ++rel) {
        if (m_a4sfn(record, rel) != 1) continue;
        const int32_t figure = m_a4sf1(record, rel);
        if (!kv::db::isFigureRecord(figure) || m_a4gci1(figure) != 1 || m_a4gci2(figure) != kLineMember) continue;
        int32_t keys[1000], got = 0, cursor = 0;
        // Reads the references in blocks of 1000 until the cursor returns to 0. The test on got
        // also ends the loop if a block comes back empty with the cursor still set.
        do {
            a7MemberRefs(figure, keys, 1000, &got, &cursor);
            if (std::find(keys, keys + got, part) != keys + got) return 1;
        } while (cursor != 0 && got > 0);
    }
    return 0;
}

// Lists the parts that use this one, directly or through other parts. If 10 is placed in 20 and 20
// in 30, the list for 10 is 20 and 30. When there are more than capacity it returns 1 with n at 0
// and out untouched.
int32_t abqblst(int32_t part, int32_t lineOnly, int32_t* out, int32_t capacity, int32_t* n)
{
    *n = 0;
    if (recordType(part) != 2 || capacity < 0) return 0;
    int32_t set = 0;
    {
        const CurrentPartsDir* d = currentDir(1);
        set = d ? d->partSet : 0;
    }
    // Serves as both work queue and memory. Starting with the part itself keeps it out of its own
    // result, and parts that contain each other in a circle are each visited once.
    std::vector<int32_t> visited{part};
    std::vector<int32_t> found;
    for (size_t v = 0; v < visited.size(); ++v) {
        int32_t got = 0, cursor = 0;
        do {
            int32_t record = 0;
            m_a4sf(visited[v], kInstances, &record, 1, &got, &cursor);
            if (got != 1 || !validRecord(record)) continue;
            // Up the containers to the record that owns the instance.
            int32_t top = record;
            // Relation 7 is followed upward while it has exactly one partner. The limit of 1000
            // steps ends the climb if the containers form a ring.
            for (int32_t depth = 0; depth < 1000; ++depth) {
                const int32_t up = m_a4sfn(top, 7) == 1 ? m_a4sf1(top, 7) : 0;
                if (!validRecord(up) || up == top) break;
                top = up;
            }
            int32_t owner = 0;
            if (b4SharedRecord(top, &owner) == 0 || (set != 0 && owner != set)) continue;
            if (recordType(top) != 2 || std::find(visited.begin(), visited.end(), top) != visited.end()) continue;
            // Queued before the line test, so a user that is left out of the result still has its
            // own users examined.
            visited.push_back(top);
            if (lineOnly != 0 && abIsLineMember(record, part) == 0) continue;
            if (static_cast<int32_t>(found.size()) >= capacity) return kv::fail(1);
            found.push_back(top);
        } while (cursor != 0);
    }
    std::copy(found.begin(), found.end(), out);
    *n = static_cast<int32_t>(found.size());
    return 0;
}

// Returns 1 when the part is placed or used by another part, 0 when it is not, and 2 when a
// listing fails in another way. Direct placements are asked first.
int32_t abIsPartUsed(int32_t part, int32_t lineOnly)
{
    int32_t one = 0, n = 0;
    const int32_t listed = abqklst(&part, 1, lineOnly, &one, 1, &n);
    // Room for one result is enough for a yes or no. With three placements the second overflows
    // the list, which gives result 1 and n 0, so the result has to be tested as well as n.
    if (listed == 1 || n > 0) return 1;
    if (listed != 0) return 2;
    const int32_t users = abqblst(part, lineOnly, &one, 1, &n);
    if (users == 1 || n > 0) return 1;
    return users != 0 ? 2 : 0;
}

// Finds the first type 2 record whose key starts with the text, of which at most 24 bytes count.
// No match gives 0 with id 0, and an empty text matches the first such record in the index.
int32_t abFindKeyPrefix(const char* text, int32_t length, int32_t* id)
{
    *id = 0;
    const CurrentPartsDir* d = currentDir(1);
    if (!d || d->currentIndex <= 0) return kv::fail(1);
    DbScope scope(d->database);
    length = std::clamp(textLength(text, length), 0, kKeyBytes);
    int32_t key[kKeyWords], entry[kEntryWords] = {};
    nameKey(text, length, key);
    // The index can be searched by whole 4-byte words. For "ABCDEF" one word is used, so the read
    // goes to "ABCD" and the loop compares all 6 bytes; below 4 bytes the index is read from its
    // start.
    const int32_t words = length / 4;
    const int32_t saved = azerr;
    int32_t r = 0;
    if (words > 0) {
        r = m_k4fget(d->currentIndex, key, words, entry);
    } else {
        r = m_k4spos(d->currentIndex) != 0 ? 11 : m_k4fget(d->currentIndex, nullptr, 0, entry);
    }
    while (r == 0) {
        // Entries with the same leading words stand together, so the first one that differs ends
        // the search.
        if (words > 0 && std::memcmp(entry, key, static_cast<size_t>(words) * 4) != 0) break;
        if (std::memcmp(entry, text, static_cast<size_t>(length)) == 0 && recordType(entry[6]) == 2) {
            *id = entry[6];
            azerr = saved;
            return 0;
        }
        r = m_k4fget(d->currentIndex, nullptr, 0, entry);
    }
    azerr = saved;
    // Statuses 9, 10 and 11 are taken as running out of entries. Any other is packed into the
    // result: 30 becomes 30002.
    if (r != 0 && r != 11 && r != 9 && r != 10) return kv::fail(r * 1000 + 2);
    return 0;
}

// Lists the placements of several parts, each record once even if it turns up under more than one
// of them. Results are gathered aside first, so an overflow returns 1 with n at 0 and out
// untouched.
int32_t abqklst(const int32_t* parts, int32_t count, int32_t lineOnly, int32_t* out, int32_t capacity, int32_t* n)
{
    *n = 0;
    std::vector<int32_t> found;
    std::vector<int32_t> block(1000);
    for (int32_t i = 0; i < count; ++i) {
        if (recordType(parts[i]) != 2) continue;
        int32_t got = 0, cursor = 0;
        do {
            m_a4sf(parts[i], kInstances, block.data(), 1000, &got, &cursor);
            for (int32_t k = 0; k < got; ++k) {
                const int32_t r = block[static_cast<size_t>(k)];
                if (!validRecord(r) || m_a4gds(r, 1) == 0) continue;
                if (lineOnly != 0 && abIsLineMember(r, parts[i]) == 0) continue;
                if (std::find(found.begin(), found.end(), r) != found.end()) continue;
                if (static_cast<int32_t>(found.size()) >= capacity) return kv::fail(1);
                found.push_back(r);
            }
        } while (cursor != 0 && got > 0);
    }
    std::copy(found.begin(), found.end(), out);
    *n = static_cast<int32_t>(found.size());
    return 0;
}

// Gives the members in blocks of up to max. The caller passes the same cursor back until it is 0;
// an item that is not of type 2 sets it to 0, so such a loop ends at once.
void abListMembers(int32_t item, int32_t* ids, int32_t max, int32_t* n, int32_t* cursor)
{
    *n = 0;
    if (recordType(item) != 2 || max < 0) {
        *cursor = 0;
        return;
    }
    m_a4sf(item, kMembers, ids, max, n, cursor);
}

// Record ids are looked up in the current database, so the library's has to be current during the
// read. Without a library the count and cursor are both 0.
void abListLibraryMembers(int32_t item, int32_t* ids, int32_t max, int32_t* n, int32_t* cursor)
{
    const int32_t db = slotDb(2);
    if (db == 0) {
        *n = *cursor = 0;
        return;
    }
    DbScope scope(db);
    abListMembers(item, ids, max, n, cursor);
}

void abListInstances(int32_t item, int32_t* ids, int32_t max, int32_t* n, int32_t* cursor)
{
    *n = 0;
    if (recordType(item) != 2 || max < 0) {
        *cursor = 0;
        return;
    }
    m_a4sf(item, kInstances, ids, max, n, cursor);
}

// Copies a name into the caller's buffer. The length is kept between 0 and size: a read that
// reports -35 for a buffer of 20 gives 20, the part that fits. The result is still 1 if the read
// itself failed.
int32_t abGetItemNameIn(int32_t kind, int32_t item, char* buffer, int32_t size, int32_t* length)
{
    *length = 0;
    if (kind == 2 && slotDb(2) == 0) return kv::fail(1);
    DbScope scope(kind == 2 ? slotDb(2) : 0);
    if (recordType(item) != 2 || size < 0) return kv::fail(1);
    int32_t got = 0;
    const int32_t r = m_a5gnamx(item, 1, buffer, size, &got);
    *length = std::clamp(got < 0 ? size : got, 0, size);
    return r != 0 ? kv::fail(1) : 0;
}

int32_t abGetItemName(int32_t item, char* buffer, int32_t size, int32_t* length)
{
    return abGetItemNameIn(1, item, buffer, size, length);
}
int32_t abGetItemName2(int32_t item, char* buffer, int32_t size, int32_t* length)
{
    return abGetItemNameIn(1, item, buffer, size, length);
}
int32_t abGetLibraryItemName(int32_t item, char* buffer, int32_t size, int32_t* length)
{
    return abGetItemNameIn(2, item, buffer, size, length);
}
int32_t abGetLibraryItemName2(int32_t item, char* buffer, int32_t size, int32_t* length)
{
    return abGetItemNameIn(2, item, buffer, size, length);
}

// Returns 0 for a free name and a number from 1 to 5 for a reserved one. Padding is trimmed first,
// so "窓" followed by blanks is reserved too.
int32_t abIsReservedClass(const char* name, int32_t length)
{
    const std::string_view s = trimmedName(name, textLength(name, length));
    // 1 stands for a name that is too long, not for a kind of class, and partClass turns it back
    // into 0.
    if (s.size() >= 256) return 1;
    if (s == "窓" || s == "扉") return 2;
    if (s == "テクスチャー") return 3;
    if (s == "ハッチング") return 4;
    if (s.substr(0, 2) == "%&") return 5;
    return 0;
}

// A result of 0 means either that the lowest bit is set or that the record is not of type 2.
int32_t abPartFlagClear(int32_t part)
{
    if (recordType(part) != 2) return 0;
    return (m_a4gci2(part) & 1) == 0 ? 1 : 0;
}

// The argument has the opposite sense to the stored bit: nonzero clears it and 0 sets it. With a
// value of 6, passing 0 stores 7 and passing 1 stores 6, so the other bits are kept.
void abSetPartFlag(int32_t part, int32_t clear)
{
    if (recordType(part) != 2) return;
    const int32_t v = m_a4gci2(part);
    m_a4pci2(part, clear != 0 ? (v & ~1) : (v | 1));
}

// Gives the reserved kind, 2 to 5, of the class that owns the part. A part in an ordinary class,
// or without exactly one owner, gives 0.
int32_t partClass(int32_t part)
{
    if (recordType(part) != 2 || m_a4sfn(part, kContains) != 1) return 0;
    std::string name;
    if (!wholeName(m_a4sf1(part, kContains), &name)) return 0;
    const int32_t r = abIsReservedClass(name.data(), static_cast<int32_t>(name.size()));
    return r == 1 ? 0 : r;
}

}  // extern "C"
