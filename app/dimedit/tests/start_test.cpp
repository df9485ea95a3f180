// The start of dimension editing binds the editors it has built into its
// table and leaves the others on their defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dimedit/api.h"
#include "dimedit/editors.h"
#include "dimedit/start.h"
#include "hlwaz/latebound.h"

namespace {

TEST(DimEditStart, BindsTheLinearEditor)
{
    kv::dimedit::start();
    EXPECT_EQ(kv::dimedit::api().bqh140, &bqh140);
    EXPECT_EQ(kv::lateTable<DimEditApi>().unbound().size(), kv::lateTable<DimEditApi>().size() - 1);
}

}  // namespace
