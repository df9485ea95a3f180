// Seeded random code and text: every outcome is a status, never a crash,
// a hang or a write outside the areas. (Backward jumps are left out: a
// program may loop for ever on purpose, as L: GOTO L; does.)
#include <random>
#include "harness.h"

using namespace cltest;

namespace {

using Robustness = Fresh;

TEST_F(Robustness, RandomCodeEndsWithAResult)
{
    // The fixed seed repeats the same sequence on every run, so the round printed by a failure can
    // be found again.
    std::mt19937 random(20261216);
    const int32_t opcodes[] = {101, 103, 104, 106, 107, 113, 114, 121, 122, 123, 124, 126, 129, 131, 133, 134,
                               136, 139, 141, 142, 143, 144, 145, 146, 147, 148, 150, 151, 152, 153,
                               154, 161, 169, 231, 234, 0, -5, 999, kClLineMarker + 3};
    std::uniform_int_distribution<size_t> pick(0, std::size(opcodes) - 1);
    // The range takes in negative numbers and zero as well as small positive ones, so operands may
    // point before an area or jump nowhere.
    std::uniform_int_distribution<int32_t> operand(-3, 12);
    std::uniform_int_distribution<int> length(1, 40);
    std::uniform_int_distribution<int> kind(0, 3);
    for (int round = 0; round < 5000; ++round) {
        std::vector<int32_t> code;
        const int n = length(random);
        // About one word in four is an operand and the rest come from the list, with no regard to
        // how many operands an opcode takes.
        for (int i = 0; i < n; ++i) code.push_back(kind(random) == 0 ? operand(random) : opcodes[pick(random)]);
        // A round may stop inside an open block, and the next must not inherit its depth.
        acSetBlockDepths(0, 0);
        int32_t position = 1, count = 0, slots[kClMaxArguments], kinds[kClMaxArguments];
        char name[8];
        // The limit ends a round whose code keeps returning commands.
        for (int step = 0; step < 50; ++step) {
            const int32_t r = acExecCode(code.data(), static_cast<int32_t>(code.size()), &position, name, &count,
                                         slots, kinds);
            ASSERT_TRUE(r <= 22) << round;
            if (r != 0) break;
            // The count is looked at only after a 0, which means that a command was delivered into
            // the two arrays.
            ASSERT_LE(count, kClMaxArguments);
        }
    }
}

TEST_F(Robustness, RandomTextCompilesOrFailsWithAStatus)
{
    std::mt19937 random(61216);
    const std::string pieces[] = {"IF", "(", ")", "THEN", ";", "ELSE", "ENDIF", "DO", "I", "=", "1", ",",
                                  "ENDDO", "GOTO", "L", ":", "X", "+", "-", "*", "**", "/", "%", "'a'", "\"",
                                  "DATA", "CALL", "INT", "CHAR", "S*3", "A(2)", "CMD", "&", "|", "<=", "!=",
                                  "^", "/*", "*/", " ", "\t", "1.5E3", "0x1F", "RFUNC", "SIN", "LOPEN",
                                  "LCLOSE", "LOCAL", "COMMON", "\x95\x5c", "\x01\x02\x00\x00"};
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(1, 30);
    std::vector<int32_t> code(400);
    for (int round = 0; round < 5000; ++round) {
        // Names declared by earlier texts stay known between resets, so a text also meets
        // variables it did not declare.
        if (round % 500 == 0) resetAll();
        std::string text;
        const int n = length(random);
        for (int i = 0; i < n; ++i) text += pieces[pick(random)] + (i % 3 == 0 ? " " : "");
        int32_t words = 0;
        const int32_t r = acCompileText(text.data(), static_cast<int32_t>(text.size()), code.data(), 400, &words);
        // Status 3 may carry a multiple of 1000 on top, so 3, 1003 and 2003 all pass.
        ASSERT_TRUE(r == 0 || r == 1 || r == 2 || r == 4 || r == 5 || r == 20 || r % 1000 == 3) << text << " " << r;
        ASSERT_LE(words, 400);
        int32_t position = 0, length = 1;
        const int32_t s = acCompileNext(text.data(), static_cast<int32_t>(text.size()), &position, code.data(), 400,
                                        &length);
        ASSERT_TRUE(s == 0 || s == 1 || s == 2 || s == 4 || s == 5 || s == 20 || s % 1000 == 3) << text;
        ASSERT_LE(position, static_cast<int32_t>(text.size()));
        // A text with GOTO could jump backwards for ever, so it is compiled but not run.
        if (r == 0 && text.find("GOTO") == std::string::npos) {
            acSetBlockDepths(0, 0);
            code.resize(static_cast<size_t>(words));
            std::vector<int32_t> copy = code;
            int32_t pos = 1, count = 0, slots[kClMaxArguments], kinds[kClMaxArguments];
            char name[8];
            for (int step = 0; step < 20; ++step)
                if (acExecCode(copy.data(), words, &pos, name, &count, slots, kinds) != 0) break;
            // The compiler is told that there are 400 words of room, so the vector must have that
            // size again before the next round.
            code.resize(400);
        }
    }
}

}  // namespace
