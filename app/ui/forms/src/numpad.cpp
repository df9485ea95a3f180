// The numeric pad: its state machine and its window, sub-window 60.
#include "forms/numpad.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "toolkit.h"
#include "window/backbuffer.h"
#include "window/events.h"
#include "window/tables.h"
#include "state.h"

namespace bx {

// Starts as if a calculation had just ended (state_ 2 with '=' pending), so the first digit begins
// a new number. The cell's text is kept, cut to kBxNumPadMost, for recall() and finish(). The view
// is held by pointer and must outlive its use here.
void NumPadMachine::open(int32_t mode, std::string_view initial, NumPadView* view) {
    view_ = view;
    mode_ = mode;
    limit_ = kBxNumPadMost;
    initial_ = std::string(initial.substr(0, std::min<size_t>(initial.size(), kBxNumPadMost)));
    display_ = "0", length_ = 1;
    a_ = 0, b_ = 0;
    state_ = 2, pending_ = '=';
    empty_ = false;
    cleared_ = false;
    untouched_ = true;
    if (view_) view_->display(shown());
    // Set after drawing: the 0 stays on the screen, but the next digit replaces it instead of
    // being added to it.
    length_ = 0;
}

// Accepts a text only if all of it is one finite number, with blanks allowed around it: " 12.5 "
// gives 12.5, while "12a", an empty text and infinity fail and leave *value untouched. The copy
// supplies the terminator strtod needs.
bool NumPadMachine::numberOf(std::string_view s, double* value) {
    const std::string t(s);
    const char* begin = t.c_str();
    while (*begin == ' ') ++begin;
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin) return false;
    while (*end == ' ') ++end;
    if (*end != '\0' || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

// Called with the caller's capacity on each event. A display already longer is cut from the right:
// "123456" under a limit of 4 becomes "1234".
void NumPadMachine::setLimit(int32_t capacity) {
    limit_ = std::clamp(capacity, 0, kBxNumPadMost);
    if (length_ > limit_) {
        length_ = limit_;
        display_.resize(static_cast<size_t>(length_));
        if (view_) view_->display(shown());
    }
}

void NumPadMachine::setDisplay(std::string_view s) {
    display_ = std::string(s);
    length_ = static_cast<int32_t>(display_.size());
}

// Reads the leading number and gives 0 where there is none, so half-typed texts such as "-" or "."
// count as 0.
double NumPadMachine::valueOf(std::string_view s) const {
    std::string t(s);
    return std::strtod(t.c_str(), nullptr);
}

// Turns a_ into display text that fits limit_, or into "E". It changes the text alone; drawing is
// left to refresh() or the caller. operate() recognises the error by the E.
void NumPadMachine::print() {
    std::string out;
    if (!std::isfinite(a_)) {
        out = "E";
    } else if (mode_ == 1) {
        // Out of the int32 range either way is an error; %d cannot show it.
        if (a_ > 2147483647.0 || a_ < -2147483648.0) {
            out = "E";
        } else {
            // a_ itself loses its fraction, so the calculation goes on from the number shown: 7 /
            // 2 gives 3, and doubling that gives 6.
            a_ = std::trunc(a_);
            out = std::to_string(static_cast<int32_t>(a_));
            if (static_cast<int32_t>(out.size()) > limit_) out = "E";
        }
    } else {
        // Large enough for the longest double: 309 digits, sign, point and 15 decimals.
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.*f", 15, a_);
        out = buffer;
        const int32_t excess = static_cast<int32_t>(out.size()) - limit_;
        if (excess > 0) {
            // Drops as many decimals as there are characters too many. One third under a limit of
            // 12 is first 17 characters long, so it is printed again with 15 - 5 = 10 decimals:
            // 0.3333333333.
            std::snprintf(buffer, sizeof buffer, "%.*f", std::max(15 - excess, 0), a_);
            out = buffer;
        }
        if (const size_t dot = out.find('.'); dot != std::string::npos)
            while (out.size() > dot + 1 && out.back() == '0') out.pop_back();
        if (static_cast<int32_t>(out.size()) > limit_) {
            // Without a point each character is a whole digit, and cutting one would change the
            // value, so this is an error. With a point the tail can go.
            if (out.find('.') == std::string::npos) out = "E";
            else out.resize(static_cast<size_t>(limit_));
        }
        // The zero trimming stops at the point, so 3.000 arrives here as "3." and leaves as "3".
        if (!out.empty() && out.back() == '.') out.pop_back();
    }
    setDisplay(out);
}

// Brings the screen and the second operand up to date after a key. With text to show, a finished
// or cleared pad blanks its history line; in the other states the shown text becomes b_.
int32_t NumPadMachine::refresh() {
    if (length_ > 0) {
        if (view_) view_->display(shown());
        if (state_ == -1 || state_ == 2) {
            if (view_) view_->history({});
        } else {
            b_ = valueOf(shown());
        }
    }
    if (view_ && (state_ == 0 || (arithmetic() && state_ != 2)))
        view_->operatorSign(arithmetic() ? static_cast<char>(pending_) : ' ', length_ == 0);
    // operate() asks for this so that a result or operand stays visible while the next digit
    // starts a new number. It has to come after the drawing, which needs the length.
    if (empty_) length_ = 0;
    empty_ = false;
    return kDone;
}

int32_t NumPadMachine::typed() {
    // Typing after a finished calculation starts over: after 2 + 3 = the key 7 is a new first
    // number, not part of the sum. The test must come before state_ is set to 1.
    if (state_ == 2) a_ = 0, pending_ = 0;
    state_ = 1;
    cleared_ = false;
    untouched_ = false;
    return refresh();
}

// A pending_ of -1 is the error state, in which digits are ignored. A lone 0 is replaced, so 0
// then 5 gives 5, and -0 then 5 gives -5. The limit is tested after that, so a 0 that fills the
// display can still be replaced.
int32_t NumPadMachine::digit(char c) {
    if (pending_ == -1) return kDone;
    const std::string d = shown();
    if (d == "0") length_ = 0;
    else if (d == "-0") length_ = 1;
    if (length_ >= limit_) return kDone;
    setDisplay(shown() + c);
    return typed();
}

int32_t NumPadMachine::point() {
    // Refused in whole-number mode, after an error, at the limit and when there is already a
    // point.
    if (mode_ == 1 || pending_ == -1 || length_ >= limit_ || shown().find('.') != std::string::npos) return kDone;
    setDisplay(shown() + '.');
    return typed();
}

int32_t NumPadMachine::changeSign() {
    if (pending_ == -1) return kDone;
    // Nothing is being typed. After a finished calculation its result is written out again so that
    // it can be negated; otherwise the sign is applied to 0, which stays 0.
    if (length_ == 0) {
        if (state_ == 2) print();
        else setDisplay("0");
    }
    std::string d = shown();
    if (!d.empty() && d[0] == '-') {
        setDisplay(d.substr(1));
    } else {
        // Adding the minus needs one more place, while removing it works even at the limit.
        if (length_ >= limit_) return kDone;
        if (d != "0") setDisplay("-" + d);
    }
    return typed();
}

// Adds k zeros, or none if they do not all fit. "5" with k = 2 becomes "500"; an empty display
// gets a single 0; "0" and "-0" stay as they are, and a bare "-" becomes "-0".
int32_t NumPadMachine::zeros(int32_t k) {
    if (pending_ == -1 || length_ + k > limit_) return kDone;
    const std::string d = shown();
    if (length_ == 0) {
        setDisplay("0");
        return typed();
    }
    if (length_ == 1) {
        if (d == "0") return kDone;
        setDisplay(d == "-" ? std::string("-0") : d + std::string(static_cast<size_t>(k), '0'));
        return typed();
    }
    if (length_ == 2 && d == "-0") return kDone;
    setDisplay(d + std::string(static_cast<size_t>(k), '0'));
    return typed();
}

int32_t NumPadMachine::backspace() {
    // After an operator or '=' the length is 0, so a shown result cannot be shortened digit by
    // digit.
    if (pending_ == -1 || length_ < 1) return kDone;
    setDisplay(shown().substr(0, static_cast<size_t>(length_ - 1)));
    if (length_ == 0) {
        setDisplay("0");
        // The last character gone with no calculation pending: the cell
        // is emptied.
        if (!arithmetic()) cleared_ = true;
    }
    // State 1 makes refresh() read the shortened text as the operand: "12" becomes "1" and b_
    // becomes 1.
    state_ = 1;
    return refresh();
}

// Works in the error state too and ends it by setting pending_ to 0. cleared_ then makes Enter
// hand back an empty cell, not 0.
int32_t NumPadMachine::clearAll() {
    setDisplay("0");
    a_ = 0, b_ = 0;
    state_ = -1, pending_ = 0;
    cleared_ = true;
    untouched_ = false;
    return refresh();
}

// Calculates from left to right without precedence: 2 + 3 * 4 makes 5 when '*' is pressed and 20
// at the end. Pressing '=' again repeats the last step with the same b_, so 2 + 3 = = gives 8.
int32_t NumPadMachine::operate(char k, bool fromEnter) {
    if (pending_ == -1) return kDone;
    untouched_ = false;
    // No operator yet, so the typed number becomes the first operand. With Enter this is skipped
    // and the text stays as typed.
    if (pending_ == 0 && !fromEnter) a_ = b_, state_ = 1;
    empty_ = true;
    // In state 0 an operator has just been pressed and no second operand typed; another operator
    // then replaces it without calculating.
    if (state_ == 1 || k == '=') {
        switch (pending_) {
        case '*': a_ *= b_, print(); break;
        case '+': a_ += b_, print(); break;
        case '-': a_ -= b_, print(); break;
        case '/':
            if (b_ == 0) setDisplay("E");
            else a_ /= b_, print();
            break;
        default: break;
        }
        // An E locks the pad through pending_. The text keeps its length so that refresh() draws
        // it.
        if (!shown().empty() && shown()[0] == 'E') pending_ = -1, empty_ = false;
    }
    if (k == '=') {
        state_ = 2;
        if (fromEnter && pending_ != -1) {
            empty_ = false;
            return finish();
        }
    } else if (pending_ != -1) {
        cleared_ = false;
        if (state_ == 1 || state_ == 2) {
            if (state_ == 2) print();
            if (view_) view_->history(shown());
            // The result has moved to the history line; the next digit starts the second operand.
            if (state_ == 2) length_ = 0;
        }
        state_ = 0, pending_ = k, b_ = a_;
    }
    return refresh();
}

// Finishes an open calculation first, so 2 + 3 and Enter hand back 5.
int32_t NumPadMachine::enter() { return state_ != 2 ? operate('=', true) : finish(); }

int32_t NumPadMachine::finish() {
    // Enter after an error is ignored, and the pad stays open showing the E.
    if (pending_ == -1) return kDone;
    // An emptied cell hands back no text (text()): the caller's "no value".
    if (cleared_) return kEnter;
    // Enter before any key keeps the cell's value (a number), not the 0
    // the pad calculates from.
    if (double v = 0; untouched_ && numberOf(initial_, &v)) {
        a_ = v;
        // Also fits the old value to mode and limit: 12.50 comes back as 12.5, or as 12 in
        // whole-number mode.
        print();
        return kEnter;
    }
    // After '=' the length was set to 0 for the next entry; printing again restores the result for
    // the caller.
    if (length_ == 0 && state_ == 2) print();
    return kEnter;
}

// Brings back the text the pad was opened with as if it were a result, so an operator continues
// from it. Its length stays, so a digit is added at its end. It also ends the error state.
int32_t NumPadMachine::recall() {
    if (initial_.empty()) return kDone;
    setDisplay(initial_);
    a_ = valueOf(initial_);
    state_ = 2, pending_ = '=';
    cleared_ = false;
    untouched_ = false;
    return refresh();
}

int32_t NumPadMachine::zeroFirstOperand() {
    // Acts while an operation is under way and leaves b_ alone: in 8 + 3, this key and then '='
    // give 0 + 3 = 3.
    if (state_ == 0 || (arithmetic() && state_ != 2)) {
        a_ = 0;
        print();
        if (view_) view_->history(shown());
    }
    return kDone;
}

void NumPadMachine::exitWith(int32_t) {
    // After an error the length is dropped, so that the E is not handed back as a value.
    if (pending_ == -1) length_ = 0;
    pending_ = 0, state_ = 0;
}

}  // namespace bx

namespace {

using bx::NumPadMachine;

// Draws the pad's display, history line and operator sign into sub-window 60.
class PadWindow final : public bx::NumPadView {
public:
    void display(std::string_view text) override { draw(1, text, true); }
    void history(std::string_view text) override { draw(9, text, false); }
    void operatorSign(char sign, bool clearStrip) override {
        // refresh() asks for this when it had no text to draw; the strip where the sign stands is
        // then cleared before the new sign goes in.
        if (clearStrip) {
            Hwnd canvas = nullptr;
            int32_t l = 0, t = 0, r = 0, b = 0;
            if (bxCellRectChecked(kBxNumPad, 1, 1, 1, 1, &canvas, &l, &t, &r, &b, nullptr) == 0)
                myFillRectPalette(canvas, l + 2, t + 2, 12, std::max(b - t - 4, 0), 2);
        }
        int32_t font = 0;
        bxFieldFont(kBxNumPad, 1, 1, &font);
        // Drawing must not disturb azerr, so its value is put back afterwards.
        const int32_t saved = azerr;
        bxPaneText(kBxNumPad, 1, 17, 20, font, &sign, 1, 1);
        azerr = saved;
    }

private:
    static void draw(int32_t field, std::string_view text, bool display) {
        char padded[kBxNumPadMost + 1];
        std::memset(padded, ' ', kBxNumPadMost);
        padded[kBxNumPadMost] = '\0';
        // Right-aligns the text by copying it to the end of a blank field; a longer text keeps its
        // first kBxNumPadMost characters.
        const size_t n = std::min<size_t>(text.size(), kBxNumPadMost);
        // An empty view (a cleared history line) may have no characters at all.
        if (n > 0) std::memcpy(padded + kBxNumPadMost - n, text.data(), n);
        const int32_t saved = azerr;
        if (display) bxCellTextBoxedSwapped(kBxNumPad, 1, field, 1, 1, 2, padded, kBxNumPadMost, 1, 3, 4, 1);
        else if (text.empty()) bxCellTextFill(kBxNumPad, 1, field, 1, 1, "", 0, 4);
        else bxCellTextFill(kBxNumPad, 1, field, 1, 1, padded, kBxNumPadMost, 4);
        azerr = saved;
    }
};

PadWindow gPadWindow;

void handBack(char* buffer, int32_t capacity, int32_t* length) {
    const std::string d = kv::forms::formsState().pad.text();
    const int32_t n = std::min<int32_t>(static_cast<int32_t>(d.size()), std::max(capacity, 0));
    if (buffer && n > 0) std::memcpy(buffer, d.data(), static_cast<size_t>(n));
    // The terminator is written when there is room. Text that fills the buffer exactly has none,
    // so the caller must use the length.
    if (buffer && n < capacity) buffer[n] = '\0';
    if (length) *length = n;
}

// Returns -1 for a key the pad does not use, which bxNumPadEvent tells apart from kDone.
int32_t keyAction(int32_t key) {
    if (key >= '0' && key <= '9') return kv::forms::formsState().pad.digit(static_cast<char>(key));
    switch (key) {
    case '.': return kv::forms::formsState().pad.point();
    case '+': case '-': case '*': case '/': case '=': return kv::forms::formsState().pad.op(static_cast<char>(key));
    case kKeyRight: return kv::forms::formsState().pad.op('=');
    case kKeyBackspace: case kKeyLeft: return kv::forms::formsState().pad.backspace();
    case kKeyDelete: return kv::forms::formsState().pad.clearAll();
    case kKeyEnter: return kv::forms::formsState().pad.enter();
    default: return -1;
    }
}

int32_t cellAction(int32_t f, int32_t row, int32_t column) {
    switch (f) {
    case 2:
        if (row >= 1 && row <= 3 && column >= 1 && column <= 3)
            return kv::forms::formsState().pad.digit(static_cast<char>('0' + 9 - 3 * row + column));
        // The block above counts down by rows: row 1 column 1 gives 9 - 3 + 1 = 7, and row 3
        // column 3 gives 9 - 9 + 3 = 3. The bottom row is handled cell by cell.
        if (row == 4 && column == 1) return kv::forms::formsState().pad.digit('0');
        if (row == 4 && column == 2) return kv::forms::formsState().pad.changeSign();
        if (row == 4 && column == 3) return kv::forms::formsState().pad.point();
        return NumPadMachine::kDone;
    case 3:
        // Column 1 adds two zeros and column 2 adds three.
        if (column == 1 || column == 2) return kv::forms::formsState().pad.zeros(column + 1);
        return NumPadMachine::kDone;
    case 4: return kv::forms::formsState().pad.clearAll();
    case 5: return kv::forms::formsState().pad.backspace();
    case 6: return kv::forms::formsState().pad.op('=');
    case 7: return kv::forms::formsState().pad.enter();
    case 8: {
        constexpr char kOps[] = {'/', '*', '-', '+'};
        if (row >= 1 && row <= 4) return kv::forms::formsState().pad.op(kOps[row - 1]);
        return NumPadMachine::kDone;
    }
    case 10: return kv::forms::formsState().pad.recall();
    case 11: return kv::forms::formsState().pad.zeroFirstOperand();
    default: return NumPadMachine::kDone;
    }
}

}  // namespace

extern "C" {

// Closes a pad that is still open, even a hidden one, and starts afresh. The position -1, -1
// centres it; any other point is where its corner goes, moved by a whole pad width or height if it
// would run off the right or the bottom.
KV_EXPORT int32_t bxNumPadOpen(int32_t mode, int32_t x, int32_t y, const char* text, int32_t length) {
    int32_t state = 0;
    bxWindowOpenState(kBxNumPad, &state);
    if (state != 0) bxCloseWindow(kBxNumPad);
    int32_t sw = 0, sh = 0;
    myScreenPixels(&sw, &sh);
    if (x == -1 && y == -1) {
        x = sw / 2 - kBxNumPadWidth / 2;
        y = sh / 2 - kBxNumPadHeight / 2;
    } else {
        if (x + kBxNumPadWidth > sw) x -= kBxNumPadWidth;
        if (y + kBxNumPadHeight > sh) y -= kBxNumPadHeight;
    }
    auto fail = [] {
        bxCloseWindow(kBxNumPad);
        return kv::fail(1);
    };
    // Moved before it is opened, so that the frame is made at its final place.
    if (bxMoveWindow(kBxNumPad, x, y) != 0 || bxOpenWindow(kBxNumPad) != 0) return fail();
    for (int32_t row = 1; row <= 4; ++row)
        for (int32_t column = 1; column <= 3; ++column) bxFrameCell(kBxNumPad, 1, 2, row, column, 3, 4, 1);
    bxFrameCell(kBxNumPad, 1, 3, 1, 1, 3, 4, 1);
    bxFrameCell(kBxNumPad, 1, 3, 1, 2, 3, 4, 1);
    for (int32_t f = 4; f <= 7; ++f) bxFrameCell(kBxNumPad, 1, f, 1, 1, 3, 4, 1);
    for (int32_t row = 1; row <= 4; ++row) bxFrameCell(kBxNumPad, 1, 8, row, 1, 3, 4, 1);
    // The text may end at a terminator or at the given length, whichever comes first; null counts
    // as empty.
    const size_t n = text && length > 0 ? strnlen(text, static_cast<size_t>(length)) : 0;
    kv::forms::formsState().pad.open(mode, std::string_view(text ? text : "", n), &gPadWindow);
    if (bxhdsp(kBxNumPad) != 0) return fail();
    bxFocusWindow(kBxNumPad);
    return 0;
}

// Feeds one event to the pad. It returns 0 while the pad goes on; otherwise it returns the exit
// code, also set in azerr: 2 for Esc, closing or a right click, 3 for an event that belongs
// elsewhere, 4 for nothing to do, or the result of Enter.
KV_EXPORT int32_t bxNumPadEvent(int32_t n, const double*, int32_t code, char* buffer, int32_t capacity,
                                int32_t* length) {
    kv::forms::formsState().pad.setLimit(capacity);
    int32_t result = NumPadMachine::kDone;
    int32_t exitCode = -1;
    if (code == -1 || code == kEvMouseMove) {
        exitCode = 4;
    } else if (code == kEvKey || code == kEvControlKey) {
        int32_t key = 0;
        bxEventValue(&key);
        if (key == kKeyEsc) {
            exitCode = 2;
        } else {
            result = keyAction(key);
            if (result < 0) {
                result = NumPadMachine::kDone;
                // A key the pad does not know is ignored in its own window but ends the pad when
                // it came from another.
                if (n != kBxNumPad) exitCode = 3;
            }
        }
    } else if (n != kBxNumPad) {
        exitCode = 3;
    } else if (code == kEvEnter) {
        result = kv::forms::formsState().pad.enter();
    } else if (code == kEvClose || code == kEvRightDown || code == kEvRightDouble) {
        exitCode = 2;
    } else if (code == kEvLeftDown || code == kEvLeftDouble) {
        int32_t s = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventCell(&s, &p, &f, &row, &column);
        // The click can lie in another sub-window although the event names the pad. A click on the
        // display itself, field 1, does nothing.
        if (s != kBxNumPad) exitCode = 3;
        else if (p == 1 && f != 1) result = cellAction(f, row, column);
    }
    if (exitCode < 0 && result != NumPadMachine::kDone) exitCode = result;
    if (exitCode > 0) {
        azerr = exitCode;
        // Nothing to do (a move, a message without an event) leaves the
        // calculation as it stands.
        if (exitCode != 4) kv::forms::formsState().pad.exitWith(exitCode);
        // Comes after exitWith(), which may have emptied the text. The text is also handed back
        // while the pad goes on, so the caller can follow it.
        handBack(buffer, capacity, length);
        return exitCode;
    }
    handBack(buffer, capacity, length);
    return 0;
}

KV_EXPORT void bxNumPadPrint(void) { kv::forms::formsState().pad.print(); }

KV_EXPORT void bxNumPadClose(void) { bxCloseWindow(kBxNumPad); }

}  // extern "C"
