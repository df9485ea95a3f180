// Command-language variables as table text: the parameter list, elements to
// and from cell text, and the cursor over all elements of a list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cmdlang/varstore.h"
#include "forms/varcells.h"
#include "hlwaz/status.h"

namespace kvforms_varcells_test {
namespace {

// Descriptors written straight into the command language's areas, far from
// anything else a test of this program uses.
constexpr int32_t kBase = 29000;
// Descriptor numbers count from 1, so number 29000 starts at word 28999 of the area.
int32_t* descriptor(int32_t d) { return acDescriptorArea() + (d - 1); }

// Fixture with four variables of different kinds. Tests call define() first, then put values
// straight into the numeric and text areas and go through the list and the descriptor numbers to
// reach them.
class VarCells : public ::testing::Test {
protected:
    // The status is global, so it is cleared to keep an earlier fault from being taken for this
    // test's own.
    void SetUp() override { azerr = 0; }
    // Descriptors: 1 an integer, 2 a text of 4 bytes, 3 an 8-byte real array
    // of 2 x 3, 4 a text array of 3 elements of 12 bytes.
    int32_t list[kClVarCellWords] = {};
    // Starts are ten words apart and the longest descriptor has five words, so none overlaps the
    // next.
    int32_t descriptors[4] = {kBase, kBase + 10, kBase + 20, kBase + 30};
    void define() {
        // The first word is the kind and the second the start, counted from 1 in units of the
        // kind: 9001 is word 9000 of the numeric area, while real 4001 begins at word 2 * 4000.
        // Texts give their length third; arrays end with the number of dimensions and their
        // extents.
        const int32_t integer[] = {1, 9001};
        const int32_t text[] = {4, 90001, 4};
        const int32_t reals[] = {8, 4001, 2, 2, 3};
        const int32_t texts[] = {9, 90011, 12, 1, 3};
        std::memcpy(descriptor(kBase), integer, sizeof integer);
        std::memcpy(descriptor(kBase + 10), text, sizeof text);
        std::memcpy(descriptor(kBase + 20), reals, sizeof reals);
        std::memcpy(descriptor(kBase + 30), texts, sizeof texts);
        ASSERT_EQ(clInitVarCell(list, 4, 4), 0);
    }
};

TEST_F(VarCells, SettingUpAListWritesItsTenWordsOnlyForPositiveCounts) {
    int32_t words[kClVarCellWords];
    // A filler that no valid list contains shows whether a refused call wrote anything.
    std::fill(words, words + kClVarCellWords, 77);
    EXPECT_EQ(clInitVarCell(words, 0, 3), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(bxTableInit(words, 3, 0), 1);
    for (int32_t w : words) EXPECT_EQ(w, 77);
    EXPECT_EQ(bxTableInit(words, 3, 3), 0);
    // Words 5 and 6 are the cursor's variable and element, which start at the first element (1,
    // 1).
    const int32_t expected[kClVarCellWords] = {10, 3, 0, 0, 3, 1, 1, 1, 1, 0};
    EXPECT_TRUE(std::equal(words, words + kClVarCellWords, expected));
}

TEST_F(VarCells, ElementsBecomeCellTextPaddedToTheWidth) {
    define();
    acNumericArea()[9000] = 12345;
    std::memcpy(acTextArea() + 90000, "ABCD", 4);
    const double reals[6] = {1.5, 2, 3, 4, 5, -6.25};
    std::memcpy(acNumericArea() + 2 * 4000, reals, sizeof reals);
    std::memcpy(acTextArea() + 90010, "FIRST-TEXT-ASECOND-TEXTBTHIRD-TEXT-C", 36);
    struct Case {
        int32_t v, k, width;
        const char* text;
        int32_t next;
    };
    // The last column is what k holds afterwards: the next element, or 0 after the last one.
    // Element 1 of the six reals leaves 2, element 6 leaves 0.
    const Case cases[] = {
        {1, 1, 10, "12345     ", 0},
        {2, 1, 6, "ABCD  ", 0},
        {3, 6, 10, "-6.25     ", 0},
        {3, 1, 10, "1.50      ", 2},
        {4, 2, 10, "SECOND-TEX", 3},  // 12-byte elements: the first 10 bytes of the second
        {4, 3, 10, "THIRD-TEXT", 0},
    };
    for (const Case& c : cases) {
        char text[kClCellText];
        std::memset(text, 'x', sizeof text);
        // The call overwrites k, so it works on a copy of the case's value.
        int32_t shown = 0, k = c.k;
        ASSERT_EQ(bxValueText(descriptors, list, c.v, text, c.width, &shown, &k), 0);
        EXPECT_EQ(std::string(text, static_cast<size_t>(c.width)), c.text) << c.v << "," << c.k;
        // The terminator stands at index 10 even for the case of width 6, so a buffer needs at
        // least 11 bytes whatever the width.
        EXPECT_EQ(text[10], '\0');
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(k, c.next);
    }
    // Out of range: nothing written but the terminator.
    char text[kClCellText] = "untouched!";
    // Variable 3 has six elements, so 7 is out of range. The status is still 0, and only shown
    // tells that there was no such element.
    int32_t shown = 0, k = 7;
    EXPECT_EQ(clFormatElement(descriptors, list, 3, text, 10, &shown, &k), 0);
    EXPECT_EQ(shown, 0);
    EXPECT_STREQ(text, "untouched!");
    k = 1;
    EXPECT_EQ(clFormatElement(descriptors, list, 5, text, 10, &shown, &k), 0);
    EXPECT_EQ(shown, 0);
}

TEST_F(VarCells, TextsAreStoredIntoTheirElementOnly) {
    define();
    std::memcpy(acTextArea() + 90000, "WXYZ", 4);
    std::memcpy(acTextArea() + 90010, "AAAAAAAAAAAABBBBBBBBBBBBCCCCCCCCCCCC", 36);
    ASSERT_EQ(bxValueFromText(descriptors, list, 2, 1, "AB"), 0);
    EXPECT_EQ(std::string(acTextArea() + 90000, 4), "AB  ");
    // The 24 characters are cut to the element's 12, and the neighbouring A and C elements stay
    // whole.
    ASSERT_EQ(clParseElement(descriptors, list, 4, 2, "a text longer than twelve"), 0);
    EXPECT_EQ(std::string(acTextArea() + 90010, 36), "AAAAAAAAAAAAa text longeCCCCCCCCCCCC");
    ASSERT_EQ(clParseElement(descriptors, list, 1, 1, "-42"), 0);
    EXPECT_EQ(acNumericArea()[9000], -42);
    // Text that is not a number also returns 0 and keeps the old value, so the status does not
    // tell a caller whether anything was stored.
    ASSERT_EQ(clParseElement(descriptors, list, 1, 1, "4x"), 0) << "a text that is no number";
    EXPECT_EQ(acNumericArea()[9000], -42);
    ASSERT_EQ(clParseElement(descriptors, list, 3, 5, "7.5"), 0);
    double value = 0;
    // Element 5 lies four 8-byte reals past the start, at word 2 * (4000 + 4) = 8008.
    std::memcpy(&value, acNumericArea() + 2 * (4000 + 4), 8);
    EXPECT_EQ(value, 7.5);
}

TEST_F(VarCells, UnknownKindsAndValuesOutsideTheirAreaAreRefused) {
    define();
    descriptor(kBase)[0] = 5;  // a label
    char text[kClCellText] = {};
    int32_t shown = 0, k = 1;
    EXPECT_EQ(clFormatElement(descriptors, list, 1, text, 10, &shown, &k), 1);
    EXPECT_EQ(clParseElement(descriptors, list, 1, 1, "1"), 1);
    // The integer's descriptor is turned into a text. Its third word is free, because the next
    // descriptor starts ten words on.
    descriptor(kBase)[0] = 4;
    descriptor(kBase)[1] = kClTextChars - 1;
    descriptor(kBase)[2] = 8;  // would run past the text area
    EXPECT_EQ(clParseElement(descriptors, list, 1, 1, "12345678"), 1);
    int32_t length = -1;
    // Takes a descriptor number, not a place in the list. An array of texts gives the length of
    // one element, and a kind that is not text gives 0.
    clTextLength(kBase + 30, &length);
    EXPECT_EQ(length, 12);
    clTextLength(kBase + 20, &length);
    EXPECT_EQ(length, 0);
}

TEST_F(VarCells, TheCursorWalksOverAllElementsAndReportsAShortfall) {
    define();  // element counts 1, 1, 6, 3: eleven elements
    struct Case {
        int32_t n, variable, element, moved;
    };
    const Case cases[] = {
        {1, 1, 1, 0},   {2, 2, 1, 1},   {3, 3, 1, 2},   {8, 3, 6, 7},    {9, 4, 1, 8},
        {11, 4, 3, 10}, {12, 4, 3, -1}, {20, 4, 3, -9}, {-1, 1, 1, -1},  // before the first: short by one
    };
    // Positions count from 1 over all variables: 8 is 1 + 1 + 6, the last real, and 9 the first
    // array text. A hit reports n - 1 steps; past the end the cursor stays on the last element and
    // reports the shortfall as a negative, 11 - 20 = -9.
    for (const Case& c : cases) {
        int32_t v = 0, e = 0, moved = 99;
        ASSERT_EQ(bxValueSeek(descriptors, list, c.n, &v, &e, &moved), 0) << c.n;
        EXPECT_EQ(v, c.variable) << c.n;
        EXPECT_EQ(e, c.element) << c.n;
        EXPECT_EQ(moved, c.moved) << c.n;
    }
    // Backward from a later position of the list's record.
    list[5] = 4, list[6] = 2;
    int32_t v = 0, e = 0, moved = 0;
    // Variable 4, element 2 is position 10; three back is 7, which is element 7 - 2 = 5 of
    // variable 3. A full move backward is reported as a positive 3, since negative means a
    // shortfall.
    ASSERT_EQ(clMoveCursor(descriptors, list, -3, &v, &e, &moved), 0);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(e, 5);
    EXPECT_EQ(moved, 3);
    ASSERT_EQ(clMoveCursor(descriptors, list, 0, &v, &e, &moved), 0);
    EXPECT_EQ(moved, 0);
}

}  // namespace
}  // namespace kvforms_varcells_test
