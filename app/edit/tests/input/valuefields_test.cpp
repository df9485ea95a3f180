// The value fields of the edit inputs with scripted cells and typing: count
// limits, the drawing-scale conversion of lengths, Tab cycling, and the
// stored values read and shown by window.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "edit/editinput.h"
#include "edit/inputhooks.h"
#include "edit/notice.h"
#include "editinput_fixture.h"
#include "view/table.h"

namespace {

// One scripted answer of the keyNumber hook. The defaults stand for an accepted entry ended by
// Enter, so a test can write just the text.
struct Typing {
    std::string text;
    int32_t endCode = -1;  // -1 Enter, 30 a key (Tab with key 9), 999 end of input
    int32_t status = 0;    // 1 cancelled
};

// What the hooks answer and what they saw. The window and field are reported as the clicked cell,
// typing is used up from the front, and the last two vectors record each field asked for and each
// message number sent.
struct Script {
    int32_t window = 236, field = 1;
    std::deque<Typing> typing;
    std::vector<int32_t> fieldsTyped;
    std::vector<int32_t> messages;
};

// The hooks are lambdas without captures, so they reach the script through this function. The
// object outlives a test, which is why SetUp replaces it.
Script& script()
{
    static Script s;
    return s;
}

class ValueFieldsTest : public edittest::EditInputWindows {
protected:
    void SetUp() override
    {
        EditInputWindows::SetUp();
        script() = Script{};
        ASSERT_EQ(fake(1, 3, 1), 1);
        // Window 1 is current and its scale is at index 0. A scale of 1 stores typed lengths
        // unchanged.
        awCurWin = 1;
        kv::view::table().drawScale[0] = 1.0;
        kv::edit::InputHooks h{};
        h.eventCell = [](int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
            *n = script().window;
            *p = 1;
            *f = script().field;
            *row = *column = 1;
        };
        h.keyNumber = [](int32_t, int32_t n, int32_t, int32_t f, int32_t, int32_t, const char*, int32_t, char* buffer,
                         int32_t capacity, int32_t* length, int32_t* outN, int32_t* outCode) {
            script().fieldsTyped.push_back(f);
            // Running out of scripted entries answers as cancelled, so an input that asks once too
            // often ends. The field is recorded before this, so the extra request still shows in
            // fieldsTyped.
            if (script().typing.empty()) return int32_t{1};
            const Typing t = script().typing.front();
            script().typing.pop_front();
            *length = std::min(static_cast<int32_t>(t.text.size()), capacity);
            // The text goes over without a terminating zero; its length, cut to the capacity, is
            // all that marks its end.
            std::memcpy(buffer, t.text.data(), static_cast<size_t>(*length));
            *outN = n;
            *outCode = t.endCode;
            return t.status;
        };
        h.eventKey = [] { return int32_t{9}; };
        kv::edit::setInputHooks(&h);
        kv::edit::setMessageSinkForTest([](const char*, int32_t number, int32_t) { script().messages.push_back(number); });
    }
    void TearDown() override
    {
        kv::edit::setMessageSinkForTest(nullptr);
        EditInputWindows::TearDown();
    }
    // Sends event 1 from the scripted window through b0medd. The status starts at -1, which no
    // test expects, so a call that sets none is noticed.
    int32_t press(double* result)
    {
        int32_t source = script().window, event = 1, status = -1;
        b0medd(&source, &event, result, &status);
        return status;
    }
};

struct CountCase {
    const char* text;
    int32_t message;  // 0 accepted
};

// A refused count sends its message and asks for the same field again, where 3 is then accepted;
// an accepted count leaves that second entry unused. The stored count starts at 7, a value no case
// produces.
TEST_F(ValueFieldsTest, CountsOutsideOneToHundredAreRefused)
{
    constexpr CountCase kCases[] = {{"0", 4002}, {"101", 4003}, {"abc", 4001}, {"1", 0}, {"100", 0}};
    for (const CountCase& c : kCases) {
        script() = Script{};
        script().window = 237;
        script().field = 2;
        EditInputState.repeatCount = 7;
        script().typing = {{c.text}, {"3"}};  // a refused count is typed again
        double result[12] = {};
        EXPECT_EQ(press(result), 0) << c.text;
        if (c.message != 0) {
            EXPECT_EQ(script().messages, std::vector<int32_t>{c.message}) << c.text;
            EXPECT_EQ(script().fieldsTyped, (std::vector<int32_t>{2, 2})) << c.text;
            EXPECT_EQ(EditInputState.repeatCount, 3);
        } else {
            EXPECT_TRUE(script().messages.empty()) << c.text;
            EXPECT_EQ(EditInputState.repeatCount, std::atoi(c.text));
        }
    }
}

// A length is divided by the drawing scale before it is stored: 1000 typed at 1:100 becomes 10,
// both in the stored field and in the result.
TEST_F(ValueFieldsTest, LengthsAreTypedAtTheDrawingScale)
{
    kv::view::table().drawScale[0] = 100.0;
    script().typing = {{"1000"}};
    double result[12] = {};
    EXPECT_EQ(press(result), 0);
    EXPECT_DOUBLE_EQ(EditInputState.fieldValues[0], 10.0);
    EXPECT_DOUBLE_EQ(result[0], 10.0);
}

// Starting in field 4, Tab leads to 5 and then round to 1, where Enter ends the input. The 30 from
// field 4 appears in result[3] and result[9], the 1 from field 5 becomes the repeat count, and the
// 2 from field 1 lands in result[0].
TEST_F(ValueFieldsTest, TabOnTheLastFieldGoesToTheFirst)
{
    script().window = 239;
    script().field = 4;
    script().typing = {{"30", 30}, {"1", 30}, {"2", -1}};
    double result[12] = {};
    EXPECT_EQ(press(result), 0);
    EXPECT_EQ(script().fieldsTyped, (std::vector<int32_t>{4, 5, 1}));
    EXPECT_DOUBLE_EQ(result[3], 30);
    EXPECT_DOUBLE_EQ(result[9], 30);
    EXPECT_DOUBLE_EQ(result[0], 2);
    EXPECT_EQ(EditInputState.repeatCount, 1);
}

TEST_F(ValueFieldsTest, StatusesOfCancelCloseAndEnd)
{
    double result[12] = {};
    script().typing = {{"5", -1, 1}};
    EXPECT_EQ(press(result), 1);
    script().typing = {{"5", 999}};
    EXPECT_EQ(press(result), 3);
    // Event 15 gives status 2 with no typing scripted. It is sent directly because press always
    // sends event 1.
    int32_t source = 236, event = 15, status = -1;
    b0medd(&source, &event, result, &status);
    EXPECT_EQ(status, 2);
}

// For window 239 the value at index 9 is kept in fieldValues[3]. Windows 235 and 238 take one
// value each, so showing the same array there must leave 45 in place, although shown[3] is 0.
TEST_F(ValueFieldsTest, GetAndShowFollowTheWindowsLayout)
{
    const double shown[12] = {1, 2, 3, 0, 0, 0, 0, 0, 0, 45};
    b0meddShow(239, shown);
    double got[12] = {};
    b0meddGet(239, got);
    EXPECT_DOUBLE_EQ(got[2], 3);
    EXPECT_DOUBLE_EQ(got[9], 45);
    b0meddShow(235, shown);
    double one[12] = {};
    b0meddGet(238, one);
    EXPECT_DOUBLE_EQ(one[0], 1);
    EXPECT_DOUBLE_EQ(EditInputState.fieldValues[3], 45);  // untouched by a one-value window
}

}  // namespace
