// Operations for outside callers: numbers and number lists given as text,
// the program-stack test, descriptor and local-name copies.
#include "cmdlang/outside.h"
#include <cstring>
#include <cstdint>
#include "cmdlang/varstore.h"
#include "cmdlang/programstack.h"
#include "cmdlang/levels.h"
#include "hlwaz/status.h"
#include "hostfixture.h"

namespace {

using namespace cltest;

// The fixture adds nothing of its own; push, queue, next and runText used below come with
// HostFixture and cltest.
class Outside : public HostFixture {};

TEST_F(Outside, NumbersWithASign)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {{"-5", true, -5.0}, {"+2.5E1", true, 25.0}, {"7", true, 7.0}, {"-", false, 0}};
    for (const Case& c : cases) {
        double v = 99;
        const int32_t r = acTextToDouble(c.text, static_cast<int32_t>(std::strlen(c.text)), &v);
        // Zero is the one success status. A lone sign has no digits and must fail; its value is
        // not compared.
        EXPECT_EQ(r == 0, c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

TEST_F(Outside, IntegersAreReadWholeOrNotAtAll)
{
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    };
    // INT32_MAX and INT32_MIN are the last values accepted, and one step past either is refused.
    // 4294967308 is 2^32 + 12, so keeping just the low 32 bits would pass it off as 12.
    const Case cases[] = {
        {"12", true, 12},           {"-7", true, -7},           {"+3", true, 3},
        {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN},
        {"2.5", false, 0},          {"12a", false, 0},          {"", false, 0},
        {"2147483648", false, 0},   {"-2147483649", false, 0},  {"4294967308", false, 0},  // wraps to 12
        {"1E3", false, 0},          {"-", false, 0},            {"0x1F", false, 0},
    };
    for (const Case& c : cases) {
        // No case expects 99, so finding it again after a refusal proves that the output was not
        // written.
        int32_t v = 99;
        const int32_t r = acTextToInt(c.text, static_cast<int32_t>(std::strlen(c.text)), &v);
        if (c.ok) {
            EXPECT_EQ(r, 0) << c.text;
            EXPECT_EQ(v, c.value) << c.text;
        } else {
            EXPECT_EQ(r, 2) << c.text;
            EXPECT_EQ(v, 99) << c.text << ": output untouched";
        }
    }
}

TEST_F(Outside, CompilerResetForgetsLevelsProgramsAndVariables)
{
    int32_t d = 0;
    ASSERT_EQ(acDefineVariable("WWWVER", 6, 1, &d), 0);
    void* address = nullptr;
    ASSERT_EQ(acVariableAddress("WWWVER", &address), 0);
    ASSERT_EQ(acQueueCommandText("A;", 2), 0);
    // Without a level present before the reset, the zero count after it would prove nothing.
    ASSERT_GT(acLevelCount(), 0);
    acCompilerReset();
    EXPECT_EQ(acLevelCount(), 0);
    EXPECT_EQ(acProgramStackDepth(), 0);
    // The same lookup gave 0 before the reset; 1 now means that the name is unknown.
    EXPECT_EQ(acVariableAddress("WWWVER", &address), 1);
    EXPECT_EQ(acCompilerFree(), 0);
}

TEST_F(Outside, NumberListsTakeTheWidestKind)
{
    struct Case {
        const char* text;
        int32_t kind;
        std::vector<double> values;
    };
    // One real item turns the whole list real, so "1, 2.5" stores 1 as a double. Signs and
    // brackets fold into the item, and the empty item in "+5, ,-2" counts as 0.
    const Case cases[] = {
        {"1, 2, 3", 1, {1, 2, 3}},
        {"1, 2.5", 3, {1, 2.5}},
        {"2E3", 3, {2000}},
        {"-(4), +5, ,-2", 1, {-4, 5, 0, -2}},
        {"--3, (-(1.5))", 3, {3, -1.5}},
        {"5.", 3, {5}},
        {"1 + 2", 4, {}},  // an item holds no other operators
        {"(1", 4, {}},
        {"", 4, {}},
        {"A", 4, {}},
    };
    for (const Case& c : cases) {
        // On entry count is the room in 4-byte words, on return the words used: "1, 2, 3" gives 3,
        // while "1, 2.5" gives 4 because each double takes two.
        int32_t kind = 0, count = 16;
        union {
            int32_t i[16];
            double d[8];
        } out{};
        // The status stays 0 even for text that is no list; that outcome shows in kind 4 alone.
        ASSERT_EQ(acEvaluateList(c.text, static_cast<int32_t>(std::strlen(c.text)), &kind, &out, &count), 0);
        EXPECT_EQ(kind, c.kind) << c.text;
        if (kind == 4) continue;
        ASSERT_EQ(count, static_cast<int32_t>(c.values.size()) * (kind == 1 ? 1 : 2)) << c.text;
        for (size_t k = 0; k < c.values.size(); ++k) {
            if (kind == 1) EXPECT_EQ(out.i[k], static_cast<int32_t>(c.values[k])) << c.text;
            else EXPECT_DOUBLE_EQ(out.d[k], c.values[k]) << c.text;
        }
    }
    // No room for the values: nothing is written.
    int32_t kind = 0, count = 1, one = 0;
    // Two integers need two words and only one is offered, so the result is kind 4 with count 0,
    // not a shortened list.
    acEvaluateList("1, 2", 4, &kind, &one, &count);
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(count, 0);
}

TEST_F(Outside, ProgramStackTestAgainstThePendingCommand)
{
    push("KLVMAIN");
    push("ZSUB");
    queue("LINE 1;");
    ASSERT_EQ(next().status, 1);  // pending for KLVMAIN at stack level 1
    // The answer is relative to the pending command: 0 for the program it waits for, 1 for the one
    // above that, 2 for a name not on the stack.
    EXPECT_EQ(acProgramStackTest("ZSUB"), 1);
    EXPECT_EQ(acProgramStackTest("KLVMAIN"), 0);
    EXPECT_EQ(acProgramStackTest("NOSUCH"), 2);
    // Even cut to eight characters this is KLVMAINX, which differs from KLVMAIN padded with a
    // blank.
    EXPECT_EQ(acProgramStackTest("KLVMAINXX"), 2);
}

TEST_F(Outside, DescriptorAndLocalNameCopies)
{
    ASSERT_EQ(runText("INT N, A(2, 3); CHAR S*5;"), 1);
    int32_t d = 0;
    const int32_t dims[1] = {3};
    ASSERT_EQ(acDeclareTextArray("T", 1, 4, 1, dims, &d), 0);
    struct Case {
        const char* name;
        std::vector<int32_t> tail;  // the words after kind and slot
        int32_t kind;
    };
    // The tail depends on the kind: a text has its length, an array its rank and extents, a text
    // array all three. A(2, 3) gives 2, 2, 3, five words with kind and slot.
    const Case cases[] = {{"N", {}, 1}, {"S", {5}, 4}, {"A", {2, 2, 3}, 6}, {"T", {4, 1, 3}, 9}};
    for (const Case& c : cases) {
        int32_t out[16] = {}, count = 0;
        ASSERT_EQ(acCopyDescriptor(c.name, out, 16, &count), 0) << c.name;
        ASSERT_EQ(count, 2 + static_cast<int32_t>(c.tail.size())) << c.name;
        EXPECT_EQ(out[0], c.kind) << c.name;
        EXPECT_EQ(std::vector<int32_t>(out + 2, out + count), c.tail) << c.name;
        // One word too few is refused with 3. For N that is room for 1 word where 2 are needed.
        EXPECT_EQ(acCopyDescriptor(c.name, out, count - 1, &count), 3) << c.name;
    }
    int32_t out[4], count = 0;
    EXPECT_EQ(acCopyDescriptor("NOSUCH", out, 4, &count), 1);

    ASSERT_EQ(runText("LOCAL; LOPEN; INT LY, LX;"), 1);
    char names[24];
    ASSERT_EQ(acLocalNames(names, 24, &count), 0);
    ASSERT_EQ(count, 2);
    // The names come back sorted, not in the order declared, each padded to 12 characters and
    // without a NUL.
    EXPECT_EQ(std::string(names, 24), "LX          LY          ");
    ASSERT_EQ(acLocalNames(names, 23, &count), 0);
    // Two names need 24 characters. With 23 the status is still 0, and the negative count tells
    // how many names there are.
    EXPECT_EQ(count, -2);
}

}  // namespace
