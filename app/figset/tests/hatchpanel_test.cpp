// The hatch panel on its shipped definition (sub-window 52), fed events as
// a hatching command's input loop feeds them: the pattern variant with its
// strip, scales and line table, and the user-hatch variant.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "figset_fixture.h"
#include "figset/hatching.h"
#include "figset/hatchpanel.h"
#include "figset/hatchset.h"
#include "forms/figurehooks.h"
#include "forms/pictures.h"
#include "graphics/render.h"
#include "forms/pool.h"
#include "forms/services.h"
#include "hlwa4/record.h"
#include "materials/api.h"
#include "parts/api.h"
#include "view/movewin.h"
#include "view/table.h"

namespace {

// Held at file scope because the functions put into the materials table capture nothing and can
// reach the patterns only this way.
HatchPatternTable gTable;
int32_t gPictures = 0;  // pictures made

// A table of n patterns: pattern i has i % 3 + 1 solid lines at 10 i
// degrees; pattern 2 has a dashed line.
void makeTable(int32_t n)
{
    std::string text;
    for (int32_t i = 1; i <= n; ++i) {
        text += "pattern 0\n";
        for (int32_t l = 0; l < i % 3 + 1; ++l)
            text += "line " + std::to_string(10 * i) + " 0 0 0 " + std::to_string(l + 2) + " 0.1" +
                    (i == 2 ? " dash 2 -1\n" : "\n");
    }
    gTable = HatchPatternTable{};
    int32_t bad = 0;
    // A failure here leaves makeTable but not its caller, which goes on with whatever table the
    // parser left.
    ASSERT_EQ(apHatchSourceParse(text.data(), text.size(), &gTable, &bad, nullptr), 0) << bad;
}

// A sample image: a 24-bit bitmap element of width x height.
int32_t sampleImage(const double*, int32_t, int32_t width, int32_t height, double* out, int32_t capacity, int32_t* info)
{
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 64 gives 192, a width of 65
    // gives 195 and so 196.
    const int32_t row = (width * 3 + 3) / 4 * 4;
    const int32_t bytes = 40 + row * height;
    // Rounded up to whole 8-byte words. For 64 x 64 that is 40 + 192 * 64 = 12328 bytes, 1541
    // words, and one more for the element's header, which the capacity test includes.
    const int32_t words = (bytes + 7) / 8;
    if (words + 1 > capacity) return 1;
    std::memset(out, 0, static_cast<size_t>(words + 1) * 8);
    // The header's second half counts the words after it, not the header itself.
    const int32_t head[2] = {110, words};
    std::memcpy(out, head, 8);
    unsigned char* b = reinterpret_cast<unsigned char*>(out + 1);
    // The start of a bitmap info header: its own size of 40, the width and the height. The planes
    // and bits follow at bytes 12 and 14, and the pixels start at byte 40.
    const int32_t h[3] = {40, width, height};
    std::memcpy(b, h, 12);
    const int16_t planes = 1, bits = 24;
    std::memcpy(b + 12, &planes, 2);
    std::memcpy(b + 14, &bits, 2);
    std::memset(b + 40, 0x80, static_cast<size_t>(row * height));
    // Counted after the capacity test, so a refused image does not count as made.
    ++gPictures;
    if (info) *info = 0;
    return 0;
}

// The figure store of the window database's pictures, in memory.
std::map<int32_t, std::vector<double>>& figures()
{
    // Built on first use and kept for the whole run, so it carries figures from test to test until
    // SetUp clears it.
    static std::map<int32_t, std::vector<double>> m;
    return m;
}
int32_t storeFigure(int32_t* record, const double* stream, int32_t length)
{
    // A record of 0 asks m_a4cd for a new one, which goes back to the caller through the pointer.
    // Any other record is kept and its figure replaced.
    if (*record == 0 && m_a4cd(record) != 0) return 1;
    figures()[*record].assign(stream, stream + length);
    return 0;
}
int32_t readFigure(int32_t record, double* stream, int32_t capacity, int32_t* length, int32_t* status)
{
    const auto it = figures().find(record);
    // An unknown record and a buffer that is too small both give 1, with the stream and the length
    // left untouched.
    if (it == figures().end() || static_cast<int32_t>(it->second.size()) > capacity) return 1;
    std::copy(it->second.begin(), it->second.end(), stream);
    *length = static_cast<int32_t>(it->second.size());
    if (status) *status = 0;
    return 0;
}

// Runs the panel on a known table of 20 patterns. Tests queue clicks and key presses, wait for the
// press to come out of the event loop, hand it to the panel and then read HatchSettings, which the
// panel and the tests share.
class HatchPanel : public figtest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // Cleared before the next line, where a local variable named figures hides the function.
        figures().clear();
        const kv::forms::FormsFigureHooks figures = {readFigure, storeFigure, nullptr};
        kv::forms::setFigureHooks(&figures);
        load("fonts.txt");
        load("w052.txt");
        apHatchSettingsReset();
        gPictures = 0;
        // Comes after the settings reset, since installing a table also clears the pattern scales
        // in those settings.
        install(20);
    }
    void TearDown() override
    {
        // The panel is reset while the fixture below still stands; DialogTest::TearDown comes
        // last.
        apHatchPanelReset();
        if (awCurWin == 1) awUnregisterWin(1);
        awCurWin = 0;
        DialogTest::TearDown();
    }
    void install(int32_t patterns)
    {
        makeTable(patterns);
        // Starts from a copy of the current table, so the entries not replaced here keep working.
        MaterialsApi m = kv::materials::api();
        m.HatchPatternTable = [] { return static_cast<const HatchPatternTable*>(&gTable); };
        m.bcHatchPatternLines = [](int32_t number, double* out, int32_t capacity, int32_t* count) {
            return apHatchTableLines(&gTable, number, out, capacity, count);
        };
        m.bchtimg = sampleImage;
        kv::lateTable<MaterialsApi>().install(&m);
        // Scales are remembered by pattern index, and an index may mean another pattern in the new
        // table.
        HatchSettings.patternScale.clear();
    }
    // Clicks a cell and hands the press to the panel; the result.
    int32_t click(int32_t p, int32_t f, int32_t row, int32_t column, int32_t* changed)
    {
        clickCell(52, p, f, row, column);
        return pass(changed);
    }
    // Clicks a cell, types a text and Enter, and hands the press on.
    int32_t type(int32_t p, int32_t f, int32_t row, int32_t column, const std::u16string& text, int32_t* changed)
    {
        clickCell(52, p, f, row, column);
        // Queued after the click, so the text is typed into the entry that the click opens. The
        // step holds its own copy of the text because it runs later.
        steps.push_back([text] {
            kvui::headless::typeText(text);
            kvui::headless::keyPress(kvui::VK_RETURN);
        });
        return pass(changed);
    }
    int32_t pass(int32_t* changed)
    {
        int32_t window = 0, event = 0;
        // Other events are passed over until a press in window 52 arrives. Event 999 also ends the
        // loop, or a press that never came would keep the test waiting.
        do waitEvent(&window, &event);
        while (!(event == 1 && window == 52) && event != 999);
        *changed = -1;
        return apHatchPanelEvent(&window, &event, changed);
    }
    static int32_t height()
    {
        int32_t x = 0, y = 0, w = 0, h = 0;
        bxWindowRect(52, &x, &y, &w, &h);
        return h;
    }
    // The number of the pattern the lines were taken from, counted from 1, or 0 once they have
    // been edited into an own pattern.
    static int32_t header() { return figtest::lo(HatchSettings.patternBuffer[0]); }
    // Lines count from 1, and l must not pass lineCount. The result points at the line's first
    // word, with no header before it: word 0 is the angle, word 5 the width, word 7 the solid or
    // dashed mark with the number of dash values, and the values start at word 8.
    static const double* line(int32_t l)
    {
        return HatchSettings.patternBuffer.data() + HatchSettings.lineIndex[static_cast<size_t>(l - 1)];
    }
};

