// Dropped files: exchange files imported in order with their options, a
// drawing among them takes the popup way and nothing is imported.
#include "kvsys/dynlib.h"
#include "kvtest/tempdir.h"
#include "shell/hooks.h"
#include "shell_fixture.h"

namespace kvshell_drops_test {

using namespace kvshell_test;

// The hooks below are captureless lambdas turned into function pointers, so they can reach this
// log only because it has static storage. Entries stand in call order and outlive a test, hence
// the clear in SetUp.
std::vector<std::string>& dropLog()
{
    static std::vector<std::string> l;
    return l;
}
std::vector<std::string>& dropped()
{
    static std::vector<std::string> d;
    return d;
}
// Indexed by option number; the tests follow only 0 and 3.
int32_t gOptions[4] = {};

class Drops : public ShellTest {
protected:
    kvtest::TempDir empty;
    std::string previousFolder;
    void SetUp() override
    {
        ShellTest::SetUp();
        // The call hands back the folder that was set before, which TearDown needs to undo the
        // change for later tests.
        previousFolder = kvsys::setLibraryFolder(empty.path().string());
        load_event_hooks();
        dropLog().clear();
        dropped().clear();
        // Both options start on, so a 0 in the log shows an import that switched one off and a 1
        // afterwards shows it was put back.
        gOptions[0] = gOptions[3] = 1;
        kv::shell::ShellDropHooks drops{};
        drops.droppedFileCount = [] { return static_cast<int32_t>(dropped().size()); };
        drops.droppedFile = [](int32_t n, char* b, int32_t, int32_t* length) {
            // The name goes over without a terminator, so its end is known only from length.
            std::memcpy(b, dropped()[static_cast<size_t>(n)].data(), dropped()[static_cast<size_t>(n)].size());
            *length = static_cast<int32_t>(dropped()[static_cast<size_t>(n)].size());
            return 0;
        };
        drops.droppedFilesFree = [] { dropLog().push_back("free"); };
        kv::shell::setShellDropHooks(&drops);
        DxfApi dxf{};
        dxf.bdtxfi = [](const char* p, int32_t n) {
            dropLog().push_back("dxf " + std::string(p, static_cast<size_t>(n)));
            return 0;
        };
        kv::lateTable<DxfApi>().install(&dxf);
        SxfApi sxf{};
        sxf.bktxfi = [](const char* p, int32_t n, int32_t mode, int32_t*) {
            // Reads the options at the moment of the import, which is the only time a temporary
            // change can be seen.
            dropLog().push_back("sxf " + std::string(p, static_cast<size_t>(n)) + " " + std::to_string(mode) + " options " +
                            std::to_string(gOptions[0]) + std::to_string(gOptions[3]));
            return 0;
        };
        sxf.bkOptionGet = [](int32_t o, int32_t* v) { return *v = gOptions[o], 0; };
        sxf.bkOptionSet = [](int32_t o, int32_t v) { return gOptions[o] = v, 0; };
        kv::lateTable<SxfApi>().install(&sxf);
    }
    void TearDown() override
    {
        b1UnloadHooks();
        kvsys::setLibraryFolder(previousFolder);
        ShellTest::TearDown();
    }
};

TEST_F(Drops, TwoSxfFilesAreImportedWithBothOptionsOffThenRestored)
{
    dropped() = {"a.sfc", "b.SFC"};
    EXPECT_EQ(b1DropFiles(), 0);
    // With two files both options read 0 during each import, and the list is freed once, after the
    // last one. The second name also shows that the extension's case does not matter.
    EXPECT_EQ(dropLog(), (std::vector<std::string>{"sxf a.sfc 100 options 00", "sxf b.SFC 100 options 00", "free"}));
    EXPECT_EQ(gOptions[0], 1);
    EXPECT_EQ(gOptions[3], 1);
}

TEST_F(Drops, OneSxfFileKeepsOptionThree)
{
    dropped() = {"a.sfc"};
    b1DropFiles();
    // A single file switches off option 0 only, so the digits are 0 and then 1.
    EXPECT_EQ(dropLog()[0], "sxf a.sfc 100 options 01");
}

TEST_F(Drops, ADrawingAfterADxfTakesThePopupAndNothingIsImported)
{
    dropped() = {"plan.dxf", "house.klv3", "more.dxf"};
    // No menu database here: the popup's menu is missing.
    EXPECT_EQ(b1DropFiles(), 1);
    // plan.dxf stands before the drawing and still leaves no entry, so the whole list must be
    // looked through before the first import starts. The list is freed on this path too.
    EXPECT_EQ(dropLog(), (std::vector<std::string>{"free"}));
}

TEST_F(Drops, UnknownKindsAreSkippedAndNoDropIsNothing)
{
    dropped() = {};
    EXPECT_EQ(b1DropFiles(), 0);
    // An empty drop does not even reach the free hook, unlike a drop that holds names.
    EXPECT_TRUE(dropLog().empty());
    dropped() = {"notes.txt", "b.dxf"};
    EXPECT_EQ(b1DropFiles(), 0);
    EXPECT_EQ(dropLog(), (std::vector<std::string>{"dxf b.dxf", "free"}));
}

// The PLY import runs with its own switch off, not the DXF import's.
TEST_F(Drops, APlyFileIsImportedWithItsOwnSwitchOff)
{
    static int32_t ply = 1, dxfDialog = 1;
    // Static initialisers run once per process, so the values are set again for a repeated run.
    ply = 1, dxfDialog = 1;
    // Starts from the table in force, so the fixture's other entries stay when the changed copy is
    // installed.
    SxfApi sxf = kv::sxf::api();
    sxf.blpInteractiveGet = [](int32_t* on) { *on = ply; };
    sxf.blpInteractiveSet = [](int32_t on) { ply = on; };
    sxf.BLPTXFI = [](const char* p, int32_t n) {
        dropLog().push_back("ply " + std::string(p, static_cast<size_t>(n)) + " switch " + std::to_string(ply) +
                            " dxf " + std::to_string(dxfDialog));
        return 0;
    };
    kv::lateTable<SxfApi>().install(&sxf);
    DxfApi dxf = kv::dxf::api();
    dxf.bdGetShowDialog = [](int32_t* on) { *on = dxfDialog; };
    dxf.bdSetShowDialog = [](int32_t on) { dxfDialog = on; };
    kv::lateTable<DxfApi>().install(&dxf);
    dropped() = {"mesh.ply"};
    EXPECT_EQ(b1DropFiles(), 0);
    EXPECT_EQ(dropLog(), (std::vector<std::string>{"ply mesh.ply switch 0 dxf 1", "free"}));
    EXPECT_EQ(ply, 1);
    EXPECT_EQ(dxfDialog, 1);
}

}  // namespace kvshell_drops_test
