/*
 * Runs the backend choice over a table of command lines, environment values and display names. The
 * rows pin the order: a recognised option wins over the environment value, and the displays decide
 * only when neither names a backend.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kvui/desktop.h"

namespace {

using kvui::desktop::Choice;

struct Case {
    // Holds the program name first and no terminating null, so choose has to go by the count; the
    // row ending in a bare --backend tests exactly that.
    std::vector<const char*> args;
    const char* env;
    const char* display;
    const char* wayland;
    Choice expected;
};

TEST(DesktopChoice, OptionThenEnvironmentThenDisplay) {
    const Case cases[] = {
        {{"klv"}, "", ":0", "", Choice::Desktop},
        {{"klv"}, "", "", "wayland-0", Choice::Desktop},
        {{"klv"}, "", "", "", Choice::Headless},
        {{"klv"}, "headless", ":0", "", Choice::Headless},          // asked for, display or not
        {{"klv"}, "desktop", "", "", Choice::Desktop},
        {{"klv", "--backend=headless"}, "desktop", ":0", "", Choice::Headless},
        {{"klv", "--backend", "desktop"}, "headless", "", "", Choice::Desktop},
        {{"klv", "--backend=bogus"}, "", ":1", "", Choice::Desktop},  // unknown names count as absent
        {{"klv", "--backend"}, "headless", ":1", "", Choice::Headless},
        {{"klv", "--backends=headless"}, "", ":1", "", Choice::Desktop},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kvui::desktop::choose(static_cast<int>(c.args.size()), c.args.data(), c.env, c.display, c.wayland),
                  c.expected)
            << c.args.back() << " env " << c.env << " display " << c.display;
    }
}

}  // namespace
