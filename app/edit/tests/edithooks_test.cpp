// The edit commands' seams start on the real routines, take a test's double
// entry by entry, and are put back by the library's reset.
#include <gtest/gtest.h>

#include "edit/edithooks.h"
#include "input/guides.h"
#include "kvtest/fresh.h"
#include "layers/sheet.h"
#include "layers/table.h"
#include "view/dispoverlay.h"
#include "view/elembox.h"
#include "view/highlight.h"
#include "view/hlremove.h"
#include "view/redraw.h"
#include "view/tempdisp.h"
#include "view/viewgeom.h"

namespace edithooks_test {

using namespace kv::edit;

// Compares the function pointers held in the hook tables with the addresses of the library's own
// routines, so a wrong binding shows without any drawing being touched. The first test walks one
// sequence: defaults, partly filled tables installed, one seam put back with null, then the reset
// of everything at once. Its steps build on each other, since later checks rely on doubles
// installed earlier. The second test calls the default text dialog with unusable output arguments
// and expects 1 back.
class EditHooks : public kvtest::Fresh {};

// The doubles match the entries' signatures and do nothing; their addresses are what the checks
// compare.
int32_t noScale(int32_t, double*) { return 1; }
void noRefs(const int32_t*, int32_t) {}

TEST_F(EditHooks, DoublesTakeTheirEntriesOnlyUntilTheLibrarysReset)
{
    EXPECT_EQ(editDisplayHooks().b0ShowInWindow, &b0ShowInWindow);
    EXPECT_EQ(editDisplayHooks().aordk, &aordk);
    EXPECT_EQ(editDisplayHooks().aqRefElemsDeleted, &aqRefElemsDeleted);
    // The entry and its default have different names: b0GetSheetScale starts on cwGetDrawScale.
    EXPECT_EQ(editSheetHooks().b0GetSheetScale, &cwGetDrawScale);
    EXPECT_EQ(editSheetHooks().arGetOrMakeSet, &arGetOrMakeSet);
    EXPECT_EQ(editBoxHooks().aozdpxSame, &aozdpxSame);
    EXPECT_EQ(editBoxHooks().aqElemBoxB, &aqElemBoxB);
    EXPECT_EQ(editInputHooks().aohlsd, &aohlsd);
    EXPECT_EQ(editInputHooks().aohlr0, &aohlr0);
    EXPECT_EQ(editInputHooks().aoTempShow, &aoTempShow);
    EXPECT_EQ(editInputHooks().aoTempShowPreview, &aoTempShowPreview);
    EXPECT_EQ(editInputHooks().aodelp, &aodelp);
    EXPECT_EQ(editInputHooks().aormv, &aormv);
    EXPECT_EQ(editInputHooks().aodptz, &aodptz);
    EXPECT_EQ(editInputHooks().aodptzDel, &aodptzDel);
    // These defaults are checked for presence alone, not for which routine they hold.
    ASSERT_NE(editDisplayHooks().bgpchk, nullptr);
    ASSERT_NE(editTextHooks().bcPickDialog, nullptr);
    ASSERT_NE(editInputHooks().aohlrd, nullptr);
    ASSERT_NE(editInputHooks().aoTempReplacePreview, nullptr);
    ASSERT_NE(editInputHooks().aodptzAll, nullptr);

    // The braces zero the table, so an entry left unset is null, and a null entry leaves the real
    // routine in place.
    EditDisplayHooks display{};
    display.aqRefElemsDeleted = noRefs;
    setEditDisplayHooks(&display);
    EditSheetHooks sheet{};
    sheet.b0GetSheetScale = noScale;
    setEditSheetHooks(&sheet);
    EXPECT_EQ(editDisplayHooks().aqRefElemsDeleted, &noRefs);
    EXPECT_EQ(editDisplayHooks().aqRefElemsChanged, &aqRefElemsChanged) << "the others stay real";
    EXPECT_EQ(editSheetHooks().b0GetSheetScale, &noScale);
    EXPECT_EQ(editSheetHooks().arGetOrMakeSet, &arGetOrMakeSet);

    // Null puts back the sheet seam as a whole; the display double must survive this.
    setEditSheetHooks(nullptr);
    EXPECT_EQ(editSheetHooks().b0GetSheetScale, &cwGetDrawScale);
    EXPECT_EQ(editDisplayHooks().aqRefElemsDeleted, &noRefs) << "one seam put back alone";
    // Installed again so that the reset below has a double to remove in four seams.
    setEditSheetHooks(&sheet);
    EditBoxHooks box{};
    box.aqElemBoxB = [](int32_t, double*) { return int32_t{1}; };
    setEditBoxHooks(&box);
    EditInputHooks input{};
    input.aodelp = noRefs;
    setEditInputHooks(&input);
    EXPECT_EQ(editInputHooks().aodelp, &noRefs);
    EXPECT_EQ(editInputHooks().aohlsd, &aohlsd);
    kvtest::resetAll();
    EXPECT_EQ(editInputHooks().aodelp, &aodelp);
    EXPECT_EQ(editBoxHooks().aqElemBoxB, &aqElemBoxB);
    EXPECT_EQ(editDisplayHooks().aqRefElemsDeleted, &aqRefElemsDeleted);
    EXPECT_EQ(editSheetHooks().b0GetSheetScale, &cwGetDrawScale);
}

// The figure information window's text dialog refuses what it cannot hold
// without opening the input.
TEST_F(EditHooks, TheTextDialogRefusesNoRoom)
{
    char text[4] = "ab";
    int32_t length = 2, source = 0, code = 0;
    EXPECT_EQ(editTextHooks().bcPickDialog(1, 0, 0, "x", &source, &code, text, 0, &length), 1);
    EXPECT_EQ(editTextHooks().bcPickDialog(1, 0, 0, "x", &source, &code, nullptr, 4, &length), 1);
    EXPECT_EQ(editTextHooks().bcPickDialog(1, 0, 0, "x", &source, &code, text, 4, nullptr), 1);
    // A refusal must leave the caller's length as it was.
    EXPECT_EQ(length, 2);
}

}  // namespace edithooks_test
