// The command strip's presses and the view memory.
//
// Invariants
//  - Window numbers outside 1..100 are never indexes.
//  - A slot is free while its key is 0; only windows of its function see it.
//  - A slot and the strip's recorded view of the same number change
//    together.
//  - A captured picture is checked before it is stretched or converted.
#include "output/api.h"
#include "view/hooks.h"
#include "view/viewmemory.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "../internal.h"
#include "viewstate.h"
#include "db/coordsys.h"
#include "graphics/render.h"
#include "hlwaz/status.h"
#include "forms/messages.h"
#include "view/capture.h"
#include "view/fitzoom.h"
#include "view/history.h"
#include "view/projection.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "view/viewpanel.h"
#include "view/zoom.h"
#include "window/modal.h"

using kv::view::exists;
using kv::view::S;
using kv::view::T;
using kv::view::ViewMemorySlot;

// Window the strip's presses act on. awrhip copies it from awViewPanelWin while that is non-zero,
// otherwise the last value stays; 0 means none.
int32_t awStripWin = 0;
// 3 is the delete mode, where a press on a stored cell asks to remove it; otherwise such a press
// recalls the view.
int32_t awStripMode = 1;
// Row and column of the marked cell; row 0 means no mark.
int32_t awStripMark[2] = {0, 0};

namespace {

// Serves both as the panel number for drawing and as the source awrhip accepts.
constexpr int32_t kStrip = 112;
constexpr int32_t kTable = 8;
constexpr int32_t kCellWidth = 41, kCellHeight = 40;

// The index of a slot is also the number of its recorded view, so both are addressed with the same
// k.
std::array<ViewMemorySlot, kv::view::kViewMemorySlots> gSlots;

// Windows with the same function share a key and so see the same slots. The offset keeps function
// 0 apart from a free slot: it gives 100, not 0. n indexes the table unchecked, so callers test
// exists(n) first.
int32_t keyOf(int32_t n) { return T().func[n - 1] + 100; }

void put32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }

void cellText(int32_t row, int32_t column, const char* text, int32_t length)
{
    kv::view::panelHooks().panelCell(kStrip, 1, kTable, row, column, 0, text, length);
}

void unmark()
{
    if (awStripMark[0] == 0) return;
    kv::view::panelHooks().panelFrameCell(kStrip, 1, kTable, awStripMark[0], awStripMark[1]);
    awStripMark[0] = awStripMark[1] = 0;
}

void free(int32_t k)
{
    // Clearing the slot sets its key to 0, which makes it available to the next store; the
    // recorded view is emptied in the same step. k must already be in range.
    gSlots[static_cast<size_t>(k)] = ViewMemorySlot{};
    awPutRecordedView(k, nullptr, 0, 0, 0, nullptr, 0);
}

// The delete mode's switch: "削除" highlighted in mode 3.
void setMode(int32_t mode)
{
    awStripMode = mode;
    kv::view::panelHooks().panelCell(kStrip, 1, 7, 1, 1, mode == 3 ? 1 : 0, "削除", 4);
}

