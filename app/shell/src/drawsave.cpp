// Saving and closing drawings: the kernel-level save with its retry
// question, save in place, save under a new name by whole copy, the save
// commands 103 and 104 with the save dialog, the close of a slot and
// command 108 with the save question.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "db/intfile.h"
#include "db/options.h"
#include "db/relations.h"
#include "drawfiles_internal.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/journal.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwa4/recordlayer.h"
#include "hlwaz/status.h"
#include "kvsys/filefault.h"
#include "kvsys/path.h"
#include "output/api.h"
#include "shell/captions.h"
#include "shell/config.h"
#include "shell/dialogs.h"
#include "shell/drawfiles.h"
#include "shell/envrec.h"
#include "shell/driver.h"
#include "shell/files.h"
#include "shell/hooks.h"
#include "shell/screenlayout.h"
#include "shell/services.h"
#include "shell/shellhooks.h"
#include "shell/sessionparts.h"
#include "shell/slots.h"
#include "shell/undo.h"

using namespace kvdraw;

namespace {

int32_t gLastSaveAnswer = 0;

bool pathEndsWith(const std::string& path, std::string_view end)
{
    return path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
}

// The process whose scratch copy beside a drawing a name is: ".kvsave<pid>.klv3"
// of a save under a new name, "<name>.kvtmp<pid>" of a backup copy; 0 for
// any other name.
pid_t scratchOwner(const std::string& name)
{
    auto number = [](const std::string& digits) -> pid_t {
        if (digits.empty() || digits.size() > 9 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return 0;
        return static_cast<pid_t>(std::stol(digits));
    };
    constexpr std::string_view kSave = ".kvsave", kSaveEnd = ".klv3", kCopy = ".kvtmp";
    if (name.starts_with(kSave) && name.ends_with(kSaveEnd) && name.size() > kSave.size() + kSaveEnd.size())
        return number(name.substr(kSave.size(), name.size() - kSave.size() - kSaveEnd.size()));
    if (const size_t at = name.rfind(kCopy); at != std::string::npos && at > 0)
        return number(name.substr(at + kCopy.size()));
    return 0;
}

// The scratch copies that a killed process left in a drawing's folder go
// with the next save into it; those of running processes stay.
void removeStaleCopies(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(kvsys::nativePath(folder.empty() ? "." : folder), ec)) {
        const pid_t pid = scratchOwner(e.path().filename().string());
        std::error_code statError;
        if (pid <= 0 || pid == ::getpid() || !fs::is_regular_file(e.symlink_status(statError))) continue;
        // EPERM: a running process of another user.
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        fs::remove(e.path(), statError);
    }
}

// A drawing counts as named when it has a path and is not an unsaved new drawing.
int32_t namedState(int32_t slot)
{
    int32_t answer = 2;
    b1IsFreshDrawing(slot, &answer);
    return answer == 1 ? 1 : -1;
}

}  // namespace

bool kvdraw::drawingChanged()
{
    int32_t deleted = 0;
    m_a4hck2(&deleted);
    // One page of each list tells whether anything changed.
    std::vector<int32_t> added(4096), changed(4096);
    int32_t newCount = 0, changedCount = 0, cursor = 0;
    const int32_t r = m_a4hck1(added.data(), 4096, &newCount, changed.data(), 4096, &changedCount, &cursor);
    return deleted != 0 || r != 0 || newCount > 0 || changedCount > 0;
}

