// The start of dimension editing binds every editor of its table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dimedit/api.h"
#include "dimedit/editors.h"
#include "dimedit/start.h"
#include "hlwaz/latebound.h"

namespace {

TEST(DimEditStart, BindsEveryEditor)
{
    kv::dimedit::start();
    EXPECT_EQ(kv::dimedit::api().bqh140, &bqh140);
    EXPECT_EQ(kv::dimedit::api().bqh141, &bqh141);
    EXPECT_EQ(kv::dimedit::api().bqh142, &bqh142);
    EXPECT_EQ(kv::dimedit::api().bqh149, &bqh149);
    EXPECT_TRUE(kv::lateTable<DimEditApi>().unbound().empty());
}

}  // namespace
