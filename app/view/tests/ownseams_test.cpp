// The seams that hold the view's former table entries of its own routines
// start on the real routines, and the library's reset takes a test's
// doubles back out of them.
#include <gtest/gtest.h>

#include "kvtest/fresh.h"
#include "view/brepbox.h"
#include "view/displayhooks.h"
#include "view/groupdisp.h"
#include "view/hooks.h"
#include "view/listbuild.h"
#include "view/partial.h"
#include "view/repaint.h"
#include "view/windowophooks.h"
#include "view/winhooks.h"
#include "window/glstate.h"

namespace ownseams_test {

using namespace kv::view;

// Checks that the hook tables of five seams (display, element, render, frame and window store)
// start on real routines and go back to them on a reset. expectReal() runs before any double is
// installed and again after kvtest::resetAll(), so both ends meet the same conditions. In between,
// the test installs a few doubles through the setters and reads them back through the getters.
// Entries are compared by address, so the doubles need only be distinct functions.
class OwnSeams : public kvtest::Fresh {};

int32_t noElement(int32_t, int32_t, int32_t, double*, int32_t, double*, int32_t, double*, int32_t, float*, int32_t*)
{
    return -1;
}
int32_t noBrep(int32_t, int32_t, int32_t) { return 1; }
int32_t noBoxWin(int32_t, int32_t, int32_t, double*) { return 1; }
void keepState(int32_t) {}
int32_t noFrame(int32_t, int32_t, int32_t, int32_t, int32_t, kvui::Hwnd*, kvui::Hwnd*) { return 1; }
int32_t noVariable(const char*, int32_t) { return 1; }

// An ASSERT that fails in here leaves only this helper, and the calling test runs on.
void expectReal()
{
    AoDisplayHooks display{};
    aoGetDisplayHooks(&display);
    EXPECT_EQ(display.elemDisplay, &aoElemDisplayHook);
    EXPECT_EQ(display.groupDisplay, &aoGroupDisplayHook);
    EXPECT_EQ(display.missingPart, &aoLastMissingPart);
    EXPECT_EQ(display.brepx, &aoBrepx);
    EXPECT_EQ(elementHooks().elemBoxWin, &aoStoredBoxWin);
    EXPECT_EQ(elementHooks().elemBoxShown, &aoStoredBoxShown);
    EXPECT_EQ(renderHooks().setDrawState, &ajwSetDrawState);
    // The program's frames are the toolkit's sub-windows, not the plain ones.
    ASSERT_NE(frameHooks().openFrame, nullptr);
    EXPECT_NE(frameHooks().openFrame, windowLayerFrames().openFrame);
    EXPECT_NE(frameHooks().closeFrame, windowLayerFrames().closeFrame);
    EXPECT_NE(frameHooks().placeFrame, windowLayerFrames().placeFrame);
    EXPECT_NE(winStoreHooks().setIntVariable, nullptr);
}

TEST_F(OwnSeams, DoublesLastOnlyUntilTheLibrarysReset)
{
    expectReal();
    // expectReal() proves only that these two are set and that the frame is not the plain one; the
    // saved pointers let the end of the test show that the very same routines came back.
    const auto realFrame = frameHooks().openFrame;
    const auto realVariable = winStoreHooks().setIntVariable;

    AoDisplayHooks display{};
    display.elemDisplay = noElement;
    display.brepx = noBrep;
    aoSetDisplayHooks(&display);
    ElementHooks elements{};
    elements.elemBoxWin = noBoxWin;
    setElementHooks(&elements);
    RenderHooks render{};
    render.setDrawState = keepState;
    setRenderHooks(&render);
    // This table starts as a full copy of the plain window layer, so closeFrame and placeFrame
    // leave the toolkit's routines too, and the reset has to bring back more than the doubled
    // openFrame.
    FrameHooks frames = windowLayerFrames();
    frames.openFrame = noFrame;
    setFrameHooks(&frames);
    WinStoreHooks store{};
    store.setIntVariable = noVariable;
    setWinStoreHooks(&store);

    // The doubled entries answer; the ones left null stay the real ones.
    AoDisplayHooks now{};
    aoGetDisplayHooks(&now);
    EXPECT_EQ(now.elemDisplay, &noElement);
    EXPECT_EQ(now.brepx, &noBrep);
    EXPECT_EQ(now.groupDisplay, &aoGroupDisplayHook);
    EXPECT_EQ(elementHooks().elemBoxWin, &noBoxWin);
    EXPECT_EQ(elementHooks().elemBoxShown, &aoStoredBoxShown);
    EXPECT_EQ(renderHooks().setDrawState, &keepState);
    EXPECT_EQ(frameHooks().openFrame, &noFrame);
    EXPECT_EQ(frameHooks().closeFrame, windowLayerFrames().closeFrame);
    EXPECT_EQ(winStoreHooks().setIntVariable, &noVariable);

    kvtest::resetAll();
    expectReal();
    EXPECT_EQ(frameHooks().openFrame, realFrame);
    EXPECT_EQ(winStoreHooks().setIntVariable, realVariable);
}

}  // namespace ownseams_test
