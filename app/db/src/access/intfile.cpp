// Internal files of a drawing: the per-drawing store, the scratch file, the
// file operations with undo, and the steps at save, close and backup.
//
// Invariants
//  - Every block in a scratch file below the store's end of data has a
//    header [number, n, live] with live 0 or n; a member with data names a
//    live block of its own number and size inside the end of data.
//  - Nothing read from a drawing (variable, directory members, stored data,
//    backup data file) is trusted: positions and sizes are checked against
//    the end of data and the file sizes before any read.
//  - Only an undo moves the end of data back, and only past the blocks its
//    step appended: replaced and removed data stay in place, marked dead,
//    so an undone removal finds its own words.
//  - A save writes member records and the variable only once the layout
//    they describe exists; a failed commit keeps the scratch file.
//  - A save's stored data goes behind the master's pages from inside the
//    kernel's merge (m_a2strl), before page 1 names it: the drawing file
//    holds the old pages with their data or the new with theirs, whatever
//    part of the save a power loss keeps.
//  - File data is read and written at explicit offsets on the files'
//    handles, so the kernel's read buffers never serve stale words.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "db/delete.h"
#include "db/intfile.h"
#include "db/services.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "kvsys/filefault.h"
#include "kvsys/path.h"
#include "access_internal.h"

namespace kv::db {
namespace {

constexpr int32_t kWorkRecord = 1;
constexpr char kDirName[] = "%&内部file";
constexpr int32_t kDirNameBytes = 10;
constexpr int32_t kMemberType = 10;
constexpr int32_t kPieceWords = 100000;
constexpr int32_t kFlagChanged = 2;

enum Kind { kNone = 0, kOver, kTo, kCancel, kWork };

struct Entry {
    int32_t db = 0;
    int32_t dirSet = 0;
    int64_t stored = 0;
    int64_t end = 0;
    int64_t base = 0;
    int32_t counter = 0;
    int32_t master = 0;
    int32_t scratch = 0;
    int32_t flags = 0;
    std::string scratchName;
};

struct Store {
    std::vector<Entry> entries;
    int selected = -1;
    int32_t lastNumber = 0;
    int32_t lastMember = 0;
    Kind kind = kNone;
    bool finishFailed = false;
};
Store& store()
{
    static Store s;
    return s;
}
Entry* selectedEntry()
{
    Store& s = store();
    return s.selected >= 0 && s.selected < static_cast<int>(s.entries.size()) ? &s.entries[s.selected] : nullptr;
}

int32_t status(int32_t code)
{
    if (code != 0) azerr = code;
    return code;
}

// ---- file access at explicit offsets ----

int handleOf(int32_t number) { return number > 0 ? static_cast<int>(m_aicGetFileHandle(number)) : -1; }

int64_t fileBytes(int32_t number)
{
    struct stat st {};
    const int fd = handleOf(number);
    return fd >= 0 && ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

// Whole read; false on a failure or a short read.
bool readAt(int32_t number, int64_t offset, void* buffer, size_t bytes)
{
    const int fd = handleOf(number);
    if (fd < 0 || offset < 0) return false;
    char* p = static_cast<char*>(buffer);
    while (bytes > 0) {
        const ssize_t n = ::pread(fd, p, bytes, offset);
        if (n <= 0) return false;
        p += n;
        offset += n;
        bytes -= static_cast<size_t>(n);
    }
    return true;
}

bool writeAt(int32_t number, int64_t offset, const void* buffer, size_t bytes)
{
    const int fd = handleOf(number);
    if (fd < 0 || offset < 0) return false;
    const char* p = static_cast<const char*>(buffer);
    while (bytes > 0) {
        const ssize_t n = kvsys::fileWriteAt(fd, p, bytes, offset);
        if (n <= 0) return false;
        p += n;
        offset += n;
        bytes -= static_cast<size_t>(n);
    }
    return true;
}

// Copies words between files in pieces; false on any failure.
bool copyWords(int32_t from, int64_t fromByte, int32_t to, int64_t toByte, int64_t words)
{
    std::vector<int32_t> piece(static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(words, 0), kPieceWords)));
    while (words > 0) {
        const int64_t n = std::min<int64_t>(words, kPieceWords);
        const size_t bytes = static_cast<size_t>(n) * 4;
        if (!readAt(from, fromByte, piece.data(), bytes)) return false;
        if (!writeAt(to, toByte, piece.data(), bytes)) return false;
        fromByte += static_cast<int64_t>(bytes);
        toByte += static_cast<int64_t>(bytes);
        words -= n;
    }
    return true;
}

int64_t joinWords(int32_t low, int32_t high)
{
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) |
                                static_cast<uint32_t>(low));
}
void splitWords(int64_t v, int32_t* out)
{
    out[0] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
    out[1] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
}

