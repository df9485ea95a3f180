// The tools' table: one row a number, kept by the first runner, and the
// shell's entry running a tool by its row or doing nothing without one.
#include <gtest/gtest.h>

#include <cstdint>

#include "shell/toolrows.h"

namespace shell_toolrows_test {
namespace {

int32_t gSeen = 0;

int32_t first(int32_t sub, int32_t* event, int32_t* pick, int32_t count, void**, const int32_t*)
{
    gSeen = sub;
    *event = 7;
    *pick = count;
    return 11;
}
int32_t second(int32_t, int32_t*, int32_t*, int32_t, void**, const int32_t*) { return 22; }

// Numbers far from the tools the program registers, since rows stay for the run.
constexpr int32_t kTool = 9101, kFree = 9102;

TEST(ToolRows, TheFirstRunnerKeepsItsNumberAndRunsWithTheLoopsWords)
{
    EXPECT_EQ(kv::shell::registerTool(kTool, first), 0);
    EXPECT_EQ(kv::shell::registerTool(kTool, first), 0) << "a second start registers the same row";
    EXPECT_EQ(kv::shell::registerTool(kTool, second), 1);
    EXPECT_EQ(kv::shell::registerTool(kFree, nullptr), 1);
    EXPECT_EQ(kv::shell::registeredTool(kTool), &first);
    EXPECT_EQ(kv::shell::registeredTool(kFree), nullptr);

    int32_t event = 0, pick = 0;
    EXPECT_EQ(kv::shell::shellRunTool(kTool, &event, &pick, 3, nullptr, nullptr), 11);
    EXPECT_EQ(gSeen, kTool);
    EXPECT_EQ(event, 7);
    EXPECT_EQ(pick, 3);

    // A tool without a row does nothing and leaves the loop's words.
    event = pick = 5;
    EXPECT_EQ(kv::shell::shellRunTool(kFree, &event, &pick, 0, nullptr, nullptr), 0);
    EXPECT_EQ(event, 5);
    EXPECT_EQ(pick, 5);
}

TEST(ToolRows, AnIntegerArgumentIsReadOnlyWhereOneIsGiven)
{
    int32_t a = 4, b = 9;
    double c = 2.5;
    void* addresses[] = {&a, &b, &c, nullptr};
    const int32_t kinds[] = {1, 1, 3, 1};
    struct Case {
        int32_t k, count, expected;
    };
    for (const Case& t :
         {Case{1, 4, 4}, Case{2, 4, 9}, Case{3, 4, 0}, Case{4, 4, 0}, Case{2, 1, 0}, Case{0, 4, 0}, Case{5, 4, 0}})
        EXPECT_EQ(kv::shell::toolInteger(t.k, t.count, addresses, kinds), t.expected) << t.k << " of " << t.count;
    EXPECT_EQ(kv::shell::toolInteger(1, 1, nullptr, nullptr), 0);
}

}  // namespace
}  // namespace shell_toolrows_test
