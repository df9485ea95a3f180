// agmojn of 1,000 TrueType characters (IPA Gothic) into filled faces beside
// GLU's tessellator (non-zero winding) on the same glyph contours, and
// stroke-font characters per second from a small font written here.
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/agoptions.h"
#include "graphics/generators.h"
#include "graphics/text.h"
#include "graphics/textfont.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwad/stacks.h"
#include "hlwcn/vecfont.h"
#include "shell/api.h"
#include "textbench.h"

namespace {

using textbench::element;
using textbench::Words;

// The static's initialiser runs on the first call alone, so whichever benchmark starts first does
// the set-up, ahead of its timed loop, and later calls cost nothing.
void ready() {
    static const bool done = [] {
        m_adinit();
        m_a1SetSlotCount(200);
        m_a2sdbver(1);
        // A stroke font of the 26 capitals, each three strokes.
        const std::string dir = std::filesystem::temp_directory_path().string();
        const std::string font = dir + "/kv-text-bench.vfd", work = dir + "/kv-text-bench.wrk";
        // The unnamed stream creates or empties the work file and closes it at the end of the
        // statement, before m_befopn is given its path.
        std::ofstream(work, std::ios::binary);
        m_befopn(font.c_str(), work.c_str(), "OI", "OVER");
        for (char c = 'A'; c <= 'Z'; ++c) {
            Words g;
            for (int s = 0; s < 3; ++s) {
                // The head word is two int32 values laid bit for bit into a double, hence memcpy
                // and not a conversion. Its 8 matches the eight numbers inserted after it, so a
                // stroke takes 9 words and a glyph 27. For s = 1 the numbers are 10, 0, 21, 63,
                // 40, 11, 60, 0.
                double head;
                const int32_t h[2] = {0, 8};
                std::memcpy(&head, h, 8);
                g.push_back(head);
                g.insert(g.end(), {0.0 + s * 10, 0, 20.0 + s, 63, 40, 10.0 + s, 60, 0});
            }
            const char ch[2] = {c, 0};
            m_bemput(ch, g.data(), static_cast<int32_t>(g.size()));
        }
        // The font has to be finished and closed before useStrokeFont starts the text geometry on
        // its path.
        m_befcls(1, 1);
        textbench::useStrokeFont(font);
        return true;
    }();
    (void)done;
}

// 1,000 characters: Latin letters and digits, 40 to a line.
std::string thousand() {
    std::string s;
    const char* pool = "AgBhCiDjEkFlGmHnIoJpKqLrMsNtOuPvQwRxSyTz0123456789";
    for (int i = 0; i < 1000; ++i) {
        // Breaks come on top of the 1,000 characters: 24 of them, at i = 40 to 960, make the
        // string 1,048 bytes long. The item counts leave them out.
        if (i > 0 && i % 40 == 0) s += "\r\n";
        s += pool[i % 50];
    }
    return s;
}

void BM_TrueTypeFaces(benchmark::State& state) {
    ready();
    const Words e = element(1, thousand());
    // The buffer is allocated once, outside the timed loop, and reused by all passes. Its size in
    // doubles goes to agmojn as the capacity.
    Words out(4000000);
    int32_t words = 0;
    for (auto _ : state) {
        if (agmojn(e.data(), out.data(), static_cast<int32_t>(out.size()), &words) != 0) state.SkipWithError("agmojn");
        benchmark::DoNotOptimize(words);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["words"] = words;
}
BENCHMARK(BM_TrueTypeFaces)->Unit(benchmark::kMillisecond);

// The vertex, begin and end callbacks do nothing, so GLU does its full work and the loop times no
// storing of triangles.
void onVertex(void*) {}
void onBegin(GLenum) {}
void onEnd() {}
// GLU calls this where contours cross or points merge, and the new vertex must stay readable until
// the polygon ends. Growing or trimming the outer vector moves the inner vectors without moving
// their numbers, so pointers to kept entries hold. A trim at 100,001 entries leaves the newest
// 50,001.
void onCombine(GLdouble c[3], void*[4], GLfloat[4], void** out) {
    static std::vector<std::vector<double>> store;
    store.push_back({c[0], c[1], c[2]});
    if (store.size() > 100000) store.erase(store.begin(), store.begin() + 50000);
    *out = store.back().data();
}

void BM_GluTessSameContours(benchmark::State& state) {
    ready();
    // The same glyphs' contours, fetched once.
    agFontSelect(1);
    agTrueTypeFontSet("IPAGothic", 9, 0, 0);
    const std::string text = thousand();
    std::vector<Words> glyphs;
    std::vector<std::vector<int32_t>> counts;
    for (char c : text) {
        // With the breaks skipped, glyphs gets 1,000 entries, repeats included, as many characters
        // as agmojn is timed on.
        if (c == '\r' || c == '\n') continue;
        Words p(2500);
        std::vector<int32_t> n(100);
        int32_t values = 0, contours = 0;
        const char ch[2] = {c, 0};
        agGlyphContours(ch, p.data(), 2500, &values, n.data(), 100, &contours);
        Words xyz;
        // values counts numbers, not points: 10 values are 5 points. GLU wants three coordinates,
        // so z = 0 is added.
        for (int32_t i = 0; i < values / 2; ++i) xyz.insert(xyz.end(), {p[2 * i], p[2 * i + 1], 0});
        n.resize(static_cast<size_t>(contours));
        glyphs.push_back(xyz);
        counts.push_back(n);
    }
    GLUtesselator* tess = gluNewTess();
    // GLU's default rule is odd winding, which would leave holes where contours of the same
    // direction overlap.
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(onVertex));
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(onBegin));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(onEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE, reinterpret_cast<_GLUfuncptr>(onCombine));
    // Given the normal of the z = 0 plane, GLU need not work one out from the points.
    gluTessNormal(tess, 0, 0, 1);
    for (auto _ : state) {
        for (size_t g = 0; g < glyphs.size(); ++g) {
            gluTessBeginPolygon(tess, nullptr);
            // The contours of a glyph lie end to end, so p runs on from one to the next and is
            // reset per glyph, not per contour.
            double* p = glyphs[g].data();
            for (int32_t n : counts[g]) {
                gluTessBeginContour(tess);
                for (int32_t i = 0; i < n; ++i, p += 3) gluTessVertex(tess, p, p);
                gluTessEndContour(tess);
            }
            gluTessEndPolygon(tess);
        }
    }
    gluDeleteTess(tess);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(glyphs.size()));
}
BENCHMARK(BM_GluTessSameContours)->Unit(benchmark::kMillisecond);

void BM_StrokeCharacters(benchmark::State& state) {
    ready();
    std::string text;
    // The text keeps to A to Z, the letters ready() put in the font; i = 26 gives A again. It has
    // no line breaks.
    for (int i = 0; i < 1000; ++i) text += static_cast<char>('A' + i % 26);
    const Words e = element(2, text);
    Words out(200000);
    int32_t words = 0;
    for (auto _ : state) {
        if (agmojn(e.data(), out.data(), static_cast<int32_t>(out.size()), &words) != 0) state.SkipWithError("agmojn");
        benchmark::DoNotOptimize(words);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_StrokeCharacters)->Unit(benchmark::kMillisecond);

}  // namespace
