// Built-in statements, run from command text as the interpreter step runs them.
#include "cmdlang/builtins.h"
#include "cmdlang/host.h"
#include "cmdlang/levels.h"
#include "harness.h"
#include "hlwaz/diag.h"
#include "kvtest/diagnostics.h"

using namespace cltest;

namespace {

// Runs text; built-ins are carried out, other commands collected.
int32_t runWithBuiltins(const std::string& text, std::vector<Command>* others = nullptr,
                        int32_t* moveStatus = nullptr)
{
    // The callback gets each command the text delivers. The handled flag starts at 0, so a name
    // that acRunBuiltin does not take ends up in others. The callback returns nothing, so a
    // failing built-in does not stop the text.
    return runText(text, nullptr, [&](const Command& c) {
        int32_t handled = 0;
        const int32_t r = acRunBuiltin(c.name.data(), static_cast<int32_t>(c.slots.size()), c.slots.data(),
                                       c.kinds.data(), &handled);
        // Names arrive padded with blanks to eight characters, hence the five blanks here. With
        // several MOV statements the status of the last one remains.
        if (moveStatus && c.name == "MOV     ") *moveStatus = r;
        if (!handled && others) others->push_back(c);
    });
}


class Builtins : public Fresh {
protected:
    // Runs even when an ASSERT leaves the test body early, so services set by one test do not
    // reach the next.
    void TearDown() override { acSetHostServices(nullptr); }
};

TEST_F(Builtins, MovConvertsBetweenKinds)
{
    int32_t status = -1;
    // Reals lose their fraction towards zero: -2.7 becomes -2 and 2.9 becomes 2. A is filled with
    // Q first, so the two blanks after XYZ show that MOV overwrites the whole target.
    ASSERT_EQ(runWithBuiltins("INT N, K; REAL4 F; REAL8 R, W; CHAR A*5, B*3; R = -2.7; F = 2.9; "
                              "MOV N, R; MOV K, F; MOV W, N; B = 'XYZ'; A = 'QQQQQ'; MOV A, B;",
                              nullptr, &status),
              1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(intOf("N"), -2);
    EXPECT_EQ(intOf("K"), 2);
    EXPECT_EQ(realOf("W"), -2.0);
    EXPECT_EQ(textOf("A"), "XYZ  ");

    resetAll();
    ASSERT_EQ(runWithBuiltins("INT N; CHAR B*3; MOV N, B;", nullptr, &status), 1);
    // Characters do not go into an INT: MOV gives 4, while the text itself still runs to its end
    // with 1.
    EXPECT_EQ(status, 4);
}

TEST_F(Builtins, OtherNamesAreLeftToTheHost)
{
    std::vector<Command> others;
    ASSERT_EQ(runWithBuiltins("INT N; PRINTX N; CKDT 1; MOVE N;", &others), 1);
    // PRINTX was carried out, so two commands remain. MOVE begins with MOV but is not taken for
    // it.
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(others[0].name, "CKDT    ");
    EXPECT_EQ(others[1].name, "MOVE    ");
    EXPECT_EQ(acIsBuiltin("ACLVLC  "), 1);
    EXPECT_EQ(acIsBuiltin("ACLVL   "), 0);
}

TEST_F(Builtins, PrintWritesVariablesAndElementRanges)
{
    const std::string unknown = kvtest::captureDiagnostics([] { runWithBuiltins("PRINT 'ABC';"); });
    EXPECT_NE(unknown.find("変数は存在しません = ABC"), std::string::npos) << unknown;

    const std::string range = kvtest::captureDiagnostics([] {
        runWithBuiltins("INT A(5), I; DO I = 1, 5; A(I) = I * 10; ENDDO; PRINT 'A', 2, 4;");
    });
    // The statement counts elements from 1, the output from 0 at the start of the range: A(2) = 20
    // appears as A[0] and A(4) = 40 as A[2].
    EXPECT_NE(range.find("A[0] =         20"), std::string::npos) << range;
    EXPECT_NE(range.find("A[2] =         40"), std::string::npos) << range;
    EXPECT_EQ(range.find("50"), std::string::npos) << range;

    const std::string scalar = kvtest::captureDiagnostics([] { runWithBuiltins("INT N; N = 7; PRINT 'N'; PRINTX N, 'hi';"); });
    EXPECT_NE(scalar.find("N =          7"), std::string::npos) << scalar;
    EXPECT_NE(scalar.find("PRINTX = hi"), std::string::npos) << scalar;
}

// The showError lambda captures nothing, so it passes its message to the test through this
// variable.
std::string gMessage;

TEST_F(Builtins, LevelBuiltinsRunTheActionLevelsAndMessagesGoToTheHost)
{
    // No such file (5) and no level to leave (1).
    const std::string missing = kvtest::captureDiagnostics([] { runWithBuiltins("RUN 'no-such-file.cmd'; ACDEC;"); });
    EXPECT_NE(missing.find("ERROR =          5"), std::string::npos) << missing;
    EXPECT_NE(missing.find("ACDEC ERROR STAT = "), std::string::npos) << missing;

    ClHostServices services{};
    services.showError = [](const char* routine, int32_t number, int32_t value) {
        gMessage = std::string(routine) + "/" + std::to_string(number) + "/" + std::to_string(value);
    };
    acSetHostServices(&services);
    // The owner is set on an open level; no program of that name runs.
    ASSERT_EQ(acOpenTextLevel(), 0);
    ASSERT_EQ(acLevelOwnerLive(), 0);
    int32_t previous = 0;
    // Planting 3 lets ACCXMD show both halves of its swap: OLD receives 3, and 1 is left behind
    // for the next swap to return.
    acSwapCommandValue(3, &previous);
    const std::string out = kvtest::captureDiagnostics(
        [] { runWithBuiltins("INT OLD; ACCXMD 1, OLD; ACLVLC 'KLVMAIN'; AZEMSG 'rtn', 10018, 2;"); });
    EXPECT_EQ(intOf("OLD"), 3);
    acSwapCommandValue(0, &previous);
    EXPECT_EQ(previous, 1);
    // The result is 0 for a level without an owner, as above, and 1 once the named owner is not on
    // the program stack.
    EXPECT_EQ(acLevelOwnerLive(), 1) << "the level is owned by a program not on the stack";
    EXPECT_EQ(gMessage, "rtn/10018/2");

    // ACDEC leaves the open level.
    const int32_t levels = acLevelCount();
    const std::string left = kvtest::captureDiagnostics([] { runWithBuiltins("ACDEC;"); });
    EXPECT_EQ(left.find("ACDEC ERROR"), std::string::npos) << left;
    EXPECT_EQ(acLevelCount(), levels - 1);
}

}  // namespace
