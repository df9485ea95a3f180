// The overlays of the running tasks: which tasks are labelled and whose
// figures are highlighted at a time, the colours by row, and the label
// stream's layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixture.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "schedule/chart.h"
#include "schedule/display.h"
#include "schedule/records.h"
#include "schedule/taskops.h"

namespace {

// Checks which tasks count as running at a given time, the colour each row gets, and the
// word-by-word layout of the label stream. The running-task test builds rows and tasks in a
// fixture schedule and links elements to them, while the colour and stream tests need no drawing.
// The stream is an array of doubles whose words may hold two 4-byte values, so the helpers read
// the lower (0) or upper (1) half of a word.
int32_t halfIntAt(const double* w, int half)
{
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(w) + 4 * half, 4);
    return v;
}
float halfFloatAt(const double* w, int half)
{
    float v;
    std::memcpy(&v, reinterpret_cast<const char*>(w) + 4 * half, 4);
    return v;
}

class Overlays : public scheduletest::ScheduleDrawing {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, and the current schedule can be asked for only
        // once one is open.
        ScheduleDrawing::SetUp();
        ASSERT_EQ(ckOpenSchedule(0), 0);
        schedule_ = ckCurrentSchedule();
    }
    static int32_t element()
    {
        int32_t e = 0;
        m_a4ck(&e);
        return e;
    }
    int32_t schedule_ = 0;
};

TEST_F(Overlays, TheFirstRunningTaskOfARowIsLabelledAndAllItsRunningFiguresHighlighted)
{
    const int32_t row = child(schedule_, "躯体");
    const int32_t a = child(row, "柱", {100, 200});
    const int32_t b = child(row, "梁", {150, 300});
    // This row has times of its own and no child tasks, so it stands as both row and task.
    const int32_t single = child(schedule_, "仕上", {250, 400});
    child(schedule_, "AVI出力", {0, 1000});  // a special row: never labelled
    for (const int32_t task : {a, b, single}) {
        const int32_t e = element();
        // Without a linked element a task would have no figure to highlight, and figureRows could
        // not be checked.
        m_a4l(task, kCkRelElements, e, kCkRelTasks);
    }
    ckhset();
    // At 160 both a (100 to 200) and b (150 to 300) run. Only a, the first, is labelled, yet the
    // figures of both are listed under row 0.
    const kv::schedule::RunningTasks at160 = kv::schedule::runningTasks(160);
    EXPECT_EQ(at160.labelTasks, std::vector<int32_t>{a});
    EXPECT_EQ(at160.figureRows, (std::vector<int32_t>{0, 0})) << "both tasks of the row, in its colour";
    // At 300 a is over, b is on its last minute and the single row (250 to 400) is running.
    const kv::schedule::RunningTasks at300 = kv::schedule::runningTasks(300);
    EXPECT_EQ(at300.labelTasks, (std::vector<int32_t>{b, single})) << "bounds inclusive; a row is its own task";
    EXPECT_EQ(at300.labelRows, (std::vector<int32_t>{0, 1}));
    // Only the special row (0 to 1000) covers 50, so the empty result also shows that it is left
    // out.
    EXPECT_TRUE(kv::schedule::runningTasks(50).labelTasks.empty());
}

TEST(OverlayColours, RowsTakeSevenColoursInTurn)
{
    int32_t rgb[3];
    ckRowColour(0, rgb);
    EXPECT_EQ(std::vector<int32_t>(rgb, rgb + 3), (std::vector<int32_t>{255, 0, 0}));
    ckRowColour(6, rgb);
    EXPECT_EQ(std::vector<int32_t>(rgb, rgb + 3), (std::vector<int32_t>{255, 255, 255}));
    // Rows count from 0, so 7 is the eighth row and wraps to colour 7 % 7 = 0.
    ckRowColour(7, rgb);
    EXPECT_EQ(std::vector<int32_t>(rgb, rgb + 3), (std::vector<int32_t>{255, 0, 0})) << "row 8 is red again";
}

