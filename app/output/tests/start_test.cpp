// Print, PDF, video and image output before it lands: no caller reaches it yet, so it has no
// table, and its start routine binds nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hlwaz/latebound.h"
#include "output/api.h"
#include "output/start.h"

namespace {

TEST(OutputStart, BindsNothing)
{
    const std::vector<std::string> before = kv::lateUnboundLines();
    kv::output::start();
    EXPECT_EQ(kv::lateUnboundLines(), before);
    for (const kv::LateTableBase* t : kv::lateTables()) EXPECT_NE(t->name(), "OutputApi");
}

}  // namespace
