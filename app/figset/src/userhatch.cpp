// The user-hatch variant of the hatch panel (sub-window 52): the user
// hatches registered in the parts library as members of class "ハッチング",
// listed four at a time with their previews and names, the chosen one and
// its scale, for the four callers' modes.
//
// Invariants
//  - UserHatchList.count never exceeds 1000; selected and markedColumn are
//    list positions inside it or 0.
//  - A preview is drawn only when its bitmap lies whole inside the buffer
//    the library filled.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "figset/hatchpanel.h"
#include "figset/hatchset.h"
#include "figset/services.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/keyin.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/scrolling.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/numtext.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "kvui/gdi.h"
#include "kvui/winconst.h"
#include "kvui/window.h"
#include "parts/api.h"
#include "window/gditext.h"
#include "panelframe.h"
#include "words.h"

KV_EXPORT UserHatchListRecord UserHatchList;

namespace {

constexpr int32_t kWin = 52;
// Size of the work buffer taken in m_apuhtlst and the limit drawPreview hands to the library; the
// two must stay equal.
constexpr int32_t kPreviewWords = 300000;
constexpr const char kClass[] = "ハッチング";
constexpr const char kPatternButton[] = "ﾊﾟﾀｰﾝ";
constexpr const char kUserButton[] = "ﾕｰｻﾞｰ";
constexpr const char kRegister[] = " 登   録  ";
static_assert(sizeof kPatternButton == 6 && sizeof kUserButton == 6 && sizeof kRegister == 11,
              "the button texts are Shift-JIS");

UserHatchListRecord& L() { return UserHatchList; }

void cellText(int32_t f, const std::string& text, int32_t column = 1)
{
    // An empty text is sent as one blank, which is how callers clear a name before drawing a new
    // one.
    bxCellText(kWin, 1, f, 1, column, 0, text.empty() ? " " : text.data(),
               text.empty() ? 1 : static_cast<int32_t>(text.size()), 1);
}

std::string fixed(double v)
{
    char field[32] = {};
    int32_t count = 0;
    m_aaftoa2(v, 12, 2, field, &count);
    return std::string(field, static_cast<size_t>(std::clamp(count, 0, 12)));
}

// At most 10 bytes of a Shift-JIS name, cut at a character boundary.
std::string shortName(const char* bytes, int32_t length)
{
    // Steps over whole characters, two bytes after a lead byte. With nine single bytes followed by
    // a double-byte character, the next step would reach 11, so the cut falls at 9.
    int32_t at = 0;
    while (at < length) {
        const int32_t step = (m_aaachk(bytes + at) == 3 && at + 1 < length) ? 2 : 1;
        if (at + step > 10) break;
        at += step;
    }
    return std::string(bytes, static_cast<size_t>(at));
}

// False on an error as well as for an empty name; *name is then left as it was.
bool nameOf(int32_t id, std::string* name)
{
    char text[257] = {};
    int32_t length = 0;
    if (kv::parts::api().abGetItemName(id, text, 256, &length) != 0) return false;
    length = std::clamp(length, 0, 256);
    if (length == 0) return false;
    *name = shortName(text, length);
    return true;
}

// A packed DIB that lies whole inside `bytes`.
bool wholeDib(const uint8_t* dib, int64_t bytes)
{
    kvui::BITMAPINFOHEADER h;
    // The size is tested before the header is copied, so a short block is never read past its end.
    if (bytes < static_cast<int64_t>(sizeof h)) return false;
    std::memcpy(&h, dib, sizeof h);
    // biSize is where the colour table starts, so it must cover at least the 40-byte header and
    // stay within the block. Only uncompressed bitmaps pass.
    if (h.biSize < 40 || h.biSize > bytes || h.biPlanes != 1 || h.biCompression != 0) return false;
    const int bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    // A negative height is allowed, as it marks a bitmap stored top row first. The limits also
    // keep the size product below well within 64 bits.
    if (h.biWidth <= 0 || h.biWidth > 32767 || h.biHeight == 0 || h.biHeight < -32767 || h.biHeight > 32767)
        return false;
    // Up to 8 bits a full colour table is expected, such as 16 entries of 4 bytes for 4 bits;
    // above that only the entries biClrUsed announces, at most 256.
    const int64_t table = bits <= 8 ? (int64_t{1} << bits) : 0;
    const int64_t entries = std::max<int64_t>(table, std::min<int64_t>(h.biClrUsed, 256));
    const int64_t rows = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
    // Header, colour table and rows must fit together. A 24-bit bitmap of 100 by 50 with a 40-byte
    // header and no table needs 40 + 300 * 50 = 15040 bytes.
    return h.biSize + 4 * entries + static_cast<int64_t>(kvui::DibRowBytes(h.biWidth, bits)) * rows <= bytes;
}

// The preview of a user hatch drawn at x, y of pane 1 through a buffer of
// kPreviewWords: true when drawn.
bool drawPreview(int32_t id, int32_t x, int32_t y, double* buffer)
{
    // Cleared so that old buffer content cannot pass the header test if the library succeeds
    // without writing.
    buffer[0] = 0.0;
    int32_t w = 0, h = 0, flag = 0;
    if (kv::parts::api().abgimg(id, 0, &w, &h, buffer, kPreviewWords, &flag) != 0) return false;
    if (kv::db::headerCode32(buffer) != 110) return false;
    // The header's own count is limited to the buffer less the header word before it is used as
    // the size of the bitmap.
    const int32_t count = std::clamp(kv::db::headerCount(buffer), 0, kPreviewWords - 1);
    const auto* dib = reinterpret_cast<const uint8_t*>(buffer + 1);
    if (!wholeDib(dib, int64_t{count} * 8)) return false;
    Hwnd pane = nullptr;
    bxPaneHandle(kWin, 1, &pane);
    if (!pane) return false;
    ajwDrawDib(pane, x, y, 0, 0, dib, 0);
    return true;
}

void drawButtons()
{
    bxCellTextBoxed(kWin, 1, 8, 1, 1, 0, kPatternButton, sizeof kPatternButton - 1, 1, 3, 4, 0);
    bxCellTextBoxed(kWin, 1, 9, 1, 1, 0, kUserButton, sizeof kUserButton - 1, 1, 4, 3, 0);
}


void setBar()
{
    // The bar follows the selection when there is one, otherwise the first visible entry.
    // Positions count from 1 and the bar from 0, so selection 7 puts it at 6.
    const int32_t position = L().selected > 0 ? L().selected - 1 : L().firstColumn;
    const int32_t record[3] = {L().count, 4, std::max(position, 0)};
    bxSetScrollBar(kWin, 6, 1, record);
}

void drawScale()
{
    const std::string text = fixed(L().userHatchScale);
    bxCellTextBoxed(kWin, 1, 18, 1, 1, 2, text.data(), static_cast<int32_t>(text.size()), 1, 4, 3, 0);
}

void drawColumns()
{
    // All four cells are blanked first, because drawing stops at the first column that cannot be
    // drawn and the later ones must not keep old previews.
    for (int32_t c = 1; c <= 4; ++c) bxCellTextFill(kWin, 1, 5, 1, c, " ", 1, 1);
    for (int32_t c = 1; c <= 4; ++c)
        if (m_apuhtlst(c) != 0) break;
}

// Gives the position counted from 1, so that 0 can mean "not in the list"; for a repeated id the
// first place counts.
int32_t positionOf(int32_t id)
{
    for (int32_t i = 0; i < L().count; ++i)
        if (L().ids[i] == id) return i + 1;
    return 0;
}

// The scroll of the list: the outcome (3 redrawn, 0 nothing).
int32_t scrollList()
{
    int32_t n = 0, p = 0, f = 0, code = 0;
    bxScrollEvent(&n, &p, &f, &code);
    // A scroll of another window or pane is not for the list and reports 0.
    if (n != kWin || p != 6) return 0;
    int32_t record[3] = {L().count, 4, L().firstColumn};
    // The new first entry comes back in record[2]; when it is unchanged, nothing is redrawn.
    bxApplyScroll(kWin, 6, 1, code, record);
    int32_t first = record[2];
    if (first == L().firstColumn) return 0;
    // Past the end, the view goes back to the selected entry, or to the start when none is
    // selected.
    if (first >= L().count) first = std::max(L().selected - 1, 0);
    if (first < 0) first = 0;
    L().firstColumn = first;
    // The columns are drawn afresh without inversion, so the mark is just forgotten; inverting
    // again later would mark an unmarked cell.
    L().markedColumn = 0;
    drawColumns();
    return 3;
}

// The scale cell: 2 accepted, 3 redrawn, -1 the input ended with 999.
int32_t scaleEntry(double* scaleOut)
{
    for (;;) {
        const std::string start = fixed(L().userHatchScale);
        char buffer[64] = {};
        int32_t length = 0, n = 0, code = -1;
        const int32_t st = bxKeyNumberInCell(2, kWin, 1, 18, 1, 1, start.data(), static_cast<int32_t>(start.size()),
                                             buffer, 32, &length, &n, &code);
        if (code == 999) return -1;
        // A number counts only when the entry ended with code -1. Any other end drops what was
        // typed and shows the stored scale again.
        if (st != 0 || length <= 0 || code != -1) {
            drawScale();
            return 3;
        }
        double v = 0;
        // Zero is accepted; negative, non-finite and unreadable input shows the message and starts
        // the entry over.
        if (m_aaatof(buffer, std::min(length, 32), &v) != 0 || !std::isfinite(v) || v < 0) {
            azmShowError("apuhtinp", 32, 1);
            continue;
        }
        L().userHatchScale = v;
        *scaleOut = v;
        drawScale();
        return 2;
    }
}

}  // namespace