TEST(OverlayStream, LabelsStackUnderTheAnchorWithTheirNamesPadded)
{
    const double anchor[3] = {10, 20, 30};
    const std::string first = "1234567890123", second(120, 'x');
    const char* names[2] = {first.data(), second.data()};
    const int32_t lengths[2] = {13, 120};
    const int32_t rows[2] = {1, 7};
    // The filler of -1.0 has nonzero bytes, so padding that was never written would not pass for
    // zeros.
    std::vector<double> s(1000, -1.0);
    const int32_t n = ckTaskLabelStream(anchor, names, lengths, rows, 2, 6.0f, 4.0f, s.data(), 1000);
    ASSERT_GT(n, 0);
    EXPECT_EQ(halfIntAt(&s[0], 0), 49);
    // The count leaves out the header word, hence n - 1.
    EXPECT_EQ(halfIntAt(&s[0], 1), n - 1);
    EXPECT_EQ(halfIntAt(&s[1], 0), 2);
    EXPECT_EQ(s[2], 10);
    EXPECT_EQ(s[4], 30);
    // The first label: green (row 1), then its text element.
    EXPECT_EQ(halfIntAt(&s[5], 0), 74);
    EXPECT_EQ(halfFloatAt(&s[6], 1), 0.0f);
    EXPECT_EQ(halfFloatAt(&s[7], 0), 1.0f);
    EXPECT_EQ(halfIntAt(&s[8], 0), 47);
    const int32_t textCount = halfIntAt(&s[8], 1);
    const int32_t attrCount = halfIntAt(&s[9], 1);
    EXPECT_EQ(halfIntAt(&s[9], 0), 46);
    EXPECT_EQ(halfFloatAt(&s[10], 1), 6.0f);
    EXPECT_EQ(halfFloatAt(&s[11], 0), 4.0f);
    // Skips the header at word 9 and its attributes. Their number is read from the stream, so the
    // later positions do not depend on a fixed size.
    const int32_t pos = 9 + 1 + attrCount;
    EXPECT_EQ(s[pos + 1], 0.0) << "the first label at the anchor";
    const int32_t lengthWord = pos + 3 + 9;
    EXPECT_EQ(halfIntAt(&s[lengthWord], 1), 13);
    // The sum is the attribute header and attributes, 3 and 9 words, the length word and the name:
    // 13 bytes round up to 16, which leaves 3 bytes of padding.
    EXPECT_EQ(textCount, 1 + attrCount + 3 + 9 + 1 + 2) << "13 bytes take 2 words";
    const char* bytes = reinterpret_cast<const char*>(&s[lengthWord + 1]);
    EXPECT_EQ(std::string(bytes, 13), first);
    EXPECT_EQ(std::string(bytes + 13, 3), std::string(3, '\0'));
    // The second: red again (row 7), a line lower, its name cut to 100 bytes.
    const int32_t next = lengthWord + 3;
    EXPECT_EQ(halfIntAt(&s[next], 0), 74);
    EXPECT_EQ(halfFloatAt(&s[next + 1], 1), 1.0f);
    // Steps over 3 colour words, the text header, the attribute header and the attributes.
    const int32_t pos2 = next + 3 + 1 + 1 + attrCount;
    EXPECT_EQ(s[pos2 + 1], -6.0);
    EXPECT_EQ(halfIntAt(&s[pos2 + 12], 1), 100);
    // The cut name of 100 bytes takes 13 words (104 bytes), and they start 13 words after pos2.
    EXPECT_EQ(n, pos2 + 13 + 13);

    // No room for a label: no stream at all.
    EXPECT_EQ(ckTaskLabelStream(anchor, names, lengths, rows, 2, 6.0f, 6.0f, s.data(), 20), 0);
    // With no labels the result is 0 even though there is ample room, so the anchor is not sent
    // alone.
    EXPECT_EQ(ckTaskLabelStream(anchor, names, lengths, rows, 0, 6.0f, 6.0f, s.data(), 1000), 0);
}

}  // namespace
