// Renaming, reclassifying and copying parts of the slot's parts-database
// file: a rename that fails halfway keeps the old name, a move into the
// part's own class or a class holding the name is refused, a class the file
// lacks is made, and a part the file holds already is not copied.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "hlwa4/database.h"
#include "hlwa4/recmode.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "kvtest/tempdir.h"
#include "parts/dbmaintain.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "parts_fixture.h"
#include "shell/driver.h"
#include "shell/slots.h"

namespace dbmaintain_test {

// Compared as a whole, so the tests pin the routine name, the message number and the value that
// goes with it.
struct Report {
    std::string routine;
    int32_t number, value;
    bool operator==(const Report&) const = default;
};

// The scripted user: the names typed one after another (then empty ones).
struct Script {
    // Part names and class names share this list in the order the commands ask: a rename takes the
    // old and then the new name, a move the part and then the class.
    std::vector<std::string> names;
    std::vector<Report> reports;
    // When true, removeName returns 5 without touching the file, which stands for a rename that
    // breaks off halfway.
    bool failRemoval = false;
};
Script& script()
{
    static Script s;
    return s;
}

int32_t name(char* out, int32_t size, int32_t* flag, int32_t* length)
{
    *flag = 0;
    return partstest::typeNext(script().names, out, size, length);
}

int32_t shown(int32_t, int32_t) { return 0; }
int32_t keyIn() { return 0; }
// The one hook here that does real work: unless a failure is scripted, it passes on to the
// library's own removal, so a normal rename really drops the old name.
int32_t removeName(const char* text, int32_t length)
{
    // A failure after the new name was registered.
    return script().failRemoval ? 5 : abRemoveLibraryName(text, length);
}
void sink(const char* routine, int32_t number, int32_t value) { script().reports.push_back({routine, number, value}); }
int32_t len(const char* text) { return static_cast<int32_t>(std::strlen(text)); }

class DbMaintain : public partstest::Drawing {
protected:
    kvtest::TempDir dir;
    int32_t chair_ = 0, desk_ = 0, stool_ = 0, furniture_ = 0, seats_ = 0;

    void SetUp() override
    {
        partstest::Drawing::SetUp();
        // The drawing laid out as the program makes one, so that copies reach the file.
        m_a4srmod(1);
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        partstest::useTemporaryFolder(dir);
        // The drawing becomes slot 1 of the shell's table before abSelectDbSlot(1) is called, so
        // the selection has a database to work on. The parts file opened below is also slot 1, but
        // in the separate table read by abGetDbSlotDb.
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, db());
        b1SlotTable().currentSlot = 1;
        ASSERT_EQ(abSelectDbSlot(1), 0);
        script() = {};
        b1SetMessageSink(&sink);
        // Static, as the hooks are used through this address until TearDown takes them away.
        static const kv::parts::DbFileHooks hooks{&shown, &name, &keyIn, &removeName};
        kv::parts::setDbFileHooks(&hooks);
        const std::string file = dir.file("LIB.klv3");
        ASSERT_EQ(abOpenDbSlot(1, file.data(), static_cast<int32_t>(file.size()), 3), 0);
        abSetDbSlot(1);
        // Each part goes into the class added just before it: 椅子 and 机 into 家具, スツール into 腰掛.
        ASSERT_EQ(abFindOrAddLibraryClass("家具", -1, 1, &furniture_), 0);
        ASSERT_EQ(abRegisterLibraryName("椅子", len("椅子"), &chair_), 0);
        ASSERT_EQ(abRegisterLibraryName("机", len("机"), &desk_), 0);
        ASSERT_EQ(abFindOrAddLibraryClass("腰掛", -1, 1, &seats_), 0);
        ASSERT_EQ(abRegisterLibraryName("スツール", len("スツール"), &stool_), 0);
        // Adding 腰掛 left it open, so 家具 is opened again as the class in which the tests' part
        // names are looked up.
        ASSERT_EQ(abOpenLibraryItemInSlot(furniture_, 1), 0);
    }
    void TearDown() override
    {
        abCloseDbSlot(1, "CANCEL");
        b1ResetSlots();
        kv::parts::setDbFileHooks(nullptr);
        b1SetMessageSink(nullptr);
        partstest::Drawing::TearDown();
    }
    // Looks the name up through the class's index and gives 0 when the class cannot be opened or
    // lacks the name. The class stays open afterwards, which later calls in a test build on.
    static int32_t findIn(int32_t cls, const char* text)
    {
        int32_t id = 0;
        if (abOpenLibraryItemInSlot(cls, 1) != 0) return 0;
        abFindLibraryName(text, len(text), &id);
        return id;
    }
    // Reads the name stored on the record itself, not the index that findIn uses, so a test can
    // see that both agree after a rename. The current database is switched to the file for the
    // call and then put back.
    static std::string nameOf(int32_t record)
    {
        int32_t saved = 0, previous = 0;
        m_a2qvcb(&saved);
        m_a5xvcb(abGetDbSlotDb(1), &previous);
        char text[80];
        int32_t got = 0;
        m_a5gnamx(record, 1, text, 80, &got);
        m_a5xvcb(saved, &previous);
        // Built from the returned length rather than up to a terminator; a negative length counts
        // as 0 and gives an empty string.
        return std::string(text, size_t(std::max(got, 0)));
    }
};

