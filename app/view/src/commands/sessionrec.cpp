// The session records of the view and input settings and the helpers the
// shell calls around a drawing's save, load and close.
//
// Invariants
//  - Readers apply only the words a record's count holds, inside the span
//    they are given (records come back from files).
//  - The window settings' layout code and lock are taken only in the
//    loader's window pass with no view window open, and a wheel direction
//    of 0 is never stored.
//  - awCloseDbWins gives back the redraw switch, the journal switch and the
//    store mode on its way out.
#include "view/hooks.h"
#include "view/sessionrec.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "../internal.h"
#include "envwords.h"
#include "winarea.h"
#include "hlwaz/status.h"
#include "view/create.h"
#include "view/cursor.h"
#include "view/fitzoom.h"
#include "view/history.h"
#include "view/inputsettings.h"
#include "view/journal.h"
#include "view/layout.h"
#include "view/services.h"
#include "view/strip.h"
#include "view/table.h"
#include "view/tiling.h"
#include "view/viewkind.h"
#include "view/viewmemory.h"
#include "view/viewpanel.h"
#include "view/windowophooks.h"
#include "view/winsettings.h"
#include "view/winslots.h"
#include "view/workplane.h"
#include "window/frames.h"

extern "C" {
// Packs view, grid and input settings into tagged records and applies them again, and looks after
// the windows when a drawing is closed or restored. The save functions write through RecordWriter,
// and the load functions walk the records with forEachRecord, using each record's count to tell
// which words are present. The settings are shared globals, so a load takes effect at once.
// awSessionWinsRestored is called after the windows exist and relies on the layout code loaded
// before them. Background images and the clearing of input aids and image slots are handled
// alongside.
int32_t awGridAsLines = 2;
// Nonzero while awCloseDbWins runs: 1 for slot 1 and 2 for other slots. At 1, bwSaveInputSettings
// writes the shorter form of record 20009.
int32_t awWinStoreMode = 0;
}

namespace kv::view {
namespace sessionrec {

// Background image of each window: kind and the two name stores.
struct BackImage {
    // 0 means no image, 1 or -1 selects the first store, and other values select the second.
    int32_t kind = 0;
    std::array<char, 260> first{}, second{};
    // Lengths leave out the ending zero and reach at most 259, which keeps room for it in the 260
    // bytes.
    int32_t firstLength = 0, secondLength = 0;
};
std::array<BackImage, kWindows> gBack{};

void fillClassGrid()
{
    for (auto& r : awClassGridRange) r[0] = r[1] = -24000.0, r[2] = r[3] = 24000.0;
    std::fill(std::begin(awClassGridPitch), std::end(awClassGridPitch), 2000.0);
}

// "%10.1f" of v, cut to 10 characters.
std::string tenWide(double v)
{
    // snprintf ends the text inside the buffer even when a huge value needs more characters, so
    // the string built from it is well formed. 1234.5 becomes four blanks and "1234.5".
    char text[64];
    std::snprintf(text, sizeof text, "%10.1f", v);
    return std::string(text).substr(0, 10);
}

void field(int32_t n, const std::string& text, int32_t lit = 0)
{
    kv::view::frameHooks().statusField(n, text.data(), static_cast<int32_t>(text.size()), lit);
}

}  // namespace sessionrec

void resetSessionRecords()
{
    sessionrec::fillClassGrid();
    awGridAsLines = 2;
    awWinStoreMode = 0;
    sessionrec::gBack = {};
    resetInputSettings();
}

}  // namespace kv::view

using namespace kv::view;
using namespace kv::view::sessionrec;

namespace kv::view::sessionrec {
// The class tables hold their start values before any reset.
const bool kClassGridFilled = (kv::view::resetSessionRecords(), true);
}  // namespace kv::view::sessionrec

