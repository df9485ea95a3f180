// The automatic backup, the pre-write step of every writer of a drawing, the
// set-up of a drawing after its open, and the small slot services of the
// drawing commands (title, names, the untitled test, the database switch of
// a save under a new name).
#include <algorithm>
#include <array>
#include <cstring>

#include "attributes/api.h"
#include "db/intfile.h"
#include "db/options.h"
#include "db/relations.h"
#include "db/setstore.h"
#include "db/coordsys.h"
#include "drawfiles_internal.h"
#include "drawgen/api.h"
#include "hlwa4/fileio.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwa4/recordlayer.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "parts/api.h"
#include "schedule/api.h"
#include "shell/captions.h"
#include "shell/drawfiles.h"
#include "shell/driver.h"
#include "shell/hooks.h"
#include "shell/namedroots.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "kvsys/debugout.h"

using namespace kvdraw;

namespace {

AutoBackupState gBackup;
std::array<uint8_t, 20> gDisplaySwitches{};

// Rebuilds the three names when the current drawing differs from the one they were built for.
bool currentNames()
{
    const int32_t slot = b1CurrentSlot();
    const DrawingSlot* e = slotEntry(slot);
    if (!e || e->db == 0) return false;
    if (e->db != gBackup.lastBackupDb) {
        const std::string drawing = fieldText(e->drawingPath);
        gBackup.workName = fieldText(e->workPath);
        gBackup.backupName = b1BackupName(drawing);
        gBackup.internalName = b1InternalName(drawing);
        gBackup.lastBackupDb = e->db;
    }
    return !gBackup.backupName.empty();
}

// The backup of the current drawing, due or not: its work file and internal
// files copied beside it. 0 (also when the copy failed), or the status of the
// failing step.
int32_t backUpCurrent()
{
    const int32_t slot = b1CurrentSlot();
    // A drawing that would be its own backup (houseW) is never backed up.
    if (!currentNames()) {
        b1AutoBackupReset();
        return 0;
    }
    gBackup.backupState = 2;
    auto failed = [] {
        if (gBackup.backupState == 2) gBackup.backupState = 1;
        return azerr != 0 ? azerr : 1;
    };
    if (b1PrepareSave(slot, 1) != 0) return failed();
    b4IntFileCheckpoint();
    if (m_a4wsav() != 0) return failed();
    // The copy lands beside the drawing under a temporary name first; a failed
    // copy leaves the backup due and is reported once per run.
    const int32_t copied = copyReplacing(gBackup.workName, gBackup.backupName);
    if (copied == 0) b4IntFileExport(gBackup.internalName.c_str());
    if (copied != 0) {
        if (!gBackup.copyFailureReported) {
            gBackup.copyFailureReported = true;
            kvsys::debugOutput("backup copy to " + gBackup.backupName + " failed: " + std::to_string(copied) + "\n");
            b1Report("b1AutoBackup", 10124, copied);
        }
        gBackup.backupState = 1;
        return 0;
    }
    b1AutoBackupReset();
    restartBackupTimer(gBackup.timeAuto);
    gBackup.backupState = 1;
    return 0;
}

}  // namespace

AutoBackupState& b1AutoBackupState() { return gBackup; }

uint8_t* b1DisplaySwitches() { return gDisplaySwitches.data(); }

void b1ResetDrawingFiles()
{
    gBackup = AutoBackupState{};
    gDisplaySwitches.fill(0);
    for (int32_t n = 1; n <= 10; ++n) setUntitled(n, false);
    b1SetQuestionSink(nullptr);
    resetDrawingDialogFolder();
}

