// Linked files: the pickers' folder and moved paths repaired in the values
// of attribute records on figures of a layer model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attributes/api.h"
#include "attributes/cache.h"
#include "attributes/items.h"
#include "attributes/links.h"
#include "attributes/start.h"
#include "attributes/values.h"
#include "edit/attrs.h"
#include "hlwaz/latebound.h"
#include "kvtest/layerfixture.h"
#include "layers/model.h"
#include "layers/services.h"

namespace links_test {

// Works on records in the layer model's file segment, with no windows. recordWith builds a record
// holding several values of one item, the call under test changes them in place, and valuesOf
// reads them back for comparison as a whole list.
class Links : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        kv::attributes::refuseKeyFiles(true);
        kv::attributes::start();
    }
    void TearDown() override
    {
        arCloseKeyFiles(0);
        kv::attributes::refuseKeyFiles(false);
        kv::lateTable<AttributesApi>().install(nullptr);
        b0SetLayerServices(nullptr);
        LayerDrawing::TearDown();
    }
    // Adds the values one by one to a record; the tests rely on valuesOf giving them back in this
    // order.
    static int32_t recordWith(int32_t item, const std::vector<std::string>& values)
    {
        int32_t record = 0;
        EXPECT_EQ(arGetOrMakeAttrRecord(fileSegment(), &record), 0);
        for (const std::string& v : values) EXPECT_EQ(arpvlp(record, 1, item, 0, v.data(), int32_t(v.size())), 0);
        return record;
    }
    static std::vector<std::string> valuesOf(int32_t record, int32_t item)
    {
        std::vector<std::string> out;
        // The values count from 1, and the first length of 0 or less ends the list. The length is
        // reset each round, so a call that stores none ends it too.
        for (int32_t k = 1;; ++k) {
            char buffer[300];
            int32_t length = 0;
            arGetAttrValue(record, item, k, buffer, 300, &length);
            if (length <= 0) return out;
            out.emplace_back(buffer, size_t(length));
        }
    }
};

TEST_F(Links, OnlyValuesInTheOldFolderMoveKeepingTheirSeparator)
{
    int32_t item = 0;
    ASSERT_EQ(artpvl("文書", 4, 5, &item), 0);
    // In the first record only A.TXT lies directly in C:\DOC: E.TXT is one folder further down and
    // stays. In the second, D.txt is written with slashes and does not match the folder given with
    // backslashes.
    const int32_t a = recordWith(item, {"C:\\DOC\\A.TXT", "E:\\X\\C.TXT", "C:\\DOC\\SUB\\E.TXT"});
    const int32_t b = recordWith(item, {"C:/DOC/D.txt", "C:\\DOC\\B.TXT", "A.TXT"});
    const int32_t records[2] = {a, b};
    ASSERT_EQ(arpcfl(item, records, 2, "C:\\DOC", 6, "D:\\NEW", 6), 0);
    EXPECT_EQ(valuesOf(a, item), (std::vector<std::string>{"D:\\NEW\\A.TXT", "E:\\X\\C.TXT", "C:\\DOC\\SUB\\E.TXT"}));
    EXPECT_EQ(valuesOf(b, item), (std::vector<std::string>{"C:/DOC/D.txt", "D:\\NEW\\B.TXT", "A.TXT"}));
    // A folder given with its closing separator; a value with slashes
    // keeps them.
    ASSERT_EQ(arpcfl(item, records, 2, "C:/DOC/", 7, "/home/u/new/", 12), 0);
    EXPECT_EQ(valuesOf(b, item)[0], "/home/u/new/D.txt");
    EXPECT_EQ(arpcfl(item, nullptr, 0, "x", 1, "y", 1), 0);
    // The second byte of 表 (0x95 0x5C) is no separator.
    const int32_t c = recordWith(item, {"C:\\表\\F.TXT", "C:\\表.TXT"});
    const std::string old = "C:\\表";
    ASSERT_EQ(arpcfl(item, &c, 1, old.data(), int32_t(old.size()), "D:", 2), 0);
    EXPECT_EQ(valuesOf(c, item), (std::vector<std::string>{"D:\\F.TXT", "C:\\表.TXT"}));
}

TEST_F(Links, ThePickersFolderStartsAboveAndFollowsTheChosenFile)
{
    char folder[300];
    int32_t length = 0;
    ASSERT_EQ(arFileFolder(folder, 300, &length), 0);
    EXPECT_EQ(std::string(folder, size_t(length)), "..\\");
    // The folder kept is everything up to and including the last separator: of 15 bytes, the 7 of
    // D:\NEW\.
    ASSERT_EQ(arSetFileFolder("D:\\NEW\\plan.png", 15), 0);
    ASSERT_EQ(arFileFolder(folder, 300, &length), 0);
    EXPECT_EQ(std::string(folder, size_t(length)), "D:\\NEW\\");
    // This folder would be 272 bytes long and is refused with 1; so is a name without a separator.
    // Neither refusal touches the folder already kept.
    const std::string deep = "/" + std::string(270, 'd') + "/a.txt";
    EXPECT_EQ(arSetFileFolder(deep.data(), int32_t(deep.size())), 1);
    EXPECT_EQ(arSetFileFolder("plain", 5), 1);
    ASSERT_EQ(arFileFolder(folder, 300, &length), 0);
    EXPECT_EQ(std::string(folder, size_t(length)), "D:\\NEW\\");
    EXPECT_EQ(arFileFolder(folder, 3, &length), 1);
    arSetFileFolder("..\\x", 4);
}

}  // namespace links_test
