// The shell's pick loop: the edit commands' once they start; before, the
// shell's own point input answers and nothing is picked.
#include <gtest/gtest.h>

#include "edit/api.h"
#include "input/api.h"
#include "shell/services.h"
#include "shell_fixture.h"

namespace kvshell_picks_test {

using namespace kvshell_test;

// Two tables of late-bound entries decide who answers shellPickLoop. Each test copies the current
// table, puts a lambda in one entry and installs the copy, so the values that come back show which
// entry was reached.
class Picks : public ShellTest {};

TEST_F(Picks, WithoutTheEditCommandsThePointInputAnswersWithNothingPicked)
{
    InputApi input = kv::input::api();
    input.aqPoint = [](int32_t* window, int32_t* event, double*) {
        *window = 4;
        *event = 999;
        return int32_t{7};
    };
    kv::lateTable<InputApi>().install(&input);
    // n starts at 3, and the point input is never given it, so the 0 expected below must be
    // written by the loop itself. The 7 passes through as the result.
    int32_t window = 0, event = 0, keys[4] = {}, n = 3;
    EXPECT_EQ(shellPickLoop(&window, &event, keys, 4, &n), 7);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(window, 4);
    EXPECT_EQ(event, 999);
}

TEST_F(Picks, TheEditCommandsPickLoopIsCalledOnceItIsBound)
{
    EditApi e = kv::edit::api();
    e.b0PickLoop = [](int32_t* window, int32_t* event, int32_t* keys, int32_t room, int32_t* n) {
        *window = 2;
        *event = 1;
        keys[0] = 41;
        *n = room > 0 ? 1 : 0;
        return int32_t{0};
    };
    kv::lateTable<EditApi>().install(&e);
    int32_t window = 0, event = 0, keys[4] = {}, n = 0;
    // The double sees the 4 as its room and so reports one key.
    EXPECT_EQ(shellPickLoop(&window, &event, keys, 4, &n), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(keys[0], 41);
    EXPECT_EQ(window, 2);
    EXPECT_EQ(event, 1);
}

}  // namespace kvshell_picks_test