extern "C" {

KV_EXPORT void apUserHatchIds(int32_t* ids, int32_t capacity, int32_t* count, int32_t options)
{
    *count = 0;
    const PartsApi& s = kv::parts::api();
    if (capacity <= 0 || s.abSelectDbSlot(3) != 0) return;
    int32_t id = 0;
    // The class is looked up by name in slot 3, and its members are then fetched through its id. A
    // class that is not found leaves the count at 0.
    if (s.abFindInList(kClass, static_cast<int32_t>(sizeof kClass - 1), 1, &id) != 0 || id == 0) return;
    int32_t n = 0;
    s.abGetOwnerSet(id, ids, capacity, &n, options);
    *count = std::clamp(n, 0, capacity);
}

KV_EXPORT void apUserHatchListLoad(void)
{
    UserHatchListRecord& l = L();
    l.markedColumn = 0;
    // Cleared in full, so that positions past the new count read as 0 rather than as ids of the
    // previous load.
    std::fill(std::begin(l.ids), std::end(l.ids), 0);
    l.count = 0;
    apUserHatchIds(l.ids, USER_HATCH_MAX, &l.count, 0);
    // The selection survives a reload by position, not by id, and is dropped when the list has
    // become shorter than it.
    if (l.selected > l.count) l.selected = 0;
    if (l.firstColumn >= l.count) l.firstColumn = 0;
}

// Column 0 draws the chosen hatch large with its name, columns 1 to 4 one list entry each. It
// returns 0 when drawn, 1 when there is nothing to draw and an error when the library gives no
// name; callers use this to stop or to skip the mark.
KV_EXPORT int32_t m_apuhtlst(int32_t column)
{
    UserHatchListRecord& l = L();
    kv::WorkLevel level("m_apuhtlst");
    double* picture = nullptr;
    if (m_adgwbd(kPreviewWords, &picture) != 0) return kv::fail(1);
    if (column == 0) {
        if (l.userPanelMode == 1 || l.count <= 0 || l.selected < 1 || l.selected > l.count) return 1;
        bxCellTextFill(kWin, 1, 6, 1, 1, " ", 1, 1);
        cellText(15, "");
        const int32_t id = l.ids[l.selected - 1];
        std::string name;
        if (kv::parts::api().abSelectDbSlot(3) != 0 || !nameOf(id, &name)) return kv::fail(1);
        // The result is not tested, so the name is shown even when the hatch has no usable
        // preview.
        drawPreview(id, 2, 2, picture);
        cellText(15, name);
        return 0;
    }
    if (column < 1 || column > 4) return 1;
    // Index from 0: with firstColumn 4, column 2 shows ids[5], which is list position 6.
    const int32_t e = l.firstColumn + column - 1;
    cellText(10 + column, "");
    if (e < 0 || e >= l.count || l.ids[e] == 0) return 1;
    std::string name;
    if (kv::parts::api().abSelectDbSlot(3) != 0 || !nameOf(l.ids[e], &name)) return kv::fail(1);
    Hwnd canvas = nullptr;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    kvui::HFONT font = nullptr;
    if (bxCellRectChecked(kWin, 1, 5, 1, column, &canvas, &left, &top, &right, &bottom, &font) != 0) return 1;
    drawPreview(l.ids[e], left, top + 2, picture);
    cellText(10 + column, name);
    bxFrameCell(kWin, 1, 5, 1, column, 0, 0, 0);
    return 0;
}

KV_EXPORT void apUserHatchMark(int32_t position)
{
    UserHatchListRecord& l = L();
    if (position <= 0 || position > l.count || l.userPanelMode == 3) return;
    // The reverse of the index in m_apuhtlst: position 6 with firstColumn 4 is column 2. A
    // position outside the four visible columns is not marked.
    const int32_t column = position - l.firstColumn;
    if (column < 1 || column > 4) return;
    bxInvertCell(kWin, 1, 5, 1, column);
    // Holds the list position, not the column, and is set only after the cell really was inverted.
    l.markedColumn = position;
}

KV_EXPORT void apUserHatchUnmark(void)
{
    UserHatchListRecord& l = L();
    const int32_t column = l.markedColumn - l.firstColumn;
    // Inverting a second time restores the cell, so this must happen only while the marked entry
    // is still in view.
    if (l.markedColumn > 0 && column >= 1 && column <= 4) bxInvertCell(kWin, 1, 5, 1, column);
    l.markedColumn = 0;
}

KV_EXPORT int32_t apUserHatchPanelDraw(void)
{
    UserHatchListRecord& l = L();
    if (l.userPanelMode == 0) drawButtons();
    kv::figset::placeHatchFrame(120);
    m_apuhtlst(0);
    drawColumns();
    // Comes after drawColumns, which would paint over the inversion. Mode 1 starts without a mark,
    // and apUserHatchMark itself refuses mode 3.
    if (l.userPanelMode != 1) apUserHatchMark(l.selected);
    // Mode 1 shows the register button in field 17; modes 0 and 2 use that field as the label of
    // the scale, and mode 3 gets neither.
    if (l.userPanelMode == 1) {
        bxCellTextBoxed(kWin, 1, 17, 1, 1, 0, kRegister, sizeof kRegister - 1, 1, 3, 4, 0);
    } else if (l.userPanelMode == 0 || l.userPanelMode == 2) {
        drawScale();
        cellText(17, "倍     率");
    }
    setBar();
    bxhdsp(kWin);
    return 0;
}

KV_EXPORT int32_t apUserHatchPanelOpen(int32_t mode, const double* stream, int32_t words)
{
    if (mode > 3 || mode < 0) return kv::fail(2);
    UserHatchListRecord& l = L();
    l.userPanelMode = mode;
    int32_t state = 0;
    bxWindowOpenState(kWin, &state);
    // With the window already open only the mode is taken over; the list is not reloaded and the
    // stream is not read.
    if (state != 0) return 0;
    l.count = 0;
    HatchPanelState.userPanelShown = 1;
    apUserHatchListLoad();
    // Mode 2 starts from the hatch in the caller's records. The list must be loaded by now,
    // because the id is looked up in it.
    if (mode == 2 && stream) {
        l.selected = 0;
        HatchPanelState.userHatchId = 0;
        for (int32_t at = 0; at < words;) {
            const int32_t code = kv::db::headerCode32(stream + at);
            const int32_t n = kv::db::headerCount(stream + at);
            // A record must end inside the stream. A negative count would also move the position
            // backwards, so the search stops at either.
            if (n < 0 || n > words - at - 1) break;
            if ((code == 134 || code == 10134) && n >= 1) {
                // The id is in the first word after the header and the scale in the record's last
                // word, at + n.
                const int32_t id = kv::db::lowInt(stream + at + 1);
                const int32_t position = positionOf(id);
                if (id != 0 && position > 0) {
                    HatchPanelState.userHatchId = id;
                    l.selected = position;
                    l.userHatchScale = stream[at + n];
                }
                // The first such record decides, even when its hatch is not in the list; the
                // selection then stays empty.
                break;
            }
            at += n + 1;
        }
    }
    if (bxOpenWindow(kWin) != 0) return kv::fail(1);
    apUserHatchPanelDraw();
    return 0;
}

KV_EXPORT int32_t apUserHatchPanelOpenMode(int32_t mode) { return apUserHatchPanelOpen(mode, nullptr, 0); }

// Serves one event of the open panel. It returns 0 when the event was handled or ignored, with
// *outcome saying what happened, 1 for an event of another window or code 999, and 2 for a cancel;
// azerr repeats the last two.
KV_EXPORT int32_t apuhtinp(int32_t* window, int32_t* event, int32_t* id, double* scale, int32_t* outcome)
{
    UserHatchListRecord& l = L();
    *outcome = 0;
    // A scale of 0 from the caller means "keep the present one".
    if (*scale != 0.0) l.userHatchScale = *scale;
    if (*id != 0) {
        // An id that is not in the list leaves the current selection alone.
        if (const int32_t position = positionOf(*id)) {
            HatchPanelState.userHatchId = *id;
            l.selected = position;
        }
    }
    bool chosen = false;
    int32_t code = *event;
    if (code == 999) {
        apHatchPanelReset();
        azerr = 1;
        return 1;
    }
    if (*window != kWin) {
        azerr = 1;
        return 1;
    }
    setBar();
    bxEscapeAsCancel(*window, event);
    // Read again, because bxEscapeAsCancel gets the event by pointer and may have replaced it.
    code = *event;
    if (code == 3 || code == 9 || code == 15) {
        apHatchPanelReset();
        azerr = 2;
        return 2;
    }
    if (code == 306) {
        *outcome = scrollList();
    } else if (code == 1) {
        int32_t sub = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventCell(&sub, &p, &f, &row, &column);
        const int32_t e = l.firstColumn + column - 1;
        // The index is compared with the count before ids is read; an empty cell behind the last
        // entry is not an entry.
        const bool entry = p == 1 && f == 5 && column >= 1 && column <= 4 && e < l.count && l.ids[e] != 0;
        if (p == 1 && f == 5 && entry) {
            *id = 0;
            *outcome = 1;
            *scale = l.userHatchScale;
            // The old mark is removed first, while firstColumn and markedColumn still describe
            // what is on the screen.
            apUserHatchUnmark();
            l.selected = e + 1;
            // Marking notes the column only where it inverts it, so that an
            // unmark never inverts a column that was not.
            if (l.userPanelMode == 1) {
                apUserHatchMark(l.selected);
            } else if (m_apuhtlst(0) == 0) {
                apUserHatchMark(l.selected);
            }
            *id = HatchPanelState.userHatchId = l.ids[e];
            *outcome = 2;
            chosen = true;
        } else if (p == 1 && (f == 6 || f == 5)) {
            // In mode 1 a click on the large preview or an empty cell reports outcome 1 with event
            // -1, the same as the register button.
            if (l.userPanelMode == 1) {
                *outcome = 1;
                *event = -1;
            }
        } else if (p == 1 && f == 18 && (l.userPanelMode == 0 || l.userPanelMode == 2)) {
            const int32_t r = scaleEntry(scale);
            // The -1 for an entry ended with 999 is not passed on; *outcome stays 0.
            if (r > 0) *outcome = r;
        } else if (p == 6) {
            *outcome = scrollList();
        } else if (p == 1 && f == 8 && l.userPanelMode == 0) {
            *outcome = 3;
            // The state is changed and this window closed before the pattern panel opens in its
            // place.
            HatchPanelState.userPanelShown = 0;
            bxCloseWindow(kWin);
            apHatchPanelOpen(nullptr, 0);
        } else if (p == 1 && f == 17 && l.userPanelMode == 1) {
            *outcome = 1;
            *event = -1;
        }
    }
    // In mode 1 the caller gets an id only from a choice made in this very call, not one left from
    // an earlier selection.
    if (l.userPanelMode == 1 && !chosen) *id = 0;
    return 0;
}

}  // extern "C"
