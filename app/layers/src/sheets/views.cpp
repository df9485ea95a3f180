// Views placed on sheets: the range frame on "ST.範囲枠", the synonym
// window inside the sheet's window, moves and resizes of open and closed
// views, the view box and the view range, and deleting a view.
//
// Invariants
//  - A closed view lives in its view record; an open one in its synonym
//    window, which writes its record back after each change made here.
//  - Records are read whole and their blocks found by the one block reader.
//  - The drawing's records are undone by the journal; what only a window
//    holds (its placement) comes back through the restore callback, which
//    touches the window alone.
//  - Redraw suspension, the figure-writing target and the window journal
//    switch are given back on every path.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/stream.h"
#include "edit/api.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "layers/limitbox.h"
#include "layers/sheet.h"
#include "layers/sheetview.h"
#include "layers/viewrecord.h"
#include "sheetsinternal.h"
#include "shell/undo.h"
#include "shell/viewrecord.h"
#include "view/dispjournal.h"
#include "view/drawmode.h"
#include "view/fitzoom.h"
#include "view/history.h"
#include "view/hooks.h"
#include "view/journal.h"
#include "view/projection.h"
#include "view/subview.h"
#include "view/services.h"
#include "view/sheetbind.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/winslots.h"

using namespace kv::layers;
using kv::view::table;

