// Binds the walk-through panel (sub-window 207) to the screen toolkit, the
// shell's file dialogs and configuration and the window layer's queue.
#include "viewcmdbind9.h"

#include <cstring>

#include "forms/events.h"
#include "forms/opening.h"
#include "forms/scrolling.h"
#include "shell/config.h"
#include "shell/dialogs.h"
#include "kvui/window.h"
#include "kvui/winconst.h"
#include "view/services.h"
#include "view/walkpanel.h"
#include "window/events.h"
#include "window/winops.h"

namespace klvstart {

namespace {

constexpr int32_t kPanel = 207;

// Waits, then takes one pending left press: 1 when it lay on "XSTOP".
int32_t pause(int32_t milliseconds)
{
    // A zero or negative wait skips the sleep, but the poll below still runs.
    if (milliseconds > 0) ajwSleep(milliseconds);
    myFlushButtonUp(0, 0);
    kvui::Msg msg;
    // The filter admits left presses alone and does not block when none is queued. PM_REMOVE takes
    // the press out even when it lies elsewhere, so that click is lost to other handlers.
    if (!kvui::peekMessage(&msg, nullptr, kvui::WM_LBUTTONDOWN, kvui::WM_LBUTTONDOWN, kvui::PM_REMOVE)) return 0;
    // The position is packed as two signed 16-bit halves; the casts keep negative coordinates, so
    // 0xffff becomes -1, not 65535.
    const auto x = static_cast<int16_t>(msg.lParam & 0xffff), y = static_cast<int16_t>((msg.lParam >> 16) & 0xffff);
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    bxPointToCell(msg.hwnd, x, y, &n, &p, &f, &row, &column);
    // The zeros set above match no part of this test, so a press that resolves to no cell counts
    // as no stop.
    return n == kPanel && p == 1 && f == 1 && row == 1 && column == 4 ? 1 : 0;
}

}  // namespace

void bindViewCommands9()
{
    ViewServices view = awViewServices();
    KV_BIND(view, walkFileDialog,
            [](int32_t save, const char* folder, const char* initial, char* path, int32_t capacity,
               int32_t* length) -> int32_t {
                // The initial name is used for saving only; opening ignores it.
                return save ? saveFileDialogDefault(13, 0, folder, initial, path, capacity, length)
                            : openFileDialogDefault(13, 0, folder, path, capacity, length);
            });
    KV_BIND(view, configValue, [](const char* key, char* out, int32_t capacity) -> int32_t {
        int32_t length = 0;
        // One byte is held back for the terminator: capacity 260 asks for at most 259 characters.
        // An empty value is reported as failure, like a failed lookup.
        if (capacity < 2 ||
            system_file_path(key, static_cast<int32_t>(std::strlen(key)), out, capacity - 1, &length) != 0 ||
            length <= 0)
            return 1;
        out[length] = '\0';
        return 0;
    });
    KV_BIND(view, walkPanelOpen, [](int32_t x, int32_t y) -> int32_t {
        // The position is set before the panel is opened.
        bxMoveWindow(kPanel, x, y);
        return bxhopn(kPanel, 0) != 0 ? 1 : 0;
    });
    KV_BIND(view, walkPaneOpen, [](int32_t pane) -> int32_t { return bxCreatePaneWindow(kPanel, pane) != 0 ? 1 : 0; });
    KV_BIND(view, walkPaneClose, [](int32_t pane) { bxscls(kPanel, pane); });
    KV_BIND(view, walkSlider, [](const int32_t* record) { bxDrawnBarPaintH(kPanel, 2, record); });
    // Unlike walkSlider, the record is passed writable, so tracking can change the caller's
    // values.
    KV_BIND(view, walkSliderTrack, [](int32_t field, int32_t event, int32_t* record) {
        return bxDrawnBarTrackH(kPanel, 2, field, event, record);
    });
    KV_BIND(view, walkSetText, [](int32_t pane, const char* text, int32_t length, int32_t limit) {
        bxSetFieldText(kPanel, pane, 1, text, length, limit);
    });
    KV_BIND(view, walkGetText, [](int32_t pane, char* out, int32_t capacity, int32_t* length) -> int32_t {
        bxGetControlText(kPanel, pane, 1, out, capacity, length);
        return 0;
    });
    KV_BIND(view, walkFocus, [](int32_t pane) { bxFocusControl(kPanel, pane, 1, 1); });
    KV_BIND(view, walkFocusPane, []() -> int32_t {
        int32_t n = 0, p = 0, f = 0;
        bxFocusField(&n, &p, &f);
        // Pane numbers count only while the focus is in this panel; otherwise the answer is 0.
        return n == kPanel ? p : 0;
    });
    KV_BIND(view, walkPause, pause);
    awSetViewServices(&view);
}

}  // namespace klvstart
