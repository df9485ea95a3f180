// The view core's seams of its own: routines of the view and of the layers
// it links that tests replace to count calls or to leave something out.
// Each set holds the real routines unless a test installs its own (null:
// the real ones; a null entry keeps its real routine); the view's reset puts
// the real ones back.
#pragma once
#include <cstdint>

namespace kv::view {

// Window operations the input loop, the dialogs and the deletion start.
struct WindowHooks {
    // The display side of a window's deletion (awReleaseWinDisplay), run by
    // awDeleteWin before the slot is freed.
    void (*releaseWinDisplay)(int32_t n);
};
const WindowHooks& windowHooks();
void setWindowHooks(const WindowHooks* hooks);

// The menus and the command language.
struct ScriptHooks {
    // BNACMD after a gesture's text was queued: non-zero when it ends the input.
    int32_t (*runMenuCommand)(void);
};
const ScriptHooks& scriptHooks();
void setScriptHooks(const ScriptHooks* hooks);

}  // namespace kv::view
