// The window journal and its replay; window resize, pending display and
// draw-mode sets.
#include <gtest/gtest.h>

#include "creation_fixture.h"
#include "view/drawmode.h"
#include "view/layout.h"
#include "view/movewin.h"
#include "view/overlayhooks.h"
#include "view/switch.h"

namespace journal_test {

using creation_fixture::seen;
using kv::view::exists;
using kv::view::table;

// Replays records through awundo, with direction 1 for undo and 2 for redo. A record is its kind,
// a length, that many data words and the length again; where a window is concerned, its number is
// the first data word.
class Journal : public creation_fixture::Windows {
protected:
    std::vector<int32_t> lastRecord()
    {
        EXPECT_FALSE(seen().journal.empty());
        // EXPECT does not stop the helper, so an empty journal needs its own answer: back() on an
        // empty vector is undefined.
        return seen().journal.empty() ? std::vector<int32_t>{} : seen().journal.back();
    }
    // Takes the words by reference because awundo rewrites them in place. A test passes the same
    // vector on to the next replay, which then finds what the last one left there.
    void replay(int32_t direction, std::vector<int32_t>& words)
    {
        const size_t before = seen().journal.size();
        awundo(direction, words.data(), static_cast<int32_t>(words.size()));
        EXPECT_EQ(seen().journal.size(), before) << "a replay journals nothing";
        EXPECT_EQ(awUndoReplaying(), 0);
    }
};

TEST_F(Journal, UndoAndRedoOfACreationDeleteAndMakeTheWindowAgain)
{
    ASSERT_EQ(make(3, 1, 300, 200), 0);
    // Set before the record is written, so that centre and scale are part of what the redo has to
    // bring back.
    awSetViewCentreScale(3, 1234, 0, 0.02);
    ASSERT_EQ(awJournal(1, 3), 0);
    std::vector<int32_t> words = lastRecord();
    ASSERT_EQ(words[0], 1);
    const auto rect = table().clientRect[2];
    replay(1, words);
    EXPECT_FALSE(exists(3));
    // The undone creation now reads as a deletion (kind 3), and the redo turns it back into kind
    // 1.
    EXPECT_EQ(words[0], 3);
    replay(2, words);
    ASSERT_TRUE(exists(3));
    EXPECT_EQ(words[0], 1);
    EXPECT_EQ(table().func[2], 1);
    EXPECT_EQ(table().clientRect[2], rect);
    EXPECT_DOUBLE_EQ(table().viewScale[2], 0.02);
    const auto& e = table().viewExtents[2];
    // The centre is the mean of the left and right extents, which must be the 1234 set above.
    EXPECT_NEAR((e[0] + e[2]) / 2, 1234, 1e-9);
}

TEST_F(Journal, UndoOfADeletionMakesTheWindowAgainAndRedoDeletesIt)
{
    ASSERT_EQ(make(4, 2, 300, 200), 0);
    // Deleting journals by itself: the last record is of kind 3 without a call of awJournal here.
    ASSERT_EQ(awDeleteWin(4), 0);
    std::vector<int32_t> words = lastRecord();
    ASSERT_EQ(words[0], 3);
    replay(1, words);
    ASSERT_TRUE(exists(4));
    EXPECT_EQ(table().func[3], 2);
    EXPECT_NE(table().hglrc[3], nullptr);
    EXPECT_EQ(words[0], 1);
    replay(2, words);
    EXPECT_FALSE(exists(4));
    EXPECT_EQ(words[0], 3);
}

TEST_F(Journal, LayoutBracketsRefitThePanesOnceEachWay)
{
    // Three records of five words: kinds 7 and 8 enclose a kind 6 whose data 0 and 3 are the
    // layout codes before and after. The refit count rises by one per replay, not once per
    // bracket.
    std::vector<int32_t> words{7, 2, 900, 700, 2, 6, 2, 0, 3, 2, 8, 2, 900, 700, 2};
    replay(1, words);
    EXPECT_EQ(seen().refits, 1);
    EXPECT_EQ(awLayoutCode, 0);
    replay(2, words);
    EXPECT_EQ(seen().refits, 2);
    EXPECT_EQ(awLayoutCode, 3);
    EXPECT_EQ(awMultiMode, 1);
}

TEST_F(Journal, AFunctionChangeAlternatesBetweenTheTwoFunctions)
{
    ASSERT_EQ(make(1, 1, 300, 200), 0);
    // Word 3 holds the function the window does not have at the moment. Each replay swaps it with
    // the current one, 2 against 1, whichever the direction. The style byte does depend on it: 0
    // after an undo, 0x37 after a redo.
    std::vector<int32_t> words{2, 4, 1, 2, 0, 0x37, 4};
    replay(1, words);
    EXPECT_EQ(table().func[0], 2);
    EXPECT_EQ(words[3], 1);
    EXPECT_EQ(table().styleByte[0], 0);
    replay(2, words);
    EXPECT_EQ(table().func[0], 1);
    EXPECT_EQ(words[3], 2);
    EXPECT_EQ(table().styleByte[0], 0x37);
    replay(1, words);
    EXPECT_EQ(table().func[0], 2);
}

TEST_F(Journal, APaneOnTheRightEdgeStaysThereAfterTheMainWindowGrew)
{
    ASSERT_EQ(make(1, 11, 300, 200), 0);
    // The main window grew until its drawing area reaches x = 1200.
    kvui::Rect outer;
    kvui::getWindowRect(mainFrame(), &outer);
    int32_t area[4];
    awGetDrawArea(area);
    // Adds to the outer size just what the drawing area lacks: an area ending at x = 1000 would
    // widen the frame by 200. Index 2 is the right edge and index 1 the bottom.
    ASSERT_TRUE(
        kvui::moveWindow(mainFrame(), 0, 0, outer.width() + 1200 - area[2], outer.height() + 800 - area[1], false));
    awClientRight = 1200;
    awClientBottom = 800;
    awSplitX = 500;
    awSplitY = 400;
    awCaptionHeight = 20;
    // Free at (600, 0)-(900, 300) before, a pane (600, 0)-(1000, 400) of layout 1 after.
    std::vector<int32_t> words{12, 10, 1, 600, 300, 900, 0, 600, 400, 1000, 0, 1, 10};
    replay(2, words);
    EXPECT_EQ(awMultiMode, 1);
    EXPECT_EQ(awLayoutCode, 1);
    // The recorded right edge 1000 is moved out to the present edge 1200, while left 600 and
    // bottom 400 are taken as recorded.
    EXPECT_EQ(table().clientRect[0][2], 1200);
    EXPECT_EQ(table().clientRect[0][0], 600);
    EXPECT_EQ(table().clientRect[0][1], 400);
    replay(1, words);
    EXPECT_EQ(awMultiMode, 0);
    EXPECT_EQ(awLayoutCode, 0);
    // The free rectangle before the change is no pane, so its right edge comes back unchanged.
    EXPECT_EQ(table().clientRect[0][2], 900);
}

TEST_F(Journal, RecordsAreWrittenByKindAndNotWhileReplaying)
{
    ASSERT_EQ(make(2, 1, 300, 200), 0);
    const int32_t box[7] = {1, 2, 3, 4, 5, 6, 7};
    ASSERT_EQ(awRec(10, 2, box), 0);
    // Length 8 is the window number and the seven box values; it is repeated behind them.
    EXPECT_EQ(lastRecord(), (std::vector<int32_t>{10, 8, 2, 1, 2, 3, 4, 5, 6, 7, 8}));
    partnerMaster = 2;
    awPartnerMode = 1;
    awPartnerWin = 5;
    ASSERT_EQ(awJournal(15, 2), 0);
    EXPECT_EQ(lastRecord(), (std::vector<int32_t>{15, 3, 2, 1, 5, 3}));
    ASSERT_EQ(awJournal(9, 2), 0);
    EXPECT_EQ(lastRecord(), (std::vector<int32_t>{9, 1, 2, 1}));
    const size_t count = seen().journal.size();
    winJournalSuspend = 1;
    // A suspended journal answers 0 like a written one, so the unchanged record count is what
    // shows the suppression.
    EXPECT_EQ(awJournal(9, 2), 0);
    winJournalSuspend = 0;
    EXPECT_EQ(seen().journal.size(), count);
    // A damaged length word ends the walk without reading past the words.
    std::vector<int32_t> damaged{9, 50, 2, 1};
    awundo(1, damaged.data(), 4);
    awundo(2, damaged.data(), 4);
    // Length 50 exceeds the four words passed. Neither direction may act on the record or rewrite
    // it.
    EXPECT_EQ(damaged, (std::vector<int32_t>{9, 50, 2, 1}));
}

class WindowMove : public creation_fixture::Windows {
protected:
    // Both settings go back to 0 for the next test; the extents test expects to find resize mode 0
    // at its start.
    void TearDown() override
    {
        int32_t previous = 0;
        awSetResizeMode(0, &previous);
        kvui::systemParametersInfo(kvui::SPI_SETDRAGFULLWINDOWS, 0, nullptr, 0);
        creation_fixture::Windows::TearDown();
    }
};

TEST_F(WindowMove, ExtentsFollowTheNewSizeByTheResizeMode)
{
    ASSERT_EQ(make(1, 11, 400, 300), 0);  // 1:100, 25 units a pixel
    const double c = 25;
    const auto start = table().viewExtents[0];
    int32_t previous = -1;
    awSetResizeMode(1, &previous);
    EXPECT_EQ(previous, 0);
    // Mode 1 keeps the centre: 100 more pixels of width give 50 on each side, 1250 units. The
    // outer height 318 includes 18 pixels above the client area, so the client height stays 300
    // and its top lies at 28.
    awMoveWin(1, 10, 10, 500, 318, 0);
    auto e = table().viewExtents[0];
    EXPECT_NEAR(e[0], start[0] - 50 * c, 1e-9);
    EXPECT_NEAR(e[2], start[2] + 50 * c, 1e-9);
    EXPECT_EQ(table().clientRect[0], (std::array<int32_t, 4>{10, 328, 510, 28}));

    // The left edge dragged back, contents not shown while dragging: the right edge stays.
    awSetResizeMode(0, &previous);
    kvui::systemParametersInfo(kvui::SPI_SETDRAGFULLWINDOWS, 0, nullptr, 0);
    const auto before = table().viewExtents[0];
    // The window spanned x = 10 to 510 and now spans 110 to 510. The 100 pixels lost on the left
    // take 2500 units off that side only.
    awMoveWin(1, 110, 10, 400, 318, 0);
    e = table().viewExtents[0];
    EXPECT_NEAR(e[2], before[2], 1e-9);
    EXPECT_NEAR(e[0], before[0] + 100 * c, 1e-9);

    // Contents shown while dragging: the top left corner stays.
    kvui::systemParametersInfo(kvui::SPI_SETDRAGFULLWINDOWS, 1, nullptr, 0);
    const auto shown = table().viewExtents[0];
    // Again only the left edge moves (60 + 450 = 510), yet now the left extent is kept and the
    // right one follows from the width, 450 * 25 = 11250 units further on.
    awMoveWin(1, 60, 10, 450, 318, 0);
    e = table().viewExtents[0];
    EXPECT_NEAR(e[0], shown[0], 1e-9);
    EXPECT_NEAR(e[3], shown[3], 1e-9);
    EXPECT_NEAR(e[2], shown[0] + 450 * c, 1e-9);
}

TEST_F(WindowMove, AMoveWithoutResizeRepaintsOnlyInModeOne)
{
    ASSERT_EQ(make(1, 11, 400, 300), 0);
    const auto extents = table().viewExtents[0];
    // The counter runs on through the test, so repaints are measured against this start value.
    int32_t repaints = seen().repaints;
    awMoveWin(1, 50, 40, 400, 318, 0);
    EXPECT_EQ(seen().repaints, repaints);
    EXPECT_EQ(table().viewExtents[0], extents);
    awMoveWin(1, 60, 40, 400, 318, 1);
    EXPECT_EQ(seen().repaints, repaints + 1);
    awMoveWin(1, 60, 40, 400, 318, 0);
    EXPECT_EQ(seen().repaints, repaints + 1);
    // Mode 4 repaints too, even though neither place nor size has changed since the last call.
    awMoveWin(1, 60, 40, 400, 318, 4);
    EXPECT_EQ(seen().repaints, repaints + 2);
}

TEST_F(WindowMove, ADrawModeSetReachesASheetOnceForItsSubViews)
{
    ASSERT_EQ(fake(1, 1, 12, 400, 300), 1);
    for (int32_t n : {2, 3, 4}) ASSERT_EQ(fake(n, 3, 1, 50, 50, 1), n);
    awCurWin = 1;
    // Sets the modes to 1 first, so that the counted call below really has something to change.
    awSetDrawModeSet(15, 1);
    const int32_t before = seen().offScreen;
    awSetDrawModeSet(15, 0);
    // One off-screen pass serves the sheet and its three sub-views; a pass per window would add
    // four.
    EXPECT_EQ(seen().offScreen, before + 1);
    EXPECT_EQ(table().awWinDrawMode[0], 0);
    EXPECT_EQ(table().awWinDrawMode[3], 0);
}

TEST_F(WindowMove, PendingDisplayIsFlushedOrOnlyCleared)
{
    ASSERT_EQ(make(1, 11, 200, 100), 0);
    // With nothing pending the flush answers 1 and sets azerr.
    EXPECT_EQ(awFlushPending(1), 1);
    EXPECT_EQ(azerr, 1);
    awAddDamageBoxes(1, 0, nullptr, -1);
    int32_t repaints = seen().repaints;
    // A negative window number drops the pending display without painting. The flush after it
    // answers 1 again, which proves the mark is gone.
    EXPECT_EQ(awFlushPending(-1), 0);
    EXPECT_EQ(seen().repaints, repaints);
    EXPECT_EQ(awFlushPending(1), 1);
    awAddDamageBoxes(1, 0, nullptr, -1);
    EXPECT_EQ(awFlushPending(1), 0);
    EXPECT_EQ(seen().repaints, repaints + 1);
}

TEST_F(WindowMove, GridSlotsAreDrawnOnceAndEmptied)
{
    ASSERT_EQ(make(1, 1, 200, 100), 0);
    // Static because a lambda without captures, as a plain function pointer needs, can still reach
    // it. It is zeroed on the next line since it outlives a single run.
    static int draws = 0;
    draws = 0;
    ViewServices s = services();
    // Starts from the hooks in force, so the other doubles of the fixture stay installed.
    kv::view::TempFigureHooks tempDoubles = kv::view::tempFigureHooks();
    tempDoubles.aoDrawKeyList = [](int32_t, const int32_t*, int32_t words) { draws += words; };
    awSetViewServices(&s);
    kv::view::setTempFigureHooks(&tempDoubles);
    const int32_t records[14] = {};
    awPutGridSlot(1, 0, records, 7);
    awPutGridSlot(1, 1, records, 14);
    awGridFlush(1);
    // Both slots are drawn, 7 + 14 words. The second flush adds nothing because the first emptied
    // them.
    EXPECT_EQ(draws, 21);
    awGridFlush(1);
    EXPECT_EQ(draws, 21);
}

}  // namespace journal_test
