// Drawing generation, hidden surfaces and shadows before it lands: its
// table's one entry stays null, and its start routine binds nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawgen/api.h"
#include "drawgen/start.h"
#include "hlwaz/latebound.h"

namespace {

TEST(DrawGenStart, BindsNothing)
{
    kv::lateTable<DrawGenApi>().install(nullptr);
    const std::vector<std::string> before = kv::lateUnboundLines();
    kv::drawgen::start();
    EXPECT_EQ(kv::lateUnboundLines(), before);
    EXPECT_EQ(kv::drawgen::api().bhArcMoveEnd, nullptr);
    EXPECT_EQ(kv::lateTable<DrawGenApi>().unbound().size(), 1u);
}

}  // namespace
