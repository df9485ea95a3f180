// The OpenGL acceleration panel.
#include <cstring>

#include "forms/painting.h"
#include "hlwaz/status.h"
#include "view/displayhooks.h"
#include "view/memlimits.h"
#include "view/services.h"
#include "window/glformat.h"

namespace {

// Offers a choice between on (2) and off (1) and keeps the answer as the last decimal digit of the
// pixel format flags. aoAccelPanel loops on input and redraws when the choice changes, but it
// stores nothing until the loop has ended without an input error. gSaved carries the last known
// state from one opening to the next, so the renderer supplies the starting state just after
// accelPanelReset or on the first opening.
constexpr int32_t kPanel = 282;
constexpr int32_t kOn = 2, kOff = 1;
constexpr int32_t kClosed = 15, kRight = 3, kLeft = 1, kEnded = 999;

// The state the panel last saw or saved; -1 until the renderer is asked.
int32_t gSaved = -1;

int32_t length(const char* text) { return static_cast<int32_t>(std::strlen(text)); }

// The acceleration setting is the last decimal digit of the pixel format's
// flags.
int32_t accelSetting() { return ajwGetPixelFormatFlags() % 10; }
void setAccelSetting(int32_t value)
{
    const int32_t flags = ajwGetPixelFormatFlags();
    // Flags of 1232 with a value of 1 give 1232 - 2 + 1 = 1231. The value must stay within 0 to 9,
    // or it would carry into the higher digits.
    ajwSetPixelFormatFlags(flags - flags % 10 + value);
}

void draw(const ViewServices& s, int32_t shown)
{
    static const char kOnText[] = "有効", kOffText[] = "無効", kCaption[] = "OpenGLのｱｸｾﾗﾚｰｼｮﾝ";
    s.panelCell(kPanel, 1, 1, 1, 1, shown == kOn ? 1 : 0, kOnText, length(kOnText));
    s.panelCell(kPanel, 1, 1, 1, 2, shown == kOff ? 1 : 0, kOffText, length(kOffText));
    bxPaneText(kPanel, 1, 2, 5, 3, kCaption, length(kCaption), 0);
}

}  // namespace

namespace kvview {

void accelPanelReset() { gSaved = -1; }

}  // namespace kvview

extern "C" {

int32_t aoAccelPanel(int32_t* win, int32_t* event)
{
    const ViewServices& s = awViewServices();
    if (s.panelOpen(kPanel) != 0) {
        s.panelClose(kPanel);
        return kv::fail(azerr * 1000 + 1);
    }
    if (gSaved == -1) gSaved = s.drawFlags();
    // Any state other than 2 counts as off, so an answer of 0 from drawFlags is shown as 1.
    int32_t shown = gSaved == kOn ? kOn : kOff;
    draw(s, shown);
    for (;;) {
        int32_t w = 0, e = 0;
        double point[3] = {};
        if (s.pointInput(&w, &e, point) != 0) {
            s.panelClose(kPanel);
            return kv::fail(azerr * 1000 + 2);
        }
        if (e == kEnded) break;
        if ((w == kPanel && e == kClosed) || e == kRight) {
            *event = -1;
            break;
        }
        if (w == 0) continue;
        // An event in another window closes the panel and is handed to the caller through win and
        // event; the choice made so far is still stored below.
        if (w != kPanel) {
            *win = w;
            *event = e;
            break;
        }
        if (e != kLeft) continue;
        int32_t sub = 0, pane = 0, field = 0, row = 0, column = 0;
        s.panelEventCell(&sub, &pane, &field, &row, &column);
        if (sub != kPanel || row != 1) continue;
        if (column == 1 && shown != kOn) {
            shown = kOn;
            draw(s, shown);
            static const char kWarning[] =
                "この設定を有効にするとｸﾞﾗﾌｨｯｸﾎﾞｰﾄﾞの種類によっては正常に動作しなくなる可能性が有ります。\n\n"
                "詳しくはヘルプ「プルダウンメニュー」－「設定」をご覧下さい。";
            kv::view::warningHooks().warningBox(kWarning, length(kWarning));
        } else if (column == 2 && shown != kOff) {
            shown = kOff;
            draw(s, shown);
        }
    }
    if (shown != gSaved) {
        // The file takes the new choice; the running renderer keeps its mode.
        const int32_t running = accelSetting();
        setAccelSetting(shown);
        s.saveDisplaySettings(2);
        // The flags hold the new digit just while saveDisplaySettings runs: with 1 running and 2
        // chosen, they end in 2 for the save and in 1 again afterwards.
        setAccelSetting(running);
        gSaved = shown;
        if (s.drawFlags() != shown) s.messageBox(34);
    }
    s.panelClose(kPanel);
    return 0;
}

}
