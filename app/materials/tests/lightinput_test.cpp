// The light input window over the shipped sub-window 55, opened from the
// 拡 張 cell of the material page: the shininess typed in percent, the
// colours picked on the colour bar, and what each hands out.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "materials/attrsets.h"
#include "materials/colours.h"
#include "materials/lights.h"
#include "materials/matpage.h"
#include "materials/panels.h"

namespace lightinput_test {

using namespace kv::materials;

// What the replaced input functions answer and what they were given. A test sets the pressed cell
// in `f` and `row`, the texts in `typed`, and in `endN` and `endCode` the event that ends a
// key-in; `pickedNumber` 0 stands for no colour picked. `initials` and `messages` collect what the
// window showed.
struct Script {
    std::deque<std::string> typed;
    std::vector<std::string> initials;
    std::vector<int32_t> messages;
    int32_t f = 0, row = 0, pickedNumber = 0;
    int32_t endN = 55, endCode = -1;
};
// The hooks are lambdas without captures, so they reach the running test's script through this
// pointer; SetUp must set it before any hook can run.
Script* gS = nullptr;

// Presses go through bcPanelDispatch as in the program, while the pressed cell, the key-in and the
// colour bar are replaced by the script. The attribute tables and panels are shared by the
// program, so SetUp puts them back to their start before it opens the material page.
class LightInput : public materialstest::DialogTest {
protected:
    Script script;

    void SetUp() override
    {
        DialogTest::SetUp();
        bcInitTables();
        resetAttrSets();
        bcAttrSetsInit();
        resetToolPanels();
        resetMaterialPage();
        clearChangedSlots();
        gS = &script;
        MaterialPageIo& page = materialPageIo();
        // Both cell hooks read the same `f`: it means a field of window 54 or of window 55,
        // depending on which window the event is sent to.
        page.cell = [](int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
            *n = 54, *p = 1, *f = gS->f, *row = 1, *column = 1;
        };
        page.message = [](int32_t number, int32_t) { gS->messages.push_back(number); };
        LightInputIo& io = lightInputIo();
        io.cell = [](int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
            *n = 55, *p = 1, *f = gS->f, *row = gS->row, *column = 1;
        };
        io.keyIn = [](const char* initial, char* buffer, int32_t capacity, int32_t* length, int32_t* outN,
                      int32_t* outCode) -> int32_t {
            // The initial text and the ending event are recorded before the test for an empty
            // script, so a key-in without text reports them too.
            gS->initials.push_back(initial);
            *outN = gS->endN, *outCode = gS->endCode;
            if (gS->typed.empty()) return 1;
            // Cut to the capacity, so the copy below cannot run past the caller's buffer.
            const std::string t = gS->typed.front().substr(0, static_cast<size_t>(capacity));
            gS->typed.pop_front();
            std::memcpy(buffer, t.data(), t.size());
            *length = static_cast<int32_t>(t.size());
            return 0;
        };
        io.pick = [](int32_t*, int32_t*, int32_t* buffer, int32_t, int32_t* count, int32_t, int32_t* rgb) {
            if (gS->pickedNumber == 0) return int32_t{1};
            // An RGB record: no colour the rows take for their defaults.
            const float colour[3] = {0.1f * static_cast<float>(gS->pickedNumber), 0.3f, 0.5f};
            // Three integers and three floats are 24 bytes, which is the count of 3 words of 8
            // bytes given back.
            const int32_t words[3] = {74, 2, 0};
            std::memcpy(buffer, words, sizeof words);
            std::memcpy(buffer + 3, colour, sizeof colour);
            *count = 3;
            // The same colour in whole steps up to 255, cut and not rounded: 0.5 gives 127.
            for (int k = 0; k < 3; ++k) rgb[k] = static_cast<int32_t>(colour[k] * 255);
            return int32_t{0};
        };
        // The start routine's forwarding of the window's events.
        setPanelHandler(55, bclighinp);
        ASSERT_EQ(bcOpenMaterialPanel(), 0);
    }
    void TearDown() override
    {
        // The hooks go back to their defaults and the handler is taken out before the windows
        // close, the light input before the material page it was opened from.
        lightInputIo() = LightInputIo{};
        setPanelHandler(55, nullptr);
        bcCloseLightInput();
        bcCloseMaterialPanel();
        resetMaterialPage();
        resetToolPanels();
        DialogTest::TearDown();
    }
    // A press on row `row` of window 55 (field 7) with what is typed; the
    // words handed out.
    std::vector<int32_t> press(int32_t row, std::initializer_list<std::string> typed = {}, int32_t* result = nullptr)
    {
        script.f = 7;
        script.row = row;
        script.typed.assign(typed.begin(), typed.end());
        // 800 integers are the 400 double words named as the capacity below. The filling of -7
        // makes a word that was counted but not written stand out.
        std::vector<int32_t> buffer(800, -7);
        int32_t window = 55, event = 1, count = 0;
        const int32_t r = bcPanelDispatch(&window, &event, buffer.data(), 400, &count);
        if (result) *result = r;
        // The count is in double words, so it is doubled for integers; with 0 the caller gets an
        // empty vector.
        buffer.resize(2 * static_cast<size_t>(count));
        return buffer;
    }
};

TEST_F(LightInput, TheExtensionCellOpensAndClosesTheWindow)
{
    EXPECT_FALSE(isOpen(55));
    // Field 12 of window 54 works as a switch: the first press opens window 55 and the same press
    // again closes it.
    script.f = 12;
    std::vector<int32_t> buffer(800);
    int32_t window = 54, event = 1, count = 0;
    bcPanelDispatch(&window, &event, buffer.data(), 400, &count);
    EXPECT_TRUE(isOpen(55));
    EXPECT_EQ(bcOpenLightInput(), 1) << "already shown";
    // Window and event are passed by address and may come back changed, so both are set again
    // before each dispatch.
    window = 54, event = 1;
    bcPanelDispatch(&window, &event, buffer.data(), 400, &count);
    EXPECT_FALSE(isOpen(55));
    EXPECT_EQ(bcCloseLightInput(), 1) << "not open";
    ASSERT_EQ(bcOpenLightInput(), 0);
    window = 55, event = 15;
    bcPanelDispatch(&window, &event, buffer.data(), 400, &count);
    EXPECT_FALSE(isOpen(55)) << "closed by its close box";
}

TEST_F(LightInput, ShininessIsTypedInPercentAndShownAsItWasTyped)
{
    ASSERT_EQ(bcOpenLightInput(), 0);
    std::vector<int32_t> out = press(4, {"100"});
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], 81);
    double shininess = 0;
    bcGetAttrDouble(81, &shininess);
    // 100 percent is stored as 128, so a percent counts 1.28 and 35 is stored as 44.8.
    EXPECT_DOUBLE_EQ(shininess, 128.0);
    press(4, {"35"});
    press(4, {"101"});
    EXPECT_EQ(script.messages, std::vector<int32_t>{32});
    bcGetAttrDouble(81, &shininess);
    EXPECT_DOUBLE_EQ(shininess, 35 * 1.28) << "101 keeps the old value";
    // Three key-ins, each starting from the value before it: 50 at the start, 100 after the first
    // and 35 after the second. The refused 101 comes too late to show here.
    EXPECT_EQ(script.initials, (std::vector<std::string>{"50", "100", "35"})) << "35 typed shows 35 at the next key-in";
    out = press(4, {});
    EXPECT_TRUE(out.empty()) << "an empty key-in changes nothing";
    // A key-in ended by another window's press hands that event back.
    script.endN = 401, script.endCode = 1;
    int32_t result = 0;
    out = press(4, {"20"}, &result);
    // The 20 is dropped although it was typed, because the key-in ended on window 401 and not on
    // 55; the value stays at 44.8.
    EXPECT_EQ(result, 1);
    bcGetAttrDouble(81, &shininess);
    EXPECT_DOUBLE_EQ(shininess, 35 * 1.28);
}

