// The token reader: blanks, tabs, delimiters, line ends, double-byte
// characters and a token that does not fit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmdlang/token.h"

namespace {

// Every token of text with the delimiter set, and the last result.
std::vector<std::string> tokens(const std::string& text, const char* set, int32_t* last, std::string* mets = nullptr)
{
    std::vector<std::string> out;
    int32_t at = 0;
    for (;;) {
        char buffer[16];
        int32_t n = -1;
        char met = 0;
        *last = acNextToken(text.data(), static_cast<int32_t>(text.size()), &at, buffer, sizeof buffer, &n, set,
                            static_cast<int32_t>(std::strlen(set)), &met);
        if (*last != 0) return out;
        out.emplace_back(buffer, static_cast<size_t>(n));
        if (mets) mets->push_back(met);
    }
}

TEST(NextToken, SplitsAtBlanksTabsAndDelimiters)
{
    struct Case {
        std::string text;
        const char* set;
        std::vector<std::string> expected;
        std::string mets;
    } cases[] = {
        {"  element vertex\t 8 ", " ", {"element", "vertex", "8"}, "   "},
        {"a,b ,c", ",", {"a", "b", "c"}, ",, "},
        {"x y\r\nz", " ", {"x", "y"}, "  "},
        {"", " ", {}, ""},
        {" \t ", " ", {}, ""},
    };
    for (const Case& c : cases) {
        int32_t last = -1;
        std::string mets;
        EXPECT_EQ(tokens(c.text, c.set, &last, &mets), c.expected) << c.text;
        EXPECT_EQ(mets, c.mets) << c.text;
        EXPECT_EQ(last, 2) << c.text;
    }
}

TEST(NextToken, KeepsDoubleByteCharactersWhole)
{
    // 0x95 0x2C is one character whose trail byte is a comma.
    const std::string text = "\x95\x2C"
                             "a,b";
    int32_t last = -1;
    EXPECT_EQ(tokens(text, ",", &last), (std::vector<std::string>{"\x95\x2C"
                                                                  "a",
                                                                  "b"}));
}

TEST(NextToken, RefusesATokenLongerThanTheBuffer)
{
    const std::string text = "abcdef gh";
    int32_t at = 0, n = -1;
    char buffer[6] = {};
    char met = 0;
    EXPECT_EQ(acNextToken(text.data(), 9, &at, buffer, 5, &n, " ", 1, &met), 1);
    EXPECT_EQ(at, 0);
    EXPECT_EQ(n, 0);
    // Exactly the buffer's size fits, without a NUL.
    EXPECT_EQ(acNextToken(text.data(), 9, &at, buffer, 6, &n, " ", 1, &met), 0);
    EXPECT_EQ(std::string(buffer, 6), "abcdef");
    EXPECT_EQ(at, 7);
}

}  // namespace
