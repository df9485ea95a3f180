// The numeric pad: its state machine run by key sequences, and the pad
// window opened over a number cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/keyin.h"
#include "forms/numpad.h"
#include "toolkit_fixture.h"

namespace kvforms_numpad_test {
namespace {

using bx::NumPadMachine;

// Runs keys on a fresh pad: digits, ". + - * / =", 'n' sign change, 'z' "00",
// 'Z' "000", 'b' backspace, 'c' clear all, 'E' Enter, 'r' recall.
struct Outcome {
    int32_t exit = 0;
    std::string text;
    std::vector<std::string> after;  // the display after each key
};
Outcome run(int32_t mode, int32_t capacity, const std::string& keys, const std::string& initial = "") {
    NumPadMachine pad;
    pad.open(mode, initial, nullptr);
    pad.setLimit(capacity);
    Outcome r;
    for (char k : keys) {
        int32_t e = 0;
        switch (k) {
        case '.': e = pad.point(); break;
        case '+': case '-': case '*': case '/': case '=': e = pad.op(k); break;
        case 'n': e = pad.changeSign(); break;
        case 'z': e = pad.zeros(2); break;
        case 'Z': e = pad.zeros(3); break;
        case 'b': e = pad.backspace(); break;
        case 'c': e = pad.clearAll(); break;
        case 'E': e = pad.enter(); break;
        case 'r': e = pad.recall(); break;
        default: e = pad.digit(k); break;
        }
        r.after.push_back(pad.text());
        if (e != NumPadMachine::kDone) {
            r.exit = e;
            break;
        }
    }
    r.text = pad.text();
    return r;
}

TEST(NumPad, KeySequencesGiveTheTextsOfACalculator) {
    struct Case {
        int32_t mode, capacity;
        const char* keys;
        int32_t exit;
        const char* text;
    };
    const Case cases[] = {
        {1, 23, "12+3E", 1, "15"},      {1, 23, "E", 1, "77"},      // Enter before typing keeps the cell's value
        {1, 23, "cE", 1, ""},                                       // cleared: no text, the caller's "no value"
        {1, 23, "12bbE", 1, ""},                                    // backspaced to nothing: the same
        {1, 23, "c5E", 1, "5"},                                     // typed again after clearing
        {1, 23, "5+3bE", 1, "5"},                                   // an operand emptied under a pending sum
        {2, 8, "1/3=E", 1, "0.333333"}, {2, 23, "1.5*4E", 1, "6"},  // zeros and the point at the end are cut
        {1, 23, "7/0=", 0, "E"},                                    // division by zero
        {1, 23, "9-12E", 1, "-3"},      {1, 23, "12bb5E", 1, "5"},  // backspace to empty leaves "0", then 5 replaces it
        {1, 23, "5.5E", 1, "55"},                                   // no point in integer mode
        {1, 4, "12345E", 1, "1234"},                                // the capacity bounds the typing
        {1, 23, "0z", 0, "0"},                                      // "00" on "0" does nothing
        {1, 23, "5nbz", 0, "-0"},                                   // on a lone minus sign: "-0"
        {1, 3, "12z", 0, "12"},                                     // one place left: nothing
        {1, 23, "2+3=nE", 1, "-5"},                                 // sign change on the shown result makes it editable
        {1, 23, "42r", 0, "77"},                                    // recall the initial value
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.mode, c.capacity, c.keys, "77");
        EXPECT_EQ(r.exit, c.exit) << c.keys;
        EXPECT_EQ(r.after.back(), c.text) << c.keys;
    }
}

TEST(NumPad, EnterBeforeAnyKeyKeepsTheCellsValue) {
    struct Case {
        int32_t mode, capacity;
        const char* initial;
        const char* keys;
        const char* text;
    };
    const Case cases[] = {
        {2, 23, "12.5", "E", "12.5"},
        {2, 10, " -1034.0", "E", "-1034"},  // blanks around a number
        {1, 23, "12.5", "E", "12"},         // integer mode keeps the integer part
        {2, 23, "12.5", "-750E", "-750"},   // the pad calculates from 0: minus 750
        {2, 23, "12.5", "3E", "3"},         // a digit starts a new number
        {2, 23, "12.5", "=E", "0"},         // any key acts on the calculation
        {1, 23, "abc", "E", "0"},           // not a number: the pad starts from 0
        {1, 23, "", "E", "0"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.mode, c.capacity, c.keys, c.initial);
        EXPECT_EQ(r.exit, NumPadMachine::kEnter) << c.initial << " " << c.keys;
        EXPECT_EQ(r.text, c.text) << c.initial << " " << c.keys;
    }
}

TEST(NumPad, EqualsRepeatsTheLastOperation) {
    NumPadMachine pad;
    pad.open(1, "", nullptr);
    for (char k : std::string("2+3")) k == '+' ? pad.op('+') : pad.digit(k);
    pad.op('=');
    EXPECT_EQ(pad.accumulator(), 5);
    pad.op('=');
    EXPECT_EQ(pad.accumulator(), 8);
}

TEST(NumPad, AfterAnErrorOnlyClearAllEscAndTheEndKeysAct) {
    NumPadMachine pad;
    pad.open(1, "", nullptr);
    for (char k : std::string("65536")) pad.digit(k);
    pad.op('*');
    for (char k : std::string("65536")) pad.digit(k);
    EXPECT_EQ(pad.op('='), NumPadMachine::kDone);
    EXPECT_TRUE(pad.error());
    EXPECT_EQ(pad.text(), "E");
    pad.digit('1');
    pad.op('+');
    pad.point();
    pad.changeSign();
    pad.backspace();
    EXPECT_TRUE(pad.error()) << "an operator does not clear the error";
    EXPECT_EQ(pad.text(), "E");
    EXPECT_EQ(pad.enter(), NumPadMachine::kDone) << "Enter does not end the input";
    pad.clearAll();
    EXPECT_FALSE(pad.error());
    pad.digit('4');
    EXPECT_EQ(pad.enter(), NumPadMachine::kEnter);
    EXPECT_EQ(pad.text(), "4");
}

TEST(NumPad, ResultsAreFormattedIntoTheCapacity) {
    struct Case {
        int32_t mode;
        double value;
        int32_t capacity;
        const char* text;
    };
    const Case cases[] = {
        {2, 1.0 / 3, 8, "0.333333"}, {2, 2.5, 23, "2.5"},      {2, -0.125, 6, "-0.125"},
        {2, 123456789.0, 5, "E"},    {2, 1234.5678, 6, "1234.6"}, {2, 100.0, 23, "100"},
        {2, 2.0 / 3, 4, "0.67"},     {1, 2147483647.0, 23, "2147483647"}, {1, 2147483648.0, 23, "E"},
        {1, -7.9, 23, "-7"},         {1, 12345.0, 4, "E"},     {1, -3e9, 23, "E"},
    };
    for (const Case& c : cases) {
        NumPadMachine pad;
        pad.open(c.mode, "", nullptr);
        pad.setLimit(c.capacity);
        pad.setAccumulator(c.value);
        pad.print();
        EXPECT_EQ(pad.text(), c.text) << c.value << " in " << c.capacity;
    }
}

}  // namespace
}  // namespace kvforms_numpad_test
