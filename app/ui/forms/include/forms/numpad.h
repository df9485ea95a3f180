// The numeric pad: a small calculator (sub-window 60) through which number
// cells are typed in. NumPadMachine is its state machine, apart from the
// window so that key sequences can be run and checked on their own.
//
// Invariants
//  - The display and the initial text never hold more than 23 characters,
//    and the display never more than the caller's limit.
//  - After an error ("E") only clear all, Esc and the keys that end the
//    input act; an operator never clears the error.
//  - The pad calculates from 0, but Enter before any key hands back the
//    cell's value (a number); a pad emptied by clear all or by backspacing
//    its last character, with nothing typed since, hands back no text on
//    Enter.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "hlwaz/export.h"

inline constexpr int32_t kBxNumPad = 60;
inline constexpr int32_t kBxNumPadWidth = 130, kBxNumPadHeight = 122;
inline constexpr int32_t kBxNumPadMost = 23;

namespace bx {

// What the pad shows; the window's drawing, or nothing.
struct NumPadView {
    virtual ~NumPadView() = default;
    virtual void display(std::string_view text) = 0;
    virtual void history(std::string_view text) = 0;  // empty: cleared
    virtual void operatorSign(char sign, bool clearStrip) = 0;
};

class NumPadMachine {
public:
    enum Exit { kDone = 0, kEnter = 1, kCancel = 2 };

    void open(int32_t mode, std::string_view initial, NumPadView* view);
    // The caller's capacity (at most 23); a display longer than it is cut.
    void setLimit(int32_t capacity);

    int32_t digit(char c);
    int32_t point();
    int32_t changeSign();
    int32_t zeros(int32_t k);
    int32_t backspace();
    int32_t clearAll();
    int32_t op(char k) { return operate(k, false); }
    int32_t enter();
    int32_t recall();
    int32_t zeroFirstOperand();
    // Ends an exit k: the display is handed back as it stands (empty after an
    // error), and the pending operator and state are cleared.
    void exitWith(int32_t k);

    // The display (D, n) as handed back: nothing while the pad is emptied
    // (it shows "0" then).
    std::string text() const { return cleared_ ? std::string() : shown(); }
    bool error() const { return pending_ == -1; }
    double accumulator() const { return a_; }
    void setAccumulator(double a) { a_ = a; }
    // Formats the accumulator into the display (bxNumPadPrint).
    void print();

private:
    int32_t operate(char k, bool fromEnter);
    int32_t typed();
    int32_t refresh();
    int32_t finish();
    void setDisplay(std::string_view s);
    std::string shown() const { return display_.substr(0, static_cast<size_t>(length_)); }
    double valueOf(std::string_view s) const;
    // A finite number, blanks around it allowed.
    static bool numberOf(std::string_view s, double* value);
    bool arithmetic() const { return pending_ == '+' || pending_ == '-' || pending_ == '*' || pending_ == '/'; }

    NumPadView* view_ = nullptr;
    int32_t mode_ = 1;
    int32_t limit_ = kBxNumPadMost;
    std::string display_ = "0";
    int32_t length_ = 0;
    std::string initial_;
    double a_ = 0, b_ = 0;
    int32_t state_ = 2;    // -1 cleared, 0 operator given, 1 typing, 2 result shown
    int32_t pending_ = '=';  // 0, '+', '-', '*', '/', '=', or -1 error
    bool empty_ = false;
    bool cleared_ = false;    // emptied by the user, nothing typed since
    bool untouched_ = false;  // no key acted since the pad opened
};

}  // namespace bx

extern "C" {
// Opens sub-window 60 at (x, y) (-1, -1: centred). 0; 1 not opened or shown.
KV_EXPORT int32_t bxNumPadOpen(int32_t mode, int32_t x, int32_t y, const char* text, int32_t length);
// 0 go on, 1 Enter, 2 cancel, 3 not the pad's event, 4 nothing to do; the
// buffer gets the display (not terminated when it fills the capacity).
KV_EXPORT int32_t bxNumPadEvent(int32_t n, const double* point, int32_t code, char* buffer, int32_t capacity,
                                int32_t* length);
KV_EXPORT void bxNumPadPrint(void);
KV_EXPORT void bxNumPadClose(void);
}
