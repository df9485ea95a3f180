// The group reader over the case file, long lines, the binary form and the
// encodings, and the backslash-U+ text helpers.
#include "dxf/groups.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dxf_fixture.h"
#include "hlwaz/codepage.h"
#include <cstring>

namespace {

using dxftest::Stream;

class DxfGroups : public ::testing::Test {
protected:
    void SetUp() override { dxftest::freshState(); }
    void TearDown() override { dxftest::freshState(); }
};

TEST_F(DxfGroups, CaseFile)
{
    const auto blocks = dxftest::caseBlocks("groups.cases");
    ASSERT_GT(blocks.size(), 10u);
    for (const auto& block : blocks) {
        dxftest::freshState();
        std::string bytes;
        std::vector<std::string> reads;
        for (const auto& line : block) {
            const auto space = line.find(' ');
            const std::string key = line.substr(0, space);
            const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
            if (key == "bytes") bytes = dxftest::unescape(rest);
            else if (key == "encoding") bdImportState()->fileEncoding = std::stoi(rest);
            else if (key == "convert") bdImportState()->convertValues = std::stoi(rest);
            else if (key == "cp1252") bdImportState()->codePage1252 = 1;
            else reads.push_back(line);
        }
        SCOPED_TRACE(block.front());
        Stream f(bytes);
        for (const auto& r : reads) {
            SCOPED_TRACE(r);
            if (r.rfind("warnings", 0) == 0) {
                EXPECT_EQ(bdGetWarning(), std::stoi(r.substr(9)));
                continue;
            }
            int32_t code = -99;
            char value[8192];
            const int32_t result = bdReadGroup(f, &code, value, sizeof value);
            if (r == "end") {
                EXPECT_EQ(result, 10);
                EXPECT_EQ(code, 0);
                EXPECT_STREQ(value, "");
            } else if (r == "damaged") {
                EXPECT_EQ(result, 12);
            } else {
                const auto sp = r.find(' ', 6);
                EXPECT_EQ(result, 0);
                EXPECT_EQ(code, std::stoi(r.substr(6, sp - 6)));
                EXPECT_EQ(std::string(value), dxftest::unescape(r.substr(sp + 1)));
            }
        }
    }
}

TEST_F(DxfGroups, AnOverlongValueIsCutAndItsRestSkipped)
{
    const std::string bytes = "1\n" + std::string(9000, 'a') + "\n8\nWALL\n";
    Stream f(bytes);
    int32_t code = 0;
    std::vector<char> value(8192);
    ASSERT_EQ(bdReadGroup(f, &code, value.data(), 8192), 0);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(std::string(value.data()), std::string(8190, 'a'));
    EXPECT_EQ(bdGetWarning(), 1);
    ASSERT_EQ(bdReadGroup(f, &code, value.data(), 8192), 0);
    EXPECT_EQ(code, 8);
    EXPECT_STREQ(value.data(), "WALL");
}

TEST_F(DxfGroups, ATinyBufferNeverOverflows)
{
    Stream f("10\n12345.678\n");
    int32_t code = 0;
    char value[5];
    ASSERT_EQ(bdReadGroup(f, &code, value, sizeof value), 0);
    EXPECT_EQ(code, 10);
    EXPECT_STREQ(value, "123");
}

class DxfFiles : public DxfGroups {
protected:
    std::string write(const std::string& bytes)
    {
        char name[] = "/tmp/kvdxfXXXXXX";
        int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        FILE* f = fdopen(fd, "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        names_.push_back(name);
        return name;
    }
    void TearDown() override
    {
        for (const auto& n : names_) std::remove(n.c_str());
        DxfGroups::TearDown();
    }
    std::vector<std::string> names_;
};

TEST_F(DxfFiles, TheBinaryFormIsRefusedBeforeAnyRead)
{
    std::string bytes("AutoCAD Binary DXF\r\n\x1a", 22);
    bytes += std::string("\x00\x00SECTION", 9);
    FILE* f = reinterpret_cast<FILE*>(1);
    EXPECT_EQ(bdOpenDxfFile(write(bytes).c_str(), &f), 12);
    EXPECT_EQ(f, nullptr);
    // Its name alone as the first line is an ordinary, if odd, text file.
    ASSERT_EQ(bdOpenDxfFile(write("AutoCAD Binary DXF\r\n0\r\nEOF\r\n").c_str(), &f), 0);
    std::fclose(f);
}

TEST_F(DxfFiles, AByteOrderMarkIsSkippedAndItsValuesConverted)
{
    FILE* f = nullptr;
    ASSERT_EQ(bdOpenDxfFile(write("\xEF\xBB\xBF"
                                  "0\nSECTION\n8\n\xE5\xA3\x81\n")
                                .c_str(),
                            &f),
              0);
    EXPECT_EQ(bdImportState()->fileEncoding, AZ_TEXT_UTF8_BOM);
    int32_t code = -1;
    char value[8192];
    ASSERT_EQ(bdReadGroup(f, &code, value, sizeof value), 0);
    EXPECT_EQ(code, 0);
    EXPECT_STREQ(value, "SECTION");
    ASSERT_EQ(bdReadGroup(f, &code, value, sizeof value), 0);
    EXPECT_STREQ(value, "\x95\xC7");
    std::fclose(f);
}

TEST_F(DxfFiles, AMissingFileIsTwelve)
{
    FILE* f = nullptr;
    EXPECT_EQ(bdOpenDxfFile("/tmp/kvdxf-no-such-file.dxf", &f), 12);
}

TEST(DxfUnicodeEscapes, Found)
{
    const struct {
        const char* text;
        int32_t found;
    } cases[] = {
        {"\\U+00B0", 1},       {"\\u+00B0", 0},          {"\\U+00b0", 1}, {"x\\U+00B", 0}, {"\\U+00G0", 0},
        {"\x95\x5CU+1234", 0}, {"a\x95\xC7\\U+58C1", 1}, {"\\U-1234", 0}, {"", 0},
    };
    for (const auto& c : cases) {
        int32_t found = -1;
        EXPECT_EQ(bdHasUnicodeEscape(c.text, static_cast<int32_t>(std::strlen(c.text)), &found), 0);
        EXPECT_EQ(found, c.found) << c.text;
    }
    // The seven bytes must lie within the length.
    int32_t found = -1;
    bdHasUnicodeEscape("\\U+00B0", 6, &found);
    EXPECT_EQ(found, 0);
}

std::u16string toUtf16(int32_t keep, const std::string& text, int32_t* result = nullptr)
{
    std::vector<char> area(text.size() * 2 + 4);
    int32_t bytes = -1;
    const int32_t r = bdDxfTextToUtf16Ex(keep, text.data(), static_cast<int32_t>(text.size()), area.data(),
                                         static_cast<int32_t>(area.size()), &bytes);
    if (result) *result = r;
    if (r != 0) return u"<fail>";
    EXPECT_EQ(area[static_cast<size_t>(bytes)], '\0');
    return std::u16string(reinterpret_cast<const char16_t*>(area.data()), static_cast<size_t>(bytes) / 2);
}

TEST(DxfUnicodeEscapes, ToUtf16)
{
    EXPECT_EQ(toUtf16(0, "\\U+00B0"), u"\u00B0");
    EXPECT_EQ(toUtf16(0, "\\U+00b0"), u"\u00B0");
    EXPECT_EQ(toUtf16(0, "x\\U+00B"), u"x\\U+00B");
    EXPECT_EQ(toUtf16(0, "A\\PB"), u"A\r\nB");
    EXPECT_EQ(toUtf16(1, "A\\PB"), u"A\\PB");
    EXPECT_EQ(toUtf16(0, "\x95\xC7"
                         "1"),
              u"\u58C1"
              "1");
    EXPECT_EQ(toUtf16(0, "\\U+6A19\\U+6E96"), u"\u6A19\u6E96");
}

TEST(DxfUnicodeEscapes, NothingIsWrittenOutsideTheArea)
{
    // A text of n bytes may need 2n + 1: an area of n is refused whole.
    const std::string text = "ABCD";
    std::vector<char> area(6, '#');
    int32_t bytes = -1;
    EXPECT_EQ(bdDxfTextToUtf16(text.data(), 4, area.data(), 5, &bytes), 1);
    EXPECT_EQ(std::string(area.data(), 6), "######");
    EXPECT_EQ(bdDxfTextToUtf16(text.data(), 4, area.data(), 3, &bytes), 1);
    std::vector<char> room(9);
    EXPECT_EQ(bdDxfTextToUtf16(text.data(), 4, room.data(), 9, &bytes), 0);
    EXPECT_EQ(bytes, 8);
}

TEST(DxfUnicodeEscapes, DecodedToShiftJisInPlace)
{
    char text[32] = "\\U+6A19\\U+6E96";
    int32_t length = 0;
    ASSERT_EQ(bdDecodeUnicodeEscapes(text, sizeof text, &length), 0);
    EXPECT_EQ(std::string(text, static_cast<size_t>(length)), std::string("\x95\x57\x8F\x80"));  // 標準
    char plain[8] = "WALL";
    ASSERT_EQ(bdDecodeUnicodeEscapes(plain, sizeof plain, &length), 0);
    EXPECT_STREQ(plain, "WALL");
}

TEST(DxfCopyName, CopiesWithoutTheTerminator)
{
    char field[8] = "#######";
    int32_t length = 0;
    EXPECT_EQ(bdCopyName("DOOR", field, &length), 0);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(std::string(field, 8), std::string("DOOR###\0", 8));
}

}  // namespace
