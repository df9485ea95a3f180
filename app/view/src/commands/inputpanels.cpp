// The one-switch panels of point input.
#include "view/hooks.h"
#include "view/inputpanels.h"

#include <cstring>

#include "../internal.h"
#include "forms/cells.h"
#include "forms/painting.h"
#include "hlwaz/status.h"
#include "menus/scripts.h"
#include "view/inputsettings.h"
#include "window/events.h"
#include "window/gditext.h"

namespace kv::view {
namespace {

// Puts up a two-choice panel for one integer setting and keeps point input running while it shows.
// Each entry function fills a Panel with its cell texts, stored values and ending rules, then
// hands it to runPanel. That loop opens and draws the panel, reads events until one ends it, and
// closes it again. A click on a choice writes the global setting at once, so leaving the panel
// undoes nothing. The source and event that ended the loop go back through the pointers for the
// caller to act on.
struct Panel {
    int32_t sub;
    const char* title;
    const char* choice[2];
    int32_t* setting;
    int32_t value[2];  // stored for column 1, column 2
    bool snapping;     // reads its events with snapping
    bool viewEnds;     // an event from a view window ends it
};

void drawChoices(const Panel& p)
{
    // Any value other than the first stored one shows as column 2, so exactly one choice is always
    // drawn as chosen.
    const int32_t chosen = *p.setting == p.value[0] ? 1 : 2;
    for (int32_t c = 1; c <= 2; ++c) {
        const char* t = p.choice[c - 1];
        const auto n = static_cast<int32_t>(std::strlen(t));
        if (c == chosen) bxCellTextBoxedSwapped(p.sub, 1, 1, 1, c, 3, t, n, 1, 3, 4, 1);
        else bxCellTextBoxed(p.sub, 1, 1, 1, c, 0, t, n, 1, 3, 4, 1);
    }
}

void clearAuxLines()
{
    for (int32_t kind = 0; kind <= 7; ++kind) S().aqClearAux(kind, 0);
}

void showCoordMode()
{
    const auto& status = myStatusLineServices();
    // A nonzero mode reported by the status line service leaves the field as it is.
    if (status.coordMode && status.coordMode() != 0) return;
    const char* text = bwCoordRelative == 0 ? "絶対値" : "相対値";
    ajwStatusText(3, 0, text, static_cast<int32_t>(std::strlen(text)));
}

int32_t runPanel(const Panel& p, int32_t* source, int32_t* event, void (*changed)())
{
    int32_t dummy = 0;
    if (!event) event = &dummy;
    // Every exit passes here, a failed open included. The argument is computed before panelClose
    // runs, so the code keeps the azerr of the failure: 7 gives 7001 for the open and 7002 for a
    // read.
    const auto close = [&](int32_t r) {
        kv::view::panelHooks().panelClose(p.sub);
        return r == 0 ? 0 : kv::fail(r);
    };
    if (kv::view::panelHooks().panelOpen(p.sub) != 0) return close(azerr * 1000 + 1);
    drawChoices(p);
    bxPaneText(p.sub, 1, 2, 5, 3, p.title, static_cast<int32_t>(std::strlen(p.title)), 0);
    int32_t s = source ? *source : 0, e = 0;
    double point[3] = {0, 0, 0};
    for (;;) {
        const int32_t r = p.snapping ? S().pointSnap(&s, &e, point) : S().pointInput(&s, &e, point);
        if (r != 0) return close(azerr * 1000 + 2);
        bnNoOpHook(e, nullptr);
        // Stored before the tests below, so the caller sees the very event that ended the panel.
        if (source) *source = s;
        *event = e;
        if (e == 999) return close(0);
        // Nothing happened, or only the pointer moved.
        if (e == -1 || e == 10) continue;
        if (s <= 0) {
            if (p.viewEnds) return close(0);
            continue;
        }
        if (s != p.sub) return close(0);
        // Ending on the panel itself reports -1, the value this loop skips as no event, so the
        // caller has nothing left to act on.
        if (e == 3 || e == 15) {
            *event = -1;
            return close(0);
        }
        if (e != 1) continue;
        int32_t sub = 0, pane = 0, field = 0, row = 0, column = 0;
        kv::view::panelHooks().panelEventCell(&sub, &pane, &field, &row, &column);
        if (sub != p.sub) return close(0);
        if (pane != 1 || field != 1) continue;
        if (column == 1 || column == 2) {
            const int32_t v = p.value[column - 1];
            // A click on the choice already set neither redraws nor calls changed.
            if (*p.setting == v) continue;
            *p.setting = v;
            drawChoices(p);
            if (changed) changed();
        } else if (column == 3 && changed == clearAuxLines) {
            // Column 3 reacts only in the panel that passes clearAuxLines, and clears without
            // touching the setting.
            clearAuxLines();
        }
    }
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

int32_t bwSnapSoundPanel(int32_t* source, int32_t* event)
{
    const Panel p{282, "補正音の制御", {" ON ", " OFF"}, &bwSnapSound, {1, 0}, true, true};
    return runPanel(p, source, event, nullptr);
}

int32_t bwAuxLinePanel(int32_t* source, int32_t* event)
{
    // Column 1 stores 0 here, the reverse of the snap sound panel, where it stores 1.
    const Panel p{282, "補助線自動生成", {" ON ", " OFF"}, &bwAuxLineMode, {0, 1}, false, true};
    return runPanel(p, source, event, clearAuxLines);
}

int32_t bwProjectPanel(int32_t* source, int32_t* event)
{
    const Panel p{300, "必ず作業面に投影", {" する ", "しない"}, &bwForceProject, {0, 1}, true, true};
    return runPanel(p, source, event, nullptr);
}

int32_t bwCoordModePanel(int32_t* source, int32_t* event)
{
    const Panel p{282, "座標値表示モード", {"絶対", "相対"}, &bwCoordRelative, {0, 1}, false, false};
    return runPanel(p, source, event, showCoordMode);
}
