// The JWC import dialog (sub-window 181, shared with the SXF import) and
// its option window (176). Their waits go through the JWW dialog's input,
// which the tests script.
//
// Invariants
//  - Every way out closes the window that was opened.
//  - An option changes at the click on its radio button; the buttons of a
//    pane always show the option's value.
#include "forms/events.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "jww/frame.h"
#include "jww/jwclayers.h"
#include "jww/options.h"
#include "layers/importdialog.h"
#include "window/controls.h"
#include "window/events.h"

namespace {

constexpr int32_t kDialog = 181, kOptions = 176;
constexpr int32_t kNone = kEvNone, kClicked = kEvButton;

kvui::Hwnd control(int32_t p, int32_t f) { return kv::layers::importControl(kOptions, p, f); }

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
    const bool first = (bjcOptionValues()->*o.value != 0) == (o.values[0] != 0);
    kv::layers::importCheckRadio(kOptions, o.pane, 2, 3, first ? 2 : 3);
}

void fillOptions(bool sheet)
{
    kv::layers::importHeading(kOptions, "ＪＷＣ入力オプション");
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

}  // namespace

extern "C" {

int32_t bjcOptionWindow(int32_t* window, int32_t* event)
{
    kv::WorkLevel level("bjcOptWn");
    *window = 0;
    *event = kNone;
    const kv::layers::ImportOptionWindow w{kOptions, [] { fillOptions(bjImportTarget(kBjJwc) == 1); },
                                           [](int32_t code) {
                                               if (code == kClicked) clicked();
                                           },
                                           nullptr};
    const int32_t r = kv::layers::importRunOptions(kv::jww::jwwDialogIo(), w, window, event);
    if (r > 0) {
        azerr = r;
        return kNone;
    }
    // The right button or the close box hands back no window; the end of
    // another command, or an event of another window, is handed back.
    if (*event == kNone) *window = 0;
    return *event;
}

int32_t bjthin(const char* /*name*/, int32_t /*length*/)
{
    kv::WorkLevel level("bjthin");
    const kv::layers::ImportConfirm confirm{
        .window = kDialog,
        .title = "ＪＷＣ入力",
        .fills = nullptr,
        .accept = nullptr,
        .option = [](int32_t* source, int32_t* code) { bjcOptionWindow(source, code); },
    };
    const int32_t r = kv::layers::importRunConfirm(kv::jww::jwwDialogIo(), confirm);
    if (r == 1) azerr = 1;
    return r;
}

}  // extern "C"