// ---- stored form ----

const auto kVarKey = variableKey("内部file");

struct Variable {
    int32_t dirSet = 0;
    int32_t counter = 0;
    int64_t stored = 0;
};

// 0 found, 1 missing, 2 unreadable.
int32_t readVariable(Variable* v)
{
    *v = {};
    if (!validRecord(kWorkRecord)) return 1;
    std::array<int32_t, 4> w{};
    int32_t length = 0;
    const int32_t saved = azerr;
    const int32_t rc = m_a4gvlp(kWorkRecord, 0, kVarKey.data(), static_cast<int32_t>(kVarKey.size()), w.data(), 4,
                                &length);
    if (rc == 1) {
        azerr = saved;
        return 1;
    }
    if (rc != 0) return 2;
    v->dirSet = w[0];
    v->counter = w[1];
    v->stored = std::max<int64_t>(0, joinWords(w[2], w[3]));
    return 0;
}

void writeVariable(const Variable& v)
{
    std::array<int32_t, 4> w{v.dirSet, v.counter, 0, 0};
    splitWords(v.stored, &w[2]);
    m_a4pvlp(kWorkRecord, 0, kVarKey.data(), static_cast<int32_t>(kVarKey.size()), w.data(), 4);
}

// A directory id read from a drawing names a named set of type-10 members.
bool validDirectory(int32_t id) { return validRecord(id) && m_a4gcc(id) == 10000010; }

std::vector<int32_t> members(int32_t set, bool oldestFirst)
{
    std::vector<int32_t> out;
    if (!validDirectory(set)) return out;
    std::array<int32_t, 256> batch{};
    int32_t n = 0, cursor = 0;
    do {
        if (oldestFirst)
            m_a4sgf(set, batch.data(), static_cast<int32_t>(batch.size()), &n, &cursor);
        else
            m_a4sg(set, batch.data(), static_cast<int32_t>(batch.size()), &n, &cursor);
        out.insert(out.end(), batch.begin(), batch.begin() + std::max(0, n));
    } while (cursor != 0 && n > 0);
    return out;
}

struct Member {
    int32_t number = 0, state = 0, size = 0;
    int64_t storedPos = -1, scratchPos = -1;
};

bool readMember(int32_t id, Member* m)
{
    if (!validRecord(id) || m_a4gdsz(id) < 8) return false;
    std::array<int32_t, 8> w{};
    int32_t got = 0;
    m_a4gdn(id, 1, 8, w.data(), &got);
    if (got < 8) return false;
    *m = {w[0], w[1], w[2], joinWords(w[4], w[5]), joinWords(w[6], w[7])};
    return true;
}

int32_t writeMember(int32_t id, const Member& m)
{
    std::array<int32_t, 8> w{m.number, m.state, m.size, 0, 0, 0, 0, 0};
    splitWords(m.storedPos, &w[4]);
    splitWords(m.scratchPos, &w[6]);
    return m_a4pdn(id, 1, 8, w.data());
}

// The member's block lies inside the end of data (or it has none).
bool blockInside(const Member& m, int64_t end)
{
    if (m.size < 0) return false;
    if (m.size == 0) return true;
    return m.scratchPos >= 0 && m.scratchPos <= end - 3 - m.size;
}

// ---- entries ----

int findEntry(int32_t db)
{
    const auto& e = store().entries;
    for (size_t i = 0; i < e.size(); ++i)
        if (e[i].db == db) return static_cast<int>(i);
    return -1;
}

void forgetLast()
{
    store().lastNumber = 0;
    store().lastMember = 0;
}

std::string temporaryFolder()
{
    char buffer[260];
    int32_t length = 0;
    if (serviceSystemFilePath("TEMPORARY", 9, buffer, static_cast<int32_t>(sizeof buffer) - 1, &length) != 0 ||
        length <= 0)
        return ".\\";
    return std::string(buffer, static_cast<size_t>(std::min<int32_t>(length, 259)));
}

