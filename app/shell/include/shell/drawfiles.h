// Drawing files: the open of a drawing into a slot (with the recovery of a
// backup copy), new drawings in the temporary folder, save in place and
// under a new name, close with the save question, the automatic backup and
// the pre-write step, and the set-up of a drawing after its open.
//
// A drawing lives in two files: the drawing file the user names and a work
// file in the temporary folder that receives every change until a save.
//
// Invariants
//  - A failed open leaves no slot handed out and no database of the attempt open.
//  - Nothing of the user's is deleted before its replacement is on disk: save-as
//    writes the new drawing under a temporary name beside the target and renames
//    it over the target only after the new database is saved; the backup copy
//    goes to a temporary name beside the drawing and is renamed over the backup.
//  - A close whose requested save failed keeps the slot, its work file and its
//    backups: they may hold the only copy of the user's changes.
//  - A save that fails (a full disk) leaves the drawing file as it was and the
//    drawing open with its changes: no failure of a save is a fatal stop.
//  - A drawing whose backup name would be its own name has no backup.
//  - A closed drawing leaves no work or scratch file in the temporary folder.
#pragma once
#include <cstdint>
#include <string>

#include "hlwaz/export.h"

// Questions of the drawing files (catalogue numbers, or 0 for a composed
// text) go through one sink: tests answer them; default the message box.
// The answer is the place (1-3) of the pressed button.
using DrawingQuestionSink = int32_t (*)(int32_t number, const char* text, int32_t icon, int32_t buttons,
                                        int32_t defaultButton);
void b1SetQuestionSink(DrawingQuestionSink sink);

// The automatic-backup settings and counters.
struct AutoBackupState {
    int32_t backupState = 1;  // 0 off, 1 on and idle, 2 running
    int32_t timeAuto = 600;
    int32_t clickAuto = 100;
    int32_t userTimeAuto = 600;
    int32_t userClickAuto = 100;
    int32_t userSetTime = 600;
    int32_t tickCount = 0;
    int32_t clickCount = 0;
    int32_t backupAllowed = 0;
    int32_t lastBackupDb = 0;
    std::string workName, backupName, internalName;
    bool copyFailureReported = false;
};
AutoBackupState& b1AutoBackupState();
// The session end: closes every drawing still open, without a question. A
// changed drawing is backed up first (when its backups are on), so that its
// next open offers the changes; its work and scratch files go with the close.
void b1CloseDrawingsAtEnd();
// Drawing-file state back to the start of a run (tests).
void b1ResetDrawingFiles();
// The untitled flag of a slot: set when a new drawing is made, cleared by its first save-as.
bool b1SlotUntitled(int32_t slot);
// The 20 display switches of the current drawing.
uint8_t* b1DisplaySwitches();
// The backup names of a drawing path: last character replaced by "W", and "T"
// appended. A drawing whose backup name would be its own (houseW) has no
// backup: its backup name is empty.
std::string b1BackupName(const std::string& drawing);
std::string b1InternalName(const std::string& drawing);

