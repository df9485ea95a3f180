// The properties dialog of a schedule (sub-window 208): its name, its span
// shown only, and the two playback overlays, the task-name labels with
// their sizes and the highlight of the running tasks' figures.
#include <algorithm>
#include <cstring>
#include <string>

#include "forms/events.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/pool.h"
#include "hlwa4/record.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "reftime.h"
#include "schedule/dialogs.h"
#include "schedule/records.h"
#include "schedule/window.h"
#include "shell/undo.h"
#include "state.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/tables.h"

using kv::schedule::state;

namespace {

// Runs window 208 in its own event loop and edits the schedule's name and the shared view state.
// ckkopn loads, places and fills the window, then reads events until one ends the loop. Check
// boxes go to button, which writes the two flags into the view; entered text goes to enter, which
// hands it to rename or size. Each accepted change takes effect at once, so closing the window
// takes nothing back.
constexpr int32_t W208 = 208;
constexpr int32_t kNameLimit = 99;
constexpr float kLargestLabel = 30.0f;

kvui::Hwnd control(int32_t p, int32_t f)
{
    kvui::Hwnd h = nullptr;
    bxControlHandle(W208, p, f, &h);
    return h;
}

std::string sizeText(float value)
{
    char field[16] = {};
    int32_t count = 0;
    m_aaftoa2(value, 7, 1, field, &count);
    // The reported count is clamped to 15, so the string cannot run past the 16-byte field.
    return std::string(field, static_cast<size_t>(std::clamp(count, 0, 15)));
}

void setText(int32_t p, int32_t f, const std::string& text, int32_t limit)
{
    bxSetFieldText(W208, p, f, text.data(), static_cast<int32_t>(text.size()), limit);
}

void enableSizes(bool on)
{
    myEnableWindow(control(3, 3), on ? 1 : 0);
    myEnableWindow(control(3, 4), on ? 1 : 0);
}

// The schedule's start and end, each as a date and a time of day, shown only.
void showSpan(int32_t schedule)
{
    int32_t words[2] = {};
    const int32_t d = ckTaskData(schedule);
    int32_t got = 0;
    // Without data, or with fewer than two data words, both words stay 0 and both rows show time 0
    // counted from the reference.
    if (d != 0 && m_a4gdsz(d) >= 2) m_a4gdn(d, 1, 2, words, &got);
    const kv::schedule::Reference ref = kv::schedule::reference();
    for (int32_t k = 0; k < 2; ++k) {
        const AzDateTime at = kv::schedule::toDate(ref, words[k]);
        // With flag 1 the time of day is in seconds: 34200 / 60 = 570 minutes, which split below
        // into hour 9 and minute 30.
        const int32_t minutes = ref.flag == 1 ? at.time / 60 : at.time;
        MyDateRecord r;
        r.year = at.year, r.month = at.month, r.day = at.day;
        r.hour = static_cast<int8_t>(std::clamp(minutes / 60, 0, 23));
        r.minute = static_cast<int8_t>(std::clamp(minutes % 60, 0, 59));
        // The start takes fields 1 and 2 of pane 11, the end fields 3 and 4.
        kvui::Hwnd day = control(11, 2 * k + 1), time = control(11, 2 * k + 2);
        ajwDateSetFormat(time, "tt hh':'mm");
        ajwDateSetTime(day, &r);
        ajwDateSetTime(time, &r);
        myEnableWindow(day, 0);
        myEnableWindow(time, 0);
    }
}

void fill(int32_t schedule)
{
    const ckViewState& v = state().view;
    const std::string name = kv::schedule::nameOf(schedule, 100);
    if (!name.empty()) setText(2, 1, name, kNameLimit);
    showSpan(schedule);
    setText(3, 1, "作業名を再生中に表示する", 64);
    setText(3, 2, "実行中のタスクの図形を強調する", 64);
    setText(3, 5, "サイズB", 16);
    setText(3, 6, "サイズA", 16);
    myButtonSetCheck(control(3, 1), v.showNames != 0 ? 1 : 0);
    myButtonSetCheck(control(3, 2), v.highlight != 0 ? 1 : 0);
    setText(3, 3, sizeText(v.labelB), 7);
    setText(3, 4, sizeText(v.labelA), 7);
    enableSizes(v.showNames != 0);
}

// A new name for the schedule: one undo step; a name another schedule has
// is refused.
void rename(int32_t schedule, const std::string& typed)
{
    // The cut name goes back into the field first, so the user sees the text that is compared and
    // stored.
    const std::string name = kv::schedule::cutName(typed.data(), static_cast<int32_t>(typed.size()));
    setText(2, 1, name, kNameLimit);
    // An unchanged name leaves before an undo step is begun.
    if (name == kv::schedule::nameOf(schedule, 256)) return;
    // The argument 0 only looks the root up and does not create one.
    if (kv::schedule::nameTaken(ckFindRoot(0), schedule, name, false)) {
        azmShowError("ckkopn", 13702, 1);
        bxFocusControl(W208, 2, 1, 1);
        return;
    }
    undo_begin("工程表名称変更");
    if (ckPutName(schedule, name.data(), static_cast<int32_t>(name.size())) == 0) undo_end_plain();
    else undo_abort();
}

void size(int32_t f, const std::string& typed)
{
    ckViewState& v = state().view;
    // Field 3 belongs to labelB and field 4 to labelA, the same pairing as in fill.
    float& kept = f == 3 ? v.labelB : v.labelA;
    double value = 0;
    // Both 0 and 30 are accepted. A refused size leaves the stored one as it was and returns the
    // focus to the field.
    if (m_aaatof(typed.data(), static_cast<int32_t>(typed.size()), &value) != 0 || value < 0 || value > kLargestLabel) {
        azmShowError("ckkopn", 32, 1);
        bxFocusControl(W208, 3, f, 1);
        return;
    }
    kept = static_cast<float>(value);
    setText(3, f, sizeText(kept), 7);
}

void button()
{
    kvui::Hwnd h = nullptr;
    myEventControl(&h);
    int32_t n = 0, p = 0, f = 0;
    if (h) bxFindControl(h, &n, &p, &f);
    // With no control found, n stays 0 and the event is dropped here.
    if (n != W208 || p != 3 || (f != 1 && f != 2)) return;
    int32_t checked = 0;
    myButtonGetCheck(h, &checked);
    ckViewState& v = state().view;
    if (f == 1) {
        v.showNames = checked;
        enableSizes(checked != 0);
    } else {
        v.highlight = checked;
    }
}

void enter(int32_t schedule)
{
    kvui::Hwnd h = nullptr;
    myEventControl(&h);
    int32_t n = 0, p = 0, f = 0;
    if (h) bxFindControl(h, &n, &p, &f);
    if (n != W208) return;
    char buffer[kNameLimit + 1] = {};
    int32_t length = 0;
    bxGetControlText(W208, p, f, buffer, sizeof buffer, &length);
    const std::string typed(buffer, static_cast<size_t>(std::clamp(length, 0, kNameLimit)));
    // An empty name is ignored, so a schedule cannot lose its name here.
    if (p == 2 && f == 1 && !typed.empty()) rename(schedule, typed);
    else if (p == 3 && (f == 3 || f == 4)) size(f, typed);
}

// Over the schedule window, within the screen.
void place()
{
    int32_t x = 0, y = 0, w = 0, h = 0, dw = 0, dh = 0, dx = 0, dy = 0, sw = 0, sh = 0;
    bxWindowRectScreen(kCkWindow, &x, &y, &w, &h);
    bxWindowRect(W208, &dx, &dy, &dw, &dh);
    myScreenPixels(&sw, &sh);
    // The wished corner lies 40 pixels inside the schedule window but not below 0: a window at x =
    // -100 gives max(-60, 0) = 0.
    ckPlaceDialog(std::max(x + 40, 0), std::max(y + 40, 0), dw, dh, sw, sh, &dx, &dy);
    bxMoveWindow(W208, dx, dy);
}

}  // namespace

