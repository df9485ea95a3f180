// The button strip of a view window, painted on a canvas with a back buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kvtest/viewwindow.h"
#include "view/hooks.h"
#include "view/strip.h"
#include "window/backbuffer.h"

namespace viewstrip_test {

using kv::view::table;

// Paints the strip with awtdsp on a real canvas and checks either the pixels that result or what
// the painter asked for. The hooks describe a 300 x 20 pane and list the buttons a test puts in
// gButtons, while the picture hooks answer with a plain red bitmap, so a painted picture button
// shows as red pixels. Requests are kept in gSynonymAsked and gStateNames, which SetUp clears
// along with the buttons. Both windows of the fixture share the one pane, so each call paints over
// the last.
struct Button {
    std::string text;  // the name; two prefix bytes are added
    int32_t width;
};
std::vector<Button> gButtons;
int32_t gSynonymAsked = -1;
std::vector<std::string> gStateNames;
kvui::Hwnd gPane = nullptr;

int32_t pane(int32_t, kvui::Hwnd* p, int32_t* w, int32_t* h)
{
    *p = gPane;
    *w = 300;
    *h = 20;
    // A test sets gPane to null to play a window without a strip.
    return gPane ? 0 : 1;
}
int32_t button(int32_t synonym, int32_t, int32_t index, ViewStripButton* out)
{
    gSynonymAsked = synonym;
    // Indexes start at 0, and a result of 1 past the last entry marks the end of the list.
    if (index >= static_cast<int32_t>(gButtons.size())) return 1;
    const Button& b = gButtons[index];
    out->item = index + 1;
    out->width = b.width;
    out->height = 20;
    const std::string text = "BN" + b.text;
    // The text is copied without a closing zero, so its length has to travel with it.
    out->textLength = static_cast<int32_t>(text.size());
    std::memcpy(out->text, text.data(), text.size());
    return 0;
}
// A 24-bit picture of 8 x 20 pixels of one colour, as a bitmap element.
void redPicture(double* figure, int32_t* words)
{
    // Eight pixels of 3 bytes make 24, already a multiple of 4, so the rows need no padding. With
    // the 40-byte header that gives 40 + 24 * 20 = 520 bytes.
    const int32_t row = 24, bytes = 40 + row * 20;
    std::vector<uint8_t> dib(bytes, 0);
    const int32_t header[] = {40, 8, 20};
    std::memcpy(dib.data(), header, sizeof header);
    const int16_t planes[] = {1, 24};
    std::memcpy(dib.data() + 12, planes, sizeof planes);
    // A 24-bit DIB stores blue, green, red, so offset 2 in each pixel is the red byte.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 8; ++x) dib[40 + y * row + 3 * x + 2] = 255;
    // The second number is the payload in doubles, rounded up: (520 + 7) / 8 = 65. With the header
    // word the figure takes 66 doubles, which the caller's buffer must hold.
    const int32_t head[2] = {110, (bytes + 7) / 8};
    std::memcpy(figure, head, 8);
    std::memcpy(figure + 1, dib.data(), dib.size());
    *words = 1 + head[1];
}
int32_t itemPicture(int32_t, double* figure, int32_t, int32_t* words)
{
    redPicture(figure, words);
    return 0;
}
int32_t statePicture(const char* name, double* figure, int32_t, int32_t* words)
{
    // Exactly five bytes are kept, so the name must have at least that many.
    gStateNames.emplace_back(name, 5);
    redPicture(figure, words);
    return 0;
}

class Strip : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        gButtons.clear();
        gStateNames.clear();
        gSynonymAsked = -1;
        ASSERT_NE(mainFrame(), nullptr);
        myMainRefs().pendingCanvasKind = 2;
        myMainRefs().pendingCanvasFlags = 0;
        // The window has the size that pane reports, so pixel positions in the tests are positions
        // in the strip.
        gPane = kvui::createWindowEx(0, "MyCanvas", "", kvui::WS_CHILD | kvui::WS_VISIBLE, 0, 0, 300, 20, main_, 0,
                                     0, nullptr);
        ASSERT_NE(myCanvasDC(gPane), nullptr);
        ViewServices s{};
        kv::view::StripMenuHooks strips{};
        strips.stripPane = pane;
        strips.stripButton = button;
        strips.itemPicture = itemPicture;
        strips.statePicture = statePicture;
        awSetViewServices(&s);
        kv::view::setStripMenuHooks(&strips);
        fake(1, 3, 1);
        fake(2, 3, 1);
        awCurWin = 1;
    }
    // The mask drops the top byte and leaves red, green, blue from high to low: 0xFF0000 is pure
    // red.
    uint32_t at(int x, int y) { return kvui::DCSurface(myCanvasDC(gPane))->at(x, y) & 0xFFFFFF; }
};