// A fresh file in the temporary folder, open for reading and writing.
int32_t openTemporary(std::string* name, int32_t* number)
{
    char path[261] = {};
    if (m_aigtmp(temporaryFolder().c_str(), path) != 0) return 4;
    *name = path;
    if (m_aicopn0(path, "OI", "OVER", number) != 0) {
        m_aicdel(path);
        name->clear();
        return 7;
    }
    return 0;
}

void closeScratch(Entry& e, bool remove)
{
    if (e.scratch > 0) m_aiccls0(e.scratch);
    e.scratch = 0;
    if (remove && !e.scratchName.empty()) m_aicdel(e.scratchName.c_str());
    if (remove) e.scratchName.clear();
}

// The path the master file was opened under (for its backup data file).
bool masterName(int32_t master, std::string* name)
{
    char buffer[1024];
    int32_t length = 0;
    if (m_aicGetFnam(master, buffer, sizeof buffer, &length) == 0 && length > 0) {
        name->assign(buffer, static_cast<size_t>(length));
        return true;
    }
    const int fd = handleOf(master);
    if (fd < 0) return false;
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (n <= 0) return false;
    name->assign(buffer, static_cast<size_t>(n));
    return true;
}

// Length in words of the run of sound blocks from byte `at` of a file, at
// most limit words; blocks past what the file holds end the run.
int64_t soundPrefix(int32_t file, int64_t at, int64_t limit, bool allowDead)
{
    const int64_t bytes = fileBytes(file);
    if (bytes < 0) return 0;
    const int64_t available = std::max<int64_t>(0, (bytes - at) / 4);
    limit = std::min(limit, available);
    int64_t pos = 0;
    while (pos + 3 <= limit) {
        std::array<int32_t, 3> h{};
        if (!readAt(file, at + pos * 4, h.data(), 12)) break;
        const bool sound = h[1] >= 0 && (h[2] == h[1] || (allowDead && h[2] == 0)) && h[1] <= limit - pos - 3;
        if (!sound) break;
        pos += 3 + h[1];
    }
    return pos;
}

// Members whose block the sound data does not hold lose their data; each is
// reported.
void dropDamagedMembers(const Entry& e, const char* who)
{
    for (int32_t id : members(e.dirSet, true)) {
        Member m;
        if (!readMember(id, &m)) continue;
        bool sound = blockInside(m, e.end);
        if (sound && m.size > 0) {
            std::array<int32_t, 3> h{};
            sound = readAt(e.scratch, m.scratchPos * 4, h.data(), 12) && h[0] == m.number && h[1] == m.size &&
                    h[2] == m.size;
        }
        if (sound) continue;
        m_aziout1(who, m.number);
        m.size = 0;
        m.state = 2;
        m.storedPos = m.scratchPos = -1;
        writeMember(id, m);
    }
}

void addUndo(const int32_t* words, int32_t count) { serviceUndoAddRestore(b4IntFileUndo, words, count); }

Kind recognise(const char* word)
{
    if (!word) return kNone;
    auto starts = [&](const char* w) {
        const size_t n = std::strlen(w);
        for (size_t i = 0; i < n; ++i)
            if (word[i] == 0 || (word[i] & ~0x20) != w[i]) return false;
        return true;
    };
    if (starts("OVER")) return kOver;
    if (starts("TO")) return kTo;
    if (starts("CANCEL")) return kCancel;
    if (starts("WORK")) return kWork;
    return kNone;
}

// Selects the current database's entry when one exists; false when none.
bool selectExisting()
{
    const int i = findEntry(activeDatabase());
    if (i < 0) return false;
    if (store().selected != i) forgetLast();
    store().selected = i;
    return true;
}

int32_t doSelect()
{
    Store& s = store();
    const int32_t db = activeDatabase();
    if (Entry* cur = selectedEntry(); cur && cur->db == db) return 0;
    forgetLast();
    int i = findEntry(db);
    if (i < 0) {
        Variable v;
        const int32_t rc = readVariable(&v);
        if (rc == 2) return 2;
        try {
            if (s.entries.size() == s.entries.capacity()) s.entries.reserve(s.entries.size() + 10);
            Entry e;
            e.db = db;
            e.dirSet = validDirectory(v.dirSet) ? v.dirSet : 0;
            e.counter = std::max(0, v.counter);
            e.stored = v.stored;
            e.scratchName.reserve(260);
            s.entries.push_back(std::move(e));
        } catch (const std::bad_alloc&) {
            return 1;
        }
        i = static_cast<int>(s.entries.size()) - 1;
    }
    s.selected = i;
    return 0;
}