// The picture and thumbnail of slot k from window n's captured picture.
void takePicture(int32_t n, int32_t k)
{
    ViewMemorySlot& slot = gSlots[static_cast<size_t>(k)];
    // No path out of this function puts the cursor back; callers do so with mySetCursorShape(0)
    // once the press is handled.
    mySetCursorShape(1);
    int32_t words = 0;
    // The call without a buffer only asks for the size, in words of 8 bytes. The first word
    // precedes the bitmap, so a result of 1 or less holds no picture.
    awCaptureWinBitmap(n, nullptr, 0, &words);
    if (words <= 1) return;
    std::vector<uint8_t> captured;
    try {
        captured.assign(static_cast<size_t>(words) * 8, 0);
    } catch (const std::bad_alloc&) {
        return;
    }
    if (awCaptureWinBitmap(n, captured.data(), words, &words) != 0) return;
    const uint8_t* dib = captured.data() + 8;
    const int32_t bytes = static_cast<int32_t>(captured.size()) - 8;
    // The bitmap header has its width at byte 4 and its height at byte 8.
    int32_t width = 0, height = 0;
    std::memcpy(&width, dib + 4, 4);
    std::memcpy(&height, dib + 8, 4);
    try {
        // The captured element coded as kind -1: its JPEG bytes follow the
        // byte count in word 6, from word 7 on.
        std::vector<double> source(static_cast<size_t>(words));
        std::memcpy(source.data(), captured.data(), static_cast<size_t>(words) * 8);
        std::vector<double> coded(static_cast<size_t>(words) + 8);
        int32_t sourceWords = words, codedWords = 0, written = 0;
        // A failed conversion only leaves slot.picture empty; the thumbnail below is still made
        // from the uncompressed bitmap.
        if (kv::output::api().biBmpToJpeg(source.data(), &sourceWords, coded.data(), static_cast<int32_t>(coded.size()),
                                          &codedWords) == 0 &&
            codedWords > 7 && codedWords <= static_cast<int32_t>(coded.size())) {
            std::memcpy(&written, coded.data() + 6, 4);
            // The JPEG length comes from the coded data, so it is checked before it sizes a copy.
            // For 100 bytes, (100 + 7) / 8 = 13 words must follow the first 7, so codedWords has
            // to be at least 20.
            if (written > 0 && written <= bytes && 7 + (int64_t{written} + 7) / 8 <= codedWords) {
                // Layout: byte count, width and height as three 4-byte integers, then the JPEG
                // bytes from offset 12.
                slot.picture.assign(12 + static_cast<size_t>(written), 0);
                put32(slot.picture.data(), written);
                put32(slot.picture.data() + 4, width);
                put32(slot.picture.data() + 8, height);
                std::memcpy(slot.picture.data() + 12, coded.data() + 7, static_cast<size_t>(written));
            }
        }
        // Stretched in place in a buffer that holds the larger of the two.
        const size_t thumb = 40 + static_cast<size_t>((kCellWidth * 3 + 3) / 4 * 4) * kCellHeight;
        // A row of 41 pixels takes 123 bytes, padded to 124; 40 rows plus the 40-byte header make
        // 5000. A smaller captured bitmap would otherwise leave no room for the result.
        std::vector<uint8_t> stretched(std::max(static_cast<size_t>(bytes), thumb));
        std::memcpy(stretched.data(), dib, static_cast<size_t>(bytes));
        int32_t newBytes = 0;
        if (ajStretchDib(2, kCellWidth, kCellHeight, stretched.data(), static_cast<int32_t>(stretched.size()),
                         &newBytes) == 0 &&
            newBytes > 0 && static_cast<size_t>(newBytes) <= stretched.size()) {
            stretched.resize(static_cast<size_t>(newBytes));
            slot.thumbnail = std::move(stretched);
        }
    } catch (const std::bad_alloc&) {
        // The slot keeps its view without the pictures.
    }
    // Also reached after a failed allocation, so the recorded view still gets the slot's key and
    // cell, with whatever picture was completed.
    awPutRecordedView(k, nullptr, slot.key, slot.column, slot.row, slot.picture.data(),
                      static_cast<int32_t>(slot.picture.size()));
    // The cell is framed only if the panel accepted the bitmap.
    if (!slot.thumbnail.empty()) {
        kv::view::recordedViews()[static_cast<size_t>(k)].bitmap = slot.thumbnail;
        if (kv::view::panelHooks().panelBitmap(kStrip, 1, kTable, slot.row, slot.column, slot.thumbnail.data(),
                                               static_cast<int32_t>(slot.thumbnail.size())) == 0)
            kv::view::panelHooks().panelFrameCell(kStrip, 1, kTable, slot.row, slot.column);
    }
}

// Field 2 of an open scale panel and the default cursor after a change.
void afterChange(int32_t n)
{
    awShowScaleDenominator(n);
    mySetCursorShape(0);
}

}  // namespace

