// The slots: directories found or made in a drawing, kind-1 index files
// shared by slots 1-3, names and kinds.
#include <gtest/gtest.h>

#include <cstring>

#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "parts_fixture.h"

namespace {

using kv::parts::dirCache;

using Slots = partstest::Drawing;

// Reads a value stored under an eight-character key, which the variable store takes as two 32-bit
// words, so key8 must be blank-padded to eight bytes. A failed lookup gives 0, and the tests read
// that as "no directory". words gets the stored length, which tells a directory alone (1) from a
// longer value.
int32_t directoryOf(const char* key8, int32_t* words)
{
    int32_t key[2];
    std::memcpy(key, key8, 8);
    int32_t value[3] = {};
    *words = 0;
    if (m_a4gvlp(1, 0, key, 2, value, 3, words) != 0) return 0;
    return value[0];
}

TEST_F(Slots, SelectingASlotMakesTheDrawingsDirectory)
{
    ASSERT_EQ(abSelectDbSlot(1), 0);
    int32_t words = 0;
    const int32_t directory = directoryOf("BUHIN   ", &words);
    EXPECT_EQ(words, 1);  // no global name index
    ASSERT_NE(directory, 0);
    EXPECT_EQ(m_a4gcc(directory), 2);
    const int32_t control = m_a4sf1(directory, -8);
    ASSERT_GT(control, 0);
    EXPECT_EQ(m_a4gcc(control), 8);
    EXPECT_EQ(dirCache(1, 1)->directory, directory);
    EXPECT_EQ(dirCache(1, 1)->database, db());
    EXPECT_EQ(dirCache(1, 1)->globalIndex, 0);
    // Selecting slot 1 must not make the 2D directory as a side effect; it appears only once slot
    // 4 is selected below.
    EXPECT_EQ(directoryOf("BUHIN2D ", &words), 0);
    // Slot 4 has a 2D directory of its own.
    ASSERT_EQ(abSelectDbSlot(4), 0);
    EXPECT_NE(directoryOf("BUHIN2D ", &words), 0);
    EXPECT_NE(dirCache(1, 4)->classIndex, dirCache(1, 1)->classIndex);
    EXPECT_EQ(abGetDbSlot(), 4);
}

TEST_F(Slots, Slots1To3ShareTheirIndexFilesAndReleaseThemLast)
{
    ASSERT_EQ(abSelectDbSlot(1), 0);
    ASSERT_EQ(abSelectDbSlot(2), 0);
    EXPECT_EQ(dirCache(1, 2)->classIndex, dirCache(1, 1)->classIndex);
    // Slots 1 and 2 hold the same index file here, so releasing slot 2 may clear only its own
    // cache entry. If it also dropped the shared file, the class search through slot 1 below would
    // fail.
    abReleaseDirCache(1, 2);
    EXPECT_EQ(dirCache(1, 2)->classIndex, 0);
    // Slot 1 still works on its files.
    int32_t cls = 0;
    EXPECT_EQ(abFindOrAddClass("家具", -1, 1, &cls), 0);
    EXPECT_NE(cls, 0);
    // Selecting a slot again in the same drawing builds nothing new.
    const int32_t index = dirCache(1, 1)->classIndex;
    ASSERT_EQ(abSelectDbSlot(1), 0);
    EXPECT_EQ(dirCache(1, 1)->classIndex, index);
    // The open class survives the second selection, which shows that the cache entry was kept and
    // not rebuilt.
    EXPECT_EQ(dirCache(1, 1)->openItem, cls);
}

TEST_F(Slots, AClassKeepsItsPartsAcrossAReleaseAndRebuild)
{
    ASSERT_EQ(abSelectDbSlot(1), 0);
    int32_t cls = 0, part = 0;
    ASSERT_EQ(abFindOrAddClass("家具", -1, 1, &cls), 0);
    abSetDbSlot(1);
    ASSERT_EQ(abRegisterName("机", static_cast<int32_t>(std::strlen("机")), &part), 0);
    // With all four caches gone, the same class and part ids can come back only from what the
    // drawing itself holds.
    for (int32_t s = 1; s <= 4; ++s) abReleaseDirCache(1, s);
    for (int32_t s = 1; s <= 4; ++s) ASSERT_EQ(abSelectDbSlot(s), 0);
    abSetDbSlot(1);
    int32_t again = 0;
    ASSERT_EQ(abFindInList("家具", -1, 1, &again), 0);
    EXPECT_EQ(again, cls);
    int32_t found = 0;
    EXPECT_EQ(abFindName("机", -1, &found), 0);
    EXPECT_EQ(found, part);
    // After undo the open items come back.
    abResetDbCaches();
    EXPECT_EQ(dirCache(1, 1)->openItem, cls);
    EXPECT_EQ(abFindName("机", -1, &found), 0);
    EXPECT_EQ(found, part);
}

TEST_F(Slots, ADamagedDirectoryVariableIsRefused)
{
    int32_t work = 0;
    ASSERT_EQ(m_a4cwk(&work), 0);  // type 11, not a directory
    int32_t key[2];
    std::memcpy(key, "BUHIN   ", 8);
    // Puts a record of the wrong type where the directory's id belongs. Selection must answer 116
    // and leave no class index in the cache, since later calls would otherwise work on a record
    // that is no directory.
    m_a4pvlp(1, 0, key, 2, &work, 1);
    EXPECT_EQ(abSelectDbSlot(1), 116);
    EXPECT_EQ(dirCache(1, 1)->classIndex, 0);
    const int32_t missing = 777777;
    m_a4pvlp(1, 0, key, 2, &missing, 1);
    EXPECT_EQ(abSelectDbSlot(1), 116);
    // A refused selection must still leave the drawing as the current database.
    int32_t current = 0;
    m_a2qvcb(&current);
    EXPECT_EQ(current, db());
}

TEST_F(Slots, KindsNamesAndUndoBlocks)
{
    abSetPartsKind(7);
    EXPECT_EQ(abGetPartsKind(), 2);
    abSetPartsKind(1);
    EXPECT_EQ(abGetPartsKind(), 1);
    EXPECT_EQ(abSetDbSlotName(1, "LIB.klv3", 8), 0);
    char name[16] = {};
    // Starts at -1 so that a length of 0 can only have been written by the call. abSlotFileName
    // returns 0 here although it gives the name, because the name is set but no file is open.
    int32_t length = -1;
    EXPECT_EQ(abSlotFileName(1, name, 16, &length), 0);
    EXPECT_EQ(std::string(name, static_cast<size_t>(length)), "LIB.klv3");
    // Without an open file the open name is empty.
    EXPECT_EQ(abGetDbSlotName(1, name, 16, &length), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(abOpenDbSlot(1, "   ", 3, 1), 2);
    EXPECT_EQ(abCloseDbSlot(1, " "), 0);
    void* blocks[8];
    for (int32_t n = 1; n <= 8; ++n) {
        blocks[n - 1] = undoStateBlock(n);
        ASSERT_NE(blocks[n - 1], nullptr);
        // Compares each block with all earlier ones, so for n = 8 there are seven comparisons. Two
        // numbers sharing a block would make undo save one state twice and miss another.
        for (int32_t m = 1; m < n; ++m) EXPECT_NE(blocks[m - 1], blocks[n - 1]);
    }
    EXPECT_EQ(undoStateBlock(9), nullptr);
    EXPECT_EQ(undoStateBlock(0), nullptr);
}

}  // namespace
