// The SXF option dialog: the confirmation window 181 with CANCEL, O K and
// OPTION, and the option window of the form (184 import, 183 export) whose
// radio groups set the six switches of the settings record.
//
// Invariants
//  - Every way out closes the option window and window 181.
//  - Cancelling puts back the six switches as they were when the dialog
//    opened, whatever the radio buttons changed meanwhile.
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "jww/frame.h"
#include "layers/importdialog.h"
#include "sxf/options.h"
#include "window/controls.h"
#include "window/events.h"

namespace kv::sxf {
namespace {

constexpr int32_t kConfirm = 181;
constexpr int32_t kImportOptions = 184;
constexpr int32_t kExportOptions = 183;
constexpr int32_t kGuidance = 2702;

constexpr int32_t kEnd = 999;

int32_t pointWait(int32_t* window, int32_t* event)
{
    double point[3] = {};
    return aqPoint(window, event, point);
}

DialogWait g_wait = pointWait;

// A switch of the dialog by its option type; kNoType is import switch 2,
// the one switch kept here rather than in the shared frame.
constexpr int32_t kNoType = -1;

int32_t switchOf(int32_t type)
{
    if (type == kNoType) return bkiOptions().importSwitch2;
    int32_t value = 0;
    ::bkOptionGet(type, &value);
    return value;
}

void setSwitch(int32_t type, int32_t value)
{
    if (type == kNoType) bkiOptions().importSwitch2 = value;
    else ::bkOptionSet(type, value);
}

// The six switches that the dialog may change.
constexpr int32_t kDialogSwitches[6] = {kNoType,           kSxfApplyBackground, kSxfExportSwitch1,
                                        kSxfExportSwitch2, kSxfExportSwitch3,   kSxfExportSwitch4};

struct Remembered {
    int32_t values[6];
};

Remembered remember()
{
    Remembered r{};
    for (int i = 0; i < 6; ++i) r.values[i] = switchOf(kDialogSwitches[i]);
    return r;
}

void restore(const Remembered& r)
{
    for (int i = 0; i < 6; ++i) setSwitch(kDialogSwitches[i], r.values[i]);
}

// One radio group of an option window: its pane, caption, the labels of its
// buttons 2, 3 (and 4) and the option type of the switch it sets.
struct Group {
    int32_t pane;
    const char* caption;
    const char* labels[3];
    int32_t buttons;
    int32_t type;
};

constexpr Group kImportGroups[] = {
    {2, "読み込みの切り替え", {"しない", "する", nullptr}, 2, kNoType},
    {3, "背景色", {"取り込まない", "取り込む", nullptr}, 2, kSxfApplyBackground},
};
constexpr Group kExportGroups[] = {
    {2, "出力の切り替え１", {"０", "１", "２"}, 3, kSxfExportSwitch1},
    {3, "出力の切り替え２", {"０", "１", "２"}, 3, kSxfExportSwitch2},
    {4, "出力の切り替え３", {"しない", "する", nullptr}, 2, kSxfExportSwitch3},
    {5, "出力の切り替え４", {"しない", "する", nullptr}, 2, kSxfExportSwitch4},
};

struct Form {
    int32_t window;
    const Group* groups;
    int32_t count;
};

Form formOf(int32_t kind)
{
    if (kind == 1) return {kImportOptions, kImportGroups, 2};
    return {kExportOptions, kExportGroups, 4};
}

bool shown(int32_t n)
{
    int32_t state = 0;
    bxWindowOpenState(n, &state);
    return state != 0;
}

// Checks the button of each group that matches its switch (button 2 for 0,
// 3 for 1, 4 for 2) and clears the others.
void checkButtons(const Form& form)
{
    for (int32_t g = 0; g < form.count; ++g) {
        const Group& group = form.groups[g];
        kv::layers::importCheckRadio(form.window, group.pane, 2, 1 + group.buttons, switchOf(group.type) + 2);
    }
}

void labelButtons(const Form& form)
{
    for (int32_t g = 0; g < form.count; ++g) {
        const Group& group = form.groups[g];
        if (kvui::Hwnd h = kv::layers::importControl(form.window, group.pane, 1)) mySetWindowText(h, group.caption);
        for (int32_t b = 0; b < group.buttons; ++b)
            if (kvui::Hwnd h = kv::layers::importControl(form.window, group.pane, b + 2))
                mySetWindowText(h, group.labels[b]);
    }
}

// Opens the option window with its buttons matching the switches; false
// when it cannot be opened or shown.
bool openOptions(const Form& form)
{
    // Below window 181, so that its cells stay in reach.
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(kConfirm, &x, &y, &w, &h);
    if (w > 0 && h > 0) bxMoveWindow(form.window, x, y + h + 4);
    if (bxOpenWindow(form.window) != 0) return false;
    labelButtons(form);
    checkButtons(form);
    return bxhdsp(form.window) == 0;
}

// A button of the option window clicked: the switch of its group.
void buttonClicked(const Form& form, int32_t pane, int32_t button)
{
    for (int32_t g = 0; g < form.count; ++g) {
        const Group& group = form.groups[g];
        if (group.pane != pane) continue;
        if (button < 2 || button >= 2 + group.buttons) return;
        setSwitch(group.type, button - 2);
        checkButtons(form);
        return;
    }
}

void drawConfirm(int32_t kind)
{
    kv::layers::importDrawButtons(kConfirm, 3, nullptr, 0);
    kv::layers::importDrawTitle(kConfirm, kind == 1 ? "ＳＸＦ入力" : "ＳＸＦ出力");
}

}  // namespace

void bkiSetDialogWait(DialogWait wait) { g_wait = wait ? wait : pointWait; }

}  // namespace kv::sxf

int32_t bkiOptionDlg(int32_t kind)
{
    using namespace kv::sxf;
    const Form form = formOf(kind);
    const Remembered before = remember();
    const auto finish = [&](int32_t result) {
        bxCloseWindow(form.window);
        bxCloseWindow(kConfirm);
        azmGuideClear();
        if (result < 0) restore(before);
        return result;
    };
    azmGuideSetShow(kGuidance);
    if (bxOpenWindow(kConfirm) != 0) {
        finish(1);
        return kv::fail(1);
    }
    drawConfirm(kind);
    if (bxhdsp(kConfirm) != 0) {
        finish(1);
        return kv::fail(1);
    }
    for (;;) {
        int32_t n = 0, code = kEvNone;
        g_wait(&n, &code);
        bxEscapeAsCancel(n, &code);
        // A double click is the second half of a click already taken.
        if (code == kEvNone || code == kEvLeftDouble) continue;
        if (code == kEnd || code == kEvRightDown) return finish(-1);
        if (code == kEvClose) {
            if (n == kConfirm) return finish(-1);
            if (n == form.window) bxCloseWindow(form.window);
            continue;
        }
        if (code == kEvButton && n == form.window) {
            int32_t sub = 0, p = 0, f = 0, row = 0, column = 0;
            bxEventTarget(n, code, &sub, &p, &f, &row, &column);
            if (sub == form.window) buttonClicked(form, p, f);
            continue;
        }
        if (code != kEvLeftDown || n != kConfirm) continue;
        int32_t sub = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventCell(&sub, &p, &f, &row, &column);
        if (sub != kConfirm || p != 1 || f != 7) continue;
        if (column == 1) return finish(-1);
        if (column == 2) return finish(0);
        if (column == 3 && !shown(form.window) && !openOptions(form)) bxCloseWindow(form.window);
    }
}
