// The DXF import's options window (sub-window 174).
//
// Invariants
//  - Every way out closes the window that was opened.
//  - The radio buttons of a pane always show the option's value: a click
//    sets the value and the pane is drawn from it again.
//  - An offset field holds a number with one decimal once it is left; a
//    text that is no number never reaches the options.
#include "dxf/options.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dxf/state.h"
#include "forms/events.h"
#include "forms/messages.h"
#include "hlwad/worklevel.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "kvsys/debugout.h"
#include "layers/importdialog.h"
#include "shell/script.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/modal.h"

namespace kv::dxf {
namespace {

// Passed to each control call here, and compared in where() to ignore controls of other windows.
constexpr int32_t kWindow = kDxfOptionsWindow;
constexpr int32_t kOffsetPane = 10;
constexpr int32_t kNotANumber = 4001;

// Takes the import dialog's defaults by assigning only the base part, then adds the two outputs
// that belong to this dialog. With tracing on, both also write what they show to the debug output.
DxfDialogIo defaults()
{
    DxfDialogIo io;
    static_cast<kv::layers::ImportDialogIo&>(io) = kv::layers::importDialogDefaults();
    io.box = [](const char* text) {
        if (b1Trace()) kvsys::debugOutput(std::string("box ") + text + "\n");
        int32_t answer = 0;
        myMessageBox(text, -1, 1, 1, 1, &answer);
    };
    io.message = [](const char* routine, int32_t number, int32_t value) {
        if (b1Trace())
            kvsys::debugOutput(std::string("message ") + routine + " " + std::to_string(number) + " " +
                               std::to_string(value) + "\n");
        azmShowError(routine, number, value);
    };
    return io;
}

// The dialog reaches its outside calls through this object, so they can be replaced through
// dxfDialogIo(). A reset assigns in place, and references handed out earlier stay valid.
DxfDialogIo gIo = defaults();

// One pane: its option, its caption and the captions of its choices; the
// value of choice k (field k + 2) is first + k.
struct OptionPane {
    int32_t pane;
    // A member pointer lets one drawing routine and one click routine serve every option in the
    // table.
    int32_t DxfImportOptions::*value;
    const char* label;
    const char* choices[3];
    // For pane 6 this is 1, so its field 2 stands for the value 1 and field 3 for 2.
    int32_t first;
};

// Pane 10 is absent because it holds the offset fields, not choices. A nullptr caption marks a
// choice the pane does not offer, which clicked() refuses.
const OptionPane kPanes[] = {
    {2, &DxfImportOptions::unitMode, "単位", {"ミリ", "インチ", "メートル"}, 0},
    {3, &DxfImportOptions::closedPolylineOutlines, "閉じたポリライン", {"面にする", "線のまま", nullptr}, 0},
    {4, &DxfImportOptions::explodeInserts, "ブロック参照", {"部品配置", "分解する", nullptr}, 0},
    {5, &DxfImportOptions::colourRange, "色の範囲", {"全色", "0～15", "0～7"}, 0},
    {6, &DxfImportOptions::pane6Choice, "互換設定", {"1", "2", nullptr}, 1},
    {7, &DxfImportOptions::mergeFaces, "続く面の統合", {"しない", "する", nullptr}, 0},
    {8, &DxfImportOptions::wipeOutOwnLayer, "ワイプアウト", {"専用レイヤー", "元のレイヤー", nullptr}, 0},
    {9, &DxfImportOptions::importInvisible, "非表示の図形", {"読まない", "読む", nullptr}, 0},
    {11, &DxfImportOptions::optimiseAttributes, "属性の最適化", {"しない", "する", nullptr}, 0},
    {12, &DxfImportOptions::groupByArea, "範囲でまとめる", {"しない", "する", nullptr}, 0},
    {13, &DxfImportOptions::joinCurves, "曲線の連結", {"しない", "連続する図形", "レイヤー全体"}, 0},
};

// Returns nullptr for a pane outside the table, including the 0 that where() reports for no
// control.
const OptionPane* paneOf(int32_t p)
{
    for (const OptionPane& o : kPanes)
        if (o.pane == p) return &o;
    return nullptr;
}

kvui::Hwnd control(int32_t p, int32_t f) { return kv::layers::importControl(kWindow, p, f); }

// Fetched anew at each use, so changes go straight into the import state and no copy is kept here.
DxfImportOptions& options() { return bdImportState()->options; }

void showPane(const OptionPane& o)
{
    // The reverse of the sum in clicked(): value 2 of a pane starting at 0 checks field 4, value 2
    // of pane 6 checks field 3.
    kv::layers::importCheckRadio(kWindow, o.pane, 2, 4, options().*o.value - o.first + 2);
}

void showOffset(int32_t f)
{
    char text[32] = {};
    int32_t count = 0;
    m_aaftoa(options().offset[f - 1], 10, 1, text, &count);
    bxSetFieldText(kWindow, kOffsetPane, f, text, count, 10);
}

// Field 1 of an option pane is its caption and fields 2 to 4 its choices; controls the window
// lacks are skipped. In the offset pane the caption is field 4, after the three inputs.
void fill()
{
    kv::layers::importHeading(kWindow, "ＤＸＦ入力オプション");
    for (const OptionPane& o : kPanes) {
        if (kvui::Hwnd label = control(o.pane, 1)) mySetWindowText(label, o.label);
        for (int32_t f = 2; f <= 4; ++f) {
            kvui::Hwnd h = control(o.pane, f);
            if (!h) continue;
            if (const char* caption = o.choices[f - 2]) mySetWindowText(h, caption);
        }
        showPane(o);
    }
    if (kvui::Hwnd label = control(kOffsetPane, 4)) mySetWindowText(label, "位置のずれ X / Y / Z");
    for (int32_t f = 1; f <= 3; ++f) showOffset(f);
}

// Finds the pane and field of the control the event came from. No control, or one of another
// window, gives 0 and 0, which neither handler accepts.
void where(int32_t* p, int32_t* f)
{
    kvui::Hwnd h = nullptr;
    gIo.control(&h);
    int32_t n = 0;
    *p = 0, *f = 0;
    if (h) bxFindControl(h, &n, p, f);
    if (n != kWindow) *p = 0, *f = 0;
}

void clicked()
{
    int32_t p = 0, f = 0;
    where(&p, &f);
    const OptionPane* o = paneOf(p);
    // The field range is tested before it is used as an index into choices.
    if (!o || f < 2 || f > 4 || !o->choices[f - 2]) return;
    options().*o->value = o->first + f - 2;
    // unitScale has to follow the unit, because the converters multiply coordinates by it and
    // never look at unitMode. In inches a coordinate of 2 becomes 50.8.
    if (o->value == &DxfImportOptions::unitMode) {
        const int32_t m = options().unitMode;
        bdImportState()->unitScale = m == 1 ? 25.4 : m == 2 ? 1000.0 : 1.0;
    }
    showPane(*o);
}

// Runs both on the enter key and when a field loses the focus.
void entered()
{
    int32_t p = 0, f = 0;
    where(&p, &f);
    if (p != kOffsetPane || f < 1 || f > 3) return;
    char text[64] = {};
    int32_t length = 0;
    bxGetControlText(kWindow, p, f, text, sizeof text, &length);
    double value = 0;
    // The conversion may change the global status. It is put back so that a mistyped number does
    // not remain behind as an error.
    const int32_t saved = azerr;
    // A text of 50 characters or more is refused without being converted.
    const bool number = length < 50 && m_aaatof(text, length, &value) == 0;
    azerr = saved;
    if (!number) {
        gIo.message("bdopsi", kNotANumber, 0);
        // The options still hold the last good value, so drawing the field again replaces the bad
        // text before the focus returns to it.
        showOffset(f);
        bxFocusControl(kWindow, p, f, 1);
        return;
    }
    options().offset[f - 1] = value;
    showOffset(f);
}

}  // namespace

DxfDialogIo& dxfDialogIo() { return gIo; }
void resetDxfDialogIo() { gIo = defaults(); }

}  // namespace kv::dxf

using namespace kv::dxf;

// Hands the window's filling and event routines to the shared option window code. A positive
// result is an error: it goes into azerr, the event is cleared and the caller gets 0. Zero and
// negative results are returned unchanged.
int32_t bdopsi(int32_t* window, int32_t* event)
{
    kv::WorkLevel level("bdopsi");
    const kv::layers::ImportOptionWindow w{kWindow, fill,
                                           [](int32_t code) {
                                               if (code == kEvButton) clicked();
                                               else if (code == kEvEnter || code == kEvFocusLeft) entered();
                                           },
                                           nullptr};
    const int32_t r = kv::layers::importRunOptions(gIo, w, window, event);
    if (r > 0) {
        *event = kEvNone;
        azerr = r;
        return 0;
    }
    return r;
}
