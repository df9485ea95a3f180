// The PLY import window and its option window.
//
// Invariants
//  - Every way out closes the window that was opened.
//  - A unit chosen in the option window holds at once; only the end-input
//    event puts the options back as they were when it opened.
#include "sxf/plywindows.h"

#include <cstring>

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "hlwad/worklevel.h"
#include "input/driver.h"
#include "menus/scripts.h"
#include "sxf/plyimport.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/gditext.h"

namespace kv::sxf {
namespace {

constexpr int32_t kImport = 178, kOptions = 187;
constexpr int32_t kGuidance = 2702;
constexpr int32_t kEnd = 999;
constexpr int32_t kNone = kEvNone, kLeft = kEvLeftDown, kCancel = kEvRightDown, kIgnored = kEvLeftDouble,
                  kClosed = kEvClose, kClicked = kEvButton;
constexpr int32_t kUnitPane = 2, kSwitchPane = 3, kNormalsField = 2, kColoursField = 3;

PlyWindowIo defaults()
{
    PlyWindowIo io;
    io.wait = [](int32_t* source, int32_t* code) {
        double point[3] = {};
        if (aqPoint(source, code, point) != 0) *code = kNone;
    };
    io.cell = [](int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
        bxEventCell(n, p, f, row, column);
    };
    io.control = [](kvui::Hwnd* handle) { myEventControl(handle); };
    return io;
}

PlyWindowIo gIo = defaults();

void next(int32_t* source, int32_t* code)
{
    *source = 0;
    *code = kNone;
    gIo.wait(source, code);
    bnNoOpHook(*code, nullptr);
}

kvui::Hwnd control(int32_t p, int32_t f)
{
    kvui::Hwnd h = nullptr;
    bxControlHandle(kOptions, p, f, &h);
    return h;
}

void showUnit()
{
    const int32_t chosen = blpOptions().unitChoice + 2;
    for (int32_t f = 2; f <= 7; ++f)
        if (kvui::Hwnd h = control(kUnitPane, f)) myButtonSetCheck(h, f == chosen ? 1 : 0);
}

bool checked(int32_t f)
{
    int32_t on = 0;
    if (kvui::Hwnd h = control(kSwitchPane, f)) myButtonGetCheck(h, &on);
    return on != 0;
}

void fillOptions()
{
    if (kvui::Hwnd heading = control(1, 1)) ajwSetTextAlign(heading, 1);
    showUnit();
    const PlyImportOptions& o = blpOptions();
    if (kvui::Hwnd h = control(kSwitchPane, kNormalsField)) myButtonSetCheck(h, o.useNormals ? 1 : 0);
    if (kvui::Hwnd h = control(kSwitchPane, kColoursField)) myButtonSetCheck(h, o.useColours ? 1 : 0);
}

void clicked()
{
    kvui::Hwnd h = nullptr;
    gIo.control(&h);
    int32_t n = 0, p = 0, f = 0;
    if (h) bxFindControl(h, &n, &p, &f);
    if (n != kOptions || p != kUnitPane || f < 2 || f > 7) return;
    PlyImportOptions& o = blpOptions();
    o.unitChoice = f - 2;
    o.scale = blpUnitFactor(o.unitChoice);
    showUnit();
}

void writeImportWindow()
{
    static const char* const buttons[] = {"CANCEL", " O  K ", "OPTION"};
    static constexpr int32_t fills[] = {4, 5, 4};
    for (int32_t column = 1; column <= 3; ++column) {
        const char* b = buttons[column - 1];
        bxCellTextBoxed(kImport, 1, 7, 1, column, fills[column - 1], b, static_cast<int32_t>(std::strlen(b)), 1, 3, 4,
                        1);
    }
    const char* title = "ＰＬＹ入力";
    bxCellText(kImport, 1, 13, 1, 1, 0, title, static_cast<int32_t>(std::strlen(title)), 1);
    // The window is the JWW and PLY imports' both: its caption names this one.
    bxSetWindowTitle(kImport, title);
}

}  // namespace

PlyWindowIo& plyWindowIo() { return gIo; }
void resetPlyWindowIo() { gIo = defaults(); }

}  // namespace kv::sxf

using namespace kv::sxf;

int32_t blpOptionWindow(int32_t* window, int32_t* event)
{
    kv::WorkLevel level("blpOptWn");
    const PlyImportOptions saved = blpOptions();
    *window = 0;
    *event = kNone;
    // Beside the import window, so that its cells stay in reach.
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(kImport, &x, &y, &w, &h);
    if (w > 0 && h > 0) bxMoveWindow(kOptions, x + w + 16, y);
    if (bxOpenWindow(kOptions) != 0) {
        bxCloseWindow(kOptions);
        return 1;
    }
    fillOptions();
    if (bxhdsp(kOptions) != 0) {
        bxCloseWindow(kOptions);
        return 2;
    }
    int32_t result = 0, source = 0, code = kNone;
    for (;;) {
        next(&source, &code);
        if (code == kNone) continue;
        if (code == kEnd) {
            result = -1;
            break;
        }
        if (code == kCancel || code == kClosed) {
            code = kNone;
            break;
        }
        if (source != kOptions) break;
        if (code == kClicked) clicked();
    }
    PlyImportOptions& o = blpOptions();
    if (result == -1) {
        o = saved;
    } else {
        o.useNormals = checked(kNormalsField) ? 1 : 0;
        o.useColours = checked(kColoursField) ? 1 : 0;
    }
    *window = source;
    *event = code;
    bxCloseWindow(kOptions);
    return result;
}

int32_t blpImportWindow(const char* /*name*/, int32_t /*length*/)
{
    kv::WorkLevel level("blpImpWn");
    azmGuideSetShow(kGuidance);
    if (bxOpenWindow(kImport) != 0) {
        bxCloseWindow(kImport);
        return 1;
    }
    writeImportWindow();
    if (bxhdsp(kImport) != 0) {
        bxCloseWindow(kImport);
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
        if (source != kImport || code != kLeft) continue;
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
        gIo.cell(&n, &p, &f, &row, &column);
        if (n != kImport || f != 7) continue;
        if (column == 1) break;
        if (column == 2) {
            result = 0;
            break;
        }
        if (column == 3) {
            blpOptionWindow(&source, &code);
            pending = true;
        }
    }
    bxCloseWindow(kImport);
    return result;
}
