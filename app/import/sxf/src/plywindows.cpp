// The PLY import window and its option window.
//
// Invariants
//  - Every way out closes the window that was opened.
//  - A unit chosen in the option window holds at once; only the end-input
//    event puts the options back as they were when it opened.
#include "sxf/plywindows.h"

#include "forms/events.h"
#include "forms/opening.h"
#include "hlwad/worklevel.h"
#include "layers/importdialog.h"
#include "sxf/plyimport.h"
#include "window/controls.h"
#include "window/events.h"

namespace kv::sxf {
namespace {

constexpr int32_t kImport = 178, kOptions = 187;
constexpr int32_t kNone = kEvNone, kClicked = kEvButton;
constexpr int32_t kUnitPane = 2, kSwitchPane = 3, kNormalsField = 2, kColoursField = 3;

// Shared by clicked, blpOptionWindow and blpImportWindow. plyWindowIo hands out a writable
// reference, so a replaced callback stays in force until resetPlyWindowIo puts the defaults back.
PlyWindowIo gIo = kv::layers::importDialogDefaults();

kvui::Hwnd control(int32_t p, int32_t f) { return kv::layers::importControl(kOptions, p, f); }

// Fields 2 to 7 stand for unitChoice 0 to 5, so choice 3 checks field 5. clicked subtracts the
// same 2, so both offsets have to change together.
void showUnit() { kv::layers::importCheckRadio(kOptions, kUnitPane, 2, 7, blpOptions().unitChoice + 2); }

// A control that cannot be found reads as unchecked, because on starts at 0.
bool checked(int32_t f)
{
    int32_t on = 0;
    if (kvui::Hwnd h = control(kSwitchPane, f)) myButtonGetCheck(h, &on);
    return on != 0;
}

void fillOptions()
{
    kv::layers::importHeading(kOptions, nullptr);
    showUnit();
    const PlyImportOptions& o = blpOptions();
    if (kvui::Hwnd h = control(kSwitchPane, kNormalsField)) myButtonSetCheck(h, o.useNormals ? 1 : 0);
    if (kvui::Hwnd h = control(kSwitchPane, kColoursField)) myButtonSetCheck(h, o.useColours ? 1 : 0);
}

void clicked()
{
    // h, n, p and f start empty, so an event without a control fails the range test below and
    // changes nothing.
    kvui::Hwnd h = nullptr;
    gIo.control(&h);
    int32_t n = 0, p = 0, f = 0;
    if (h) bxFindControl(h, &n, &p, &f);
    if (n != kOptions || p != kUnitPane || f < 2 || f > 7) return;
    PlyImportOptions& o = blpOptions();
    o.unitChoice = f - 2;
    // The scale is derived again with every choice, so unitChoice and scale never disagree. Both
    // go straight into the live options, not into a working copy.
    o.scale = blpUnitFactor(o.unitChoice);
    showUnit();
}

}  // namespace

PlyWindowIo& plyWindowIo() { return gIo; }
void resetPlyWindowIo() { gIo = kv::layers::importDialogDefaults(); }

}  // namespace kv::sxf

using namespace kv::sxf;

int32_t blpOptionWindow(int32_t* window, int32_t* event)
{
    kv::WorkLevel level("blpOptWn");
    // The copy has to be taken before the window runs, since clicked writes into the live options.
    // The closing callback holds it by reference and is therefore valid only while this function
    // is running.
    const PlyImportOptions saved = blpOptions();
    *window = 0;
    *event = kNone;
    // Beside the import window, so that its cells stay in reach.
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(kImport, &x, &y, &w, &h);
    // An empty rectangle leaves the option window where it is. An import window at x 100 with
    // width 300 puts it at x 416, at the same height.
    if (w > 0 && h > 0) bxMoveWindow(kOptions, x + w + 16, y);
    const kv::layers::ImportOptionWindow options{kOptions, fillOptions,
                                                 [](int32_t code) {
                                                     if (code == kClicked) clicked();
                                                 },
                                                 [&saved](int32_t result) {
                                                     PlyImportOptions& o = blpOptions();
                                                     // Restoring the whole structure brings unitChoice
                                                     // and scale back together. On any other result only
                                                     // the two check boxes are read, because clicked has
                                                     // already stored the unit.
                                                     if (result == -1) {
                                                         o = saved;
                                                     } else {
                                                         o.useNormals = checked(kNormalsField) ? 1 : 0;
                                                         o.useColours = checked(kColoursField) ? 1 : 0;
                                                     }
                                                 }};
    return kv::layers::importRunOptions(gIo, options, window, event);
}

int32_t blpImportWindow(const char* /*name*/, int32_t /*length*/)
{
    kv::WorkLevel level("blpImpWn");
    static constexpr int32_t kFills[] = {4, 5, 4};
    // The option callback drops the status of blpOptionWindow, so the outcome travels back only
    // through source and code.
    const kv::layers::ImportConfirm confirm{
        .window = kImport,
        .title = "ＰＬＹ入力",
        .fills = kFills,
        .accept = nullptr,
        .option = [](int32_t* source, int32_t* code) { blpOptionWindow(source, code); },
    };
    return kv::layers::importRunConfirm(gIo, confirm);
}