int32_t doOpenWork(int32_t kind)
{
    Entry* e = selectedEntry();
    if (!e) return 3;
    if (e->scratch > 0) return 0;
    char path[261] = {};
    if (m_aigtmp(temporaryFolder().c_str(), path) != 0) return 4;
    bool seeded = false;
    if (kind == 1) {
        std::string name;
        if (!masterName(e->master, &name)) {
            m_aicdel(path);
            return 2;
        }
        name += 'T';
        if (m_aiqfsz(name.c_str()) > 0 && m_aifcpy(name.c_str(), path, 0) == 0) seeded = true;
    }
    int32_t number = 0;
    if (!seeded) {
        if (m_aicopn0(path, "O", "OVER", &number) != 0) return 3;
        m_aiccls0(number);
    }
    if (m_aicopn0(path, "IO", "", &number) != 0) {
        m_aicdel(path);
        return 3;
    }
    e->scratch = number;
    e->scratchName = path;
    return 0;
}

}  // namespace

}  // namespace kv::db

using namespace kv::db;

extern "C" {

int32_t b4IntFileSelect(void) { return status(doSelect()); }

int32_t b4IntFileOpenWork(int32_t kind) { return status(doOpenWork(kind)); }

int32_t b4IntFileAttach(int32_t master)
{
    if (findEntry(activeDatabase()) >= 0) {
        selectExisting();
        return 0;
    }
    if (int32_t rc = doSelect()) return status(rc == 1 ? 1 : 5);
    Entry& e = *selectedEntry();
    e.master = master;
    const int32_t base = m_a2qmfsz();
    if (base < 0) return status(8);
    e.base = base;
    if (e.dirSet == 0) return 0;
    doOpenWork(0);
    if (e.scratch <= 0) return status(5);
    if (fileBytes(master) < 0) return status(8);
    const int64_t sound = soundPrefix(master, e.base, e.stored, false);
    if (sound < e.stored) m_azllout1("b4IntFileAttach: stored data damaged after word", sound);
    if (!copyWords(master, e.base, e.scratch, 0, sound)) return status(5);
    e.end = sound;
    e.flags = 0;
    dropDamagedMembers(e, "b4IntFileAttach: file without data");
    return 0;
}

int32_t b4IntFileResume(int32_t master)
{
    if (int32_t rc = doSelect()) return status(rc);
    Entry& e = *selectedEntry();
    e.master = master;
    const int32_t base = m_a2qmfsz();
    e.base = std::max(0, base);
    if (e.dirSet == 0) return 0;
    if (int32_t rc = doOpenWork(1)) return status(rc);
    if (m_a4gdsz(e.dirSet) >= 3) {
        std::array<int32_t, 3> w{};
        int32_t got = 0;
        m_a4gdn(e.dirSet, 1, 3, w.data(), &got);
        const int64_t end = std::max<int64_t>(0, joinWords(w[0], w[1]));
        e.end = soundPrefix(e.scratch, 0, end, true);
        if (e.end < end) m_azllout1("b4IntFileResume: backup data damaged after word", e.end);
        e.flags = w[2];
    }
    dropDamagedMembers(e, "b4IntFileResume: file without data");
    return 0;
}

int32_t b4IntFileRekey(int32_t oldDb, int32_t newDb, int32_t master)
{
    const int i = findEntry(oldDb);
    if (i < 0) return 0;
    Store& s = store();
    s.selected = i;
    forgetLast();
    Entry& e = s.entries[static_cast<size_t>(i)];
    if (e.dirSet == 0) return 0;
    e.db = newDb;
    e.master = master;
    CurrentDb in(newDb);
    Variable v;
    if (readVariable(&v) == 0 && validDirectory(v.dirSet)) e.dirSet = v.dirSet;
    return 0;
}

int32_t b4IntFileFind(int32_t number, int32_t* member)
{
    int32_t found = 0;
    if (doSelect() == 0 && number != 0) {
        Store& s = store();
        if (s.lastNumber == number && s.lastMember != 0 && validRecord(s.lastMember)) {
            found = s.lastMember;
        } else {
            for (int32_t id : members(selectedEntry()->dirSet, false)) {
                if (validRecord(id) && m_a4gdsz(id) >= 1 && m_a4gd(id, 1) == number) {
                    found = id;
                    break;
                }
            }
            if (found) {
                s.lastNumber = number;
                s.lastMember = found;
            }
        }
    }
    if (member) *member = found;
    return found;
}

int32_t b4IntFileFindName(const char* name, int32_t length, int32_t* number, int32_t* member)
{
    *number = 0;
    *member = 0;
    if (doSelect() != 0 || !name || length <= 0) return 0;
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    for (int32_t id : members(selectedEntry()->dirSet, false)) {
        int32_t got = 0;
        m_a5gnam2(id, buffer.data(), length + 1, &got);
        if (got != length || std::memcmp(buffer.data(), name, static_cast<size_t>(length)) != 0) continue;
        if (m_a4gdsz(id) < 1) continue;
        *number = m_a4gd(id, 1);
        *member = id;
        store().lastNumber = *number;
        store().lastMember = id;
        return 0;
    }
    return 0;
}

int32_t b4IntFileCreate(const char* name, int32_t length, int32_t* number)
{
    if (doSelect() != 0 || *number < 0 || !name || length <= 0) {
        *number = 0;
        return status(1);
    }
    int32_t heldNumber = 0, heldMember = 0;
    b4IntFileFindName(name, length, &heldNumber, &heldMember);
    if (heldMember != 0) {
        *number = -heldNumber;
        return status(10);
    }
    if (*number > 0 && b4IntFileFind(*number, nullptr) != 0) {
        *number = -*number;
        return status(11);
    }
    Entry& e = *selectedEntry();
    const int32_t dirBefore = e.dirSet, counterBefore = e.counter;
    if (e.dirSet == 0) {
        int32_t set = 0;
        m_a5cs(kDirName, kDirNameBytes, kMemberType, &set);
        if (set == 0) {
            *number = 0;
            return status(1);
        }
        e.dirSet = set;
    }
    int32_t id = 0;
    if (m_a4ci(e.dirSet, &id) != 0 || id == 0) {
        *number = 0;
        return status(1);
    }
    if (*number == 0) {
        // Numbers given explicitly may lie ahead of the counter.
        do ++e.counter;
        while (b4IntFileFind(e.counter, nullptr) != 0);
        *number = e.counter;
    }
    writeMember(id, Member{*number, 2, 0, -1, -1});
    m_a5pnam(id, name, length);
    store().lastNumber = *number;
    store().lastMember = id;
    const int32_t undo[5] = {1, store().selected + 1, dirBefore, counterBefore, *number};
    addUndo(undo, 5);
    return 0;
}

int32_t b4IntFileRead(int32_t number, int32_t* buffer, int32_t capacity, int32_t* size)
{
    *size = 0;
    const int32_t id = b4IntFileFind(number, nullptr);
    if (id == 0) return status(2);
    Member m;
    if (!readMember(id, &m)) return status(3);
    const Entry& e = *selectedEntry();
    if (!blockInside(m, e.end)) return status(3);
    *size = m.size;
    if (capacity < m.size) return status(1);
    if (m.size == 0) return 0;
    if (fileBytes(e.scratch) < 0) return status(4);
    if (!readAt(e.scratch, m.scratchPos * 4 + 12, buffer, static_cast<size_t>(m.size) * 4)) return status(5);
    return 0;
}

int32_t b4IntFileWrite(int32_t number, const int32_t* data, int32_t size)
{
    const int32_t id = b4IntFileFind(number, nullptr);
    if (id == 0) return status(2);
    if (size < 0) return status(3);
    if (int32_t rc = doOpenWork(0)) return status(rc == 4 ? 4 : 5);
    Member m;
    if (!readMember(id, &m)) return status(3);
    Entry& e = *selectedEntry();
    const bool hadBlock = m.size > 0 && m.scratchPos >= 0;
    if (hadBlock && !blockInside(m, e.end)) return status(3);
    const int64_t endBefore = e.end, oldPos = hadBlock ? m.scratchPos : -1;
    const int32_t flagsBefore = e.flags;
    int32_t kind = 0;
    int64_t newPos = -1;
    if (size > 0) {
        kind = hadBlock ? 3 : 2;
        newPos = e.end;
        std::vector<int32_t> block(static_cast<size_t>(size) + 3);
        block[0] = number;
        block[1] = size;
        block[2] = size;
        std::memcpy(block.data() + 3, data, static_cast<size_t>(size) * 4);
        if (!writeAt(e.scratch, newPos * 4, block.data(), block.size() * 4)) return status(5);
        if (hadBlock) {
            const int32_t dead = 0;
            if (!writeAt(e.scratch, oldPos * 4 + 8, &dead, 4)) return status(5);
            e.flags |= kFlagChanged;
        }
        e.end += static_cast<int64_t>(size) + 3;
        if (!hadBlock) m.state = 2;
    } else {
        kind = 4;
        if (!hadBlock) return 0;
        // Even the last block is only marked dead: cutting the end back would
        // let the next write take its words, which an undo must bring back.
        const int32_t dead = 0;
        if (!writeAt(e.scratch, oldPos * 4 + 8, &dead, 4)) return status(5);
        e.flags |= kFlagChanged;
    }
    m.size = size;
    m.scratchPos = newPos;
    writeMember(id, m);
    std::array<int32_t, 9> undo{kind, store().selected + 1, number, size, 0, 0, 0, 0, flagsBefore};
    splitWords(endBefore, &undo[4]);
    splitWords(oldPos, &undo[6]);
    addUndo(undo.data(), kind == 2 ? 6 : 9);
    return 0;
}

int32_t b4IntFileUndo(const int32_t* words, int32_t count)
{
    if (!words || count < 5) return 0;
    Store& s = store();
    const int i = words[1] - 1;
    if (i < 0 || i >= static_cast<int>(s.entries.size())) return 0;
    Entry& e = s.entries[static_cast<size_t>(i)];
    std::vector<int32_t> rec(words, words + count);
    const int32_t kind = rec[0] < 0 ? -rec[0] : rec[0];
    const bool undo = rec[0] > 0;
    int32_t rc = 0;
    if (kind == 1) {
        std::swap(e.dirSet, rec[2]);
        std::swap(e.counter, rec[3]);
        if (s.lastNumber == rec[4]) forgetLast();
    } else if (kind == 2 && count >= 6) {
        const int64_t end = e.end;
        e.end = joinWords(rec[4], rec[5]);
        splitWords(end, &rec[4]);
        forgetLast();
    } else if ((kind == 3 || kind == 4) && count >= 9) {
        const int64_t oldPos = joinWords(rec[6], rec[7]);
        if (oldPos >= 0) {
            int32_t live = 0;
            if (undo && !readAt(e.scratch, oldPos * 4 + 4, &live, 4)) rc = 4;
            if (rc == 0 && !writeAt(e.scratch, oldPos * 4 + 8, &live, 4)) rc = 5;
        }
        if (rc == 0) {
            const int64_t end = e.end;
            e.end = joinWords(rec[4], rec[5]);
            splitWords(end, &rec[4]);
            std::swap(e.flags, rec[8]);
            if (s.lastNumber == rec[2]) forgetLast();
        }
    }
    if (rc != 0) return status(rc);
    rec[0] = -rec[0];
    addUndo(rec.data(), count);
    return 0;
}

int32_t b4IntFileDel(int32_t number)
{
    int32_t size = 0;
    b4IntFileRead(number, nullptr, 0, &size);
    if (size <= 0) return status(1);
    if (b4IntFileWrite(number, nullptr, 0) != 0) return status(2);
    const int32_t id = b4IntFileFind(number, nullptr);
    if (id != 0) b4DeleteTree(&id, 1);
    forgetLast();
    return 0;
}

}  // extern "C"

