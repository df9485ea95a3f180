// Binds the views by picked points and the section depth panel: the point
// input's rubber band and height state, the edit field of the eye-height
// box, and the input loop's commands 6 (view point; the depth panel for the
// section functions 9 and 10), 23 and 24.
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

namespace {

// The view commands the table had before commands 6, 23 and 24 were added.
decltype(ViewServices::viewCommand) gViewCommand = nullptr;

int32_t viewCommand(int32_t number, int32_t n, int32_t* source, int32_t* event, double* point,
                    void* const* arguments, const int32_t* kinds, int32_t count)
{
    if (number == 6 || number == 23 || number == 24) {
        int32_t w = n, e = event ? *event : 0;
        double p[3] = {0, 0, 0};
        double* at = point ? point : p;
        int32_t r = 0;
        if (number == 23) {
            awjviw(&w, &e, at);
        } else if (number == 24) {
            awjviwTwin(&w, &e, at);
        } else {
            const int32_t f = n >= 1 && n <= 100 ? kv::view::table().func[n - 1] % 1000 : 0;
            r = f == 9 || f == 10 ? awmviwd(&w, &e, at) : awviwp(&w, &e, at);
        }
        if (source) *source = w;
        if (event) *event = e;
        return r;
    }
    return gViewCommand ? gViewCommand(number, n, source, event, point, arguments, kinds, count) : 0;
}

}  // namespace

void bindViewCommands11()
{
    ViewServices view = awViewServices();
    KV_CHAIN(view, viewCommand, gViewCommand, viewCommand);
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
