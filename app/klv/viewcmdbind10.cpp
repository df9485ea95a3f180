// Binds the grid settings dialog and the input-settings panels: the view
// core's question box, auxiliary-line erasers and edit-field access (their
// B1TOOL tools are in the shell's tool switch).
#include "viewcmdbind10.h"

#include "forms/events.h"
#include "forms/opening.h"
#include "input/guides.h"
#include "view/services.h"
#include "window/modal.h"

namespace klvstart {

namespace {

// Kind k of automatic auxiliary lines to its eraser.
void clearAux(int32_t kind, int32_t slot)
{
    using Eraser = void (*)(int32_t, int32_t*, int32_t*);
    // The position in this table is the kind, so kind 3 runs aqGuideEraseTangents; reordering the
    // entries changes what a caller's number erases.
    static constexpr Eraser erasers[8] = {aqGuideEraseRefs,     aqGuideEraseHV1,    aqGuideEraseHV2,
                                          aqGuideEraseTangents, aqGuideEraseLength, aqGuideEraseParallel,
                                          aqGuideEraseAngle,    aqGuideEraseDivide};
    // A kind outside 0 to 7 is ignored, which keeps the index inside the table.
    if (kind >= 0 && kind < 8) erasers[kind](slot, nullptr, nullptr);
}

}  // namespace

// Works on a copy of the current table, so entries bound earlier survive; nothing reaches the view
// core until the copy is stored at the end.
void bindViewCommands10()
{
    ViewServices view = awViewServices();
    KV_BIND(view, askBox, [](const char* text, int32_t length, int32_t icon, int32_t buttons) -> int32_t {
        // Preset so that a box that leaves the answer unwritten reports kNoBoxAnswer, not a stray
        // value.
        int32_t answer = kNoBoxAnswer;
        myMessageBox(text, length, icon, buttons, 1, &answer);
        return answer;
    });
    KV_BIND(view, aqClearAux, clearAux);
    KV_BIND(view, editSetText, [](int32_t sub, int32_t pane, const char* text, int32_t length, int32_t limit) {
        bxSetFieldText(sub, pane, 1, text, length, limit);
    });
    KV_BIND(view, editGetText, [](int32_t sub, int32_t pane, char* out, int32_t capacity, int32_t* length) -> int32_t {
        // The result is 0 whatever happens; callers learn about the text only through length.
        bxGetControlText(sub, pane, 1, out, capacity, length);
        return 0;
    });
    KV_BIND(view, editSelect, [](int32_t sub, int32_t pane) { bxFocusControl(sub, pane, 1, 1); });
    KV_BIND(view, editFocusPane, [](int32_t sub) -> int32_t {
        int32_t n = 0, p = 0, f = 0;
        bxFocusField(&n, &p, &f);
        // Focus in another sub-window gives 0, so a caller asking for its own panel never receives
        // a foreign pane number.
        return n == sub ? p : 0;
    });
    KV_BIND(view, mouseEventPos, [](int32_t* sub, int32_t* x, int32_t* y) {
        int32_t pane = 0;
        bxEventPos(sub, &pane, x, y);
    });
    KV_BIND(view, panelPosition, [](int32_t sub, int32_t* x, int32_t* y) {
        int32_t width = 0, height = 0;
        bxWindowRect(sub, x, y, &width, &height);
    });
    awSetViewServices(&view);
}

}  // namespace klvstart