namespace kv::db {
namespace {

struct Placement {
    int32_t member = 0;
    int64_t position = 0;
};

void applyPlacements(const std::vector<Placement>& placements)
{
    for (const Placement& p : placements) {
        Member m;
        if (!readMember(p.member, &m)) continue;
        m.state = 1;
        m.storedPos = m.scratchPos = p.position;
        writeMember(p.member, m);
    }
}

// Where the live blocks will lie when kept in their order. False when the
// scratch file does not agree with the members (then a rebuild is needed).
bool quickPass(const Entry& e, std::vector<Placement>* placements, int64_t* total)
{
    int64_t pos = 0, out = 0;
    while (pos < e.end) {
        std::array<int32_t, 3> h{};
        if (pos + 3 > e.end || !readAt(e.scratch, pos * 4, h.data(), 12)) return false;
        if (h[1] < 0 || h[1] > e.end - pos - 3 || (h[2] != 0 && h[2] != h[1])) return false;
        if (h[2] > 0) {
            const int32_t id = b4IntFileFind(h[0], nullptr);
            Member m;
            if (id == 0 || !readMember(id, &m) || m.scratchPos != pos || m.size != h[1]) return false;
            placements->push_back({id, out});
            out += h[1] + 3;
        }
        pos += 3 + h[1];
    }
    *total = out;
    return true;
}

// Writes every member's data into a new file, which then becomes the
// scratch file; the old one is deleted only once the new one is complete.
int32_t rebuild(Entry& e, std::vector<Placement>* placements, int64_t* total)
{
    std::string name;
    int32_t file = 0;
    if (int32_t rc = openTemporary(&name, &file)) return rc;
    auto discard = [&](int32_t rc) {
        m_aiccls0(file);
        m_aicdel(name.c_str());
        return rc;
    };
    int64_t out = 0;
    for (int32_t id : members(e.dirSet, true)) {
        Member m;
        if (!readMember(id, &m) || !blockInside(m, e.end)) return discard(2);
        const std::array<int32_t, 3> h{m.number, m.size, m.size};
        if (!writeAt(file, out * 4, h.data(), 12)) return discard(7);
        if (m.size > 0 && !copyWords(e.scratch, m.scratchPos * 4 + 12, file, out * 4 + 12, m.size))
            return discard(7);
        placements->push_back({id, out});
        out += 3 + m.size;
    }
    closeScratch(e, true);
    e.scratch = file;
    e.scratchName = name;
    e.end = out;
    e.flags = 0;
    *total = out;
    return 0;
}

// ---- the stored data behind the master's pages ----

// What the next merge of the database writes behind the pages: set by a
// finish, written by the merge, cut to size by the commit.
struct Trailer {
    int32_t db = 0;
    int64_t words = 0;
    bool written = false;
    int64_t at = 0;
};
Trailer& trailer()
{
    static Trailer t;
    return t;
}

// The live blocks of the scratch file, in order, written from byte `at` of
// the master; *out the words written. 0, or 5.
int32_t writeStored(const Entry& e, int32_t master, int64_t at, int64_t* out)
{
    *out = 0;
    if (e.end > 0 && fileBytes(e.scratch) < 0) return 5;
    if (e.flags == 0) {
        if (!copyWords(e.scratch, 0, master, at, e.end)) return 5;
        *out = e.end;
        return 0;
    }
    int64_t pos = 0;
    while (pos < e.end) {
        std::array<int32_t, 3> h{};
        if (pos + 3 > e.end || !readAt(e.scratch, pos * 4, h.data(), 12)) return 5;
        if (h[1] < 0 || h[1] > e.end - pos - 3 || (h[2] != 0 && h[2] != h[1])) return 5;
        if (h[2] > 0) {
            if (!writeAt(master, at + *out * 4, h.data(), 12)) return 5;
            if (!copyWords(e.scratch, pos * 4 + 12, master, at + *out * 4 + 12, h[2])) return 5;
            *out += 3 + h[2];
        }
        pos += 3 + h[1];
    }
    return 0;
}

int64_t trailerBytes()
{
    const Trailer& t = trailer();
    return t.db != 0 && t.db == activeDatabase() && !t.written ? t.words * 4 : 0;
}

int32_t writeTrailer(int32_t master, int64_t at)
{
    Trailer& t = trailer();
    if (t.db == 0 || t.db != activeDatabase() || t.written || !selectExisting()) return 0;
    int64_t out = 0;
    if (writeStored(*selectedEntry(), master, at, &out) != 0) return 5;
    t.written = true;
    t.at = at;
    t.words = out;
    return 0;
}

constexpr a2Trailer kTrailer = {trailerBytes, writeTrailer};

int32_t finish(const char* word)
{
    Store& s = store();
    s.finishFailed = false;
    trailer() = Trailer{};
    m_a2strl(&kTrailer);
    s.kind = recognise(word);
    if (s.kind == kNone) return 2;
    if (s.kind == kCancel) return 0;
    if (s.kind == kWork) {
        b4IntFileCheckpoint();
        return 0;
    }
    if (!selectExisting()) return 0;
    Entry& e = *selectedEntry();
    if (e.dirSet == 0) return 0;
    Variable v;
    readVariable(&v);
    v.dirSet = e.dirSet;
    v.counter = e.counter;
    if (e.flags == 0 && e.end == 0) {
        m_a4pdsz(e.dirSet, 0);
        return 0;
    }
    std::vector<Placement> placements;
    int64_t total = 0;
    if (e.scratch <= 0 || !quickPass(e, &placements, &total)) {
        placements.clear();
        if (e.scratch <= 0) return 4;
        if (int32_t rc = rebuild(e, &placements, &total)) return rc;
    }
    m_a4pdsz(e.dirSet, 0);
    applyPlacements(placements);
    v.stored = total;
    writeVariable(v);
    if (s.kind == kOver || s.kind == kTo) trailer() = Trailer{e.db, total, false, 0};
    return 0;
}

int32_t commit()
{
    Store& s = store();
    if (!selectExisting()) {
        s.kind = kNone;
        return 0;
    }
    Entry& e = *selectedEntry();
    if (s.finishFailed) {
        // The save failed: the drawing stays open on this store.
        s.finishFailed = false;
        s.kind = kNone;
        return 0;
    }
    // A work-file save leaves the master's pages, and so its stored data.
    if ((s.kind == kOver || s.kind == kTo) && e.dirSet != 0) {
        const int32_t base = m_a2qmfsz();
        if (base < 0 || e.master <= 0 || fileBytes(e.master) < 0) return 8;
        if (e.end > 0 && fileBytes(e.scratch) < 0) return 8;
        const Trailer t = trailer();
        int64_t out = 0;
        if (t.written && t.db == e.db && t.at == base) {
            out = t.words;  // written by the merge, behind the pages it committed
        } else if (int32_t rc = writeStored(e, e.master, base, &out)) {
            return rc;
        }
        // What lies behind the new data was the old data, no longer named.
        const int fd = handleOf(e.master);
        if (kvsys::fileTruncate(fd, base + out * 4) != 0 || kvsys::fileSync(fd) != 0) return 5;
    }
    trailer() = Trailer{};
    closeScratch(e, true);
    s.entries.erase(s.entries.begin() + s.selected);
    s.selected = -1;
    forgetLast();
    s.kind = kNone;
    return 0;
}

}  // namespace
}  // namespace kv::db

