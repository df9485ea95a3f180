// The number editor of attribute values: sub-window 4 with its edit and
// its OK and CANCEL buttons.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "attributes/editors.h"
#include "attributes/items.h"
#include "attributes/valueeditors.h"
#include "edit/attrs.h"
#include "forms/events.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "kvui/controls.h"
#include "kvui/window.h"
#include "layers/model.h"
#include "state.h"
#include "window/events.h"

namespace {

constexpr int32_t kNumberWindow = 4;
constexpr int32_t kEventEnd = 999;
// The read buffer in ARMDBL is two bytes larger, so a text of 256 bytes still shows up as too long
// instead of passing as a cut one of 255.
constexpr int32_t kTextLimit = 255;

// Types 1 and 22 are held as int32_t, 2 as float and 3 as double; the copies in shown and parse
// rely on these widths.
bool isInteger(int32_t type) { return type == 1 || type == 22; }
bool isNumber(int32_t type) { return isInteger(type) || type == 2 || type == 3; }

// The value must hold 4 bytes for types 1, 22 and 2, and 8 for type 3. It is copied out with
// memcpy because callers pass plain bytes. Fractions get two decimals: 2.5 is shown as "2.50".
std::string shown(int32_t type, const void* value)
{
    char text[64] = {};
    if (isInteger(type)) {
        int32_t v = 0;
        std::memcpy(&v, value, sizeof v);
        std::snprintf(text, sizeof text, "%d", v);
    } else if (type == 2) {
        float v = 0;
        std::memcpy(&v, value, sizeof v);
        std::snprintf(text, sizeof text, "%.2f", double(v));
    } else {
        double v = 0;
        std::memcpy(&v, value, sizeof v);
        std::snprintf(text, sizeof text, "%.2f", v);
    }
    return text;
}

// The whole text read as the type's number (blanks around it allowed);
// false when it is not one or does not fit.
bool parse(int32_t type, const std::string& text, void* value)
{
    // The value is written after the last check has passed, so a refused text leaves the caller's
    // bytes as they were.
    const char* s = text.c_str();
    char* end = nullptr;
    errno = 0;
    if (isInteger(type)) {
        const long long v = std::strtoll(s, &end, 10);
        // The wider long long lets 3000000000 be read and then refused by range instead of
        // wrapping. An end still at the start means no digits were found, as with an empty text.
        if (end == s || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
        while (*end == ' ' || *end == '\t') ++end;
        // Anything left after the blanks refuses the text: "12.5" stops at the point and is no
        // integer, while "12 " passes.
        if (*end) return false;
        const int32_t n = int32_t(v);
        std::memcpy(value, &n, sizeof n);
        return true;
    }
    const double v = std::strtod(s, &end);
    // strtod also accepts "inf" and "nan", which the finite test turns away.
    if (end == s || errno == ERANGE || !std::isfinite(v)) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end) return false;
    if (type == 2) {
        // The largest float: 1e39 is a good double, but converting it to float would be undefined.
        if (std::fabs(v) > 3.4028234663852886e38) return false;
        const float f = float(v);
        std::memcpy(value, &f, sizeof f);
    } else {
        std::memcpy(value, &v, sizeof v);
    }
    return true;
}

}  // namespace

