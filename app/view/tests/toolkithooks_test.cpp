// The view's toolkit seams start on the real routines, take a test's double
// entry by entry, and are put back by the library's reset.
#include <gtest/gtest.h>

#include "cmdlang/hostloop.h"
#include "cmdlang/programstack.h"
#include "forms/guidance.h"
#include "forms/imageread.h"
#include "forms/imagewrite.h"
#include "kvtest/fresh.h"
#include "view/strip2.h"
#include "view/toolkithooks.h"

namespace toolkithooks_test {

using namespace kv::view;

// The fixture adds nothing of its own; the test installs doubles in six separate hook tables, and
// only the library's reset or a null pointer takes them out again.
class ToolkitHooks : public kvtest::Fresh {};

// The test compares the addresses of these doubles and does not call them itself; they only need
// the signatures of the entries they replace.
int32_t noBox(const char*, int32_t, int32_t, int32_t) { return 2; }
int32_t noFind(const char*, int32_t* index) { return *index = 0, 1; }
void noGuide(int32_t) {}
int32_t noPopup(int32_t, int32_t) { return 0; }
int32_t noSave(const char*, const double*, int32_t, const void*) { return 2; }
int32_t noPause(int32_t) { return 1; }

// Called before any double is set and again after the reset, so both states are held to the same
// list. The dialog and walk panel entries are not in it and are compared with saved pointers
// instead.
void expectReal()
{
    EXPECT_EQ(hostHooks().hostFind, &findProgram);
    EXPECT_EQ(hostHooks().hostPush, &pushProgram);
    EXPECT_EQ(hostHooks().hostNext, &nextCommand);
    EXPECT_EQ(guideHooks().guideText, &azmGuideText);
    EXPECT_EQ(guideHooks().guideShow, &azmGuideSetShow);
    EXPECT_EQ(imageHooks().biReadImage, &::biReadImage);
    EXPECT_EQ(imageHooks().biSaveImageByExt, &::biSaveImageByExt);
    EXPECT_EQ(imageHooks().bifsav, &::bifsav);
    EXPECT_EQ(stripPopupHooks().popupMenu, &awPopupMenu);
}

TEST_F(ToolkitHooks, DoublesTakeTheirEntriesOnlyUntilTheLibrarysReset)
{
    expectReal();
    const auto realBox = dialogHooks().askBox;
    const auto realPause = walkPanelHooks().walkPause;
    // Without these checks, a null saved here and a null after the reset would compare equal and
    // prove nothing.
    ASSERT_NE(realBox, nullptr);
    ASSERT_NE(realPause, nullptr);

    // The empty braces null every entry, and null means "keep the real routine". Without them the
    // unset entries would hold indeterminate pointers.
    DialogHooks dialog{};
    dialog.askBox = noBox;
    setDialogHooks(&dialog);
    WalkPanelHooks walk{};
    walk.walkPause = noPause;
    setWalkPanelHooks(&walk);
    HostHooks host{};
    host.hostFind = noFind;
    setHostHooks(&host);
    GuideHooks guide{};
    guide.guideShow = noGuide;
    setGuideHooks(&guide);
    ImageHooks images{};
    images.biSaveImageByExt = noSave;
    setImageHooks(&images);
    StripPopupHooks popups{};
    popups.popupMenu = noPopup;
    setStripPopupHooks(&popups);

    // The doubled entries answer; the ones left null stay the real ones.
    EXPECT_EQ(dialogHooks().askBox, &noBox);
    EXPECT_NE(dialogHooks().editGetText, nullptr);
    EXPECT_EQ(walkPanelHooks().walkPause, &noPause);
    EXPECT_NE(walkPanelHooks().walkPanelOpen, nullptr);
    EXPECT_EQ(hostHooks().hostFind, &noFind);
    EXPECT_EQ(hostHooks().hostNext, &nextCommand);
    EXPECT_EQ(guideHooks().guideShow, &noGuide);
    EXPECT_EQ(guideHooks().guideText, &azmGuideText);
    EXPECT_EQ(imageHooks().biSaveImageByExt, &noSave);
    EXPECT_EQ(imageHooks().bifsav, &::bifsav);
    EXPECT_EQ(stripPopupHooks().popupMenu, &noPopup);

    kvtest::resetAll();
    expectReal();
    EXPECT_EQ(dialogHooks().askBox, realBox);
    EXPECT_EQ(walkPanelHooks().walkPause, realPause);

    // nullptr puts one seam back alone.
    setGuideHooks(&guide);
    // A second double stays installed as a control: after the guide seam is put back, it must
    // still answer.
    setHostHooks(&host);
    setGuideHooks(nullptr);
    EXPECT_EQ(guideHooks().guideShow, &azmGuideSetShow);
    EXPECT_EQ(hostHooks().hostFind, &noFind);
}

}  // namespace toolkithooks_test