extern "C" {
// ---- opening ----
// Opens a master and work file pair into a new database id and makes it current.
// kind 1 plain, 2 with a control value, 3 the work file as difference file
// (recovery). 0, or step * 100 + the callee's code (1 work file, 2 drawing
// file, 3 database id, 4 database open).
KV_EXPORT int32_t open_drawing_db(int32_t kind, int32_t cellSize, int32_t* masterFile, int32_t* workFile,
                                  const char* masterPath, const char* workPath, int32_t* db, const char* mode,
                                  const char* disposition, int32_t generation, int32_t control);
KV_EXPORT int32_t b1OpenDb(int32_t* masterFile, int32_t* workFile, const char* masterPath, const char* workPath,
                           int32_t* db, const char* mode, const char* disposition, int32_t generation);
KV_EXPORT int32_t b1OpenDbCtl(int32_t* masterFile, int32_t* workFile, const char* masterPath, const char* workPath,
                              int32_t* db, const char* mode, const char* disposition, int32_t generation,
                              int32_t control);
KV_EXPORT int32_t b1OpenDbWork(int32_t* masterFile, int32_t* workFile, const char* masterPath,
                               const char* workPath, int32_t* db, const char* mode, const char* disposition,
                               int32_t generation);
// Opens path into slot with open mode 0 (read-write), 1 (read-only) or 2.
// 0; 4 slot below 1; 5 empty path; 7 no work name; r * 1000 + 2 the open
// failed with r; e * 1000 + 3 the set-up after the open failed.
KV_EXPORT int32_t b1OpenSlot(int32_t slot, const char* path, int32_t length, int32_t mode);
// Command 101. 0; 1 slot 1 busy; 2 no new name or template; 3 open failed.
KV_EXPORT int32_t b1NewDrawing(void);
// Commands 102 (mode 0) and 109 (mode 1); name empty or beginning with a
// blank: none given. 0; -1 already open; 1, 2, 3; 4 dialog failure.
KV_EXPORT int32_t b1OpenDrawing(int32_t mode, const char* name);
KV_EXPORT int32_t b1OpenByName(const char* name, int32_t length);
KV_EXPORT int32_t b1OpenReadOnly(const char* name, int32_t length);
// The open dialog. 0 with the path; 1 cancelled (or a DXF/JWC file left
// pending); 3 no key DBSERVER; 4 its folder is not accessible.
KV_EXPORT int32_t B1GDBN(char* buffer, int32_t capacity, int32_t* length);
// The path of a new drawing in the temporary folder. 0; 1 cancelled after
// 99 taken names; 2 buffer too small; 3 no key TEMPORARY; 4 folder not accessible.
KV_EXPORT int32_t b1NewWorkName(char* buffer, int32_t capacity, int32_t* length);
// The value of key TEMPLATE (length 0 without one). 0; -1 longer than capacity - 1.
KV_EXPORT int32_t b1TemplatePath(char* buffer, int32_t capacity, int32_t* length);

// ---- saving ----
KV_EXPORT int32_t b1dbsv(int32_t slot, int32_t flag);
// The kernel-level save of one database: close with the disposition, reopen.
// A failed write asks 601 (try again); declined, the database stays open as
// before. 0; close failure * 100 + 1; reopen failure * 100 + 2.
KV_EXPORT int32_t b1save(int32_t masterFile, int32_t workFile, int32_t* db, const char* disposition,
                         const char* note, int32_t noteLength);
KV_EXPORT int32_t b1SaveAs(int32_t slot, int32_t flag, const char* path, int32_t length);
KV_EXPORT int32_t B1FOSAV(void);
KV_EXPORT int32_t b1SaveAsCmd(const char* name, int32_t length);
KV_EXPORT int32_t B1GDBR(const char* currentPath, int32_t currentLength, char* buffer, int32_t capacity,
                         int32_t* length);
KV_EXPORT int32_t b1CadEnvSave(int32_t flag);
KV_EXPORT int32_t b1DrawingSettingsSave(void);

// ---- closing ----
KV_EXPORT int32_t b1dbcl(int32_t mode, int32_t slot);
KV_EXPORT int32_t b1CloseSlot(int32_t slot);
KV_EXPORT int32_t b1CloseSlotKeep(int32_t slot);
// Closes every open drawing whose database was found damaged (m_a2qdmg)
// without writing it, backup copy kept, after message 10123 with the damage
// code; frees its slot. The number closed.
KV_EXPORT int32_t b1CloseDamagedDrawings(void);
KV_EXPORT void b1AskSave(int32_t which, int32_t* answer);
// The last answer of the save question (1 Yes, 2 No; 0 after a close-down).
KV_EXPORT int32_t b1LastSaveAnswer(void);
KV_EXPORT int32_t b1FXCLS(int32_t mode);

// ---- automatic backup ----
KV_EXPORT int32_t b1AutoBackup(void);
KV_EXPORT void b1AutoBackupReset(void);
KV_EXPORT void b1AutoBackupAllow(int32_t openMode);
KV_EXPORT int32_t b1AutoBackupDelete(void);
KV_EXPORT void b1TimeAutoGet(int32_t* seconds);
KV_EXPORT int32_t b1PrepareSave(int32_t slot, int32_t keep);
// One tick of timer 3 of the main window.
KV_EXPORT void b1BackupTick(void);
// One left-button press in a view window.
KV_EXPORT void b1BackupClick(void);

// ---- set-up after open and slot services ----
KV_EXPORT int32_t b1DrawingOpened(int32_t slot);
KV_EXPORT void b1SetTitleFromPath(int32_t slot);
// Empties the caption's drawing text when it names the slot's drawing (a close); no refresh.
KV_EXPORT void b1DropTitleOf(int32_t slot);
KV_EXPORT int32_t b1CurrentDrawingName(char* buffer, int32_t capacity, int32_t* length);
// 0 untitled new drawing, 1 named, 2 empty name.
KV_EXPORT void b1IsFreshDrawing(int32_t slot, int32_t* answer);
// Saves newDb after the key files and module states moved to it from oldDb;
// on a failure they move back to oldDb, which is current again. 0 or the
// kernel's status.
KV_EXPORT int32_t b1SwitchDb(int32_t oldDb, int32_t newDb, const char* disposition, const char* text,
                             int32_t textLength);
KV_EXPORT int32_t b1dbs2(int32_t oldDb, int32_t newDb);
}

// Fills the shell's entries of the drawing commands (101-104, 108, 109, the
// backup turn) and the window layer's timer-3 tick with the routines above.
void b1BindDrawingFiles();