extern "C" {

int32_t awSaveGridSettings(int64_t* at, int32_t room, int32_t* written)
{
    *written = 0;
    // Each record takes one head word besides its values: 5 for the range and 2 for each of the
    // four others make 13. The check up front is why the results of put are not tested; a new
    // record must raise it.
    if (room < 13) return kv::fail(1);
    RecordWriter w(at, room);
    // The first class's range and pitch stand for all classes in the record; awLoadGridSettings
    // gives them to each class it lists.
    const double* r = awClassGridRange[0];
    w.put(20003, {doubleWord(r[0]), doubleWord(r[1]), doubleWord(r[2]), doubleWord(r[3])});
    w.put(20004, {doubleWord(awClassGridPitch[0])});
    w.put(20005, {pairWord(awGridAsLines, 0)});
    w.put(20006, {pairWord(awShowGrid, 0)});
    w.put(20007, {pairWord(awShowAxes, 0)});
    *written = w.used();
    return 0;
}

int32_t bwSaveInputSettings(int64_t* at, int32_t room, int32_t* written)
{
    *written = 0;
    RecordWriter w(at, room);
    // With store mode 1 the hover time and tolerance are left out, and a reader that sees a count
    // of 1 keeps its own values for them.
    const bool settingsMode = awWinStoreMode == 1;
    const bool ok =
        w.put(20008, {doubleWord(bwCoordRoundStep)}) &&
        (settingsMode ? w.put(20009, {pairWord(bwSnapSound, 0)})
                      : w.put(20009, {pairWord(bwSnapSound, bwHoverTimerMs), doubleWord(bwHoverTolerance)})) &&
        w.put(20010, {pairWord(bwForceProject, 0)}) && w.put(20011, {doubleWord(bwSnapAperture)}) &&
        w.put(20012, {pairWord(bwAuxLineMode, 0)}) && w.put(20013, {pairWord(bwCoordRelative, 0)}) &&
        w.put(20045, {pairWord(awCursorOverlay, awCursorGuide), pairWord(awCursorSizeX, awCursorSizeY),
                      doubleWord(awCursorAngle), pairWord(awCursorColour[0], awCursorColour[1]),
                      pairWord(awCursorColour[2], 0)});
    // The size depends on the mode, 18 or 19 words, so room is tested by each put and the chain
    // stops at the first that fails. *written then stays 0, although earlier records may already
    // be in the span.
    if (!ok) return kv::fail(1);
    *written = w.used();
    return 0;
}

int32_t awSaveWinSettings(int64_t* at, int32_t room, int32_t* written)
{
    *written = 0;
    // Two records of 2 words and one of 7 values with its head word make 12. A value added to
    // 20030 must raise this figure and be read under a higher count in awLoadWinSettings.
    if (room < 12) return kv::fail(1);
    RecordWriter w(at, room);
    w.put(20014, {doubleWord(bwPickAperture)});
    w.put(20015, {doubleWord(awApartDistance)});
    w.put(20030, {pairWord(awNewWinScale, awNewWinScaleMode), pairWord(awNewWinSizeMode, awWinCaptionOff),
                  doubleWord(awPlanEyeHeight), pairWord(awLayoutCode, awMultiMode),
                  pairWord(awAutoScroll, awWheelZoomDir), pairWord(awNewWinWidth, awNewWinHeight),
                  pairWord(awWinFillFrame, 0)});
    *written = w.used();
    return 0;
}

void awLoadGridSettings(const int64_t* records, int32_t units)
{
    int32_t funcs[32], n = 0, pos = 0;
    awListFuncsOfKind(3, funcs, 32, &n, &pos);
    // The count is held to the size of funcs, and each class number is checked against 1 to 32
    // before it is used as an index.
    n = std::clamp(n, 0, 32);
    forEachRecord(records, units, [&](const EnvRec& r) {
        if (r.count < 1) return;
        switch (r.tag) {
        case 20003:
            // A range record with fewer than four words is skipped whole, so no class ends up with
            // half a range. The return leaves the lambda, and the walk goes on with the next
            // record.
            if (r.count < 4) return;
            for (int32_t k = 0; k < n; ++k) {
                if (funcs[k] < 1 || funcs[k] > 32) continue;
                for (int j = 0; j < 4; ++j) awClassGridRange[funcs[k] - 1][j] = wordDouble(r.words[j]);
            }
            break;
        case 20004:
            for (int32_t k = 0; k < n; ++k)
                if (funcs[k] >= 1 && funcs[k] <= 32) awClassGridPitch[funcs[k] - 1] = wordDouble(r.words[0]);
            break;
        case 20005: awGridAsLines = firstInt(r.words[0]); break;
        case 20006: awShowGrid = firstInt(r.words[0]); break;
        case 20007: awShowAxes = firstInt(r.words[0]); break;
        default: break;
        }
    });
}

void bwLoadInputSettings(const int64_t* records, int32_t units)
{
    forEachRecord(records, units, [](const EnvRec& r) {
        if (r.count < 1) return;
        const int64_t* w = r.words;
        switch (r.tag) {
        case 20008: bwCoordRoundStep = wordDouble(w[0]); break;
        case 20009:
            bwSnapSound = firstInt(w[0]);
            // The one-word form was written without hover values, so the second half of its pair
            // is filler and must not be taken as a time.
            if (r.count > 1) {
                bwHoverTimerMs = secondInt(w[0]);
                bwHoverTolerance = wordDouble(w[1]);
            }
            break;
        case 20010: bwForceProject = firstInt(w[0]); break;
        case 20011: bwSnapAperture = wordDouble(w[0]); break;
        case 20012: bwAuxLineMode = firstInt(w[0]); break;
        // This goes through the setter, not the variable, so that the shown point, the status
        // fields and the toolbar change with the mode.
        case 20013: bwSetCoordRelative(firstInt(w[0])); break;
        case 20045:
            // The cursor record is taken whole or not at all, unlike record 20030, which is
            // applied as far as its count goes.
            if (r.count != 5) return;
            awCursorOverlayMode(firstInt(w[0]));
            awCursorOverlay = firstInt(w[0]);
            awCursorGuide = secondInt(w[0]);
            awCursorSizeX = firstInt(w[1]);
            awCursorSizeY = secondInt(w[1]);
            awCursorAngle = wordDouble(w[2]);
            if (awCursorAngle != 0.0) awSetCursorAngle(awCursorAngle);
            awCursorColour[0] = firstInt(w[3]);
            awCursorColour[1] = secondInt(w[3]);
            awCursorColour[2] = firstInt(w[4]);
            break;
        default: break;
        }
    });
}

// Mode 1 is the pass that may set the layout. Mode 0 takes the wheel direction freely, and other
// modes take it just while the system definition is loading.
void awLoadWinSettings(int32_t mode, const int64_t* records, int32_t units)
{
    forEachRecord(records, units, [mode](const EnvRec& r) {
        const int64_t* w = r.words;
        switch (r.tag) {
        case 20014:
            if (r.count >= 1) bwPickAperture = wordDouble(w[0]);
            break;
        case 20015:
            if (r.count >= 1) awApartDistance = wordDouble(w[0]);
            break;
        case 20030: {
            // Cleared before the count tests, so a record with fewer than seven words leaves the
            // setting at 0 and not at its previous value.
            awWinFillFrame = 0;
            if (r.count >= 2) {
                awNewWinScale = firstInt(w[0]);
                awNewWinScaleMode = secondInt(w[0]);
                awNewWinSizeMode = firstInt(w[1]);
                awWinCaptionOff = secondInt(w[1]);
                // The caption height is not stored; it follows from the caption switch and has to
                // be set together with it.
                awWinCaptionHeight = awWinCaptionOff == 0 ? 18 : 0;
            }
            if (r.count >= 3) awPlanEyeHeight = wordDouble(w[2]);
            if (r.count >= 4 && mode == 1) {
                int32_t list[1], n = 0, cursor = 0;
                // A list of one is enough, as the question is whether any such window exists. With
                // one open, layout code and lock keep their current values.
                awEnumWins(15, list, 1, &n, &cursor);
                if (n == 0) {
                    awLayoutCode = firstInt(w[3]);
                    const int32_t lock = secondInt(w[3]);
                    awSetArrangeLock(lock != 0 ? 1 : 0);
                    // A layout code has no meaning without the lock: a record with code 3 and lock
                    // 0 ends with code 0.
                    if (lock == 0) awLayoutCode = 0;
                }
            }
            if (r.count >= 5) {
                awAutoScroll = firstInt(w[4]);
                const int32_t wheel = secondInt(w[4]);
                if (wheel != 0 && (mode == 0 || S().sysdefLoading() != 0)) awWheelZoomDir = wheel;
            }
            if (r.count >= 6) {
                awNewWinWidth = firstInt(w[5]);
                awNewWinHeight = secondInt(w[5]);
            }
            if (r.count >= 7) awWinFillFrame = firstInt(w[6]);
            break;
        }
        default: break;
        }
    });
}

void bwGetCoordRelative(int32_t* out) { *out = bwCoordRelative; }

// Switches the coordinate display between absolute and relative and rewrites the fields that show
// it. The point is converted only when the mode really changes, so a repeated call cannot subtract
// the origin twice; it just redraws. Values other than 0 and 1 leave the mode alone.
void bwSetCoordRelative(int32_t a)
{
    const int32_t m = S().statusMode();
    double ref[3], shown[3], origin[3];
    S().inputPoints(ref, shown, origin);
    if (m == 2) {
        field(7, tenWide(ref[0]));
        field(9, tenWide(ref[1]));
    }
    if (bwCoordRelative == 0 && a == 1) {
        bwCoordRelative = 1;
        if (m == 0) field(3, "相対値");
        // With origin (1000, 500, 0) a shown point of (1500, 700, 0) becomes (500, 200, 0), and
        // the way back adds the origin again.
        for (int k = 0; k < 3; ++k) ref[k] -= origin[k], shown[k] -= origin[k];
        S().setShownPoint(shown);
    } else if (bwCoordRelative != 0 && a == 0) {
        bwCoordRelative = 0;
        if (m == 0) field(3, "絶対値");
        for (int k = 0; k < 3; ++k) shown[k] += origin[k];
        S().setShownPoint(shown);
    }
    if (m == 0) {
        field(5, tenWide(ref[0]));
        field(7, tenWide(ref[1]));
        field(9, tenWide(ref[2]));
    }
    // The status fields are done by now; the rest concerns the toolbar alone.
    if (S().coordToolbarOpen() == 0) return;
    const std::string mode = bwCoordRelative != 0 ? "相対値" : "絶対値";
    S().coordToolbarCell(0, mode.data(), static_cast<int32_t>(mode.size()));
    static constexpr char kLabels[] = " X Y ZDXDYDZ";
    for (int k = 0; k < 3; ++k) {
        // Labels are two characters each, the absolute set first and the relative set six
        // characters later. For k = 1 the offset is 2, " Y", or 8, "DY".
        const char* label = kLabels + (bwCoordRelative != 0 ? 6 : 0) + 2 * k;
        S().coordToolbarCell(1 + k, label, 2);
        const std::string value = tenWide(shown[k]);
        S().coordToolbarCell(4 + k, value.data(), static_cast<int32_t>(value.size()));
    }
}

void bwClearInputAids(void)
{
    int32_t flags[2] = {0, 0};
    S().inputAidFlags(flags);
    // A flag belongs to a slot, not to a kind, so a set flag has all seven kinds removed from that
    // slot. The flags are cleared last because the loop works from them.
    for (int32_t kind = 0; kind < 7; ++kind)
        for (int32_t slot = 0; slot < 2; ++slot)
            if (flags[slot] != 0) S().removeInputAid(kind, slot);
    S().clearInputAidFlags();
}

// Hands back the name that the current kind selects. The bytes come without an ending zero, so the
// caller must use *length. If the buffer is too small, *kind is already set while *length stays 0;
// for a bad window number neither is written.
int32_t awGetBackImage(int32_t n, int32_t* kind, char* buffer, int32_t capacity, int32_t* length)
{
    const int i = slotOf(n);
    if (i < 0) return kv::fail(-1);
    const BackImage& b = gBack[static_cast<size_t>(i)];
    *kind = b.kind;
    *length = 0;
    if (b.kind == 0) return 0;
    const bool first = b.kind == 1 || b.kind == -1;
    const int32_t size = first ? b.firstLength : b.secondLength;
    if (capacity < size) return kv::fail(-1);
    std::memcpy(buffer, first ? b.first.data() : b.second.data(), static_cast<size_t>(size));
    *length = size;
    return 0;
}

int32_t awSetBackImage(int32_t n, int32_t kind, const char* name, int32_t length)
{
    const int i = slotOf(n);
    // The range is tested before the sign is dropped, so the smallest 32-bit value, which cannot
    // be negated, is refused here. A length of -12 then stores 12 bytes.
    if (i < 0 || length > 259 || length < -259) return kv::fail(-1);
    if (length < 0) length = -length;
    if (length > 0 && !name) return kv::fail(-1);
    BackImage& b = gBack[static_cast<size_t>(i)];
    b.kind = kind;
    if (kind == 0) {
        // Kind 0 empties both names. Zero lengths are enough, since the readers copy by length and
        // ignore the old bytes.
        b.firstLength = b.secondLength = 0;
        return 0;
    }
    const bool first = kind == 1 || kind == -1;
    // Only the selected store is overwritten. The other keeps its name, which awGetBackImageName
    // can still read whatever the current kind is.
    auto& store = first ? b.first : b.second;
    if (length > 0) std::memcpy(store.data(), name, static_cast<size_t>(length));
    store[static_cast<size_t>(length)] = '\0';
    (first ? b.firstLength : b.secondLength) = length;
    return 0;
}

// Reads either store by number, independent of the window's kind, again without an ending zero.
// *length is 0 on each failure.
int32_t awGetBackImageName(int32_t n, int32_t which, char* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    const int i = slotOf(n);
    if (i < 0 || (which != 1 && which != 2)) return kv::fail(-1);
    const BackImage& b = gBack[static_cast<size_t>(i)];
    const int32_t size = which == 1 ? b.firstLength : b.secondLength;
    if (capacity < size) return kv::fail(-1);
    std::memcpy(buffer, which == 1 ? b.first.data() : b.second.data(), static_cast<size_t>(size));
    *length = size;
    return 0;
}

int32_t awGetPartnerWin(void) { return awPartnerPair[1]; }

// Lists the windows of one drawing slot in portions. Start with *cursor at 0 and call again until
// it comes back as 0. If windows 1, 4 and 6 match and capacity is 2, the first call gives 1 and 4
// with cursor 5, and the second gives 6 with cursor 0. A capacity of 0 makes no progress.
void awEnumDbWins(int32_t value, int32_t* list, int32_t capacity, int32_t* count, int32_t* cursor)
{
    *count = 0;
    int32_t n = *cursor <= 0 ? 1 : *cursor;
    for (; n <= kWindows; ++n) {
        if (*count >= capacity) {
            *cursor = n;
            return;
        }
        if (exists(n) && table().drawingSlot[static_cast<size_t>(n - 1)] == value) list[(*count)++] = n;
    }
    *cursor = 0;
}

void awCloseDbWins(int32_t slot)
{
    const int32_t suspended = S().setRedrawSuspend(1);
    const int32_t journal = awGetNoJournal();
    // The store mode is set before the windows close, so that anything saved on the way can tell
    // slot 1 from the others.
    awWinStoreMode = slot == 1 ? 1 : 2;
    awSetNoJournal(1);
    // Sub-views go before their sheets, and a window that will not close is
    // taken out of the table all the same.
    bwCloseSlotWindows(slot);
    awSetNoJournal(journal == 1 ? 1 : 0);
    awWinStoreMode = 0;
    // With the windows gone, the arrangement lock follows the fill-frame setting. This happens
    // before redrawing is given back, which comes last.
    awSetArrangeLock(awWinFillFrame != 0 ? 1 : 0);
    S().setRedrawSuspend(suspended);
}

void awFreeImageSlots(void)
{
    auto& slots = viewMemory();
    for (size_t k = 0; k < slots.size(); ++k) {
        ViewMemorySlot& s = slots[k];
        if (s.key == 0) continue;
        s.key = 0;
        // Swapping with an empty vector gives the memory back, whereas clear would keep the
        // capacity.
        std::vector<uint8_t>().swap(s.picture);
        std::vector<uint8_t>().swap(s.thumbnail);
        // The strip's recorded view of the slot goes with it.
        awPutRecordedView(static_cast<int32_t>(k), nullptr, 0, 0, 0, nullptr, 0);
    }
}

// Brings windows made from a saved session into line with their views. The first pass sets scale
// denominators, and with locked at 0 the work ends there. Otherwise the parentless windows are
// measured together, scaled to the present drawing area if needed, and turned into panes. Numbers
// in fresh that no longer exist are skipped.
void awSessionWinsRestored(const int32_t* fresh, int32_t count, int32_t locked)
{
    for (int32_t k = 0; k < count; ++k) {
        const int32_t n = fresh[k];
        if (!exists(n) || table().kind[static_cast<size_t>(n - 1)] == 1) continue;
        // A parallel view's denominator is its scale; a perspective has
        // none of its own and keeps the drawing scale it was saved with.
        const size_t i = static_cast<size_t>(n - 1);
        const double scale = table().viewOptions[i][0] == 1 ? table().viewScale[i] : table().drawScaleRatio[i];
        // Written as a negated test so that a scale that is not a number is refused along with
        // zero and negative ones. A scale of 0.005 gives the denominator 200.
        if (!(scale > 0)) continue;
        const int32_t den = static_cast<int32_t>(std::lround(1.0 / scale));
        if (den == table().awWinScaleDen[i]) continue;
        table().awWinScaleDen[i] = den;
        // The strip was drawn as the window was made, with the denominator
        // a new slot starts with: its scale field shows the one it has now.
        awtdsp(n);
    }
    if (locked == 0) return;
    // Each window becomes the pane it was: its picture rectangle with the
    // strip's band above it.
    const int32_t code = awLayoutCode;
    // Saved on a screen of another size, the panes are scaled from the box
    // they filled then to this drawing area.
    std::array<int32_t, 4> saved{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};  // left, bottom, right, top
    // The box starts inside out, so the first window sets all four edges, and if none qualifies
    // the size test below fails. This must finish before the pane loop, which moves the rectangles
    // being measured.
    for (int32_t k = 0; k < count; ++k) {
        const int32_t n = fresh[k];
        if (!exists(n) || table().parentWin[static_cast<size_t>(n - 1)] != 0) continue;
        const auto& c = table().clientRect[static_cast<size_t>(n - 1)];
        saved = {std::min(saved[0], c[0]), std::max(saved[1], c[1]), std::max(saved[2], c[2]),
                 std::min(saved[3], c[3] - headerBand())};
    }
    std::array<int32_t, 4> area{};
    awGetDrawArea(area.data());
    // Both boxes need a real width and height, which also keeps scaled from dividing by zero.
    // Differences of up to 2 pixels on each edge are left alone.
    const bool refit = saved[2] > saved[0] && saved[1] > saved[3] && area[2] > area[0] && area[1] > area[3] &&
                       (std::abs(saved[0] - area[0]) > 2 || std::abs(saved[1] - area[1]) > 2 ||
                        std::abs(saved[2] - area[2]) > 2 || std::abs(saved[3] - area[3]) > 2);
    const auto scaled = [&](int32_t v, int32_t from0, int32_t from1, int32_t to0, int32_t to1) {
        // An edge shared by two panes goes through the same sum and lands on the same pixel, so
        // neighbours keep touching. From a box of 0 to 1000 to an area of 0 to 1600, 500 becomes
        // 800. The product is taken in double, so it cannot overflow an integer.
        return static_cast<int32_t>(to0 + std::lround(double(v - from0) * (to1 - to0) / (from1 - from0)));
    };
    for (int32_t k = 0; k < count; ++k) {
        const int32_t n = fresh[k];
        if (!exists(n) || table().parentWin[static_cast<size_t>(n - 1)] != 0) continue;
        const auto& c = table().clientRect[static_cast<size_t>(n - 1)];
        // A copy is taken because c refers to the live table, which should not change under the
        // scaling or awMakePane.
        int32_t rect[4] = {c[0], c[1], c[2], c[3] - headerBand()};
        if (refit) {
            rect[0] = scaled(rect[0], saved[0], saved[2], area[0], area[2]);
            rect[2] = scaled(rect[2], saved[0], saved[2], area[0], area[2]);
            rect[1] = scaled(rect[1], saved[3], saved[1], area[3], area[1]);
            rect[3] = scaled(rect[3], saved[3], saved[1], area[3], area[1]);
        }
        setTiledFrame(n, true);
        awMakePane(n, rect, nullptr);
        awRefreshWinMenus(n);
        // Its 表示 entry named as the pane is, as a layout opened here names it.
        awMenuRemoveWin(n);
        awMenuAddWin(n);
    }
    awSetArrangeLock(1);
    // The settings may have brought the lock back before the windows came:
    // the 表示 menu's arrangement items grey as for a layout opened here.
    greyArrangeItems(1);
    // The code noted before the panes were made is put back last, so the steps in between cannot
    // leave a different one.
    awLayoutCode = code;
}

// Resizes the main frame when the last pane no longer ends where the drawing area does. On an
// early exit *window is 0 and *event is -1; after a refit they hold 151 and 11, or 12 for a
// maximised frame. Null arguments are replaced by locals.
void awRefitFrameToLayout(int32_t* window, int32_t* event)
{
    int32_t w = 0, e = -1;
    if (!window) window = &w;
    if (!event) event = &e;
    *window = 0;
    *event = -1;
    const int32_t cur = awCurWin;
    if (!exists(cur) || awLayoutCode == 0 || T().minimised[cur - 1] != 0) return;
    const kvui::Hwnd frame = T().frameWnd[cur - 1];
    if (!frame || !kvui::isWindowVisible(frame) || kvui::isIconic(frame)) return;
    awSetArrangeLock(1);
    constexpr int32_t kCapacity = 20;
    std::array<int32_t, kCapacity> cells{};
    std::array<int32_t, kCapacity + 1> cols{}, rows{};
    int32_t nc = 0, nr = 0;
    if (awccwi(cells.data(), kCapacity, cols.data(), &nc, rows.data(), &nr) != 0) return;
    int32_t last = 0;
    // The grid is searched from its end for the last cell holding a window, whose value is the
    // window number plus 400: 403 means window 3.
    for (int32_t k = nc * nr - 1; k >= 0 && last == 0; --k)
        if (cells[static_cast<size_t>(k)] > 400) last = cells[static_cast<size_t>(k)] - 400;
    if (!exists(last)) return;
    const auto& r = T().clientRect[last - 1];
    // Halving an odd area leaves a spare row or column past the tiles the
    // layout made: that is no drag of a tile edge, and no reason to refit.
    const int32_t bx = std::max(awFrameBorderX, 0), by = std::max(awFrameBorderY, 0);
    const bool byColumn = awLayoutCode == 1 || awLayoutCode == 3, byRow = awLayoutCode == 1 || awLayoutCode == 4;
    // An area 1001 wide without borders has a spare column of 1, so panes ending at 1000 give dx =
    // 0. A last pane ending at 1040 gives 40, and the frame grows by that much.
    const int32_t spareX = byColumn ? (awAreaRight - awAreaLeft - 2 * bx) % 2 : 0;
    const int32_t spareY = byRow ? (awAreaBottom - awAreaTop - 2 * by - awChildCaption) % 2 : 0;
    const int32_t dx = r[2] - (awAreaRight - spareX), dy = r[1] - (awAreaBottom - spareY);
    if (dx == 0 && dy == 0) return;
    const kvui::Hwnd main = myMainFrame();
    if (!main) return;
    // A maximised frame keeps its size and is just reported.
    if (kvui::isZoomed(main)) {
        *event = 12;
    } else {
        kvui::Rect outer;
        kvui::getWindowRect(main, &outer);
        kvui::Point corner{outer.left, outer.top};
        // Window rectangles are in screen coordinates, but a child window is moved in its parent's
        // client coordinates, so the corner is converted when there is a parent.
        if (const kvui::Hwnd parent = kvui::getParent(main)) kvui::screenToClient(parent, &corner);
        kvui::moveWindow(main, corner.x, corner.y, outer.width() + dx, outer.height() + dy, true);
        *event = 11;
    }
    *window = 151;
    // Copies are passed so that the values reported to the caller stay as set above, whatever the
    // tile drag writes back.
    int32_t sub = *window, happened = *event;
    awDragTileEdge(&sub, &happened);
}

}  // extern "C"
