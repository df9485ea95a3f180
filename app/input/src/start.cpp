// The start of the point input: what kvinput provides to the view core's
// table.
#include "input/start.h"

#include "hlwaz/latebound.h"
#include "input/driver.h"
#include "input/feedback.h"
#include "input/guides.h"
#include "input/height.h"
#include "input/keypad.h"
#include "input/services.h"
#include "view/services.h"

namespace kv::input {

namespace {

// The input aids' erasers by kind: the references, then the seven aids.
void clearAux(int32_t kind, int32_t slot)
{
    using Eraser = void (*)(int32_t, int32_t*, int32_t*);
    static constexpr Eraser erasers[8] = {aqGuideEraseRefs,     aqGuideEraseHV1,    aqGuideEraseHV2,
                                          aqGuideEraseTangents, aqGuideEraseLength, aqGuideEraseParallel,
                                          aqGuideEraseAngle,    aqGuideEraseDivide};
    if (kind >= 0 && kind < 8) erasers[kind](slot, nullptr, nullptr);
}

}  // namespace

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
    KV_BIND(view, aqClearAux, clearAux);
    awSetViewServices(&view);
}

}  // namespace kv::input
