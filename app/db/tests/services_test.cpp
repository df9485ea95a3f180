// The late-bound table of app/db: which entries are still on their neutral
// answers, and what those answers are.
#include <string>
#include <vector>

#include "db/modelinit.h"
#include "db/services.h"
#include "kvtest/fresh.h"
#include "gtest/gtest.h"

namespace services_cases {

// Other cases of the program install doubles in the providers' tables: the
// defaults are read from a fresh start.
class DbServices : public kvtest::Fresh {};

// First compares the names of the unbound entries, then calls the service wrappers with nothing
// installed, and last installs a table with a single entry. Outputs are mostly preset to values
// other than the neutral one, so a wrapper that forgets to write its output fails here. Callers
// depend on these answers whenever a module is not bound, so changing one changes their behaviour
// as well.
TEST_F(DbServices, EveryEntryIsEmptyUntilItsOwnerFillsItAndAnswersNeutrally)
{
    kv::db::setFigureServices(nullptr);
    // The comparison covers order as well as names. A new entry has to be added here at its own
    // position, and the count of 83 near the end grows with it.
    const std::vector<std::string> empty = kv::lateNames(kv::unboundEntries(kv::db::figureServices()));
    EXPECT_EQ(empty, (std::vector<std::string>{"textCorners",
                                               "intOption",
                                               "currentDrawingSlot",
                                               "viewFrame",
                                               "dropViewMatrices",
                                               "planeCheck",
                                               "outlineArea2d",
                                               "outlineArea3d",
                                               "convertOldText",
                                               "convertOldDimension",
                                               "undoEndMerge",
                                               "undoIsOpen",
                                               "undoAddRestoreCallback",
                                               "sessionWorkDb",
                                               "systemFilePath",
                                               "openDbEntry",
                                               "workListAppend",
                                               "clearSavedSelection",
                                               "sheetDeleteNotice",
                                               "winDbScope",
                                               "readFigScoped",
                                               "putCellAttributes",
                                               "lineTypeRecord",
                                               "trueTypeFont",
                                               "forgetTrueTypeFace",
                                               "dibWords",
                                               "fieldGrid",
                                               "newGroup",
                                               "newLayer",
                                               "layerExcluded",
                                               "setCurrentLayerGroup",
                                               "initKindRoots",
                                               "blankLayerTable",
                                               "layerToolbarSync",
                                               "redrawDeferred",
                                               "pendingShowClear",
                                               "journalWords",
                                               "findCell",
                                               "deleteCell",
                                               "deleteGroup",
                                               "deleteLayer",
                                               "currentKind",
                                               "elementBox",
                                               "clearCommandItems",
                                               "referenceTime",
                                               "nextViewWindow",
                                               "windowIs3D",
                                               "windowViewOption",
                                               "redrawWindow",
                                               "waitCursor",
                                               "overlayGraphics",
                                               "highlight",
                                               "clearTemporarySelection",
                                               "sheetWindow",
                                               "setCurrentKind",
                                               "setLayerTarget",
                                               "displayRemove",
                                               "keyIndexRemove",
                                               "modelToView",
                                               "slotDatabase",
                                               "setSheetWindowDefaults",
                                               "attributeRecord",
                                               "attributeValue",
                                               "setAttributeValue",
                                               "pixelMillimetres",
                                               "openViewWindow",
                                               "isPartnerMaster",
                                               "drawMode",
                                               "setDrawMode",
                                               "indexEntry",
                                               "indexPut",
                                               "partGroupRefresh",
                                               "markRepaint",
                                               "layerUndoMode",
                                               "setNoJournal",
                                               "clipboardBitmap",
                                               "clipboardCopy",
                                               "showMessage",
                                               "imageFileInfo",
                                               "readImageFile",
                                               "currentViewWindow",
                                               "currentCell",
                                               "elementCreated",
                                               "runMenuItem"}));
    // Starting an undo step is refused with 1, which agrees with the next answer: no step is open.
    // This wrapper has no name in the list above, yet it too has a neutral answer.
    EXPECT_EQ(kv::db::serviceUndoBegin("x"), 1);
    EXPECT_EQ(kv::db::serviceUndoIsOpen(), 0);
    EXPECT_EQ(kv::db::serviceSessionWorkDb(), 0);
    char buf[8];
    // Starts at 5 so that the 0 expected below must come from the call: the failure also clears
    // the length, and a caller cannot pick up a stale one.
    int32_t length = 5;
    EXPECT_EQ(kv::db::serviceSystemFilePath("TEMPORARY", 9, buf, 8, &length), 1);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(kv::db::serviceOpenDbEntry(1), 0);
    EXPECT_EQ(kv::db::serviceWorkListAppend(10, nullptr, 0), 1);
    // The count of 9 must be overwritten with 0, so that a loop over the scope does nothing.
    int32_t scope[2], count = 9;
    kv::db::serviceWinDbScope(0, scope, &count);
    EXPECT_EQ(count, 0);
    // These three return nothing; the test only requires that they can be called with null and
    // zero arguments while unbound.
    kv::db::serviceUndoAddRestore(nullptr, nullptr, 0);  // dropped, no effect
    kv::db::serviceClearSavedSelection();
    kv::db::serviceSheetDeleteNotice(nullptr, 0);
    // The answer and the index both become 0, the index replacing the preset 7.
    int32_t index = 7, words = 0;
    EXPECT_EQ(kv::db::serviceHatchListIndex(nullptr, &index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(kv::db::servicePutCellAttributes(1, nullptr, 0), 1);
    // Failure values differ between wrappers: 2 here and for expandPicture, 1 for
    // putCellAttributes and -1 for copyAttributeFigure. A caller has to test for the value of the
    // wrapper it uses.
    EXPECT_EQ(kv::db::serviceLineTypeRecord(3, nullptr, 0, &words), 2);
    EXPECT_EQ(kv::db::serviceExpandPicture(-1, nullptr, 0, nullptr, 0, &words), 2);
    EXPECT_EQ(kv::db::serviceDibWords(24, 2, 2), 0);
    EXPECT_EQ(kv::db::serviceCopyAttributeFigure(1, 0, 2), -1);
    // The call fails with 1 and still resets the set to 0, so the preset 5 does not survive.
    int32_t set = 5;
    EXPECT_EQ(kv::db::serviceClassAttributeSet(1, &set), 1);
    EXPECT_EQ(set, 0);

    // Without the layer module no group or layer is made, none is excluded,
    // and the current numbers are kept in the kind's block.
    double values[2] = {5000.0, 0.0};
    // Presets of 3 and 4 show that the failing calls write zeros: no group id, no layer id, and an
    // empty grid.
    int32_t made = 3, rows = 4, columns = 4;
    EXPECT_EQ(kv::db::serviceNewGroup(3, "GROUP1", 6, values, &made), 1);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(kv::db::serviceNewLayer(3, "LAYER1", 6, &made), 1);
    // Here 0 is the permissive answer: the layer counts as not excluded.
    EXPECT_EQ(kv::db::serviceLayerExcluded(1), 0);
    kv::db::serviceFieldGrid(70, 1, 1, &rows, &columns);
    // The sum checks both results at once; starting from 4 and 4, it is 0 only if the call has
    // changed them.
    EXPECT_EQ(rows + columns, 0);
    // The arguments are kind, layer, group. With nothing bound the wrapper still does work: it
    // stores 4 and 5 in the block of kind 2, where the next two checks read them.
    kv::db::serviceSetCurrentLayerGroup(2, 4, 5);
    EXPECT_EQ(b0KindBlock(2)->curLayer, 4);
    EXPECT_EQ(b0KindBlock(2)->curGroup, 5);
    kv::db::serviceSetCurrentLayerGroup(9, 4, 5);  // no such kind: nothing
    kv::db::serviceInitKindRoots();
    EXPECT_EQ(kv::db::serviceJournalWords(nullptr, 0), 0);
    EXPECT_EQ(kv::db::serviceFindCell(3, 1, 1), 0);
    // Each of the three deletions answers 1, which makes the sum 3. A failure here does not tell
    // which one differed.
    EXPECT_EQ(kv::db::serviceDeleteCell(3, 1) + kv::db::serviceDeleteGroup(3, 1) + kv::db::serviceDeleteLayer(3, 1), 3);
    // The neutral kind is 3, not 0, so callers get a kind number they can go on with.
    EXPECT_EQ(kv::db::serviceCurrentKind(), 3);
    double box[6];
    // A result of 1 means no box was found; the contents of box are not checked and should not be
    // used after it.
    EXPECT_EQ(kv::db::serviceElementBox(1, box), 1);
    // Without the parts library and attributes: no parts placed, slot 0,
    // no view parameters; a 96-dpi screen.
    int32_t ids[2], got = 5, cursor = 3, record = 0;
    // The count and the cursor both go to 0 from their presets of 5 and 3, so a caller that pages
    // through parts by cursor finds none and stops.
    kv::db::servicePlacedParts(1, ids, 2, &got, &cursor);
    EXPECT_EQ(got + cursor, 0);
    EXPECT_EQ(kv::db::servicePartsDbSlot(), 0);
    EXPECT_EQ(kv::db::serviceAttributeRecord(1, &record), 1);
    // Here box only serves as 8 bytes of value buffer, the size of one double; neither reading nor
    // writing the attribute succeeds.
    EXPECT_EQ(kv::db::serviceAttributeValue(1, 49007, 1, box, 8, &length), 1);
    EXPECT_EQ(kv::db::serviceSetAttributeValue(1, 49007, 1, box, 8), 1);
    // 25.4 mm to the inch over 96 pixels gives about 0.2646 mm for a pixel.
    EXPECT_DOUBLE_EQ(kv::db::servicePixelMillimetres(), 25.4 / 96);
    // Without the attributes no figure is read under a scope.
    int32_t scopedWords = 5;
    // The scoped read has its own error number, 2002, and clears the word count. A caller that
    // needs to know beforehand can ask serviceReadFigScopedBound, which is false here.
    EXPECT_EQ(kv::db::serviceReadFigScoped(1, nullptr, -1, box, 6, &scopedWords), 2002);
    EXPECT_EQ(scopedWords, 0);
    EXPECT_FALSE(kv::db::serviceReadFigScopedBound());

    // Value-initialising leaves every entry null, so the table installed below binds just the one
    // that is set.
    FigureServices s{};
    s.sessionWorkDb = [] { return int32_t{7}; };
    kv::db::setFigureServices(&s);
    // The 84 names of the list above less the one now bound. An installed table may thus be partly
    // filled, and its empty entries are still reported as unbound.
    EXPECT_EQ(kv::unboundEntries(kv::db::figureServices()).size(), 83u);
    // The same wrapper answered 0 before; now the installed entry supplies the 7.
    EXPECT_EQ(kv::db::serviceSessionWorkDb(), 7);
    // Removes the entry again so that later tests do not get 7 as their session database.
    kv::db::setFigureServices(nullptr);
}

}  // namespace services_cases
