// Showing and hiding the elements of parts in the view windows' element
// indexes as one undo step.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "db/importhelpers.h"
#include "db/services.h"
#include "hlwaz/status.h"
#include "shell/api.h"

namespace partlayershow_cases {

// View windows 1-3 (kinds 3, 2, 3; window 3 the partner master) with their
// element indexes, draw modes and what happened to them.
struct Views {
    std::map<int32_t, std::map<int32_t, int32_t>> index;   // window → id → flags
    // Window 2 starts in mode 3, in which its drawing is deferred; the other two start in mode 0
    // and are redrawn at once.
    std::map<int32_t, int32_t> mode = {{1, 0}, {2, 3}, {3, 0}};
    std::vector<std::string> log;
    // These are the answers given to layerUndoMode and undoIsOpen, through which a test chooses
    // how the change is recorded.
    int32_t undoMode = 0, undoOpen = 0;
    bool failPut = false;
};
// The doubles capture nothing and so keep their state here; SetUp replaces it before each test.
Views gViews;

FigureServices doubles()
{
    FigureServices s{};
    // Walks the windows: 0 gives 1, each window gives the next, and 3 gives 0, which ends the
    // walk.
    s.openViewWindow = [](int32_t after, int32_t* kind) {
        const int32_t next = after + 1;
        if (next > 3) return int32_t{0};
        *kind = next == 2 ? 2 : 3;
        return next;
    };
    s.isPartnerMaster = [](int32_t w) { return int32_t{w == 3}; };
    s.drawMode = [](int32_t w) { return gViews.mode[w]; };
    s.setDrawMode = [](int32_t w, int32_t m) {
        gViews.mode[w] = m;
        gViews.log.push_back("mode " + std::to_string(w) + "=" + std::to_string(m));
    };
    s.indexEntry = [](int32_t w, int32_t id, int32_t* flags) {
        // Looking up a window creates an empty index for it. An `index` that is still empty
        // therefore shows that no window was even asked.
        const auto it = gViews.index[w].find(id);
        if (it == gViews.index[w].end()) return int32_t{0};
        *flags = it->second;
        return int32_t{1};
    };
    s.indexPut = [](int32_t w, int32_t id, int32_t flags, float size) {
        // Any size other than 0.65 is refused like a failed write, so each successful entry also
        // proves the size passed in.
        if (gViews.failPut || size != 0.65f) return int32_t{1};
        gViews.index[w][id] = flags;
        return int32_t{0};
    };
    s.partGroupRefresh = [](int32_t w, int32_t id) {
        gViews.log.push_back("refresh " + std::to_string(w) + ":" + std::to_string(id));
    };
    s.markRepaint = [](int32_t w) { gViews.log.push_back("repaint " + std::to_string(w)); };
    s.redrawWindow = [](int32_t w) { gViews.log.push_back("redraw " + std::to_string(w)); };
    s.layerUndoMode = [] { return gViews.undoMode; };
    s.undoEndMerge = [] { gViews.log.push_back("end"); };
    s.undoIsOpen = [] { return gViews.undoOpen; };
    s.setNoJournal = [](int32_t on) { gViews.log.push_back("nojournal " + std::to_string(on)); };
    return s;
}

class PartLayerShow : public ::testing::Test {
protected:
    void SetUp() override
    {
        gViews = Views{};
        const FigureServices s = doubles();
        kv::db::setFigureServices(&s);
        // Starts from the shell's present table and replaces one entry, so the other shell calls
        // keep working.
        ShellApi steps = kv::shell::api();
        steps.undoBegin = [](const char* caption) {
            gViews.log.push_back(std::string("begin ") + caption);
            return int32_t{0};
        };
        kv::lateTable<ShellApi>().install(&steps);
    }
    void TearDown() override
    {
        kv::db::setFigureServices(nullptr);
        kv::lateTable<ShellApi>().install(nullptr);
    }
};

TEST_F(PartLayerShow, BadWindowOrEmptyListChangesNothing)
{
    const int32_t ids[1] = {5};
    // Window -1 and window -4 are refused even with a valid list; windows 1 and 0 are valid and
    // fail only because the count is not positive.
    for (const auto& [w, n] : std::vector<std::pair<int32_t, int32_t>>{{-1, 1}, {-4, 1}, {1, 0}, {0, -2}}) {
        // Cleared in each round, so that the 1 found afterwards was set by this very call.
        azerr = 0;
        EXPECT_EQ(b0PartLayerShow(w, ids, n, 1), 1) << w << " " << n;
        EXPECT_EQ(azerr, 1);
    }
    EXPECT_TRUE(gViews.log.empty());
    EXPECT_TRUE(gViews.index.empty());
}

TEST_F(PartLayerShow, ShowingWritesNewAndHiddenEntriesInOneStepPassingTheMasterOver)
{
    gViews.index[1] = {{10, 0x10000}, {11, 7}};   // 10 hidden (upper bits kept), 11 shown
    const int32_t ids[3] = {10, 11, 12};
    // Window 0 stands for all view windows, apart from the partner master.
    EXPECT_EQ(b0PartLayerShow(0, ids, 3, 1), 0);
    // Showing sets the low bits to 7 and keeps the upper ones: 0x10000 becomes 0x10007. Elements
    // without an entry get a plain 7.
    EXPECT_EQ(gViews.index[1], (std::map<int32_t, int32_t>{{10, 0x10007}, {11, 7}, {12, 7}}));
    EXPECT_EQ(gViews.index[2], (std::map<int32_t, int32_t>{{10, 7}, {11, 7}, {12, 7}}));
    EXPECT_TRUE(gViews.index[3].empty()) << "partner master";
    // Only element 10 is refreshed, as it had an entry that changed; 12 is new and just gets
    // written. There is a single "begin" although two windows change, opened at the first change
    // and not at the start.
    EXPECT_EQ(gViews.log, (std::vector<std::string>{"mode 1=1", "begin 部品要素レイヤー表示変更", "refresh 1:10",
                                                    "redraw 1", "mode 1=0", "end"}))
        << "window 2 draws deferred: no mode switch, no redraw";
    // Already shown: nothing changes and no step is opened.
    gViews.log.clear();
    EXPECT_EQ(b0PartLayerShow(1, ids, 3, 1), 0);
    EXPECT_EQ(gViews.log, (std::vector<std::string>{"mode 1=1", "mode 1=0"}));
}

TEST_F(PartLayerShow, HidingRepaintsOnlyForExistingEntriesAndFollowsTheUndoMode)
{
    gViews.index[2] = {{10, 7}};
    // Mode 0 makes window 2 draw at once, so the mode switch and the redraw appear in the log.
    gViews.mode[2] = 0;
    const int32_t ids[2] = {10, 20};
    // With -1 the change is made with the journal switched off and on again around it, instead of
    // in a step of its own.
    gViews.undoMode = -1;
    // A negative window selects by kind: -2 reaches window 2, the only one of kind 2. Further
    // down, -3 means kind 3, which is windows 1 and 3, and 3 is passed over as the master.
    EXPECT_EQ(b0PartLayerShow(-2, ids, 2, 0), 0);
    EXPECT_EQ(gViews.index[2], (std::map<int32_t, int32_t>{{10, 0}, {20, 0}}));
    // Element 20 gets a hidden entry but no refresh, since it was not shown before.
    EXPECT_EQ(gViews.log, (std::vector<std::string>{"mode 2=1", "nojournal 1", "refresh 2:10", "repaint 2",
                                                    "redraw 2", "mode 2=0", "nojournal 0"}));
    // A new hidden entry alone is no change; under a running operation a
    // positive mode opens none for it.
    gViews.log.clear();
    gViews.undoMode = 1;
    gViews.undoOpen = 1;
    const int32_t fresh[1] = {30};
    EXPECT_EQ(b0PartLayerShow(-3, fresh, 1, 0), 0);
    EXPECT_EQ(gViews.index[1], (std::map<int32_t, int32_t>{{30, 0}}));
    EXPECT_EQ(gViews.log, (std::vector<std::string>{"mode 1=1", "mode 1=0"}));
    // A failed write changes nothing and redraws nothing.
    gViews.log.clear();
    gViews.failPut = true;
    gViews.undoMode = 0;
    // The call returns 0 even though the write fails. The step is opened before the write, so it
    // must still be closed, and the draw mode is put back as well.
    EXPECT_EQ(b0PartLayerShow(1, fresh, 1, 1), 0);
    EXPECT_EQ(gViews.log, (std::vector<std::string>{"mode 1=1", "begin 部品要素レイヤー表示変更", "mode 1=0", "end"}));
}

}  // namespace partlayershow_cases