TEST_F(LightInput, APickedColourGoesIntoItsRowsRecord)
{
    ASSERT_EQ(bcOpenLightInput(), 0);
    struct Case {
        int32_t row, kind;
    };
    // Row 4 is left out because it holds the shininess, which is typed and not picked.
    for (const Case c : {Case{1, 77}, Case{2, 78}, Case{3, 79}, Case{5, 80}}) {
        // The number sets the red part, so each row gets its own colour (row 2 has 0.2) and a
        // value stored under the wrong kind would show.
        script.pickedNumber = c.row;
        const std::vector<int32_t> out = press(c.row);
        ASSERT_GE(out.size(), 2u) << c.row;
        EXPECT_EQ(out[0], c.kind);
        EXPECT_EQ(bcAttrIsOn(c.kind), 1);
        float v[3] = {};
        int32_t form = 0;
        bcGetAttrColour(c.kind, v, &form);
        EXPECT_EQ(form, 0);
        EXPECT_FLOAT_EQ(v[0], 0.1f * static_cast<float>(c.row));
        EXPECT_FLOAT_EQ(v[2], 0.5f);
    }
    // With 0 the bar returns 1 and writes no colour; the dispatch passes the 1 on and hands out no
    // words.
    script.pickedNumber = 0;
    int32_t result = 0;
    const std::vector<int32_t> out = press(2, {}, &result);
    EXPECT_EQ(result, 1) << "the bar's result comes back";
    EXPECT_TRUE(out.empty());
}

}  // namespace lightinput_test
