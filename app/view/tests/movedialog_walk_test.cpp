// The view movement dialog's walk-through cells and the camera records its
// steps append to the walk work file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "kvtest/tempdir.h"
#include "kvtest/viewevents.h"
#include "kvtest/viewwindow.h"
#include "view/movedialog.h"
#include "view/toolkithooks.h"
#include "view/walkpanel.h"

namespace movedialog_walk_test {

using kv::view::table;

auto& gEvents = kvtest::ScriptedEvents::queue;
std::string gTemp;
int32_t gPanelOpens = 0;

// An event of panel 124 on a cell: pane, field, column.
kvtest::ScriptedEvent at(int32_t code, int32_t pane, int32_t field, int32_t column)
{
    return {124, code, pane, field * 100 + 10 + column};
}

class MoveDialogWalk : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        kvtest::ScriptedEvents::reset();
        gTemp = dir.path().string();
        gPanelOpens = 0;
        walkWorkFile[0] = '\0';
        awWalkReset();
        ViewServices s{};
        kv::view::WalkPanelHooks walk{};
        kvtest::ScriptedEvents::install(s);
        s.panelOpen = [](int32_t) -> int32_t { return 0; };
        s.temporaryFolder = [](char* folder, int32_t capacity) -> int32_t {
            std::snprintf(folder, capacity, "%s/", gTemp.c_str());
            return 0;
        };
        s.panelEventCell = [](int32_t* sub, int32_t* pane, int32_t* field, int32_t* row, int32_t* column) {
            const auto& e = kvtest::ScriptedEvents::last;
            *sub = e.source, *pane = e.x, *field = e.y / 100, *row = e.y / 10 % 10, *column = e.y % 10;
        };
        s.panelCellText = [](int32_t, int32_t, int32_t, char* out, int32_t, int32_t* length) -> int32_t {
            std::memcpy(out, "500", 3);
            return *length = 3, 0;
        };
        // The walk-through panel opened from the play cell.
        walk.walkPanelOpen = [](int32_t, int32_t) -> int32_t { return ++gPanelOpens, 1; };
        awSetViewServices(&s);
        kv::view::setWalkPanelHooks(&walk);
        fake(1, 3, 5, 600, 600, 0, 1);  // perspective
        table().viewFrame[0] = {0, -1000, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0};
        table().viewTarget[0] = {0, 0, 0};
        table().depthRange[0] = {-10, -50000};
        table().viewExtents[0] = {-5, -5, 5, 5};
        table().viewScale[0] = 1.0;
        awCurWin = 1;
    }
    void TearDown() override
    {
        walkWorkFile[0] = '\0';
        ViewWindows::TearDown();
    }
    static std::string work() { return kvtest::readFile(walkWorkFile); }
    kvtest::TempDir dir;
};

TEST_F(MoveDialogWalk, StepsAreRecordedAndClearTakesANewFile)
{
    // The eye's z typed twice (the second changes nothing), then cleared,
    // then the target's z.
    gEvents = {at(300, 2, 2, 3), at(300, 2, 2, 3), at(1, 11, 1, 3), at(300, 2, 4, 3)};
    int32_t w = 1, source = 0, event = 0;
    double point[3];
    awmviw_(1, &w, &source, &event, point);
    EXPECT_EQ(event, 999);
    const std::string second = walkWorkFile;
    const std::string bytes = work();
    ASSERT_EQ(bytes.size(), 56u);
    int32_t header[2];
    double camera[6];
    std::memcpy(header, bytes.data(), 8);
    std::memcpy(camera, bytes.data() + 8, 48);
    EXPECT_EQ(header[0], 52);
    EXPECT_EQ(header[1], 6);
    EXPECT_DOUBLE_EQ(camera[2], 500.0);  // the eye as typed before
    EXPECT_DOUBLE_EQ(camera[5], 500.0);  // the target as typed now
    // One work file left in the folder: the first was deleted by clear.
    int32_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);

    // Clearing an empty work file keeps it.
    walkWorkFile[0] = '\0';
    gEvents = {at(1, 11, 1, 3), at(1, 11, 1, 3)};
    awmviw_(1, &w, &source, &event, point);
    const std::string kept = walkWorkFile;
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_TRUE(work().empty());
}

TEST_F(MoveDialogWalk, PlayAndPathCellsRunTheirCommands)
{
    gEvents = {at(1, 11, 1, 2), at(1, 11, 1, 1)};
    int32_t w = 1, source = 0, event = 0;
    double point[3];
    awmviw_(1, &w, &source, &event, point);
    // The play cell opened the walk-through panel on the work file (which
    // could not be built here); the path cell's picks found no input and
    // ended the dialog with it.
    EXPECT_EQ(gPanelOpens, 1);
    EXPECT_EQ(event, 999);
}

}  // namespace movedialog_walk_test
