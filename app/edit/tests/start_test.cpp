// The edit commands' start: the transform editor's table is the editor's
// own, so nothing of it is bound here.
#include <gtest/gtest.h>

#include "edit/start.h"
#include "kvtest/fresh.h"
#include "transform/api.h"

namespace {

class EditStart : public kvtest::Fresh {};

TEST_F(EditStart, LeavesTheTransformEditorsTableAlone)
{
    const size_t before = kv::lateTable<TransformApi>().unbound().size();
    kv::edit::start();
    EXPECT_EQ(kv::lateTable<TransformApi>().unbound().size(), before);
    EXPECT_EQ(before, kv::lateTable<TransformApi>().size());
}

}  // namespace
