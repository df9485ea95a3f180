// Element transform editor before it lands: no caller reaches it yet, so it has no
// table, and its start routine binds nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hlwaz/latebound.h"
#include "transform/api.h"
#include "transform/start.h"

namespace {

TEST(TransformStart, BindsNothing)
{
    const std::vector<std::string> before = kv::lateUnboundLines();
    kv::transform::start();
    EXPECT_EQ(kv::lateUnboundLines(), before);
    for (const kv::LateTableBase* t : kv::lateTables()) EXPECT_NE(t->name(), "TransformApi");
}

}  // namespace