extern "C" {

int32_t b1save(int32_t masterFile, int32_t workFile, int32_t* db, const char* disposition, const char* note,
               int32_t noteLength)
{
    (void)workFile;
    if (*db == 0) return 0;
    int32_t previous = 0;
    m_a5xvcb(*db, &previous);
    b4DbTerm();
    char text[41] = {};
    const int32_t textLength = std::clamp(noteLength, 0, 40);
    if (note && textLength > 0) std::memcpy(text, note, static_cast<size_t>(textLength));
    m_a2usav(0);
    int32_t generation = 0;
    auto close = [&] {
        b4IntFileFinish(disposition);
        const int32_t r = m_a4clos(disposition, text, textLength, &generation);
        // The internal files go behind the pages only once the pages are in:
        // written behind a drawing file whose close failed, they would
        // replace the data its last save left there.
        if (r == 0) b4IntFileCommit();
        return r;
    };
    // A failed close leaves the drawing file as it was and the database open,
    // its changes also saved in the work file: the user may try again, or
    // decline and go on with the open drawing (and save it elsewhere).
    int32_t r = close();
    while (r >= 4 && r <= 7 && ask(601, 1, 4, 1) == 1) r = close();
    if (r != 0) {
        if (r >= 8 && r <= 10) b1Report("b1save", 10113, r);
        m_a2usav(1);
        b4DbInit();
        if (previous != 0 && previous != *db) {
            int32_t ignored = 0;
            m_a5xvcb(previous, &ignored);
        }
        return kv::fail(r * 100 + 1);
    }
    if (const int32_t d = m_a4open(generation); d != 0) return kv::fail(d * 100 + 2);
    m_a2usav(1);
    b4DbInit();
    b4IntFileAttach(masterFile);
    if (previous != 0 && previous != *db) {
        int32_t ignored = 0;
        m_a5xvcb(previous, &ignored);
    }
    return 0;
}

int32_t b1dbsv(int32_t slot, int32_t flag)
{
    if (slot < 1 || !slotOpen(slot)) return 0;
    Busy busy(2022);
    int32_t code = 0, r = 0;
    if (slot != b1CurrentSlot() && b1SelectSlot(slot) != 0)
        code = 2;
    else if (shellServices().awSheetsBeforeSave() >= 1 || b1PrepareSave(slot, flag) != 0)
        code = 3;
    else {
        DrawingSlot& e = *slotEntry(slot);
        const std::string drawing = fieldText(e.drawingPath);
        removeStaleCopies(drawing.substr(0, drawing.find_last_of("/\\") + 1));
        r = b1save(e.masterFile, e.workFile, &e.db, "OVERC", nullptr, 0);
        if (r == 0) {
            b1AutoBackupDelete();
            return 0;
        }
        code = 4;
    }
    b1Report("b1dbsv", 10112, r);
    return kv::fail(code);
}

int32_t b1SaveAs(int32_t slot, int32_t flag, const char* path, int32_t length)
{
    DrawingSlot* e = slotEntry(slot);
    if (!e || e->db == 0) return kv::fail(1);
    const std::string target(path, static_cast<size_t>(std::clamp(length, 0, 260)));
    if (target == fieldText(e->drawingPath)) return b1dbsv(slot, flag);
    Busy busy(2022);
    const int32_t old = e->db;
    const ShellServices& s = shellServices();
    if (s.awSheetsBeforeSave() >= 1) return kv::fail(1);
    undo_clear();
    if (b1PrepareSave(slot, flag) != 0) return kv::fail(1);
    m_k4writ2(old, 0);
    InProgramFolder folder;

    // The new drawing is written beside the target under a temporary name and
    // replaces it only once saved: any failure leaves the old target as it was.
    const std::string nativeTarget = kvsys::nativePath(target);
    if (fileExists(target) && ::access(nativeTarget.c_str(), W_OK) != 0) return kv::fail(2);
    const size_t cut = target.find_last_of("/\\");
    const std::string dir = cut == std::string::npos ? std::string() : target.substr(0, cut + 1);
    const std::string temporary = dir + ".kvsave" + std::to_string(::getpid()) + ".klv3";
    removeStaleCopies(dir);
    removeFile(temporary);
    std::string work;
    if (!makeWorkName(work)) return kv::fail(2);

    int32_t masterFile = 0, workFile = 0, db = 0;
    if (b1OpenDb(&masterFile, &workFile, temporary.c_str(), work.c_str(), &db, "OI", "INTO", 0) != 0) {
        removeFile(temporary);
        removeFile(work);
        int32_t ignored = 0;
        m_a5xvcb(old, &ignored);
        return kv::fail(3);
    }
    bool journalMoved = false;
    auto dropNew = [&](int32_t code) {
        // A journal that went with the copy goes with the new database; the
        // open drawing starts a fresh one (its history was cleared above).
        if (journalMoved && kv::shell::undoJournalState().database != 0) undo_close();
        b1CloseDb(masterFile, workFile, &db, "CANCEL", nullptr, 0);
        removeFile(temporary);
        removeFile(work);
        int32_t ignored = 0;
        m_a5xvcb(old, &ignored);
        if (journalMoved) s.b1UndoOn();
        return kv::fail(code);
    };
    // The copy replaces every cell of the new database, the records of its own
    // key files (the schema its open made) among them: those ids are dropped
    // unwritten, or their stale blocks would later be written over the copied ones.
    int32_t ignored = 0;
    m_a5xvcb(db, &ignored);
    b4DbTerm();
    m_k4free(db);
    if (m_a4ngdb(old, db) != 0) return dropNew(4);
    // The copy took the kernel's journal state of old with it: the journal
    // must be closed on the new database, not on old, or the new one keeps
    // links to a journal database that is gone.
    journalMoved = kv::shell::undoJournalState().database != 0;
    kv::shell::undoFollowDatabase(old, db);
    b4IntFileRekey(old, db, masterFile);
    if (b1dbs2(old, db) != 0) {
        // Not saved (a full disk): the open drawing keeps its internal files.
        b4IntFileRekey(db, old, e->masterFile);
        return dropNew(5);
    }
    // Saved: only now does the new file take the target's name, which the
    // synced folder keeps through a power loss.
    if (kvsys::fileRename(kvsys::nativePath(temporary).c_str(), nativeTarget.c_str()) != 0) return dropNew(5);
    kvsys::fileSyncFolderOf(nativeTarget.c_str());
    b4IntFileAttach(masterFile);

    const std::string oldDrawing = fieldText(e->drawingPath);
    const std::string oldWork = fieldText(e->workPath);
    b1AutoBackupDelete();
    // The journal starts again on the new database.
    if (kv::shell::undoJournalState().database != 0) undo_close();
    int32_t oldDb = old;
    b1CloseDb(e->masterFile, e->workFile, &oldDb, "CANCEL", nullptr, 0);
    removeFile(oldWork);
    // A never-saved new drawing leaves no file behind.
    if (b1SlotUntitled(slot) || fileSize(oldDrawing) == 0) removeFile(oldDrawing);
    e->masterFile = masterFile;
    e->workFile = workFile;
    setField(e->drawingPath, target);
    setField(e->workPath, work);
    e->db = db;
    e->openMode = 0;
    setUntitled(slot, false);
    m_a5xvcb(db, &ignored);
    b1AutoBackupState().lastBackupDb = 0;
    b1AutoBackupAllow(0);
    b1AutoBackupDelete();
    s.b1UndoOn();
    b1SetTitleFromPath(slot);
    kv::shell::shellFileMenuHooks().addRecent(target.data(), static_cast<int32_t>(target.size()));
    return 0;
}

int32_t B1GDBR(const char* currentPath, int32_t currentLength, char* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    std::string folder;
    if (!keyValue("DBSERVER", folder)) return kv::fail(3);
    const std::string current(currentPath ? currentPath : "",
                              currentPath ? static_cast<size_t>(std::clamp(currentLength, 0, 260)) : 0);
    if (current.find_first_of("/\\") == std::string::npos ||
        ::access(kvsys::nativePath(folder.empty() ? "." : folder).c_str(), R_OK | X_OK) != 0)
        return kv::fail(4);
    std::string initial;
    int32_t named = 2;
    b1IsFreshDrawing(b1CurrentSlot(), &named);
    if (named == 1) {
        initial = current.substr(current.find_last_of("/\\") + 1);
        for (const char* end : {".klv", ".dbm"})
            if (pathEndsWith(initial, end)) initial.resize(initial.size() - 4);
    }
    const std::string start = drawingDialogFolder(folder, named == 1 ? current : std::string());
    for (;;) {
        int32_t n = 0;
        const int32_t r = saveFileDialogDefault(1, 0, start.c_str(), initial.c_str(), buffer, capacity, &n);
        if (r == 2) {
            b1Report("B1GDBR", 10125, 1);
            continue;
        }
        if (r != 0) return kv::fail(1);
        const std::string path(buffer, static_cast<size_t>(n));
        if (!pathEndsWith(path, ".klv3")) {
            b1Report("B1GDBR", 10126, 0);
            continue;
        }
        const size_t cut = path.find_last_of("/\\");
        const std::string chosenFolder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
        if (chosenFolder.empty() || ::access(kvsys::nativePath(chosenFolder).c_str(), R_OK | X_OK) != 0) {
            b1Report("B1GDBR", 10127, 0);
            continue;
        }
        const int32_t index = b1ConfigKeyIndex("DBSERVER", 8);
        if (index >= 0)
            b1SetConfigValueAt(index, 0, chosenFolder.data(), static_cast<int32_t>(chosenFolder.size()));
        noteDrawingDialogFolder();
        *length = n;
        return 0;
    }
}

// Saves slot 1 under a name asked by the dialog; 0 saved, 1 cancelled, 3 failed.
static int32_t saveThroughDialog(int32_t flag)
{
    const DrawingSlot& e = *slotEntry(1);
    const std::string current = fieldText(e.drawingPath);
    char buffer[261];
    int32_t length = 0;
    if (B1GDBR(current.data(), static_cast<int32_t>(current.size()), buffer, 260, &length) != 0) return 1;
    return b1SaveAs(b1CurrentSlot(), flag, buffer, length) == 0 ? 0 : 3;
}

int32_t B1FOSAV(void)
{
    if (!slotOpen(1)) return kv::fail(1);
    const DrawingSlot* e = slotEntry(b1CurrentSlot());
    if (e && e->openMode == 1) {
        b1Report("B1FOSAV", 40, 0);
        return 0;
    }
    const std::string path = fieldText(slotEntry(1)->drawingPath);
    int32_t r = 0;
    if (namedState(1) == 1 && pathEndsWith(path, "3")) {
        r = b1dbsv(1, 1) == 0 ? 0 : 3;
    } else {
        r = saveThroughDialog(1);
        if (r == 1) return 0;
    }
    if (r != 0) return kv::fail(3);
    m_a4hset();
    return 0;
}

int32_t b1SaveAsCmd(const char* name, int32_t length)
{
    if (!slotOpen(1)) return kv::fail(1);
    if (name && length > 0 && name[0] != ' ') {
        if (b1SaveAs(1, 1, name, std::min(length, 260)) != 0) return kv::fail(3);
    } else {
        const int32_t r = saveThroughDialog(1);
        if (r == 1) return 0;
        if (r != 0) return kv::fail(3);
    }
    m_a4hset();
    return 0;
}

int32_t b1CadEnvSave(int32_t flag)
{
    if (b1CurrentSlot() != 1) return 0;
    static const char kSet[] = "ＣＡＤ環境";
    int32_t set = 0;
    if (m_a5iqsi(kSet, static_cast<int32_t>(sizeof kSet - 1), &set) != 0 || set == 0) {
        if (flag == 0) return 0;
        m_a5cs(kSet, static_cast<int32_t>(sizeof kSet - 1), 2, &set);
        if (set == 0) return kv::fail(1);
    }
    if (flag == 0) return 0;
    if (const int32_t r = b1ScreenWriters(set); r != 0) return kv::fail(100 + azerr);
    return 0;
}

int32_t b1DrawingSettingsSave(void)
{
    // The drawing-scope settings records go into the drawing's "設定".
    return b1SaveDrawingSettings() == 0 ? 0 : kv::fail(1);
}

// ---- closing ----

int32_t b1dbcl(int32_t mode, int32_t slot)
{
    stopBackupTimer();
    if (slot < 1 || !slotOpen(slot)) return 0;
    Busy busy(2021);
    const int32_t remembered = b1CurrentSlot();
    int32_t code = 0;
    {
        if (slot != remembered && b1SelectSlot(slot) != 0) code = 4;
        if (code == 0) {
            if (b1CloseResets(slot) != 0) code = 3;
            gLastSaveAnswer = 0;
        }
        if (code == 0 && slot != remembered && remembered != 0 && b1SelectSlot(remembered) != 0) code = 4;
    }
    if (code == 0) {
        InProgramFolder folder;
        DrawingSlot& e = *slotEntry(slot);
        const std::string drawing = fieldText(e.drawingPath);
        const std::string work = fieldText(e.workPath);
        if (!folder.ok()) code = 1;
        if (code == 0) {
            int32_t previous = 0;
            b1SwitchSlot(slot, &previous);
            if (mode == 0) b1AutoBackupDelete();
            b1SwitchSlot(previous, &previous);
            int32_t selected = 0;
            m_a5xvcb(e.db, &selected);
            b4IntFileFinish("CANCEL");
            const int32_t r = b1CloseDb(e.masterFile, e.workFile, &e.db, "CANCEL", nullptr, 0);
            b4IntFileCommit();
            removeFile(work);
            if (r != 0) code = 2;
            // A new drawing that was never saved leaves no file behind.
            if (b1SlotUntitled(slot) || fileSize(drawing) == 0) removeFile(drawing);
            setUntitled(slot, false);
            if (b1AutoBackupState().lastBackupDb != 0) b1AutoBackupState().lastBackupDb = 0;
        }
    }
    if (code != 0) {
        int32_t ignored = 0;
        b1SwitchSlot(remembered, &ignored);
        b1Report("b1dbcl", 10057, code);
        return kv::fail(code);
    }
    return 0;
}

int32_t b1CloseSlot(int32_t slot) { return b1dbcl(0, slot); }
int32_t b1CloseSlotKeep(int32_t slot) { return b1dbcl(1, slot); }

int32_t b1CloseDamagedDrawings(void)
{
    int32_t closed = 0;
    for (int32_t n = 1; n <= b1SlotTable().slotCount; ++n) {
        if (!slotOpen(n)) continue;
        const int32_t damage = m_a2qdmg(b1SlotDbId(n));
        if (damage == 0) continue;
        b1Report("KLVMAIN", 10123, damage);
        // The kernel writes nothing of a damaged database; the backup copy
        // may hold the user's last work and stays.
        b1CloseSlotKeep(n);
        b1FreeSlot(n);
        ++closed;
    }
    if (closed > 0) azerr = 10123;
    return closed;
}

void b1AskSave(int32_t which, int32_t* answer)
{
    *answer = 0;
    std::string text;
    if (which == -1)
        text = "新規データ";
    else if (which == 1) {
        text = fieldText(slotEntry(1)->drawingPath);
        if (text.size() <= 3) return;
    } else
        return;
    *answer = askText(text + "  を作業中です。保存しますか？", 3, 5, 1);
    if (*answer == 1 || *answer == 2) gLastSaveAnswer = *answer;
}

int32_t b1LastSaveAnswer(void) { return gLastSaveAnswer; }

int32_t b1FXCLS(int32_t mode)
{
    const ShellServices& s = shellServices();
    if (b1CurrentSlot() == 0) return 0;
    if (mode != 0 && mode != 2 && s.awSubViewResizing() != 0) return 16;
    auto refuse = [](int32_t code) {
        b1PendingFile() = PendingFile{};
        return code;
    };
    if (kv::output::api().brPrinting() != 0) {
        b1Report("b1FXCLS", 50, 0);
        return refuse(1);
    }
    if (mode == 3) return refuse(1);
    if (!slotOpen(1)) return 0;
    int32_t answer = 0;
    const DrawingSlot& current = *slotEntry(b1CurrentSlot());
    if (current.openMode == 1 && mode != 2) {
        b1Report("b1FXCLS", 40, 0);
        answer = 2;
    } else {
        const int32_t named = namedState(1);
        if (mode != 0)
            answer = mode;
        else if (kvdraw::drawingChanged())
            b1AskSave(named, &answer);
        else
            answer = 2;
        if (answer == 3 || answer == 0) return refuse(1);
        if (answer == 1) {
            const std::string path = fieldText(slotEntry(1)->drawingPath);
            int32_t r = 0;
            if (named == 1 && pathEndsWith(path, "3"))
                r = b1dbsv(1, 0) == 0 ? 0 : 3;
            else
                r = saveThroughDialog(0);
            if (r == 1) return refuse(1);
            // The work file and backups may hold the only copy of the changes: keep everything.
            if (r != 0) {
                b1Report("b1FXCLS", 10124, 0);
                return refuse(1);
            }
        }
    }
    if (hookDbCloseBefore(1) != 0) return refuse(1);
    const int32_t r = answer == 4 ? b1CloseSlotKeep(1) : b1CloseSlot(1);
    b1FreeSlot(1);
    for (int32_t n = 2; n <= b1SlotTable().slotCount; ++n) {
        if (!slotOpen(n)) continue;
        if (answer == 4)
            b1CloseSlotKeep(n);
        else
            b1CloseSlot(n);
        b1FreeSlot(n);
    }
    return r == 0 ? 0 : 3;
}

}  // extern "C"
