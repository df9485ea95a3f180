// The edit commands' start: the transform editor's element list is their
// class walk until that editor lands, and nothing else of its table is bound.
#include <gtest/gtest.h>

#include <algorithm>

#include "edit/classwalk.h"
#include "edit/start.h"
#include "kvtest/fresh.h"
#include "transform/api.h"

namespace {

class EditStart : public kvtest::Fresh {};

TEST_F(EditStart, LendsTheClassWalkToTheTransformEditor)
{
    const auto listed = [] {
        const auto unbound = kv::lateTable<TransformApi>().unbound();
        return std::any_of(unbound.begin(), unbound.end(),
                           [](const kv::LateEntry& e) { return e.name == "bqStructList"; });
    };
    EXPECT_NE(kv::transform::api().bqStructList, &bqClassWalk);
    EXPECT_TRUE(listed());
    kv::edit::start();
    EXPECT_EQ(kv::transform::api().bqStructList, &bqClassWalk);
    EXPECT_FALSE(listed());
    EXPECT_EQ(kv::lateTable<TransformApi>().unbound().size(), kv::lateTable<TransformApi>().size() - 1);
}

}  // namespace