extern "C" {

int32_t b4IntFileFinish(const char* disposition)
{
    const int32_t rc = finish(disposition);
    if (rc != 0) store().finishFailed = true;
    return status(rc);
}

int32_t b4IntFileCommit(void) { return status(commit()); }

void b4IntFileCheckpoint(void)
{
    if (!selectExisting()) return;
    const Entry& e = *selectedEntry();
    if (e.dirSet == 0) return;
    Variable v;
    readVariable(&v);
    v.dirSet = e.dirSet;
    v.counter = e.counter;
    writeVariable(v);
    std::array<int32_t, 3> w{0, 0, e.flags};
    splitWords(e.end, w.data());
    m_a4pdn(e.dirSet, 1, 3, w.data());
}

int32_t b4IntFileExport(const char* target)
{
    const Entry* e = selectedEntry();
    if (!e || e->scratch <= 0 || e->end <= 0 || !target) return 0;
    // Written beside the target and renamed over it.
    const std::string fresh = std::string(target) + "~";
    int32_t file = 0;
    if (m_aicopn0(fresh.c_str(), "O", "OVER", &file) != 0) return status(2);
    const bool ok = copyWords(e->scratch, 0, file, 0, e->end) && kvsys::fileSync(handleOf(file)) == 0;
    m_aiccls0(file);
    if (!ok || m_aifren(fresh.c_str(), target) != 0) {
        m_aicdel(fresh.c_str());
        return status(5);
    }
    kvsys::fileSyncFolderOf(kvsys::nativePath(target).c_str());
    return 0;
}

int64_t b4IntFileEnd(void)
{
    const Entry* e = selectedEntry();
    return e ? e->end : 0;
}

int32_t b4IntFileFreeTables(void)
{
    Store& s = store();
    for (Entry& e : s.entries) closeScratch(e, false);
    std::vector<Entry>().swap(s.entries);
    s.selected = -1;
    forgetLast();
    s.kind = kNone;
    s.finishFailed = false;
    return 0;
}

}  // extern "C"
