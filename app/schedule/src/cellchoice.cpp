// The in-cell choice list over a grid cell.
#include "schedule/cellchoice.h"

#include <algorithm>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "forms/pool.h"
#include "forms/services.h"
#include "hlwaz/status.h"
#include "kvui/controls.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/winops.h"
#include "window/wrappers.h"

namespace {

// Lays a temporary pane with one combo box over a grid cell, drops its list and reads events until
// one of them ends the choice. A Session object spans the call: its constructor changes the shared
// frame and key-in settings, and its destructor puts them back and removes the pane, so a plain
// return is enough on any path. The result tells how it ended: 0 with the index and text taken
// from the list, 1 with the ending event left for the caller to act on, or an error through
// kv::fail.
constexpr int32_t kComboKind = 13;
constexpr int32_t kEndOfInput = 999;
constexpr int32_t kMaxPanes = 255;

// What every exit puts back: the frames' boxes, the key-in shortcut flag and
// the temporary pane.
class Session {
public:
    explicit Session(int32_t window) : window_(window)
    {
        // The flag is kept for readEvent too, which sets it to 0 around a read and needs the value
        // to put back.
        const FormsServices& sv = bxFormsServices();
        flag_ = sv.getKeyinFlag ? sv.getKeyinFlag() : 0;
        ajwSetFrameBoxes(0);
    }
    ~Session()
    {
        // The pane number stays 0 until made() is called, so a failure before that point deletes
        // nothing.
        if (pane_ > 0) {
            bxscls(window_, pane_);
            bxDeletePane(window_, pane_);
        }
        ajwSetFrameBoxes(1);
        if (const auto set = bxFormsServices().setKeyinFlag) set(flag_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    int32_t flag() const { return flag_; }
    void made(int32_t pane) { pane_ = pane; }

private:
    int32_t window_;
    int32_t flag_ = 0;
    int32_t pane_ = 0;
};

// The next event, read with the view windows' key-in shortcuts off.
void readEvent(int32_t flag, int32_t* sub, int32_t* code)
{
    const FormsServices& sv = bxFormsServices();
    *sub = 0, *code = -1;
    if (sv.setKeyinFlag) sv.setKeyinFlag(0);
    double point[3] = {};
    if (sv.readWinClick) sv.readWinClick(sub, code, point);
    else bxWaitEventCore(0, sub, code);
    if (sv.setKeyinFlag) sv.setKeyinFlag(flag);
}

// The number after the window's last pane.
int32_t nextPane(int32_t window)
{
    int32_t last = 0;
    // The scan does not stop at the first free number, since the numbers may have gaps: with panes
    // 1, 2 and 5 in use the result is 6.
    for (int32_t p = 1; p <= kMaxPanes; ++p) {
        int32_t id = 0;
        if (bxPaneRecordId(window, p, &id) == 0 && id != 0) last = p;
    }
    return last + 1;
}

int32_t takeEntry(Hwnd combo, int32_t* index, char* text, int32_t capacity, int32_t* length)
{
    int32_t chosen = -1;
    myComboGetSel(combo, &chosen);
    *index = chosen;
    // Without a text buffer, or when the text cannot be read, *length keeps the 0 that
    // ckCellChoice set; the index is given either way.
    int32_t got = 0;
    if (text && capacity > 0 && myComboGetText(combo, chosen, text, capacity, &got) == 0) *length = got;
    return 0;
}

}  // namespace

KV_BEGIN_C

int32_t ckCellChoice(int32_t window, int32_t pane, int32_t field, int32_t row, int32_t column, const char* const* texts,
                     int32_t n, int32_t* index, char* text, int32_t capacity, int32_t* length, int32_t* eventWindow,
                     int32_t* event)
{
    int32_t ignoredIndex = -1, ignoredLength = 0, ignoredWindow = 0, ignoredEvent = 0;
    if (!index) index = &ignoredIndex;
    if (!length) length = &ignoredLength;
    if (!eventWindow) eventWindow = &ignoredWindow;
    if (!event) event = &ignoredEvent;
    *length = 0;
    Session session(window);
    if (bxLoadWindowDef(window) != 0) return kv::fail(10);
    const int32_t q = nextPane(window);

    // The cell's rectangle, or the field's extent for a row or column 0.
    Hwnd canvas = nullptr;
    int32_t l = 0, t = 0, r = 0, b = 0;
    kvui::HFONT cellFont = nullptr;
    const int32_t saved = azerr;
    // A row or column 0 is measured as 1 so that there is a cell to ask for, and whatever the
    // probe did to azerr is undone.
    const bool cell = bxCellRectChecked(window, pane, field, std::max(row, 1), std::max(column, 1), &canvas, &l, &t, &r,
                                        &b, &cellFont) == 0;
    azerr = saved;
    if (!cell) return kv::fail(5);
    int32_t fx = 0, fy = 0, fw = 0, fh = 0, rows = 0, columns = 0, ix = 0, iy = 0, cw = 0, ch = 0, font = 0;
    bxFieldGeometry(window, pane, field, &fx, &fy, &fw, &fh, &rows, &columns, &ix, &iy, &cw, &ch, &font);
    // Row 3 with column 0 gives a box as wide as the whole field and as high as row 3.
    const int32_t width = std::max(column == 0 ? fw : r - l, 1);
    const int32_t height = std::max(row == 0 ? fh : b - t, 1);
    int32_t flags = 0, px = 0, py = 0, pw = 0, ph = 0;
    bxPaneFlags(window, pane, &flags, &px, &py, &pw, &ph);
    const int32_t left = (column == 0 ? fx : l) + px;
    const int32_t top = (row == 0 ? fy : t) + py;

    // The panel with its one combo box, dropping as deep as the main window's client area.
    int32_t mx = 0, my = 0, mw = 0, mh = 0;
    ajwMdiClientRect(&mx, &my, &mw, &mh);
    // The session takes the pane number before the pane is defined, so that a failure halfway
    // through still closes and deletes it.
    session.made(q);
    if (bxDefinePane(window, q, 2, left, top, width, height + 4) != 0 ||
        bxDefineControl(window, q, 1, 0, 0, width, std::max(mh, height), kComboKind, font) != 0 ||
        bxCreatePaneWindowRaw(window, q) != 0)
        return kv::fail(5);
    Hwnd combo = nullptr;
    bxControlHandle(window, q, 1, &combo);
    if (!combo) return kv::fail(5);
    myComboClear(combo);
    // A null text still adds an empty entry; skipping it would shift the later entries against the
    // caller's indexes.
    for (int32_t i = 0; i < n; ++i) {
        int32_t added = 0;
        myComboAdd(combo, texts && texts[i] ? texts[i] : "", &added);
    }
    myComboSetSel(combo, *index);
    if (bxhdsp(window) != 0) return kv::fail(5);
    // The keys go to the list as well as the mouse.
    mySetFocus(combo);
    kvui::sendMessage(combo, kvui::CB_SHOWDROPDOWN, 1, 0);

    for (;;) {
        int32_t sub = 0, code = -1;
        readEvent(session.flag(), &sub, &code);
        bxEscapeAsCancel(sub, &code);
        if (code == kEvMouseMove || code == kEvActivated || code == kEvNone) continue;
        *eventWindow = sub;
        *event = code;
        // End of input takes the current entry whatever window it came from, so it is tested
        // before the window is; *event stays 999.
        if (code == kEndOfInput) return takeEntry(combo, index, text, capacity, length);
        if (code == kEvRightDown || code == kEvClose || sub != window) return 1;
        // Control events name their control; another control's is not ours to end on.
        const bool control = code >= kEvEnter && code <= kEvDateChanged;
        if (control && myEventState().control != combo) continue;
        // The -1 tells the caller that the selection was used up here. Other events of the combo
        // box end the choice with 1 and stay in *event.
        if (control && code == kEvComboSelect) {
            *event = -1;
            return takeEntry(combo, index, text, capacity, length);
        }
        return 1;
    }
}

KV_END_C
