// Recorded walk-through frames applied to headless view windows: the camera,
// the lights and schedule times handed on, and the redraw by the sign of
// the window number.
#include "output/walkframe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "hlwaz/date.h"
#include "kvtest/glrecorder.h"
#include "kvtest/viewwindow.h"
#include "materials/api.h"
#include "schedule/api.h"
#include "shell/namedroots.h"
#include "view/drawmode.h"
#include "view/table.h"

namespace walkframe_test {

// Packs two integers into one eight-byte word by their bytes, not by value: the code takes the
// first four bytes and the count the next four. The count is the number of words that follow, so
// header(52, 6) opens a record of seven words in all. The result is a bit pattern and means
// nothing as a number.
double header(int32_t code, int32_t count)
{
    double w;
    // A plain assignment would convert the integer to floating point and change its bits, so both
    // halves are copied in.
    std::memcpy(&w, &code, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &count, 4);
    return w;
}

// Carries a date and time through the word stream as the first eight bytes of an AzDateTime: year,
// month, day, then the time. The braces fill the members in that order, so a reordered struct
// would silently give other dates here.
double dateWord(int16_t year, int8_t month, int8_t day, int32_t time)
{
    const AzDateTime d{year, month, day, time};
    double w;
    std::memcpy(&w, &d, 8);
    return w;
}

// One call of the light hook: the number it was given and its own copy of the words, so that the
// test can look at them after the call has returned.
struct Light {
    int32_t number = 0;
    std::vector<double> record;
};
// The hooks set in SetUp capture nothing, so what they collect has to live at namespace scope and
// outlasts a single test. Each list grows by one entry for each call of its hook.
std::vector<Light> lights;
std::vector<std::vector<int32_t>> times;

// Runs the frame player on the windows of kvtest::ViewWindows with two neighbouring tables
// altered: the light registration and the schedule time display only record what they are handed.
// Camera results are read from the view table, where window n has index n - 1.
class WalkFrame : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        // Without this the counts in a test would include the calls collected by the one before
        // it.
        lights.clear(), times.clear();
        // Begins with a copy of the whole table and replaces a single entry, so every other
        // materials call behaves as before.
        MaterialsApi m = kv::materials::api();
        m.cjRegisterLight = [](int32_t number, const double* record, int32_t words) {
            // The length counts eight-byte words, which is why it can be added straight to the
            // double pointer. The words are copied because the pointer is only known to be good
            // during the call.
            lights.push_back({number, std::vector<double>(record, record + words)});
        };
        kv::lateTable<MaterialsApi>().install(&m);
        ScheduleApi s = kv::schedule::api();
        // Here the length counts 32-bit times, one for each date of the record.
        s.ckwdsp = [](const int32_t* t, int32_t n) { times.emplace_back(t, t + n); };
        kv::lateTable<ScheduleApi>().install(&s);
    }
    // Takes the altered tables out before the base class closes its windows, the reverse of the
    // order in SetUp, so the recording hooks do not reach into the next fixture.
    void TearDown() override
    {
        kv::lateTable<MaterialsApi>().install(nullptr);
        kv::lateTable<ScheduleApi>().install(nullptr);
        kvtest::ViewWindows::TearDown();
    }
    // Starts from -1, a value none of the tests expects, so a call that leaves the mode unwritten
    // cannot pass for mode 0 or 3.
    static int32_t drawMode(int32_t n)
    {
        int32_t mode = -1;
        awGetDrawMode(n, &mode);
        return mode;
    }
    // Counts a clear, or the building or calling of a display list, as drawing. Other GL calls,
    // such as state changes, do not make it true, so a window may be prepared without counting as
    // redrawn.
    static bool drew(const kvtest::GlRecorder& r)
    {
        return !r.texts({"glClear", "glNewList", "glCallList", "glCallLists"}).empty();
    }
};