KV_BEGIN_C

int32_t ckkopn(int32_t schedule, int32_t* window, int32_t* event)
{
    int32_t w = 0, e = 0;
    if (!window) window = &w;
    if (!event) event = &e;
    *window = W208, *event = -1;
    // place reads the size of window 208, so it runs only after the definition has loaded.
    if (bxLoadWindowDef(W208) == 0) place();
    if (bxOpenWindow(W208) != 0) {
        bxCloseWindow(W208);
        return kv::fail(1);
    }
    fill(schedule);
    if (bxhdsp(W208) != 0) {
        bxCloseWindow(W208);
        return kv::fail(1);
    }
    for (;;) {
        int32_t source = 0, code = -1;
        ckReadEvent(&source, &code);
        // This may change the code, so it has to come before the tests on it.
        bxEscapeAsCancel(source, &code);
        if (code == 999) {
            *window = source, *event = code;
            break;
        }
        if (code == kEvNone || source < 0) continue;
        // An event of another window ends the dialog and is handed to the caller. Mouse moves are
        // passed over, or moving the pointer across another window would close this one.
        if (source != W208) {
            if (code == kEvMouseMove) continue;
            *window = source, *event = code;
            break;
        }
        // Here the caller gets window 208 and event -1, which tells a plain close from an event
        // handed on.
        if (code == kEvClose || code == kEvRightDown) break;
        if (code == kEvButton) button();
        if (code == kEvEnter) enter(schedule);
    }
    bxCloseWindow(W208);
    return 0;
}

KV_END_C
