// Dimension editing before it lands: its table (the transform mode's
// dimension editors) keeps every entry on its default, and its start routine
// binds nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hlwaz/latebound.h"
#include "dimedit/api.h"
#include "dimedit/start.h"

namespace {

TEST(DimEditStart, BindsNothing)
{
    const std::vector<std::string> before = kv::lateUnboundLines();
    kv::dimedit::start();
    EXPECT_EQ(kv::lateUnboundLines(), before);
    EXPECT_EQ(kv::lateTable<DimEditApi>().unbound().size(), kv::lateTable<DimEditApi>().size());
}

}  // namespace