// Hands out the live array, not a copy; a change made through it does not reach the recorded
// views.
std::array<ViewMemorySlot, kv::view::kViewMemorySlots>& kv::view::viewMemory() { return gSlots; }

int32_t awViewMemoryStore(int32_t n, int32_t k, int32_t row, int32_t column)
{
    if (!exists(n) || k < 0 || k >= kv::view::kViewMemorySlots) return 1;
    const int i = n - 1;
    const auto& t = T();
    ViewMemorySlot& s = gSlots[static_cast<size_t>(k)];
    // Starting from an empty slot keeps the pictures of an earlier view from surviving when the
    // new capture fails.
    s = ViewMemorySlot{};
    s.key = keyOf(n);
    s.row = row, s.column = column;
    s.distance = t.perspDistance[i];
    // The camera and target are meaningful only in this coordinate system, so its number is kept
    // for the conversion on recall.
    s.coordSystem = t.viewFrameCs[i] != 0 ? t.viewFrameCs[i] : a7CurrentCoordSystem();
    s.scale = t.viewScale[i];
    s.box = t.parentWin[i] != 0 ? t.subViewArea[i] : t.viewExtents[i];
    s.camera = t.viewFrame[i];
    s.target = t.viewTarget[i];
    s.depth = t.depthRange[i];
    s.eyeHeight = t.planHeight[i];
    s.matrix = t.projMatrix[i];
    const auto& r = t.clientRect[i];
    // The rectangle's second value is the upper edge: {0, 300, 400, 0} is 400 wide and 300 high.
    // Without an area there is nothing to capture, so the slot just filled is released again, and
    // its former view is gone too.
    if (r[2] - r[0] <= 0 || r[1] - r[3] <= 0) {
        free(k);
        return 1;
    }
    takePicture(n, k);
    return 0;
}

int32_t awViewMemoryRecall(int32_t n, int32_t k)
{
    if (!exists(n) || k < 0 || k >= kv::view::kViewMemorySlots) return 1;
    const ViewMemorySlot& s = gSlots[static_cast<size_t>(k)];
    // Besides free slots this refuses views stored by windows of another function.
    if (s.key == 0 || s.key != keyOf(n)) return 1;
    const int i = n - 1;
    // Starting from the window's present view leaves everything the slot does not hold as it is.
    kv::view::SavedView v = kv::view::currentView(n);
    v.distance = s.distance;
    v.scale = s.scale;
    v.box = s.box;
    v.camera = s.camera;
    v.target = s.target;
    v.depth = s.depth;
    v.eyeHeight = s.eyeHeight;
    const int32_t own = T().viewFrameCs[i] != 0 ? T().viewFrameCs[i] : a7CurrentCoordSystem();
    if (s.coordSystem != own && s.coordSystem != 0 && own != 0) {
        const int32_t saved = azerr;
        // The camera is an origin followed by three axes. Origin and target are converted as
        // points, the axes as directions.
        double points[6] = {s.camera[0], s.camera[1], s.camera[2], s.target[0], s.target[1], s.target[2]};
        double axes[9];
        std::copy(s.camera.begin() + 3, s.camera.end(), axes);
        // Results are copied only when both conversions succeed, so origin, axes and target never
        // end up in different systems.
        if (a7PointsBetween(s.coordSystem, points, 2, own, points) == 0 &&
            a7NormalsBetween(s.coordSystem, axes, 3, own, axes) == 0) {
            std::copy(points, points + 3, v.camera.begin());
            std::copy(axes, axes + 9, v.camera.begin() + 3);
            std::copy(points + 3, points + 6, v.target.begin());
        }
        // A failed conversion must not show up as the caller's error state.
        azerr = saved;
        awDropMatrixCache(n, 0);
    }
    kv::view::takeOverView(n, v, s.matrix.data());
    // A slot whose earlier capture gave nothing gets its pictures now, after the window has taken
    // over the stored view.
    if (s.picture.empty() && s.thumbnail.empty()) takePicture(n, k);
    return 0;
}

