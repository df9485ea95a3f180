// The start-up as one composition: each entry bound once (the view commands
// and the tools registered as rows of their tables), and an entry bound a
// second time refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "hlwad/stacks.h"
#include "hlwaz/latebound.h"
#include "kvtest/fresh.h"
#include "materials/lights.h"
#include "parts/slots.h"
#include "services.h"
#include "shell/services.h"
#include "shell/toolrows.h"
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

TEST_F(StartUpBindings, EveryEntryIsBoundOnce)
{
    klvstart::start();
    EXPECT_EQ(kv::lateRebindings(), std::vector<std::string>{});
    const std::vector<std::string> lines = klvstart::bindings();
    // One line an entry: a routine that must ask two providers is a named
    // routine of its own, bound once, not a wrapper around an earlier binding.
    std::map<std::string, std::vector<std::string>> byEntry;
    for (const std::string& line : lines) byEntry[line.substr(0, line.find(' '))].push_back(line);
    for (const auto& [entry, bound] : byEntry)
        if (entry != "ViewServices.viewCommand") { EXPECT_EQ(bound.size(), 1u) << bound.front() << " / " << bound.back(); }
    // The undo journal's blocks: the parts slots' and the materials' alike.
    EXPECT_EQ(shellServices().undoStateBlock(1), undoStateBlock(1));
    EXPECT_EQ(shellServices().undoStateBlock(9), bcUndoStateBlock(9));
    EXPECT_EQ(shellServices().undoStateBlock(13), nullptr);
    std::vector<std::string> commands;
    for (const std::string& line : lines)
        if (line.starts_with("ViewServices.viewCommand ")) commands.push_back(line);
    // The view core calls its dispatcher of the view commands itself; the
    // commands of other routines are rows of the view commands' table.
    EXPECT_EQ(commands, std::vector<std::string>{});
    for (const int32_t number : {5, 6, 16, 22, 23, 24, 28, 100, 101, 116})
        EXPECT_NE(kv::view::registeredCommand(number), nullptr) << number;
    // A second start in one process (tests) binds nothing twice either.
    klvstart::start();
    EXPECT_EQ(kv::lateRebindings(), std::vector<std::string>{});
}

// Every tool of the tool command that a built subsystem carries out has its
// row once the start-up is done, and the tool command runs through them.
TEST_F(StartUpBindings, EveryBuiltToolHasItsRow)
{
    klvstart::start();
    for (const int32_t sub :
         {101, 102, 108, 109, 111, 112, 117, 118, 119, 122, 124, 133, 139, 140, 144, 145, 146, 201, 214,
          217, 219, 221, 222, 223, 224, 225, 226, 227, 228, 229, 232, 234, 236, 237, 238, 716, 717})
        EXPECT_NE(kv::shell::registeredTool(sub), nullptr) << sub;
    // A tool nothing has built stays a tool that does nothing.
    EXPECT_EQ(kv::shell::registeredTool(103), nullptr);
}

// One table owns a routine: the other callers call it through that table
// or directly, so no entry name stands in two tables.
TEST(StartUpTables, NoEntryNameStandsInTwoTables)
{
    std::map<std::string, std::vector<std::string>> tablesOf;
    for (const kv::LateTableBase* t : kv::lateTables())
        for (size_t i = 0; i < t->size(); ++i) tablesOf[std::string(t->entry(i).name)].emplace_back(t->name());
    for (const auto& [name, tables] : tablesOf) {
        std::string in;
        for (const std::string& t : tables) in += " " + t;
        EXPECT_EQ(tables.size(), 1u) << name << " stands in" << in;
    }
}

using StartUpBindingsDeathTest = StartUpBindings;

TEST_F(StartUpBindingsDeathTest, AnEntryBoundASecondTimeStopsTheStartUp)
{
    EXPECT_DEATH(
        {
            const kv::LateComposition startUp;
            klvstart::start();
            ViewServices view = awViewServices();
            KV_BIND(view, switchDrawingSlot, [](int32_t) -> int32_t { return 0; });
            awSetViewServices(&view);
        },
        "ViewServices.switchDrawingSlot lambda app/klv/tests/startup_bindings_test.cpp over viewSwitchSlot "
        "app/klv/viewshell.cpp");
}

}  // namespace
}  // namespace klv_startup_bindings_test
