// The rendering settings bound at start-up: the toolkit entries of the
// dialog leave their defaults, the shadow offset stays on its kept value
// until the shadow pass is built, and command 5 without a window runs on the
// current window (none open: the event comes back -1).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "drawgen/api.h"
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

TEST(RenderSettingsBinding, EntriesLeaveTheirDefaultsAndCommandFiveNeedsAWindow)
{
    kv::view::start();
    const auto view = kv::lateNames(kv::unboundEntries(awViewServices()));
    for (const char* name : {"panelDefine", "checkBoxSet", "checkBoxGet", "eventControl", "awReloadViewFigures",
                             "awcbak", "biImageInfo", "biReadImage"})
        EXPECT_FALSE(onDefault(view, name)) << name;
    EXPECT_EQ(kv::drawgen::api().bhGetShadowOffset(), 5.0);

    kv::view::resetAll();
    int32_t source = 0, event = 0;
    double point[3] = {};
    EXPECT_EQ(kv::view::runCommand(5, 0, &source, &event, point, nullptr, nullptr, 0), 0);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(viewBusy, 0);
}

}  // namespace
