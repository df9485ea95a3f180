// The offset keypad on sub-window 50.
#include "input/keypad.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/opening.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "view/table.h"
#include "window/tables.h"

namespace kv::input {
namespace {

// Keeps an offset being typed as text, such as "10,-5", and turns it into a point relative to a
// base point. aqKeypadOpen stores the base and shows the window, aqKeypadEvent then takes each
// event, and aqKeypadClose hides the window again. Typed keys and clicked cells both end in the
// same editing functions, and the text is read as numbers only on Enter. A click in a view is kept
// aside for aqKeypadTakeResult while the caller receives the base point first. All of this shares
// gP, whose open flag also keeps the guide's push and pop in balance.
struct OffsetKeypad {
    int32_t open = 0;
    int32_t baseSource = 0;
    double base[3] = {};
    std::string text;
    int32_t resultFlag = 0;
    int32_t resultSource = 0;
    double resultPoint[3] = {};
} gP;

// Field 1 shows at most 20 characters: a longer text as "<" and its last 19.
std::string shownText()
{
    if (gP.text.size() <= 20) return gP.text;
    // A text of 25 characters shows as "<" and its last 19, which fills the 20 exactly and keeps
    // the newest input in sight.
    return "<" + gP.text.substr(gP.text.size() - 19);
}

void show()
{
    const std::string t = shownText();
    if (gP.open) bxCellText(kKeypadWindow, 1, 1, 1, 1, kCellPaper, t.c_str(), static_cast<int32_t>(t.size()), kCellInk);
}

size_t numberStart()
{
    // The number being typed starts after the last comma: in "12,-3" that is position 3. point and
    // sign use it to leave earlier numbers alone.
    const size_t comma = gP.text.rfind(',');
    return comma == std::string::npos ? 0 : comma + 1;
}

void append(const char* s)
{
    const size_t n = std::strlen(s);
    // All or nothing: "000" is dropped whole when only two places are left.
    if (gP.text.size() + n <= static_cast<size_t>(kKeypadTextMost)) gP.text += s;
}

void point()
{
    if (gP.text.size() >= static_cast<size_t>(kKeypadTextMost)) return;
    // Only the current number is searched, so "1.5,2" can still take a point but "1.5" cannot.
    if (gP.text.find('.', numberStart()) != std::string::npos) return;
    gP.text += '.';
}

void sign()
{
    const size_t at = numberStart();
    // Switches the sign of the last number: "12,5" becomes "12,-5" and then "12,5" again. Removing
    // a minus works even when the text is full; adding one needs a free place.
    if (at < gP.text.size() && gP.text[at] == '-') gP.text.erase(at, 1);
    else if (gP.text.size() < static_cast<size_t>(kKeypadTextMost)) gP.text.insert(at, 1, '-');
}

// 1 with the point, 3 when a number cannot be read.
int32_t evaluate(int32_t* source, int32_t* code, double* out)
{
    double offset[3] = {};
    size_t at = 0;
    for (int i = 0; i < 3 && at <= gP.text.size(); ++i) {
        const size_t comma = gP.text.find(',', at);
        const size_t end = comma == std::string::npos ? gP.text.size() : comma;
        // An empty number keeps its 0, so ",5" means offsets 0, 5, 0. An unreadable one returns
        // before source, code or the point is written.
        if (end > at && m_aaatof(gP.text.c_str() + at, static_cast<int32_t>(end - at), &offset[i]) != 0) return 3;
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    double scale = awGetDrawScale();
    // Written as a negation so that a NaN scale also falls back to 1 before the division.
    if (!(scale > 0)) scale = 1.0;
    // Offsets are divided by the drawing scale: base 100, offset 10 and scale 2 give 105.
    for (int i = 0; i < 3; ++i) out[i] = gP.base[i] + offset[i] / scale;
    *source = gP.baseSource;
    *code = 1;
    return 1;
}

// A key (its value) or a cell: 1 changed, 2 Enter, 3 Esc, 0 none.
enum class Act { None, Changed, Enter, Escape };

Act key(int32_t value)
{
    if (value >= '0' && value <= '9') {
        const char d[2] = {static_cast<char>(value), 0};
        append(d);
    } else if (value == '.') {
        point();
    } else if (value == ',' || value == 9 || value == ' ' || value == 433) {
        append(",");
    } else if (value == 8 || value == 431) {
        // pop_back on an empty string is undefined, so the test is needed.
        if (!gP.text.empty()) gP.text.pop_back();
    } else if (value == 127) {
        gP.text.clear();
    } else if (value == '-') {
        sign();
    } else if (value == 13) {
        return Act::Enter;
    } else if (value == 27) {
        return Act::Escape;
    } else {
        return Act::None;
    }
    return Act::Changed;
}

Act cell(int32_t f, int32_t row, int32_t column)
{
    static const char kDigits[4][3] = {{'7', '8', '9'}, {'4', '5', '6'}, {'1', '2', '3'}, {'0', '.', ','}};
    switch (f) {
    case 2:
        if (row < 1 || row > 4 || column < 1 || column > 3) return Act::None;
        // Digit cells go through key, so a click follows the same rules as typing: row 2, column 3
        // gives '6'.
        return key(kDigits[row - 1][column - 1]);
    case 3:
        if (row != 1 || (column != 1 && column != 2)) return Act::None;
        append(column == 1 ? "00" : "000");
        return Act::Changed;
    case 4: return key(127);
    case 5: return key(8);
    case 6: return key('-');
    case 7: return Act::Enter;
    default: return Act::None;
    }
}

}  // namespace

// Clears the state only; it neither closes the window nor pops the guide.
void resetKeypad() { gP = OffsetKeypad{}; }

}  // namespace kv::input

using kv::input::gP;

extern "C" {

KV_EXPORT int32_t aqKeypadOpen(int32_t source, const double* point)
{
    using namespace kv::input;
    if (gP.open) return kv::fail(1);
    int32_t n = 0, p = 0, x = 0, y = 0;
    bxEventPos(&n, &p, &x, &y);
    int32_t wx = 0, wy = 0, ww = 0, wh = 0;
    // The event position is relative to its window, so the window's corner is added to get a
    // screen position.
    if (n > 0) bxWindowRect(n, &wx, &wy, &ww, &wh);
    x += wx + 10;
    y += wy + 10;
    if (x < 0) x = 10;
    if (y < 0) y = 10;
    // On a 1920 by 1080 screen, x = 1800 would reach 1930, so the keypad goes to 1780, 948.
    int32_t sw = 0, sh = 0;
    myScreenPixels(&sw, &sh);
    // Off the screen: both move, as the keypad has always done.
    if (x + 130 > sw || y + 122 > sh) x = sw - 140, y = sh - 132;
    bxMoveWindow(kKeypadWindow, x, y);
    if (bxOpenWindow(kKeypadWindow) != 0) {
        bxCloseWindow(kKeypadWindow);
        return kv::fail(2);
    }
    for (int32_t f = 2; f <= 7; ++f) {
        const int32_t rows = f == 2 ? 4 : 1, columns = f == 2 ? 3 : f == 3 ? 2 : 1;
        for (int32_t r = 1; r <= rows; ++r)
            for (int32_t c = 1; c <= columns; ++c) bxFrameCell(kKeypadWindow, 1, f, r, c, 3, 4, 1);
    }
    gP.text.clear();
    // Set before show, which draws nothing while the flag is 0, and taken back if displaying
    // fails.
    gP.open = 1;
    show();
    if (bxhdsp(kKeypadWindow) != 0) {
        gP.open = 0;
        bxCloseWindow(kKeypadWindow);
        return kv::fail(2);
    }
    gP.baseSource = source;
    std::memcpy(gP.base, point, sizeof gP.base);
    // Pushed only once the window is up, so the failure returns above have no guide to pop.
    azmGuidePush();
    azmGuideSet(24);
    return 0;
}

KV_EXPORT int32_t aqKeypadEvent(int32_t* source, int32_t* code, double* point)
{
    using namespace kv::input;
    const int32_t ev = *code;
    if (ev == -1 || ev == 10) return 4;
    Act act = Act::None;
    bool fromKeypad = *source == kKeypadWindow;
    // Keys are taken whatever their source, so typing works while the cursor is over another
    // window.
    if (ev == 30 || ev == 307) {
        int32_t value = 0;
        bxEventValue(&value);
        act = key(value);
    } else if (ev == 300 && fromKeypad) {
        act = Act::Enter;
    } else if (*source < 0) {
        if (ev == 3 || ev == 9) {
            aqKeypadClose();
            return 0;
        }
        if (ev == 4 || ev == 6) return 0;
        if (ev == 1 || ev == 7) {
            // The click is saved before source and point are overwritten with the base; the other
            // order would lose it.
            gP.resultFlag = 1;
            gP.resultSource = *source;
            std::memcpy(gP.resultPoint, point, sizeof gP.resultPoint);
            *source = gP.baseSource;
            std::memcpy(point, gP.base, sizeof gP.base);
            *code = 1;
            return 2;
        }
        return 4;
    } else if (fromKeypad) {
        if (ev == 15 || ev == 3 || ev == 9) {
            aqKeypadClose();
            return 0;
        }
        if (ev == 4 || ev == 6) return 0;
        if (ev != 1 && ev != 7) return 4;
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventCell(&n, &p, &f, &row, &column);
        if (n != kKeypadWindow || p != 1) return 0;
        act = cell(f, row, column);
    } else {
        return 3;
    }
    switch (act) {
    case Act::Changed: show(); return 0;
    case Act::Enter: return evaluate(source, code, point);
    case Act::Escape: aqKeypadClose(); return 0;
    // An unused event from the keypad's own window is swallowed; from elsewhere it goes back to
    // the caller as 3.
    default: return fromKeypad ? 0 : 3;
    }
}

KV_EXPORT void aqKeypadClose(void)
{
    // A second close does nothing, so the guide is popped once per opening. A stored click
    // survives the close.
    if (!gP.open) return;
    bxCloseWindow(kKeypadWindow);
    gP.open = 0;
    azmGuidePop();
}

KV_EXPORT int32_t aqKeypadShown(void) { return gP.open; }

KV_EXPORT int32_t aqKeypadTakeResult(int32_t* source, double* point)
{
    // The stored click is handed out once; the next call returns 0 and leaves the arguments alone.
    if (!gP.resultFlag) return 0;
    gP.resultFlag = 0;
    *source = gP.resultSource;
    std::memcpy(point, gP.resultPoint, sizeof gP.resultPoint);
    return 1;
}

KV_EXPORT int32_t aqKeypadText(char* out, int32_t capacity)
{
    if (capacity < 1) return 0;
    // One byte is reserved for the terminator: ten characters with capacity 8 give 7 and return 7.
    const int32_t n = std::min<int32_t>(static_cast<int32_t>(gP.text.size()), capacity - 1);
    std::memcpy(out, gP.text.data(), static_cast<size_t>(n));
    out[n] = 0;
    return n;
}

KV_EXPORT int32_t aqKeypadShownText(char* out, int32_t capacity)
{
    const std::string t = kv::input::shownText();
    if (capacity < 1) return 0;
    const int32_t n = std::min<int32_t>(static_cast<int32_t>(t.size()), capacity - 1);
    std::memcpy(out, t.data(), static_cast<size_t>(n));
    out[n] = 0;
    return n;
}

}  // extern "C"
