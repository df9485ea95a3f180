// Starter files made from their text form open in a slot with their
// classes and parts; a text with a fault makes no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kvtest/tempdir.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "parts/starter.h"
#include "parts_fixture.h"
#include "shell/config.h"

namespace {

class Starter : public partstest::Drawing {
protected:
    kvtest::TempDir dir;
    void SetUp() override
    {
        partstest::Drawing::SetUp();
        const std::string temp = dir.file("TMP") + "/";
        std::filesystem::create_directory(dir.file("TMP"));
        b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
    }
};

TEST_F(Starter, TheFramesFileHoldsItsClassInThe2DDirectory)
{
    const std::string file = dir.file("ZUWAKU.klv3");
    std::string why;
    ASSERT_EQ(kv::parts::makeStarterFile("# frames\nslot 4\nclass 図面枠\npart A3横枠\npart A4縦枠\n", file, &why), 0)
        << why;
    ASSERT_EQ(abOpenDbSlot(4, file.data(), static_cast<int32_t>(file.size()), 1), 0);
    int32_t cls = 0;
    ASSERT_EQ(abFindClassIn(2, 4, "図面枠", -1, &cls), 0);
    abSetDbSlot(4);
    int32_t ids[4] = {}, n = 0, cursor = 0;
    abListLibraryMembers(cls, ids, 4, &n, &cursor);
    ASSERT_EQ(n, 2);
    char name[32];
    int32_t length = 0;
    ASSERT_EQ(abGetLibraryItemName(ids[0], name, 32, &length), 0);
    EXPECT_EQ(std::string(name, static_cast<size_t>(length)), "A3横枠");
    EXPECT_EQ(abCloseDbSlot(4, "CANCEL"), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("TMP")));
}

TEST_F(Starter, AFaultyTextMakesNoFile)
{
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"slot 9\n", "line 1: slot 1 to 4"},
        {"slot 1\npart 椅子\n", "line 2: part 椅子 not made (0)"},
        {"class\n", "line 1: expected slot, class or part with a value"},
        {"slot 1\nclass 窓\n", "line 2: class 窓 not made (9)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string file = dir.file("BAD.klv3");
        std::string why;
        EXPECT_EQ(kv::parts::makeStarterFile(c.text, file, &why), 1);
        EXPECT_EQ(why, c.why);
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(abGetDbSlotDb(1), 0);
    }
}

}  // namespace
