// Deleting parts and classes of the slot's parts-database file: each after
// an OK, with the placements, the file marked for writing back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "kvtest/tempdir.h"
#include "parts/dbdelete.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "parts_fixture.h"
#include "shell/driver.h"

namespace dbdelete_test {

// The two relation numbers passed to m_a4l in SetUp: the placement record is linked to its part
// under 21, and 20 goes along as the last argument.
constexpr int32_t kPlacements = 20, kPlacedBy = 21;

// One message as the sink receives it. The defaulted comparison lets a test compare the whole list
// at once, so a missing, extra or reordered message fails it.
struct Report {
    std::string routine;
    int32_t number, value;
    bool operator==(const Report&) const = default;
};

// The scripted user: the names given one after another (then an empty
// one), the answers to the boxes (then OK), and the boxes asked.
struct Script {
    std::vector<std::string> names;
    std::vector<int32_t> answers;
    std::vector<int32_t> asked;
    std::vector<Report> reports;
};
Script& script()
{
    // The hooks are plain functions without a context argument, so they reach the script through
    // this one static object. It outlives each test, which is why SetUp resets it.
    static Script s;
    return s;
}

int32_t name(char* out, int32_t size, int32_t* flag, int32_t* length)
{
    *flag = 0;
    return partstest::typeNext(script().names, out, size, length);
}

int32_t ask(int32_t number)
{
    script().asked.push_back(number);
    // Stays 1 when the answers are used up, so a test lists answers just up to the last one that
    // matters: with {1, 2} the boxes get 1, 2, 1, 1 and so on.
    int32_t answer = 1;
    partstest::takeNext(script().answers, &answer);
    return answer;
}

int32_t shown(int32_t, int32_t) { return 0; }

void sink(const char* routine, int32_t number, int32_t value) { script().reports.push_back({routine, number, value}); }

int32_t len(const char* text) { return static_cast<int32_t>(std::strlen(text)); }

class DbDelete : public partstest::Drawing {
protected:
    kvtest::TempDir dir;
    // Ids handed out in SetUp. Tests compare lookups with them, so a record deleted and made again
    // under the same name would not pass for the old one.
    int32_t chair_ = 0, desk_ = 0, stool_ = 0, furniture_ = 0, seats_ = 0, placement_ = 0;

