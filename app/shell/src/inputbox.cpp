// The one-line text input window and the modal input boxes.
#include "shell/inputbox.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "forms/defining.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "hlwaz/status.h"
#include "window/controls.h"
#include "window/modal.h"
#include "window/tables.h"

namespace {

constexpr int32_t kWindow = kB1InputWindow;
// The height used while the window database has no definition of the window.
constexpr int32_t kFallbackHeight = 24;
constexpr int32_t kNoEventLimit = 100000;

enum : int32_t {
    kRightPress = 3, kKey = 30, kClose = 15, kControlEnter = 300, kEditKey = 307, kIgnored = 310,
};

int32_t textLength(const char* text) { return text ? int32_t(std::strlen(text)) : 0; }

bool defineAnew(int32_t x, int32_t y, int32_t width, int32_t height, bool known)
{
    const int32_t n = kWindow;
    if (bxDefineWindow(n, x, y, width, height) != 0) return false;
    // Without a stored definition the window gets a plain frame of its own.
    if (!known && bxSetWindowStyle(n, 3, 0, 2, 0, 0) != 0) return false;
    if (bxDefinePane(n, 1, 1, 0, 0, width, height) != 0) return false;
    bxClearPaneDrawing(n, 1);
    bxAddPaneLine(n, 1, 2, 2, width - 2, 2, 1, 0, 2, 0, height - 4, 1);
    bxAddPaneLine(n, 1, 2, 2, 2, height - 2, 1, 0, 2, width - 4, 0, 1);
    bxAddPaneLine(n, 1, 1, 1, width - 2, 1, 1, 0, 1, 0, 0, 1);
    bxAddPaneLine(n, 1, 1, 1, 1, height - 2, 1, 0, 1, 0, 0, 1);
    if (bxDefinePane(n, 2, 2, 3, 3, width - 5, height - 5) != 0) return false;
    bxDefineControl(n, 2, 1, 1, 1, width - 6, height - 6, 1, 3);
    return true;
}

// Copies the text read into the caller's result.
void take(const std::string& text, int32_t got, char* result, int32_t capacity, int32_t* length)
{
    const int32_t n = std::clamp(got, 0, capacity);
    std::memcpy(result, text.data(), size_t(n));
    if (n < capacity) result[n] = '\0';
    *length = n;
}

int32_t fail(int32_t status)
{
    bxCloseWindow(kWindow);
    azerr = status;
    return status;
}

}  // namespace

extern "C" {

int32_t b1InputTextWork(int32_t x, int32_t y, const char* prompt, const char* defaultText, int32_t defaultLength,
                        char* result, int32_t capacity, int32_t* length)
{
    *length = 0;
    capacity = std::max(capacity, 0);
    const int32_t n = kWindow;
    int32_t dx = 0, dy = 0, dw = 0, height = 0;
    bxWindowRect(n, &dx, &dy, &dw, &height);
    const bool known = dw > 0 && height > 0;
    if (!known) height = kFallbackHeight;
    if (defaultLength < 0) defaultLength = textLength(defaultText);
    const int32_t width = 6 * (textLength(prompt) + std::max(defaultLength, capacity)) + 20;
    int32_t sw = 0, sh = 0;
    myScreenPixels(&sw, &sh);
    if (x == -1) x = sw / 2 - width / 2;
    if (y == -1) y = sh / 2 - height / 2;
    if (x < 0) x += sw;
    if (y < 0) y += sh;
    if (dw == width) {
        if ((dx != x || dy != y) && bxMoveWindow(n, x, y) != 0) return fail(10);
    } else if (!defineAnew(x, y, width, height, known)) {
        return fail(10);
    }
    if (bxOpenWindow(n) != 0) return fail(10);
    kvui::Hwnd edit = nullptr;
    bxControlHandle(n, 2, 1, &edit);
    if (!edit) return fail(10);
    bxSetFieldValue(n, 2, 1, prompt ? prompt : "", textLength(prompt));
    const std::string initial(defaultText ? defaultText : "", size_t(std::max(defaultLength, 0)));
    myEditSetText(edit, initial.c_str(), int32_t(initial.size()), capacity);
    bxFocusControl(n, 2, 1, 1);
    if (bxhdsp(n) != 0) return fail(10);

    std::string text(size_t(capacity) + 1, '\0');
    for (int32_t idle = 0;;) {
        int32_t source = 0, code = 0, value = 0;
        bxWaitEvent(&source, &code);
        // A message without an event; a wait that only ever gives these has
        // no input left to give (a scripted run that ended), taken as a cancel.
        if (code == -1) {
            if (++idle == kNoEventLimit) break;
            continue;
        }
        idle = 0;
        if (code == kRightPress) break;
        if (code == kEditKey || code == kKey) bxEventValue(&value);
        if (code == kEditKey && value == 27) break;
        if (code == kControlEnter || (code == kKey && value == 13)) {
            int32_t en = 0, ep = 0, ef = 0, got = 0;
            if (code == kControlEnter)
                bxEventControlText(&en, &ep, &ef, text.data(), capacity + 1, &got);
            else
                bxGetControlText(n, 2, 1, text.data(), capacity + 1, &got);
            take(text, got, result, capacity, length);
            bxCloseWindow(n);
            return 0;
        }
        if (code == kIgnored) {
            int32_t en = 0, ep = 0, ex = 0, ey = 0;
            bxEventPos(&en, &ep, &ex, &ey);
            continue;
        }
        int32_t fn = 0;
        if (bxFocusField(&fn, nullptr, nullptr) != 0 || fn != n || (source == n && code == kClose)) {
            bxCloseWindow(n);
            return 0;
        }
    }
    azerr = -1;
    bxCloseWindow(n);
    return -1;
}

int32_t b1InputTextBox(int32_t x, int32_t y, const char* guideText, const char* prompt, const char* defaultText,
                       int32_t defaultLength, char* result, int32_t capacity, int32_t* length)
{
    myEnableFrames(0);
    azmGuidePush();
    azmGuideText(guideText ? guideText : "");
    const int32_t r = b1InputTextWork(x, y, prompt, defaultText, defaultLength, result, capacity, length);
    myEnableFrames(1);
    azmGuidePop();
    return r;
}

int32_t b1InputTextBoxMsg(int32_t x, int32_t y, int32_t guideNo, const char* prompt, const char* defaultText,
                          int32_t defaultLength, char* result, int32_t capacity, int32_t* length)
{
    myEnableFrames(0);
    azmGuidePush();
    azmGuideSet(guideNo);
    const int32_t r = b1InputTextWork(x, y, prompt, defaultText, defaultLength, result, capacity, length);
    myEnableFrames(1);
    azmGuidePop();
    return r;
}

}  // extern "C"
