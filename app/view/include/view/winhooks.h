// The view core's seams of its own: routines of the view and of the layers
// it links that tests replace to count calls or to leave something out.
// Each set holds the real routines unless a test installs its own (null:
// the real ones; a null entry keeps its real routine); the view's reset puts
// the real ones back.
#pragma once
#include <cstdint>

#include "kvui/window.h"

namespace kv::view {

// The pointer over the frames.
struct PointerHooks {
    // The event pump's cursor shape.
    void (*setCursorShape)(int32_t shape);
};
const PointerHooks& pointerHooks();
void setPointerHooks(const PointerHooks* hooks);

// Window operations the input loop, the dialogs and the deletion start.
struct WindowHooks {
    // The display side of a window's deletion (awReleaseWinDisplay), run by
    // awDeleteWin before the slot is freed.
    void (*releaseWinDisplay)(int32_t n);
    // awScrollPixels.
    void (*scrollPixels)(int32_t n, int32_t dx, int32_t dy);
    // The panes fitted again to the drawing area (awRetile).
    void (*refitPanes)(void);
};
const WindowHooks& windowHooks();
void setWindowHooks(const WindowHooks* hooks);

// The windows' strips and their popup menus.
struct StripHooks {
    // The icon under a screen position of window n's strip: 0 and *button,
    // 1 none.
    int32_t (*stripButtonAt)(int32_t n, int32_t x, int32_t y, int32_t* button);
    // awPressStripItem: the pressed icon marked (0, 0 none).
    void (*markStripButton)(int32_t n, int32_t button);
    // awSelectStripMenu: the window's function entry of its popup made
    // current and the window the next command's.
    void (*prepareWinMenu)(int32_t n);
};
const StripHooks& stripHooks();
void setStripHooks(const StripHooks* hooks);

// The menus and the command language.
struct ScriptHooks {
    // BNACMD after a gesture's text was queued: non-zero when it ends the input.
    int32_t (*runMenuCommand)(void);
};
const ScriptHooks& scriptHooks();
void setScriptHooks(const ScriptHooks* hooks);

// The renderer's state the view sets and reads.
struct RenderHooks {
    // The pixel-format choice flags (ajGetDrawFlags).
    int32_t (*drawFlags)(void);
    // The element evaluator's projection flag (aeSetProjFlag).
    void (*setEvalProjection)(int32_t on);
    // The bound window's draw state (ajwSetDrawState).
    void (*setDrawState)(int32_t state);
};
const RenderHooks& renderHooks();
void setRenderHooks(const RenderHooks* hooks);

// What the view reads of the open drawing.
struct DrawingHooks {
    // 1 when a drawing is open (a current coordinate system).
    int32_t (*drawingOpen)(void);
    // The figures a member refers to (at most capacity, *more 1 when there
    // were more).
    void (*memberRefs)(int32_t member, int32_t* out, int32_t capacity, int32_t* n, int32_t* more);
    // The stored box of a part (aqStoredBox mode 0); 0, 1 none.
    int32_t (*partViewBox)(int32_t part, double* box);
};
const DrawingHooks& drawingHooks();
void setDrawingHooks(const DrawingHooks* hooks);

}  // namespace kv::view
