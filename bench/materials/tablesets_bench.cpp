// The table loader over a LINETYPE set of 10,000 line types beside a plain
// read of the same member records, and the hatch source compiled from 2,000
// patterns beside a plain read of the same QVT records.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "figset/hatching.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "kvtest/scratchdb.h"
#include "kvtest/tempdir.h"
#include "materials/colours.h"
#include "materials/hatchfile.h"
#include "materials/tablesets.h"
#include "qvf/qvtread.h"

namespace {

// Times the table loader and the hatch source compiler, each beside a loop that merely reads the
// same input, so the gap within a pair is the cost beyond reading. lineTypes() and source() build
// their data once, on first use and before the timed loop, and both benchmarks of a pair share it.
// Records are written as arrays of int32 words, so this helper stores a float by its bit pattern.
// The hatch pair resets the levels and the program stack before every pass.
int32_t f(float v)
{
    int32_t w = 0;
    std::memcpy(&w, &v, 4);
    return w;
}

// One database holding 10,000 line types: 198 of codes 2-199, then 200 on
// and 10001 on.
struct LineTypes {
    // table is the id of a record inside these databases, so the two are kept together in one
    // static object.
    kvtest::ScratchDatabases dbs;
    int32_t table = 0;
    LineTypes()
    {
        m_adinit();
        dbs.open("bench");
        bcInitTables();
        bcFindOrCreateAttrTable("LINETYPE", &table);
        for (int32_t i = 0; i < 10000; ++i) {
            int32_t record = 0;
            m_a4ci(table, &record);
            std::vector<int32_t> w;
            // The codes run from 2 to 9999 and resume at 10001: i = 197 gives 199, i = 198 gives
            // 200, i = 9997 gives 9999 and i = 9998 gives 10001. Code 10000 is left out.
            if (i < 198) {
                w = {2 + i, 1, 0xF0F0, 3, f(4.0f), f(3.0f), f(-1.0f)};
            } else if (i < 9998) {
                w = {200 + (i - 198), 3, f(2.0f), f(3.0f), f(-1.0f)};
            } else {
                w = {10001 + (i - 9998), 3, f(4.0f), f(3.0f), f(-1.0f)};
            }
            m_a4pdn(record, 1, static_cast<int32_t>(w.size()), w.data());
        }
    }
};
LineTypes& lineTypes()
{
    static LineTypes l;
    return l;
}

void LoadTenThousandLineTypes(benchmark::State& state)
{
    lineTypes();
    for (auto _ : state) bcGetTableSets();
}
BENCHMARK(LoadTenThousandLineTypes)->Unit(benchmark::kMillisecond);

void PlainReadOfTheirRecords(benchmark::State& state)
{
    const int32_t table = lineTypes().table;
    int32_t words[16];
    for (auto _ : state) {
        int32_t cursor = 0, member = 0, found = 0;
        // The walk ends when no member is found or when the cursor comes back as 0. found is
        // tested first, so an empty table reads no record.
        do {
            bcNextTableMember(table, &cursor, &member, &found);
            if (!found) break;
            int32_t got = 0;
            // The longest record written above has 7 words, so the limit of 16 protects the buffer
            // without cutting anything.
            m_a4gdn(member, 1, std::min(m_a4gdsz(member), 16), words, &got);
            benchmark::DoNotOptimize(words);
        } while (cursor != 0);
    }
}
BENCHMARK(PlainReadOfTheirRecords)->Unit(benchmark::kMillisecond);

// A source of 2,000 patterns of one to three line families each.
struct Source {
    kvtest::TempDir dir;
    std::string path;
    Source()
    {
        m_adinit();
        acLoadProgramStore(KV_CMDLANG_STORE, -1);
        path = dir.file("HATCHING.SRC");
        // Binary mode keeps the Shift-JIS bytes and line ends exactly as written. The stream
        // closes when the constructor ends, so the file is complete before a benchmark opens it.
        std::ofstream out(path, std::ios::binary);
        // 単位系, 座標原点, 座標X軸v, 拡大率, 角度, 原点, 間隔, 線幅 in Shift-JIS.
        for (int32_t i = 0; i < 2000; ++i) {
            out << "PMT 130{\n\x92\x50\x88\xCA\x8C\x6E 2\nPMT 8{\n}\n\x8D\xC0\x95\x57\x8C\xB4\x93\x5F 0,0,0\n"
                << "\x8D\xC0\x95\x57\x58\x8E\xB2\x76 1,0,0\n\x8A\x67\x91\xE5\x97\xA6 1,1\n";
            // Pattern i gets i % 3 + 1 families: one for i = 0, two for i = 1, three for i = 2,
            // together 3,999.
            for (int32_t k = 0; k <= i % 3; ++k)
                out << "\x8A\x70\x93\x78 0." << k << "\n\x8C\xB4\x93\x5F 0,0\n\x8A\xD4\x8A\x75 0,3\n"
                    << "\x90\xFC\x95\x9D 0.13\nPMT 73{\nTYPE 1\n}\n";
            out << "}\n";
        }
    }
};
Source& source()
{
    static Source s;
    return s;
}

void CompileTwoThousandPatterns(benchmark::State& state)
{
    const std::string& path = source().path;
    for (auto _ : state) {
        acResetLevels();
        acResetProgramStack();
        if (apifilh(path.c_str()) != 0) state.SkipWithError("the source did not compile");
    }
    apHatchTableFree();
}
BENCHMARK(CompileTwoThousandPatterns)->Unit(benchmark::kMillisecond);

void PlainReadOfTheSameRecords(benchmark::State& state)
{
    const std::string& path = source().path;
    std::vector<double> area(2000);
    for (auto _ : state) {
        acResetLevels();
        acResetProgramStack();
        FILE* in = std::fopen(path.c_str(), "rb");
        int32_t words = 0;
        while (in && CETIN(in, area.data(), 2000, &words) == 0 && words > 0) benchmark::DoNotOptimize(area.data());
        if (in) std::fclose(in);
    }
}
BENCHMARK(PlainReadOfTheSameRecords)->Unit(benchmark::kMillisecond);

}  // namespace
