// The aperture dialog.
#include "forms/messages.h"
#include "view/scaledialog.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "../internal.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "menus/scripts.h"
#include "view/inputsettings.h"
#include "view/toolkithooks.h"
#include "window/events.h"

namespace kv::view {
namespace {

// Edits three global distances in one small sub-window, whose edit fields are panes 2 to 4. The
// fields are filled from the settings, then the loop waits for a single field to be finished, for
// Enter, or for a way out. Finishing one field stores that one alone, while Enter checks all three
// before it stores any. Both close the dialog when the text is good and keep it open when it is
// not.
constexpr int32_t kApertures = 100;
constexpr int32_t kMainSub = 151;
constexpr int32_t kEditBytes = 4;

// The pane number is the only link between field and setting. Pane 1 or an unknown pane gives
// null, which the event loop must test; the loops over 2 to 4 need not.
double* settingOf(int32_t pane)
{
    switch (pane) {
    case 2: return &bwPickAperture;
    case 3: return &awApartDistance;
    case 4: return &bwSnapAperture;
    default: return nullptr;
    }
}

// 0 a number above 0 in *value, 1 empty, 2 anything else.
int32_t readEdit(int32_t pane, double* value)
{
    char text[kEditBytes + 2] = {};
    int32_t length = 0;
    // A failed read is treated as an empty field. Only spaces count as empty as well, which
    // differs from a wrong number: empty leaves settings alone, wrong asks again.
    if (kv::view::dialogHooks().editGetText(kApertures, pane, text, kEditBytes + 1, &length) != 0) length = 0;
    std::string t(text, static_cast<size_t>(std::clamp(length, 0, kEditBytes)));
    const size_t first = t.find_first_not_of(' ');
    if (first == std::string::npos) return 1;
    if (m_aaatof(t.data(), static_cast<int32_t>(t.size()), value) != 0 || !std::isfinite(*value) || !(*value > 0))
        return 2;
    return 0;
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

int32_t awsper(int32_t* source, int32_t* event)
{
    int32_t dummy = 0;
    if (!event) event = &dummy;
    int32_t sub = 0, x = 0, y = 0;
    kv::view::dialogHooks().mouseEventPos(&sub, &x, &y);
    // Without a usable sub-window under the mouse the dialog goes to a fixed place. Otherwise it
    // opens near the mouse: a sub-window at 200, 100 with the mouse at 80, 40 in it gives 220,
    // 110.
    if (sub == kMainSub || sub <= 0) {
        x = 300, y = 90;
    } else {
        int32_t left = 0, top = 0;
        S().panelPosition(sub, &left, &top);
        x += left - 60;
        y += top - 30;
    }
    const auto close = [&](int32_t r) {
        S().panelClose(kApertures);
        return r == 0 ? 0 : kv::fail(r);
    };
    // Nothing is open yet, so this failure returns without the close.
    if (S().panelMove(kApertures, x, y) != 0) return kv::fail(1);
    if (S().panelOpen(kApertures) != 0) return close(1);
    for (int32_t pane = 2; pane <= 4; ++pane) {
        char text[16] = {};
        int32_t count = 0;
        m_aaftoa(*settingOf(pane), kEditBytes, 1, text, &count);
        kv::view::dialogHooks().editSetText(kApertures, pane, text, std::clamp(count, 0, kEditBytes), kEditBytes);
    }
    int32_t s = source ? *source : 0, e = 0;
    double point[3] = {0, 0, 0};
    for (;;) {
        const int32_t r = S().pointInput(&s, &e, point);
        if (r != 0) return close(r);
        bnNoOpHook(e, nullptr);
        int32_t key = 0;
        if (e == 30 || e == 307) {
            myEventValue(&key);
            if (key == kKeyEsc) e = 3;
        }
        if (source) *source = s;
        *event = e;
        if (e == 999) return close(0);
        if (e == -1 || s <= 0) continue;
        // An event from elsewhere closes the dialog and stays in *event, so the caller can act on
        // it.
        if (s != kApertures) return close(0);
        if (e == 7 || e == 3 || e == 15) {
            *event = -1;
            return close(0);
        }
        if (e == 300) {
            const int32_t pane = kv::view::dialogHooks().editFocusPane(kApertures);
            double* setting = settingOf(pane);
            if (!setting) continue;
            double value = 0;
            const int32_t got = readEdit(pane, &value);
            if (got == 2) {
                azmShowError("awsper", 4001, 1);
                kv::view::dialogHooks().editSelect(kApertures, pane);
                continue;
            }
            // An empty field closes the dialog too, but keeps the old setting.
            if (got == 0) *setting = value;
            *event = -1;
            return close(0);
        }
        if (e == 30 && key == kKeyEnter) {
            // Values are collected first and stored only when all three are good, so a bad third
            // field cannot leave the first two changed. The first empty field closes the dialog
            // with nothing stored: 5, blank, 3 changes no setting.
            double values[3] = {};
            bool bad = false;
            for (int32_t pane = 2; pane <= 4 && !bad; ++pane) {
                const int32_t got = readEdit(pane, &values[pane - 2]);
                if (got == 1) {
                    *event = -1;
                    return close(0);
                }
                if (got == 2) {
                    azmShowError("awsper", 4001, 1);
                    kv::view::dialogHooks().editSelect(kApertures, pane);
                    bad = true;
                }
            }
            if (bad) continue;
            for (int32_t pane = 2; pane <= 4; ++pane) *settingOf(pane) = values[pane - 2];
            *event = -1;
            return close(0);
        }
    }
}
