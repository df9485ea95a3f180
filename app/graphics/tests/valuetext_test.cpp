// Dimension value texts: rounding, trailing zeros, separators, unit signs
// and format texts, in Shift-JIS and UTF-16.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/annotation.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"

namespace valuetext_test {

class ValueText : public kvtest::Fresh {
protected:
    void TearDown() override
    {
        AgValueTextRef = nullptr;
        Fresh::TearDown();
    }
    // The format text as the engine hands it over: a block word whose high
    // half is the byte length, the text in the words behind it.
    void format(const std::string& bytes)
    {
        block_.assign(1 + (bytes.size() + 7) / 8, 0);
        block_[0] = kv::db::intPair(0, static_cast<int32_t>(bytes.size()));
        std::memcpy(block_.data() + 1, bytes.data(), bytes.size());
        AgValueTextRef = block_.data();
    }
    std::string text(double value, int32_t kind, int32_t decimals, int32_t capacity = 80)
    {
        std::vector<int32_t> out(static_cast<size_t>(capacity), -7);
        int32_t length = -1;
        EXPECT_EQ(agDimValueText(value, kind, decimals, out.data(), capacity, &length), 0);
        EXPECT_EQ(out[0], 0);
        EXPECT_EQ(out[1], length);
        return std::string(reinterpret_cast<const char*>(out.data() + 2), static_cast<size_t>(length));
    }

private:
    std::vector<double> block_;
};

TEST_F(ValueText, RoundingZerosAndSeparators)
{
    struct Row {
        double value;
        int32_t decimals, mode, zeros, separators;
        const char* text;
    };
    const Row rows[] = {
        {1234.5, 1, 0, 0, 0, "1,234.5"},   {1234567, 0, 0, 0, 0, "1,234,567"}, {-1234.5, 1, 0, 0, 0, "-1,234.5"},
        {1234.5, 1, 0, 0, 1, "1234.5"},    {12.34, 1, 0, 0, 0, "12.3"},        {12.34, 1, 1, 0, 0, "12.3"},
        {12.34, 1, 2, 0, 0, "12.4"},       {12.35, 1, 0, 0, 0, "12.4"},        {12.3, 2, 0, 0, 0, "12.30"},
        {12.3, 2, 0, 1, 0, "12.3"},        {12, 2, 0, 1, 0, "12"},             {1234, -1, 0, 0, 0, "1,230"},
        {1235, -1, 0, 0, 0, "1,240"},      {1231, -1, 2, 0, 0, "1,240"},       {1239, -1, 1, 0, 0, "1,230"},
        {1.9999999, 2, 1, 0, 0, "2.00"},   {-0.3, 0, 0, 0, 0, "-0"},           {123, 0, 0, 0, 0, "123"},
        {1234.5, 9, 1, 0, 0, "1,234.500000"},  // six decimals at most
    };
    for (const Row& r : rows) {
        agSetIntOption(32, r.mode);
        agSetIntOption(31, r.zeros);
        agSetIntOption(30, r.separators);
        EXPECT_EQ(text(r.value, 0, r.decimals), r.text) << r.value << " " << r.decimals << " mode " << r.mode;
    }
}

TEST_F(ValueText, UnitSignsAndFormats)
{
    EXPECT_EQ(text(25, 1, 0), "\x83\xD3" "25");
    EXPECT_EQ(text(25, 2, 0), "\x82\x92" "25");
    EXPECT_EQ(text(45, 3, 0), "45\x81\x8B");
    EXPECT_EQ(text(45, 7, 0), "45");  // an unknown kind is a length
    struct Row {
        const char* format;
        int32_t kind;
        const char* text;
    };
    const Row rows[] = {
        {"\x96\xF1%fmm", 1, "\x96\xF1" "25mm"},  // the format replaces the sign
        {"%f", 0, "25"},
        {"\x90\xA1\x96\x40", 0, "\x90\xA1\x96\x40"},  // no placeholder: the format is the text
        {"A%fB%fC", 0, "A25C"},
        {"abc%", 0, "25"},
    };
    for (const Row& r : rows) {
        format(r.format);
        EXPECT_EQ(text(25, r.kind, 0), r.text) << r.format;
    }
}

TEST_F(ValueText, RoomAndTheWorkArea)
{
    // Capacity 8 holds 24 bytes of text.
    agSetIntOption(30, 1);
    EXPECT_EQ(text(1234567890123456789.0, 0, 6, 8).size(), 24u);
    // A prefix of more than 256 bytes fails and writes nothing.
    format(std::string(300, 'x') + "%f");
    std::vector<int32_t> out(100, -7);
    int32_t length = -1;
    azerr = 0;
    EXPECT_EQ(agDimValueText(1, 0, 0, out.data(), 100, &length), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(out[0], -7);
    EXPECT_EQ(length, -1);
}

TEST_F(ValueText, Utf16)
{
    std::vector<int32_t> out(40, -7);
    int32_t length = -1;
    ASSERT_EQ(agDimValueTextW(1234.5, 1, 1, out.data(), 40, &length), 0);
    const std::u16string want = u"\u03C6" u"1,234.5";
    ASSERT_EQ(length, static_cast<int32_t>(2 * want.size()));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out.data() + 2), want.size()), want);
    ASSERT_EQ(agDimValueTextW(45, 3, 0, out.data(), 40, &length), 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out.data() + 2), 3), u"45\u00B0");
    // The format's length is in bytes; "%f" is two characters.
    const std::u16string f = u"\u7D04%fmm";
    format(std::string(reinterpret_cast<const char*>(f.data()), 2 * f.size()));
    ASSERT_EQ(agDimValueTextW(25, 1, 0, out.data(), 40, &length), 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out.data() + 2), static_cast<size_t>(length / 2)),
              u"\u7D0425mm");
}

}  // namespace valuetext_test