// The six camera words are the eye (100, 200, 3000) and the target (500, 600, 0). In this window
// the recorded target's x and y give way to those of the eye, so the stored target is (100, 200,
// 0) and the line of sight is vertical.
TEST_F(WalkFrame, APlanWindowLooksStraightDownFromTheRecordedEye)
{
    ASSERT_EQ(open(1, 3, 1, 64, 64), 1);
    const std::vector<double> words = {header(52, 6), 100, 200, 3000, 500, 600, 0};
    // The range runs from word 0 up to but not including word 7: the header and its six values.
    awShowWalkFrame(1, 0, 7, words.data());
    const auto& t = kv::view::table();
    EXPECT_EQ((std::vector<double>(t.viewTarget[0].begin(), t.viewTarget[0].end())),
              (std::vector<double>{100, 200, 0}));
    // Elements 0 to 2 of a view frame are the eye, and elements 9 to 11 the direction of the view
    // axis.
    EXPECT_EQ(t.viewFrame[0][0], 100);
    EXPECT_EQ(t.viewFrame[0][1], 200);
    EXPECT_EQ(t.viewFrame[0][2], 3000);
    // The view axis runs along z, towards the target below.
    EXPECT_NEAR(std::fabs(t.viewFrame[0][11]), 1.0, 1e-9);
    // With x and y at zero and z at length one, the axis is vertical. The check on z takes the
    // absolute value, so it holds whichever way along z the axis is stored.
    EXPECT_NEAR(t.viewFrame[0][9], 0.0, 1e-9);
    EXPECT_NEAR(t.viewFrame[0][10], 0.0, 1e-9);
}

// The same words as in the plan window, but with 6 instead of 1 as the third argument of open. The
// target now stays at the recorded (500, 600, 0) and is not moved below the eye. Window 2 is read
// at index 1.
TEST_F(WalkFrame, AnAxonometricWindowKeepsTheRecordedTarget)
{
    ASSERT_EQ(open(2, 3, 6, 64, 64), 2);
    const std::vector<double> words = {header(52, 6), 100, 200, 3000, 500, 600, 0};
    awShowWalkFrame(2, 0, 7, words.data());
    const auto& t = kv::view::table();
    EXPECT_EQ((std::vector<double>(t.viewTarget[1].begin(), t.viewTarget[1].end())),
              (std::vector<double>{500, 600, 0}));
}

// Only a code 111 record with exactly 29 words reaches the light hook, and it arrives rebuilt. The
// stream has 62 words: a record with count 28 at word 0, the accepted one at word 29 and an
// unknown code at word 59. Each skipped record has to be stepped over by its own count, or the
// next header would be missed.
TEST_F(WalkFrame, LightsGoOnAsCopiesAndOtherCountsAreSkipped)
{
    ASSERT_EQ(open(1, 3, 6, 64, 64), 1);
    std::vector<double> words;
    words.push_back(header(111, 28));  // not a recorded light: skipped
    for (int i = 0; i < 28; ++i) words.push_back(i);
    // The index of the accepted record's header, 29 here: one header and 28 values come before it.
    const int32_t at = static_cast<int32_t>(words.size());
    words.push_back(header(111, 29));
    // The values begin at 1001, so they cannot be confused with the 0 to 27 of the skipped record.
    for (int i = 1; i <= 28; ++i) words.push_back(1000 + i);
    double number = 0;
    // The last word of a light record holds its number in the first four bytes only. The other
    // half is filled with -1, so reading the word as a double or as a 64-bit integer would not
    // give 7.
    const int32_t seven = 7, junk = -1;
    std::memcpy(&number, &seven, 4);
    std::memcpy(reinterpret_cast<char*>(&number) + 4, &junk, 4);
    words.push_back(number);
    // An unknown code with a believable count, placed last, so that the walk still has to pass it
    // to reach the end of the range.
    words.push_back(header(999, 2));  // unknown: skipped
    words.push_back(1), words.push_back(2);
    // Kept for comparing after the call, because the record handed on differs from the one in the
    // stream and must not have been edited in place.
    const std::vector<double> before = words;
    awShowWalkFrame(1, 0, static_cast<int32_t>(words.size()), words.data());
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0].number, 7);
    // One header and 28 values. The number word has been taken off the end and travels as the
    // separate argument.
    ASSERT_EQ(lights[0].record.size(), 29u);
    // The header handed on counts 28 words although the recorded one counts 29, because the number
    // word no longer follows.
    const double element = header(111, 28);
    EXPECT_EQ(std::memcmp(&lights[0].record[0], &element, 8), 0) << "a light-source element's header";
    EXPECT_EQ(std::memcmp(&lights[0].record[1], &before[at + 1], 28 * 8), 0);
    // Compared as bytes because the number word, with all bits set in one half, is a NaN on a
    // little-endian machine, and a NaN is unequal even to itself.
    EXPECT_EQ(std::memcmp(words.data(), before.data(), words.size() * 8), 0) << "the caller's words unchanged";
}

