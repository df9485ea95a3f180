// Command 37: a boxed text of the text panel's settings, built in a frame
// turned by the text angle about the world Z axis. With the text-box switch
// on it is placed, with an outline of its extent, by the parts placement
// moving that frame; otherwise by a first point, a drag and a box corner.
// The panel stays open after a text so the next one takes the same settings.
#include <algorithm>
#include <cmath>

#include "curvegen.h"
#include "figgen/annotate.h"
#include "db/stream.h"
#include "figgen/hooks.h"
#include "figgen/services.h"
#include "figset/settings.h"
#include "graphics/api.h"
#include "hlwaz/status.h"
#include "leaderpanel.h"
#include "window/events.h"

namespace {

using kv::figgen::hooks;

constexpr int32_t kTextPanel = 283;
constexpr int32_t kPanelClosed = 15;

bool isPanel(int32_t source) { return source == kTextPanel || source == kv::figgen::textPanelWindow(); }

constexpr int32_t kOutlineWords = 13;

// The text frame of the settings: the identity turned by the text angle
// about the world Z axis.
void startFrame(double* frame)
{
    const double a = double(TextSettings.textAngle) * kv::figgen::curves::kPi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double f[12] = {0, 0, 0, c, s, 0, -s, c, 0, 0, 0, 1};
    std::copy(f, f + 12, frame);
}

// The text record in the frame; 0 words when there is none to build.
int32_t buildIn(const double* frame, double* buffer, int32_t capacity)
{
    int32_t w = 0;
    const int32_t saved = azerr;
    if (hooks().textBuild(frame, buffer, capacity, &w) != 0 || w < 0 || w > capacity) w = 0;
    azerr = saved;
    return w;
}

// The closed outline of the text's extent written after its w words, for
// the placement's display only; the words it takes, 0 when the buffer has
// no room, -1 when the text cannot be measured.
int32_t outline(double* buffer, int32_t w, int32_t capacity)
{
    if (w <= 0 || capacity < w + kOutlineWords) return 0;
    const bool solid = FigDimMode == 3;
    double corners[12] = {};
    if (kv::graphics::api().agmojnR(buffer, corners) != 0) return -1;
    const int32_t n = solid ? 12 : 8;
    buffer[w] = kv::db::makeHeader(solid ? 8 : 10008, n);
    std::copy(corners, corners + n, buffer + w + 1);
    return n + 1;
}

}  // namespace

int32_t apmojbs(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    if (capacity < 1) return m_azerr(10);
    if (!hooks().textPanelShown() && hooks().textPanelOpen() != 0) return m_azerr(3);
    const auto close = [] { hooks().textPanelClose(); };
    // With the text-box switch on the figure placed is the text and its
    // outline (fig words); the text alone is handed back.
    double frame[12];
    int32_t w = 0, fig = 0;
    const auto build = [&]() -> bool {
        startFrame(frame);
        w = buildIn(frame, buffer, capacity);
        fig = w;
        if (!TextBoxSwitch) return true;
        const int32_t n = outline(buffer, w, capacity);
        if (n < 0) return false;
        fig = w + n;
        return true;
    };
    if (!build()) {
        close();
        return 0;
    }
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
        if (build()) return true;
        close();
        return false;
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
            if (!build()) {
                close();
                return 0;
            }
            if (w == 0 && e == 1) hooks().showError("apmojbs", 24, 0);
            continue;
        }
        // The switch places the frame with the parts placement; where that
        // places nothing (or fails, which would otherwise be offered again
        // without reading an event) the text-box placement takes the text.
        int32_t framed = 1;
        if (TextBoxSwitch && hooks().textPlaceFrame) {
            framed = hooks().textPlaceFrame(buffer, fig, frame, source, event);
            if (framed == 0 && *event == kEvNone) {
                // Placed: the text built again in the frame as it was left.
                const int32_t placed = buildIn(frame, buffer, capacity);
                if (placed == 0) {
                    if (!build()) {
                        close();
                        return 0;
                    }
                    continue;
                }
                *event = 1;
                *words = placed;
                return 0;
            }
        }
        if (framed != 0) {
            // A failing placement is offered again, except when it has no
            // room to work in.
            const int32_t st = hooks().textPlace(buffer, w, source, event);
            if (st == 10) return m_azerr(10);
            if (st != 0) continue;
        }
        kv::figgen::ownPanelEvent(source, *event);
        const int32_t e = *event;
        if (e == 999 || e == 3 || e == 9) {
            close();
            return 0;
        }
        if (e == 30) {
            if (!build()) {
                close();
                return 0;
            }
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
