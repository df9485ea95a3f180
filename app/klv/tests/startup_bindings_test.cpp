// The start-up as one composition: each entry bound once (the view commands
// registered as rows of their table), and an entry bound a second time refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hlwad/stacks.h"
#include "hlwaz/latebound.h"
#include "kvtest/fresh.h"
#include "services.h"
#include "view/services.h"
#include "view/viewcmd.h"

namespace klv_startup_bindings_test {
namespace {

class StartUpBindings : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        m_adinit();
        kv::setLateStrict(true);
    }
};

TEST_F(StartUpBindings, EveryEntryIsBoundOnceOrWrappedByANamedChain)
{
    klvstart::start();
    EXPECT_EQ(kv::lateRebindings(), std::vector<std::string>{});
    const std::vector<std::string> lines = klvstart::bindings();
    std::vector<std::string> commands;
    for (const std::string& line : lines)
        if (line.starts_with("ViewServices.viewCommand ")) commands.push_back(line);
    // The view core's dispatcher of the view commands, bound once; the
    // commands of other routines are rows of the view commands' table.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], "ViewServices.viewCommand awViewCommand app/klv/viewcmdbind.cpp");
    for (const int32_t number : {5, 6, 16, 22, 23, 24, 28, 100, 101, 116})
        EXPECT_NE(kv::view::registeredCommand(number), nullptr) << number;
    // A second start in one process (tests) binds nothing twice either.
    klvstart::start();
    EXPECT_EQ(kv::lateRebindings(), std::vector<std::string>{});
}

using StartUpBindingsDeathTest = StartUpBindings;

TEST_F(StartUpBindingsDeathTest, AnEntryBoundASecondTimeStopsTheStartUp)
{
    EXPECT_DEATH(
        {
            const kv::LateComposition startUp;
            klvstart::start();
            ViewServices view = awViewServices();
            KV_BIND(view, tempDelete, [](const int32_t*, const int32_t*, int32_t) {});
            awSetViewServices(&view);
        },
        "ViewServices.tempDelete lambda app/klv/tests/startup_bindings_test.cpp over takeDown "
        "app/view/src/overlaystart.cpp");
}

}  // namespace
}  // namespace klv_startup_bindings_test