// Three renames: one that works, one to a taken name, and one whose last step fails. The chair
// keeps its id in the first, so whatever refers to the record still finds it.
TEST_F(DbMaintain, ARenameRegistersTheNewNameAndAFailureAfterItKeepsTheOldOne)
{
    script().names = {"椅子", "肘掛椅子"};
    ASSERT_EQ(ABYNMH(), 0);
    EXPECT_EQ(findIn(furniture_, "肘掛椅子"), chair_);
    EXPECT_EQ(findIn(furniture_, "椅子"), 0);
    EXPECT_EQ(nameOf(chair_), "肘掛椅子");

    // スツール belongs to 腰掛, not to the class of 机, and is refused all the same: a name has to be
    // free in the whole file, not just in its class.
    script().names = {"机", "スツール"};
    ASSERT_EQ(ABYNMH(), 0);
    EXPECT_EQ(script().reports, (std::vector<Report>{{"ABYNMH", 4, 0}})) << "a name the file holds";
    EXPECT_EQ(findIn(furniture_, "机"), desk_);

    // Reports pile up from run to run, so the refusal above is cleared before the next exact
    // comparison.
    script().reports.clear();
    script().failRemoval = true;
    script().names = {"机", "作業机"};
    // The removal's 5 comes back as the value of message 10004, while the command returns its own
    // code 106. Index and record must both show the old name afterwards, as the new one had been
    // registered by then.
    EXPECT_EQ(ABYNMH(), 106);
    EXPECT_EQ(script().reports, (std::vector<Report>{{"ABYNMH", 10004, 5}}));
    EXPECT_EQ(findIn(furniture_, "机"), desk_) << "found under its old name";
    EXPECT_EQ(nameOf(desk_), "机");
}

// Covers a move into the part's present class, one into a class that is not there yet, and an
// unknown part name.
TEST_F(DbMaintain, AMoveIsRefusedIntoItsOwnClassAndMakesAClassTheFileLacks)
{
    script().names = {"机", "家具"};
    // The refusal is a message, 10014, and not an error: the command returns 0 and 机 stays where
    // it was.
    EXPECT_EQ(ABYBUH(), 0);
    EXPECT_EQ(script().reports, (std::vector<Report>{{"ABYBUH", 10014, 0}}));
    EXPECT_EQ(findIn(furniture_, "机"), desk_);

    // Clears the messages along with the names, so the empty report list below belongs to this
    // move alone.
    script() = {};
    script().names = {"机", "作業台"};
    ASSERT_EQ(ABYBUH(), 0);
    EXPECT_TRUE(script().reports.empty());
    int32_t made = 0;
    ASSERT_EQ(abFindLibraryClass("作業台", len("作業台"), &made), 0);
    ASSERT_NE(made, 0);
    // The same id in the new class shows that the record was moved and not made anew.
    EXPECT_EQ(findIn(made, "机"), desk_);
    EXPECT_EQ(findIn(furniture_, "椅子"), chair_);
    abOpenLibraryItemInSlot(furniture_, 1);
    int32_t members[8] = {}, n = 0, cursor = 0;
    abListLibraryMembers(furniture_, members, 8, &n, &cursor);
    // 家具 began with 椅子 and 机, so one member is left. The count would catch a part filed in both
    // classes, which the lookups above would not.
    EXPECT_EQ(n, 1) << "the desk left its class";

    script() = {};
    script().names = {"ない"};
    EXPECT_EQ(ABYBUH(), 0);
    EXPECT_EQ(script().reports, (std::vector<Report>{{"ABYBUH", 1, 0}}));
}

// Here the drawing is the source and the file the target, so the parts are first made in the
// drawing.
TEST_F(DbMaintain, ACopyIntoTheFileLeavesAPartTheFileHoldsAlready)
{
    ASSERT_EQ(abSelectDbSlot(1), 0);
    int32_t cls = 0, chair = 0, shelf = 0;
    // The calls without Library in their names fill the drawing, those with it the file. 椅子 thus
    // exists on both sides, 棚 in the drawing alone.
    ASSERT_EQ(abFindOrAddClass("家具", -1, 1, &cls), 0);
    ASSERT_EQ(abRegisterName("椅子", len("椅子"), &chair), 0);
    ASSERT_EQ(abRegisterName("棚", len("棚"), &shelf), 0);
    script().names = {"椅子"};
    ASSERT_EQ(ABYCMH(), 0);
    EXPECT_TRUE(script().reports.empty());
    // The file's id for 椅子 is unchanged and no message was sent: a part that is there already is
    // passed over in silence.
    EXPECT_EQ(findIn(furniture_, "椅子"), chair_) << "the file's own part stays";

    script().names = {"棚"};
    ASSERT_EQ(ABYCMH(), 0);
    EXPECT_TRUE(script().reports.empty());
    int32_t copied = 0;
    // No class is opened here, so the lookup runs in the one open at this point; findIn above
    // opened 家具.
    abFindLibraryName("棚", len("棚"), &copied);
    EXPECT_NE(copied, 0);

    // A name the drawing lacks brings message 2, and the command still returns 0.
    script().names = {"ない"};
    EXPECT_EQ(ABYCMH(), 0);
    EXPECT_EQ(script().reports, (std::vector<Report>{{"ABYCMH", 2, 0}}));
}

}  // namespace dbmaintain_test