    void SetUp() override
    {
        partstest::Drawing::SetUp();
        partstest::useTemporaryFolder(dir);
        script() = {};
        b1SetMessageSink(&sink);
        // Static because its address is handed over and used after SetUp has returned. Both name
        // hooks are the same function, so part names and class names are drawn from one list.
        static const kv::parts::DbDeleteHooks hooks{&shown, &name, &name, &ask};
        kv::parts::setDbDeleteHooks(&hooks);
        const std::string file = dir.file("LIB.klv3");
        ASSERT_EQ(abOpenDbSlot(1, file.data(), static_cast<int32_t>(file.size()), 3), 0);
        abSetDbSlot(1);
        // A part is registered in the class found or added last, so the order of these calls puts
        // 椅子 and 机 into 家具 and スツール into 腰掛.
        ASSERT_EQ(abFindOrAddLibraryClass("家具", -1, 1, &furniture_), 0);
        ASSERT_EQ(abRegisterLibraryName("椅子", len("椅子"), &chair_), 0);
        ASSERT_EQ(abRegisterLibraryName("机", len("机"), &desk_), 0);
        ASSERT_EQ(abFindOrAddLibraryClass("腰掛", -1, 1, &seats_), 0);
        ASSERT_EQ(abRegisterLibraryName("スツール", len("スツール"), &stool_), 0);
        // The desk places the chair: a placement record of the file.
        Scope scope(abGetDbSlotDb(1));
        // The record calls take no database argument and work on the current one, so they stand
        // inside the scope that makes the slot's file current.
        ASSERT_EQ(m_a4ck(&placement_), 0);
        m_a4pdsz(placement_, 2);
        m_a4pd(placement_, 1, 1);
        m_a4l(placement_, kPlacedBy, chair_, kPlacements);
        // 腰掛 was added last and is still the open class. Opening 家具 again lets the part names
        // typed in the tests be found there.
        ASSERT_EQ(abOpenLibraryItemInSlot(furniture_, 1), 0);
        // Starts with bit 1 set and bit 2 clear, so a later test of bit 2 shows what the command
        // did: 1 becomes 3 after a deletion, and stays without bit 2 otherwise.
        kv::parts::writeSessionFlags() = 1;
    }
    void TearDown() override
    {
        kv::parts::writeSessionFlags() = 0;
        // The result is not checked, as a test may have closed the slot already.
        abCloseDbSlot(1, "CANCEL");
        kv::parts::setDbDeleteHooks(nullptr);
        b1SetMessageSink(nullptr);
        partstest::Drawing::TearDown();
    }
    // Makes a database current for the length of a block and puts the former one back at its end,
    // also when a failed ASSERT returns early.
    struct Scope {
        int32_t saved = 0;
        explicit Scope(int32_t db)
        {
            m_a2qvcb(&saved);
            int32_t previous = 0;
            m_a5xvcb(db, &previous);
        }
        ~Scope()
        {
            int32_t previous = 0;
            m_a5xvcb(saved, &previous);
        }
    };
    // A part looked up in its class's index, the class opened for it.
    static int32_t findPart(int32_t cls, const char* text)
    {
        int32_t id = 0;
        // A class that cannot be opened gives 0, the same as a name not found, so the tests can
        // ask for parts of a deleted class. On success the class stays open for whatever runs
        // next.
        if (abOpenLibraryItemInSlot(cls, 1) != 0) return 0;
        abFindLibraryName(text, len(text), &id);
        return id;
    }
    static int32_t findClass(const char* text)
    {
        int32_t id = 0;
        abFindLibraryClass(text, len(text), &id);
        return id;
    }
};

// One run handles both names: 椅子 has a placement and brings box 788, answered 1; 机 has none and
// brings 723, answered 2. The empty third name ends the run with 0.
TEST_F(DbDelete, APlacedPartIsAskedAboutAsPlacedAndGoesWithItsPlacements)
{
    script().names = {"椅子", "机"};
    script().answers = {1, 2};
    EXPECT_EQ(abDeleteDbPart(), 0);
    EXPECT_EQ(script().asked, (std::vector<int32_t>{788, 723}));
    EXPECT_EQ(findPart(furniture_, "椅子"), 0);
    EXPECT_EQ(findPart(furniture_, "机"), desk_) << "Cancel keeps the part";
    {
        Scope scope(abGetDbSlotDb(1));
        EXPECT_EQ(m_a4vc(placement_), 0) << "the placement went with the part";
    }
    EXPECT_EQ(kv::parts::writeSessionFlags() & 2, 2) << "the file is written back at the session's end";
}

TEST_F(DbDelete, AnUnknownNameEndsTheCommandAndAnEmptyOneDeletesNothing)
{
    script().names = {"本棚"};
    EXPECT_EQ(abDeleteDbPart(), 0);
    EXPECT_TRUE(script().asked.empty());
    // The unknown name is reported as message 1, yet the command still returns 0, so the return
    // value alone does not tell that nothing was deleted.
    EXPECT_EQ(script().reports, (std::vector<Report>{{"abDeleteDbPart", 1, 0}}));
    // The list is used up by now, so this run gets an empty name at once.
    EXPECT_EQ(abDeleteDbPart(), 0);
    EXPECT_EQ(findPart(furniture_, "椅子"), chair_);
    EXPECT_EQ(kv::parts::writeSessionFlags() & 2, 0);
}

// No answers are scripted, so the single box gets the default 1. One question covers the class and
// both its parts, including the placed 椅子, which brings no 788 here.
TEST_F(DbDelete, AClassGoesWithItsPartsAndTheOtherClassStays)
{
    script().names = {"家具"};
    EXPECT_EQ(abDeleteDbClass(), 0);
    EXPECT_EQ(script().asked, (std::vector<int32_t>{723}));
    EXPECT_EQ(findClass("家具"), 0);
    EXPECT_EQ(findPart(furniture_, "椅子"), 0);
    EXPECT_EQ(findPart(furniture_, "机"), 0);
    EXPECT_EQ(findClass("腰掛"), seats_);
    EXPECT_EQ(findPart(seats_, "スツール"), stool_);
    EXPECT_EQ(kv::parts::writeSessionFlags() & 2, 2);
}

// Answer 2 keeps 家具 and the command goes on to the next name; answer 0 stops it there with 200,
// and 腰掛 is kept too.
TEST_F(DbDelete, AClassIsKeptOnCancelAndABoxThatCannotAskEndsTheCommand)
{
    script().names = {"家具", "腰掛"};
    script().answers = {2, 0};
    EXPECT_EQ(abDeleteDbClass(), 200);
    EXPECT_EQ(script().asked, (std::vector<int32_t>{723, 723}));
    EXPECT_EQ(findClass("家具"), furniture_);
    EXPECT_EQ(findClass("腰掛"), seats_);
    EXPECT_EQ(findPart(seats_, "スツール"), stool_);
}

// With the slot closed, the deletion itself returns 110, even for a class id that was valid a
// moment ago.
TEST_F(DbDelete, WithoutAFileNoClassIsDeleted)
{
    ASSERT_EQ(abCloseDbSlot(1, "CANCEL"), 0);
    EXPECT_EQ(ABYDHN(furniture_), 110);
}

}  // namespace dbdelete_test
