// The import readers' shared dialogs: their input, cells and loops.
#include "layers/importdialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/keyin.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "forms/scrolling.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "layers/lists.h"
#include "menus/scripts.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/gditext.h"

namespace kv::layers {
namespace {

// The end event (999) of another command.
constexpr int32_t kEnd = 999;
constexpr int32_t kConfirmGuidance = 2702, kListGuidance = 2809, kKeyInGuidance = 2802;
// Pane 1's fields: the cells of the buttons, the file's name, select-all
// and the title; the list's scroll bar is control 3 of pane 2.
constexpr int32_t kButtons = 7, kFileName = 8, kSelectAll = 11, kTitle = 13;
constexpr int32_t kBarPane = 2, kBarField = 3;
// The class b0NameClass gives the names the system keeps for itself.
constexpr int32_t kReserved = 6;
constexpr int32_t kNameBytes = 255;

// Holds references to the dialog's input, its description and the caller's rows, so all three must
// outlive run. Names and marks are changed in the caller's rows at once, and a cancelled run does
// not put them back.
class LayerList {
public:
    LayerList(const ImportDialogIo& io, const ImportLayerList& list, std::span<ImportLayerRow> rows)
        : io_(io), l_(list), e_(rows), count_(static_cast<int32_t>(rows.size()))
    {
    }
    int32_t run(const char* name, int32_t length);

private:
    void fill(const char* name, int32_t length);
    void drawRows();
    void drawMark(int32_t row);
    void drawName(int32_t row);
    void blank(const ImportListCell& c, int32_t row);
    void keyIn(int32_t row);
    // 0 confirmed, -3 nothing marked, 1 stay open.
    int32_t confirm();
    // Rows count from 1 and top_ from 0: with top_ 10, row 3 is entry 12, which drawRows numbers
    // 13.
    int32_t entryOf(int32_t row) const { return top_ + row - 1; }
    // Must hold before entryOf(row) is used as an index, because the window may have more rows
    // than the list has entries left.
    bool holds(int32_t row) const { return row >= 1 && row <= rows_ && entryOf(row) < count_; }
    bool at(const ImportListCell& c, int32_t f, int32_t column) const { return f == c.field && column == c.column; }

