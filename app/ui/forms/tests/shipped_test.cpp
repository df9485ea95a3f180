// The shipped window database: built from the definition scripts during the
// build, opened through the record layer, its sub-windows opened headless
// and compared with reference pictures.
#ifdef KV_WINDOWS_SHIPPED
#include <filesystem>

#include "forms/pictures.h"
#include "forms/plainfigures.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recordlayer.h"
#include "kvtest/reference.h"
#include "toolkit_fixture.h"

namespace kvforms_test {
namespace {

class Shipped : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        const std::string copy = dbs.dir().file("CONFIG.KLV");
        std::filesystem::copy_file(KV_WINDOWS_SHIPPED, copy);
        ASSERT_EQ(m_aicopn(copy.c_str(), "I", "INTO", &master), 0);
        ASSERT_EQ(m_aicopn(dbs.dir().file("CONFIGWK.TMP").c_str(), "OI", "TO", &work), 0);
        ASSERT_EQ(m_a4init(&database, master, work), 0);
        ASSERT_EQ(m_a4open(0), 0);
        bxSetWindowDatabase(database);
        bxUsePlainPictureRecords();
    }
    void TearDown() override {
        bxResetWindowPool();
        bxResetFonts();
        bxSetWindowDatabase(0);
        if (database) {
            m_a4svcb(database);
            m_a4clos("CANCEL", nullptr, 0, nullptr);
            m_a4term(database);
        }
        if (master) m_aiccls0(master);
        if (work) m_aiccls0(work);
        ToolkitTest::TearDown();
    }
    static std::string reference(const char* name) {
        std::string path = KV_TEST_DATA;
        path.append("/").append(name);
        return path;
    }
    int32_t master = 0, work = 0, database = 0;
};

TEST_F(Shipped, HoldsTheShellsWindowsFontsAndPictures) {
    for (int32_t n : {31, 34, 151, 152}) EXPECT_EQ(bxLoadWindowDef(n), 0) << n;
    int32_t rows = 0, columns = 0, count = 0, resume = 0, numbers[20] = {};
    ASSERT_EQ(bxListFieldNumbers(152, 1, numbers, 20, &count, &resume), 0);
    EXPECT_EQ(count, 10) << "the status line's ten fields";
    bxFieldGrid(152, 1, 10, &rows, &columns);
    EXPECT_EQ(rows * columns, 1);
    for (int32_t f = 1; f <= 3; ++f) {
        char text[40] = {};
        int32_t length = 0;
        EXPECT_EQ(bxFontText(f, text, sizeof text, &length), 0) << f;
    }
    BxWindowDbScope scope;
    for (const char* name : {"CHON", "CHOF", "RBON", "RBOF", "LON", "LOF", "tmyoko1", "tmtate1", "tmyoko2", "tmtate2"}) {
        int32_t record = 0;
        EXPECT_EQ(bxFindPicture(name, static_cast<int32_t>(std::strlen(name)), &record), 0);
        EXPECT_NE(record, 0) << name;
    }
}

TEST_F(Shipped, TheMainWindowWithItsStatusLineAndTheGuidanceAndKeyInWindows) {
    ASSERT_EQ(bxOpenWindow(151), 0);
    ASSERT_EQ(bxhdsp(151), 0);
    ASSERT_EQ(bxOpenWindow(152), 0);
    ASSERT_EQ(bxhdsp(152), 0);
    ajwStatusText(0, 0, "ステータス", -1);
    ajwStatusText(4, 0, "x", -1);
    ajwStatusText(5, 0, "   120.0", -1);
    ajwStatusText(6, 1, "y", -1);
    azmGuideWindowShow();
    azmGuideText("ガイダンスの行");
    ASSERT_EQ(bxhdsp(34), 0);
    ASSERT_EQ(bxSetFieldValue(34, 2, 1, "COMMAND>", -1), 0);
    drain();
    struct Shot {
        int32_t n;
        const char* picture;
    };
    constexpr Shot kShots[] = {
        {151, "shipped-151.png"}, {152, "shipped-152.png"}, {31, "shipped-31.png"}, {34, "shipped-34.png"}};
    for (const Shot& s : kShots) {
        const kvui::Surface picture = kvui::headless::composeWindow(frame(s.n));
        EXPECT_TRUE(kvtest::matchesReference(picture, reference(s.picture), 24, 40)) << s.n;
    }
    // The lamp of status field 4 is the picture "LOF", on at field 6 "LON".
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxFieldRect(152, 1, 5, &x, &y, &w, &h);
    EXPECT_EQ(pixel(paneWindow(152, 1), x + 13 + 5, y + 4 + 5), 0xFFFFFFu);
    bxFieldRect(152, 1, 7, &x, &y, &w, &h);
    EXPECT_EQ(pixel(paneWindow(152, 1), x + 13 + 5, y + 4 + 5), 0xFF4000u);
}

}  // namespace
}  // namespace kvforms_test
#endif