TEST_F(HatchPanel, PicturesAreMadeOnceAndNamed)
{
    ASSERT_EQ(apHatchPanelOpen(nullptr, 0), 0);
    EXPECT_TRUE(isOpen(52));
    EXPECT_EQ(gPictures, 20);
    // More than the 1542 words that a 64 x 64 sample image takes, so the images fit the buffer.
    EXPECT_EQ(aphtsetImageWords(64, 64), 1566);
    int32_t record = 0;
    {
        // The scope ends before the panel is closed, so the window database is selected for the
        // lookup alone.
        BxWindowDbScope scope;
        ASSERT_EQ(bxFindPicture("zhatch007", 9, &record), 0);
    }
    EXPECT_NE(record, 0);
    apHatchPanelClose();
    ASSERT_EQ(apHatchPanelOpen(nullptr, 0), 0);
    EXPECT_EQ(gPictures, 20);       // not made again
    // Three answers are told apart: 2 when the pictures exist already, 1 for the table of 1000
    // patterns below, and 10 elsewhere when there is no work buffer.
    EXPECT_EQ(aphtset(64, 64), 2);  // the names are taken

    install(1000);
    EXPECT_EQ(aphtset(64, 64), 1);
}

TEST_F(HatchPanel, ChoosingAPatternOfTheStrip)
{
    // Indexes count from 0, so 4 is pattern 5 and it becomes the strip's first cell. Column 3 is
    // then index 4 + 3 - 1 = 6, pattern 7, which has 7 % 3 + 1 = 2 lines.
    HatchSettings.patternIndex = 4;  // the strip starts at pattern 5
    ASSERT_EQ(apHatchPanelOpen(nullptr, 0), 0);
    EXPECT_EQ(HatchSettings.firstPattern, 4);
    int32_t changed = 0;
    EXPECT_EQ(click(1, 5, 1, 3, &changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(HatchSettings.patternIndex, 6);
    EXPECT_EQ(header(), 7);
    EXPECT_EQ(HatchSettings.lineCount, 7 % 3 + 1);
    EXPECT_EQ(HatchSettings.modified, 0);

    // Reopened without element, the strip starts at the chosen pattern.
    apHatchPanelClose();
    ASSERT_EQ(apHatchPanelOpen(nullptr, 0), 0);
    EXPECT_EQ(HatchSettings.firstPattern, 6);
    EXPECT_EQ(HatchSettings.patternIndex, 6);
}

TEST_F(HatchPanel, AShortTableLeavesTheFourthCellEmpty)
{
    install(3);
    ASSERT_EQ(apHatchPanelOpen(nullptr, 0), 0);
    EXPECT_EQ(HatchSettings.firstPattern, 0);
    int32_t changed = 0;
    // The fourth cell would be index 3, but three patterns end at index 2. The press is taken
    // without an error and nothing changes.
    EXPECT_EQ(click(1, 5, 1, 4, &changed), 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(HatchSettings.patternIndex, 0);
    EXPECT_EQ(click(1, 5, 1, 3, &changed), 0);
    EXPECT_EQ(HatchSettings.patternIndex, 2);
}

TEST_F(HatchPanel, ScalesRefuseZeroAndNegatives)
{
    ASSERT_EQ(apHatchPanelOpen(nullptr, 0), 0);
    int32_t changed = 0;
    for (const char16_t* bad : {u"0", u"-1"}) {
        // Emptied in each round, so that one box means one refusal of this value.
        boxes.clear();
        EXPECT_EQ(type(1, 18, 1, 1, bad, &changed), 0);
        EXPECT_EQ(changed, 0);
        EXPECT_EQ(boxes.size(), 1u) << std::string(bad, bad + 1);
        EXPECT_EQ(HatchSettings.scale[0], 1.0f);
    }
    EXPECT_EQ(type(1, 19, 1, 1, u"2.5", &changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_FLOAT_EQ(HatchSettings.scale[1], 2.5f);
    // The scale is kept under the pattern's index as well as in the current settings, so it can
    // come back when the pattern is chosen again.
    EXPECT_FLOAT_EQ(apHatchPatternScale(0)[1], 2.5f);  // remembered for the pattern
}

TEST_F(HatchPanel, ExpandingShowsTheLineTable)
{
    ASSERT_EQ(apHatchPanelOpen(nullptr, 0), 0);
    EXPECT_EQ(height(), 120);
    int32_t changed = 0;
    // The same cell opens and closes the line table: the window grows from 120 to 394 and goes
    // back.
    EXPECT_EQ(click(1, 16, 1, 1, &changed), 0);
    EXPECT_EQ(HatchSettings.expanded, 1);
    EXPECT_EQ(height(), 394);
    EXPECT_EQ(click(1, 16, 1, 1, &changed), 0);
    EXPECT_EQ(height(), 120);
}

TEST_F(HatchPanel, AddingAndDeletingLinesAsksFirst)
{
    HatchSettings.expanded = 1;
    ASSERT_EQ(apHatchPanelOpen(nullptr, 0), 0);  // pattern 1: two lines
    ASSERT_EQ(HatchSettings.lineCount, 2);
    int32_t changed = 0;
    // Each line has its own column and "[ADD]" follows the last one, so with two lines it is
    // column 3.
    EXPECT_EQ(click(9, 1, 1, 3, &changed), 0);  // the "[ADD]" column
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "線情報を追加します。よろしいですか？");
    EXPECT_EQ(HatchSettings.lineCount, 3);
    EXPECT_EQ(header(), 0);  // an own pattern now
    // The index stays at the pattern the lines came from; the 0 in the header alone tells that
    // they are no longer that pattern's.
    EXPECT_EQ(HatchSettings.patternIndex, 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(figtest::lo(line(3)[7]), 1);

    // Row 1 of a line's own column deletes that line, again after a question.
    EXPECT_EQ(click(9, 1, 1, 1, &changed), 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], "線情報を削除します。よろしいですか？");
    EXPECT_EQ(HatchSettings.lineCount, 2);
}

TEST_F(HatchPanel, ASingleLineIsNotDeleted)
{
    HatchSettings.expanded = 1;
    // Index 2 is pattern 3, with 3 % 3 + 1 = 1 line. A pattern keeps at least one line, so the
    // panel doesn't even ask.
    HatchSettings.patternIndex = 2;  // pattern 3: one line
    ASSERT_EQ(apHatchPanelOpen(nullptr, 0), 0);
    ASSERT_EQ(HatchSettings.lineCount, 1);
    int32_t changed = 0;
    EXPECT_EQ(click(9, 1, 1, 1, &changed), 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(HatchSettings.lineCount, 1);
    EXPECT_EQ(changed, 0);
}

TEST_F(HatchPanel, LineValuesTypedInTheUnitMode)
{
    scaled(100);
    HatchSettings.expanded = 1;
    ASSERT_EQ(apHatchPanelOpen(nullptr, 0), 0);
    int32_t changed = 0;
    // The unit mode is chosen before typing, because it decides how a typed length is converted:
    // at scale 100, -5 is stored as -5 / 100 = -0.05.
    EXPECT_EQ(click(14, 1, 1, 3, &changed), 0);  // モデル
    EXPECT_EQ(HatchSettings.unitMode, 1);
    EXPECT_EQ(type(9, 1, 3, 1, u"-5", &changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_DOUBLE_EQ(line(1)[1], -0.05);
    EXPECT_EQ(header(), 0);
    EXPECT_EQ(type(9, 1, 2, 1, u"90", &changed), 0);
    // Angles are typed in degrees and stored in radians; the scale has no part in this.
    EXPECT_NEAR(line(1)[0], 3.14159265358979 / 2, 1e-12);

    boxes.clear();
    // Kept to show that the refused width of 0 leaves the old one in place.
    const float width = figtest::flo(line(1)[5]);
    EXPECT_EQ(type(9, 1, 7, 1, u"0", &changed), 0);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(figtest::flo(line(1)[5]), width);
}

TEST_F(HatchPanel, DashValuesTakeTheirKindFromTheirPlace)
{
    scaled(10);
    HatchSettings.expanded = 1;
    ASSERT_EQ(apHatchPanelOpen(nullptr, 0), 0);
    int32_t changed = 0;
    // Row 8 switches the line from solid to dashed, which must come first: a solid line has no
    // dash values to type into.
    EXPECT_EQ(click(9, 1, 8, 1, &changed), 0);  // line 1 becomes dashed
    ASSERT_EQ(figtest::lo(line(1)[7]), -1);
    EXPECT_EQ(click(14, 1, 1, 3, &changed), 0);
    EXPECT_EQ(type(13, 1, 2, 1, u"3", &changed), 0);
    EXPECT_EQ(changed, 1);
    // Values in odd places are dashes and positive, those in even places are gaps and negative. So
    // 3 typed in the second place at scale 10 becomes -3 / 10 = -0.3 without a minus sign being
    // typed.
    EXPECT_FLOAT_EQ(figtest::fhi(line(1)[8]), -0.3f);
    boxes.clear();
    EXPECT_EQ(type(13, 1, 1, 1, u"0", &changed), 0);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FLOAT_EQ(figtest::flo(line(1)[8]), 1.0f);
    // Dash values are added in pairs, a dash with its gap, so the count goes from 2 to 4 and
    // "[ADD]" moves down with it.
    EXPECT_EQ(click(13, 1, 3, 1, &changed), 0);  // "[ADD]": a new pair
    EXPECT_EQ(figtest::hi(line(1)[7]), 4);
}

TEST_F(HatchPanel, OpenedOnAnElementKeepsItsScale)
{
    // A code-130 element: boundary of 2 words, 6 frame words, the scale,
    // one solid line.
    std::vector<double> e = {0,
                             figtest::ints(0, 1),
                             figtest::ints(6, 2),
                             1,
                             2,
                             3,
                             4,
                             5,
                             6,
                             7,
                             8,
                             figtest::floats(4.0f, 5.0f),
                             0.5,
                             0,
                             0,
                             0,
                             2.0,
                             figtest::floats(0.2f, 0),
                             figtest::ints(73, 1),
                             figtest::ints(1, 0)};
    // Filled in last, when the length is known: 20 words in all, so the header counts the 19 after
    // it.
    e[0] = figtest::ints(130, static_cast<int32_t>(e.size()) - 1);
    ASSERT_EQ(apHatchPanelOpen(e.data(), static_cast<int32_t>(e.size())), 0);
    EXPECT_EQ(HatchSettings.openedOnElement, 1);
    EXPECT_EQ(HatchSettings.unitMode, 1);
    EXPECT_FLOAT_EQ(HatchSettings.scale[0], 4.0f);
    // The eight words from the angle 0.5 to the end: seven fixed ones and k = 1. The scale word
    // before them is not counted.
    EXPECT_EQ(HatchSettings.lineWords, 8);
    EXPECT_EQ(HatchSettings.lineCount, 1);
    EXPECT_DOUBLE_EQ(line(1)[0], 0.5);
    int32_t changed = 0;
    EXPECT_EQ(click(1, 5, 1, 2, &changed), 0);
    EXPECT_EQ(HatchSettings.patternIndex, 1);
    // The element's scale stays when another pattern is picked, and it is not written to that
    // pattern's remembered scale, which is still 1.
    EXPECT_FLOAT_EQ(HatchSettings.scale[0], 4.0f);
    EXPECT_FLOAT_EQ(apHatchPatternScale(1)[0], 1.0f);

    // A stream without hatching opens on the table pattern.
    apHatchPanelClose();
    const std::vector<double> seg = {figtest::ints(5, 6), 0, 0, 0, 1, 1, 1};
    ASSERT_EQ(apHatchPanelOpen(seg.data(), 7), 0);
    EXPECT_EQ(HatchSettings.openedOnElement, 0);
    // No hatching is found in the stream, so the pattern chosen before, index 1, is used and the
    // header shows number 2.
    EXPECT_EQ(header(), 2);
}

TEST_F(HatchPanel, ClosingEvents)
{
    ASSERT_EQ(apHatchPanelOpen(nullptr, 0), 0);
    for (const int32_t code : {999, 15}) {
        int32_t window = 52, event = code, changed = -1;
        EXPECT_EQ(apHatchPanelEvent(&window, &event, &changed), 1);
        EXPECT_FALSE(isOpen(52));
        // Opened again at the end of each round, so the next code and the Esc press below find an
        // open panel.
        ASSERT_EQ(apHatchPanelOpen(nullptr, 0), 0);
    }
    // Esc is a cancel.
    steps.push_back([] { kvui::headless::keyPress(kvui::VK_ESCAPE); });
    int32_t window = 0, event = 0;
    do waitEvent(&window, &event);
    while (event != 307 && event != 30 && event != 999);
    // Event 999 would close the panel too, and the test would then pass without Esc having been
    // seen.
    ASSERT_NE(event, 999);
    int32_t changed = -1;
    EXPECT_EQ(apHatchPanelEvent(&window, &event, &changed), 1);
    EXPECT_FALSE(isOpen(52));
}

// The renderer's mode as the sample pictures see it.
std::vector<int32_t> gModesSeen;
// Counts the calls of m_bczcrtlineimg, kept at file scope for a function that captures nothing.
int32_t gLineImages = 0;

TEST_F(HatchPanel, PicturesAreDrawnInRendererModeZero)
{
    // Reads the mode as it is constructed, so it must stand before the mode is set to 4. The
    // destructor puts it back even when an ASSERT leaves the test early.
    struct Mode {
        int32_t saved = ajRenderModeGet();
        ~Mode() { ajRenderModeSet(saved); }
    } restore;
    ajRenderModeSet(4);
    gModesSeen.clear();
    gLineImages = 0;
    MaterialsApi m = kv::materials::api();
    m.bchtimg = [](const double* p, int32_t n, int32_t w, int32_t h, double* out, int32_t c, int32_t* info) {
        gModesSeen.push_back(ajRenderModeGet());
        // The call records its mode first, so a size of 3 means the third picture, which fails
        // with 1. The others are made as usual.
        return gModesSeen.size() == 3 ? int32_t{1} : sampleImage(p, n, w, h, out, c, info);
    };
    m.m_bczcrtlineimg = [] { return ++gLineImages, int32_t{0}; };
    kv::lateTable<MaterialsApi>().install(&m);
    // The third picture fails: the mode comes back all the same.
    EXPECT_EQ(aphtset(64, 64), 1);
    // Three entries for 20 patterns: the work stops at the first picture that fails.
    EXPECT_EQ(gModesSeen, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(ajRenderModeGet(), 4);

    m.bchtimg = sampleImage;
    kv::lateTable<MaterialsApi>().install(&m);
    figures().clear();
    ASSERT_EQ(apHatchPanelOpen(nullptr, 0), 0);
    EXPECT_EQ(ajRenderModeGet(), 4);
    EXPECT_GE(gLineImages, 1);  // asked for whenever the panel is drawn
}

TEST_F(HatchPanel, WithoutWorkBufferNothingChanges)
{
    ASSERT_EQ(apHatchPanelOpen(nullptr, 0), 0);
    const std::vector<double> before = HatchSettings.patternBuffer;
    const int32_t index = HatchSettings.patternIndex;
    {
        // Lives in this block alone, so the word stack is free again for the checks that follow
        // it.
        figtest::ExhaustedWords full;
        for (const int32_t code : {1, 999}) {
            int32_t window = 52, event = code, changed = -1;
            // Set back in each round, so an error left by the round before can't stand for this
            // one.
            azerr = 0;
            EXPECT_EQ(m_aphtinp(&window, &event, &changed), 10) << code;
            EXPECT_EQ(azerr, 10);
            EXPECT_EQ(changed, 0);
        }
        EXPECT_EQ(m_aphthset(), 10);
        EXPECT_EQ(aphtset(64, 64), 10);
    }
    // Event 999 was among the refused ones, so without a work buffer even closing does not happen.
    EXPECT_TRUE(isOpen(52));
    EXPECT_EQ(HatchSettings.patternBuffer, before);
    EXPECT_EQ(HatchSettings.patternIndex, index);
}

// ---- user hatches ----
int32_t gUserHatches = 6;

// Puts a made-up parts library under the panel: slot 3 holds one class with id 77, whose user
// hatches have the ids 101, 102 and so on. gUserHatches sets how many there are, and a negative
// value makes the slot itself fail.
class UserHatch : public HatchPanel {
protected:
    void SetUp() override
    {
        HatchPanel::SetUp();
        UserHatchList = UserHatchListRecord{};
        gUserHatches = 6;
        PartsApi s{};
        s.abSelectDbSlot = [](int32_t slot) { return slot == 3 && gUserHatches >= 0 ? 0 : 1; };
        s.abFindInList = [](const char* name, int32_t length, int32_t, int32_t* id) {
            *id = std::string(name, static_cast<size_t>(length)) == "ハッチング" ? 77 : 0;
            return *id != 0 ? int32_t{0} : int32_t{3};
        };
        s.abGetOwnerSet = [](int32_t id, int32_t* ids, int32_t capacity, int32_t* count, int32_t) {
            *count = 0;
            // Six hatches give the ids 101 to 106. The loop also stops at the capacity, and an id
            // other than 77 gives an empty list.
            for (int32_t i = 0; id == 77 && i < gUserHatches && i < capacity; ++i) ids[(*count)++] = 101 + i;
        };
        s.abGetItemName = [](int32_t id, char* text, int32_t, int32_t* length) {
            *length = std::snprintf(text, 16, "UH%d", id);
            return int32_t{0};
        };
        s.abgimg = [](int32_t, int32_t, int32_t* w, int32_t* h, double* buffer, int32_t capacity, int32_t* flag) {
            *w = *h = 48;
            return sampleImage(nullptr, 0, 48, 48, buffer, capacity, flag);
        };
        kv::lateTable<PartsApi>().install(&s);
    }
    void TearDown() override
    {
        kv::lateTable<PartsApi>().install(nullptr);
        HatchPanel::TearDown();
    }
    int32_t pressUser(int32_t p, int32_t f, int32_t column, int32_t* outcome, int32_t* id)
    {
        clickCell(52, p, f, 1, column);
        int32_t window = 0, event = 0;
        // The same wait as in HatchPanel::pass, but the press goes to the user-hatch handler,
        // whose outcome is 2 for a choice and 3 for the switch to the patterns.
        do waitEvent(&window, &event);
        while (!(event == 1 && window == 52) && event != 999);
        double scale = 0;
        *id = 0;
        return apuhtinp(&window, &event, id, &scale, outcome);
    }
};

TEST_F(UserHatch, ScrolledToTheEndAndChosen)
{
    ASSERT_EQ(apUserHatchPanelOpenMode(0), 0);
    EXPECT_EQ(UserHatchList.count, 6);
    EXPECT_EQ(HatchPanelState.userPanelShown, 1);
    // The strip shows four of the six hatches. With two scrolled off, column 4 is hatch 2 + 4 = 6,
    // and its id is 101 + 5 = 106.
    UserHatchList.firstColumn = 2;  // as a scroll to the end leaves it
    apUserHatchPanelDraw();
    int32_t outcome = 0, id = 0;
    EXPECT_EQ(pressUser(1, 5, 4, &outcome, &id), 0);
    EXPECT_EQ(outcome, 2);
    EXPECT_EQ(UserHatchList.selected, 6);
    EXPECT_EQ(UserHatchList.markedColumn, 6);
    EXPECT_EQ(id, 106);
    EXPECT_EQ(HatchPanelState.userHatchId, 106);
}

TEST_F(UserHatch, ScaleZeroIsTakenNegativeRefused)
{
    ASSERT_EQ(apUserHatchPanelOpenMode(0), 0);
    clickCell(52, 1, 18, 1, 1);
    // Both texts are queued before the press is handled. The refused -1 brings up a box and the
    // entry goes on, so 0 is taken within the same call.
    steps.push_back([] {
        kvui::headless::typeText(u"-1");
        kvui::headless::keyPress(kvui::VK_RETURN);
    });
    steps.push_back([] {
        kvui::headless::typeText(u"0");
        kvui::headless::keyPress(kvui::VK_RETURN);
    });
    int32_t window = 0, event = 0;
    do waitEvent(&window, &event);
    while (!(event == 1 && window == 52) && event != 999);
    int32_t id = 0, outcome = 0;
    double scale = 0;
    // Set to a value other than 0, so the 0 checked below must come from the entry. Unlike a
    // pattern's scale, a user hatch's may be 0.
    UserHatchList.userHatchScale = 3.0;
    EXPECT_EQ(apuhtinp(&window, &event, &id, &scale, &outcome), 0);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(outcome, 2);
    EXPECT_EQ(UserHatchList.userHatchScale, 0.0);
}

TEST_F(UserHatch, ModeThreeNeverInverts)
{
    ASSERT_EQ(apUserHatchPanelOpenMode(3), 0);
    int32_t outcome = 0, id = 0;
    EXPECT_EQ(pressUser(1, 5, 2, &outcome, &id), 0);
    EXPECT_EQ(UserHatchList.selected, 2);
    EXPECT_EQ(UserHatchList.markedColumn, 0);  // nothing inverted, so nothing to invert back
    // Marking directly does nothing in this mode either, so the rule doesn't depend on the press
    // handler.
    apUserHatchMark(2);
    EXPECT_EQ(UserHatchList.markedColumn, 0);
    EXPECT_EQ(pressUser(1, 5, 3, &outcome, &id), 0);
    EXPECT_EQ(UserHatchList.selected, 3);
    EXPECT_EQ(UserHatchList.markedColumn, 0);
}

TEST_F(UserHatch, OpeningAgainOnlyTakesTheMode)
{
    ASSERT_EQ(apUserHatchPanelOpenMode(0), 0);
    // Changed while the panel is open: a list read again would now count 2, so the 6 below shows
    // that it was not.
    gUserHatches = 2;
    ASSERT_EQ(apUserHatchPanelOpenMode(1), 0);
    EXPECT_EQ(UserHatchList.userPanelMode, 1);
    EXPECT_EQ(UserHatchList.count, 6);
    EXPECT_EQ(apUserHatchPanelOpenMode(4), 2);
}

TEST_F(UserHatch, ElementOfADeletedHatchChoosesNothing)
{
    // A choice left from before, so the 0 expected below must come from the opening.
    UserHatchList.selected = 3;
    // Three words: the header with code 134 and 2 words to follow, the hatch's id, and the scale.
    // Id 999 is not among 101 to 106, while 104 further down is the fourth.
    const std::vector<double> gone = {figtest::ints(134, 2), figtest::ints(999, 0), 2.0};
    ASSERT_EQ(apUserHatchPanelOpen(2, gone.data(), 3), 0);
    EXPECT_EQ(UserHatchList.selected, 0);
    EXPECT_EQ(HatchPanelState.userHatchId, 0);
    apHatchPanelReset();
    const std::vector<double> kept = {figtest::ints(134, 2), figtest::ints(104, 0), 2.5};
    ASSERT_EQ(apUserHatchPanelOpen(2, kept.data(), 3), 0);
    EXPECT_EQ(UserHatchList.selected, 4);
    EXPECT_EQ(HatchPanelState.userHatchId, 104);
    EXPECT_EQ(UserHatchList.userHatchScale, 2.5);
}

TEST_F(UserHatch, NoSlotOrClassGivesAnEmptyList)
{
    // The count starts at 9, so a 0 shows that the call wrote it even though nothing was found.
    int32_t ids[8] = {}, count = 9;
    gUserHatches = -1;
    apUserHatchIds(ids, 8, &count, 0);
    EXPECT_EQ(count, 0);
    // The other entries are kept and the slot is made to work again below, so the second empty
    // list comes from the missing class alone.
    PartsApi s = kv::parts::api();
    s.abFindInList = [](const char*, int32_t, int32_t, int32_t* id) {
        *id = 0;
        return int32_t{3};
    };
    kv::lateTable<PartsApi>().install(&s);
    gUserHatches = 6;
    apUserHatchIds(ids, 8, &count, 0);
    EXPECT_EQ(count, 0);
}

TEST_F(UserHatch, AColumnWithoutWorkBufferStaysEmpty)
{
    ASSERT_EQ(apUserHatchPanelOpenMode(0), 0);
    // Works first with words to spare, so the 1 below can be put down to the exhausted stack.
    EXPECT_EQ(m_apuhtlst(1), 0);
    figtest::ExhaustedWords full;
    EXPECT_EQ(m_apuhtlst(1), 1);
}

TEST_F(UserHatch, SwitchingBetweenTheVariants)
{
    ASSERT_EQ(apHatchPanelOpen(nullptr, 0), 0);
    int32_t changed = 0;
    // Switching changes the contents of window 52 and leaves it open. The way back is another
    // cell, field 8, and it goes through the user-hatch handler because that variant is then
    // showing.
    EXPECT_EQ(click(1, 9, 1, 1, &changed), 0);
    EXPECT_EQ(HatchPanelState.userPanelShown, 1);
    EXPECT_TRUE(isOpen(52));
    EXPECT_EQ(UserHatchList.count, 6);
    int32_t outcome = 0, id = 0;
    EXPECT_EQ(pressUser(1, 8, 1, &outcome, &id), 0);
    EXPECT_EQ(outcome, 3);
    EXPECT_EQ(HatchPanelState.userPanelShown, 0);
    EXPECT_TRUE(isOpen(52));
}

}  // namespace
