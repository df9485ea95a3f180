// The headless test script's end: a program that keeps asking for points
// after the script's input has ended is stopped instead of spinning (the
// first ask is given Esc to read, as a waiting command's end).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "kvui/window.h"
#include "shell/script.h"

namespace shellscript_test {

// Asks for points as a loop that ignores the end would: 1 when a wait the
// script answered was not answered as the end, else it never returns normally.
[[noreturn]] void askForEver()
{
    b1InstallEmptyScript();
    for (int i = 0; i < 5000; ++i) {
        int32_t source = 0, code = 0;
        if (b1ScriptPointTurn(&source, &code) == 0) {
            // It reads the window layer, as the point input does when told to.
            kvui::Msg m;
            while (kvui::peekMessage(&m, nullptr, 0, 0, kvui::PM_REMOVE)) {
            }
            continue;
        }
        if (code != 999) std::_Exit(1);
    }
    std::_Exit(0);
}

TEST(ScriptEnd, AProgramAskingForPointsForEverAfterTheEndIsStopped)
{
    EXPECT_EXIT(askForEver(), ::testing::ExitedWithCode(3), "still asks for points after the end of its input");
}

}  // namespace shellscript_test
