// Interpreter: small programs compiled and run end to end.
#include <cmath>
#include "harness.h"
#include "hlwaz/status.h"

using namespace cltest;

namespace {

using Interpreter = Fresh;

TEST_F(Interpreter, IntegerAndRealArithmetic)
{
    struct Case { const char* text; const char* variable; double expected; };
    const Case cases[] = {
        {"INT X; X = 7/2;", "X", 3},
        {"REAL8 X; X = 7.0/2;", "X", 3.5},
        {"INT X; X = -7%2;", "X", -1},
        {"INT X; X = 7%(-2);", "X", 1},
        {"INT X; X = 2**3;", "X", 8},
        {"REAL8 X; X = 2**0.5;", "X", std::sqrt(2.0)},
        {"INT X; X = -2.9;", "X", -2},
        {"REAL8 X; X = 7.5 % 2;", "X", 1.5},
        {"INT X; X = 2147483647 + 1;", "X", -2147483648.0},
        {"REAL8 X; X = 1 + 2 * 3 - 4 / 2;", "X", 5},
        {"IFUNC ABS; INT X; X = ABS(-3);", "X", 3},
        {"RFUNC SQRT; REAL8 X; X = SQRT(16);", "X", 4},
        {"DFUNC ATAN2; REAL8 X; X = ATAN2(1, 1);", "X", std::atan2(1.0, 1.0)},
        {"INT X, Y; Y = 5; X = -Y**2;", "X", -25},
    };
    for (const auto& c : cases) {
        resetAll();
        ASSERT_EQ(runText(c.text), 1) << c.text;
        const double value = desc(c.variable)[0] == 1 ? intOf(c.variable) : realOf(c.variable);
        EXPECT_DOUBLE_EQ(value, c.expected) << c.text;
    }
    resetAll();
    ASSERT_EQ(runText("REAL4 F; F = 1.25;"), 1);
    float f;
    std::memcpy(&f, acNumericArea() + slotOf("F") - 1, 4);
    EXPECT_EQ(f, 1.25f);
}

TEST_F(Interpreter, DoLoopsCountTheirOwnPasses)
{
    struct Case { const char* body; int32_t n, i; };
    const Case cases[] = {
        {"DO I = 1, 3; N = N + 1; ENDDO;", 3, 4},
        {"DO I = 3, 1; N = N + 1; ENDDO;", 0, 3},
        {"DO I = 3, 1, -1; N = N * 10 + I; ENDDO;", 321, 0},
        {"DO I = 1, 3; N = N + 1; I = 10; ENDDO;", 3, 4},  // the counter is kept apart
        {"DO I = 1, 3; DO J = 1, 2; N = N + 1; ENDDO; ENDDO;", 6, 4},
        {"DO I = 1, 10, 4; N = N + I; ENDDO;", 15, 13},
    };
    for (const auto& c : cases) {
        resetAll();
        ASSERT_EQ(runText(std::string("INT I, J, N; N = 0; ") + c.body), 1) << c.body;
        EXPECT_EQ(intOf("N"), c.n) << c.body;
        EXPECT_EQ(intOf("I"), c.i) << c.body;
    }
    // An inner loop that runs no pass the first time still ends at its own ENDDO.
    resetAll();
    ASSERT_EQ(runText("INT K, I, N, M; N = 0; M = 0; DO K = 1, 2; DO I = 2, K; N = N + 1; ENDDO; M = M + 1; ENDDO;"), 1);
    EXPECT_EQ(intOf("N"), 1);
    EXPECT_EQ(intOf("M"), 2);
    EXPECT_EQ(acDoDepth(), 0);
}

TEST_F(Interpreter, IfChainsTakeOneBranch)
{
    const std::string chain =
        "IF (A = 1) THEN; R = 10; IF (A = 1) THEN; R = R + 1; ENDIF; "
        "ELSEIF (A = 2) THEN; R = 20; ELSEIF (A > 2 & A < 5) THEN; R = 30; ELSE; R = 40; ENDIF;";
    const std::pair<int32_t, int32_t> cases[] = {{1, 11}, {2, 20}, {3, 30}, {4, 30}, {7, 40}};
    for (const auto& [a, r] : cases) {
        resetAll();
        const std::string text = "INT A, R; A = " + std::to_string(a) + "; R = 0; " + chain + chain;
        ASSERT_EQ(runText(text), 1) << a;
        EXPECT_EQ(intOf("R"), r) << a;
        EXPECT_EQ(acIfDepth(), 0) << a;
    }
}

TEST_F(Interpreter, TextsCompareOverTheShorterLengthAndPadWithBlanks)
{
    ASSERT_EQ(runText("CHAR S*6, T*3; INT E, L, G; S = 'ABC'; T = 'ABC'; "
                      "IF (S = T) THEN; E = 1; ENDIF; IF ('AB' < 'ABC') THEN; L = 1; ENDIF; "
                      "IF ('ABD' > 'ABC  ') THEN; G = 1; ENDIF;"),
              1);
    EXPECT_EQ(textOf("S"), "ABC   ");
    EXPECT_EQ(intOf("E"), 1);
    EXPECT_EQ(intOf("L"), 1);
    EXPECT_EQ(intOf("G"), 1);
    resetAll();
    ASSERT_EQ(runText("CHAR S*2; S = 'ABCD';"), 1);
    EXPECT_EQ(textOf("S"), "AB");
}

TEST_F(Interpreter, ArraysDataAndGoto)
{
    ASSERT_EQ(runText("INT V(3), I, T; DO I = 1, 3; V(I) = I * I; ENDDO; T = V(1) + V(2) + V(3);"), 1);
    EXPECT_EQ(intOf("T"), 14);

    resetAll();
    ASSERT_EQ(runText("REAL8 M(2, 2); INT K(3); M(2, 1) = 1.5; DATA K/4, -5, 6/; "
                      "IF (1 = 0) THEN; DATA K/9/; ENDIF;"),
              1);
    const int32_t sub[] = {2, 1};
    int32_t unit = 0;
    ASSERT_EQ(acNumericElementSlot("M", sub, &unit), 0);
    double m;
    std::memcpy(&m, acNumericArea() + 2 * (unit - 1), 8);
    EXPECT_EQ(m, 1.5);
    const int32_t k = slotOf("K");
    EXPECT_EQ(acNumericArea()[k - 1], 4);
    EXPECT_EQ(acNumericArea()[k], -5);
    EXPECT_EQ(acNumericArea()[k + 1], 6);

    resetAll();
    ASSERT_EQ(runText("INT N; N = 0; L: N = N + 1; IF (N < 5) THEN; GOTO L; ENDIF;"), 1);
    EXPECT_EQ(intOf("N"), 5);
    EXPECT_EQ(acIfDepth(), 0);  // each jump out of the block closed it

    resetAll();
    ASSERT_EQ(runText("INT N, I; N = 0; DO I = 1, 100; N = N + 1; IF (N = 3) THEN; GOTO OUT; ENDIF; ENDDO; OUT: ;"), 1);
    EXPECT_EQ(intOf("N"), 3);
    EXPECT_EQ(acDoDepth(), 0);
}

TEST_F(Interpreter, AStepLimitEndsEndlessLoops)
{
    for (const char* text :
         {"INT N; N = 0; L: N = N + 1; GOTO L;", "INT N, I; N = 0; DO I = 1, 2000000000; N = N + 1; ENDDO;"}) {
        SCOPED_TRACE(text);
        resetAll();
        acSetStepLimit(5000);
        EXPECT_EQ(runText(text), 23);
        EXPECT_EQ(acStepLimitReached(), 1);
        // Every pass costs a few instructions: the loop went round, but not past the cap.
        EXPECT_GT(intOf("N"), 10);
        EXPECT_LT(intOf("N"), 5000);
        acSetStepLimit(0);
        EXPECT_EQ(acStepLimitReached(), 0);
    }
    // A text within the cap runs to its end as without one.
    resetAll();
    acSetStepLimit(5000);
    ASSERT_EQ(runText("INT N, I; N = 0; DO I = 1, 10; N = N + I; ENDDO;"), 1);
    EXPECT_EQ(intOf("N"), 55);
    EXPECT_EQ(acStepLimitReached(), 0);
    acSetStepLimit(0);
}

TEST_F(Interpreter, RunTimeErrorsAreReported)
{
    struct Case { const char* text; int32_t result; };
    const Case cases[] = {
        {"INT X; X = 1 / 0;", 17},
        {"INT X; X = 5 % 0;", 17},
        {"INT I; DO I = 1, 3, 0; ENDDO;", 19},
        {"INT V(2); V(3) = 1;", 18},
        {"INT V(2), X; X = V(0);", 18},
        {"INT V(2); V(1.5) = 1;", 8},
        {"INT X; X = 'A' + 1;", 6},
        {"INT X; X = 'A';", 6},
        {"INT I; DO I = 1.5, 2; ENDDO;", 8},
        {"INT I; DO I = 1, 2, 0.5; ENDDO;", 7},
        {"CHAR S*60; S = 'x'; IF (S = S) THEN; ENDIF;", 11},
        {"REAL8 X; X = SIN(1);", 2},  // SIN undeclared: a variable followed by its "subscript"
    };
    for (const auto& c : cases) {
        resetAll();
        EXPECT_EQ(runText(c.text), c.result) << c.text;
        EXPECT_EQ(azerr, c.result) << c.text;
    }
}

TEST_F(Interpreter, StoredCodeIsCheckedBeforeUse)
{
    struct Case { std::vector<int32_t> code; int32_t result; };
    const Case cases[] = {
        {{999}, 21},                            // unknown opcode
        {{142, 135, 1, 141, 2, 121, 1}, 21},    // no reference of kind 135
        {{142, 131, 20000, 141, 2, 121, 1}, 2},  // slot beyond the area
        {{141, 5, 121, 1}, 2},                  // block longer than the code
        {{151, 0, 0, 51}, 22},                  // more than 50 arguments
        {{149, 50}, 2},                         // jump outside the code
        {{144, 1}, 2},                          // ENDDO without a loop
        {{145, 0, 0, 141, 4, 121, 1, 121, 1}, 2},  // condition leaves two operands
    };
    for (const auto& c : cases) {
        resetAll();
        auto code = c.code;
        EXPECT_EQ(run(code), c.result);
    }
}

TEST_F(Interpreter, HostsReceiveReferencesAndConstantsStayConstant)
{
    std::vector<Command> commands;
    auto host = [](const Command& c) {
        if (c.name != "CMD1    ") return;
        acNumericArea()[c.slots[0] - 1] = 99;   // the variable N itself
        acNumericArea()[c.slots[3] - 1] = 42;   // a cell holding the literal 5
        std::memcpy(acTextArea() + c.slots[5] - 1, "zz", 2);
    };
    ASSERT_EQ(runText("INT N, M; REAL8 R; CHAR S*4, T*2; N = 7; "
                      "CMD1 N, R, S, 5, N+1, 'ab'; M = 5; T = 'ab'; CMD2;",
                      &commands, host),
              1);
    ASSERT_EQ(commands.size(), 2u);
    const Command& c = commands[0];
    EXPECT_EQ(c.kinds, (std::vector<int32_t>{1, 3, -4, 1, 1, -2}));
    EXPECT_EQ(c.slots[0], slotOf("N"));
    EXPECT_EQ(c.slots[1], slotOf("R"));
    EXPECT_EQ(c.slots[2], slotOf("S"));
    EXPECT_EQ(acNumericArea()[c.slots[4] - 1], 8);
    EXPECT_EQ(intOf("N"), 99);
    EXPECT_EQ(intOf("M"), 5);
    EXPECT_EQ(textOf("T"), "ab");
    EXPECT_EQ(commands[1].name, "CMD2    ");
    EXPECT_TRUE(commands[1].slots.empty());
}

TEST_F(Interpreter, StatementModeGotoLeavesTheCode)
{
    const std::string text = "GOTO L2; X = 1; L2: Y = 2;";
    std::vector<int32_t> code(100);
    int32_t position = 0, length = 1;
    ASSERT_EQ(acCompileNext(text.data(), static_cast<int32_t>(text.size()), &position, code.data(), 100, &length), 0);
    code.resize(static_cast<size_t>(length - 1));
    int32_t pos = 1, count = 0, slots[50], kinds[50];
    char name[8];
    EXPECT_EQ(acExecCode(code.data(), static_cast<int32_t>(code.size()), &pos, name, &count, slots, kinds), -20);
}

TEST_F(Interpreter, LineMarkersSetTheCurrentLine)
{
    acResetLine();
    ASSERT_EQ(runText(std::string("\x01\x0C\x00\x00", 4) + "X = 1;"), 1);
    EXPECT_EQ(acCurrentLine(), 12);
}

int gCalls = 0;
int addOne(void* n)
{
    ++gCalls;
    ++*static_cast<int32_t*>(n);
    return 0;
}
void* fakeLookup(void* library, const char* name)
{
    if (library == &gCalls && std::strcmp(name, "ADDONE") == 0) return reinterpret_cast<void*>(&addOne);
    return nullptr;
}

TEST_F(Interpreter, CallGoesToARegisteredLibrary)
{
    acClearCallLibraries();
    EXPECT_EQ(runText("INT N; CALL ADDONE(N);"), 16);  // no library at all: no function at hand
    acSetSymbolLookup(fakeLookup);
    acAddCallLibrary(&gCalls);
    resetAll();
    ASSERT_EQ(runText("INT N; N = 4; CALL ADDONE(N); CALL ADDONE(N);"), 1);
    EXPECT_EQ(intOf("N"), 6);
    EXPECT_EQ(runText("CALL MISSING();"), 15);
    acClearCallLibraries();
    acSetSymbolLookup(nullptr);
}

}  // namespace