// Dates are made 90 and 200 units after the reference time, and the hook must receive those same
// counts back. A code 115 record with one or two dates is handed on. The record with three is
// skipped, so three records give two calls.
TEST_F(WalkFrame, ScheduleTimesCountFromTheReferenceTime)
{
    ASSERT_EQ(open(1, 3, 6, 64, 64), 1);
    // Zeros are the preset, so a reference time that is not written has month 0 and is caught by
    // the month check below.
    int32_t unit = 0, ref[2] = {};
    b1ReferenceTime(&unit, ref);
    AzDateTime r;
    std::memcpy(&r, ref, 8);
    // The date arithmetic needs a real starting date. A month outside 1 to 12 means there is none,
    // and the test is skipped, not failed.
    if (r.month < 1 || r.month > 12) GTEST_SKIP() << "no reference time";
    AzDateTime later = r;
    m_aagday(unit, &r, 90, &later);
    double w;
    std::memcpy(&w, &later, 8);
    AzDateTime latest = r;
    m_aagday(unit, &r, 200, &latest);
    double w2;
    std::memcpy(&w2, &latest, 8);
    // Nine words: records of two, three and four words, headers included.
    const std::vector<double> words = {header(115, 1), w, header(115, 2), w, w2, header(115, 3), w, w, w};
    awShowWalkFrame(1, 0, static_cast<int32_t>(words.size()), words.data());
    // Two entries, not three: the three-date record must not arrive in any shortened form either.
    ASSERT_EQ(times.size(), 2u);
    EXPECT_EQ(times[0], (std::vector<int32_t>{90}));
    EXPECT_EQ(times[1], (std::vector<int32_t>{90, 200}));
}

// A negative window number applies the frame to the same window but leaves the drawing to the
// caller, with draw mode 3 set. A positive one draws at once and puts the earlier mode back. The
// eye's y of -5000 serves as the sign that the camera was applied.
TEST_F(WalkFrame, TheSignOfTheWindowDecidesTheRedraw)
{
    ASSERT_EQ(open(1, 3, 6, 64, 64), 1);
    const std::vector<double> words = {header(52, 6), 0, -5000, 3000, 0, 0, 0};
    // A known starting mode, so that the 3 found afterwards can only come from the call.
    awSetDrawMode(1, 0);
    {
        // The recording lives only as long as this block, so it holds the GL calls of this one
        // call and nothing of the mode changes around it.
        kvtest::GlRecording rec;
        awShowWalkFrame(-1, 0, 7, words.data());
        EXPECT_FALSE(drew(*rec));
    }
    EXPECT_EQ(drawMode(1), 3) << "left deferred for the caller";
    // The camera has moved although nothing was drawn: leaving out the redraw does not leave out
    // the records.
    EXPECT_EQ(kv::view::table().viewFrame[0][1], -5000);
    // Back to 0, because the deferred call left 3, and a restored mode could not be told from an
    // untouched 3.
    awSetDrawMode(1, 0);
    {
        kvtest::GlRecording rec;
        // First and end are both 3, so no record is applied and the redraw can only come from the
        // positive sign.
        awShowWalkFrame(1, 3, 3, words.data());  // an empty range still redraws
        EXPECT_TRUE(drew(*rec)) << rec->log();
    }
    EXPECT_EQ(drawMode(1), 0) << "restored";
    // Still the camera of the first call, since the empty range had nothing to replace it with.
    EXPECT_EQ(kv::view::table().viewFrame[0][1], -5000);
}

