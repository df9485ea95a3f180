// A parts-database file in a slot: made, written back with "OVER" and read
// again; a blank name refused and the open file kept.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "hlwa4/database.h"
#include "kvtest/tempdir.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "parts_fixture.h"
#include "shell/config.h"

namespace {

class SlotFile : public partstest::Drawing {
protected:
    kvtest::TempDir dir;
    std::string file;
    void SetUp() override
    {
        partstest::Drawing::SetUp();
        partstest::useTemporaryFolder(dir);
        file = dir.file("LIB.klv3");
    }
    int32_t open(int32_t access) { return abOpenDbSlot(1, file.data(), static_cast<int32_t>(file.size()), access); }
};

TEST_F(SlotFile, AClassWrittenBackWithOverIsThereWhenTheFileOpensAgain)
{
    int32_t drawing = 0;
    m_a2qvcb(&drawing);
    ASSERT_EQ(open(3), 0);
    const int32_t library = abGetDbSlotDb(1);
    ASSERT_NE(library, 0);
    EXPECT_NE(library, drawing);
    int32_t current = 0;
    m_a2qvcb(&current);
    EXPECT_EQ(current, drawing);
    // The same name again: the same database, nothing reopened.
    EXPECT_EQ(open(1), 0);
    EXPECT_EQ(abGetDbSlotDb(1), library);
    // A blank name: refused, the file stays open.
    EXPECT_EQ(abOpenDbSlot(1, "  ", 2, 1), 2);
    EXPECT_EQ(abGetDbSlotDb(1), library);
    char name[300];
    int32_t length = 0;
    EXPECT_EQ(abSetDbSlotName(1, "X", 1), 1);
    EXPECT_EQ(abSlotFileName(1, name, 300, &length), 1);
    EXPECT_EQ(std::string(name, static_cast<size_t>(length)), file);

    int32_t cls = 0;
    ASSERT_EQ(abFindOrAddLibraryClass("家具", -1, 1, &cls), 0);
    abSetDbSlot(1);
    int32_t part = 0;
    ASSERT_EQ(abRegisterLibraryName("椅子", static_cast<int32_t>(std::strlen("椅子")), &part), 0);
    ASSERT_EQ(abCloseDbSlot(1, "OVERWRITE"), 0);
    EXPECT_EQ(abGetDbSlotDb(1), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("TMP")));

    ASSERT_EQ(open(1), 0);
    int32_t again = 0;
    ASSERT_EQ(abFindClassIn(2, 1, "家具", -1, &again), 0);
    EXPECT_NE(again, 0);
    int32_t found = 0;
    EXPECT_EQ(abFindLibraryName("椅子", -1, &found), 0);
    EXPECT_NE(found, 0);
    EXPECT_EQ(abCloseDbSlot(1, "CANCEL"), 0);
    m_a2qvcb(&current);
    EXPECT_EQ(current, drawing);
}

TEST_F(SlotFile, AWriteSessionWritesWhatItChangedAndKeepsTheFileOpen)
{
    ASSERT_EQ(open(3), 0);
    ASSERT_EQ(abCloseDbSlot(1, "OVER"), 0);
    ASSERT_EQ(open(1), 0);
    abSetDbSlot(1);
    // Nothing changed: the session ends with the file open, nothing asked or written.
    abLibraryWriteBracket(1);
    EXPECT_EQ(kv::parts::writeSessionFlags(), 1);
    EXPECT_NE(abGetDbSlotDb(1), 0);
    abLibraryWriteBracket(0);
    EXPECT_EQ(kv::parts::writeSessionFlags(), 0);
    EXPECT_NE(abGetDbSlotDb(1), 0);
    // A change inside the session is written at its end.
    abLibraryWriteBracket(1);
    int32_t cls = 0;
    ASSERT_EQ(abFindOrAddLibraryClass("机", -1, 1, &cls), 0);
    EXPECT_EQ(kv::parts::writeSessionFlags(), 3);
    abLibraryWriteBracket(0);
    EXPECT_EQ(kv::parts::writeSessionFlags(), 0);
    ASSERT_NE(abGetDbSlotDb(1), 0);
    EXPECT_EQ(abCloseDbSlot(1, "CANCEL"), 0);
    ASSERT_EQ(open(1), 0);
    int32_t found = 0;
    EXPECT_EQ(abFindClassIn(2, 1, "机", -1, &found), 0);
    EXPECT_NE(found, 0);
    EXPECT_EQ(abCloseDbSlot(1, "CANCEL"), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("TMP")));
}

TEST_F(SlotFile, AFileThatCannotBeOpenedLeavesTheSlotEmpty)
{
    EXPECT_EQ(open(1), 4);  // read only, and there is no file
    EXPECT_EQ(abGetDbSlotDb(1), 0);
    char name[300];
    int32_t length = -1;
    EXPECT_EQ(abSlotFileName(1, name, 300, &length), 0);
    EXPECT_EQ(length, 0);
}

}  // namespace
