// The GDSII import command: the file read whole, its structure table and
// listing, the structure chooser, and the one undo step "GDS入力" in which
// every structure becomes a part of a new class and the top structures are
// placed at the origin.
//
// Invariants
//  - Nothing of the drawing or the parts library changes before the
//    chooser is answered: damaged framing, a file without UNITS and a
//    listing that cannot be built end the command before the undo step.
//  - Every way out gives back the cursor, the figure store's flags, the
//    redraw state and the parts slot as found, and frees the per-layer
//    table; a failure after the undo step began rolls it back.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "db/figurewrite.h"
#include "db/importhelpers.h"
#include "edit/redraw.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/helpers.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/scrolling.h"
#include "hlwa4/fileio.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "input/driver.h"
#include "jww/frame.h"
#include "kvsys/debugout.h"
#include "layers/importdialog.h"
#include "layers/table.h"
#include "parts/api.h"
#include "shell/progress.h"
#include "shell/script.h"
#include "shell/undo.h"
#include "sxf/gdsconvert.h"
#include "sxf/gdsimport.h"
#include "sxf/gdsread.h"
#include "view/drawmode.h"
#include "view/partlevels.h"
#include "view/table.h"
#include "window/events.h"
#include "window/modal.h"

namespace {

// Counted without the terminating zero; the path buffer in bltxfi is one byte longer, so a name of
// 259 bytes still ends in a zero.
constexpr int32_t kLongestName = 259;
// Used twice on the same block in bltxfi: hasUnits takes it as scratch for record values, then
// blStructTable gets it as the room for its table.
constexpr int32_t kProbeWords = 1000;
constexpr int32_t kPlacedIds = 10000;
constexpr int32_t kUnits = 3;
constexpr int32_t kSheet = 1, kModel = 3;
constexpr int32_t kShownState = 2;
constexpr int32_t kBackBuffer = 1;
constexpr int32_t kWaitCursor = 1;
constexpr int32_t kFileType = 31;  // ".gds", guidance 3401
constexpr char kCaption[] = "GDS入力";
constexpr char kRoutine[] = "bltxfi";

// The chooser's window and its fields.
constexpr int32_t kChooser = 180;
constexpr int32_t kRows = 1, kScrollPane = 2, kScrollBar = 3, kButtons = 7, kNameHeading = 10, kMarkHeading = 11;
constexpr int32_t kEnd = 999;

// While these three are null the built-in behaviour applies: report traces and shows the message
// itself, blicel is the chooser, and pointWait feeds blicel its events.
kv::sxf::GdsMessageSink g_sink = nullptr;
kv::sxf::GdsChooser g_chooser = nullptr;
kv::sxf::GdsChooserWait g_wait = nullptr;

// The import's messages, traced for a test script as the driver traces its
// own; the importer always reports (its interactive switch is fixed on).
void report(const char* routine, int32_t number, int32_t value)
{
    // A set sink replaces both the trace and the message display, so nothing appears on the screen
    // while it is installed.
    if (g_sink) {
        g_sink(number, value);
        return;
    }
    if (b1Trace())
        kvsys::debugOutput(std::string("message ") + routine + " " + std::to_string(number) + " " +
                           std::to_string(value) + "\n");
    azmShowError(routine, number, value);
}

// The STRNAME text of the table entry at e.
bool structureName(const unsigned char* image, int32_t size, const int32_t* table, int32_t e, const char** text,
                   int32_t* length)
{
    // Word 4 of a table entry is the image position of its STRNAME record. One value word is
    // enough room because the name comes back through text and length, not through values. Record
    // type 6 is STRNAME in GDSII; a record of another type there counts as no name.
    int32_t pos = table[e + 4], type = 0, kind = 0, count = 0, values[1];
    *text = nullptr;
    *length = 0;
    if (blRecRead(image, size, &pos, &type, &kind, values, 1, &count, text, length) != 0) return false;
    return type == 6 && *text != nullptr;
}

// Whether a UNITS record comes before the image's end or its damage.
bool hasUnits(const unsigned char* image, int32_t size, int32_t* probe)
{
    // Walks record by record from the start of the image. An empty image never enters the loop and
    // so has no UNITS.
    for (int32_t pos = 0; pos < size;) {
        const int32_t at = pos;
        int32_t type = 0, kind = 0, count = 0, length = 0;
        const char* text = nullptr;
        const int32_t r = blRecRead(image, size, &pos, &type, &kind, probe, kProbeWords, &count, &text, &length);
        // Code 12 ends the search because a damaged record gives no dependable position for the
        // next one. Other nonzero codes fall through to the step below.
        if (r == 12) return false;
        if (r == 0 && type == kUnits) return true;
        // Values beyond the probe: the record is stepped over whole.
        if (r != 0) pos = at + static_cast<int32_t>(blUint16(image + at));
    }
    return false;
}

// What a run changes outside the import and gives back on every way out.
struct Run {
    // The values from here to slot are read in step 1 of bltxfi and written back by leave. Calling
    // leave before that step is complete would write these zeros over the real state.
    int32_t cursor = 0;
    int32_t skipCheck = 0;
    int32_t keepFailed = 0;
    int32_t suspended = 0;
    int32_t slot = 0;
    // Zero means no open file. readImage clears it after closing, so leave closes the handle just
    // on the paths that ended early.
    int32_t file = 0;
    bool progress = false;
    bool undoBegun = false;
    bool backBuffer = false;
    // Stays false when redraw was already suspended on entry, so an outer caller's suspension is
    // left in force.
    bool redrawHeld = false;  // suspended by this run
};

// The import's class with the parts registered in it, removed after a
// failure: the parts library does not follow the drawing's undo.
void dropClass()
{
    const int32_t cls = *blGdsClass();
    if (cls == 0) return;
    const PartsApi& parts = kv::parts::api();
    constexpr int32_t kBatch = 64;
    // Members are fetched and deleted in batches, then asked for again: 150 deletable parts go as
    // 64, 64 and 22, and a fourth, empty pass ends the loop. A pass that deletes nothing also ends
    // it, so parts that refuse deletion cannot keep it running.
    for (bool gone = true; gone;) {
        int32_t ids[kBatch] = {}, count = 0;
        parts.abGetOwnerSet(cls, ids, kBatch, &count, 0);
        gone = false;
        // The delete call stands left of the || on purpose: the other way round, the first success
        // would short-circuit the remaining deletions of the batch. The second bound keeps the
        // index inside ids should count exceed the batch.
        for (int32_t i = 0; i < count && i < kBatch; ++i) gone = parts.abDeleteKey(ids[i]) == 0 || gone;
    }
    const char* name = bjModelPrefix(kBjGds);
    parts.abRemoveCurrentName(name, m_aalen(name, 40));
    *blGdsClass() = 0;
}

// The single way out of bltxfi. With failed set, status is reported, stored in azerr and returned;
// without it the result is 0, which covers cancelling and refusals as well as success. The run
// flags tell which steps have to be taken back.
int32_t leave(Run& run, int32_t status, bool failed)
{
    if (run.progress) b1ProgressEnd();
    run.progress = false;
    // The drawing mode has to be reset before the redraw, and the flag is cleared because bltxfi
    // does the same itself on the successful path.
    if (run.backBuffer) {
        awSetDrawModeCur(-1);
        awRedrawAllB();
        run.backBuffer = false;
    }
    if (failed) report(kRoutine, 13304, status);
    mySetCursorShape(run.cursor);
    a7SetSkipCheck(run.skipCheck);
    b0SetKeepFailed(run.keepFailed);
    if (run.redrawHeld) b0SetRedrawSuspend(-1);
    kv::parts::api().abSetDbSlot(run.slot);
    if (run.file != 0) m_aiccls0(run.file);
    run.file = 0;
    blLayerTableFree();
    // The class is touched only once the undo step has begun. Before that, blGdsClass may still
    // hold the class of an earlier successful import, whose parts must survive a cancelled or
    // failed new run.
    if (run.undoBegun) {
        if (failed) dropClass();
        if (failed) undo_abort();
        else undo_end_plain();
    }
    azerr = failed ? status : 0;
    return failed ? status : 0;
}

// The whole file into image. 0; 11 no memory; 12 not opened or read.
int32_t readImage(const char* path, Run& run, std::vector<unsigned char>& image)
{
    // A failed open clears the handle, so leave does not try to close something that was not
    // opened.
    if (m_aicopn0(path, "I", "INTO", &run.file) != 0 || run.file == 0) {
        run.file = 0;
        return 12;
    }
    int32_t size = 0;
    // The error returns from here down to the read keep run.file set and depend on leave to close
    // it.
    if (m_aicGetFileSize(run.file, &size) != 0 || size < 0) return 12;
    try {
        image.assign(static_cast<size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        return 11;
    }
    int32_t got = 0;
    // A short read counts as a failure. An empty file skips the read and is turned down later,
    // when hasUnits finds nothing.
    if (size > 0 && (m_aicrd(run.file, image.data(), size, &got) != 0 || got != size)) return 12;
    const int32_t closed = m_aiccls0(run.file);
    // Cleared before the close result is looked at; otherwise leave would close the same handle
    // again after a failed close.
    run.file = 0;
    return closed == 0 ? 0 : 12;
}

// The chooser's rows as the listing gives them.
struct Listing {
    // The pointers are borrowed from blicel's caller and must outlive the window. depth, uses and
    // offsets are indexed by listing row, and offsets[row] is the index of that row's entry in
    // table.
    const unsigned char* image;
    int32_t size;
    const int32_t* table;
    const int32_t* depth;
    const int32_t* uses;
    const int32_t* offsets;
    int32_t rows;
};

std::string rowName(const Listing& l, int32_t row)
{
    return kv::sxf::gdsRowText(l.image, l.size, l.table, l.depth, l.uses, l.offsets, row);
}

void cell(int32_t column, int32_t row, const std::string& text)
{
    bxCellTextFill(kChooser, 1, kRows, row, column, text.data(), static_cast<int32_t>(text.size()), 1);
}

// Window rows count from 1 and listing rows from 0: with top at 20, window row 1 shows listing row
// 20 and prints the number 21.
void drawRows(const Listing& l, int32_t top, int32_t visible)
{
    for (int32_t row = 1; row <= visible; ++row) {
        const int32_t r = top + row - 1;
        if (r >= l.rows) {
            // Rows past the end are blanked explicitly, since text from the previous scroll
            // position would otherwise stay in them.
            for (const int32_t column : {1, 2, 4}) cell(column, row, "");
            continue;
        }
        cell(1, row, rowName(l, r));
        // Depth 1 marks a top structure, the kind the import places in the drawing; deeper rows
        // get the dash.
        cell(2, row, l.depth[r] == 1 ? "○" : "－");
        cell(4, row, std::to_string(r + 1));
    }
}

void text(int32_t field, int32_t column, const char* s)
{
    bxCellText(kChooser, 1, field, 1, column, 0, s, static_cast<int32_t>(std::strlen(s)), 1);
}

// Adapts aqPoint to the GdsChooserWait signature by discarding the picked point, which the chooser
// has no use for.
int32_t pointWait(int32_t* window, int32_t* event)
{
    double point[3] = {};
    return aqPoint(window, event, point);
}

}  // namespace

namespace kv::sxf {

std::string gdsRowText(const unsigned char* image, int32_t size, const int32_t* table, const int32_t* depth,
                       const int32_t* uses, const int32_t* offsets, int32_t row)
{
    const char* text = nullptr;
    int32_t length = 0;
    // Two blanks per level below the first, so depth 3 gives four. The max keeps a depth of 0 from
    // turning into a huge unsigned length.
    std::string s(static_cast<size_t>(std::max(depth[row] - 1, 0)) * 2, ' ');
    if (structureName(image, size, table, offsets[row], &text, &length)) s.append(text, static_cast<size_t>(length));
    // The count appears only from the second use on: a structure VIA at depth 2 used five times
    // reads "  VIA(5)". When the name cannot be read, the indent and count still make up the row.
    if (uses[row] > 1) s += "(" + std::to_string(uses[row]) + ")";
    return s;
}

void setGdsMessageSink(GdsMessageSink sink) { g_sink = sink; }
void setGdsChooser(GdsChooser chooser) { g_chooser = chooser; }
void setGdsChooserWait(GdsChooserWait wait) { g_wait = wait; }

}  // namespace kv::sxf

extern "C" {

// Returns 0 to go ahead, -1 when the user cancels, -3 when the listing is turned down, and the
// result of kv::fail(1) when the window cannot be opened or shown. bltxfi treats any nonzero
// answer as a quiet end, so a replacement chooser must return 0 to let the import run.
int32_t blicel(const char* name, int32_t nameLength, const unsigned char* image, int32_t size, const int32_t* table,
               const int32_t* depth, const int32_t* uses, const int32_t* offsets, int32_t rows)
{
    kv::WorkLevel level("blicel");
    azmGuideSetShow(2809);
    // Every return after the window has opened goes through this or calls it first, so no path
    // leaves the window on the screen.
    const auto closed = [](int32_t result) {
        bxCloseWindow(kChooser);
        return result;
    };
    if (bxOpenWindow(kChooser) != 0) {
        closed(1);
        return kv::fail(1);
    }
    kv::layers::importDrawFileName(kChooser, "GDS : ", name,
                                   std::max(0, nameLength < 0 ? m_aalen(name, kLongestName) : nameLength));
    text(kNameHeading, 1, "ＣＥＬＬ名");
    text(kMarkHeading, 1, "選択");
    kv::layers::importDrawTitle(kChooser, "ＧＤＳ入力");
    kv::layers::importDrawButtons(kChooser, 2, nullptr, 0);
    int32_t visible = 0;
    bxFieldGeometry(kChooser, 1, kRows, nullptr, nullptr, nullptr, nullptr, &visible, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr);
    // At least one row is assumed even if the geometry query leaves zero, so drawRows and the
    // scroll bar get a usable page size.
    visible = std::max(visible, 1);
    const Listing listing{image, size, table, depth, uses, offsets, std::max(rows, 0)};
    int32_t top = 0;
    const int32_t bar[3] = {listing.rows, visible, 0};
    bxSetScrollBar(kChooser, kScrollPane, kScrollBar, bar);
    drawRows(listing, top, visible);
    if (bxhdsp(kChooser) != 0) {
        closed(1);
        return kv::fail(1);
    }
    const kv::sxf::GdsChooserWait wait = g_wait ? g_wait : pointWait;
    for (;;) {
        int32_t window = 0, event = kEvNone;
        wait(&window, &event);
        bxEscapeAsCancel(window, &event);
        if (event == kEvNone || event == kEvLeftDouble) continue;
        // Tested before the window check, so these three events close the chooser whichever window
        // they came from.
        if (event == kEnd || event == kEvRightDown || event == kEvClose) return closed(-1);
        if (window != kChooser) continue;
        if (event == kEvScroll) {
            int32_t sn = 0, sp = 0, sf = 0, code = 0;
            bxScrollEvent(&sn, &sp, &sf, &code);
            int32_t record[3] = {listing.rows, visible, top};
            bxApplyScroll(kChooser, kScrollPane, kScrollBar, code, record);
            // The upper limit is the last row, not the last full page: 50 rows allow top to reach
            // 49, with blank lines beneath. An empty listing clamps to 0.
            const int32_t moved = std::clamp(record[2], 0, std::max(listing.rows - 1, 0));
            if (moved != top) {
                top = moved;
                drawRows(listing, top, visible);
            }
            continue;
        }
        if (event != kEvLeftDown) continue;
        int32_t sub = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventCell(&sub, &p, &f, &row, &column);
        // From here only the button field counts: column 1 cancels and column 2 accepts. Clicks on
        // the listing rows have no effect.
        if (sub != kChooser || p != 1 || f != kButtons) continue;
        if (column == 1) return closed(-1);
        if (column != 2) continue;
        bool any = listing.rows > 0;
        for (int32_t r = 0; r < listing.rows; ++r) any = any && depth[r] > 0;
        if (any) return closed(0);
        closed(0);
        // The window is closed before the message is raised, so the two are not on the screen
        // together.
        report("blicel", 3606, 0);
        return -3;
    }
}

void blCleanup(void)
{
    const int32_t cls = *blGdsClass();
    if (cls != 0) {
        const PartsApi& parts = kv::parts::api();
        int32_t member = 0, count = 0;
        // Room for one id is enough, as only the count matters here. A class that still has parts
        // keeps its name and its number.
        parts.abGetOwnerSet(cls, &member, 1, &count, 0);
        // A class without parts is all that is left to remove: its name.
        if (count == 0) {
            const char* name = bjModelPrefix(kBjGds);
            if (parts.abRemoveCurrentName(name, m_aalen(name, 40)) == 0) *blGdsClass() = 0;
        }
    }
    blLayerTableFree();
}

// length selects the source of the path: 0 asks the user, a negative value measures name, a
// positive one is taken as the byte count. The result is 0 or an error code; an import that
// finished with warnings also returns 0 and tells the caller through *warnings.
int32_t bltxfi(const char* name, int32_t length, int32_t* warnings)
{
    kv::WorkLevel level("bltxfi");
    kv::ByteWorkLevel bytes("bltxfi");
    int32_t ignored = 0;
    int32_t* out = warnings ? warnings : &ignored;
    *out = 0;
    const PartsApi& parts = kv::parts::api();
    // Step 1.
    Run run;
    myGetCursorShape(&run.cursor);
    a7GetSkipCheck(&run.skipCheck);
    a7SetSkipCheck(1);
    b0GetKeepFailed(&run.keepFailed);
    b0SetKeepFailed(0);
    b0GetRedrawSuspend(&run.suspended);
    run.slot = parts.abGetDbSlot();
    // Step 2.
    const int32_t kind = bjTargetKind() == kSheet ? kSheet : kModel;
    bjSetImportTarget(kBjGds, kind);
    // Step 3.
    if (blPrepare() != 0) return leave(run, 7, true);
    blTargetSet(kind, bjSheetPrefix(kBjGds));
    // Step 4.
    char path[kLongestName + 1] = {};
    if (length == 0) {
        int32_t n = 0;
        if (b1gfnm(kFileType, path, kLongestName + 1, &n) != 0 || n <= 0) return leave(run, 0, false);
    } else {
        // Measuring stops at 260 bytes, one more than allowed, so an overlong name yields 260 and
        // is refused below instead of being cut short. A null name yields 0 and is refused the
        // same way.
        const int32_t n = length < 0 ? (name ? static_cast<int32_t>(strnlen(name, kLongestName + 1)) : 0) : length;
        if (!name || n <= 0 || n > kLongestName) return leave(run, 0, false);
        std::memcpy(path, name, static_cast<size_t>(n));
    }
    // Step 5.
    std::vector<unsigned char> image;
    if (const int32_t r = readImage(path, run, image)) return leave(run, r, true);
    const int32_t size = static_cast<int32_t>(image.size());
    // Step 6.
    int32_t* table = nullptr;
    if (m_adgwbl(kProbeWords, &table) != 0) return leave(run, 14, true);
    // This must precede blStructTable, because the probe overwrites the block that then receives
    // the structure table.
    if (!hasUnits(image.data(), size, table)) return leave(run, 12, true);
    // Step 7.
    int32_t total = 0, topWords = 0, structures = 0;
    if (blStructTable(image.data(), size, table, kProbeWords, &total, &topWords, &structures) != 0)
        return leave(run, 12, true);
    // Kept at one or more so that the three row arrays are requested with a nonzero size even when
    // the table is empty.
    const int32_t capacity = std::max(total, 1);
    int32_t *depth = nullptr, *uses = nullptr, *offsets = nullptr, *placed = nullptr;
    if (m_adgwbl(capacity, &depth) != 0 || m_adgwbl(capacity, &uses) != 0 || m_adgwbl(capacity, &offsets) != 0)
        return leave(run, 14, true);
    int32_t rows = 0;
    if (blStructWalk(table, topWords, depth, uses, offsets, capacity, &rows) != 0) return leave(run, 12, true);
    if (m_adgwbl(kPlacedIds, &placed) != 0) return leave(run, 14, true);
    // Step 8.
    const kv::sxf::GdsChooser choose = g_chooser ? g_chooser : blicel;
    if (choose(path, -1, image.data(), size, table, depth, uses, offsets, rows) != 0) return leave(run, 0, false);
    // Structures nested deeper than a view draws parts in parts would show
    // nothing of their top: refused before anything is made.
    if (rows > 0 && *std::max_element(depth, depth + rows) > kv::view::kShownPartLevels) {
        report(kRoutine, 3607, 0);
        return leave(run, 0, false);
    }
    // Step 9: the bar runs over the registration, each structure and the clean-up.
    b1ProgressBegin("GDSファイルを読み込んでいます...", -1, 0, structures + 3, 0);
    run.progress = true;
    int32_t step = 1;
    b1ProgressStep(step);
    undo_begin(kCaption);
    run.undoBegun = true;
    if (run.suspended == 0) {
        b0SetRedrawSuspend(1);
        run.redrawHeld = true;
    }
    // Step 10.
    const char* className = bjModelPrefix(kBjGds);
    *blGdsClass() = 0;
    int32_t cls = 0;
    // Without a class the import still continues with cls at 0; opening the part file, blbudel and
    // dropClass are then passed over.
    if (parts.abAddClassName(className, m_aalen(className, 40), &cls) != 0) cls = 0;
    *blGdsClass() = cls;
    if (cls != 0) parts.abOpenPartFile(cls);
    mySetCursorShape(kWaitCursor);
    azmGuideSetShow(3408);
    // Step 11.
    if (blRegisterParts(image.data(), size, table, total) != 0) return leave(run, 2, true);
    b1ProgressStep(++step);
    // Step 12.
    for (int32_t e = 0; e < total; e += table[e + 1]) {
        const char* text = nullptr;
        int32_t n = 0, part = 0;
        if (!structureName(image.data(), size, table, e, &text, &n)) return leave(run, 2, true);
        parts.abFindName(text, n, &part);
        if (part == 0) continue;
        int32_t start = table[e + 4], type = 0, valueKind = 0, count = 0, values[1];
        const char* skipped = nullptr;
        int32_t skippedLength = 0;
        // Read again just to move start past the STRNAME record, so that bliCrC begins with the
        // structure's contents. The result is not tested because structureName has just read the
        // same record.
        blRecRead(image.data(), size, &start, &type, &valueKind, values, 1, &count, &skipped, &skippedLength);
        if (bliCrC(image.data(), size, start, part) != 0) return leave(run, 2, true);
        b1ProgressStep(++step);
    }
    // Step 13.
    for (int32_t e = 0; e < total; e += table[e + 1]) {
        const char* text = nullptr;
        int32_t n = 0, part = 0;
        if (!structureName(image.data(), size, table, e, &text, &n)) continue;
        parts.abFindName(text, n, &part);
        if (part != 0) parts.abgboxTwin(part);
    }
    // Step 14: the placement.
    azmGuideSetShow(3405);
    int32_t layer = 0, members = 0, cell = 0;
    blLayer(0, 0, &layer, &members);
    if (layer == 0 || blPlaceCell(layer, &cell) != 0 || cell == 0) return leave(run, 5, true);
    int32_t window = 0, mode = 0;
    awGetCurWin(&window);
    if (window > 0) awGetDrawMode(window, &mode);
    // Switched only if the current window is in mode 0; a mode set by someone else is neither
    // changed nor reset afterwards.
    if (window > 0 && mode == 0) {
        awSetDrawModeCur(kBackBuffer);
        run.backBuffer = true;
    }
    // blPlaceTops fills placed with a batch and moves cursor on, and 0 means nothing is left. The
    // batch is attached to the cell before the cursor is tested; testing first would lose the last
    // batch, and the next round reuses the array.
    for (int32_t cursor = 0;;) {
        int32_t count = 0;
        if (blPlaceTops(placed, kPlacedIds, &count, image.data(), size, table, topWords, &cursor) != 0)
            return leave(run, 4, true);
        if (kv::sxf::bdRelD(cell, placed, count) != 0) return leave(run, 5, true);
        if (cursor == 0) break;
    }
    // Step 15.
    if (cls != 0) blbudel(cls);
    b1ProgressStep(++step);
    // Step 16.
    azmGuideSetShow(3407);
    // Failing to show the result is recorded as a warning and not as an error, so the imported
    // figures are kept.
    if (b0ShowInWindow(kind == kSheet ? window : 0, &cell, 1, kShownState) != 0) blStatusSet(1);
    // Step 17.
    if (run.backBuffer) {
        awSetDrawModeCur(-1);
        awRedrawAllB();
        run.backBuffer = false;
    }
    if (run.redrawHeld) {
        b0SetRedrawSuspend(0);
        run.redrawHeld = false;
    }
    // Step 18.
    blCleanup();
    b1ProgressEnd();
    run.progress = false;
    // Step 19.
    *out = blStatusGet();
    if (*out == 0) {
        azmGuideSetShow(3411);
        report(kRoutine, 3604, 0);
    } else {
        azmGuideSetShow(3412);
        report(kRoutine, 3608, 1);
    }
    // Step 20.
    return leave(run, 0, false);
}

}  // extern "C"
