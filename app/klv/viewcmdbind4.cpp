// Binds the gesture of both mouse buttons (the input loop's filter hands a
// chord pressed in view window n, source -n, to awscmn) and the scroll bars
// of the view panels (the orbit panel's slider).
#include "viewcmdbind4.h"

#include <cstdint>

#include "forms/scrolling.h"
#include "view/gesture2.h"
#include "view/services.h"

namespace klvstart {

void bindViewCommands4()
{
    ViewServices view = awViewServices();
    KV_BIND(view, viewMovement, [](int32_t* source, int32_t* code, double* point) {
        int32_t window = *source < 0 ? -*source : *source;
        awscmn(&window, code, point);
        *source = window >= 1 && window <= 100 ? -window : window;
    });
    KV_BIND(view, panelScrollBar,
            [](int32_t sub, int32_t pane, int32_t field, int32_t range, int32_t page, int32_t position) {
                const int32_t record[3] = {range, page, position};
                bxSetScrollBar(sub, pane, field, record);
            });
    awSetViewServices(&view);
}

}  // namespace klvstart
