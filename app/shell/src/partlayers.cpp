// The part-structure window (sub-window 69): the part-element layers of the
// current sheet with a shown or hidden mark each, switched one by one or all
// at once as undoable steps; in a model document also the temporary-material
// mode, which gives a range of layers a material of the material panel as
// temporary display attributes.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/scrolling.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "shell/driver.h"
#include "shell/services.h"
#include "shell/toolcmds.h"
#include "shell/undo.h"
#include "window/events.h"
#include "window/modal.h"

namespace {

// B0BULH collects the sheet's layer entries in one word vector, draws ten rows of it and turns
// clicks into changes of the flag words, which go to the sheet's index inside an undo step. Layers
// is the view through which the drawing helpers and both event loops read those words. The
// temporary-material mode runs its own loop on the same words and scroll position, and reports
// back through the window and event numbers. An event of -1 means used up; another event is left
// for the surrounding loop or the caller to handle.
constexpr int32_t kWin = 69;
constexpr int32_t kRows = 10;
// Word 0 of an entry is the layer and the low half of word 2 its flags, so entry 3 starts at word
// 15 and has its flags in word 17.
constexpr int32_t kEntry = 5;  // int32 words of a list entry
constexpr int32_t kBatch = 100;
constexpr int32_t kModel = 3;

const char kShown[] = " ○ ";
const char kHidden[] = " × ";
const char kAllOn[] = "ALL ○";
const char kAllOff[] = "ALL ×";

// A view that owns nothing: the words must stay in place while it is in use, so it is made only
// after the vector has stopped growing. Its const methods still write through the pointer.
struct Layers {
    int32_t* words;
    int32_t count;
    int32_t layer(int32_t i) const { return words[i * kEntry]; }
    int32_t& flagWord(int32_t i) const { return words[i * kEntry + 2]; }
    int32_t flags(int32_t i) const { return flagWord(i) & 0xFFFF; }
    // Bit 2 alone decides the mark. The window itself writes 7 for shown and 0 for hidden, but
    // other values can come from the index.
    bool shown(int32_t i) const { return (flags(i) & 2) != 0; }
    // The upper half of the word is kept: 0x00030007 set to 0 becomes 0x00030000. The value must
    // fit in 16 bits, since it is not masked here.
    void setFlags(int32_t i, int32_t value) const { flagWord(i) = (flagWord(i) & ~0xFFFF) | value; }
};

// A negative length means a terminated string to be measured; names pass their byte count, and 0
// writes an empty text.
void text(int32_t field, int32_t row, const char* s, int32_t length = -1)
{
    bxCellTextFill(kWin, 1, field, row, 1, s, length < 0 ? static_cast<int32_t>(std::strlen(s)) : length, 1);
}

std::string shownName(int32_t layer)
{
    // A layer whose name cannot be read gets an empty name, so its row is still drawn and can
    // still be clicked.
    char name[256] = {};
    int32_t length = 0;
    if (m_a5inqs(layer, name, 255, &length) != 0) length = 0;
    return b0BulhShownName(name, std::clamp(length, 0, 255));
}

void drawButtons(bool temporary, bool model)
{
    // Row 1 serves as the reset button in the temporary mode, where row 2 has no function and is
    // overwritten with blanks.
    text(10, 1, temporary ? " ﾘｾｯﾄ " : kAllOn);
    text(10, 2, temporary ? "      " : kAllOff);
    if (model) bxdspb(kWin, 1, 16, 1, 1, temporary ? "YA2ON" : "YA2OF");
}

void drawRows(const Layers& list, int32_t top)
{
    for (int32_t row = 1; row <= kRows; ++row) {
        // Rows count from 1 and entries from 0: with top at 12, row 3 shows entry 14. Rows past
        // the end are emptied, or text from before a scroll would remain.
        const int32_t entry = top + row - 1;
        if (entry >= list.count) {
            text(1, row, "", 0);
            text(2, row, "", 0);
            continue;
        }
        text(1, row, list.shown(entry) ? kShown : kHidden);
        const std::string name = shownName(list.layer(entry));
        text(2, row, name.data(), static_cast<int32_t>(name.size()));
    }
}

// The rows of the temporary-material mode: samples, and the selected range inverted.
void drawSampleRows(const Layers& list, int32_t top, bool selected, int32_t first, int32_t last)
{
    static const int32_t white[3] = {255, 255, 255};
    for (int32_t row = 1; row <= kRows; ++row) {
        // The white fill comes first because a layer without a sample paints no colour, and the
        // old sample would otherwise show behind the dash.
        bxFillCellRgb(kWin, 1, 1, row, 1, white);
        const int32_t entry = top + row - 1;
        if (entry >= list.count) {
            text(2, row, "", 0);
            continue;
        }
        const std::string name = shownName(list.layer(entry));
        text(2, row, name.data(), static_cast<int32_t>(name.size()));
        if (b0BulhSample(list.layer(entry), row) != 0) bxCellTextOnly(kWin, 1, 1, row, 1, " － ", 4, 1);
        // The inversion comes last, since it acts on what the cell already shows; painting after
        // it would wipe it out.
        if (selected && entry >= first && entry <= last) {
            bxInvertCell(kWin, 1, 1, row, 1);
            bxInvertCell(kWin, 1, 2, row, 1);
        }
    }
}

// Inverts the visible rows of entries in first..last.
void invertRange(int32_t top, int32_t first, int32_t last)
{
    // Only the visible part is touched: with top at 5 and the range 2..8, entries 5 to 8 are
    // inverted in rows 1 to 4. A second call with the same arguments restores the rows.
    for (int32_t entry = std::max(first, top); entry <= std::min(last, top + kRows - 1); ++entry) {
        bxInvertCell(kWin, 1, 1, entry - top + 1, 1);
        bxInvertCell(kWin, 1, 2, entry - top + 1, 1);
    }
}

void scroll(int32_t count, int32_t* top, const Layers* redraw)
{
    int32_t n = 0, p = 0, f = 0, code = 0;
    bxScrollEvent(&n, &p, &f, &code);
    // The record holds the entry count, the visible rows and the first entry shown; the last is
    // read back as the new top. It is then held within 0..count-1, or at 0 for an empty list.
    int32_t record[3] = {count, kRows, *top};
    bxApplyScroll(kWin, 2, 2, code, record);
    if (record[2] == *top) return;
    *top = std::clamp(record[2], 0, std::max(count - 1, 0));
    // The material mode passes null here because it has to draw samples instead of marks.
    if (redraw) drawRows(*redraw, *top);
}

void waitPoint(int32_t* window, int32_t* event)
{
    // A failed wait is simply repeated until the input has ended; that end is reported as event
    // 999, so the callers need to test only the event.
    while (b1PointWait(window, event) != 0)
        if (b1InputEnded()) {
            *event = 999;
            return;
        }
}

}  // namespace

