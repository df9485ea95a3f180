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

namespace {

using Words = std::vector<double>;

std::string& fontPath() {
    static std::string p;
    return p;
}
int32_t keyIndex(const char* name, int32_t length) {
    return std::string(name, static_cast<size_t>(length)) == "VECFONT" ? 0 : -1;
}
int32_t valueAt(int32_t, int32_t which, char* buffer, int32_t capacity, int32_t* length) {
    static std::string work;
    const std::string& v = which == 0 ? fontPath() : work;
    *length = static_cast<int32_t>(v.size()) <= capacity ? static_cast<int32_t>(v.size()) : 0;
    std::memcpy(buffer, v.data(), static_cast<size_t>(*length));
    return 0;
}
int32_t temporary(const char* key, int32_t n, char* buffer, int32_t capacity, int32_t* length) {
    const std::string dir = std::filesystem::temp_directory_path().string() + "/";
    *length = std::string(key, static_cast<size_t>(n)) == "TEMPORARY" && static_cast<int32_t>(dir.size()) <= capacity
                  ? static_cast<int32_t>(dir.size())
                  : 0;
    std::memcpy(buffer, dir.data(), static_cast<size_t>(*length));
    return 0;
}

void ready() {
    static const bool done = [] {
        m_adinit();
        m_a1SetSlotCount(200);
        m_a2sdbver(1);
        agResetEngine();
        AgGenerators g{};
        g.agTrueTypeFontSet = agTrueTypeFontSet;
        agSetGenerators(&g);
        // A stroke font of the 26 capitals, each three strokes.
        const std::string dir = std::filesystem::temp_directory_path().string();
        fontPath() = dir + "/kv-text-bench.vfd";
        const std::string work = dir + "/kv-text-bench.wrk";
        std::ofstream(work, std::ios::binary);
        m_befopn(fontPath().c_str(), work.c_str(), "OI", "OVER");
        for (char c = 'A'; c <= 'Z'; ++c) {
            Words g;
            for (int s = 0; s < 3; ++s) {
                double head;
                const int32_t h[2] = {0, 8};
                std::memcpy(&head, h, 8);
                g.push_back(head);
                g.insert(g.end(), {0.0 + s * 10, 0, 20.0 + s, 63, 40, 10.0 + s, 60, 0});
            }
            const char ch[2] = {c, 0};
            m_bemput(ch, g.data(), static_cast<int32_t>(g.size()));
        }
        m_befcls(1, 1);
        TextServices s{};
        s.configKeyIndex = keyIndex;
        s.configValueAt = valueAt;
        agSetTextServices(&s);
        ShellApi shell = kv::shell::api();
        shell.configValue = temporary;
        kv::lateTable<ShellApi>().install(&shell);
        agTextFontStart();
        return true;
    }();
    (void)done;
}

// A text element of the text, 3D, height and width 10, in the XY plane.
Words element(uint8_t flags, const std::string& text) {
    Words e;
    auto pair = [&](int32_t a, int32_t b) {
        double w;
        const int32_t v[2] = {a, b};
        std::memcpy(&w, v, 8);
        e.push_back(w);
    };
    const std::string face = "IPAGothic";
    pair(47, 0);
    pair(46, 6);
    double w;
    char b[8] = {static_cast<char>(flags), 0, 1, 0};
    const float h = 10, wd = 10, sp = 1, ls = 2, rot = 0;
    std::memcpy(b + 4, &h, 4);
    std::memcpy(&w, b, 8);
    e.push_back(w);
    std::memcpy(b, &wd, 4), std::memcpy(b + 4, &sp, 4), std::memcpy(&w, b, 8), e.push_back(w);
    std::memcpy(b, &ls, 4), std::memcpy(b + 4, &rot, 4), std::memcpy(&w, b, 8), e.push_back(w);
    pair(0, static_cast<int32_t>(face.size()));
    std::string name = face;
    name.resize(16, ' ');
    for (int i = 0; i < 2; ++i) std::memcpy(&w, name.data() + 8 * i, 8), e.push_back(w);
    e.insert(e.end(), {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    pair(0, static_cast<int32_t>(text.size()));
    std::string t = text;
    t.resize((t.size() + 7) / 8 * 8, ' ');
    for (size_t i = 0; i < t.size(); i += 8) std::memcpy(&w, t.data() + i, 8), e.push_back(w);
    const int32_t count = static_cast<int32_t>(e.size()) - 1;
    std::memcpy(reinterpret_cast<char*>(&e[0]) + 4, &count, 4);
    return e;
}

// 1,000 characters: Latin letters and digits, 40 to a line.
std::string thousand() {
    std::string s;
    const char* pool = "AgBhCiDjEkFlGmHnIoJpKqLrMsNtOuPvQwRxSyTz0123456789";
    for (int i = 0; i < 1000; ++i) {
        if (i > 0 && i % 40 == 0) s += "\r\n";
        s += pool[i % 50];
    }
    return s;
}

void BM_TrueTypeFaces(benchmark::State& state) {
    ready();
    const Words e = element(1, thousand());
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

void onVertex(void*) {}
void onBegin(GLenum) {}
void onEnd() {}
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
        if (c == '\r' || c == '\n') continue;
        Words p(2500);
        std::vector<int32_t> n(100);
        int32_t values = 0, contours = 0;
        const char ch[2] = {c, 0};
        agGlyphContours(ch, p.data(), 2500, &values, n.data(), 100, &contours);
        Words xyz;
        for (int32_t i = 0; i < values / 2; ++i) xyz.insert(xyz.end(), {p[2 * i], p[2 * i + 1], 0});
        n.resize(static_cast<size_t>(contours));
        glyphs.push_back(xyz);
        counts.push_back(n);
    }
    GLUtesselator* tess = gluNewTess();
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(onVertex));
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(onBegin));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(onEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE, reinterpret_cast<_GLUfuncptr>(onCombine));
    gluTessNormal(tess, 0, 0, 1);
    for (auto _ : state) {
        for (size_t g = 0; g < glyphs.size(); ++g) {
            gluTessBeginPolygon(tess, nullptr);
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