namespace {

constexpr char kRangeLayer[] = "ST.範囲枠";
// Codes of the figure-stream items handled here; a header word carries one of them with the number
// of payload words that follow.
constexpr int32_t kPolyline2d = 8 + 10000;
constexpr int32_t kBoxedText2d = 44 + 10000;
constexpr int32_t kTextAttr2d = 46 + 10000;
constexpr int32_t kFrameHead = 26 + 10000;
// Room, in doubles, for reading a range frame's figure back; cwUpdateViewFrame refuses a figure
// that reports more.
constexpr int32_t kFrameWords = 1000;

// Takes any two opposite corners and gives (xmin, ymin, xmax, ymax), the order corners() relies
// on: (10, 8, 2, 3) becomes (2, 3, 10, 8).
std::array<double, 4> sorted(const double* r)
{
    return {std::min(r[0], r[2]), std::min(r[1], r[3]), std::max(r[0], r[2]), std::max(r[1], r[3])};
}

// The four corners of a range frame, in the order (xmin, ymax), (xmax,
// ymax), (xmax, ymin), (xmin, ymin).
void corners(const std::array<double, 4>& p, double* out)
{
    const double c[8] = {p[0], p[3], p[2], p[3], p[2], p[1], p[0], p[1]};
    std::memcpy(out, c, sizeof c);
}

// Window functions for which the view box is neither read nor set. The thousands are dropped
// first, so 1005 is refused just as 5 is.
bool refused(int32_t function)
{
    const int32_t f = function % 1000;
    return f == 4 || f == 5 || f == 11 || f == 12;
}

// The sheet group a view belongs to, 0 if the lookup fails or finds a record of another type.
// azerr is put back, so a failed lookup shows only in the result.
int32_t groupOf(int32_t view)
{
    int32_t group = 0;
    const int32_t saved = azerr;
    if (services().b0EntryGroup(view, &group) != 0) group = 0;
    azerr = saved;
    return typeOf(group) == 2 ? group : 0;
}

// The cells a record is filed in (relation 1, partners before it).
int32_t cellCount(int32_t entry)
{
    // Two places are enough, since cwsydel only asks whether the count is exactly 1. A cursor left
    // over adds one for the cells not fetched, so a cut list cannot pass for a single cell.
    int32_t cells[2] = {}, got = 0, cursor = 0;
    if (typeOf(entry) != 2) return 0;
    m_a4sfp(entry, 1, cells, 2, &got, &cursor);
    return std::clamp(got, 0, 2) + (cursor != 0 ? 1 : 0);
}
int32_t cellOf(int32_t entry)
{
    int32_t cell = 0, got = 0, cursor = 0;
    if (typeOf(entry) != 2) return 0;
    m_a4sfp(entry, 1, &cell, 1, &got, &cursor);
    return got >= 1 && valid(cell) ? cell : 0;
}

// A view record in memory. The blocks hold indices into words, with subBox 0 where the record has
// no sub-view box, so they belong to this one reading of the record.
struct Record {
    std::vector<int64_t> words;
    ViewRecordBlocks blocks;
};
// Passes on the reader's status, and gives 2 for a record whose blocks cannot be found or that
// ends before kVrBlocks. Callers use the fixed positions without a length check of their own.
int32_t load(int32_t view, Record& r)
{
    if (const int32_t s = readViewRecord(view, r.words); s != 0) return s;
    return viewRecordBlocks(r.words, r.blocks) == 0 && r.blocks.words >= kVrBlocks ? 0 : 2;
}

std::array<double, 4> doubles4(const std::vector<int64_t>& w, size_t at)
{
    return {vrDouble(w, at), vrDouble(w, at + 1), vrDouble(w, at + 2), vrDouble(w, at + 3)};
}
void putDoubles4(std::vector<int64_t>& w, size_t at, const std::array<double, 4>& v)
{
    for (size_t k = 0; k < 4; ++k) vrSetDouble(w, at + k, v[k]);
}

// What moving the placement edges from old to now does to the box shown
// inside it at the same scale; false for a placement without width or
// height.
bool widened(const std::array<double, 4>& old, const std::array<double, 4>& now, std::array<double, 4>& box)
{
    const double w = old[2] - old[0], h = old[3] - old[1];
    if (w == 0 || h == 0 || !std::isfinite(w) || !std::isfinite(h)) return false;
    // The box units per placement unit stay fixed, and each box edge follows its own placement
    // edge. Placement (0, 0, 10, 10) showing (-50, -50, 50, 50) has kx = 10; moving the right edge
    // to 20 adds 10 * 10, giving (-50, -50, 150, 50), still 10 per unit.
    const double kx = (box[2] - box[0]) / w, ky = (box[3] - box[1]) / h;
    box[0] += (now[0] - old[0]) * kx;
    box[1] += (now[1] - old[1]) * ky;
    box[2] += (now[2] - old[2]) * kx;
    box[3] += (now[3] - old[3]) * ky;
    return true;
}

// Does nothing outside an open undo operation, as there is then no step the callback could belong
// to.
void attachCallback(const int32_t* words, int32_t n)
{
    if (undo_operation_open() != 0) undo_add_restore_callback(cwViewUndo, nullptr, words, n);
}

// The callback words of a move (mode 0, the offset) or resize (mode 1, the
// placement to go back to).
std::vector<int32_t> callbackWords(int32_t view, int32_t mode, const double* values, size_t n)
{
    // Four head words, then each double over two int32 words: a move takes 8 words and a resize
    // 12, the least cwViewUndo accepts for each mode. Word 3 stays 0. The doubles go in and out by
    // memcpy because the array holds int32 values.
    std::vector<int32_t> w(4 + 2 * n, 0);
    w[0] = 3;
    w[1] = view;
    w[2] = mode;
    std::memcpy(&w[4], values, 8 * n);
    return w;
}

// Moves or resizes an open synonym window's placement; the box it shows
// keeps its scale. False for a resize of an empty placement.
bool placeWindow(int32_t w, int32_t mode, const double* values)
{
    auto& t = table();
    const size_t i = static_cast<size_t>(w - 1);
    // A reference into the window table: the assignments below change the window's stored
    // placement itself.
    std::array<double, 4>& p = t.subViewPlacement[i];
    if (mode == 1) {
        const std::array<double, 4> now = {values[0], values[1], values[2], values[3]};
        std::array<double, 4> box = t.subViewArea[i];
        // Worked out on a copy of the box, so a refused resize leaves both table entries as they
        // were.
        if (!widened(p, now, box)) return false;
        t.subViewArea[i] = box;
        p = now;
    } else {
        p[0] += values[0];
        p[1] += values[1];
        p[2] += values[0];
        p[3] += values[1];
    }
    // Placing and projecting may set azerr; the caller's value is kept, and the result tells only
    // whether the placement was taken.
    const int32_t saved = azerr;
    awPlaceSubView(t.parentWin[i], w);
    awBuildProjection(w);
    azerr = saved;
    return true;
}

// The parent of an open synonym window, 0 none.
int32_t parentOf(int32_t w) { return w > 0 ? awGetParentWin(w) : 0; }

}  // namespace

