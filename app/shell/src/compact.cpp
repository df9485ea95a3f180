// Compact save ("DB最適化"): the drawing's roots, the members of its named
// sets and what they reach copied record by record into a fresh database,
// the named variables re-created and the ids kept as data repaired; command
// 112 compacts and reopens, command 113 writes a copy for older programs.
//
// States of one compaction: target opened (under a temporary name in the
// target's folder) -> copy begun -> records copied -> variables restored ->
// copy ended -> target closed -> renamed over the target. A failure before
// the close closes the target with "CANCEL" and deletes its files; the name
// asked for is touched only by the final rename.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "attributes/api.h"
#include "db/copyqueue.h"
#include "db/intfile.h"
#include "db/kindstate.h"
#include "db/layoutcnv.h"
#include "db/recordcopy.h"
#include "db/options.h"
#include "db/relations.h"
#include "db/setstore.h"
#include "drawfiles_internal.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "kvsys/filefault.h"
#include "kvsys/path.h"
#include "parts/api.h"
#include "roots_internal.h"
#include "shell/compact.h"
#include "shell/config.h"
#include "shell/dbversion.h"
#include "shell/drawfiles.h"
#include "shell/driver.h"
#include "shell/envrec.h"
#include "shell/hooks.h"
#include "shell/screeninfo.h"
#include "shell/services.h"
#include "shell/shellhooks.h"
#include "shell/slots.h"
#include "shell/undo.h"

using namespace kvdraw;
using kvroots::currentDb;
using kvroots::select;