extern "C" {

// Runs the editor in the already open window 4 and closes that window on every return. Gives 0
// when the caller may go on with the value, 1 when the edit was ended, 5 when an event of another
// window is handed on through the out parameters, and -1 with azerr set on failure.
int32_t ARMDBL(const char* title, int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity,
               int32_t* count, int32_t type, void* value)
{
    *count = 0;
    auto close = [](int32_t r) {
        bxCloseWindow(kNumberWindow);
        return r;
    };
    if (!isNumber(type) || !value || arNumberWindowOpen() != 0) {
        azerr = -1;
        return close(-1);
    }
    // Ends the edit with the event used up: window 0 and event -1 leave the caller nothing to act
    // on.
    auto consumed = [&] {
        *window = 0;
        *event = -1;
        return close(1);
    };
    if (title && *title) bxSetWindowTitle(kNumberWindow, title);
    const std::string start = shown(type, value);
    Hwnd edit = nullptr;
    bxControlHandle(kNumberWindow, 1, 1, &edit);
    if (edit) {
        kvui::sendMessage(edit, kvui::EM_SETLIMITTEXT, kTextLimit, 0);
        kvui::sendMessage(edit, kvui::WM_SETTEXT, 0, reinterpret_cast<kvui::LParam>(start.c_str()));
        kvui::updateWindow(edit);
    }
    // The text selected, so what is typed replaces it.
    bxFocusControl(kNumberWindow, 1, 1, 1);
    for (;;) {
        int32_t source = 0, code = 0, n = 0;
        // An end event counts even when the pick reports failure, so it is passed on below and not
        // turned into an error.
        if (aqPick(&source, &code, point, keys, capacity, &n) != 0 && code != kEventEnd) {
            *count = 0;
            azerr = -1;
            return close(-1);
        }
        if (code == kEventEnd) {
            *window = source;
            *event = code;
            return close(1);
        }
        // Tested before the source, so a right click or a close in another window ends the edit
        // too.
        if (code == kEvRightDown || code == kEvClose) return consumed();
        if (source != kNumberWindow) {
            if (source == 0) continue;
            *window = source;
            *event = code;
            *count = n;
            return close(5);
        }
        // A mouse event is traced to its control. Pane 2 field 1 goes on to read the text; field
        // 2, another pane or no control at all ends the edit. Enter skips this and reads the text
        // directly.
        if (code == kEvButton || code == kEvLeftDown) {
            Hwnd control = nullptr;
            myEventControl(&control);
            int32_t w = 0, p = 0, f = 0;
            if (control) bxFindControl(control, &w, &p, &f);
            if (w != kNumberWindow || p != 2 || f == 2) return consumed();
            if (f != 1) return close(0);
        } else if (code != kEvEnter) {
            continue;
        }
        char text[kTextLimit + 2] = {};
        int32_t got = 0;
        bxGetControlText(kNumberWindow, 1, 1, text, int32_t(sizeof text), &got);
        got = std::clamp(got, 0, kTextLimit + 1);
        // An empty or overlong text ends the edit like a cancel, without an error message.
        if (got < 1 || got > kTextLimit) return consumed();
        // After the message the loop goes on with the typed text still in the field, ready for
        // correction.
        if (!parse(type, std::string(text, size_t(got)), value)) {
            azmShowError("ARMDBL", 32, 1);
            bxFocusControl(kNumberWindow, 1, 1, 1);
            continue;
        }
        return close(0);
    }
}

// Edits one value for a list of records: the first record supplies the starting number, and the
// accepted one is written to all positive record numbers. Results of ARMDBL other than 0 are
// returned before anything is stored.
int32_t arEditNumber(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity, int32_t* count,
                     int32_t item, int32_t occurrence, const int32_t* records, int32_t recordCount)
{
    *count = 0;
    kv::WorkLevel level("arEditNumber");
    kv::attributes::ensureLoaded();
    const int32_t id = item < 0 ? -item : item;
    const int32_t type = kv::attributes::itemType(id);
    if (!isNumber(type)) {
        azerr = -1;
        return -1;
    }
    char title[256] = {};
    int32_t titleLength = 0, named = 0;
    // The name and the old value are only aids to the editor, so a failed lookup of either must
    // not change the caller's azerr.
    const int32_t saved = azerr;
    arItemName(id, title, int32_t(sizeof title) - 1, &titleLength, &named);
    title[std::clamp(titleLength, 0, int32_t(sizeof title) - 1)] = '\0';
    azerr = saved;
    const int32_t bytes = type == 3 ? 8 : 4;
    unsigned char value[8] = {};
    if (occurrence > 0 && records && recordCount > 0) {
        int32_t length = 0;
        unsigned char stored[8] = {};
        const int32_t st = arGetAttrValue(records[0], id, occurrence, stored, bytes, &length);
        // A stored value shorter than its type is ignored: 4 bytes for a type 3 item leave the
        // editor starting from zero.
        if ((st == 0 || st == 1) && length >= bytes) std::memcpy(value, stored, size_t(bytes));
        azerr = saved;
    }
    const int32_t r = ARMDBL(title, window, event, point, keys, capacity, count, type, value);
    if (r != 0) return r;
    // Writing stops at the first failure with -2; records earlier in the list keep the new value.
    for (int32_t i = 0; records && i < recordCount; ++i)
        if (records[i] > 0 && b0CellSetOp(records[i], id, occurrence, value, bytes) != 0) return kv::fail(-2);
    return 0;
}

}  // extern "C"
