// The display journal's replay as bound at start-up: a step of a new
// drawing hides an element's record and moves its depth in a plan window;
// the shell's undo and redo commands (202, 204) replay the step's display
// journal through the bound entry and put the record back either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "disp67bind.h"
#include "graphics/render.h"
#include "hlwa4/record.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "kvtest/glrecorder.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "services.h"
#include "shell/config.h"
#include "shell/driver.h"
#include "shell/drawfiles.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "view/keyset.h"
#include "view/partial.h"
#include "view/register.h"
#include "view/services.h"
#include "view/table.h"

namespace klv_disp67bind_test {
namespace {

// Copies the float's bits into a word unchanged, as the display records keep depths: 1.0f becomes
// 0x3F800000, not 1.
int32_t f2i(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

// Sets up a session with the start-up bindings and its own temporary directories, so that a test
// can make a drawing and send shell commands to it.
class DisplayUndo : public kvtest::ViewWindows {
protected:
    kvtest::TempDir dir;
    int32_t event = 0, pick = 0;
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        klvstart::bindServices();
        klvstart::bindShell();
        klvstart::bindModelDisplay67();
        ajStartRenderer();
        kv::view::resetAll();
        kvview::keySetResetAll();
        b1ResetDrawingFiles();
        const std::string temp = dir.file("TMP") + "/", docs = dir.file("docs") + "/";
        std::filesystem::create_directory(dir.file("TMP"));
        std::filesystem::create_directory(dir.file("docs"));
        // The numbers are the lengths of the keys, 9 and 8 characters. The values end in a slash,
        // while the directories are made from the bare paths.
        b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
        b1SetConfigValue("DBSERVER", 8, docs.data(), static_cast<int32_t>(docs.size()));
    }
    void TearDown() override
    {
        // A test that stopped before its drawing was made leaves slot 1 empty, and then there is
        // nothing to close.
        if (b1SlotDbId(1) != 0) b1FXCLS(2);
        b1ResetDrawingFiles();
        kv::view::resetAll();
        kvview::keySetResetAll();
        kvtest::ViewWindows::TearDown();
    }
    void command(int32_t number)
    {
        // Only the number is set, the rest stays zero. Going through b1Dispatch tests the shell's
        // own way to the bound replay instead of calling the entry directly.
        HostCommand c{};
        c.number = number;
        b1Dispatch(c, 0, &event, &pick);
    }
};

template <class List>
bool onDefault(const List& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(ModelDisplay67Binding, EntriesLeaveTheirDefaults)
{
    klvstart::bindModelDisplay67();
    const auto shell = kv::lateNames(kv::unboundEntries(shellServices()));
    // An entry counts as bound when its name is absent from the unbound list, so the names here
    // must be spelled exactly as in the table.
    for (const char* name : {"aoundo", "aleadt"}) EXPECT_FALSE(onDefault(shell, name)) << name;
    const auto view = kv::lateNames(kv::unboundEntries(awViewServices()));
    for (const char* name : {"aordw", "registerCells", "isCommentFig", "aosetB", "aosetBTwin"})
        EXPECT_FALSE(onDefault(view, name)) << name;
}

TEST_F(DisplayUndo, UndoAndRedoCommandsReplayTheDisplayJournal)
{

    ASSERT_EQ(b1NewDrawing(), 0);
    ASSERT_EQ(open(1, 3, 1, 400, 300), 1);
    int32_t parent = 0;
    ASSERT_EQ(m_a4cd(&parent), 0);
    // Switched on for the making of this one set and off again straight after.
    aoOwnSetsForAll(1);
    const int32_t in[4] = {parent, 0, 3, f2i(0.65f)};
    int32_t set = 0;
    ASSERT_EQ(alect2(1, in, &set, 1), 0);
    aoOwnSetsForAll(0);
    std::vector<int32_t> r(11, 0);
    // The record has 11 words: the id 801 in word 0, the depth 1.0 as float bits in word 6 and
    // clear flags in word 7. It is filed before undo_begin, so the undo returns to this state
    // instead of removing the record.
    r[0] = 801;
    r[6] = f2i(1.0f);
    ASSERT_EQ(aoIdxPutOver(set, r.data(), 1), 0);

    // Both changes lie in one step, so a single undo command must take back the hiding and the
    // depth together.
    ASSERT_EQ(undo_begin("表示"), 0);
    ASSERT_EQ(aoMarkDispRec(1, parent, set, 801, 1), 0);
    aoSetDispDepth(1, parent, set, 801, 7.0f);
    ASSERT_EQ(undo_end_plain(), 0);
    // Reads the record afresh from the index at each call and keeps only the hidden bit 0x80 of
    // word 7, so other flags cannot upset the comparison.
    auto state = [&] {
        int32_t got[11] = {};
        EXPECT_EQ(aoIdxGet(set, 801, got), 0);
        float depth = 0;
        std::memcpy(&depth, &got[6], 4);
        return std::pair<int32_t, float>{got[7] & 0x80, depth};
    };
    EXPECT_EQ(state(), (std::pair<int32_t, float>{0x80, 7.0f}));

    command(202);
    EXPECT_EQ(state(), (std::pair<int32_t, float>{0, 1.0f}));
    command(204);
    EXPECT_EQ(state(), (std::pair<int32_t, float>{0x80, 7.0f}));
    // A second undo after the redo shows that a replay leaves the step's journal fit to be
    // replayed again.
    command(202);
    EXPECT_EQ(state(), (std::pair<int32_t, float>{0, 1.0f}));
}

}  // namespace
}  // namespace klv_disp67bind_test