// A window whose display option is 2 is redrawn by a call with no words at all. The range 0 to 0
// is empty, so the null pointer is never a source of records, and the draw mode is again 0
// afterwards.
TEST_F(WalkFrame, ADrawingWindowIsRedrawnFromItsIndex)
{
    ASSERT_EQ(open(1, 2, 11, 64, 64), 1);
    // The case depends on this option. If the window opened with another value, the checks below
    // would pass or fail for the wrong reason.
    ASSERT_EQ(kv::view::table().viewOptions[0][kv::view::kOptDisplay], 2);
    awSetDrawMode(1, 0);
    kvtest::GlRecording rec;
    awShowWalkFrame(1, 0, 0, nullptr);
    EXPECT_TRUE(drew(*rec)) << rec->log();
    EXPECT_EQ(drawMode(1), 0);
}

// The end of the range limits which headers are read, not how far a record reaches. Camera records
// stand at words 0 and 9 with a time record at word 7, so the range 0 to 1 holds just one header,
// yet all seven words of that record are applied.
TEST_F(WalkFrame, ASingleRecordIsTheRecordAtFirstAppliedWhole)
{
    ASSERT_EQ(open(1, 3, 6, 64, 64), 1);
    // A frame of a camera record, a time record and a second camera record.
    const std::vector<double> words = {header(52, 6),           1000,          0, 0,    0, 0, 0, header(115, 1),
                                       dateWord(2020, 1, 1, 0), header(52, 6), 0, 2000, 0, 0, 0, 0};
    // One record: the player's call for the camera of a frame.
    awShowWalkFrame(-1, 0, 1, words.data());
    // A reference, so the checks after each later call see the table as it is then.
    const auto& t = kv::view::table();
    EXPECT_EQ(t.viewFrame[0][0], 1000);
    // The header at word 7 lies outside the range 0 to 1, so the walk stopped after the first
    // record and did not run on to the time.
    EXPECT_TRUE(times.empty());
    // Word 9 is the second camera header. Its eye (0, 2000, 0) differs from the first in x and y,
    // so either check would show the wrong record being used.
    awShowWalkFrame(-1, 9, 10, words.data());
    EXPECT_EQ(t.viewFrame[0][0], 0);
    EXPECT_EQ(t.viewFrame[0][1], 2000);
    // The time record alone.
    awShowWalkFrame(-1, 7, 8, words.data());
    // Only the number of calls is checked, because the count handed on depends on the reference
    // time of the drawing.
    EXPECT_EQ(times.size(), 1u);
}

// Ranges that hold no header change nothing: an empty one, one with a negative end and one that
// starts behind its end. A header whose count is negative is refused too, since stepping by it
// would move the walk backwards. The negative window number keeps redraws out of the picture.
TEST_F(WalkFrame, HeadersOutsideTheRangeAreNotRead)
{
    ASSERT_EQ(open(1, 3, 6, 64, 64), 1);
    const auto before = kv::view::table().viewFrame[0];
    const std::vector<double> words = {header(52, 6), 1, 2, 3, 4, 5, 6};
    awShowWalkFrame(-1, 0, 0, words.data());
    awShowWalkFrame(-1, 0, -3, words.data());
    awShowWalkFrame(-1, 6, 2, words.data());
    // The range does take in this header, so here it is the count of -4 alone that has to stop the
    // record from being applied.
    const std::vector<double> negative = {header(52, -4)};
    awShowWalkFrame(-1, 0, 1, negative.data());
    EXPECT_EQ(kv::view::table().viewFrame[0], before);
    // Window numbers that are not open, in both signs. Nothing is compared afterwards: the calls
    // have to return without touching a table entry outside its bounds.
    awShowWalkFrame(-77, 0, 7, words.data());  // no such window
    awShowWalkFrame(1000, 0, 7, words.data());
}

}  // namespace walkframe_test
