// The GDI drawing loops: XOR twice restores, copy buffers, polling for a
// waiting mouse move, pens that follow their colours.
#include <cstring>

#include "gl_fixture.h"
#include "window/tables.h"

namespace gltest {
namespace {

// Adds a 40 by 40 white window and a palette in slot 0 holding black, red and cyan. White matters
// as the background, since the XOR results are worked out from it.
class Loops : public GlLayer {
protected:
    void SetUp() override {
        // The base goes first: it resets the window system and registers the class that the window
        // below is created with.
        GlLayer::SetUp();
        myResetTables();
        LOGPALETTE* lp = reinterpret_cast<LOGPALETTE*>(storage_);
        lp->palVersion = 0x300;
        lp->palNumEntries = 3;
        lp->palPalEntry[0] = PALETTEENTRY{0, 0, 0, 0};
        lp->palPalEntry[1] = PALETTEENTRY{255, 0, 0, 0};
        lp->palPalEntry[2] = PALETTEENTRY{0, 255, 255, 0};
        myPalettes()[0].handle = CreatePalette(lp);
        w_ = createWindowEx(0, "GlLayerWindow", "w", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, 0, 0, nullptr);
        HDC dc = GetDC(w_);
        RECT all{0, 0, 40, 40};
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc, &all, white);
        DeleteObject(white);
        ReleaseDC(w_, dc);
    }
    uint32_t pixel(int x, int y) {
        Point o = clientOrigin(w_);
        return windowSurface(w_)->at(o.x + x, o.y + y) & 0xFFFFFF;
    }
    // LOGPALETTE ends in an array declared with a single entry, so further entries need extra room
    // behind it; the three written here fit.
    alignas(8) char storage_[sizeof(LOGPALETTE) + 4 * sizeof(PALETTEENTRY)] = {};
    Hwnd w_ = nullptr;
};

// A segment record (two segments) and a polyline record: 2 + 8 + 2 + 6 words.
const std::vector<int32_t> kMixed = {5, 8, 2, 5, 12, 5, 2, 30, 12, 30, 1, 6, 2, 10, 10, 10, 10, 20};

TEST_F(Loops, XorTwiceRestoresAndTheCopyHoldsWhatWasDrawn) {
    std::vector<int32_t> copy(kMixed.size(), -1);
    int32_t length = static_cast<int32_t>(kMixed.size());
    // A record is a type, a count of coordinate words, and the coordinates: type 5 takes points in
    // pairs, type 1 joins them. The lengths are in words, so the records of 2 + 8 and 2 + 6 make
    // 18. Red XOR cyan is 0xFFFFFF, which turns the white background black.
    ajwXorSegments(w_, kMixed.data(), &length, copy.data(), 1, 0, 1, 2);  // red ^ cyan = white
    EXPECT_EQ(length, 18);
    EXPECT_EQ(copy, kMixed);
    const struct {
        int x, y;
    } on[] = {{5, 5}, {11, 5}, {5, 30}, {4, 10}, {10, 15}};
    for (auto p : on) EXPECT_EQ(pixel(p.x, p.y), 0x000000u) << p.x << "," << p.y;
    EXPECT_EQ(pixel(12, 5), 0xFFFFFFu);  // the end point is not drawn
    EXPECT_EQ(pixel(20, 20), 0xFFFFFFu);
    ajwXorSegmentsOnce(w_, kMixed.data(), length, 1, 0, 1, 2);
    for (auto p : on) EXPECT_EQ(pixel(p.x, p.y), 0xFFFFFFu) << p.x << "," << p.y;
}

TEST_F(Loops, PollingStopsAfterTheTenthRecordWhenAMouseMoveWaits) {
    std::vector<int32_t> records;
    // Twelve records of 6 words, 72 in all, each a short vertical line at x = i. Stopping after
    // ten gives 60 words, after four 24.
    for (int i = 0; i < 12; ++i) records.insert(records.end(), {5, 4, i, 1, i, 3});
    struct Case {
        const char* name;
        int32_t every;
        bool move;
        int32_t words;
    } cases[] = {
        {"mouse move waiting", 10, true, 60},
        {"nothing waiting", 10, false, 72},
        {"polling off", -1, true, 72},
        {"every 4", 4, true, 24},
    };
    for (const auto& c : cases) {
        Msg m;
        // Empties the queue first, because a mouse move left from the case before would stop the
        // one where nothing should be waiting.
        while (peekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {}
        if (c.move) postMessage(w_, WM_MOUSEMOVE, 0, 0);
        ajwSetPollEvery(c.every);
        std::vector<int32_t> copy(records.size(), -1);
        int32_t length = static_cast<int32_t>(records.size());
        ajwXorSegmentsRgb(w_, records.data(), &length, copy.data(), 1, 0, std::array<int32_t, 3>{255, 0, 0}.data(),
                          std::array<int32_t, 3>{0, 0, 0}.data());
        EXPECT_EQ(length, c.words) << c.name;
        EXPECT_TRUE(std::equal(copy.begin(), copy.begin() + c.words, records.begin())) << c.name;
        if (c.words < 72) {
            // The word after the last drawn record must keep its -1, so the copy ends exactly
            // where drawing stopped.
            EXPECT_EQ(copy[static_cast<size_t>(c.words)], -1) << c.name;
        }
        // Erase exactly what was drawn.
        ajwXorSegmentsOnce(w_, copy.data(), length, 1, 0, 0, 0);
        // The length is written back by the call, so a separate variable goes in.
        int32_t erase = length;
        ajwXorSegmentsRgb(w_, copy.data(), &erase, nullptr, 1, 0, std::array<int32_t, 3>{255, 0, 0}.data(),
                          std::array<int32_t, 3>{0, 0, 0}.data());
    }
}

TEST_F(Loops, PensAndBrushesFollowANewColour) {
    const int32_t line[] = {5, 4, 0, 2, 20, 2};
    const int32_t red[3] = {255, 0, 0}, green[3] = {0, 255, 0};
    ajwDrawSegmentsRgb(w_, line, 6, 1, 0, red);
    EXPECT_EQ(pixel(5, 2), 0xFF0000u);
    // Same line in a second colour: a pen kept from the call before would leave it red.
    ajwDrawSegmentsRgb(w_, line, 6, 1, 0, green);
    EXPECT_EQ(pixel(5, 2), 0x00FF00u);
    const int32_t square[] = {20, 20, 30, 20, 30, 30, 20, 30};
    ajwFillPolygonRgb(w_, square, 8, red);
    EXPECT_EQ(pixel(25, 25), 0xFF0000u);
    ajwFillPolygonRgb(w_, square, 8, green);
    EXPECT_EQ(pixel(25, 25), 0x00FF00u);
    EXPECT_EQ(pixel(20, 20), 0x00FF00u);  // the 1-pixel pen in the same colour
    // No window: nothing drawn, nothing reported.
    int32_t length = 6;
    ajwXorSegments(nullptr, line, &length, nullptr, 1, 0, 1, 2);
    // Nothing was drawn, so the length comes back as 0 instead of keeping the 6 passed in.
    EXPECT_EQ(length, 0);
    // A record that claims more words than given stops the loop.
    const int32_t cut[] = {5, 4, 0, 4, 20, 4, 1, 40, 0, 0};
    length = 10;
    ajwXorSegmentsRgb(w_, cut, &length, nullptr, 1, 0, red, green);
    // The first record is complete with 2 + 4 = 6 words. The second claims 40 coordinate words
    // where only 2 are left, so it is not counted.
    EXPECT_EQ(length, 6);
}

}  // namespace
}  // namespace gltest