extern "C" {

void b1AutoBackupReset(void)
{
    gBackup.tickCount = 0;
    gBackup.clickCount = 0;
}

void b1AutoBackupAllow(int32_t openMode) { gBackup.backupAllowed = openMode == 0 ? 1 : 0; }

void b1TimeAutoGet(int32_t* seconds) { *seconds = gBackup.timeAuto; }

void b1BackupTick(void) { ++gBackup.tickCount; }

void b1BackupClick(void) { ++gBackup.clickCount; }

int32_t b1AutoBackup(void)
{
    const int32_t slot = b1CurrentSlot();
    if (gBackup.backupState == 0 || !slotOpen(slot) || gBackup.backupAllowed != 1) return 0;
    if (gBackup.tickCount <= 0 && gBackup.clickCount <= gBackup.clickAuto) return 0;
    if (shellServices().awSubViewResizing() != 0) return kv::fail(2);
    return backUpCurrent();
}

int32_t b1AutoBackupDelete(void)
{
    if (!slotOpen(b1CurrentSlot()) || gBackup.backupAllowed != 1) return 0;
    if (!currentNames()) return 0;
    removeFile(gBackup.backupName);
    const int32_t r = m_aicdel(gBackup.internalName.c_str());
    gBackup.lastBackupDb = 0;
    return fileExists(gBackup.internalName) ? (r != 0 ? r : 1) : 0;
}

int32_t b1PrepareSave(int32_t slot, int32_t keep)
{
    if (hookDbSaveBefore(slot) != 0) return kv::fail(1);
    int32_t flags = 1;
    if (keep == 0) {
        undo_clear();
        flags = 3;
    }
    b5term(flags);
    b4term(flags);
    shellServices().alSubstSave(flags);
    if (slot == 1) {
        if (b1CadEnvSave(1) != 0) return kv::fail(1);
        b1DrawingSettingsSave();
    }
    kv::schedule::api().ckScheduleSave();
    return 0;
}

// ---- set-up after open ----

namespace {

// A new drawing's file is the program's work file, no name of the user's.
std::string titleOf(int32_t slot, const DrawingSlot& e)
{
    return "[ " + (b1SlotUntitled(slot) ? std::string("新規") : fieldText(e.drawingPath)) + " ]";
}

}  // namespace

void b1SetTitleFromPath(int32_t slot)
{
    const DrawingSlot* e = slotEntry(slot);
    if (!e) return;
    const std::string caption = titleOf(slot, *e);
    b1SetCaptionText(1, caption.data(), static_cast<int32_t>(caption.size()));
    b1RefreshCaption();
}

void b1DropTitleOf(int32_t slot)
{
    const DrawingSlot* e = slotEntry(slot);
    if (!e || b1CaptionText(1) != titleOf(slot, *e)) return;
    b1SetCaptionText(1, "", 0);
}

int32_t b1DrawingOpened(int32_t slot)
{
    const ShellServices& s = shellServices();
    DrawingSlot& e = *slotEntry(slot);
    s.b1CheckOldDbVersion();
    b1SetTitleFromPath(slot);
    if (slot == 1) kv::materials::api().bcResetWorkTables();
    else {
        B1WSDL();
        s.awRefreshAllPopups();
    }
    a7ResetDocFrames();
    if (b1InitCoordSystem() != 0) return kv::fail(1);
    gDisplaySwitches.fill(2);
    if (slot == 1) {
        s.bwInitViewDefaults(1, 0);
        b1SetSlotView(slot, 0, 1);
        int32_t window = 0;
        if (s.awgwid(&window) == 0 && window > 0) {
            s.bwInitViewDefaults(window, 1);
            b1SetSlotView(slot, 1, window);
        }
        kv::materials::api().bcInitLights();
    }
    kv::drawgen::api().bzDrawingRoot();
    for (int32_t n = 1; n <= 4; ++n) kv::parts::api().abSelectDbSlot(n);
    kv::parts::api().abSetDbSlot(1);
    kv::materials::api().bcSelectTexDb();
    s.B0INIT();
    s.bwResetInputSwitches();
    kv::attributes::api().arLoadItems();
    kv::materials::api().bcResetPanelDisplay();
    m_a4hset();
    b1LoadReferenceTime();
    b1DropCadEnvView(1);
    s.awRebuildSheetEntries();
    kv::schedule::api().ckScheduleSetup(0);
    kv::schedule::api().ckRefresh();
    hookDbOpenAfter(slot);
    static const char kSet[] = "ＣＡＤ環境";
    int32_t set = 0;
    if (m_a5iqsi(kSet, static_cast<int32_t>(sizeof kSet - 1), &set) != 0 || set == 0)
        m_a5cs(kSet, static_cast<int32_t>(sizeof kSet - 1), 2, &set);
    // The undo journal starts afresh on this drawing.
    if (kv::shell::undoJournalState().database != 0) undo_close();
    undo_open();
    b5init();
    b1AutoBackupReset();
    if (!recoveringOpen()) b4IntFileAttach(e.masterFile);
    // The set-up's own records (the environment set) are no change of the user's.
    m_a4hset();
    return 0;
}

int32_t b1CurrentDrawingName(char* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    const DrawingSlot* e = slotEntry(b1CurrentSlot());
    if (!e || b1CurrentSlot() == 0) return kv::fail(2);
    const std::string name = fieldText(e->drawingPath);
    if (static_cast<int32_t>(name.size()) > capacity) return kv::fail(1);
    std::memcpy(buffer, name.data(), name.size());
    *length = static_cast<int32_t>(name.size());
    return 0;
}

void b1IsFreshDrawing(int32_t slot, int32_t* answer)
{
    const DrawingSlot* e = slotEntry(slot);
    const std::string name = e ? fieldText(e->drawingPath) : std::string();
    if (name.empty()) {
        *answer = 2;
        return;
    }
    // A new drawing keeps its untitled flag until its first save under a name,
    // whatever its file holds (a template fills it at once).
    if (b1SlotUntitled(slot)) {
        *answer = 0;
        return;
    }
    InProgramFolder folder;
    *answer = untitledName(name) && fileSize(name) == 0 ? 0 : 1;
}

int32_t b1SwitchDb(int32_t oldDb, int32_t newDb, const char* disposition, const char* text, int32_t textLength)
{
    int32_t previous = 0;
    m_a5xvcb(newDb, &previous);
    b4DbTerm();
    m_k4cvcb(oldDb, newDb);
    shellServices().b1ReplaceDbIds(oldDb, newDb);
    char note[41] = {};
    const int32_t n = std::clamp(textLength, 0, 40);
    if (text && n > 0) std::memcpy(note, text, static_cast<size_t>(n));
    b4IntFileFinish(disposition);
    int32_t generation = 0;
    const int32_t r = m_a4cls2(disposition, note, n, &generation);
    // The old database is whole: a failed switch hands its key files and
    // module states back, and the caller drops the new one.
    auto back = [&](int32_t code) {
        m_k4cvcb(newDb, oldDb);
        shellServices().b1ReplaceDbIds(newDb, oldDb);
        int32_t ignored = 0;
        m_a5xvcb(oldDb, &ignored);
        return kv::fail(code);
    };
    if (r != 0) return back(r);
    b4IntFileCommit();
    if (const int32_t d = m_a4open(0); d != 0) return back(d);
    b4DbInit();
    if (previous != 0 && previous != newDb) {
        int32_t ignored = 0;
        m_a5xvcb(previous, &ignored);
    }
    return 0;
}

int32_t b1dbs2(int32_t oldDb, int32_t newDb) { return b1SwitchDb(oldDb, newDb, "OVER", nullptr, 0); }

}  // extern "C"

void b1CloseDrawingsAtEnd()
{
    for (int32_t slot = 1; slot <= b1SlotTable().slotCount; ++slot) {
        if (!slotOpen(slot)) continue;
        if (slot != b1CurrentSlot() && b1SelectSlot(slot) != 0) continue;
        // Changes never saved stay in the backup copy, which the next open
        // offers to recover; an unchanged drawing leaves nothing behind.
        bool keep = false;
        if (drawingChanged() && gBackup.backupState != 0 && gBackup.backupAllowed == 1 && !b1SlotUntitled(slot) &&
            backUpCurrent() == 0)
            keep = fileExists(gBackup.backupName);
        if (keep)
            b1CloseSlotKeep(slot);
        else
            b1CloseSlot(slot);
        b1FreeSlot(slot);
    }
}