    const ImportDialogIo& io_;
    const ImportLayerList& l_;
    std::span<ImportLayerRow> e_;
    int32_t count_;
    int32_t top_ = 0, rows_ = 0, all_ = 0;
};

// Sub-window n opened, drawn and shown: 0; 1 it cannot be opened, 2 it
// cannot be shown, closed again in both.
int32_t openShown(int32_t n, const std::function<void()>& draw)
{
    // bxCloseWindow is called after a failed open as well, so a caller that gets 1 or 2 has
    // nothing left to close.
    if (bxOpenWindow(n) != 0) {
        bxCloseWindow(n);
        return 1;
    }
    // Drawing comes between opening and showing, so the window appears with its cells already
    // filled.
    if (draw) draw();
    if (bxhdsp(n) != 0) {
        bxCloseWindow(n);
        return 2;
    }
    return 0;
}

void boxed(int32_t n, int32_t f, int32_t row, int32_t column, const char* s)
{
    bxCellTextBoxed(n, 1, f, row, column, 0, s, static_cast<int32_t>(std::strlen(s)), 1, 3, 4, 1);
}

void LayerList::blank(const ImportListCell& c, int32_t row)
{
    bxFillCell(l_.window, 1, c.field, row, c.column, 0);
    bxFrameCell(l_.window, 1, c.field, row, c.column, 3, 4, 1);
}

void LayerList::drawName(int32_t row)
{
    if (!holds(row)) return blank(l_.name, row);
    const char* n = e_[static_cast<size_t>(entryOf(row))].name;
    bxCellTextBoxed(l_.window, 1, l_.name.field, row, l_.name.column, 0, n,
                    static_cast<int32_t>(strnlen(n, kNameBytes)), 1, 3, 4, 1);
}

void LayerList::drawMark(int32_t row)
{
    // The mark counts the unusual way round: 0 draws a circle and means the layer is taken,
    // anything else draws a cross and leaves it out. confirm relies on the same sense.
    if (!holds(row)) return blank(l_.mark, row);
    boxed(l_.window, l_.mark.field, row, l_.mark.column, *e_[static_cast<size_t>(entryOf(row))].mark == 0 ? "○" : "×");
}

void LayerList::drawRows()
{
    for (int32_t row = 1; row <= rows_; ++row) {
        if (holds(row)) {
            char number[16];
            std::snprintf(number, sizeof number, l_.numberLeft ? "%-6d" : "%6d", entryOf(row) + 1);
            bxCellText(l_.window, 1, l_.number.field, row, l_.number.column, 0, number,
                       static_cast<int32_t>(std::strlen(number)), 1);
        } else {
            // A row past the last entry is cleared, otherwise the number drawn there before a
            // scroll would stay. drawName and drawMark do the same through blank.
            bxFillCell(l_.window, 1, l_.number.field, row, l_.number.column, 0);
        }
        drawName(row);
        drawMark(row);
    }
}

void LayerList::fill(const char* name, int32_t length)
{
    int32_t columns = 0;
    // The number of visible rows comes from the window's own grid, so this can run only once the
    // window is open, and before drawRows, which loops up to rows_.
    bxFieldGrid(l_.window, 1, l_.name.field, &rows_, &columns);
    rows_ = std::max(rows_, 0);
    importDrawButtons(l_.window, l_.option ? 3 : 2, nullptr, 1);
    importDrawFileName(l_.window, l_.filePrefix, name, length);
    boxed(l_.window, kSelectAll, 1, 1, "選択");
    importDrawTitle(l_.window, l_.title);
    // The order is entries, visible rows, top entry. run builds the same record for bxApplyScroll
    // and reads the new top from its third word.
    const int32_t record[3] = {count_, rows_, top_};
    bxSetScrollBar(l_.window, kBarPane, kBarField, record);
    drawRows();
}

void LayerList::keyIn(int32_t row)
{
    // The row must hold an entry; run checks that before calling.
    char* name = e_[static_cast<size_t>(entryOf(row))].name;
    azmGuidePush();
    azmGuideSetShow(kKeyInGuidance);
    char buffer[kNameBytes + 1] = {};
    int32_t length = 0;
    const int32_t r = io_.keyIn(l_.window, 1, l_.name.field, row, l_.name.column, name,
                                static_cast<int32_t>(strnlen(name, kNameBytes)), buffer, kNameBytes, &length);
    azmGuidePop();
    azmGuideRefresh();
    // A refused or empty key-in leaves the old name standing.
    if (r != 0 || length <= 0) return;
    length = std::min(length, kNameBytes);
    // The new name is written over the old one in place, so the row's name storage must take
    // kNameBytes bytes and the closing NUL.
    std::memcpy(name, buffer, static_cast<size_t>(length));
    name[length] = '\0';
    drawName(row);
}

int32_t LayerList::confirm()
{
    // Rows left out are checked too: their names stay the run's names.
    for (int32_t i = 0; i < count_; ++i)
        for (int32_t j = i + 1; j < count_; ++j)
            if (std::strcmp(e_[static_cast<size_t>(i)].name, e_[static_cast<size_t>(j)].name) == 0) {
                // Only the first equal pair is reported, with the numbers the list shows: entries
                // 0 and 2 are named as 1 and 3. Returning 1 keeps the dialog open for a
                // correction.
                char box[128];
                std::snprintf(box, sizeof box, "レイヤー名  %d番 と %d番 は同一名です。", i + 1, j + 1);
                l_.refuse(box);
                return 1;
            }
    for (int32_t i = 0; i < count_; ++i) {
        const char* name = e_[static_cast<size_t>(i)].name;
        // Class 6 covers, among others, names that start with \"+&\", \"@@\" or \"%&\", so a layer
        // called \"@@A\" is refused here unless a name class override decides otherwise.
        if (b0NameClass(name, static_cast<int32_t>(strnlen(name, kNameBytes))) == kReserved) {
            char box[512];
            std::snprintf(box, sizeof box,
                          "%d番のレイヤ名 %s はシステムで予約されているため使用できません。\n"
                          "名称を変更してください。処理を中断します。",
                          i + 1, name);
            l_.refuse(box);
            return 1;
        }
    }
    // One taken layer is enough to confirm. An empty list has none, so it ends in noneMarked and
    // -3 as well.
    for (const ImportLayerRow& e : e_)
        if (*e.mark == 0) return 0;
    if (l_.noneMarked) l_.noneMarked();
    return -3;
}

// Gives 0 when confirmed, -3 when no layer is taken, -1 when the dialog was left in another way,
// and 1 with azerr set when the window could not be opened or shown.
int32_t LayerList::run(const char* name, int32_t length)
{
    const int32_t n = l_.window;
    if (length < 0 && name) length = static_cast<int32_t>(strnlen(name, 4096));
    azmGuideSetShow(kListGuidance);
    if (openShown(n, [&] { fill(name, length); }) != 0) {
        azerr = 1;
        return 1;
    }
    int32_t result = -1, source = 0, code = kEvNone;
    // Set after the option handler has run: the event it left in source and code is then handled
    // as the next one instead of waiting for a new one.
    bool pending = false;
    for (;;) {
        if (!pending) importNextEvent(io_, &source, &code);
        pending = false;
        // This has to precede the tests on code, which would otherwise see the event before its
        // conversion.
        bxEscapeAsCancel(source, &code);
        if (code == kEvNone || code == kEvLeftDouble) continue;
        // Tested before the source, so these events end the dialog whichever window they come
        // from.
        if (code == kEnd || code == kEvRightDown || code == kEvClose) break;
        if (source != n) continue;
        if (code == kEvScroll) {
            int32_t sn = 0, sp = 0, sf = 0, scroll = 0;
            bxScrollEvent(&sn, &sp, &sf, &scroll);
            int32_t record[3] = {count_, rows_, top_};
            bxApplyScroll(n, kBarPane, kBarField, scroll, record);
            // The top stays within the entries: with 30 of them it is at most 29, which leaves the
            // last one in row 1 and blank rows below. An empty list gives 0.
            top_ = std::clamp(record[2], 0, std::max(count_ - 1, 0));
            drawRows();
            continue;
        }
        if (code != kEvLeftDown) continue;
        int32_t sub = 0, p = 0, f = 0, row = 0, column = 0;
        io_.cell(&sub, &p, &f, &row, &column);
        if (sub != n || p != 1 || row < 1) continue;
        if (at(l_.name, f, column) && holds(row)) {
            keyIn(row);
        } else if (at(l_.mark, f, column) && holds(row)) {
            int32_t& mark = *e_[static_cast<size_t>(entryOf(row))].mark;
            mark = mark == 0 ? 1 : 0;
            drawMark(row);
        } else if (f == kSelectAll) {
            // all_ starts at 0, so the first click leaves every layer out and the next takes them
            // all again. Clicks on single marks do not change all_.
            all_ = all_ == 0 ? 1 : 0;
            for (ImportLayerRow& e : e_) *e.mark = all_;
            // Every entry was changed, but only the visible rows need drawing; the others are
            // drawn when scrolled to.
            for (int32_t r = 1; r <= rows_; ++r) drawMark(r);
        } else if (f == kButtons && column == 1) {
            break;
        } else if (f == kButtons && column == 2) {
            // 1 means a name was refused and the loop goes on; 0 and -3 both close the window and
            // become the result.
            const int32_t r = confirm();
            if (r == 1) continue;
            result = r;
            break;
        } else if (f == kButtons && column == 3 && l_.option) {
            // -1 from the option handler ends this dialog too, with the result still -1.
            if (l_.option(&source, &code) == -1) break;
            pending = true;
        }
    }
    bxCloseWindow(n);
    return result;
}

}  // namespace

// Each member is a replaceable function, so the loops here can run on other input than the
// driver's.
ImportDialogIo importDialogDefaults()
{
    ImportDialogIo io;
    io.wait = [](int32_t* source, int32_t* code) {
        double point[3] = {};
        // A failed read becomes \"no event\", which the loops skip, rather than leaving a code
        // that might be acted on.
        if (aqPoint(source, code, point) != 0) *code = kEvNone;
    };
    io.cell = [](int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
        bxEventCell(n, p, f, row, column);
    };
    io.control = [](kvui::Hwnd* handle) { myEventControl(handle); };
    io.keyIn = [](int32_t n, int32_t p, int32_t f, int32_t row, int32_t column, const char* initial,
                  int32_t initialLength, char* buffer, int32_t capacity, int32_t* length) {
        int32_t outN = 0, outCode = 0;
        return bxKeyInCell(n, p, f, row, column, initial, initialLength, buffer, capacity, length, &outN, &outCode);
    };
    return io;
}

void importNextEvent(const ImportDialogIo& io, int32_t* source, int32_t* code)
{
    *source = 0;
    *code = kEvNone;
    io.wait(source, code);
    bnNoOpHook(*code, nullptr);
}

kvui::Hwnd importControl(int32_t n, int32_t p, int32_t f)
{
    // Stays null when no handle is delivered; the callers here test for that before using the
    // control.
    kvui::Hwnd h = nullptr;
    bxControlHandle(n, p, f, &h);
    return h;
}

void importHeading(int32_t n, const char* text)
{
    kvui::Hwnd heading = importControl(n, 1, 1);
    if (!heading) return;
    // A null text keeps the present caption and only the alignment is set.
    if (text) mySetWindowText(heading, text);
    ajwSetTextAlign(heading, 1);
}

void importCheckRadio(int32_t n, int32_t p, int32_t first, int32_t last, int32_t on)
{
    // A value of on outside first to last clears every button in the range.
    for (int32_t f = first; f <= last; ++f)
        if (kvui::Hwnd h = importControl(n, p, f)) myButtonSetCheck(h, f == on ? 1 : 0);
}

void importDrawButtons(int32_t n, int32_t count, const int32_t* fills, int32_t outer)
{
    static constexpr const char* kCells[3] = {"CANCEL", " O  K ", "OPTION"};
    // Columns are fixed as cancel, OK, option, so a count of 2 leaves out the option cell. When
    // fills is given it needs one entry for each column drawn.
    for (int32_t column = 1; column <= std::min(count, 3); ++column) {
        const char* b = kCells[column - 1];
        bxCellTextBoxed(n, 1, kButtons, 1, column, fills ? fills[column - 1] : 0, b,
                        static_cast<int32_t>(std::strlen(b)), 1, 3, 4, outer);
    }
}

void importDrawTitle(int32_t n, const char* title)
{
    bxCellText(n, 1, kTitle, 1, 1, 0, title, static_cast<int32_t>(std::strlen(title)), 1);
}

void importDrawFileName(int32_t n, const char* prefix, const char* name, int32_t length)
{
    std::string file(name ? name : "", name && length > 0 ? static_cast<size_t>(length) : 0);
    // Keeps what follows the last separator of either sort: \"C:\\data\\plan.dxf\" with length 16
    // becomes \"plan.dxf\". A null name or a length below 1 gives an empty file name, so only the
    // prefix is drawn.
    if (const size_t slash = file.find_last_of("/\\"); slash != std::string::npos) file.erase(0, slash + 1);
    const std::string text = prefix + file;
    bxCellText(n, 1, kFileName, 1, 1, 0, text.c_str(), static_cast<int32_t>(std::strlen(text.c_str())), 1);
}

int32_t importRunOptions(const ImportDialogIo& io, const ImportOptionWindow& w, int32_t* source, int32_t* code)
{
    // On 1 or 2 the caller's source and code are left untouched.
    if (const int32_t r = openShown(w.window, w.fill); r != 0) return r;
    int32_t result = 0, s = 0, c = kEvNone;
    for (;;) {
        importNextEvent(io, &s, &c);
        if (c == kEvNone) continue;
        if (c == kEnd) {
            result = -1;
            break;
        }
        // The closing event is used up here: the caller gets \"no event\" and its own dialog does
        // not close on the same click.
        if (c == kEvRightDown || c == kEvClose) {
            c = kEvNone;
            break;
        }
        // An event from another window ends the options and is handed back unchanged, so a click
        // in the calling dialog can take effect there without being repeated.
        if (s != w.window) break;
        if (w.onEvent) w.onEvent(c);
    }
    // Called while the window is still open, so its controls can still be read; the result tells
    // -1, the end event, from 0.
    if (w.beforeClose) w.beforeClose(result);
    *source = s;
    *code = c;
    bxCloseWindow(w.window);
    return result;
}

int32_t importRunConfirm(const ImportDialogIo& io, const ImportConfirm& c)
{
    const int32_t n = c.window;
    azmGuideSetShow(kConfirmGuidance);
    const auto draw = [&] {
        importDrawButtons(n, 3, c.fills, 1);
        importDrawTitle(n, c.title);
        // Imports share the window: its caption names this one.
        bxSetWindowTitle(n, c.title);
    };
    if (openShown(n, draw) != 0) return 1;
    int32_t result = -1, source = 0, code = kEvNone;
    bool pending = false;
    for (;;) {
        if (!pending) importNextEvent(io, &source, &code);
        pending = false;
        bxEscapeAsCancel(source, &code);
        if (code == kEvNone || code == kEvLeftDouble) continue;
        if (code == kEnd || code == kEvRightDown || code == kEvClose) break;
        if (source != n || code != kEvLeftDown) continue;
        int32_t sub = 0, p = 0, f = 0, row = 0, column = 0;
        io.cell(&sub, &p, &f, &row, &column);
        if (sub != n || f != kButtons) continue;
        if (column == 1) break;
        if (column == 2) {
            // An accept that returns false keeps the dialog open; without one, OK always confirms.
            if (c.accept && !c.accept()) continue;
            result = 0;
            break;
        }
        if (column == 3 && c.option) {
            // The handler's return value is not needed: an end event it leaves in code is met at
            // the top of the next pass and ends the loop.
            c.option(&source, &code);
            pending = true;
        }
    }
    bxCloseWindow(n);
    return result;
}

int32_t importRunLayerList(const ImportDialogIo& io, const ImportLayerList& list, std::span<ImportLayerRow> rows,
                           const char* name, int32_t length)
{
    LayerList dialog(io, list, rows);
    return dialog.run(name, length);
}

}  // namespace kv::layers
