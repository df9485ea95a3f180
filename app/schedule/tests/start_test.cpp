// Construction schedule and animation before it lands: no caller reaches it yet, so it has no
// table, and its start routine binds nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hlwaz/latebound.h"
#include "schedule/api.h"
#include "schedule/start.h"

namespace {

TEST(ScheduleStart, BindsNothing)
{
    const std::vector<std::string> before = kv::lateUnboundLines();
    kv::schedule::start();
    EXPECT_EQ(kv::lateUnboundLines(), before);
    for (const kv::LateTableBase* t : kv::lateTables()) EXPECT_NE(t->name(), "ScheduleApi");
}

}  // namespace
