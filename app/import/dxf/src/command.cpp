// The DXF import command: the order of the passes over one file, the run's
// tables and work arrays, and the single undo step "DXF入力" that a failure
// rolls back whole.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "db/altsets.h"
#include "db/cellopt.h"
#include "db/figurewrite.h"
#include "db/importhelpers.h"
#include "dxf/entities.h"
#include "dxf/filing.h"
#include "dxf/groups.h"
#include "dxf/import.h"
#include "dxf/sections.h"
#include "dxf/settings.h"
#include "dxf/state.h"
#include "dxf/tables.h"
#include "edit/redraw.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "internal.h"
#include "kvsys/debugout.h"
#include "layers/model.h"
#include "layers/table.h"
#include "edit/notice.h"
#include "parts/api.h"
#include "shell/dialogs.h"
#include "shell/progress.h"
#include "shell/script.h"
#include "shell/undo.h"
#include "view/drawmode.h"
#include "view/table.h"
#include "window/modal.h"

namespace {

constexpr int32_t kBatch = 1000;
// The keys of one announcement of filed elements: well inside what a notice
// takes.
constexpr size_t kAnnounced = 50000;
constexpr int32_t kLongestName = 259;
constexpr char kOpenFailed[] = "ファイルをオープンできません。他のＡＰＰで使用されていないか確認してみてください。";

// What a run changes outside the import and gives back at either exit.
struct Run {
    int32_t cursor = 0;
    int32_t skipCheck = 0;
    int32_t keepFailed = 0;
    int32_t suspended = 0;
    int32_t slot = 0;
    bool undoBegun = false;
    bool progress = false;
    bool backBuffer = false;
    FILE* file = nullptr;
};

// The import's messages, shown only while the show-dialog switch is on,
// and traced for a test script as the driver traces its own.
void report(int32_t number, int32_t value)
{
    if (bdImportState()->showDialog != 1) return;
    if (b1Trace()) kvsys::debugOutput("message bdtxfi " + std::to_string(number) + " " + std::to_string(value) + "\n");
    azmShowError("bdtxfi", number, value);
}

void closeFile(Run& run)
{
    if (run.file) std::fclose(run.file);
    run.file = nullptr;
}

// The exits share their order of restoring; a failure also reports the
// code and rolls the undo step back.
int32_t leave(Run& run, int32_t code, bool failed)
{
    DxfImportState& st = *bdImportState();
    const PartsApi& parts = kv::parts::api();
    if (run.backBuffer) {
        awSetDrawModeCur(-1);
        awRedrawAllB();
    }
    if (run.progress) b1ProgressEnd();
    if (failed) report(12804, code);
    a7SetSkipCheck(run.skipCheck);
    b0SetKeepFailed(run.keepFailed);
    if (run.undoBegun && st.newPart == 0 && run.suspended == 0) b0SetRedrawSuspend(-1);
    mySetCursorShape(run.cursor);
    closeFile(run);
    st.newPart = 0;
    parts.abSetDbSlot(run.slot);
    bdFreeTables();
    delete st.widths;
    delete st.fonts;
    st.widths = nullptr;
    st.fonts = nullptr;
    kv::dxf::resetBatches();
    if (run.undoBegun) {
        if (failed) undo_abort();
        else undo_end_plain();
    }
    azerr = failed ? code : 0;
    return failed ? code : 0;
}

// The empty box the stored figures grow while grouping by area is on.
void emptyExtents(double* box)
{
    constexpr double kFar = 3.4028234663852886e38;
    const int32_t header[2] = {5, 6};
    std::memcpy(&box[0], header, sizeof header);
    for (int32_t k = 0; k < 3; ++k) {
        box[1 + k] = kFar;
        box[4 + k] = -kFar;
    }
}

// The passes over each DXF layer's cell after the entities. An excluded
// layer (cell 0) has nothing to pass over; a hidden one is taken by the
// magnitude of its cell.
void postPasses(const std::vector<int32_t>& cells, int32_t layerCount)
{
    DxfImportState& st = *bdImportState();
    const DxfPassHooks& hooks = *bdPassHooks();
    const bool join = st.options.joinCurves == 2 && hooks.joinCell;
    const bool group = st.options.groupByArea != 0 && hooks.groupCell;
    if (!st.options.optimiseAttributes && !join && !group) return;
    const double dx = (st.extents[4] - st.extents[1]) / 4;
    const double dy = (st.extents[5] - st.extents[2]) / 4;
    for (int32_t i = 0; i < layerCount; ++i) {
        const int32_t cell = std::abs(cells[static_cast<size_t>(i)]);
        if (cell == 0) continue;
        if (st.options.optimiseAttributes) b0optilz(cell);
        // A pass that cannot store what it made leaves the layer as it was
        // and the run incomplete.
        if (join && hooks.joinCell(cell) != 0) st.warnings = 1;
        if (group && st.extents[1] <= st.extents[4] && hooks.groupCell(cell, dx, dy) != 0) st.warnings = 1;
    }
}

// The elements the run filed in visible cells, announced as created a cell
// at a time in batches of kAnnounced, each cell's in the order they were
// filed. false: some could not be shown.
bool announceFiled()
{
    const std::vector<int32_t>& made = kv::dxf::filedEntries();
    std::vector<std::pair<int32_t, int32_t>> byCell;  // (cell, entry)
    byCell.reserve(made.size());
    for (const int32_t entry : made) byCell.emplace_back(b0EntryCell(entry), entry);
    std::stable_sort(byCell.begin(), byCell.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    bool shown = true;
    std::vector<int32_t> batch;
    batch.reserve(std::min<size_t>(byCell.size(), kAnnounced));
    for (size_t i = 0; i < byCell.size(); ++i) {
        batch.push_back(byCell[i].second);
        const bool last = i + 1 == byCell.size() || byCell[i + 1].first != byCell[i].first;
        if (!last && batch.size() < kAnnounced) continue;
        if (b0ceCreated(batch.data(), static_cast<int32_t>(batch.size())) != 0) shown = false;
        batch.clear();
    }
    return shown;
}

// The new layers shown: the visible cells' elements refreshed, the hidden
// layers' records set hidden, in the current sheet window or in every model
// window. A refresh that fails costs the clean report only.
void refreshDisplay(const std::vector<int32_t>& cells, int32_t win)
{
    DxfImportState& st = *bdImportState();
    std::vector<int32_t> shown, hidden;
    for (const int32_t c : cells) {
        if (c > 0) shown.push_back(c);
        if (c >= 0) continue;
        int32_t record = 0;
        if (b4SharedRecord(-c, &record) == 0 && record > 0) hidden.push_back(record);
        else hidden.push_back(-c);
    }
    const int32_t window = st.targetKind == 1 ? win : 0;
    if (st.targetKind == 1 && window <= 0) return;
    // The new elements of the visible layers drawn where they show: the cells'
    // states alone do not draw what was filed into a cell a window knows.
    // The elements are announced a cell at a time, in batches: the display
    // builds and journals one run of a cell's elements at once (in file
    // order the layers alternate, and each element alone would cost a
    // build and a journal entry of its own), and a notice takes a bounded
    // list of keys.
    if (win > 0 && !announceFiled()) st.warnings = 1;
    if (!shown.empty() && b0ShowInWindow(window, shown.data(), static_cast<int32_t>(shown.size()), 2) != 0)
        st.warnings = 1;
    if (!hidden.empty() && b0ShowInWindow(window, hidden.data(), static_cast<int32_t>(hidden.size()), 0) != 0)
        st.warnings = 1;
}

// The new part registered under the prepared name in the prepared class.
// 0; 1 the class or the name is refused.
int32_t registerPart()
{
    DxfImportState& st = *bdImportState();
    const PartsApi& parts = kv::parts::api();
    int32_t cls = 0;
    if (parts.abFindOrAddClass(st.partClass, st.partClassLength, 1, &cls) != 0 || cls <= 0) return 1;
    int32_t id = st.newPart;
    if (parts.abRegisterName(st.partName, st.partNameLength, &id) != 0) return 1;
    return 0;
}

}  // namespace

KV_BEGIN_C

KV_EXPORT int32_t bdInitRun(void)
{
    DxfImportState& st = *bdImportState();
    st.warnings = 0;
    bdResetShortNames();
    bdImageDefs()->count = 0;
    st.pointMode = -1;
    st.pointSize = 0;
    st.noTables = 0;
    st.inBlocks = 0;
    st.outsideEntities = 0;
    st.afterEntities = -1;
    st.wipeOutLayerId = 0;
    kv::parts::api().abSetDbSlot(st.targetKind == 1 ? 4 : 1);
    return bdclr1() == 0 ? 0 : -1;
}

KV_EXPORT void bdEndRunClass(void)
{
    DxfImportState& st = *bdImportState();
    if (st.runClass == 0) return;
    const PartsApi& parts = kv::parts::api();
    const auto nameLength = static_cast<int32_t>(std::strlen(st.runName));
    if (st.options.explodeInserts) {
        parts.abRemoveCurrentName(st.runName, nameLength);
        st.runClass = 0;
        return;
    }
    // A class left without a part (no block, or every block removed) is no
    // use to anyone.
    int32_t member = 0, count = 0;
    parts.abGetOwnerSet(st.runClass, &member, 1, &count, 0);
    if (count == 0) {
        parts.abRemoveCurrentName(st.runName, nameLength);
        st.runClass = 0;
    }
}

KV_EXPORT int32_t bdtxfi(const char* name, int32_t length)
{
    kv::WorkLevel level("bdtxfi");
    DxfImportState& st = *bdImportState();
    const PartsApi& parts = kv::parts::api();
    Run run;
    myGetCursorShape(&run.cursor);
    a7GetSkipCheck(&run.skipCheck);
    a7SetSkipCheck(1);
    b0GetKeepFailed(&run.keepFailed);
    b0SetKeepFailed(0);
    b0GetRedrawSuspend(&run.suspended);
    run.slot = parts.abGetDbSlot();
    st.wipeOutLayerId = 0;

    // Step 1: the target comes from the current window.
    int32_t win = 0;
    awGetCurWin(&win);
    int32_t kind = 0;
    if (win > 0) awGetWinKind(win, &kind);
    st.targetKind = kind == 1 ? 1 : 3;
    const int32_t unitMode = st.options.unitMode;
    const double unitScale = unitMode == 1 ? 25.4 : unitMode == 2 ? 1000.0 : 1.0;
    st.unitScale = unitScale;

    if (bdInitRun() != 0) return leave(run, 7, true);
    st.widths = new (std::nothrow) R12WidthTable();
    st.fonts = new (std::nothrow) FontMap();
    if (!st.widths || !st.fonts) {
        report(12801, 17);
        return leave(run, 17, true);
    }
    st.widths->count = 0;
    st.fonts->count = 0;
    // Step 4: no settings file is no failure.
    if (const int32_t settings = bdDdxfinRead(); settings != 0 && settings != -1) {
        report(12802, 16);
        return leave(run, 16, true);
    }

    // Step 5: the name. One too long for the file system is a failure the
    // user is told about, not a quiet end.
    char path[kLongestName + 1] = {};
    int32_t n = length;
    if (length == 0) {
        if (openFileDialogDefault(3, 0, nullptr, path, kLongestName, &n) != 0 || n <= 0) return leave(run, 0, false);
    } else {
        if (length < 0) n = name ? static_cast<int32_t>(strnlen(name, kLongestName + 1)) : 0;
        if (n > kLongestName) return leave(run, 18, true);
        if (n <= 0) return leave(run, 12, true);
        std::memcpy(path, name, static_cast<size_t>(n));
    }
    path[n] = '\0';
    // The folder that relative picture paths start from: the name cut after
    // its last separator of either kind, nothing for a bare name.
    std::snprintf(st.fileFolder, sizeof st.fileFolder, "%s", path);
    int32_t separator = -1;
    if (m_aayen(st.fileFolder, static_cast<int32_t>(std::strlen(st.fileFolder)), &separator) != 0) separator = -1;
    st.fileFolder[separator + 1] = '\0';

    // Step 6.
    mySetCursorShape(1);
    if (bdOpenDxfFile(path, &run.file) != 0 || !run.file) {
        int32_t answer = 0;
        if (b1Trace()) kvsys::debugOutput(std::string("box ") + kOpenFailed + "\n");
        myMessageBox(kOpenFailed, -1, 1, 1, 1, &answer);
        return leave(run, 12, true);
    }
    // Step 7.
    bdHeaderIn(run.file);
    bdClassesSkip(run.file);
    if (bdTablesCount(run.file) != 0) return leave(run, 19, true);
    // Steps 8 and 9.
    if (bdAllocTables() != 0) return leave(run, 14, true);
    std::vector<int32_t> figures(kBatch), batchLayers(kBatch);
    st.unitScale = 1;
    int32_t layerCount = 0;
    if (st.noTables == 1 || st.counts.style < 1) {
        // A file without a style table still has its texts in the default style.
        std::snprintf(st.styles[0].name, sizeof st.styles[0].name, "STANDARD");
        st.styles[0].flags = 64;
    }
    if (st.noTables == 1) {
        DxfLayerEntry& e = st.layers[0];
        std::snprintf(e.drawingName, sizeof e.drawingName, "DEFAULT");
        std::snprintf(e.dxfName, sizeof e.dxfName, "DEFAULT");
        std::snprintf(e.lineType, sizeof e.lineType, "CONTNUOUS");
        e.excluded = 0;
        e.colour = 253;
        e.lineWeight = -3;
        layerCount = 1;
        st.layerCount = 1;
    } else {
        if (bdTablesIn(run.file) != 0) return leave(run, 1, true);
        if (bdLayersOfEntities(run.file) != 0) return leave(run, 14, true);
        layerCount = st.layerCount;
    }
    // Step 10: the WipeOut entry after the kept layers.
    st.wipeOutLayer = -layerCount;
    {
        DxfLayerEntry& w = st.layers[layerCount];
        w = DxfLayerEntry{};
        std::snprintf(w.drawingName, sizeof w.drawingName, "%%&WipeOut");
        std::snprintf(w.dxfName, sizeof w.dxfName, "%%&WipeOut");
        w.lineWeight = -3;
    }
    st.unitScale = unitScale;
    mySetCursorShape(run.cursor);
    // Step 11: whatever ends the dialog but its O K ends the command quietly.
    if (st.showDialog == 1 && bdthin(path, n, st.layers, layerCount) != 0) return leave(run, 0, false);
    std::vector<int32_t> cells(static_cast<size_t>(layerCount) + 1, 0);

    // Step 12: from here on the drawing changes inside the undo step.
    b1ProgressBegin("DXFファイルを読み込んでいます...", -1, 1, 5, 0);
    run.progress = true;
    b1ProgressStep(1);
    undo_begin("DXF入力");
    run.undoBegun = true;
    if (st.newPart == 0 && run.suspended == 0) b0SetRedrawSuspend(1);
    // Step 13.
    {
        int32_t cls = 0;
        if (parts.abFindOrAddClass(st.runName, static_cast<int32_t>(std::strlen(st.runName)), parts.abGetDbSlot(),
                                   &cls) == 0)
            st.runClass = cls;
    }
    b1ProgressStep(2);
    azmGuideSetShow(2808);
    // Step 14, from the end of the entities when the layer scan found it.
    long at = std::ftell(run.file);
    if (st.afterEntities > at) std::fseek(run.file, st.afterEntities, SEEK_SET);
    if (bdObjectsScan(run.file) != 0) return leave(run, 1, true);
    std::fseek(run.file, at, SEEK_SET);
    b1ProgressStep(3);
    // Step 15.
    at = std::ftell(run.file);
    if (bdBlockNamesReg(run.file) != 0) return leave(run, 1, true);
    std::fseek(run.file, at, SEEK_SET);
    if (bdBlocksIn(run.file) != 0) return leave(run, 2, true);
    b1ProgressStep(4);
    azmGuideSetShow(2805);
    // Step 16.
    if (bdMakeLayers(st.layers, layerCount, cells.data()) != 0) return leave(run, 3, true);
    std::vector<int32_t> partFigures(static_cast<size_t>(layerCount) + 1, 0), partPositions(partFigures);
    // Step 17.
    if (win > 0) {
        int32_t mode = 0;
        awGetDrawMode(win, &mode);
        if (mode == 0) {
            awSetDrawModeCur(3);
            run.backBuffer = true;
        }
    }
    emptyExtents(st.extents);
    // Step 19: the entity loop.
    kv::dxf::resetBatches();
    for (int32_t more = 1; more == 1;) {
        int32_t count = 0;
        if (bdtxfrx(run.file, figures.data(), kBatch, &count, batchLayers.data(), &more) != 0)
            return leave(run, 4, true);
        if (st.wipeOutLayer > 0 && st.wipeOutLayerId == 0 &&
            bdMakeWipeOutLayer(st.layers, layerCount, cells.data()) != 0)
            return leave(run, 3, true);
        if (bdRelD(cells.data(), partFigures.data(), partPositions.data(), layerCount, figures.data(),
                   batchLayers.data(), count) != 0)
            return leave(run, 5, true);
    }
    b1ProgressStep(5);
    // Blocks nothing placed and that hold nothing, and dimension blocks no
    // placement references, do not outlive the run.
    if (st.runClass != 0) {
        bdbudel(st.runClass);
        bdbudelD(st.runClass);
    }
    if (st.asPart != 0) bdClosePartFigures(partFigures.data(), partPositions.data(), layerCount);
    // A new part's layers are records of the part, not cells to pass over.
    if (st.newPart == 0) postPasses(cells, layerCount);
    b1ProgressStep(6);
    if (st.newPart == 0) {
        azmGuideSetShow(2807);
        refreshDisplay(cells, win);
    }
    // Step 24: the new part under its name in its class of the main library.
    // Unregistered it could not be found again, so the import fails.
    if (st.newPart != 0 && registerPart() != 0) return leave(run, 5, true);
    // Step 25.
    if (run.backBuffer) {
        awSetDrawModeCur(-1);
        awRedrawAllB();
        run.backBuffer = false;
    }
    if (std::fclose(run.file) != 0) {
        run.file = nullptr;
        return leave(run, 13, true);
    }
    run.file = nullptr;
    if (st.newPart == 0 && run.suspended == 0) {
        b0SetRedrawSuspend(0);
    }
    bdEndRunClass();
    // Step 26.
    if (st.warnings) {
        azmGuideSetShow(2812);
        report(2808, 1);
    } else {
        azmGuideSetShow(2811);
        report(2804, 0);
    }
    run.suspended = 1;  // resumed above
    return leave(run, 0, false);
}

KV_END_C
