// The late-bound table of app/db: which entries are still on their neutral
// answers, and what those answers are.
#include <string>
#include <vector>

#include "db/services.h"
#include "gtest/gtest.h"

namespace services_cases {

TEST(DbServices, EveryEntryIsEmptyUntilItsOwnerFillsItAndAnswersNeutrally)
{
    kv::db::setFigureServices(nullptr);
    const char* names[64];
    const int32_t n = kv::db::emptyFigureServices(names, 64);
    const std::vector<std::string> empty(names, names + n);
    EXPECT_EQ(empty, (std::vector<std::string>{"textCorners", "intOption", "currentDrawingSlot", "viewFrame", "dropViewMatrices",
                                               "expand", "planeCheck", "outlineArea2d", "outlineArea3d",
                                               "convertOldText", "convertOldDimension", "attributeText",
                                               "deleteTree", "markedOwner", "importMapId", "importMapPacked",
                                               "undoBegin", "undoEndMerge", "undoAbort",
                                               "undoIsOpen", "undoAddRestoreCallback", "sessionWorkDb",
                                               "systemFilePath", "openDbEntry", "workListAppend",
                                               "clearSavedSelection", "sheetDeleteNotice", "winDbScope",
                                               "putCellAttributes", "nearestColor", "paletteColors",
                                               "hatchListIndex", "lineTypeRecord", "trueTypeFont",
                                               "forgetTrueTypeFace", "jpegToBitmap", "codedToBitmap",
                                               "runLengthToBitmap", "dibWords", "copyAttributeFigure",
                                               "classAttributeSet"}));
    EXPECT_EQ(kv::db::serviceUndoBegin("x"), 1);
    EXPECT_EQ(kv::db::serviceUndoIsOpen(), 0);
    EXPECT_EQ(kv::db::serviceSessionWorkDb(), 0);
    char buf[8];
    int32_t length = 5;
    EXPECT_EQ(kv::db::serviceSystemFilePath("TEMPORARY", 9, buf, 8, &length), 1);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(kv::db::serviceOpenDbEntry(1), 0);
    EXPECT_EQ(kv::db::serviceWorkListAppend(10, nullptr, 0), 1);
    int32_t scope[2], count = 9;
    kv::db::serviceWinDbScope(0, scope, &count);
    EXPECT_EQ(count, 0);
    kv::db::serviceUndoAddRestore(nullptr, nullptr, 0);   // dropped, no effect
    kv::db::serviceClearSavedSelection();
    kv::db::serviceSheetDeleteNotice(nullptr, 0);
    int32_t index = 7, words = 0;
    EXPECT_EQ(kv::db::serviceHatchListIndex(nullptr, &index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(kv::db::servicePutCellAttributes(1, nullptr, 0), 1);
    EXPECT_EQ(kv::db::serviceLineTypeRecord(3, nullptr, 0, &words), 2);
    EXPECT_EQ(kv::db::serviceExpandPicture(-1, nullptr, 0, nullptr, 0, &words), 2);
    EXPECT_EQ(kv::db::serviceDibWords(24, 2, 2), 0);
    EXPECT_EQ(kv::db::serviceCopyAttributeFigure(1, 0, 2), -1);
    int32_t set = 5;
    EXPECT_EQ(kv::db::serviceClassAttributeSet(1, &set), 1);
    EXPECT_EQ(set, 0);

    FigureServices s{};
    s.sessionWorkDb = [] { return int32_t{7}; };
    kv::db::setFigureServices(&s);
    EXPECT_EQ(kv::db::emptyFigureServices(nullptr, 0), 40);
    EXPECT_EQ(kv::db::serviceSessionWorkDb(), 7);
    kv::db::setFigureServices(nullptr);
}

}  // namespace services_cases
