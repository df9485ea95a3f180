// The redisplay after a change of the curve tolerance factor through the
// model's groups that the layers' start binds into the shell's table.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kvtest/layerfixture.h"
#include "layers/model.h"
#include "shell/services.h"
#include "shell/toolcmds.h"
#include "layers/start.h"

namespace klv_tolerance_redisplay_test {
namespace {

std::vector<int32_t>* gRedisplayed = nullptr;

class KlvTidyRedisplay : public kvtest::LayerDrawing {
protected:
    void TearDown() override
    {
        setShellServices(nullptr);
        kvtest::LayerDrawing::TearDown();
    }
};

// The redisplay takes every group of the model in list order.
TEST_F(KlvTidyRedisplay, ARedisplayWalksTheModelsGroups)
{
    kv::layers::start();
    std::vector<int32_t> redisplayed;
    gRedisplayed = &redisplayed;
    ShellServices shell = shellServices();
    shell.aoRedisplayRecord = [](int32_t record, const int32_t*, int32_t) {
        gRedisplayed->push_back(record);
        return int32_t{0};
    };
    setShellServices(&shell);
    B1RDAW();
    gRedisplayed = nullptr;
    std::vector<int32_t> groups;
    for (int32_t k = 1; k <= b0KindBlock(3)->groupCount; ++k) groups.push_back(b0GetGroupId(3, k));
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(redisplayed, groups);
}

}  // namespace
}  // namespace klv_tolerance_redisplay_test
