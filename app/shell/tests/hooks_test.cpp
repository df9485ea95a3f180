// Extension hooks: absent values without the library, the test library's
// answers, host events, and a library outside the program folder ignored.
#include "kvsys/dynlib.h"
#include "kvtest/tempdir.h"
#include "shell/hooks.h"
#include "shell_fixture.h"

namespace kvshell_hooks_test {

using namespace kvshell_test;

// Calls the extension hooks with and without a library in the program folder and checks their
// results and the event numbers that reach the host. The sink installed by SetUp appends each
// event to this static list. A test first points the library folder somewhere, then calls
// load_event_hooks, then the hooks. TearDown unloads the library, removes the sink and puts the
// old folder back.
std::vector<int32_t>& hostEvents()
{
    static std::vector<int32_t> e;
    return e;
}

class Hooks : public ShellTest {
protected:
    // TearDown hands this to setLibraryFolder unconditionally, so a test has to store the old
    // folder here when it changes it.
    std::string previousFolder;
    void SetUp() override
    {
        ShellTest::SetUp();
        // The list outlives a test, so events of an earlier one are dropped before the sink is
        // set.
        hostEvents().clear();
        b1SetHostEventSink([](int32_t event, const void*, int32_t) { hostEvents().push_back(event); });
    }
    void TearDown() override
    {
        b1UnloadHooks();
        b1SetHostEventSink(nullptr);
        kvsys::setLibraryFolder(previousFolder);
        ShellTest::TearDown();
    }
};

TEST_F(Hooks, WithoutTheLibraryEveryHookGivesItsAbsentValue)
{
    kvtest::TempDir empty;
    previousFolder = kvsys::setLibraryFolder(empty.path().string());
    // The result is 1 when no library was loaded and 0 when one was.
    EXPECT_EQ(load_event_hooks(), 1);
    // The outputs start away from zero, so the zeros checked below show that the hooks wrote them
    // even without a library.
    int32_t count = 5, second = 5, source = 1, event = 4;
    double point[3] = {1, 2, 3}, buffer[4];
    const int32_t keys[1] = {1};
    struct Case {
        const char* name;
        int32_t got, absent;
    };
    // Entries of a braced list are evaluated in order, so the hooks run from top to bottom and
    // their events arrive in that order. An event number is the row's position counted from 1:
    // System_Start is row 9 and reports 9, while Disp_GetZukei in row 7 reports nothing. Absent is
    // -1 for Drag_File because 0 is a real answer there.
    const Case cases[] = {
        {"System_Init", hook_System_Init(), 0},
        {"System_Term", hook_System_Term(), 0},
        {"DB_Open_After", hook_DB_Open_After(1), 0},
        {"DB_Save_Before", hook_DB_Save_Before(1), 0},
        {"Window_Open_After", hook_Window_Open_After(3), 0},
        {"Window_Close_After", hook_Window_Close_After(3), 0},
        {"Disp_GetZukei", hook_Disp_GetZukei(0, 1, 0, buffer, 4, &count, &second), -1},
        {"System_End_Before", hook_System_End_Before(), 0},
        {"System_Start", hook_System_Start(), 0},
        {"DB_CompSave", hook_DB_CompSave(1, 2), 0},
        {"Input_Point_After", hook_Input_Point_After(&source, &event, point), -1},
        {"Disp_CrossLayer_After", hook_Disp_CrossLayer_After(), 0},
        {"Mono_Delete_Before", hook_Mono_Delete_Before(keys, 1), 0},
        {"Mono_Copy_After", hook_Mono_Copy_After(keys, 1, 0, point, keys), 0},
        {"Mono_Move_Before", hook_Mono_Move_Before(keys, 1, 1, point), 0},
        {"Zukei_Change_Before", hook_Zukei_Change_Before(1, point, 3), 0},
        {"DB_CompClose_After", hook_DB_CompClose_After(), 0},
        {"Qvf_In", hook_Qvf_In(1, keys, 1), -1},
        {"Qvf_Out", hook_Qvf_Out(1, buffer, 4, &count), -1},
        {"Window_Close_Before", hook_Window_Close_Before(3), 0},
        {"CurrentWindow_Change_After", hook_CurrentWindow_Change_After(3, 0), 0},
        {"Drag_File", hook_Drag_File(), -1},
        {"DB_Close_Before", hook_DB_Close_Before(1), 0},
        {"Undo_Rec_Change", hook_Undo_Rec_Change(1, 1, 0), 0},
        {"MasterResize", hook_MasterResize(11), 0},
        {"Window_Enable", hook_Window_Enable(1), 0},
        {"Mono_Move_After", hook_Mono_Move_After(keys, 1, 1, point), 0},
    };
    EXPECT_EQ(std::size(cases), 27u);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Row i is compared with name i, so the table has to keep the order of b1HookNames.
        EXPECT_STREQ(cases[i].name, b1HookNames()[i]);
        EXPECT_EQ(cases[i].got, cases[i].absent) << cases[i].name;
    }
    EXPECT_EQ(count, 0);
    EXPECT_EQ(second, 0);
    // The host hears of the ten events it is told about, Input_Point_After whatever the result.
    EXPECT_EQ(hostEvents(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 8, 9, 11, 23}));
}

TEST_F(Hooks, TheLibraryInTheProgramFolderAnswers)
{
    previousFolder = kvsys::setLibraryFolder(KV_SHELL_HOOKLIB_DIR);
    ASSERT_EQ(load_event_hooks(), 0);
    EXPECT_EQ(hookSystemStart(), 1);
    EXPECT_EQ(hookDragFile(), 0);
    // The flag 1 passes through to the library, which adds 10.
    EXPECT_EQ(b1HookWindowEnable(1), 11);
    EXPECT_EQ(hookSystemInit(), 0) << "a name the library lacks is absent";
    // Event 1 may come from the System_Init call just above; event 9 must not appear.
    EXPECT_TRUE(hostEvents().empty() || hostEvents() == std::vector<int32_t>{1}) << "System_Start refused: not reported";
    ASSERT_EQ(load_event_hooks(), 0) << "loading again starts afresh";
    EXPECT_EQ(hookSystemStart(), 1);
}

TEST_F(Hooks, DragFileZeroKeepsDroppedExchangeFilesFromTheImports)
{
    previousFolder = kvsys::setLibraryFolder(KV_SHELL_HOOKLIB_DIR);
    ASSERT_EQ(load_event_hooks(), 0);
    // Static so that the import lambda can count without a capture, and set to zero again for a
    // repeated run in the same process.
    static int imported = 0;
    imported = 0;
    kv::shell::ShellDropHooks drops{};
    drops.droppedFileCount = [] { return 1; };
    drops.droppedFile = [](int32_t, char* b, int32_t, int32_t* n) {
        // Five bytes without a terminator; the length goes back through n.
        std::memcpy(b, "a.dxf", 5);
        *n = 5;
        return 0;
    };
    kv::shell::setShellDropHooks(&drops);
    DxfApi dxf{};
    dxf.bdtxfi = [](const char*, int32_t) {
        ++imported;
        return 0;
    };
    kv::lateTable<DxfApi>().install(&dxf);
    EXPECT_EQ(b1DropFiles(), 0);
    // Drag_File answered 0, so the dropped a.dxf never reaches the import function.
    EXPECT_EQ(imported, 0);
}

}  // namespace kvshell_hooks_test