TEST_F(Strip, ScaleTextFitsTheButton)
{
    struct Case {
        int32_t value, w, h;
        const char* text;
    };
    // h 20: a character is int(20 / 3 + 0.9) = 7 pixels wide.
    const Case cases[] = {
        {100, 35, 20, "1:100"}, {100, 34, 20, "100"}, {100, 21, 20, "100"},
        {100, 20, 20, "***"},   {123456, 100, 20, "1:*****"},
    };
    for (const Case& c : cases) EXPECT_EQ(kv::view::scaleText(c.value, c.w, c.h), c.text) << c.w;
}

TEST_F(Strip, StateButtonsPickTheirPictures)
{
    gButtons = {{"塗りつぶし", 8}, {"作業面変更", 8}, {"カレント化", 8}, {"塗りつぶしX", 8}};
    struct Case {
        int32_t win, surface, planeState, planeAxis;
        std::vector<std::string> names;
    };
    // Plane state -1 gives MPSAB whatever the axis; otherwise the axis number is used without its
    // sign, -2 giving MPSA2. Window 1 is current throughout, hence MPCU0 for it and MPCU1 for
    // window 2.
    const Case cases[] = {
        {1, 7, -1, 1, {"MPNU4", "MPSAB", "MPCU0"}},
        {1, 2, 1, -2, {"MPNU2", "MPSA2", "MPCU0"}},
        {2, 0, 1, 3, {"MPNU0", "MPSA3", "MPCU1"}},
    };
    for (const Case& c : cases) {
        gStateNames.clear();
        table().viewOptions[c.win - 1][5] = c.surface;
        table().workPlaneState[c.win - 1] = c.planeState;
        table().workPlaneAxis[c.win - 1] = c.planeAxis;
        EXPECT_EQ(awtdsp(c.win), 0);
        EXPECT_EQ(gStateNames, c.names);  // the 13-byte text is an ordinary button
        EXPECT_EQ(gSynonymAsked, 0);
    }
    awResizeWin = 2;
    awtdsp(2);
    EXPECT_EQ(gSynonymAsked, 1);
}

TEST_F(Strip, OnlyTwentyButtonsArePainted)
{
    // Twenty buttons of 8 pixels end at x = 160, while all 25 would reach 200. The white fill
    // beforehand shows whether the rest of the strip was painted at all.
    for (int i = 0; i < 25; ++i) gButtons.push_back({"ITEM", 8});
    const int32_t white[3] = {255, 255, 255};
    myFillRectRgb(gPane, 0, 0, 300, 20, white);
    EXPECT_EQ(awtdsp(1), 0);
    EXPECT_EQ(at(0, 5), 0xFF0000u);
    EXPECT_EQ(at(159, 5), 0xFF0000u);
    EXPECT_NE(at(160, 5), 0xFF0000u);  // filled with palette colour 0 from x = 160
    EXPECT_NE(at(299, 5), 0xFFFFFFu);
}

TEST_F(Strip, CurrentWindowAtScaleOneDrawsItsScaleInBlue)
{
    gButtons = {{"作図縮尺…", 60}};
    table().awWinScaleDen[0] = table().awWinScaleDen[1] = 100;
    auto bluePixels = [&] {
        int count = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 60; ++x) {
                // Counts pixels without red or green whose blue is above half, which leaves out
                // black text and a white or grey ground.
                const uint32_t c = at(x, y);
                count += (c & 0xFFFF00) == 0 && (c & 0xFF) > 0x80;
            }
        return count;
    };
    awtdsp(1);
    EXPECT_GT(bluePixels(), 10);
    awtdsp(2);  // not current: black
    EXPECT_EQ(bluePixels(), 0);
}

// A sheet window at 1:50 over its 1/100: the cell shows 50, not the
// window's own 100 in blue.
TEST_F(Strip, AFractionalDrawingScaleIsNotTheWindowsScale)
{
    gButtons = {{"作図縮尺…", 60}};
    table().awWinScaleDen[1] = 100;
    table().func[1] = 12;
    awCurWin = 2;
    auto bluePixels = [&] {
        int count = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 60; ++x) count += (at(x, y) & 0xFFFF00) == 0 && (at(x, y) & 0xFF) > 0x80;
        return count;
    };
    // The factor must be compared as a fraction: 1.4 would pass for 1 once rounded to a whole
    // number.
    for (const double f : {0.5, 0.25, 1.4}) {
        table().drawScale[1] = f;
        awtdsp(2);
        EXPECT_EQ(bluePixels(), 0) << f;
    }
    // Blue returning at exactly 1 shows that the zeros above came from the factor and not from an
    // empty cell.
    table().drawScale[1] = 1.0;
    awtdsp(2);
    EXPECT_GT(bluePixels(), 10);
}

TEST_F(Strip, MissingPaneOrBufferLeavesTheStrip)
{
    gButtons = {{"ITEM", 8}};
    gPane = nullptr;
    // A pane that cannot be had is no error for the caller, and neither is window 77, which the
    // fixture does not set up.
    EXPECT_EQ(awtdsp(1), 0);
    EXPECT_EQ(awtdsp(77), 0);
}

}  // namespace viewstrip_test
