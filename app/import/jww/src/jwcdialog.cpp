// The JWC import dialog (sub-window 181, shared with the SXF import) and
// its option window (176). Their waits go through the JWW dialog's input,
// which the tests script.
//
// Invariants
//  - Every way out closes the window that was opened.
//  - An option changes at the click on its radio button; the buttons of a
//    pane always show the option's value.
#include <cstring>

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "jww/frame.h"
#include "jww/jwclayers.h"
#include "jww/options.h"
#include "menus/scripts.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/gditext.h"

namespace {

constexpr int32_t kDialog = 181, kOptions = 176;
constexpr int32_t kGuidance = 2702;
constexpr int32_t kEnd = 999;
constexpr int32_t kNone = kEvNone, kLeft = kEvLeftDown, kCancel = kEvRightDown, kIgnored = kEvLeftDouble,
                  kClosed = kEvClose, kClicked = kEvButton;

void next(int32_t* source, int32_t* code)
{
    *source = 0;
    *code = kNone;
    kv::jww::jwwDialogIo().wait(source, code);
    bnNoOpHook(*code, nullptr);
}

kvui::Hwnd control(int32_t p, int32_t f)
{
    kvui::Hwnd h = nullptr;
    bxControlHandle(kOptions, p, f, &h);
    return h;
}

// A pane of the option window: its option, captions, and the value of
// each of its two buttons.
struct OptionPane {
    int32_t pane;
    int32_t JwcOptions::*value;
    const char* label;
    const char* choices[2];
    int32_t values[2];
    bool modelOnly;
};

const OptionPane kPanes[] = {
    {2, &JwcOptions::conversion25d, "2.5Dデータの変換", {"する", "しない"}, {1, 0}, true},
    {3, &JwcOptions::layerState, "レイヤーの表示状態", {"無視する", "従う"}, {0, 1}, false},
    {4, &JwcOptions::face, "高さのある図形の面", {"作らない", "作る"}, {0, 1}, true},
};

void showPane(const OptionPane& o)
{
    const int32_t v = bjcOptionValues()->*o.value;
    for (int32_t k = 0; k < 2; ++k)
        if (kvui::Hwnd h = control(o.pane, k + 2)) myButtonSetCheck(h, (v != 0) == (o.values[k] != 0) ? 1 : 0);
}

void fillOptions(bool sheet)
{
    if (kvui::Hwnd heading = control(1, 1)) {
        mySetWindowText(heading, "ＪＷＣ入力オプション");
        ajwSetTextAlign(heading, 1);
    }
    for (const OptionPane& o : kPanes) {
        mySetWindowText(control(o.pane, 1), o.label);
        for (int32_t k = 0; k < 2; ++k) {
            kvui::Hwnd h = control(o.pane, k + 2);
            if (!h) continue;
            mySetWindowText(h, o.choices[k]);
            if (sheet && o.modelOnly) myEnableWindow(h, 0);
        }
        showPane(o);
    }
}

void clicked()
{
    kvui::Hwnd h = nullptr;
    kv::jww::jwwDialogIo().control(&h);
    int32_t n = 0, p = 0, f = 0;
    if (h) bxFindControl(h, &n, &p, &f);
    if (n != kOptions) return;
    for (const OptionPane& o : kPanes)
        if (o.pane == p && (f == 2 || f == 3)) {
            bjcOptionValues()->*o.value = o.values[f - 2];
            showPane(o);
        }
}

void writeDialog()
{
    static const char* const buttons[] = {"CANCEL", " O  K ", "OPTION"};
    for (int32_t column = 1; column <= 3; ++column) {
        const char* b = buttons[column - 1];
        bxCellTextBoxed(kDialog, 1, 7, 1, column, 0, b, static_cast<int32_t>(std::strlen(b)), 1, 3, 4, 1);
    }
    const char* title = "ＪＷＣ入力";
    bxCellText(kDialog, 1, 13, 1, 1, 0, title, static_cast<int32_t>(std::strlen(title)), 1);
}

}  // namespace

extern "C" {

int32_t bjcOptionWindow(int32_t* window, int32_t* event)
{
    kv::WorkLevel level("bjcOptWn");
    *window = 0;
    *event = kNone;
    if (bxOpenWindow(kOptions) != 0) {
        bxCloseWindow(kOptions);
        azerr = 1;
        return kNone;
    }
    fillOptions(bjImportTarget(kBjJwc) == 1);
    if (bxhdsp(kOptions) != 0) {
        bxCloseWindow(kOptions);
        azerr = 2;
        return kNone;
    }
    int32_t source = 0, code = kNone;
    for (;;) {
        next(&source, &code);
        if (code == kNone) continue;
        if (code == kCancel || code == kClosed) {
            source = 0;
            code = kNone;
            break;
        }
        // The end of another command, or an event of another window, is
        // handed back.
        if (code == kEnd || source != kOptions) break;
        if (code == kClicked) clicked();
    }
    *window = source;
    *event = code;
    bxCloseWindow(kOptions);
    return code;
}

int32_t bjthin(const char* /*name*/, int32_t /*length*/)
{
    kv::WorkLevel level("bjthin");
    azmGuideSetShow(kGuidance);
    if (bxOpenWindow(kDialog) != 0) {
        bxCloseWindow(kDialog);
        azerr = 1;
        return 1;
    }
    writeDialog();
    if (bxhdsp(kDialog) != 0) {
        bxCloseWindow(kDialog);
        azerr = 1;
        return 1;
    }
    int32_t result = -1, source = 0, code = kNone;
    bool pending = false;
    for (;;) {
        if (!pending) next(&source, &code);
        pending = false;
        bxEscapeAsCancel(source, &code);
        if (code == kNone || code == kIgnored) continue;
        if (code == kEnd || code == kCancel || code == kClosed) break;
        if (source != kDialog || code != kLeft) continue;
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
        kv::jww::jwwDialogIo().cell(&n, &p, &f, &row, &column);
        if (n != kDialog || f != 7) continue;
        if (column == 1) break;
        if (column == 2) {
            result = 0;
            break;
        }
        if (column == 3) {
            bjcOptionWindow(&source, &code);
            pending = true;
        }
    }
    bxCloseWindow(kDialog);
    return result;
}

}  // extern "C"
