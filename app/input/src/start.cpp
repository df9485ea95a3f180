// The start of the point input: what kvinput provides to the view core's
// table.
#include "input/start.h"

#include "hlwaz/latebound.h"
#include "input/driver.h"
#include "input/feedback.h"
#include "input/height.h"
#include "input/keypad.h"
#include "input/services.h"
#include "view/services.h"

namespace kv::input {

void start()
{
    ViewServices view = awViewServices();
    KV_BIND(view, setRubberBand, aqSetRubberBand);
    KV_BIND(view, rubberBand, [](int32_t* type, double* anchors, int32_t max, int32_t* count) {
        aqRubberBandState(type, anchors, max, count);
    });
    KV_BIND(view, heightState, [](double* record) -> int32_t {
        int32_t state = 1;
        aqGetHeightState(&state, record);
        return state;
    });
    KV_BIND(view, setHeightState, aqSetHeightState);
    KV_BIND(view, inputOption, aqGetInputOption);
    KV_BIND(view, guidePanelClose, aqKeypadClose);
    awSetViewServices(&view);
}

}  // namespace kv::input
