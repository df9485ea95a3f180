// The program end through the shell's end sequence with the bindings klv
// makes: the view windows that the drawings' closing left are closed when
// the view module ends.
#include <gtest/gtest.h>

#include <algorithm>

#include "hlwaz/latebound.h"
#include "kvtest/viewwindow.h"
#include "shell/driver.h"
#include "shell/services.h"
#include "view/table.h"
#include "viewsession.h"

namespace programend_test {

class ProgramEnd : public kvtest::ViewWindows {
protected:
    void TearDown() override
    {
        setShellServices(nullptr);
        ViewWindows::TearDown();
    }
};

TEST_F(ProgramEnd, TheSessionEndClosesTheViewWindowsLeft)
{
    klvstart::bindViewSession();
    const auto unbound = kv::lateNames(kv::unboundEntries(shellServices()));
    EXPECT_EQ(std::find(unbound.begin(), unbound.end(), "awEnd"), unbound.end());
    ASSERT_EQ(open(1, 3, 1, 200, 100), 1);
    ASSERT_EQ(open(2, 3, 2, 200, 100), 2);
    kv::view::table().drawingSlot[1] = 2;  // a window of a second drawing
    ASSERT_NE(awGetWinFunc(1), 0);
    EXPECT_EQ(B1TERM(), 0);
    EXPECT_EQ(awGetWinFunc(1), 0);
    EXPECT_EQ(awGetWinFunc(2), 0);
}

}  // namespace programend_test
