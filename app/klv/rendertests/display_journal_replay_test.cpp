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

#include "services.h"
#include "layers/services.h"
#include "shell/bgsave.h"
#include "view/tempdisp.h"
#include "view/targets.h"
#include "graphics/render.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "kvtest/glrecorder.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "drawingwindows.h"
#include "services.h"
#include "shell/config.h"
#include "shell/driver.h"
#include "shell/drawfiles.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "view/keyset.h"
#include "view/overlayhooks.h"
#include "view/partial.h"
#include "view/register.h"
#include "view/services.h"
#include "view/table.h"

namespace klv_display_journal_replay_test {
namespace {

// Gives the float's bit pattern as a word, since index records and list entries hold floats in
// int32_t words; a plain conversion would turn 0.65f into 0.
int32_t f2i(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

// Takes its set-up and clean-up from DrawingWindows and adds the sending of shell commands; event
// and pick are handed to b1Dispatch and live as long as the test.
class DisplayUndo : public klvrender::DrawingWindows {
protected:
    int32_t event = 0, pick = 0;
    void command(int32_t number)
    {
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
    // Runs the whole start-up, so the test also catches an entry whose bind routine start() does
    // not reach.
    klvstart::start();
    const auto shell = kv::lateNames(kv::unboundEntries(shellServices()));
    for (const char* name : {"aoundo", "aleadt"}) EXPECT_FALSE(onDefault(shell, name)) << name;
    const auto view = kv::lateNames(kv::unboundEntries(awViewServices()));
    for (const char* name : {"registerCells", "isCommentFig", "aosetB", "aosetBTwin", "aodptz", "aohlrd", "displayBox"})
        EXPECT_FALSE(onDefault(view, name)) << name;
}

TEST_F(DisplayUndo, UndoAndRedoCommandsReplayTheDisplayJournal)
{
    ASSERT_EQ(b1NewDrawing(), 0);
    ASSERT_EQ(open(1, 3, 1, 400, 300), 1);
    int32_t parent = 0;
    ASSERT_EQ(m_a4cd(&parent), 0);
    aoOwnSetsForAll(1);
    const int32_t in[4] = {parent, 0, 3, f2i(0.65f)};
    int32_t set = 0;
    ASSERT_EQ(alect2(1, in, &set, 1), 0);
    aoOwnSetsForAll(0);
    // Word 0 is the record's id and word 6 its depth; word 7, which holds the hidden bit, starts
    // clear. State before the step is therefore {0, 1.0}, the pair each undo below must give back.
    std::vector<int32_t> r(11, 0);
    r[0] = 801;
    r[6] = f2i(1.0f);
    ASSERT_EQ(aoIdxPutOver(set, r.data(), 1), 0);

    ASSERT_EQ(undo_begin("表示"), 0);
    // The step sets bit 0x80 and then moves the depth from 1.0 to 7.0, both under record 801 of
    // the same set.
    ASSERT_EQ(aoMarkDispRec(1, parent, set, 801, 1), 0);
    aoSetDispDepth(1, parent, set, 801, 7.0f);
    ASSERT_EQ(undo_end_plain(), 0);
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
    // Undoing once more after the redo checks that the journal survives being replayed in both
    // directions.
    command(202);
    EXPECT_EQ(state(), (std::pair<int32_t, float>{0, 1.0f}));
}

// A registered temporary figure of the session's work database: a record
// with its box in pseudo entry -1 of a plan and of a model view, no list,
// and both gone with the figure record when it is taken down.
TEST_F(DisplayUndo, ARegisteredFigureIsFiledInEveryWindowAndTakenDown)
{
    ASSERT_EQ(b1NewDrawing(), 0);
    int32_t work = 0;
    ASSERT_EQ(B1TMOP(&work), 0);
    // Window 1 is the slot's model master; a plan (3) and a model view (4).
    ASSERT_EQ(open(1, 3, 1, 400, 300), 1);
    ASSERT_EQ(open(3, 3, 1, 400, 300), 3);
    ASSERT_EQ(open(4, 3, 1, 400, 300), 4);
    auto& t = kv::view::table();
    for (const int32_t w : {1, 3, 4}) {
        const size_t i = size_t(w - 1);
        // The tables count from 0, so window w lies at w - 1. The second option is 2 for the plan
        // in window 3 and 3 for the model views. The frame is a zero origin with unit axes, which
        // keeps the figure's coordinates unturned, and the extents enclose the whole line.
        t.viewOptions[i] = {1, w == 3 ? 2 : 3, 3, 2, 1, 0, 0, 0, 0};
        t.viewFrame[i] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        t.depthRange[i] = {1e6, -1e6};
        t.viewExtents[i] = {-100, -400, 1100, 500};
        t.viewScale[i] = 1;
    }
    // The figure is filed under pseudo entry -1, so these entries must exist in each window before
    // tempFigure is called.
    for (const int32_t w : {1, 3, 4}) ASSERT_EQ(aoIdxInitPseudo(w), 0);
    // Only the plan is current, so finding the record in window 4 as well shows that filing is not
    // limited to the current window.
    awCurWin = 3;
    // The first double packs the two integers 5 and 6; the six after it are the ends (0, 0, 0) and
    // (1000, 200, 0).
    const double line[7] = {klvrender::ints(5, 6), 0, 0, 0, 1000, 200, 0};
    int32_t id = 0;
    ASSERT_EQ(kv::view::tempFigureHooks().tempFigure(line, 7, &id), 0);
    ASSERT_LT(id, 0) << "a marked id";
    // Finds the window's pseudo entry -1 and reads the figure's record from the set in the entry's
    // word 4. The found test comes first, so a missing entry gives false without its set being
    // read.
    auto recordIn = [&](int32_t w, int32_t* rec) {
        int32_t e[5] = {}, found = 0;
        aoIdxLookup(w, -1, e, &found);
        return found == 1 && aoIdxGet(e[4], id, rec) == 0;
    };
    int32_t rec[11] = {};
    for (const int32_t w : {3, 4}) {
        ASSERT_TRUE(recordIn(w, rec)) << w;
        EXPECT_EQ(rec[7], 0) << "no screen- or scale-dependent union";
        // The largest integer as the minimum and the smallest as the maximum mark an empty range.
        EXPECT_EQ(rec[8], INT32_MAX);
        EXPECT_EQ(rec[9], INT32_MIN);
        float box[6];
        std::memcpy(box, rec + 1, sizeof box);
        const std::vector<float> got(box, box + 6);
        // The same line gives two layouts: the plan keeps x and y of the low corner, then x and y
        // of the high corner, then two zeros, while the model view keeps three coordinates of each
        // corner.
        if (w == 3) EXPECT_EQ(got, (std::vector<float>{0, 0, 1000, 200, 0, 0}));
        else EXPECT_EQ(got, (std::vector<float>{0, 0, 0, 1000, 200, 0}));
    }
    int32_t plain = 0;
    // The index knows the figure by its marked, negative id; the database check needs the plain
    // one.
    aoTempIdStrip(id, &plain);
    int32_t current = 0;
    m_a4qvcb(&current);
    // m_a4vc looks in the current database, so the work database is made current for the check and
    // the former one put back afterwards.
    m_a4svcb(work);
    EXPECT_EQ(m_a4vc(plain), 1);
    m_a4svcb(current);

    kv::view::tempFigureHooks().tempFigureDown(id);
    EXPECT_FALSE(recordIn(3, rec));
    EXPECT_FALSE(recordIn(4, rec));
    // The index records are gone by now; this checks that the figure's own record went from the
    // work database too.
    m_a4svcb(work);
    EXPECT_NE(m_a4vc(plain), 1);
    m_a4svcb(current);
    // Closes the session's work database opened by B1TMOP, after the former database is current
    // again.
    b1CloseSessionWorkDb();
}

}  // namespace
}  // namespace klv_display_journal_replay_test
