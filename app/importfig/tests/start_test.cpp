// Dimension and pipe figures: its callers call its builders directly, so it has no
// table, and its start routine binds nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hlwaz/latebound.h"
#include "importfig/start.h"

namespace {

TEST(ImportFigStart, BindsNothing)
{
    const std::vector<std::string> before = kv::lateUnboundLines();
    kv::importfig::start();
    EXPECT_EQ(kv::lateUnboundLines(), before);
    for (const kv::LateTableBase* t : kv::lateTables()) EXPECT_NE(t->name(), "ImportFigApi");
}

}  // namespace
