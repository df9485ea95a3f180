// The command language's two hot paths: compiling a long text and
// interpreting a long-running loop.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "cmdlang/compiler.h"
#include "cmdlang/interp.h"
#include "cmdlang/varstore.h"

namespace {

// 10,000 lines, each a line marker and one statement: assignments, IF
// blocks, DO loops and command statements, over a handful of variables.
std::string longProgram()
{
    std::string text = "INT I, J, N, M(100); REAL8 X, Y; CHAR S*8;";
    for (int line = 1; line <= 10000; ++line) {
        text += '\x01';
        text += static_cast<char>(line & 0xFF);
        text += static_cast<char>((line >> 8) & 0xFF);
        text += '\0';
        // The remainder cycles through the five cases, so each statement kind appears on 2,000
        // lines.
        switch (line % 5) {
        case 0: text += "X = X + Y * 2.5 - N / 3;"; break;
        case 1: text += "IF (N > 3 & S = 'ABC') THEN; N = N + 1; ELSE; N = 0; ENDIF;"; break;
        case 2: text += "DO J = 1, 10, 2; M(J) = M(J) + J; ENDDO;"; break;
        case 3: text += "CKDT N, X, 'TEXT', M(3);"; break;
        default: text += "Y = SIN(X) + 1;"; break;
        }
    }
    // The declaration of SIN goes ahead of everything else because the default case calls it.
    return "RFUNC SIN;" + text;
}

void BM_CompileTenThousandLines(benchmark::State& state)
{
    const std::string text = longProgram();
    std::vector<int32_t> code(1 << 20);
    for (auto _ : state) {
        // This runs before every compile and inside the timing, so its cost is part of the result.
        acTermVariables();
        int32_t n = 0;
        const int32_t r = acCompileText(text.data(), static_cast<int32_t>(text.size()), code.data(),
                                        static_cast<int32_t>(code.size()), &n);
        if (r != 0) state.SkipWithError("compile failed");
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_CompileTenThousandLines)->Unit(benchmark::kMillisecond);

// A loop whose body runs 10,000,000 assignment statements.
void BM_InterpretTenMillionStatements(benchmark::State& state)
{
    acTermVariables();
    // The text zeroes N and X itself, since the variables are not reset between iterations.
    const std::string text = "INT I, N; REAL8 X; N = 0; X = 0; DO I = 1, 10000000; N = N + I % 7; ENDDO;";
    std::vector<int32_t> code(1000);
    int32_t n = 0;
    if (acCompileText(text.data(), static_cast<int32_t>(text.size()), code.data(), 1000, &n) != 0) {
        state.SkipWithError("compile failed");
        return;
    }
    for (auto _ : state) {
        // Execution advances through position by pointer, so each iteration starts it again at 1.
        int32_t position = 1, count = 0, slots[kClMaxArguments], kinds[kClMaxArguments];
        char name[8];
        const int32_t r = acExecCode(code.data(), n, &position, name, &count, slots, kinds);
        // A completed run is expected to return 1, whereas a successful compile returns 0.
        if (r != 1) state.SkipWithError("run failed");
    }
    state.SetItemsProcessed(state.iterations() * 10000000);
}
BENCHMARK(BM_InterpretTenMillionStatements)->Unit(benchmark::kMillisecond);

}  // namespace
