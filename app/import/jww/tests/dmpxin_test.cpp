// The DMPXIN settings file: line types replaced once per number, the font
// map of the last [FONT_INFO] section and its limits.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "file_fixture.h"
#include "jww/dmpxin.h"
#include "shell/config.h"

namespace {

class Dmpxin : public jwwtest::FileTest {
protected:
    void SetUp() override
    {
        jwwtest::FileTest::SetUp();
        tables_->lineTypeCount = 5;
        for (int32_t i = 0; i < 32; ++i) tables_->lineTypes[i] = {1, 100 + i};
        fonts_->count = 77;
    }
    int32_t read(const std::string& text)
    {
        const std::string path = dir_.file("DMPXIN.TXT");
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return bjmReadSettingsFile(path.c_str(), tables_.get(), fonts_.get());
    }
    std::unique_ptr<MpxTables> tables_ = std::make_unique<MpxTables>();
    std::unique_ptr<MpxFontMap> fonts_ = std::make_unique<MpxFontMap>();
};

TEST_F(Dmpxin, TheFirstLineNamingALineTypeWins)
{
    ASSERT_EQ(read("; head\r\n[LINE_TYPE]\r\n1,2,3\r\n"
                   "a,3,\r\nb,3,9\r\n"                    // the first naming of 3 has no value: 3 stays
                   "c,2,7\r\nd,2,8\r\n"                   // the first value counts
                   "e,0,5\r\nf,6,5\r\ng,x,5\r\nh,,5\r\n"  // outside 1-5 or no number
                   "i,\"4\",\"6\"\r\n"),
              0);
    EXPECT_EQ(tables_->lineTypes[0].lineType, 100);  // the caption line is not data
    EXPECT_EQ(tables_->lineTypes[1].lineType, 7);
    EXPECT_EQ(tables_->lineTypes[2].lineType, 102);
    EXPECT_EQ(tables_->lineTypes[3].lineType, 6);
    EXPECT_EQ(tables_->lineTypes[4].lineType, 104);
    EXPECT_EQ(tables_->lineTypes[5].lineType, 105);
    EXPECT_EQ(fonts_->count, 0);
}

TEST_F(Dmpxin, FontLinesFillTheMapOfTheLastSection)
{
    ASSERT_EQ(read("[FONT_INFO]\r\ncaption\r\n1,MS Gothic,gothic\r\n\r\n2,txt,\"a,b\"\r\n"), 0);
    ASSERT_EQ(fonts_->count, 3);
    EXPECT_STREQ(fonts_->from[0], "MS Gothic");
    EXPECT_STREQ(fonts_->to[0], "gothic");
    EXPECT_STREQ(fonts_->from[1], "");  // an empty line: an entry of empty names
    EXPECT_STREQ(fonts_->to[1], "");
    EXPECT_STREQ(fonts_->from[2], "txt");
    EXPECT_STREQ(fonts_->to[2], "a,b");

    EXPECT_EQ(read("[FONT_INFO]\r\nc\r\n1,a,b\r\n[LINE_TYPE]\r\nc\r\n1,1,4\r\n"), 0);
    EXPECT_EQ(fonts_->count, 0);
    EXPECT_EQ(tables_->lineTypes[0].lineType, 4);
}

TEST_F(Dmpxin, TheFontMapHoldsAtMost256Entries)
{
    std::string full = "[FONT_INFO]\r\ncaption\r\n";
    for (int32_t i = 0; i < 256; ++i) full += "," + std::to_string(i) + ",x\r\n";
    ASSERT_EQ(read(full), 0);
    EXPECT_EQ(fonts_->count, 256);
    EXPECT_STREQ(fonts_->from[255], "255");
    EXPECT_EQ(read(full + "[LINE_TYPE]\r\nc\r\n"), 0);  // a section line ends it normally
    EXPECT_EQ(read(full + ",more,x\r\n"), 3);
    EXPECT_EQ(fonts_->count, 0);
    EXPECT_EQ(read(full + "\r\n"), 3);
}

TEST_F(Dmpxin, LongNamesAndLinesAreCut)
{
    // A name of 300 bytes whose 255th byte starts a double-byte character.
    const std::string name = std::string(254, 'a') + "\x82\xa0" + std::string(44, 'b');
    const std::string longLine = ",x," + std::string(5000, 'c') + "\r\n";
    ASSERT_EQ(read("[FONT_INFO]\r\nc\r\n," + name + ",to\r\n" + longLine + ",after,y\r\n"), 0);
    ASSERT_EQ(fonts_->count, 3);
    EXPECT_EQ(std::string(fonts_->from[0]), std::string(254, 'a'));
    EXPECT_EQ(std::string(fonts_->to[1]), std::string(255, 'c'));
    EXPECT_STREQ(fonts_->from[2], "after");  // the rest of the long line is no line
}

TEST_F(Dmpxin, NoKeyOrNoFileLeavesTheImportWithout)
{
    EXPECT_EQ(bjmReadSettings(tables_.get(), fonts_.get()), -1);
    EXPECT_EQ(fonts_->count, 0);
    const std::string missing = dir_.file("none.txt");
    ASSERT_EQ(b1SetConfigValue("DMPXIN", 6, missing.data(), int32_t(missing.size())), 0);
    EXPECT_EQ(bjmReadSettings(tables_.get(), fonts_.get()), -1);
    const std::string path = dir_.file("DMPXIN.TXT");
    read("");
    ASSERT_EQ(b1SetConfigValue("DMPXIN", 6, path.data(), int32_t(path.size())), 0);
    EXPECT_EQ(bjmReadSettings(tables_.get(), fonts_.get()), 0);
}

}  // namespace