void awViewMemoryReset(void)
{
    for (int32_t k = 0; k < kv::view::kViewMemorySlots; ++k)
        if (gSlots[static_cast<size_t>(k)].key != 0) free(k);
    awStripMode = 1;
    // Unlike unmark, this forgets the mark without touching the panel.
    awStripMark[0] = awStripMark[1] = 0;
    awStripWin = 0;
}

int32_t awViewMemoryPress(int32_t n, int32_t row, int32_t column)
{
    if (!exists(n)) return 0;
    unmark();
    const int32_t key = keyOf(n);
    int32_t found = -1, freeSlot = -1;
    for (int32_t k = 0; k < kv::view::kViewMemorySlots; ++k) {
        const ViewMemorySlot& s = gSlots[static_cast<size_t>(k)];
        // Position alone is not enough: the same cell can hold a different view for each function.
        // The scan runs through all slots, since it also looks for the first free one.
        if (s.key == key && s.row == row && s.column == column) found = k;
        if (s.key == 0 && freeSlot < 0) freeSlot = k;
    }
    if (found >= 0 && awStripMode != 3) {
        awViewMemoryRecall(n, found);
        afterChange(n);
        return 0;
    }
    if (found >= 0) {
        char text[256] = {};
        int32_t length = 0;
        // If the message text cannot be read, the question is still asked, with an empty text.
        if (azmerd2(100, text, sizeof text, &length) != 0) length = 0;
        int32_t answer = 0;
        myMessageBox(text, length, 2, 2, 1, &answer);
        if (answer == 1) {
            cellText(row, column, "      ", 6);
            free(found);
        }
        // Whatever the answer, one question ends the delete mode.
        setMode(1);
        return 0;
    }
    // Pressing an empty cell reports an error but leaves the delete mode on.
    if (awStripMode == 3) {
        azmShowError("awrhip", 51, 0);
        return 0;
    }
    if (freeSlot < 0) {
        azmShowError("awrhip", 10040, 0);
        return 0;
    }
    return awViewMemoryStore(n, freeSlot, row, column);
}

int32_t awrhip(int32_t source, int32_t event)
{
    // Returning 1 tells the caller the event was not handled here; 0 means it was, even if nothing
    // changed.
    if (source != kStrip || event == 999 || event == 30 || event == 3) return 1;
    if (awViewPanelWin != 0) awStripWin = awViewPanelWin;
    if (event == 15) {
        awCloseViewPanel(0);
        awStripWin = 0;
        return 0;
    }
    if (event == -1) return 0;
    if (event != 1 && event != 7) return 1;
    int32_t sub = 0, pane = 0, field = 0, row = 0, column = 0;
    kv::view::panelHooks().panelEventCell(&sub, &pane, &field, &row, &column);
    const int32_t w = awStripWin;
    // Checked before the switch because keyOf indexes the window table with w.
    if (pane != 1 || !exists(w)) return 0;
    switch (field) {
    case 3:
        awHomeView(w);
        afterChange(w);
        break;
    case 4:
        awViewBack(w);
        afterChange(w);
        break;
    case 5:
        awViewHistoryStep(w, 1);
        afterChange(w);
        break;
    case 9:
        awFitView(w);
        afterChange(w);
        break;
    case 7:
        if (awStripMode == 3) {
            setMode(1);
        } else {
            const int32_t key = keyOf(w);
            // Delete mode is entered only when the window's function has a stored view; leaving it
            // needs no such test.
            const bool any = std::any_of(gSlots.begin(), gSlots.end(), [&](const ViewMemorySlot& s) { return s.key == key; });
            if (any) {
                setMode(3);
                unmark();
            }
        }
        mySetCursorShape(0);
        break;
    case kTable:
        awViewMemoryPress(w, row, column);
        // Storing a view sets the busy cursor in takePicture, and only the recall path resets it
        // itself.
        mySetCursorShape(0);
        break;
    default:
        break;
    }
    return 0;
}
