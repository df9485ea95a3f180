// The parts-database slots, their directory caches and the files open in
// them.
//
// Invariants
//  - A slot's kind-2 database is set exactly while a file is open in it.
//  - For kind 1, slots 1-3 on the same drawing share the directory's keyed
//    files: a keyed file is closed only when no other of them holds it.
//  - Every routine that switches the current database gives it back on
//    every path (DbScope).
#include "parts/slots.h"
#include "parts/params.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "attributes/api.h"
#include "cmdlang/varstore.h"
#include "db/intfile.h"
#include "db/readsettings.h"
#include "db/relations.h"
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "shell/config.h"
#include "shell/dbversion.h"
#include "shell/drawfiles.h"
#include "shell/driver.h"
#include "view/table.h"

namespace kv::parts {
namespace {

// Slot numbers run from 1 to 4 while the arrays run from 0, so slot n lives in slots[n - 1] and
// kind k in cache[k - 1] or current[k - 1].
constexpr int32_t kSlots = 4;
// Sizes in bytes of the four value buffers, 90000 in all. valueBuffer hands out bare pointers
// without a size, so whoever fills a buffer has to keep within these figures.
constexpr int32_t kPoolBytes[4] = {5000, 5000, 40000, 40000};

// While this is set it answers the questions of ask in place of the message box; resetParts takes
// it out again.
QuestionSink gQuestions = nullptr;

// The state that the slot routines share. slots holds what belongs to a slot, while current holds,
// per kind, the directory and item opened last, whichever slot they came from.
struct PartsState {
    PartsDbSlot slots[kSlots];
    CurrentPartsDir current[2];
    int32_t slot = 1;
    int32_t kind = 1;
    // Two bits: 1 means a write session is running, 2 means the library was changed during it.
    // Both together (3) make abCloseDbSlot write the file whatever disposition it was given.
    int32_t session = 0;
    double partSize[3] = {};
    void* pools[4] = {};
};

PartsState& state()
{
    // Built on the first call. A name that starts with a blank stands for no name, so zeroing a
    // slot is not enough and the blank is set as well; resetParts does the same.
    static PartsState s = [] {
        PartsState fresh;
        for (PartsDbSlot& p : fresh.slots) {
            p = {};
            p.fileName[0] = ' ';
        }
        for (CurrentPartsDir& c : fresh.current) c = {};
        return fresh;
    }();
    return s;
}

// Puts the state back to its starting values. Open databases and keyed files are not closed here,
// their ids are simply dropped, so closing has to come before.
void resetParts()
{
    PartsState& s = state();
    for (void*& p : s.pools) {
        std::free(p);
        p = nullptr;
    }
    for (PartsDbSlot& p : s.slots) {
        p = {};
        p.fileName[0] = ' ';
    }
    for (CurrentPartsDir& c : s.current) c = {};
    s.slot = 1;
    s.kind = 1;
    s.session = 0;
    for (double& d : s.partSize) d = 0.0;
    resetNames();
    gQuestions = nullptr;
}

// The answer to a yes/no question of the catalogue: 1 yes.
int32_t ask(int32_t number)
{
    if (gQuestions) return gQuestions(number);
    // Starts at 0 so that an answer left unset does not count as yes.
    int32_t answer = 0;
    messageBoxByNumber(number, 3, 4, 1, &answer);
    return answer;
}

bool validSlot(int32_t slot) { return slot >= 1 && slot <= kSlots; }
bool validKind(int32_t kind) { return kind == 1 || kind == 2; }

int32_t currentDb()
{
    int32_t db = 0;
    m_a2qvcb(&db);
    return db;
}

// The kind-2 database id doubles as the mark of an open file. fileName cannot serve for that,
// since abSetDbSlotName may set a name before anything is open.
bool hasFile(const PartsDbSlot& p) { return p.cache[1].database != 0; }

// Stops at the terminator or at the capacity, then drops trailing blanks: "AB  " gives 2, and a
// name of blanks alone gives 0.
int32_t storedLength(const char* name, int32_t capacity)
{
    int32_t n = 0;
    while (n < capacity && name[n] != '\0') ++n;
    while (n > 0 && name[n - 1] == ' ') --n;
    return n;
}

void setName(PartsDbSlot& p, const char* name, int32_t length)
{
    // With the full 260 bytes the terminator goes to index 260, so fileName needs room for 261.
    const int32_t n = std::clamp(length, 0, 260);
    if (n > 0) std::memcpy(p.fileName, name, static_cast<size_t>(n));
    p.fileName[n] = '\0';
    if (n == 0) {
        p.fileName[0] = ' ';
        p.fileName[1] = '\0';
    }
}

void clearName(PartsDbSlot& p)
{
    p.fileName[0] = ' ';
    p.fileName[1] = '\0';
}

// Whether another of slots 1-3 holds the keyed file as the given field of its kind-1 cache.
bool sharedIn(int32_t slot, int32_t id, int32_t PartsDirCache::*field)
{
    // Slot 4 opens its directory under a key of its own and takes no part in the sharing.
    if (slot > 3) return false;
    for (int32_t other = 1; other <= 3; ++other)
        if (other != slot && state().slots[other - 1].cache[0].*field == id) return true;
    return false;
}

// The work-copy open of a parts-database file: the kernel open of a drawing
// over the file and a work file in the temporary folder. 0, or the open's
// code * 100 + its step.
int32_t open_parts_db(const char* path, const char* work, const char* access, int32_t* master, int32_t* workFile,
                      int32_t* db)
{
    return open_drawing_db(1, 0, master, workFile, path, work, db, access, "INTO", 0, 0);
}

// The kernel close as a save does it: the pages written with the
// disposition, the database given back, the files closed and the work
// copy deleted. 0, or the close's code * 100 + 1 (the database stays open)
// or a file's code * 100 + 2.
int32_t close_parts_db(PartsDbSlot& p, int32_t db, const char* disposition)
{
    // The calls down to m_a4clos are not told which database they work on, so this one has to be
    // current before they run.
    DbScope scope(db);
    b4DbTerm();
    int32_t generation = 0;
    if (const int32_t r = m_a4clos(disposition, "", 0, &generation); r != 0) {
        // The database stays open when its close fails, so the b4DbTerm above is undone before
        // returning. A close code of 7 goes back as 701, and abCloseDbSlot recognises this case by
        // the remainder 1.
        b4DbInit();
        return kv::fail(r * 100 + 1);
    }
    m_a4term(db);
    // The first file failure is the one reported, but it does not stop the second file from being
    // closed or the work copy from being deleted.
    int32_t failure = 0;
    if (p.workFile > 0)
        if (const int32_t r = m_aiccls(p.workFile); r != 0) failure = r;
    if (p.masterFile > 0)
        if (const int32_t r = m_aiccls(p.masterFile); r != 0 && failure == 0) failure = r;
    p.workFile = p.masterFile = 0;
    m_aicdel(p.workName);
    p.workName[0] = '\0';
    return failure != 0 ? kv::fail(failure * 100 + 2) : 0;
}

// Makes a control record and ties it to the directory. If the tie fails, the new record is handed
// to m_a4finf so that it does not stay behind with nothing pointing to it. The result is 0 on
// failure.
int32_t createControl(int32_t directory)
{
    int32_t control = 0;
    if (m_a4ckcb(&control) != 0 || control == 0) return 0;
    if (!linkControl(directory, control)) {
        m_a4finf(control);
        return 0;
    }
    return control;
}

// Packs each eight-byte name, blanks included and without a terminator, into two 32-bit words,
// which is the key length of 2 that abOpenPartsDir passes on. A nonzero flat picks the second
// name, used for slot 4.
const int32_t* directoryKey(int32_t flat)
{
    static int32_t keys[2][2];
    static bool made = false;
    if (!made) {
        std::memcpy(keys[0], "BUHIN   ", 8);
        std::memcpy(keys[1], "BUHIN2D ", 8);
        made = true;
    }
    return keys[flat != 0 ? 1 : 0];
}

}  // namespace

// Selects a slot for the life of the object. A slot out of range leaves the selection as it is,
// and the destructor puts the earlier slot back in either case.
SlotScope::SlotScope(int32_t slot) : saved_(state().slot)
{
    if (validSlot(slot)) state().slot = slot;
}
SlotScope::~SlotScope() { state().slot = saved_; }

PartsDirCache* dirCache(int32_t kind, int32_t slot)
{
    if (!validKind(kind) || !validSlot(slot)) return nullptr;
    return &state().slots[slot - 1].cache[kind - 1];
}
PartsDbSlot* dbSlot(int32_t slot) { return validSlot(slot) ? &state().slots[slot - 1] : nullptr; }
CurrentPartsDir* currentDir(int32_t kind) { return validKind(kind) ? &state().current[kind - 1] : nullptr; }
int32_t& writeSessionFlags() { return state().session; }
double* partSize() { return state().partSize; }
void setQuestionSink(QuestionSink sink) { gQuestions = sink; }

// Within a write session the change is noted for the session, and its end saves the file. Outside
// one it marks the selected slot, and abCloseDbSlot then asks before dropping the change.
void markLibraryChanged()
{
    PartsState& s = state();
    if ((s.session & 1) != 0) s.session |= 2;
    else s.slots[s.slot - 1].dirty = true;
}

int32_t openIndex(int32_t control, const char* order, int32_t* id)
{
    *id = 0;
    int32_t open = 0;
    // A keyed file already open on this control is used again, so several caches may hold the same
    // id. That is why releaseIndex looks at the other slots before it closes one.
    m_k4qkid(currentDb(), control, &open);
    if (open > 0) {
        *id = open;
        return 0;
    }
    const int32_t saved = azerr;
    const int32_t r = m_k4open(id, control, 0, 0, 0, "DIRECT", order, kKeyWords, kKeyType, kEntryWords, kNodeWords);
    if (r != 0) {
        *id = 0;
        return r;
    }
    // A successful open leaves azerr as it was before; after a failure it keeps what the open put
    // there.
    azerr = saved;
    return 0;
}

// Closes a keyed file unless another of slots 1-3 still holds it, be it as its open item or as its
// class index. Kind 2 is not shared between slots and is closed directly.
void releaseIndex(int32_t kind, int32_t slot, int32_t id)
{
    if (id <= 0) return;
    if (kind == 1 &&
        (sharedIn(slot, id, &PartsDirCache::openItemIndex) || sharedIn(slot, id, &PartsDirCache::classIndex)))
        return;
    m_k4clos(id);
}

bool validRecord(int32_t record) { return record > 0 && m_a4vc(record) == 1; }
// Collects the related records in batches of up to 256, with the cursor carrying the position from
// one call to the next. A cursor of 0 ends the loop, and so does an empty batch, so a cursor that
// stays nonzero cannot keep it running.
std::vector<int32_t> relatedAll(int32_t record, int32_t relation)
{
    std::vector<int32_t> out;
    int32_t batch[256];
    int32_t cursor = 0;
    do {
        int32_t got = 0;
        m_a4sf(record, relation, batch, 256, &got, &cursor);
        // Keeps the insert within the batch array whatever count comes back.
        got = std::clamp(got, 0, 256);
        out.insert(out.end(), batch, batch + got);
        if (got == 0) break;
    } while (cursor != 0);
    return out;
}
bool linkControl(int32_t record, int32_t control)
{
    // A damaged record may have no such slot or hold something else in it.
    if (recordType(record) != 2 || recordType(control) != 8) return false;
    // The negated kControlSlot is the position looked at: the record must reach that far and hold
    // 0 there. A record that already has a control is therefore refused, not overwritten.
    if (m_a4gcsz(record) < -kControlSlot || m_a4gc(record, -kControlSlot) != 0) return false;
    m_a4l(record, kControlSlot, control, 0);
    return true;
}

// Gives 0 for an invalid record as well as for a missing control. recordType(0) is 0 too, so
// callers that test the result for type 8 cover both cases.
int32_t controlOf(int32_t record)
{
    if (!validRecord(record)) return 0;
    const int32_t control = m_a4sf1(record, kControlSlot);
    return control > 0 ? control : 0;
}
// In this file type 2 is what directories and items must have and type 8 what controls must have;
// 0 means no valid record.
int32_t recordType(int32_t record) { return validRecord(record) ? m_a4gcc(record) : 0; }

// Builds a key of fixed width, filled up with blanks and cut at kKeyBytes, so "AB" and "AB  " give
// the same key. A null name gives a key of blanks.
void nameKey(const char* name, int32_t length, int32_t key[kKeyWords])
{
    char bytes[kKeyBytes];
    std::memset(bytes, ' ', sizeof bytes);
    const int32_t n = std::clamp(length, 0, kKeyBytes);
    if (n > 0 && name) std::memcpy(bytes, name, static_cast<size_t>(n));
    std::memcpy(key, bytes, sizeof bytes);
}

}  // namespace kv::parts

