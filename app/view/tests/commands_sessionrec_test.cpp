// The session records of the view and input settings: what the writers put
// down, what the readers take back from records of every count, and the
// helpers around a drawing slot's windows and the background images.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kvtest/viewwindow.h"
#include "view/create.h"
#include "view/history.h"
#include "view/inputsettings.h"
#include "view/journal.h"
#include "view/sessionrec.h"
#include "view/winsettings.h"
#include "view/workplane.h"

namespace commands_sessionrec_test {
namespace {

// Packs two 32-bit values into one record word, the first at the lower address. Copying the bytes
// keeps the layout that the readers expect without breaking the aliasing rules.
int64_t pair(int32_t a, int32_t b)
{
    const int32_t v[2] = {a, b};
    int64_t w;
    std::memcpy(&w, v, 8);
    return w;
}
// Carries the bits of the double unchanged; a plain conversion to an integer would store 5000 as a
// number and lose the format.
int64_t real(double d)
{
    int64_t w;
    std::memcpy(&w, &d, 8);
    return w;
}
// The header word holds the tag and the number of words after it, so a record takes count + 1
// words in all.
std::vector<int64_t> record(int32_t tag, std::initializer_list<int64_t> words)
{
    std::vector<int64_t> r{pair(tag, static_cast<int32_t>(words.size()))};
    r.insert(r.end(), words);
    return r;
}
// Walks from header to header, stepping over count + 1 words each time; n is the number of words
// in use, not the size of the buffer. The counts must be 0 or more, since a count of -1 would
// leave the position where it is.
std::vector<int32_t> tagsOf(const std::vector<int64_t>& w, int32_t n)
{
    std::vector<int32_t> tags;
    for (int32_t p = 0; p < n;) {
        int32_t h[2];
        std::memcpy(h, &w[static_cast<size_t>(p)], 8);
        tags.push_back(h[0]);
        p += h[1] + 1;
    }
    return tags;
}

using SessionRecords = kvtest::ViewWindows;

// Both writers report the words they used through n and return 0, or return 1 when the room is too
// small. The sums in the checks list the size of each record with its header.
TEST_F(SessionRecords, WritersPutTheirRecordsInOrderAndFailWhenShort)
{
    std::vector<int64_t> w(100);
    int32_t n = 0;
    ASSERT_EQ(bwSaveInputSettings(w.data(), 100, &n), 0);
    EXPECT_EQ(tagsOf(w, n), (std::vector<int32_t>{20008, 20009, 20010, 20011, 20012, 20013, 20045}));
    EXPECT_EQ(n, 2 + 3 + 2 + 2 + 2 + 2 + 6);
    ASSERT_EQ(awSaveGridSettings(w.data(), 13, &n), 0);
    EXPECT_EQ(tagsOf(w, n), (std::vector<int32_t>{20003, 20004, 20005, 20006, 20007}));
    EXPECT_EQ(n, 13);
    azerr = 0;
    // One word less than the 13 needed must fail, and the error is also left in azerr, which is
    // why that is cleared first.
    EXPECT_EQ(awSaveGridSettings(w.data(), 12, &n), 1);
    EXPECT_EQ(azerr, 1);
    // The input settings need 19 words, so 18 is the closest miss. A room of 5 fits the first two
    // records exactly, 2 + 3 words, and fails at the third.
    for (int32_t room : {0, 1, 5, 18}) EXPECT_EQ(bwSaveInputSettings(w.data(), room, &n), 1) << room;

    // Settings mode: 20009 carries the snap sound alone; loading it keeps the hover values.
    awWinStoreMode = 1;
    bwSnapSound = 1;
    ASSERT_EQ(bwSaveInputSettings(w.data(), 100, &n), 0);
    awWinStoreMode = 0;
    int32_t h[2];
    // The first record takes words 0 and 1, so the header of the second is at index 2.
    std::memcpy(h, &w[2], 8);
    EXPECT_EQ(h[0], 20009);
    EXPECT_EQ(h[1], 1);
    // The sound is turned off and the hover values are set to known numbers, so the load can be
    // seen to change the first and leave the others alone.
    bwSnapSound = 0;
    bwHoverTimerMs = 700;
    bwHoverTolerance = 4.0;
    // The span is 2 words, the header and its single value, so the reader sees this record and
    // nothing else.
    bwLoadInputSettings(w.data() + 2, 2);
    EXPECT_EQ(bwSnapSound, 1);
    EXPECT_EQ(bwHoverTimerMs, 700);
    EXPECT_EQ(bwHoverTolerance, 4.0);
}

// A record of four words ends before the wheel, auto-scroll, window size and fill-frame values.
// The first of these keep what they had, but the fill frame falls back to 0, which is why it
// starts at 1 here.
TEST_F(SessionRecords, WindowSettingsApplyOnlyWhatTheCountHolds)
{
    awAutoScroll = 7;
    awWheelZoomDir = -1;
    awNewWinWidth = 11;
    awWinFillFrame = 1;
    const auto r = record(20030, {pair(150, 1), pair(2, 1), real(5000.0), pair(10000, 1)});
    awLoadWinSettings(0, r.data(), static_cast<int32_t>(r.size()));
    EXPECT_EQ(awNewWinScale, 150);
    EXPECT_EQ(awNewWinScaleMode, 1);
    EXPECT_EQ(awNewWinSizeMode, 2);
    EXPECT_EQ(awWinCaptionOff, 1);
    EXPECT_EQ(awWinCaptionHeight, 0);
    EXPECT_EQ(awPlanEyeHeight, 5000.0);
    EXPECT_EQ(awAutoScroll, 7);
    EXPECT_EQ(awNewWinWidth, 11);
    EXPECT_EQ(awWinFillFrame, 0);
    EXPECT_EQ(awLayoutCode, 0);  // mode 0 never takes the layout

    // Mode 1 takes the layout only with no window open; a wheel of 0 is never stored.
    const auto full = record(20030, {pair(200, 0), pair(0, 0), real(1.0), pair(10001, 1), pair(0, 0),
                                     pair(640, 480), pair(1, 0)});
    // With a window open, mode 1 still applies the other settings from the full record but leaves
    // the layout code alone. The same record is loaded again once the window is gone, and then the
    // layout and the multi mode are taken.
    ASSERT_EQ(fake(1, 3, 1), 1);
    awLoadWinSettings(1, full.data(), static_cast<int32_t>(full.size()));
    EXPECT_EQ(awLayoutCode, 0);
    EXPECT_EQ(awWheelZoomDir, -1);
    EXPECT_EQ(awAutoScroll, 0);
    EXPECT_EQ(awNewWinHeight, 480);
    EXPECT_EQ(awWinFillFrame, 1);
    awUnregisterWin(1);
    awLoadWinSettings(1, full.data(), static_cast<int32_t>(full.size()));
    EXPECT_EQ(awLayoutCode, 10001);
    EXPECT_EQ(awMultiMode, 1);
    // The layout and the multi mode are globals, so they are put back for the tests that follow.
    awSetMultiMode(0);
    awLayoutCode = 0;
}

TEST_F(SessionRecords, GridAndOverlayRecords)
{
    const auto grid = record(20003, {real(-1), real(-2), real(3), real(4)});
    awLoadGridSettings(grid.data(), static_cast<int32_t>(grid.size()));
    // The box of the record goes only to the functions of kind 3. The others must still have their
    // own limit of 24000, so one load checks both sides.
    for (int32_t f = 1; f <= 20; ++f) {
        const bool model = kv::view::awViewFuncKind[static_cast<size_t>(f - 1)] == 3;
        EXPECT_EQ(awClassGridRange[f - 1][2], model ? 3.0 : 24000.0) << f;
    }

    // 20045 only with count 5; an angle of 0 is stored and leaves the direction.
    awSetCursorAngle(90.0);
    const auto four = record(20045, {pair(1, 1), pair(5, 5), real(30.0), pair(1, 2)});
    bwLoadInputSettings(four.data(), static_cast<int32_t>(four.size()));
    EXPECT_EQ(awCursorSizeX, 1000);
    // The three colour values spread over the last two words, so the third is the first half of
    // the fifth word. That is why a count of 4 cannot supply them all.
    const auto five = record(20045, {pair(0, 1), pair(500, 600), real(0.0), pair(1, 2), pair(3, 0)});
    bwLoadInputSettings(five.data(), static_cast<int32_t>(five.size()));
    EXPECT_EQ(awCursorAngle, 0.0);
    EXPECT_NEAR(awCursorDir[1], 1.0, 1e-12);
    EXPECT_EQ(awCursorSizeY, 600);
    EXPECT_EQ(awCursorColour[2], 3);
}

// A record whose count runs past the span is not read: the walk ends there.
TEST_F(SessionRecords, ReadersStayInsideTheSpan)
{
    // The value 5 is a marker: it stays while the record is refused and turns to 9 only when the
    // count fits the span.
    bwSnapAperture = 5.0;
    auto r = record(20011, {real(9.0)});
    bwLoadInputSettings(r.data(), 1);  // the header alone
    EXPECT_EQ(bwSnapAperture, 5.0);
    // A negative count must end the walk too, although the span itself is long enough here.
    r[0] = pair(20011, -1);
    bwLoadInputSettings(r.data(), 2);
    EXPECT_EQ(bwSnapAperture, 5.0);
    // The same words with a fitting count are accepted, which shows that the count alone caused
    // the refusals above.
    r[0] = pair(20011, 1);
    bwLoadInputSettings(r.data(), 2);
    EXPECT_EQ(bwSnapAperture, 9.0);
}

TEST_F(SessionRecords, EnumerationAndClosingOfASlotsWindows)
{
    // The last argument is the drawing slot: windows 2 and 7 belong to slot 1, and window 5 to
    // slot 2, so it must be passed over.
    ASSERT_EQ(fake(2, 3, 1, 200, 100, 0, 1), 2);
    ASSERT_EQ(fake(5, 3, 1, 200, 100, 0, 2), 5);
    ASSERT_EQ(fake(7, 3, 1, 200, 100, 0, 1), 7);
    std::vector<int32_t> seen;
    int32_t w = 0, n = 0, cursor = 0;
    // Room for one window per call forces the enumeration to resume from its cursor, which is 0 at
    // the start and 0 again when it is done. A call may return no window, so n is checked before w
    // is used.
    do {
        awEnumDbWins(1, &w, 1, &n, &cursor);
        if (n == 1) seen.push_back(w);
    } while (cursor != 0);
    EXPECT_EQ(seen, (std::vector<int32_t>{2, 7}));
    awSetNoJournal(0);
    awCloseDbWins(1);
    EXPECT_FALSE(kv::view::exists(2));
    EXPECT_FALSE(kv::view::exists(7));
    EXPECT_TRUE(kv::view::exists(5));
    // Closing must leave the journal switch and the store mode as they were before the call.
    EXPECT_EQ(awGetNoJournal(), 0);
    EXPECT_EQ(awWinStoreMode, 0);
}

TEST_F(SessionRecords, BackgroundImageNames)
{
    std::string name(259, 'a');
    // The longest name accepted is 259 characters. The refused name of 260 must not disturb the
    // stored one, which the read below still returns at full length.
    EXPECT_EQ(awSetBackImage(3, 1, name.data(), 259), 0);
    EXPECT_EQ(awSetBackImage(3, 1, name.data(), 260), -1);
    char out[300];
    int32_t kind = 0, length = 0;
    EXPECT_EQ(awGetBackImage(3, &kind, out, 300, &length), 0);
    EXPECT_EQ(length, 259);
    // A buffer one character shorter than the name is refused and not filled with a cut-off name.
    EXPECT_EQ(awGetBackImage(3, &kind, out, 258, &length), -1);
    EXPECT_EQ(awSetBackImage(3, 2, "b.bmp", 5), 0);
    EXPECT_EQ(awGetBackImage(3, &kind, out, 300, &length), 0);
    EXPECT_EQ(std::string(out, 5), "b.bmp");
    // Kind 0 with no name clears the image. Reading it back then succeeds even with no room,
    // because the length is 0.
    EXPECT_EQ(awSetBackImage(3, 0, nullptr, 0), 0);
    EXPECT_EQ(awGetBackImage(3, &kind, out, 0, &length), 0);
    EXPECT_EQ(length, 0);
}

}  // namespace
}  // namespace commands_sessionrec_test
