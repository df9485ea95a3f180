// Compiler: exact code words of statements, statuses and reader rules.
#include <cmath>
#include "harness.h"

using namespace cltest;

namespace {

using Compiler = Fresh;
using Words = std::vector<int32_t>;

// Packs four characters into one code word by copying their bytes, so the result follows the byte
// order of the machine, as the compiled name words do. At least four characters must be readable,
// which is why short names are padded with blanks, as in "F   ".
int32_t nameWord(const char* four)
{
    int32_t w;
    std::memcpy(&w, four, 4);
    return w;
}
// The bit pattern of a float as a code word. DATA code holds REAL4 values in this form, so they
// are compared as integers, with no rounding or conversion.
int32_t floatBits(float f)
{
    int32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}
// The value block of "X = ...;" (after 142, 133, slot, 141, length).
Words valueBlock(const Words& code)
{
    // Five words are the header of an assignment to a whole numeric variable only. A text target
    // carries its length as well, and an array element has its subscript block in front, so
    // neither may be passed through this helper.
    EXPECT_GE(code.size(), 5u);
    return Words(code.begin() + 5, code.end());
}

// The value block holds operands and operators in postfix order. Here 3 * 4 is done first by 103
// and 2 is added last by 101. The 8 after 141 counts the words of the block: three operands of two
// words each and two operators.
TEST_F(Compiler, ArithmeticIsPostfixWithConstantCells)
{
    // Fresh store: X REAL8 unit 5000, the constants 2, 3, 4 words 9998, 9997, 9996.
    const Words expected = {142, 133, 5000, 141, 8, 121, 9998, 121, 9997, 121, 9996, 103, 101};
    // The literal slot numbers hold only in an empty store. Constants are placed downwards in the
    // order they are read: 2 gets word 9998, 3 gets 9997 and 4 gets 9996. A declaration added
    // before this line would shift them.
    EXPECT_EQ(compile("X = 2 + 3 * 4;"), expected);
}

TEST_F(Compiler, OperatorPrioritiesAndGrouping)
{
    // The names are declared first so that their slots can be written into the expected blocks
    // below.
    compile("REAL8 A, B, C, X;");
    const int32_t a = slotOf("A"), b = slotOf("B"), c = slotOf("C");
    const int32_t two = intConstantSlot(2);
    struct Case { const char* text; Words block; };
    // The sign binds weaker than "**" but stronger than "*": -A**2 raises first and then negates,
    // so A = 3 gives -9, while -A*B negates A before multiplying. "%" binds tighter than "**", so
    // A ** B % C means A**(B%C). Equal operators group from the left, and a leading "+" leaves no
    // word at all.
    const Case cases[] = {
        {"X = -A**2;", {123, a, 121, two, 105, 113}},
        {"X = -A*B;", {123, a, 113, 123, b, 103}},
        {"X = A % B ** C;", {123, a, 123, b, 106, 123, c, 105}},
        {"X = A ** B % C;", {123, a, 123, b, 123, c, 106, 105}},
        {"X = A - B - C;", {123, a, 123, b, 102, 123, c, 102}},
        {"X = A*(-B);", {123, a, 123, b, 113, 103}},
        {"X = +A;", {123, a}},
    };
    for (const auto& k : cases) EXPECT_EQ(valueBlock(compile(k.text)), k.block) << k.text;
}

// A name declared with RFUNC may be a shortened built-in name. S produces the same word 161 as
// SIN, and AT produces 168. The shortening works in one direction only: SINE is longer than the
// built-in name and is refused.
TEST_F(Compiler, DeclaredFunctionsStandForTheBuiltInTheyBegin)
{
    compile("RFUNC SIN, S, AT; REAL8 X, Y;");
    const int32_t y = slotOf("Y"), two = intConstantSlot(2);
    EXPECT_EQ(valueBlock(compile("X = SIN(Y) * 2;")), (Words{123, y, 161, 1, 121, two, 103}));
    EXPECT_EQ(valueBlock(compile("X = S(Y) + AT(Y);")), (Words{123, y, 161, 1, 123, y, 168, 1, 101}));
    int32_t status = 0;
    // Passing a status pointer switches off the success check inside compile, which an expected
    // failure needs.
    compile("RFUNC SINE; X = SINE(Y);", &status);
    EXPECT_EQ(status, 2);
}

TEST_F(Compiler, UndeclaredNamesTakeTheirKindFromTheFirstLetter)
{
    // The first descriptor word is the kind: 1 for INT, 3 for REAL8. J makes an INT and C a REAL8.
    // Names and the letter rule are both case-sensitive, so jcount is a second variable and
    // becomes REAL8.
    compile("JCOUNT = 1; COUNT = 1; jcount = 1;");
    EXPECT_EQ(desc("JCOUNT")[0], 1);
    EXPECT_EQ(desc("COUNT")[0], 3);
    EXPECT_EQ(desc("jcount")[0], 3);
    // Only a capital E makes an exponent. Y = 1e5 therefore copies from a variable called 1e5,
    // declared on the spot, while Z = 1E5 uses the constant 100000.
    compile("Y = 1e5; Z = 1E5;");
    EXPECT_EQ(desc("1e5")[0], 3);  // a name
    EXPECT_EQ(valueBlock(compile("Z = 1E5;")), (Words{123, realConstantSlot(100000.0)}));
}

TEST_F(Compiler, ConditionsGroupLeftWithEqualPriority)
{
    compile("REAL8 A, B, C;");
    const int32_t a = slotOf("A"), b = slotOf("B"), c = slotOf("C");
    // "&" and "|" have the same priority, so the condition reads as (A=1 & B>2) | C<=3: 114 joins
    // the first two comparisons, then 115 adds the third. The 17 is the length of the condition
    // block, three comparisons of five words plus two joining words. The 23 is the position,
    // counted from 1, of the closing 148.
    const Words expected = {145, 0, 23, 141, 17, 123, a, 121, intConstantSlot(1), 107,
                            123, b, 121, intConstantSlot(2), 109, 114,
                            123, c, 121, intConstantSlot(3), 111, 115, 148};
    EXPECT_EQ(compile("IF (A=1 & B>2 | C<=3) THEN; ENDIF;"), expected);

    // "!=" only where the "!" begins a word; otherwise it belongs to the name.
    const Words notEqual = compile("IF (A != B) THEN; ENDIF;");
    // Index 9 is the comparison word: five header words and two operands of two words each come
    // before it.
    EXPECT_EQ(notEqual[9], 110);
    // Without the blank the reader takes "A!" as the name and "=" as the operator, so the
    // statement compiles and declares a variable A! as a side effect.
    compile("IF (A!=B) THEN; ENDIF;");
    EXPECT_NE(descriptorOf("A!"), 0);
}

TEST_F(Compiler, LoopsJumpsCallsAndData)
{
    // Fresh store: I INT word 10000, constants 1 and 3 words 9999 and 9998.
    EXPECT_EQ(compile("DO I = 1, 3; ENDDO;"),
              (Words{143, 11, 0, 121, 10000, 141, 2, 121, 9999, 141, 2, 121, 9998, 144, 1}));

    compile("REAL8 X;");
    // The jump is relative to the 149 word. That word is the eighth, so -7 leads back to word 1,
    // where the code of the labelled statement begins. The label itself leaves no word.
    const Words loop = compile("L: X = 1; GOTO L;");
    EXPECT_EQ(loop, (Words{142, 133, slotOf("X"), 141, 2, 121, intConstantSlot(1), 149, -7}));

    // The word after 154 is the length of the name in characters, followed by the name in
    // blank-padded words of four, then the argument count. F takes one name word, LONGNAME with
    // its 8 characters takes two.
    EXPECT_EQ(compile("CALL F();"), (Words{154, 1, nameWord("F   "), 0}));
    EXPECT_EQ(compile("CALL LONGNAME(X);"),
              (Words{154, 8, nameWord("LONG"), nameWord("NAME"), 1, 133, slotOf("X")}));
    EXPECT_EQ(compile("ENDIF;"), (Words{148}));  // no IF open: nothing to link
    // An ELSEIF without an open IF still compiles, and its link word stays 0.
    EXPECT_EQ(compile("ELSEIF (X = 1) THEN; ELSE;"),
              (Words{146, 0, 141, 5, 123, slotOf("X"), 121, intConstantSlot(1), 107, 147}));

    compile("REAL4 B(2);");
    // The values are stored in the kind of the target, so the integer literal 2 becomes the bits
    // of 2.0f for a REAL4 array. The word before them is the number of values given, not the size
    // of the array: K has three elements and takes two values here.
    EXPECT_EQ(compile("DATA B/-1.5, 2/;"),
              (Words{153, 122, slotOf("B"), 2, floatBits(-1.5f), floatBits(2.0f)}));
    compile("INT K(3);");
    EXPECT_EQ(compile("DATA K/4, -5/;"), (Words{153, 121, slotOf("K"), 2, 4, -5}));
}

TEST_F(Compiler, CommandArgumentsTakeTheShortestForm)
{
    compile("REAL8 A; INT I, ARR(3);");
    const int32_t a = slotOf("A"), i = slotOf("I"), arr = slotOf("ARR");
    // A command name fills two words, padded with blanks to eight characters. Longer names are
    // cut, so LONGCOMMAND compiles as LONGCOMM.
    const int32_t cmd0 = nameWord("CMD "), cmd1 = nameWord("    ");
    int32_t abc = 0;
    // The text constant is declared beforehand so that its slot is known. The descriptor number
    // counts from 1, so indexing the area with it directly reads the second word of the
    // descriptor, which is the slot.
    acDeclareTextConstant("abc", 3, &abc);
    struct Case { const char* text; Words code; };
    // A plain variable or constant is passed by its slot, even when the constant stands in
    // parentheses. Anything that has to be calculated gets a 150 block with its postfix code. That
    // includes -5, which is the constant 5 followed by the sign word 113. A whole array is passed
    // with its dimensions, and a comma or a blank may separate arguments.
    const Case cases[] = {
        {"CMD;", {151, cmd0, cmd1, 0}},
        {"CMD A;", {151, cmd0, cmd1, 1, 133, a}},
        {"CMD A+1;", {151, cmd0, cmd1, 1, 150, 0, 0, 141, 5, 123, a, 121, intConstantSlot(1), 101}},
        {"CMD -5;", {151, cmd0, cmd1, 1, 150, 0, 0, 141, 3, 121, intConstantSlot(5), 113}},
        {"CMD 'abc' ;", {151, cmd0, cmd1, 1, 134, acDescriptorArea()[abc], 3}},
        {"CMD ARR;", {151, cmd0, cmd1, 1, 136, arr, 1, 3}},
        {"CMD ARR(I);", {151, cmd0, cmd1, 1, 141, 6, 121, i, 136, arr, 1, 3}},
        {"CMD(1);", {151, cmd0, cmd1, 1, 131, intConstantSlot(1)}},
        {"CMD A, I A;", {151, cmd0, cmd1, 3, 133, a, 131, i, 133, a}},
        {"LONGCOMMAND;", {151, nameWord("LONG"), nameWord("COMM"), 0}},
    };
    for (const auto& k : cases) EXPECT_EQ(compile(k.text), k.code) << k.text;
}

TEST_F(Compiler, AssignmentTargetsOfEveryShape)
{
    compile("INT I, V(4, 2); CHAR S*6;");
    const int32_t i = slotOf("I"), v = slotOf("V"), s = slotOf("S");
    const int32_t one = intConstantSlot(1);
    EXPECT_EQ(compile("S = 'x';")[1], 134);
    EXPECT_EQ(compile("S = 'x';")[2], s);
    // The length in the target is the declared size of S, 6, and not the single character of the
    // value.
    EXPECT_EQ(compile("S = 'x';")[3], 6);
    const Words element = compile("V(I, 1) = 1;");
    // The element block of 9 words holds both subscripts, then 136 with the slot, the number of
    // dimensions and the sizes 4 and 2. The value block follows it as usual.
    EXPECT_EQ(element, (Words{142, 141, 9, 121, i, 121, one, 136, v, 2, 4, 2, 141, 2, 121, one}));
    int32_t status = 0;
    compile("I(1) = 2;", &status);
    EXPECT_EQ(status, 2);
}

TEST_F(Compiler, StatusesOfMalformedText)
{
    // The cases below lean on these names: K is the DATA target, SIN must be known as a function,
    // and Q must exist as a variable before it is tried as a label.
    compile("INT K; RFUNC SIN; INT Q;");
    std::string fifty = "CMD", fiftyOne = "CMD";
    for (int n = 0; n < 50; ++n) fifty += " 1";
    // The longer text is taken before the semicolon goes onto the shorter one. In the other order
    // the 51st argument would stand behind the end of the statement and the limit would not be
    // tested.
    fiftyOne = fifty + " 1;";
    fifty += ";";
    std::string deepIf;
    // None of the 105 blocks is closed, so each IF opens one level deeper than the one before.
    for (int n = 0; n < 105; ++n) deepIf += "IF (1=1) THEN;";
    struct Case { std::string text; int32_t status; };
    // The cases share one store and run in this order, so names declared by one case exist for the
    // following ones. INT A must come before the cases that use A, or A would already be a REAL8
    // by its first letter.
    const Case cases[] = {
        {"X = 1", 2},                    // every statement ends with ";"
        {"  ;  /* note */ ;", 1},
        {"", 1},
        {"INT A;", 5},
        {"IF (I) THEN; ENDIF;", 2},      // a comparison is required
        {"IF (A < = B) THEN; ENDIF;", 2},
        {"IF (A = B) then; ENDIF;", 2},
        {"IF (A ^ B) THEN; ENDIF;", 2},
        {"CMD(1,2);", 2},
        {"DO I = 1, 10 X; ENDDO;", 4},
        {"DO(I) = 1, 2; ENDDO;", 2},
        {"DATA K/1, 2/;", 2},            // more values than elements
        {"DATA K/1.5/;", 2},             // an INT target takes INT literals only
        {"CALL F(-1);", 2},
        {"CMD SIN(X);", 2},
        {"GOTO NOWHERE;", 20},
        {"X = (1 + 2;", 2},
        {"X = 1 + 2);", 2},
        {"X = A*-B;", 2},
        {"CMD 'abc'\t;", 2},             // the tab starts a further argument
        {"X = 'abc;", 2},
        {"X = 'abc\";", 2},
        {"CMD; /* open", 2},
        {"ENDDO;", 2},                   // no loop to close
        {"Q: X = 1;", 2},                // a label named like a variable
        {fifty, 0},
        {fiftyOne, 2},
        {deepIf, 4},
        {"X = 2E;", 2},
    };
    for (const auto& k : cases) {
        // The start value is not one of the expected statuses, so a status that was never written
        // cannot pass as a match.
        int32_t status = -1;
        compile(k.text, &status);
        EXPECT_EQ(status, k.status) << k.text;
    }
    EXPECT_NE(descriptorOf("A"), 0);  // declared although nothing compiled
}

TEST_F(Compiler, CommentsAndLineMarkers)
{
    // A line marker takes four bytes in the text: the byte 1, then the line number, here 5 in its
    // lowest byte. It comes out as a single code word, kClLineMarker plus that number, in front of
    // the statement that follows it.
    std::string marked(4, '\0');
    marked[0] = '\x01';
    marked[1] = '\x05';
    marked += "/* note */ CMD;";
    const Words code = compile(marked);
    ASSERT_EQ(code.size(), 5u);
    EXPECT_EQ(code[0], kClLineMarker + 5);
    EXPECT_EQ(code[1], 151);
    int32_t status = 0;
    compile("X/* note */;", &status);
    EXPECT_EQ(status, 1);  // the word before the comment goes with it
}

TEST_F(Compiler, StatementModeCompilesOneStatementOrOneWholeBlock)
{
    const std::string text = "IF (A=1) THEN; X = 2; ENDIF; Y = 3;";
    std::vector<int32_t> code(1000);
    // The position counts characters from 0 and is moved on by each call. The length starts at 1,
    // not 0, and both are handed to the next call as they were left.
    int32_t position = 0, length = 1;
    EXPECT_EQ(acCompileNext(text.data(), static_cast<int32_t>(text.size()), &position, code.data(), 1000, &length), 0);
    // The whole IF block is taken in one call, up to and including "ENDIF;", whose semicolon is
    // character 28. The next call takes "Y = 3;" and ends at 35, and a call at the end of the text
    // returns 1.
    EXPECT_EQ(position, 28);
    EXPECT_EQ(code[0], 145);
    EXPECT_EQ(code[length - 2], 148);
    EXPECT_EQ(acCompileNext(text.data(), static_cast<int32_t>(text.size()), &position, code.data(), 1000, &length), 0);
    EXPECT_EQ(position, 35);
    EXPECT_EQ(acCompileNext(text.data(), static_cast<int32_t>(text.size()), &position, code.data(), 1000, &length), 1);
}

TEST_F(Compiler, StatementModeGotoFindsOnlyTheExactLabel)
{
    // "XY2:" contains the characters "Y2:" and comes first, so a plain text search would jump to
    // the wrong statement.
    const std::string text = "GOTO Y2; XY2: A=1; Y2: B=2;";
    std::vector<int32_t> code(100);
    int32_t position = 0, length = 1;
    ASSERT_EQ(acCompileNext(text.data(), static_cast<int32_t>(text.size()), &position, code.data(), 100, &length), 0);
    // With one statement at a time the target may not be compiled yet, so 152 carries a position
    // in the text instead of the code distance that 149 holds.
    EXPECT_EQ(code[0], 152);
    EXPECT_EQ(code[1], 23);  // after "Y2:" (position 22), plus 1

    compile("INT L;");
    // L exists as a variable but no statement carries it as a label, so the jump has no target.
    const std::string notLabel = "GOTO L;";
    position = 0;
    length = 1;
    EXPECT_EQ(acCompileNext(notLabel.data(), 7, &position, code.data(), 100, &length), 20);
}

TEST_F(Compiler, CodeArrayCapacityIsNeverPassed)
{
    // The array is two words longer than the capacity passed on, and filled with -1. The statement
    // needs 13 words, so the compiler runs out of room, and a write past the sixth word would show
    // in the two spare ones.
    std::vector<int32_t> code(8, -1);
    int32_t n = 0;
    const std::string text = "X = 2 + 3 * 4;";
    EXPECT_EQ(acCompileText(text.data(), static_cast<int32_t>(text.size()), code.data(), 6, &n), 4);
    EXPECT_LE(n, 6);
    EXPECT_EQ(code[6], -1);
    EXPECT_EQ(code[7], -1);
}

TEST(WordReader, DelimitersBlanksAndDoubleByteCharacters)
{
    // Exactly 16 delimiters are passed, without the closing zero byte. Blanks and line breaks are
    // not in the list, yet they end a word as well and are reported as a blank.
    const char delimiters[] = "+-*/%;,()=:&|<>^";
    struct Case { std::string text; int32_t status; std::string word; char delimiter; int32_t position; };
    const std::string kanji = "\x95\x5c";  // a double-byte character whose trail byte is 0x5C
    // The position is left behind the delimiter, with blanks before it skipped: "A = B" ends at 3.
    // If another word follows instead, the position is on its first byte, as in "A B" at 2. A
    // double-byte character stays whole, both inside a word and as the start of the next one.
    const Case cases[] = {
        {"A = B", 0, "A", '=', 3},
        {"A B", 0, "A", ' ', 2},
        {"=", 0, "", '=', 1},
        {"   ", 2, "", ' ', 3},
        {"AB\r\nC", 0, "AB", ' ', 4},
        {kanji + ";", 0, kanji, ';', 3},
        {"A " + kanji, 0, "A", ' ', 2},
    };
    for (const auto& c : cases) {
        char word[16];
        int32_t position = 0, length = 0;
        char delimiter = 0;
        EXPECT_EQ(acNextWord(c.text.data(), static_cast<int32_t>(c.text.size()), &position, word, 16, &length,
                             delimiters, 16, &delimiter), c.status) << c.text;
        EXPECT_EQ(std::string(word, static_cast<size_t>(length)), c.word) << c.text;
        EXPECT_EQ(delimiter, c.delimiter) << c.text;
        EXPECT_EQ(position, c.position) << c.text;
    }
}

TEST(NumberReader, LiteralsOfEveryForm)
{
    struct Case { const char* text; int32_t status, kind; double value; int32_t position; };
    // On success the position is that of the character that ended the number, so "0x1F;" gives 4.
    // An exponent without digits fails as a whole; it is not read as 2 followed by a name.
    const Case cases[] = {
        {"0x1F;", 0, 1, 31, 4},
        {"1.5E-3;", 0, 3, 0.0015, 6},
        {"7;", 0, 1, 7, 1},
        {".5)", 0, 3, 0.5, 2},
        {"12", 0, 1, 12, 1},  // runs to the end: onto its last character
        {"2E;", 2, 0, 0, 0},
        {"x", 2, 0, 0, 0},
    };
    for (const auto& c : cases) {
        int32_t position = 0, kind = 0;
        unsigned char value[8];
        char delimiter = 0;
        const auto length = static_cast<int32_t>(std::strlen(c.text));
        EXPECT_EQ(acScanNumber(c.text, length, &position, &kind, value, &delimiter), c.status) << c.text;
        // After a failure the position, the kind and the value are left unchecked.
        if (c.status != 0) continue;
        EXPECT_EQ(kind, c.kind) << c.text;
        EXPECT_EQ(position, c.position) << c.text;
        // Kind 1 fills four bytes of the buffer and kind 3 all eight, so the kind decides how the
        // value is read back.
        if (kind == 1) {
            int32_t v;
            std::memcpy(&v, value, 4);
            EXPECT_EQ(v, static_cast<int32_t>(c.value)) << c.text;
        } else {
            double v;
            std::memcpy(&v, value, 8);
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

// What a value printed with 16 or 17 digits reads back as: the double
// written, bit for bit, and whole numbers past 32 bits as reals.
TEST(NumberReader, PrintedDoublesComeBackExactly)
{
    struct Case {
        const char* text;
        int32_t kind;
        double value;
    };
    // 2147483647 is the largest value that still comes back as an INT; 3000000000000 does not fit
    // and becomes a REAL8.
    const Case cases[] = {
        {"0.1;", 3, 0.1},
        {"0.3333333333333333;", 3, 1.0 / 3.0},
        {"1.0000000000000002;", 3, 1.0000000000000002},
        {"1E-07;", 3, 1e-7},
        {"1.234567890123457E+300;", 3, 1.234567890123457e300},
        {"3000000000000;", 3, 3e12},
        {"2147483647;", 1, 2147483647},
    };
    for (const auto& c : cases) {
        int32_t position = 0, kind = 0;
        unsigned char value[8];
        char delimiter = 0;
        ASSERT_EQ(acScanNumber(c.text, static_cast<int32_t>(std::strlen(c.text)), &position, &kind, value, &delimiter),
                  0)
            << c.text;
        EXPECT_EQ(kind, c.kind) << c.text;
        if (kind == 1) {
            int32_t v;
            std::memcpy(&v, value, 4);
            EXPECT_EQ(v, static_cast<int32_t>(c.value)) << c.text;
        } else {
            double v;
            std::memcpy(&v, value, 8);
            // An exact comparison is needed here. EXPECT_DOUBLE_EQ accepts a difference of up to
            // four units in the last place and would hide a wrongly rounded digit.
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(QuotedText, DoubledQuotesAndMatchingClose)
{
    struct Case { const char* text; int32_t status; const char* out; };
    // Two quotes in a row stand for one. In the second case the text ends in three: the first two
    // give the quote after hi and the third closes. A quote of the other sort does not close the
    // text.
    const Case cases[] = {
        {"'it''s'", 0, "it's"},
        {"\"say \"\"hi\"\"\"", 0, "say \"hi\""},
        {"'mixed\"", 2, ""},
        {"'open", 2, ""},
    };
    for (const auto& c : cases) {
        // Reading starts behind the opening quote, which is at index 0.
        int32_t position = 1, length = 0;
        char out[64], quote = 0;
        EXPECT_EQ(acQuotedText(c.text, static_cast<int32_t>(std::strlen(c.text)), &position, out, 64, &length, &quote),
                  c.status) << c.text;
        if (c.status == 0) {
            EXPECT_EQ(std::string(out, static_cast<size_t>(length)), c.out);
        }
    }
}

}  // namespace
