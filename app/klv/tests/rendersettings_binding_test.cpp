// The rendering settings bound at start-up: the toolkit entries of the
// dialog leave their defaults, the shadow offset is the shadow pass's own and
// travels with the settings, and command 5 without a window runs on the
// current window (none open: the event comes back -1).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "drawgen/api.h"
#include "drawgen/shadows.h"
#include "drawgen/start.h"
#include "kvtest/fresh.h"
#include "shell/envrec.h"
#include "hlwaz/latebound.h"
#include "services.h"
#include "view/services.h"
#include "view/start.h"
#include "view/table.h"
#include "view/viewcmd.h"

namespace {

bool onDefault(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

class RenderSettingsBinding : public kvtest::Fresh {};

TEST_F(RenderSettingsBinding, EntriesLeaveTheirDefaultsAndCommandFiveNeedsAWindow)
{
    kv::view::start();
    const auto view = kv::lateNames(kv::unboundEntries(awViewServices()));
    for (const char* name : {"panelDefine", "awReloadViewFigures", "awcbak"})
        EXPECT_FALSE(onDefault(view, name)) << name;
    EXPECT_EQ(kv::drawgen::api().bhGetShadowOffset(), 5.0);

    kvtest::resetAll();
    kv::view::start();
    int32_t source = 0, event = 0;
    double point[3] = {};
    EXPECT_EQ(kv::view::runCommand(5, 0, &source, &event, point, nullptr, nullptr, 0), 0);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(viewBusy, 0);
}

TEST_F(RenderSettingsBinding, TheShadowOffsetIsTheShadowPassesAndTravelsWithTheSettings)
{
    kv::drawgen::start();
    kv::drawgen::api().bhSetShadowOffset(2.5);
    EXPECT_EQ(ShadowOffset, 2.5);
    std::vector<int64_t> saved(20000);
    int32_t count = 0;
    ASSERT_EQ(b1GlobalSave(saved.data(), 20000, &count), 0);
    kv::drawgen::api().bhSetShadowOffset(5.0);
    int32_t at = 0;
    for (; at + 1 < count; at += static_cast<int32_t>(saved[static_cast<size_t>(at)] >> 32) + 1)
        if ((saved[static_cast<size_t>(at)] & 0xffffffff) == 20027) break;
    ASSERT_LT(at + 1, count) << "the global save carries the offset's record";
    kv::drawgen::api().bhSettingsLoad(saved.data() + at, count - at);
    EXPECT_EQ(kv::drawgen::api().bhGetShadowOffset(), 2.5);
}

}  // namespace
