/*
 * Checks that ajwXorOutline inverts pixels of an overlay window along the outlines in a flat
 * integer list, and that bad input leaves them alone. The fixture registers a popup through
 * myMainRefs, and each test compares its surface before and after drawing.
 */
#include <vector>

#include "wb_fixture.h"
#include "window/xoroutline.h"

namespace wbtest {
namespace {

class XorOutline : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        overlay = createWindowEx(WS_EX_TOOLWINDOW, "WbPlain", "", WS_POPUP | WS_VISIBLE, 100, 50, 300, 200, nullptr, 0,
                                 0, nullptr);
        // A fatal failure here keeps the test body from running with a null window.
        ASSERT_NE(overlay, nullptr);
        myMainRefs().overlay = overlay;
        updateWindow(overlay);
    }
    // The overlay's pixel at a screen point.
    uint32_t at(int x, int y) {
        const Surface* s = windowSurface(overlay);
        const Point o = clientOrigin(overlay);
        // 100 and 50 repeat the popup's position in SetUp and must change with it: at(130, 60)
        // reads client pixel (30, 10). The mask drops the top byte.
        return s->at(o.x + x - 100, o.y + y - 50) & 0xFFFFFF;
    }
    std::vector<uint32_t> snapshot() { return windowSurface(overlay)->pixels; }
    Hwnd overlay = nullptr;
};

TEST_F(XorOutline, RecordsDrawInScreenCoordinatesAndTwiceErases) {
    const uint32_t background = at(150, 100);
    const auto before = snapshot();
    const int32_t white[3] = {255, 255, 255}, black[3] = {0, 0, 0};
    // A closed rectangle as one polyline record, then a two-point segment.
    const std::vector<int32_t> list = {6, 10, 120, 60, 160, 60, 160, 90, 120, 90, 120, 60,
                                       5, 4, 200, 100, 220, 100};
    ajwXorOutline(list.data(), static_cast<int32_t>(list.size()), 0, 1, white, black);
    EXPECT_EQ(at(130, 60), background ^ 0xFFFFFFu);
    EXPECT_EQ(at(160, 75), background ^ 0xFFFFFFu);
    EXPECT_EQ(at(140, 75), background);
    EXPECT_EQ(at(210, 100), background ^ 0xFFFFFFu);
    ajwXorOutline(list.data(), static_cast<int32_t>(list.size()), 0, 1, white, black);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(XorOutline, ARecordLongerThanTheListStopsTheDrawing) {
    const auto before = snapshot();
    const int32_t white[3] = {255, 255, 255}, black[3] = {0, 0, 0};
    // Claims 40 coordinates, but only 4 follow.
    const std::vector<int32_t> list = {6, 40, 120, 60, 160, 60};
    ajwXorOutline(list.data(), static_cast<int32_t>(list.size()), 0, 1, white, black);
    EXPECT_EQ(snapshot(), before);
    // The fixture's own handle stays set, so snapshot() still works.
    myMainRefs().overlay = nullptr;
    const std::vector<int32_t> fine = {6, 4, 120, 60, 160, 60};
    ajwXorOutline(fine.data(), static_cast<int32_t>(fine.size()), 0, 1, white, black);
    EXPECT_EQ(snapshot(), before);
}

}  // namespace
}  // namespace wbtest