extern "C" {

// Writes the range frame as one polyline figure into the sheet's cell on the range layer and
// returns its entry, which becomes the view's id. Fails with 1 for flag 0 or no rectangle, 2
// without a cell or figure, 3 if the sheet's frame cannot be set.
int32_t cwcslyr(int32_t sheet, const double* rect, int32_t flag, int32_t* view)
{
    *view = 0;
    if (flag == 0 || !rect) return kv::fail(1);
    // One header word and four corners of two coordinates each: 1 + 8 doubles.
    double stream[9];
    stream[0] = kv::db::makeHeader(kPolyline2d, 8);
    corners(sorted(rect), stream + 1);
    bool existed = false;
    const int32_t cell = systemCell(kRangeLayer, sheet, &existed);
    if (cell == 0) return kv::fail(2);
    // Has to be asked before the figure is written: afterwards the cell holds one in any case, and
    // a first figure, which needs the layer cells refreshed below, could not be told from a later
    // one.
    const bool held = existed && firstRelated(cell, 4) != 0;
    int32_t entry = 0;
    {
        // The inner block ends the sheet frame's life before the layer cells are refreshed.
        SheetFrame frame(sheet);
        if (!frame.ok()) return kv::fail(3);
        if (b0cokl(cell, stream, 9, &entry) != 0 || entry == 0) return kv::fail(2);
    }
    *view = entry;
    if (!held) kv::edit::api().b0LayerCellsRefresh();
    return 0;
}

// Makes the frame, builds the view record on it, then opens a window if the sheet is shown. A
// positive function builds the view from that function; otherwise it is taken from the given
// window. Any failure is reported as 1.
int32_t cwPlaceView(int32_t sheet, int32_t function, int32_t window, const double* rect, int32_t* view)
{
    *view = 0;
    int32_t params[7];
    if (!rect || cwReadSheetView(sheet, params) != 0 || params[0] < 1) return kv::fail(1);
    RedrawHold hold;
    const int32_t made = cwcslyr(sheet, rect, 4, view);
    if (made != 0 && made != 10) return kv::fail(1);
    // The sheet holds the denominator of its scale: 50 gives 0.02. The check for params[0] < 1
    // above also keeps this from dividing by zero.
    const double scale = 1.0 / params[0];
    const int32_t built = function > 0 ? cwsysav(sheet, rect, function, scale, *view)
                                       : cwsysavTwin(sheet, rect, window, scale, *view);
    if (built != 0) return kv::fail(1);
    const int32_t saved = azerr;
    // The automatic limit box is an extra: its outcome is not looked at, and azerr goes back to
    // its value from before the call.
    cwAutoLimitBox(*view);
    azerr = saved;
    const int32_t source = function > 0 ? 0 : window;
    // With a source window, that window's parameters are stored in the new view's record before it
    // is opened, because opening reads the record.
    if (source > 0) {
        if (cwsprm(1, *view, source) != 0) return kv::fail(1);
    } else {
        b0ale(*view);
        azerr = saved;
    }
    // If no window shows the sheet, the view stays closed and this is a success: the record is
    // complete, and cwOpenView can open it later.
    const int32_t shown = awFindViewSlot(sheet);
    if (shown == 0) return 0;
    int32_t opened = 0;
    if (cwOpenSynonymWin(shown, source, *view, &opened) != 0) return kv::fail(1);
    if (services().b0ceCreated(view, 1) != 0) return kv::fail(1);
    // A sub-view is made without a paint of its own: the sheet shows it once
    // painted whole.
    awRedrawWin(shown);
    return 0;
}

int32_t cwPlaceViewFunc(int32_t sheet, int32_t function, const double* rect, int32_t* view)
{
    *view = 0;
    // Zero or less would make cwPlaceView take its window branch, here with window 0.
    if (function <= 0) return kv::fail(1);
    return cwPlaceView(sheet, function, 0, rect, view);
}

int32_t cwPlaceViewWin(int32_t sheet, int32_t window, const double* rect, int32_t* view)
{
    *view = 0;
    // cwPlaceView gets function 0 here, so the window is the view's only source and must be a real
    // number.
    if (window <= 0) return kv::fail(1);
    return cwPlaceView(sheet, 0, window, rect, view);
}

// Opening a window from its record takes the other synonym windows of the
// sheet off their places (their size from their own drawing scale): each
// is put back where its placement on the sheet has it.
static void replaceSubViews(int32_t sheetWindow)
{
    if (!kv::view::exists(sheetWindow)) return;
    const int32_t saved = azerr;
    int32_t list[64] = {}, n = 0, cursor = 0;
    do {
        // Fetched 64 at a time, the cursor carrying the walk on. The test on n ends it if a call
        // returns nothing but leaves the cursor set.
        awEnumSubViews(sheetWindow, list, 64, &n, &cursor);
        for (int32_t k = 0; k < std::clamp(n, 0, 64); ++k) awPlaceSubView(sheetWindow, list[k]);
    } while (cursor != 0 && n > 0);
    azerr = saved;
}

// Opens the synonym window of a stored view inside the sheet's window. The record must be up to
// date beforehand, since the window is built from it; the current window is kept.
int32_t cwOpenSynonymWin(int32_t sheetWindow, int32_t sourceWindow, int32_t view, int32_t* window)
{
    *window = 0;
    std::vector<int64_t> record;
    if (const int32_t r = readViewRecord(view, record); r != 0) return kv::fail(r);
    const int32_t previous = awCurWin;
    // The journal is off while the window is built, so that its creation is recorded once, as the
    // single step at the end. The switch and the pending tag are both reset before the first
    // return that follows.
    aoSetNoJournal(1);
    awPendingSubViewTag = view;
    const int32_t made =
        b1OpenViewsFromRecords(0, sheetWindow, sourceWindow, record.data(), static_cast<int32_t>(record.size()));
    awPendingSubViewTag = 0;
    aoSetNoJournal(0);
    // Opening may change the current window; the earlier one is made current again if it still
    // exists.
    if (previous != 0 && kv::view::exists(previous)) awSwitchToWin(previous);
    replaceSubViews(sheetWindow);
    // The opener answers with the negated window number: -7 means window 7. A positive value is an
    // error status and is passed on; 0, or a number with no window behind it, becomes 3.
    if (made > 0) return kv::fail(made);
    if (made == 0 || !kv::view::exists(-made)) return kv::fail(3);
    *window = -made;
    // With window journalling suspended the window is still opened, but no undo step is written.
    if (winJournalSuspend == 0) {
        undo_begin("シノニムウィンドウ生成");
        awJournal(4, *window);
        aodelw(*window, 0);
        undo_end("シノニムウィンドウ生成");
    }
    return 0;
}

int32_t cwOpenSynonymWinPlain(int32_t sheetWindow, int32_t view, int32_t* window)
{
    return cwOpenSynonymWin(sheetWindow, 0, view, window);
}

// Opens a stored view in the window that shows its sheet. Gives 2 if the view has no sheet or the
// sheet is not shown, and 3 if a later step fails.
int32_t cwOpenView(int32_t view, int32_t* window, int32_t sourceWindow)
{
    *window = 0;
    const int32_t group = groupOf(view);
    const int32_t shown = group != 0 ? awFindViewSlot(group) : 0;
    if (shown == 0) return kv::fail(2);
    if (cwOpenSynonymWin(shown, sourceWindow, view, window) != 0) return kv::fail(3);
    if (cwResolveWinSheet(view, *window) != 0) return kv::fail(3);
    if (services().b0ceCreated(&view, 1) != 0) return kv::fail(3);
    awRedrawWin(shown);
    return 0;
}

// Brings the drawn range frame into line with the view's placement: reads the figure, overwrites
// the coordinates in its stream and writes it back at the same length.
int32_t cwUpdateViewFrame(int32_t view)
{
    if (view == 0) return kv::fail(3);
    const int32_t group = groupOf(view);
    SheetFrame frame(group);
    if (group == 0 || !frame.ok()) return kv::fail(2);
    int32_t figure = firstRelated(view, 5);
    if (figure == 0) return kv::fail(2);
    std::vector<double> stream(kFrameWords);
    int32_t length = 0, cursor = 0;
    const int32_t saved = azerr;
    // A figure that does not fit the buffer is refused, so that a partly read frame is not written
    // back over the whole one.
    if (a7ReadFigure(figure, stream.data(), kFrameWords, &length, &cursor) != 0 || length < 1 || length > kFrameWords) {
        azerr = saved;
        return kv::fail(2);
    }
    std::array<double, 4> p{};
    // An open view's placement comes from the window table, not the record: cwsyupd calls this
    // before it stores the window's new values in the record.
    if (const int32_t w = synonymWindow(view); w > 0) {
        p = table().subViewPlacement[static_cast<size_t>(w - 1)];
    } else {
        Record r;
        if (load(view, r) != 0) return kv::fail(1);
        p = doubles4(r.words, kVrPlacement);
    }
    p = sorted(p.data());
    // Each item is a header word, code in the low half and payload count in the high half,
    // followed by the payload. A polyline with count 8 at word 0 puts the next header at word 9.
    for (int32_t at = 0; at < length;) {
        const int32_t code = kv::db::lowInt(&stream[static_cast<size_t>(at)]);
        const int32_t count = kv::db::highInt(&stream[static_cast<size_t>(at)]);
        // A zero code or a count reaching past the end stops the walk; the part already changed is
        // still written. With length 9 and a header at 0, a count of 8 just fits.
        if (code == 0 || count < 0 || count > length - at - 1) break;
        double* payload = &stream[static_cast<size_t>(at) + 1];
        if (code == kPolyline2d && count >= 8) {
            corners(p, payload);
        } else if (code == kBoxedText2d) {
            // The text's height is the second half of its attribute's first word.
            const int32_t attr = count >= 1 ? kv::db::lowInt(&payload[0]) : 0;
            const int32_t attrCount = count >= 1 ? kv::db::highInt(&payload[0]) : -1;
            // The text begins with an attribute header and attrCount words. The test leaves at
            // least eight words after them, enough for reference[6] below.
            if (attr != kTextAttr2d || attrCount < 1 || attrCount + 9 > count) break;
            float h = 0;
            std::memcpy(&h, reinterpret_cast<const char*>(&payload[1]) + 4, 4);
            double* reference = &payload[1 + attrCount];
            // Anchors the text at the frame's left edge, one text height below its top, and sets
            // its width to the frame's: top 200 and height 5 give 195.
            reference[0] = p[0];
            reference[1] = p[3] - h;
            reference[6] = p[2] - p[0];
        }
        at += 1 + count;
    }
    int32_t position = 0;
    if (a7WriteFigure(&figure, stream.data(), length, &position) != 0) {
        azerr = saved;
        return kv::fail(2);
    }
    return 0;
}

// Gives the frame's figure stream behind a header of its own, so capacity must allow for that
// extra word; words counts it too.
int32_t cwReadViewFrame(int32_t view, double* out, int32_t capacity, int32_t* words)
{
    *words = 0;
    if (capacity < 2) return kv::fail(1);
    const int32_t figure = firstRelated(view, 5);
    if (figure == 0) return kv::fail(2);
    int32_t length = 0, cursor = 0;
    if (a7ReadFigure(figure, out + 1, capacity - 1, &length, &cursor) != 0) return kv::fail(2);
    // The header must not announce more words than the buffer has room for after it.
    length = std::clamp(length, 0, capacity - 1);
    out[0] = kv::db::makeHeader(kFrameHead, length);
    *words = length + 1;
    return 0;
}

// Moves a view by (dx, dy) in mode 0, or gives it a new placement rectangle in mode 1. A closed
// view is changed in its record; an open one in its window, with the record written from the
// window at the end.
int32_t cwsyupd(int32_t view, const double* values, int32_t mode)
{
    if (view <= 0 || !values || (mode != 0 && mode != 1)) return kv::fail(1);
    const int32_t w = synonymWindow(view);
    if (w == 0) {
        Record r;
        // A record without a sub-view box is refused for a move as well as for a resize.
        if (load(view, r) != 0 || r.blocks.subBox == 0) return kv::fail(1);
        std::array<double, 4> p = doubles4(r.words, kVrPlacement);
        if (mode == 1) {
            const std::array<double, 4> now = {values[0], values[1], values[2], values[3]};
            std::array<double, 4> box = doubles4(r.words, r.blocks.subBox);
            if (!widened(p, now, box)) return kv::fail(1);
            p = now;
            // The range reopens the window: it follows the sub-view box.
            putDoubles4(r.words, r.blocks.subBox, box);
            putDoubles4(r.words, kVrRange, box);
        } else {
            p[0] += values[0];
            p[1] += values[1];
            p[2] += values[0];
            p[3] += values[1];
        }
        putDoubles4(r.words, kVrPlacement, p);
        if (writeViewRecord(view, r.words) != 0) return kv::fail(1);
    } else {
        if (parentOf(w) == 0) return kv::fail(1);
        const std::array<double, 4> old = table().subViewPlacement[static_cast<size_t>(w - 1)];
        if (mode == 1) {
            // Tested before the callback is attached: placeWindow would refuse a placement without
            // width or height, and a callback would then stand for a change that did not happen.
            if (old[2] == old[0] || old[3] == old[1]) return kv::fail(1);
            const std::vector<int32_t> words = callbackWords(view, 1, old.data(), 4);
            attachCallback(words.data(), static_cast<int32_t>(words.size()));
        } else {
            // Undo replays the opposite offset: a move by (5, 0) stores (-5, 0). A resize stores
            // the old rectangle instead, as it cannot be reversed by an offset.
            const double back[2] = {-values[0], -values[1]};
            const std::vector<int32_t> words = callbackWords(view, 0, back, 2);
            attachCallback(words.data(), static_cast<int32_t>(words.size()));
        }
        placeWindow(w, mode, values);
    }
    const int32_t saved = azerr;
    // The frame is redrawn for open and closed views alike; the record, the change notice and the
    // repaint below concern open ones only.
    if (cwUpdateViewFrame(view) != 0) return kv::fail(1);
    if (w != 0) {
        if (cwsprmTwin(view, w) != 0 || services().b0ceModified(&view, 1) != 0) return kv::fail(1);
        awRedrawWin(parentOf(w));
    }
    azerr = saved;
    return 0;
}

int32_t cwMoveView(int32_t view, const double* values) { return cwsyupd(view, values, 0); }
int32_t cwResizeView(int32_t view, const double* values) { return cwsyupd(view, values, 1); }

// Restore callback of cwsyupd: word 0 must be the 3 that callbackWords writes. Returns 1 for words
// it does not understand.
int32_t cwViewUndo(const int32_t* words, int32_t count)
{
    if (!words || count < 4 || words[0] != 3) return 1;
    const int32_t view = words[1], mode = words[2];
    const int32_t w = synonymWindow(view);
    // With the view's window gone there is no placement to restore, which is not an error.
    if (w == 0 || parentOf(w) == 0) return 0;
    if (mode == 0 && count >= 8) {
        double offset[2];
        std::memcpy(offset, &words[4], sizeof offset);
        // Before moving back, the opposite step is attached, so the same callback also serves
        // redo: undoing (5, 0) moves by (-5, 0) and leaves (5, 0) for the next replay.
        const double back[2] = {-offset[0], -offset[1]};
        const std::vector<int32_t> again = callbackWords(view, 0, back, 2);
        attachCallback(again.data(), static_cast<int32_t>(again.size()));
        placeWindow(w, 0, offset);
    } else if (mode == 1 && count >= 12) {
        double rect[4];
        std::memcpy(rect, &words[4], sizeof rect);
        // Copied before placeWindow overwrites it; this is the rectangle the next replay returns
        // to.
        const std::array<double, 4> now = table().subViewPlacement[static_cast<size_t>(w - 1)];
        const std::vector<int32_t> again = callbackWords(view, 1, now.data(), 4);
        attachCallback(again.data(), static_cast<int32_t>(again.size()));
        placeWindow(w, 1, rect);
    } else {
        return 1;
    }
    awRedrawWin(parentOf(w));
    return 0;
}

// Fills 16 doubles: 0 to 11 the view frame, 12 and 13 the width and height shown, 14 and 15 the
// depth range. cwSetWinViewBox and the record versions use the same layout.
int32_t cwGetWinViewBox(int32_t window, double* box)
{
    if (window <= 0 || !kv::view::exists(window)) return kv::fail(2);
    const auto& t = table();
    const size_t i = static_cast<size_t>(window - 1);
    if (refused(t.func[i])) return kv::fail(2);
    double own[4];
    awGetOwnExtents(window, own);
    std::copy(t.viewFrame[i].begin(), t.viewFrame[i].end(), box);
    box[12] = own[2] - own[0];
    box[13] = own[3] - own[1];
    box[14] = t.depthRange[i][0];
    box[15] = t.depthRange[i][1];
    return 0;
}

// An open window answers for itself; for a closed view the same 16 values are put together from
// the record, width and height as differences of the range's edges.
int32_t cwgbox2(int32_t view, double* box)
{
    if (const int32_t w = synonymWindow(view); w > 0) return cwGetWinViewBox(w, box);
    Record r;
    if (const int32_t s = load(view, r); s != 0) return kv::fail(s);
    if (refused(vrHalf(r.words, kVrFunction, 0))) return kv::fail(2);
    box[12] = vrDouble(r.words, kVrRange + 2) - vrDouble(r.words, kVrRange);
    box[13] = vrDouble(r.words, kVrRange + 3) - vrDouble(r.words, kVrRange + 1);
    for (size_t k = 0; k < 12; ++k) box[k] = vrDouble(r.words, kVrFrame + k);
    box[14] = vrDouble(r.words, kVrDepth);
    box[15] = vrDouble(r.words, kVrDepth + 1);
    return 0;
}

int32_t cwSetWinViewBox(int32_t window, const double* box)
{
    if (window <= 0 || !kv::view::exists(window) || !box) return kv::fail(2);
    auto& t = table();
    const size_t i = static_cast<size_t>(window - 1);
    if (refused(t.func[i])) return kv::fail(2);
    // Pushed before anything changes, so the history holds the view as it was.
    awPushViewHistory(window);
    int32_t mode = 0;
    awGetDrawMode(window, &mode);
    // Draw mode is switched on only if it was off, and line by line with that put back to 0 after
    // the redraw; a window already in a draw mode keeps it.
    if (mode == 0) awSetDrawMode(window, 1);
    const bool sub = t.parentWin[i] != 0;
    // A sub-view shows its own area entry, an ordinary window its extents. As r refers into the
    // table, the old width must be read before r is assigned.
    std::array<double, 4>& r = sub ? t.subViewArea[i] : t.viewExtents[i];
    const double w = box[12], h = box[13], oldWidth = r[2] - r[0];
    // The scale goes down as the width goes up: from 100 to 200 it is halved. Without a positive
    // old and new width it is left alone.
    if (w > 0 && oldWidth > 0) t.viewScale[i] /= w / oldWidth;
    // The box is centred on the frame's origin, so only its size survives: 200 by 100 becomes
    // (-100, -50, 100, 50).
    r = {-w / 2, -h / 2, w / 2, h / 2};
    std::copy(box, box + 12, t.viewFrame[i].begin());
    t.depthRange[i] = {box[14], box[15]};
    const kv::view::FunctionRow* row = kv::view::functionRow(t.func[i]);
    if (row && row->viewClass == 3) t.planHeight[i] = box[2];
    // The target lies half the depth range along the frame's last vector: origin height 0, vector
    // (0, 0, 1) and depths 0 to 100 put it at height 50.
    for (size_t k = 0; k < 3; ++k) t.viewTarget[i][k] = box[k] + box[9 + k] * (box[15] - box[14]) / 2;
    const int32_t saved = azerr;
    // The cached matrices belong to the old frame, so they are dropped before the projection is
    // built and the matrices are loaded again.
    awDropMatrixCache(window, 0);
    if (sub) awPlaceSubView(t.parentWin[i], window);
    awRestoreLimitBox(window);
    awBuildProjection(window);
    awLoadViewMatrices(window);
    awRedrawWin(window);
    if (mode == 0) awSetDrawMode(window, 0);
    azerr = saved;
    return 0;
}

// The limit box and the view volume of a window are the same 16 values as its view box, so these
// share its code and its refusals.
int32_t cwSetWinLimitBox(int32_t window, const double* box) { return cwSetWinViewBox(window, box); }
int32_t cwGetWinViewVolume(int32_t window, double* box) { return cwGetWinViewBox(window, box); }
int32_t cwSetWinViewVolume(int32_t window, const double* box) { return cwSetWinViewBox(window, box); }

// For a closed view, makes in the record the changes cwSetWinViewBox makes to the frame, range,
// depth and target of an open window.
int32_t cwsbox2(int32_t view, const double* box)
{
    if (!box) return kv::fail(2);
    if (const int32_t w = synonymWindow(view); w > 0) return cwSetWinViewBox(w, box);
    Record r;
    if (const int32_t s = load(view, r); s != 0) return kv::fail(s);
    if (refused(vrHalf(r.words, kVrFunction, 0))) return kv::fail(2);
    const std::array<double, 4> range = {-box[12] / 2, -box[13] / 2, box[12] / 2, box[13] / 2};
    putDoubles4(r.words, kVrRange, range);
    for (size_t k = 0; k < 12; ++k) vrSetDouble(r.words, kVrFrame + k, box[k]);
    for (size_t k = 0; k < 3; ++k) vrSetDouble(r.words, kVrTarget + k, box[k] + box[9 + k] * (box[15] - box[14]) / 2);
    vrSetDouble(r.words, kVrDepth, box[14]);
    vrSetDouble(r.words, kVrDepth + 1, box[15]);
    // The sub-view box is kept equal to the range, as in a resize by cwsyupd; a record without
    // that block has only the range.
    if (r.blocks.subBox != 0) putDoubles4(r.words, r.blocks.subBox, range);
    if (writeViewRecord(view, r.words) != 0) return kv::fail(1);
    const int32_t saved = azerr;
    cwAutoLimitBox(view);
    azerr = saved;
    return 0;
}

// The range shown, as four edges. Unlike the view box, it is given for every window function.
int32_t cwqrng(int32_t view, double* out)
{
    if (const int32_t w = synonymWindow(view); w > 0) {
        awGetOwnExtents(w, out);
        return 0;
    }
    Record r;
    if (const int32_t s = load(view, r); s != 0) return kv::fail(s);
    for (size_t k = 0; k < 4; ++k) out[k] = vrDouble(r.words, kVrRange + k);
    return 0;
}

// Deletes a view with the entries tied to it and closes its synonym window. Only a view filed in
// exactly one cell can be deleted; otherwise the result is 1.
int32_t cwsydel(int32_t view)
{
    if (view <= 0) return kv::fail(2);
    // Checked first: a view that cannot be deleted keeps its window.
    if (cellCount(view) != 1) return kv::fail(1);
    std::vector<int32_t> list{view};
    for (int32_t r : relatedAll(view, 8)) list.push_back(r);
    // The cells are looked up now because the relations leading to them may be gone once the
    // entries are deleted.
    const int32_t viewCell = cellOf(view);
    const int32_t attachedCell = list.size() > 1 ? cellOf(list[1]) : 0;
    const int32_t w = synonymWindow(view);
    const int32_t parent = parentOf(w);
    if (w != 0) {
        // The window's removal gets an undo step of its own unless window journalling is
        // suspended.
        const bool step = winJournalSuspend == 0;
        if (step) undo_begin("シノニムウィンドウ削除");
        int32_t drawing = 0;
        // Read while the sub-view still exists; if the parent was in a draw mode, that mode is
        // ended after the window is gone.
        if (parent != 0) awGetDrawMode(parent, &drawing);
        awDeleteWin(w);
        if (drawing != 0 && parent != 0) awSetDrawMode(parent, 0);
        if (step) undo_end("シノニムウィンドウ削除");
    }
    if (const int32_t s = kv::edit::api().b0ceDeleted(list.data(), static_cast<int32_t>(list.size())); s != 0)
        return kv::fail(s);
    if (w != 0) {
        const int32_t cell = viewCell != 0 ? viewCell : attachedCell;
        // Asked after the delete: a cell with no figure left calls for the deferred redraw.
        if (cell != 0 && firstRelated(cell, 4) == 0) kv::edit::api().b0RedrawDeferred();
        // The window number is no longer in use by this view, so a resize must not go on with it.
        if (awResizeWin == w) awResizeWin = 0;
        if (parent != 0 && kv::view::exists(parent)) awRedrawWin(parent);
    }
    return 0;
}

int32_t cwsydelA(const int32_t* view, int32_t* result) { return *result = cwsydel(*view); }

// Greys the listed import, export and drawing items of the file menu for state 1 and enables them
// for any other value. The items are addressed by their labels, so these must match the menu's
// text.
int32_t cwFileMenuState(int32_t state)
{
    static const char* const kItems[] = {"ＤＸＦ入力", "ＤＸＦ出力", "ＱＶＦ入力", "ＱＶＦ出力",
                                         "ＪＷＣ入力", "ＪＷＷ入力", "POV-Ray出力", "図面化"};
    for (const char* item : kItems) kv::view::menuItemHooks().menuItemGrey("ファイル", item, state == 1 ? 1 : 0);
    return 0;
}

// Gives both values as 0 for a cell number of 0 or less; the status is 0 either way, so callers
// must look at the values.
int32_t b0CellGroupOwner(int32_t cell, int32_t* group, int32_t* owner)
{
    *group = *owner = 0;
    if (cell <= 0) return 0;
    *owner = setOwner(cell);
    *group = firstRelated(cell, 7);
    return 0;
}

}  // extern "C"
