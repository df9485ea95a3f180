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
    KV_BIND(view, panelScrollBar,
            [](int32_t sub, int32_t pane, int32_t field, int32_t range, int32_t page, int32_t position) {
                const int32_t record[3] = {range, page, position};
                bxSetScrollBar(sub, pane, field, record);
            });
    awSetViewServices(&view);
}

}  // namespace klvstart