using namespace kv::parts;

KV_LIBRARY_RESET(kvparts, 10, resetParts)

extern "C" {

// Unlike abSetDbSlot, this makes sure that the slot's kind-1 cache belongs to the current database
// before the slot is selected. On failure the earlier selection stays.
int32_t abSelectDbSlot(int32_t slot)
{
    if (!validSlot(slot)) return kv::fail(116);
    PartsDirCache& c = state().slots[slot - 1].cache[0];
    const int32_t db = currentDb();
    if (db == 0) return kv::fail(116);
    if (c.database != db || c.classIndex == 0) {
        // The stale cache has to go first: abBuildDirCache returns at once when classIndex is set
        // and would leave the slot on the old database.
        if (c.database != 0 || c.classIndex != 0) abReleaseDirCache(1, slot);
        if (abBuildDirCache(1, slot) != 0) return kv::fail(116);
    }
    state().slot = slot;
    return 0;
}

void abSetDbSlot(int32_t slot)
{
    if (validSlot(slot)) state().slot = slot;
}

int32_t abGetDbSlot(void) { return state().slot; }

// Window kinds 1 and 2 select slot 4, kinds 3 and 4 select slot 1. With no window or another kind
// the selection stays as it was.
void abSlotForCurrentWindow(void)
{
    int32_t window = 0;
    awGetCurWin(&window);
    if (window <= 0) return;
    int32_t kind = 0;
    awGetWinKind(window, &kind);
    if (kind == 1 || kind == 2) state().slot = 4;
    else if (kind == 3 || kind == 4) state().slot = 1;
}

void abSetPartsKind(int32_t kind) { state().kind = kind == 1 ? 1 : 2; }
int32_t abGetPartsKind(void) { return state().kind; }

int32_t abSetDbSlotName(int32_t slot, const char* name, int32_t length)
{
    PartsDbSlot* p = dbSlot(slot);
    if (!p) return kv::fail(1);
    // The name of an open file is fixed, because abOpenDbSlot compares it to tell whether the
    // wanted file is already open, and abLibraryWriteBracket opens the file again by it.
    if (hasFile(*p)) return kv::fail(1);
    setName(*p, name ? name : "", name ? length : 0);
    return 0;
}

// Reports a name only while a file is open and fails if the buffer is too small, with the length
// left at 0. abSlotFileName also gives a name set beforehand and cuts it to fit. Neither writes a
// terminator.
int32_t abGetDbSlotName(int32_t slot, char* buffer, int32_t size, int32_t* length)
{
    *length = 0;
    PartsDbSlot* p = dbSlot(slot);
    if (!p || !hasFile(*p)) return 0;
    const int32_t n = storedLength(p->fileName, 260);
    if (n > size) return kv::fail(1);
    std::memcpy(buffer, p->fileName, static_cast<size_t>(n));
    *length = n;
    return 0;
}

int32_t abSlotFileName(int32_t slot, char* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    PartsDbSlot* p = dbSlot(slot);
    if (!p) return 0;
    // With a capacity of 20 a name of 30 bytes is cut to 20; a negative capacity counts as 0.
    const int32_t n = std::min(p->fileName[0] == ' ' ? 0 : storedLength(p->fileName, 260), std::max(capacity, 0));
    if (n > 0) std::memcpy(buffer, p->fileName, static_cast<size_t>(n));
    *length = n;
    return hasFile(*p) ? 1 : 0;
}

int32_t abGetDbSlotDb(int32_t slot)
{
    PartsDbSlot* p = dbSlot(slot);
    return p ? p->cache[1].database : 0;
}

// Opens a file in a slot through a work copy in the temporary folder, then its parts directory. A
// failure after the name is stored clears it again, so the slot does not keep the name of a file
// that is not open.
int32_t abOpenDbSlot(int32_t slot, const char* file, int32_t length, int32_t access)
{
    PartsDbSlot* p = dbSlot(slot);
    if (!p) return kv::fail(2);
    // A leading blank means no name. The length is then cut at a terminator and at trailing
    // blanks: "A.DB  " given with length 6 leaves 4.
    int32_t n = file && length > 0 && file[0] != ' ' ? length : 0;
    if (file) n = std::min(n, static_cast<int32_t>(strnlen(file, static_cast<size_t>(std::max(n, 0)))));
    while (n > 0 && file[n - 1] == ' ') --n;
    if (n <= 0) return kv::fail(2);
    if (n > 260) return kv::fail(4);
    DbScope scope;
    if (hasFile(*p)) {
        // The same file already open is a success whatever access is asked for. To change the
        // access the file must be closed first, as abLibraryWriteBracket does.
        if (storedLength(p->fileName, 260) == n && std::memcmp(p->fileName, file, static_cast<size_t>(n)) == 0)
            return 0;
        abCloseDbSlot(slot, "CANCEL");
    }
    setName(*p, file, n);
    // The given name need not end in a terminator, but the calls below take C strings.
    const std::string path(file, static_cast<size_t>(n));
    auto failed = [&](int32_t code) {
        clearName(*p);
        return kv::fail(code);
    };
    // In a write session the caller's access does not count: it becomes 2 when m_aicacc returns 0
    // for the file and 3 otherwise. Below, 1 turns into "I", 2 into "IO" and the rest into "OI".
    if ((state().session & 1) != 0) access = m_aicacc(path.c_str(), 1) == 0 ? 2 : 3;
    char folder[256] = {};
    int32_t folderLength = 0;
    const int32_t saved = azerr;
    if (system_file_path("TEMPORARY", 9, folder, 255, &folderLength) != 0 || folderLength <= 0) {
        azerr = saved;
        return failed(4);
    }
    folder[std::clamp(folderLength, 0, 255)] = '\0';
    if (m_aigtmp(folder, p->workName) != 0) return failed(4);
    const char* mode = access == 1 ? "I" : access == 2 ? "IO" : "OI";
    int32_t db = 0;
    if (open_parts_db(path.c_str(), p->workName, mode, &p->masterFile, &p->workFile, &db) != 0) {
        m_aicdel(p->workName);
        p->workName[0] = '\0';
        return failed(4);
    }
    b1CheckOldDbVersion();
    {
        // The upgrade reads figures in their own coordinates.
        int32_t frame = 0, mode = 0;
        a7GetReadFrame(&frame, &mode);
        a7SetReadFrame(0, 0);
        B1DBVE(1);
        a7SetReadFrame(frame, mode);
    }
    b4IntFileAttach(p->masterFile);
    // A file just opened has no changes yet, so the changed bit goes while the session bit stays.
    state().session &= ~2;
    p->dirty = false;
    p->cache[1] = {};
    // Must be set before the build, which takes the kind-2 database from the cache and not from
    // the current database.
    p->cache[1].database = db;
    if (abBuildDirCache(2, slot) != 0) {
        close_parts_db(*p, db, "CANCEL");
        p->cache[1] = {};
        return failed(5);
    }
    return 0;
}

// Closes the slot's file and settles whether its changes are written. An empty slot is a success.
// The keyed files are closed first, while their database is still open and current.
int32_t abCloseDbSlot(int32_t slot, const char* disposition)
{
    PartsDbSlot* p = dbSlot(slot);
    if (!p || !hasFile(*p)) return 0;
    // Kept in a local because abReleaseDirCache clears the cache, and the database id with it.
    const int32_t db = p->cache[1].database;
    DbScope scope(db);
    kv::attributes::api().arCloseKeyFiles(1);
    abReleaseDirCache(2, slot);
    const std::string given = disposition ? disposition : "";
    const bool blank = given.empty() || given[0] == ' ';
    const bool cancelled = given.rfind("CANCEL", 0) == 0;
    const char* effective = "OVER";
    bool asked = false;
    // A changed library in a write session is written even if the caller passed "CANCEL".
    // Otherwise a blank disposition cancels unless the lock is open and question 814 is answered
    // with 1, and a text that is neither "CANCEL" nor "TO" counts as "OVER".
    if ((state().session & 3) == 3) effective = "OVER";
    else if (blank) {
        effective = "CANCEL";
        if (acPartsLockOpen()) {
            // Once question 814 has been put, question 815 below is not asked as well.
            asked = true;
            if (ask(814) == 1) effective = "OVER";
        }
    } else if (cancelled) effective = "CANCEL";
    else if (given.rfind("TO", 0) == 0) effective = "TO";
    // A change made outside a write session is not dropped unasked; it is
    // written only where the lock allows.
    if (std::strcmp(effective, "CANCEL") == 0 && p->dirty && !asked && ask(815) == 1 && acPartsLockOpen())
        effective = "OVER";
    if (std::strcmp(effective, "CANCEL") != 0) b4IntFileFinish("OVER");
    else b4IntFileFinish("CANCEL");
    if (const int32_t r = close_parts_db(*p, db, effective); r != 0) {
        if (r % 100 == 1) {
            // The file stays open and usable: its cache comes back.
            p->cache[1] = {};
            p->cache[1].database = db;
            abBuildDirCache(2, slot);
            // A kernel code of 7 arrives here as 701 and leaves as 7002.
            return kv::fail((r / 100) * 1000 + 2);
        }
        // The database itself is closed by now and just one of its files failed, so the slot is
        // emptied as after a success and the code is still reported.
        p->cache[1] = {};
        clearName(*p);
        p->dirty = false;
        return kv::fail((r / 100) * 1000 + 2);
    }
    p->cache[1] = {};
    clearName(*p);
    p->dirty = false;
    return 0;
}

// A nonzero begin starts a write session and 0 ends it. Starting twice or ending without a start
// changes nothing. The file open in the selected slot is closed and opened again at the start, and
// at the end only if it was changed.
void abLibraryWriteBracket(int32_t begin)
{
    PartsState& s = state();
    PartsDbSlot& p = s.slots[s.slot - 1];
    if (begin != 0) {
        if ((s.session & 1) != 0) return;
        if (hasFile(p)) {
            // Copied because abCloseDbSlot clears the slot's name, which is needed to open the
            // file again.
            const std::string name(p.fileName, static_cast<size_t>(storedLength(p.fileName, 260)));
            abCloseDbSlot(s.slot, "CANCEL");
            // Set between the close and the open: abOpenDbSlot picks the access from this bit, so
            // it has to be there before the open.
            s.session |= 1;
            abOpenDbSlot(s.slot, name.c_str(), static_cast<int32_t>(name.size()), 2);
        }
        s.session |= 1;
        return;
    }
    if ((s.session & 1) == 0) return;
    if ((s.session & 2) != 0 && hasFile(p)) {
        const std::string name(p.fileName, static_cast<size_t>(storedLength(p.fileName, 260)));
        abCloseDbSlot(s.slot, "OVER");
        // Cleared before the file is opened again, so that the access 2 passed below is used and
        // not the one chosen for a session.
        s.session = 0;
        abOpenDbSlot(s.slot, name.c_str(), static_cast<int32_t>(name.size()), 2);
    }
    s.session = 0;
}

// Fills the slot's directory cache unless it is filled already. Kind 1 works on the current
// database, kind 2 on the one abOpenDbSlot has put into the cache.
int32_t abBuildDirCache(int32_t kind, int32_t slot)
{
    PartsDirCache* c = dirCache(kind, slot);
    if (!c) return kv::fail(2);
    if (c->classIndex != 0) return 0;
    if (kind == 1) {
        double* size = state().partSize;
        // The part size falls back to 100 in all three values only if all of them are 0; a size
        // with one value set is kept.
        if (size[0] == 0.0 && size[1] == 0.0 && size[2] == 0.0) size[0] = size[1] = size[2] = 100.0;
    }
    const int32_t db = kind == 1 ? currentDb() : c->database;
    if (kind == 1 && slot <= 3) {
        for (int32_t other = 1; other <= 3; ++other) {
            const PartsDirCache& o = state().slots[other - 1].cache[0];
            if (other == slot || o.database != db || o.classIndex == 0) continue;
            *c = o;
            // The directory's keyed files are shared with the other slot, but the open item is
            // not: this slot starts without one.
            c->openItem = c->openItemIndex = 0;
            state().current[0] = {o.database, o.classIndex, o.globalIndex, o.directory, o.partSet, 0};
            return 0;
        }
    }
    if (const int32_t r = abOpenPartsDir(slot == 4 ? 1 : 0, kind, db); r != 0) return r;
    const CurrentPartsDir& d = state().current[kind - 1];
    *c = {db, d.currentIndex, d.globalIndex, d.directory, d.partSet, 0, 0};
    return 0;
}

// Releases the open item's keyed file first, then the directory, and leaves the directory's files
// open while another of slots 1-3 uses the same class index.
void abReleaseDirCache(int32_t kind, int32_t slot)
{
    PartsDirCache* c = dirCache(kind, slot);
    if (!c || c->classIndex == 0) {
        // A kind-1 cache without an index may still name a database, which is forgotten here. For
        // kind 2 the id stays, because it is the mark of an open file.
        if (c && kind == 1) *c = {};
        return;
    }
    DbScope scope(c->database);
    const int32_t own = c->openItemIndex;
    c->openItem = c->openItemIndex = 0;
    if (own != 0 && own != c->classIndex) releaseIndex(kind, slot, own);
    if (kind == 1 && slot <= 3) {
        for (int32_t other = 1; other <= 3; ++other)
            if (other != slot && state().slots[other - 1].cache[0].database == c->database &&
                state().slots[other - 1].cache[0].classIndex == c->classIndex) {
                *c = {};
                return;
            }
    }
    // abCloseCurrentDir closes what current holds, and that may come from another slot, so this
    // slot's directory is put there first.
    state().current[kind - 1] = {c->database, c->classIndex, c->globalIndex, c->directory, c->partSet, 0};
    abCloseCurrentDir(kind);
    *c = {};
}

// Finds the parts directory of the database under its key, makes it if there is none, and opens
// its keyed files into current. Every failure on the way out of a partly opened directory closes
// what was opened and empties the record.
int32_t abOpenPartsDir(int32_t flat, int32_t kind, int32_t database)
{
    CurrentPartsDir* d = currentDir(kind);
    if (!d) return kv::fail(2);
    *d = {};
    d->database = database;
    DbScope scope(database);
    const int32_t* key = directoryKey(flat);
    int32_t value[3] = {};
    int32_t words = 0;
    const int32_t saved = azerr;
    const int32_t found = m_a4gvlp(1, 0, key, 2, value, 3, &words);
    azerr = saved;
    const char* order = "INOUT";
    int32_t directory = 0, control = 0, global = 0;
    // A result of 1 is the case where a new directory is made and entered under the key. Its
    // control is new as well, so it is opened with "OUTIN"; an existing control is opened with
    // "INOUT".
    if (found == 1) {
        if (m_a4ckcb(&control) != 0 || control == 0) return kv::fail(1);
        if (m_a4ck(&directory) != 0 || directory == 0) return kv::fail(3);
        if (!linkControl(directory, control)) return kv::fail(3);
        const int32_t one[1] = {directory};
        m_a4pvlp(1, 0, key, 2, one, 1);
        order = "OUTIN";
    } else {
        directory = value[0];
        if (found != 0 || words < 1 || recordType(directory) != 2) return kv::fail(4);
        // The second word is optional: a directory entered with one word, as above, has no global
        // index.
        global = words >= 2 ? value[1] : 0;
        if (global != 0 && recordType(global) != 8) return kv::fail(4);
        control = controlOf(directory);
        if (control == 0) {
            if ((control = createControl(directory)) == 0) return kv::fail(1);
            order = "OUTIN";
        } else if (recordType(control) != 8) {
            return kv::fail(4);
        }
    }
    d->directory = directory;
    if (openIndex(control, order, &d->currentIndex) != 0) {
        *d = {};
        return kv::fail(2);
    }
    if (global != 0 && openIndex(global, "INOUT", &d->globalIndex) != 0) {
        // The first index is already open here and must not stay open when the second one fails.
        m_k4clos(d->currentIndex);
        *d = {};
        return kv::fail(2);
    }
    int32_t set = 0;
    const int32_t known = m_a5iqsi("部品ＤＢ            ", 20, &set);
    if (known == 2 && m_a2qdmg(database) != 0) {
        // The database was found damaged on the way: nothing is made in it.
        if (d->globalIndex > 0) m_k4clos(d->globalIndex);
        m_k4clos(d->currentIndex);
        *d = {};
        azerr = saved;
        return kv::fail(2);
    }
    if (known != 0 || set == 0) {
        m_a5cs("部品ＤＢ            ", 20, 2, &set);
        int32_t group = 0;
        m_a5cs("部品ＤＢ群          ", 20, 2, &group);
        if (set != 0 && group != 0) m_a4l(set, 8, group, 7);
    }
    // The lookups and the creation above may have changed azerr; a successful open leaves the
    // value from before.
    azerr = saved;
    d->partSet = set;
    d->openItem = 0;
    return 0;
}

// Closes both indexes without asking whether another slot holds them. That has to be settled
// before the call, as abReleaseDirCache does.
void abCloseCurrentDir(int32_t kind)
{
    CurrentPartsDir* d = currentDir(kind);
    if (!d) return;
    if (d->database != 0) {
        DbScope scope(d->database);
        forgetIndexCopy(d->currentIndex);
        forgetIndexCopy(d->globalIndex);
        if (d->currentIndex > 0) m_k4clos(d->currentIndex);
        if (d->globalIndex > 0) m_k4clos(d->globalIndex);
    }
    *d = {};
    abValueBuffersFree();
}

// Makes the item the open one of the selected slot; item 0 closes the open item. Asking for the
// item already open just copies the slot's state into current again.
int32_t abOpenPartFileIn(int32_t kind, int32_t item)
{
    const int32_t slot = state().slot;
    PartsDirCache* c = dirCache(kind, slot);
    if (!c) return kv::fail(2);
    DbScope scope(c->database);
    if (item != c->openItem) {
        abIndexChangeHook();
        int32_t index = 0;
        if (item != 0) {
            if (recordType(item) != 2) return kv::fail(1000 + 11);
            const int32_t control = controlOf(item);
            if (recordType(control) != 8) return kv::fail(1000 + 11);
            // The new index is opened before the old one is released, so a failure leaves the slot
            // on its earlier item. An open code of 2 is returned as 1002.
            if (const int32_t r = openIndex(control, "INOUT", &index); r != 0) return kv::fail(1000 + r);
        }
        if (c->openItemIndex != index && c->openItemIndex != 0) {
            const int32_t old = c->openItemIndex;
            c->openItemIndex = 0;
            // A closed open item leaves the directory open on the class
            // index itself, which the cache goes on using.
            if (old != c->classIndex) releaseIndex(kind, slot, old);
        }
        c->openItemIndex = index;
        c->openItem = item;
    }
    CurrentPartsDir& d = state().current[kind - 1];
    d = {c->database, c->openItemIndex, c->globalIndex, c->directory, c->partSet, c->openItem};
    return 0;
}

int32_t abOpenPartFile(int32_t item) { return abOpenPartFileIn(1, item); }
int32_t abCurrentPartFile(void) { return state().current[0].openItem; }
int32_t abOpenLibraryPartFile(int32_t item) { return abOpenPartFileIn(2, item); }

// Works on the given slot and then returns to the one selected before. The detailed codes of
// abOpenPartFileIn are all reported as 2.
int32_t abOpenItemInSlot(int32_t kind, int32_t item, int32_t slot)
{
    if (!validSlot(slot)) return kv::fail(2);
    SlotScope scope(slot);
    if (abOpenPartFileIn(kind, item) != 0) return kv::fail(2);
    return 0;
}

int32_t abOpenDrawingItemInSlot(int32_t item, int32_t slot) { return abOpenItemInSlot(1, item, slot); }
int32_t abOpenLibraryItemInSlot(int32_t item, int32_t slot) { return abOpenItemInSlot(2, item, slot); }

int32_t abCloseOpenItem(int32_t kind, int32_t slot)
{
    PartsDirCache* c = dirCache(kind, slot);
    if (!c) return kv::fail(2);
    DbScope scope(c->database);
    if (c->openItemIndex > 0) {
        // Slots 1-3 may hold the same keyed file for their open item. It is about to be closed, so
        // their copies of the id are cleared first.
        if (kind == 1 && slot <= 3)
            for (int32_t other = 1; other <= 3; ++other)
                if (other != slot && state().slots[other - 1].cache[0].openItemIndex == c->openItemIndex)
                    state().slots[other - 1].cache[0].openItemIndex = 0;
        if (c->openItemIndex != c->classIndex) m_k4clos(c->openItemIndex);
    }
    c->openItemIndex = c->classIndex;
    CurrentPartsDir& d = state().current[kind - 1];
    auto failed = [&](int32_t code, int32_t item) {
        c->openItem = item;
        d.currentIndex = c->openItemIndex;
        c->classIndex = 0;
        return kv::fail(code);
    };
    // Closing an item leads back to the record that contains it, found through kContains, whose
    // own keyed file is opened below.
    const int32_t owner = validRecord(c->openItem) ? m_a4sf1(c->openItem, kContains) : 0;
    if (owner <= 0 || !validRecord(owner)) return failed(2, 0);
    const int32_t control = controlOf(owner);
    if (recordType(control) != 8) return failed(3, 0);
    int32_t index = 0;
    if (openIndex(control, "INOUT", &index) != 0) return failed(1, owner);
    c->openItemIndex = index;
    c->openItem = owner;
    c->classIndex = index;
    d.currentIndex = index;
    d.openItem = owner;
    return 0;
}

// Opens the open items anew in all slots with a drawing cache. The selected slot comes last
// because each open overwrites current, which must end up on that slot.
void abResetDbCaches(void)
{
    const int32_t current = state().slot;
    auto reopen = [](int32_t slot) {
        PartsDirCache& c = state().slots[slot - 1].cache[0];
        const int32_t item = c.openItem;
        // Without this abOpenPartFileIn would take the item for open already and keep the old
        // index. Clearing the index too means the old id is not closed here.
        c.openItem = c.openItemIndex = 0;
        if (c.classIndex != 0) abOpenDrawingItemInSlot(validRecord(item) ? item : 0, slot);
    };
    for (int32_t slot = 1; slot <= kSlots; ++slot)
        if (slot != current) reopen(slot);
    reopen(current);
}

// Buffers that exist are kept with their contents, so calling this again is harmless; new ones
// start zeroed. If one cannot be had, those already made stay until abValueBuffersFree.
int32_t abValueBuffersAlloc(void)
{
    for (int32_t i = 0; i < 4; ++i) {
        void*& p = state().pools[i];
        if (!p) p = std::calloc(static_cast<size_t>(kPoolBytes[i]), 1);
        if (!p) return kv::fail(1);
    }
    return 0;
}

void abValueBuffersFree(void)
{
    // The list's entries point into the pools.
    abParamListClear();
    for (void*& p : state().pools) {
        std::free(p);
        p = nullptr;
    }
}

void abIndexChangeHook(void) {}

}  // extern "C"

// Counts from 0, unlike the slots. The result is also null before abValueBuffersAlloc and after
// abValueBuffersFree, and the latter runs whenever a current directory is closed.
unsigned char* kv::parts::valueBuffer(int32_t i)
{
    return i >= 0 && i < 4 ? static_cast<unsigned char*>(state().pools[size_t(i)]) : nullptr;
}

extern "C" {

// Blocks 1-4 are the open items of slots 1-4 and blocks 5-8 their open item indexes, so 6 is the
// index of slot 2. The pointers lead into the live state: a write through them changes the slot
// without opening or releasing a keyed file.
void* undoStateBlock(int32_t n)
{
    if (n >= 1 && n <= 4) return &state().slots[n - 1].cache[0].openItem;
    if (n >= 5 && n <= 8) return &state().slots[n - 5].cache[0].openItemIndex;
    return nullptr;
}

}  // extern "C"
