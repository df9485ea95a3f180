// The hidden-line pass's switches of the generators and expanders.
#include "graphics/hlrswitches.h"

#include <gtest/gtest.h>

namespace {

using kv::graphics::HlrSwitch;
using kv::graphics::HlrSwitchScope;

// A scope puts back the value it found, not a default, so switch A runs 5, 2, 1 and then returns
// through 2 to 5 as the blocks close.
TEST(HlrSwitches, ScopesNestAndPutBackWhatTheyFound)
{
    kv::graphics::resetHlrSwitches();
    EXPECT_EQ(agGetSolidOutputMode(), 0);
    EXPECT_EQ(agGetHlrSwitchA(), 0);
    EXPECT_EQ(agGetHlrSwitchB(), 0);
    agSetHlrSwitchA(5);
    {
        HlrSwitchScope a(HlrSwitch::A, 2);
        HlrSwitchScope solid(HlrSwitch::SolidOutputMode, 2);
        {
            HlrSwitchScope inner(HlrSwitch::A, 1);
            EXPECT_EQ(agGetHlrSwitchA(), 1);
        }
        EXPECT_EQ(agGetHlrSwitchA(), 2);
        EXPECT_EQ(agGetSolidOutputMode(), 2);
        // B has no scope here, so its 0 shows that a scope changes only the switch it names.
        EXPECT_EQ(agGetHlrSwitchB(), 0);
    }
    EXPECT_EQ(agGetHlrSwitchA(), 5);
    EXPECT_EQ(agGetSolidOutputMode(), 0);
    kv::graphics::resetHlrSwitches();
    EXPECT_EQ(agGetHlrSwitchA(), 0);
}

}  // namespace
