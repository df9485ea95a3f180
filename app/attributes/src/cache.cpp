// The attribute cache and the key files of each drawing.
//
// Invariants
//  - arIndexTable holds one entry per drawing whose key files were built;
//    an entry's key files exist until arCloseKeyFiles for that drawing.
//  - A failed build leaves no partial key file or control block behind.
#include "attributes/cache.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "attributes/convert.h"
#include "hlwa4/database.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "shell/bgsave.h"
#include "shell/namedroots.h"
#include "state.h"

namespace kv::attributes {

namespace {

// An index entry is six words: the drawing, the control blocks of its name and id key files, the
// ids of those two files, and the drawing's last item id. The order is fixed by the insert in
// arTablesOpen; e[3], e[4], e[5] and the i + 1 to i + 4 of arCloseKeyFiles rely on it.
constexpr int32_t kEntryWords = 6;
// Twenty bytes fill five words, so a name entry holds the record in its sixth word.
constexpr int32_t kNameKeyBytes = 20;

arPanelState gPanel;
std::function<void()> gPanelHook;

// The panel hook stays installed; the cache, the panel state and the name memo start afresh.
void resetState()
{
    CacheState& c = cache();
    c = CacheState{};
    nameMemoForget(0);
    gPanel = arPanelState{};
}

// Selects db; the previous current database is given back.
int32_t select(int32_t db)
{
    int32_t previous = 0;
    m_a2xvcb(db, &previous);
    return previous;
}

// The pointer goes into the index vector and does not survive an insert or a resize; arTablesOpen
// therefore looks the entry up again after adding it. Null when the drawing has no entry.
int32_t* entryOf(int32_t database)
{
    CacheState& c = cache();
    for (size_t i = 0; i + kEntryWords <= c.index.size(); i += kEntryWords)
        if (c.index[i] == database) return &c.index[i];
    return nullptr;
}

// c.lastId is the working copy for the owner, e[5] the copy parked while another drawing is
// current. Call this before c.owner changes, or the counter of the drawing being left is lost. An
// owner without an entry has nothing to park: scanLastId works its counter out again.
void saveLastId()
{
    CacheState& c = cache();
    if (c.owner == 0) return;
    if (int32_t* e = entryOf(c.owner)) e[5] = c.lastId;
}

// Empties and closes a key file, then deletes its control block (in the
// key-file database, which is current).
void dropKeyFile(int32_t id, int32_t control)
{
    // Ids and controls of 0 are passed over, so a half-built pair can be dropped too. The control
    // block goes last, after the file that was opened on it is closed.
    if (id > 0) nameMemoForget(id);
    if (id > 0) {
        m_k4adel(id);
        m_k4clos(id);
    }
    if (control > 0 && m_a4vc(control) > 0) m_a4finf(control);
}

// Key files go with their database when it closes (the session's end
// closes it first): their ids and control blocks are no longer ours.
void forgetStaleKeyFiles()
{
    CacheState& c = cache();
    // c.keyFilesIn is the database the files were built in; when the key-file database is another
    // one now, the ids in the index name nothing.
    if (c.index.empty() || c.keyFilesIn == keyFileDatabase()) return;
    nameMemoForget(0);
    // This must be asked before the index is cleared. An owner without an entry is served by
    // scans, holds no key-file ids and may stay.
    if (entryOf(c.owner) != nullptr) {
        c.owner = 0;
        c.nameFile = c.idFile = 0;
    }
    c.index.clear();
}

void nameKey(const std::string& name, char (&key)[kNameKeyBytes])
{
    // "AB" becomes AB and 18 blanks; a longer name is cut, so names alike in their first 20 bytes
    // share a key.
    std::memset(key, ' ', sizeof key);
    std::memcpy(key, name.data(), std::min(name.size(), sizeof key));
}

}  // namespace

CacheState& cache()
{
    static CacheState state;
    return state;
}

arPanelState& panelState() { return gPanel; }
void setPanelResetHook(std::function<void()> hook) { gPanelHook = std::move(hook); }
void setKeyFileDatabase(int32_t database) { cache().keyFileDb = database; }
void refuseKeyFiles(bool refuse) { cache().refuseKeyFiles = refuse; }
int32_t cacheOwner() { return cache().owner; }
int32_t nameKeyFile() { return cache().nameFile; }
int32_t idKeyFile() { return cache().idFile; }

int32_t keyFileDatabase()
{
    // A database set by setKeyFileDatabase goes before the session's work database; 0 gives the
    // choice back to the session.
    if (cache().keyFileDb != 0) return cache().keyFileDb;
    return b1SessionWorkDb();
}

// Looks up without building: false with both ids 0 when the drawing has no key files.
bool keyFilesOf(int32_t database, int32_t* nameFile, int32_t* idFile)
{
    forgetStaleKeyFiles();
    const int32_t* e = entryOf(database);
    *nameFile = e ? e[3] : 0;
    *idFile = e ? e[4] : 0;
    return e != nullptr;
}

int32_t currentDb()
{
    int32_t id = 0;
    m_a2qvcb(&id);
    return id;
}

void ensureLoaded()
{
    // Dropping stale ids first may set the owner to 0, which makes the next line load again. A
    // failed table build still sets the owner, so it is not repeated at each call.
    forgetStaleKeyFiles();
    if (cache().owner != currentDb()) arLoadAttrItems();
}

bool valid(int32_t record) { return record > 0 && m_a4vc(record) > 0; }

int32_t recordType(int32_t record) { return valid(record) ? m_a4gcc(record) : 0; }

std::vector<int32_t> words(int32_t record)
{
    std::vector<int32_t> w;
    if (!valid(record)) return w;
    const int32_t n = m_a4gdsz(record);
    if (n <= 0) return w;
    w.resize(static_cast<size_t>(n));
    // The list is cut to the words really delivered; the clamp keeps a bad count from growing it
    // past what was read.
    int32_t got = 0;
    m_a4gdn(record, 1, n, w.data(), &got);
    w.resize(static_cast<size_t>(std::clamp(got, 0, n)));
    return w;
}

std::string nameOf(int32_t record, int32_t max)
{
    if (!valid(record)) return {};
    std::string name(static_cast<size_t>(max), '\0');
    int32_t length = 0;
    // Callers look names up in the middle of other work, so the status they may still report is
    // put back. A negative length is taken by its size.
    const int32_t saved = azerr;
    m_a5gnamx(record, 1, name.data(), max, &length);
    azerr = saved;
    name.resize(static_cast<size_t>(std::clamp(length < 0 ? -length : length, 0, max)));
    return name;
}

std::vector<int32_t> members(int32_t set)
{
    std::vector<int32_t> out;
    if (recordType(set) <= kNamedSetBase) return out;
    int32_t batch[500], n = 0, cursor = 0;
    // Members come in batches of 500 until the cursor is 0; the test of n also ends the loop on an
    // empty batch whose cursor is still set.
    do {
        m_a4sgf(set, batch, 500, &n, &cursor);
        for (int32_t i = 0; i < std::clamp(n, 0, 500); ++i) out.push_back(batch[i]);
    } while (cursor != 0 && n > 0);
    return out;
}

int32_t scanLastId(int32_t set)
{
    // With no user item the result is the number just below kFirstUserItem. Ids from
    // kFirstMemoItem up are left out, so that memo items do not push the user counter up.
    int32_t last = kFirstUserItem - 1;
    for (const int32_t m : members(set)) {
        const std::vector<int32_t> w = words(m);
        if (!w.empty() && w[0] < kFirstMemoItem) last = std::max(last, w[0]);
    }
    return last;
}

int32_t variable(const char* name8)
{
    if (!valid(1)) return 0;
    int32_t key[2];
    // The name must have 8 bytes to read: they form the two-word key. A missing, empty or
    // unreadable variable gives 0, the same as a stored 0.
    std::memcpy(key, name8, 8);
    int32_t value = 0, length = 0;
    const int32_t saved = azerr;
    if (m_a4gvlp(1, 0, key, 2, &value, 1, &length) != 0 || length < 1) value = 0;
    azerr = saved;
    return value;
}

void putVariable(const char* name8, int32_t value)
{
    int32_t key[2];
    std::memcpy(key, name8, 8);
    m_a4pvlp(1, 0, key, 2, &value, 1);
}

DateReference dateReference()
{
    DateReference r;
    int32_t words[2] = {};
    b1ReferenceTime(&r.unit, words);
    std::memcpy(&r.date, words, sizeof r.date);
    // A month outside 1 to 12 marks the date as unusable; 1 January 1971 stands in, and the unit
    // is kept.
    if (r.date.month < 1 || r.date.month > 12) r.date = AzDateTime{1971, 1, 1, 0};
    return r;
}

}  // namespace kv::attributes

