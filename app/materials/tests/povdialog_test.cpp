// The POV-Ray settings dialog driven by scripted clicks, key-ins and chooser
// answers.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "hlwaz/status.h"
#include "materials/povset.h"

namespace {

using kv::materials::PovDialogIo;
using kv::materials::povDialogIo;
using kv::materials::povSettings;

// One step: a click on (field, row, column) of sub-window 32, or an event.
struct Step {
    int32_t code, f = 0, row = 1, column = 1;
};

struct Script {
    std::deque<Step> steps;
    std::deque<std::string> typed;  // "\x01" ends the key-in with 999
    std::vector<int32_t> messages;
    int32_t chooser = 1;  // 1 cancelled
    Step last{};
    int32_t closedWaits = 0;  // waits while sub-window 32 was not open
};
Script* gScript = nullptr;

class PovDialog : public materialstest::DialogTest {
protected:
    Script script;
    void SetUp() override
    {
        DialogTest::SetUp();
        gScript = &script;
        // Sub-window 32 opens and closes as shipped; its events are scripted.
        auto& io = povDialogIo();
        io.wait = [](int32_t* source, int32_t* code) {
            if (!isOpen(32)) ++gScript->closedWaits;
            if (gScript->steps.empty()) {
                *source = 0, *code = 999;
                return;
            }
            gScript->last = gScript->steps.front();
            gScript->steps.pop_front();
            *source = 32;
            *code = gScript->last.code;
        };
        io.cell = [](int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
            *n = 32, *p = 1, *f = gScript->last.f, *row = gScript->last.row, *column = gScript->last.column;
        };
        io.keyIn = [](int32_t, const char*, int32_t capacity, char* buffer, int32_t* length) -> int32_t {
            const std::string t = gScript->typed.front();
            gScript->typed.pop_front();
            if (t == "\x01") return 999;
            *length = std::min<int32_t>(capacity, static_cast<int32_t>(t.size()));
            std::memcpy(buffer, t.data(), static_cast<size_t>(*length));
            return -1;
        };
        io.chooseColour = [](int32_t* rgb) -> int32_t {
            if (gScript->chooser == 0) rgb[0] = rgb[1] = rgb[2] = 255;
            return gScript->chooser;
        };
        io.textEdit = [](char* buffer, int32_t, int32_t* length, int32_t*, int32_t*) -> int32_t {
            std::memcpy(buffer, "#include \"x.inc\"", 16);
            *length = 16;
            return 0;
        };
        io.message = [](int32_t number) { gScript->messages.push_back(number); };
    }
    int32_t run()
    {
        int32_t window = 0, event = 0;
        return cvsprm(&window, &event);
    }
    static Step click(int32_t f, int32_t row = 1, int32_t column = 1) { return {1, f, row, column}; }
    static Step ok() { return click(1, 1, 1); }
    static Step cancel() { return click(1, 1, 2); }
};

TEST_F(PovDialog, TheQualityTakesZeroToElevenAndTheHighQualityCheckFollowsIt)
{
    struct Case {
        const char* typed;
        int32_t quality, highQuality;
        size_t messages;
    } cases[] = {{"12", 8, 0, 1}, {"-1", 8, 0, 1}, {"x", 8, 0, 1}, {"9", 9, 1, 0}, {"11", 11, 1, 0}, {"0", 0, 0, 0}};
    for (const Case& c : cases) {
        kv::materials::resetPovSettings();
        script = Script{};
        script.steps = {click(16), ok()};
        script.typed = {c.typed};
        EXPECT_EQ(run(), 0) << c.typed;
        EXPECT_EQ(povSettings().quality, c.quality) << c.typed;
        EXPECT_EQ(povSettings().highQuality, c.highQuality) << c.typed;
        EXPECT_EQ(script.messages.size(), c.messages) << c.typed;
    }
    // Typing 8 with the check set clears it.
    povSettings().quality = 10;
    script = Script{};
    script.steps = {click(16), ok()};
    script.typed = {"8"};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(povSettings().highQuality, 0);
}

TEST_F(PovDialog, TheHighQualityCheckRaisesOrLowersTheQuality)
{
    povSettings().quality = 10;
    script.steps = {click(14), ok()};  // opened set: switched off
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(povSettings().quality, 8);
    script.steps = {click(15), ok()};  // on from 8
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(povSettings().quality, 11);
    povSettings().quality = 4;
    script.steps = {click(14), click(14), ok()};  // on (11) then off (8)
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(povSettings().quality, 8);
}

TEST_F(PovDialog, AntiAliasingSwitchedOffAndOnKeepsItsThreshold)
{
    script.steps = {click(11), ok()};
    EXPECT_EQ(run(), 0);
    EXPECT_FLOAT_EQ(povSettings().antiAlias, -0.3f);
    script.steps = {click(12), ok()};
    EXPECT_EQ(run(), 0);
    EXPECT_FLOAT_EQ(povSettings().antiAlias, 0.3f);
    // A threshold typed while off switches it on; a bad text keeps it.
    povSettings().antiAlias = -0.3f;
    script.steps = {click(13), click(13), ok()};
    script.typed = {"0.5", "a"};
    EXPECT_EQ(run(), 0);
    EXPECT_FLOAT_EQ(povSettings().antiAlias, 0.5f);
    EXPECT_EQ(script.messages, (std::vector<int32_t>{4001}));
}

TEST_F(PovDialog, WidthAndHeightAreTypedOnlyInSizeModeOne)
{
    script.steps = {click(4), click(5), ok()};  // mode 0: ignored, nothing typed
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(povSettings().outputWidth, 320);
    script.steps = {click(2, 4), click(4), click(5), click(5), ok()};
    script.typed = {"640", "480", "4x"};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(povSettings().sizeMode, 1);
    EXPECT_EQ(povSettings().outputWidth, 640);
    EXPECT_EQ(povSettings().outputHeight, 480);
    EXPECT_EQ(script.messages, (std::vector<int32_t>{4001}));
    script.steps = {click(3, 2), ok()};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(povSettings().sizeMode, 2);
}

TEST_F(PovDialog, LeavingWithoutOkRestoresAllButAConfirmedIncludeText)
{
    script.steps = {click(2, 4), click(16), click(11), click(6, 2), click(10), cancel()};
    script.typed = {"3"};
    EXPECT_EQ(run(), 2);
    EXPECT_EQ(azerr, 2);
    const PovOutputSettings& s = povSettings();
    EXPECT_EQ(s.sizeMode, 0);
    EXPECT_EQ(s.quality, 8);
    EXPECT_FLOAT_EQ(s.antiAlias, 0.3f);
    EXPECT_EQ(s.backgroundMode, 0);
    EXPECT_EQ(std::string(s.include, static_cast<size_t>(s.includeLength)), "#include \"x.inc\"");
    // 999 from a key-in ends the dialog with 1 and restores too.
    script.steps = {click(16)};
    script.typed = {"\x01"};
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(azerr, 1);
    // Right button and closing cancel.
    script.steps = {{3}};
    EXPECT_EQ(run(), 2);
    script.steps = {{15}};
    EXPECT_EQ(run(), 2);
    // Every wait saw the shipped sub-window open; every way out closed it.
    EXPECT_EQ(script.closedWaits, 0);
    EXPECT_FALSE(isOpen(32));
}

TEST_F(PovDialog, ASwatchSelectsTheColourModeAndItsColourIsTakenAtOk)
{
    script.steps = {click(8), cancel()};
    EXPECT_EQ(run(), 2);
    EXPECT_EQ(povSettings().backgroundMode, 0);  // cancelled: restored
    script.steps = {click(9), ok()};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(povSettings().backgroundMode, 1);  // chooser cancelled, mode still 1
    // O K stored the working colours: 0.3 x 255 truncated, over 255.
    EXPECT_FLOAT_EQ(povSettings().background1[0], 76 / 255.0f);
    script.chooser = 0;
    script.steps = {click(8), cancel()};
    EXPECT_EQ(run(), 2);
    EXPECT_FLOAT_EQ(povSettings().background1[0], 76 / 255.0f);  // only the working colour changed
    script.steps = {click(8), ok()};
    EXPECT_EQ(run(), 0);
    EXPECT_FLOAT_EQ(povSettings().background1[0], 1.0f);
}

// Field 10 opens the text dialog (sub-window 241, no 選択>>) on the
// include text; what it confirms stays even when the settings dialog is
// then cancelled.
TEST_F(PovDialog, TheIncludeTextIsEditedInTheTextDialog)
{
    PovDialogIo& io = povDialogIo();
    const PovDialogIo scripted = io;
    kv::materials::resetPovDialogIo();
    const auto textEdit = io.textEdit;
    io = scripted;
    io.textEdit = textEdit;
    PovOutputSettings& s = povSettings();
    std::memcpy(s.include, "#a", 3);
    s.includeLength = 2;
    bool noSelect = false;
    steps.push_back([&] {
        kvui::Hwnd select = nullptr;
        bxControlHandle(241, 2, 3, &select);
        noSelect = isOpen(241) && select == nullptr;
    });
    typeText(u"b");
    clickButton(241, 2, 1);
    script.steps = {click(10), cancel()};
    EXPECT_EQ(run(), 2);
    EXPECT_TRUE(noSelect);
    EXPECT_EQ(std::string(s.include, static_cast<size_t>(s.includeLength)), "#ab");
    EXPECT_EQ(s.include[3], '\0');
    EXPECT_FALSE(isOpen(241));
}

}  // namespace
