// The shell's waits: the point input's next event, where an input that
// cannot go on ends the run, and the input box, which the headless script
// answers for the shell's own asks and leaves to the shell for a caller's
// box with its own guidance text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "input/api.h"
#include "kvtest/fresh.h"
#include "shell/api.h"
#include "shell/driver.h"
#include "shell/script.h"
#include "shell/services.h"

namespace shellwaits_test {

class Waits : public kvtest::Fresh {};

TEST_F(Waits, TheShellsWaitEndsTheRunWhereThePointInputCannotGoOn)
{
    struct Case {
        int32_t status, result, source, code;
        bool ended;
    };
    static int32_t given = 0;
    for (const Case& c :
         {Case{0, 0, 5, 4, false}, Case{3, 3, 5, 4, false}, Case{2, 0, 0, 999, true}, Case{4, 0, 0, 999, true}}) {
        b1ResetDriver();
        given = c.status;
        InputApi in = kv::input::api();
        in.aqPoint = [](int32_t* source, int32_t* code, double*) {
            *source = 5;
            *code = 4;
            return given;
        };
        kv::lateTable<InputApi>().install(&in);
        int32_t source = 0, code = 0;
        EXPECT_EQ(b1PointWait(&source, &code), c.result) << c.status;
        EXPECT_EQ(source, c.source) << c.status;
        EXPECT_EQ(code, c.code) << c.status;
        EXPECT_EQ(b1InputEnded(), c.ended) << c.status;
    }
    // Without the point input the run ends at the first wait.
    b1ResetDriver();
    kv::lateTable<InputApi>().install(nullptr);
    int32_t source = 0, code = 0;
    EXPECT_EQ(b1PointWait(&source, &code), 0);
    EXPECT_EQ(code, 999);
    EXPECT_TRUE(b1InputEnded());
    b1ResetDriver();
}

// The script's box in a process of its own (the script stays installed):
// exit 0 when the caller's box went to the shell's routine and the shell's
// own ask was answered by the script (nothing typed: cancelled).
[[noreturn]] void askBoxes()
{
    static int shown = 0;
    ShellApi shell = kv::shell::api();
    shell.inputTextBox = [](int32_t, int32_t, int32_t, const char* guideText, const char*, const char*, char* buffer,
                            int32_t capacity, int32_t* length) -> int32_t {
        ++shown;
        if (std::strcmp(guideText, "own") != 0 || capacity < 2) std::_Exit(3);
        std::memcpy(buffer, "12", 2);
        *length = 2;
        return 0;
    };
    kv::lateTable<ShellApi>().install(&shell);
    b1InstallEmptyScript();
    char text[8] = {};
    int32_t length = 0;
    if (kv::shell::api().inputTextBox(10, 20, -1, "own", "own", "", text, 8, &length) != 0 || length != 2 || shown != 1)
        std::_Exit(1);
    length = 5;
    if (kv::shell::api().inputTextBox(-1, -1, 803, nullptr, "INPUT ID?", "", text, 8, &length) != -1 || shown != 1)
        std::_Exit(2);
    std::_Exit(0);
}

TEST_F(Waits, TheScriptAnswersTheShellsOwnInputBoxAndLeavesACallersBoxToTheShell)
{
    EXPECT_EXIT(askBoxes(), ::testing::ExitedWithCode(0), "");
}

}  // namespace shellwaits_test
