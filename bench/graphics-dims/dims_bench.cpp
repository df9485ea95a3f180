// agExpand over 10,000 linear dimensions of one form each: the 3D form
// (140), the 2D form (10140) and the old 2D and 3D forms (10147, 147), each
// with three points, two value texts kept as text elements (option 16 = 1)
// and arrowheads. Rates are input words per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/annotation.h"
#include "graphics/expand.h"
#include "graphics/generators.h"
#include "hlwad/stacks.h"

namespace {

using Words = std::vector<double>;
using kv::db::intPair;
using kv::db::makeHeader;
constexpr int kCount = 10000;

// The setup runs once, on the first call. Later calls return the stored result, so a failed table
// read stays failed for the whole process.
bool ready()
{
    static const bool ok = [] {
        m_adinit();
        if (a7ReadTypeTables(KV_KIND_TABLES, -1) != 0) return false;
        // Starts from the current table and replaces four entries, so the other generators stay as
        // agGenerators returned them.
        AgGenerators g = agGenerators();
        g.agDimLinear = agDimLinear;
        g.agDimLinear2d = agDimLinear2d;
        g.agDimOldLinear = agDimOldLinear;
        g.agDimOldLinear2d = agDimOldLinear2d;
        agSetGenerators(&g);
        agSetIntOption(16, 1);
        return true;
    }();
    return ok;
}

// Puts an int32 in the first four bytes of a word and a float in the last four. Copying the bytes
// keeps both bit patterns; converting the values to double would not.
double packed(int32_t a, float b)
{
    double w;
    std::memcpy(&w, &a, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &b, 4);
    return w;
}

double floats(float a, float b)
{
    double w;
    std::memcpy(&w, &a, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &b, 4);
    return w;
}

// ArrowMarker has to fit in two words, or the copy would run past w. Bytes it does not fill stay
// zero.
void markerWords(Words& e)
{
    const ArrowMarker m{1, 0, 2, 1};
    double w[2] = {0, 0};
    std::memcpy(w, &m, sizeof m);
    e.push_back(w[0]);
    e.push_back(w[1]);
}

// Appends five words: a header announcing four, then four that are zero except for the first byte,
// which is 2.
void attributes(Words& e, int32_t code)
{
    e.push_back(makeHeader(code, 4));
    Words a(4, 0.0);
    const uint8_t flags = 2;
    std::memcpy(a.data(), &flags, 1);
    e.insert(e.end(), a.begin(), a.end());
}

// The header counts the words after itself, so this must run once the element is complete. A 140
// element here has 58 words and gets a count of 57.
void add(Words& s, Words& e, int32_t code)
{
    e[0] = makeHeader(code, static_cast<int32_t>(e.size() - 1));
    s.insert(s.end(), e.begin(), e.end());
}

Words stream(int32_t code)
{
    Words s;
    for (int i = 0; i < kCount; ++i) {
        const double y = i;
        // The braces make one word of value 0, the slot that add overwrites with the header.
        // Parentheses would give an empty vector and no e[0].
        Words e{0};
        switch (code) {
        case 140:
            attributes(e, 46);
            e.insert(e.end(), {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3});
            markerWords(e);
            e.insert(e.end(), {0, y, 0, 1, 0, 0, 0, 1, 0});
            // Each point takes nine words here against seven in the 2D forms. The points lie 10
            // below the height y of their dimension, 300 and 500 apart.
            for (double x : {0.0, 300.0, 800.0}) e.insert(e.end(), {x, y - 10, 0, 10, intPair(1, 0), 0, 0, 0, 0});
            break;
        case 10140:
            attributes(e, 10046);
            e.insert(e.end(), {0, 0, 1, 0, 0, 1, 2, 3});
            markerWords(e);
            e.insert(e.end(), {0, y, 1, 0, 0, 1});
            for (double x : {0.0, 300.0, 800.0}) e.insert(e.end(), {x, y - 10, 10, intPair(1, 0), 0, 0, 0});
            break;
        case 10147:
            e.insert(e.end(), {0, 1, 1, 0, intPair(0, 0), packed(1, 2.5f), floats(2.5f, 0)});
            e.insert(e.end(), {2, 3, packed(1, 30.0f), intPair(0, 0), 0, 1, 0, y, 1, 0});
            for (double x : {0.0, 300.0, 800.0}) e.insert(e.end(), {x, y - 10, 10, intPair(1, 0), 0, 0, 0});
            break;
        // Any code without a case of its own would also get this layout, under its own header.
        default:  // 147
            e.insert(e.end(), {0, 1, 0, 1, 0, 0, intPair(0, 0), packed(1, 2.5f), floats(2.5f, 0)});
            e.insert(e.end(), {2, 3, packed(1, 30.0f), intPair(0, 0), 0, 1, 0, 0, y, 0, 1, 0, 0});
            for (double x : {0.0, 300.0, 800.0}) e.insert(e.end(), {x, y - 10, 0, 10, intPair(1, 0), 0, 0, 0, 0});
            break;
        }
        add(s, e, code);
    }
    return s;
}

void BM_Dims(benchmark::State& state)
{
    if (!ready()) return state.SkipWithError("no kind tables");
    const Words s = stream(static_cast<int32_t>(state.range(0)));
    // Gives the output eight times the input's room. For code 140 that is 580,000 words in and
    // 4,640,000 out, allocated before timing starts.
    Words out(s.size() * 8);
    int32_t n = 0;
    for (auto _ : state) {
        if (agExpand(s.data(), static_cast<int32_t>(s.size()), out.data(), static_cast<int32_t>(out.size()), &n) != 0)
            return state.SkipWithError("expansion failed");
        benchmark::DoNotOptimize(n);
    }
    state.counters["out_words"] = n;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.size()));
}
// Each Arg reaches stream through state.range(0) as the element code.
BENCHMARK(BM_Dims)->Arg(140)->Arg(10140)->Arg(147)->Arg(10147)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