std::string b0BulhShownName(const char* name, int32_t length)
{
    std::string s(name, static_cast<size_t>(std::max(length, 0)));
    // Names of up to 23 bytes pass whole. Longer ones come out at exactly 23 bytes, either 22 and
    // one underscore or 21 and two; the character check decides, so that the cut does not split a
    // two-byte character.
    if (length <= 23) return s;
    if (m_aaachkn(name, length, 23) == 4) return s.substr(0, 21) + "__";
    return s.substr(0, 22) + "_";
}

extern "C" {

// Returns 0 or a failure status. With 0 the caller must still look at *event: -1 means nothing is
// left to do, while any other value is an event that ended the window and still waits for its
// handler.
KV_EXPORT int32_t B0BULH(int32_t* window, int32_t* event)
{
    const ShellServices& s = shellServices();
    std::vector<int32_t> words;
    int32_t x = 0, y = 0, width = 0, height = 0;
    bxWindowRect(kWin, &x, &y, &width, &height);
    // A position of 0,0 counts as not yet placed, and the window is set near window 70. Each
    // positive coordinate moves back by 90: 300 gives 210, 60 gives 10, while 0 and negative
    // values stay.
    if (x == 0 && y == 0) {
        bxWindowRect(70, &x, &y, &width, &height);
        auto step = [](int32_t v) { return v > 0 ? (v - 90 < 0 ? 10 : v - 90) : v; };
        bxMoveWindow(kWin, step(x), step(y));
    }
    if (bxOpenWindow(kWin) != 0) return kv::fail(1);
    const bool model = s.b1CurDocKind() == kModel;
    drawButtons(false, model);
    if (model) bxCellTip(kWin, 1, 16, 1, 1, 1, "一時属性");
    const int32_t sheet = s.cwCurrentSheet();
    // Once the window is open, every way out passes through here, so it is never left open. A zero
    // result does not touch the failure status.
    auto close = [&](int32_t result) {
        bxCloseWindow(kWin);
        return result == 0 ? 0 : kv::fail(result);
    };
    if (sheet == 0) {
        *event = -1;
        return close(0);
    }
    char kino[38] = {};
    int32_t length = 0;
    // An unreadable value leaves the brackets in the caption empty and does not stop the window.
    if (s.awgvlp(sheet, "KINO", kino, 37, &length) != 0) length = 0;
    const std::string title = "部品構造[ " + std::string(kino, size_t(std::clamp(length, 0, 37))) + " ]";
    bxSetWindowCaption(kWin, title.c_str());
    if (bxhdsp(kWin) != 0) return close(1);

    // The count read so far is the start of the next batch: 230 layers arrive as 100, 100 and 30.
    // A failed batch ends the loading but keeps the earlier ones.
    for (int32_t more = 1; more != 0;) {
        const auto have = static_cast<int32_t>(words.size() / kEntry);
        words.resize(words.size() + size_t(kBatch * kEntry));
        int32_t n = 0;
        more = 0;
        if (s.aoIdxPartLayers(sheet, have, words.data() + have * kEntry, kBatch, &n, &more) != 0) n = 0, more = 0;
        n = std::clamp(n, 0, kBatch);
        if (n == 0) more = 0;  // an index that gives nothing more is at its end
        // The vector was enlarged by a full batch before the call; the unused tail is cut so that
        // its size gives the true entry count.
        words.resize(size_t(have + n) * kEntry);
    }
    Layers list{words.data(), static_cast<int32_t>(words.size() / kEntry)};
    int32_t top = 0;
    const int32_t record[3] = {list.count, kRows, 0};
    bxSetScrollBar(kWin, 2, 2, record);
    drawRows(list, top);

    // Enters count entries from start into the sheet's index as one merged step.
    auto apply = [&](int32_t start, int32_t count) {
        undo_begin("部品要素レイヤー表示変更");
        // The draw mode is switched on, and later off, only if it was off before, so a mode set by
        // someone else survives.
        const bool idle = s.awGetDrawMode(sheet) == 0;
        if (idle) s.awSetDrawMode(sheet, 1);
        // The index is written before the groups are refreshed and the sheet is redrawn. If it
        // refuses, the step is aborted and the callers close the window, as the list no longer
        // matches the index.
        if (s.aoIdxPutAll(sheet, list.words + start * kEntry, count) != 0) {
            undo_abort();
            if (idle) s.awSetDrawMode(sheet, 0);
            return false;
        }
        s.aoPartGroupsRefresh(sheet, list.words + start * kEntry, count);
        s.awRedrawWin(sheet);
        if (idle) s.awSetDrawMode(sheet, 0);
        undo_end_merge();
        drawRows(list, top);
        return true;
    };

    // Set when the material mode ended on an event it did not use. That event is then handled
    // without a new wait, which would overwrite it.
    bool pending = false;
    for (;;) {
        if (!pending) {
            if (const int32_t r = b1PointWait(window, event); r != 0) return close(r);
        }
        pending = false;
        bxEscapeAsCancel(*window, event);
        if (*event == 999) return close(0);
        if (*event == 3 || (*event == 15 && *window == kWin)) {
            *event = -1;
            return close(0);
        }
        if (*window <= 0) continue;
        // A click in another window closes this one and stays in *window and *event for the
        // caller.
        if (*window != kWin) return close(0);
        if (*event == 306) {
            scroll(list.count, &top, &list);
            continue;
        }
        if (*event != 1 && *event != 7) continue;
        int32_t sub = 0, pane = 0, field = 0, row = 0, column = 0;
        bxEventCell(&sub, &pane, &field, &row, &column);
        if (sub != kWin) return close(0);
        if (pane != 1) continue;
        if (field == 1 || field == 2) {
            const int32_t entry = top + row - 1;
            // Empty rows can be clicked too: with four layers and top at 0, row 5 gives entry 4,
            // which does not exist.
            if (row < 1 || entry >= list.count) continue;
            list.setFlags(entry, list.shown(entry) ? 0 : 7);
            if (!apply(entry, 1)) return close(2);
        } else if (field == 10 && list.count > 0 && (row == 1 || row == 2)) {
            const int32_t value = row == 1 ? 7 : 0;
            bool changed = false;
            // The whole flag half is compared, not just the shown bit, so flags of 3 are also
            // raised to 7. If nothing differs, no undo step is made.
            for (int32_t i = 0; i < list.count; ++i)
                if (list.flags(i) != value) list.setFlags(i, value), changed = true;
            if (changed && !apply(0, list.count)) return close(2);
        } else if (field == 16 && model) {
            if (const int32_t r = b0BulhTempMaterial(list.words, list.count, &top, window, event); r != 0)
                return close(r);
            // The samples must give way to the marks again when the list goes on.
            if (*event == -1) drawRows(list, top);
            else pending = true;
        }
    }
}

// Needs window 69 open with its rows in place. It returns 0 on every path; how it ended is told by
// *window and *event. The layer words are only read.
KV_EXPORT int32_t b0BulhTempMaterial(int32_t* words, int32_t count, int32_t* top, int32_t* window, int32_t* event)
{
    const ShellServices& s = shellServices();
    const Layers list{words, count};
    // Attributes are written for this window, so the mode ends as soon as another one becomes
    // current.
    const int32_t remembered = s.awGetCurWin();
    int32_t open = 0;
    bxWindowOpenState(54, &open);
    // A panel that was already open is the user's own and stays open when the mode ends.
    const bool opened = open == 0;
    if (opened) kv::materials::api().bcOpenMaterialPanel();
    bool selected = false;
    // The range first..last has a meaning only while selected is true. The merge flag is 0 for the
    // first change to a selection and 1 for the following ones.
    int32_t first = 0, last = 0, anchor = 0, merge = 0;

    // The old settings are kept for leave, which restores them on every exit. Motion and button-up
    // events are needed to follow a drag.
    const int32_t option = s.bwGetInputOption(2), hold = s.aqGetHoldFlag();
    s.aqSetInputOption(2, 1);
    s.aqSetHoldFlag(0);
    int32_t motion = 0, buttonUp = 0, cursor = 0;
    myGetMotionEvents(&motion);
    myGetButtonUpEvents(&buttonUp);
    mySetMotionEvents(1);
    mySetButtonUpEvents(1);
    myGetCursorShape(&cursor);
    if (cursor != 0) mySetCursorShape(0);
    drawButtons(true, true);
    drawSampleRows(list, *top, selected, first, last);

    auto leave = [&] {
        if (opened) kv::materials::api().bcCloseMaterialPanel();
        drawButtons(false, true);
        azmGuideClear();
        mySetCursorShape(cursor);
        b0BulhPanelShow(0, 0);
        mySetMotionEvents(motion);
        mySetButtonUpEvents(buttonUp);
        s.aqSetInputOption(2, option);
        s.aqSetHoldFlag(hold);
        return 0;
    };
    // Gives the selected layers the attribute words (none: removes their temporary attributes).
    auto applyRange = [&](const int32_t* stream, int32_t n) {
        mySetCursorShape(1);
        s.awSetDrawMode(remembered, 1);
        undo_begin("部品構成要素材質一時変更");
        for (int32_t entry = first; entry <= last; ++entry) s.b0SetTempAttrs(remembered, list.layer(entry), stream, n);
        // Only the selected entries are passed: for 4..6 that is three entries from word 20 on.
        s.aoPartGroupsRefresh(remembered, words + first * kEntry, last - first + 1);
        s.awRedrawWin(remembered);
        undo_end_ex(merge);
        merge = 1;
        m_a4hflg(1);
        s.awSetDrawMode(remembered, 0);
        s.awRedrawAllB();
        mySetCursorShape(0);
        drawSampleRows(list, *top, selected, first, last);
    };

    for (;;) {
        azmGuideSet(selected ? 437 : 426);
        waitPoint(window, event);
        bxEscapeAsCancel(*window, event);
        if (*event == 999 || s.awGetCurWin() != remembered) return leave();
        // Cancelling works in two stages: the first drops the selection, and only without one does
        // it end the mode.
        if (*event == 3 || *event == 9) {
            if (!selected) {
                *window = 0;
                *event = -1;
                return leave();
            }
            b0BulhPanelShow(0, 0);
            // Cleared before the redraw, which would otherwise invert the old range again.
            selected = false;
            merge = 0;
            drawSampleRows(list, *top, selected, first, last);
            continue;
        }
        if (*window <= 0) continue;
        if (*window != kWin) {
            std::array<int32_t, 400> stream{};
            int32_t n = 0;
            const int32_t r = kv::materials::api().bcPanelDispatch(window, event, stream.data(), 400, &n);
            if (*event == 999) return leave();
            // The stream is used only if the dispatch succeeded, gave at least one word and there
            // are layers to receive it; the count is held to the buffer's 400 words.
            if (r == 0 && n >= 1 && selected) applyRange(stream.data(), std::min(n, 400));
            continue;
        }
        if (*event == 10) continue;
        if (*event == 15) return leave();
        if (*event == 306) {
            const int32_t before = *top;
            scroll(count, top, nullptr);
            if (*top != before) drawSampleRows(list, *top, selected, first, last);
            continue;
        }
        if (*event != 1 && *event != 7) continue;
        int32_t sub = 0, pane = 0, field = 0, row = 0, column = 0;
        bxEventCell(&sub, &pane, &field, &row, &column);
        if (sub != kWin) return leave();
        if (pane != 1) continue;
        if (field == 10 && row == 1) {
            if (!selected) {
                int32_t answer = 0;
                myMessageBox("先にスキーマを選択してください。", -1, 2, 1, 1, &answer);
                continue;
            }
            applyRange(nullptr, 0);
            b0BulhPanelShow(1, list.layer(first));
            continue;
        }
        if (field == 16) {
            *window = 0;
            *event = -1;
            return leave();
        }
        if ((field != 1 && field != 2) || column != 1) continue;

        // A new selection, followed while the button is held.
        if (selected) {
            b0BulhPanelShow(0, 0);
            // Inverting the old range again removes its highlight without a full redraw, so it
            // must happen before the range is overwritten.
            invertRange(*top, first, last);
            selected = false;
        }
        const int32_t entry = *top + row - 1;
        if (row < 1 || entry >= count) continue;
        first = last = anchor = entry;
        selected = true;
        invertRange(*top, first, last);
        b0BulhPanelShow(1, list.layer(entry));
        merge = 0;
        for (bool dragging = true; dragging;) {
            waitPoint(window, event);
            bxEscapeAsCancel(*window, event);
            if (*event == 999 || s.awGetCurWin() != remembered) return leave();
            if (*window == kWin) {
                if (*event == 4) break;
                if (*event != 10) continue;
                int32_t sn = 0, sp = 0, sf = 0, sr = 0, sc = 0;
                bxEventCell(&sn, &sp, &sf, &sr, &sc);
                const int32_t at = *top + sr - 1;
                if (sn == kWin && sp == 1 && (sf == 1 || sf == 2) && sr >= 1 && at < count) {
                    // The range always spans from the pressed entry to the pointer: from anchor 5,
                    // entry 8 gives 5..8 and a move to entry 3 then gives 3..5.
                    const int32_t newFirst = std::min(at, anchor), newLast = std::max(at, anchor);
                    // Rows that left the range or joined it change their inversion.
                    for (int32_t e = std::min(first, newFirst); e <= std::max(last, newLast); ++e) {
                        const bool was = e >= first && e <= last, now = e >= newFirst && e <= newLast;
                        // In that move entries 3, 4, 6, 7 and 8 flip once each, and entry 5 is
                        // left alone.
                        if (was != now) invertRange(*top, e, e);
                    }
                    first = newFirst;
                    last = newLast;
                }
                int32_t held = 0;
                // The button is asked directly as well, so the drag also ends if it was released
                // without event 4 being seen here.
                myEventLButton(&held);
                dragging = held != 0;
            } else if (*window > 0) {
                dragging = *event != 4;
            } else {
                dragging = *event != 3 && *event != 9 && *event != 4;
            }
        }
    }
}

KV_EXPORT void b0BulhPanelShow(int32_t flag, int32_t layer)
{
    const ShellServices& s = shellServices();
    // Layer 0 is treated like a request to hide, since there is no layer whose attributes could be
    // shown.
    if (flag == 1 && layer != 0) {
        kv::materials::api().bcShowLayerAttrs(layer, s.awGetCurWin());
        kv::materials::api().bcSetReflectMode(1);
    } else {
        kv::materials::api().bcSetReflectMode(0);
        kv::materials::api().bcSetPanelMode(1);
    }
    kv::materials::api().bcRefreshPanels();
}

// Returns 1 when nothing was painted, and the caller then puts a dash in the cell. The cell is
// located before painting, so one that cannot be found also gives 1.
KV_EXPORT int32_t b0BulhSample(int32_t layer, int32_t row)
{
    if (layer == 0) return 1;
    int32_t rgb[3] = {}, lineType = 0;
    if (shellServices().b0LayerSample(shellServices().awGetCurWin(), layer, rgb, &lineType) != 0) return 1;
    // The colour inside the cell's frame, at most 80 pixels wide.
    Hwnd canvas = nullptr;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    kvui::HFONT font = nullptr;
    if (bxCellRectChecked(kWin, 1, 1, row, 1, &canvas, &left, &top, &right, &bottom, &font) != 0) return 1;
    bxPaintCellRgb(kWin, 1, 1, row, 1, rgb);
    return 0;
}

}  // extern "C"
