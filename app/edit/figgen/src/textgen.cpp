// Command 37: a boxed text of the text panel's settings, built in a frame
// turned by the text angle about the world Z axis and placed by a first
// point, a drag and a box corner. The panel stays open after a text so the
// next one takes the same settings.
#include <cmath>

#include "curvegen.h"
#include "figgen/annotate.h"
#include "figgen/hooks.h"
#include "figset/settings.h"
#include "hlwaz/status.h"
#include "leaderpanel.h"

namespace {

using kv::figgen::hooks;

constexpr int32_t kTextPanel = 283;
constexpr int32_t kPanelClosed = 15;

bool isPanel(int32_t source) { return source == kTextPanel || source == kv::figgen::textPanelWindow(); }

// The text record of the settings; 0 words when there is none to build.
int32_t build(double* buffer, int32_t capacity)
{
    const double a = double(TextSettings.textAngle) * kv::figgen::curves::kPi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double frame[12] = {0, 0, 0, c, s, 0, -s, c, 0, 0, 0, 1};
    int32_t w = 0;
    const int32_t saved = azerr;
    if (hooks().textBuild(frame, buffer, capacity, &w) != 0 || w < 0 || w > capacity) w = 0;
    azerr = saved;
    return w;
}

}  // namespace

int32_t apmojbs(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    if (capacity < 1) return m_azerr(10);
    if (!hooks().textPanelShown() && hooks().textPanelOpen() != 0) return m_azerr(3);
    const auto close = [] { hooks().textPanelClose(); };
    int32_t w = build(buffer, capacity);
    // The panel's events, with its link option (属性指定): a newly ticked
    // option asks for the element and attribute item the text shows.
    int32_t optionSeen = TextSettings.attrText ? 1 : 0;
    const auto panelEvent = [&]() -> bool {
        if (*event == kPanelClosed) {
            *event = 3;
            close();
            return false;
        }
        const kv::figgen::PanelStep r = kv::figgen::textPanelStep(source, event, w > 0, optionSeen);
        if (r != kv::figgen::PanelStep::Rebuild) {
            close();
            return false;
        }
        w = build(buffer, capacity);
        return true;
    };
    for (;;) {
        if (w == 0) {
            // Nothing to place yet: the panel's events, and the cursor
            // reaching a view window takes what was typed into the field.
            double p[3] = {};
            if (hooks().aqPointSnap(source, event, p) != 0 || *event == -1) continue;
            hooks().registryHook(*event);
            hooks().escapeAsCancel(*source, event);
            const int32_t e = *event;
            if (e == 999 || e == 3 || e == 9) {
                close();
                return 0;
            }
            if (isPanel(*source)) {
                if (!panelEvent()) return 0;
                continue;
            }
            if (*source > 0 && e != 31) {
                if (e == 10) continue;
                close();
                return 0;
            }
            hooks().textPanelTake();
            w = build(buffer, capacity);
            if (w == 0 && e == 1) hooks().showError("apmojbs", 24, 0);
            continue;
        }
        // A failing placement is offered again, except when it has no room
        // to work in.
        const int32_t st = hooks().textPlace(buffer, w, source, event);
        if (st == 10) return m_azerr(10);
        if (st != 0) continue;
        kv::figgen::ownPanelEvent(source, *event);
        const int32_t e = *event;
        if (e == 999 || e == 3 || e == 9) {
            close();
            return 0;
        }
        if (e == 30) {
            w = build(buffer, capacity);
            continue;
        }
        if (e == 17 || e == 311) continue;
        if (isPanel(*source)) {
            if (!panelEvent()) return 0;
            continue;
        }
        if (e == 10 && *source > 0) continue;
        if (*source < 0 && e == 1) {
            *words = w;
            return 0;
        }
        close();
        return 0;
    }
}
