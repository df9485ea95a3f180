// The SXF import command: the passes over one file in their order, the
// import's work database, and the undoable operation "SXF入力" that a
// failure aborts whole.
#include "sxf/sxfimport.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "db/cellopt.h"
#include "db/coordsys.h"
#include "db/readsettings.h"
#include "edit/redraw.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwa4/recordlayer.h"
#include "hlwa6/tolerance.h"
#include "hlwad/worklevel.h"
#include "hlwaz/libreset.h"
#include "hlwaz/log.h"
#include "hlwaz/status.h"
#include "jww/frame.h"
#include "kvsys/debugout.h"
#include "layers/current.h"
#include "layers/model.h"
#include "layers/sheet.h"
#include "layers/sheetcommands.h"
#include "materials/api.h"
#include "parts/api.h"
#include "sfc/sxflib.h"
#include "shell/config.h"
#include "shell/dialogs.h"
#include "shell/drawfiles.h"
#include "shell/progress.h"
#include "shell/recent.h"
#include "shell/script.h"
#include "shell/undo.h"
#include "sxf/curves.h"
#include "sxf/options.h"
#include "sxf/sheet.h"
#include "sxf/state.h"
#include "sxf/subfigures.h"
#include "sxf/tables.h"
#include "window/modal.h"

namespace {

constexpr int32_t kNameRoom = 260;
constexpr int32_t kFolderRoom = 259;
constexpr int32_t kTemporaryRoom = 255;
constexpr int32_t kProgressSteps = 7;
constexpr int32_t kSheetRecordWords = 7;
constexpr const char kCaption[] = "SXF入力";

// The work database of the running import and its two files.
struct Work {
    bool open = false;
    int32_t master = 0, work = 0, database = 0;
    char masterName[261] = {};
    char workName[261] = {};
};
Work g_work;
// True from a successful bkiOpen until bkiClose is entered; fail and resetImport go by it when
// deciding whether there is a file to close.
bool g_fileOpen = false;

void resetImport()
{
    if (g_fileOpen) SXFclose_part21();
    g_fileOpen = false;
    g_work = Work{};
}

bool interactive()
{
    int32_t on = 0;
    ::bkOptionGet(kv::sxf::kSxfInteractive, &on);
    return on == 1;
}

// The text of a catalogue message without its trailing blanks; its number
// when the catalogue does not have it.
std::string catalogueText(int32_t number)
{
    char text[1025] = {};
    int32_t length = 0;
    if (azmerd2(number, text, 1024, &length) != 0 || length <= 0) return std::to_string(number);
    std::string t(text, static_cast<size_t>(length < 1024 ? length : 1024));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// The four stage codes and the last library code, negated.
std::string codeLine()
{
    const kv::sxf::SxfStageCodes& c = kv::sxf::bkiState().codes;
    char line[128];
    // Library failures are negative, so the last one is printed with its sign turned: -7 appears
    // as 7.
    std::snprintf(line, sizeof line, "\n\n KLV_CODE = %2d %2d %2d %2d / SXF_CODE = %2d", c.first, c.tableStage,
                  c.FeatureFailureCode, c.passChange, -c.lastLibraryCode);
    return line;
}

// The importer's messages, traced for a test script as the driver traces its own.
void report(const char* routine, int32_t number, int32_t value)
{
    if (b1Trace())
        kvsys::debugOutput(std::string("message ") + routine + " " + std::to_string(number) + " " +
                           std::to_string(value) + "\n");
    azmShowError(routine, number, value);
}

void warningBox(const std::string& text)
{
    if (b1Trace()) kvsys::debugOutput("box " + text + "\n");
    int32_t answer = 0;
    myMessageBox(text.c_str(), static_cast<int32_t>(text.size()), 1, 1, 1, &answer);
}

// What a run changes outside the import and gives back on either road.
struct Run {
    int32_t slot = 0;
    // Each flag is set once its step has taken effect, so fail gives back just the steps that were
    // reached.
    bool log = false;
    bool progress = false;
    bool workOpen = false;
    bool suspended = false;
    bool undoBegun = false;
    bool frameSet = false;
    int32_t target = 0, attr = 0, coordSystem = 0;
    int32_t previousSheet = 0;
    int32_t* sheetOut = nullptr;
};

void restoreFrame(Run& run)
{
    // The cleared flag lets fail call this again after the normal road already has, as with
    // failure 15, without swapping the coordinate system a second time.
    if (!run.frameSet) return;
    a7SetReadFrame(run.target, run.attr);
    int32_t ignored = 0;
    a7SwapCoordSystem(run.coordSystem, &ignored);
    run.frameSet = false;
}

// The exit for each failure after the log is opened. File and work database are closed before the
// undo operation is aborted, and the log ends only after the message has gone into it. The step's
// number is both the result and azerr.
int32_t fail(Run& run, int32_t r)
{
    const PartsApi& parts = kv::parts::api();
    if (g_fileOpen) bkiClose();
    if (run.workOpen) bkiWorkClose();
    run.workOpen = false;
    *run.sheetOut = 0;
    kv::sxf::bkiState().sheet = 0;
    if (run.suspended) b0SetRedrawSuspend(-1);
    restoreFrame(run);
    // The parts database need not follow the drawing's undo: what this
    // import registered goes before the operation is rolled back.
    if (kv::sxf::bkiState().partClassNumber >= 0) bkiDropPartClasses();
    if (run.undoBegun) undo_abort();
    // The sheet made by this import goes with the abort, so the one that was current before is
    // chosen again.
    if (run.previousSheet != 0) b0SetCurGroup(1, run.previousSheet);
    parts.abSetDbSlot(run.slot);
    if (run.progress) b1ProgressEnd();
    char head[32];
    std::snprintf(head, sizeof head, "( Err = %2d )", r);
    // The codes are read after bkiClose, so a library failure while closing shows up in the
    // message.
    const std::string text = catalogueText(13101) + head + codeLine();
    m_azLogOut(text.c_str());
    if (interactive()) warningBox(text);
    if (run.log) m_azLogEnd();
    azerr = r;
    return r;
}

}  // namespace

extern "C" {

// Returns 0 with a terminated .sfc path, or 1 with an empty name when no file is chosen; another
// extension brings a message and the dialog again. The guide pushed at the start is popped on both
// exits.
int32_t bkiFileOpenDlg(char* name, int32_t capacity)
{
    kv::WorkLevel level("bkiFileOpenDlg");
    name[0] = '\0';
    azmGuidePush();
    azmGuideSetShow(3301);
    char folder[kFolderRoom + 1] = {};
    int32_t folderLength = 0;
    if (system_file_path("DXSERVER", 8, folder, kFolderRoom, &folderLength) != 0) folderLength = 0;
    folder[folderLength] = '\0';
    for (;;) {
        int32_t length = 0;
        if (openFileDialogDefault(26, 0, folder, name, capacity - 1, &length) != 0 || length <= 0) {
            name[0] = '\0';
            azmGuidePop();
            return 1;
        }
        name[length] = '\0';
        // Setting bit 0x20 turns ASCII capitals into small letters, so "A.SFC" and "a.sfc" both
        // pass.
        const bool sfc = length >= 4 && (name[length - 4] == '.') && (name[length - 3] | 0x20) == 's' &&
                         (name[length - 2] | 0x20) == 'f' && (name[length - 1] | 0x20) == 'c';
        if (!sfc) {
            report("bkiFileOpenDlg", 3303, 0);
            continue;
        }
        int32_t cut = length;
        while (cut > 0 && name[cut - 1] != '/' && name[cut - 1] != '\\') --cut;
        // The folder is remembered without its separator: for "C:\draw\a.sfc" cut is 8 and the 7
        // bytes "C:\draw" are stored. A bare file name leaves the setting alone.
        if (cut > 0) b1SetConfigValue("DXSERVER", 8, name, cut - 1);
        azmGuidePop();
        return 0;
    }
}

int32_t bkiOpen(const char* path, int32_t mode)
{
    kv::sxf::SxfImportState& s = kv::sxf::bkiState();
    m_azLogOutNoCR("入力ファイル名【 ");
    m_azLogOutNoCR(path);
    m_azLogOut(" 】");
    char t[4][257] = {};
    const double tolerance = s.lengthTolerance > 0 ? s.lengthTolerance : 0.001;
    const int r = SXFopen_part21(path, mode, tolerance, tolerance, 0.0, 2, 1, t[0], t[1], t[2], t[3]);
    if (r < 0) {
        s.codes.lastLibraryCode = r;
        s.codes.tableStage = 1;
        kv::sxf::SXF_Error();
        return 1;
    }
    g_fileOpen = true;
    return 0;
}

int32_t bkiClose(void)
{
    // Cleared before the library call, so that a close that fails is not tried again by fail.
    g_fileOpen = false;
    const int r = SXFclose_part21();
    if (r < 0) {
        kv::sxf::bkiState().codes.lastLibraryCode = r;
        kv::sxf::SXF_Error();
        return 1;
    }
    return 0;
}

// Creates an empty database on two temporary files and selects the previously current database
// again. A failure removes the files and clears g_work; 1 means the temporary names could not be
// had, 2 that the database did not open.
int32_t bkiWorkOpen(void)
{
    if (g_work.open) bkiWorkClose();
    g_work = Work{};
    char folder[kTemporaryRoom + 2] = {};
    int32_t length = 0;
    if (system_file_path("TEMPORARY", 9, folder, kTemporaryRoom, &length) != 0) return 1;
    std::string dir(folder, static_cast<size_t>(length));
    if (dir.empty()) dir = ".";
    if (dir.back() != '/' && dir.back() != '\\') dir += '/';
    if (m_aigtmp(dir.c_str(), g_work.masterName) != 0) return 1;
    if (m_aigtmp(dir.c_str(), g_work.workName) != 0 || std::strlen(g_work.masterName) >= 256 ||
        std::strlen(g_work.workName) >= 256) {
        std::remove(g_work.masterName);
        if (g_work.workName[0]) std::remove(g_work.workName);
        g_work = Work{};
        return 1;
    }
    int32_t current = 0;
    m_a2qvcb(&current);
    // A new database on the two files (b1OpenDbWork would read the work
    // file as the differences of a drawing being recovered).
    const int32_t r =
        b1OpenDb(&g_work.master, &g_work.work, g_work.masterName, g_work.workName, &g_work.database, "OI", "INTO", 0);
    m_a4svcb(current);
    if (r != 0 || g_work.database == 0) {
        std::remove(g_work.masterName);
        std::remove(g_work.workName);
        g_work = Work{};
        return 2;
    }
    g_work.open = true;
    kv::sxf::bkiState().workDatabase = g_work.database;
    kv::sxf::bkiTablesClear();
    bkiPresetColors();
    bkiPresetLineTypes();
    kv::sxf::bkiCurveIndexClose();
    kv::sxf::bkiAssemblyTableClear();
    return 0;
}

// The work database serves only the running import, so it is closed with "CANCEL" and its files
// are removed. A failed close gives 1, but files, g_work and tables are cleared all the same.
int32_t bkiWorkClose(void)
{
    kv::sxf::bkiCurveIndexClose();
    int32_t result = 0;
    if (g_work.open) {
        int32_t current = 0;
        m_a2qvcb(&current);
        if (b1CloseDb(g_work.master, g_work.work, &g_work.database, "CANCEL", nullptr, 0) != 0) result = 1;
        if (current != g_work.database) m_a4svcb(current);
        std::remove(g_work.masterName);
        std::remove(g_work.workName);
    }
    g_work = Work{};
    kv::sxf::bkiTablesClear();
    kv::sxf::bkiAssemblyTableClear();
    return result;
}

// Returns 0 or the number of the failed step. A cancelled dialog or an unusable name also returns
// 0, with sheet left at 0, so a caller recognises an import by the sheet it gets. Length 0 asks
// for the file; a negative length means a terminated name.
int32_t bktxfi(const char* name, int32_t length, int32_t scale, int32_t* sheet)
{
    kv::WorkLevel level("bktxfi");
    int32_t ignored = 0;
    int32_t* sheetOut = sheet ? sheet : &ignored;
    *sheetOut = 0;
    const PartsApi& parts = kv::parts::api();
    kv::sxf::SxfImportState& s = kv::sxf::bkiState();

    // Step 1.
    double tolerance = 0.0;
    m_a6z7eg(&tolerance);
    kv::sxf::bkiStateReset(nullptr, tolerance, 0);
    Run run;
    run.sheetOut = sheetOut;
    run.slot = parts.abGetDbSlot();
    // Step 2: a name the file system cannot take is no file to read.
    char path[kNameRoom] = {};
    if (length == 0) {
        if (bkiFileOpenDlg(path, kNameRoom) != 0) return azerr = 0, 0;
    } else {
        // The last byte of path is needed for the terminator, so 259 bytes are the longest name
        // taken.
        const int32_t n = length < 0 ? (name ? static_cast<int32_t>(strnlen(name, kNameRoom)) : 0) : length;
        if (!name || n <= 0 || n >= kNameRoom) return azerr = 0, 0;
        std::memcpy(path, name, static_cast<size_t>(n));
        path[n] = '\0';
    }
    // Step 3.
    if (interactive() && bkiOptionDlg(1) != 0) return azerr = 0, 0;
    // The second reset has the path, from which the folder for the images of bkiSubFigures is
    // taken; the first ran before the file was chosen.
    kv::sxf::bkiStateReset(path, tolerance, 0);
    s.stage = 10;
    if (run.slot != 4) parts.abSetDbSlot(4);
    // Step 4.
    m_azLogStart(kCaption);
    run.log = true;
    b1ProgressBegin("SXFファイルを読み込んでいます...", -1, 0, kProgressSteps, 0);
    run.progress = true;
    // Step 5.
    if (bkiWorkOpen() != 0) return fail(run, 3);
    run.workOpen = true;
    // Step 6.
    int32_t suspended = 0;
    b0GetRedrawSuspend(&suspended);
    // Redraw is suspended only if it was not already, and run.suspended ensures that only this
    // import's own suspension is lifted.
    if (suspended != 1) {
        b0SetRedrawSuspend(1);
        run.suspended = true;
    }
    // Step 7.
    s.stage = 20;
    if (bkiOpen(path, 0) != 0) return fail(run, 4);
    char sheetName[kv::sxf::kSheetNameMax + 2] = {};
    int32_t nameLength = 0;
    int32_t record[kSheetRecordWords] = {};
    if (bkiSheetPass(path, sheetName, &nameLength, record) != 0) return fail(run, 12);
    // The sheet pass has read through the file, so it is closed and opened again to let the later
    // passes start at the beginning.
    bkiClose();
    if (bkiOpen(path, 0) != 0) return fail(run, 4);
    // Step 8.
    if (undo_begin(kCaption) != 0) return fail(run, 20);
    run.undoBegun = true;
    // Step 9: a sheet without a scale takes the caller's, and its figures
    // are brought to it.
    if (record[0] == 0) {
        // Without a scale in the file and with 50 from the caller, the sheet gets 50 and the
        // divisor is 0.02; a caller's scale of 0 gives 1 and 1.0.
        record[0] = scale > 0 ? scale : 1;
        s.ImportUnitDivisor = 1.0 / record[0];
    } else {
        s.ImportUnitDivisor = 1.0;
    }
    // Step 10.
    int32_t made = 0;
    if (cwCreateSheet(sheetName, nameLength, record, kSheetRecordWords, &made, -1) != 0 || made == 0)
        return fail(run, 2);
    // The new sheet is current: the tables file their layers' cells in it.
    b0GetCurGroupId(1, &run.previousSheet);
    if (b0SetCurGroup(1, made) != 0) return fail(run, 2);
    s.sheet = made;
    *sheetOut = made;
    int32_t frame = 0;
    if (b0GroupCoordSys(1, made, &frame) != 0 || frame == 0) return fail(run, 2);
    // The old settings go into run before the sheet's frame replaces them, and frameSet comes
    // last, so restoreFrame acts only on saved values.
    a7GetReadFrame(&run.target, &run.attr);
    a7SwapCoordSystem(frame, &run.coordSystem);
    a7SetReadFrame(frame, 0);
    run.frameSet = true;
    // Step 11: the tables.
    b1ProgressStep(1);
    using Table = int32_t (*)(void);
    const Table tables[5] = {bkiLayerTable, bkiColorTable, bkiLineTypeTable, bkiWidthTable, bkiFontTable};
    for (int32_t i = 0; i < 5; ++i) {
        // Stage and error number run along with the table: the width table, i = 3, works under
        // stage 24 and fails with 8.
        s.stage = 21 + i;
        if (tables[i]() != 0) return fail(run, 5 + i);
    }
    // Steps 12 to 15: the passes.
    b1ProgressStep(2);
    if (bkiCurveStore() != 0) return fail(run, 10);
    b1ProgressStep(3);
    if (bkiSubFigures() != 0) return fail(run, 11);
    b1ProgressStep(4);
    if (bkiSheetFigures() != 0) return fail(run, 12);
    b1ProgressStep(5);
    if (bkoScv() != 0) return fail(run, 16);
    // Step 16.
    b1ProgressStep(6);
    if (bkiClose() != 0) return fail(run, 13);
    // Step 17.
    for (const kv::sxf::SxfLayerEntry& e : kv::sxf::bkiTables().layers.entries)
        if (e.cell != 0) b0optilz(e.cell);
    // Step 18.
    s.stage = 34;
    // Cleared ahead of the call, so that fail does not close the work database a second time. The
    // layer loop has to stand before the close, because bkiWorkClose empties the tables it walks.
    run.workOpen = false;
    if (bkiWorkClose() != 0) return fail(run, 14);
    b1ProgressStep(7);
    // Step 19.
    restoreFrame(run);
    // Step 20.
    int32_t background = 0;
    ::bkOptionGet(kv::sxf::kSxfApplyBackground, &background);
    const kv::sxf::SxfBackground& colour = kv::sxf::bkiBackground();
    // The colour was found by bkiSubFigures and outlives bkiWorkClose, which clears the assembly
    // table but not the background. A component of 255 becomes 1.0, one of 51 becomes 0.2.
    if (background == 1 && colour.found) {
        const float rgb[3] = {colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f};
        kv::materials::api().bcSetSysColor(1, rgb);
    }
    // Step 21.
    int32_t openWindow = 0;
    ::bkOptionGet(kv::sxf::kSxfOpenSheetWindow, &openWindow);
    if (openWindow != 0) {
        int32_t window = 0;
        // The undo operation is still open here, so a window that fails to open takes the imported
        // sheet back as well.
        if (cwOpenSheetWindow(made, &window) != 0 || window == 0) return fail(run, 15);
        updateSheetMenuEntries(1, window, made, 1);
    } else {
        updateSheetMenuEntries(1, 0, made, 0);
    }
    // Step 22.
    run.undoBegun = false;
    // undoBegun is cleared ahead of this call, so a failed end is not followed by undo_abort.
    if (undo_end_plain() != 0) return fail(run, 20);
    b1ProgressEnd();
    run.progress = false;
    // Step 23.
    const kv::sxf::SxfStageCodes& c = s.codes;
    // Codes such as 22 for an image or 44 for a feature do not stop the import; they turn the
    // closing message into a warning, and the function still returns 0. passChange alone brings no
    // warning.
    if (c.first != 0 || c.tableStage != 0 || c.FeatureFailureCode != 0) {
        const std::string text = catalogueText(3308) + codeLine();
        m_azLogOut(text.c_str());
        if (interactive()) warningBox(text);
    } else {
        m_azLogOut(catalogueText(3304).c_str());
        if (interactive()) report("bktxfi", 3304, 0);
    }
    // Step 24.
    if (run.suspended) b0SetRedrawSuspend(0);
    parts.abSetDbSlot(run.slot);
    m_azLogEnd();
    azerr = 0;
    return 0;
}
}

KV_LIBRARY_RESET(kvsxf_import, 2, resetImport)