namespace {

constexpr size_t kPathLimit = 259;

std::string folderOf(const std::string& path)
{
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// A new empty file under a unique name in folder ("" the current folder).
bool temporaryBeside(const std::string& folder, std::string& name)
{
    char buffer[261] = {};
    if (m_aigtmp(folder.empty() ? "." : folder.c_str(), buffer) != 0) return false;
    name = buffer;
    return true;
}

// The rename lasts through a power loss once the folder is synced; the file
// itself was synced by its close.
int32_t renameOver(const std::string& from, const std::string& to)
{
    const std::string target = kvsys::nativePath(to);
    if (kvsys::fileRename(kvsys::nativePath(from).c_str(), target.c_str()) != 0) return 1;
    kvsys::fileSyncFolderOf(target.c_str());
    return 0;
}

const kvroots::Key kIntFile("内部file"), kVersion("DBVER   ");

// Every member of the internal-file directory and what it reaches; the
// numbers of the files (listed before the copy marks the members).
std::vector<int32_t> enterInternalFiles()
{
    b4IntFileCheckpoint();
    std::vector<int32_t> numbers;
    int32_t value[4] = {};
    if (kvroots::readVar(kIntFile, value, 4) < 1 || value[0] <= 0 || m_a4vc(value[0]) != 1) return numbers;
    std::vector<int32_t> members;
    int32_t ids[100] = {}, n = 0, cursor = 0;
    do {
        m_a4sg(value[0], ids, 100, &n, &cursor);
        members.insert(members.end(), ids, ids + std::max(n, 0));
    } while (cursor != 0 && n > 0);
    for (int32_t member : members)
        if (m_a4gdsz(member) >= 1) numbers.push_back(m_a4gd(member, 1));
    for (size_t at = 0; at < members.size(); at += 100)
        a5CopyAddRoots(members.data() + at, static_cast<int32_t>(std::min<size_t>(100, members.size() - at)));
    return numbers;
}

// The members of every named set that can hold members (kinds 2 and 10):
// a named set is a root for its members, owned by anything else or not.
// Listed before the copy marks anything, since a marked member hides the
// rest of its set's chain until the copy ends.
std::vector<int32_t> namedSetMembers()
{
    std::vector<int32_t> members;
    int32_t count = 0;
    m_a5gsn(&count);
    if (count <= 0) return members;
    std::vector<int32_t> sets(static_cast<size_t>(count));
    int32_t listed = 0;
    if (m_a5gsa(sets.data(), count, &listed) != 0) return members;
    sets.resize(static_cast<size_t>(std::clamp(listed, 0, count)));
    for (int32_t set : sets) {
        const int32_t kind = m_a4gcc(set) - 10000000;
        if (kind != 2 && kind != 10) continue;
        int32_t ids[100] = {}, n = 0, cursor = 0;
        do {
            m_a4sg(set, ids, 100, &n, &cursor);
            members.insert(members.end(), ids, ids + std::max(n, 0));
        } while (cursor != 0 && n > 0);
    }
    return members;
}

// The internal files' data written into the target's own store, file by
// file; the drawing's store stays as it is (it may hold unsaved data).
// The copied directory still describes the drawing's blocks: it is emptied first.
bool copyInternalFiles(int32_t source, int32_t target, int32_t targetMaster, const std::vector<int32_t>& numbers)
{
    select(target);
    int32_t value[4] = {};
    if (kvroots::readVar(kIntFile, value, 4) < 1 || value[0] <= 0) return false;
    const int32_t zeros[3] = {0, 0, 0};
    m_a4pdn(value[0], 1, 3, zeros);
    value[2] = value[3] = 0;  // nothing stored behind the target's pages yet
    kvroots::putVar(kIntFile, value, 4);
    int32_t ids[100] = {}, n = 0, cursor = 0;
    do {
        m_a4sg(value[0], ids, 100, &n, &cursor);
        for (int32_t i = 0; i < n; ++i)
            if (m_a4gdsz(ids[i]) >= 3) m_a4pd(ids[i], 3, 0);
    } while (cursor != 0 && n > 0);
    // The target's store, on the target's master file, holds no data yet.
    if (b4IntFileAttach(targetMaster) != 0) return false;
    std::vector<int32_t> data;
    for (int32_t number : numbers) {
        select(source);
        b4IntFileSelect();
        int32_t size = 0;
        b4IntFileRead(number, nullptr, 0, &size);
        if (size <= 0) continue;
        data.assign(static_cast<size_t>(size), 0);
        if (b4IntFileRead(number, data.data(), size, &size) != 0) return false;
        select(target);
        b4IntFileSelect();
        if (b4IntFileWrite(number, data.data(), size) != 0) return false;
    }
    return true;
}

// The older layout of a closed copy: version, attribute items, parts variables, records.
void toOlderFormat(int32_t version)
{
    kv::attributes::api().arConvertForOldFormat();
    int32_t stored = kvroots::readVar1(kVersion);
    const int32_t value = version > 0 ? stored + version : 19;
    kvroots::putVar(kVersion, &value, 1);
    m_a2sdbver(0);
    kv::parts::api().abycb4Twin(version);
    b4CnvLayout(version, version);
    b1DBcnv20(1);
}

// Closes the finished target with "OVER": the internal files are written
// behind its pages before its files close. 0, or the first failing status.
int32_t closeTarget(int32_t masterFile, int32_t workFile, int32_t db, bool store)
{
    select(db);
    b4DbTerm();
    if (store) b4IntFileSelect();
    int32_t failure = store ? b4IntFileFinish("OVER") : 0;
    int32_t generation = 0;
    if (const int32_t r = m_a4clos("OVER", "", 0, &generation); r != 0 && failure == 0) failure = r;
    // The internal-file store is committed behind the pages and dropped.
    if (const int32_t r = b4IntFileCommit(); store && r != 0 && failure == 0) failure = r;
    m_a4term(db);
    if (const int32_t r = m_aiccls(workFile); r != 0 && failure == 0) failure = r;
    if (const int32_t r = m_aiccls(masterFile); r != 0 && failure == 0) failure = r;
    return failure;
}

}  // namespace

int32_t& b1CompactOptions()
{
    static int32_t options = 0;
    return options;
}

extern "C" {

int32_t b1CopyNamedSets(int32_t source, int32_t target)
{
    int32_t previous = 0;
    m_a5xvcb(source, &previous);
    auto done = [&](int32_t code) {
        select(previous);
        return code == 0 ? 0 : kv::fail(code);
    };
    int32_t count = 0;
    m_a5gsn(&count);
    if (count <= 0) return done(1);
    std::vector<int32_t> sets(static_cast<size_t>(count));
    int32_t listed = 0;
    if (m_a5gsa(sets.data(), count, &listed) != 0 || listed != count) return done(2);
    std::vector<int32_t> copies(sets.size(), 0);
    for (size_t i = 0; i < sets.size(); ++i) {
        char name[101] = {};
        int32_t length = 0;
        m_a5inqs(sets[i], name, 100, &length);
        const int32_t kind = m_a4gcc(sets[i]) - 10000000;
        select(target);
        int32_t made = 0;
        m_a5iqsi(name, length, &made);
        if (made == 0) m_a5cs(name, length, kind, &made);
        select(source);
        if (made == 0) return done(2);
        copies[i] = made;
    }
    auto copyOf = [&](int32_t set) {
        const auto at = std::find(sets.begin(), sets.end(), set);
        return at == sets.end() ? 0 : copies[static_cast<size_t>(at - sets.begin())];
    };
    for (size_t i = 0; i < sets.size(); ++i) {
        const int32_t set = sets[i];
        if (m_a4gcc(set) - 10000000 == 2) {
            for (const auto& [relation, partner] : {std::pair{6, -7}, std::pair{7, 8}}) {
                int32_t ids[2] = {}, n = 0, cursor = 0;
                m_a4sf(set, relation, ids, 2, &n, &cursor);
                if (n == 0) continue;
                const int32_t other = n == 1 && cursor == 0 ? copyOf(ids[0]) : 0;
                if (other == 0) return done(3);
                select(target);
                m_a4l(copies[i], relation, other, partner);
                select(source);
            }
            const std::vector<int32_t> words = kvroots::dataWords(set);
            for (size_t w = 9; w < words.size(); ++w)
                if (words[w] != 0) return done(3);
        } else {
            const std::vector<int32_t> words = kvroots::dataWords(set);
            select(target);
            kvroots::writeWords(copies[i], words);
            select(source);
        }
    }
    return done(0);
}

int32_t compactSaveDatabase(int32_t version, const char* path, int32_t length)
{
    const ShellServices& s = shellServices();
    const int32_t source = currentDb();
    const size_t n = length < 0 ? std::strlen(path) : static_cast<size_t>(length);
    const std::string target(path, std::min(n, kPathLimit));
    if (target.empty()) return kv::fail(1);

    // The new file is made beside the target and takes its name only when complete.
    const std::string folder = folderOf(target);
    std::string temporary, work, ignoredValue;
    if (fileExists(target) && ::access(kvsys::nativePath(folder.empty() ? "." : folder).c_str(), W_OK) != 0)
        return kv::fail(1);
    if (!keyValue("TEMPORARY", ignoredValue) || !makeWorkName(work)) return kv::fail(1);
    if (!temporaryBeside(folder, temporary)) {
        removeFile(work);
        return kv::fail(1);
    }
    int32_t masterFile = 0, workFile = 0, db = 0;
    const int32_t opened =
        version == 0 ? b1OpenDb(&masterFile, &workFile, temporary.c_str(), work.c_str(), &db, "OI", "INTO", 0)
                     : open_drawing_db(1, 16, &masterFile, &workFile, temporary.c_str(), work.c_str(), &db, "OI",
                                       "INTO", 0, 0);
    if (opened != 0) {
        select(source);
        removeFile(temporary);
        removeFile(work);
        return kv::fail(1);
    }
    // The copy keeps relation slots where they are: the target takes the drawing's
    // named-slot mode (a drawing in mode 0 would lose its links in a mode-1 target).
    select(source);
    const int32_t slotMode = m_a4qrmod() != 0 ? 1 : 0;
    select(db);
    m_a4srmod(slotMode);
    // The target's open loaded its own relation tables: the walk reads the drawing's.
    select(source);
    b4DbInit();
    m_k4writ2(source, 0);

    bool copying = false;
    auto endCopy = [&] {
        select(source);
        a5CopyUnmark();
        a5CopyEnd();
        a5CopySetDbs(0, 0);
        copying = false;
    };
    bool store = false;
    auto failed = [&](int32_t code) {
        if (copying) endCopy();
        select(db);
        if (store) {
            b4IntFileSelect();
            b4IntFileFinish("CANCEL");
        }
        if (b1CloseDb(masterFile, workFile, &db, "CANCEL", nullptr, 0) == 0) removeFile(temporary);
        if (store) b4IntFileCommit();
        removeFile(work);
        select(source);
        if (store) b4IntFileSelect();
        if (version < 0) m_a2sdbver(1);
        return kv::fail(code);
    };

    if (s.awSheetsBeforeSave() >= 1) return failed(2);
    kv::attributes::api().arLoadItems();
    b1CadEnvSave(1);
    b1DrawingSettingsSave();
    // The sets and options stay loaded: the drawing remains open after a copy.
    b5term(1);
    b4term(1);
    s.alSubstSave(1);
    select(source);
    if (b1CopyNamedSets(source, db) != 0) return failed(2);
    const std::vector<int32_t> setMembers = namedSetMembers();

    a5CopySetDbs(source, db);
    a5CopyBegin();
    copying = true;
    if (B1CSENT() != 0) return failed(3);
    const std::vector<int32_t> files = enterInternalFiles();
    // Members already entered by the roots above are passed over.
    for (size_t at = 0; at < setMembers.size(); at += 100)
        a5CopyAddRoots(setMembers.data() + at, static_cast<int32_t>(std::min<size_t>(100, setMembers.size() - at)));
    if (const int32_t r = b4CopyQueue(1); r != 0 && r != 1003) return failed(4);
    if (copyRecordsByType() != 0) return failed(5);
    if (B1CSRES(source, db) != 0) {
        // The step's own code (1000 x step + code) stays in azerr: it tells which root failed.
        const int32_t detail = azerr;
        failed(6);
        azerr = detail;
        return 6;
    }
    if (hookDbCompSave(source, db) != 0) return failed(7);
    endCopy();
    if (!files.empty()) {
        store = true;
        const bool copied = copyInternalFiles(source, db, masterFile, files);
        select(source);
        b4IntFileSelect();
        if (!copied) return failed(4);
    }

    if (version != 0) {
        select(db);
        toOlderFormat(version);
    }
    select(db);
    kv::attributes::api().arCloseKeyFiles(0);
    if (closeTarget(masterFile, workFile, db, store) != 0) {
        db = 0;
        removeFile(work);
        removeFile(temporary);
        select(source);
        if (version < 0) m_a2sdbver(1);
        return kv::fail(10);
    }
    if (version < 0) m_a2sdbver(1);
    select(source);
    if (store) b4IntFileSelect();
    removeFile(work);
    s.b0ClearSavedSelection();
    if (renameOver(temporary, target) != 0) {
        removeFile(temporary);
        return kv::fail(10);
    }
    return 0;
}

int32_t b1CompactDrawing(int32_t reopen, int32_t options, const char* path)
{
    (void)reopen;
    const ShellServices& s = shellServices();
    if (s.awSubViewResizing() != 0) return kv::fail(-7);
    const DrawingSlot* e = slotEntry(b1CurrentSlot());
    if (!e || e->db == 0 || !path || !*path) return kv::fail(-1);
    const std::string target(path, std::min(std::strlen(path), kPathLimit));
    Busy busy(2022);
    if (options != 0) {
        undo_begin("DB最適化");
        bool ok = true;
        if ((options & 1) != 0 && b0CSdel() != 0) ok = false;
        if (ok && (options & 14) != 0 && kv::parts::api().abcsdl(options) != 0) ok = false;
        if (!ok) {
            undo_abort();
            return kv::fail(-6);
        }
        undo_end_plain();
        undo_clear();
    }
    const std::string own = fieldText(e->drawingPath);
    const bool ownFile = kvroots::samePath(target, own);
    // Onto the drawing's own file the copy waits beside it until the drawing is closed.
    std::string compacted = target;
    if (ownFile) {
        std::string value;
        if (!keyValue("TEMPORARY", value) || !temporaryBeside(folderOf(target), compacted)) return kv::fail(-2);
        removeFile(compacted);
    }
    if (const int32_t r = compactSaveDatabase(0, compacted.c_str(), -1); r != 0) return kv::fail(r);
    if (b1FXCLS(2) != 0) {
        if (ownFile) removeFile(compacted);
        return kv::fail(-3);
    }
    if (ownFile) {
        if (renameOver(compacted, target) != 0) return kv::fail(-4);
    } else {
        removeFile(b1BackupName(target));
    }
    Busy opening(2020);
    if (b1OpenByName(target.c_str(), static_cast<int32_t>(target.size())) != 0) return kv::fail(-5);
    B1DBVE(1);  // before the settings load, as in the drawing's restore (tool 102)
    b1sdld();
    b1RestoreScreenInfo();
    return 0;
}

int32_t b1CompactReopen(int32_t options, const char* path) { return b1CompactDrawing(1, options, path); }

int32_t b1CompactSaveByName(const char* name, int32_t length)
{
    if (!name || length == 0) return kv::fail(1);
    return compactSaveDatabase(0, name, length);
}

int32_t b1SaveOldFormat(const char* path)
{
    const ShellServices& s = shellServices();
    if (s.awSubViewResizing() != 0) return kv::fail(-7);
    const DrawingSlot* e = slotEntry(b1CurrentSlot());
    if (!e || e->db == 0 || !path || !*path) return kv::fail(-1);
    if (kvroots::samePath(path, fieldText(e->drawingPath))) return kv::fail(-1);
    Busy busy(2022);
    if (const int32_t r = compactSaveDatabase(-1, path, -1); r != 0) return r;
    kv::shell::shellFileMenuHooks().addRecent(path, static_cast<int32_t>(std::strlen(path)));
    return 0;
}

}  // extern "C"
