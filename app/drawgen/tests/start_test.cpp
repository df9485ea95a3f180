// Drawing generation, hidden surfaces and shadows before it lands: no caller reaches it yet, so it has no
// table, and its start routine binds nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hlwaz/latebound.h"
#include "drawgen/api.h"
#include "drawgen/start.h"

namespace {

TEST(DrawGenStart, BindsNothing)
{
    const std::vector<std::string> before = kv::lateUnboundLines();
    kv::drawgen::start();
    EXPECT_EQ(kv::lateUnboundLines(), before);
    for (const kv::LateTableBase* t : kv::lateTables()) EXPECT_NE(t->name(), "DrawGenApi");
}

}  // namespace
