// The start-up binds the walk-through panel's entries and command 116.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hlwaz/latebound.h"
#include "view/services.h"
#include "view/start.h"
#include "view/table.h"
#include "view/viewcmd.h"
#include "view/windowophooks.h"
#include "viewshell.h"

namespace walkthroughs_test {

int32_t gForwarded = 0;

TEST(KlvWalkThroughs, PanelEntriesAndCommand116AreBound)
{
    awSetViewServices(nullptr);
    kv::view::start();
    klvstart::bindViewShell();
    const std::vector<std::string> missing = kv::lateNames(kv::unboundEntries(awViewServices()));
    for (const char* bound : {"walkFileDialog", "walkSliderStop"})
        EXPECT_EQ(std::find(missing.begin(), missing.end(), bound), missing.end()) << bound;

    // Other commands go on to the view commands' entry; 116 without a
    // current window leaves the event as it was.
    int32_t source = 0, event = 7;
    double point[3] = {};
    kv::view::resetAll();
    // The view core's own dispatcher as a double.
    kv::view::WindowOpHooks windows = kv::view::windowOpHooks();
    windows.viewCommand = [](int32_t number, int32_t, int32_t*, int32_t*, double*, void* const*, const int32_t*,
                             int32_t) -> int32_t {
        gForwarded = number;
        return 0;
    };
    kv::view::setWindowOpHooks(&windows);
    EXPECT_EQ(kv::view::runCommand(10, 1, &source, &event, point, nullptr, nullptr, 0), 0);
    EXPECT_EQ(gForwarded, 10);
    gForwarded = 0;
    EXPECT_EQ(kv::view::runCommand(116, 0, &source, &event, point, nullptr, nullptr, 0), 0);
    EXPECT_EQ(gForwarded, 0);
    EXPECT_EQ(event, 7);
    kv::view::setWindowOpHooks(nullptr);
    awSetViewServices(nullptr);
}

}  // namespace walkthroughs_test