KV_LIBRARY_RESET(kvattributes, 12, kv::attributes::resetState)

using kv::attributes::cache;

extern "C" {

int32_t arLoadAttrItems(void)
{
    auto& c = cache();
    // A nested call made while a load is running returns 0 at once. Each way out below must clear
    // the flag, or no later load would run.
    if (c.loading != 0) return 0;
    c.loading = 1;
    if (c.owner != kv::attributes::currentDb()) {
        // The conversion must not touch the previous drawing's key files
        // or counter.
        kv::attributes::saveLastId();
        c.owner = 0;
        c.nameFile = c.idFile = 0;
    }
    if (artcnv() != 0) {
        c.loading = 0;
        return kv::fail(1);
    }
    // A failed build does not fail the load: the drawing then becomes the owner with key-file ids
    // 0.
    arTablesOpen();
    c.tableSet = 0;
    // A load that gets here empties the panel state, so a caller that needs its rows must save
    // them beforehand.
    kv::attributes::gPanel = kv::attributes::arPanelState{};
    if (kv::attributes::gPanelHook) kv::attributes::gPanelHook();
    c.loading = 0;
    return 0;
}

int32_t arTablesOpen(void)
{
    using namespace kv::attributes;
    CacheState& c = cache();
    forgetStaleKeyFiles();
    const int32_t db = currentDb();
    // This also holds for a drawing whose build failed: it is not tried again until the owner
    // changes or arCloseKeyFiles clears it.
    if (db == c.owner) return 0;
    int32_t code = 0;
    int32_t controls[2] = {}, ids[2] = {};
    if (entryOf(db) == nullptr) {
        const int32_t work = keyFileDatabase();
        // Room is reserved ahead, 60 words or ten entries at a time, so that the insert after the
        // files are filled need not allocate. With capacity 0 the first drawing reserves 60 words;
        // the eleventh finds 60 + 6 > 60 and reserves 120.
        if (c.index.size() + kEntryWords > static_cast<size_t>(c.indexCapacity)) {
            try {
                c.index.reserve(static_cast<size_t>(c.indexCapacity + 60));
                c.indexCapacity += 60;
                c.tableAllocated = true;
            } catch (const std::bad_alloc&) {
                code = 1;
            }
        }
        // The key files need a work database of their own, apart from the drawing they describe.
        if (code == 0 && (work <= 0 || work == db)) code = 3;
        if (code == 0) {
            // Control blocks and key files are made in the current database, so the work database
            // is selected for them, and the drawing again before its item records are read.
            select(work);
            for (int32_t k = 0; k < 2 && code == 0; ++k)
                if (m_a4ckcb(&controls[k]) != 0 || controls[k] <= 0) code = 3;
            if (code == 0 && c.refuseKeyFiles) code = 4;
            if (code == 0 &&
                (m_k4open(&ids[0], controls[0], 0, 0, 0, "DIRECT", "OUTIN", kNameKeyBytes, 4, 6, 54) != 0 ||
                 ids[0] <= 0))
                code = 4;
            if (code == 0 &&
                (m_k4open(&ids[1], controls[1], 0, 0, 0, "DIRECT", "OUTIN", 1, 1, 2, 26) != 0 || ids[1] <= 0))
                code = 4;
            select(db);
        }
        int32_t last = kFirstUserItem - 1;
        if (code == 0) {
            for (const int32_t m : members(c.itemSet)) {
                const std::vector<int32_t> w = words(m);
                if (w.size() < 2) continue;
                if (w[0] < kFirstMemoItem) last = std::max(last, w[0]);
                char key[kNameKeyBytes];
                nameKey(nameOf(m, kNameKeyBytes), key);
                int32_t nameEntry[6];
                std::memcpy(nameEntry, key, sizeof key);
                nameEntry[5] = m;
                int32_t idEntry[2] = {w[0], m};
                if (m_k4fput(ids[0], key, kNameKeyBytes, nameEntry, "INTO") != 0 ||
                    m_k4fput(ids[1], &w[0], 1, idEntry, "TO") != 0) {
                    code = 5;
                    break;
                }
            }
        }
        // On failure both halves are dropped and the drawing becomes the owner without key files,
        // its counter taken by a scan.
        if (code != 0) {
            saveLastId();
            select(keyFileDatabase() > 0 ? keyFileDatabase() : db);
            for (int32_t k = 0; k < 2; ++k)
                if (controls[k] > 0) dropKeyFile(ids[k], controls[k]);
            select(db);
            c.owner = db;
            c.nameFile = c.idFile = 0;
            c.lastId = scanLastId(c.itemSet);
            return kv::fail(code);
        }
        // The entry is added once both files are filled, so no entry describes a partial pair.
        c.index.insert(c.index.end(), {db, controls[0], controls[1], ids[0], ids[1], last});
        c.keyFilesIn = work;
    }
    saveLastId();
    c.owner = db;
    const int32_t* e = entryOf(db);
    c.nameFile = e[3];
    c.idFile = e[4];
    c.lastId = e[5];
    return 0;
}

void arCloseKeyFiles(int32_t database)
{
    using namespace kv::attributes;
    // Database 0 closes the files of all drawings, 1 those of the current drawing, another number
    // those of that drawing.
    CacheState& c = cache();
    if (!c.tableAllocated) return;
    forgetStaleKeyFiles();
    const int32_t db = currentDb();
    if (database == 1) database = db;
    const int32_t work = keyFileDatabase();
    if (work > 0) select(work);
    // Without their database the files are gone with it: only the ids go.
    auto close = [&](size_t i) {
        if (work <= 0) return;
        dropKeyFile(c.index[i + 3], c.index[i + 1]);
        dropKeyFile(c.index[i + 4], c.index[i + 2]);
    };
    // Its key-file ids must not outlive the files, and a drawing served by
    // scans tries to build them again at its next access.
    if (database == 0 || database == c.owner) {
        c.owner = 0;
        c.nameFile = c.idFile = 0;
    }
    if (database != 0) {
        for (size_t i = 0; i + kEntryWords <= c.index.size(); i += kEntryWords) {
            if (c.index[i] != database) continue;
            close(i);
            std::copy(c.index.end() - kEntryWords, c.index.end(), c.index.begin() + static_cast<std::ptrdiff_t>(i));
            c.index.resize(c.index.size() - kEntryWords);
            break;
        }
    } else {
        for (size_t i = 0; i + kEntryWords <= c.index.size(); i += kEntryWords) close(i);
        c.index.clear();
        c.index.shrink_to_fit();
        c.indexCapacity = 0;
        c.tableAllocated = false;
    }
    select(db);
}

void arRenameCacheOwner(int32_t oldDatabase, int32_t newDatabase)
{
    // The files and control blocks stay as built; just the drawing number in the entry changes.
    if (int32_t* e = kv::attributes::entryOf(oldDatabase)) e[0] = newDatabase;
}

}  // extern "C"
