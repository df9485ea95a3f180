// Binds the views by picked points and the section depth panel: the point
// input's rubber band and height state and the edit field of the
// eye-height box.
#include "viewcmdbind11.h"

#include "forms/events.h"
#include "input/feedback.h"
#include "input/driver.h"
#include "input/height.h"
#include "input/keypad.h"
#include "input/services.h"
#include "shell/services.h"
#include "view/pickview.h"
#include "view/planeinput.h"
#include "view/section.h"
#include "view/services.h"
#include "view/table.h"

namespace klvstart {

void bindViewCommands11()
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
    KV_BIND(view, fieldText,
            [](int32_t sub, int32_t pane, int32_t field, char* out, int32_t capacity, int32_t* length) {
                bxGetControlText(sub, pane, field, out, capacity, length);
            });
    KV_BIND(view, setFieldText, [](int32_t sub, int32_t pane, int32_t field, const char* text, int32_t length) {
        bxSetFieldText(sub, pane, field, text, length, length);
    });
    KV_BIND(view, selectFieldText,
            [](int32_t sub, int32_t pane, int32_t field) { bxFocusControl(sub, pane, field, 1); });
    KV_BIND(view, swapForceProject, [](int32_t on) {
        int32_t previous = 0;
        bwSwapForceProject(on, &previous);
        return previous;
    });
    KV_BIND(view, inputOption, aqGetInputOption);
    KV_BIND(view, guidePanelClose, aqKeypadClose);
    awSetViewServices(&view);

    ShellServices shell = shellServices();
    KV_BIND(shell, bwGetInputOption, [](int32_t option) {
        int32_t value = 0;
        bwGetInputOption(option, &value);
        return value;
    });
    setShellServices(&shell);

    InputServices input = aqInputServices();
    KV_BIND(input, bwGetInputOption, shellServices().bwGetInputOption);
    // The guide-track switch stays unbound: figure input turns it on for its
    // points, and the guide panel it opens then takes the view clicks.
    aqSetInputServices(&input);
}

}  // namespace klvstart
