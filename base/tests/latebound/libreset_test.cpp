// The registry of library resets: every library reset, highest layer first,
// and those a caller keeps left as they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hlwaz/libreset.h"

namespace {

std::vector<std::string> gOrder;

void resetLow() { gOrder.push_back("toylow"); }
void resetHigh() { gOrder.push_back("toyhigh"); }

// Only this test's own libraries, in the order they were reset.
std::vector<std::string> toysReset()
{
    std::vector<std::string> toys;
    for (const std::string& n : gOrder)
        if (n.rfind("toy", 0) == 0) toys.push_back(n);
    return toys;
}

TEST(LibraryResets, AllAreResetHighestLayerFirstButThoseKept)
{
    kv::registerLibraryReset("toylow", 1, resetLow);
    kv::registerLibraryReset("toyhigh", 50, resetHigh);
    const struct {
        std::vector<std::string> kept, want;
    } cases[] = {
        {{}, {"toyhigh", "toylow"}},
        {{"toylow"}, {"toyhigh"}},
        {{"toyhigh", "toylow"}, {}},
        {{"nosuchlibrary"}, {"toyhigh", "toylow"}},
    };
    for (const auto& c : cases) {
        gOrder.clear();
        kv::resetLibrariesExcept(c.kept);
        EXPECT_EQ(toysReset(), c.want) << c.kept.size();
    }
    gOrder.clear();
    kv::resetLibraries();
    EXPECT_EQ(toysReset(), (std::vector<std::string>{"toyhigh", "toylow"}));
}

}  // namespace
